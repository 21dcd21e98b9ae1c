// Production-data type-curve axes: the material-balance time and the rate normalised by the
// pressure drop of a long production history, for oil (cumulative / rate) and gas (the
// material-balance pseudo time over mu ct at the average reservoir pressure), on log-log and
// Cartesian axes; and the names of the production-data family files.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "core/CKorvaGlobalData.h"
#include "plots/analysis_tables.h"
#include "plots/time_functions.h"
#include "support/missing_value.h"
#include "support/paths.h"

namespace korva {

namespace {

constexpr double kRankineOffset = 459.67;
constexpr double kSquareFeetPerAcre = 43560.0;
constexpr double kCubicFeetPerBarrel = 5.6145;

// A value the plot cannot show is stored as missing.
double Finite(double v) { return std::isfinite(v) ? v : kMissingValue; }

const LAYER* CurrentLayerOf(const CKorvaGlobalData& e) {
    if (e.iCurrentLayer < 0 || e.iCurrentLayer >= static_cast<int>(e.Reservoir.lpLayers.size())) return nullptr;
    return &e.Reservoir.lpLayers[static_cast<std::size_t>(e.iCurrentLayer)];
}

void ShowError(CKorvaGlobalData& e, const std::string& key) {
    if (!e.objKorUtils) return;
    e.bgWizDisable = true;
    e.objKorUtils->bHandleError(kMsgError, key);
    e.bgWizDisable = false;
}

void Empty(CKorvaGlobalData& e, TPR_DATA& t) {
    if (t.lNoOfDataRows > 0) e.bTruncateTPR(t, 0);
}

// The pressure form of the dimensionless gas rate on pressure: the oil form 141.2 mu B of the
// reservoir rate, which is q Bg 1e6 / 5.6145 as the material balance takes it.
double GasReservoirRateTerm(const LAYER& layer) {
    return 141.2 * layer.GasPVT.fGasViscosity * layer.GasPVT.fGasFVF * 1000000.0 / kCubicFeetPerBarrel;
}

// Zi at the layer pressure, as the material balance of the gas axes takes it.
double InitialZ(const LAYER& layer) {
    return CKorvaGlobalData::dInitialZFactor(layer, layer.RockProp.fLayerPressure);
}

}  // namespace

bool CKorvaGlobalData::bPDACartesianPlot() const {
    return bgDoingPDATypecurves && (igPDATC == 2 || igPDATC == 5);
}

bool CKorvaGlobalData::bCalculateOilYAxis(double fDeltaP, double fRate, double& pfTransformedY) {
    if (fDeltaP == 0.0) {
        pfTransformedY = 0.0;
        return false;
    }
    double y = fRate / std::fabs(fDeltaP);
    if (!bPDACartesianPlot()) {
        y = std::log10(y);
    } else {
        const LAYER* layer = CurrentLayerOf(*this);
        if (!layer) return false;
        y = y * 141.2 * layer->OilPVT.fOilFVF * layer->OilPVT.fOilViscosity /
            (layer->RockProp.fRadialPerm * layer->RockProp.fLayerThickness);
    }
    pfTransformedY = y;
    return std::isfinite(y);
}

bool CKorvaGlobalData::bCalculateGasYAxis(double fDeltaMP, double fRate, double& pfTransformedY) {
    if (fDeltaMP == 0.0) {
        pfTransformedY = 0.0;
        return false;
    }
    double y = fRate / fDeltaMP;  // signed: a pressure above the reference gives no logarithm
    if (!bPDACartesianPlot()) {
        y = std::log10(y);
    } else {
        const LAYER* layer = CurrentLayerOf(*this);
        if (!layer) return false;
        // The dimensionless rate by the pressure transform: on pressure q/dp is read as the oil
        // form of the reservoir rate, on pressure squared with mu_g Zi (the material balance's).
        const auto& rock = layer->RockProp;
        const double T = rock.fLayerTemperature + kRankineOffset;
        if (iPseudoPressureType == 0)
            y = y * GasReservoirRateTerm(*layer) / (rock.fRadialPerm * rock.fLayerThickness);
        else if (iPseudoPressureType == 1)
            y = y * 1422.0 * T * layer->GasPVT.fGasViscosity * InitialZ(*layer) /
                (1000.0 * rock.fRadialPerm * rock.fLayerThickness);
        else
            y = y * 1422.0 * T / (1000.0 * rock.fRadialPerm * rock.fLayerThickness);
    }
    pfTransformedY = y;
    return std::isfinite(y);
}

bool CKorvaGlobalData::bCalculateOilXAxis(double fDeltaP, double fRate, double fCumProd, double& pfTransformedTime) {
    if (!bPDACartesianPlot()) {
        if (fRate == 0.0) return false;
        pfTransformedTime = std::log10(fCumProd / fRate);  // material-balance time, days
        return std::isfinite(pfTransformedTime);
    }
    const LAYER* layer = CurrentLayerOf(*this);
    if (fDeltaP == 0.0 || !layer) {
        pfTransformedTime = 0.0;
        return false;
    }
    const double x = fCumProd / fDeltaP;
    pfTransformedTime = x * 0.89362656 * layer->OilPVT.fOilFVF / (layer->OilPVT.fSystemCompress * dgPDAPoreVolume);
    return std::isfinite(pfTransformedTime);
}

bool CKorvaGlobalData::bCalculateGasXAxis(double fDeltaMP, double fRate, double& pfTransformedX) {
    const double ta = pfTransformedX;
    if (!bPDACartesianPlot()) {
        pfTransformedX = ta > 0.0 ? std::log10(ta) : kMissingValue;
        return true;
    }
    const LAYER* layer = CurrentLayerOf(*this);
    if (fDeltaMP == 0.0 || !layer) {
        pfTransformedX = 0.0;
        return false;
    }
    const auto& rock = layer->RockProp;
    const auto& gas = layer->GasPVT;
    const double area = layer->BoundGeom.fDrainageArea * kSquareFeetPerAcre;
    const double T = rock.fLayerTemperature + kRankineOffset;
    const double storage = rock.fAvPorosity * rock.fLayerThickness * area * gas.fGasViscosity * gas.fSystemCompress;
    // The dimensionless rate of the y axis times the dimensionless time on the drainage area:
    // 9.01 / 1422 of the rate's form of the transform.
    if (iPseudoPressureType == 0)
        pfTransformedX = ta * fRate / fDeltaMP * GasReservoirRateTerm(*layer) * 9.01 / (1422.0 * storage);
    else if (iPseudoPressureType == 1)
        pfTransformedX = ta * fRate / fDeltaMP * 9.01 * T * gas.fGasViscosity * InitialZ(*layer) / (1000.0 * storage);
    else
        pfTransformedX = ta * fRate / fDeltaMP * 9.01 * T /
                         (1000.0 * rock.fAvPorosity * rock.fLayerThickness * area * gas.fGasViscosity * gas.fSystemCompress);
    return std::isfinite(pfTransformedX);
}

double CKorvaGlobalData::fMaterialBalancePseudoTimeNormalisingFactor(double fRate) {
    const LAYER* layer = CurrentLayerOf(*this);
    if (fRate == 0.0 || !layer || Reservoir.lpLayers.empty()) return 0.0;
    const UCTTABLE& table = Reservoir.lpLayers[0].UCtTable;
    const double p = layer->RockProp.fLayerPressure;
    return fTransformU(p, table) * fTransformCt(p, table) / fRate;
}

double CKorvaGlobalData::fMaterialBalancePseudoTime(std::span<const double> dTime, std::span<const double> dPBar,
                                                    std::span<const double> dRate, int iIndexT2, int iIndexT1) {
    if (iIndexT2 < 0 || static_cast<std::size_t>(iIndexT2) >= dTime.size() ||
        static_cast<std::size_t>(iIndexT2) >= dPBar.size() || static_cast<std::size_t>(iIndexT2) >= dRate.size())
        return 0.0;
    if (iIndexT2 == 0) return dTime[0];
    if (Reservoir.lpLayers.empty() || Reservoir.lpLayers[0].UCtTable.iUCtValues == 0)
        return dTime[static_cast<std::size_t>(iIndexT2)];
    const UCTTABLE& table = Reservoir.lpLayers[0].UCtTable;
    auto inverseMuCt = [&](std::size_t k) {
        return 1.0 / (fTransformU(dPBar[k], table) * fTransformCt(dPBar[k], table));
    };
    // A row's rate is the rate over the interval ending at it: each interval flows at the rate of
    // its end row, and 1/(mu ct) of the average pressure, which changes within it, is the mean of
    // its two ends.
    double sum = iIndexT1 == -1 ? dTime[0] : 0.0;
    for (int i = std::max(iIndexT1, 0); i < iIndexT2; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const double q = IsMissing(dRate[k + 1]) ? 0.0 : dRate[k + 1];
        sum += q * 0.5 * (inverseMuCt(k) + inverseMuCt(k + 1)) * (dTime[k + 1] - dTime[k]);
    }
    return sum / 24.0;
}

bool CKorvaGlobalData::DoPDAAxisTransformations(TPR_DATA& lpTPR) {
    if (!lpTestTPR || lpTestTPR->iNoOfDataColumns < 3 || lpTestTPR->lNoOfDataRows <= 0) {
        Empty(*this, lpTPR);
        return false;
    }
    TPR_DATA& test = *lpTestTPR;
    const LAYER* layer = CurrentLayerOf(*this);
    if (!layer) {
        Empty(*this, lpTPR);
        return false;
    }
    const std::int64_t rows = test.lNoOfDataRows;
    const std::int64_t s = bLoglogUsePi ? 0 : std::clamp<std::int64_t>(test.lPivotPoint, 0, rows - 1);
    const int columns = test.iNoOfDataColumns;

    // 1. Reference values of the history.
    std::vector<double> all;
    try {
        all.resize(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns));
    } catch (const std::exception&) {
        ShowError(*this, "ST_TPRFP_ERROR5");
        Empty(*this, lpTPR);
        return false;
    }
    if (!bGetRowData(test, 0, rows - 1, -1, {}, all)) {
        Empty(*this, lpTPR);
        return false;
    }
    auto cell = [&](std::int64_t r, int c) {
        return all[static_cast<std::size_t>(r) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(c)];
    };
    auto rate = [&](std::int64_t r) { return IsMissing(cell(r, 2)) ? 0.0 : cell(r, 2); };
    double tp = 0.0, q0 = 1.0;
    CalculateEffectiveHistory(tp, q0, test);
    const double t0 = cell(s, 0), p0 = cell(s, 1);
    if (auto graph = CurrentGraph()) {
        graph->fQ0 = q0;
        graph->fP0 = p0;
        graph->fTp = tp;
    }
    // The pressure change from the pivot answers the rate change there: after a flowing rate the
    // axes take the change from that rate (the oil y its magnitude, so that a cut reads like a
    // rise), from rest or a shut-in the rate itself.
    const double qBefore = s > 0 ? rate(s) : 0.0;

    // The points of the rate history from the start row on: the rows, and between two of them
    // the start of every flow period that falls there (a rate change on a row without a
    // pressure), so that each rate flows over its own time. A point's rate is the rate over the
    // interval ending at it; a change between rows is not a row of the output (row -1).
    std::vector<double> pointTime, pointRate;
    std::vector<std::int64_t> pointRow;
    try {
        std::vector<RateStep> steps;
        ReadRateSteps(test, steps);
        const auto n = static_cast<std::size_t>(rows - s);
        pointTime.reserve(n);
        pointRate.reserve(n);
        pointRow.reserve(n);
        auto add = [&](double t, double q, std::int64_t r) {
            pointTime.push_back(t);
            pointRate.push_back(q);
            pointRow.push_back(r);
        };
        std::size_t k = 0;
        for (std::int64_t r = s; r < rows; ++r) {
            const double t = cell(r, 0);
            if (r > s) {
                while (k < steps.size() && !(steps[k].t > pointTime.back())) ++k;
                for (; k < steps.size() && steps[k].t < t; ++k) add(steps[k].t, k == 0 ? 0.0 : steps[k - 1].q, -1);
            }
            add(t, rate(r), r);
        }
    } catch (const std::exception&) {
        ShowError(*this, "ST_TPRFP_ERROR5");
        Empty(*this, lpTPR);
        return false;
    }
    const std::size_t points = pointTime.size();

    // 2.-5. Gas: average reservoir pressures of the history by material balance, on a copy of
    // the layer that is written back only when the whole transform succeeds.
    const bool bOil = Reservoir.iFluidType == 0;
    LAYER copy = *layer;
    std::vector<double> times, rates, pbar;
    double mp0 = 0.0;
    if (!bOil) {
        if (!bCheckPressureTransform()) {
            Empty(*this, lpTPR);
            return false;
        }
        const double norm = fMaterialBalancePseudoTimeNormalisingFactor(1.0);
        if (Reservoir.lpLayers[0].UCtTable.iUCtValues == 0 || !(norm > 0.0) || !std::isfinite(norm)) {
            ShowError(*this, "ST_TC_PDA_ERROR1");
            Empty(*this, lpTPR);
            return false;
        }
        try {
            times.assign(points, 0.0);
            rates.assign(points, 0.0);
            pbar.assign(points, 0.0);
        } catch (const std::exception&) {
            ShowError(*this, "ST_TPRFP_ERROR5");
            Empty(*this, lpTPR);
            return false;
        }
        const double pi = copy.RockProp.fLayerPressure;
        const std::string title = objKorUtils ? objKorUtils->szLoadString("ST_GENERAL_STRING376") : std::string{};
        CreateProgressBar(title, static_cast<int>(rows), true);
        bInCalculation = true;
        auto stop = [&](const char* key) {
            CloseProgressBar(true);
            bInCalculation = false;
            if (key) ShowError(*this, key);
            Empty(*this, lpTPR);
            return false;
        };
        int lastPercent = -1;
        for (std::size_t k = 0; k < points; ++k) {
            const int percent = static_cast<int>(100 * k / std::max<std::size_t>(1, points));
            if (percent != lastPercent) {
                lastPercent = percent;
                if (!UpDateProgressBar(percent / 100.0, true)) return stop(nullptr);
            }
            times[k] = pointTime[k] - t0;
            rates[k] = pointRate[k] * copy.GasPVT.fGasFVF * 1000000.0 / kCubicFeetPerBarrel;
            pbar[k] = dCalculatePBar(rates, times, static_cast<int>(k), pi, copy);
            if (pbar[k] == -5000.0) return stop("ST_TC_PDA_ERROR2");
        }
        CloseProgressBar(true);
        bInCalculation = false;
        for (std::size_t k = 0; k < points; ++k) rates[k] = pointRate[k] - qBefore;
        mp0 = fTransformPressure(p0);
    }

    // 6. One output row per producing row after the reference row.
    double accumulator = 0.0, cumulative = 0.0;
    std::int64_t written = 0;
    std::vector<double> row(static_cast<std::size_t>(std::max(lpTPR.iNoOfDataColumns, 0)), kMissingValue);
    for (std::size_t k = 1; k < points; ++k) {
        // The cumulative production and the pseudo time at a point cover the history up to its
        // time, the intervals without a change of rate included (they add nothing to the oil).
        const double q = pointRate[k] - qBefore;
        if (bOil)
            cumulative += (pointTime[k] - pointTime[k - 1]) * q / 24.0;
        else
            accumulator += fMaterialBalancePseudoTime(times, pbar, rates, static_cast<int>(k), static_cast<int>(k) - 1);
        const std::int64_t r = pointRow[k];
        if (r < 0 || q == 0.0) continue;
        const double p = cell(r, 1);
        double x = kMissingValue, y = kMissingValue;
        if (bOil) {
            const double dp = p0 - p;
            if (!bCalculateOilXAxis(dp, q, cumulative, x)) x = kMissingValue;
            if (!bCalculateOilYAxis(dp, qBefore != 0.0 ? std::fabs(q) : q, y)) y = kMissingValue;
        } else {
            double ta = accumulator * fMaterialBalancePseudoTimeNormalisingFactor(q);
            if (ta == 0.0) continue;
            const double dm = mp0 - fTransformPressure(p);
            x = ta;
            if (!bCalculateGasXAxis(dm, q, x)) x = kMissingValue;
            if (!bCalculateGasYAxis(dm, q, y)) y = kMissingValue;
        }
        if (row.empty()) continue;
        for (std::size_t c = 0; c < row.size(); ++c)
            row[c] = static_cast<int>(c) < columns ? cell(r, static_cast<int>(c)) : kMissingValue;
        row[0] = Finite(x);
        if (row.size() > 1) row[1] = Finite(y);
        if (row.size() > 2) row[2] = columns > 3 ? cell(r, 3) : kMissingValue;
        if (!bPutRowData(lpTPR, written, written, -1, {}, row)) {
            Empty(*this, lpTPR);
            return false;
        }
        ++written;
    }

    // 7.
    if (written < lpTPR.lNoOfDataRows) bTruncateTPR(lpTPR, written);
    if (!bOil) Reservoir.lpLayers[static_cast<std::size_t>(iCurrentLayer)] = copy;
    return true;
}

bool CKorvaGlobalData::LoadPDATypeCurve(int iTC, int iPicked) {
    std::string name;
    switch (iTC) {
        case 1:
        case 3: name = "RADHOMOG.TCAG1"; break;
        case 2: name = "RADHOMOG.TCAG2"; break;
        case 4: name = "FRACWELL.TCAG4"; break;
        case 5: name = "FRACWELL.TCAG5"; break;
        case 8: name = "FINCON" + std::to_string(iPicked == 0 ? 10 : iPicked) + ",TCAG7"; break;
        default: break;
    }
    if (name.empty()) {
        FileInfo1.szFilename.clear();
        ShowError(*this, "ST_TC_PDA_ERROR3");
        return false;
    }
    std::string folder;
    if (objKorUtils)
        folder = objKorUtils->Registry_GetString(objKorUtils->szLoadString("ST_GENERAL_STRING42", kKorvaStringTable),
                                                 objKorUtils->szLoadString("ST_GENERAL_STRING47", kKorvaStringTable));
    std::string path = JoinPath(folder, name);
    if (auto found = FindFileNoCase(path)) path = found->string();
    FileInfo1.szFilename = path;
    return true;
}

}  // namespace korva
