// Pixels of many values at once: the scales of a plot give the pixels its single-value calls
// give, and the cell of the value before, taken without a logarithm, is the exact one.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "platform/plot/CHeadlessPlot.h"
#include "platform/plot/log_axis_cells.h"
#include "support/missing_value.h"

namespace korva {
namespace {

// A one-second record's values over a few decades, rising, then falling, then noisy about a
// level, then the values nearest to every cell edge, then values no log axis shows.
std::vector<double> Values(double lo, double hi) {
    std::vector<double> v;
    for (double t = lo; t < hi; t *= 1.0002) v.push_back(t);
    for (double t = hi; t > lo; t /= 1.0003) v.push_back(t);
    std::mt19937 rng(7);
    std::normal_distribution<double> noise(0.0, 0.004);
    for (int i = 0; i < 20000; ++i) v.push_back(std::sqrt(lo * hi) * (1.0 + noise(rng)));
    return v;
}

// The exact cell of a value and the values on either side of each cell edge.
struct Axis {
    double lo, hi, origin, extent;
    bool bFlipped, bNearest;
    double Position(double v) const {
        const double frac = ((v > 0 ? std::log10(v) : -std::numeric_limits<double>::infinity()) - lo) / (hi - lo);
        return bFlipped ? origin + (1.0 - frac) * extent : origin + frac * extent;
    }
    // Far outside (or no position): a cell no value is placed on.
    long Cell(double v) const {
        const double p = Position(v);
        if (!(std::fabs(p) < 1e6)) return std::numeric_limits<long>::max();
        return static_cast<long>(bNearest ? std::lround(p) : std::floor(p));
    }
    // Pairs of neighbouring doubles in different cells, by bisection on each edge.
    std::vector<double> EdgeValues() const {
        std::vector<double> out;
        for (int k = 1; k < static_cast<int>(extent); k += 7) {
            double a = std::pow(10.0, lo + (k - 3) * (hi - lo) / extent), b = std::pow(10.0, lo + (k + 3) * (hi - lo) / extent);
            if (Cell(a) == Cell(b)) continue;
            for (int i = 0; i < 200 && std::nextafter(a, b) < b; ++i) {
                const double m = 0.5 * (a + b);
                (Cell(m) == Cell(a) ? a : b) = m;
            }
            // first into the cell, twice, then over the edge and back
            for (double v : {a * 0.999, a * 0.9995, a, b, a, b}) out.push_back(v);
        }
        return out;
    }
};

TEST(LogAxisCells, CellsTakenWithoutTheLogarithmAreTheExactOnes) {
    const Axis axes[] = {
        {-3.0, 2.0, 80.0, 530.0, false, true},   // x pixels, to the nearest
        {0.0, 3.0, 30.0, 390.0, true, true},     // y pixels, flipped
        {-2.0, 4.0, 80.5, 913.0, false, false},  // marker cells, floor
        {1.0, 2.0, 30.0, 61.0, true, false},     // a short flipped axis of one decade
    };
    for (const Axis& a : axes) {
        SCOPED_TRACE(a.extent);
        std::vector<double> values = Values(std::pow(10.0, a.lo - 0.5), std::pow(10.0, a.hi + 0.5));
        for (double v : a.EdgeValues()) values.push_back(v);
        for (double v : {0.0, -1.0, kMissingValue, std::nan(""), std::numeric_limits<double>::infinity(), 1e-300, 1e300})
            values.push_back(v);
        LogAxisCells cells(a.lo, a.hi, a.origin, a.extent, a.bFlipped, a.bNearest);
        std::size_t cached = 0, wrong = 0;
        for (double v : values) {
            if (const auto k = cells.Cell(v)) {
                ++cached;
                wrong += *k != a.Cell(v);
                continue;
            }
            const long k = a.Cell(v);
            if (k != std::numeric_limits<long>::max()) cells.Placed(v, k);
        }
        EXPECT_EQ(wrong, 0u);
        // A dense record mostly stays on the pixel of the point before.
        EXPECT_GT(cached, values.size() * 8 / 10);
    }
}

// A scale gives the pixels of the single-value calls, on log and linear axes, for values inside,
// outside and without a place on the axes; without a chart it gives 0 as they do.
TEST(PixelScale, GivesThePixelsOfTheSingleValueCalls) {
    CHeadlessPlot plot;
    plot.AddXAxis("X1", true);
    plot.AddYAxis("Y1", true);
    plot.AddYAxis("Y2", false);
    plot.SetClientSize(1000, 700);
    plot.SetXAxisMin("X1", 1e-3);
    plot.SetXAxisSpan("X1", 1e2 - 1e-3);
    plot.SetYAxisMin("Y1", 1.0);
    plot.SetYAxisSpan("Y1", 999.0);
    plot.SetYAxisMin("Y2", -5.0);
    plot.SetYAxisSpan("Y2", 20.0);
    std::vector<double> values = Values(1e-5, 1e5);
    for (double v : {0.0, -2.0, kMissingValue, std::nan(""), 1e-300, 1e300}) values.push_back(v);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "with a chart" : "without one");
        CHeadlessPlot::PixelScale x = plot.XPixelScale(0), y = plot.YPixelScale(0), y2 = plot.YPixelScale(1);
        std::size_t differ = 0;
        for (double v : values)
            differ += x(v) != plot.GetXPositionToPixel(v, 0) || y(v) != plot.GetYPositionToPixel(v, 0) ||
                      y2(v) != plot.GetYPositionToPixel(v, 1);
        EXPECT_EQ(differ, 0u);
        plot.axiPlotX1.reset();
    }
}

}  // namespace
}  // namespace korva
