// Pressure transform, average reservoir pressure by material balance, and the multiphase
// conversion of results.
#include <algorithm>
#include <cmath>

#include "core/CKorvaGlobalData.h"
#include "core/host_constants.h"
#include "core/numeric_helpers.h"
#include "support/missing_value.h"

namespace korva {

namespace {

constexpr int kTitlePermeability = 11;
constexpr int kTitleSkin = 13;
constexpr double kPBarError = -5000.0;
const double kAtmosphere = static_cast<double>(14.65f);
constexpr double kBarrelsPerAcreFoot = 7758.0;

}  // namespace

namespace {

// Rows of the table the pseudo-pressure transform reads: oil the PSI table, other fluids m(p).
int PseudoPressureRows(const LAYER& layer, int iFluidType) {
    const int n = iFluidType == 0 ? layer.PSITable.iPressureValues : layer.MPTable.iPressureValues;
    const auto size = iFluidType == 0 ? layer.PSITable.lpPSIVals.size() : layer.MPTable.lpMPVals.size();
    return std::clamp<int>(n, 0, static_cast<int>(size));
}

}  // namespace

bool CKorvaGlobalData::bCheckPressureTransform() {
    if (iPseudoPressureType == 0 || iPseudoPressureType == 1) return true;
    if (iCurrentLayer < 0 || iCurrentLayer >= static_cast<int>(Reservoir.lpLayers.size())) return true;
    // One row gives one value for every pressure: no pressure change is left to analyse.
    if (PseudoPressureRows(Reservoir.lpLayers[static_cast<std::size_t>(iCurrentLayer)], Reservoir.iFluidType) >= 2)
        return true;
    if (objKorUtils) {
        bgWizDisable = true;
        objKorUtils->bHandleError(kMsgError, "ST_ANALYSISTPR_NOPSEUDOTABLE");
        bgWizDisable = false;
    }
    return false;
}

double CKorvaGlobalData::fTransformPressure(double p) {
    if (iPseudoPressureType == 0) return p;
    if (iPseudoPressureType == 1) return p * p / 1000000.0;
    if (iCurrentLayer < 0 || iCurrentLayer >= static_cast<int>(Reservoir.lpLayers.size())) return p;
    if (!bCheckPressureTransform()) return kMissingValue;
    const LAYER& layer = Reservoir.lpLayers[static_cast<std::size_t>(iCurrentLayer)];
    // linear between the rows, extended along the end segments outside them
    if (Reservoir.iFluidType == 0)
        return numeric::InterpolateByPressure(p, layer.PSITable.lpPSIVals, layer.PSITable.iPressureValues,
                                              [](const PSIVAL& v) { return v.fPSIValue; });
    return numeric::InterpolateByPressure(p, layer.MPTable.lpMPVals, layer.MPTable.iPressureValues,
                                          [](const MPVAL& v) { return v.fMPValue; });
}

double CKorvaGlobalData::dInitialZFactor(const LAYER& lpLayer, double dStartPress) {
    if (lpLayer.GasPVT.fInitZFactor > 0.0) return lpLayer.GasPVT.fInitZFactor;
    const PUZTABLE& puz = lpLayer.PUZTable;
    if (puz.iPUZValues < 2) return 1.0;
    const double zi =
        numeric::InterpolateByPressure(dStartPress, puz.lpPUZVals, puz.iPUZValues, [](const PUZVAL& v) { return v.fZ; });
    return zi > 0.0 && std::isfinite(zi) ? zi : 0.0;
}

// Average reservoir pressure at point iPoint from the withdrawals up to it.
//
// Rates are reservoir rates (rb/d), times elapsed hours; the withdrawal is
//   W = sum over i = 1..iPoint of q_i (t_i - t_(i-1)) / 24   (rb; q_i flows over the interval ending at i)
// and the pore volume Vp = 7758 A h phi (rb; A drainage area in acres, h in ft).
// - Oil (fluid type 0), slightly compressible:  p = pi - W / (ct Vp), ct the oil system compressibility.
// - Gas and the other fluids, volumetric gas:   p/z = (pi/zi) (1 - Gp/G), where Gp/G = W / (Vp Sg):
//   the reservoir volumes withdrawn and in place are both taken at the rates' gas formation volume
//   factor, so it cancels. Sg is the layer's gas saturation (1 - Sw when it is not set); z(p) comes
//   from the layer's PUZ table when it has rows (zi = z(pi) stored into the layer when unset),
//   else z stays zi.
// The result is raised to 14.65 psia, except for the error value -5000 (a missing area,
// thickness, porosity or compressibility, or points outside the arrays). On the production-forecast
// plot the field-wide trend x t / 24 is taken off first. lpPBar[iPoint] receives the result when
// given; lpPBarPseudoTime is not used by this calculation.
double CKorvaGlobalData::dCalculatePBar(std::span<const double> dRate, std::span<const double> dTime, int iPoint,
                                        double dStartPress, LAYER& lpLayer, std::span<double> lpPBar,
                                        std::span<double> lpPBarPseudoTime) {
    (void)lpPBarPseudoTime;
    if (iPoint < 0 || static_cast<std::size_t>(iPoint) >= dRate.size() ||
        static_cast<std::size_t>(iPoint) >= dTime.size() || IsMissing(dStartPress))
        return kPBarError;
    const auto& rock = lpLayer.RockProp;
    const double vp = kBarrelsPerAcreFoot * lpLayer.BoundGeom.fDrainageArea * rock.fLayerThickness * rock.fAvPorosity;
    if (!(vp > 0.0)) return kPBarError;

    double w = 0.0;
    for (int i = 1; i <= iPoint; ++i) {
        const double q = IsMissing(dRate[static_cast<std::size_t>(i)]) ? 0.0 : dRate[static_cast<std::size_t>(i)];
        w += q * (dTime[static_cast<std::size_t>(i)] - dTime[static_cast<std::size_t>(i) - 1]) / 24.0;
    }

    double p;
    if (Reservoir.iFluidType == 0) {
        const double ct = lpLayer.OilPVT.fSystemCompress;
        if (!(ct > 0.0)) return kPBarError;
        p = dStartPress - w / (ct * vp);
    } else {
        double sg = rock.fGasSaturation > 0.0 ? rock.fGasSaturation : 1.0 - rock.fWaterSaturation;
        if (!(sg > 0.0) || sg > 1.0) sg = 1.0;
        const double remaining = 1.0 - w / (vp * sg);
        const PUZTABLE& puz = lpLayer.PUZTable;
        const bool bTable = puz.iPUZValues >= 2;
        auto z = [&](double pr) {
            return numeric::InterpolateByPressure(pr, puz.lpPUZVals, puz.iPUZValues, [](const PUZVAL& v) { return v.fZ; });
        };
        const double zi = dInitialZFactor(lpLayer, dStartPress);
        if (!(zi > 0.0)) return kPBarError;
        if (!(lpLayer.GasPVT.fInitZFactor > 0.0)) lpLayer.GasPVT.fInitZFactor = zi;
        const double pOverZ = dStartPress / zi * remaining;
        if (pOverZ <= 0.0) {
            p = 0.0;  // depleted: the floor below applies
        } else if (!bTable) {
            p = pOverZ * zi;
        } else {
            // p = pOverZ * z(p): the root of f(p) = p - pOverZ z(p), bracketed from 0 and halved
            auto f = [&](double pr) { return pr - pOverZ * z(pr); };
            double lo = 0.0, hi = std::max(dStartPress, pOverZ);
            for (int it = 0; it < 60 && f(hi) <= 0.0; ++it) hi *= 2.0;
            if (!(f(hi) > 0.0)) return kPBarError;
            if (f(lo) >= 0.0) {
                p = 0.0;  // z at zero pressure does not bracket: the floor below applies
            } else {
                for (int it = 0; it < 200 && hi - lo > 1e-12 * hi; ++it) {
                    const double mid = 0.5 * (lo + hi);
                    (f(mid) > 0.0 ? hi : lo) = mid;
                }
                p = 0.5 * (lo + hi);
            }
        }
    }
    if (lpAnalysisPlots && iCurrentPlot >= 0 && iCurrentPlot < static_cast<int>(lpAnalysisPlots->Graphs.size())) {
        const auto& g = lpAnalysisPlots->Graphs[static_cast<std::size_t>(iCurrentPlot)];
        if (g && g->iPlotType == kPlotTypeProdForecast)
            p -= ProdForeData.fFieldWideTrend * dTime[static_cast<std::size_t>(iPoint)] / 24.0;
    }
    if (!std::isfinite(p)) return kPBarError;
    if (p < kAtmosphere) p = kAtmosphere;
    if (static_cast<std::size_t>(iPoint) < lpPBar.size()) lpPBar[static_cast<std::size_t>(iPoint)] = p;
    return p;
}

// With multiphase pseudo-pressure the analysis measures the permeability of the total mobility;
// the reported permeability (title 11) is that of the reference phase: k x kro for oil, k x krg for
// gas, and for a gas condensate the mass-weighted k x (xo kro + (1 - xo) krg) with xo the oil mass
// fraction. A relative permeability of 0 (or below) counts as 1. Every other title converts by 1.
double CKorvaGlobalData::dMultiphaseConversion(int iTitleData) {
    if (!bgMultiphasePseudo || iTitleData != kTitlePermeability) return 1.0;
    if (iCurrentLayer < 0 || iCurrentLayer >= static_cast<int>(Reservoir.lpLayers.size())) return 1.0;
    const auto& rock = Reservoir.lpLayers[static_cast<std::size_t>(iCurrentLayer)].RockProp;
    const double kro = rock.fKrOil > 0.0 ? rock.fKrOil : 1.0;
    const double krg = rock.fKrGas > 0.0 ? rock.fKrGas : 1.0;
    switch (Reservoir.iFluidType) {
        case 0: return kro;
        case 2:
            if (fgOilMassFraction > 0.0 && fgOilMassFraction <= 1.0)
                return fgOilMassFraction * kro + (1.0 - fgOilMassFraction) * krg;
            return krg;
        default: return krg;
    }
}

// The skin (title 13) of a multiphase pseudo-pressure analysis is shifted by -log10(kr) of the
// reference phase: kro for an oil reservoir (the oil skin shift), krg otherwise; 0 (or below) counts as 1.
double CKorvaGlobalData::dMultiphaseShift(int iTitleData) {
    if (!bgMultiphasePseudo || iTitleData != kTitleSkin) return 0.0;
    if (iCurrentLayer < 0 || iCurrentLayer >= static_cast<int>(Reservoir.lpLayers.size())) return 0.0;
    const auto& rock = Reservoir.lpLayers[static_cast<std::size_t>(iCurrentLayer)].RockProp;
    const double kr = Reservoir.iFluidType == 0 ? rock.fKrOil : rock.fKrGas;
    return -std::log10(kr > 0.0 ? kr : 1.0);
}

}  // namespace korva
