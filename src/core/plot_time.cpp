// Plot time and range helpers: where the data of the current plot start in calendar time, table
// times in plot hours, date differences, rate schedules, overlay columns and column ranges.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/CKorvaGlobalData.h"
#include "core/numeric_helpers.h"
#include "core/records_plot.h"
#include "data/tpr_records.h"
#include "platform/plot/CFrmMDIChildTemplate.h"
#include "support/missing_value.h"
#include "support/ole_date.h"

namespace korva {

namespace {

constexpr double kMaxSingle = 3.4028234663852886e38;

// Start date of the plot window (automation date); none without a window.
std::optional<double> WindowStart(const GRAPH* g) {
    if (g == nullptr || !g->CobjFrmChildTemplate || !g->CobjFrmChildTemplate->CobjPlot) return std::nullopt;
    return g->CobjFrmChildTemplate->CobjPlot->AddHoursToStartDate(0.0);
}

// The datasets of a graph that its count and its array both hold.
std::size_t DatasetCount(const GRAPH& g) {
    return g.iNoOfDataSets <= 0 ? 0 : std::min(static_cast<std::size_t>(g.iNoOfDataSets), g.lpDataSets.size());
}

// Hours from automation date p to a later one d, summed from the parts of the time span as the
// plot windows do (seconds and milliseconds with their rounded factors).
double HoursBetween(double p, double d) {
    const auto from = FromOADate(p), to = FromOADate(d);
    if (!from || !to) return 0.0;
    const auto a = CalendarToMillis(*from), b = CalendarToMillis(*to);
    if (!a || !b || *b <= *a) return 0.0;
    const std::int64_t ms = *b - *a;
    const std::int64_t days = ms / 86400000;
    const std::int64_t hours = (ms / 3600000) % 24;
    const std::int64_t minutes = (ms / 60000) % 60;
    const std::int64_t seconds = (ms / 1000) % 60;
    const std::int64_t millis = ms % 1000;
    return static_cast<double>(days) * 24.0 + static_cast<double>(hours) + static_cast<double>(minutes) / 60.0 +
           static_cast<double>(seconds) * 0.000277777778 + static_cast<double>(millis) * 2.77777778E-7;
}

}  // namespace

// Time of row 0 of a table; none when it cannot be read or is missing.
static std::optional<double> FirstRowTime(CKorvaGlobalData& e, TPR_DATA& tpr) {
    if (tpr.lNoOfDataRows <= 0) return std::nullopt;
    int col = 0;
    double t0 = 0.0;
    if (!e.bGetRowData(tpr, 0, 0, 1, col, t0) || IsMissing(t0)) return std::nullopt;
    return t0;
}

// Start date-time of a dated table as an automation date: the date of row 0 plus its time modulo
// 24 hours. A date with a zero part counts as 31 December 1899; none for an undated table or a
// row-0 date that is not a calendar date.
static std::optional<double> TableStart(CKorvaGlobalData& e, TPR_DATA& tpr) {
    DATE_INDICES di;
    if (!e.bDatePresent(tpr, di)) return std::nullopt;
    const auto t0 = FirstRowTime(e, tpr);
    if (!t0) return std::nullopt;
    TPR_DATE date;
    e.TPRGetDate(tpr, di, 0, date);
    if (date.iYear == 0 || date.iMonth == 0 || date.iDay == 0) date = TPR_DATE{31, 12, 1899};
    if (!numeric::IsValidDate(date.iDay, date.iMonth, date.iYear)) return std::nullopt;
    CalendarDateTime midnight;
    midnight.iYear = date.iYear;
    midnight.iMonth = date.iMonth;
    midnight.iDay = date.iDay;
    const auto base = CalendarToMillis(midnight);
    if (!base) return std::nullopt;
    const double hours = std::fmod(*t0, 24.0);
    const auto start = *base + std::llround(hours * 3600000.0);
    return ToOADate(MillisToCalendar(start));
}

bool CKorvaGlobalData::GetPlotDateTime(double& fTime, bool bMin) {
    const auto graph = CurrentGraph();
    if (!graph || graph->lpDataSets.empty()) return false;
    bool bFound = false;
    for (std::size_t i = 0; i < DatasetCount(*graph); ++i) {
        const TPRPtr tpr = GetTPR(graph->iWellNo, graph->lpDataSets[i]);
        if (!tpr) continue;
        const auto v = TableStart(*this, *tpr);
        if (!v) continue;
        bFound = true;
        if (bMin ? *v < fTime : *v > fTime) fTime = *v;
    }
    return bFound;
}

double CKorvaGlobalData::GetPlotTimeDiff() {
    const auto graph = CurrentGraph();
    const auto p = WindowStart(graph.get());
    if (!p) return 0.0;  // no plot or no window: no offset
    double d = 0.0;
    if (!GetPlotDateTime(d, false) || d == 0.0) return 0.0;
    return *p < d ? HoursBetween(*p, d) : 0.0;
}

double CKorvaGlobalData::ConvertToReferenceHours(TPR_DATA& lpTPR, double fTime) {
    DATE_INDICES di;
    if (!bDatePresent(lpTPR, di)) return fTime;
    const auto t0 = FirstRowTime(*this, lpTPR);
    return t0 ? fTime + *t0 : fTime;
}

double CKorvaGlobalData::ConvertToPlotHours(TPR_DATA& lpTPR, double fTime) {
    double r = fTime;
    DATE_INDICES di;
    if (bDatePresent(lpTPR, di)) {
        if (const auto t0 = FirstRowTime(*this, lpTPR)) r = fTime - *t0;
    }
    const auto p = WindowStart(CurrentGraph().get());
    if (!p) return r;
    double d = 0.0;
    if (GetPlotDateTime(d, false)) {
        if (d == 0.0) return r;
        if (*p < d) r += HoursBetween(*p, d);
    }
    return r;
}

bool CKorvaGlobalData::PlotHasRateSchedule(int iTest) {
    if (iCurrentWell < 0 || static_cast<std::size_t>(iCurrentWell) >= Reservoir.lpWells.size()) return false;
    const WELL& well = Reservoir.lpWells[static_cast<std::size_t>(iCurrentWell)];
    const int slot = well.iAnalysisTPR;
    if (slot < 0 || static_cast<std::size_t>(slot) >= well.lpTPR.size()) return false;
    const TPRPtr A = well.lpTPR[static_cast<std::size_t>(slot)];
    if (!A) return false;

    if (A->iRateColumn != 0 && A->iNoOfFlowPeriods > 0) {
        const std::size_t n = std::min(static_cast<std::size_t>(A->iNoOfFlowPeriods), A->lpFlowPeriods.size());
        return std::any_of(A->lpFlowPeriods.begin(), A->lpFlowPeriods.begin() + static_cast<std::ptrdiff_t>(n),
                           [](const FLOW_PERIOD& fp) { return fp.fRate != 0.0; });
    }
    const auto graph = CurrentGraph();
    if (!graph || graph->lpDataSets.empty()) return false;
    for (std::size_t i = 0; i < DatasetCount(*graph); ++i) {
        if (GetTPR(graph->iWellNo, graph->lpDataSets[i]) != A) continue;
        if (iTest == 1) {
            TPRPtr R = static_cast<std::size_t>(slot) < well.lpRateScheduleTPR.size()
                           ? well.lpRateScheduleTPR[static_cast<std::size_t>(slot)]
                           : nullptr;
            if (!R) R = A;
            const std::size_t cols =
                std::min(static_cast<std::size_t>(std::max(R->iNoOfDataColumns, 0)), R->lpColData.size());
            for (std::size_t c = 1; c < cols; ++c) {
                const auto& col = R->lpColData[c];
                if (col && col->szDataName == "Rate Schedule") return (col->iPlotData & kColumnLeftAxis) == 0;
            }
        }
        break;
    }
    return false;
}

void CKorvaGlobalData::CheckForOverlaysToDelete(CKorvaGlobalData& objKR, TPR_DATA& lpTPR, int iColumn) {
    TPRPtr A;
    if (objKR.iCurrentWell >= 0 && static_cast<std::size_t>(objKR.iCurrentWell) < objKR.Reservoir.lpWells.size()) {
        const WELL& well = objKR.Reservoir.lpWells[static_cast<std::size_t>(objKR.iCurrentWell)];
        if (well.iAnalysisTPR >= 0 && static_cast<std::size_t>(well.iAnalysisTPR) < well.lpTPR.size())
            A = well.lpTPR[static_cast<std::size_t>(well.iAnalysisTPR)];
    }
    auto& columns = objKR.iOverlayColumn;
    const bool deletedOk = iColumn >= 0 && static_cast<std::size_t>(iColumn) < lpTPR.lpColData.size() &&
                           lpTPR.lpColData[static_cast<std::size_t>(iColumn)];
    const std::size_t n =
        objKR.igNumSelectedOverlays <= 0 ? 0 : std::min(static_cast<std::size_t>(objKR.igNumSelectedOverlays), columns.size());
    if (A && deletedOk) {
        const std::string& name = lpTPR.lpColData[static_cast<std::size_t>(iColumn)]->szDataName;
        for (std::size_t k = 0; k < n; ++k) {
            const int c = columns[k];
            if (c < 0 || static_cast<std::size_t>(c) >= A->lpColData.size() || !A->lpColData[static_cast<std::size_t>(c)])
                continue;
            if (A->lpColData[static_cast<std::size_t>(c)]->szDataName != name) continue;
            // Every per-overlay array moves down together, so each overlay keeps its style and P0.
            auto shift = [&](auto& values) {
                for (std::size_t j = k; j + 1 < n && j + 1 < values.size(); ++j) values[j] = values[j + 1];
            };
            shift(objKR.iOverlayColumn);
            shift(objKR.igSelectedOverlay);
            shift(objKR.iOverlayStyle);
            shift(objKR.iOverlayDerivStyle);
            shift(objKR.fgOverlayP0);
            --objKR.igNumSelectedOverlays;
            break;
        }
    }
    if (objKR.igNumSelectedOverlays <= 0) objKR.bShowOverlay = false;
}

void CKorvaGlobalData::GetTPRColumnRange(TPR_DATA& lpTPR, int iColumn, double& fLower, double& fUpper) {
    const std::int64_t rows = lpTPR.lNoOfDataRows;
    if (rows <= 0) {
        fLower = 0.0;
        fUpper = 1.0;
        return;
    }
    fLower = kMaxSingle;
    fUpper = -kMaxSingle;
    if (iColumn < 0 || iColumn >= lpTPR.iNoOfDataColumns ||
        static_cast<std::size_t>(iColumn) >= lpTPR.lpColData.size() || !lpTPR.lpColData[static_cast<std::size_t>(iColumn)])
        return;

    bool bCounted = false;
    auto take = [&](double v, std::uint8_t flag) {
        if (flag & kRowExcluded) return;
        bCounted = true;
        if (v > -kMaxSingle) {
            if (v < fLower) fLower = v;
            if (v > fUpper) fUpper = v;
        }
    };
    if (lpTPR.bInMemory()) {
        // Large in-memory tables are thinned: every second row above 65,535 rows, every third
        // above 196,605.
        const std::int64_t step = rows > 196605 ? 3 : (rows > 65535 ? 2 : 1);
        const auto& values = lpTPR.lpColData[static_cast<std::size_t>(iColumn)]->lpDataBuffer;
        const auto& flags = lpTPR.lpFlagBuffer;
        const std::int64_t n = std::min({rows, static_cast<std::int64_t>(values.size()),
                                         static_cast<std::int64_t>(flags.size())});
        for (std::int64_t r = 0; r < n; r += step)
            take(values[static_cast<std::size_t>(r)], flags[static_cast<std::size_t>(r)]);
    } else {
        // Paged tables: every row, in blocks read with their flags (the first block holds 8,193 rows).
        std::vector<double> values;
        std::vector<std::uint8_t> flags;
        int col = iColumn;
        for (std::int64_t first = 0; first < rows;) {
            const std::int64_t last = std::min(first == 0 ? std::int64_t{8192} : first + 8191, rows - 1);
            const auto count = static_cast<std::size_t>(last - first + 1);
            values.resize(count);
            flags.resize(count);
            if (bGetRowData(lpTPR, first, last, 1, col, values) && bGetRowFlags(lpTPR, first, last, flags)) {
                for (std::size_t i = 0; i < count; ++i) take(values[i], flags[i]);
            }
            first = last + 1;
        }
    }
    if (!bCounted) {
        fLower = 0.0;
        fUpper = 1.0;
    }
}

namespace {

// Widens [fyMin, fyMax] by the range of every right-hand-axis column of the graph's datasets
// whose column type passes `wanted`. False as soon as a dataset has no column list when
// `bNeedColumns` is set.
template <class Wanted>
bool WidenByColumns(CKorvaGlobalData& e, const GRAPH& g, double& fyMin, double& fyMax, Wanted wanted,
                    bool bNeedColumns) {
    if (g.lpDataSets.empty()) return false;
    for (std::size_t i = 0; i < DatasetCount(g); ++i) {
        const DATASET& ds = g.lpDataSets[i];
        if (ds.lpPlotData.empty()) {
            if (bNeedColumns) return false;
            continue;
        }
        const TPRPtr tpr = e.GetTPR(g.iWellNo, ds);
        if (!tpr) continue;
        if (tpr->lpColData.empty()) {
            if (bNeedColumns) return false;
            continue;
        }
        const std::size_t cols =
            std::min(static_cast<std::size_t>(std::max(tpr->iNoOfDataColumns, 0)), tpr->lpColData.size());
        for (std::size_t c = 1; c < cols; ++c) {
            const auto& col = tpr->lpColData[c];
            if (!col || (col->iPlotData & (kColumnPlotted | kColumnRightAxis)) != (kColumnPlotted | kColumnRightAxis)) continue;
            if (!wanted(col->iDataType)) continue;
            double lo = 0.0, hi = 0.0;
            e.GetTPRColumnRange(*tpr, static_cast<int>(c), lo, hi);
            if (lo < fyMin) fyMin = lo;
            if (hi > fyMax) fyMax = hi;
        }
    }
    return true;
}

}  // namespace

bool CKorvaGlobalData::GetRateRange(GRAPH& lpGraph, double& fyMin, double& fyMax) {
    return WidenByColumns(*this, lpGraph, fyMin, fyMax, [](int t) { return t == 26 || t == 27 || t == 234; }, false);
}

bool CKorvaGlobalData::GetUnitIDRange(GRAPH& lpGraph, double& fyMin, double& fyMax, int iUnitID) {
    return WidenByColumns(*this, lpGraph, fyMin, fyMax, [iUnitID](int t) { return t == iUnitID; }, true);
}

void CKorvaGlobalData::IncrementDate(TPR_DATE& date, int n) {
    numeric::StepDateForward(date.iDay, date.iMonth, date.iYear, n);
}

void CKorvaGlobalData::DecrementDate(TPR_DATE& date, int n) {
    numeric::StepDateBack(date.iDay, date.iMonth, date.iYear, n);
}

double CKorvaGlobalData::dGetDateDifferenceInHours(const TPR_DATE& sTheDate, double dTheTime,
                                                   const TPR_DATE& sStartDate, double dStartTime) {
    return numeric::DateDifferenceInHours(sTheDate.iDay, sTheDate.iMonth, sTheDate.iYear, dTheTime, sStartDate.iDay,
                                          sStartDate.iMonth, sStartDate.iYear, dStartTime);
}

}  // namespace korva
