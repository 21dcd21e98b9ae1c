// The frame of a result calculation from a type-curve match point: working copies of the current
// layer and well, posting into the results box of the type-curve plot, prompts for missing inputs,
// and the permeability and area formulas the calculations share.
#include <cmath>

#include "core/CKorvaGlobalData.h"
#include "typecurves/results_calc.h"

namespace korva {

namespace tc {

// Indexes the layer and well lists without a check, so the caller must have validated both current
// indices. The layer and well are copies: edits to them reach the reservoir only when the caller
// writes them back.
CResultCalc::CResultCalc(CKorvaGlobalData& engine, int method, int id, double fXmatch, double fYmatch,
                         double dCurveValue, double dCurveValue2, bool bYFix, double fY)
    : e(engine),
      layer(engine.Reservoir.lpLayers[static_cast<std::size_t>(engine.iCurrentLayer)]),
      well(engine.Reservoir.lpWells[static_cast<std::size_t>(engine.iCurrentWell)]),
      iMethod(method),
      iID(id),
      xm(fXmatch),
      ym(fYmatch),
      cv(dCurveValue),
      cv2(dCurveValue2),
      byFix(bYFix),
      fYParam(fY),
      tp(engine.iAnalysisTP[0]),
      gas(engine.Reservoir.iFluidType != 0) {}

int CResultCalc::Family(int iStage) { return e.iGetMatchType(model(), iMethod, iStage); }

namespace {

// Runs fn with the type-curve plot as the current plot: the lookup and the append of the results
// box act on the current plot, and the results belong to the type-curve plot whatever plot the
// host shows.
template <class Fn>
void OnTypeCurvePlot(CKorvaGlobalData& e, Fn fn) {
    // Without a type-curve plot fn is not run at all, so lookups report nothing listed and posts
    // have no effect.
    const int g = e.GetGraphIndexByType(kPlotTypeTypeCurve);
    if (g < 0) return;
    const int saved = e.iCurrentPlot;
    e.iCurrentPlot = g;
    fn();
    e.iCurrentPlot = saved;
}

}  // namespace

// v is written only when the title is found, so a caller's default survives a failed lookup.
bool ListedOnTypeCurvePlot(CKorvaGlobalData& e, int iTitle, double& v) {
    bool found = false;
    OnTypeCurvePlot(e, [&] {
        double value = 0.0;
        if (e.TRX_IsResultInList(kPlotTypeTypeCurve, iTitle, value) >= 0) {
            v = value;
            found = true;
        }
    });
    return found;
}

bool CResultCalc::Listed(int iTitle, double& v) { return ListedOnTypeCurvePlot(e, iTitle, v); }

void CResultCalc::Post(int iTitle, double v) {
    // Formulas divide by match values and layer properties without testing them; this check is
    // what stops a zero divisor from reaching the results box. A value listed earlier then stays
    // as it was.
    if (!std::isfinite(v)) return;
    OnTypeCurvePlot(e, [&] {
        double listed = 0.0;
        if (e.TRX_IsResultInList(kPlotTypeTypeCurve, iTitle, listed) < 0)
            e.TRX_AddResultToPlot(kPlotTypeTypeCurve, iTitle, v);
        else
            e.TRX_ChangeResultNoPlot(kPlotTypeTypeCurve, iTitle, v);
    });
}

void CResultCalc::AddOnly(int iTitle, double v) {
    if (!std::isfinite(v)) return;
    OnTypeCurvePlot(e, [&] {
        double listed = 0.0;
        if (e.TRX_IsResultInList(kPlotTypeTypeCurve, iTitle, listed) < 0) e.TRX_AddResultToPlot(kPlotTypeTypeCurve, iTitle, v);
    });
}

bool CResultCalc::Ask(int iTitle, double& field) {
    if (e.bInMatch) return false;
    const bool wasDisabled = e.bgWizDisable;
    // The previous state is restored below instead of plain false, so a caller that had already
    // set the flag keeps it.
    e.bgWizDisable = true;  // a dialog in the middle of the command
    const bool ok = e.bPromptforReservoirVariable(iTitle, field);
    e.bgWizDisable = wasDisabled;
    return ok;
}

// The engine formulas read the layer stored in the reservoir, not the working copy, so an answer
// just prompted into the working layer does not affect them during this calculation.
void CResultCalc::PermByFluid(double& kh, double& k, double& M, double hPrime, double y) {
    if (gas)
        e.CalculateTCGasPermeability(kh, k, M, hPrime, y);
    else
        e.CalculateTCOilPermeability(kh, k, M, hPrime, y);
}

// Returns kh, not k, so callers divide by a thickness themselves. The temperature is a parameter
// because it exists in two roundings, Tprime and TprimeF. It plays no part for pressure type 0,
// where Bg and viscosity are used instead.
double CResultCalc::GasKh(double y, double tPrime) const {
    if (e.iPseudoPressureType == 0) return 141.205 * Bg() * mug() * y;
    return 1421.5 * tPrime * y;
}

double PdaGasRateScale(const CKorvaGlobalData& e) {
    if (e.iPseudoPressureType == 0) {
        const double g = static_cast<double>(178094.39f);
        return g * g;
    }
    // Type 1 needs the current layer for viscosity and Z; with an invalid layer index it falls
    // through to the constant factor at the end.
    if (e.iPseudoPressureType == 1 && e.iCurrentLayer >= 0 &&
        e.iCurrentLayer < static_cast<int>(e.Reservoir.lpLayers.size())) {
        const LAYER& layer = e.Reservoir.lpLayers[static_cast<std::size_t>(e.iCurrentLayer)];
        const double muZ =
            layer.GasPVT.fGasViscosity * CKorvaGlobalData::dInitialZFactor(layer, layer.RockProp.fLayerPressure);
        // Viscosity 0.02 and Z = 0.9 give muZ = 0.018 and a factor of 3.24e-10.
        return 0.000001 * muZ * muZ;
    }
    // Equals the division by 1000000 that PdaFromMatch applies itself for the remaining pressure
    // types, so the two must stay in step.
    return 0.000001;
}

// The pointer leads into the working layer, so a value written through it is kept by the final
// write-back. It becomes invalid if that column is resized.
double* CResultCalc::SkinTableCell(std::vector<double> SKINTABLE::*column) {
    const int w = e.iCurrentWell;
    if (w < 0 || w >= static_cast<int>(layer.SkinTable.size())) return nullptr;
    SKINTABLE& table = layer.SkinTable[static_cast<std::size_t>(w)];
    std::vector<double>& values = table.*column;
    const long row = static_cast<long>(tp) + 1;
    // Both the table's own row count and the column's real length are checked, as they are
    // separate values. Period 0 uses index 1, so the table needs at least two rows.
    if (tp < 0 || row >= table.iNoInTable || row >= static_cast<long>(values.size())) return nullptr;
    return &values[static_cast<std::size_t>(row)];
}

}  // namespace tc

void CKorvaGlobalData::DoCalculationTypeCurve(int iMethod, int iCalculationID, double fXmatch, double fYmatch,
                                              double dCurveValue, double dCurveValue2, bool byFix,
                                              double fYParam) {
    // These checks must precede the construction of c, which indexes both lists at once.
    if (iCurrentLayer < 0 || iCurrentLayer >= static_cast<int>(Reservoir.lpLayers.size())) return;
    if (iCurrentWell < 0 || iCurrentWell >= static_cast<int>(Reservoir.lpWells.size())) return;
    tc::CResultCalc c(*this, iMethod, iCalculationID, fXmatch, fYmatch, dCurveValue, dCurveValue2, byFix, fYParam);
    if (iCalculationID >= 3001 && iCalculationID <= 3051 && iCalculationID != 3036 && iCalculationID != 3037) {
        // Each group returns false for an ID that is not its own, so the chain stops at the first
        // group that recognises it. The last return value is not needed.
        if (!tc::RunRadialResults(c) && !tc::RunFractureHorizontalResults(c)) tc::RunBoundaryPdaResults(c);
    }
    // Prompted values stay stored, whether the calculation finished or stopped.
    Reservoir.lpLayers[static_cast<std::size_t>(iCurrentLayer)] = std::move(c.layer);
    // The whole structure is replaced, so a change made directly to the stored current layer or
    // well while c exists would be lost; calculations must edit the copies.
    Reservoir.lpWells[static_cast<std::size_t>(iCurrentWell)] = std::move(c.well);
}

void CKorvaGlobalData::CalculateTCOilPermeability(double& kh, double& k, double& mobility, double thickness,
                                                  double y) {
    // Outputs are cleared first, so an invalid layer index yields zeros instead of leftovers from
    // the caller.
    kh = k = mobility = 0.0;
    if (iCurrentLayer < 0 || iCurrentLayer >= static_cast<int>(Reservoir.lpLayers.size())) return;
    const LAYER& layer = Reservoir.lpLayers[static_cast<std::size_t>(iCurrentLayer)];
    const double mu = layer.OilPVT.fOilViscosity;
    kh = 141.205 * layer.OilPVT.fOilFVF * mu * y;
    // Thickness is not tested; a zero gives a non-finite k, which Post later drops.
    k = kh / thickness;
    mobility = k / mu;
    if (Reservoir.bMultiphase) {
        double qt = 0.0, qw = 0.0, qg = 0.0;
        GetMultiphaseFlows(qt, qw, qg);
        // Same expression as the single-phase mobility with qt in place of the oil volume factor;
        // kh and k stay on oil. With y = 2 and thickness 10, a factor of 1.2 gives 33.89 and qt =
        // 1.5 gives 42.36.
        mobility = 141.205 * qt * y / thickness;  // total mobility
    }
}

void CKorvaGlobalData::CalculateTCGasPermeability(double& kh, double& k, double& mobility, double thickness,
                                                  double y) {
    kh = k = mobility = 0.0;
    if (iCurrentLayer < 0 || iCurrentLayer >= static_cast<int>(Reservoir.lpLayers.size())) return;
    const LAYER& layer = Reservoir.lpLayers[static_cast<std::size_t>(iCurrentLayer)];
    const double mu = layer.GasPVT.fGasViscosity;
    // On pressure type 0 viscosity is part of kh and cancels out of the mobility; for the other
    // types kh rests on temperature and viscosity enters only through the mobility.
    if (iPseudoPressureType == 0)
        kh = 141.205 * layer.GasPVT.fGasFVF * mu * y;
    else
        kh = 1421.5 * (layer.RockProp.fLayerTemperature + 459.67) * y;
    k = kh / thickness;
    mobility = k / mu;
}

namespace {

// The area grows with k and shrinks with the time match x. With k = 1, porosity 0.1, viscosity 1,
// ct = 1e-5 and x = 0.01, a is 26367.9 square feet and the result about 14.53 acres.
double AreaAcres(double k, double phi, double mu, double ct, double x) {
    const double a = 0.000263679 * k / (phi * mu * ct * x);
    return a / static_cast<double>(43559.99f) * 24.0;
}

}  // namespace

// k comes from the caller, while porosity, viscosity and compressibility are read from the stored
// layer. An invalid layer index leaves the area at zero.
void CKorvaGlobalData::CalculateTCOilArea(double& area, double k, double x) {
    area = 0.0;
    if (iCurrentLayer < 0 || iCurrentLayer >= static_cast<int>(Reservoir.lpLayers.size())) return;
    const LAYER& layer = Reservoir.lpLayers[static_cast<std::size_t>(iCurrentLayer)];
    area = AreaAcres(k, layer.RockProp.fAvPorosity, layer.OilPVT.fOilViscosity, layer.OilPVT.fSystemCompress, x);
}

// Expects k with the production-data gas scaling already applied, as PdaFromMatch does; any factor
// left out of k would carry straight into the area.
void CKorvaGlobalData::CalculateTCGasArea(double& area, double k, double x) {
    area = 0.0;
    if (iCurrentLayer < 0 || iCurrentLayer >= static_cast<int>(Reservoir.lpLayers.size())) return;
    const LAYER& layer = Reservoir.lpLayers[static_cast<std::size_t>(iCurrentLayer)];
    area = AreaAcres(k, layer.RockProp.fAvPorosity, layer.GasPVT.fGasViscosity, layer.GasPVT.fSystemCompress, x);
}

}  // namespace korva
