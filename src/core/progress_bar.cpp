#include "core/progress_bar.h"

#include "core/CKorvaGlobalData.h"

#include <cmath>
#include <exception>
#include <system_error>

namespace korva {

namespace {

std::string StatusText(long long percent, long long seconds) {
    return std::to_string(percent) + "% Complete. " + std::to_string(seconds) + " seconds remaining.";
}

}  // namespace

long long RoundHalfEven(double value) {
    double r = std::round(value);  // half away from zero
    if (std::fabs(value - std::trunc(value)) == 0.5) r = 2.0 * std::round(value / 2.0);
    return static_cast<long long>(r);
}

CFrmProgressBarCtrl::CFrmProgressBarCtrl(std::shared_ptr<std::atomic<bool>> cancelFlag, NowFunction now)
    : cancelFlag_(std::move(cancelFlag)), now_(now ? std::move(now) : NowFunction(Clock::now)),
      presenter_(forms::GetProgressPresenter()) {
    lblStatus = StatusText(0, 120);
    dtStartTime = now_();
    dtCurrentTime = dtStartTime;
    iCurrentPcDone = 0;
}

void CFrmProgressBarCtrl::SetProgressBarTitle(const std::string& title) { strProgressBarTitle = title; }

void CFrmProgressBarCtrl::SetProgress(int percent) {
    Invoke([this, percent] {
        iCurrentPcDone = percent;
        if (percent < 0) return;
        dtCurrentTime = now_();
        UpdateDisplay();
    });
}

void CFrmProgressBarCtrl::UpdateDisplay() {
    const int p = iCurrentPcDone;
    if (p <= 0 || p >= 100) return;  // text and bar stay as they were
    const double seconds = std::chrono::duration<double>(dtCurrentTime - dtStartTime).count();
    const long long elapsed = RoundHalfEven(seconds);
    const long long total = elapsed * 100 / p;
    lblStatus = StatusText(p, total - elapsed);
    progressBar1Value = p;
    CallPresenter([&](forms::IProgressPresenter& window) {
        window.SetStatusText(lblStatus);
        window.SetPercent(progressBar1Value);
    });
}

template <class Fn>
void CFrmProgressBarCtrl::CallPresenter(Fn&& fn) {
    if (!presenter_) return;
    try {
        fn(*presenter_);
    } catch (const std::exception& e) {
        RecordFailure(e.what());
    } catch (...) {
        RecordFailure("unknown failure");
    }
}

void CFrmProgressBarCtrl::RecordFailure(const std::string& what) {
    std::lock_guard lock(mutex_);
    failure_ = "CFrmProgressBarCtrl: " + what;
}

std::string CFrmProgressBarCtrl::szLastFailure() const {
    std::lock_guard lock(mutex_);
    return failure_;
}

forms::DialogResult CFrmProgressBarCtrl::ShowDialog() {
    std::unique_lock lock(mutex_);
    if (state_ != State::Created || closeRequested_) {
        state_ = State::Closed;
        cv_.notify_all();
        return forms::DialogResult::Cancel;
    }
    state_ = State::Shown;
    dialogThread_ = std::this_thread::get_id();
    lock.unlock();

    CallPresenter([this](forms::IProgressPresenter& window) {
        // The flag outlives the dialog, so a late Cancel of the window is harmless.
        window.CancelPressed.Add({this, "CFrmProgressBarCtrl"}, [flag = cancelFlag_] {
            if (flag) flag->store(true);
        });
        window.Open(Text);
        window.SetStatusText(lblStatus);
        window.SetPercent(progressBar1Value);
    });

    lock.lock();
    ready_ = true;
    cv_.notify_all();
    for (;;) {
        cv_.wait(lock, [this] { return closeRequested_ || !jobs_.empty(); });
        if (closeRequested_) break;
        auto job = jobs_.front();
        jobs_.pop_front();
        lock.unlock();
        try {
            job->fn();
        } catch (const std::exception& e) {
            RecordFailure(e.what());
        } catch (...) {
            RecordFailure("unknown failure");
        }
        lock.lock();
        job->done = true;
        cv_.notify_all();
    }
    lock.unlock();

    CallPresenter([this](forms::IProgressPresenter& window) {
        window.CancelPressed.RemoveOwner(this);
        window.Close();
    });

    lock.lock();
    state_ = State::Closed;
    jobs_.clear();  // their callers see the close and return
    cv_.notify_all();
    return forms::DialogResult::Cancel;
}

void CFrmProgressBarCtrl::WaitUntilShown() {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [this] { return ready_ || state_ == State::Closed; });
}

void CFrmProgressBarCtrl::Close() {
    std::unique_lock lock(mutex_);
    closeRequested_ = true;
    cv_.notify_all();
    if (state_ == State::Created) {
        state_ = State::Closed;
        return;
    }
    if (state_ == State::Closed || std::this_thread::get_id() == dialogThread_) return;
    cv_.wait(lock, [this] { return state_ == State::Closed; });
}

bool CFrmProgressBarCtrl::Invoke(const std::function<void()>& fn) {
    std::unique_lock lock(mutex_);
    if (state_ == State::Closed) return false;
    if (state_ == State::Created || std::this_thread::get_id() == dialogThread_) {
        lock.unlock();
        fn();
        return true;
    }
    auto job = std::make_shared<Job>();
    job->fn = fn;
    jobs_.push_back(job);
    cv_.notify_all();
    cv_.wait(lock, [&] { return job->done || state_ == State::Closed; });
    return job->done;
}

bool CFrmProgressBarCtrl::InvokeRequired() const {
    std::lock_guard lock(mutex_);
    return state_ == State::Shown && std::this_thread::get_id() != dialogThread_;
}

bool CFrmProgressBarCtrl::IsDisposed() const {
    std::lock_guard lock(mutex_);
    return state_ == State::Closed;
}

void CFrmProgressBarCtrl::btnCancel_Click() {
    if (cancelFlag_) cancelFlag_->store(true);
}

// ---------------------------------------------------------------- dialog thread

void CProgressBarThread::Start(std::shared_ptr<CFrmProgressBarCtrl> dialog, const std::string& message) {
    Stop();
    if (!dialog) return;
    try {
        thread_ = std::thread([dialog, message] {
            try {
                dialog->SetProgressBarTitle(message);
                dialog->ShowDialog();
            } catch (...) {
                // ShowDialog reports its own failures; nothing may leave the thread.
            }
        });
    } catch (const std::system_error&) {
        dialog->Close();  // no thread: the dialog is disposed without being shown
        return;
    }
    dialog_ = std::move(dialog);
    dialog_->WaitUntilShown();
}

void CProgressBarThread::Stop() {
    if (dialog_) dialog_->Close();
    if (thread_.joinable()) {
        if (thread_.get_id() == std::this_thread::get_id())
            thread_.detach();  // asked from the dialog's own display: it ends by itself
        else
            thread_.join();
    }
    dialog_.reset();
}

}  // namespace korva

// ---------------------------------------------------------------- engine operations

namespace korva {

namespace {

constexpr int kMinProgressPoints = 500;

}  // namespace

bool CKorvaGlobalData::CreateProgressBar(const std::string& szTextMessage, int iDataPoints, bool bCheckMin) {
    bProgressBarCancelled = false;
    if (bDoingPDAECRCalc) return true;
    iNumberOfData = 0;
    if (bCheckMin && iDataPoints < kMinProgressPoints) return true;

    // A bar still open is closed first: waiting for its thread would wait for the user.
    if (pProgressBarCtrlControl || tThread.Running()) {
        tThread.Stop();
        pProgressBarCtrlControl.reset();
    }
    bIsProgressbarClosed->store(false);
    iNumberOfData = iDataPoints;

    auto dialog = std::make_shared<CFrmProgressBarCtrl>(bIsProgressbarClosed);
    if (objKorUtils) {
        std::string caption = objKorUtils->szLoadString("CFrmProgressBarCtrl.Text", "CFrmProgressBarCtrl");
        if (!caption.empty()) dialog->Text = caption;
    }
    pProgressBarCtrlControl = dialog;
    tThread.Start(std::move(dialog), szTextMessage);  // returns once the window is shown
    return true;
}

bool CKorvaGlobalData::UpDateProgressBar(double dPercent, bool bCheckMin) {
    if (bDoingPDAECRCalc || (bCheckMin && iNumberOfData < kMinProgressPoints)) return true;
    if (bIsProgressbarClosed->load()) {
        bProgressBarCancelled = true;
        CloseProgressBar(true);
    }
    if (bProgressBarCancelled) return false;
    if (!pProgressBarCtrlControl) return true;
    const double percent = dPercent * 100.0;
    if (!(percent > -2147483648.0 && percent < 2147483648.0)) return true;  // no per cent to show
    pProgressBarCtrlControl->SetProgress(static_cast<int>(percent));
    return true;
}

void CKorvaGlobalData::CloseProgressBar(bool bCheckMin) {
    if ((bCheckMin && iNumberOfData < kMinProgressPoints) || !pProgressBarCtrlControl) return;
    tThread.Stop();  // closes the window on its own thread and joins that thread
    bIsProgressbarClosed->store(false);
    pProgressBarCtrlControl.reset();
}

bool CKorvaGlobalData::isProgressBarClosed() const {
    return !pProgressBarCtrlControl || pProgressBarCtrlControl->IsDisposed();
}

}  // namespace korva
