// The closest-curve search over 100 curves (with their derivatives: a family of 201 columns) of
// 200 rows and 1000 data points: the fast search against the per-curve walk from the first row,
// and against one plain interpolation pass of every point into every curve. Compare the times of
// one run: walk / search (goal at least 20), search / plain pass (goal at most 2).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "typecurves/closest_curve.h"

namespace {

using namespace korva;

constexpr int kCurves = 100;
constexpr int kRows = 200;
constexpr int kPoints = 1000;

void Within005(std::span<const double> v, std::span<int> counts, int iClosest, int n) {
    for (int i = 0; i < n; ++i)
        if (i != iClosest && std::fabs(v[static_cast<std::size_t>(i)] - v[static_cast<std::size_t>(iClosest)]) < 0.05)
            ++counts[static_cast<std::size_t>(i)];
}

struct Setup {
    std::vector<double> fx;
    std::vector<std::vector<double>> cols;  // 100 Pd curves then 100 derivatives
    std::vector<std::span<const double>> derivatives;
    std::vector<double> x, y;
    CheckOtherCurvesFn rule = Within005;
    Setup() {
        fx.resize(kRows);
        for (int j = 0; j < kRows; ++j) fx[static_cast<std::size_t>(j)] = -2.0 + 9.0 * j / (kRows - 1);
        cols.resize(2 * kCurves);
        for (int i = 0; i < kCurves; ++i) {
            auto& pd = cols[static_cast<std::size_t>(i)];
            auto& der = cols[static_cast<std::size_t>(kCurves + i)];
            pd.resize(kRows);
            der.resize(kRows);
            // A storage-like family parameter falling with the index, so that the curves rise with it.
            const double cd = std::pow(10.0, 7.0 - 8.0 * i / kCurves);
            for (int j = 0; j < kRows; ++j) {
                const double td = std::pow(10.0, fx[static_cast<std::size_t>(j)]);
                pd[static_cast<std::size_t>(j)] = std::log10(0.5 * std::log(1.0 + td / cd) + 0.01 + td / (td + cd));
                der[static_cast<std::size_t>(j)] = std::log10(0.5 * td / (td + cd) + 0.05 * cd / (td + cd) + 1e-3);
            }
        }
        for (int i = 0; i < kCurves; ++i) derivatives.push_back(cols[static_cast<std::size_t>(kCurves + i)]);
        x.resize(kPoints);
        y.resize(kPoints);
        for (int k = 0; k < kPoints; ++k) {
            x[static_cast<std::size_t>(k)] = -1.5 + 8.0 * k / (kPoints - 1);
            const auto j = static_cast<std::size_t>(
                std::upper_bound(fx.begin(), fx.end(), x[static_cast<std::size_t>(k)]) - fx.begin()) - 1;
            y[static_cast<std::size_t>(k)] = derivatives[37][j] + 0.01 * std::sin(0.1 * k);
        }
    }
    ClosestCurveFamily family() const { return {fx, derivatives, {}, 0.0, 0.0}; }
    ClosestCurveData data() const { return {x, y, -2.0, 7.0}; }
};

const Setup& S() {
    static const Setup s;
    return s;
}

void BM_ClosestCurveWalk(benchmark::State& state) {
    const Setup& s = S();
    // Both searches find the curve the data were made from.
    state.counters["curve"] = FindClosestCurveIndexWalk(s.data(), s.family(), s.rule);
    for (auto _ : state) benchmark::DoNotOptimize(FindClosestCurveIndexWalk(s.data(), s.family(), s.rule));
}
BENCHMARK(BM_ClosestCurveWalk)->Unit(benchmark::kMicrosecond);

void BM_ClosestCurveSearch(benchmark::State& state) {
    const Setup& s = S();
    state.counters["curve"] = FindClosestCurveIndex(s.data(), s.family(), s.rule);
    for (auto _ : state) benchmark::DoNotOptimize(FindClosestCurveIndex(s.data(), s.family(), s.rule));
}
BENCHMARK(BM_ClosestCurveSearch)->Unit(benchmark::kMicrosecond);

// One plain pass: every point into every curve by binary search and linear interpolation, no vote.
void BM_PlainInterpolationPass(benchmark::State& state) {
    const Setup& s = S();
    std::vector<double> out(static_cast<std::size_t>(kCurves));
    for (auto _ : state) {
        for (std::size_t k = 0; k < s.x.size(); ++k) {
            const double xv = s.x[k];
            auto j = static_cast<std::size_t>(std::lower_bound(s.fx.begin(), s.fx.end(), xv) - s.fx.begin());
            j = std::clamp<std::size_t>(j, 1, s.fx.size() - 1);
            const double t = (xv - s.fx[j - 1]) / (s.fx[j] - s.fx[j - 1]);
            for (std::size_t i = 0; i < s.derivatives.size(); ++i) {
                const auto& c = s.derivatives[i];
                out[i] = c[j - 1] + (c[j] - c[j - 1]) * t;
            }
            benchmark::DoNotOptimize(out.data());
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainInterpolationPass)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
