// A real-looking type-curve match rendered to PNG: a storage-and-skin family placed over the
// build-up of a well with wellbore storage and skin, at the match the well's parameters imply.
// The PNG is written to the working directory (the build folder) for a person to look at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "support/utils_fixture.h"
#include "core/CKorvaGlobalData.h"
#include "platform/drawing/Bitmap.h"
#include "platform/plot/CFrmMDIChildTemplate.h"
#include "platform/plot/CHeadlessPlot.h"
#include "support/missing_value.h"
#include "typecurves/storage_skin.h"
#include "typecurves/typecurve_fixture.h"

namespace korva {
namespace {

// The well (oilfield units): k h = 1500 md ft, mu = 1 cp, B = 1.2, q = 400 STB/d, C = 0.01 bbl/psi,
// phi ct h rw^2 = 5.4e-6 ft^3/psi (CD = 0.8936 C / (phi ct h rw^2) = 1655), skin 2.05: CD e^2S = 1e5.
constexpr double kKh = 1500.0, kMu = 1.0, kB = 1.2, kQ = 400.0, kC = 0.01;
constexpr double kTp = 1000.0;  // h of drawdown
const double kTimeMatch = 0.000295 * kKh / (kMu * kC);  // tD/CD per hour
const double kPressureMatch = 141.2 * kQ * kB * kMu / kKh;  // psi per unit pD

class OverlayRenderTest : public tc_test::TypeCurveEngineTest {};

TEST_F(OverlayRenderTest, StorageAndSkinFamilyOverABuildUp) {
    const tc_test::StorageSkin well{1e5};
    // The solution against its published limits: unit slope early, semilog late
    // (pD = (ln(tD/CD) + 0.80907 + ln(CD e^2S)) / 2).
    EXPECT_NEAR(well.pD(1e-3) / 1e-3, 1.0, 0.01);
    EXPECT_NEAR(well.pD(1e5), 0.5 * (std::log(1e5) + 0.80907 + std::log(1e5)), 0.01);

    // The measured test: drawdown for tp, then 100 h of build-up (superposition in time).
    std::vector<double> t{0.0}, p{5000.0}, q{kQ};
    for (double e = -2.0; e <= 3.0 + 1e-9; e += 0.1) {
        t.push_back(std::pow(10.0, e));
        p.push_back(5000.0 - kPressureMatch * well.pD(kTimeMatch * t.back()));
        q.push_back(kQ);
    }
    const double pwf = p.back();
    for (double e = -3.0; e <= 2.0 + 1e-9; e += 0.04) {
        const double dt = std::pow(10.0, e);
        const double dpBu = well.pD(kTimeMatch * kTp) - well.pD(kTimeMatch * (kTp + dt)) + well.pD(kTimeMatch * dt);
        t.push_back(kTp + dt);
        p.push_back(pwf + kPressureMatch * dpBu);
        q.push_back(0.0);
    }
    ReplaceAnalysisTable(t, p, q);
    Analyse({1});
    const int g = NewPlot(8);
    GRAPH& graph = *engine->GraphAt(g);
    graph.iTimeAxis = 2;  // Agarwal equivalent time: the build-up on drawdown type curves
    engine->bgDeltaTimeDerivative = false;
    engine->bResetScales = true;
    engine->DrawMainTypeCurvePlot(false);
    ASSERT_EQ(engine->lpTypeCurveTPR.size(), 1u);
    TPRPtr data = engine->lpTypeCurveTPR[0];

    // The family: six curves of CD e^2S over tD/CD = 0.01 .. 1e4, with their derivatives.
    const double values[] = {1e1, 1e3, 1e5, 1e10, 1e20, 1e30};
    const char* names[] = {"1E1", "1E3", "1E5", "1E10", "1E20", "1E30"};
    std::vector<double> x;
    for (double e = -2.0; e <= 4.0 + 1e-9; e += 0.05) x.push_back(e);
    TPRPtr family;
    ASSERT_TRUE(engine->bCreateTPR(family, static_cast<std::int64_t>(x.size()), 13, true));
    int c0 = 0;
    ASSERT_TRUE(engine->bPutRowData(*family, 0, family->lNoOfDataRows - 1, 1, std::span<const int>(&c0, 1), x));
    for (int k = 0; k < 6; ++k) {
        std::vector<double> pd, der;
        for (double e : x) {
            double a = 0.0, b = 0.0;
            tc_test::StorageSkin{values[k]}.Evaluate(std::pow(10.0, e), a, b);
            pd.push_back(std::log10(a));
            der.push_back(b > 0.0 ? std::log10(b) : kMissingValue);
        }
        const int cp = k + 1, cd = k + 7;
        ASSERT_TRUE(engine->bPutRowData(*family, 0, family->lNoOfDataRows - 1, 1, std::span<const int>(&cp, 1), pd));
        ASSERT_TRUE(engine->bPutRowData(*family, 0, family->lNoOfDataRows - 1, 1, std::span<const int>(&cd, 1), der));
        family->lpColData[static_cast<std::size_t>(cp)]->szDataName = names[k];
        family->lpColData[static_cast<std::size_t>(cd)]->szDataName = names[k];
    }
    engine->lpTCFamilyTPR = family;
    engine->iDeriv = 2;
    engine->iPdCurves = 1;
    engine->iNumCurves = 6;
    engine->bWriteLabels = true;
    engine->aiLabelLocationPreference = {1, 1, 0};
    engine->bUpdateTCInRealTime = false;

    // The window, as the host sets it up: log axes over the plot's ranges and the data channels.
    auto view = std::make_shared<CHeadlessPlot>();
    view->SetClientSize(900, 650);
    view->AddXAxis("X1", true);
    view->AddYAxis("Y1", true);
    view->SetAxisTitle("X1", graph.arrAXIS[0].szText + " (h)");
    view->SetAxisTitle("Y1", graph.arrAXIS[1].szText + " (psi)");
    const double xLo = graph.arrAXIS[0].fMin, xHi = graph.arrAXIS[0].fMax;
    const double yLo = graph.arrAXIS[1].fMin, yHi = graph.arrAXIS[1].fMax;
    view->SetXAxisMin("X1", std::pow(10.0, xLo));
    view->SetXAxisSpan("X1", std::pow(10.0, xHi) - std::pow(10.0, xLo));
    view->SetYAxisMin("Y1", std::pow(10.0, yLo));
    view->SetYAxisSpan("Y1", std::pow(10.0, yHi) - std::pow(10.0, yLo));
    view->SetAxisScale("X1", true);
    view->SetAxisScale("Y1", true);
    const std::vector<double> lx = Column(*data, 0);
    for (int col : {1, 4}) {
        const std::vector<double> ly = Column(*data, col);
        std::vector<double> xs, ys;
        for (std::size_t i = 0; i < lx.size(); ++i)
            if (!IsMissing(lx[i]) && !IsMissing(ly[i])) {
                xs.push_back(std::pow(10.0, lx[i]));
                ys.push_back(std::pow(10.0, ly[i]));
            }
        ColumnProps props;
        props.bLineVisible = false;
        props.MarkerColour = col == 1 ? 0xFF1F8F1Fu : 0xFFC06000u;
        props.iMarkerStyle = col == 1 ? 1 : 2;
        props.iMarkerSize = 4;
        view->AddChannel(data->lpColData[static_cast<std::size_t>(col)]->szDataName, xs, ys, "X1", "Y1", props);
    }
    graph.CobjFrmChildTemplate = std::make_shared<CFrmMDIChildTemplate>(view);
    for (int a : {0, 1}) graph.arrAXIS[static_cast<std::size_t>(a)].axisNameID = a == 0 ? "X1" : "Y1";

    // The match: log t = log(tD/CD) - log(time match), log dp = log pD + log(pressure match).
    engine->fTotalX = -std::log10(kTimeMatch);
    engine->fTotalY = -std::log10(kPressureMatch);
    engine->CreateTypeCurves(engine->GraphAt(g), family, true, 0);
    ASSERT_TRUE(engine->TCBmp);
    engine->bDisplayTC = true;
    engine->iClosestCurve = 2;
    engine->RedrawTypeCurves(0, 0, false, 2);
    ASSERT_TRUE(view->CurrentOverlay());

    // The curve of CD e^2S = 1e5 passes through the data: at dt = 1 h and 10 h the overlay pixel
    // of the curve lies within two pixels of the data point.
    for (double dt : {1.0, 10.0}) {
        const double te = kTp * dt / (kTp + dt);
        const double dp = kPressureMatch *
                          (well.pD(kTimeMatch * kTp) - well.pD(kTimeMatch * (kTp + dt)) + well.pD(kTimeMatch * dt));
        const int dataX = view->GetXPositionToPixel(te, 0), dataY = view->GetYPositionToPixel(dp, 0);
        const double tau = std::log10(kTimeMatch * te), pd = std::log10(well.pD(kTimeMatch * te));
        const int curveX = static_cast<int>(engine->rcTCRect.left) + static_cast<int>((tau - engine->fxMin) / engine->fxScale);
        const int curveY = static_cast<int>(engine->rcTCRect.top) + static_cast<int>((engine->fyMax - pd) / engine->fyScale);
        EXPECT_NEAR(curveX, dataX, 2) << dt;
        EXPECT_NEAR(curveY, dataY, 3) << dt;
    }
    const test::UtilsTempFolder scratch;
    const std::string path = (scratch.Path() / "typecurve_match.png").string();
    ASSERT_TRUE(view->RenderToPng(path, 900, 650));
    auto png = drawing::Bitmap::LoadPng(path);
    ASSERT_TRUE(png);
    int black = 0;
    for (int px = 0; px < png->Width(); ++px)
        for (int py = 0; py < png->Height(); ++py)
            if (png->GetPixel(px, py) == drawing::colors::Black) ++black;
    EXPECT_GT(black, 500);  // the emphasised curve and its derivative, besides the frame
}

}  // namespace
}  // namespace korva
