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

void CastClosestCurveVote(std::span<const double> values, double y, std::span<int> counts,
                          const CheckOtherCurvesFn& checkOthers) {
    const int n = static_cast<int>(values.size());
    if (n == 0) return;
    int j = 0;
    while (j < n && values[static_cast<std::size_t>(j)] < y) ++j;
    int closest;
    if (j == n || j == 0) {
        // At or below the first curve: that curve; above every curve: the last one that takes part
        // at the point. It and the curves as close as it get a vote.
        closest = 0;
        if (j == n) {
            closest = n - 1;
            while (closest >= 0 && values[static_cast<std::size_t>(closest)] == kCurveNotTakingPart) --closest;
            if (closest < 0) return;
        }
        ++counts[static_cast<std::size_t>(closest)];
        if (checkOthers) checkOthers(values, counts, closest, n);
        return;
    }
    // Between curve j and the nearest curve below it that takes part at the point: a curve left
    // out by the filters lies between shown curves but is no neighbour to vote against.
    int k = j - 1;
    while (k >= 0 && values[static_cast<std::size_t>(k)] == kCurveNotTakingPart) --k;
    if (k < 0) {
        ++counts[static_cast<std::size_t>(j)];
        if (checkOthers) checkOthers(values, counts, j, n);
        return;
    }
    const double below = y - values[static_cast<std::size_t>(k)];
    const double above = values[static_cast<std::size_t>(j)] - y;
    closest = above < below ? j : k;
    ++counts[static_cast<std::size_t>(closest)];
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
    const std::size_t s = static_cast<std::size_t>(ClosestCurveSampleStride(static_cast<std::int64_t>(n)));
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

// Interpolated value at x between two shifted family points; kCurveNotTakingPart when one is missing.
inline double Between(double v0, double v1, double t) {
    if (IsMissing(v0) || IsMissing(v1)) return kCurveNotTakingPart;
    return v0 + (v1 - v0) * t;
}

inline double Single(double v) { return IsMissing(v) ? kCurveNotTakingPart : v; }

}  // namespace

int FindClosestCurveIndex(const ClosestCurveData& data, const ClosestCurveFamily& family,
                          const CheckOtherCurvesFn& checkOthers) {
    const std::size_t nc = family.curves.size();
    std::size_t m = family.x.size();
    for (const auto& c : family.curves) m = std::min(m, c.size());
    if (nc == 0 || m == 0) return 0;

    // The shifted family, read once: x, and the curve values row by row (row j of curve i at
    // j * nc + i), so that one point reads two neighbouring rows of every curve. A curve that
    // takes no part holds kCurveNotTakingPart in every row (which interpolates to itself); a
    // missing value is held as NaN and its row is marked, so that only points next to a hole pay
    // for the check.
    std::vector<double> xs(m);
    for (std::size_t j = 0; j < m; ++j) xs[j] = family.x[j] + family.dx;
    std::vector<double> rows(m * nc);
    std::vector<std::uint8_t> rowHasHole(m, 0);
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    for (std::size_t i = 0; i < nc; ++i) {
        double* dst = rows.data() + i;
        if (!TakesPart(family, i)) {
            for (std::size_t j = 0; j < m; ++j, dst += nc) *dst = kCurveNotTakingPart;
            continue;
        }
        const double* src = family.curves[i].data();
        for (std::size_t j = 0; j < m; ++j, dst += nc) {
            const double v = src[j] + family.dy;
            const bool bMissing = !(v > kMissingValue);  // at or below the marker, or NaN
            *dst = bMissing ? nan : v;
            rowHasHole[j] |= static_cast<std::uint8_t>(bMissing);
        }
    }
    bool bAscending = true;
    for (std::size_t j = 0; j < m && bAscending; ++j)
        if (std::isnan(xs[j]) || (j > 0 && xs[j] < xs[j - 1])) bAscending = false;

    std::vector<double> values(nc);
    std::vector<int> counts(nc, 0);
    double* const out = values.data();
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
        bool bHole;
        if (j == 0 || j == m ? IsMissing(xs[j == 0 ? 0 : m - 1]) : IsMissing(xs[j - 1]) || IsMissing(xs[j])) {
            std::fill_n(out, nc, kCurveNotTakingPart);  // the family has no x there
            bHole = false;
        } else if (j == 0 || j == m) {
            const std::size_t r = j == 0 ? 0 : m - 1;
            std::copy_n(&rows[r * nc], nc, out);
            bHole = rowHasHole[r] != 0;
        } else {
            const double t = (x - xs[j - 1]) / (xs[j] - xs[j - 1]);
            const double* const r0 = &rows[(j - 1) * nc];
            const double* const r1 = &rows[j * nc];
            for (std::size_t i = 0; i < nc; ++i) out[i] = r0[i] + (r1[i] - r0[i]) * t;
            bHole = (rowHasHole[j - 1] | rowHasHole[j]) != 0;
        }
        if (bHole)
            for (std::size_t i = 0; i < nc; ++i)
                if (std::isnan(out[i])) out[i] = kCurveNotTakingPart;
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
