// The data of the type-curve plot from a synthetic well test: a line-source drawdown at constant
// rate followed by a build-up, in oilfield units.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/CKorvaGlobalData.h"
#include "support/missing_value.h"
#include "support/utils_fixture.h"
#include "typecurves/typecurve_fixture.h"

namespace korva {
namespace {

using tc_test::kPi;
using tc_test::kRate;

class TypeCurvePlotTest : public tc_test::TypeCurveEngineTest {};

TEST_F(TypeCurvePlotTest, BuildUpTableColumnsDatasetAndAxes) {
    Analyse({1});
    const int g = NewPlot(8);
    engine->GraphAt(g)->iTimeAxis = 2;  // Agarwal equivalent time
    engine->bgDeltaTimeDerivative = false;
    engine->bResetScales = true;
    engine->DrawMainTypeCurvePlot(false);

    ASSERT_EQ(engine->lpTypeCurveTPR.size(), 1u);
    EXPECT_EQ(engine->iCurrentTypeCurveTP, 0);
    TPRPtr t = engine->lpTypeCurveTPR[0];
    ASSERT_EQ(t->iNoOfDataColumns, 5);
    ASSERT_EQ(t->lNoOfDataRows, 101);
    const auto& cols = t->lpColData;
    EXPECT_EQ(cols[1]->szDataName, "BHP:TP2");
    EXPECT_EQ(cols[1]->iPlotData, 0x8000 | 16400);
    EXPECT_EQ(cols[1]->iDataType, 25);
    EXPECT_EQ(cols[3]->iPlotData, 16405);
    EXPECT_EQ(cols[3]->iDataType, 25);
    EXPECT_EQ(cols[4]->szDataName, "BHP Derivative");
    EXPECT_EQ(cols[4]->iPlotData, 49174);
    EXPECT_EQ(cols[4]->iDataType, 402);
    EXPECT_EQ(cols[0]->iPlotData, 0);
    EXPECT_EQ(cols[2]->iPlotData, 0);

    // Agarwal time te = tp dt / (tp + dt); the radial-flow derivative 70.6 q B mu / (k h).
    const std::vector<double> x = Column(*t, 0), d = Column(*t, 4), dt = ElapsedBuildUp();
    int checked = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        EXPECT_NEAR(x[i], std::log10(tc_test::kTp * dt[i] / (tc_test::kTp + dt[i])), 1e-9);
        if (dt[i] < 2.0 || dt[i] > 50.0 || IsMissing(d[i])) continue;
        EXPECT_NEAR(std::pow(10.0, d[i]) / well.radialDerivative(kRate), 1.0, 0.02) << dt[i];
        ++checked;
    }
    EXPECT_GT(checked, 20);

    const GRAPH& graph = *engine->GraphAt(g);
    ASSERT_EQ(graph.iNoOfDataSets, 1);
    const DATASET& ds = graph.lpDataSets[0];
    ASSERT_EQ(ds.lpPlotData.size(), 3u);  // time, pressure change, derivative
    EXPECT_EQ(ds.lpPlotData[1], cols[1]);
    EXPECT_EQ(ds.lpPlotData[2], cols[4]);
    for (int a : {0, 1}) EXPECT_EQ(graph.arrAXIS[a].iflags & 0xC0, 0xC0) << a;
    EXPECT_EQ(graph.arrAXIS[3].iflags, 16440);
    double xLo = 0, xHi = 0, yLo = 0, yHi = 0, dLo = 0, dHi = 0;
    engine->GetTPRColumnRange(*t, 0, xLo, xHi);
    engine->GetTPRColumnRange(*t, 1, yLo, yHi);
    engine->GetTPRColumnRange(*t, 4, dLo, dHi);
    EXPECT_DOUBLE_EQ(graph.arrAXIS[0].fMin, xLo - 1.0);
    EXPECT_DOUBLE_EQ(graph.arrAXIS[0].fMax, xHi + 1.0);
    EXPECT_DOUBLE_EQ(graph.arrAXIS[1].fMin, std::min(yLo, dLo) - 1.0);
    EXPECT_DOUBLE_EQ(graph.arrAXIS[1].fMax, std::max(yHi, dHi) + 1.0);
    EXPECT_EQ(graph.arrAXIS[0].szText, fx.utils->szLoadString("ST_AXISLABEL_AGARWAL"));
    EXPECT_TRUE(engine->bResetScales);
}

// The search's points of the plot's paged data, kept for a move, go when the plot's data are
// made again.
TEST_F(TypeCurvePlotTest, ARebuildLetsTheSearchPointsKeptForAMoveGo) {
    Analyse({1});
    NewPlot(8);
    engine->DrawMainTypeCurvePlot(false);
    ASSERT_EQ(engine->lpTypeCurveTPR.size(), 1u);
    // The plot's data paged, as a long test's are, and a family of two flat curves.
    TPR_DATA& shown = *engine->lpTypeCurveTPR[0];
    TPRPtr paged, family;
    ASSERT_TRUE(engine->bCreateTPR(paged, shown.lNoOfDataRows, shown.iNoOfDataColumns, false));
    ASSERT_TRUE(engine->bCopyTPR(shown, *paged));
    ASSERT_TRUE(engine->bCreateTPR(family, 2, 3, true));
    const std::vector<double> rows{-5.0, 0.0, 1.0, 5.0, 0.0, 1.0};
    ASSERT_TRUE(engine->bPutRowData(*family, 0, 1, -1, {}, rows));
    engine->lpTypeCurveTPR[0] = paged;
    engine->lpTCFamilyTPR = family;
    engine->iModel = 1;
    engine->iMethod = 0;
    engine->iStage = 0;
    engine->bInMatch = true;
    engine->SearchForClosestCurve();
    ASSERT_TRUE(engine->TCSamples.bHeld());
    ASSERT_FALSE(engine->TCSamples.x.empty());
    engine->DrawMainTypeCurvePlot(false);
    EXPECT_FALSE(engine->TCSamples.bHeld());
}

TEST_F(TypeCurvePlotTest, TwoPeriodsGiveTwoTablesAndARebuildReplacesThem) {
    Analyse({0, 1});
    const int g = NewPlot(8);
    engine->DrawMainTypeCurvePlot(false);
    ASSERT_EQ(engine->lpTypeCurveTPR.size(), 2u);
    EXPECT_EQ(engine->iCurrentTypeCurveTP, 1);
    const GRAPH& graph = *engine->GraphAt(g);
    ASSERT_EQ(graph.iNoOfDataSets, 2);
    EXPECT_EQ(engine->lpTypeCurveTPR[1]->lpColData[1]->iPlotData, 0x8000 | (16400 + 1));
    EXPECT_EQ(engine->lpTypeCurveTPR[1]->lpColData[1]->szDataName, "BHP:TP2");
    EXPECT_EQ(graph.lpDataSets[1].lpPlotData[0], engine->lpTypeCurveTPR[1]->lpColData[0]);

    // A second build releases the first one's tables and datasets: entry 0 is the new data.
    const TPRPtr old0 = engine->lpTypeCurveTPR[0];
    engine->DrawMainTypeCurvePlot(false);
    ASSERT_EQ(engine->lpTypeCurveTPR.size(), 2u);
    EXPECT_NE(engine->lpTypeCurveTPR[0], old0);
    EXPECT_EQ(old0->iNoOfDataColumns, 0);  // destroyed
    ASSERT_EQ(graph.iNoOfDataSets, 2);
    for (int k = 0; k < 2; ++k)
        EXPECT_EQ(graph.lpDataSets[static_cast<std::size_t>(k)].lpPlotData[0],
                  engine->lpTypeCurveTPR[static_cast<std::size_t>(k)]->lpColData[0]);
    for (const DATASET& ds : graph.lpDataSets) EXPECT_TRUE(engine->DatasetTPR(0, ds));
}

TEST_F(TypeCurvePlotTest, SmallPressureChangeAndKeptScales) {
    // Four rows: a drawdown whose smallest pressure change is 10^0.05 psi.
    const double dp0 = std::pow(10.0, 0.05);
    ReplaceAnalysisTable({0.0, 1.0, 2.0, 4.0, 8.0}, {kPi, kPi - dp0, kPi - 2.0, kPi - 3.0, kPi - 4.0},
                         {kRate, kRate, kRate, kRate, kRate});
    Analyse({0});
    const int g = NewPlot(8);
    engine->wDerivativeMask = 0;  // derivative not shown: y is the pressure change alone
    engine->bResetScales = true;
    engine->DrawMainTypeCurvePlot(false);
    const GRAPH& graph = *engine->GraphAt(g);
    ASSERT_EQ(engine->lpTypeCurveTPR.size(), 1u);
    EXPECT_EQ(engine->lpTypeCurveTPR[0]->lpColData[4]->iPlotData, 16405);
    EXPECT_EQ(engine->lpTypeCurveTPR[0]->lpColData[4]->szDataName, fx.utils->szLoadString("ST_TC_YLABEL3"));
    EXPECT_EQ(graph.lpDataSets.at(0).lpPlotData.size(), 2u);
    // A minimum of 0.05 becomes -10^0.05 = -1.122 before the margin of one.
    EXPECT_NEAR(graph.arrAXIS[1].fMin, -1.0 - dp0, 1e-9);
    EXPECT_NEAR(graph.arrAXIS[1].fMin, -2.122, 1e-3);
    EXPECT_NEAR(graph.arrAXIS[1].fMax, std::log10(4.0) + 1.0, 1e-9);

    // Scales not reset: ranges stay, labels and flags are set again.
    engine->GraphAt(g)->arrAXIS[0].fMin = -7.0;
    engine->GraphAt(g)->arrAXIS[1].fMax = 9.0;
    engine->GraphAt(g)->arrAXIS[0].iflags = 0;
    engine->GraphAt(g)->arrAXIS[0].szText.clear();
    engine->bResetScales = false;
    engine->DrawMainTypeCurvePlot(false);
    EXPECT_EQ(graph.arrAXIS[0].fMin, -7.0);
    EXPECT_EQ(graph.arrAXIS[1].fMax, 9.0);
    EXPECT_EQ(graph.arrAXIS[0].iflags & 0xC0, 0xC0);
    EXPECT_FALSE(graph.arrAXIS[0].szText.empty());
    EXPECT_TRUE(engine->bResetScales);
}

TEST_F(TypeCurvePlotTest, RangesWithoutValuesAndPeriodsWithoutRows) {
    // A build-up at constant pressure: no pressure change, so no y value at all.
    ReplaceAnalysisTable({0.0, 1.0, 2.0, 3.0, 4.0, 5.0}, {4000.0, 3990.0, 3990.0, 3990.0, 3990.0, 3990.0},
                         {kRate, kRate, 0.0, 0.0, 0.0, 0.0});
    Analyse({1});
    const int g = NewPlot(8);
    engine->GraphAt(g)->arrAXIS[1].fMin = 1.5;
    engine->GraphAt(g)->arrAXIS[1].fMax = 2.5;
    engine->bResetScales = true;
    engine->DrawMainTypeCurvePlot(false);
    const GRAPH& graph = *engine->GraphAt(g);
    ASSERT_EQ(engine->lpTypeCurveTPR.size(), 1u);
    EXPECT_EQ(graph.arrAXIS[1].fMin, 1.5);
    EXPECT_EQ(graph.arrAXIS[1].fMax, 2.5);
    EXPECT_TRUE(std::isfinite(graph.arrAXIS[0].fMin));
    EXPECT_LT(graph.arrAXIS[0].fMin, graph.arrAXIS[0].fMax);
}

// A shut-in on the last row: its test period has no row to plot. The plot says so and keeps the
// data it showed.
TEST_F(TypeCurvePlotTest, APeriodWithoutDataIsSaidAndTheDataShownStay) {
    ReplaceAnalysisTable({0.0, 1.0, 2.0, 3.0}, {kPi, 4990.0, 4985.0, 4983.0}, {kRate, kRate, kRate, 0.0});
    Analyse({0});
    const int g = NewPlot(8);
    engine->DrawMainTypeCurvePlot(false);
    ASSERT_EQ(engine->lpTypeCurveTPR.size(), 1u);
    const TPRPtr shown = engine->lpTypeCurveTPR[0];
    ASSERT_EQ(engine->GraphAt(g)->iNoOfDataSets, 1);
    fx.presenter->ClearMessages();

    Analyse({1});
    engine->DrawMainTypeCurvePlot(false);
    ASSERT_EQ(fx.presenter->Messages().size(), 1u);
    std::string text = fx.utils->szLoadString("ST_ANALYSISPLOT_NODATA");
    text.replace(text.find("{0}"), 3, "2");
    EXPECT_EQ(fx.presenter->Messages()[0].text, text);
    EXPECT_EQ(fx.presenter->Messages()[0].kind, kMsgError);
    ASSERT_EQ(engine->lpTypeCurveTPR.size(), 1u);
    EXPECT_EQ(engine->lpTypeCurveTPR[0], shown);
    ASSERT_EQ(engine->GraphAt(g)->iNoOfDataSets, 1);
    EXPECT_EQ(engine->DatasetTPR(0, engine->GraphAt(g)->lpDataSets[0]), shown);
}

TEST_F(TypeCurvePlotTest, McKinleyPlotHasTimeInMinutesOnY) {
    Analyse({1});
    const int g = NewPlot(8);
    engine->GraphAt(g)->iTimeAxis = 3;  // the McKinley plot uses elapsed time whatever the plot's
    engine->InitialiseMcKinleyPlot();
    ASSERT_FALSE(engine->lpTypeCurveTPR.empty());
    TPRPtr t = engine->lpTypeCurveTPR[0];
    const std::vector<double> x = Column(*t, 0), y = Column(*t, 1), dt = ElapsedBuildUp();
    ASSERT_EQ(y.size(), dt.size());
    std::size_t oneHour = 0;
    for (std::size_t i = 0; i < dt.size(); ++i) {
        if (std::fabs(dt[i] - 1.0) < std::fabs(dt[oneHour] - 1.0)) oneHour = i;
        EXPECT_NEAR(y[i], std::log10(dt[i] * 60.0), 1e-9);
        EXPECT_NEAR(std::pow(10.0, x[i]), BuildUpDp(dt[i]), 1e-6 * BuildUpDp(dt[i]));
    }
    ASSERT_NEAR(dt[oneHour], 1.0, 1e-9);
    EXPECT_NEAR(y[oneHour], std::log10(60.0), 1e-9);

    const GRAPH& graph = *engine->GraphAt(g);
    ASSERT_EQ(graph.iNoOfDataSets, 1);
    EXPECT_EQ(graph.lpDataSets[0].lpPlotData.size(), 2u);
    EXPECT_EQ(t->lpColData[1]->iPlotData, 49168);
    EXPECT_EQ(t->lpColData[4]->iPlotData, 0);
    EXPECT_EQ(graph.arrAXIS[0].szText, fx.utils->szLoadString("ST_XLABEL29"));
    EXPECT_EQ(graph.arrAXIS[1].szText, fx.utils->szLoadString("ST_YLABEL19"));
    double lo = 0, hi = 0;
    engine->GetTPRColumnRange(*t, 1, lo, hi);
    EXPECT_DOUBLE_EQ(graph.arrAXIS[1].fMin, lo - 1.0);
    EXPECT_DOUBLE_EQ(graph.arrAXIS[1].fMax, hi + 1.0);
}

TEST_F(TypeCurvePlotTest, SecondDerivativeAndDerivativeOnDeltaTime) {
    Analyse({1});
    const int g = NewPlot(8);
    LAYER& layer = engine->Reservoir.lpLayers[static_cast<std::size_t>(engine->iCurrentLayer)];
    layer.BoundGeom.iBoundaryType = 10;
    layer.BoundGeom.iTwoCompartmentType = 1;
    engine->GraphAt(g)->iTimeAxis = 6;  // superposition time up to the shut-in
    engine->bgDeltaTimeDerivative = true;
    ASSERT_TRUE(engine->bIsTamrelTimeAllowed());
    engine->DrawMainTypeCurvePlot(false);
    ASSERT_EQ(engine->lpTypeCurveTPR.size(), 1u);
    TPRPtr t = engine->lpTypeCurveTPR[0];
    EXPECT_EQ(t->lpColData[3]->szDataName, "SSS Deriv");
    EXPECT_EQ(t->lpColData[3]->iPlotData, 49173);
    EXPECT_EQ(engine->GraphAt(g)->lpDataSets.at(0).lpPlotData.size(), 4u);
    // x is elapsed time; the derivative is taken on superposition time (radial flow level).
    const std::vector<double> x = Column(*t, 0), d = Column(*t, 4), s = Column(*t, 3), dt = ElapsedBuildUp();
    int checked = 0, second = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        EXPECT_NEAR(x[i], std::log10(dt[i]), 1e-9);
        if (!IsMissing(s[i])) ++second;
        if (dt[i] < 2.0 || dt[i] > 50.0 || IsMissing(d[i])) continue;
        // the derivative of the plotted pressure change (psi), not of the change per unit rate
        EXPECT_NEAR(std::pow(10.0, d[i]) / well.radialDerivative(kRate), 1.0, 0.02) << dt[i];
        ++checked;
    }
    EXPECT_GT(checked, 20);
    EXPECT_GT(second, 50);
}

TEST_F(TypeCurvePlotTest, SlugPlotHasNormalisedPressureAndNoDerivative) {
    Analyse({1});
    const double pc = 4000.0;  // cushion pressure at the start of the slug
    analysis->tpTestPeriod[1].iTestClass = 1;
    analysis->tpTestPeriod[1].fInitCushionPressure = pc;
    engine->Reservoir.lpLayers[static_cast<std::size_t>(engine->iCurrentLayer)].RockProp.fLayerPressure = kPi;
    const int g = NewPlot(8);
    engine->GraphAt(g)->iTimeAxis = 0;
    engine->GraphAt(g)->arrAXIS[1].iUnitID1 = 5;
    engine->bResetScales = true;
    engine->DrawMainTypeCurvePlot(false);
    ASSERT_EQ(engine->lpTypeCurveTPR.size(), 1u);
    TPRPtr t = engine->lpTypeCurveTPR[0];
    const GRAPH& graph = *engine->GraphAt(g);
    ASSERT_EQ(graph.iNoOfDataSets, 1);
    EXPECT_EQ(graph.lpDataSets[0].lpPlotData.size(), 2u);  // time and the pressure ratio only
    EXPECT_EQ(t->lpColData[4]->iPlotData, 0);
    const std::vector<double> ratio = Column(*t, 1), dt = ElapsedBuildUp();
    ASSERT_EQ(ratio.size(), dt.size());
    const double pwf = kPi - well.dp(tc_test::kTp, kRate);
    for (std::size_t i = 0; i < dt.size(); i += 10)
        EXPECT_NEAR(ratio[i], (kPi - (pwf + BuildUpDp(dt[i]))) / (kPi - pc), 1e-9) << dt[i];
    // Linear y from 0 to 1 without units, logarithmic x.
    EXPECT_EQ(graph.arrAXIS[1].iflags & (0xC0 | 1), 0);
    EXPECT_EQ(graph.arrAXIS[1].nTickCount, 5);
    EXPECT_EQ(graph.arrAXIS[1].fMin, 0.0);
    EXPECT_EQ(graph.arrAXIS[1].fNormalMax, 1.0);
    EXPECT_EQ(graph.arrAXIS[1].iUnitID1, kNoUnit);
    EXPECT_EQ(graph.arrAXIS[1].iUnitID2, kNoUnit);
    EXPECT_EQ(graph.arrAXIS[0].iflags & 0xC0, 0xC0);
}

TEST_F(TypeCurvePlotTest, ProductionDataModePlotsTheProductionDataCoordinates) {
    Analyse({0});  // the constant-rate drawdown: material-balance time = elapsed time
    NewPlot(8);
    engine->bgDoingPDATypecurves = true;
    engine->igPDATC = 1;
    engine->Reservoir.iFluidType = 0;
    engine->DrawMainTypeCurvePlot(false);
    ASSERT_EQ(engine->lpTypeCurveTPR.size(), 1u);
    EXPECT_EQ(engine->CurrentGraph()->iNoOfDataSets, 1);
    TPR_DATA& t = *engine->lpTypeCurveTPR[0];
    ASSERT_GT(t.lNoOfDataRows, 50);
    const std::vector<double> x = Column(t, 0), y = Column(t, 1);
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double hours = 24.0 * std::pow(10.0, x[i]);
        EXPECT_NEAR(std::pow(10.0, y[i]) * well.dp(hours, kRate) / kRate, 1.0, 1e-6) << hours;
    }
}

// The log y axis of the production-data plot is rate over pressure change in the user's units: oil
// a productivity, gas (and gas condensate, read with the gas forms) its rate over pressure on
// pressure and over pseudo-pressure on pseudo-pressure.
TEST_F(TypeCurvePlotTest, ProductionDataRateAxisUnitsFollowThePressureTransform) {
    Analyse({0});
    struct Case {
        int fluid, transform, unit1, unit2;
    };
    for (const Case& c : {Case{0, 0, 112, -999}, Case{1, 0, 27, 25}, Case{1, 2, 27, 72}, Case{2, 0, 27, 25},
                        Case{2, 2, 27, 72}}) {
        SCOPED_TRACE(std::to_string(c.fluid) + " " + std::to_string(c.transform));
        const int g = NewPlot(8);
        engine->bgDoingPDATypecurves = true;
        engine->igPDATC = 1;
        engine->Reservoir.iFluidType = c.fluid;
        engine->iPseudoPressureType = c.transform;
        LAYER& l = engine->Reservoir.lpLayers[0];
        l.RockProp.fLayerPressure = kPi;
        l.RockProp.fLayerThickness = 20.0;
        l.RockProp.fAvPorosity = 0.1;
        l.BoundGeom.fDrainageArea = 40.0;
        l.GasPVT.fGasFVF = 0.004;
        l.UCtTable.lpUCtVals = {{1000.0, 0.015, 1e-3}, {6000.0, 0.025, 2e-4}};
        l.UCtTable.iUCtValues = 2;
        l.MPTable.lpMPVals = {{0.0, 0.0}, {10000.0, 10000.0}};
        l.MPTable.iPressureValues = 2;
        engine->DrawMainTypeCurvePlot(false);
        ASSERT_EQ(engine->GraphAt(g)->iNoOfDataSets, 1);
        EXPECT_EQ(engine->GraphAt(g)->arrAXIS[1].iUnitID1, c.unit1);
        EXPECT_EQ(engine->GraphAt(g)->arrAXIS[1].iUnitID2, c.unit2);
    }
}

}  // namespace
}  // namespace korva
