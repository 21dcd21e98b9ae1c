// Table store throughput against plain baselines measured in the same run: reading one column
// of a 1,000,000-row, 4-column table (in memory against memcpy, paged against a sequential read
// of the same file), writing it row by row and reading it back, and random single-row reads of a
// paged table served from the block cache, and a paged table loaded a column at a time (its disk
// traffic per byte of the table as counters). The ratios are printed at the end.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/CKorvaGlobalData.h"
#include "data/paging_file.h"
#include "ratio_reporter.h"

namespace {

using korva::CKorvaGlobalData;
using korva::TPRPtr;

constexpr int kRows = 1'000'000;
constexpr int kCols = 4;

struct Tables {
    CKorvaGlobalData engine;
    TPRPtr mem, paged;
    std::vector<double> column;  // destination of the column reads
    Tables() : column(kRows) {
        std::vector<double> all(static_cast<std::size_t>(kRows) * kCols);
        for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<double>(i);
        for (bool inMem : {true, false}) {
            TPRPtr& t = inMem ? mem : paged;
            if (!engine.bCreateTPR(t, kRows, kCols, inMem) || !engine.bPutRowData(*t, 0, kRows - 1, -1, {}, all)) {
                std::fprintf(stderr, "cannot build the %s table\n", inMem ? "in-memory" : "paged");
                std::exit(1);
            }
        }
    }
};

Tables& T() {
    static Tables t;
    return t;
}

// ---------------------------------------------------------------- column reads

void BM_MemcpyColumn(benchmark::State& state) {
    std::vector<double> src(kRows, 1.0), dst(kRows);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), kRows * sizeof(double));
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kRows * 8);
}
BENCHMARK(BM_MemcpyColumn);

void BM_ReadColumnInMemory(benchmark::State& state) {
    Tables& t = T();
    int col = 2;
    for (auto _ : state) {
        if (!t.engine.bGetRowData(*t.mem, 0, kRows - 1, 1, col, t.column)) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(t.column.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kRows * 8);
}
BENCHMARK(BM_ReadColumnInMemory);

void BM_SequentialReadFile(benchmark::State& state) {
    Tables& t = T();
    std::string path = t.paged->szTPRFileName + ".rdf";
    std::vector<char> buf(1 << 20);
    for (auto _ : state) {
        int fd = ::open(path.c_str(), O_RDONLY);
        ssize_t n;
        std::size_t total = 0;
        while ((n = ::read(fd, buf.data(), buf.size())) > 0) {
            total += static_cast<std::size_t>(n);
            benchmark::DoNotOptimize(buf.data());
        }
        ::close(fd);
        if (total != std::size_t{kRows} * kCols * 8) state.SkipWithError("short read");
    }
    state.SetBytesProcessed(state.iterations() * kRows * kCols * 8);
}
BENCHMARK(BM_SequentialReadFile);

void BM_ReadColumnPaged(benchmark::State& state) {
    Tables& t = T();
    int col = 2;
    for (auto _ : state) {
        if (!t.engine.bGetRowData(*t.paged, 0, kRows - 1, 1, col, t.column)) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(t.column.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kRows * kCols * 8);
}
BENCHMARK(BM_ReadColumnPaged);

// ---------------------------------------------------------------- row by row

void BM_MemcpyTable(benchmark::State& state) {
    std::vector<double> src(std::size_t{kRows} * kCols, 1.0), dst(std::size_t{kRows} * kCols);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), dst.size() * sizeof(double));
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyTable);

// A new file each time, removed untimed: truncating a file just written makes some file systems
// write its pages back first, which the store's writes never wait for.
void BM_SequentialWriteFile(benchmark::State& state) {
    const std::string stem = T().paged->szTPRFileName + ".bench";
    std::vector<char> buf(1 << 20, 1);
    long n = 0;
    for (auto _ : state) {
        const std::string path = stem + std::to_string(n++);
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0) state.SkipWithError("cannot create the file");
        for (std::size_t done = 0; fd >= 0 && done < std::size_t{kRows} * kCols * 8; done += buf.size())
            if (::write(fd, buf.data(), buf.size()) < 0) state.SkipWithError("write failed");
        if (fd >= 0) ::close(fd);
        state.PauseTiming();
        ::unlink(path.c_str());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SequentialWriteFile);

void RowByRowWrite(benchmark::State& state, bool inMem) {
    Tables& t = T();
    TPRPtr& tab = inMem ? t.mem : t.paged;
    double row[kCols] = {1, 2, 3, 4};
    for (auto _ : state) {
        for (int r = 0; r < kRows; ++r) {
            row[0] = r;
            if (!t.engine.bPutRowData(*tab, r, r, -1, {}, row)) state.SkipWithError("write failed");
        }
    }
}
void BM_RowByRowWriteInMemory(benchmark::State& state) { RowByRowWrite(state, true); }
void BM_RowByRowWritePaged(benchmark::State& state) { RowByRowWrite(state, false); }
BENCHMARK(BM_RowByRowWriteInMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RowByRowWritePaged)->Unit(benchmark::kMillisecond);

void RowByRowRead(benchmark::State& state, bool inMem) {
    Tables& t = T();
    TPRPtr& tab = inMem ? t.mem : t.paged;
    double row[kCols];
    for (auto _ : state) {
        double sum = 0;
        for (int r = 0; r < kRows; ++r) {
            if (!t.engine.bGetRowData(*tab, r, r, -1, {}, row)) state.SkipWithError("read failed");
            sum += row[0];
        }
        benchmark::DoNotOptimize(sum);
    }
}
void BM_RowByRowReadInMemory(benchmark::State& state) { RowByRowRead(state, true); }
void BM_RowByRowReadPaged(benchmark::State& state) { RowByRowRead(state, false); }
BENCHMARK(BM_RowByRowReadInMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RowByRowReadPaged)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- a column at a time

// A fresh paged table loaded one column per call, as a host fills it from a column-oriented
// source, and flushed: the bytes read from and written to its data file per byte of the table
// (1 and 0 are the least a load can do: write every value once, read nothing).
void BM_ColumnAtATimeLoadPaged(benchmark::State& state) {
    Tables& t = T();
    std::vector<std::vector<double>> cols(kCols, std::vector<double>(kRows));
    for (int c = 0; c < kCols; ++c)
        for (int r = 0; r < kRows; ++r) cols[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)] = r * 10.0 + c;
    double read = 0, written = 0;
    for (auto _ : state) {
        TPRPtr tab;
        if (!t.engine.bCreateTPR(tab, kRows, kCols, false)) state.SkipWithError("create failed");
        for (int c = 0; c < kCols; ++c)
            if (!t.engine.bPutRowData(*tab, 0, kRows - 1, 1, std::span<const int>(&c, 1), cols[static_cast<std::size_t>(c)]))
                state.SkipWithError("write failed");
        if (!tab->iDataFile->bFlush()) state.SkipWithError("flush failed");
        const auto io = tab->iDataFile->Io();
        read += static_cast<double>(io.read);
        written += static_cast<double>(io.written);
    }
    const double tableBytes = static_cast<double>(state.iterations()) * kRows * kCols * 8;
    state.counters["read_per_table_byte"] = read / tableBytes;
    state.counters["written_per_table_byte"] = written / tableBytes;
    state.SetBytesProcessed(state.iterations() * kRows * kCols * 8);
}
BENCHMARK(BM_ColumnAtATimeLoadPaged)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- random single rows

// Rows within the blocks the cache holds (its first 4 blocks of 8,193 rows).
void RandomRows(benchmark::State& state, bool inMem) {
    Tables& t = T();
    TPRPtr& tab = inMem ? t.mem : t.paged;
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> pick(0, 4 * 8193 - 1);
    std::vector<int> rows(4096);
    for (int& r : rows) r = pick(rng);
    double row[kCols];
    for (auto _ : state) {
        for (int r : rows) {
            if (!t.engine.bGetRowData(*tab, r, r, -1, {}, row)) state.SkipWithError("read failed");
            benchmark::DoNotOptimize(row);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(rows.size()));
}
void BM_RandomRowInMemory(benchmark::State& state) { RandomRows(state, true); }
void BM_RandomRowPagedCached(benchmark::State& state) { RandomRows(state, false); }
BENCHMARK(BM_RandomRowInMemory);
BENCHMARK(BM_RandomRowPagedCached);

// ---------------------------------------------------------------- ratios

using korva::bench::RatioReporter;

void PrintRatio(const RatioReporter& rep, const char* what, const char* base, const char* measured) {
    auto b = rep.seconds.find(base), m = rep.seconds.find(measured);
    if (b == rep.seconds.end() || m == rep.seconds.end()) return;
    std::printf("  %-58s %8.3f  (%s / %s)\n", what, b->second / m->second, base, measured);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    T();  // build the tables before timing
    RatioReporter rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    std::printf("\nSpeed ratios (baseline time / store time; 1.0 = as fast as the baseline):\n");
    PrintRatio(rep, "column read, in memory, against memcpy of the column", "BM_MemcpyColumn", "BM_ReadColumnInMemory");
    PrintRatio(rep, "column read, paged, against a sequential read of the file", "BM_SequentialReadFile",
               "BM_ReadColumnPaged");
    PrintRatio(rep, "row-by-row write, in memory, against memcpy of the table", "BM_MemcpyTable",
               "BM_RowByRowWriteInMemory");
    PrintRatio(rep, "row-by-row read, in memory, against memcpy of the table", "BM_MemcpyTable",
               "BM_RowByRowReadInMemory");
    PrintRatio(rep, "row-by-row write, paged, against a sequential write", "BM_SequentialWriteFile",
               "BM_RowByRowWritePaged");
    PrintRatio(rep, "row-by-row read, paged, against a sequential read", "BM_SequentialReadFile",
               "BM_RowByRowReadPaged");
    PrintRatio(rep, "random cached row, paged, against in memory", "BM_RandomRowInMemory", "BM_RandomRowPagedCached");
    PrintRatio(rep, "column-at-a-time load, paged, against a sequential write", "BM_SequentialWriteFile",
               "BM_ColumnAtATimeLoadPaged");
    benchmark::Shutdown();
    return 0;
}
