// The nearest-curve dialogs shown when a move of the type-curve overlay ends: the user confirms or
// changes the closest curve. CFrmTypeCurve5 is the dual-porosity form with an early-time group (the
// fissure curve) and a last-time group (the total-system curve), each confirmed or changed.
// What counts is the engine's iClosestCurve as the dialog leaves it. Headless: the Load, spin and
// OK handlers work without a window.
#pragma once

#include "../platform/forms/Form.h"
#include "../platform/forms/controls.h"

namespace korva {

class CKorvaGlobalData;

// Window style both dialogs ask of the host's presenter.
struct NearestCurveWindowStyle {
    bool bFixedSingleBorder = true;
    bool bHelpButton = true;
    bool bMinimizeBox = false;
    bool bMaximizeBox = false;
    bool bShowIcon = false;
    bool bShowInTaskbar = false;
    bool bTopMost = false;
};

class CFrmTypeCurve4 : public forms::Form {
public:
    explicit CFrmTypeCurve4(CKorvaGlobalData& objKR);

    CKorvaGlobalData& objKorva;
    int iMaxCurve = 0;      // curves of the family
    int iMaxDispCurve = 0;  // curves that pass the filters
    int iDispCurve = 0;     // display number + 1 from the spin box
    bool bValidate = false; // the spin handler acts only while true
    NearestCurveWindowStyle WindowStyle{true, true, false, false, false, false, true};

    forms::Button btn_OK{"btn_OK"};
    forms::GroupBox gpb_NearestCurve{"gpb_NearestCurve"};
    forms::NumericUpDown nump_NearestCurve{"nump_NearestCurve"};
    forms::Label lbl_NearestCurve{"lbl_NearestCurve"};
    forms::Label lbl_CurveValue{"lbl_CurveValue"};
    forms::Label lbl_TC_CurveValue{"lbl_TC_CurveValue"};
    forms::GroupBox gpb_TypeCurve_Order{"gpb_TypeCurve_Order"};
    forms::Label lbl_TypeCurves_Order1{"lbl_TypeCurves_Order1"};
    forms::Label lbl_TypeCurves_Order2{"lbl_TypeCurves_Order2"};

    // Every step makes the chosen curve the closest one and emphasises it on the plot at once.
    void nump_NearestCurve_ValueChanged();
    // Refuses a number outside the shown curves ("ST_TC_ERROR9"); else takes it and closes with OK.
    void btn_OK_Click();
    void CFrmTypeCurve4_FormClosing() {}

protected:
    void OnLoad() override;
};

class CFrmTypeCurve5 : public forms::Form {
public:
    explicit CFrmTypeCurve5(CKorvaGlobalData& objKR);

    CKorvaGlobalData& objKorva;
    int iMaxCurve = 0;
    int iMaxDispCurve = 0;
    int iDispCurve = 0;
    int iDispCurve1 = 0;     // display number + 1 of the late-time curve
    bool bLateTime = false;  // the last-time group takes a curve (the double-porosity radial stage)
    NearestCurveWindowStyle WindowStyle{};

    forms::Button btn_OK{"btn_OK"};
    forms::GroupBox gpb_EarlyTime{"gpb_EarlyTime"};
    forms::NumericUpDown nump_NearestCurve{"nump_NearestCurve"};
    forms::Label lbl_NearestCurve{"lbl_NearestCurve"};
    forms::Label lbl_CurveValue{"lbl_CurveValue"};
    forms::Label lbl_TC_CurveValue{"lbl_TC_CurveValue"};
    forms::GroupBox gpb_LastTime{"gpb_LastTime"};
    forms::Label lbl_LastTime_NearestCurve{"lbl_LastTime_NearestCurve"};
    forms::NumericUpDown nump_NearestCurve1{"nump_NearestCurve1"};
    forms::Label lbl_CurveValue1{"lbl_CurveValue1"};
    forms::Label lbl_TC_CurveValue1{"lbl_TC_CurveValue1"};
    forms::GroupBox gpb_TypeCurves_Order{"gpb_TypeCurves_Order"};
    forms::Label lbl_TypeCurves_Order1{"lbl_TypeCurves_Order1"};
    forms::Label lbl_TypeCurves_Order2{"lbl_TypeCurves_Order2"};

    // Show the label of the chosen curve; the closest curves change only on OK.
    void nump_NearestCurve_ValueChanged();
    void nump_NearestCurve1_ValueChanged();
    // Refuses a number outside the shown curves in either group ("ST_TC_ERROR9"); else takes
    // both curves and closes with OK.
    void btn_OK_Click();
    void CFrmTypeCurve5_FormClosing() {}

protected:
    void OnLoad() override;
};

}  // namespace korva
