#include "platform/forms/Form.h"

#include "platform/forms/dialog_presenter.h"

namespace korva::forms {

void Form::SetDialogResult(DialogResult result) { result_ = result; }

void Form::Close() { closeRequested_ = true; }

DialogResult Form::ShowDialog() { return ShowDialog(*GetDialogPresenter()); }

DialogResult Form::ShowDialog(IDialogPresenter& presenter) { return presenter.ShowDialog(*this); }

void Form::BeginModal() {
    modal_ = true;
    closeRequested_ = false;
    result_ = DialogResult::None;
}

void Form::PerformLoad() {
    struct Loading {
        bool& flag;
        explicit Loading(bool& f) : flag(f) { flag = true; }
        ~Loading() { flag = false; }
    } loading(loading_);
    OnLoad();
}

DialogResult Form::EndModal() {
    if (result_ == DialogResult::None) result_ = DialogResult::Cancel;
    modal_ = false;
    return result_;
}

void Form::SetCancelButton(Button* button) {
    cancel_ = button;
    if (button && button->dialogResult == DialogResult::None) button->dialogResult = DialogResult::Cancel;
}

void Form::PressAccept() {
    if (accept_) accept_->PerformClick();
}

void Form::PressCancel() {
    if (cancel_)
        cancel_->PerformClick();
    else
        SetDialogResult(DialogResult::Cancel);
}

void Form::AddOkCancelButtons(Button& ok, std::function<void()> onOk, Button& cancel, std::function<void()> onCancel) {
    ok.SetText("&OK");
    cancel.SetText("&Cancel");
    AddControl(ok);
    AddControl(cancel);
    SetAcceptButton(&ok);
    SetCancelButton(&cancel);
    ok.Click.Add({this, ok.Name() + "_Click"}, [fn = std::move(onOk)](Control&) { fn(); });
    cancel.Click.Add({this, cancel.Name() + "_Click"}, [fn = std::move(onCancel)](Control&) { fn(); });
}

void Form::ApplyCommonSetUp(IKorUtils* utils, const std::string& dialogName, const void* module) {
    const std::string name = dialogName.empty() ? ClassName() : dialogName;
    for (Control* c : Controls()) {
        c->FontName = kDialogFontName;
        c->FontSize = kDialogFontSize;
        if (utils) utils->LoadResourceString(*c, name, module);
    }
    if (utils) {
        const std::string caption = utils->szLoadString(name + ".Text", name, module);
        if (!caption.empty()) SetText(caption);
    }
    FontName = kDialogFontName;
    FontSize = kDialogFontSize;
}

void Form::SetHelpTopic(const std::string& id) {
    strHelpID = id;
    if (boundHelpID_) *boundHelpID_ = id;
}

}  // namespace korva::forms
