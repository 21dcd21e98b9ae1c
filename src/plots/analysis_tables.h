// Reading the analysed test period's working table and writing analysis tables, shared by the
// table transforms and the plot rebuild.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "loglog_rows.h"

namespace korva {

class CKorvaGlobalData;
class GRAPH;
class TPR_DATA;

// The columns of lpTestTPR (time, pressure, rate, source row) with the pressures in the analysis
// pressure transform, and the effective history before its pivot. False without a usable table.
// With `rowLimit` only that many rows from the first (what the checks of a time function read);
// with bRatesToPivot the rates only up to the row after the pivot (all a time function other than
// superposition reads of them).
bool bReadTestPeriodColumns(CKorvaGlobalData& engine, TestPeriodColumns& columns, EffectiveHistory& history,
                            std::int64_t rowLimit = -1, bool bRatesToPivot = false);

// The rate history of a test-period table as it is: a step per flow period up to the last of its
// test period (start times on the table's clock, missing rates as 0), step lPivotPoint the one
// that starts the period. Empty when the table's flow periods are not those of its pivot.
void ReadRateSteps(const TPR_DATA& t, std::vector<RateStep>& steps);

// The origin of a log-log table's rows: with bFromInitialPressure the first row of the table
// (time and initial pressure), otherwise the pivot, with superposition time as an equivalent time.
void SetLogLogOrigin(LogLogOptions& options, const TestPeriodColumns& tp, bool bFromInitialPressure);

// The log-log rows of lpTestTPR into `out` under a plot's time function (the log-log and
// type-curve codes: 0 elapsed time, 1 and 2 Agarwal time, 3 to 7 superposition time, 8 to 10
// the same from the initial pressure), as CalculateLogLogDeltaTime and its siblings make them;
// iTestPeriod is the analysed test period whose working table elapsed time reads. False when the
// rows could not be made (a read or write the store refused): `out` is then not to be shown.
bool bFillLogLogRows(CKorvaGlobalData& engine, TPR_DATA& out, int iTimeAxis, int iTestPeriod);
// The Cartesian rows of lpTestTPR into `out`, as CalculateCartesianConstant makes them; false
// when they could not be made.
bool bFillCartesianRows(CKorvaGlobalData& engine, TPR_DATA& out);
// The derivative of CalculateDerivatives; false when it could not be written whole.
bool bFillDerivatives(CKorvaGlobalData& engine, TPR_DATA& in, TPR_DATA& out, int iOutputColumn, bool bLog, double dL);

// Takes the tables of the graph's datasets out of an engine list of tables of that plot kind
// (found by their time column); a table leaves with its paging files once no one holds it.
void DropDatasetTables(const GRAPH& graph, std::vector<std::shared_ptr<TPR_DATA>>& list);

// Writes the columns (all of one length) into columns 0.. of `out`, row for row, and cuts `out`
// to that many rows. False when `out` has too few columns or the store refuses a write.
bool bWriteAnalysisColumns(CKorvaGlobalData& engine, TPR_DATA& out,
                           std::span<const std::vector<double>* const> columns);

}  // namespace korva

namespace korva {

// The transform constants of the current plot: time origin, reference pressure, reference rate
// and effective producing time of its test period.
void SetPlotConstants(CKorvaGlobalData& engine, double t0, double p0, const EffectiveHistory& history);

// Makes a graph the current plot for the plot-record functions, which work on the current plot,
// and restores the previous one at the end of the scope.
class CurrentPlotScope {
public:
    CurrentPlotScope(int& iCurrentPlot, int iPlot) : iCurrentPlot_(iCurrentPlot), iSaved_(iCurrentPlot) {
        iCurrentPlot_ = iPlot;
    }
    ~CurrentPlotScope() { iCurrentPlot_ = iSaved_; }
    CurrentPlotScope(const CurrentPlotScope&) = delete;
    CurrentPlotScope& operator=(const CurrentPlotScope&) = delete;

private:
    int& iCurrentPlot_;
    int iSaved_;
};

}  // namespace korva
