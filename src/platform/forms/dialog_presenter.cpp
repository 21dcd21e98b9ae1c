#include "platform/forms/dialog_presenter.h"

namespace korva::forms {

void CScriptedDialogPresenter::SetScript(const std::string& dialogClass, Script script) {
    std::lock_guard lock(mutex_);
    scripts_[dialogClass] = std::move(script);
}

void CScriptedDialogPresenter::ClearScripts() {
    std::lock_guard lock(mutex_);
    scripts_.clear();
}

void CScriptedDialogPresenter::SetOpenFileScript(FileScript script) {
    std::lock_guard lock(mutex_);
    fileScript_ = std::move(script);
}

std::vector<OpenFileRequest> CScriptedDialogPresenter::OpenFileRequests() const {
    std::lock_guard lock(mutex_);
    return fileRequests_;
}

std::optional<std::string> CScriptedDialogPresenter::ShowOpenFileDialog(const OpenFileRequest& request) {
    FileScript script;
    {
        std::lock_guard lock(mutex_);
        fileRequests_.push_back(request);
        script = fileScript_;
    }
    if (!script) return std::nullopt;
    return script(request);
}

void CScriptedDialogPresenter::QueueMessageAnswer(bool answer) {
    std::lock_guard lock(mutex_);
    answers_.push_back(answer);
}

std::vector<CScriptedDialogPresenter::Message> CScriptedDialogPresenter::Messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
}

std::vector<std::string> CScriptedDialogPresenter::ShownDialogs() const {
    std::lock_guard lock(mutex_);
    return shown_;
}

DialogResult CScriptedDialogPresenter::ShowDialog(Form& form) {
    Script script;
    {
        std::lock_guard lock(mutex_);
        shown_.push_back(form.ClassName());
        if (auto it = scripts_.find(form.ClassName()); it != scripts_.end()) script = it->second;
    }
    // The script runs without the lock: it may open further dialogs or message boxes.
    form.BeginModal();
    try {
        form.PerformLoad();
        if (!form.IsEnded() && script) script(form);
    } catch (...) {
        form.EndModal();
        throw;
    }
    return form.EndModal();
}

bool CScriptedDialogPresenter::ShowMessage(int kind, const std::string& caption, const std::string& text) {
    std::lock_guard lock(mutex_);
    messages_.push_back(Message{kind, caption, text});
    if (kind != kMsgQuestion && kind != kMsgQuestion2) return true;
    if (answers_.empty()) return bDefaultAnswer;
    const bool answer = answers_.front();
    answers_.pop_front();
    return answer;
}

void CScriptedDialogPresenter::Invoke(const std::function<void()>& call) {
    if (!call) return;
    std::lock_guard lock(invokeMutex_);
    call();
}

namespace {

std::mutex g_presenterMutex;

std::shared_ptr<IDialogPresenter>& PresenterSlot() {
    static std::shared_ptr<IDialogPresenter> presenter;
    return presenter;
}

}  // namespace

void SetDialogPresenter(std::shared_ptr<IDialogPresenter> presenter) {
    std::lock_guard lock(g_presenterMutex);
    PresenterSlot() = std::move(presenter);
}

std::shared_ptr<IDialogPresenter> GetDialogPresenter() {
    std::lock_guard lock(g_presenterMutex);
    auto& slot = PresenterSlot();
    if (!slot) slot = std::make_shared<CScriptedDialogPresenter>();
    return slot;
}

bool ShowMessageBox(int kind, const std::string& caption, const std::string& text) {
    return GetDialogPresenter()->ShowMessage(kind, caption, text);
}

std::optional<std::string> ShowOpenFileDialog(const OpenFileRequest& request) {
    return GetDialogPresenter()->ShowOpenFileDialog(request);
}

void Invoke(const std::function<void()>& call) { GetDialogPresenter()->Invoke(call); }

}  // namespace korva::forms
