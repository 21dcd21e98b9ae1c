#include "typecurves/nearest_curve_dialogs.h"

#include <string>

#include "core/CKorvaGlobalData.h"
#include "typecurves/dialog_setup.h"

namespace korva {

namespace {

constexpr int kRadialHomogeneousFamily = 1;

// Full label text of a raw curve (its Pd column).
std::string CurveText(CKorvaGlobalData& e, int iRaw) {
    std::string text;
    e.ConvertColumnToText(iRaw + 1, text, 40);
    return text;
}

// The label of the curve at a 1-based display number, or the "not a shown curve" text.
std::string DisplayedCurveText(CKorvaGlobalData& e, int iDispCurve, int iMaxDispCurve) {
    if (iDispCurve >= 1 && iDispCurve <= iMaxDispCurve)
        return CurveText(e, e.TCDisplayNumToRawCurveNum(iDispCurve - 1));
    return TypeCurveText(e, "ST_TC_ERROR9");
}

// The raw curve of a 1-based display number when it is a shown curve; otherwise the number is
// refused ("ST_TC_ERROR9") and -1 returned.
int iShownRawCurve(CKorvaGlobalData& e, int iDispCurve, int iMaxDispCurve, int iMaxCurve) {
    const int raw = iDispCurve >= 1 && iDispCurve <= iMaxDispCurve ? e.TCDisplayNumToRawCurveNum(iDispCurve - 1) : -1;
    if (raw >= 0 && raw < iMaxCurve) return raw;  // raw numbers run from 0 to iMaxCurve - 1
    if (e.objKorUtils) e.objKorUtils->bHandleError(kMsgError, "ST_TC_ERROR9");
    return -1;
}

// OK of both dialogs: a shown curve becomes the closest curve and the dialog closes; any other
// number is refused and the dialog stays open with the closest curve unchanged.
bool bAcceptCurve(CKorvaGlobalData& e, int iDispCurve, int iMaxDispCurve, int iMaxCurve) {
    const int raw = iShownRawCurve(e, iDispCurve, iMaxDispCurve, iMaxCurve);
    if (raw < 0) return false;
    e.iClosestCurve = raw;
    e.bInMatch = false;
    return true;
}

// The stage whose late data follow a second curve: the radial stage of the double porosity.
bool bLateTimeCurve(CKorvaGlobalData& e) {
    return e.IsDualPorosity(e.iModel, e.iMethod) &&
           e.iGetMatchType(e.iModel, e.iMethod, e.iStage) == kRadialHomogeneousFamily;
}

void SetOrderText(CKorvaGlobalData& e, forms::Label& label) {
    label.SetText(TypeCurveText(e, e.IsMcKinley(e.iModel, e.iMethod) ? "ST_TC_STRING3" : "ST_TC_STRING2"));
}

}  // namespace

// ---------------------------------------------------------------- CFrmTypeCurve4

CFrmTypeCurve4::CFrmTypeCurve4(CKorvaGlobalData& objKR) : forms::Form("CFrmTypeCurve4"), objKorva(objKR) {
    SetText("Verify Nearest Curve");
    btn_OK.SetText("&OK");
    lbl_NearestCurve.SetText("Nearest Curve:");
    lbl_CurveValue.SetText("Curve Value:");
    lbl_TC_CurveValue.SetText("Value");
    lbl_TypeCurves_Order1.SetText("Type Curves are ordered from");
    lbl_TypeCurves_Order2.SetText("Ordered");
    AddControl(btn_OK);
    AddControl(gpb_NearestCurve);
    gpb_NearestCurve.AddControl(nump_NearestCurve);
    gpb_NearestCurve.AddControl(lbl_NearestCurve);
    gpb_NearestCurve.AddControl(lbl_CurveValue);
    gpb_NearestCurve.AddControl(lbl_TC_CurveValue);
    AddControl(gpb_TypeCurve_Order);
    gpb_TypeCurve_Order.AddControl(lbl_TypeCurves_Order1);
    gpb_TypeCurve_Order.AddControl(lbl_TypeCurves_Order2);
    SetAcceptButton(&btn_OK);
    btn_OK.Click.Add({this, "btn_OK_Click"}, [this](forms::Control&) { btn_OK_Click(); });
    nump_NearestCurve.ValueChanged.Add({this, "nump_NearestCurve_ValueChanged"},
                                       [this](forms::Control&) { nump_NearestCurve_ValueChanged(); });
}

void CFrmTypeCurve4::OnLoad() {
    TypeCurveDialogSetUp(*this, objKorva, "ST_TC_TITLE6");
    iMaxCurve = objKorva.iTCFamilyCurveCount();
    bValidate = false;
    nump_NearestCurve.SetMinimum(1);
    nump_NearestCurve.SetMaximum(iMaxCurve);
    bValidate = true;
    objKorva.TCEnumDisplayedCurves(iMaxDispCurve);
    // Opens on the closest curve, or on 1 when the filters hide it.
    nump_NearestCurve.SetValue(objKorva.TCRawCurveNumToDisplayNum(objKorva.iClosestCurve) + 1);
    // The label of the curve the spin box shows.
    lbl_TC_CurveValue.SetText(DisplayedCurveText(objKorva, static_cast<int>(nump_NearestCurve.Value()), iMaxDispCurve));
    SetOrderText(objKorva, lbl_TypeCurves_Order2);
    forms::Form::OnLoad();
}

void CFrmTypeCurve4::nump_NearestCurve_ValueChanged() {
    if (!bValidate) return;
    iDispCurve = static_cast<int>(nump_NearestCurve.Value());
    objKorva.bRedrawCurves = true;
    const int previous = objKorva.iClosestCurve;
    objKorva.iClosestCurve = objKorva.TCDisplayNumToRawCurveNum(iDispCurve - 1);
    objKorva.RedrawTypeCurves(iDispCurve, 0, false, previous);
    lbl_TC_CurveValue.SetText(DisplayedCurveText(objKorva, iDispCurve, iMaxDispCurve));
}

void CFrmTypeCurve4::btn_OK_Click() {
    iDispCurve = static_cast<int>(nump_NearestCurve.Value());
    if (bAcceptCurve(objKorva, iDispCurve, iMaxDispCurve, iMaxCurve)) SetDialogResult(forms::DialogResult::OK);
}

// ---------------------------------------------------------------- CFrmTypeCurve5

CFrmTypeCurve5::CFrmTypeCurve5(CKorvaGlobalData& objKR) : forms::Form("CFrmTypeCurve5"), objKorva(objKR) {
    SetText("Verify Nearest Curves");
    btn_OK.SetText("&OK");
    gpb_EarlyTime.SetText("Early Time");
    lbl_NearestCurve.SetText("Nearest Curve:");
    lbl_CurveValue.SetText("Curve value:");
    lbl_TC_CurveValue.SetText("Value");
    gpb_LastTime.SetText("Last Time");
    lbl_LastTime_NearestCurve.SetText("Nearest Curve:");
    lbl_CurveValue1.SetText("Curve Value:");
    lbl_TC_CurveValue1.SetText("Value");
    lbl_TypeCurves_Order1.SetText("Type Curves are ordered from");
    lbl_TypeCurves_Order2.SetText("Order");
    AddControl(btn_OK);
    AddControl(gpb_EarlyTime);
    gpb_EarlyTime.AddControl(nump_NearestCurve);
    gpb_EarlyTime.AddControl(lbl_NearestCurve);
    gpb_EarlyTime.AddControl(lbl_CurveValue);
    gpb_EarlyTime.AddControl(lbl_TC_CurveValue);
    AddControl(gpb_LastTime);
    gpb_LastTime.AddControl(lbl_LastTime_NearestCurve);
    gpb_LastTime.AddControl(nump_NearestCurve1);
    gpb_LastTime.AddControl(lbl_CurveValue1);
    gpb_LastTime.AddControl(lbl_TC_CurveValue1);
    AddControl(gpb_TypeCurves_Order);
    gpb_TypeCurves_Order.AddControl(lbl_TypeCurves_Order1);
    gpb_TypeCurves_Order.AddControl(lbl_TypeCurves_Order2);
    SetAcceptButton(&btn_OK);
    btn_OK.Click.Add({this, "btn_OK_Click"}, [this](forms::Control&) { btn_OK_Click(); });
    nump_NearestCurve.ValueChanged.Add({this, "nump_NearestCurve_ValueChanged"},
                                       [this](forms::Control&) { nump_NearestCurve_ValueChanged(); });
    nump_NearestCurve1.ValueChanged.Add({this, "nump_NearestCurve1_ValueChanged"},
                                        [this](forms::Control&) { nump_NearestCurve1_ValueChanged(); });
}

void CFrmTypeCurve5::OnLoad() {
    TypeCurveDialogSetUp(*this, objKorva, "ST_TC_TITLE6");
    iMaxCurve = objKorva.iTCFamilyCurveCount();
    nump_NearestCurve.SetMinimum(1);
    nump_NearestCurve.SetMaximum(iMaxCurve);
    objKorva.TCEnumDisplayedCurves(iMaxDispCurve);
    nump_NearestCurve.SetValue(objKorva.TCRawCurveNumToDisplayNum(objKorva.iClosestCurve) + 1);
    lbl_TC_CurveValue.SetText(DisplayedCurveText(objKorva, static_cast<int>(nump_NearestCurve.Value()), iMaxDispCurve));
    SetOrderText(objKorva, lbl_TypeCurves_Order2);
    // The late-time closest curve of the dual-porosity radial stage (the total-system curve), for
    // the user to confirm or change as the early one.
    bLateTime = bLateTimeCurve(objKorva);
    nump_NearestCurve1.Enabled = bLateTime;
    if (bLateTime) {
        nump_NearestCurve1.SetMinimum(1);
        nump_NearestCurve1.SetMaximum(iMaxCurve);
        nump_NearestCurve1.SetValue(objKorva.TCRawCurveNumToDisplayNum(objKorva.iClosestCurve1) + 1);
        lbl_TC_CurveValue1.SetText(
            DisplayedCurveText(objKorva, static_cast<int>(nump_NearestCurve1.Value()), iMaxDispCurve));
    }
    forms::Form::OnLoad();
}

void CFrmTypeCurve5::nump_NearestCurve1_ValueChanged() {
    if (!bLateTime) return;
    iDispCurve1 = static_cast<int>(nump_NearestCurve1.Value());
    objKorva.bRedrawCurves = true;
    lbl_TC_CurveValue1.SetText(DisplayedCurveText(objKorva, iDispCurve1, iMaxDispCurve));
}

void CFrmTypeCurve5::nump_NearestCurve_ValueChanged() {
    iDispCurve = static_cast<int>(nump_NearestCurve.Value());
    objKorva.bRedrawCurves = true;
    lbl_TC_CurveValue.SetText(DisplayedCurveText(objKorva, iDispCurve, iMaxDispCurve));
}

void CFrmTypeCurve5::btn_OK_Click() {
    iDispCurve = static_cast<int>(nump_NearestCurve.Value());
    iDispCurve1 = static_cast<int>(nump_NearestCurve1.Value());
    // Both curves are checked before either is taken.
    const int late = bLateTime ? iShownRawCurve(objKorva, iDispCurve1, iMaxDispCurve, iMaxCurve) : 0;
    if (late < 0) return;
    if (!bAcceptCurve(objKorva, iDispCurve, iMaxDispCurve, iMaxCurve)) return;
    if (bLateTime) objKorva.iClosestCurve1 = late;
    SetDialogResult(forms::DialogResult::OK);
}

}  // namespace korva
