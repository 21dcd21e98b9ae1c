#include "typecurves/display_dialogs.h"

#include <cmath>
#include <optional>
#include <string>

#include "core/CKorvaGlobalData.h"
#include "typecurves/dialog_setup.h"
#include "core/records_plot.h"
#include "platform/plot/CFrmMDIChildTemplate.h"
#include "platform/plot/PlotClass.h"
#include "support/net_format.h"
#include "support/net_parse.h"
#include "typecurves/match_run_util.h"

namespace korva {

namespace {

constexpr int kPressureTitle = 98;

// The utility library's "not a number" message for the value named by a label ("Name:").
void ShowNotANumber(CKorvaGlobalData& e, const forms::Label& label) {
    if (!e.objKorUtils) return;
    std::string name = label.GetText();
    if (!name.empty() && name.back() == ':') name.pop_back();
    e.objKorUtils->bHandleErrorArgs(kMsgError, "ST_UTILS_NOT_A_NUMBER", {name});
}

// The analysed test period the extrapolated pressure belongs to; null when there is none.
TEST_PERIOD* AnalysedPeriod(CKorvaGlobalData& e) {
    TPRPtr a = e.GetAnalysisTPR();
    if (!a) return nullptr;
    const int k = e.iAnalysisTP[0];
    if (k < 0 || k >= std::min(a->iNoOfTestPeriods, kMaxTestPeriods)) return nullptr;
    return &a->tpTestPeriod[static_cast<std::size_t>(k)];
}

void RefreshTypeCurvePlot(CKorvaGlobalData& e) {
    if (auto graph = e.CurrentGraph())
        if (graph->CobjFrmChildTemplate && graph->CobjFrmChildTemplate->CobjPlot)
            graph->CobjFrmChildTemplate->CobjPlot->RefreshPlot();
}

}  // namespace

void RebuildOverlayInPlace(CKorvaGlobalData& e) {
    match_run::BuildOverlayAtItsPlace(e);
    e.SearchForClosestCurve();
    RefreshTypeCurvePlot(e);
}

// ================================================================ CFrmTypeCurve8

CFrmTypeCurve8::CFrmTypeCurve8(CKorvaGlobalData& objKorva, std::shared_ptr<IKorUtils> CobjKorUtils)
    : forms::Form("CFrmTypeCurve8"), CobjKR(objKorva), objKorUtils(std::move(CobjKorUtils)) {
    // The elapsed-time choice is offered on the production-data type-curve plots (one kind at a
    // time, as the plot lookup treats their flags).
    bShowElapsedTime = objKorva.bPDA_AGRC_TC_Plot || objKorva.bPDA_AGRT_TC_Plot || objKorva.bPDAAGRCPlot;
    SetText("Enter Value for Smoothing Constant");
    lbl_SmoothingConstant.SetText("Smoothing Constant:");
    lbl_SmoothingConstant_Unit.SetText("Unit");
    AddControl(gpb_Smoothing);
    gpb_Smoothing.AddControl(lbl_SmoothingConstant);
    gpb_Smoothing.AddControl(txt_SmoothingConstant_Value);
    gpb_Smoothing.AddControl(lbl_SmoothingConstant_Unit);
    if (bShowElapsedTime) {
        chk_ElapsedTime.SetText("Plot Against Elapsed Time");
        gpb_Smoothing.AddControl(chk_ElapsedTime);
    } else {
        chk_ElapsedTime.Visible = false;
    }
    AddOkCancelButtons(btn_OK, [this] { btn_OK_Click(); }, btn_Cancel, [this] { btn_Cancel_Click(); });
}

void CFrmTypeCurve8::OnLoad() {
    CKorvaGlobalData& e = CobjKR;
    TypeCurveDialogSetUp(*this, e);
    SetText(TypeCurveText(e, "ST_TC_TITLE5"));
    const double value = e.fSmoothingConsts.size() > 1 ? e.fSmoothingConsts[1] : 0.0;
    txt_SmoothingConstant_Value.SetText(FormatGeneral(value));
    if (bShowElapsedTime) {
        if (e.iNoAnalysisTP > 1) chk_ElapsedTime.Enabled = false;
        chk_ElapsedTime.SetChecked(e.bgDeltaTimeDerivative);
    }
    forms::Form::OnLoad();
}

void CFrmTypeCurve8::btn_OK_Click() {
    CKorvaGlobalData& e = CobjKR;
    const std::string text = txt_SmoothingConstant_Value.GetText();
    const std::optional<double> v = CommasGroupThousands(text) ? TryParseDouble(text) : std::nullopt;
    if (!v || !std::isfinite(*v)) {
        SetDialogResult(forms::DialogResult::None);
        ShowNotANumber(e, lbl_SmoothingConstant);
        txt_SmoothingConstant_Value.Focus();
        return;
    }
    if (e.fSmoothingConsts.size() < 2) e.fSmoothingConsts.resize(5, 0.0);
    e.fSmoothingConsts[1] = *v;
    if (bShowElapsedTime) e.bgDeltaTimeDerivative = chk_ElapsedTime.Checked();
    SetDialogResult(forms::DialogResult::OK);
}

void CFrmTypeCurve8::btn_Cancel_Click() { SetDialogResult(forms::DialogResult::Cancel); }

// ================================================================ CFrmTypeCurve2

CFrmTypeCurve2::CFrmTypeCurve2(CKorvaGlobalData& objKR) : forms::Form("CFrmTypeCurve2"), objKorva(objKR) {
    SetText("Select Pd Curve Display");
    chk_PdCurve.SetText("Show Pd Curves");
    chk_DerivativeCurve.SetText("Show Derivative Curves");
    chk_CurveLabels.SetText("Show Curve Labels");
    btn_Apply.SetText("&Apply");
    AddControl(gpb_PdCurve_Display);
    gpb_PdCurve_Display.AddControl(chk_PdCurve);
    gpb_PdCurve_Display.AddControl(chk_DerivativeCurve);
    gpb_PdCurve_Display.AddControl(chk_CurveLabels);
    AddOkCancelButtons(btn_OK, [this] { btn_OK_Click(); }, btn_Cancel, [this] { btn_Cancel_Click(); });
    AddControl(btn_Apply);
    chk_PdCurve.CheckedChanged.Add({this, "chk_PdCurve_CheckedChanged"},
                                   [this](forms::Control&) { chk_PdCurve_CheckedChanged(); });
    chk_DerivativeCurve.CheckedChanged.Add({this, "chk_DerivativeCurve_CheckedChanged"},
                                           [this](forms::Control&) { chk_DerivativeCurve_CheckedChanged(); });
    btn_Apply.Click.Add({this, "btn_Apply_Click"}, [this](forms::Control&) { btn_Apply_Click(); });
}

void CFrmTypeCurve2::OnLoad() {
    CKorvaGlobalData& e = objKorva;
    TypeCurveDialogSetUp(*this, e);
    SetText(TypeCurveText(e, "ST_TC_TITLE4"));
    iDesc = e.iGetMatchType(e.iModel, e.iMethod, e.iStage);
    // Without a family (index 127) both curve kinds are offered.
    iTempPdCurves = iDesc >= 0 && iDesc < static_cast<int>(e.TCData.size())
                        ? e.TCData[static_cast<std::size_t>(iDesc)].iPdCurves
                        : 1;
    chk_PdCurve.SetChecked(e.iPdCurves < 2);
    chk_DerivativeCurve.SetChecked(e.iPdCurves > 0);
    chk_CurveLabels.SetChecked(e.bWriteLabels);
    if (iTempPdCurves == 0) {
        // Pd curves only: they stay drawn.
        chk_DerivativeCurve.Enabled = false;
        chk_PdCurve.SetChecked(true);
        chk_PdCurve.Enabled = false;
    } else if (iTempPdCurves == 2) {
        chk_PdCurve.Enabled = false;
        chk_DerivativeCurve.SetChecked(true);
        chk_PdCurve.SetChecked(false);  // the family has no Pd curves to draw
        chk_CurveLabels.Enabled = false;
    }
    if ((e.iModel == 9 || e.iModel == 10 || e.iModel == 11) && iTempPdCurves != 0) chk_PdCurve.SetChecked(false);
    forms::Form::OnLoad();
}

void CFrmTypeCurve2::chk_PdCurve_CheckedChanged() {
    if (!chk_PdCurve.Checked() && !chk_DerivativeCurve.Checked()) chk_DerivativeCurve.SetChecked(true);
}

void CFrmTypeCurve2::chk_DerivativeCurve_CheckedChanged() {
    if (!chk_PdCurve.Checked() && !chk_DerivativeCurve.Checked()) chk_PdCurve.SetChecked(true);
}

void CFrmTypeCurve2::ReadBoxes() {
    CKorvaGlobalData& e = objKorva;
    e.iPdCurves = 1;
    if (!chk_PdCurve.Checked()) e.iPdCurves = 2;
    if (!chk_DerivativeCurve.Checked()) e.iPdCurves = 0;
    e.bWriteLabels = chk_CurveLabels.Checked();
}

void CFrmTypeCurve2::btn_Apply_Click() {
    ReadBoxes();
    objKorva.bResetScales = false;
    objKorva.bRedrawCurves = true;
    RebuildOverlayInPlace(objKorva);
}

void CFrmTypeCurve2::btn_OK_Click() {
    ReadBoxes();
    SetDialogResult(forms::DialogResult::OK);
}

void CFrmTypeCurve2::btn_Cancel_Click() { SetDialogResult(forms::DialogResult::Cancel); }

// ================================================================ CFrmTypeCurve9

CFrmTypeCurve9::CFrmTypeCurve9(CKorvaGlobalData& objKR) : forms::Form("CFrmTypeCurve9"), objKorva(objKR) {
    SetText("Enter New Extrapolated Pressure");
    lbl_ExtrapolatedPressure.SetText("Extrapolated Pressure (Pext):");
    lbl_PressureUnit.SetText("Unit");
    AddControl(gpb_ExtrapolatedPressure);
    gpb_ExtrapolatedPressure.AddControl(lbl_ExtrapolatedPressure);
    gpb_ExtrapolatedPressure.AddControl(txt_ExtrapolateddPressure);
    gpb_ExtrapolatedPressure.AddControl(lbl_PressureUnit);
    AddOkCancelButtons(btn_OK, [this] { btn_OK_Click(); }, btn_Cancel, [this] { btn_Cancel_Click(); });
}

void CFrmTypeCurve9::OnLoad() {
    CKorvaGlobalData& e = objKorva;
    TypeCurveDialogSetUp(*this, e);
    SetText(TypeCurveText(e, "ST_TC_TITLE10"));
    if (TEST_PERIOD* tp = AnalysedPeriod(e)) fExtrPressure = tp->fExtrapolatedPressure;
    if (e.objKorUtils)
        e.objKorUtils->DisplayParameterValues(kPressureTitle, txt_ExtrapolateddPressure, lbl_PressureUnit, fExtrPressure);
    forms::Form::OnLoad();
}

void CFrmTypeCurve9::btn_OK_Click() {
    CKorvaGlobalData& e = objKorva;
    SetDialogResult(forms::DialogResult::None);
    if (!e.objKorUtils) return;
    double value = fExtrPressure;
    if (!e.objKorUtils->ReadParameterValues(kPressureTitle, txt_ExtrapolateddPressure, value)) {
        ShowNotANumber(e, lbl_ExtrapolatedPressure);
        txt_ExtrapolateddPressure.Focus();
        return;
    }
    fExtrPressure = value;
    iNoOfCheckList = 1;
    iCheckList[0] = kPressureTitle;
    fCheckList[0] = fExtrPressure;
    if (!e.objKorUtils->bScreenValidateType(fCheckList, iCheckList, iNoOfCheckList)) return;
    TEST_PERIOD* tp = AnalysedPeriod(e);
    if (!tp) return;
    tp->fExtrapolatedPressure = fExtrPressure;
    SetDialogResult(forms::DialogResult::OK);
}

void CFrmTypeCurve9::btn_Cancel_Click() { SetDialogResult(forms::DialogResult::Cancel); }

}  // namespace korva
