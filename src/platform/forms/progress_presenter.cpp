#include "platform/forms/progress_presenter.h"

namespace korva::forms {

void CSilentProgressPresenter::Open(const std::string& title) {
    std::lock_guard lock(mutex_);
    open_ = true;
    title_ = title;
    percent_ = 0;
    status_.clear();
    ++opens_;
}

void CSilentProgressPresenter::SetPercent(int percent) {
    std::lock_guard lock(mutex_);
    percent_ = percent;
}

void CSilentProgressPresenter::SetStatusText(const std::string& text) {
    std::lock_guard lock(mutex_);
    status_ = text;
}

void CSilentProgressPresenter::Close() {
    std::lock_guard lock(mutex_);
    open_ = false;
}

bool CSilentProgressPresenter::IsOpen() const {
    std::lock_guard lock(mutex_);
    return open_;
}

std::string CSilentProgressPresenter::Title() const {
    std::lock_guard lock(mutex_);
    return title_;
}

int CSilentProgressPresenter::Percent() const {
    std::lock_guard lock(mutex_);
    return percent_;
}

std::string CSilentProgressPresenter::StatusText() const {
    std::lock_guard lock(mutex_);
    return status_;
}

int CSilentProgressPresenter::OpenCount() const {
    std::lock_guard lock(mutex_);
    return opens_;
}

namespace {

std::mutex g_progressMutex;

std::shared_ptr<IProgressPresenter>& ProgressSlot() {
    static std::shared_ptr<IProgressPresenter> presenter;
    return presenter;
}

}  // namespace

void SetProgressPresenter(std::shared_ptr<IProgressPresenter> presenter) {
    std::lock_guard lock(g_progressMutex);
    ProgressSlot() = std::move(presenter);
}

std::shared_ptr<IProgressPresenter> GetProgressPresenter() {
    std::lock_guard lock(g_progressMutex);
    auto& slot = ProgressSlot();
    if (!slot) slot = std::make_shared<CSilentProgressPresenter>();
    return slot;
}

}  // namespace korva::forms
