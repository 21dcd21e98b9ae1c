/*
 * Computes the time functions of the analysis plots from a rate history given as table rows or as
 * steps. The history is first reduced to a list of rate changes, and the superposition functions
 * add up the logarithm of the time since each change, weighted by its size. The sum is divided by
 * a reference change, normally the one at the pivot. The lists follow the order of their input, so
 * rising input times give the time order that SuperpositionTimes depends on.
 */
#include "plots/time_functions.h"

#include <algorithm>
#include <cmath>

#include "support/missing_value.h"

namespace korva {

double AgarwalTime(double dt, double tp) {
    // The negated comparison also sends a NaN tp down this path. For a positive tp, such as 10
    // with dt 2, the result is 20 / 12 = 1.67, and it stays below tp however long dt grows.
    if (!(tp > 0.0)) return dt;
    const double sum = tp + dt;
    if (sum == 0.0) return kMissingValue;
    return tp * dt / sum;
}

double HornerTime(double dt, double tp) {
    if (!(dt > 0.0) || !(tp + dt > 0.0)) return kMissingValue;
    return std::log10((tp + dt) / dt);
}

EffectiveHistory EffectiveProducingTime(std::span<const double> t, std::span<const double> q,
                                        std::size_t pivot) {
    EffectiveHistory h;
    const std::size_t n = std::min(t.size(), q.size());
    if (pivot == 0 || pivot >= n) return h;
    // A zero rate is replaced by 1 to keep the division below defined; tp is then numerically the
    // volume.
    h.q0 = q[pivot] == 0.0 ? 1.0 : q[pivot];
    double volume = 0.0;
    // Each rate is weighted by the interval that ends at its row, so q[0] is never used. Times 0,
    // 5, 10 with rates 50 and 100 in rows 1 and 2 and the pivot at 2 give 250 + 500 = 750, hence
    // tp = 7.5.
    for (std::size_t r = 1; r <= pivot; ++r) volume += q[r] * (t[r] - t[r - 1]);
    h.tp = std::fabs(volume / h.q0);
    return h;
}

std::vector<RateChange> RateChanges(std::span<const double> t, std::span<const double> q,
                                    std::size_t pivot, SuperpositionRange range) {
    std::vector<RateChange> changes;
    const std::size_t n = std::min(t.size(), q.size());
    if (n < 2) return changes;
    // The change at t[r-1] is to the rate of row r; before t[0] the well is shut in.
    std::size_t first = 1;
    std::size_t last = n - 1;
    // The change at the pivot is found at row pivot + 1, so that row begins this range and ends
    // the next one.
    if (range == SuperpositionRange::kAfterPivot) first = std::max<std::size_t>(pivot + 1, 1);
    if (range == SuperpositionRange::kUpToPivot) last = std::min(pivot + 1, n - 1);
    for (std::size_t r = first; r <= last; ++r) {
        // Row 1 is compared with a shut-in well and not with q[0]. Times 0, 10, 12 with rates 100
        // and 0 in rows 1 and 2 give the changes +100 at 0 and -100 at 10.
        const double dq = q[r] - (r == 1 ? 0.0 : q[r - 1]);
        if (dq != 0.0 && !IsMissing(q[r]) && !IsMissing(t[r - 1])) changes.push_back({t[r - 1], dq});
    }
    return changes;
}

std::vector<RateChange> RateChangesWithEffectiveHistory(std::span<const double> t,
                                                        std::span<const double> q, std::size_t pivot,
                                                        double tp, double q0) {
    std::vector<RateChange> changes;
    const std::size_t n = std::min(t.size(), q.size());
    if (pivot >= n) return changes;
    double rateBefore = 0.0;
    if (tp > 0.0) {
        // The single period ends at the pivot: with the pivot at 10, tp 7.5 and q0 100 it starts
        // at 2.5. Without a positive tp no period is added and the first change counts from zero
        // rate.
        changes.push_back({t[pivot] - tp, q0});
        rateBefore = q0;
    }
    for (std::size_t r = pivot + 1; r < n; ++r) {
        const double prev = r == pivot + 1 ? rateBefore : q[r - 1];
        const double dq = q[r] - prev;
        if (dq != 0.0 && !IsMissing(q[r])) changes.push_back({t[r - 1], dq});
    }
    return changes;
}

double PivotRateChange(std::span<const double> q, std::size_t pivot) {
    if (pivot + 1 >= q.size()) return 0.0;
    const double before = pivot == 0 ? 0.0 : q[pivot];
    if (IsMissing(q[pivot + 1]) || IsMissing(before)) return 0.0;
    return q[pivot + 1] - before;
}

std::vector<RateChange> RateChanges(std::span<const RateStep> steps, std::size_t pivot, SuperpositionRange range) {
    std::vector<RateChange> changes;
    if (pivot >= steps.size()) return changes;
    // A step carries its own start time, so the change at the pivot is step pivot itself, without
    // the offset of one that table rows need.
    const std::size_t first = range == SuperpositionRange::kAfterPivot ? pivot : 0;
    const std::size_t last = range == SuperpositionRange::kUpToPivot ? pivot : steps.size() - 1;
    for (std::size_t k = first; k <= last; ++k) {
        const double dq = steps[k].q - (k == 0 ? 0.0 : steps[k - 1].q);
        if (dq != 0.0 && !IsMissing(steps[k].t)) changes.push_back({steps[k].t, dq});
    }
    return changes;
}

std::vector<RateChange> RateChangesWithEffectiveHistory(std::span<const RateStep> steps, std::size_t pivot,
                                                        double tp, double q0) {
    std::vector<RateChange> changes;
    if (pivot >= steps.size()) return changes;
    double rateBefore = 0.0;
    if (tp > 0.0) {
        changes.push_back({steps[pivot].t - tp, q0});
        rateBefore = q0;
    }
    for (std::size_t k = pivot; k < steps.size(); ++k) {
        // Only the pivot step is compared with the replacement rate; later steps follow the
        // recorded ones.
        const double dq = steps[k].q - (k == pivot ? rateBefore : steps[k - 1].q);
        if (dq != 0.0 && !IsMissing(steps[k].t)) changes.push_back({steps[k].t, dq});
    }
    return changes;
}

double PivotRateChange(std::span<const RateStep> steps, std::size_t pivot) {
    if (pivot >= steps.size()) return 0.0;
    return steps[pivot].q - (pivot == 0 ? 0.0 : steps[pivot - 1].q);
}

double SuperpositionTime(std::span<const RateChange> changes, double dqRef, double t) {
    if (dqRef == 0.0 || IsMissing(t)) return kMissingValue;
    double sum = 0.0;
    bool any = false;
    for (const RateChange& c : changes) {
        // The strict comparison keeps log10 away from zero, so a change at exactly t does not
        // count yet.
        if (c.t < t) {
            sum += c.dq * std::log10(t - c.t);
            any = true;
        }
    }
    return any ? sum / dqRef : kMissingValue;
}

double SuperpositionSum(std::span<const RateChange> changes, double t) {
    double sum = 0.0;
    for (const RateChange& c : changes)
        if (c.t < t) sum += c.dq * std::log10(t - c.t);
    return sum;
}

void SuperpositionTimes(std::span<const RateChange> changes, double dqRef, std::span<const double> t,
                        std::span<double> out) {
    const std::size_t n = std::min(t.size(), out.size());
    // Changes before the current time form a prefix that only grows along rising times.
    std::size_t active = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (dqRef == 0.0 || IsMissing(t[i])) {
            out[i] = kMissingValue;
            continue;
        }
        while (active < changes.size() && changes[active].t < t[i]) ++active;
        // Passing only the active prefix spares early rows the later changes. A change out of time
        // order would end the prefix too soon and hide those behind it.
        out[i] = SuperpositionTime(changes.first(active), dqRef, t[i]);
    }
}

}  // namespace korva
