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

}  // namespace

std::optional<RadialStretch> FindRadialFlow(std::span<const DerivativePoint> points) {
    std::vector<double> x, y;
    for (const DerivativePoint& p : points)
        if (std::isfinite(p.t) && std::isfinite(p.value) && p.t > 0.0 && p.value > 0.0) {
            x.push_back(std::log10(p.t));
            y.push_back(std::log10(p.value));
        }
    const std::size_t n = x.size();
    if (n < 3) return std::nullopt;
    const double y0 = y.front();
    for (double& v : y) v -= y0;

    // The storage hump: the first maximum the derivative then falls from by 15 %. Where the
    // derivative never falls so, it climbs straight to radial flow and the search starts at once.
    std::size_t start = 0;
    for (std::size_t j = 0, peak = 0; j < n; ++j) {
        if (y[j] >= y[peak]) peak = j;
        else if (y[peak] - y[j] >= kHumpFall) {
            start = peak + 1;
            break;
        }
    }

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

    // Radial flow is the lowest of them: before it the storage hump's decline lies above it,
    // after it boundaries raise the derivative. Its level is the median of the run's flattest
    // window; the stretch that window and the points beside it within 12 % of the level.
    std::optional<double> level;
    std::size_t from = 0, to = 0;
    for (const Run& r : runs) {
        const double m = Median({y.begin() + static_cast<std::ptrdiff_t>(r.from), y.begin() + static_cast<std::ptrdiff_t>(r.to)});
        if (!level || m < *level) level = m, from = r.from, to = r.to;
    }
    if (!level) return std::nullopt;
    while (from > start && std::fabs(y[from - 1] - *level) <= kMaxDeviation) --from;
    while (to < n && std::fabs(y[to] - *level) <= kMaxDeviation) ++to;
    RadialStretch s;
    s.tFrom = std::pow(10.0, x[from]);
    s.tTo = std::pow(10.0, x[to - 1]);
    s.level = std::pow(10.0, *level + y0);
    s.points = static_cast<int>(to - from);
    return s;
}

}  // namespace korva::match
