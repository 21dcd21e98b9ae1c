/*
 * Sets saved plot titles and flags on an engine and checks which graphs in its analysis list take
 * them when RestorePlotSetups runs. A helper adds graphs of chosen plot types, each starting with
 * the title "before" and flags 3, so a graph that is left alone still shows those values.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/CKorvaGlobalData.h"
#include "core/plotrec_utils.h"

namespace korva {
namespace {

std::shared_ptr<GRAPH> AnalysedPlot(CKorvaGlobalData& engine, int iPlotType) {
    auto g = std::make_shared<GRAPH>(iPlotType, 0, 0, 1);
    g->iNoofTestPeriod = 1;
    g->arriTestPeriod[0] = 0;
    g->Title.szText = "before";
    g->iFlags = 3;
    engine.lpAnalysisPlots->Graphs.push_back(g);
    return g;
}

TEST(PropertiesRestorePlotSetups, RestoresOnlyThePlotsTheListHolds) {
    CKorvaGlobalData engine(test::MakePlotRecUtils());
    if (!engine.lpAnalysisPlots) engine.lpAnalysisPlots = std::make_shared<GRSTRUCT>();
    engine.iNoAnalysisTP = 1;
    engine.iAnalysisTP[0] = 0;
    auto loglog = AnalysedPlot(engine, 7);
    auto typecurve = AnalysedPlot(engine, 8);
    auto semilog = AnalysedPlot(engine, 3);

    engine.szLoglogTitle = "Log-log saved";
    engine.szTypecurveTitle = "Type curve saved";
    engine.szCartesianTitle = "Cartesian saved";  // no Cartesian or DST plot in the list
    CKorvaGlobalData::iLoglogFlags = 0x40;
    engine.RestorePlotSetups();

    EXPECT_EQ(loglog->Title.szText, "Log-log saved");
    EXPECT_EQ(loglog->iFlags, 0x40);
    EXPECT_EQ(typecurve->Title.szText, "Type curve saved");
    EXPECT_EQ(typecurve->iFlags, 3);  // the type-curve plot takes the title alone
    EXPECT_EQ(semilog->Title.szText, "before");
    EXPECT_EQ(semilog->iFlags, 3);
    // The flags are a static member and outlive this engine, so they go back to 0 to keep 0x40 out
    // of tests that run later in the process.
    CKorvaGlobalData::iLoglogFlags = 0;
}

}  // namespace
}  // namespace korva
