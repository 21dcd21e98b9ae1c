#include "typecurves/closest_curve.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "support/missing_value.h"

namespace korva {

int ClosestCurveSampleStride(std::int64_t n) {
    if (n <= 1000) return 1;
    if (n <= 2000) return 5;
    if (n <= 5000) return 10;
    if (n <= 10000) return 20;
    if (n <= 20000) return 40;
    if (n <= 50000) return 80;
    if (n <= 70000) return 160;
    if (n <= 100000) return 320;
    if (n <= 200000) return 640;
    if (n <= 300000) return 1280;
    if (n <= 400000) return 2560;
    if (n <= 500000) return 5120;
    if (n <= 1000000) return 10000;
    return 20000;
}

std::vector<ClosestCurveRowRun> ClosestCurveSampleRuns(std::int64_t n) {
    std::vector<ClosestCurveRowRun> runs;
    if (n <= 0) return runs;
    const std::int64_t s = ClosestCurveSampleStride(n);
    if (s == 1) {
        runs.push_back({0, n});
        return runs;
    }
    runs.reserve(static_cast<std::size_t>((n + s - 1) / s));
    for (std::int64_t base = 0; base < n; base += s) runs.push_back({base, std::min<std::int64_t>(2, n - base)});
    return runs;
}

void ClosestCurveWindow(double fMin, double fMax, int iSpecial, int iRangeStart, int iRangeEnd, double fShift,
                        double& fLo, double& fHi) {
    const double w = fMax - fMin;
    switch (iSpecial) {
        case 0:
            fLo = fMin + w * iRangeStart / 100.0;
            fHi = fMin + w * iRangeEnd / 100.0;
            break;
        case 1:
            fLo = fMin;
            fHi = fMin + 0.5 * w;
            break;
        case 2:
            fLo = fMin + 0.5 * w;
            fHi = fMin + w;
            break;
        default:
            fLo = 0.0;
            fHi = 0.0;
            break;
    }
    fLo += fShift;
    fHi += fShift;
}

namespace {

// The vote once the curves around y are known (-1: none on that side).
void VoteAround(std::span<const double> values, double y, std::span<int> counts, const CheckOtherCurvesFn& checkOthers,
                int above, int below) {
    if (above < 0 && below < 0) return;
    if (above < 0 || below < 0) {
        // Above every curve: the highest one; at or below every curve: the lowest one. It and
        // the curves as close as it get a vote.
        const int closest = above < 0 ? below : above;
        ++counts[static_cast<std::size_t>(closest)];
        if (checkOthers) checkOthers(values, counts, closest, static_cast<int>(values.size()));
        return;
    }
    // Between two curves: the nearer one, the lower index on a tie.
    const double dAbove = values[static_cast<std::size_t>(above)] - y;
    const double dBelow = y - values[static_cast<std::size_t>(below)];
    const int closest = dAbove < dBelow ? above : dBelow < dAbove ? below : std::min(above, below);
    ++counts[static_cast<std::size_t>(closest)];
}

}  // namespace

void CastClosestCurveVote(std::span<const double> values, double y, std::span<int> counts,
                          const CheckOtherCurvesFn& checkOthers) {
    const int n = static_cast<int>(values.size());
    int above = -1, below = -1;
    double vAbove = 0.0, vBelow = 0.0;
    for (int i = 0; i < n; ++i) {
        const double v = values[static_cast<std::size_t>(i)];
        if (v == kCurveNotTakingPart) continue;
        if (v >= y) {
            if (above < 0 || v < vAbove) {
                above = i;
                vAbove = v;
            }
        } else if (v < y && (below < 0 || v >= vBelow)) {  // NaN is neither
            below = i;
            vBelow = v;
        }
    }
    VoteAround(values, y, counts, checkOthers, above, below);
}

int ClosestCurveWinner(std::span<const int> counts, std::span<const std::uint8_t> takesPart) {
    int best = 0;
    int bestCount = 0;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        if (!takesPart.empty() && (i >= takesPart.size() || !takesPart[i])) continue;
        if (counts[i] > bestCount) {
            bestCount = counts[i];
            best = static_cast<int>(i);
        }
    }
    return best;
}

namespace {

bool TakesPart(const ClosestCurveFamily& f, std::size_t i) {
    return f.takesPart.empty() || (i < f.takesPart.size() && f.takesPart[i] != 0);
}

// Visits the sampled data points that vote: inside the window, x and y present, y within the limit.
template <class Visit>
void ForEachVotingPoint(const ClosestCurveData& data, Visit&& visit) {
    const std::size_t n = std::min(data.x.size(), data.y.size());
    const std::size_t s =
        data.bSampled ? 1 : static_cast<std::size_t>(ClosestCurveSampleStride(static_cast<std::int64_t>(n)));
    auto one = [&](std::size_t r) {
        const double x = data.x[r];
        const double y = data.y[r];
        if (IsMissing(x) || IsMissing(y)) return;
        if (x < data.fWindowLo || x > data.fWindowHi) return;
        if (y > kClosestCurveDataLimit) return;
        visit(x, y);
    };
    for (std::size_t base = 0; base < n; base += s) {
        one(base);
        if (s > 1 && base + 1 < n) one(base + 1);
    }
}

// Linear interpolation between two rows, a fraction t (0 < t <= 1) of the way from v0 to v1, in
// a form that keeps order: rows whose values do not fall from curve to curve give values that do
// not fall, to the last bit (each product and the sum round monotonically); t = 1 gives v1 itself.
inline double Interpolate(double v0, double v1, double t) { return v0 * (1.0 - t) + v1 * t; }

// Interpolated value at x between two shifted family points; kCurveNotTakingPart when one is missing.
inline double Between(double v0, double v1, double t) {
    if (IsMissing(v0) || IsMissing(v1)) return kCurveNotTakingPart;
    return Interpolate(v0, v1, t);
}

inline double Single(double v) { return IsMissing(v) ? kCurveNotTakingPart : v; }

// Order of the values of the curves that take part, from curve to curve, at a row.
enum class CurveOrder : std::uint8_t { kNone, kRising, kFalling };

// The vote of a point between rows r0 and r1 (fraction t) where the curves that take part
// (`takers`, in index order) are in one order and none is missing: the curves around y are found
// by a binary search over them, with the answer of CastClosestCurveVote. Only the values the
// search reads are interpolated into `out` (all of them when the curves as close as an extreme
// one are looked for).
void CastOrderedVote(const double* r0, const double* r1, double t, const std::uint8_t* part,
                     std::span<const int> takers, std::span<double> out, CurveOrder order, double y,
                     std::span<int> counts, const CheckOtherCurvesFn& checkOthers) {
    const int n = static_cast<int>(out.size());
    double* const v = out.data();
    // A curve that takes no part holds the lowest value: below y, whatever y is above it.
    auto at = [&](int i) { return v[i] = part[i] ? Interpolate(r0[i], r1[i], t) : kCurveNotTakingPart; };
    auto takesPart = [part](int i) { return part[i] != 0; };
    const int nt = static_cast<int>(takers.size());
    // The first of the curves that take part whose value is below y (rising: at or above y),
    // where the values that answer true come first.
    auto firstFalse = [&](auto&& pred) {
        int lo = 0, hi = nt;
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            if (pred(at(takers[static_cast<std::size_t>(mid)]))) lo = mid + 1;
            else hi = mid;
        }
        return lo;
    };
    int above, below;
    if (order == CurveOrder::kRising) {
        // The first value at or above y; the curve that takes part before it.
        const int k = firstFalse([y](double val) { return !(val >= y); });
        above = k < nt ? takers[static_cast<std::size_t>(k)] : -1;
        below = k > 0 ? takers[static_cast<std::size_t>(k) - 1] : -1;
    } else {
        // The values at or above y come first: the last of them and back to the first of its
        // equal values; after it the first curve that takes part, and on over its equal values.
        const int k = firstFalse([y](double val) { return val >= y; });
        above = k > 0 ? takers[static_cast<std::size_t>(k) - 1] : -1;
        below = k < nt ? takers[static_cast<std::size_t>(k)] : -1;
        if (below >= 0) {
            at(below);
            for (int j = below + 1; j < n && (!takesPart(j) || at(j) == v[below]); ++j)
                if (takesPart(j)) below = j;
        }
        if (above >= 0) {
            at(above);
            for (int j = above - 1; j >= 0 && (!takesPart(j) || at(j) == v[above]); --j)
                if (takesPart(j)) above = j;
        }
    }
    if (above >= 0) at(above);
    if (below >= 0) at(below);
    if ((above < 0 || below < 0) && checkOthers)
        for (int i = 0; i < n; ++i) at(i);
    VoteAround(out, y, counts, checkOthers, above, below);
}

}  // namespace

int FindClosestCurveIndex(const ClosestCurveData& data, const ClosestCurveFamily& family,
                          const CheckOtherCurvesFn& checkOthers) {
    const std::size_t nc = family.curves.size();
    std::size_t m = family.x.size();
    for (const auto& c : family.curves) m = std::min(m, c.size());
    if (nc == 0 || m == 0) return 0;

    // The shifted family, read once: x, and the curve values row by row (row j of curve i at
    // j * nc + i), so that one point reads two neighbouring rows of every curve. A curve that
    // takes no part gets kCurveNotTakingPart at every point; a missing value is held as NaN and
    // its row is marked, so that only points next to a hole pay for the check. The order of the
    // curves that take part is noted row by row (bit 1: somewhere a curve's value lies below the
    // one of the curve before it; bit 2: above it): between two rows of one order, interpolated
    // values keep it.
    std::vector<double> xs(m);
    for (std::size_t j = 0; j < m; ++j) xs[j] = family.x[j] + family.dx;
    std::vector<std::uint8_t> part(nc);
    std::vector<int> takers;
    for (std::size_t i = 0; i < nc; ++i) {
        part[i] = TakesPart(family, i) ? 1 : 0;
        if (part[i]) takers.push_back(static_cast<int>(i));
    }
    std::vector<double> rows(m * nc);
    std::vector<std::uint8_t> rowHasHole(m, 0);
    std::vector<std::uint8_t> rowTurns(m, 0);
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<const double*> src(nc);
    for (std::size_t i = 0; i < nc; ++i) src[i] = family.curves[i].data();
    // Row by row, so that each row is written in one sweep and its order kept in registers.
    for (std::size_t j = 0; j < m; ++j) {
        double* dst = rows.data() + j * nc;
        unsigned hole = 0, turns = 0;
        double p = 0.0;
        bool bPrev = false;  // a curve before this one takes part
        for (std::size_t i = 0; i < nc; ++i) {
            if (!part[i]) {
                dst[i] = kCurveNotTakingPart;
                continue;
            }
            const double v = src[i][j] + family.dy;
            const bool bMissing = !(v > kMissingValue);  // at or below the marker, or NaN
            const double held = bMissing ? nan : v;
            dst[i] = held;
            hole |= static_cast<unsigned>(bMissing);
            if (bPrev) turns |= static_cast<unsigned>(held < p) | (static_cast<unsigned>(held > p) << 1);
            p = held;
            bPrev = true;
        }
        rowHasHole[j] = static_cast<std::uint8_t>(hole);
        rowTurns[j] = static_cast<std::uint8_t>(turns);
    }
    auto orderOf = [&](std::size_t j) {
        if (rowHasHole[j]) return CurveOrder::kNone;
        return rowTurns[j] == 1 ? CurveOrder::kFalling : rowTurns[j] == 3 ? CurveOrder::kNone : CurveOrder::kRising;
    };
    bool bAscending = true;
    for (std::size_t j = 0; j < m && bAscending; ++j)
        if (std::isnan(xs[j]) || (j > 0 && xs[j] < xs[j - 1])) bAscending = false;

    std::vector<double> values(nc);
    std::vector<int> counts(nc, 0);
    ForEachVotingPoint(data, [&](double x, double y) {
        // First row whose shifted x is not below the point's.
        std::size_t j;
        if (bAscending) {
            j = static_cast<std::size_t>(std::partition_point(xs.begin(), xs.end(), [x](double v) { return v < x; }) -
                                         xs.begin());
        } else {
            j = 0;
            while (j < m && xs[j] < x) ++j;
        }
        const bool bEnd = j == 0 || j == m;
        if (bEnd ? IsMissing(xs[j == 0 ? 0 : m - 1]) : IsMissing(xs[j - 1]) || IsMissing(xs[j]))
            return;  // the family has no x there: no curve takes part
        // Before the first row or after the last, that row's values (t = 1 gives them exactly).
        const std::size_t j0 = bEnd ? (j == 0 ? 0 : m - 1) : j - 1;
        const std::size_t j1 = bEnd ? j0 : j;
        const double t = bEnd ? 1.0 : (x - xs[j0]) / (xs[j1] - xs[j0]);
        const double* const r0 = &rows[j0 * nc];
        const double* const r1 = &rows[j1 * nc];
        const CurveOrder order = orderOf(j0) == orderOf(j1) ? orderOf(j0) : CurveOrder::kNone;
        if (order != CurveOrder::kNone && y > kCurveNotTakingPart) {
            CastOrderedVote(r0, r1, t, part.data(), takers, values, order, y, counts, checkOthers);
            return;
        }
        for (std::size_t i = 0; i < nc; ++i) {
            const double v = Interpolate(r0[i], r1[i], t);
            values[i] = !part[i] || std::isnan(v) ? kCurveNotTakingPart : v;
        }
        CastClosestCurveVote(values, y, counts, checkOthers);
    });
    return ClosestCurveWinner(counts, family.takesPart);
}

int FindClosestCurveIndexWalk(const ClosestCurveData& data, const ClosestCurveFamily& family,
                              const CheckOtherCurvesFn& checkOthers) {
    const std::size_t nc = family.curves.size();
    std::size_t m = family.x.size();
    for (const auto& c : family.curves) m = std::min(m, c.size());
    if (nc == 0 || m == 0) return 0;

    std::vector<double> values(nc);
    std::vector<int> counts(nc, 0);
    ForEachVotingPoint(data, [&](double x, double y) {
        for (std::size_t i = 0; i < nc; ++i) {
            if (!TakesPart(family, i)) {
                values[i] = kCurveNotTakingPart;
                continue;
            }
            const auto& c = family.curves[i];
            std::size_t j = 0;
            while (j < m && family.x[j] + family.dx < x) ++j;
            const bool bNoX = j == 0 || j == m ? IsMissing(family.x[j == 0 ? 0 : m - 1] + family.dx)
                                               : IsMissing(family.x[j - 1] + family.dx) || IsMissing(family.x[j] + family.dx);
            if (bNoX) {
                values[i] = kCurveNotTakingPart;
            } else if (j == 0) {
                values[i] = Single(c[0] + family.dy);
            } else if (j == m) {
                values[i] = Single(c[m - 1] + family.dy);
            } else {
                const double x0 = family.x[j - 1] + family.dx;
                const double x1 = family.x[j] + family.dx;
                const double t = (x - x0) / (x1 - x0);
                values[i] = Between(c[j - 1] + family.dy, c[j] + family.dy, t);
            }
        }
        CastClosestCurveVote(values, y, counts, checkOthers);
    });
    return ClosestCurveWinner(counts, family.takesPart);
}

}  // namespace korva
