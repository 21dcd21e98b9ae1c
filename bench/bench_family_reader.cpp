// Reading a type-curve family file against a plain parse of the same numbers measured in the same
// run: a family of 99 curves with derivatives over 200 rows (39,800 value lines and 198 label
// lines; 99 is the most a family table holds with derivatives, x and 198 curve columns within the
// table's 200 columns), read by the engine's reader into the family table with labels and filters, against
// reading the file and converting every line with strtod. The ratio is printed at the end.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/CKorvaGlobalData.h"
#include "ratio_reporter.h"

namespace {

using korva::CKorvaGlobalData;

constexpr int kCurves = 99;
constexpr int kRows = 200;

struct Family {
    std::filesystem::path folder;
    std::string path;
    std::shared_ptr<CKorvaGlobalData> engine;

    Family() {
        folder = std::filesystem::temp_directory_path() / ("korva_bench_family_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        path = (folder / "radhomog.tch").string();
        std::ofstream out(path, std::ios::binary);
        out << "1 " << kCurves << ' ' << kRows << " 0 2 CD,S 0,1 0,9,1,0,9,0\n";
        char buf[64];
        auto value = [&](double v) {
            std::snprintf(buf, sizeof buf, "%.9g\n", v);
            out << buf;
        };
        for (int r = 0; r < kRows; ++r) value(std::pow(10.0, -2.0 + 0.04 * r));
        for (int block = 0; block < 2; ++block)
            for (int c = 0; c < kCurves; ++c) {
                out << (c % 10 + 1) * 100 << ',' << c / 10 << '\n';
                for (int r = 0; r < kRows; ++r) {
                    const double td = std::pow(10.0, -2.0 + 0.04 * r);
                    const double pd = 0.5 * (std::log(td) + 0.80907) + c * 0.01;
                    value(block == 0 ? pd : 0.5 + 0.001 * c);
                }
            }
        out.close();
        engine = std::make_shared<CKorvaGlobalData>();
        engine->iModel = 1;  // family 1: model 1, method 0, stage 0
        engine->FileInfo1.szFilename = path;
        if (!engine->iTCImport(true).empty()) {
            std::fprintf(stderr, "the family cannot be read (%s, start-up %d)\n", engine->iTCImport(true).c_str(), engine->iStartUpState);
            std::exit(1);
        }
    }
    ~Family() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

Family& F() {
    static Family f;
    return f;
}

void BM_StrtodLines(benchmark::State& state) {
    const Family& f = F();
    for (auto _ : state) {
        std::ifstream in(f.path, std::ios::binary);
        in.seekg(0, std::ios::end);
        std::string s(static_cast<std::size_t>(in.tellg()), '\0');
        in.seekg(0, std::ios::beg);
        in.read(s.data(), static_cast<std::streamsize>(s.size()));
        double sum = 0.0;
        const char* p = s.c_str();
        while (*p) {
            const char* eol = std::strchr(p, '\n');
            sum += std::strtod(p, nullptr);
            if (!eol) break;
            p = eol + 1;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * (kRows + 2 * kCurves * (kRows + 1)));
}
BENCHMARK(BM_StrtodLines);

void BM_ReadFamily(benchmark::State& state) {
    Family& f = F();
    for (auto _ : state) {
        const std::string key = f.engine->iTCImport(true);
        if (!key.empty()) state.SkipWithError(key.c_str());
        benchmark::DoNotOptimize(f.engine->lpTCFamilyTPR.get());
    }
    state.SetItemsProcessed(state.iterations() * (kRows + 2 * kCurves * (kRows + 1)));
}
BENCHMARK(BM_ReadFamily);

using korva::bench::RatioReporter;

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    F();  // write the family before timing
    RatioReporter rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    auto b = rep.seconds.find("BM_StrtodLines"), m = rep.seconds.find("BM_ReadFamily");
    if (b != rep.seconds.end() && m != rep.seconds.end())
        std::printf("\nSpeed ratio (plain strtod parse / family reader; goal >= 0.5): %.3f\n", b->second / m->second);
    benchmark::Shutdown();
    return 0;
}
