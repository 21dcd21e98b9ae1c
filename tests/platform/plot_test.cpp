/*
 * Exercises a plot that works without a window, by setting it up through name-based axis and
 * channel calls and reading back pixels, ranges, counters or rendered PNG files. The range set on
 * an axis drives three things checked here: the visible scale, the value-to-pixel conversion and
 * what a render accepts. Refused calls are expected to answer with a return value, such as false,
 * an empty name, index -1 or NaN, and to leave the earlier state in place. Rendering also leaves a
 * text reason, which is cleared again by a successful render. The pixel figures depend on the
 * default window size, so changing that size or its margins changes them all.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "platform/drawing/Bitmap.h"
#include "support/fifo_guard.h"
#include "support/utils_fixture.h"
#include "platform/plot/CFrmMDIChildTemplate.h"
#include "platform/plot/CHeadlessPlot.h"

namespace korva {
namespace {

// Default window 640 x 480: plot area left 80, top 30, width 530, height 390.
class HeadlessPlot : public testing::Test {
protected:
    // The test framework builds a new fixture for each test, so axes turned logarithmic, channels
    // or overlays added in one test do not reach the next.
    CHeadlessPlot plot;

    // Sets both axis ranges as one batch. Limits are given as plain values even for a log axis,
    // and the upper limit travels as a span: 0.01 to 100 is pushed as minimum 0.01 and span 99.99.
    // The final SetAxisScale calls make the set range, without any margin, the visible one.
    void Show(const std::string& x, double xlo, double xhi, const std::string& y, double ylo, double yhi) {
        plot.StartUpdate();
        plot.SetXAxisMin(x, xlo);
        plot.SetXAxisSpan(x, xhi - xlo);
        plot.SetYAxisMin(y, ylo);
        plot.SetYAxisSpan(y, yhi - ylo);
        plot.SetAxisScale(x, true);
        plot.SetAxisScale(y, true);
        plot.EndUpdate();
    }
};

TEST_F(HeadlessPlot, PlotAreaAndAxisNames) {
    EXPECT_EQ(plot.GetPlotLeft(), 80);
    EXPECT_EQ(plot.GetPlotTop(), 30);
    EXPECT_EQ(plot.GetPlotWidth(), 530);
    EXPECT_EQ(plot.GetPlotHeight(), 390);
    EXPECT_EQ(plot.GetXAxisName(0), "X1");
    EXPECT_EQ(plot.GetYAxisName(0), "Y1");
    // A new plot has one axis in each direction. An index past the last one gives an empty name,
    // so callers can walk the axes until they meet it.
    EXPECT_EQ(plot.GetYAxisName(1), "");
    plot.AddYAxis("Rate", false);
    EXPECT_EQ(plot.GetYAxisName(1), "Rate");
    EXPECT_EQ(plot.GetXAxisName(1), "");
}

TEST_F(HeadlessPlot, LinearAxesConvertValuesToPixels) {
    Show("X1", 0.0, 100.0, "Y1", 0.0, 10.0);
    EXPECT_EQ(plot.GetScaleMinX(0), 0.0);
    EXPECT_EQ(plot.GetScaleMaxX(0), 100.0);
    EXPECT_EQ(plot.GetXPositionToPixel(0.0, 0), 80);
    EXPECT_EQ(plot.GetXPositionToPixel(100.0, 0), 610);
    // The value is scaled into the plot area: 80 + 530 x 50/100 = 345. The far end is 80 + 530 =
    // 610, the right edge itself.
    EXPECT_EQ(plot.GetXPositionToPixel(50.0, 0), 345);
    EXPECT_EQ(plot.GetYPositionToPixel(0.0, 0), 420);  // y grows upwards
    EXPECT_EQ(plot.GetYPositionToPixel(10.0, 0), 30);
    EXPECT_EQ(plot.GetYPositionToPixel(2.5, 0), 323);  // 420 - 97.5, rounded
    EXPECT_EQ(plot.GetXPositionToPixel(5.0, 3), 0);     // no such axis
}

TEST_F(HeadlessPlot, LogAxesTakeValuesAndAnswerInDecades) {
    // Adding an axis under a name that already exists turns that axis logarithmic instead of
    // appending a second one, which is why index 0 is read below.
    plot.AddXAxis("X1", true);
    plot.AddYAxis("Y1", true);
    Show("X1", 0.01, 100.0, "Y1", 0.1, 1000.0);
    // Ranges go in as values but come back as base-10 logarithms: 0.01 gives -2 and 100 gives 2.
    // Code that feeds a scale limit back into a setter must raise 10 to it first.
    EXPECT_DOUBLE_EQ(plot.GetScaleMinX(0), -2.0);
    EXPECT_DOUBLE_EQ(plot.GetScaleMaxX(0), 2.0);
    EXPECT_DOUBLE_EQ(plot.GetScaleMinY(0), -1.0);
    EXPECT_DOUBLE_EQ(plot.GetScaleMaxY(0), 3.0);
    EXPECT_EQ(plot.GetXPositionToPixel(1.0, 0), 345);                    // half way
    EXPECT_EQ(plot.GetXPositionToPixel(std::pow(10.0, 0.5), 0), 411);    // 80 + 530 x 2.5/4
    EXPECT_EQ(plot.GetYPositionToPixel(10.0, 0), 225);                   // 420 - 390 x 2/4
    // Linear in the engine's coordinates: equal steps in log10 give equal pixel steps.
    const int a = plot.GetXPositionToPixel(0.01, 0), b = plot.GetXPositionToPixel(0.1, 0),
              c = plot.GetXPositionToPixel(1.0, 0);
    // One pixel of slack is needed because a decade is 530/4 = 132.5 pixels wide. The middle point
    // lies at 212.5, so whichever way it is rounded, one step is 132 pixels and the other 133.
    EXPECT_NEAR(b - a, c - b, 1);
    // Zero and negative values have no place on a log axis: far outside the area, never UB.
    EXPECT_LT(plot.GetXPositionToPixel(0.0, 0), -1000);
    // Pixel rows count downwards, so a value below the bottom of the axis gets a large positive
    // row, while the same case on the x axis gives a large negative column.
    EXPECT_GT(plot.GetYPositionToPixel(-5.0, 0), 10000);
}

TEST_F(HeadlessPlot, LogRangeAsTheEnginePushesIt) {
    plot.AddXAxis("X1", true);
    // Stored range -1.3 .. 2.2 (logarithms): pushed as 10^-1.3 and 10^2.2 - 10^-1.3.
    const double lo = std::pow(10.0, -1.3), span = std::pow(10.0, 2.2) - lo;
    EXPECT_NEAR(lo, 0.0501, 1e-4);
    EXPECT_NEAR(span, 158.44, 0.01);
    plot.SetXAxisMin("X1", lo);
    plot.SetXAxisSpan("X1", span);
    plot.SetAxisScale("X1", true);
    // The minimum and the span must be combined as values before the logarithm is taken:
    // log10(0.0501 + 158.44) gives 2.2. Adding the logarithms of the two would give about 0.9.
    EXPECT_NEAR(plot.GetScaleMinX(0), -1.3, 1e-12);
    EXPECT_NEAR(plot.GetScaleMaxX(0), 2.2, 1e-12);
}

TEST_F(HeadlessPlot, CompressWidensUntilTheScaleIsFixed) {
    plot.AddYAxis("Y1", true);
    plot.SetXAxisMin("X1", 0.0);
    plot.SetXAxisSpan("X1", 100.0);
    // The margin is a fraction of the visible length, added at both ends: 0.02 x 100 = 2, so 0 to
    // 100 becomes -2 to 102. On the log axis below, the length is 4 decades and the margin 0.08.
    plot.CompressAxis("X1", 0.02);
    plot.SetYAxisMin("Y1", 0.01);
    plot.SetYAxisSpan("Y1", 100.0 - 0.01);
    plot.CompressAxis("Y1", 0.02);
    EXPECT_DOUBLE_EQ(plot.GetScaleMinX(0), -2.0);
    EXPECT_DOUBLE_EQ(plot.GetScaleMaxX(0), 102.0);
    EXPECT_DOUBLE_EQ(plot.GetScaleMinY(0), -2.08);  // margin in decades on a log axis
    EXPECT_DOUBLE_EQ(plot.GetScaleMaxY(0), 2.08);
    // Fixing the scale brings back the range as it was set, so the widening must not overwrite the
    // stored minimum and span.
    plot.SetAxisScale("X1", true);
    EXPECT_DOUBLE_EQ(plot.GetScaleMinX(0), 0.0);
    EXPECT_DOUBLE_EQ(plot.GetScaleMaxX(0), 100.0);
}

TEST_F(HeadlessPlot, AxisChangesInABatchRedrawOnce) {
    // The count is taken as a baseline, so the test does not depend on how many redraws
    // construction caused.
    const int before = plot.RedrawCount();
    Show("X1", 0.0, 1.0, "Y1", 0.0, 1.0);
    EXPECT_EQ(plot.RedrawCount(), before + 1);
    plot.SetXAxisMin("X1", 2.0);
    plot.SetXAxisSpan("X1", 2.0);
    // Outside a batch each setter redraws at once: one redraw from Show plus two from the calls
    // above makes three.
    EXPECT_EQ(plot.RedrawCount(), before + 3);
    EXPECT_FALSE(plot.IsUpdating());
    plot.EndUpdate();  // unmatched: harmless
    EXPECT_FALSE(plot.IsUpdating());
}

TEST_F(HeadlessPlot, WithoutAChartAxisCallsPushNothingAndDrawingDoesNothing) {
    Show("X1", 0.0, 100.0, "Y1", 0.0, 10.0);
    CFrmMDIChildTemplate window;
    EXPECT_EQ(window.PlotWithChart(), nullptr);
    auto shared = std::make_shared<CHeadlessPlot>();
    window.CobjPlot = shared;
    EXPECT_EQ(window.PlotWithChart(), shared.get());

    // This copy keeps the chart alive while the plot lets go of it, so the same chart with its
    // axes can be put back later.
    auto chart = plot.axiPlotX1;
    plot.axiPlotX1.reset();
    plot.SetXAxisMin("X1", 50.0);
    plot.SetYAxisSpan("New", 5.0);
    plot.CompressAxis("X1", 0.1);
    auto bmp = drawing::Bitmap::Create(4, 4);
    EXPECT_FALSE(plot.DrawBitmapToIOComp(*bmp, 0, 0, 4, 4));
    plot.RefreshPlot();
    // Without a chart the getters answer zero rather than the last known range, although 100 was
    // set before the chart was taken away.
    EXPECT_EQ(plot.GetScaleMaxX(0), 0.0);
    EXPECT_EQ(plot.GetPlotWidth(), 0);
    EXPECT_EQ(plot.GetXPositionToPixel(50.0, 0), 0);
    EXPECT_FALSE(plot.RenderToPng(testing::TempDir() + "korva_nochart.png", 100, 100));

    // With the chart back, the range is still 0 to 100: the minimum of 50, the new axis and the
    // bitmap were dropped, not queued for later.
    plot.axiPlotX1 = chart;
    EXPECT_EQ(plot.GetScaleMinX(0), 0.0);
    EXPECT_EQ(plot.GetScaleMaxX(0), 100.0);
    EXPECT_EQ(plot.FindAxis("New"), nullptr);
    EXPECT_FALSE(plot.CurrentOverlay());
    EXPECT_EQ(plot.RefreshCount(), 0);
    plot.RefreshPlot();
    EXPECT_EQ(plot.RefreshCount(), 1);
}

TEST(HeadlessPlotDates, AddHoursToStartDateFollowsAutomationDateRules) {
    struct Case {
        double start, hours, expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // In these dates the whole part counts days and the fraction is the time of day, counted
    // forward even when the day is negative. So plain addition fails below zero: -1.25 is day -1
    // at 06:00, and 12 hours later is 18:00 on the same day, -1.75, not -0.75.
    const Case cases[] = {
        {0.0, 0.0, 0.0},
        {40000.5, 0.0, 40000.5},           // 0 hours gives the start date
        {40000.5, 36.0, 40002.0},
        {40000.0, -6.0, 39999.75},
        {40000.0, 1e-7, 40000.0},          // below a millisecond: rounded away
        {-1.25, 0.0, -1.25},               // 1899-12-29 06:00
        {-1.25, 12.0, -1.75},              // 1899-12-29 18:00: the fraction counts forward
        {-0.5, 0.0, 0.5},                  // -0.5 and 0.5 name the same instant
        {2958465.5, 48.0, nan},            // past the last representable date
        {3e6, 0.0, nan},
    };
    for (const Case& c : cases) {
        CHeadlessPlot plot;
        plot.SetStartDate(c.start);
        // The tolerance of 1e-9 days is about 0.09 ms, fine enough to show the rounding to
        // milliseconds: 1e-7 hours is 0.36 ms, which would miss the expected value if it were
        // kept.
        const double got = plot.AddHoursToStartDate(c.hours);
        // NaN equals nothing, itself included, so a result outside the date range needs its own
        // test instead of a comparison.
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(got)) << c.start << " + " << c.hours << " h";
        else
            EXPECT_NEAR(got, c.expected, 1e-9) << c.start << " + " << c.hours << " h";
    }
}

TEST_F(HeadlessPlot, ChannelsByNameDataAndColours) {
    plot.AddChannel("Delta P", {0.1, 0.2, 0.3, 0.4}, {1.0, 2.0, 3.0, 4.0});
    plot.AddChannel("Derivative", {0.1, 0.2}, {5.0, 6.0});
    EXPECT_EQ(plot.GetChannelName(1), "Derivative");
    EXPECT_EQ(plot.GetChannelName(2), "");
    EXPECT_EQ(plot.GetChannelName(-1), "");
    EXPECT_EQ(plot.GetIndexFromChannelName("Derivative"), 1);
    // Channel names are matched with their letter case, and a miss gives -1, which GetChannelName
    // in turn answers with an empty name.
    EXPECT_EQ(plot.GetIndexFromChannelName("derivative"), -1);

    // One-element arrays with count 0: the first value, as the time-range reader asks.
    double x1[1] = {0}, y1[1] = {0};
    ASSERT_TRUE(plot.GetColumnData("Delta P", x1, y1, 0, 0, true));
    EXPECT_EQ(x1[0], 0.1);
    std::vector<double> x(3, -1.0), y(3, -1.0);
    // Starting at row 2 of four leaves two rows to copy. The call still succeeds, and the third
    // element keeps its -1, so a caller cannot take success to mean a full array.
    ASSERT_TRUE(plot.GetColumnData("Delta P", x, y, 2, 3, true));
    EXPECT_EQ(x, (std::vector<double>{0.3, 0.4, -1.0}));  // only the rows there are
    EXPECT_EQ(y[1], 4.0);
    EXPECT_FALSE(plot.GetColumnData("Delta P", x, y, 5, 1, true));
    EXPECT_FALSE(plot.GetColumnData("Rate", x, y, 0, 1, true));
    // A start at the row count is past the last row: nothing to copy is no success.
    x.assign(3, -1.0);
    EXPECT_FALSE(plot.GetColumnData("Delta P", x, y, 4, 0, true));
    plot.AddChannel("Empty", {}, {});
    EXPECT_FALSE(plot.GetColumnData("Empty", x, y, 0, 0, true));
    // The refused reads above left the array as it was filled, so a caller's old values survive a
    // failure.
    EXPECT_EQ(x, (std::vector<double>(3, -1.0)));
    // Arrays with no room take nothing either.
    EXPECT_FALSE(plot.GetColumnData("Delta P", std::span<double>(), y, 0, 0, true));
    EXPECT_FALSE(plot.GetColumnData("Delta P", x, std::span<double>(), 1, 2, true));

    ColumnProps pd = plot.GetObjColorProperties("Delta P", 0, kUnitClassPd, 0);
    ColumnProps der = plot.GetObjColorProperties("Derivative", 0, kUnitClassDerivativeTypeCurve, 0);
    // The colours follow the unit class passed in, so a pressure change and its derivative can be
    // told apart on one plot.
    EXPECT_NE(pd.LineColour, der.LineColour);
    pd.bMarkerVisible = false;
    EXPECT_TRUE(plot.SetChannelColorProperties(0, pd, plot.axiPlotX1.get(), 4));
    EXPECT_FALSE(plot.Channels()[0].props.bMarkerVisible);
    EXPECT_EQ(plot.Channels()[0].props.LineColour, pd.LineColour);
    EXPECT_FALSE(plot.SetChannelColorProperties(7, pd, nullptr, 4));

    EXPECT_TRUE(plot.ShowChannelLegend("Derivative", false));
    EXPECT_FALSE(plot.Channels()[1].bLegend);
    EXPECT_FALSE(plot.ShowChannelLegend("Rate", false));
}

TEST_F(HeadlessPlot, MovingLinesResultsBoxAndToolButtons) {
    const int l0 = plot.AddMovingLine(1.0, 2.0);
    const int l1 = plot.AddMovingLine(0.0, 1.5);
    EXPECT_TRUE(plot.MoveLine(l1, 0.5, 0.25));
    EXPECT_EQ(plot.MovingLines()[1].slope, 0.5);
    EXPECT_FALSE(plot.MoveLine(9, 1.0, 1.0));
    EXPECT_TRUE(plot.DeleteMovingLineAnnotation(l0));
    EXPECT_FALSE(plot.DeleteMovingLineAnnotation(l0));
    ASSERT_EQ(plot.MovingLines().size(), 1u);
    // The number returned by AddMovingLine is a lasting handle, not a position: one line is left
    // in the list, yet it still answers to its old number. Renumbering on deletion would make
    // callers move the wrong line.
    EXPECT_TRUE(plot.MoveLine(l1, 2.0, 0.0));  // indexes stay with their lines

    const int box = plot.AddGroupedStringBox({"k = 12.5 md"});
    EXPECT_FALSE(plot.DeleteGroupedStringBox(box + 1));
    EXPECT_TRUE(plot.DeleteGroupedStringBox(box));
    EXPECT_TRUE(plot.ResultsBoxes().empty());

    plot.SelectToolButton(PlotToolButton::Zoom, true);
    plot.SelectToolButton(PlotToolButton::Move, true);
    plot.DeselectAllToolButtons();
    EXPECT_FALSE(plot.IsToolButtonSelected(PlotToolButton::Zoom));
    EXPECT_FALSE(plot.IsToolButtonSelected(PlotToolButton::Move));
}

TEST_F(HeadlessPlot, OverlayIsComposedAtItsPositionWithoutItsTransparentColour) {
    Show("X1", 0.0, 1.0, "Y1", 0.0, 1.0);
    const drawing::Color key = drawing::Color::FromRgb(255, 0, 255);
    auto bmp = drawing::Bitmap::Create(40, 20);
    ASSERT_TRUE(bmp);
    auto g = drawing::Graphics::FromImage(bmp);
    g->FillRectangle(key, 0, 0, 40, 20);
    g->FillRectangle(drawing::colors::Red, 5, 5, 10, 10);  // opaque square at (5..14, 5..14)
    // The fill colour becomes transparent, leaving only the red square to be drawn over the chart.
    bmp->MakeTransparent(key);
    ASSERT_TRUE(plot.DrawBitmapToIOComp(*bmp, 200, 100, 40, 20));
    // The render comes after this fill and still must show red, so the plot has to take its own
    // copy of the pixels when the overlay is handed over.
    g->FillRectangle(drawing::colors::Blue, 0, 0, 40, 20);  // later drawing does not reach the chart

    const test::UtilsTempFolder scratch;
    const std::string with = (scratch.Path() / "korva_overlay_with.png").string();
    const std::string without = (scratch.Path() / "korva_overlay_without.png").string();
    ASSERT_TRUE(plot.RenderToPng(with, 640, 480));
    // Copied before the overlay is cleared, since the position is checked after both renders are
    // done.
    auto overlay = *plot.CurrentOverlay();
    plot.ClearOverlay();
    ASSERT_TRUE(plot.RenderToPng(without, 640, 480));
    auto a = drawing::Bitmap::LoadPng(with);
    auto b = drawing::Bitmap::LoadPng(without);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(overlay.left, 200);
    // The scan reaches five pixels beyond the overlay, which covers columns 200 to 239 and rows
    // 100 to 119, so a shifted or oversized overlay shows up as well.
    for (int y = 95; y < 125; ++y)
        for (int x = 195; x < 245; ++x) {
            // The square starts at 5,5 inside a bitmap placed at 200,100, so it covers columns 205
            // to 214 and rows 105 to 114. Elsewhere both renders must match.
            const bool square = x >= 205 && x < 215 && y >= 105 && y < 115;
            if (square)
                ASSERT_EQ(a->GetPixel(x, y), drawing::colors::Red) << x << "," << y;
            else
                ASSERT_EQ(a->GetPixel(x, y), b->GetPixel(x, y)) << x << "," << y;
        }
    // A second overlay replaces the first.
    ASSERT_TRUE(plot.DrawBitmapToIOComp(*bmp, 300, 200, 40, 20));
    EXPECT_EQ(plot.CurrentOverlay()->left, 300);
    EXPECT_FALSE(plot.DrawBitmapToIOComp(*bmp, 0, 0, 0, 20));
}

TEST_F(HeadlessPlot, RefusesRenderSizesItCannotHold) {
    const test::UtilsTempFolder scratch;
    EXPECT_FALSE(plot.RenderToPng((scratch.Path() / "korva_zero.png").string(), 0, 100));
    EXPECT_NE(plot.RenderError().find("0 x 100"), std::string::npos) << plot.RenderError();
    EXPECT_FALSE(plot.RenderToPng("/nonexistent-folder/plot.png", 200, 100));
    EXPECT_NE(plot.RenderError().find("/nonexistent-folder/plot.png"), std::string::npos) << plot.RenderError();
    // A FIFO of the name is refused, not waited on.
    korva::test::FifoGuard fifo(scratch.Path() / "fifo.png");
    ASSERT_TRUE(fifo.Made());
    const auto start = std::chrono::steady_clock::now();
    // Opening a FIFO for writing normally blocks until something reads from it, so the kind of
    // file has to be found out before such an open. The one-second limit below catches a wait.
    EXPECT_FALSE(plot.RenderToPng(fifo.Path().string(), 200, 100));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_NE(plot.RenderError().find("fifo.png cannot be written: a FIFO, not a regular file"), std::string::npos)
        << plot.RenderError();
    EXPECT_FALSE(fifo.HadToUnblock());
}

// A render whose channels all fall outside the axes is refused with the reason, not written
// blank; one point inside, no channel or only missing values render as usual.
TEST_F(HeadlessPlot, RenderOfChannelsOutsideTheAxesIsReported) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        bool bLog;
        std::vector<double> x, y;
        std::vector<const char*> report;  // empty: the render succeeds
    };
    // A point counts as inside only if both coordinates are. In the first case x = 0.01 fits 0 to
    // 1 but y = 36.5 does not; in the second, 1.06 fits 0.01 to 100 but 2.71 is below 10. In the
    // last, each point lacks one coordinate, so there is no complete point to report as outside.
    const Case cases[] = {
        {"linear axes left at 0 .. 1", false, {0.01, 2.0, 11.5}, {36.5, 90.0, 512.0},
         {"channel \"data\": 3 points", "x 0.01 .. 11.5", "axis \"X1\" shows 0 .. 1", "y 36.5 .. 512"}},
        {"base-10 logarithms on log axes", true, {-2.0, 0.0, 1.06}, {1.56, 2.0, 2.71},
         {"x -2 .. 1.06 (log axis \"X1\" shows 0.01 .. 100)", "2 values at or below 0", "not their logarithms"}},
        {"one point inside", true, {0.001, 1.0}, {1.0, 50.0}, {}},
        {"only missing values", false, {nan, 1.0}, {5.0, nan}, {}},
    };
    const test::UtilsTempFolder scratch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CHeadlessPlot view;
        view.AddXAxis("X1", c.bLog);
        view.AddYAxis("Y1", c.bLog);
        // The linear cases keep the range a new axis starts with, 0 to 1, which the first report
        // quotes.
        if (c.bLog) {
            view.SetXAxisMin("X1", 0.01);
            view.SetXAxisSpan("X1", 100.0 - 0.01);
            view.SetYAxisMin("Y1", 10.0);
            view.SetYAxisSpan("Y1", 1000.0 - 10.0);
            view.SetAxisScale("X1", true);
            view.SetAxisScale("Y1", true);
        }
        view.AddChannel("data", c.x, c.y);
        const std::filesystem::path png = scratch.Path() / "outside.png";
        // The cases share one file name, so a picture left by an earlier case would pass for the
        // output of this one.
        std::filesystem::remove(png);
        const bool written = view.RenderToPng(png.string(), 300, 200);
        // The return value, the file on disk and the error text must agree: a refusal leaves a
        // reason and no file, a success leaves a file and no reason.
        EXPECT_EQ(written, c.report.empty()) << view.RenderError();
        EXPECT_EQ(std::filesystem::exists(png), written);
        EXPECT_EQ(view.RenderError().empty(), written);
        for (const char* part : c.report) EXPECT_NE(view.RenderError().find(part), std::string::npos) << view.RenderError();
    }
    // Without channels the axes alone are drawn.
    EXPECT_TRUE(plot.RenderToPng((scratch.Path() / "axes.png").string(), 300, 200)) << plot.RenderError();
}

}  // namespace
}  // namespace korva
