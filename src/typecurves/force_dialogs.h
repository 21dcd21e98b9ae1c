// Force-parameter dialogs of a type-curve match: the overlay is placed from a known permeability
// (CFrmTypeCurve3: the vertical position) or from a known permeability and area (CFrmTypeCurve10:
// both positions; on the Cartesian production-data curves the area alone, for oil stored as the pore
// volume). The spin boxes show and take values in the user's unit; the engine keeps internal units.
// Headless: every handler works without a window.
#pragma once

#include <array>

#include "../core/CFrmGetParam1.h"
#include "../platform/forms/Form.h"
#include "../platform/forms/controls.h"
#include "nearest_curve_dialogs.h"

namespace korva {

class CKorvaGlobalData;

// Largest value the spin boxes take, in internal units (md, acres); in the user's unit the box's
// maximum is this value converted.
inline constexpr double kForceSpinMaximum = 1000000.0;

class CFrmTypeCurve3 : public forms::Form {
public:
    explicit CFrmTypeCurve3(CKorvaGlobalData& objKR);

    CKorvaGlobalData& objKorva;
    double fForced = 0.0;   // the forced permeability, internal units
    int iLastDirection = 0; // movement status of the stage when the dialog loaded
    std::array<int, 25> iCheckList{};
    std::array<double, 25> fCheckList{};
    int iNoOfCheckList = 0;
    bool bValidate = false; // the spin handler acts only once loading has ended
    NearestCurveWindowStyle WindowStyle{true, true, false, false, false, false, true};

    forms::GroupBox gpb_ForcedParameter{"gpb_ForcedParameter"};
    forms::Label lbl_Permeability{"lbl_Permeability"};
    forms::NumericUpDown nupd_Permeability{"nupd_Permeability"};
    forms::Label lbl_Permeability_Unit{"lbl_Permeability_Unit"};
    GenericTextboxControl txt_NewRate{"txt_NewRate"};  // not on the form: receives the unit display
    forms::Button btn_OK{"btn_OK"};
    forms::Button btn_Cancel{"btn_Cancel"};
    forms::Button btn_Apply{"btn_Apply"};

    // Every step of the spin box applies the value at once.
    void nupd_Permeability_ValueChanged();
    // The permeability fixes the vertical position (stage status 2) and the overlay is rebuilt.
    void btn_Apply_Click();
    // As Apply without the rebuild (the caller rebuilds); a refused value keeps the dialog open.
    void btn_OK_Click();
    // Puts the stage's movement status back; the overlay stays where the last Apply left it.
    void btn_Cancel_Click();

protected:
    void OnLoad() override;

private:
    // fForced from the spin box and the vertical offset it gives; false, with a message, for a
    // value that cannot be forced.
    bool bReadAndValidate(double& fOffsetY);
};

class CFrmTypeCurve10 : public forms::Form {
public:
    explicit CFrmTypeCurve10(CKorvaGlobalData& objKR);

    CKorvaGlobalData& objKorva;
    // Internal units (md, acres).
    double dPermeability = 0.0;
    double dArea = 0.0;
    double dLastPermeability = 0.0;
    double dLastArea = 0.0;
    double dOrigPermeability = 0.0;
    double dOrigArea = 0.0;
    double dPoreVolume = 0.0;
    double dLayerThickness = 0.0;
    double dPorosity = 0.0;
    int SaveDir = 0;  // movement status of the stage when the dialog loaded
    NearestCurveWindowStyle WindowStyle{true, true, false, false, false, false, true};

    forms::GroupBox gpb_ForcedParameters{"gpb_ForcedParameters"};
    forms::Label lbl_Permeability{"lbl_Permeability"};
    forms::NumericUpDown nupd_Permeability{"nupd_Permeability"};
    forms::Label lbl_Permeability_Unit{"lbl_Permeability_Unit"};
    forms::Label lbl_Area{"lbl_Area"};
    forms::NumericUpDown nupd_Area{"nupd_Area"};
    forms::Label lbl_Area_Unit{"lbl_Area_Unit"};
    GenericTextboxControl txt_Permeability{"txt_Permeability"};  // not on the form
    GenericTextboxControl txt_Area{"txt_Area"};                  // not on the form
    forms::Button btn_OK{"btn_OK"};
    forms::Button btn_Cancel{"btn_Cancel"};
    forms::Button btn_Apply{"btn_Apply"};

    // The values are taken; nothing moves until Apply or OK.
    void nupd_Permeability_ValueChanged();
    void nupd_Area_ValueChanged();
    // Both positions fixed (stage status 3) from the values; a value that gives no finite offset
    // is refused with a message and nothing changes. False when refused.
    bool btn_Apply_Click();
    void btn_OK_Click();
    // Restores the pore volume, permeability and drainage area and rebuilds the plot's data (the
    // McKinley plot keeps its transposed data, which do not depend on them).
    void btn_Cancel_Click();

protected:
    void OnLoad() override;

private:
    bool bOil() const;
    // The area that a pore volume implies for oil, 0 without a thickness and porosity.
    double AreaFromPoreVolume(double fPoreVolume) const;
};

}  // namespace korva
