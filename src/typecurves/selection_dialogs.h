// The type-curve selection dialogs: method, starting stage and family file of a match
// (CFrmTypeCurve), and the Zwd of the horizontal-well families, from a list for the default files
// (CFrmTypeCurve6) or typed for a file of the user's own (CFrmTypeCurve7). Headless: every handler
// works without a window.
#pragma once

#include <string>

#include "../platform/forms/Form.h"
#include "../platform/forms/controls.h"

namespace korva {

class CKorvaGlobalData;

class CFrmTypeCurve : public forms::Form {
public:
    explicit CFrmTypeCurve(CKorvaGlobalData& engine);

    CKorvaGlobalData& objKorva;
    bool bLoad = false;      // Load is running: the list handlers do nothing
    bool bSelected = false;  // the dialog opened with the default-file choice
    int iPicked = 0;         // production-data file number
    std::string szError;     // the reader's answer
    std::string szConf;      // configuration-store section and value of the type-curve folder
    std::string szCurve;

    forms::Label lbl_Model{"lbl_Model"};
    forms::Label lbl_Radial_Homogenous{"lbl_Radial_Homogenous"};
    forms::GroupBox gpb_TypeCurve_Method{"gpb_TypeCurve_Method"};
    forms::ListBox lst_TypeCurveMethod{"lst_TypeCurveMethod"};
    forms::Label lbl_TypeCurve_Starting{"lbl_TypeCurve_Starting"};
    forms::ListBox lst_TypeCurve_Starting{"lst_TypeCurve_Starting"};
    forms::RadioButton rdb_Default_TypeCurve{"rdb_Default_TypeCurve"};
    forms::RadioButton rdb_UserSelected_TypeCurve{"rdb_UserSelected_TypeCurve"};
    forms::Button btnOK{"btnOK"};
    forms::Button btnCancel{"btnCancel"};

    void lst_TypeCurveMethod_SelectedIndexChanged();
    void lst_TypeCurve_Starting_SelectedIndexChanged();
    void rdb_UserSelected_TypeCurve_CheckedChanged();
    // Reads the chosen family; the dialog closes with OK only when that succeeded.
    void btnOK_Click();
    void btnCancel_Click();

protected:
    void OnLoad() override;

private:
    int iMethodFromList();
    void ShowError(const std::string& key);
};

class CFrmTypeCurve6 : public forms::Form {
public:
    explicit CFrmTypeCurve6(CKorvaGlobalData& engine);

    CKorvaGlobalData& objKorva;
    forms::GroupBox gpb_ZWDValue{"gpb_ZWDValue"};
    forms::ListBox lst_ZwdValue{"lst_ZwdValue"};
    forms::Button btn_OK{"btn_OK"};
    forms::Button btn_Cancel{"btn_Cancel"};

    // iZwd = position + 1 (a selection outside the list is pulled into it), fZwd = iZwd / 10.
    void btn_OK_Click();
    void btn_Cancel_Click();

protected:
    void OnLoad() override;
};

class CFrmTypeCurve7 : public forms::Form {
public:
    explicit CFrmTypeCurve7(CKorvaGlobalData& engine);

    CKorvaGlobalData& objKorva;
    forms::GroupBox gpb_Zwd{"gpb_Zwd"};
    forms::Label lbl_ZwdValue{"lbl_ZwdValue"};
    forms::TextBox txt_ZwdValue{"txt_ZwdValue"};
    forms::Button btn_OK{"btn_OK"};
    forms::Button btn_Cancel{"btn_Cancel"};

    // fZwd from the text; a text that is not a number in 0..1 gives 0.5.
    void btn_OK_Click();
    void btn_Cancel_Click();

protected:
    void OnLoad() override;
};

}  // namespace korva
