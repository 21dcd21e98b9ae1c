// Log-log and Cartesian rows of a test period built from its table columns.
#include <gtest/gtest.h>

#include <cmath>

#include "plots/loglog_rows.h"
#include "support/missing_value.h"

namespace korva {
namespace {

const double M = kMissingValue;

// A build-up after one rate: row 0 at t = 0, pivot row 1 closes 24 h at 500, then shut-in rows.
TestPeriodColumns OneRateBuildUp() {
    TestPeriodColumns tp;
    tp.time = {0.0, 24.0, 24.0, 24.5, 25.0, 28.0, 48.0, 30.0};
    tp.pressure = {5000.0, 3000.0, 3010.0, 3000.0, 2990.0, 3400.0, 3450.0, 3420.0};
    tp.rate = {0.0, 500.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    tp.source = {10, 11, 12, 13, 14, 15, 16, 17};
    tp.pivot = 1;
    return tp;
}

TEST(LogLogColumns, DeltaTimeMissingValueRules) {
    const TestPeriodColumns tp = OneRateBuildUp();
    const LogLogColumns c = BuildLogLogColumns(tp, {});
    ASSERT_EQ(c.logTime.size(), 6u);  // rows after the pivot
    // dt 0 -> no logarithm; dt 0.5, 1, 4, 24 -> log10; a time before the pivot time -> none.
    const double expectTime[] = {M, std::log10(0.5), 0.0, std::log10(4.0), std::log10(24.0), std::log10(6.0)};
    // Build-up: the pressure change is p - p(pivot); zero and negative changes have no logarithm.
    const double expectDp[] = {1.0, M, M, std::log10(400.0), std::log10(450.0), std::log10(420.0)};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_DOUBLE_EQ(c.logTime[i], expectTime[i]) << i;
        EXPECT_DOUBLE_EQ(c.logDp[i], expectDp[i]) << i;
        EXPECT_EQ(c.source[i], 12.0 + static_cast<double>(i));
    }
}

TEST(LogLogColumns, PressureChangeFollowsTheRateChange) {
    struct Case { double p, pRef, dq; bool fromPi; double expect; };
    const Case cases[] = {
        {3100, 3000, -500, false, 100},   // build-up: pressure rises
        {2900, 3000, +500, false, 100},   // drawdown: pressure falls
        {3100, 3000, +500, false, -100},  // drawdown with a rising pressure: no positive change
        {2900, 3000, 0, false, 100},      // no rate change: the magnitude
        {4800, 5000, -500, true, 200},    // from the initial pressure: pi - p
        {M, 3000, -500, false, M},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(PressureChange(c.p, c.pRef, c.dq, c.fromPi), c.expect) << c.p;
}

TEST(LogLogColumns, BuildUpTimeFunctions) {
    TestPeriodColumns tp;
    const double tpHours = 24.0;
    tp.time = {0.0, tpHours};
    tp.pressure = {5000.0, 3000.0};
    tp.rate = {0.0, 500.0};
    const double dts[] = {0.01, 0.1, 1.0, 10.0, 100.0};
    for (double dt : dts) {
        tp.time.push_back(tpHours + dt);
        tp.pressure.push_back(3000.0 + 50.0 * std::log10(1.0 + dt));
        tp.rate.push_back(0.0);
    }
    tp.pivot = 1;
    const EffectiveHistory h = EffectiveProducingTime(tp.time, tp.rate, tp.pivot);

    LogLogOptions agarwal{LogLogTime::kAgarwal, {}, h};
    LogLogOptions sup{LogLogTime::kSuperposition, SuperpositionRange::kUpToPivot, h};
    LogLogOptions supTp{LogLogTime::kSuperpositionTp, {}, h};
    const LogLogColumns a = BuildLogLogColumns(tp, agarwal);
    const LogLogColumns s = BuildLogLogColumns(tp, sup);
    const LogLogColumns st = BuildLogLogColumns(tp, supTp);
    for (std::size_t i = 0; i < 5; ++i) {
        const double dt = dts[i];
        EXPECT_NEAR(a.logTime[i], std::log10(tpHours * dt / (tpHours + dt)), 1e-9);
        EXPECT_NEAR(s.logTime[i], -std::log10((tpHours + dt) / dt), 1e-9);  // minus the Horner time
        EXPECT_NEAR(st.logTime[i], s.logTime[i], 1e-9);  // one rate: the effective history is the history
        EXPECT_NEAR(a.logDp[i], std::log10(50.0 * std::log10(1.0 + dt)), 1e-12);
    }
}

TEST(LogLogColumns, SuperpositionRangeAndInitialPressure) {
    // Two rates before the pivot, the test period flows 200 then 150.
    TestPeriodColumns tp;
    tp.time = {0, 10, 20, 25, 30, 40};
    tp.pressure = {5000, 4800, 4750, 4500, 4450, 4440};
    tp.rate = {0, 100, 50, 200, 200, 150};
    tp.pivot = 2;
    auto lg = [](double v) { return std::log10(v); };
    const double T = 40.0;
    const double expect[] = {
        (100 * lg(T) - 50 * lg(T - 10) + 150 * lg(T - 20) - 50 * lg(T - 30)) / 150,  // whole history
        (150 * lg(T - 20) - 50 * lg(T - 30)) / 150,                                  // after the pivot
        (100 * lg(T) - 50 * lg(T - 10) + 150 * lg(T - 20)) / 150,                    // up to the pivot
    };
    for (int flag = 0; flag < 3; ++flag) {
        LogLogOptions o;
        o.time = LogLogTime::kSuperposition;
        o.range = static_cast<SuperpositionRange>(flag);
        EXPECT_NEAR(BuildLogLogColumns(tp, o).logTime[2], expect[flag], 1e-12) << flag;
        // the pressure change is per unit of the 150 rate change at the pivot
        EXPECT_NEAR(BuildLogLogColumns(tp, o).logDp[0], lg(250.0 / 150.0), 1e-12) << flag;
    }
    LogLogOptions pi;
    pi.bUseInitialPressure = true;
    pi.fInitialPressure = 5000.0;
    const LogLogColumns c = BuildLogLogColumns(tp, pi);
    EXPECT_DOUBLE_EQ(c.logDp[0], std::log10(500.0));
    EXPECT_DOUBLE_EQ(c.source[0], 3.0);  // without a source column: the row itself
    // No rate change at the pivot: no superposition sum can be normalised.
    tp.rate = {0, 100, 50, 50, 50, 50};
    LogLogOptions o;
    o.time = LogLogTime::kSuperposition;
    o.range = SuperpositionRange::kUpToPivot;
    for (double v : BuildLogLogColumns(tp, o).logTime) EXPECT_EQ(v, M);
}

TEST(LogLogColumns, EquivalentSuperpositionTimeStartsAsElapsedTime) {
    // The two-rate history of above with a row just after the pivot: measured as an equivalent
    // time the superposition sum loses its value at the end of the history before the pivot,
    // 100 lg(20) - 50 lg(10), and starts as the elapsed time.
    TestPeriodColumns tp;
    tp.time = {0, 10, 20, 20.001, 25, 30, 40};
    tp.pressure = {5000, 4800, 4750, 4600, 4500, 4450, 4440};
    tp.rate = {0, 100, 50, 200, 200, 200, 150};
    tp.pivot = 2;
    auto lg = [](double v) { return std::log10(v); };
    const double T = 40.0;
    const double history = (100 * lg(20) - 50 * lg(10)) / 150;
    const double raw[] = {
        (100 * lg(T) - 50 * lg(T - 10) + 150 * lg(T - 20) - 50 * lg(T - 30)) / 150,
        (150 * lg(T - 20) - 50 * lg(T - 30)) / 150,
        (100 * lg(T) - 50 * lg(T - 10) + 150 * lg(T - 20)) / 150,
    };
    const double shift[] = {history, 0.0, history};  // after the pivot there is no earlier history
    for (int flag = 0; flag < 3; ++flag) {
        LogLogOptions o;
        o.time = LogLogTime::kSuperposition;
        o.range = static_cast<SuperpositionRange>(flag);
        o.bEquivalentTime = true;
        const LogLogColumns c = BuildLogLogColumns(tp, o);
        EXPECT_NEAR(c.logTime[3], raw[flag] - shift[flag], 1e-12) << flag;
        EXPECT_NEAR(c.logTime[0], lg(0.001), 1e-4) << flag;
    }
    // One period of effective producing time: q0 = 50, tp = 30 h, change at the pivot 150.
    LogLogOptions o;
    o.time = LogLogTime::kSuperpositionTp;
    o.history = EffectiveProducingTime(tp.time, tp.rate, tp.pivot);
    o.bEquivalentTime = true;
    const LogLogColumns c = BuildLogLogColumns(tp, o);
    EXPECT_NEAR(c.logTime[3], (50 * lg(T + 10) + 150 * lg(T - 20) - 50 * lg(T - 30) - 50 * lg(30)) / 150, 1e-12);
    EXPECT_NEAR(c.logTime[0], lg(0.001), 1e-4);
}

TEST(CartesianColumns, ElapsedTimePressureAndSource) {
    const CartesianColumns c = BuildCartesianColumns(OneRateBuildUp());
    ASSERT_EQ(c.elapsed.size(), 6u);
    EXPECT_DOUBLE_EQ(c.elapsed[1], 0.5);
    EXPECT_DOUBLE_EQ(c.pressure[3], 3400.0);
    EXPECT_DOUBLE_EQ(c.source[5], 17.0);
    TestPeriodColumns onlyHistory;
    onlyHistory.time = {0, 1};
    onlyHistory.pressure = {1, 2};
    onlyHistory.rate = {0, 1};
    onlyHistory.pivot = 1;
    EXPECT_TRUE(BuildCartesianColumns(onlyHistory).elapsed.empty());
}

}  // namespace
}  // namespace korva
