// Base of every dialog: caption, help topic, dialog result, the Load handler, accept and cancel
// buttons, and the set-up every dialog makes when it loads. A dialog holds its controls as fields
// and puts its top-level ones on the form with AddControl (a group box holds its own).
#pragma once

#include <functional>
#include <string>

#include "controls.h"
#include "../utils/IKorUtils.h"

namespace korva::forms {

class IDialogPresenter;

inline constexpr const char* kDialogFontName = "Calibri";
inline constexpr double kDialogFontSize = 11.0;

class Form : public Control {
public:
    // The class name names the dialog to the presenter and its string table.
    explicit Form(std::string className) : Control(std::move(className)) {}

    const std::string& ClassName() const { return Name(); }
    std::string Caption() const { return GetText(); }

    // While the form is shown modally, a result other than None ends the dialog.
    DialogResult GetDialogResult() const { return result_; }
    void SetDialogResult(DialogResult result);
    // Ends the dialog; a form ended without a result ends with Cancel.
    void Close();

    // Shows the form modally through the dialog presenter the host set; returns the result.
    DialogResult ShowDialog();
    DialogResult ShowDialog(IDialogPresenter& presenter);

    // The modal run, as a presenter drives it: BeginModal, PerformLoad, the user's actions, EndModal.
    void BeginModal();
    void PerformLoad();
    DialogResult EndModal();
    bool IsModal() const { return modal_; }
    // The dialog has been ended (by a result or Close) since BeginModal.
    bool IsEnded() const { return closeRequested_ || result_ != DialogResult::None; }
    bool IsLoading() const { return loading_; }

    // The buttons Enter and Escape press. A cancel button without a dialog result gets Cancel;
    // without a cancel button Escape ends the dialog with Cancel.
    void SetAcceptButton(Button* button) { accept_ = button; }
    void SetCancelButton(Button* button);
    Button* AcceptButton() const { return accept_; }
    Button* CancelButton() const { return cancel_; }
    void PressAccept();
    void PressCancel();
    // The dialog's OK and Cancel buttons, captioned "&OK" and "&Cancel", put on the form as its
    // accept and cancel buttons; a click runs the handler (subscribed as "<button name>_Click").
    void AddOkCancelButtons(Button& ok, std::function<void()> onOk, Button& cancel, std::function<void()> onCancel);

    // Font "Calibri" 11 and localisation on every control directly on the form, the caption from
    // "<dialog>.Text" of table "<dialog>" when that text is not empty, and the font on the form.
    // The dialog name defaults to the class name; without a utility object only the fonts are set.
    void ApplyCommonSetUp(IKorUtils* utils, const std::string& dialogName = {}, const void* module = nullptr);

    // Help topic of the dialog, handed on to the engine field bound to it.
    std::string strHelpID;
    void BindHelpTopic(std::string* engineHelpID) { boundHelpID_ = engineHelpID; }
    void SetHelpTopic(const std::string& id);

    MulticastEvent<void(Form& sender)> Load;

protected:
    // Runs the Load handlers; a dialog overrides it for its own Load and calls the base.
    virtual void OnLoad() { Load.Raise(*this); }

private:
    DialogResult result_ = DialogResult::None;
    bool modal_ = false;
    bool closeRequested_ = false;
    Button* accept_ = nullptr;
    Button* cancel_ = nullptr;
    bool loading_ = false;
    std::string* boundHelpID_ = nullptr;
};

}  // namespace korva::forms
