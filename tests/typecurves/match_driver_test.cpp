// The match driver on the engine: the overlay's pixel position as movement, the closest curve on the
// engine's tables (window, data columns, McKinley transposition, curve count), the next-stage
// check, the column swap and the data of a plain slug test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <functional>
#include <vector>

#include "core/records_plot.h"
#include "data/tpr_records.h"
#include "platform/plot/CFrmMDIChildTemplate.h"
#include "platform/plot/CHeadlessPlot.h"
#include "support/missing_value.h"
#include "typecurves/tc_fixture.h"

namespace korva::testing {
namespace {

// A table of the columns given (each as long as the first), held in memory.
TPRPtr Table(CKorvaGlobalData& e, const std::vector<std::vector<double>>& cols) {
    TPRPtr t;
    const auto rows = static_cast<std::int64_t>(cols.at(0).size());
    EXPECT_TRUE(e.bCreateTPR(t, rows, static_cast<int>(cols.size()), true));
    for (int c = 0; c < static_cast<int>(cols.size()); ++c) {
        for (std::int64_t r = 0; r < rows; ++r) {
            double x = cols[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)];
            int cc = c;
            EXPECT_TRUE(e.bPutRowData(*t, r, r, 1, cc, x));
        }
    }
    return t;
}

std::vector<double> Column(CKorvaGlobalData& e, TPR_DATA& t, int c) {
    std::vector<double> v(static_cast<std::size_t>(t.lNoOfDataRows));
    if (!v.empty()) {
        EXPECT_TRUE(e.bGetRowData(t, 0, t.lNoOfDataRows - 1, 1, c, v));
    }
    return v;
}

class MatchDriverTest : public TCTest {
protected:
    void SetUp() override {
        TCTest::SetUp();
        engine->iModel = 1;  // radial homogeneous, then the boundary family
        engine->iMethod = 0;
        engine->iStage = 0;
    }
    // A family of flat curves at the given levels over x lo .. hi (two rows), Pd columns only.
    TPRPtr FlatFamily(std::vector<double> levels, double lo, double hi, bool bDerivatives = false) {
        std::vector<std::vector<double>> cols{{lo, hi}};
        for (double l : levels) cols.push_back({l, l});
        if (bDerivatives)
            for (double l : levels) cols.push_back({l, l});
        return Table(*engine, cols);
    }
};

TEST_F(MatchDriverTest, MovementFromThePixelPositionOfTheOverlay) {
    ASSERT_GE(engine->AddNewGraph(8, 0), 0);
    auto graph = engine->GetGraphByType(8);
    ASSERT_TRUE(graph);
    auto plot = std::make_shared<CHeadlessPlot>();
    plot->AddXAxis("X1", true);
    plot->AddYAxis("Y1", true);
    plot->SetXAxisMin("X1", 0.01);
    plot->SetXAxisSpan("X1", 1000.0 - 0.01);  // 10^-2 .. 10^3
    plot->SetYAxisMin("Y1", 0.1);
    plot->SetYAxisSpan("Y1", 100.0 - 0.1);    // 10^-1 .. 10^2
    plot->SetAxisScale("X1", true);
    plot->SetAxisScale("Y1", true);
    graph->CobjFrmChildTemplate = std::make_shared<CFrmMDIChildTemplate>(plot);
    graph->arrAXIS[0].iflags |= 64;
    graph->arrAXIS[1].iflags |= 64;
    for (int a = 0; a < 2; ++a) {
        graph->arrAXIS[a].fNormalMin = -7.0 - a;
        graph->arrAXIS[a].fNormalMax = 7.0 + a;
    }
    engine->fxScale = 5.0 / plot->GetPlotWidth();  // five decades over the plot width
    engine->fyScale = 3.0 / plot->GetPlotHeight();
    engine->fInitX = 1.0;
    engine->fInitY = 0.5;
    const int ix = static_cast<int>(1.0 / engine->fxScale), iy = static_cast<int>(0.5 / engine->fyScale);
    // Dragged 40 pixels right and 25 up from where the unmoved overlay lies.
    engine->rcTCRect.left = plot->GetPlotLeft() + ix + 40;
    engine->rcTCRect.top = plot->GetPlotTop() + iy - 25;
    engine->DoTCCalculations();
    EXPECT_EQ(engine->iTotalX, 40);
    EXPECT_EQ(engine->iTotalY, -25);
    EXPECT_DOUBLE_EQ(engine->fTotalX, 40 * engine->fxScale);
    EXPECT_DOUBLE_EQ(engine->fTotalY, -25 * engine->fyScale);
    // The axes are back at their normal ranges.
    EXPECT_EQ(graph->arrAXIS[0].fMin, -7.0);
    EXPECT_EQ(graph->arrAXIS[1].fMax, 8.0);
    // An overlay of odd size centred on the plot lies half a pixel off the grid: the movement
    // keeps the half pixel.
    engine->rcTCRect.left = plot->GetPlotLeft() + ix - 319.5;
    engine->rcTCRect.top = plot->GetPlotTop() + iy - 408.5;
    engine->DoTCCalculations();
    EXPECT_EQ(engine->iTotalX, -319.5);
    EXPECT_EQ(engine->iTotalY, -408.5);
    EXPECT_DOUBLE_EQ(engine->fTotalX, -319.5 * engine->fxScale);
    EXPECT_DOUBLE_EQ(engine->fTotalY, -408.5 * engine->fyScale);
    engine->rcTCRect.left = plot->GetPlotLeft() + ix + 40;
    engine->rcTCRect.top = plot->GetPlotTop() + iy - 25;
    engine->DoTCCalculations();
    // A forced x position: no horizontal movement whatever the pixel position.
    engine->fOffsetX = 0.3;
    engine->DoTCCalculations();
    EXPECT_EQ(engine->iTotalX, 40);
    EXPECT_EQ(engine->fTotalX, 0.0);
    EXPECT_DOUBLE_EQ(engine->fTotalY, -25 * engine->fyScale);
    // Without a plot window nothing changes.
    graph->CobjFrmChildTemplate.reset();
    engine->iTotalX = 5;
    engine->DoTCCalculations();
    EXPECT_EQ(engine->iTotalX, 5);
}

TEST_F(MatchDriverTest, SearchWindowMovesWithTheCurvesWhenXIsForced) {
    // Curves at 0 and 1 over x 0 .. 2, forced 3 decades to the right: they lie over x 3 .. 5.
    auto family = FlatFamily({0.0, 1.0}, 0.0, 2.0);
    engine->fOffsetX = 3.0;
    engine->fTotalX = 0.0;
    // One point on curve 1 where the curves now are; three at x 1 (where the unmoved family lay)
    // on curve 0's level.
    auto data = Table(*engine, {{4.0, 1.0, 1.0, 1.0}, {1.0, 0.0, 0.0, 0.0}});
    EXPECT_EQ(engine->FindClosestCurve(*data, *family, 2, 0), 1);
}

TEST_F(MatchDriverTest, McKinleySearchesTransposed) {
    engine->iMethod = 1;  // McKinley: family 2, first half of the x range
    ASSERT_TRUE(engine->IsMcKinley(1, 1));
    auto family = FlatFamily({0.0, 1.0}, 0.0, 2.0);
    // The overlay moved 0.5 right and 1 up: curves at 0.5 and 1.5 over x 1 .. 3, window 1 .. 2.
    engine->fTotalX = 0.5;
    engine->fTotalY = -1.0;
    // Data columns: 0 the pressure change (plot x), 1 the time (plot y). One point in the window
    // near curve 1; two below the window and two above it near curve 0.
    auto data = Table(*engine, {{1.4, 0.5, 0.5, 0.5, 0.5}, {1.5, 0.5, 0.6, 2.5, 2.6}});
    EXPECT_EQ(engine->FindClosestCurve(*data, *family, 2, 0), 1);
    // The same vertical movement carried over as an offset moves the window with the curves.
    engine->fTotalY = 0.0;
    engine->fOffsetY = -1.0;
    EXPECT_EQ(engine->FindClosestCurve(*data, *family, 2, 0), 1);
}

TEST_F(MatchDriverTest, HalvesOfTheFamilyRangeAndTheCurveCount) {
    auto family = FlatFamily({0.0, 1.0, 2.0}, 0.0, 4.0);
    // Early data (x below 2) on curve 0, late data on curve 2.
    auto data = Table(*engine, {{0.5, 1.0, 1.5, 2.5, 3.0, 3.5}, {0.0, 0.0, 0.0, 2.0, 2.0, 2.0}});
    EXPECT_EQ(engine->FindClosestCurve(*data, *family, 3, 1), 0);
    EXPECT_EQ(engine->FindClosestCurve(*data, *family, 3, 2), 2);
    // A count above the family's curves reads no column past the table.
    EXPECT_EQ(engine->FindClosestCurve(*data, *family, 150, 2), 2);
    // A family of 150 curves: curve 120 is found (no cap at 99 curves).
    std::vector<double> levels;
    for (int i = 0; i < 150; ++i) levels.push_back(0.1 * i);
    auto big = FlatFamily(levels, 0.0, 4.0);
    auto on120 = Table(*engine, {{1.0, 2.0}, {12.0, 12.01}});
    EXPECT_EQ(engine->FindClosestCurve(*on120, *big, 150, 0), 120);
    // No family at the stage: curve 0.
    engine->iModel = 0;
    EXPECT_EQ(engine->FindClosestCurve(*data, *family, 3, 2), 0);
}

// At the radial stage of the dual-porosity method the early half of the family decides the closest
// curve and the late half the second one; other matches search the family's range once.
TEST_F(MatchDriverTest, DualPorosityRadialStageSearchesBothHalves) {
    engine->lpTCFamilyTPR = FlatFamily({0.0, 1.0, 2.0}, 0.0, 4.0);
    // Three early points on curve 0, four late ones on curve 2.
    engine->lpTypeCurveTPR = {Table(*engine, {{0.5, 1.0, 1.5, 2.5, 3.0, 3.5, 3.8}, {0, 0, 0, 2, 2, 2, 2}})};
    engine->iDeriv = 1;
    struct Case { int model; int stage; int closest; int closest1; };
    for (const Case c : {Case{6, 1, 0, 2}, Case{1, 0, 2, -5}}) {
        SCOPED_TRACE(c.model);
        engine->iModel = c.model;
        engine->iClosestCurve = 1;
        engine->iClosestCurve1 = -5;
        engine->iStage = c.stage;
        ASSERT_EQ(engine->iGetMatchType(c.model, 0, c.stage), 1);
        engine->SearchForClosestCurve();
        EXPECT_EQ(engine->iClosestCurve, c.closest);
        EXPECT_EQ(engine->iClosestCurve1, c.closest1);
        EXPECT_TRUE(engine->bRedrawCurves);  // a new closest curve is painted
        engine->bRedrawCurves = false;
    }
}

// The search's points of a paged data table kept for a move: a drag step reads them again after
// any change of the table, and they go with the move, the family and the data.
class KeptSamplesTest : public MatchDriverTest {
protected:
    static constexpr std::int64_t kRows = 3000;  // sampled with a stride of 10: rows 0, 1, 10, 11 ...

    void SetUp() override {
        MatchDriverTest::SetUp();
        engine->lpTCFamilyTPR = FlatFamily({0.0, 1.0, 2.0, 3.0}, 0.0, 10.0);
        engine->lpTypeCurveTPR = {Paged(1.0)};
        engine->bInMatch = true;
    }
    // A paged data table of kRows points at x 5 and y `level`.
    TPRPtr Paged(double level) {
        TPRPtr t;
        EXPECT_TRUE(engine->bCreateTPR(t, kRows, 5, false));
        SetLevel(*t, 0, kRows - 1, level);
        std::vector<double> x(static_cast<std::size_t>(kRows), 5.0);
        int c = 0;
        EXPECT_TRUE(engine->bPutRowData(*t, 0, kRows - 1, 1, std::span<const int>(&c, 1), x));
        return t;
    }
    void SetLevel(TPR_DATA& t, std::int64_t from, std::int64_t to, double level) {
        std::vector<double> y(static_cast<std::size_t>(to - from + 1), level);
        int c = 1;
        ASSERT_TRUE(engine->bPutRowData(t, from, to, 1, std::span<const int>(&c, 1), y));
    }
    int Search() { return engine->FindClosestCurve(*engine->lpTypeCurveTPR[0], *engine->lpTCFamilyTPR, 4, 0); }
};

TEST_F(KeptSamplesTest, AStepReadsTheDataAgainAfterEveryChangeOfTheTable) {
    TPR_DATA& data = *engine->lpTypeCurveTPR[0];
    EXPECT_EQ(Search(), 1);
    EXPECT_TRUE(engine->TCSamples.bHeld());
    EXPECT_EQ(Search(), 1);
    // The host edits the rows: the points move to curve 2.
    SetLevel(data, 0, kRows - 1, 2.0);
    EXPECT_EQ(Search(), 2);
    // Rows between the sampled ones take no part while the table is long ...
    for (std::int64_t r = 0; r < kRows; r += 10) SetLevel(data, r + 2, r + 9, 3.0);
    EXPECT_EQ(Search(), 2);
    // ... and every row votes once it is cut to 1000 rows.
    ASSERT_TRUE(engine->bTruncateTPR(data, 1000));
    EXPECT_EQ(Search(), 3);
    // Another table in its place: its own points.
    TPRPtr other = Paged(0.0);
    for (const auto& [col, value] : {std::pair{0, 8.0}, std::pair{4, 1.0}}) {
        std::vector<double> v(static_cast<std::size_t>(kRows), value);
        ASSERT_TRUE(engine->bPutRowData(*other, 0, kRows - 1, 1, std::span<const int>(&col, 1), v));
    }
    engine->lpTypeCurveTPR = {other};
    EXPECT_EQ(Search(), 0);
    // A derivative family searches another column of the same, unchanged table.
    engine->iStage = 1;  // the boundary family: derivatives only, window 60 .. 100 %
    auto derivatives = Table(*engine, {{0.0, 10.0}, {5.0, 5.0}, {6.0, 6.0}, {0.0, 0.0}, {1.0, 1.0}});
    EXPECT_EQ(engine->FindClosestCurve(*other, *derivatives, 2, 0), 1);
}

TEST_F(KeptSamplesTest, KeptPointsGoWithTheMoveTheFamilyAndTheData) {
    SetTypeCurveFolder(std::string(KORVA_SOURCE_DIR) + "/resources/typecurves");
    engine->SetupTCStages();
    struct Case {
        const char* what;
        std::function<void()> release;
    };
    const Case cases[] = {
        // No overlay was drawn here: the end of the move measures nothing and says so, and still ends it.
        {"the end of the move", [&] {
             EXPECT_FALSE(engine->MatchTypeCurve(false, ""));
             EXPECT_FALSE(engine->bInMatch);
         }},
        {"the family freed", [&] { engine->FreeTCData(); }},
        {"a family loaded", [&] { ASSERT_TRUE(engine->bGetNextFile()); }},
        {"a search outside a move", [&] {
             engine->bInMatch = false;
             Search();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine->bInMatch = true;
        if (!engine->lpTCFamilyTPR) engine->lpTCFamilyTPR = FlatFamily({0.0, 1.0, 2.0, 3.0}, 0.0, 10.0);
        Search();
        ASSERT_TRUE(engine->TCSamples.bHeld());
        c.release();
        EXPECT_FALSE(engine->TCSamples.bHeld());
    }
}

TEST_F(MatchDriverTest, DerivativeFamiliesReadTheDerivativeColumns) {
    engine->iStage = 1;  // the boundary family: derivatives only, window 60 .. 100 %
    ASSERT_EQ(engine->iGetMatchType(1, 0, 1), 0);
    // Pd curves at 5 and 6 (not compared), derivatives at 0 and 1, over x 0 .. 10.
    auto family = Table(*engine, {{0.0, 10.0}, {5.0, 5.0}, {6.0, 6.0}, {0.0, 0.0}, {1.0, 1.0}});
    // Data: column 1 the pressure change, 3 the second derivative, 4 the derivative; the point at
    // x 2 lies outside the window.
    const double m = kMissingValue;
    auto data = Table(*engine, {{8.0, 9.0, 2.0}, {5.9, 5.9, 5.9}, {m, m, m}, {1.0, 1.0, 0.0}, {0.0, 0.0, 1.0}});
    EXPECT_EQ(engine->FindClosestCurve(*data, *family, 2, 0), 0);
    // A two-compartment build-up compares the second derivative.
    layer().BoundGeom.iBoundaryType = 10;
    layer().BoundGeom.iTwoCompartmentType = 1;
    EXPECT_EQ(engine->FindClosestCurve(*data, *family, 2, 0), 1);
}

TEST_F(MatchDriverTest, NextStageCheck) {
    layer().BoundGeom.iBoundaryType = 10;  // two compartments, drawdown: model 4 gets a fourth stage
    layer().BoundGeom.iTwoCompartmentType = 0;
    engine->SetupTCStages();
    ASSERT_EQ(engine->iGetMatchType(4, 0, 3), 22);
    EXPECT_EQ(engine->CheckNextStage(4, 0, 3), 4);
    EXPECT_EQ(engine->CheckNextStage(4, 0, 4), -1);
    EXPECT_EQ(engine->CheckNextStage(1, 0, 1), 2);   // stage 1 has a family; stage 2 need not
    EXPECT_EQ(engine->CheckNextStage(1, 1, 2), -1);  // no family at stage 2
    EXPECT_EQ(engine->CheckNextStage(0, 0, 0), -1);  // a model without a plan
}

TEST_F(MatchDriverTest, SwapColumns) {
    auto t = Table(*engine, {{1.0, 2.0, 3.0}, {4.0, 5.0, 6.0}, {7.0, 8.0, 9.0}});
    engine->SwapTPRColumns(*t, 0, 2);
    EXPECT_EQ(Column(*engine, *t, 0), (std::vector<double>{7.0, 8.0, 9.0}));
    EXPECT_EQ(Column(*engine, *t, 1), (std::vector<double>{4.0, 5.0, 6.0}));
    EXPECT_EQ(Column(*engine, *t, 2), (std::vector<double>{1.0, 2.0, 3.0}));
    engine->SwapTPRColumns(*t, 0, 3);  // no such column: nothing changes
    EXPECT_EQ(Column(*engine, *t, 0), (std::vector<double>{7.0, 8.0, 9.0}));
}

class SlugTimeTest : public MatchDriverTest {
protected:
    void SetUp() override {
        MatchDriverTest::SetUp();
        ASSERT_GE(engine->AddNewGraph(8, 0), 0);
        engine->iCurrentPlot = engine->GetGraphIndexByType(8);
        // Working table: flow for 2 h at 100, then the slug period from the pivot at t = 2 h.
        // Columns: time, pressure, rate, source row.
        engine->lpTestTPR = Table(*engine, {{0.0, 1.0, 2.0, 2.5, 3.0, 4.0},
                                            {3000.0, 2500.0, 1000.0, 2000.0, 2500.0, 2900.0},
                                            {0.0, 100.0, 100.0, 0.0, 0.0, 0.0},
                                            {10.0, 11.0, 12.0, 13.0, 14.0, 15.0}});
        engine->lpTestTPR->iPressureColumn = 1;
        engine->lpTestTPR->iRateColumn = 2;
        engine->lpTestTPR->lPivotPoint = 2;
        engine->lpTestTPR->iTestPeriod = 0;
        layer().RockProp.fLayerPressure = 3000.0;
        period().fInitCushionPressure = 1000.0;
    }
};

TEST_F(SlugTimeTest, RatioInTheAnalysisTransformAndLogTime) {
    // Pressure squared / 10^6: pi = 9, pc = 1, so the row at 2000 psi (4) gives 5/8.
    engine->iPseudoPressureType = 1;
    auto out = Table(*engine, {std::vector<double>(3, 0.0), std::vector<double>(3, 0.0), std::vector<double>(3, 0.0),
                               std::vector<double>(3, 0.0), std::vector<double>(3, 0.0)});
    engine->CalculateSlugTime(*out);
    ASSERT_EQ(out->lNoOfDataRows, 3);
    const auto x = Column(*engine, *out, 0), ratio = Column(*engine, *out, 1);
    EXPECT_DOUBLE_EQ(x[0], std::log10(0.5));
    EXPECT_DOUBLE_EQ(x[2], std::log10(2.0));
    EXPECT_DOUBLE_EQ(ratio[0], 5.0 / 8.0);
    EXPECT_DOUBLE_EQ(ratio[1], (9.0 - 6.25) / 8.0);
    EXPECT_EQ(Column(*engine, *out, 2), (std::vector<double>{13.0, 14.0, 15.0}));  // source rows
    EXPECT_EQ(Column(*engine, *out, 3), (std::vector<double>{13.0, 14.0, 15.0}));  // same column
    EXPECT_EQ(Column(*engine, *out, 4), (std::vector<double>{0.0, 0.0, 0.0}));     // none in the source
    auto graph = engine->CurrentGraph();
    EXPECT_DOUBLE_EQ(graph->fP0, 9.0);
    EXPECT_DOUBLE_EQ(graph->fQ0, 100.0);
    EXPECT_DOUBLE_EQ(graph->fTp, 2.0);
    // Agarwal time on another time function: tp dt / (tp + dt) with tp 2 h.
    graph->iTimeAxis = 1;
    engine->CalculateSlugTime(*out);
    EXPECT_DOUBLE_EQ(Column(*engine, *out, 0)[0], std::log10(0.5 * 2.0 / 2.5));
}

TEST_F(SlugTimeTest, NoRowsWhenCushionAndLayerPressureAgree) {
    period().fInitCushionPressure = 3000.0;
    auto out = Table(*engine, {std::vector<double>(3, 7.0), std::vector<double>(3, 7.0), std::vector<double>(3, 7.0),
                               std::vector<double>(3, 7.0), std::vector<double>(3, 7.0)});
    engine->CalculateSlugTime(*out);
    EXPECT_EQ(out->lNoOfDataRows, 0);  // no stale first row left to plot
}

}  // namespace
}  // namespace korva::testing

namespace korva::testing {
namespace {

// What a fixed stage carries into the next, by model, stage, starting stage and boundary.
TEST_F(MatchDriverTest, SetMovementCarriesTheFixedStageOver) {
    ASSERT_GE(engine->AddNewGraph(8, 0), 0);
    engine->iCurrentPlot = engine->GetGraphIndexByType(8);
    struct Case {
        const char* what;
        int model, method, s, p, first;
        double mobility;   // layer's radial mobility ratio
        double perforated; // result 123 on the current plot (0: none)
        double offsetY;    // expected
        double offsetX;
        int status;
    } cases[] = {
        {"boundary after radial: vertical position carried", 1, 0, 1, 0, 0, 0, 0, 0.5, 0, 2},
        {"dual porosity entering the radial stage: both carried", 6, 0, 1, 0, 0, 0, 0, 0.5, 0.5, 3},
        {"storage-fracture family starts free", 4, 0, 1, 0, 0, 0, 0, 0, 0, 0},
        {"fracture then boundary: from the first stage", 4, 0, 2, 1, 0, 0, 0, 0.5, 0, 2},
        {"fracture plan started at stage 1: reset", 4, 0, 2, 1, 1, 0, 0, 0, 0, 0},
        {"McKinley late: its own movement", 1, 1, 1, 0, 0, 0, 0, 0, 0, 2},
        {"composite radial stage keeps the carried value", 9, 0, 1, 0, 0, 10, 0, 0.5, 0, 2},
        {"composite boundary stage adds log M", 9, 0, 2, 1, 0, 10, 0, 1.7, 0, 2},
        {"dual permeability boundary: reset", 8, 0, 2, 1, 0, 0, 0, 0, 0, 0},
        {"partial penetration radial, no perforated height: free", 10, 0, 1, 0, 0, 0, 0, 0.5, 0, 0},
        {"partial penetration radial with hp/h", 10, 0, 1, 0, 0, 0, 25, 0.5 + std::log10(0.5), 0, 2},
        {"partial penetration started at the radial stage", 10, 0, 1, 0, 1, 0, 25, 0, 0, 0},
        {"partial penetration boundary", 10, 0, 2, 1, 0, 0, 0, 0.5, 0, 2},
        {"partial penetration boundary, started later: reset", 10, 0, 2, 1, 1, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        engine->TCMovement.assign(5, TCMOVEMENT{});
        engine->TCMovement[0].fTotalY = 0.4;
        engine->TCMovement[0].fOffsetY = 0.1;
        engine->TCMovement[0].fTotalX = 0.3;
        engine->TCMovement[0].fOffsetX = 0.2;
        engine->TCMovement[1].fTotalY = 0.7;
        engine->iStageStatus.assign(5, 127);
        engine->iFirstStage = c.first;
        engine->fOffsetX = engine->fOffsetY = engine->fTotalX = engine->fTotalY = 0.0;
        layer().RockProp.fRadialMobilityRatio = c.mobility;
        layer().RockProp.fLayerThickness = 50.0;
        auto graph = engine->CurrentGraph();
        graph->Results.iNoOfResults = 0;
        if (c.perforated > 0) engine->TRX_AddResultToPlot(engine->iCurrentPlot, 123, c.perforated);
        EXPECT_TRUE(engine->SetMovement(c.model, c.method, c.s, c.p)) << c.what;
        EXPECT_NEAR(engine->fOffsetY, c.offsetY, 1e-12) << c.what;
        EXPECT_NEAR(engine->fOffsetX, c.offsetX, 1e-12) << c.what;
        EXPECT_EQ(engine->fTotalY, 0.0) << c.what;
        EXPECT_EQ(engine->iStageStatus[static_cast<std::size_t>(c.s)], c.status) << c.what;
    }
}

TEST_F(MatchDriverTest, TwoCompartmentBuildUpNeedsTheCompartmentVolume) {
    layer().ResModel.iModelType = 1;
    layer().BoundGeom.iBoundaryType = 10;
    layer().BoundGeom.iTwoCompartmentType = 1;
    engine->SetupTCStages();
    ASSERT_EQ(engine->iGetMatchType(1, 0, 1), 23);
    engine->iStageStatus.assign(5, 127);
    // No volume and the prompt cancelled: refused.
    layer().BoundGeom.fVolume1 = 0.0;
    EXPECT_FALSE(engine->SetMovement(1, 0, 1, 0));
    // Without the layer's compressibility and formation volume factor the volume places nothing,
    // and the engine says so.
    layer().BoundGeom.fVolume1 = 1.0e6;
    EXPECT_TRUE(engine->SetMovement(1, 0, 1, 0));
    EXPECT_EQ(engine->fOffsetY, 0.0);
    EXPECT_EQ(engine->iStageStatus[1], 2);
    EXPECT_EQ(std::count(utils->messages.begin(), utils->messages.end(),
                         std::pair<int, std::string>{kMsgError, "ST_TC_FORCE_ERROR2"}),
              1);
    // With them the family is placed vertically from the volume: ym = 24 ct V / Bo over |q0|
    // (oil: 24 x 1.5e-5 x 1e6 / 1.2 / 250 = 1.2).
    layer().OilPVT.fSystemCompress = 1.5e-5;
    layer().OilPVT.fOilFVF = 1.2;
    ASSERT_GE(engine->AddNewGraph(8, 0), 0);
    engine->GetGraphByType(8)->fQ0 = -250.0;
    engine->GetGraphByType(8)->iTimeAxis = 0;
    engine->iStageStatus.assign(5, 127);
    EXPECT_TRUE(engine->SetMovement(1, 0, 1, 0));
    EXPECT_NEAR(engine->fOffsetY, std::log10(1.2), 1e-12);
    EXPECT_EQ(engine->fTotalY, 0.0);
    EXPECT_EQ(engine->iStageStatus[1], 2);
}

}  // namespace
}  // namespace korva::testing

namespace korva::testing {
namespace {

TEST_F(MatchDriverTest, SmoothingIsRefusedWhileAMatchRuns) {
    engine->iTCMatchStage = 1;
    EXPECT_FALSE(engine->ChangeSmoothConstant());
    EXPECT_EQ(std::count(utils->messages.begin(), utils->messages.end(),
                         std::pair<int, std::string>{kMsgError, "ST_TC_ERROR18"}),
              1);
    EXPECT_FALSE(engine->bgWizDisable);
}

}  // namespace
}  // namespace korva::testing
