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

}  // namespace
}  // namespace korva
