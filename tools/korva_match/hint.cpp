// Radial flow found on the derivative as an engineer finds it: after the storage hump, the lowest
// stretch of half a log cycle or more where the derivative neither climbs nor falls and scatters
// little.
#include "korva_match/hint.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <vector>

namespace korva::match {

namespace {

// A fall of 15 % from a maximum of the derivative marks the storage hump.
constexpr double kHumpFall = 0.0706;  // log10(1 / 0.85)
// A flat stretch: a log-log slope within 0.12 and every point within 12 % of its mean.
constexpr double kMaxSlope = 0.12;
constexpr double kMaxDeviation = 0.05;  // log10(1.12)

// Running sums over a window of points in log-log coordinates (y taken from an offset, so that
// the variance of a nearly flat stretch keeps its digits).
struct Sums {
    double n = 0, x = 0, y = 0, xx = 0, xy = 0, yy = 0;
    void Add(double px, double py, double sign) {
        n += sign, x += sign * px, y += sign * py, xx += sign * px * px, xy += sign * px * py, yy += sign * py * py;
    }
    double Slope() const {
        const double d = n * xx - x * x;
        return d > 0.0 ? (n * xy - x * y) / d : 0.0;
    }
    double Mean() const { return y / n; }
    double Spread() const { return std::sqrt(std::max(0.0, yy / n - Mean() * Mean())); }
};

// Maximum and minimum of a sliding window, each in amortised constant time.
class WindowExtremes {
public:
    explicit WindowExtremes(const std::vector<double>& v) : v_(v) {}
    void Push(std::size_t i) {
        while (!max_.empty() && v_[max_.back()] <= v_[i]) max_.pop_back();
        while (!min_.empty() && v_[min_.back()] >= v_[i]) min_.pop_back();
        max_.push_back(i), min_.push_back(i);
    }
    void Pop(std::size_t i) {
        if (!max_.empty() && max_.front() == i) max_.pop_front();
        if (!min_.empty() && min_.front() == i) min_.pop_front();
    }
    double Max() const { return v_[max_.front()]; }
    double Min() const { return v_[min_.front()]; }

private:
    const std::vector<double>& v_;
    std::deque<std::size_t> max_, min_;
};

double Median(std::vector<double> v) {
    const auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    std::nth_element(v.begin(), mid, v.end());
    if (v.size() % 2 == 1) return *mid;
    return 0.5 * (*mid + *std::max_element(v.begin(), mid));
}

// Data points closer than this in log10 of time are taken once.
constexpr double kFitSpacing = 0.01;
// The match point is sought every 0.02 decade along x, then to 0.001 decade about the best.
constexpr double kCoarseStep = 0.02;
constexpr double kFineStep = 0.001;
// Curves read between two neighbours: tenths of the way.
constexpr std::size_t kBetweenCurves = 10;

}  // namespace

namespace {

// The derivative in log-log coordinates after the storage hump, and its flat stretches in time
// order (each the flattest window of a run of flat ones, with its level as a log10).
struct FlatStretches {
    std::vector<double> x, y;  // log10 of time and derivative, y from y0
    double y0 = 0.0;
    std::size_t start = 0;  // the first point after the hump
    struct Stretch {
        std::size_t from = 0, to = 0;  // the flattest window: points [from, to)
        double level = 0.0;            // the median of that window
    };
    std::vector<Stretch> stretches;

    // A stretch as the hint gives it: the window and the points beside it within 12 % of its
    // level, at its level.
    RadialStretch Shown(const Stretch& st) const {
        std::size_t from = st.from, to = st.to;
        while (from > start && std::fabs(y[from - 1] - st.level) <= kMaxDeviation) --from;
        while (to < x.size() && std::fabs(y[to] - st.level) <= kMaxDeviation) ++to;
        RadialStretch s;
        s.tFrom = std::pow(10.0, x[from]);
        s.tTo = std::pow(10.0, x[to - 1]);
        s.level = std::pow(10.0, st.level + y0);
        s.points = static_cast<int>(to - from);
        return s;
    }
    // The index of the lowest stretch; stretches must not be empty.
    std::size_t Lowest() const {
        std::size_t l = 0;
        for (std::size_t i = 1; i < stretches.size(); ++i)
            if (stretches[i].level < stretches[l].level) l = i;
        return l;
    }
};

FlatStretches FindFlatStretches(std::span<const DerivativePoint> points) {
    FlatStretches f;
    std::vector<double>& x = f.x;
    std::vector<double>& y = f.y;
    for (const DerivativePoint& p : points)
        if (std::isfinite(p.t) && std::isfinite(p.value) && p.t > 0.0 && p.value > 0.0) {
            x.push_back(std::log10(p.t));
            y.push_back(std::log10(p.value));
        }
    const std::size_t n = x.size();
    if (n < 3) {
        f.start = n;
        return f;
    }
    f.y0 = y.front();
    for (double& v : y) v -= f.y0;

    // The storage hump: the first maximum the derivative then falls from by 15 % without climbing
    // back above it within half a log cycle (a fall that it climbs back from is the scatter of
    // the early points, where the pressure change is small). Where the derivative never falls so,
    // it climbs straight to radial flow and the search starts at once.
    std::size_t start = 0;
    for (std::size_t j = 0, peak = 0; j < n; ++j) {
        if (y[j] >= y[peak]) {
            peak = j;
            continue;
        }
        if (y[peak] - y[j] < kHumpFall) continue;
        std::size_t k = j + 1;
        while (k < n && x[k] - x[j] <= kRadialMinCycles && y[k] < y[peak]) ++k;
        if (k < n && x[k] - x[j] <= kRadialMinCycles) {
            peak = j = k;  // climbed back: the search goes on from there
            continue;
        }
        start = peak + 1;
        break;
    }
    f.start = start;

    // Windows of at least half a log cycle from each point on; runs of flat ones, each with its
    // flattest window.
    struct Run {
        std::size_t from = 0, to = 0;  // the flattest window
        double spread = std::numeric_limits<double>::infinity();
    };
    std::vector<Run> runs;
    bool bInRun = false;
    Sums sums;
    WindowExtremes extremes(y);
    std::size_t end = start;  // one past the window's last point
    for (std::size_t i = start; i < n; ++i) {
        while (end < n && (end <= i || x[end - 1] - x[i] < kRadialMinCycles)) {
            sums.Add(x[end], y[end], 1.0);
            extremes.Push(end);
            ++end;
        }
        if (x[end - 1] - x[i] < kRadialMinCycles || sums.n < 3) break;  // the rest is shorter
        const double mean = sums.Mean();
        const bool bFlat = std::fabs(sums.Slope()) <= kMaxSlope &&
                           std::max(extremes.Max() - mean, mean - extremes.Min()) <= kMaxDeviation;
        if (bFlat) {
            if (!bInRun) runs.emplace_back();
            if (sums.Spread() < runs.back().spread) runs.back() = {i, end, sums.Spread()};
        }
        bInRun = bFlat;
        sums.Add(x[i], y[i], -1.0);
        extremes.Pop(i);
    }
    for (const Run& r : runs)
        f.stretches.push_back(
            {r.from, r.to,
             Median({y.begin() + static_cast<std::ptrdiff_t>(r.from), y.begin() + static_cast<std::ptrdiff_t>(r.to)})});
    return f;
}

// Two levels of the derivative that are different regimes, not one with its scatter: 25 % apart.
constexpr double kDistinctLevels = 0.0969;  // log10(1.25)

}  // namespace

std::optional<RadialStretch> FindRadialFlow(std::span<const DerivativePoint> points) {
    // Radial flow is the lowest of them: before it the storage hump's decline lies above it,
    // after it boundaries raise the derivative.
    const FlatStretches f = FindFlatStretches(points);
    if (f.stretches.empty()) return std::nullopt;
    return f.Shown(f.stretches[f.Lowest()]);
}

DoublePorosityFlow FindDoublePorosityFlow(std::span<const DerivativePoint> points) {
    const FlatStretches f = FindFlatStretches(points);
    DoublePorosityFlow out;
    if (f.stretches.empty()) return out;
    const std::size_t lowest = f.Lowest();
    const double troughLevel = f.stretches[lowest].level;
    for (std::size_t i = lowest + 1; i < f.stretches.size(); ++i)
        if (f.stretches[i].level - troughLevel >= kDistinctLevels) {
            // The first stretch above the trough (a boundary may raise the level again later).
            out.radial = f.Shown(f.stretches[i]);
            out.transition = f.Shown(f.stretches[lowest]);
            return out;
        }
    // No stretch after the lowest lies clearly above it: the last is radial flow, and the trough,
    // if any, lies before it without a flat stretch of its own.
    const FlatStretches::Stretch& radial = f.stretches.back();
    out.radial = f.Shown(radial);
    std::size_t low = f.start;
    for (std::size_t i = f.start; i < radial.from; ++i)
        if (f.y[i] < f.y[low]) low = i;
    if (low < radial.from && radial.level - f.y[low] >= kDistinctLevels) {
        RadialStretch t;
        t.tFrom = t.tTo = std::pow(10.0, f.x[low]);
        t.level = std::pow(10.0, f.y[low] + f.y0);
        t.points = 1;
        out.transition = t;
    }
    return out;
}

std::optional<FamilyFit> FitFamily(const LogFamily& family, std::span<const LogLogPoint> points, double tTo,
                                   double minYShift, double maxYShift) {
    struct Logs {
        double t, dp, derivative;  // derivative NaN where none
    };
    std::vector<Logs> data;
    for (const LogLogPoint& p : points) {
        if (!(std::isfinite(p.te) && p.te > 0.0 && p.te <= tTo * (1.0 + 1e-12) && std::isfinite(p.dp) && p.dp > 0.0)) continue;
        const double lt = std::log10(p.te);
        if (!data.empty() && lt < data.back().t + kFitSpacing) continue;
        const bool bDerivative = std::isfinite(p.derivative) && p.derivative > 0.0;
        data.push_back({lt, std::log10(p.dp), bDerivative ? std::log10(p.derivative) : std::nan("")});
    }
    const std::vector<double>& fx = family.x;
    const std::size_t nx = fx.size();
    if (data.size() < 5 || nx < 2 || family.pd.empty()) return std::nullopt;
    const double lo = fx.front() - data.front().t, hi = fx.back() - data.back().t;  // shifts that hold every point
    if (!(lo <= hi)) return std::nullopt;

    // Where each point falls in the family's x at a shift: the row before it and the fraction
    // of the way to the next; the same for every curve.
    struct Bracket {
        std::size_t i = 0;
        double w = 0.0;
    };
    std::vector<Bracket> at(data.size());
    auto place = [&](double shift) {
        std::size_t i = 0;
        for (std::size_t k = 0; k < data.size(); ++k) {
            const double x = data[k].t + shift;
            while (i + 2 < nx && fx[i + 1] <= x) ++i;
            const double dx = fx[i + 1] - fx[i];
            at[k] = {i, dx > 0.0 ? std::clamp((x - fx[i]) / dx, 0.0, 1.0) : 0.0};
        }
    };
    auto value = [&](const std::vector<double>& column, const Bracket& b) {
        return column[b.i] + b.w * (column[b.i + 1] - column[b.i]);
    };
    // The mean square of the residuals about their mean (the y shift); infinite where the curve
    // lacks a pD at a point.
    struct Score {
        double mse = std::numeric_limits<double>::infinity(), yShift = 0.0, xShift = 0.0;
        int n = 0;
    };
    // Between two neighbouring curves as an engineer reads between them: a curve a fraction of
    // the way from one to the next, in log10.
    const std::size_t curves = family.pd.size();
    const bool bDerivative = family.derivative.size() == curves;
    for (std::size_t c = 0; c < curves; ++c)
        if (family.pd[c].size() < nx || (bDerivative && family.derivative[c].size() < nx)) return std::nullopt;
    const std::size_t steps = curves > 1 ? (curves - 1) * kBetweenCurves + 1 : 1;
    auto blend = [&](const std::vector<std::vector<double>>& columns, std::size_t v, const Bracket& b) {
        const std::size_t c = v / kBetweenCurves, part = v % kBetweenCurves;
        const double a = value(columns[c], b);
        if (part == 0) return a;
        const double w = static_cast<double>(part) / kBetweenCurves;
        return a + w * (value(columns[c + 1], b) - a);
    };
    std::vector<double> r;
    auto score = [&](std::size_t v, double shift) {
        Score s;
        s.xShift = shift;
        r.clear();
        for (std::size_t k = 0; k < data.size(); ++k) {
            const double p = blend(family.pd, v, at[k]);
            if (!std::isfinite(p)) return s;
            r.push_back(p - data[k].dp);
            if (bDerivative && std::isfinite(data[k].derivative))
                if (const double d = blend(family.derivative, v, at[k]); std::isfinite(d)) r.push_back(d - data[k].derivative);
        }
        double mean = 0.0;
        for (double residual : r) mean += residual;
        mean /= static_cast<double>(r.size());
        double sq = 0.0;
        for (double residual : r) sq += (residual - mean) * (residual - mean);
        s.yShift = std::clamp(mean, minYShift, maxYShift);
        s.mse = sq / static_cast<double>(r.size()) + (s.yShift - mean) * (s.yShift - mean);
        s.n = static_cast<int>(r.size());
        return s;
    };

    // Every curve over the whole range of shifts; then between the best one's neighbours; then
    // each of those to the finer step about its best shift.
    std::vector<Score> best(steps);
    auto sweep = [&](std::size_t from, std::size_t to, std::size_t every) {
        const int coarse = static_cast<int>(std::floor((hi - lo) / kCoarseStep));
        for (int step = 0; step <= coarse; ++step) {
            const double shift = lo + step * kCoarseStep;
            place(shift);
            for (std::size_t v = from; v <= to; v += every)
                if (Score s = score(v, shift); s.mse < best[v].mse) best[v] = s;
        }
    };
    auto bestOf = [&](std::size_t from, std::size_t to) {
        std::size_t b = from;
        for (std::size_t v = from; v <= to; ++v)
            if (best[v].mse < best[b].mse) b = v;
        return b;
    };
    sweep(0, steps - 1, kBetweenCurves);
    const std::size_t whole = bestOf(0, steps - 1);
    if (!std::isfinite(best[whole].mse)) return std::nullopt;
    const std::size_t from = whole >= kBetweenCurves ? whole - kBetweenCurves : 0;
    const std::size_t to = std::min(steps - 1, whole + kBetweenCurves);
    sweep(from, to, 1);
    for (std::size_t v = from; v <= to; ++v) {
        if (!std::isfinite(best[v].mse)) continue;
        const double centre = best[v].xShift;
        for (int step = -20; step <= 20; ++step) {
            const double shift = centre + step * kFineStep;
            if (shift < lo || shift > hi) continue;
            place(shift);
            if (Score s = score(v, shift); s.mse < best[v].mse) best[v] = s;
        }
    }
    const std::size_t curve = bestOf(from, to);
    const Score found = best[curve];
    if (!std::isfinite(found.mse)) return std::nullopt;
    FamilyFit fit;
    fit.curve = (curve + kBetweenCurves / 2) / kBetweenCurves;  // the family's curve nearest the fit
    fit.xShift = found.xShift;
    fit.yShift = found.yShift;
    fit.rms = std::sqrt(found.mse);
    fit.points = found.n;
    return fit;
}

}  // namespace korva::match
