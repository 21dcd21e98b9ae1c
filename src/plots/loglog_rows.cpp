/*
 * Turns the columns of one test period into the rows of its log-log and Cartesian tables, keeping
 * only the rows after the pivot. The log-log time axis comes either from each row's own time or,
 * for superposition, from a list of rate changes built beforehand for the period. The pressure
 * change is signed by the rate change at the pivot, so that the expected response is positive and
 * has a logarithm. A value that cannot be formed becomes the missing value and its row stays,
 * which keeps the columns of a table equally long.
 */
#include "plots/loglog_rows.h"

#include <cmath>

#include "support/missing_value.h"

namespace korva {

namespace {

double Log10OrMissing(double v) { return !IsMissing(v) && v > 0.0 && std::isfinite(v) ? std::log10(v) : kMissingValue; }

}  // namespace

// The initial-pressure case is settled first, so the direction of the rate change plays no part in
// it. Otherwise dqPivot -100 with pRef 200 and p 210 gives 10, and dqPivot 100 with p 190 gives 10
// as well.
double PressureChange(double p, double pRef, double dqPivot, bool bFromInitialPressure) {
    if (IsMissing(p) || IsMissing(pRef)) return kMissingValue;
    if (bFromInitialPressure) return pRef - p;
    if (dqPivot < 0.0) return p - pRef;
    if (dqPivot > 0.0) return pRef - p;
    return std::fabs(p - pRef);
}

double PivotRateChange(const TestPeriodColumns& tp) {
    return tp.bSteps() ? PivotRateChange(tp.steps, tp.pivot) : PivotRateChange(tp.rate, tp.pivot);
}

LogLogColumns BuildLogLogColumns(const TestPeriodColumns& tp, const LogLogOptions& options) {
    TestPeriodColumns copy = tp;
    // The move selects the overload that consumes its argument; passing the copy as an lvalue
    // would call this function again without end.
    return BuildLogLogColumns(std::move(copy), options);
}

bool bLogLogRowByRow(const LogLogOptions& o) {
    return o.time == LogLogTime::kDeltaTime || o.time == LogLogTime::kAgarwal;
}

LogLogRowBasis::LogLogRowBasis(const TestPeriodColumns& tp, const LogLogOptions& o)
    : time_(o.time), tp_(o.history.tp), bFromInitialPressure_(o.bUseInitialPressure) {
    // With no pivot row the origins stay missing, and LogTime and LogDp then return missing for
    // every input.
    if (tp.Rows() <= tp.pivot) return;
    // The origins are kept as values because BuildLogLogColumns overwrites the columns they come
    // from while it still uses the basis.
    t0_ = o.bTimeFromFirstRow ? tp.time[0] : tp.time[tp.pivot];
    dqPivot_ = PivotRateChange(tp);
    pRef_ = o.bUseInitialPressure ? o.fInitialPressure : tp.pressure[tp.pivot];
}

double LogLogRowBasis::LogTime(double t) const {
    const double dt = IsMissing(t) || IsMissing(t0_) ? kMissingValue : t - t0_;
    if (time_ == LogLogTime::kDeltaTime) return Log10OrMissing(dt);
    // The test on dt must precede AgarwalTime: with tp 10 and dt -20 the formula gives -200 / -10
    // = 20, a plausible time for a row before the origin.
    return IsMissing(dt) || dt <= 0.0 ? kMissingValue : Log10OrMissing(AgarwalTime(dt, tp_));
}

double LogLogRowBasis::LogDp(double p, double dpScale) const {
    const double dp = PressureChange(p, pRef_, dqPivot_, bFromInitialPressure_);
    return IsMissing(dp) ? kMissingValue : Log10OrMissing(dp * dpScale);
}

LogLogColumns BuildLogLogColumns(TestPeriodColumns&& tp, const LogLogOptions& options) {
    LogLogColumns out;
    const std::size_t m = tp.AnalysisRows();
    if (m == 0) return out;

    const std::size_t pivot = tp.pivot;
    const LogLogRowBasis basis(tp, options);
    const double dqPivot = PivotRateChange(tp);

    // The superposition sums of every analysis row. On a superposition time base the pressure
    // change is normalised by the same reference rate change (a pressure change per unit rate),
    // so that test periods of different rates fall on one curve.
    std::vector<double> superposition;
    double dpScale = 1.0;
    if (options.time == LogLogTime::kSuperposition || options.time == LogLogTime::kSuperpositionTp) {
        std::vector<RateChange> changes;
        double dqRef = dqPivot;
        if (options.time == LogLogTime::kSuperposition) {
            changes = tp.bSteps() ? RateChanges(tp.steps, pivot, options.range)
                                  : RateChanges(tp.time, tp.rate, pivot, options.range);
        } else {
            const EffectiveHistory& h = options.history;
            if (tp.bSteps()) {
                changes = RateChangesWithEffectiveHistory(tp.steps, pivot, h.tp, h.q0);
                // The reference must equal the change listed at the pivot, which starts from h.q0
                // and not from the recorded rate. With q0 100 and a new rate of 40 it is -60.
                if (h.tp > 0.0) dqRef = tp.steps[pivot].q - h.q0;
            } else {
                changes = RateChangesWithEffectiveHistory(tp.time, tp.rate, pivot, h.tp, h.q0);
                if (h.tp > 0.0 && pivot + 1 < tp.Rows()) dqRef = tp.rate[pivot + 1] - h.q0;
            }
        }
        superposition.resize(m);
        SuperpositionTimes(changes, dqRef, std::span<const double>(tp.time).subspan(pivot + 1, m), superposition);
        if (options.bEquivalentTime && dqRef != 0.0 && !IsMissing(tp.time[pivot])) {
            // The change at the pivot itself is not in this sum, since only changes strictly
            // before the time count. For rate 100 from time 0 and shut-in at 10, the shift is 100
            // * log10(10) / -100 = -1. At time 11 the superposition time is -1.041, which becomes
            // -0.041, the logarithm of the Agarwal time 10 * 1 / 11.
            const double shift = SuperpositionSum(changes, tp.time[pivot]) / dqRef;
            for (double& v : superposition)
                if (!IsMissing(v)) v -= shift;
        }
        dpScale = dqRef != 0.0 ? 1.0 / std::fabs(dqRef) : 0.0;  // no reference change: every row is missing
    }
    // The rates are not read again, and swapping with an empty vector releases their memory, which
    // clear() would not do.
    std::vector<double>().swap(tp.rate);

    // Row i of the table from row pivot + 1 + i of the period, written over the period's own
    // columns (each read before it is written over): a long test's columns are not copied.
    const std::size_t sources = tp.source.size();
    if (sources < tp.Rows()) tp.source.resize(tp.Rows());
    const bool bRowByRow = bLogLogRowByRow(options);
    for (std::size_t i = 0; i < m; ++i) {
        // r is at least i + 1, so a write at i never reaches a row still to be read; the loop must
        // run upwards for this.
        const std::size_t r = pivot + 1 + i;
        // a superposition time is already the logarithm of the time function
        tp.time[i] = bRowByRow ? basis.LogTime(tp.time[r]) : superposition[i];
        tp.pressure[i] = basis.LogDp(tp.pressure[r], dpScale);
        tp.source[i] = r < sources ? tp.source[r] : static_cast<double>(r);
    }
    for (auto* v : {&tp.time, &tp.pressure, &tp.source}) v->resize(m);
    out.logTime = std::move(tp.time);
    out.logDp = std::move(tp.pressure);
    out.source = std::move(tp.source);
    return out;
}

CartesianColumns BuildCartesianColumns(const TestPeriodColumns& tp) {
    CartesianColumns out;
    const std::size_t m = tp.AnalysisRows();
    out.elapsed.resize(m);
    out.pressure.resize(m);
    out.source.resize(m);
    // The pivot time is read only when a row follows it, so an empty table is not indexed.
    const double t0 = m > 0 ? tp.time[tp.pivot] : 0.0;
    for (std::size_t i = 0; i < m; ++i) {
        const std::size_t r = tp.pivot + 1 + i;
        out.elapsed[i] = IsMissing(tp.time[r]) || IsMissing(t0) ? kMissingValue : tp.time[r] - t0;
        out.pressure[i] = tp.pressure[r];
        out.source[i] = r < tp.source.size() ? tp.source[r] : static_cast<double>(r);
    }
    return out;
}

}  // namespace korva
