// The closest-curve search on plain arrays: the vote of one point, the winner, the sampling of the
// data rows, the window and missing values, and the fast bracketing against the plain walk.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <span>
#include <utility>
#include <vector>

#include "support/missing_value.h"
#include "typecurves/closest_curve.h"

namespace korva {
namespace {

// The family's rule for curves as close as the closest one (less than 0.05 apart).
void Within005(std::span<const double> v, std::span<int> counts, int iClosest, int n) {
    for (int i = 0; i < n; ++i)
        if (i != iClosest && std::fabs(v[static_cast<std::size_t>(i)] - v[static_cast<std::size_t>(iClosest)]) < 0.05)
            ++counts[static_cast<std::size_t>(i)];
}
const CheckOtherCurvesFn kRule = Within005;

constexpr double kOff = kCurveNotTakingPart;

// The votes one point casts: curve values at the point, its y, the counts it gives.
struct VoteCase {
    const char* what;
    std::vector<double> values;
    double y;
    std::vector<int> counts;
};

void ExpectVotes(const std::vector<VoteCase>& cases) {
    for (const auto& c : cases) {
        std::vector<int> counts(c.values.size(), 0);
        CastClosestCurveVote(c.values, c.y, counts, kRule);
        EXPECT_EQ(counts, c.counts) << c.what;
    }
}

TEST(ClosestCurveVote, OnePointVotesByTheRules) {
    ExpectVotes({
        {"below the first curve", {1.0, 2.0, 3.0}, 0.5, {1, 0, 0}},
        {"on the first curve", {1.0, 2.0, 3.0}, 1.0, {1, 0, 0}},
        {"below the first, a curve near it", {1.0, 1.03, 3.0}, 0.5, {1, 1, 0}},
        {"between, nearer the lower", {1.0, 2.0, 3.0}, 1.4, {1, 0, 0}},
        {"between, nearer the upper", {1.0, 2.0, 3.0}, 1.6, {0, 1, 0}},
        {"between, equally far: the lower", {1.0, 2.0, 3.0}, 1.5, {1, 0, 0}},
        {"between, no near-curve rule", {1.0, 2.0, 2.01}, 1.9, {0, 1, 0}},
        {"above every curve: the last and those near it", {1.0, 2.0, 2.04}, 5.0, {0, 1, 1}},
        {"above every curve, none near", {1.0, 2.0, 3.0}, 5.0, {0, 0, 1}},
        {"a curve not taking part lies below every point", {kOff, 2.0, 3.0}, 1.0, {0, 1, 0}},
        {"above every curve, the last not taking part", {1.0, 2.0, kOff}, 5.0, {0, 1, 0}},
        {"no curve takes part", {kOff, kOff}, 1.0, {0, 0}},
    });
}

// Families whose values fall with the curve number, or whose curves cross: the point votes for the
// nearest curve around it, as it does in a rising family.
TEST(ClosestCurveVote, AnyCurveOrderVotesForTheNearestCurve) {
    ExpectVotes({
        {"falling: below every curve, the lowest", {3.0, 2.0, 1.0}, 0.5, {0, 0, 1}},
        {"falling: above every curve, the highest", {3.0, 2.0, 1.0}, 5.0, {1, 0, 0}},
        {"falling: between, nearer the lower value", {3.0, 2.0, 1.0}, 1.4, {0, 0, 1}},
        {"falling: between, nearer the upper value", {3.0, 2.0, 1.0}, 1.6, {0, 1, 0}},
        {"falling: between, equally far: the lower index", {3.0, 2.0, 1.0}, 1.5, {0, 1, 0}},
        {"falling: on a curve", {3.0, 2.0, 1.0}, 2.0, {0, 1, 0}},
        {"falling: above every curve, a curve near the highest", {2.04, 2.0, 1.0}, 5.0, {1, 1, 0}},
        {"falling: below every curve, a curve near the lowest", {3.0, 1.03, 1.0}, 0.5, {0, 1, 1}},
        {"crossing: the nearer of the two around y", {1.0, 3.0, 2.0}, 2.2, {0, 0, 1}},
        {"crossing: between the first and the last", {2.0, 5.0, 1.0}, 1.2, {0, 0, 1}},
        {"equal highest values: the last of them, and the other as close", {2.0, 2.0, 1.0}, 5.0, {1, 1, 0}},
        {"equal lowest values: the first of them, and the other as close", {1.0, 1.0, 2.0}, 0.0, {1, 1, 0}},
        {"falling, a curve not taking part", {3.0, kOff, 1.0}, 1.9, {0, 0, 1}},
    });
}

// Data lying on one curve of a falling family, and between two of its curves: the search finds
// the curve the data follow, wherever it stands in the family.
TEST(ClosestCurveSearch, FallingFamilyFindsTheCurveTheDataFollow) {
    const std::vector<double> fx{0.0, 10.0};
    const std::vector<double> c0{2.0, 2.5}, c1{1.5, 2.0}, c2{1.0, 1.5}, c3{0.5, 1.0};
    const std::vector<std::span<const double>> curves{c0, c1, c2, c3};
    const ClosestCurveFamily family{fx, curves, {}, 0.0, 0.0};
    for (int k = 0; k < 4; ++k) {
        for (double f : {0.0, 0.3}) {  // on curve k, and 0.3 of the way to the next lower one
            std::vector<double> x, y;
            for (int i = 0; i <= 10; ++i) {
                x.push_back(i);
                y.push_back(2.0 - 0.5 * k + 0.05 * i - 0.5 * f);
            }
            const ClosestCurveData d{x, y, 0.0, 10.0};
            EXPECT_EQ(FindClosestCurveIndex(d, family, kRule), k) << k << " " << f;
            EXPECT_EQ(FindClosestCurveIndexWalk(d, family, kRule), k) << k << " " << f;
        }
    }
}

TEST(ClosestCurveVote, WinnerIsTheMostVotedCurveThatTakesPart) {
    const std::vector<std::uint8_t> all;
    EXPECT_EQ(ClosestCurveWinner(std::vector<int>{0, 2, 2}, all), 1);  // tie: the lower index
    EXPECT_EQ(ClosestCurveWinner(std::vector<int>{0, 0, 0}, all), 0);  // no votes
    EXPECT_EQ(ClosestCurveWinner(std::vector<int>{1, 3, 2}, std::vector<std::uint8_t>{1, 0, 1}), 2);
    EXPECT_EQ(ClosestCurveWinner(std::vector<int>{0, 3, 0}, std::vector<std::uint8_t>{1, 0, 1}), 0);
}

TEST(ClosestCurveSearch, SamplingStrideGrowsWithTheRowCount) {
    const std::pair<std::int64_t, int> table[] = {
        {0, 1},          {1000, 1},        {1001, 5},       {2000, 5},        {2001, 10},     {5000, 10},
        {5001, 20},      {10000, 20},      {20000, 40},     {50000, 80},      {70000, 160},   {100000, 320},
        {200000, 640},   {300000, 1280},   {400000, 2560},  {500000, 5120},   {1000000, 10000}, {1000001, 20000},
    };
    for (auto [rows, stride] : table) EXPECT_EQ(ClosestCurveSampleStride(rows), stride) << rows;
}

// Two flat curves at 0 and 1 over x 0 .. 10.
struct TwoFlat {
    std::vector<double> x{0.0, 10.0};
    std::vector<double> c0{0.0, 0.0}, c1{1.0, 1.0};
    std::vector<std::span<const double>> curves{c0, c1};
    ClosestCurveFamily family() const { return {x, curves, {}, 0.0, 0.0}; }
};

TEST(ClosestCurveSearch, OnlyRowsZeroAndOneOfEachStrideVote) {
    // Rows r with r mod 5 in {0, 1} lie on curve 0, all others (three in five) on curve 1.
    TwoFlat f;
    for (int rows : {1500, 1000}) {
        std::vector<double> x(static_cast<std::size_t>(rows), 5.0), y(static_cast<std::size_t>(rows));
        for (int r = 0; r < rows; ++r) y[static_cast<std::size_t>(r)] = (r % 5 <= 1) ? 0.0 : 1.0;
        const ClosestCurveData d{x, y, 0.0, 10.0};
        // 1500 rows are sampled at 0, 1, 5, 6, 10, 11 ...: only curve-0 rows; 1000 rows are all used.
        EXPECT_EQ(FindClosestCurveIndex(d, f.family(), kRule), rows == 1500 ? 0 : 1) << rows;
        EXPECT_EQ(FindClosestCurveIndexWalk(d, f.family(), kRule), rows == 1500 ? 0 : 1) << rows;
    }
}

// The rows of ClosestCurveSampleRuns, given alone with bSampled, are the rows the search samples
// from the whole columns: the same curve wins, whatever the rows between them hold.
TEST(ClosestCurveSearch, SampledRowsGiveTheAnswerOfTheWholeColumns) {
    // Three crossing curves over x 0 .. 10.
    const std::vector<double> fx{0.0, 2.5, 5.0, 7.5, 10.0};
    const std::vector<double> c0{0.0, 0.5, 1.0, 1.5, 2.0}, c1{1.0, 1.0, 1.0, 1.0, 1.0}, c2{2.5, 1.8, 1.1, 0.4, -0.3};
    const std::vector<std::span<const double>> curves{c0, c1, c2};
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> ux(-1.0, 11.0), uy(-0.5, 2.8);
    for (const std::int64_t rows : {1, 2, 999, 1000, 1001, 1502, 5003, 49999, 70001, 300000, 1000001}) {
        SCOPED_TRACE(rows);
        const std::int64_t stride = ClosestCurveSampleStride(rows);
        std::vector<double> x(static_cast<std::size_t>(rows)), y(x.size());
        for (double& v : x) v = ux(rng);
        for (double& v : y) v = uy(rng);
        for (std::size_t r = 0; r < x.size(); r += 7) y[r] = kMissingValue;
        std::vector<double> sx, sy;
        std::int64_t next = 0;  // the rows are those with r mod stride 0 or 1, in order
        for (const ClosestCurveRowRun& run : ClosestCurveSampleRuns(rows))
            for (std::int64_t r = run.lFirst; r < run.lFirst + run.lCount; ++r) {
                ASSERT_EQ(r, next);
                next = r % stride == 0 && r + 1 < rows && stride > 1 ? r + 1 : (r / stride + 1) * stride;
                sx.push_back(x[static_cast<std::size_t>(r)]);
                sy.push_back(y[static_cast<std::size_t>(r)]);
            }
        EXPECT_GE(next, rows);
        for (const double dx : {-2.0, 0.0, 1.5})
            for (const double dy : {-0.7, 0.0, 0.6}) {
                const ClosestCurveFamily fam{fx, curves, {}, dx, dy};
                const ClosestCurveData whole{x, y, 1.0 + dx, 9.0 + dx};
                ClosestCurveData sampled{sx, sy, 1.0 + dx, 9.0 + dx};
                sampled.bSampled = true;
                EXPECT_EQ(FindClosestCurveIndex(sampled, fam, kRule), FindClosestCurveIndex(whole, fam, kRule))
                    << dx << " " << dy;
            }
    }
}

TEST(ClosestCurveSearch, MissingAndOutOfWindowPointsDoNotVote) {
    TwoFlat f;
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    // One real point on curve 1; the others would vote for curve 0 (they lie below every curve
    // or outside the window, where curve 0 would be nearer).
    const std::vector<double> x{5.0, 5.0, 5.0, nan, kMissingValue, 12.0, -1.0};
    const std::vector<double> y{1.0, kMissingValue, nan, 0.0, 0.0, 0.0, 0.0};
    const ClosestCurveData d{x, y, 0.0, 10.0};
    EXPECT_EQ(FindClosestCurveIndex(d, f.family(), kRule), 1);
    // Values above the data limit are not points either.
    const std::vector<double> y2{1.0, 2e11, 2e11};
    const std::vector<double> x2{5.0, 5.0, 5.0};
    EXPECT_EQ(FindClosestCurveIndex({x2, y2, 0.0, 10.0}, f.family(), kRule), 1);
}

TEST(ClosestCurveSearch, InterpolatesTheShiftedCurves) {
    // Curve 0 rises 0 -> 2, curve 1 rises 1 -> 3 over x 0 .. 1.
    const std::vector<double> fx{0.0, 1.0}, c0{0.0, 2.0}, c1{1.0, 3.0};
    const std::vector<std::span<const double>> curves{c0, c1};
    // At x 0.5 the curves hold 1 and 2: 1.9 is nearer curve 1.
    const std::vector<double> x{0.5}, y{1.9};
    EXPECT_EQ(FindClosestCurveIndex({x, y, -10.0, 10.0}, {fx, curves, {}, 0.0, 0.0}, kRule), 1);
    // Shifted right by 0.5 and down by 1, at x 0.5 the curves hold -1 and 0: 1.9 lies above both.
    EXPECT_EQ(FindClosestCurveIndex({x, y, -10.0, 10.0}, {fx, curves, {}, 0.5, -1.0}, kRule), 1);
    // With that shift the curves hold -1 and 0 at x 0.5: -0.6 is nearer -1, -0.3 nearer 0, and
    // -1.2 lies below both (the first row's values hold before the family's first x).
    for (auto [yv, want] : {std::pair{-0.6, 0}, std::pair{-0.3, 1}, std::pair{-1.2, 0}}) {
        const std::vector<double> yy{yv};
        EXPECT_EQ(FindClosestCurveIndex({x, yy, -10.0, 10.0}, {fx, curves, {}, 0.5, -1.0}, kRule), want) << yv;
    }
    // Past the family's end the last row's values count: 2.6 at x 5 lies between 2 and 3, nearer 3.
    const std::vector<double> x5{5.0}, y5{2.6};
    EXPECT_EQ(FindClosestCurveIndex({x5, y5, -10.0, 10.0}, {fx, curves, {}, 0.0, 0.0}, kRule), 1);
}

TEST(ClosestCurveSearch, ACurveMissingAtAPointTakesNoPartThere) {
    // Curve 0 has no value at its first row (a derivative that starts late): at x 0.25 it takes no
    // part, so the point 0.1 (below curve 1) votes for curve 1, not for a value made of a hole.
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> fx{0.0, 0.5, 1.0}, c0{nan, 0.0, 0.0}, c1{1.0, 1.0, 1.0};
    const std::vector<std::span<const double>> curves{c0, c1};
    const std::vector<double> x{0.25, 0.25}, y{0.1, 0.1};
    EXPECT_EQ(FindClosestCurveIndex({x, y, -1.0, 2.0}, {fx, curves, {}, 0.0, 0.0}, kRule), 1);
    EXPECT_EQ(FindClosestCurveIndexWalk({x, y, -1.0, 2.0}, {fx, curves, {}, 0.0, 0.0}, kRule), 1);
    // At x 0.75 both are present: 0.1 is nearer curve 0.
    const std::vector<double> x2{0.75};
    EXPECT_EQ(FindClosestCurveIndex({x2, y, -1.0, 2.0}, {fx, curves, {}, 0.0, 0.0}, kRule), 0);
}

TEST(ClosestCurveSearch, WindowBySpecialAndShift) {
    double lo = 0, hi = 0;
    ClosestCurveWindow(-2.0, 6.0, 0, 60, 100, 0.0, lo, hi);  // faults family: 60 .. 100 %
    EXPECT_DOUBLE_EQ(lo, 2.8);
    EXPECT_DOUBLE_EQ(hi, 6.0);
    ClosestCurveWindow(-2.0, 6.0, 1, 60, 100, 0.5, lo, hi);
    EXPECT_DOUBLE_EQ(lo, -1.5);
    EXPECT_DOUBLE_EQ(hi, 2.5);
    ClosestCurveWindow(-2.0, 6.0, 2, 60, 100, -1.0, lo, hi);
    EXPECT_DOUBLE_EQ(lo, 1.0);
    EXPECT_DOUBLE_EQ(hi, 5.0);
    ClosestCurveWindow(-2.0, 6.0, 7, 60, 100, 3.0, lo, hi);
    EXPECT_DOUBLE_EQ(lo, 3.0);
    EXPECT_DOUBLE_EQ(hi, 3.0);
}

TEST(ClosestCurveSearch, NoCurvesOrNoRowsGiveCurveZero) {
    const std::vector<double> x{1.0}, y{1.0};
    EXPECT_EQ(FindClosestCurveIndex({x, y, 0.0, 2.0}, {}, kRule), 0);
    const std::vector<double> empty;
    const std::vector<std::span<const double>> curves{empty, empty};
    EXPECT_EQ(FindClosestCurveIndex({x, y, 0.0, 2.0}, {empty, curves, {}, 0.0, 0.0}, kRule), 0);
}

// Random families of every x layout: the fast search and the walk agree on every case.
TEST(ClosestCurveSearch, FastSearchAgreesWithTheWalk) {
    enum class XLayout { Ascending, WithRepeats, Descending, OneStepBack, WithHole };
    struct Case {
        XLayout layout;
        int curves, rows, points;
        double dx, dy;
        bool filter, holes;
        double spacing = 0.3;  // negative: values fall with the curve number
        bool crossing = false;
        double quantum = 0.0;  // values rounded to it: runs of equal values
    } cases[] = {
        {XLayout::Ascending, 10, 50, 300, 0.0, 0.0, false, false},
        {XLayout::Ascending, 100, 200, 1000, 0.37, -1.2, true, true},
        {XLayout::Ascending, 30, 80, 1500, -0.8, 0.4, false, true},   // sampled with stride 5
        {XLayout::WithRepeats, 20, 60, 400, 0.1, 0.1, true, false},
        {XLayout::Descending, 20, 60, 400, 0.2, -0.3, false, false},
        {XLayout::OneStepBack, 25, 70, 500, -0.4, 0.0, true, true},
        {XLayout::WithHole, 15, 40, 300, 0.0, 0.6, false, true},
        {XLayout::Ascending, 1, 2, 50, 0.0, 0.0, false, false},
        {XLayout::Ascending, 40, 80, 800, 0.2, -0.5, true, true, -0.3},
        {XLayout::WithRepeats, 30, 60, 600, -0.3, 0.2, false, false, 0.3, true},
        {XLayout::Ascending, 30, 60, 900, 0.1, 0.0, true, false, 0.02, false, 0.1},
        {XLayout::Ascending, 30, 60, 900, 0.1, 0.0, true, false, -0.02, false, 0.1},
        {XLayout::Descending, 20, 50, 600, 0.0, 0.3, false, true, -0.05, false, 0.2},
    };
    std::mt19937 rng(20261218);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    int nonZero = 0;
    for (const auto& c : cases) {
        std::vector<double> fx(static_cast<std::size_t>(c.rows));
        for (int j = 0; j < c.rows; ++j) fx[static_cast<std::size_t>(j)] = -2.0 + 7.0 * j / (c.rows - 1);
        if (c.layout == XLayout::WithRepeats)
            for (int j = 5; j < c.rows; j += 7) fx[static_cast<std::size_t>(j)] = fx[static_cast<std::size_t>(j - 1)];
        if (c.layout == XLayout::Descending) std::reverse(fx.begin(), fx.end());
        if (c.layout == XLayout::OneStepBack) std::swap(fx[static_cast<std::size_t>(c.rows / 2)], fx[static_cast<std::size_t>(c.rows / 2 + 1)]);
        if (c.layout == XLayout::WithHole) fx[static_cast<std::size_t>(c.rows / 3)] = std::numeric_limits<double>::quiet_NaN();
        std::vector<std::vector<double>> cols(static_cast<std::size_t>(c.curves));
        std::vector<std::span<const double>> spans;
        for (int i = 0; i < c.curves; ++i) {
            auto& col = cols[static_cast<std::size_t>(i)];
            col.resize(fx.size());
            for (std::size_t j = 0; j < fx.size(); ++j) {
                const double t = -2.0 + 7.0 * static_cast<double>(j) / static_cast<double>(fx.size() - 1);
                const double slope = c.crossing ? 0.1 * (i % 7 - 3) : 0.5;  // crossing curves: slopes apart
                col[j] = c.spacing * i + slope * std::log10(1.0 + std::pow(10.0, t)) + 0.02 * u(rng);
                if (c.quantum > 0.0) col[j] = c.quantum * std::round(col[j] / c.quantum);
                if (c.holes && u(rng) < 0.05) col[j] = std::numeric_limits<double>::quiet_NaN();
            }
            spans.push_back(col);
        }
        std::vector<std::uint8_t> mask;
        if (c.filter)
            for (int i = 0; i < c.curves; ++i) mask.push_back(i % 3 != 1);
        std::vector<double> x(static_cast<std::size_t>(c.points)), y(x.size());
        const double centre = c.spacing * (c.curves / 2);
        for (std::size_t k = 0; k < x.size(); ++k) {
            x[k] = -2.5 + 8.0 * u(rng);
            y[k] = centre + 0.5 * std::log10(1.0 + std::pow(10.0, x[k])) + 0.3 * (u(rng) - 0.5) + c.dy;
        }
        const ClosestCurveFamily fam{fx, spans, mask, c.dx, c.dy};
        const ClosestCurveData d{x, y, -1.5 + c.dx, 4.5 + c.dx};
        const int fast = FindClosestCurveIndex(d, fam, kRule);
        EXPECT_EQ(fast, FindClosestCurveIndexWalk(d, fam, kRule))
            << "layout " << static_cast<int>(c.layout) << " curves " << c.curves;
        if (fast != 0) ++nonZero;
    }
    EXPECT_GE(nonZero, 5);  // the cases decide between curves, not by default
}

// One point at a time, so that the result is that point's own vote: curves rising or falling
// with their number, runs of equal values, filtered curves, points above, below and between
// every curve. The search that looks the curves up by their order votes as the walk.
TEST(ClosestCurveSearch, EachPointVotesAsInTheWalk) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    int trials = 0, decided = 0;
    for (int config = 0; config < 8; ++config) {
        const int curves = 5 + 13 * (config % 4);
        const double spacing = config % 2 ? -0.25 : 0.25;
        const double quantum = config >= 4 ? 0.5 : 0.0;  // twice the spacing: pairs of equal curves
        std::vector<double> fx(40);
        for (std::size_t j = 0; j < fx.size(); ++j) fx[j] = -1.0 + 0.1 * static_cast<double>(j);
        std::vector<std::vector<double>> cols(static_cast<std::size_t>(curves));
        std::vector<std::span<const double>> spans;
        for (int i = 0; i < curves; ++i) {
            for (double x : fx) {
                double v = spacing * i + 0.3 * x;
                if (quantum > 0.0) v = quantum * std::round(v / quantum);
                cols[static_cast<std::size_t>(i)].push_back(v);
            }
            spans.push_back(cols[static_cast<std::size_t>(i)]);
        }
        std::vector<std::uint8_t> mask;
        if (config % 3 == 1)
            for (int i = 0; i < curves; ++i) mask.push_back(u(rng) < 0.7);
        const ClosestCurveFamily fam{fx, spans, mask, 0.0, 0.0};
        for (int k = 0; k < 400; ++k) {
            const std::vector<double> x{-0.9 + 3.7 * u(rng)};
            const double reach = std::fabs(spacing) * curves;
            std::vector<double> y{x[0] * 0.3 - reach + 2.0 * reach * (spacing < 0 ? -1.0 : 1.0) * (u(rng) - 0.25)};
            if (quantum > 0.0 && k % 3 == 0) y[0] = quantum * std::round(y[0] / quantum);  // on a run of equal values
            const ClosestCurveData d{x, y, -1.0, 3.0};
            const int fast = FindClosestCurveIndex(d, fam, kRule);
            ASSERT_EQ(fast, FindClosestCurveIndexWalk(d, fam, kRule)) << "config " << config << " point " << k;
            ++trials;
            decided += fast != 0;
        }
    }
    EXPECT_EQ(trials, 3200);
    EXPECT_GT(decided, 1500);
}

}  // namespace
}  // namespace korva
