// Time functions of the analysis plots on plain arrays: Agarwal equivalent time, Horner time,
// effective producing time and the general superposition time over a rate history.
//
// Rate convention of a test-period table: row r holds the time t[r] and the rate q[r] that flowed
// over the interval ending at that row, (t[r-1], t[r]]. The rate of row 0 lies before the history
// and is not used; the well is taken as shut in before t[0]. The pivot row closes the flow period
// before the test period, so the rate changes at the pivot from q[pivot] to q[pivot + 1].
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace korva {

// Agarwal equivalent time tp*dt/(tp + dt). Without earlier production (tp <= 0) it is dt itself.
double AgarwalTime(double dt, double tp);

// Horner time log10((tp + dt)/dt); missing for dt <= 0 or tp + dt <= 0.
double HornerTime(double dt, double tp);

// Effective producing time and rate of the history before the pivot: q0 = the rate at the pivot
// (1 when it is 0), tp = the rate-weighted producing time before the pivot divided by q0, made
// positive. Pivot 0: tp 0, q0 1.
struct EffectiveHistory {
    double tp = 0.0;
    double q0 = 1.0;
};
EffectiveHistory EffectiveProducingTime(std::span<const double> t, std::span<const double> q,
                                        std::size_t pivot);

// One step of the rate history: at time t the rate changes by dq.
struct RateChange {
    double t = 0.0;
    double dq = 0.0;
};

// Which rate changes enter the superposition sum.
enum class SuperpositionRange : int {
    kWholeHistory = 0,  // every change from the first row
    kAfterPivot = 1,    // the change at the pivot and those after it
    kUpToPivot = 2,     // the changes up to and including the one at the pivot
};

// The rate changes of a test-period table in the given range, in time order, zero changes left out.
std::vector<RateChange> RateChanges(std::span<const double> t, std::span<const double> q,
                                    std::size_t pivot, SuperpositionRange range);

// The rate changes with the history before the pivot replaced by one period of rate q0 lasting
// tp up to the pivot, followed by the changes at and after the pivot.
std::vector<RateChange> RateChangesWithEffectiveHistory(std::span<const double> t,
                                                        std::span<const double> q, std::size_t pivot,
                                                        double tp, double q0);

// The rate change at the pivot, q[pivot + 1] - q[pivot] (the rate before row 1 is 0): the
// reference by which the superposition sum is normalised. 0 when there is no row after the pivot.
double PivotRateChange(std::span<const double> q, std::size_t pivot);

// A rate history as it is, one step per flow period: from time t on the rate is q (the well shut
// in before the first step). Step `pivot` starts the analysed period. Rows of a table put a change
// at the row before it when no row lies at its time; steps keep each change at its own time.
struct RateStep {
    double t = 0.0;
    double q = 0.0;
};

// The same three on the steps of a rate history: the changes in a range about step `pivot` (the
// change at the pivot is the one that starts that step), the changes with the history before the
// pivot replaced by one period of rate q0 lasting tp, and the change at the pivot (0 without it).
std::vector<RateChange> RateChanges(std::span<const RateStep> steps, std::size_t pivot, SuperpositionRange range);
std::vector<RateChange> RateChangesWithEffectiveHistory(std::span<const RateStep> steps, std::size_t pivot,
                                                        double tp, double q0);
double PivotRateChange(std::span<const RateStep> steps, std::size_t pivot);

// General superposition time at time t:
//   sum over changes before t of dq_j / dqRef * log10(t - t_j).
// It is the base-10 logarithm of the superposition time function: log10(dt) for a single
// drawdown and log10(dt/(tp + dt)), minus the Horner time, for a build-up after one rate.
// Missing when dqRef is 0 or no change lies before t.
double SuperpositionTime(std::span<const RateChange> changes, double dqRef, double t);

// The un-normalised superposition sum at the end of a rate history: the sum of dq_j * log10(t - t_j)
// over the changes before t; 0 when there is none.
double SuperpositionSum(std::span<const RateChange> changes, double t);

// Superposition times of many rows: changes must be in time order and times must not decrease.
// Equivalent to SuperpositionTime row by row.
void SuperpositionTimes(std::span<const RateChange> changes, double dqRef, std::span<const double> t,
                        std::span<double> out);

}  // namespace korva
