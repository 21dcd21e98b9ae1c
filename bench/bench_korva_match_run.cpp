// The whole korva-match run with its picture against a plain parse of the same file, both timed
// as whole processes, one after the other: each repetition is one pair, its ratio a counter, and
// the medians of nine pairs are printed at the end with the run's peak memory. The files are
// long build-ups as a gauge records them, made here from examples/Bourdet_1983_2.csv: 1500 STB/d
// for 18.04 h, then shut in for a week, the pressures interpolated log-linearly in the shut-in
// time between the published points and extended past the last along its semilog line, with
// 100,000 rows, one row a second (604,800), and 1,000,000 rows; with --all-sizes also 7,800,000
// rows (seconds a pair, and 180 MB of file). The plain parse is this program run with --parse:
// every number of every line read with std::from_chars and summed.
//
//   bench_korva_match_run [--all-sizes] [benchmark options]
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ratio_reporter.h"

extern char** environ;

namespace {

constexpr long kWeek = 604800;  // rows after the start of the shut-in, one a second
std::string gSelf;              // this program, for the parse

// The parse of the baseline: every number of every line after the header with std::from_chars.
int ParseNumbers(const char* path) {
    std::ifstream in(path);
    std::string line;
    double sum = 0;
    long n = 0;
    std::getline(in, line);
    while (std::getline(in, line)) {
        const char* s = line.data();
        const char* e = s + line.size();
        while (s < e) {
            double v;
            auto r = std::from_chars(s, e, v);
            if (r.ec == std::errc()) {
                sum += v;
                ++n;
                s = r.ptr;
            } else {
                ++s;
            }
            if (s < e && *s == ',') ++s;
        }
    }
    std::printf("%ld %g\n", n, sum);
    return n > 0 ? 0 : 1;
}

// The build-up of n rows over the week after the published points of the example.
class GaugeFile {
public:
    explicit GaugeFile(long n) {
        path_ = (std::filesystem::temp_directory_path() /
                 ("korva_bench_run_" + std::to_string(::getpid()) + "_" + std::to_string(n) + ".csv"))
                    .string();
        std::vector<double> t, p;
        std::ifstream in(std::string(KORVA_SOURCE_DIR) + "/examples/Bourdet_1983_2.csv");
        std::string line;
        bool header = true;
        while (std::getline(in, line)) {
            if (line.find_first_not_of(" \t\r") == std::string::npos || line[0] == '#') continue;
            if (header) {
                header = false;
                continue;
            }
            double a = 0, b = 0;
            if (std::sscanf(line.c_str(), "%lf,%lf", &a, &b) == 2) t.push_back(a), p.push_back(b);
        }
        constexpr double tp = 18.04;
        double p0 = 0.0;
        std::vector<double> dt0, ld, pv;  // the published build-up: shut-in time, its log, pressure
        for (std::size_t i = 0; i < t.size(); ++i) {
            if (t[i] > tp + 1e-9) {
                dt0.push_back(t[i] - tp);
                ld.push_back(std::log(t[i] - tp));
                pv.push_back(p[i]);
            } else if (std::fabs(t[i] - tp) < 1e-9) {
                p0 = p[i];
            }
        }
        if (ld.size() < 10) throw std::runtime_error("examples/Bourdet_1983_2.csv: no build-up read");
        const std::size_t last = ld.size() - 1;
        const double slope = (pv[last] - pv[last - 9]) / (ld[last] - ld[last - 9]);
        std::FILE* f = std::fopen(path_.c_str(), "w");
        if (!f) throw std::runtime_error(path_ + ": cannot be written");
        std::fprintf(f, "time_h,pressure_psi,rate_stbd\n%.6f,%.4f,1500\n", tp, p0);
        for (long k = 1; k <= n; ++k) {
            const double dt = n == kWeek ? static_cast<double>(k) / 3600.0 : static_cast<double>(k) * (168.0 / static_cast<double>(n));
            const double x = std::log(dt);
            double v;
            if (x <= ld[0]) {
                v = p0 + (pv[0] - p0) * dt / dt0[0];
            } else if (x >= ld[last]) {
                v = pv[last] + slope * (x - ld[last]);
            } else {
                const std::size_t i = static_cast<std::size_t>(std::upper_bound(ld.begin(), ld.end(), x) - ld.begin()) - 1;
                v = pv[i] + (pv[i + 1] - pv[i]) * (x - ld[i]) / (ld[i + 1] - ld[i]);
            }
            std::fprintf(f, "%.7f,%.4f,0\n", tp + dt, v);
        }
        if (std::fclose(f) != 0) throw std::runtime_error(path_ + ": cannot be written");
    }
    ~GaugeFile() { std::remove(path_.c_str()); }
    GaugeFile(const GaugeFile&) = delete;
    GaugeFile& operator=(const GaugeFile&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

const GaugeFile& File(long n) {
    static std::map<long, std::unique_ptr<GaugeFile>> files;
    auto& f = files[n];
    if (!f) f = std::make_unique<GaugeFile>(n);
    return *f;
}

struct Finished {
    double seconds = 0.0;  // wall, from the spawn to the reaping
    double peakMiB = 0.0;
    bool ok = false;
};

// One whole process, its output thrown away.
Finished RunProcess(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t io;
    posix_spawn_file_actions_init(&io);
    posix_spawn_file_actions_addopen(&io, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&io, 2, "/dev/null", O_WRONLY, 0);
    Finished f;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &io, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        if (::wait4(pid, &status, 0, &usage) == pid) {
            f.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            f.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
        }
    }
    f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&io);
    return f;
}

void BM_WholeRunAgainstParse(benchmark::State& state) {
    const long n = state.range(0);
    const std::string& data = File(n).Path();
    const std::string png = data + ".png";
    const std::vector<std::string> parse{gSelf, "--parse", data};
    const std::vector<std::string> run{KORVA_MATCH_PROGRAM, data, "--ini",
                                       std::string(KORVA_SOURCE_DIR) + "/examples/Bourdet_1983_2.ini",
                                       "--pressure-match", "0.0114", "--time-match", "12.0", "--png", png};
    for (auto _ : state) {
        const Finished a = RunProcess(parse);
        const Finished b = RunProcess(run);
        if (!a.ok || !b.ok) {
            state.SkipWithError(a.ok ? "korva-match failed" : "the parse failed");
            break;
        }
        state.SetIterationTime(b.seconds);
        state.counters["parse_s"] = a.seconds;
        state.counters["ratio"] = b.seconds / a.seconds;
        state.counters["peak_MiB"] = b.peakMiB;
    }
    std::remove(png.c_str());
}

void Register(bool bAllSizes) {
    auto* b = benchmark::RegisterBenchmark("BM_WholeRunAgainstParse", BM_WholeRunAgainstParse);
    b->Arg(100000)->Arg(kWeek)->Arg(1000000);
    if (bAllSizes) b->Arg(7800000);
    b->UseManualTime()->Iterations(1)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
}

// The counters of the median aggregate of each size, by its row count.
class PairReporter : public korva::bench::RatioReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (!r.error_occurred && r.aggregate_name == "median") {
                const std::string name = r.benchmark_name();
                const long n = std::stol(name.substr(name.find('/') + 1));
                for (const char* c : {"ratio", "peak_MiB", "parse_s"})
                    if (auto it = r.counters.find(c); it != r.counters.end()) medians[n][c] = it->second.value;
            }
        RatioReporter::ReportRuns(runs);
    }
    std::map<long, std::map<std::string, double>> medians;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--parse") == 0) return ParseNumbers(argv[2]);
    gSelf = std::filesystem::canonical("/proc/self/exe").string();
    bool bAllSizes = false;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--all-sizes") == 0) bAllSizes = true;
        else args.push_back(argv[i]);
    }
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    Register(bAllSizes);
    PairReporter rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    std::printf("\nWhole run with its picture against the plain parse (median of the nine pairs' ratios; goal at most 8):\n");
    for (const auto& [rows, m] : rep.medians) {
        auto at = [&](const char* c) { return m.count(c) ? m.at(c) : std::nan(""); };
        std::printf("  %8ld rows after the shut-in  %6.2f   (parse %.3f s, peak %.1f MiB)\n", rows, at("ratio"), at("parse_s"),
                    at("peak_MiB"));
    }
    benchmark::Shutdown();
    return 0;
}
