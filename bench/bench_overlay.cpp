// The type-curve overlay of a family of 99 curves with derivatives (199 columns, the most a table
// holds) over 200 rows on a 900 x 650 plot: a full build (scaling, bitmap, painting every curve with its label) against one PNG encode
// of the same bitmap, and a drag step that only moves the overlay. The ratios are printed at the end.
#include <benchmark/benchmark.h>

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

namespace {

using namespace korva;

constexpr int kCurves = 99;  // with derivatives: 199 columns, the most a table holds
constexpr int kRows = 200;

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
        engine.iStage = 0;
        Build();
    }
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

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (!r.error_occurred)
                seconds[r.benchmark_name()] = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

void PrintRatio(const RatioReporter& rep, const char* what, const char* num, const char* den) {
    auto a = rep.seconds.find(num), b = rep.seconds.find(den);
    if (a == rep.seconds.end() || b == rep.seconds.end()) return;
    std::printf("  %-56s %8.3f  (%s / %s)\n", what, a->second / b->second, num, den);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    O();
    std::printf("overlay bitmap %d x %d\n", O().engine.TCBmp ? O().engine.TCBmp->Width() : 0,
                O().engine.TCBmp ? O().engine.TCBmp->Height() : 0);
    RatioReporter rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    std::printf("\nTime ratios:\n");
    PrintRatio(rep, "full overlay build against one PNG encode of it", "BM_CreateTypeCurves", "BM_EncodeOverlayPng");
    PrintRatio(rep, "drag step (move only) against a full overlay build", "BM_DragStepMoveOnly", "BM_CreateTypeCurves");
    benchmark::Shutdown();
    return 0;
}
