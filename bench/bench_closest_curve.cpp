// The closest-curve search over 100 curves (with their derivatives: a family of 201 columns) of
// 200 rows and 1000 data points: the fast search against the per-curve walk from the first row,
// and against one plain interpolation pass of every point into every curve. Compare the times of
// one run: walk / search (goal at least 20), search / plain pass (goal at most 2). The drag step is
// one RedrawTypeCurves step of the engine on the same family and 1000 data rows (movement, search,
// stage record, and the overlay handed to the plot), against the same plain pass (goal at most 2).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "core/CKorvaGlobalData.h"
#include "data/tpr_records.h"
#include "platform/plot/CFrmMDIChildTemplate.h"
#include "platform/plot/CHeadlessPlot.h"
#include "platform/utils/CKorUtils.h"
#include "typecurves/closest_curve.h"

namespace {

using namespace korva;

constexpr int kCurves = 100;
constexpr int kRows = 200;
constexpr int kPoints = 1000;
constexpr int kDragCurves = 99;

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

// The engine at a drag of the overlay: a type-curve plot with its window, 1000 data rows, the family
// of the setup above (Pd curves and their derivatives) drawn as the overlay, real-time updates on.
struct DragEngine {
    std::shared_ptr<CKorvaGlobalData> e;
    std::shared_ptr<CHeadlessPlot> plot;
    DragEngine() {
        const Setup& s = S();
        e = std::make_shared<CKorvaGlobalData>(std::make_shared<CKorUtils>());
        TPRPtr a;
        e->bCreateTPR(a, 2, 3, true);
        a->iPressureColumn = 1;
        a->iRateColumn = 2;
        WELL& w = e->Reservoir.lpWells[0];
        w.lpTPR.assign(1, a);
        w.iNoOfTPR = 1;
        w.iAnalysisTPR = 0;
        e->iCurrentWell = 0;
        e->iCurrentLayer = 0;
        e->iCurrentPlot = e->AddNewGraph(8, 0);
        plot = std::make_shared<CHeadlessPlot>();
        plot->AddXAxis("X1", true);
        plot->AddYAxis("Y1", true);
        plot->SetXAxisMin("X1", 1e-3);
        plot->SetXAxisSpan("X1", 1e8 - 1e-3);
        plot->SetYAxisMin("Y1", 1e-3);
        plot->SetYAxisSpan("Y1", 1e2 - 1e-3);
        plot->SetAxisScale("X1", true);
        plot->SetAxisScale("Y1", true);
        auto graph = e->CurrentGraph();
        graph->CobjFrmChildTemplate = std::make_shared<CFrmMDIChildTemplate>(plot);
        for (int k : {0, 1}) {
            graph->arrAXIS[static_cast<std::size_t>(k)].iflags |= 64 | 128;
            graph->arrAXIS[static_cast<std::size_t>(k)].axisNameID = k == 0 ? "X1" : "Y1";
            graph->arrAXIS[static_cast<std::size_t>(k)].iUnitID1 = -999;
            graph->arrAXIS[static_cast<std::size_t>(k)].iUnitID2 = -999;
        }
        // A table holds at most 200 columns: 99 curves with their derivatives and x.
        TPRPtr family;
        if (!e->bCreateTPR(family, kRows, 2 * kDragCurves + 1, true)) return;
        for (int c = 0; c <= 2 * kDragCurves; ++c) {
            const int src = c == 0 ? 0 : (c <= kDragCurves ? c - 1 : kCurves + c - kDragCurves - 1);
            const std::vector<double>& v = c == 0 ? s.fx : s.cols[static_cast<std::size_t>(src)];
            e->bPutRowData(*family, 0, kRows - 1, 1, std::span<const int>(&c, 1), v);
            family->lpColData[static_cast<std::size_t>(c)]->szDataName = std::to_string(c);
        }
        e->lpTCFamilyTPR = family;
        e->iDeriv = 2;
        e->iPdCurves = 1;
        e->iModel = 1;
        e->iMethod = 0;
        e->iStage = 0;
        e->iStageStatus.assign(5, 127);
        e->iStageStatus[0] = 0;  // a free stage; no results are set up (the first stage stays 127
        e->iFirstStage = 1;      // for them), so the step measures movement, search and record
        TPRPtr data;
        if (!e->bCreateTPR(data, kPoints, 5, true)) return;
        // Data on Pd curve 37 (column 1) and its derivative (columns 3 and 4), so that a one-pixel
        // step keeps the closest curve, as most steps of a drag do.
        std::vector<double> pd(kPoints);
        for (int k = 0; k < kPoints; ++k) {
            const auto j = static_cast<std::size_t>(
                std::upper_bound(s.fx.begin(), s.fx.end(), s.x[static_cast<std::size_t>(k)]) - s.fx.begin()) - 1;
            pd[static_cast<std::size_t>(k)] = s.cols[37][j];
        }
        for (int c : {0, 1, 3, 4}) {
            const std::vector<double>& v = c == 0 ? s.x : (c == 1 ? pd : s.y);
            e->bPutRowData(*data, 0, kPoints - 1, 1, std::span<const int>(&c, 1), v);
        }
        e->lpTypeCurveTPR.assign(1, data);
        e->bUpdateTCInRealTime = true;
        e->bDisplayTC = true;
        e->CreateTypeCurves(e->CurrentGraph(), family, false, 0);
        e->SearchForClosestCurve();
    }
};

void BM_DragStep(benchmark::State& state) {
    static DragEngine d;
    CKorvaGlobalData& e = *d.e;
    if (!e.TCBmp) state.SkipWithError("no overlay");
    int k = 0, changes = 0;
    for (auto _ : state) {
        e.xShiftOffset = (k++ & 1) ? -1 : 1;  // back and forth by one pixel
        e.yShiftOffset = 0;
        const int before = e.iClosestCurve;
        e.RedrawTypeCurves(0, 1, true, e.iClosestCurve);
        if (e.iClosestCurve != before) ++changes;
    }
    state.counters["curve"] = e.iClosestCurve;
    state.counters["curve_changes"] = changes;
}
BENCHMARK(BM_DragStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
