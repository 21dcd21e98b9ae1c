// Renders a log-log diagnostic plot of synthetic data: the pressure change and its derivative
// rise on a unit slope (wellbore storage), then the derivative flattens (radial flow). The PNG is
// written to the working directory (the build folder) for a person to look at.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/drawing/Bitmap.h"
#include "platform/plot/CHeadlessPlot.h"

namespace korva {
namespace {

TEST(LogLogRender, DrawsDataLinesResultsAndOverlay) {
    // dP' = m t / (t + tc): unit slope while t << tc, flat at m afterwards; dP = m ln(1 + t/tc).
    const double m = 50.0, tc = 0.1;
    std::vector<double> t, dp, der;
    for (int i = 0; i <= 60; ++i) {
        const double ti = std::pow(10.0, -3.0 + 5.0 * i / 60.0);
        t.push_back(ti);
        dp.push_back(m * std::log1p(ti / tc));
        der.push_back(m * ti / (ti + tc));
    }

    CHeadlessPlot plot;
    plot.SetClientSize(800, 600);
    plot.AddXAxis("X1", true);
    plot.AddYAxis("Y1", true);
    plot.SetAxisTitle("X1", "Elapsed time (hr)");
    plot.SetAxisTitle("Y1", "Pressure change and derivative (psi)");
    plot.StartUpdate();
    plot.SetXAxisMin("X1", 1e-3);
    plot.SetXAxisSpan("X1", 1e2 - 1e-3);
    plot.SetYAxisMin("Y1", 1e-2);
    plot.SetYAxisSpan("Y1", 1e3 - 1e-2);
    plot.CompressAxis("X1", 0.02);
    plot.CompressAxis("Y1", 0.02);
    plot.EndUpdate();

    ColumnProps pressure;
    pressure.MarkerColour = 0xFF0000C0u;
    pressure.bLineVisible = false;
    pressure.iMarkerStyle = 1;
    ColumnProps derivative;
    derivative.MarkerColour = 0xFFE00000u;
    derivative.bLineVisible = false;
    plot.AddChannel("Pressure change", t, dp, "X1", "Y1", pressure);
    plot.AddChannel("Derivative", t, der, "X1", "Y1", derivative);
    // Unit-slope line through the early points and the radial-flow line (log10 coordinates).
    plot.AddMovingLine(1.0, std::log10(m / tc));
    plot.AddMovingLine(0.0, std::log10(m));
    plot.AddGroupedStringBox({"Wellbore storage C = 0.0104 bbl/psi", "Permeability k = 12.6 md", "Skin S = 2.31"});

    // A small overlay curve, as the type-curve match paints one.
    auto bmp = drawing::Bitmap::Create(160, 90);
    ASSERT_TRUE(bmp);
    auto g = drawing::Graphics::FromImage(bmp);
    const drawing::Color key = drawing::colors::White;
    g->FillRectangle(key, 0, 0, 160, 90);
    const std::vector<drawing::Point> curve{{0, 85}, {40, 45}, {80, 20}, {120, 12}, {159, 10}};
    g->DrawCurve(drawing::Pen{drawing::colors::Red, 2.0}, curve);
    g->DrawString("CD = 100", drawing::Font{}, drawing::colors::Red, 100, 20);
    bmp->MakeTransparent(key);
    ASSERT_TRUE(plot.DrawBitmapToIOComp(*bmp, 420, 330, 160, 90));

    const std::string path = "platform_loglog.png";
    ASSERT_TRUE(plot.RenderToPng(path, 800, 600));
    auto png = drawing::Bitmap::LoadPng(path);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->Width(), 800);
    EXPECT_EQ(png->Height(), 600);

    // Derivative markers sit where their values convert to (centres of filled circles; these
    // four lie clear of the straight lines drawn over the data).
    for (std::size_t i : {20u, 30u, 40u, 50u}) {
        const int x = plot.GetXPositionToPixel(t[i], 0);
        const int y = plot.GetYPositionToPixel(der[i], 0);
        const drawing::Color c = png->GetPixel(x, y);
        EXPECT_GT(c.R(), 180) << "t = " << t[i];
        EXPECT_LT(c.G(), 80) << "t = " << t[i];
    }
    // The frame of the plot area is black; the overlay's red curve starts at its corner.
    EXPECT_EQ(png->GetPixel(plot.GetPlotLeft(), plot.GetPlotTop() + 100), drawing::colors::Black);
    EXPECT_EQ(png->GetPixel(420, 330 + 85), drawing::colors::Red);
}

// A gauge recording every second puts thousands of points on one pixel of a long test's plot;
// a marker is drawn once per pixel. The picture of such data is compared, pixel by pixel, with
// one that draws every marker (the same points spread over channels whose points never share a
// pixel): they differ only at the soft edges of the dense band, where thousands of overlapping
// anti-aliased markers have saturated their edge pixels. Data whose points lie on pixels of
// their own gives the same picture to the last pixel.
class DenseMarkers : public ::testing::Test {
protected:
    static constexpr int kPoints = 60000;
    static constexpr int kSpread = 200;  // points kSpread apart lie more than 2 pixels apart

    void SetUp() override {
        for (int i = 0; i < kPoints; ++i) {
            const double ti = std::pow(10.0, -2.0 + 3.0 * i / (kPoints - 1.0));
            t.push_back(ti);
            dp.push_back(50.0 * std::log1p(ti / 0.1) * (1.0 + 0.003 * std::sin(0.7 * i)));  // gauge noise
            der.push_back(50.0 * ti / (ti + 0.1));
        }
    }
    // The plot with the pressure change as squares and the derivative as triangles (drawn after
    // them), each split over `channels` channels (point i in channel i % channels), without
    // legend entries.
    std::shared_ptr<drawing::Bitmap> Render(int channels, const std::string& name) {
        CHeadlessPlot plot;
        plot.SetClientSize(800, 600);
        plot.AddXAxis("X1", true);
        plot.AddYAxis("Y1", true);
        plot.SetXAxisMin("X1", 1e-2);
        plot.SetXAxisSpan("X1", 10.0 - 1e-2);
        plot.SetYAxisMin("Y1", 1.0);
        plot.SetYAxisSpan("Y1", 1e3 - 1.0);
        plot.SetAxisScale("X1", true);
        plot.SetAxisScale("Y1", true);
        for (int which = 0; which < 2; ++which) {
            for (int k = 0; k < channels; ++k) {
                std::vector<double> x, y;
                for (std::size_t i = static_cast<std::size_t>(k); i < t.size(); i += static_cast<std::size_t>(channels)) {
                    x.push_back(t[i]);
                    y.push_back((which ? der : dp)[i]);
                }
                ColumnProps p;
                p.bLineVisible = false;
                p.MarkerColour = which ? 0xFFD03020u : 0xFF1F5FBFu;
                p.iMarkerStyle = which ? 2 : 1;
                p.iMarkerSize = 5;
                const std::string channel = (which ? "d" : "p") + std::to_string(k);
                plot.AddChannel(channel, std::move(x), std::move(y), "X1", "Y1", p);
                plot.ShowChannelLegend(channel, false);
            }
        }
        EXPECT_TRUE(plot.RenderToPng(name, 800, 600)) << plot.RenderError();
        return drawing::Bitmap::LoadPng(name);
    }
    std::vector<double> t, dp, der;
};

// Luminance (0 black .. 255 white) of every pixel, row after row.
std::vector<double> Luminance(const drawing::Bitmap& b) {
    std::vector<double> out;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) {
            const drawing::Color c = b.GetPixel(x, y);
            out.push_back(0.299 * c.R() + 0.587 * c.G() + 0.114 * c.B());
        }
    return out;
}

TEST_F(DenseMarkers, OneMarkerAPixelLooksAsEveryMarkerDrawn) {
    const auto once = Render(1, "platform_dense_markers.png");
    const auto every = Render(kSpread, "platform_dense_markers_every.png");
    ASSERT_TRUE(once && every);
    const int w = once->Width(), h = once->Height();
    const std::vector<double> a = Luminance(*once), b = Luminance(*every);
    auto at = [w](const std::vector<double>& l, int x, int y) { return l[static_cast<std::size_t>(y * w + x)]; };
    double inkOnce = 0.0, inkEvery = 0.0, worstAverage = 0.0;
    int dark = 0, lost = 0;
    for (int y = 2; y < h - 2; ++y)
        for (int x = 2; x < w - 2; ++x) {
            inkOnce += 255.0 - at(a, x, y);
            inkEvery += 255.0 - at(b, x, y);
            // seen at the size of a marker: a 5 x 5 average
            double sa = 0.0, sb = 0.0;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) {
                    sa += at(a, x + dx, y + dy);
                    sb += at(b, x + dx, y + dy);
                }
            worstAverage = std::max(worstAverage, std::fabs(sa - sb) / 25.0);
            // no marker is lost: where every marker drawn gives a dark pixel, one marker a pixel
            // gives ink on it or next to it
            if (at(b, x, y) < 128.0) {
                ++dark;
                bool near = false;
                for (int dy = -1; dy <= 1 && !near; ++dy)
                    for (int dx = -1; dx <= 1 && !near; ++dx) near = at(a, x + dx, y + dy) < 200.0;
                lost += !near;
            }
        }
    ASSERT_GT(dark, 10000);  // the two dense bands are there
    EXPECT_EQ(lost, 0);
    // Softer edges of the bands (not thousands of overdrawn anti-aliased edges): a little less
    // ink, and no marker-sized patch lighter or darker by a quarter of full scale.
    EXPECT_NEAR(inkOnce / inkEvery, 1.0, 0.1);
    EXPECT_LT(worstAverage, 64.0);
}

TEST_F(DenseMarkers, PointsOnPixelsOfTheirOwnGiveTheSamePicture) {
    // points so far apart that no two markers of a channel touch
    std::vector<double> ts, dps, ders;
    for (int i = 0; i < kPoints; i += 4 * kSpread) {
        ts.push_back(t[static_cast<std::size_t>(i)]);
        dps.push_back(dp[static_cast<std::size_t>(i)]);
        ders.push_back(der[static_cast<std::size_t>(i)]);
    }
    t = ts;
    dp = dps;
    der = ders;
    const auto a = Render(1, "platform_sparse_markers.png");
    const auto b = Render(static_cast<int>(t.size()) / 3, "platform_sparse_markers_split.png");
    ASSERT_TRUE(a && b);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) ASSERT_EQ(a->GetPixel(x, y), b->GetPixel(x, y)) << x << "," << y;
}

}  // namespace
}  // namespace korva
