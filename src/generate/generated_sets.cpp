// Generated-set services of model generation that the core and the interpretations use: copies
// of a generated set and its model, and the generated dataset of the current plot.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/CKorvaGlobalData.h"
#include "core/interpretations_util.h"
#include "generate/generated_tables.h"
#include "plots/analysis_tables.h"
#include "plots/loglog_rows.h"
#include "plots/time_functions.h"
#include "support/missing_value.h"

namespace korva {

namespace {

// A generated series laid out like the working table of an analysed test period: the rows up to
// the pivot are the rate history, the pivot row closes it and the rows after it are the analysed
// response. Times are hours counted from dT0, rates flow over the interval ending at their row,
// pressures are those of the well (the analysis pressure transform is applied here, as it is to
// the measured data, unless bTransform is false). Missing rates count as 0.
TestPeriodColumns GeneratedTestPeriod(CKorvaGlobalData& e, const GEN_DATA& set, bool bTransform) {
    TestPeriodColumns tp;
    const std::size_t n = std::min({static_cast<std::size_t>(std::max(set.iNoOfPoints, 0)), set.dTime.size(),
                                    set.dPressure.size()});
    tp.time.assign(set.dTime.begin(), set.dTime.begin() + static_cast<std::ptrdiff_t>(n));
    tp.pressure.resize(n);
    tp.rate.assign(n, 0.0);
    for (std::size_t r = 0; r < n; ++r) {
        const double p = set.dPressure[r];
        tp.pressure[r] = IsMissing(p) || !bTransform ? p : e.fTransformPressure(p);
        if (r < set.dRate.size() && !IsMissing(set.dRate[r])) tp.rate[r] = set.dRate[r];
    }
    tp.pivot = set.iPivot >= 0 ? static_cast<std::size_t>(set.iPivot) : n;  // no pivot: nothing analysed
    return tp;
}

// The log-log transform of a plot's time function (log-log and type-curve plots): the time
// function, the part of the rate history it superposes, and the origin of its rows, as the
// measured log-log tables take them.
LogLogOptions LogLogTransform(int iTimeAxis, const TestPeriodColumns& tp) {
    LogLogOptions o;
    switch (iTimeAxis) {
        case 1: case 2: o.time = LogLogTime::kAgarwal; break;
        case 3: case 10: o.time = LogLogTime::kSuperposition; o.range = SuperpositionRange::kWholeHistory; break;
        case 7: case 9: o.time = LogLogTime::kSuperpositionTp; break;
        case 5: case 6: o.time = LogLogTime::kSuperposition; o.range = SuperpositionRange::kUpToPivot; break;
        case 4: o.time = LogLogTime::kSuperposition; o.range = SuperpositionRange::kAfterPivot; break;
        default: o.time = LogLogTime::kDeltaTime; break;
    }
    o.history = EffectiveProducingTime(tp.time, tp.rate, tp.pivot);
    SetLogLogOrigin(o, tp, iTimeAxis == 8 || iTimeAxis == 9 || iTimeAxis == 10);
    return o;
}

struct GeneratedPlotColumns {
    std::vector<double> x;
    std::vector<double> y;
};

// The generated series in the coordinates of a plot of type iPlotType with time function
// iTimeAxis, by the transforms of the measured analysis tables: log-log and type-curve plots the
// base-10 logarithms of the time function and of the pressure change (per unit rate change on a
// superposition time base), the semilog plot the logarithm of elapsed, Horner, Agarwal or
// superposition time against pressure, the Cartesian, root and spherical plots elapsed time (or
// its root) against pressure, all over the rows after the pivot. The DST plot shows every row on
// the analysis table's clock (dT0 + time) with the untransformed pressure.
GeneratedPlotColumns TransformGeneratedSet(CKorvaGlobalData& e, const GEN_DATA& set, int iPlotType, int iTimeAxis) {
    GeneratedPlotColumns out;
    // The DST plot shows the pressures as generated; every other plot their analysis transform.
    const bool bDST = iPlotType == 1;
    if (!bDST && !e.bCheckPressureTransform()) return out;
    const TestPeriodColumns tp = GeneratedTestPeriod(e, set, !bDST);
    if (bDST) {
        for (std::size_t r = 0; r < tp.Rows(); ++r) {
            const double time = tp.time[r];
            out.x.push_back(IsMissing(time) ? kMissingValue : set.dT0 + time);
            out.y.push_back(set.dPressure[r]);
        }
        return out;
    }
    if (tp.AnalysisRows() == 0) return out;
    if (iPlotType == 7 || iPlotType == 8) {
        LogLogColumns rows = BuildLogLogColumns(tp, LogLogTransform(iTimeAxis, tp));
        out.x = std::move(rows.logTime);
        out.y = std::move(rows.logDp);
        return out;
    }
    if (iPlotType == 3) {
        LogLogOptions o;
        o.time = iTimeAxis == 2 ? LogLogTime::kAgarwal
                                : (iTimeAxis >= 3 ? LogLogTime::kSuperposition : LogLogTime::kDeltaTime);
        o.history = EffectiveProducingTime(tp.time, tp.rate, tp.pivot);
        LogLogColumns rows = BuildLogLogColumns(tp, o);
        out.x = std::move(rows.logTime);
        for (std::size_t k = 0; k < out.x.size(); ++k) {
            const std::size_t r = tp.pivot + 1 + k;
            out.y.push_back(tp.pressure[r]);
            if (iTimeAxis == 1)
                out.x[k] = IsMissing(tp.time[r]) || IsMissing(tp.time[tp.pivot])
                               ? kMissingValue
                               : HornerTime(tp.time[r] - tp.time[tp.pivot], o.history.tp);
        }
        return out;
    }
    CartesianColumns rows = BuildCartesianColumns(tp);
    out.y = std::move(rows.pressure);
    out.x = std::move(rows.elapsed);
    for (double& x : out.x) {
        const bool positive = !IsMissing(x) && x > 0.0;
        switch (iPlotType) {
            case 4: x = positive ? std::sqrt(x) : kMissingValue; break;
            case 5: x = positive ? std::sqrt(std::sqrt(x)) : kMissingValue; break;
            case 6: x = positive ? 1.0 / std::sqrt(x) : kMissingValue; break;
            default: break;  // Cartesian: elapsed time
        }
    }
    return out;
}

}  // namespace

bool bGeneratedPlotTable(CKorvaGlobalData& e, const GEN_DATA& set, int iPlotType, int iTimeAxis,
                         std::shared_ptr<TPR_DATA>& table) {
    table.reset();
    const GeneratedPlotColumns cols = TransformGeneratedSet(e, set, iPlotType, iTimeAxis);
    const std::size_t n = cols.x.size();
    if (n == 0) return false;
    const bool bLogLog = iPlotType == 7 || iPlotType == 8;
    const int nCols = bLogLog ? 3 : 2;
    std::shared_ptr<TPR_DATA> tpr;
    if (!e.bCreateTPR(tpr, static_cast<std::int64_t>(n), nCols, true) || !tpr) return false;
    std::vector<double> rows(n * static_cast<std::size_t>(nCols), kMissingValue);
    for (std::size_t i = 0; i < n; ++i) {
        rows[i * nCols] = cols.x[i];
        rows[i * nCols + 1] = cols.y[i];
    }
    if (!e.bPutRowData(*tpr, 0, static_cast<std::int64_t>(n) - 1, -1, {}, rows)) {
        e.bDestroyTPR(tpr);
        return false;
    }
    // The derivative as the measured log-log tables take it: the same routine and smoothing.
    if (bLogLog)
        e.CalculateDerivatives(*tpr, *tpr, 2, true, e.fSmoothingConsts.size() > 1 ? e.fSmoothingConsts[1] : 0.0);
    table = std::move(tpr);
    return true;
}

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
    // The earlier generated table goes first, with every dataset that shows it (also one whose
    // index a quick-match reset forgot).
    auto& table = g.*(kind->table);
    if (table) bDestroyPlottedTPR(table);
    table.reset();
    g.*(kind->index) = -1;

    const GEN_DATA& set = t == 1 ? lpDSTGenerateSet : lpOtherGenerateSet;
    std::shared_ptr<TPR_DATA> tpr;
    if (!bGeneratedPlotTable(*this, set, t, g.iTimeAxis, tpr)) return;
    const bool bLogLog = t == 7 || t == 8;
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
