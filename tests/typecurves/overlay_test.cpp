// The type-curve overlay over a headless type-curve plot: scaling and placing, the curves and
// labels on the bitmap and in the rendered PNG, drag steps, emphasis and the shifted dataset.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/CKorvaGlobalData.h"
#include "core/KorvaneEvent.h"
#include "platform/drawing/Bitmap.h"
#include "platform/plot/CFrmMDIChildTemplate.h"
#include "platform/plot/CHeadlessPlot.h"
#include "support/missing_value.h"
#include "support/utils_fixture.h"
#include "typecurves/overlay.h"
#include "typecurves/typecurve_fixture.h"

namespace korva {
namespace {

using drawing::colors::Black;
using drawing::colors::Blue;
using drawing::colors::Red;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// 128 pixels a decade on both axes: x 1e-2 .. 1e4 over 768 pixels, y 1e-2 .. 1e2 over 512.
constexpr int kPxPerDecade = 128;
constexpr int kClientW = 6 * kPxPerDecade + CHeadlessPlot::kMarginLeft + CHeadlessPlot::kMarginRight;
constexpr int kClientH = 4 * kPxPerDecade + CHeadlessPlot::kMarginTop + CHeadlessPlot::kMarginBottom;
constexpr double kScale = 1.0 / kPxPerDecade;  // internal units (decades) per pixel

// The small family: x = 0.1 .. 100; two Pd curves and their derivatives (log10 values), the
// derivatives without a first value as the reader stores empty lines.
const std::vector<double> kX{-1.0, 0.0, 1.0, 2.0};
const std::vector<std::vector<double>> kCurves{
    {-1.0, 0.0, 0.5, 1.0},     // Pd 1
    {-0.5, 0.5, 1.0, 1.5},     // Pd 2
    {kNaN, -0.5, -0.25, -0.25},  // derivative 1
    {kNaN, 0.25, -0.5, -0.5},    // derivative 2
};

class OverlayTest : public tc_test::TypeCurveEngineTest {
protected:
    void SetUp() override {
        TypeCurveEngineTest::SetUp();
        Analyse({1});
        g = NewPlot(8);
        plot = std::make_shared<CHeadlessPlot>();
        plot->SetClientSize(kClientW, kClientH);
        plot->AddXAxis("X1", true);
        plot->AddYAxis("Y1", true);
        SetPlotRange(-2.0, 4.0, -2.0, 2.0);
        GRAPH& graph = *engine->GraphAt(g);
        graph.CobjFrmChildTemplate = std::make_shared<CFrmMDIChildTemplate>(plot);
        for (int a : {0, 1}) {
            AXIS& axis = graph.arrAXIS[static_cast<std::size_t>(a)];
            axis.iflags |= kAxisLog | kAxisLogValues;
            axis.axisNameID = a == 0 ? "X1" : "Y1";
            axis.iUnitID1 = axis.iUnitID2 = kNoUnit;
            axis.fNormalMin = -7.0;
            axis.fNormalMax = 7.0;
        }
        engine->bUpdateTCInRealTime = false;
        engine->iDeriv = 2;
        engine->iPdCurves = 1;
        engine->aiLabelLocationPreference = {1, 1, 0};
        engine->bWriteLabels = false;
        engine->iStageStatus.assign(4, 0);
        engine->iStage = 0;
        MakeFamily(kX, kCurves);
    }

    // Decades shown (log10), fixed: no margin.
    void SetPlotRange(double x0, double x1, double y0, double y1) {
        plot->SetXAxisMin("X1", std::pow(10.0, x0));
        plot->SetXAxisSpan("X1", std::pow(10.0, x1) - std::pow(10.0, x0));
        plot->SetYAxisMin("Y1", std::pow(10.0, y0));
        plot->SetYAxisSpan("Y1", std::pow(10.0, y1) - std::pow(10.0, y0));
        plot->SetAxisScale("X1", true);
        plot->SetAxisScale("Y1", true);
    }

    void MakeFamily(const std::vector<double>& x, const std::vector<std::vector<double>>& curves) {
        TPRPtr t;
        const int cols = static_cast<int>(curves.size()) + 1;
        ASSERT_TRUE(engine->bCreateTPR(t, static_cast<std::int64_t>(x.size()), cols, true));
        for (int c = 0; c < cols; ++c) {
            const std::vector<double>& v = c == 0 ? x : curves[static_cast<std::size_t>(c) - 1];
            ASSERT_TRUE(engine->bPutRowData(*t, 0, static_cast<std::int64_t>(x.size()) - 1, 1,
                                            std::span<const int>(&c, 1), v));
            if (c > 0) t->lpColData[static_cast<std::size_t>(c)]->szDataName = "C" + std::to_string(c);
        }
        engine->lpTCFamilyTPR = t;
        engine->iNumCurves = engine->iDeriv == 2 ? (cols - 1) / 2 : cols - 1;
    }

    void Create(bool bResizing = false) { engine->CreateTypeCurves(engine->GraphAt(g), engine->lpTCFamilyTPR, bResizing, 0); }
    // Bitmap pixel of a family point (x, value), unmoved and not transposed.
    static drawing::Point Px(double x, double v, double fyMax = 1.5) {
        return {static_cast<int>((x + 1.0) / kScale), static_cast<int>((fyMax - v) / kScale)};
    }
    drawing::Color At(drawing::Point p) const { return engine->TCBmp->GetPixel(p.X, p.Y); }
    int Mark(int c) const { return engine->lpTCFamilyTPR->lpColData[static_cast<std::size_t>(c)]->iPlotData; }

    std::shared_ptr<CHeadlessPlot> plot;
    int g = 0;
};

TEST_F(OverlayTest, UnmovedOverlayScaledPlacedAndPainted) {
    Create();
    ASSERT_TRUE(engine->TCBmp);
    EXPECT_DOUBLE_EQ(engine->fxScale, kScale);
    EXPECT_DOUBLE_EQ(engine->fyScale, kScale);
    EXPECT_EQ(engine->fxMin, -1.0);
    EXPECT_EQ(engine->fxMax, 2.0);
    EXPECT_EQ(engine->fyMin, -1.0);
    EXPECT_EQ(engine->fyMax, 1.5);
    // 3 decades by 2.5 decades; the family starts 1 decade right of and 0.5 below the plot corner.
    EXPECT_EQ(engine->TCBmp->Width(), 384);
    EXPECT_EQ(engine->TCBmp->Height(), 320);
    EXPECT_DOUBLE_EQ(engine->fInitX, 1.0);
    EXPECT_DOUBLE_EQ(engine->fInitY, 0.5);
    EXPECT_EQ(engine->rcTCRect.left, 80 + 128);
    EXPECT_EQ(engine->rcTCRect.top, 30 + 64);
    EXPECT_EQ(engine->rcTCRect.right, 80 + 128 + 384);
    EXPECT_EQ(engine->rcTCRect.bottom, 30 + 64 + 320);
    EXPECT_TRUE(engine->bForceTCDraw);
    EXPECT_TRUE(engine->bTCDef);
    // The axes are back at their normal ranges.
    EXPECT_EQ(engine->GraphAt(g)->arrAXIS[0].fMin, -7.0);
    EXPECT_EQ(engine->GraphAt(g)->arrAXIS[1].fMax, 7.0);

    // Pd curves red, derivatives blue, each through its points; transparent elsewhere.
    EXPECT_EQ(At(Px(0.0, 0.0)), Red);
    EXPECT_EQ(At(Px(1.0, 1.0)), Red);
    EXPECT_EQ(At(Px(1.0, -0.25)), Blue);
    EXPECT_EQ(At(Px(1.0, -0.5)), Blue);
    EXPECT_EQ(At({5, 300}).A(), 0);
    EXPECT_EQ(Mark(1), kTCDrawnPd);
    EXPECT_EQ(Mark(2), kTCDrawnPd);
    EXPECT_EQ(Mark(3), kTCDrawnDerivative);
    EXPECT_EQ(Mark(4), kTCDrawnDerivative);

    // Shown: the first highlight emphasises the closest curve (black) and hands the bitmap over.
    engine->bDisplayTC = true;
    engine->iClosestCurve = 0;
    engine->RedrawTypeCurves(0, 0, false, 0);
    ASSERT_TRUE(plot->CurrentOverlay());
    const auto& o = *plot->CurrentOverlay();
    EXPECT_EQ(o.left, 208);
    EXPECT_EQ(o.top, 94);
    EXPECT_EQ(o.width, 384);
    EXPECT_EQ(o.height, 320);
    EXPECT_EQ(At(Px(0.0, 0.0)), Black);
    EXPECT_EQ(At(Px(1.0, 1.0)), Red);

    // In the PNG the curves sit where the plot shows their values.
    const test::UtilsTempFolder scratch;
    const std::string path = (scratch.Path() / "korva_overlay_unmoved.png").string();
    ASSERT_TRUE(plot->RenderToPng(path, kClientW, kClientH));
    auto png = drawing::Bitmap::LoadPng(path);
    ASSERT_TRUE(png);
    auto onPlot = [&](double x, double v) {
        return png->GetPixel(plot->GetXPositionToPixel(std::pow(10.0, x), 0), plot->GetYPositionToPixel(std::pow(10.0, v), 0));
    };
    EXPECT_EQ(onPlot(0.0, 0.0), Black);
    EXPECT_EQ(onPlot(0.0, 0.5), Red);
    EXPECT_EQ(onPlot(1.0, -0.25), Black);  // the closest curve's derivative
    EXPECT_EQ(onPlot(1.0, -0.5), Blue);
}

TEST_F(OverlayTest, MovedOverlayAndDragSteps) {
    engine->fTotalX = 0.5;    // half a decade right
    engine->fTotalY = -0.25;  // a quarter decade up
    engine->fOffsetX = 0.25;
    Create(true);
    ASSERT_TRUE(engine->TCBmp);
    EXPECT_EQ(engine->rcTCRect.left, 208 + 96);
    EXPECT_EQ(engine->rcTCRect.top, 94 - 32);
    engine->bDisplayTC = true;
    engine->RedrawTypeCurves(0, 0, false, 0);
    ASSERT_TRUE(plot->CurrentOverlay());
    EXPECT_EQ(plot->CurrentOverlay()->left, 304);
    EXPECT_EQ(plot->CurrentOverlay()->top, 62);

    // Drag steps move as the stage allows and repaint nothing while the closest curve stays.
    struct Case {
        int status, dx, dy;
    };
    const Case cases[] = {{0, 10, -5}, {1, 0, -5}, {2, 10, 0}, {3, 0, 0}, {127, 0, 0}};
    engine->xShiftOffset = 10;
    engine->yShiftOffset = -5;
    for (const Case& c : cases) {
        engine->iStageStatus[0] = c.status;
        const TCRECT before = engine->rcTCRect;
        const auto bitmap = engine->TCBmp;
        engine->RedrawTypeCurves(0, 1, false, engine->iClosestCurve);
        EXPECT_EQ(engine->rcTCRect.left, before.left + c.dx) << c.status;
        EXPECT_EQ(engine->rcTCRect.right, before.right + c.dx) << c.status;
        EXPECT_EQ(engine->rcTCRect.top, before.top + c.dy) << c.status;
        EXPECT_EQ(engine->rcTCRect.bottom, before.bottom + c.dy) << c.status;
        EXPECT_EQ(engine->TCBmp, bitmap) << "a drag step repaints nothing";
        EXPECT_EQ(plot->CurrentOverlay()->left, static_cast<int>(engine->rcTCRect.left));
        EXPECT_EQ(plot->CurrentOverlay()->top, static_cast<int>(engine->rcTCRect.top));
    }
    // A step of 0 never moves.
    const TCRECT before = engine->rcTCRect;
    engine->iStageStatus[0] = 0;
    engine->RedrawTypeCurves(0, 0, false, engine->iClosestCurve);
    EXPECT_EQ(engine->rcTCRect.left, before.left);

    // The rendered PNG shows the moved curves: family point (0, 0.5) of curve 2 lies 0.75 decade
    // right and 0.25 decade up of its value, plus the drag steps of 20 and -10 pixels.
    const test::UtilsTempFolder scratch;
    const std::string path = (scratch.Path() / "korva_overlay_moved.png").string();
    ASSERT_TRUE(plot->RenderToPng(path, kClientW, kClientH));
    auto png = drawing::Bitmap::LoadPng(path);
    ASSERT_TRUE(png);
    const int x = plot->GetXPositionToPixel(std::pow(10.0, 0.75), 0) + 20;
    const int y = plot->GetYPositionToPixel(std::pow(10.0, 0.75), 0) - 10;
    EXPECT_EQ(png->GetPixel(x, y), Red);
    EXPECT_EQ(png->GetPixel(plot->GetXPositionToPixel(1.0, 0), plot->GetYPositionToPixel(std::pow(10.0, 0.5), 0)).A(),
              255);  // chart background where the unmoved curve was
    EXPECT_NE(png->GetPixel(plot->GetXPositionToPixel(1.0, 0), plot->GetYPositionToPixel(std::pow(10.0, 0.5), 0)),
              Red);
}

TEST_F(OverlayTest, DrawnColumnsByCurveChoice) {
    struct Case {
        int iDeriv, iPdCurves;
        std::vector<int> marks;  // columns 1 .. 4
    };
    const Case cases[] = {
        {2, 0, {kTCDrawnPd, kTCDrawnPd, 0, 0}},
        {2, -1, {kTCDrawnPd, kTCDrawnPd, 0, 0}},
        {2, 1, {kTCDrawnPd, kTCDrawnPd, kTCDrawnDerivative, kTCDrawnDerivative}},
        {2, 2, {0, 0, kTCDrawnDerivative, kTCDrawnDerivative}},
        {1, 0, {kTCDrawnPd, kTCDrawnPd, kTCDrawnPd, kTCDrawnPd}},  // Pd-only family of four curves
        {1, 2, {kTCDrawnPd, kTCDrawnPd, kTCDrawnPd, kTCDrawnPd}},
    };
    for (const Case& c : cases) {
        engine->iDeriv = c.iDeriv;
        engine->iPdCurves = c.iPdCurves;
        std::vector<std::vector<double>> curves = kCurves;
        if (c.iDeriv != 2) curves[2][0] = curves[3][0] = -0.75;  // Pd curves have every value
        MakeFamily(kX, curves);
        Create();
        ASSERT_TRUE(engine->TCBmp);
        for (int col = 1; col <= 4; ++col) EXPECT_EQ(Mark(col), c.marks[static_cast<std::size_t>(col) - 1]) << c.iDeriv << c.iPdCurves << col;
        // Derivative columns are blue, Pd columns red; undrawn columns leave nothing.
        const drawing::Color d1 = At(Px(1.0, -0.25)), p1 = At(Px(1.0, 0.5));
        EXPECT_EQ(p1, c.marks[0] ? Red : drawing::Color{0});
        if (c.iDeriv == 2) EXPECT_EQ(d1.argb, c.marks[2] ? Blue.argb : 0u);
        else EXPECT_EQ(d1, Red);
    }
    // A curve the filters leave out is neither drawn nor marked.
    engine->iDeriv = 2;
    engine->iPdCurves = 1;
    MakeFamily(kX, kCurves);
    engine->iNumLabelNames = 1;
    engine->aslabelNames = {"CDe2S", "", "", "", ""};
    engine->asColumnLabelValues.assign(200, std::vector<std::string>(5));
    engine->asFilterComboText.assign(200, std::vector<std::string>(5));
    engine->asColumnLabelValues[0][0] = "1";
    engine->asColumnLabelValues[1][0] = "10";
    engine->asFilterComboText[0][0] = "10";
    engine->aiFilterFromIndex.assign(5, 0);
    engine->aiFilterToIndex.assign(5, 0);
    engine->aiFilterSkipIndex.assign(5, 3);  // only values from 10 to 10
    ASSERT_FALSE(engine->TCColumnMeetsFilterCriteria(*engine->lpTCFamilyTPR, 1));
    ASSERT_TRUE(engine->TCColumnMeetsFilterCriteria(*engine->lpTCFamilyTPR, 2));
    Create();
    EXPECT_EQ(Mark(1), 0);
    EXPECT_EQ(Mark(3), 0);
    EXPECT_EQ(Mark(2), kTCDrawnPd);
    EXPECT_EQ(At(Px(0.0, 0.0)).A(), 0);
    EXPECT_EQ(At(Px(0.0, 0.5)), Red);
}

TEST_F(OverlayTest, LabelsAtTheThreeLocations) {
    auto bmp = drawing::Bitmap::Create(300, 100);
    ASSERT_TRUE(bmp);
    auto gr = drawing::Graphics::FromImage(bmp);
    const std::vector<drawing::Point> pts{{20, 50}, {60, 50}, {100, 50}, {140, 50}, {180, 50},
                                          {220, 50}, {260, 50}, {280, 50}, {290, 50}, {295, 50}};
    const drawing::SizeF size = gr->MeasureString("CD=100", drawing::Font{});
    const int w = static_cast<int>(size.Width), h = static_cast<int>(size.Height);
    ASSERT_GT(w, 10);
    struct Case {
        int location, left;
    };
    // 0 and 2: right of the first point; 3: from the middle point; others: ending at 95 %.
    const Case cases[] = {{0, 22}, {2, 22}, {3, 220}, {1, 295 - w}, {7, 295 - w}};
    for (const Case& c : cases) {
        auto b = drawing::Bitmap::Create(300, 100);
        auto s = drawing::Graphics::FromImage(b);
        DrawTCLabel(c.location, "CD=100", 10, pts, *s, drawing::Pen{Blue, 2.0});
        const int top = 50 - h / 2;
        EXPECT_EQ(b->GetPixel(c.left, top).A(), 255) << c.location;          // box corner
        EXPECT_EQ(b->GetPixel(c.left - 1, top).A(), 0) << c.location;        // just left of it
        EXPECT_EQ(b->GetPixel(c.left + w - 1, top + h - 1).A(), 255) << c.location;
        EXPECT_EQ(b->GetPixel(c.left + w, top + h - 1).A(), 0) << c.location;
        EXPECT_EQ(b->GetPixel(c.left, top), drawing::colors::White) << c.location;
        int blue = 0;
        for (int x = c.left; x < c.left + w; ++x)
            for (int y = top; y < top + h; ++y) {
                const drawing::Color p = b->GetPixel(x, y);
                if (p.B() > 150 && p.R() < 100) ++blue;
            }
        EXPECT_GT(blue, 5) << "text in the pen's colour at " << c.location;
    }
    // A curve without points gets no label.
    auto b = drawing::Bitmap::Create(50, 50);
    auto s = drawing::Graphics::FromImage(b);
    DrawTCLabel(1, "X", 0, {}, *s, drawing::Pen{Blue, 2.0});
    EXPECT_EQ(b->GetPixel(25, 25).A(), 0);

    // Labels are painted only with bWriteLabels; derivatives take preference 1, Pd curves 0.
    engine->aiLabelLocationPreference = {0, 3, 0};
    Create();
    const drawing::Point first = Px(-1.0, -1.0);
    EXPECT_NE(At({first.X + 3, first.Y}), drawing::colors::White);
    engine->bWriteLabels = true;
    Create();
    EXPECT_EQ(At({first.X + 3, first.Y - 5}), drawing::colors::White);  // Pd 1: right of its first point
    const drawing::Point mid = Px(1.0, -0.25);                           // derivative 1: 3 points, the middle one
    EXPECT_EQ(At({mid.X + 1, mid.Y - 5}), drawing::colors::White);
}

TEST_F(OverlayTest, EmphasisFollowsTheClosestCurve) {
    engine->bDisplayTC = true;
    Create();
    engine->iClosestCurve = 0;
    engine->RedrawTypeCurves(0, 0, false, 0);  // after a rebuild: closest curve only
    EXPECT_FALSE(engine->bForceTCDraw);
    EXPECT_EQ(At(Px(0.0, 0.0)), Black);
    EXPECT_EQ(At(Px(1.0, -0.25)), Black);  // its derivative
    EXPECT_EQ(At(Px(0.0, 0.5)), Red);

    // Unchanged closest curve: nothing is repainted.
    auto bitmap = engine->TCBmp;
    const int handed = plot->CurrentOverlay() ? 1 : 0;
    engine->RedrawTypeCurves(0, 0, false, 0);
    EXPECT_EQ(engine->TCBmp, bitmap);
    EXPECT_EQ(handed, 1);

    // A new closest curve: a fresh bitmap, the new curve black, the last one red and thin, its
    // derivative blue.
    engine->iClosestCurve = 1;
    engine->RedrawTypeCurves(0, 0, false, 0);
    EXPECT_NE(engine->TCBmp, bitmap);
    EXPECT_EQ(At(Px(0.0, 0.5)), Black);
    EXPECT_EQ(At(Px(0.0, 0.0)), Red);
    EXPECT_EQ(At(Px(1.0, -0.5)), Black);
    EXPECT_EQ(At(Px(1.0, -0.25)), Blue);
    EXPECT_EQ(plot->CurrentOverlay()->bitmap->GetPixel(Px(0.0, 0.5).X, Px(0.0, 0.5).Y), Black);

    // A Pd-only family: the derivative offsets would name other Pd curves; they stay red.
    engine->iDeriv = 1;
    std::vector<std::vector<double>> pd = kCurves;
    pd[2] = {-1.5, -0.75, -0.25, 0.25};
    pd[3] = {-1.25, -0.25, 0.25, 0.75};
    MakeFamily(kX, pd);
    Create();
    engine->iClosestCurve = 0;
    engine->RedrawTypeCurves(0, 0, false, 0);
    EXPECT_EQ(At(Px(0.0, 0.0)), Black);
    EXPECT_EQ(At(Px(1.0, -0.25)), Red);  // column 3 = h + c + 1 for h = 2 is Pd curve 3
    engine->iClosestCurve = 1;
    engine->RedrawTypeCurves(0, 0, false, -1);  // no previous curve
    EXPECT_EQ(At(Px(0.0, 0.5)), Black);
    EXPECT_EQ(At(Px(0.0, 0.0)), Red);
    EXPECT_EQ(At(Px(0.0, -0.25)), Red);

    // With real-time results a drag step measures the movement and records the stage.
    engine->bUpdateTCInRealTime = true;
    engine->xShiftOffset = 10;
    engine->yShiftOffset = 0;
    engine->RedrawTypeCurves(0, 1, true, engine->iClosestCurve);
    EXPECT_EQ(engine->iTotalX, 10);
    EXPECT_DOUBLE_EQ(engine->TCMovement[0].fTotalX, 10 * engine->fxScale);
    EXPECT_FALSE(fx.HasMessage(kMsgError, "ST_TC_UNAVAILABLE"));
}

TEST_F(OverlayTest, McKinleyFamilyIsTransposed) {
    engine->iModel = 1;
    engine->iMethod = 1;
    ASSERT_TRUE(engine->IsMcKinley(1, 1));
    engine->iDeriv = 1;
    MakeFamily(kX, {kCurves[0], kCurves[1]});
    Create();
    ASSERT_TRUE(engine->TCBmp);
    // Pd (-1 .. 1.5) runs across, x (-1 .. 2) down.
    EXPECT_EQ(engine->TCBmp->Width(), 320);
    EXPECT_EQ(engine->TCBmp->Height(), 384);
    EXPECT_DOUBLE_EQ(engine->fInitX, -1.0 - -2.0);
    EXPECT_DOUBLE_EQ(engine->fInitY, 2.0 - 2.0);
    EXPECT_EQ(engine->rcTCRect.left, 80 + 128);
    EXPECT_EQ(engine->rcTCRect.top, 30);
    // Point (x 0, Pd 0.5): across (0.5 + 1) decades, down (2 - 0) decades; labels always painted.
    EXPECT_EQ(At({192, 256}), Red);
    EXPECT_EQ(At({static_cast<int>((1.0 + 1.0) / kScale), static_cast<int>((2.0 - 1.0) / kScale)}), Red);
    int white = 0;
    for (int x = 0; x < engine->TCBmp->Width(); ++x)
        for (int y = 0; y < engine->TCBmp->Height(); ++y)
            if (engine->TCBmp->GetPixel(x, y) == drawing::colors::White) ++white;
    EXPECT_GT(white, 20);
}

TEST_F(OverlayTest, NoOverlayForEmptyHugeOrMissingInput) {
    // A single x value has no width; a zoomed plot would need a bitmap beyond the cap.
    MakeFamily({0.5, 0.5}, {{0.0, 1.0}});
    Create();
    EXPECT_FALSE(engine->TCBmp);
    MakeFamily(kX, kCurves);
    SetPlotRange(-2.0, -1.9999, -2.0, 2.0);
    Create();
    EXPECT_FALSE(engine->TCBmp);
    EXPECT_FALSE(engine->gTypeCurve);
    SetPlotRange(-2.0, 4.0, -2.0, 2.0);
    // No window or no chart: nothing is built.
    engine->GraphAt(g)->CobjFrmChildTemplate->CobjPlot->axiPlotX1.reset();
    engine->CreateTypeCurves(engine->GraphAt(g), engine->lpTCFamilyTPR, false, 0);
    EXPECT_FALSE(engine->TCBmp);
    engine->GraphAt(g)->CobjFrmChildTemplate->CobjPlot->axiPlotX1 = std::make_shared<CHeadlessChart>();
    plot->SetClientSize(kClientW, kClientH);
    engine->CreateTypeCurves(nullptr, engine->lpTCFamilyTPR, false, 0);
    EXPECT_FALSE(engine->TCBmp);

    // Rows with missing values are skipped, in x and in the curves, also transposed.
    for (int model : {0, 1}) {
        engine->iModel = model;
        engine->iMethod = 1;
        engine->iDeriv = 1;
        MakeFamily({-1.0, kMissingValue, 0.0, kNaN, 1.0, 2.0},
                   {{-1.0, 0.3, 0.0, 0.2, kMissingValue, 1.0}, {-0.5, kNaN, 0.5, 0.1, 1.0, 1.5}});
        Create();
        ASSERT_TRUE(engine->TCBmp) << model;
        EXPECT_EQ(engine->TCBmp->Width(), model ? 320 : 384);
        EXPECT_EQ(Mark(1), kTCDrawnPd);
    }
    engine->iModel = 0;
    Create();
    EXPECT_EQ(At(Px(0.0, 0.0)), Red);
    EXPECT_EQ(At(Px(2.0, 1.0)).A(), 0) << "the last point lies on the bitmap's right edge";
}

TEST_F(OverlayTest, ShiftedFamilyBecomesAPlotDataset) {
    Create();
    engine->fTotalX = 1.0;
    engine->fOffsetX = 0.5;
    engine->fTotalY = -0.5;
    engine->fOffsetY = 0.25;
    // The host adds the dataset's channels when asked to redraw.
    const HandlerId id{this, "channels"};
    KorvaneEvent::add_UpdatePlotEvent(id, [this](void*, EventArgs*) {
        const DATASET& ds = engine->GraphAt(g)->lpDataSets.back();
        for (std::size_t k = 1; k < ds.lpPlotData.size(); ++k)
            plot->AddChannel(ds.lpPlotData[k]->szDataName, {1.0, 2.0}, {1.0, 2.0});
    });
    ASSERT_TRUE(engine->AddTCtoPlot());
    KorvaneEvent::remove_UpdatePlotEvent(id);
    TPRPtr copy = engine->lpDupTCTPRPlot.at(0);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, engine->lpTCFamilyTPR);
    ASSERT_EQ(copy->iNoOfDataColumns, 5);
    std::vector<double> x(4), d1(4);
    int c0 = 0, c3 = 3;
    ASSERT_TRUE(engine->bGetRowData(*copy, 0, 3, 1, c0, x));
    ASSERT_TRUE(engine->bGetRowData(*copy, 0, 3, 1, c3, d1));
    EXPECT_DOUBLE_EQ(x[1], 1.5);
    EXPECT_DOUBLE_EQ(d1[1], -0.5 + 0.25);
    EXPECT_TRUE(std::isnan(d1[0]));  // missing stays missing
    EXPECT_EQ(copy->lpColData[1]->iDataType, 408);
    EXPECT_EQ(copy->lpColData[1]->iPlotData, 49152);
    EXPECT_EQ(copy->lpColData[3]->iDataType, 409);
    EXPECT_EQ(copy->lpColData[3]->szDataName, "C3D");
    EXPECT_EQ(copy->lpColData[1]->szDataName, "C1");
    const GRAPH& graph = *engine->GraphAt(g);
    ASSERT_EQ(engine->iCurrentTCDataSet, graph.iNoOfDataSets - 1);
    EXPECT_EQ(graph.lpDataSets.back().lpPlotData.size(), 5u);
    // Channel styling: the Pd and derivative colours, no markers, no legend entries.
    ASSERT_EQ(plot->Channels().size(), 4u);
    EXPECT_EQ(plot->Channels()[0].props.LineColour, 0xFFFF0000u);
    EXPECT_EQ(plot->Channels()[2].props.LineColour, 0xFF0000FFu);
    for (const auto& ch : plot->Channels()) {
        EXPECT_FALSE(ch.props.bMarkerVisible);
        EXPECT_FALSE(ch.bLegend);
        EXPECT_EQ(ch.iStyledRows, 4);
    }

    // Derivatives only: the Pd columns are not plotted.
    engine->iPdCurves = 2;
    Create();
    ASSERT_TRUE(engine->AddTCtoPlot());
    EXPECT_EQ(engine->lpDupTCTPRPlot[0]->lpColData[1]->iPlotData, 0);
    EXPECT_EQ(engine->lpDupTCTPRPlot[0]->lpColData[3]->iPlotData, 49152);
    EXPECT_EQ(engine->GraphAt(g)->lpDataSets.back().lpPlotData.size(), 3u);

    // No family: the copy cannot be made.
    engine->lpTCFamilyTPR.reset();
    EXPECT_FALSE(engine->AddTCtoPlot());
    EXPECT_TRUE(fx.HasMessage(kMsgError, "ST_FILE_ERROR6"));
    EXPECT_FALSE(engine->bgWizDisable);
}

TEST_F(OverlayTest, PaintEntryRebuildsInPlaceAndPdChoiceNeedsAFixedStage) {
    engine->DrawMainTypeCurvePlot(false);  // the data the search reads
    SetPlotRange(-2.0, 4.0, -2.0, 2.0);
    engine->bDisplayTC = true;
    Create();
    engine->rcTCRect.left += 40;  // moved by the user
    const TCRECT kept = engine->rcTCRect;
    engine->bRedrawCurves = true;
    engine->iPdCurves = 2;
    engine->DrawTypeCurves(RECT{}, 0);
    EXPECT_FALSE(engine->bRedrawCurves);
    EXPECT_EQ(engine->rcTCRect.left, kept.left);
    EXPECT_EQ(Mark(1), 0);  // rebuilt with the new choice
    EXPECT_FALSE(fx.HasMessage(kMsgError, "ST_TC_UNAVAILABLE"));  // the closest-curve search ran
    // and handed the rebuilt overlay to the plot where it was.
    ASSERT_TRUE(plot->CurrentOverlay());
    EXPECT_EQ(plot->CurrentOverlay()->left, static_cast<int>(kept.left));
    EXPECT_EQ(plot->CurrentOverlay()->top, static_cast<int>(kept.top));

    engine->iTCMatchStage = 0;
    engine->ShowPdCurves();
    EXPECT_TRUE(fx.HasMessage(kMsgError, "ST_TC_ERROR19"));
}

}  // namespace
}  // namespace korva
