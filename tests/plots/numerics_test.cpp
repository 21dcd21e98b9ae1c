// The plain-array numerics: derivative and time functions against known solutions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "plots/bourdet_derivative.h"
#include "plots/time_functions.h"
#include "plots/exponential_integral.h"
#include "support/missing_value.h"

namespace korva {
namespace {

using testing::E1;
using testing::LineSourceWell;

// Steps the exponent, not the time, by 1/perCycle, so 1e-4 to 100 at 20 per cycle gives 6 * 20 + 1
// = 121 points. The slack of 1e-12 keeps the end point when the added-up steps round slightly
// above it. Both bounds must be positive.
std::vector<double> LogSpaced(double from, double to, int perCycle) {
    std::vector<double> t;
    const double step = 1.0 / perCycle;
    for (double e = std::log10(from); e <= std::log10(to) + 1e-12; e += step) t.push_back(std::pow(10.0, e));
    return t;
}

// Brute-force reference: search both sides for every row.
std::vector<double> ReferenceDerivative(const std::vector<double>& x, const std::vector<double>& y, double L) {
    // Rows start out missing, so each early exit below leaves its row without a derivative.
    std::vector<double> out(x.size(), kMissingValue);
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (IsMissing(x[i]) || IsMissing(y[i])) continue;
        long l = -1;
        // The index is signed because the search runs down to row 0 and then to -1, which also
        // stands for "no left side found".
        for (long j = static_cast<long>(i) - 1; j >= 0; --j) {
            if (IsMissing(x[j]) || IsMissing(y[j])) continue;
            const double d = x[i] - x[j];
            // With L = 0 a repeated x would pass the first test at distance 0 and later be divided
            // by; the second test rules that out.
            if (d >= L && d > 0) { l = j; break; }
        }
        long r = -1;
        for (std::size_t j = i + 1; j < x.size(); ++j) {
            if (IsMissing(x[j]) || IsMissing(y[j])) continue;
            const double d = x[j] - x[i];
            if (d >= L && d > 0) { r = static_cast<long>(j); break; }
        }
        if (l < 0 || r < 0) continue;
        const double dxl = x[i] - x[l], dxr = x[r] - x[i];
        // Each slope is weighted by the distance on the opposite side, so the nearer side counts
        // more.
        out[i] = ((y[i] - y[l]) / dxl * dxr + (y[r] - y[i]) / dxr * dxl) / (dxl + dxr);
    }
    return out;
}

TEST(ExponentialIntegral, KnownValues) {
    struct Case { double x, e1; };
    const Case cases[] = {{0.001, 6.3315393641361493}, {0.1, 1.8229239584193906}, {0.5, 0.55977359477616081},
                          {1.0, 0.21938393439552029}, {2.0, 0.048900510708061020}, {10.0, 4.1569689296853243e-06},
                          {50.0, 3.7832640295504591e-24}};
    // The ratio makes this a relative check: the values run from about 6 down to 4e-24, where an
    // absolute tolerance would accept almost anything. The cases below x = 1 go through the power
    // series, x = 1 itself and above through the continued fraction.
    for (const Case& c : cases) EXPECT_NEAR(E1(c.x) / c.e1, 1.0, 1e-13) << c.x;
}

TEST(BourdetDerivative, LineSourceRadialFlowIs70Point6) {
    const LineSourceWell well;
    const double q = 500.0;
    const std::vector<double> t = LogSpaced(1e-4, 100.0, 20);
    std::vector<double> x, dp;
    // The abscissa is the natural logarithm, so the slope is directly d(dp)/d ln t, the quantity
    // radialDerivative returns.
    for (double ti : t) { x.push_back(std::log(ti)); dp.push_back(well.dp(ti, q)); }
    for (double L : {0.0, 0.1, 0.3}) {
        std::vector<double> d(t.size());
        BourdetDerivative(x, dp, L, d);
        int checked = 0;
        for (std::size_t i = 0; i < t.size(); ++i) {
            // The exact line-source derivative is the radial-flow value times exp(-1/(4 tD)). At
            // tD = 100 that factor is exp(-0.0025) = 0.9975, which fits the 1% tolerance; earlier
            // rows are left out because they have not reached radial flow.
            if (well.tD(t[i]) < 100.0 || IsMissing(d[i])) continue;
            EXPECT_NEAR(d[i] / well.radialDerivative(q), 1.0, 0.01) << "t=" << t[i] << " L=" << L;
            ++checked;
        }
        // Guards against an empty check: if too many rows were missing or skipped, the loop above
        // would pass without having compared much.
        EXPECT_GT(checked, 40);
    }
}

TEST(BourdetDerivative, UnitSlopeUnderStorageEqualsPressureChange) {
    const std::vector<double> t = LogSpaced(1e-3, 1.0, 25);
    std::vector<double> x, dp;
    // For dp = 830 t the derivative d(dp)/d ln t is t * 830, that is dp itself.
    for (double ti : t) { x.push_back(std::log(ti)); dp.push_back(830.0 * ti); }
    std::vector<double> d(t.size());
    BourdetDerivative(x, dp, 0.1, d);
    for (std::size_t i = 0; i < t.size(); ++i) {
        // Rows lie ln(10)/25 = 0.092 apart, less than L = 0.1, so each side reaches two rows out
        // and the two rows at either end have no side. Inside, with h = 0.184 on both sides, the
        // result is dp * sinh(h)/h, about 0.6% high, which the 1% tolerance allows.
        if (i < 3 || i + 3 >= t.size()) continue;  // away from the ends
        ASSERT_FALSE(IsMissing(d[i]));
        EXPECT_NEAR(d[i] / dp[i], 1.0, 0.01);
    }
}

TEST(BourdetDerivative, MissingValueRules) {
    const double M = kMissingValue;
    struct Case {
        const char* name;
        std::vector<double> x, y;
        double L;
        std::vector<bool> present;  // which rows carry a derivative
    };
    const Case cases[] = {
        {"ends have no side", {0, 1, 2, 3}, {0, 1, 2, 3}, 0.0, {false, true, true, false}},
        {"L wider than the span", {0, 1, 2, 3}, {0, 1, 2, 3}, 5.0, {false, false, false, false}},
        {"L takes farther points", {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}, 2.0, {false, false, true, false, false}},
        {"missing rows are stepped over", {0, 1, M, 3, 4}, {0, 1, 7, M, 4}, 0.0, {false, true, false, false, false}},
        {"repeated times are not a distance", {0, 1, 1, 2}, {0, 1, 1, 2}, 0.0, {false, true, true, false}},
        {"too few rows", {0, 1}, {0, 1}, 0.0, {false, false}},
        {"NaN counts as missing", {0, 1, 2, 3}, {0, std::nan(""), 2, 3}, 0.0, {false, false, true, false}},
    };
    for (const Case& c : cases) {
        // Starts at 0.0, which is not the missing value, so a row the function failed to write
        // would show up as present.
        std::vector<double> d(c.x.size(), 0.0);
        BourdetDerivative(c.x, c.y, c.L, d);
        for (std::size_t i = 0; i < d.size(); ++i) {
            EXPECT_EQ(!IsMissing(d[i]), c.present[i]) << c.name << " row " << i;
            if (!c.present[i]) {
                // Compares with the constant itself: a NaN in the output fails here, since NaN
                // equals nothing.
                EXPECT_EQ(d[i], kMissingValue) << c.name << " row " << i;
            }
        }
    }
    // Row 1 of "missing rows are stepped over" uses rows 0 and 4 as its sides: slope 1 both ways.
    std::vector<double> d(5);
    BourdetDerivative(std::vector<double>{0, 1, M, 3, 4}, std::vector<double>{0, 1, 7, M, 4}, 0.0, d);
    EXPECT_DOUBLE_EQ(d[1], 1.0);
}

TEST(BourdetDerivative, WeightsSlopesByTheOtherSide) {
    // Left slope 1 over 1, right slope 4 over 3: (1*3 + 4*1)/4.
    std::vector<double> d(3);
    // The expected 1.75 tells the weighting apart from the plain mean of the slopes, 2.5, and from
    // weighting each slope by its own side, 13/4.
    BourdetDerivative(std::vector<double>{0, 1, 4}, std::vector<double>{0, 1, 13}, 0.0, d);
    EXPECT_DOUBLE_EQ(d[1], 7.0 / 4.0);
}

TEST(BourdetDerivative, MovingIndicesMatchAFullSearch) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> step(0.0, 0.05), noise(-1.0, 1.0), pick(0.0, 1.0);
    for (double L : {0.0, 0.02, 0.1, 0.5}) {
        std::vector<double> x, y;
        double xi = -3.0;
        for (int i = 0; i < 2000; ++i) {
            // xi advances even where the row's x is then stored as missing, so the x values that
            // are present never decrease.
            xi += pick(rng) < 0.1 ? 0.0 : step(rng);  // some repeated times
            x.push_back(pick(rng) < 0.03 ? kMissingValue : xi);
            y.push_back(pick(rng) < 0.03 ? kMissingValue : 10.0 * xi + noise(rng));
        }
        std::vector<double> d(x.size());
        BourdetDerivative(x, y, L, d);
        const std::vector<double> ref = ReferenceDerivative(x, y, L);
        for (std::size_t i = 0; i < x.size(); ++i) {
            // Presence is compared first; only rows that have a value in both results go on to the
            // numeric check.
            ASSERT_EQ(IsMissing(d[i]), IsMissing(ref[i])) << "L=" << L << " row " << i;
            if (!IsMissing(d[i])) {
                ASSERT_NEAR(d[i], ref[i], 1e-9 * std::fabs(ref[i])) << "L=" << L << " row " << i;
            }
        }
    }
}

// Windows of thousands of rows (late build-up rows on Agarwal time crowd so), widening and
// narrowing again and again: the rows they are held in come and go, and every result is the one a
// search for each row's left and right points gives (by bisection: x does not decrease).
TEST(BourdetDerivative, WideWindowsMatchASearch) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> noise(-1.0, 1.0), pick(0.0, 1.0);
    std::vector<double> x, y;
    double xi = 0.0;
    for (int i = 0; i < 90000; ++i) {
        // Integer division splits the rows into six blocks of 15,000, dense ones first. A dense
        // step averages 5e-6, a sparse one 1e-3, so the window shrinks and grows at each block
        // boundary.
        xi += (i / 15000) % 2 == 0 ? 1e-5 * pick(rng) : 2e-3 * pick(rng);  // 6,000 rows within 0.03, then 30
        x.push_back(pick(rng) < 0.02 ? kMissingValue : xi);
        y.push_back(3.0 * xi + 1e-3 * noise(rng));
    }
    const double L = 0.03;
    std::vector<double> d(x.size());
    BourdetDerivative(x, y, L, d);
    std::vector<std::size_t> valid;
    // Holds row indices, not values. With missing rows taken out, x does not decrease along this
    // list, which the bisections below depend on.
    for (std::size_t i = 0; i < x.size(); ++i)
        if (!IsMissing(x[i]) && !IsMissing(y[i])) valid.push_back(i);
    std::size_t found = 0;
    for (std::size_t v = 0; v < valid.size(); ++v) {
        const std::size_t i = valid[v];
        // The same distance rule as in ReferenceDerivative, including the exclusion of zero
        // distance.
        auto far = [&](std::size_t a, std::size_t b) { const double dx = x[b] - x[a]; return dx >= L && dx > 0; };
        // the last valid row before i far enough below it, the first after it far enough above
        const auto left = std::partition_point(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(v),
                                               [&](std::size_t j) { return far(j, i); });
        // The search begins after row i itself. Its predicate is negated so that the near rows
        // come first and the result is the first far one.
        const auto right = std::partition_point(valid.begin() + static_cast<std::ptrdiff_t>(v) + 1, valid.end(),
                                                [&](std::size_t j) { return !far(i, j); });
        // The left search returns one past the last far row, so begin() means there is none on the
        // left; end() means the same on the right.
        if (left == valid.begin() || right == valid.end()) {
            ASSERT_TRUE(IsMissing(d[i])) << i;
            continue;
        }
        const std::size_t l = *(left - 1), r = *right;
        const double dxl = x[i] - x[l], dxr = x[r] - x[i];
        const double want = ((y[i] - y[l]) / dxl * dxr + (y[r] - y[i]) / dxr * dxl) / (dxl + dxr);
        ASSERT_NEAR(d[i], want, 1e-9 * std::fabs(want)) << i;
        ++found;
    }
    // About 98% of the 90,000 rows are valid, and some 6,000 at the dense start have no left side,
    // so roughly 82,000 comparisons are expected.
    EXPECT_GT(found, 70000u);
}

TEST(BourdetDerivative, LogLogAndCartesianForms) {
    const LineSourceWell well;
    const double q = 250.0;
    std::vector<double> lt, lp;
    for (double t : LogSpaced(0.01, 10.0, 20)) { lt.push_back(std::log10(t)); lp.push_back(std::log10(well.dp(t, q))); }
    // A falling pressure change in the middle gives a negative slope: no logarithm there.
    lp[30] = lp[29] - 0.5;
    std::vector<double> d(lt.size());
    LogLogDerivative(lt, lp, 0.0, d);
    EXPECT_EQ(d.front(), kMissingValue);
    EXPECT_EQ(d.back(), kMissingValue);
    EXPECT_EQ(d[29], kMissingValue);
    for (std::size_t i = 1; i + 1 < d.size(); ++i) {
        // With L = 0 the sides are the adjacent rows, so the lowered row 30 affects rows 29 to 31;
        // row 28 is passed over too.
        if (i >= 28 && i <= 31) continue;
        // Both numbers are logarithms, so an absolute tolerance of log10(1.01) is a 1% tolerance
        // on the derivative.
        EXPECT_NEAR(d[i], std::log10(well.radialDerivative(q)), std::log10(1.01)) << i;
    }
    // Cartesian: a pressure falling 3 psi/h has a pressure-change derivative of 3.
    std::vector<double> t{0, 1, 2, 3, 4}, p{5000, 4997, 4994, 4991, 4988}, c(5);
    // With L = 1.5 row 1 has only a point 1 h to its left and gets no value. Row 2 uses rows 0 and
    // 4, each 2 h away: (5000 - 4988)/4 = 3.
    CartesianDerivative(t, p, 1.5, c);
    EXPECT_EQ(c[1], kMissingValue);
    EXPECT_DOUBLE_EQ(c[2], std::log10(3.0));
    p[3] = p[1];  // down 3 then up 3: a zero derivative has no logarithm
    CartesianDerivative(t, p, 0.0, c);
    EXPECT_EQ(c[2], kMissingValue);
}

// A build-up after one constant-rate period: history row 0 at t = 0, pivot row 1 at tp closing the
// production at rate Q, then shut-in rows.
struct BuildUp {
    double tp, Q;
    std::vector<double> t, q;
    BuildUp(const std::vector<double>& dts, double tpIn = 36.0, double qIn = 800.0)
        : tp(tpIn), Q(qIn), t{0.0, tpIn}, q{0.0, qIn} {
        // A row's rate belongs to the interval that ends at it, so the pivot row still carries Q
        // and the zero rate starts with the row after it.
        for (double dt : dts) { t.push_back(tp + dt); q.push_back(0.0); }
    }
};

TEST(TimeFunctions, BuildUpAfterOneRateGivesHornerAndAgarwal) {
    const std::vector<double> dts{0.001, 0.01, 0.5, 3.0, 36.0, 400.0};
    const BuildUp bu(dts);
    const EffectiveHistory eff = EffectiveProducingTime(bu.t, bu.q, 1);
    EXPECT_DOUBLE_EQ(eff.tp, bu.tp);
    EXPECT_DOUBLE_EQ(eff.q0, bu.Q);
    const double dqRef = PivotRateChange(bu.q, 1);
    EXPECT_DOUBLE_EQ(dqRef, -bu.Q);
    // Both ranges give the same result here because the rate does not change again after the
    // shut-in.
    for (SuperpositionRange range : {SuperpositionRange::kWholeHistory, SuperpositionRange::kUpToPivot}) {
        const std::vector<RateChange> changes = RateChanges(bu.t, bu.q, 1, range);
        // The changes are +800 at t = 0 and -800 at t = 36.
        ASSERT_EQ(changes.size(), 2u);
        // The shut-in time comes back as a difference from tp. For dt = 0.001 the sum 36.001 is
        // rounded by up to about 4e-15, a relative error of 4e-12 in dt, so the results are
        // compared to 1e-9 and not exactly.
        for (double dt : dts) {
            // The superposition sum is log10(dt/(tp+dt)): the Horner time with its sign turned.
            EXPECT_NEAR(SuperpositionTime(changes, dqRef, bu.tp + dt), -HornerTime(dt, bu.tp), 1e-9) << dt;
            EXPECT_NEAR(SuperpositionTime(changes, dqRef, bu.tp + dt), std::log10(dt / (bu.tp + dt)), 1e-9);
        }
    }
    // The effective history is one period of tp hours at q0; after a single rate that is the real
    // history, so the Horner time must come out again.
    const std::vector<RateChange> replaced = RateChangesWithEffectiveHistory(bu.t, bu.q, 1, eff.tp, eff.q0);
    for (double dt : dts) {
        EXPECT_NEAR(SuperpositionTime(replaced, -eff.q0, bu.tp + dt), -HornerTime(dt, bu.tp), 1e-9);
        // Agarwal time stays below tp however long the shut-in: dt = 36 gives 18 and dt = 400
        // gives about 33.
        EXPECT_DOUBLE_EQ(AgarwalTime(dt, bu.tp), bu.tp * dt / (bu.tp + dt));
    }
    EXPECT_DOUBLE_EQ(AgarwalTime(2.0, 0.0), 2.0);  // no earlier production
    EXPECT_EQ(HornerTime(0.0, 10.0), kMissingValue);
    EXPECT_DOUBLE_EQ(HornerTime(10.0, 90.0), 1.0);
}

TEST(TimeFunctions, SuperpositionDerivativeOfLineSourceBuildUp) {
    // Build-up by superposition of line-source solutions: the derivative against the superposition
    // time is the radial-flow value once the shut-in is infinite-acting.
    const LineSourceWell well;
    const double Q = 500.0, tp = 24.0;
    const std::vector<double> dts = LogSpaced(1e-3, 50.0, 20);
    const BuildUp bu(dts, tp, Q);
    const std::vector<RateChange> changes = RateChanges(bu.t, bu.q, 1, SuperpositionRange::kUpToPivot);
    std::vector<double> x, dp;
    const double pwf = well.dp(tp, Q);
    for (double dt : dts) {
        // The factor ln 10 turns the log10 superposition time into natural-log units, without
        // which the slope would be 2.3 times the radial-flow value.
        x.push_back(std::log(10.0) * SuperpositionTime(changes, -Q, tp + dt));
        // The shut-in is modelled as the well flowing on at Q while an opposite rate starts at tp.
        // The bracket is the drawdown still left at dt, and taking it from the drawdown at shut-in
        // gives the pressure rise.
        dp.push_back(pwf - (well.dp(tp + dt, Q) - well.dp(dt, Q)));
    }
    std::vector<double> d(x.size());
    BourdetDerivative(x, dp, 0.1, d);
    int checked = 0;
    for (std::size_t i = 0; i < dts.size(); ++i) {
        // The limit applies to the shut-in time, since the opposite rate that starts at tp is the
        // one that still has to reach radial flow.
        if (well.tD(dts[i]) < 100.0 || IsMissing(d[i])) continue;
        EXPECT_NEAR(d[i] / well.radialDerivative(Q), 1.0, 0.01) << dts[i];
        ++checked;
    }
    EXPECT_GT(checked, 40);
}

TEST(TimeFunctions, SuperpositionRangesOnATwoRateHistory) {
    // Rows: 0 at t=0; 1 at t=10 closing 100; pivot 2 at t=20 closing 50; the test period flows 200 up
    // to t=30, then 150.
    const std::vector<double> t{0, 10, 20, 25, 30, 40, 60};
    const std::vector<double> q{0, 100, 50, 200, 200, 150, 150};
    const std::size_t pivot = 2;
    // The change is taken from the row after the pivot: 200 - 50 = 150.
    const double dqRef = PivotRateChange(q, pivot);
    ASSERT_DOUBLE_EQ(dqRef, 150.0);
    auto lg = [](double v) { return std::log10(v); };
    struct Case {
        SuperpositionRange range;
        // A plain function pointer accepts only lambdas without captures, so the cases below call
        // std::log10 directly instead of lg.
        double (*expect)(double T);
    };
    // The full list of changes is +100 at 0, -50 at 10, +150 at 20 and -50 at 30. A change counts
    // only once it is past: at T = 30 the last one would need log10(0), hence the T > 30
    // condition.
    const Case cases[] = {
        {SuperpositionRange::kWholeHistory,
         [](double T) { return (100 * std::log10(T) - 50 * std::log10(T - 10) + 150 * std::log10(T - 20) -
                                (T > 30 ? 50 * std::log10(T - 30) : 0.0)) / 150; }},
        {SuperpositionRange::kAfterPivot,
         [](double T) { return (150 * std::log10(T - 20) - (T > 30 ? 50 * std::log10(T - 30) : 0.0)) / 150; }},
        {SuperpositionRange::kUpToPivot,
         [](double T) { return (100 * std::log10(T) - 50 * std::log10(T - 10) + 150 * std::log10(T - 20)) / 150; }},
    };
    for (const Case& c : cases) {
        const std::vector<RateChange> changes = RateChanges(t, q, pivot, c.range);
        std::vector<double> rows(t.size());
        SuperpositionTimes(changes, dqRef, t, rows);
        // Starts after the pivot, because at T = 20 the change made at the pivot has no elapsed
        // time and so no logarithm.
        for (std::size_t r = pivot + 1; r < t.size(); ++r) {
            EXPECT_NEAR(rows[r], c.expect(t[r]), 1e-12) << static_cast<int>(c.range) << " row " << r;
            // The whole-column call must agree with the single-time call row by row.
            EXPECT_DOUBLE_EQ(rows[r], SuperpositionTime(changes, dqRef, t[r]));
        }
    }
    // The effective history: tp = (100*10 + 50*10)/50 = 30 at q0 = 50, then the test period.
    const EffectiveHistory eff = EffectiveProducingTime(t, q, pivot);
    EXPECT_DOUBLE_EQ(eff.tp, 30.0);
    EXPECT_DOUBLE_EQ(eff.q0, 50.0);
    const std::vector<RateChange> tpChanges = RateChangesWithEffectiveHistory(t, q, pivot, eff.tp, eff.q0);
    // The effective period starts at 20 - 30 = -10 h, so at T = 40 its rate of 50 has lasted 50 h.
    EXPECT_NEAR(SuperpositionTime(tpChanges, 150.0, 40.0), (50 * lg(50) + 150 * lg(20) - 50 * lg(10)) / 150, 1e-12);
    // Before the first change, and without a reference change, there is no value.
    EXPECT_EQ(SuperpositionTime(tpChanges, 150.0, -20.0), kMissingValue);
    // The sum is divided by the reference change, so a zero change leaves nothing to normalise by.
    EXPECT_EQ(SuperpositionTime(tpChanges, 0.0, 40.0), kMissingValue);
}

TEST(TimeFunctions, EffectiveProducingTimeEdgeRows) {
    const std::vector<double> t{0, 5, 12}, q{0, 40, 0};
    // With the pivot at row 0 there is no earlier interval, so no producing time; q0 is then 1,
    // not 0.
    EXPECT_EQ(EffectiveProducingTime(t, q, 0).tp, 0.0);
    EXPECT_EQ(EffectiveProducingTime(t, q, 0).q0, 1.0);
    EXPECT_DOUBLE_EQ(EffectiveProducingTime(t, q, 1).tp, 5.0);  // the time between rows 0 and 1
    // Zero rate at the pivot: q0 is 1 and tp the produced volume.
    EXPECT_DOUBLE_EQ(EffectiveProducingTime(t, q, 2).q0, 1.0);
    // The volume is 40 * 5 + 0 * 7 = 200, divided by the substitute rate of 1.
    EXPECT_DOUBLE_EQ(EffectiveProducingTime(t, q, 2).tp, 200.0);
}

}  // namespace
}  // namespace korva
