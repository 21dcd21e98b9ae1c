// The cost of korva-match's CSV reading against a plain std::from_chars parse of the same
// numbers, measured in one run on a 1,000,000-row gauge file the benchmark writes itself:
//   - every line split by libcsv (strict mode), its fields parsed with from_chars;
//   - korva-match's reader (its own split of a line without quotes, libcsv for a line with one,
//     and every check of its cells) on that file, and on the same file with every field quoted,
//     which libcsv splits.
// Each is run five times; the ratios of the medians to the parse are printed at the end.
#include <benchmark/benchmark.h>
#include <csv.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "korva_match/input.h"
#include "platform/utils/CKorUtils.h"
#include "ratio_reporter.h"

namespace {

using namespace korva;
using namespace korva::match;

constexpr long kRows = 1'000'000;

// A build-up recorded every second: time (h), pressure (psi), rate (STB/d); fields quoted or not.
struct TestFile {
    std::string path;
    explicit TestFile(bool quoted) {
        path = (std::filesystem::temp_directory_path() /
                ("korva_bench_csv_" + std::to_string(::getpid()) + (quoted ? "_quoted" : "") + ".csv"))
                   .string();
        std::ofstream out(path, std::ios::binary);
        out << (quoted ? "\"time_h\",\"pressure_psi\",\"rate_stbd\"\n" : "time_h,pressure_psi,rate_stbd\n");
        char line[96];
        for (long n = 0; n < kRows; ++n) {
            const double t = 1.0 + n / 3600.0;
            const double p = 4000.0 + 30.0 * std::log10(1.0 + 2000.0 * n / 3600.0);
            const char* fmt = quoted ? "\"%.6f\",\"%.3f\",\"%g\"\n" : "%.6f,%.3f,%g\n";
            out.write(line, std::snprintf(line, sizeof line, fmt, t, p, n == 0 ? 400.0 : 0.0));
        }
    }
    ~TestFile() { std::remove(path.c_str()); }
};

const TestFile& File(bool quoted) {
    static TestFile plain(false), withQuotes(true);
    return quoted ? withQuotes : plain;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The baseline: the file read whole and every number of its data lines parsed with from_chars.
void BM_FromCharsParse(benchmark::State& state) {
    for (auto _ : state) {
        const std::string text = ReadAll(File(false).path);
        std::vector<double> cols[3];
        const char* p = text.data();
        const char* end = p + text.size();
        p = static_cast<const char*>(std::memchr(p, '\n', text.size())) + 1;  // the header
        while (p < end) {
            const char* eol = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
            if (!eol) eol = end;
            for (int c = 0; c < 3 && p < eol; ++c) {
                double v = 0.0;
                p = std::from_chars(p, eol, v).ptr;
                cols[c].push_back(v);
                if (p < eol && *p == ',') ++p;
            }
            p = eol + 1;
        }
        if (cols[0].size() != static_cast<std::size_t>(kRows)) state.SkipWithError("short parse");
        benchmark::DoNotOptimize(cols[2].data());
    }
}
BENCHMARK(BM_FromCharsParse)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Every line through libcsv, its fields parsed as they come.
struct LibcsvSink {
    std::vector<double> cols[3];
    int field = 0;
    static void OnField(void* s, std::size_t n, void* data) {
        auto& k = *static_cast<LibcsvSink*>(data);
        double v = 0.0;
        const char* b = static_cast<const char*>(s);
        if (k.field < 3 && std::from_chars(b, b + n, v).ec == std::errc{}) k.cols[k.field].push_back(v);
        ++k.field;
    }
    static void OnRow(int, void* data) { static_cast<LibcsvSink*>(data)->field = 0; }
};

void BM_LibcsvSplitAndParse(benchmark::State& state) {
    for (auto _ : state) {
        const std::string text = ReadAll(File(false).path);
        csv_parser parser;
        csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI);
        LibcsvSink sink;
        csv_parse(&parser, text.data(), text.size(), LibcsvSink::OnField, LibcsvSink::OnRow, &sink);
        csv_fini(&parser, LibcsvSink::OnField, LibcsvSink::OnRow, &sink);
        csv_free(&parser);
        if (sink.cols[0].size() != static_cast<std::size_t>(kRows)) state.SkipWithError("short parse");
        benchmark::DoNotOptimize(sink.cols[2].data());
    }
}
BENCHMARK(BM_LibcsvSplitAndParse)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void ReadWithKorvaMatch(benchmark::State& state, bool quoted) {
    auto utils = std::make_shared<CKorUtils>();
    AddFluidTitles(*utils);
    const UserUnits units(*utils, 0);
    for (auto _ : state) {
        const MeasuredTest m = ReadMeasuredTest(File(quoted).path, ColumnChoice{}, units);
        if (m.t.size() != static_cast<std::size_t>(kRows)) state.SkipWithError("short read");
        benchmark::DoNotOptimize(m.p.data());
    }
}
void BM_KorvaMatchRead(benchmark::State& state) { ReadWithKorvaMatch(state, false); }
void BM_KorvaMatchReadQuoted(benchmark::State& state) { ReadWithKorvaMatch(state, true); }
BENCHMARK(BM_KorvaMatchRead)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_KorvaMatchReadQuoted)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    korva::bench::RatioReporter rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    auto median = [&](const std::string& name) {
        for (const auto& [run, seconds] : rep.seconds)
            if (run.rfind(name + "/", 0) == 0 && run.size() > 7 && run.compare(run.size() - 7, 7, "_median") == 0)
                return seconds;
        return std::nan("");
    };
    std::printf("\nRatios (1,000,000 rows; median time / median time of the from_chars parse):\n");
    for (const char* b : {"BM_LibcsvSplitAndParse", "BM_KorvaMatchRead", "BM_KorvaMatchReadQuoted"})
        std::printf("  %-26s %6.2f\n", b, median(b) / median("BM_FromCharsParse"));
    benchmark::Shutdown();
    return 0;
}
