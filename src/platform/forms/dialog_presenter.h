// Where dialogs and message boxes are shown: a presenter the host sets for the process. A host with
// a user interface shows windows and calls the forms' handlers; the default presenter answers as
// scripted for each dialog class, or cancels.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/forms/Form.h"
#include "platform/utils/IKorUtils.h"

namespace korva::forms {

// What a file-open dialog is asked to show: a filter of "description|pattern" pairs joined by '|'
// (patterns may hold '*' and '?'), the file name it starts with and its initial folder.
struct OpenFileRequest {
    std::string filter;
    std::string fileName;
    std::string initialDirectory;
};

class IDialogPresenter : public IMessagePresenter {
public:
    // Runs the form modally (BeginModal, PerformLoad, the user's actions, EndModal).
    virtual DialogResult ShowDialog(Form& form) = 0;
    // A modal file-open dialog: the chosen path, or nullopt when the user cancels. A presenter
    // that cannot show one cancels.
    virtual std::optional<std::string> ShowOpenFileDialog(const OpenFileRequest& /*request*/) { return std::nullopt; }
    // Runs the call on the user-interface thread and waits for it.
    virtual void Invoke(const std::function<void()>& call) = 0;
};

// Runs Load, then the script registered for the form's class (setting controls, pressing buttons);
// a form the script leaves open, or one without a script, ends with Cancel. Message boxes are
// recorded and questions answered from a queue of answers (then the default answer). File-open
// dialogs are recorded and answered by the file script (none: cancelled). Invoke runs the call on
// the caller's thread, one call at a time.
class CScriptedDialogPresenter : public IDialogPresenter {
public:
    using Script = std::function<void(Form&)>;

    void SetScript(const std::string& dialogClass, Script script);
    // A script for one dialog type; a form of another type is left to end with Cancel.
    template <class TForm>
    void SetScriptFor(const std::string& dialogClass, std::function<void(TForm&)> script) {
        SetScript(dialogClass, [script = std::move(script)](Form& f) {
            if (auto* typed = dynamic_cast<TForm*>(&f)) script(*typed);
        });
    }
    void ClearScripts();

    struct Message {
        int kind = 0;
        std::string caption;
        std::string text;
    };
    // Answers every file-open dialog: the path chosen, or nullopt for Cancel.
    using FileScript = std::function<std::optional<std::string>(const OpenFileRequest&)>;
    void SetOpenFileScript(FileScript script);
    std::vector<OpenFileRequest> OpenFileRequests() const;

    void QueueMessageAnswer(bool answer);
    bool bDefaultAnswer = false;
    std::vector<Message> Messages() const;
    // Class names of the dialogs shown, in order.
    std::vector<std::string> ShownDialogs() const;

    DialogResult ShowDialog(Form& form) override;
    std::optional<std::string> ShowOpenFileDialog(const OpenFileRequest& request) override;
    bool ShowMessage(int kind, const std::string& caption, const std::string& text) override;
    void Invoke(const std::function<void()>& call) override;

private:
    mutable std::mutex mutex_;
    std::map<std::string, Script> scripts_;
    std::deque<bool> answers_;
    std::vector<Message> messages_;
    std::vector<std::string> shown_;
    FileScript fileScript_;
    std::vector<OpenFileRequest> fileRequests_;
    std::recursive_mutex invokeMutex_;
};

// The process's presenter; nullptr restores the default (a scripted presenter without scripts).
void SetDialogPresenter(std::shared_ptr<IDialogPresenter> presenter);
std::shared_ptr<IDialogPresenter> GetDialogPresenter();

// A message box through the process's presenter; the answer of a question (true Yes/OK).
bool ShowMessageBox(int kind, const std::string& caption, const std::string& text);
// A file-open dialog through the process's presenter.
std::optional<std::string> ShowOpenFileDialog(const OpenFileRequest& request);
// A call on the user-interface thread through the process's presenter.
void Invoke(const std::function<void()>& call);

}  // namespace korva::forms
