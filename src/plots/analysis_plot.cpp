// Rebuilding an analysis plot from the analysed test periods: the log-log plot with pressure
// change and derivative, the semilog plot and the Cartesian plot.
#include <algorithm>
#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

#include "core/CKorvaGlobalData.h"
#include "core/command_failure.h"
#include "core/host_constants.h"
#include "plots/analysis_tables.h"
#include "plots/axis_strings.h"
#include "support/missing_value.h"

namespace korva {

namespace {


// Column flags and types of the analysis tables.
constexpr int kDataStyleBase = 16400;      // left-hand y axis, style of the n-th test period
constexpr int kDerivativeShown = 49174;    // plotted derivative
constexpr int kColumnHidden = 16405;
constexpr int kColumnTypePressureChange = 25;
constexpr int kColumnTypeDerivative = 402;

std::vector<TPRPtr>* TableList(CKorvaGlobalData& e, int iPlotType) {
    switch (iPlotType) {
        case kPlotTypeCartesian: return &e.lpCartesianTPR;
        case kPlotTypeSemilog: return &e.lpSemilogTPR;
        case kPlotTypeLogLog: return &e.lpLogLogTPR;
        default: return nullptr;
    }
}

// What a time function needs of the rate history of a test period.
enum class TimeNeed {
    kNone,            // elapsed time
    kProducingTime,   // Agarwal, Horner and effective-history superposition time: tp > 0
    kRateChange,      // superposition time: a rate change at the pivot to refer the sum to
};
struct TimeBase {
    TimeNeed need = TimeNeed::kNone;
    bool bFromInitialPressure = false;  // measured from the first row of the test-period table
};

// By plot type and time function, as the tables are filled below.
TimeBase TimeBaseOf(int iPlotType, int iTimeAxis) {
    TimeBase b;
    if (iPlotType == kPlotTypeLogLog) {
        b.bFromInitialPressure = iTimeAxis >= 8;
        switch (iTimeAxis) {
            case 0: case 8: break;
            case 1: case 2: case 7: case 9: b.need = TimeNeed::kProducingTime; break;
            default: b.need = TimeNeed::kRateChange; break;
        }
    } else if (iPlotType == kPlotTypeSemilog) {
        if (iTimeAxis == 1 || iTimeAxis == 2) b.need = TimeNeed::kProducingTime;
        else if (iTimeAxis >= 3) b.need = TimeNeed::kRateChange;
    }
    return b;
}

// Widens [lo, hi] by the valid values of a column.
void Widen(CKorvaGlobalData& e, TPR_DATA& t, int col, double& lo, double& hi) {
    double a = 0.0, b = 0.0;
    e.GetTPRColumnRange(t, col, a, b);
    if (a > b) return;  // no value
    lo = std::min(lo, a);
    hi = std::max(hi, b);
}

// Semilog rows: column 0 the base-10 logarithm of the time function (0 elapsed time, 1 Horner
// time, 2 Agarwal time, otherwise superposition time over the whole history), column 1 the
// transformed pressure, column 2 the source row.
bool bFillSemilogTable(CKorvaGlobalData& e, TPR_DATA& table, int iTimeAxis) {
    TestPeriodColumns tp;
    LogLogOptions o;
    if (!bReadTestPeriodColumns(e, tp, o.history)) return false;
    o.time = iTimeAxis == 2 ? LogLogTime::kAgarwal : (iTimeAxis >= 3 ? LogLogTime::kSuperposition : LogLogTime::kDeltaTime);
    LogLogColumns rows = BuildLogLogColumns(tp, o);
    std::vector<double> pressure(rows.logTime.size());
    for (std::size_t k = 0; k < pressure.size(); ++k) {
        const std::size_t r = tp.pivot + 1 + k;
        pressure[k] = tp.pressure[r];
        if (iTimeAxis == 1) {
            const double dt = tp.time[r] - tp.time[tp.pivot];
            rows.logTime[k] = IsMissing(tp.time[r]) || IsMissing(tp.time[tp.pivot]) ? kMissingValue
                                                                                  : HornerTime(dt, o.history.tp);
        }
    }
    const std::vector<double>* cols[] = {&rows.logTime, &pressure, &rows.source};
    if (!bWriteAnalysisColumns(e, table, cols)) return false;
    SetPlotConstants(e, tp.time[tp.pivot], tp.pressure[tp.pivot], o.history);
    return true;
}

// An axis range over whole decades (log axes) or with a margin of 5 % (linear axes). The plot
// argument is the plot type, never 0 here, so the window is scaled whatever the graph's index.
void SetRange(CKorvaGlobalData& e, int iPlotType, int iAxis, double lo, double hi, bool bLog) {
    if (lo > hi) return;  // no data
    if (bLog) {
        lo = std::floor(lo + 1e-9);  // a value on a decade keeps that decade
        hi = std::ceil(hi - 1e-9);
        if (hi <= lo) hi = lo + 1.0;
    } else {
        const double pad = hi > lo ? 0.05 * (hi - lo) : std::max(1.0, 0.05 * std::fabs(lo));
        lo -= pad;
        hi += pad;
    }
    e.TRX_SetAxisRange(iPlotType, iAxis, lo, hi, -1);
}

}  // namespace

void DropDatasetTables(const GRAPH& graph, std::vector<TPRPtr>& list) {
    for (const DATASET& ds : graph.lpDataSets) {
        if (ds.lpPlotData.empty() || !ds.lpPlotData[0]) continue;
        std::erase_if(list, [&](const TPRPtr& t) {
            return t && !t->lpColData.empty() && t->lpColData[0] == ds.lpPlotData[0];
        });
    }
}

void CKorvaGlobalData::InitialiseAnalysisPlot(int iPlotType) { bInitialiseAnalysisPlot(iPlotType); }

bool CKorvaGlobalData::bInitialiseAnalysisPlot(int iPlotType) try {
    auto message = [this](const char* key, std::vector<std::string> args = {}) {
        if (!objKorUtils) return false;
        if (args.empty()) objKorUtils->bHandleError(kMsgError, key);
        else objKorUtils->bHandleErrorArgs(kMsgError, key, args);
        return false;
    };
    std::vector<TPRPtr>* list = TableList(*this, iPlotType);
    if (!list) return message("ST_ANALYSISPLOT_PLOTTYPE");
    if (!lpAnalysisPlots) return false;
    if (!bValidateTPRforAnalysis(true)) return false;
    TPRPtr analysis = GetAnalysisTPR();
    if (!analysis || iNoAnalysisTP <= 0 || iNoAnalysisTP > kMaxPlotTestPeriods) return false;

    int iPlot = iCurrentPlot;
    if (!CurrentGraph() || CurrentGraph()->iPlotType != iPlotType) {
        const std::span<const int> periods(iAnalysisTP.data(), static_cast<std::size_t>(iNoAnalysisTP));
        iPlot = GetGraphIndexByType(iPlotType, iCurrentWell, AnalysisTPRIndex(iCurrentWell), analysis->iPressureColumn,
                                    periods);
    }
    auto graph = GraphAt(iPlot);
    if (!graph) return message("ST_ANALYSISPLOT_NOPLOT");
    if (graph->iTimeAxis < 0 || graph->iTimeAxis >= kNoOfTimeFunctions) return message("ST_ANALYSISPLOT_TIMEFUNCTION");
    if (!bCheckPressureTransform()) return false;
    CurrentPlotScope scope(iCurrentPlot, iPlot);

    // The time function the plot gets, whether the history of every analysed test period can give
    // it, and the new tables of the plot: all made before the plot is touched. A refusal or a
    // failure (memory or disk running out) leaves the plots, their time functions and lpTestTPR
    // as they were.
    std::vector<int> savedTimeAxes;
    for (const auto& g : lpAnalysisPlots->Graphs) savedTimeAxes.push_back(g ? g->iTimeAxis : 0);
    struct Restore {
        CKorvaGlobalData& e;
        const std::vector<int>& timeAxes;
        TPRPtr testTPR;
        GRAPH& graph;
        double constants[4];  // the plot constants the tables set on the graph
        bool bArmed = true;
        ~Restore() {
            if (!bArmed) return;
            for (std::size_t k = 0; k < timeAxes.size() && k < e.lpAnalysisPlots->Graphs.size(); ++k)
                if (e.lpAnalysisPlots->Graphs[k]) e.lpAnalysisPlots->Graphs[k]->iTimeAxis = timeAxes[k];
            e.lpTestTPR = std::move(testTPR);
            graph.fT0 = constants[0];
            graph.fP0 = constants[1];
            graph.fQ0 = constants[2];
            graph.fTp = constants[3];
        }
    } restore{*this, savedTimeAxes, lpTestTPR, *graph, {graph->fT0, graph->fP0, graph->fQ0, graph->fTp}};
    ValidateTimeFunction();
    const TimeBase base = TimeBaseOf(iPlotType, graph->iTimeAxis);
    std::vector<TPRPtr> periodTables;
    for (int i = 0; i < iNoAnalysisTP; ++i) {
        const int tp = iAnalysisTP[static_cast<std::size_t>(i)];
        const std::string period = std::to_string(tp + 1);
        if (base.need != TimeNeed::kNone && analysis->bgTemporaryRate) return message("ST_ANALYSISTPR_NORATECOLUMN");
        if (!bCreateTestPeriodTPR(tp, 1)) return message("ST_TPRFP_ERROR5");
        if (lpTestTPR->lNoOfDataRows - lpTestTPR->lPivotPoint - 1 <= 0)
            return message("ST_ANALYSISPLOT_NODATA", {period});
        // the checks read the rows up to the first after the pivot
        TestPeriodColumns columns;
        EffectiveHistory history;
        if (!bReadTestPeriodColumns(*this, columns, history, lpTestTPR->lPivotPoint + 2))
            return message("ST_TPRFP_ERROR5");
        if (base.bFromInitialPressure && IsMissing(columns.pressure[0]))
            return message("ST_ANALYSISTPR_NOREFPRESSURE", {period});
        if (base.need == TimeNeed::kProducingTime && !(history.tp > 0.0))
            return message("ST_ANALYSISPLOT_NOPRODUCINGTIME", {period});
        if (base.need == TimeNeed::kRateChange && columns.AnalysisRows() > 0 && PivotRateChange(columns) == 0.0)
            return message("ST_ANALYSISPLOT_NORATECHANGE", {period});
        periodTables.push_back(lpTestTPR);
    }

    const std::string pressureName =
        analysis->iPressureColumn >= 0 && analysis->iPressureColumn < static_cast<int>(analysis->lpColData.size()) &&
                analysis->lpColData[static_cast<std::size_t>(analysis->iPressureColumn)]
            ? analysis->lpColData[static_cast<std::size_t>(analysis->iPressureColumn)]->szDataName
            : std::string("Pressure");
    const double dL = fSmoothingConsts.size() > 1 ? fSmoothingConsts[1] : 0.0;
    double xLo = -kMissingValue, xHi = kMissingValue, yLo = -kMissingValue, yHi = kMissingValue;

    std::vector<TPRPtr> tables;
    for (int i = 0; i < iNoAnalysisTP; ++i) {
        const int tp = iAnalysisTP[static_cast<std::size_t>(i)];
        lpTestTPR = periodTables[static_cast<std::size_t>(i)];
        const std::int64_t rows = std::max<std::int64_t>(lpTestTPR->lNoOfDataRows - lpTestTPR->lPivotPoint - 1, 0);
        TPRPtr table;
        bool bMade = bCreateWorkingTPR(table, rows, iPlotType == kPlotTypeLogLog ? kLogLogColumnCount : 3) && table;
        if (bMade) {
            if (iPlotType == kPlotTypeLogLog) bMade = bFillLogLogRows(*this, *table, graph->iTimeAxis, i);
            else if (iPlotType == kPlotTypeSemilog) bMade = bFillSemilogTable(*this, *table, graph->iTimeAxis);
            else bMade = bFillCartesianRows(*this, *table);
        }
        if (bMade && iPlotType == kPlotTypeLogLog)
            bMade = bFillDerivatives(*this, *table, *table, kLogLogDerivativeColumn, true, dL);
        if (!bMade) return message("ST_TPRFP_ERROR5");
        for (auto& col : table->lpColData) col->iPlotData = 0;

        COL_DATA& value = *table->lpColData[1];
        SetDataName(value.szDataName, pressureName, tp);
        value.iPlotData = kColumnPlotted | (kDataStyleBase + i);
        if (iPlotType == kPlotTypeLogLog) {
            value.iDataType = kColumnTypePressureChange;
            table->lpColData[3]->iDataType = kColumnTypePressureChange;
            table->lpColData[3]->iPlotData = kColumnHidden;
            COL_DATA& derivative = *table->lpColData[kLogLogDerivativeColumn];
            SetDataName(derivative.szDataName, pressureName + " Derivative", tp);
            derivative.iDataType = kColumnTypeDerivative;
            derivative.iPlotData = kDerivativeShown;
            Widen(*this, *table, kLogLogDerivativeColumn, yLo, yHi);
        } else {
            value.iDataType = lpTestTPR->lpColData[1]->iDataType;
        }
        Widen(*this, *table, 0, xLo, xHi);
        Widen(*this, *table, 1, yLo, yHi);
        tables.push_back(std::move(table));
    }

    // The plot shows the new tables in place of its old ones. What this changes is copied first,
    // so that memory running out part way puts it back as it was.
    static_assert(std::is_nothrow_move_assignable_v<GRAPH>);
    GRAPH savedGraph = *graph;
    std::vector<TPRPtr> savedList = *list;
    const int savedCurrent[] = {iCurrentLogLogTP, iCurrentSemiLogTP, iCurrentCartesianTP};
    try {
        DropDatasetTables(*graph, *list);
        TRX_PurgeDataSets(0);
        if (iPlotType == kPlotTypeLogLog) graph->igLoglogDataset = -1;
        if (iPlotType == kPlotTypeSemilog) graph->igSemilogDataset = -1;
        if (iPlotType == kPlotTypeCartesian) graph->igCartesianDataset = -1;
        graph->arriTestPeriod.fill(0);
        std::copy_n(iAnalysisTP.begin(), iNoAnalysisTP, graph->arriTestPeriod.begin());
        graph->iNoofTestPeriod = iNoAnalysisTP;
        for (const TPRPtr& table : tables) {
            list->push_back(table);
            const int n = static_cast<int>(list->size()) - 1;
            if (iPlotType == kPlotTypeLogLog) iCurrentLogLogTP = n;
            if (iPlotType == kPlotTypeSemilog) iCurrentSemiLogTP = n;
            if (iPlotType == kPlotTypeCartesian) iCurrentCartesianTP = n;
            TRX_AddDatasetToPlot(iPlotType, iPlot, table, GetIndexesforPlot(table));
        }

        SetXAxisLabel(iPlot);
        SetYAxisLabel(iPlot);
        constexpr int kLogBits = kAxisLog | kAxisLogValues;
        const bool xLog = iPlotType != kPlotTypeCartesian;
        const bool yLog = iPlotType == kPlotTypeLogLog;
        graph->arrAXIS[0].iflags = xLog ? (graph->arrAXIS[0].iflags | kLogBits) : (graph->arrAXIS[0].iflags & ~kLogBits);
        graph->arrAXIS[1].iflags = yLog ? (graph->arrAXIS[1].iflags | kLogBits) : (graph->arrAXIS[1].iflags & ~kLogBits);
        SetRange(*this, iPlotType, 0, xLo, xHi, xLog);
        SetRange(*this, iPlotType, 1, yLo, yHi, yLog);
    } catch (...) {
        *graph = std::move(savedGraph);
        *list = std::move(savedList);
        iCurrentLogLogTP = savedCurrent[0];
        iCurrentSemiLogTP = savedCurrent[1];
        iCurrentCartesianTP = savedCurrent[2];
        throw;
    }
    // The plot keeps its time function and constants; lpTestTPR is the last period's table.
    restore.bArmed = false;
    return true;
} catch (const std::exception& x) {
    ReportCommandFailure(*this, x);
    return false;
}

}  // namespace korva
