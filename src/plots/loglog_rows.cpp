#include "plots/loglog_rows.h"

#include <cmath>

#include "support/missing_value.h"

namespace korva {

namespace {

double Log10OrMissing(double v) { return !IsMissing(v) && v > 0.0 && std::isfinite(v) ? std::log10(v) : kMissingValue; }

}  // namespace

double PressureChange(double p, double pRef, double dqPivot, bool bFromInitialPressure) {
    if (IsMissing(p) || IsMissing(pRef)) return kMissingValue;
    if (bFromInitialPressure) return pRef - p;
    if (dqPivot < 0.0) return p - pRef;
    if (dqPivot > 0.0) return pRef - p;
    return std::fabs(p - pRef);
}

LogLogColumns BuildLogLogColumns(const TestPeriodColumns& tp, const LogLogOptions& options) {
    LogLogColumns out;
    const std::size_t m = tp.AnalysisRows();
    out.logTime.assign(m, kMissingValue);
    out.logDp.assign(m, kMissingValue);
    out.source.assign(m, kMissingValue);
    if (m == 0) return out;

    const std::size_t pivot = tp.pivot;
    const double t0 = options.bTimeFromFirstRow ? tp.time[0] : tp.time[pivot];
    const double dqPivot = PivotRateChange(tp.rate, pivot);
    const double pRef = options.bUseInitialPressure ? options.fInitialPressure : tp.pressure[pivot];

    // The superposition sums of every analysis row. On a superposition time base the pressure
    // change is normalised by the same reference rate change (a pressure change per unit rate),
    // so that test periods of different rates fall on one curve.
    std::vector<double> superposition;
    double dpScale = 1.0;
    if (options.time == LogLogTime::kSuperposition || options.time == LogLogTime::kSuperpositionTp) {
        std::vector<RateChange> changes;
        double dqRef = dqPivot;
        if (options.time == LogLogTime::kSuperposition) {
            changes = RateChanges(tp.time, tp.rate, pivot, options.range);
        } else {
            const EffectiveHistory& h = options.history;
            changes = RateChangesWithEffectiveHistory(tp.time, tp.rate, pivot, h.tp, h.q0);
            if (h.tp > 0.0 && pivot + 1 < tp.Rows()) dqRef = tp.rate[pivot + 1] - h.q0;
        }
        superposition.resize(m);
        SuperpositionTimes(changes, dqRef, std::span<const double>(tp.time).subspan(pivot + 1, m), superposition);
        if (options.bEquivalentTime && dqRef != 0.0 && !IsMissing(tp.time[pivot])) {
            const double shift = SuperpositionSum(changes, tp.time[pivot]) / dqRef;
            for (double& v : superposition)
                if (!IsMissing(v)) v -= shift;
        }
        dpScale = dqRef != 0.0 ? 1.0 / std::fabs(dqRef) : 0.0;  // no reference change: every row is missing
    }

    for (std::size_t i = 0; i < m; ++i) {
        const std::size_t r = pivot + 1 + i;
        const double t = tp.time[r];
        const double dt = IsMissing(t) || IsMissing(t0) ? kMissingValue : t - t0;
        switch (options.time) {
            case LogLogTime::kDeltaTime:
                out.logTime[i] = Log10OrMissing(dt);
                break;
            case LogLogTime::kAgarwal:
                out.logTime[i] = IsMissing(dt) || dt <= 0.0 ? kMissingValue
                                                            : Log10OrMissing(AgarwalTime(dt, options.history.tp));
                break;
            case LogLogTime::kSuperposition:
            case LogLogTime::kSuperpositionTp:
                out.logTime[i] = superposition[i];  // already the logarithm of the time function
                break;
        }
        const double dp = PressureChange(tp.pressure[r], pRef, dqPivot, options.bUseInitialPressure);
        out.logDp[i] = IsMissing(dp) ? kMissingValue : Log10OrMissing(dp * dpScale);
        out.source[i] = r < tp.source.size() ? tp.source[r] : static_cast<double>(r);
    }
    return out;
}

CartesianColumns BuildCartesianColumns(const TestPeriodColumns& tp) {
    CartesianColumns out;
    const std::size_t m = tp.AnalysisRows();
    out.elapsed.resize(m);
    out.pressure.resize(m);
    out.source.resize(m);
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
