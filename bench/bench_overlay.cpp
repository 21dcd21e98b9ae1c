// The type-curve overlay of a family of 99 curves with derivatives (199 columns, the most a table
// holds) over 200 rows on a 900 x 650 plot: a full build (scaling, bitmap, painting every curve with its label) against one PNG encode
// of the same bitmap; a drag step that only moves the overlay; and a drag step with the movement and
// the closest-curve search over 1000 data rows against one plain pass that interpolates every data
// point into every Pd curve (the work the search cannot avoid). The ratios are printed at the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/CKorvaGlobalData.h"
#include "platform/drawing/Bitmap.h"
#include "platform/plot/CFrmMDIChildTemplate.h"
#include "platform/plot/CHeadlessPlot.h"
#include "ratio_reporter.h"

namespace {

using namespace korva;

constexpr int kCurves = 99;  // with derivatives: 199 columns, the most a table holds
constexpr int kRows = 200;
constexpr int kPoints = 1000;

struct Overlay {
    CKorvaGlobalData engine;
    std::shared_ptr<GRAPH> graph = std::make_shared<GRAPH>(8, 0, 0, 1);
    std::shared_ptr<CHeadlessPlot> plot = std::make_shared<CHeadlessPlot>();
    std::string png = (std::filesystem::temp_directory_path() / "korva_bench_overlay.png").string();

    Overlay() {
        plot->SetClientSize(900, 650);
        plot->AddXAxis("X1", true);
        plot->AddYAxis("Y1", true);
        plot->SetXAxisMin("X1", 1e-3);
        plot->SetXAxisSpan("X1", 1e5 - 1e-3);
        plot->SetYAxisMin("Y1", 1e-2);
        plot->SetYAxisSpan("Y1", 1e3 - 1e-2);
        plot->SetAxisScale("X1", true);
        plot->SetAxisScale("Y1", true);
        graph->CobjFrmChildTemplate = std::make_shared<CFrmMDIChildTemplate>(plot);
        engine.lpAnalysisPlots->Graphs.push_back(graph);
        engine.iCurrentPlot = static_cast<int>(engine.lpAnalysisPlots->Graphs.size()) - 1;
        for (int a : {0, 1}) {
            graph->arrAXIS[static_cast<std::size_t>(a)].iflags = kAxisLog | kAxisLogValues;
            graph->arrAXIS[static_cast<std::size_t>(a)].iUnitID1 = kNoUnit;
        }
        // Curves rising on a unit slope and bending over to a level that grows with the curve
        // number, their derivatives falling to the radial level 0.5 (log10 values).
        TPRPtr t;
        if (!engine.bCreateTPR(t, kRows, 2 * kCurves + 1, true)) std::exit(1);
        std::vector<double> x(kRows);
        for (int r = 0; r < kRows; ++r) x[static_cast<std::size_t>(r)] = -2.0 + 6.0 * r / (kRows - 1);
        for (int c = 0; c <= 2 * kCurves; ++c) {
            std::vector<double> v(kRows);
            for (int r = 0; r < kRows; ++r) {
                const double td = std::pow(10.0, x[static_cast<std::size_t>(r)]);
                const double level = 1.0 + 0.05 * ((c - 1) % kCurves);
                const double pd = td / (1.0 + td / (level * (1.0 + std::log1p(td))));
                v[static_cast<std::size_t>(r)] = c == 0 ? x[static_cast<std::size_t>(r)]
                                                 : c <= kCurves ? std::log10(pd)
                                                                : std::log10(0.5 + td / (1.0 + td * td / level));
            }
            if (!engine.bPutRowData(*t, 0, kRows - 1, 1, std::span<const int>(&c, 1), v)) std::exit(1);
            if (c > 0) t->lpColData[static_cast<std::size_t>(c)]->szDataName = "CD=" + std::to_string(c);
        }
        engine.lpTCFamilyTPR = t;
        engine.iDeriv = 2;
        engine.iPdCurves = 1;
        engine.iNumCurves = kCurves;
        engine.bWriteLabels = true;
        engine.bUpdateTCInRealTime = false;
        engine.aiLabelLocationPreference = {1, 1, 0};
        engine.iStageStatus.assign(4, 0);
        engine.iModel = 1;  // homogeneous reservoir, first method: its first stage has a family
        engine.iMethod = 0;
        engine.iStage = 0;
        // The data: 1000 rows along curve 37 with a small wiggle, on the type-curve plot.
        TPRPtr d;
        if (!engine.bCreateTPR(d, kPoints, 5, true)) std::exit(1);
        std::vector<double> dx(kPoints), dy(kPoints);
        for (int k = 0; k < kPoints; ++k) dx[static_cast<std::size_t>(k)] = -1.5 + 5.0 * k / (kPoints - 1);
        int c0 = 0;
        if (!engine.bPutRowData(*d, 0, kPoints - 1, 1, std::span<const int>(&c0, 1), dx)) std::exit(1);
        // Pressure change along Pd curve 37, derivative along its derivative.
        for (int c : {1, 4}) {
            std::vector<double> curve(kRows);
            int src = c == 1 ? 38 : 38 + kCurves;
            if (!engine.bGetRowData(*t, 0, kRows - 1, 1, src, curve)) std::exit(1);
            for (int k = 0; k < kPoints; ++k) {
                const auto j = static_cast<std::size_t>(
                    std::upper_bound(x.begin(), x.end(), dx[static_cast<std::size_t>(k)]) - x.begin()) - 1;
                dy[static_cast<std::size_t>(k)] = curve[j] + 0.002 * std::sin(0.1 * k);
            }
            if (!engine.bPutRowData(*d, 0, kPoints - 1, 1, std::span<const int>(&c, 1), dy)) std::exit(1);
        }
        engine.lpTypeCurveTPR.assign(1, d);
        familyX = x;
        for (int c = 1; c <= kCurves; ++c) {
            std::vector<double> v(kRows);
            if (!engine.bGetRowData(*t, 0, kRows - 1, 1, c, v)) std::exit(1);
            pd.push_back(std::move(v));
        }
        dataX = dx;
        Build();
    }
    std::vector<double> familyX, dataX;
    std::vector<std::vector<double>> pd;
    void Build() { engine.CreateTypeCurves(graph, engine.lpTCFamilyTPR, false, 0); }
};

Overlay& O() {
    static Overlay o;
    return o;
}

void BM_CreateTypeCurves(benchmark::State& state) {
    Overlay& o = O();
    for (auto _ : state) {
        o.Build();
        if (!o.engine.TCBmp) state.SkipWithError("no overlay");
        benchmark::DoNotOptimize(o.engine.TCBmp.get());
    }
}
BENCHMARK(BM_CreateTypeCurves)->Unit(benchmark::kMillisecond);

void BM_EncodeOverlayPng(benchmark::State& state) {
    Overlay& o = O();
    o.Build();
    for (auto _ : state)
        if (!o.engine.TCBmp->SavePng(o.png)) state.SkipWithError("cannot write the PNG");
    std::filesystem::remove(o.png);
}
BENCHMARK(BM_EncodeOverlayPng)->Unit(benchmark::kMillisecond);

// A drag step while the closest curve stays: the overlay moves and is handed to the plot again.
void BM_DragStepMoveOnly(benchmark::State& state) {
    Overlay& o = O();
    o.Build();
    o.engine.bDisplayTC = true;
    o.engine.bForceTCDraw = false;
    int k = 0;
    for (auto _ : state) {
        o.engine.xShiftOffset = (k++ & 1) ? 1 : -1;
        o.engine.RedrawTypeCurves(0, 1, false, o.engine.iClosestCurve);
    }
    o.engine.bDisplayTC = false;
}
BENCHMARK(BM_DragStepMoveOnly)->Unit(benchmark::kMillisecond);

// A drag step that leaves the closest curve as it is: the step (on a stage whose position is fixed,
// so that the data keep following curve 37), the movement and the search.
void BM_DragStepWithSearch(benchmark::State& state) {
    Overlay& o = O();
    o.Build();
    o.engine.bDisplayTC = true;
    o.engine.iStageStatus[0] = 3;
    o.engine.SearchForClosestCurve();
    state.counters["curve"] = o.engine.iClosestCurve;
    int k = 0, changes = 0;
    for (auto _ : state) {
        const int before = o.engine.iClosestCurve;
        o.engine.xShiftOffset = (k++ & 1) ? 1 : -1;
        o.engine.RedrawTypeCurves(0, 1, false, o.engine.iClosestCurve);
        o.engine.DoTCCalculations();
        o.engine.SearchForClosestCurve();
        if (o.engine.iClosestCurve != before) ++changes;
    }
    state.counters["changes"] = changes;
    o.engine.iStageStatus[0] = 0;
    o.engine.bDisplayTC = false;
}
BENCHMARK(BM_DragStepWithSearch)->Unit(benchmark::kMillisecond);

// Every data point into every Pd curve: binary search of the bracketing row and linear interpolation.
void BM_PlainInterpolationPass(benchmark::State& state) {
    Overlay& o = O();
    std::vector<double> out(o.pd.size());
    for (auto _ : state) {
        for (double xv : o.dataX) {
            auto j = static_cast<std::size_t>(std::lower_bound(o.familyX.begin(), o.familyX.end(), xv) - o.familyX.begin());
            j = std::clamp<std::size_t>(j, 1, o.familyX.size() - 1);
            const double t = (xv - o.familyX[j - 1]) / (o.familyX[j] - o.familyX[j - 1]);
            for (std::size_t i = 0; i < o.pd.size(); ++i) out[i] = o.pd[i][j - 1] + (o.pd[i][j] - o.pd[i][j - 1]) * t;
            benchmark::DoNotOptimize(out.data());
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainInterpolationPass)->Unit(benchmark::kMillisecond);

using korva::bench::RatioReporter;

void PrintRatio(const RatioReporter& rep, const char* what, const char* num, const char* den) {
    auto a = rep.seconds.find(num), b = rep.seconds.find(den);
    if (a == rep.seconds.end() || b == rep.seconds.end()) return;
    std::printf("  %-56s %8.3g  (%s / %s)\n", what, a->second / b->second, num, den);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    O();
    std::printf("overlay bitmap %d x %d\n", O().engine.TCBmp ? O().engine.TCBmp->Width() : 0,
                O().engine.TCBmp ? O().engine.TCBmp->Height() : 0);
    {
        CKorvaGlobalData& e = O().engine;
        const int f = e.iGetMatchType(e.iModel, e.iMethod, e.iStage);
        if (f >= 0 && f < kNoOfTCFamilies)
            std::printf("stage family %d: search window %d..%d %% of x, on %s curves\n", f,
                        e.TCData[static_cast<std::size_t>(f)].iRangeStart, e.TCData[static_cast<std::size_t>(f)].iRangeEnd,
                        e.TCData[static_cast<std::size_t>(f)].iPdCurves == 2 ? "derivative" : "Pd");
    }
    RatioReporter rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    std::printf("\nTime ratios:\n");
    PrintRatio(rep, "full overlay build against one PNG encode of it", "BM_CreateTypeCurves", "BM_EncodeOverlayPng");
    PrintRatio(rep, "drag step (move only) against a full overlay build", "BM_DragStepMoveOnly", "BM_CreateTypeCurves");
    PrintRatio(rep, "drag step with search against one plain interpolation pass", "BM_DragStepWithSearch",
               "BM_PlainInterpolationPass");
    benchmark::Shutdown();
    return 0;
}
