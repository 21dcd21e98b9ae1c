// Derivative of a 1,000,000-row log-log data set against one plain pass that builds the
// log-log pressure change of the same rows. Compare the two times of one run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "core/CKorvaGlobalData.h"
#include "data/tpr_records.h"
#include "plots/bourdet_derivative.h"

namespace {

constexpr std::size_t kRows = 1'000'000;

struct Rows {
    std::vector<double> time, pressure, logTime, logDp;
    double t0 = 100.0, p0 = 3500.0;
    Rows() {
        time.resize(kRows);
        pressure.resize(kRows);
        logTime.resize(kRows);
        logDp.resize(kRows);
        for (std::size_t i = 0; i < kRows; ++i) {
            const double dt = std::pow(10.0, -4.0 + 7.0 * static_cast<double>(i + 1) / kRows);
            time[i] = t0 + dt;
            pressure[i] = p0 + 30.0 * std::log(1.0 + 50.0 * dt) + 1e-3 * std::sin(static_cast<double>(i));
            logTime[i] = std::log10(dt);
            logDp[i] = std::log10(pressure[i] - p0);
        }
    }
};

const Rows& Data() {
    static const Rows rows;
    return rows;
}

// The plain pass: pressure change of every row, as a log-log table stores it.
void BM_PressureChangePass(benchmark::State& state) {
    const Rows& r = Data();
    std::vector<double> out(kRows);
    for (auto _ : state) {
        for (std::size_t i = 0; i < kRows; ++i) out[i] = std::log10(std::fabs(r.pressure[i] - r.p0));
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PressureChangePass)->Unit(benchmark::kMillisecond);

// The same pass without the logarithm (memory traffic only), for reference.
void BM_PressureChangePassLinear(benchmark::State& state) {
    const Rows& r = Data();
    std::vector<double> out(kRows);
    for (auto _ : state) {
        for (std::size_t i = 0; i < kRows; ++i) out[i] = std::fabs(r.pressure[i] - r.p0);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PressureChangePassLinear)->Unit(benchmark::kMillisecond);

void BM_LogLogDerivative(benchmark::State& state) {
    const Rows& r = Data();
    std::vector<double> out(kRows);
    for (auto _ : state) {
        korva::LogLogDerivative(r.logTime, r.logDp, 0.1, out);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_LogLogDerivative)->Unit(benchmark::kMillisecond);

// The same through the engine: a 1,000,000-row log-log table in memory (time function, pressure,
// output column) read and written through the table store.
struct TableRows {
    korva::CKorvaGlobalData engine;
    korva::TPRPtr table;
    TableRows() {
        const Rows& r = Data();
        engine.bCreateTPR(table, static_cast<std::int64_t>(kRows), 3, true);
        int c0 = 0, c1 = 1;
        std::vector<double> lt = r.logTime, p = r.pressure;
        engine.bPutRowData(*table, 0, kRows - 1, 1, std::span<const int>(&c0, 1), lt);
        engine.bPutRowData(*table, 0, kRows - 1, 1, std::span<const int>(&c1, 1), p);
    }
};

TableRows& Table() {
    static TableRows rows;
    return rows;
}

// Plain pass through the store: read the pressures, write their log-log pressure change.
void BM_TablePressureChangePass(benchmark::State& state) {
    TableRows& t = Table();
    const double p0 = Data().p0;
    std::vector<double> p(kRows), out(kRows);
    for (auto _ : state) {
        int c1 = 1, c2 = 2;
        t.engine.bGetRowData(*t.table, 0, kRows - 1, 1, c1, p);
        for (std::size_t i = 0; i < kRows; ++i) out[i] = std::log10(std::fabs(p[i] - p0));
        t.engine.bPutRowData(*t.table, 0, kRows - 1, 1, std::span<const int>(&c2, 1), out);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TablePressureChangePass)->Unit(benchmark::kMillisecond);

void BM_TableDerivative(benchmark::State& state) {
    TableRows& t = Table();
    // Column 1 holds log10 of the pressure change for the derivative.
    {
        std::vector<double> lp = Data().logDp;
        int c1 = 1;
        t.engine.bPutRowData(*t.table, 0, kRows - 1, 1, std::span<const int>(&c1, 1), lp);
    }
    for (auto _ : state) {
        t.engine.CalculateDerivatives(*t.table, *t.table, 2, true, 0.1);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TableDerivative)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
