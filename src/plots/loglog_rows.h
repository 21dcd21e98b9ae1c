// The rows of the log-log and Cartesian analysis tables of one test period, built from the
// columns of its test-period table (time in hours, transformed pressure, rate, source row).
#pragma once

#include <cstddef>
#include <vector>

#include "time_functions.h"
#include "../support/missing_value.h"

namespace korva {

// The columns of a test-period table: rows before `pivot` are the flow-period history, the pivot
// row closes it (dt = 0), the rows after it are the analysed data. Pressures are transformed.
struct TestPeriodColumns {
    std::vector<double> time;
    std::vector<double> pressure;
    std::vector<double> rate;
    std::vector<double> source;  // source row of each row
    std::size_t pivot = 0;
    // The rate history of the period as it is, on the time scale of `time`: a step per flow
    // period up to the period's last, step `pivot` the one that starts it. Empty when only the
    // rows are known: the rate changes are then read from `rate`.
    std::vector<RateStep> steps;

    std::size_t Rows() const { return time.size(); }
    // Rows of the analysis tables: the rows after the pivot.
    std::size_t AnalysisRows() const { return Rows() > pivot ? Rows() - pivot - 1 : 0; }
    bool bSteps() const { return pivot < steps.size(); }
};

// The rate change at the pivot of a period, from its steps when it has them, else from its rows.
double PivotRateChange(const TestPeriodColumns& tp);

enum class LogLogTime {
    kDeltaTime,        // t - t(pivot)
    kAgarwal,          // tp dt/(tp + dt)
    kSuperposition,    // over the rate history, in a range
    kSuperpositionTp,  // history replaced by one period of effective producing time
};

struct LogLogOptions {
    LogLogTime time = LogLogTime::kDeltaTime;
    SuperpositionRange range = SuperpositionRange::kWholeHistory;
    EffectiveHistory history;      // tp and q0 of the test period (Agarwal, kSuperpositionTp)
    bool bUseInitialPressure = false;  // pressure change from the initial pressure, not the pivot
    double fInitialPressure = 0.0;     // transformed
    bool bTimeFromFirstRow = false;    // elapsed time from the first row of the table, not the pivot
    // Superposition time as an equivalent time in hours: the sum less its value at the end of the
    // rate history before the pivot, so that it tends to the elapsed time at early time (after one
    // rate it is the Agarwal time) and a match on it reads times in hours.
    bool bEquivalentTime = false;
};

// Rows after the pivot: base-10 logarithms of the time function and of the pressure change, and
// the source row. On a superposition time base the pressure change is per unit of the reference
// rate change (the one that normalises the superposition sum). Missing where a value cannot exist: a time function or pressure change at or
// below zero, a missing input, a superposition sum without a reference rate change.
struct LogLogColumns {
    std::vector<double> logTime;
    std::vector<double> logDp;
    std::vector<double> source;
};

// The pressure change of a row against the reference pressure pRef, signed by the rate change at
// the pivot: a rate that falls (build-up) raises the pressure, one that rises (drawdown,
// injection stop) lowers it; the magnitude when the rate does not change at the pivot. From the
// initial pressure the change is pi - p.
double PressureChange(double p, double pRef, double dqPivot, bool bFromInitialPressure);

LogLogColumns BuildLogLogColumns(const TestPeriodColumns& tp, const LogLogOptions& options);

// Whether each row's time function reads that row alone (elapsed and Agarwal time; a
// superposition time reads the whole rate history).
bool bLogLogRowByRow(const LogLogOptions& options);

// What a row of the log-log rows is made from besides its own time and pressure: the origin of
// time and pressure change and the rate change at the pivot, from the rows of `tp` up to the
// first after its pivot. For the time functions of bLogLogRowByRow, so that the rows can be made
// a stretch at a time; BuildLogLogColumns makes them so.
class LogLogRowBasis {
public:
    LogLogRowBasis(const TestPeriodColumns& tp, const LogLogOptions& options);
    // Base-10 logarithm of the time function at time t (elapsed or Agarwal time).
    double LogTime(double t) const;
    // Base-10 logarithm of the pressure change at the (transformed) pressure p, times dpScale.
    double LogDp(double p, double dpScale = 1.0) const;

private:
    LogLogTime time_;
    double tp_;
    bool bFromInitialPressure_;
    double t0_ = kMissingValue, dqPivot_ = 0.0, pRef_ = kMissingValue;
};
// The same, in the storage of the period's columns (`tp` is used up).
LogLogColumns BuildLogLogColumns(TestPeriodColumns&& tp, const LogLogOptions& options);

// Cartesian rows after the pivot: elapsed time, transformed pressure, source row.
struct CartesianColumns {
    std::vector<double> elapsed;
    std::vector<double> pressure;
    std::vector<double> source;
};
CartesianColumns BuildCartesianColumns(const TestPeriodColumns& tp);

}  // namespace korva
