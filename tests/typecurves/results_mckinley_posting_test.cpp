// The McKinley results (pressure scale from the selected point, flow efficiency, skin) and the
// frame every calculation shares: posting on the type-curve plot whatever plot is current,
// values that are not numbers, write-back of prompted values, IDs that compute nothing.
#include <gtest/gtest.h>

#include <cmath>

#include "typecurves/hand_calculations.h"

namespace korva::testing {
namespace {

class McKinley : public TCResults {
public:
    // Two log-log tables on the type-curve plot; the point selected is row 2 of the second, whose
    // x is 0.5 (the first table's row 2 holds 3.0).
    void SetUp() override {
        TCResults::SetUp();
        for (double x2 : {3.0, 0.5}) {
            TPRPtr t;
            ASSERT_TRUE(engine->bCreateTPR(t, 4, 2, true));
            int col = 0;
            for (int r = 0; r < 4; ++r) {
                double v = r == 2 ? x2 : 0.1 * r;
                ASSERT_TRUE(engine->bPutRowData(*t, r, r, 1, col, v));
            }
            engine->lpTypeCurveTPR.push_back(t);
            DATASET d;
            d.lpPlotData = {t->lpColData[0], t->lpColData[1]};
            Plot().lpDataSets.push_back(d);
            ++Plot().iNoOfDataSets;
        }
        Select(1, 2);
        Layer().RockProp.fRadialPerm = 20.0;
        Period().fExtrapolatedPressure = 3500.0;
        engine->iMethod = 1;
    }
    void Select(int dataset, int row) {
        Plot().lpSelectedPoints[0].iDataSet = dataset;
        Plot().lpSelectedPoints[0].lPoint = row;
        Plot().iNumSelectedPoints = engine->iNumSelectedPoints = 1;
    }
};

TEST_F(McKinley, BothFamiliesAgainstTheirHandCalculation) {
    Run(3034, 0.1, 2.0, 2600.0);
    ExpectBox(Box(), Expected("3034 oil"), "3034");
    Run(3035, 0.1, 2.0, 5000.0);
    ExpectBox(Box(), Expected("3034 then 3035 oil"), "3035");
    // The first family adds flow efficiency and p* once and never changes them.
    const double E = *Result(118);
    Run(3034, 0.1, 2.0, 2600.0);
    EXPECT_EQ(*Result(118), E);
}

TEST_F(McKinley, SkinNeedsOneSelectedPointInsideItsOwnTable) {
    const Results full = Expected("3034 oil");
    const Results noSkin(full.begin(), full.begin() + 8);  // C, CD, near-wellbore and formation values
    struct Case {
        const char* name;
        int dataset, row, count;
    };
    const Case cases[] = {{"none selected", 1, 2, 0}, {"two selected", 1, 2, 2}, {"row past the table", 1, 4, 1},
                          {"negative row", 1, -1, 1}, {"no such dataset", 2, 0, 1}, {"free entry", -1, 0, 1}};
    for (const Case& c : cases) {
        SetUp();
        engine->dgPd = 123.0;
        Select(c.dataset, c.row);
        engine->iNumSelectedPoints = c.count;
        Run(3034, 0.1, 2.0, 2600.0);
        ExpectBox(Box(), noSkin, c.name);
        EXPECT_EQ(engine->dgPd, 123.0) << c.name;  // a later second family uses the older scale
        TearDown();
    }
    // The x of the point's own dataset, not of the first table.
    SetUp();
    Select(0, 2);
    Run(3034, 0.1, 2.0, 2600.0);
    const double pd = std::pow(10.0, 3.0 + std::log10(0.1)) * 500.0 * 1.2 / (5.6146 * *Result(10));
    EXPECT_NEAR(engine->dgPd, pd, 1e-12 * pd);
}

TEST_F(McKinley, NoFormationPermeabilityStopsBeforeTheSkin) {
    Layer().RockProp.fRadialPerm = 0.0;
    Run(3034, 0.1, 2.0, 2600.0);
    const Results full = Expected("3034 oil");
    ExpectBox(Box(), Results(full.begin(), full.begin() + 5), "k 0");
    EXPECT_GT(engine->dgPd, 0.0);  // the scale is still set
}

TEST_F(McKinley, PressureScaleBelongsToItsEngine) {
    Run(3034, 0.1, 2.0, 2600.0);
    const double pd = engine->dgPd;
    // A second analysis of its own: its second family sees its own scale (0), not this one's.
    struct OtherAnalysis : McKinley {
        void TestBody() override {}
    } other;
    other.SetUp();
    EXPECT_EQ(other.engine->dgPd, 0.0);
    other.engine->TRX_AddResultToPlot(8, 10, 0.04);
    other.Run(3035, 0.1, 2.0, 5000.0);
    EXPECT_EQ(*other.Result(104), 0.0);
    other.TearDown();
    EXPECT_EQ(engine->dgPd, pd);
}

TEST_F(McKinley, SecondFamilyUsesTheRateMagnitude) {
    Run(3034, 0.1, 2.0, 2600.0);
    const double S = *Result(13);
    Plot().fQ0 = -500.0;  // the same test as an injection
    Run(3035, 0.1, 2.0, 5000.0);
    const Results expected = Expected("3034 then 3035 oil");
    EXPECT_NEAR(*Result(13), expected[11].second, 1e-12 * std::fabs(expected[11].second));
    EXPECT_GT(*Result(13), 0.0);
    EXPECT_GT(S, 0.0);
}

TEST_F(McKinley, NegativeFlowEfficiencyIsNotPosted) {
    Period().fExtrapolatedPressure = 3100.0;  // dp 100 psi, below the skin pressure drop
    Run(3034, 0.1, 2.0, 2600.0);
    EXPECT_FALSE(Result(118));
    EXPECT_FALSE(Result(98));
    EXPECT_TRUE(Result(13));
    Period().fExtrapolatedPressure = 0.0;  // no p*
    engine->TRX_PurgeResultsFromPlot(typecurve);
    Run(3034, 0.1, 2.0, 2600.0);
    EXPECT_FALSE(Result(118));
}

class ResultsFrame : public TCResults {};

TEST_F(ResultsFrame, ResultsGoToTheTypeCurvePlotWhateverPlotIsCurrent) {
    engine->iCurrentPlot = loglog;
    engine->TRX_AddResultToPlot(7, 11, 99.0);  // a log-log result with the same title
    Run(3001, 0.05, 0.02, 1.0e4);
    ExpectBox(Box(), Expected("3001 oil model 1"), "type-curve plot");
    ExpectBox(Box(loglog), {{11, 99.0}}, "log-log plot untouched");
    EXPECT_EQ(engine->iCurrentPlot, loglog);
    // A second run changes the listed values instead of appending them again.
    Run(3001, 0.05, 0.02, 1.0e4);
    EXPECT_EQ(Box().size(), 5u);
}

TEST_F(ResultsFrame, ValuesThatAreNotNumbersAreNotPosted) {
    engine->TRX_AddResultToPlot(8, 13, 4.0);
    Run(3001, 0.05, 0.02, 0.0);  // log of a zero curve value: no skin, the listed one stays
    EXPECT_EQ(*Result(13), 4.0);
    EXPECT_TRUE(Result(11));
    // A zero thickness: k, C, CD and S cannot be formed.
    SetUp();
    Layer().RockProp.fLayerThickness = 0.0;
    Run(3001, 0.05, 0.02, 1.0e4);
    for (const auto& [id, v] : Box()) EXPECT_TRUE(std::isfinite(v)) << id;
    EXPECT_FALSE(Result(11));
    // A zero time match.
    SetUp();
    Run(3011, 0.0, 0.02, 0.0);
    EXPECT_FALSE(Result(109));
}

TEST_F(ResultsFrame, IDsWithoutACalculationComputeNothing) {
    for (int id : {0, 3000, 3036, 3037, 3048, 3052, -1}) {
        Run(id, 0.05, 0.02, 1.0);
        EXPECT_TRUE(Box().empty()) << id;
    }
    EXPECT_TRUE(asked.empty());
}

TEST_F(ResultsFrame, PromptedValuesAreWrittenBackWhenALaterPromptIsCancelled) {
    // The storage and fracture-face calculation asks for the half-length, then the permeability.
    Layer().ResModel.iModelType = 4;
    Answers({"150", std::nullopt});
    Run(3017, 0.05, 0.02, 0.3);
    EXPECT_EQ(asked, (std::vector<int>{22, 11}));
    EXPECT_EQ(Layer().Completion.fFractureHalfLen, 150.0);
    EXPECT_EQ(Layer().RockProp.fRadialPerm, 0.0);
    EXPECT_TRUE(Box().empty());
}

}  // namespace
}  // namespace korva::testing
