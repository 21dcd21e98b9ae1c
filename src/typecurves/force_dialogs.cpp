/*
 * Places a type-curve overlay from values the user forces: a permeability sets the vertical offset
 * alone, a permeability with an area sets both offsets. Applying a value converts it from the
 * user's unit, refuses it if it is not positive or gives no finite offset, then writes the offsets
 * into the shared CKorvaGlobalData, rebuilds the overlay and searches for the closest curve.
 * OnLoad has to run before the other handlers, because Cancel puts back the state that it saved.
 * The second dialog also writes the forced values into the current layer while offsets and curves
 * are computed, and takes them out again afterwards or on Cancel.
 */
#include "typecurves/force_dialogs.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/CKorvaGlobalData.h"
#include "typecurves/dialog_setup.h"
#include "core/KorvaneEvent.h"
#include "core/host_constants.h"
#include "core/records_plot.h"
#include "platform/plot/CFrmMDIChildTemplate.h"
#include "platform/plot/PlotClass.h"

namespace korva {

namespace {

constexpr int kTitlePermeability = 11;
constexpr int kTitleArea = 92;
// Turns acres times feet of thickness into cubic feet, for going between area and pore volume in
// both directions.
constexpr double kSquareFeetPerAcre = 43560.0;
constexpr int kVerticalFixed = 2;
constexpr int kBothFixed = 3;

// Null when the layer index is out of range, so callers must test it. The pointer leads into the
// reservoir's own list: a write through it changes the shared layer, not a copy.
LAYER* CurrentLayer(CKorvaGlobalData& e) {
    if (e.iCurrentLayer < 0 || e.iCurrentLayer >= static_cast<int>(e.Reservoir.lpLayers.size())) return nullptr;
    return &e.Reservoir.lpLayers[static_cast<std::size_t>(e.iCurrentLayer)];
}

int* StageStatus(CKorvaGlobalData& e) {
    if (e.iStage < 0 || e.iStage >= static_cast<int>(e.iStageStatus.size())) return nullptr;
    return &e.iStageStatus[static_cast<std::size_t>(e.iStage)];
}

// Reads kNoTCFamily when the stage index is out of range. SetStageStatus ignores such a stage, so
// saving and restoring a status does no harm there.
int GetStageStatus(CKorvaGlobalData& e) {
    const int* s = StageStatus(e);
    return s ? *s : kNoTCFamily;
}

void SetStageStatus(CKorvaGlobalData& e, int status) {
    if (int* s = StageStatus(e)) *s = status;
}

// Values of a title in the user's unit and back; unchanged where the units database has no title.
double ToUser(CKorvaGlobalData& e, int title, double internal) {
    sTitleData t;
    if (!e.objKorUtils || !e.objKorUtils->bGetTitleData(title, t)) return internal;
    return e.objKorUtils->fConvertInternalToUserUnit(t, internal);
}

double ToInternal(CKorvaGlobalData& e, int title, double user) {
    sTitleData t;
    if (!e.objKorUtils || !e.objKorUtils->bGetTitleData(title, t)) return user;
    return e.objKorUtils->fConvertUserToInternalUnit(t, user);
}

// A spin box over 0 .. kForceSpinMaximum internal units, shown in the user's unit.
void SetUpSpin(CKorvaGlobalData& e, forms::NumericUpDown& spin, int title, int decimals) {
    spin.SetMaximum(ToUser(e, title, kForceSpinMaximum));
    spin.SetMinimum(ToUser(e, title, 0.0));
    spin.Increment = 0.1;
    spin.DecimalPlaces = decimals;
}

// Keeps the decimals the constructor gave the box. The limits are set before the value, as the box
// may clamp to whatever limits it has at that moment.
void ShowUnitAndValue(CKorvaGlobalData& e, int title, forms::Control& box, forms::Label& unit,
                      forms::NumericUpDown& spin, double internal) {
    if (e.objKorUtils) e.objKorUtils->DisplayParameterValues(title, box, unit, internal);
    SetUpSpin(e, spin, title, spin.DecimalPlaces);
    spin.SetValue(ToUser(e, title, internal));
}

// The name a label gives a value ("Permeability:" names "Permeability").
std::string ValueName(const forms::Label& label) {
    std::string name = label.GetText();
    if (!name.empty() && name.back() == ':') name.pop_back();
    return name;
}

// Without a name the message is raised without arguments. With no objKorUtils nothing is shown,
// and the caller still has to return its own failure.
void Refuse(CKorvaGlobalData& e, const std::string& key, const std::string& name = {}) {
    if (!e.objKorUtils) return;
    if (name.empty())
        e.objKorUtils->bHandleError(kMsgError, key);
    else
        e.objKorUtils->bHandleErrorArgs(kMsgError, key, {name});
}

// The label is borrowed, only to name the value in a message, so it must outlive the validation
// call.
struct ForcedValue {
    int iTitle;
    double fValue;  // internal units
    const forms::Label* label;
};

// A forced value must be above zero (no finite offset exists otherwise) and within its title's
// bounds; the first that is not is reported.
bool bValidateForced(CKorvaGlobalData& e, const std::vector<ForcedValue>& values) {
    std::vector<int> titles;
    std::vector<double> numbers;
    for (const ForcedValue& v : values) {
        // Written as a negated comparison so that NaN is refused along with zero and negative
        // values.
        if (!(v.fValue > 0.0)) {
            Refuse(e, "ST_TC_FORCE_ERROR1", ValueName(*v.label));
            return false;
        }
        // The two lists run in parallel: the number at an index is checked against the title at
        // the same index.
        titles.push_back(v.iTitle);
        numbers.push_back(v.fValue);
    }
    // Without the utilities there are no bounds to check, and being above zero is enough.
    if (!e.objKorUtils) return true;
    return e.objKorUtils->bScreenValidateType(numbers, titles, static_cast<int>(titles.size()));
}

// Offsets from layer properties that cannot give one (no thickness, porosity or fluid data).
bool bFiniteOffsets(CKorvaGlobalData& e, double fY, double fX) {
    if (std::isfinite(fY) && std::isfinite(fX)) return true;
    Refuse(e, "ST_TC_FORCE_ERROR2");
    return false;
}

// Does nothing when any link from the current graph to its plot is absent, so handlers can run
// with no plot open.
void RefreshCurrentPlot(CKorvaGlobalData& e) {
    if (auto graph = e.CurrentGraph())
        if (graph->CobjFrmChildTemplate && graph->CobjFrmChildTemplate->CobjPlot)
            graph->CobjFrmChildTemplate->CobjPlot->RefreshPlot();
}

// The overlay re-created at the current movement, the closest curve searched, the plot refreshed.
void ReDraw(CKorvaGlobalData& e, bool bRefresh = true) {
    // The rebuild comes first, so that the search runs on the overlay at its new position.
    e.BuildTypeCurves(e.CurrentGraph(), e.lpTCFamilyTPR, true, 0);
    e.SearchForClosestCurve();
    if (bRefresh) RefreshCurrentPlot(e);
}

}  // namespace

// ================================================================ CFrmTypeCurve3

CFrmTypeCurve3::CFrmTypeCurve3(CKorvaGlobalData& objKR) : forms::Form("CFrmTypeCurve3"), objKorva(objKR) {
    SetText("Enter Value for Forced Parameter");
    lbl_Permeability.SetText("Permeability:");
    lbl_Permeability_Unit.SetText("Unit");
    // ShowUnitAndValue reads this back when the dialog loads and passes it on to SetUpSpin.
    nupd_Permeability.DecimalPlaces = 1;
    AddControl(gpb_ForcedParameter);
    gpb_ForcedParameter.AddControl(lbl_Permeability);
    gpb_ForcedParameter.AddControl(nupd_Permeability);
    gpb_ForcedParameter.AddControl(lbl_Permeability_Unit);
    AddOkCancelButtons(btn_OK, [this] { btn_OK_Click(); }, btn_Cancel, [this] { btn_Cancel_Click(); });
    btn_Apply.SetText("&Apply");
    AddControl(btn_Apply);
    nupd_Permeability.ValueChanged.Add({this, "nupd_Permeability_ValueChanged"},
                                       [this](forms::Control&) { nupd_Permeability_ValueChanged(); });
    btn_Apply.Click.Add({this, "btn_Apply_Click"}, [this](forms::Control&) { btn_Apply_Click(); });
}

void CFrmTypeCurve3::OnLoad() {
    CKorvaGlobalData& e = objKorva;
    // Held false while the spin box is filled, so that a change raised by the filling does not
    // apply a value the user never entered.
    bValidate = false;
    TypeCurveDialogSetUp(*this, e, "ST_TC_TITLE7");
    iLastDirection = GetStageStatus(e);
    const LAYER* layer = CurrentLayer(e);
    // Without a layer the box starts from zero, which bValidateForced refuses if it is applied
    // unchanged.
    fForced = layer ? layer->RockProp.fRadialPerm : 0.0;
    ShowUnitAndValue(e, kTitlePermeability, txt_NewRate, lbl_Permeability_Unit, nupd_Permeability, fForced);
    bValidate = true;
    forms::Form::OnLoad();
}

// fForced and the check list take the entered value even when it is refused. The offset is meant
// for use only when the result is true, since it may have been set to a non-finite number.
bool CFrmTypeCurve3::bReadAndValidate(double& fOffsetY) {
    CKorvaGlobalData& e = objKorva;
    fForced = ToInternal(e, kTitlePermeability, nupd_Permeability.Value());
    iNoOfCheckList = 1;
    iCheckList[0] = kTitlePermeability;
    fCheckList[0] = fForced;
    if (!bValidateForced(e, {{kTitlePermeability, fForced, &lbl_Permeability}})) return false;
    // The vertical offset is the negative of the calculated one: a result of 1.5 gives -1.5. The
    // horizontal offset is not negated where the second dialog computes it.
    fOffsetY = -e.fCalculateTypeCurveOffset(e.iMethod, e.iStage, fForced, kTitlePermeability);
    // This dialog leaves the horizontal position alone, so a constant zero stands in for it and
    // only the vertical offset can fail.
    return bFiniteOffsets(e, fOffsetY, 0.0);
}

void CFrmTypeCurve3::nupd_Permeability_ValueChanged() {
    if (!bValidate) return;
    btn_Apply_Click();
}

void CFrmTypeCurve3::btn_Apply_Click() {
    CKorvaGlobalData& e = objKorva;
    double fOffsetY = 0.0;
    if (!bReadAndValidate(fOffsetY)) return;
    // Offset and total are written only after validation, so a refused value leaves the overlay
    // where it was. fOffsetX and fTotalX are not touched.
    e.fOffsetY = fOffsetY;
    e.fTotalY = 0.0;
    e.bResetScales = false;
    ReDraw(e);
    SetStageStatus(e, kVerticalFixed);
}

void CFrmTypeCurve3::btn_OK_Click() {
    CKorvaGlobalData& e = objKorva;
    // Cleared first, so a refusal below returns with no result set. OK is set only after the
    // update event has been raised with the new offset in place.
    SetDialogResult(forms::DialogResult::None);
    double fOffsetY = 0.0;
    if (!bReadAndValidate(fOffsetY)) return;
    e.fOffsetY = fOffsetY;
    e.fTotalY = 0.0;
    SetStageStatus(e, kVerticalFixed);
    EventArgs args;
    KorvaneEvent::RaiseUpdateResultEvent(this, &args);
    SetDialogResult(forms::DialogResult::OK);
}

void CFrmTypeCurve3::btn_Cancel_Click() {
    SetStageStatus(objKorva, iLastDirection);
    SetDialogResult(forms::DialogResult::Cancel);
}

// ================================================================ CFrmTypeCurve10

CFrmTypeCurve10::CFrmTypeCurve10(CKorvaGlobalData& objKR) : forms::Form("CFrmTypeCurve10"), objKorva(objKR) {
    SetText("Enter Value for Forced Parameter(s)");
    lbl_Permeability.SetText("Permeability:");
    lbl_Area.SetText("Area:");
    lbl_Permeability_Unit.SetText("Unit");
    lbl_Area_Unit.SetText("Unit");
    nupd_Permeability.DecimalPlaces = 2;
    nupd_Area.DecimalPlaces = 2;
    AddControl(gpb_ForcedParameters);
    gpb_ForcedParameters.AddControl(lbl_Permeability);
    gpb_ForcedParameters.AddControl(nupd_Permeability);
    gpb_ForcedParameters.AddControl(lbl_Permeability_Unit);
    gpb_ForcedParameters.AddControl(lbl_Area);
    gpb_ForcedParameters.AddControl(nupd_Area);
    gpb_ForcedParameters.AddControl(lbl_Area_Unit);
    AddOkCancelButtons(btn_OK, [this] { btn_OK_Click(); }, btn_Cancel, [this] { btn_Cancel_Click(); });
    btn_Apply.SetText("&Apply");
    AddControl(btn_Apply);
    nupd_Permeability.ValueChanged.Add({this, "nupd_Permeability_ValueChanged"},
                                       [this](forms::Control&) { nupd_Permeability_ValueChanged(); });
    nupd_Area.ValueChanged.Add({this, "nupd_Area_ValueChanged"}, [this](forms::Control&) { nupd_Area_ValueChanged(); });
    btn_Apply.Click.Add({this, "btn_Apply_Click"}, [this](forms::Control&) { btn_Apply_Click(); });
}

bool CFrmTypeCurve10::bOil() const { return objKorva.Reservoir.iFluidType == 0; }

// Divides the pore volume by thickness times porosity times the square feet in an acre. With a
// thickness of 50 and a porosity of 0.2, a pore volume of 4356000 gives 4356000 / (10 * 43560) =
// 10 acres. The test on the product also avoids a division by zero.
double CFrmTypeCurve10::AreaFromPoreVolume(double fPoreVolume) const {
    const double hphi = dLayerThickness * dPorosity;
    return hphi > 0.0 ? fPoreVolume / (hphi * kSquareFeetPerAcre) : 0.0;
}

void CFrmTypeCurve10::OnLoad() {
    CKorvaGlobalData& e = objKorva;
    TypeCurveDialogSetUp(*this, e, "ST_TC_TITLE7");
    // The status and pore volume are saved before anything below can move the overlay, because
    // Cancel restores both.
    SaveDir = GetStageStatus(e);
    dPoreVolume = e.dgPDAPoreVolume;
    LAYER* layer = CurrentLayer(e);
    dLayerThickness = layer ? layer->RockProp.fLayerThickness : 0.0;
    dPorosity = layer ? layer->RockProp.fAvPorosity : 0.0;

    // The area (for oil the one the pore volume implies); the values kept for Cancel are the
    // stored ones, the spin boxes may clamp what they show.
    dArea = bOil() ? AreaFromPoreVolume(e.dgPDAPoreVolume) : (layer ? layer->BoundGeom.fDrainageArea : 0.0);
    dOrigArea = dLastArea = dArea;
    ShowUnitAndValue(e, kTitleArea, txt_Area, lbl_Area_Unit, nupd_Area, dArea);

    dPermeability = layer ? layer->RockProp.fRadialPerm : 0.0;
    dOrigPermeability = dLastPermeability = dPermeability;
    ShowUnitAndValue(e, kTitlePermeability, txt_Permeability, lbl_Permeability_Unit, nupd_Permeability, dPermeability);

    // Values that place the overlay do so at once.
    if (layer && dLastPermeability > 1e-5 && dLastArea > 1.0) {
        // The last value can differ from the stored one if the spin box handler ran on a clamped
        // or rounded number. The layer has to hold it while the area offset is calculated, and
        // gets the stored value back below.
        layer->RockProp.fRadialPerm = dLastPermeability;
        const double fY = -e.fCalculateTypeCurveOffset(e.iMethod, e.iStage, dLastPermeability, kTitlePermeability);
        const double fX = e.fCalculateTypeCurveOffset(e.iMethod, e.iStage, dLastArea, kTitleArea);
        if (std::isfinite(fY) && std::isfinite(fX)) {
            e.fOffsetY = fY;
            e.fOffsetX = fX;
            e.fTotalY = e.fTotalX = 0.0;
            e.bResetScales = false;
            // Rebuilds the overlay and searches for the curve, but leaves the plot unrefreshed
            // while the dialog is still loading.
            ReDraw(e, false);
        }
        if (!bOil()) layer->BoundGeom.fDrainageArea = dOrigArea;
        layer->RockProp.fRadialPerm = dOrigPermeability;
    }

    // On the Cartesian production-data curves only the area is forced.
    if (e.bPDACartesianPlot()) {
        // Hiding does not take the permeability out of the calculation: Apply still reads this box
        // and uses the value for both offsets.
        nupd_Permeability.Visible = false;
        lbl_Permeability.Visible = false;
        lbl_Permeability_Unit.Visible = false;
    }
    forms::Form::OnLoad();
}

void CFrmTypeCurve10::nupd_Permeability_ValueChanged() {
    // Only records the converted value, so stepping the box does not move the overlay as it does
    // in CFrmTypeCurve3.
    dPermeability = dLastPermeability = ToInternal(objKorva, kTitlePermeability, nupd_Permeability.Value());
}

void CFrmTypeCurve10::nupd_Area_ValueChanged() {
    dArea = dLastArea = ToInternal(objKorva, kTitleArea, nupd_Area.Value());
}

// Works in a fixed order: read, validate, lend the permeability to the layer, calculate both
// offsets, and only then store the area and move the overlay. The pore volume and drainage area
// are therefore untouched by a refusal. Without a current layer it returns false and shows no
// message.
bool CFrmTypeCurve10::btn_Apply_Click() {
    CKorvaGlobalData& e = objKorva;
    LAYER* layer = CurrentLayer(e);
    if (!layer) return false;
    const bool bCartesian = e.bPDACartesianPlot();
    dArea = ToInternal(e, kTitleArea, nupd_Area.Value());
    dPermeability = ToInternal(e, kTitlePermeability, nupd_Permeability.Value());

    std::vector<ForcedValue> values;
    // A hidden permeability is left out of the range check, as the user could not correct it.
    // bFiniteOffsets still catches one that gives no usable offset.
    if (!bCartesian) values.push_back({kTitlePermeability, dPermeability, &lbl_Permeability});
    values.push_back({kTitleArea, dArea, &lbl_Area});
    if (!bValidateForced(e, values)) return false;
    // For oil the area is kept as a pore volume, which needs a thickness and a porosity.
    if (bOil() && !(dLayerThickness * dPorosity > 0.0)) {
        Refuse(e, "ST_TC_FORCE_ERROR3");
        return false;
    }
    // The area offset reads the layer's permeability: the forced one.
    layer->RockProp.fRadialPerm = dPermeability;
    const double fY = -e.fCalculateTypeCurveOffset(e.iMethod, e.iStage, dPermeability, kTitlePermeability);
    const double fX = e.fCalculateTypeCurveOffset(e.iMethod, e.iStage, dArea, kTitleArea);
    if (!bFiniteOffsets(e, fY, fX)) {
        // The permeability was lent before the offsets were known, so it has to be taken back when
        // they are refused.
        layer->RockProp.fRadialPerm = dOrigPermeability;
        return false;
    }

    // The pore volume is the inverse of AreaFromPoreVolume: 10 acres with a thickness of 50 and a
    // porosity of 0.2 give 10 * (50 * 0.2 * 43560) = 4356000. For other fluids the layer's
    // drainage area holds the value instead.
    if (bOil())
        e.dgPDAPoreVolume = dArea * (dLayerThickness * dPorosity * kSquareFeetPerAcre);
    else
        layer->BoundGeom.fDrainageArea = dArea;
    dLastArea = dArea;
    dLastPermeability = dPermeability;
    layer->RockProp.fRadialPerm = dLastPermeability;

    e.fOffsetY = fY;
    e.fOffsetX = fX;
    e.fTotalY = e.fTotalX = 0.0;
    SetStageStatus(e, kBothFixed);
    ReDraw(e);

    if (bCartesian) {
        // The production-data axes depend on the forced values: they stay for the replot.
        EventArgs args;
        KorvaneEvent::RaiseRePlotEvent(nullptr, &args);
    } else {
        // Taken back only after ReDraw, which ran with the forced values in the layer. From here
        // on the overlay offsets carry them, and for oil the pore volume also keeps the forced
        // area until Cancel.
        layer->RockProp.fRadialPerm = dOrigPermeability;
        if (!bOil()) layer->BoundGeom.fDrainageArea = dOrigArea;
    }
    return true;
}

void CFrmTypeCurve10::btn_OK_Click() {
    // Apply does all the work, and the result becomes OK only if it succeeds, so a refused value
    // leaves the dialog without a result.
    SetDialogResult(forms::DialogResult::None);
    if (btn_Apply_Click()) SetDialogResult(forms::DialogResult::OK);
}

void CFrmTypeCurve10::btn_Cancel_Click() {
    CKorvaGlobalData& e = objKorva;
    e.dgPDAPoreVolume = dPoreVolume;
    if (LAYER* layer = CurrentLayer(e)) {
        // For oil dOrigArea was derived from the pore volume and is not the layer's own drainage
        // area. Writing it here would overwrite a value this dialog never changed.
        if (!bOil()) layer->BoundGeom.fDrainageArea = dOrigArea;
        layer->RockProp.fRadialPerm = dOrigPermeability;
    }
    e.bResetScales = false;
    // The data are rebuilt from the restored values. The McKinley plot's transposed data do not
    // depend on them, and a rebuild of the ordinary plot would put data under the overlay that it
    // does not match: they stay as they are.
    if (!e.IsMcKinley(e.iModel, e.iMethod)) {
        // The old data sets are purged before drawing, and both steps must follow the restores
        // above, so that the new data come from the original values.
        e.TRX_PurgeDataSets(kPlotTypeTypeCurve);
        e.DrawMainTypeCurvePlot(false);
    }
    SetStageStatus(e, SaveDir);
    SetDialogResult(forms::DialogResult::Cancel);
}

}  // namespace korva
