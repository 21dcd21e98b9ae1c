// The analysis tables of the analysed test period: log-log rows with elapsed, Agarwal and
// superposition time, and the Cartesian rows, built from the working table lpTestTPR.
#include "plots/analysis_tables.h"

#include <algorithm>
#include <string>

#include "core/CKorvaGlobalData.h"
#include "data/paging_file.h"
#include "plots/loglog_memo.h"
#include "support/missing_value.h"

namespace korva {

namespace {

// Turns the working table into three-column plot tables holding time, pressure and source row. A
// log-log request first tries the remembered rows, then goes block by block if its time function
// reads rows singly, or else reads whole columns. Either way it writes the rows, cuts surplus
// ones, labels the columns, sets the current graph's constants and remembers the result. Cartesian
// rows take the whole-column path and are not remembered. The engine carries the shared state:
// lpTestTPR must be the wanted table and bLoglogUsePi must be set before a fill starts.
constexpr int kSourceRowColumn = 3;

// Reads rows 0 to rows - 1 of one column, so rows must be at least 1. The caller's check for an
// empty table ensures that.
bool bReadColumn(CKorvaGlobalData& e, TPR_DATA& t, int c, std::int64_t rows, std::vector<double>& out) {
    out.resize(static_cast<std::size_t>(rows));
    return e.bGetRowData(t, 0, rows - 1, 1, c, out);
}

// Names column 0 (the time function) and 2 (the source row) of a table just written.
void NameColumns(CKorvaGlobalData& e, TPR_DATA& out, const char* szTimeKey, int iTimeType) {
    // A table with fewer than three columns, or without these two column records, is left unnamed,
    // and the fill still counts as successful. Without objKorUtils the key itself becomes the
    // label.
    if (out.lpColData.size() < 3 || !out.lpColData[0] || !out.lpColData[2]) return;
    out.lpColData[0]->szDataName = e.objKorUtils ? e.objKorUtils->szLoadString(szTimeKey) : std::string(szTimeKey);
    out.lpColData[0]->iDataType = iTimeType;
    out.lpColData[2]->szDataName = "Source Row";
}

// Passes on the type of the working table's own time column, or 0 without one, so it has to be
// called after that table is in place.
int TimeColumnType(CKorvaGlobalData& e) {
    return e.lpTestTPR && !e.lpTestTPR->lpColData.empty() && e.lpTestTPR->lpColData[0]
               ? e.lpTestTPR->lpColData[0]->iDataType
               : 0;
}

// The log-log rows of a time function that reads each row alone, made and written a paging block
// of rows at a time: the test-period table's rows are not copied whole. False when the store
// refused a read or a write.
bool bFillLogLogByBlocks(CKorvaGlobalData& e, TPR_DATA& out, LogLogOptions options, std::vector<std::uint64_t> key,
                         const char* szTimeKey, int iTimeType) {
    // Three output columns are needed because the loop below writes columns 0 to 2 directly,
    // without bWriteAnalysisColumns and its check.
    if (!e.lpTestTPR || out.iNoOfDataColumns < 3) return false;
    TPR_DATA& t = *e.lpTestTPR;
    // The rows up to the first after the pivot give the origin and the rate change at the pivot.
    TestPeriodColumns head;
    // With the pivot at row 4 the limit is 6, so rows 0 to 5 are read. This call also makes the
    // checks the rest relies on: a pivot inside the table and a pressure transform that is ready
    // for fTransformPressure.
    if (!bReadTestPeriodColumns(e, head, options.history, std::int64_t{t.lPivotPoint} + 2, true)) return false;
    const std::size_t origin = e.bLoglogUsePi ? 0 : head.pivot;
    // Has to come before LogLogRowBasis is built, since the basis takes its origin settings from
    // options.
    SetLogLogOrigin(options, head, e.bLoglogUsePi);
    const double t0 = head.time[origin], p0 = head.pressure[origin];
    const LogLogRowBasis basis(head, options);

    // The same column choice as in bReadTestPeriodColumns, so that the origin pressure and the row
    // pressures come from one column.
    const int pCol = t.iPressureColumn >= 1 && t.iPressureColumn < t.iNoOfDataColumns ? t.iPressureColumn : 1;
    const bool bSources = t.iNoOfDataColumns > kSourceRowColumn;
    // Output starts at the row after the pivot. With 15 rows, the pivot at row 4 and blocks of 4,
    // first is 5 and m is 10: output rows 0-3, 4-7 and 8-9 come from table rows 5-8, 9-12 and
    // 13-14. A pivot on the last row gives m = 0 and an empty table.
    const std::int64_t first = std::int64_t{t.lPivotPoint} + 1, m = std::max<std::int64_t>(t.lNoOfDataRows - first, 0);
    const auto block = static_cast<std::size_t>(std::min<std::int64_t>(kPagingBlockRows, std::max<std::int64_t>(m, 1)));
    std::vector<double> time(block), pressure(block), source(block);
    for (std::int64_t i = 0; i < m; i += static_cast<std::int64_t>(block)) {
        const std::int64_t n = std::min<std::int64_t>(static_cast<std::int64_t>(block), m - i);
        const std::int64_t a = first + i, b = a + n - 1;
        const auto rows = static_cast<std::size_t>(n);
        // The spans are cut to n because the last block can be shorter than the buffers, which are
        // reused and still hold values of the block before.
        std::span<double> ts(time.data(), rows), ps(pressure.data(), rows), ss(source.data(), rows);
        if (!e.bGetRowData(t, a, b, 1, 0, ts) || !e.bGetRowData(t, a, b, 1, pCol, ps) ||
            (bSources && !e.bGetRowData(t, a, b, 1, kSourceRowColumn, ss)))
            return false;
        for (std::size_t k = 0; k < rows; ++k) {
            double p = ps[k];
            // These rows come raw from the store, so they need the transform that the head
            // pressures already had. A missing value skips it and stays recognisable as missing.
            if (e.iPseudoPressureType != 0 && !IsMissing(p)) p = e.fTransformPressure(p);
            ts[k] = basis.LogTime(ts[k]);
            ps[k] = basis.LogDp(p);
            // Without a source column the row number in the working table itself serves as the
            // source row.
            if (!bSources) ss[k] = static_cast<double>(a + static_cast<std::int64_t>(k));
        }
        for (int c = 0; c < 3; ++c) {
            const std::span<const double> values = c == 0 ? ts : c == 1 ? ps : ss;
            if (!e.bPutRowData(out, i, i + n - 1, 1, std::span<const int>(&c, 1), values)) return false;
        }
    }
    // Surplus rows of an earlier, longer content would otherwise stay behind the new ones.
    if (out.lNoOfDataRows > m && !e.bTruncateTPR(out, m)) return false;
    NameColumns(e, out, szTimeKey, iTimeType);
    SetPlotConstants(e, t0, p0, options.history);
    // Comes last, so that a run that ended in a refused read or write is not remembered.
    RememberLogLogRows(e, out, std::move(key));
    return true;
}

// Fills `out` with the log-log rows of lpTestTPR under the time function of `options`. With
// bLoglogUsePi the first row of the table is the origin of time and pressure change; otherwise a
// superposition time is the equivalent time in hours that a match reads. False when the rows could
// not be made.
bool bFillLogLog(CKorvaGlobalData& e, TPR_DATA& out, LogLogOptions options, const char* szTimeKey, int iTimeType) {
    // The key is taken from the options as the caller gave them, before reading the history and
    // setting the origin change them.
    std::vector<std::uint64_t> key = LogLogRowsKey(e, options);
    if (bCopyRememberedLogLogRows(e, out, key)) {
        NameColumns(e, out, szTimeKey, iTimeType);
        return true;
    }
    if (bLogLogRowByRow(options)) return bFillLogLogByBlocks(e, out, options, std::move(key), szTimeKey, iTimeType);
    TestPeriodColumns tp;
    const bool bSuperposition = options.time == LogLogTime::kSuperposition || options.time == LogLogTime::kSuperpositionTp;
    // Superposition needs the rates of the whole table; other time functions stop at the row after
    // the pivot.
    if (!bReadTestPeriodColumns(e, tp, options.history, -1, !bSuperposition)) return false;
    const std::size_t origin = e.bLoglogUsePi ? 0 : tp.pivot;
    SetLogLogOrigin(options, tp, e.bLoglogUsePi);
    // The origin values are copied out here because the next statement moves tp away.
    const double t0 = tp.time[origin], p0 = tp.pressure[origin];
    const LogLogColumns rows = BuildLogLogColumns(std::move(tp), options);
    const std::vector<double>* cols[] = {&rows.logTime, &rows.logDp, &rows.source};
    if (!bWriteAnalysisColumns(e, out, cols)) return false;
    NameColumns(e, out, szTimeKey, iTimeType);
    SetPlotConstants(e, t0, p0, options.history);
    RememberLogLogRows(e, out, std::move(key));
    return true;
}

// The working table of analysed test period number iTestPeriod, when lpTestTPR is not it.
bool bTestPeriodTableOf(CKorvaGlobalData& e, int iTestPeriod) {
    // A number outside the analysed test periods is no error: the current lpTestTPR is used as it
    // is, and the later read fails if there is none.
    if (iTestPeriod < 0 || iTestPeriod >= e.iNoAnalysisTP || iTestPeriod >= static_cast<int>(e.iAnalysisTP.size()))
        return true;
    const int tp = e.iAnalysisTP[static_cast<std::size_t>(iTestPeriod)];
    return (e.lpTestTPR && e.lpTestTPR->iTestPeriod == tp) || e.bCreateTestPeriodTPR(tp, 1);
}

// The log-log rows of each time function, with the label and type of its time column; elapsed
// time on the working table of analysed test period number iTestPeriod (made when lpTestTPR is
// not it).
bool bFillDeltaTime(CKorvaGlobalData& e, TPR_DATA& out, int iTestPeriod) {
    // The && matters: the table is made first, so TimeColumnType sees the column of the new table
    // and not of the one before.
    return bTestPeriodTableOf(e, iTestPeriod) &&
           bFillLogLog(e, out, LogLogOptions{}, "ST_AXISLABEL_DT", TimeColumnType(e));
}

bool bFillAgarwal(CKorvaGlobalData& e, TPR_DATA& out) {
    LogLogOptions o;
    o.time = LogLogTime::kAgarwal;
    return bFillLogLog(e, out, o, "ST_AXISLABEL_AGARWAL", TimeColumnType(e));
}

bool bFillSuperposition(CKorvaGlobalData& e, TPR_DATA& out, LogLogTime time,
                        SuperpositionRange range = SuperpositionRange::kWholeHistory) {
    LogLogOptions o;
    o.time = time;
    o.range = range;
    return bFillLogLog(e, out, o, "ST_AXISLABEL_SUPER", 0);
}

}  // namespace

void ReadRateSteps(const TPR_DATA& t, std::vector<RateStep>& steps) {
    steps.clear();
    const int periods = std::min<int>(t.iNoOfTestPeriods, static_cast<int>(t.tpTestPeriod.size()));
    if (t.iTestPeriod < 0 || t.iTestPeriod >= periods) return;
    const TEST_PERIOD& tp = t.tpTestPeriod[static_cast<std::size_t>(t.iTestPeriod)];
    const int n = std::min<int>(t.iNoOfFlowPeriods, static_cast<int>(t.lpFlowPeriods.size()));
    // The steps are usable only if the test period starts at the flow period with the pivot's
    // number and ends within the list. Otherwise steps stays empty, as cleared above.
    if (tp.iStartFlowPeriod != t.lPivotPoint || tp.iEndFlowPeriod < tp.iStartFlowPeriod || tp.iEndFlowPeriod >= n)
        return;
    steps.reserve(static_cast<std::size_t>(tp.iEndFlowPeriod) + 1);
    // Starts at flow period 0, not at the test period, so that earlier rates are included. A
    // period from flow period 2 to 4 gives five steps, and step 2 is the pivot's.
    for (int k = 0; k <= tp.iEndFlowPeriod; ++k) {
        const FLOW_PERIOD& fp = t.lpFlowPeriods[static_cast<std::size_t>(k)];
        steps.push_back({fp.fTime, IsMissing(fp.fRate) ? 0.0 : fp.fRate});
    }
}

void SetLogLogOrigin(LogLogOptions& options, const TestPeriodColumns& tp, bool bFromInitialPressure) {
    // With no pressures read there is no initial pressure to take, so the pivot branch applies
    // even when the first row was asked for.
    if (bFromInitialPressure && !tp.pressure.empty()) {
        options.bUseInitialPressure = true;
        options.fInitialPressure = tp.pressure[0];
        options.bTimeFromFirstRow = true;
    } else {
        options.bEquivalentTime = true;
    }
}

// Without a current graph the constants are dropped silently. p0 is expected in the same pressure
// transform as the rows.
void SetPlotConstants(CKorvaGlobalData& e, double t0, double p0, const EffectiveHistory& h) {
    auto graph = e.CurrentGraph();
    if (!graph) return;
    graph->fT0 = t0;
    graph->fP0 = p0;
    graph->fQ0 = h.q0;
    graph->fTp = h.tp;
}

bool bReadTestPeriodColumns(CKorvaGlobalData& e, TestPeriodColumns& columns, EffectiveHistory& history,
                            std::int64_t rowLimit, bool bRatesToPivot) {
    if (!e.lpTestTPR) return false;
    TPR_DATA& t = *e.lpTestTPR;
    // Column 0 is time, so a pressure or rate index below 1 or past the last column falls back to
    // column 1 or 2.
    const int pCol = t.iPressureColumn >= 1 && t.iPressureColumn < t.iNoOfDataColumns ? t.iPressureColumn : 1;
    const int qCol = t.iRateColumn >= 1 && t.iRateColumn < t.iNoOfDataColumns ? t.iRateColumn : 2;
    if (t.iNoOfDataColumns < 3 || t.lNoOfDataRows < 1 || t.lPivotPoint < 0 || t.lPivotPoint >= t.lNoOfDataRows)
        return false;
    // A limit below 1, or one not below the row count, means the whole table. The limit is not
    // compared with the pivot, so a caller that indexes by columns.pivot must ask for at least
    // pivot + 1 rows.
    const std::int64_t rows = rowLimit >= 1 && rowLimit < t.lNoOfDataRows ? rowLimit : t.lNoOfDataRows;
    const std::int64_t rateRows = bRatesToPivot ? std::min<std::int64_t>(rows, t.lPivotPoint + 2) : rows;
    if (!bReadColumn(e, t, 0, rows, columns.time) || !bReadColumn(e, t, pCol, rows, columns.pressure) ||
        !bReadColumn(e, t, qCol, rateRows, columns.rate))
        return false;
    if (t.iNoOfDataColumns > kSourceRowColumn) {
        if (!bReadColumn(e, t, kSourceRowColumn, rows, columns.source)) return false;
    } else {
        columns.source.clear();
    }
    for (double& q : columns.rate)
        if (IsMissing(q)) q = 0.0;
    ReadRateSteps(t, columns.steps);
    // Runs after the read and changes the pressures in place, so callers must not transform them
    // again. Missing pressures stay missing, whereas missing rates became 0 above.
    if (e.iPseudoPressureType != 0) {
        if (!e.bCheckPressureTransform()) return false;
        for (double& p : columns.pressure)
            if (!IsMissing(p)) p = e.fTransformPressure(p);
    }
    columns.pivot = static_cast<std::size_t>(t.lPivotPoint);
    e.CalculateEffectiveHistory(history.tp, history.q0, t);
    return true;
}

bool bWriteAnalysisColumns(CKorvaGlobalData& e, TPR_DATA& out, std::span<const std::vector<double>* const> columns) {
    const int n = static_cast<int>(columns.size());
    if (n == 0 || out.iNoOfDataColumns < n) return false;
    const std::size_t m = columns[0]->size();
    // Lengths are compared before the first write, so a mismatch leaves the table untouched. A
    // refused write further down can leave some columns new and others old.
    for (const std::vector<double>* col : columns)
        if (col->size() != m) return false;
    // a column at a time: no row-major copy of the rows
    for (int c = 0; c < n && m > 0; ++c)
        if (!e.bPutRowData(out, 0, static_cast<std::int64_t>(m) - 1, 1, std::span<const int>(&c, 1),
                           *columns[static_cast<std::size_t>(c)]))
            return false;
    // With m = 0 nothing is written and the table is cut to no rows.
    return out.lNoOfDataRows <= static_cast<std::int64_t>(m) || e.bTruncateTPR(out, static_cast<std::int64_t>(m));
}

bool bFillLogLogRows(CKorvaGlobalData& e, TPR_DATA& out, int iTimeAxis, int iTestPeriod) {
    // Clears the flag on every return, after the fill has run, so that a later direct call of a
    // Calculate function does not inherit the initial-pressure origin.
    struct UsePi {
        bool& b;
        ~UsePi() { b = false; }
    } usePi{e.bLoglogUsePi};
    e.bLoglogUsePi = iTimeAxis == 8 || iTimeAxis == 9 || iTimeAxis == 10;
    // Codes 8, 9 and 10 differ from 0, 7 and 3 only by the flag set above. Code 8 therefore lands
    // in the default branch, as does any unknown code, and only that branch uses iTestPeriod.
    switch (iTimeAxis) {
        case 1: case 2: return bFillAgarwal(e, out);
        case 3: case 10: return bFillSuperposition(e, out, LogLogTime::kSuperposition);
        case 7: case 9: return bFillSuperposition(e, out, LogLogTime::kSuperpositionTp);
        case 5: case 6: return bFillSuperposition(e, out, LogLogTime::kSuperposition, SuperpositionRange::kUpToPivot);
        case 4: return bFillSuperposition(e, out, LogLogTime::kSuperposition, SuperpositionRange::kAfterPivot);
        default: return bFillDeltaTime(e, out, iTestPeriod);
    }
}

bool bFillCartesianRows(CKorvaGlobalData& e, TPR_DATA& out) {
    TestPeriodColumns tp;
    EffectiveHistory h;
    if (!bReadTestPeriodColumns(e, tp, h)) return false;
    const CartesianColumns rows = BuildCartesianColumns(tp);
    const std::vector<double>* cols[] = {&rows.elapsed, &rows.pressure, &rows.source};
    if (!bWriteAnalysisColumns(e, out, cols)) return false;
    NameColumns(e, out, "ST_AXISLABEL_DT", TimeColumnType(e));
    // The origin is the pivot whatever bLoglogUsePi says. tp is still intact here because
    // BuildCartesianColumns was not given it by move.
    SetPlotConstants(e, tp.time[tp.pivot], tp.pressure[tp.pivot], h);
    return true;
}

// The Calculate functions discard the result, so a caller that must know whether the rows were
// made uses bFillLogLogRows or bFillCartesianRows. The log-log ones take bLoglogUsePi as they find
// it.
void CKorvaGlobalData::CalculateLogLogDeltaTime(TPR_DATA& out, int iTestPeriod) {
    bFillDeltaTime(*this, out, iTestPeriod);
}

void CKorvaGlobalData::CalculateLogLogAgarwal(TPR_DATA& out) { bFillAgarwal(*this, out); }

void CKorvaGlobalData::CalculateLogLogGSUP(TPR_DATA& out, int iFlag) {
    // The flag is cast straight to SuperpositionRange, so the enumerators' values must stay in
    // step with the codes 0 to 2. Other flags leave the table unchanged.
    if (iFlag < 0 || iFlag > 2) return;
    bFillSuperposition(*this, out, LogLogTime::kSuperposition, static_cast<SuperpositionRange>(iFlag));
}

void CKorvaGlobalData::CalculateLogLogGSUPTP(TPR_DATA& out) {
    bFillSuperposition(*this, out, LogLogTime::kSuperpositionTp);
}

void CKorvaGlobalData::CalculateCartesianConstant(TPR_DATA& out) { bFillCartesianRows(*this, out); }

}  // namespace korva
