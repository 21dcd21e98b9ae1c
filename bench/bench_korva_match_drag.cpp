// Drag steps of the type-curve overlay on a long build-up, as a desktop host drags: the analysis
// built through the engine's host calls (korva-match's Analysis), the type-curve plot in a
// desktop-sized window, the storage-and-skin stage matched at the example's match point and its
// move started again with MatchTypeCurve, then one-pixel steps of the mouse, each handed to
// RedrawTypeCurves(0, 1, true, ...) with real-time updates on. The build-up is example 2 of Bourdet et al. (1983) in examples/, shut in for a week
// with its rows evenly spaced (one a second for the 604,800-row week), pressures interpolated
// log-linearly in the shut-in time between the published points and extended along the last
// semilog slope.
//
// Per size: the median and 90th percentile of the step times, and, as the baseline measured in
// the same run, reading the two searched columns of the type-curve plot's data table whole out
// of the table (what every step read before the search kept its sampled rows for the move); and
// the time of the move's first step, which reads the sampled rows.
// The goal: a median step within one frame (16.7 ms) up to the engine's row limit.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "korva_match/analysis.h"
#include "ratio_reporter.h"
#include "typecurves/nearest_curve_dialogs.h"
#include "typecurves/selection_dialogs.h"

namespace {

using namespace korva;
using namespace korva::match;

constexpr long kWeek = 604'800;
constexpr long kRowLimit = 7'864'200;  // rows of a table the engine analyses, the row at shut-in included
constexpr double kFrameSeconds = 1.0 / 60.0;
// A desktop plot window.
constexpr int kWindowWidth = 1010;
constexpr int kWindowHeight = 690;
constexpr int kSteps = 300;

// The published build-up (shut-in time h, pressure psi) and the pressure at shut-in.
struct BuildUp {
    std::vector<double> lnDt, p;
    double p0 = 0.0;
    double tp = 18.04;
};

// Read from examples/ beside the engine's resource folder of the source tree.
BuildUp ReadExample(const CKorUtils& utils) {
    std::filesystem::path resources(utils.szGetResourceFolder());
    if (!resources.has_filename()) resources = resources.parent_path();
    const std::filesystem::path file = resources.parent_path() / "examples" / "Bourdet_1983_2.csv";
    std::ifstream in(file);
    BuildUp b;
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (header) {
            header = false;
            continue;
        }
        std::istringstream s(line);
        double t = 0.0, p = 0.0;
        char comma = 0;
        s >> t >> comma >> p;
        if (std::fabs(t - b.tp) < 1e-9) b.p0 = p;
        else if (t > b.tp + 1e-9) {
            b.lnDt.push_back(std::log(t - b.tp));
            b.p.push_back(p);
        }
    }
    return b;
}

// The week of the build-up in `rows` rows after the row at shut-in; rates over the interval
// ending at each row, as the file has them.
MeasuredTest WeekOfRows(const CKorUtils& utils, long rows) {
    static const BuildUp b = ReadExample(utils);
    MeasuredTest m;
    m.file = "week.csv";
    m.bHasRate = true;
    if (b.lnDt.size() < 10) return m;
    m.t.reserve(static_cast<std::size_t>(rows) + 1);
    m.p.reserve(m.t.capacity());
    m.q.reserve(m.t.capacity());
    m.t.push_back(b.tp);
    m.p.push_back(b.p0);
    m.q.push_back(1500.0);
    const std::size_t last = b.lnDt.size() - 1;
    const double slope = (b.p[last] - b.p[last - 9]) / (b.lnDt[last] - b.lnDt[last - 9]);
    const double dt0 = std::exp(b.lnDt[0]);
    for (long k = 1; k <= rows; ++k) {
        const double dt = rows == kWeek ? k / 3600.0 : k * (168.0 / static_cast<double>(rows));
        const double x = std::log(dt);
        double v;
        if (x <= b.lnDt[0]) {
            v = b.p0 + (b.p[0] - b.p0) * dt / dt0;
        } else if (x >= b.lnDt[last]) {
            v = b.p[last] + slope * (x - b.lnDt[last]);
        } else {
            const std::size_t i =
                static_cast<std::size_t>(std::upper_bound(b.lnDt.begin(), b.lnDt.end(), x) - b.lnDt.begin()) - 1;
            v = b.p[i] + (b.p[i + 1] - b.p[i]) * (x - b.lnDt[i]) / (b.lnDt[i + 1] - b.lnDt[i]);
        }
        m.t.push_back(b.tp + dt);
        m.p.push_back(v);
        m.q.push_back(0.0);
    }
    return m;
}

// The analysis of one size with the move of the storage-and-skin family started and the overlay
// at the example's match point.
struct DragAnalysis {
    long rows = 0;
    std::shared_ptr<CKorUtils> utils = std::make_shared<CKorUtils>();
    std::unique_ptr<Analysis> analysis;
    std::string problem;
    double firstStepSeconds = 0.0;  // the step to the match point: the first search of the move

    explicit DragAnalysis(long n) : rows(n) {
        AddFluidTitles(*utils);
        analysis = std::make_unique<Analysis>(utils);
        AnalysisSetup s;
        s.test = WeekOfRows(*utils, n);
        if (s.test.t.empty()) {
            problem = "examples/Bourdet_1983_2.csv not found beside " + utils->szGetResourceFolder();
            return;
        }
        s.well.rw = 0.401;
        s.well.h = 73.0;
        s.well.phi = 0.25;
        s.well.B = 1.3;
        s.well.mu = 0.5;
        s.well.ct = 1e-5;
        try {
            analysis->Build(s);
            analysis->BuildTypeCurvePlot(TimeFunction::kAgarwal, kWindowWidth, kWindowHeight);
        } catch (const std::exception& ex) {
            problem = ex.what();
            return;
        }
        CKorvaGlobalData& e = analysis->Engine();
        auto dialogs = std::make_shared<forms::CScriptedDialogPresenter>();
        dialogs->SetScriptFor<CFrmTypeCurve>("CFrmTypeCurve", [](CFrmTypeCurve& f) {
            f.lst_TypeCurveMethod.SetSelectedIndex(0);
            f.lst_TypeCurveMethod_SelectedIndexChanged();
            f.lst_TypeCurve_Starting.SetSelectedIndex(0);
            f.lst_TypeCurve_Starting_SelectedIndexChanged();
            f.rdb_Default_TypeCurve.SetChecked(true);
            f.btnOK_Click();
        });
        dialogs->SetScriptFor<CFrmTypeCurve4>("CFrmTypeCurve4", [](CFrmTypeCurve4& f) { f.btn_OK_Click(); });
        PresenterScope scope(dialogs);
        e.bUpdateTCInRealTime = true;
        // The stage matched at pressure match 0.0114 1/psi and time match 12 1/h (the overlay
        // moved there in one step), then its move started again: the drag is of a matched stage.
        if (!e.MatchTypeCurve(true, "bench") || !e.TCBmp || !e.lpTCFamilyTPR) {
            problem = "the move did not start";
            return;
        }
        e.DoTCCalculations();
        e.xShiftOffset = static_cast<int>(std::lround((-std::log10(12.0) - (e.fTotalX + e.fOffsetX)) / e.fxScale));
        e.yShiftOffset = static_cast<int>(std::lround((std::log10(0.0114) - (e.fTotalY + e.fOffsetY)) / e.fyScale));
        e.RedrawTypeCurves(0, 1, true, e.iClosestCurve);
        if (!e.MatchTypeCurve(true, "bench") || e.bInMatch || !e.MatchTypeCurve(true, "bench") || !e.bInMatch ||
            !e.TCBmp) {
            problem = "the move did not finish and start again";
            return;
        }
        // One step right, as the mouse starts moving: the move's first search.
        e.xShiftOffset = 1;
        e.yShiftOffset = 0;
        const auto t0 = std::chrono::steady_clock::now();
        e.RedrawTypeCurves(0, 1, true, e.iClosestCurve);
        firstStepSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
};

// One analysis at a time: the size asked for, built when the size changes.
DragAnalysis& At(long rows) {
    static std::unique_ptr<DragAnalysis> d;
    if (!d || d->rows != rows) {
        d.reset();
        d = std::make_unique<DragAnalysis>(rows);
    }
    return *d;
}

// Step times by benchmark name, for the summary.
std::map<std::string, std::vector<double>> g_steps;

double Quantile(std::vector<double> v, double q) {
    if (v.empty()) return std::nan("");
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5)];
}

// The baseline: the two searched columns (x and the pressure change) read whole out of the
// type-curve plot's data table, as every step read them before.
void BM_SearchedColumnsRead(benchmark::State& state) {
    DragAnalysis& d = At(state.range(0));
    if (!d.problem.empty()) {
        state.SkipWithError(d.problem.c_str());
        return;
    }
    CKorvaGlobalData& e = d.analysis->Engine();
    TPR_DATA& data = *e.lpTypeCurveTPR[0];
    const auto n = static_cast<std::size_t>(data.lNoOfDataRows);
    std::vector<double> x, y;
    std::vector<double> times;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        x.assign(n, 0.0);
        y.assign(n, 0.0);
        int c0 = 0, c1 = 1;
        e.bGetRowData(data, 0, data.lNoOfDataRows - 1, 1, c0, x);
        e.bGetRowData(data, 0, data.lNoOfDataRows - 1, 1, c1, y);
        benchmark::DoNotOptimize(x.data());
        benchmark::DoNotOptimize(y.data());
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    state.counters["rows"] = static_cast<double>(n);
    state.counters["median_ms"] = 1e3 * Quantile(times, 0.5);
    g_steps["read/" + std::to_string(state.range(0))] = times;
}

// One-pixel steps of a mouse drag around the match point: along x back and forth over 30
// pixels, along y over 20 on every other step.
void BM_DragStep(benchmark::State& state) {
    DragAnalysis& d = At(state.range(0));
    if (!d.problem.empty()) {
        state.SkipWithError(d.problem.c_str());
        return;
    }
    CKorvaGlobalData& e = d.analysis->Engine();
    std::vector<double> times;
    int k = 0, changes = 0;
    for (auto _ : state) {
        e.xShiftOffset = (k / 30) % 2 ? -1 : 1;
        e.yShiftOffset = k % 2 ? 0 : ((k / 40) % 2 ? -1 : 1);
        ++k;
        const int before = e.iClosestCurve;
        const auto t0 = std::chrono::steady_clock::now();
        e.RedrawTypeCurves(0, 1, true, e.iClosestCurve);
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        if (e.iClosestCurve != before) ++changes;
    }
    state.counters["rows"] = static_cast<double>(e.lpTypeCurveTPR[0]->lNoOfDataRows);
    state.counters["median_ms"] = 1e3 * Quantile(times, 0.5);
    state.counters["p90_ms"] = 1e3 * Quantile(times, 0.9);
    state.counters["curve_changes"] = changes;
    state.counters["first_step_ms"] = 1e3 * d.firstStepSeconds;
    g_steps["step/" + std::to_string(state.range(0))] = times;
    g_steps["first/" + std::to_string(state.range(0))] = {d.firstStepSeconds};
}

// Rows after the row at shut-in.
const long kSizes[] = {100'000, kWeek, 1'000'000, kRowLimit - 1};

void Register() {
    for (long n : kSizes) {
        benchmark::RegisterBenchmark("BM_SearchedColumnsRead", BM_SearchedColumnsRead)
            ->Arg(n)
            ->Iterations(n > 2'000'000 ? 30 : 100)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_DragStep", BM_DragStep)->Arg(n)->Iterations(kSteps)->Unit(benchmark::kMillisecond);
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Register();
    korva::bench::RatioReporter rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    std::printf("\nDrag steps (%d one-pixel steps a size; ms; baseline: the searched columns read whole):\n", kSteps);
    std::printf("  %10s %10s %10s %12s %14s %12s\n", "rows", "median", "p90", "baseline", "median/base", "first step");
    for (long n : kSizes) {
        const auto s = g_steps.find("step/" + std::to_string(n));
        const auto r = g_steps.find("read/" + std::to_string(n));
        if (s == g_steps.end() || r == g_steps.end()) continue;
        const double median = Quantile(s->second, 0.5), base = Quantile(r->second, 0.5);
        const auto first = g_steps.find("first/" + std::to_string(n));
        std::printf("  %10ld %10.3f %10.3f %12.3f %14.4f %12.3f%s\n", n, 1e3 * median, 1e3 * Quantile(s->second, 0.9),
                    1e3 * base, median / base, 1e3 * first->second.front(),
                    median <= kFrameSeconds ? "" : "  (above one frame)");
    }
    std::printf("Goal: a median step within one frame (%.1f ms) up to the engine's limit of %ld rows.\n",
                1e3 * kFrameSeconds, kRowLimit);
    benchmark::Shutdown();
    return 0;
}
