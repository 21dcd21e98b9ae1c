#include "typecurves/selection_dialogs.h"

#include <algorithm>
#include <cmath>

#include "core/CKorvaGlobalData.h"
#include "typecurves/dialog_setup.h"
#include "platform/forms/dialog_presenter.h"
#include "support/net_format.h"
#include "support/net_parse.h"
#include "support/paths.h"
#include "typecurves/curve_filters.h"

namespace korva {

namespace {

constexpr int kMcKinleyLateFamily = 3;

}  // namespace

// ================================================================ CFrmTypeCurve

CFrmTypeCurve::CFrmTypeCurve(CKorvaGlobalData& engine) : forms::Form("CFrmTypeCurve"), objKorva(engine) {
    SetText("Select Type Curve");
    lbl_Model.SetText("Model:");
    lbl_Radial_Homogenous.SetText("Radial Homogenous with storage and skin ");
    gpb_TypeCurve_Method.SetText("Type Curve Method");
    lbl_TypeCurve_Starting.SetText("Type Curve Starting Stage");
    rdb_Default_TypeCurve.SetText("Default Type Curves");
    rdb_UserSelected_TypeCurve.SetText("User-Selected Type Curves");

    AddControl(lbl_Model);
    AddControl(lbl_Radial_Homogenous);
    AddControl(gpb_TypeCurve_Method);
    gpb_TypeCurve_Method.AddControl(lst_TypeCurveMethod);
    AddControl(lbl_TypeCurve_Starting);
    AddControl(lst_TypeCurve_Starting);
    AddControl(rdb_Default_TypeCurve);
    AddControl(rdb_UserSelected_TypeCurve);
    AddOkCancelButtons(btnOK, [this] { btnOK_Click(); }, btnCancel, [this] { btnCancel_Click(); });

    lst_TypeCurveMethod.SelectedIndexChanged.Add({this, "lst_TypeCurveMethod_SelectedIndexChanged"},
                                                 [this](forms::Control&) { lst_TypeCurveMethod_SelectedIndexChanged(); });
    lst_TypeCurve_Starting.SelectedIndexChanged.Add(
        {this, "lst_TypeCurve_Starting_SelectedIndexChanged"},
        [this](forms::Control&) { lst_TypeCurve_Starting_SelectedIndexChanged(); });
    rdb_UserSelected_TypeCurve.CheckedChanged.Add({this, "rdb_UserSelected_TypeCurve_CheckedChanged"},
                                                  [this](forms::Control&) { rdb_UserSelected_TypeCurve_CheckedChanged(); });
}

int CFrmTypeCurve::iMethodFromList() {
    return objKorva.iTCMethodFromListPosition(objKorva.iModel, lst_TypeCurveMethod.SelectedIndex());
}

void CFrmTypeCurve::ShowError(const std::string& key) {
    if (objKorva.objKorUtils) objKorva.objKorUtils->bHandleError(kMsgError, key);
}

void CFrmTypeCurve::OnLoad() {
    CKorvaGlobalData& e = objKorva;
    TypeCurveDialogSetUp(*this, e);
    bLoad = true;

    if (e.iCurrentLayer >= 0 && e.iCurrentLayer < static_cast<int>(e.Reservoir.lpLayers.size()))
        e.iModel = e.Reservoir.lpLayers[static_cast<std::size_t>(e.iCurrentLayer)].ResModel.iModelType;
    e.SetupTCStages();
    SetText(TypeCurveText(e, "ST_TC_TITLE1"));

    if (e.Reservoir.iWellOrientation == 0)
        lbl_Radial_Homogenous.SetText(TypeCurveText(e, FormatArgs("ST_VERTICAL_MODEL{0}", {std::to_string(e.iModel)})));
    else
        lbl_Radial_Homogenous.SetText(TypeCurveText(
            e, FormatArgs("ST_HORIZONTAL_MODEL{0}", {std::to_string(e.iModel == 0 ? 0 : e.iModel - 1000)})));

    e.LoadMethods(lst_TypeCurveMethod, e.iModel);
    e.iMethod = iMethodFromList();
    e.iStage = 0;
    e.LoadStages(lst_TypeCurve_Starting, e.iModel, e.iMethod);

    bSelected = !e.bUserSelected;
    if (e.bUserSelected)
        rdb_UserSelected_TypeCurve.SetChecked(true);
    else
        rdb_Default_TypeCurve.SetChecked(true);

    if (e.bgDoingPDATypecurves && e.iModel != 4) {
        btnOK_Click();
        if (lst_TypeCurve_Starting.ItemCount() > 0) lst_TypeCurve_Starting.SetSelectedIndex(0);
        Visible = false;
    }
    bLoad = false;
    forms::Form::OnLoad();
}

void CFrmTypeCurve::lst_TypeCurveMethod_SelectedIndexChanged() {
    if (bLoad) return;
    CKorvaGlobalData& e = objKorva;
    e.iMethod = iMethodFromList();
    e.LoadStages(lst_TypeCurve_Starting, e.iModel, e.iMethod);
}

void CFrmTypeCurve::lst_TypeCurve_Starting_SelectedIndexChanged() {
    if (bLoad) return;
    CKorvaGlobalData& e = objKorva;
    e.iMethod = iMethodFromList();
    // A list left without a selection (while it is refilled) points at its first stage.
    e.iStage = ClampTCFilterPosition(lst_TypeCurve_Starting.SelectedIndex(), lst_TypeCurve_Starting.ItemCount());
    if (e.IsMcKinley(e.iModel, e.iMethod) && e.iGetMatchType(e.iModel, e.iMethod, e.iStage) == kMcKinleyLateFamily) {
        lst_TypeCurve_Starting.SetSelectedIndex(0);
        if (e.objKorUtils) e.objKorUtils->bHandleError(kMsgNotice, "ST_TC_ERROR16");
        e.iStage = 0;
    }
}

void CFrmTypeCurve::rdb_UserSelected_TypeCurve_CheckedChanged() {
    if (rdb_UserSelected_TypeCurve.Checked() && bSelected) btnOK_Click();
}

void CFrmTypeCurve::btnOK_Click() {
    CKorvaGlobalData& e = objKorva;
    // 1.
    e.iMethod = iMethodFromList();
    e.iFirstStage = e.iStage;
    e.bgTCGenerated = false;
    e.bUserSelected = rdb_UserSelected_TypeCurve.Checked();

    // 2. Production-data families.
    if (e.bgDoingPDATypecurves) {
        if (e.iModel == 4) {
            iPicked = e.iStage + 1;
            e.iStage = e.iFirstStage = 0;
        } else {
            iPicked = 0;
        }
        if (!e.LoadPDATypeCurve(e.igPDATC, iPicked)) return;  // no family for this curve kind
        szError = e.iTCImport(true);
        if (!szError.empty()) {
            objKorva.ShowTCImportError(szError);
            return;
        }
        if (e.iModel == 4) e.iPdCurves = 1;
        SetDialogResult(forms::DialogResult::OK);
        return;
    }

    // A model without a type-curve method offers nothing to match.
    if (e.iGetMatchType(e.iModel, e.iMethod, e.iStage) == kNoTCFamily) {
        ShowError("ST_TC_FAMILY_ERROR6");
        return;
    }

    // 3. A file of the user's own.
    if (e.bUserSelected) {
        if (!e.LoadFile(e.iModel, e.iMethod, e.iStage)) return;
        szError = e.iTCImport(true);
        if (!szError.empty()) {
            objKorva.ShowTCImportError(szError);
            return;
        }
        if (e.IsUnknownL(e.iModel, e.iMethod, e.iStage)) {
            CFrmTypeCurve7 zwd(e);
            if (zwd.ShowDialog() != forms::DialogResult::OK) return;
        }
        SetDialogResult(forms::DialogResult::OK);
        return;
    }

    // 4. The default file of the stage, in the type-curve folder.
    if (e.IsUnknownL(e.iModel, e.iMethod, e.iStage)) {
        CFrmTypeCurve6 zwd(e);
        if (zwd.ShowDialog() != forms::DialogResult::OK) return;
    }
    szConf = TypeCurveText(e, "ST_GENERAL_STRING42", kKorvaPathTable);
    szCurve = TypeCurveText(e, "ST_GENERAL_STRING47", kKorvaPathTable);
    const std::string folder = e.objKorUtils ? e.objKorUtils->Registry_GetString(szConf, szCurve) : std::string{};
    std::string name;
    e.LoadFileName(name, e.iModel, e.iMethod, e.iStage);
    e.szFileName = JoinPath(folder, name);
    if (!e.bFindTCFamilyFile(e.szFileName)) {
        ShowError("ST_TC_ERROR7");
        return;
    }
    e.FileInfo1.szFilename = e.szFileName;
    szError = e.iTCImport(true);
    if (!szError.empty()) {
        objKorva.ShowTCImportError(szError);
        return;
    }
    SetDialogResult(forms::DialogResult::OK);
}

void CFrmTypeCurve::btnCancel_Click() { SetDialogResult(forms::DialogResult::Cancel); }

// ================================================================ CFrmTypeCurve6

CFrmTypeCurve6::CFrmTypeCurve6(CKorvaGlobalData& engine) : forms::Form("CFrmTypeCurve6"), objKorva(engine) {
    SetText("Select Zwd");
    gpb_ZWDValue.SetText("Select Zwd Value");
    AddControl(gpb_ZWDValue);
    gpb_ZWDValue.AddControl(lst_ZwdValue);
    AddOkCancelButtons(btn_OK, [this] { btn_OK_Click(); }, btn_Cancel, [this] { btn_Cancel_Click(); });
}

void CFrmTypeCurve6::OnLoad() {
    CKorvaGlobalData& e = objKorva;
    TypeCurveDialogSetUp(*this, e);
    SetText(TypeCurveText(e, "ST_TC_TITLE8"));
    lst_ZwdValue.ClearItems();
    const int n = (e.iModel == 1003 || e.iModel == 1004) ? 9 : 5;
    for (int k = 1; k <= n; ++k) lst_ZwdValue.AddItem(FormatFixed(k / 10.0, 1));
    // A Zwd kept from a model with the longer list shows the last entry of the shorter one.
    const long stored = std::isfinite(e.iZwd) ? std::lround(e.iZwd) : 1L;
    lst_ZwdValue.SetSelectedIndex(ClampTCFilterPosition(static_cast<int>(std::clamp(stored, 1L, 9L)) - 1, n));
    forms::Form::OnLoad();
}

void CFrmTypeCurve6::btn_OK_Click() {
    CKorvaGlobalData& e = objKorva;
    const int position = ClampTCFilterPosition(lst_ZwdValue.SelectedIndex(), lst_ZwdValue.ItemCount());
    e.iZwd = position + 1;
    e.fZwd = e.iZwd / 10.0;
    SetDialogResult(forms::DialogResult::OK);
}

void CFrmTypeCurve6::btn_Cancel_Click() { SetDialogResult(forms::DialogResult::Cancel); }

// ================================================================ CFrmTypeCurve7

CFrmTypeCurve7::CFrmTypeCurve7(CKorvaGlobalData& engine) : forms::Form("CFrmTypeCurve7"), objKorva(engine) {
    SetText("Enter Zwd");
    lbl_ZwdValue.SetText("Zwd Value:");
    AddControl(gpb_Zwd);
    gpb_Zwd.AddControl(lbl_ZwdValue);
    gpb_Zwd.AddControl(txt_ZwdValue);
    AddOkCancelButtons(btn_OK, [this] { btn_OK_Click(); }, btn_Cancel, [this] { btn_Cancel_Click(); });
}

void CFrmTypeCurve7::OnLoad() {
    CKorvaGlobalData& e = objKorva;
    TypeCurveDialogSetUp(*this, e);
    SetText(TypeCurveText(e, "ST_TC_TITLE9"));
    txt_ZwdValue.MaxLength = 10;
    txt_ZwdValue.SetText(FormatFixed(e.fZwd, 2));
    forms::Form::OnLoad();
}

void CFrmTypeCurve7::btn_OK_Click() {
    // A comma that groups no thousands ("0,1") makes the text no number.
    const std::string text = txt_ZwdValue.GetText();
    const std::optional<double> v = CommasGroupThousands(text) ? TryParseDouble(text) : std::nullopt;
    objKorva.fZwd = (v && *v >= 0.0 && *v <= 1.0) ? *v : 0.5;
    SetDialogResult(forms::DialogResult::OK);
}

void CFrmTypeCurve7::btn_Cancel_Click() { SetDialogResult(forms::DialogResult::Cancel); }

}  // namespace korva
