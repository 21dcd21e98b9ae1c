// Generated-set services of model generation that the core and the interpretations use: copies
// of a generated set and its model, and the generated dataset of the current plot.
#include <algorithm>
#include <cmath>

#include "core/CKorvaGlobalData.h"
#include "core/interpretations_util.h"
#include "plots/bourdet_derivative.h"
#include "support/missing_value.h"

namespace korva {

bool CKorvaGlobalData::bBackupGenerate(GEN_DATA& src, GEN_DATA& dst) {
    if (src.iNoOfPoints <= 0 || &src == &dst) return false;
    dst.ModelParameters = src.ModelParameters;
    dst.dTime = src.dTime;
    dst.dPressure = src.dPressure;
    dst.dRate = src.dRate;
    dst.dDownholeRate = src.dDownholeRate;
    dst.iNoOfPoints = src.iNoOfPoints;
    dst.iPivot = src.iPivot;
    dst.dP0 = src.dP0;
    dst.dT0 = src.dT0;
    dst.dComputedInitialPressure = src.dComputedInitialPressure;
    return true;
}

bool CKorvaGlobalData::bDestroyGenData(QM_CONTROL& control, int id) {
    if (id < 0 || id >= static_cast<int>(control.lpGenSet.size())) return false;
    GEN_DATA& set = control.lpGenSet[static_cast<std::size_t>(id)];
    if (set.dPressure.empty()) return false;
    set.dPressure.clear();
    set.dTime.clear();
    set.dRate.clear();
    set.iNoOfPoints = 0;
    return true;
}

bool CKorvaGlobalData::CopyQMModelData(const GEN_MODEL_DATA& src, GEN_MODEL_DATA& dst, bool bCopyAll) {
    GEN_MODEL_DATA out = src;
    if (!bCopyAll) {
        out.iFluidType = dst.iFluidType;
        out.dLayerThickness = dst.dLayerThickness;
        out.dDrainageArea = dst.dDrainageArea;
        out.dGasSaturation = dst.dGasSaturation;
        out.dWaterSaturation = dst.dWaterSaturation;
        out.dPorosity = dst.dPorosity;
        out.dOilFVF = dst.dOilFVF;
        out.dGasFVF = dst.dGasFVF;
    }
    if (src.dCustomerParameters.empty()) out.dCustomerParameters = dst.dCustomerParameters;
    out.lpCommingledExtra = dst.lpCommingledExtra;
    if (out.lpCommingledExtra.size() < static_cast<std::size_t>(kNoOfCommingledExtra))
        out.lpCommingledExtra.resize(kNoOfCommingledExtra);
    std::copy_n(src.lpCommingledExtra.begin(), std::min<std::size_t>(kNoOfCommingledExtra, src.lpCommingledExtra.size()),
                out.lpCommingledExtra.begin());
    out.bIsNull = false;
    dst = std::move(out);
    iGenBoundType = dst.iGenBoundType;
    igTempL1Type = dst.iL1Type;
    igTempL2Type = dst.iL2Type;
    igTempL3Type = dst.iL3Type;
    igTempL4Type = dst.iL4Type;
    return true;
}

void CKorvaGlobalData::DisplaySimulatedData(int /*iBRMNumber*/) {
    auto graph = CurrentGraph();
    if (!graph) return;
    const int t = graph->iPlotType;
    const GenDatasetKind* kind = GenDatasetKindOf(t);
    if (!kind) return;
    GRAPH& g = *graph;
    // The earlier generated dataset and its table go first.
    RemoveGeneratedDataset(g, g.*(kind->index));
    auto& table = g.*(kind->table);
    if (table) bDestroyTPR(table);
    table.reset();

    const GEN_DATA& set = t == 1 ? lpDSTGenerateSet : lpOtherGenerateSet;
    const std::size_t n = std::min({static_cast<std::size_t>(std::max(set.iNoOfPoints, 0)), set.dTime.size(),
                                    set.dPressure.size()});
    if (n == 0) return;

    // Plot coordinates of the series: the time axis of the plot type against the pressure, or,
    // on the log-log and type-curve plots, the base-10 logarithms of elapsed time and pressure
    // change with the derivative.
    const bool bLogLog = t == 7 || t == 8;
    const int nCols = bLogLog ? 3 : 2;
    std::vector<double> x(n), y(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double dt = set.dTime[i];
        const double p = set.dPressure[i];
        const bool positive = dt > 0.0 && !IsMissing(dt);
        switch (t) {
            case 1: case 2: x[i] = set.dT0 + dt; break;
            case 3: x[i] = positive ? std::log10(dt) : kMissingValue; break;
            case 4: x[i] = positive ? std::sqrt(dt) : kMissingValue; break;
            case 5: x[i] = positive ? std::sqrt(std::sqrt(dt)) : kMissingValue; break;
            case 6: x[i] = positive ? 1.0 / std::sqrt(dt) : kMissingValue; break;
            default: x[i] = positive ? std::log10(dt) : kMissingValue; break;
        }
        if (bLogLog) {
            const double dp = std::fabs(p - set.dP0);
            y[i] = (dp > 0.0 && !IsMissing(p)) ? std::log10(dp) : kMissingValue;
        } else {
            y[i] = IsMissing(p) ? kMissingValue : p;
        }
    }
    std::vector<double> d;
    if (bLogLog) {
        d.assign(n, kMissingValue);
        LogLogDerivative(x, y, 0.0, d);
    }

    std::shared_ptr<TPR_DATA> tpr;
    if (!bCreateTPR(tpr, static_cast<std::int64_t>(n), nCols, true) || !tpr) return;
    std::vector<double> rows(n * static_cast<std::size_t>(nCols));
    for (std::size_t i = 0; i < n; ++i) {
        rows[i * nCols] = x[i];
        rows[i * nCols + 1] = y[i];
        if (bLogLog) rows[i * nCols + 2] = d[i];
    }
    if (!bPutRowData(*tpr, 0, static_cast<std::int64_t>(n) - 1, -1, {}, rows)) {
        bDestroyTPR(tpr);
        return;
    }
    auto text = [this](const char* key) { return objKorUtils ? objKorUtils->szLoadString(key) : std::string{}; };
    tpr->lpColData[1]->szDataName = text("ST_GEN_PRESSURE");
    tpr->lpColData[1]->iPlotData = 0x8000 | 0x4000;
    if (bLogLog) {
        tpr->lpColData[2]->szDataName = text("ST_GEN_DERIVATIVE");
        tpr->lpColData[2]->iPlotData = 0x8000 | 0x4000;
    }
    table = tpr;
    g.*(kind->index) = TRX_AddDatasetToPlot(t, iCurrentPlot, tpr, GetIndexesforPlot(tpr));
}

void CKorvaGlobalData::SetQMCompletedResetTC(bool b) {
    bQMCompletedResetTC = b;
    if (b) std::fill(aiFilterSkipIndex.begin(), aiFilterSkipIndex.end(), 0);
}

}  // namespace korva
