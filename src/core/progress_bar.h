// The progress dialog of long loops and the thread it runs on.
//
// CFrmProgressBarCtrl is a headless form: its modal display (ShowDialog) runs a small message loop on
// the dialog's own thread; other threads reach it only through Invoke, which runs a call on that
// thread and waits for it. The window itself is the host's progress presenter (forms::
// IProgressPresenter), taken when the dialog is created; its Cancel sets the dialog's cancel flag.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "../platform/forms/controls.h"
#include "../platform/forms/progress_presenter.h"

namespace korva {

class CFrmProgressBarCtrl {
public:
    using Clock = std::chrono::steady_clock;
    using NowFunction = std::function<Clock::time_point()>;

    // `cancelFlag` is the shared cancel flag that the Cancel button sets; `now` the clock of the
    // time stamps (tests pass their own).
    explicit CFrmProgressBarCtrl(std::shared_ptr<std::atomic<bool>> cancelFlag, NowFunction now = Clock::now);
    CFrmProgressBarCtrl(const CFrmProgressBarCtrl&) = delete;
    CFrmProgressBarCtrl& operator=(const CFrmProgressBarCtrl&) = delete;

    void SetProgressBarTitle(const std::string& title);

    // Per cent done; below 0 only recorded. Runs the display update on the dialog's thread.
    void SetProgress(int percent);

    // Shows the dialog modally on the calling thread until Close; the thread becomes the dialog's.
    forms::DialogResult ShowDialog();

    // Blocks until the dialog is shown (or its display failed or was closed before it began).
    void WaitUntilShown();

    // Ends the modal display and waits until the window is closed. From the dialog's own thread it
    // only asks for the close. A dialog that was never shown is simply disposed.
    void Close();

    // Runs `fn` on the dialog's thread and waits for it; runs it directly when no display is running
    // or the caller is the dialog's thread. False when the dialog closed before `fn` could run.
    bool Invoke(const std::function<void()>& fn);
    bool InvokeRequired() const;

    bool IsDisposed() const;

    // The Cancel button (the presenter's CancelPressed lands here).
    void btnCancel_Click();

    // Controls (read them on the dialog's thread or after the display ended).
    std::string Text = "Progress Bar...";  // caption
    std::string lblStatus;                 // status line
    int progressBar1Value = 0;             // bar position 0-100
    std::string btnCancelText = "Cancel";

    // State.
    Clock::time_point dtStartTime;
    Clock::time_point dtCurrentTime;
    int iCurrentPcDone = 0;
    std::string strProgressBarTitle;

    // A failure inside the display, as the debug output shows it (empty when none).
    std::string szLastFailure() const;

private:
    enum class State { Created, Shown, Closed };
    struct Job {
        std::function<void()> fn;
        bool done = false;
    };

    void UpdateDisplay();
    template <class Fn>
    void CallPresenter(Fn&& fn);
    void RecordFailure(const std::string& what);

    std::shared_ptr<std::atomic<bool>> cancelFlag_;
    NowFunction now_;
    std::shared_ptr<forms::IProgressPresenter> presenter_;

    mutable std::mutex mutex_;
    std::condition_variable cv_;
    State state_ = State::Created;
    bool closeRequested_ = false;
    bool ready_ = false;  // the presenter has opened the window
    std::thread::id dialogThread_;
    std::deque<std::shared_ptr<Job>> jobs_;
    std::string failure_;
};

// The dialog thread of a progress bar. Destroying it closes the dialog and joins the thread, so no
// thread outlives the engine that started it.
class CProgressBarThread {
public:
    CProgressBarThread() = default;
    ~CProgressBarThread() { Stop(); }
    CProgressBarThread(const CProgressBarThread&) = delete;
    CProgressBarThread& operator=(const CProgressBarThread&) = delete;

    // Starts the display of `dialog` on a new thread and returns once it is shown.
    void Start(std::shared_ptr<CFrmProgressBarCtrl> dialog, const std::string& message);
    // Closes the dialog (when still open) and waits for the thread to end.
    void Stop();
    bool Running() const { return thread_.joinable(); }

private:
    std::shared_ptr<CFrmProgressBarCtrl> dialog_;
    std::thread thread_;
};

// Rounds half to even, as .NET rounds a double to an integer.
long long RoundHalfEven(double value);

}  // namespace korva
