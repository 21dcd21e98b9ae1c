// A whole host session on one engine: start-up, the reservoir tree, the measured table through
// the store, the analysed test period, the three analysis plots and the numbers a petroleum
// engineer reads off them, and the engine's handlers gone at the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "integration/session_fixture.h"
#include "core/host_constants.h"
#include "platform/plot/CFrmMDIChildTemplate.h"
#include "platform/plot/CHeadlessPlot.h"
#include "support/net_format.h"

namespace korva::integration {
namespace {

TEST_F(SessionTest, BuildUpAnalysedOnLogLogSemilogAndCartesianPlots) {
    // Start-up raised nothing and showed nothing; the engine answers the utility object's
    // multiphase questions once each.
    EXPECT_TRUE(events->log.empty());
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(utils->MultiphaseConversionEvent.Count(), 1u);
    EXPECT_EQ(utils->MultiphaseShiftEvent.Count(), 1u);
    EXPECT_EQ(utils->szGetConfigFolder(), config.Path().string());

    BuildAnalysis();
    ASSERT_TRUE(engine->bValidateTPRforAnalysis(false));
    EXPECT_EQ(engine->GetAnalysisTPR(), table);
    ASSERT_EQ(table->iNoOfTestPeriods, 2);
    EXPECT_EQ(table->tpTestPeriod[0].iTestType, 0);  // drawdown
    EXPECT_NE(table->tpTestPeriod[1].iTestType, 0);  // build-up
    AddThePlots();
    ASSERT_GE(loglog, 0);
    ASSERT_GE(semilog, 0);
    ASSERT_GE(cartesian, 0);
    for (int g : {loglog, semilog, cartesian}) {
        auto graph = engine->GraphAt(g);
        EXPECT_EQ(graph->iWellNo, well) << g;
        ASSERT_EQ(graph->iNoOfDataSets, 1) << g;
        EXPECT_EQ(graph->iNoofTestPeriod, 1);
        EXPECT_EQ(graph->arriTestPeriod[0], 1);
    }

    // Log-log: the derivative on equivalent time sits at 70.6 q B mu / (k h) in radial flow.
    ASSERT_EQ(engine->lpLogLogTPR.size(), 1u);
    TPR_DATA& ll = *engine->lpLogLogTPR[0];
    const auto lt = Column(*engine, ll, 0), ldp = Column(*engine, ll, 1), lder = Column(*engine, ll, 4),
               lsrc = Column(*engine, ll, 2);
    const double tEnd = test.tp;
    int plateau = 0;
    for (std::size_t i = 0; i < lt.size(); ++i) {
        const auto r = static_cast<std::size_t>(lsrc[i]);
        ASSERT_LT(r, measured.t.size());
        const double dt = measured.t[r] - tEnd;
        EXPECT_NEAR(std::pow(10.0, lt[i]), test.tp * dt / (test.tp + dt), 1e-9 * dt) << dt;
        const double pwf = measured.p[static_cast<std::size_t>(measured.Rows() / 2)];
        EXPECT_NEAR(std::pow(10.0, ldp[i]), measured.p[r] - pwf, 1e-9 * measured.p[r]) << dt;
        if (dt < 2.0 || dt > 60.0 || IsMissing(lder[i])) continue;
        EXPECT_NEAR(std::pow(10.0, lder[i]) / test.radialDerivative(), 1.0, 0.01) << dt;
        ++plateau;
    }
    EXPECT_GT(plateau, 20);
    const auto g7 = engine->GraphAt(loglog);
    EXPECT_EQ(g7->lpDataSets[0].lpPlotData[1]->szDataName, "BHP:TP2");
    EXPECT_NEAR(g7->fTp, test.tp, 1e-9);
    EXPECT_EQ(g7->fQ0, test.q);

    // Semilog on Horner time: the radial-flow line falls 162.6 q B mu / (k h) per log cycle.
    ASSERT_EQ(engine->lpSemilogTPR.size(), 1u);
    TPR_DATA& sl = *engine->lpSemilogTPR[0];
    const auto sx = Column(*engine, sl, 0), sp = Column(*engine, sl, 1), ssrc = Column(*engine, sl, 2);
    std::size_t a = sx.size(), b = sx.size();
    for (std::size_t i = 0; i < sx.size(); ++i) {
        const double dt = measured.t[static_cast<std::size_t>(ssrc[i])] - tEnd;
        EXPECT_NEAR(sx[i], std::log10((test.tp + dt) / dt), 1e-9) << dt;
        if (a == sx.size() && dt >= 5.0) a = i;
        if (dt <= 60.0) b = i;
    }
    ASSERT_LT(a, b);
    const double m = (sp[b] - sp[a]) / (sx[b] - sx[a]);
    EXPECT_NEAR(-m / test.semilogSlope(), 1.0, 0.01);
    // The line extrapolates to the initial pressure at a Horner time of 1.
    EXPECT_NEAR(sp[b] - m * sx[b], test.pi, 0.005 * test.semilogSlope());

    // Cartesian: elapsed time and the measured pressures, row for row.
    ASSERT_EQ(engine->lpCartesianTPR.size(), 1u);
    TPR_DATA& ca = *engine->lpCartesianTPR[0];
    const auto ct = Column(*engine, ca, 0), cp = Column(*engine, ca, 1), csrc = Column(*engine, ca, 2);
    ASSERT_EQ(ct.size(), static_cast<std::size_t>(measured.Rows() / 2));
    for (std::size_t i = 0; i < ct.size(); ++i) {
        const auto r = static_cast<std::size_t>(csrc[i]);
        ASSERT_EQ(r, static_cast<std::size_t>(measured.Rows() / 2) + 1 + i);
        EXPECT_EQ(cp[i], measured.p[r]);
        EXPECT_NEAR(ct[i], measured.t[r] - tEnd, 1e-12 * measured.t[r]);
    }
    const auto g2 = engine->GraphAt(cartesian);
    EXPECT_LE(g2->arrAXIS[1].fMin, *std::min_element(cp.begin(), cp.end()));
    EXPECT_GE(g2->arrAXIS[1].fMax, *std::max_element(cp.begin(), cp.end()));

    // The engine asked nothing and complained of nothing on the way; the host was told of the
    // plot it reset.
    EXPECT_TRUE(Shown().empty());
    engine->ResetPlot(semilog);
    EXPECT_EQ(events->From(engine.get()), std::vector<std::string>{"reset " + std::to_string(semilog)});

    // Taken down: no handler of the engine stays on the utility object, which the host keeps.
    EXPECT_TRUE(engine->DeRegisterSomeEvents());
    EXPECT_EQ(utils->MultiphaseConversionEvent.Count(), 0u);
    EXPECT_EQ(utils->MultiphaseShiftEvent.Count(), 0u);
    engine.reset();
    EXPECT_EQ(utils->MultiphaseConversionEvent.Count(), 0u);
    EXPECT_EQ(utils->dMultiphaseConversionFactor(11), 1.0);
    EXPECT_EQ(utils->dMultiphaseShiftValue(13), 0.0);
}

// An engine the host drops without taking it down leaves no handler behind either.
TEST_F(SessionTest, DroppedEngineLeavesNoHandler) {
    engine->bgMultiphasePseudo = true;
    engine->Reservoir.lpLayers[0].RockProp.fKrOil = 0.25;
    EXPECT_EQ(utils->dMultiphaseConversionFactor(11), 0.25);
    EXPECT_NEAR(utils->dMultiphaseShiftValue(13), -std::log10(0.25), 1e-12);
    engine.reset();
    EXPECT_EQ(utils->MultiphaseConversionEvent.Count(), 0u);
    EXPECT_EQ(utils->MultiphaseShiftEvent.Count(), 0u);
    EXPECT_EQ(utils->dMultiphaseConversionFactor(11), 1.0);
}

// A measured table that is not in time order is refused with its message, and no plot is filled.
TEST_F(SessionTest, UnorderedTableRefusedWithItsMessage) {
    BuildAnalysis();
    std::swap(measured.t[10], measured.t[11]);
    int c = 0;
    ASSERT_TRUE(engine->bPutRowData(*table, 0, measured.Rows() - 1, 1, std::span<const int>(&c, 1), measured.t));
    const int g = AddPlot(7, 2);
    ASSERT_GE(g, 0);
    EXPECT_EQ(engine->GraphAt(g)->iNoOfDataSets, 0);
    EXPECT_TRUE(engine->lpLogLogTPR.empty());
    const auto shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    // the message names the first row out of order (as the user counts rows)
    EXPECT_EQ(shown[0].text, FormatArgs(utils->szLoadString("ST_ANALYSISTPR_TIMEORDER"), {"12"}));
}

// The host's plots in its own order: the log-log plot or the type-curve plot as graph 0 gets its
// window scaled exactly as the same plot does as graph 1, in powers of ten over the stored decades.
TEST_F(SessionTest, FirstPlotWindowScaledLikeAnyOther) {
    struct Window {
        double xMin, xSpan, yMin, ySpan;
        std::vector<double> record;
    };
    auto build = [&](int iPlotType, bool bFirst) {
        Window w{};
        engine->DeRegisterSomeEvents();
        engine = std::make_unique<CKorvaGlobalData>(utils);
        BuildAnalysis();
        if (!bFirst) {
            EXPECT_EQ(engine->AddNewGraph(kPlotTypeCartesian, well), 0);
        }
        const int g = engine->AddNewGraph(iPlotType, well);
        EXPECT_EQ(g, bFirst ? 0 : 1);
        auto graph = engine->GraphAt(g);
        if (!graph) return w;
        auto plot = std::make_shared<CHeadlessPlot>();
        plot->AddXAxis("X1", true);
        plot->AddYAxis("Y1", true);
        graph->CobjFrmChildTemplate = std::make_shared<CFrmMDIChildTemplate>(plot);
        graph->arrAXIS[0].axisNameID = "X1";
        graph->arrAXIS[1].axisNameID = "Y1";
        graph->iTimeAxis = 2;  // Agarwal equivalent time
        engine->iCurrentPlot = g;
        if (iPlotType == kPlotTypeTypeCurve) {
            graph->arriTestPeriod = engine->iAnalysisTP;
            graph->iNoofTestPeriod = engine->iNoAnalysisTP;
            engine->bgDeltaTimeDerivative = false;
            engine->bResetScales = true;
            engine->DrawMainTypeCurvePlot(false);
        } else {
            engine->InitialiseAnalysisPlot(iPlotType);
        }
        EXPECT_EQ(graph->iNoOfDataSets, 1);
        const auto* x = plot->FindAxis("X1");
        const auto* y = plot->FindAxis("Y1");
        if (!x || !y) return w;
        w = {x->min, x->span, y->min, y->span, Snapshot(*engine, g).axes};
        return w;
    };
    for (int type : {kPlotTypeLogLog, kPlotTypeTypeCurve}) {
        SCOPED_TRACE(type);
        const Window first = build(type, true), second = build(type, false);
        ASSERT_EQ(first.record.size(), 4u);
        EXPECT_EQ(first.record, second.record);
        EXPECT_LT(first.record[0], first.record[1]);
        EXPECT_NEAR(first.xMin, std::pow(10.0, first.record[0]), 1e-12 * first.xMin);
        EXPECT_NEAR(first.xSpan, std::pow(10.0, first.record[1]) - first.xMin, 1e-9 * first.xSpan);
        EXPECT_NEAR(first.yMin, std::pow(10.0, first.record[2]), 1e-12 * first.yMin);
        EXPECT_NEAR(first.ySpan, std::pow(10.0, first.record[3]) - first.yMin, 1e-9 * first.ySpan);
        EXPECT_EQ(first.xMin, second.xMin);
        EXPECT_EQ(first.xSpan, second.xSpan);
        EXPECT_EQ(first.yMin, second.yMin);
        EXPECT_EQ(first.ySpan, second.ySpan);
    }
}

}  // namespace
}  // namespace korva::integration
