// Reading a measured test and building its log-log plot against a plain std::from_chars parse of
// the same file's numbers, measured in one run on files the benchmark writes itself: a short
// drawdown and a build-up recorded every second, 250,000 and 1,000,000 rows.
//   - the engine's part: the table, its flow and test periods and the log-log plot with its
//     derivative, from the rows already in memory;
//   - korva-match's part as well: its CSV reader, then the same build.
// Each is run nine times; the ratios of the medians to the parse and the growth from 250,000 to
// 1,000,000 rows (1.0 = linear) are printed at the end.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "korva_match/analysis.h"
#include "korva_match/input.h"
#include "ratio_reporter.h"

namespace {

using namespace korva;
using namespace korva::match;

constexpr double kTp = 200.0;  // hours of drawdown before the build-up

// The test file of `rows` rows: time (h), pressure (psi), the rate over the interval ending at
// the row (STB/d). Made once per size, removed at exit.
struct TestFile {
    std::string path;
    explicit TestFile(long rows) {
        path = (std::filesystem::temp_directory_path() /
                ("korva_bench_build_" + std::to_string(::getpid()) + "_" + std::to_string(rows) + ".csv"))
                   .string();
        std::ofstream out(path, std::ios::binary);
        out << "# build-up recorded every second\ntime_h,pressure_psi,rate_stbd\n";
        char line[96];
        auto dd = [](double t) { return 35.0 * std::log10(1.0 + 2000.0 * t) * (1.0 - std::exp(-t / 0.02)); };
        long n = 0;
        for (double e = -2.0; e < std::log10(kTp) - 1e-9 && n < rows; e += 0.25, ++n) {
            const double t = std::pow(10.0, e);
            out.write(line, std::snprintf(line, sizeof line, "%.6f,%.3f,%g\n", t, 5000.0 - dd(t), 400.0));
        }
        const double pwf = 5000.0 - dd(kTp);
        out.write(line, std::snprintf(line, sizeof line, "%.6f,%.3f,%g\n", kTp, pwf, 400.0));
        for (long s = 1; ++n < rows; ++s) {
            const double dt = s / 3600.0;
            out.write(line, std::snprintf(line, sizeof line, "%.6f,%.3f,%g\n", kTp + dt,
                                          pwf + dd(dt) - (dd(kTp + dt) - dd(kTp)), 0.0));
        }
    }
    ~TestFile() { std::remove(path.c_str()); }
};

const TestFile& File(long rows) {
    static std::map<long, std::unique_ptr<TestFile>> files;
    auto& f = files[rows];
    if (!f) f = std::make_unique<TestFile>(rows);
    return *f;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The baseline: the file read whole and every number of its data lines parsed with from_chars.
void ParseNumbers(const std::string& text, std::vector<double> (&cols)[3]) {
    const char* p = text.data();
    const char* end = p + text.size();
    bool header = true;
    while (p < end) {
        const char* eol = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        if (!eol) eol = end;
        if (*p != '#' && !header) {
            for (int c = 0; c < 3 && p < eol; ++c) {
                double v = 0.0;
                p = std::from_chars(p, eol, v).ptr;
                cols[c].push_back(v);
                if (p < eol && *p == ',') ++p;
            }
        } else if (*p != '#') {
            header = false;
        }
        p = eol + 1;
    }
}

void BM_FromCharsParse(benchmark::State& state) {
    const std::string& path = File(state.range(0)).path;
    for (auto _ : state) {
        std::vector<double> cols[3];
        ParseNumbers(ReadAll(path), cols);
        if (cols[0].size() != static_cast<std::size_t>(state.range(0))) state.SkipWithError("short parse");
        benchmark::DoNotOptimize(cols[2].data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FromCharsParse)->Arg(250'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

struct Host {
    std::shared_ptr<CKorUtils> utils = std::make_shared<CKorUtils>();
    Host() { AddFluidTitles(*utils); }
    AnalysisSetup Setup(MeasuredTest test) const {
        AnalysisSetup s;
        s.test = std::move(test);
        s.well.rw = 0.3;
        s.well.h = 30.0;
        s.well.phi = 0.2;
        s.well.B = 1.2;
        s.well.mu = 1.0;
        s.well.ct = 1e-5;
        return s;
    }
};

// Times `build` on a fresh analysis each time; the engine's start and end, and `prepare`, are
// not timed. The paging files of the iteration before are written back first, untimed: a single
// run does not start with another run's unwritten data.
template <class Build, class Prepare = void (*)()>
void TimeBuilds(benchmark::State& state, const Host& host, Build&& build, Prepare prepare = [] {}) {
    for (auto _ : state) {
        state.PauseTiming();
        ::sync();
        prepare();
        auto analysis = std::make_unique<Analysis>(host.utils);
        state.ResumeTiming();
        build(*analysis);
        benchmark::DoNotOptimize(analysis->Engine().lpLogLogTPR.size());
        state.PauseTiming();
        analysis.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The engine's part: from the rows in memory to the log-log plot.
void BM_EngineBuild(benchmark::State& state) {
    Host host;
    MeasuredTest test;
    std::vector<double> cols[3];
    ParseNumbers(ReadAll(File(state.range(0)).path), cols);
    test.file = "bench.csv";
    test.t = std::move(cols[0]);
    test.p = std::move(cols[1]);
    test.q = std::move(cols[2]);
    test.bHasRate = true;
    const AnalysisSetup rows = host.Setup(std::move(test));
    // Build takes the rows: a fresh copy each time, made before the timing starts.
    AnalysisSetup setup;
    TimeBuilds(state, host, [&](Analysis& a) { a.Build(setup); }, [&] { setup = rows; });
}
BENCHMARK(BM_EngineBuild)->Arg(250'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// korva-match's reading of the file and the same build.
void BM_KorvaMatchReadAndBuild(benchmark::State& state) {
    Host host;
    const UserUnits units(*host.utils, 0);
    const std::string& path = File(state.range(0)).path;
    TimeBuilds(state, host, [&](Analysis& a) {
        AnalysisSetup setup = host.Setup(ReadMeasuredTest(path, ColumnChoice{}, units));
        a.Build(setup);
    });
}
BENCHMARK(BM_KorvaMatchReadAndBuild)->Arg(250'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

using korva::bench::RatioReporter;

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    // the median of the nine repetitions of each
    auto at = [&](const std::string& name, long rows) {
        const std::string prefix = name + "/" + std::to_string(rows) + "/";
        for (const auto& [run, seconds] : rep.seconds)
            if (run.rfind(prefix, 0) == 0 && run.size() > 7 && run.compare(run.size() - 7, 7, "_median") == 0) return seconds;
        return std::nan("");
    };
    std::printf("\nRatios (1,000,000 rows; median time / median time of the from_chars parse):\n");
    for (const char* b : {"BM_EngineBuild", "BM_KorvaMatchReadAndBuild"})
        std::printf("  %-28s %6.2f  (goal for reading and building: at most 3)\n", b,
                    at(b, 1'000'000) / at("BM_FromCharsParse", 1'000'000));
    std::printf("Growth per row from 250,000 to 1,000,000 rows (1.0 = linear):\n");
    for (const char* b : {"BM_FromCharsParse", "BM_EngineBuild", "BM_KorvaMatchReadAndBuild"})
        std::printf("  %-28s %6.2f\n", b, at(b, 1'000'000) / (4.0 * at(b, 250'000)));
    benchmark::Shutdown();
    return 0;
}
