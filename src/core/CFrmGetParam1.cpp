#include "core/CFrmGetParam1.h"

#include "core/CKorvaGlobalData.h"
#include "platform/forms/dialog_presenter.h"
#include "support/net_format.h"
#include "support/net_parse.h"

namespace korva {

namespace {
// String table of the dialog's texts.
constexpr const char* kDialogTable = "CFrmGetParam";
}  // namespace

CFrmGetParam1::CFrmGetParam1(CKorvaGlobalData* engine) : forms::Form("CFrmGetParam1"), CobjKorva(engine) {
    SetText("Enter Model Parameter");
    gpb_ModelParameter.SetText("");
    lbl_EnterModelParam.SetText("Enter model parameter to allow calculation:");
    lbl_Prompt.SetText("Prompt");
    lbl_Unit.SetText("Unit");

    AddControl(gpb_ModelParameter);
    gpb_ModelParameter.AddControl(lbl_EnterModelParam);
    gpb_ModelParameter.AddControl(lbl_Prompt);
    gpb_ModelParameter.AddControl(lbl_Unit);
    gpb_ModelParameter.AddControl(txt_ModelParamValue);
    AddOkCancelButtons(btn_OK, [this] { btn_OK_Click(); }, btn_Cancel, [this] { btn_Cancel_Click(); });
}

void CFrmGetParam1::OnLoad() {
    IKorUtils* utils = CobjKorva ? CobjKorva->objKorUtils.get() : nullptr;
    ApplyCommonSetUp(utils, kDialogTable);
    if (CobjKorva) {
        BindHelpTopic(&CobjKorva->strHelpID);
        SetHelpTopic("125");
    }
    forms::Form::OnLoad();
    if (!CobjKorva || !utils) return;

    const int id = CobjKorva->igParameterID;
    sTitleData title;
    utils->bGetTitleData(id, title);
    lbl_Prompt.SetText(title.szTitleName);
    // Only the gauge error, and a positive permeability, show the caller's value.
    const bool showCurrent = id == 159 || (id == 11 && CobjKorva->fgParam > 0.0);
    const double shown = utils->fConvertInternalToUserUnit(title, showCurrent ? CobjKorva->fgParam : 0.0);
    lbl_Unit.SetText(title.szUnitName);
    txt_ModelParamValue.SetText(FormatG(shown, 7));
    txt_ModelParamValue.Focus();
}

void CFrmGetParam1::btn_OK_Click() {
    IKorUtils* utils = CobjKorva ? CobjKorva->objKorUtils.get() : nullptr;
    if (!CobjKorva || !utils) {
        SetDialogResult(forms::DialogResult::Cancel);
        Close();
        return;
    }
    const int id = CobjKorva->igParameterID;
    const std::string caption = utils->szLoadString("ST_GENERAL_STRING2");
    std::string message;

    // An entry that is not a number is refused; the dialog stays open.
    double value = CobjKorva->fgParam;
    if (!CommasGroupThousands(txt_ModelParamValue.GetText()) ||
        !utils->ReadParameterValues(id, txt_ModelParamValue, value)) {
        sTitleData title;
        utils->bGetTitleData(id, title);
        std::string text = utils->szLoadString("ST_UTILS_NOT_A_NUMBER");
        const std::string placeholder = "{0}";
        if (auto at = text.find(placeholder); at != std::string::npos) text.replace(at, placeholder.size(), title.szTitleName);
        forms::ShowMessageBox(kMsgError, caption, text);
        txt_ModelParamValue.Focus();
        return;
    }
    CobjKorva->fgParam = value;

    if (!utils->bValidateTitleValue(id, CobjKorva->fgParam, message, 0)) {
        forms::ShowMessageBox(kMsgError, caption, message);
        txt_ModelParamValue.Focus();
        return;
    }
    SetDialogResult(forms::DialogResult::OK);
    bValidated = true;
    Close();
}

void CFrmGetParam1::btn_Cancel_Click() {
    SetDialogResult(forms::DialogResult::Cancel);
    bValidated = false;
    Close();
}

}  // namespace korva
