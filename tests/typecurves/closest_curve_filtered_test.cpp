// The vote of a point between two shown curves with curves left out by the filters between them:
// the neighbours are the shown curves, so a point on a shown curve votes for it, whichever side of
// it the point lies (a left-out curve holds the "takes no part" value and is no neighbour).
#include <gtest/gtest.h>

#include <vector>

#include "typecurves/closest_curve.h"

namespace korva {
namespace {

constexpr double kOff = kCurveNotTakingPart;

TEST(ClosestCurveVoteFiltered, PointJustAboveAShownCurveVotesForIt) {
    struct Case {
        const char* what;
        std::vector<double> values;
        double y;
        std::vector<int> counts;
    } cases[] = {
        {"just above the lower shown curve", {1.0, kOff, 2.0}, 1.01, {1, 0, 0}},
        {"just below the upper shown curve", {1.0, kOff, 2.0}, 1.99, {0, 0, 1}},
        {"two left out between", {1.0, kOff, kOff, 2.0}, 1.2, {1, 0, 0, 0}},
        {"only left-out curves below: the first shown one", {kOff, kOff, 2.0, 3.0}, 1.0, {0, 0, 1, 0}},
    };
    for (const auto& c : cases) {
        std::vector<int> counts(c.values.size(), 0);
        CastClosestCurveVote(c.values, c.y, counts, nullptr);
        EXPECT_EQ(counts, c.counts) << c.what;
    }
}

// Points scattered closely about one shown curve of a family whose every other curve is left out:
// that curve wins, not the next shown curve above it.
TEST(ClosestCurveVoteFiltered, NoiseAboutAShownCurveKeepsItClosest) {
    const std::vector<double> x{0.0, 10.0};
    const std::vector<double> c0{0.0, 0.0}, c1{0.5, 0.5}, c2{1.0, 1.0}, c3{1.5, 1.5}, c4{2.0, 2.0};
    const std::vector<std::span<const double>> curves{c0, c1, c2, c3, c4};
    const std::vector<std::uint8_t> shown{1, 0, 1, 0, 1};
    std::vector<double> px, py;
    for (int i = 0; i < 20; ++i) {
        px.push_back(0.5 * i);
        py.push_back(1.0 + (i % 2 == 0 ? 0.01 : -0.005));  // more points above the curve at 1 than below
    }
    const ClosestCurveData data{px, py, 0.0, 10.0};
    const ClosestCurveFamily family{x, curves, shown, 0.0, 0.0};
    EXPECT_EQ(FindClosestCurveIndex(data, family, nullptr), 2);
    EXPECT_EQ(FindClosestCurveIndexWalk(data, family, nullptr), 2);
}

}  // namespace
}  // namespace korva
