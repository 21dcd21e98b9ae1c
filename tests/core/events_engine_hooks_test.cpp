// Engine hooks, properties and analysis-wide values, and the engine as sender of host events.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/CKorvaGlobalData.h"
#include "core/KorvaneEvent.h"
#include "platform/plot/CFrmMDIChildTemplate.h"

namespace korva {
namespace {

// Drives CKorvaGlobalData engines and a plot window, checking starting values, simple hooks and
// the events an engine sends. ResetPlot on an engine raises the static event with that engine as
// sender, so one subscription hears several engines and must tell them apart by the sender
// pointer. The fixture empties the handler lists around each test, while the other engine values
// checked belong to one object.
class EventsEngineHooks : public ::testing::Test {
protected:
    void SetUp() override { KorvaneEvent::ClearAllHandlers(); }
    void TearDown() override { KorvaneEvent::ClearAllHandlers(); }
    // Its address serves as the owner part of the handler key.
    int host = 0;
};

TEST_F(EventsEngineHooks, ResetPlotAsksTheHostWithTheEngineAsSender) {
    std::vector<std::pair<void*, int>> calls;
    bool argsGiven = false;
    KorvaneEvent::add_ResetPlotEvent({&host, "reset"}, [&](void* sender, EventArgs* e, int iPlot) {
        calls.emplace_back(sender, iPlot);
        // Overwritten at each call, so the final check speaks for the last of the three.
        argsGiven = e != nullptr;
    });
    CKorvaGlobalData first;
    first.ResetPlot(3);
    {
        // Handler lists belong to no engine: a second engine reaches the same handlers, and they stay
        // attached when an engine goes away.
        CKorvaGlobalData second;
        second.ResetPlot(5);
    }
    first.ResetPlot(1);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0], (std::pair<void*, int>{&first, 3}));
    EXPECT_EQ(calls[1].second, 5);
    // The second engine is already destroyed. Its recorded address is only compared, never
    // followed.
    EXPECT_NE(calls[1].first, &first);
    EXPECT_EQ(calls[2], (std::pair<void*, int>{&first, 1}));
    EXPECT_TRUE(argsGiven);
}

TEST_F(EventsEngineHooks, PassThroughHooks) {
    CKorvaGlobalData engine;
    for (double x : {-3.5, 0.0, 2.75, 1e300}) {
        // The comparison is exact: the argument must come back unchanged even at 1e300, while the
        // quasi-pressure hook answers 1.0 whatever the first argument is.
        EXPECT_EQ(engine.CalculateSfc(x), x);
        EXPECT_EQ(engine.fCalculateQuasiPressure(x, 14.7), 1.0);
    }
    EXPECT_EQ(engine.fLimHeightConvSkin(50.0, 10.0, 100.0, 10.0, 200.0, 80.0), 0.0);
    int value = 7;
    engine.func1(value);
    // A named variable is passed so that any change made by the hook would show.
    EXPECT_EQ(value, 7);
}

TEST_F(EventsEngineHooks, InitAllbScalesSetFlagsClearsEveryPlot) {
    CKorvaGlobalData engine;
    std::vector<std::shared_ptr<GRAPH>> graphs;
    engine.InitAllbScalesSetFlags(graphs);  // empty list: nothing to do
    for (int type : {0, 7, 2}) {
        graphs.push_back(std::make_shared<GRAPH>(type, 0, 0, 1));
        // Set beforehand, since a flag that was already 0 would prove nothing.
        graphs.back()->bScalesSet = 1;
    }
    // A null entry must be skipped, not followed. It comes last so that the check below can stop
    // at the three real plots.
    graphs.push_back(nullptr);
    engine.InitAllbScalesSetFlags(graphs);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(graphs[i]->bScalesSet, 0) << i;
}

TEST_F(EventsEngineHooks, AnalysisWideValuesArePerEngine) {
    // The constants are the stored values, not recomputed ones (sqrt(2 pi) rounds to ...0002).
    EXPECT_EQ(CKorvaGlobalData::oneoversqrt2, 0.7071067811865476);
    EXPECT_EQ(CKorvaGlobalData::sqrt2pi, 2.5066282746310007);
    EXPECT_EQ(CKorvaGlobalData::dPisquare, 9.869604401089358);
    EXPECT_EQ(CKorvaGlobalData::dinvpi, 0.3183098861837907);

    CKorvaGlobalData first, second;
    EXPECT_EQ(first.iQuality, 1);
    EXPECT_TRUE(first.bTransform && first.bScaling && first.bgDefaultNames);
    EXPECT_EQ(first.DataPrepList.size(), 4000u);
    EXPECT_EQ(first.iAddRowsForFlowPeriods.size(), 10000u);
    // These changes go to the first engine only. Finding the starting values in the second shows
    // that the members are not shared.
    first.iTCMatchStage = 3;
    first.bGFInitialised[2] = true;
    first.dPressureGF[2] = {1.0, 2.0};
    EXPECT_EQ(second.iTCMatchStage, 0);
    EXPECT_FALSE(second.bGFInitialised[2]);
    EXPECT_TRUE(second.dPressureGF[2].empty());
}

TEST_F(EventsEngineHooks, PlotWindowStartsHiddenUnderTheMainWindowWithNoPlot) {
    int mainWindow = 0;
    CFrmMDIChildTemplate window(&mainWindow, true);
    EXPECT_EQ(window.MdiParent, &mainWindow);
    EXPECT_FALSE(window.Visible);
    // An index of -1 means that no plot is current, which agrees with the null result of
    // PlotWithChart below.
    EXPECT_EQ(window.ifrmCurrentPlot, -1);
    EXPECT_TRUE(window.TCTimer.Enabled);
    EXPECT_TRUE(window.bPlotPanelFillsWindow);
    EXPECT_EQ(window.Name, "CFrmMDIChildTemplate");
    EXPECT_EQ(window.PlotWithChart(), nullptr);
}

}  // namespace
}  // namespace korva
