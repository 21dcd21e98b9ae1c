// The window of a progress bar, behind a presenter the host sets: a title, a percentage, a status
// text and a Cancel button. The default presenter shows nothing and keeps what it was told.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "../../support/multicast_event.h"

namespace korva::forms {

class IProgressPresenter {
public:
    virtual ~IProgressPresenter() = default;
    virtual void Open(const std::string& title) = 0;
    virtual void SetPercent(int percent) = 0;
    virtual void SetStatusText(const std::string& text) = 0;
    virtual void Close() = 0;

    // Raised by the presenter when the user presses Cancel, on the presenter's thread.
    MulticastEvent<void()> CancelPressed;
};

// Shows nothing; safe from any thread. PressCancel stands for the user's Cancel.
class CSilentProgressPresenter : public IProgressPresenter {
public:
    void Open(const std::string& title) override;
    void SetPercent(int percent) override;
    void SetStatusText(const std::string& text) override;
    void Close() override;
    void PressCancel() { CancelPressed.Raise(); }

    bool IsOpen() const;
    std::string Title() const;
    int Percent() const;
    std::string StatusText() const;
    int OpenCount() const;

private:
    mutable std::mutex mutex_;
    bool open_ = false;
    std::string title_;
    int percent_ = 0;
    std::string status_;
    int opens_ = 0;
};

// The process's presenter; nullptr restores the default silent presenter.
void SetProgressPresenter(std::shared_ptr<IProgressPresenter> presenter);
std::shared_ptr<IProgressPresenter> GetProgressPresenter();

}  // namespace korva::forms
