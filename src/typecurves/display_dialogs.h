// Settings dialogs of the type-curve plot: the derivative smoothing constant (CFrmTypeCurve8),
// the Pd/derivative curves and labels of the overlay (CFrmTypeCurve2) and the extrapolated
// pressure of the analysed test period (CFrmTypeCurve9). Headless: every handler works without a
// window.
#pragma once

#include <array>
#include <memory>

#include "core/CFrmGetParam1.h"
#include "platform/forms/Form.h"
#include "platform/forms/controls.h"

namespace korva {

class CKorvaGlobalData;
class IKorUtils;

class CFrmTypeCurve8 : public forms::Form {
public:
    CFrmTypeCurve8(CKorvaGlobalData& objKorva, std::shared_ptr<IKorUtils> CobjKorUtils);

    CKorvaGlobalData& CobjKR;
    std::shared_ptr<IKorUtils> objKorUtils;
    // The elapsed-time check box exists: on a production-data type-curve plot.
    bool bShowElapsedTime = false;

    forms::GroupBox gpb_Smoothing{"gpb_Smoothing"};
    forms::Label lbl_SmoothingConstant{"lbl_SmoothingConstant"};
    GenericTextboxControl txt_SmoothingConstant_Value{"txt_SmoothingConstant_Value"};
    forms::Label lbl_SmoothingConstant_Unit{"lbl_SmoothingConstant_Unit"};
    forms::CheckBox chk_ElapsedTime{"chk_ElapsedTime"};
    forms::Button btn_OK{"btn_OK"};
    forms::Button btn_Cancel{"btn_Cancel"};

    // A text that is not a number is refused with a message; the dialog stays open.
    void btn_OK_Click();
    void btn_Cancel_Click();

protected:
    void OnLoad() override;
};

class CFrmTypeCurve2 : public forms::Form {
public:
    explicit CFrmTypeCurve2(CKorvaGlobalData& objKR);

    CKorvaGlobalData& objKorva;
    int iDesc = 0;          // family of the current stage
    int iTempPdCurves = 1;  // what that family offers: 0 Pd, 1 both, 2 derivatives

    forms::GroupBox gpb_PdCurve_Display{"gpb_PdCurve_Display"};
    forms::CheckBox chk_PdCurve{"chk_PdCurve"};
    forms::CheckBox chk_DerivativeCurve{"chk_DerivativeCurve"};
    forms::CheckBox chk_CurveLabels{"chk_CurveLabels"};
    forms::Button btn_OK{"btn_OK"};
    forms::Button btn_Cancel{"btn_Cancel"};
    forms::Button btn_Apply{"btn_Apply"};

    void chk_PdCurve_CheckedChanged();
    void chk_DerivativeCurve_CheckedChanged();
    // The choice, then the overlay rebuilt at its place and size.
    void btn_Apply_Click();
    void btn_OK_Click();
    void btn_Cancel_Click();

protected:
    void OnLoad() override;

private:
    void ReadBoxes();
};

class CFrmTypeCurve9 : public forms::Form {
public:
    explicit CFrmTypeCurve9(CKorvaGlobalData& objKR);

    CKorvaGlobalData& objKorva;
    double fExtrPressure = 0.0;  // internal units
    std::array<int, 25> iCheckList{};
    std::array<double, 25> fCheckList{};
    int iNoOfCheckList = 0;

    forms::GroupBox gpb_ExtrapolatedPressure{"gpb_ExtrapolatedPressure"};
    forms::Label lbl_ExtrapolatedPressure{"lbl_ExtrapolatedPressure"};
    GenericTextboxControl txt_ExtrapolateddPressure{"txt_ExtrapolateddPressure"};
    forms::Label lbl_PressureUnit{"lbl_PressureUnit"};
    forms::Button btn_OK{"btn_OK"};
    forms::Button btn_Cancel{"btn_Cancel"};

    // Unreadable text or a pressure outside its bounds is refused; the dialog stays open.
    void btn_OK_Click();
    void btn_Cancel_Click();

protected:
    void OnLoad() override;
};

// Re-creates the overlay at its place and size, searches the closest curve and refreshes the
// type-curve plot (after the curve choice changed).
void RebuildOverlayInPlace(CKorvaGlobalData& e);

}  // namespace korva
