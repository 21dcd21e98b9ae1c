// The missing-parameter dialog: asks for one model parameter, shown and read in the user's units,
// validated against the parameter's bounds. Headless: its Load and OK handlers work without a window.
#pragma once

#include <string>

#include "../platform/forms/Form.h"
#include "../platform/forms/controls.h"

namespace korva {

class CKorvaGlobalData;

// Numeric entry box of the parameter dialogs; remembers when the dialog gives it the focus.
class GenericTextboxControl : public forms::TextBox {
public:
    using forms::TextBox::TextBox;
    void Focus() { ++iFocusCount; }
    int iFocusCount = 0;
};

class CFrmGetParam1 : public forms::Form {
public:
    explicit CFrmGetParam1(CKorvaGlobalData* engine);

    CKorvaGlobalData* CobjKorva = nullptr;
    bool bValidated = false;

    forms::GroupBox gpb_ModelParameter{"gpb_ModelParameter"};
    forms::Label lbl_EnterModelParam{"lbl_EnterModelParam"};
    forms::Label lbl_Prompt{"lbl_Prompt"};
    forms::Label lbl_Unit{"lbl_Unit"};
    GenericTextboxControl txt_ModelParamValue{"txt_ModelParamValue"};
    forms::Button btn_OK{"btn_OK"};
    forms::Button btn_Cancel{"btn_Cancel"};

    void btn_OK_Click();
    void btn_Cancel_Click();

protected:
    void OnLoad() override;
};

}  // namespace korva
