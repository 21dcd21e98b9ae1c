// Derivative of a 1,000,000-row log-log data set against one plain pass that builds the
// log-log pressure change of the same rows. Compare the two times of one run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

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

}  // namespace

BENCHMARK_MAIN();
