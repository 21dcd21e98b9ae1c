#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

#include "core/KorvaneEvent.h"
#include "core/interp_fixture.h"
#include "core/interpretations_util.h"
#include "platform/plot/CFrmMDIChildTemplate.h"

namespace korva::test {
namespace {

LINE_DATA Line(double slope, double result) {
    LINE_DATA l;
    l.dSlope = slope;
    l.dIntercept = slope * 2;
    l.iLineType = 3;
    l.iNumberOfResults = 1;
    l.iResultID.assign(31, 0);
    l.fResult.assign(31, 0.0);
    l.iResultID[0] = 5;
    l.fResult[0] = result;
    return l;
}

AXIS Axis(double lo, double hi, int flags) {
    AXIS a;
    a.fMin = lo;
    a.fMax = hi;
    a.iflags = flags;
    a.szText = "axis";
    return a;
}

bool SameAxis(const AXIS& a, const AXIS& b) { return a.fMin == b.fMin && a.fMax == b.fMax && a.iflags == b.iflags && a.szText == b.szText; }

bool SameLine(const LINE_DATA& a, const LINE_DATA& b) {
    return a.dSlope == b.dSlope && a.dIntercept == b.dIntercept && a.iLineType == b.iLineType &&
           a.iNumberOfResults == b.iNumberOfResults && a.iResultID == b.iResultID && a.fResult == b.fResult;
}

// Records the tree-node events raised by the engine.
struct TreeEvents {
    TreeEvents() {
        KorvaneEvent::add_AddGraphNodeInTreeViewEvent(addId, [this](void*, NewGraphInfoEventArgs* e) {
            log.push_back("add " + std::to_string(e->iAddedNewGraphIndex));
        });
        KorvaneEvent::add_DeleteGraphNodeInTreeViewEvent(delId, [this](void*, EventArgs*) { log.push_back("delete"); });
    }
    ~TreeEvents() {
        KorvaneEvent::remove_AddGraphNodeInTreeViewEvent(addId);
        KorvaneEvent::remove_DeleteGraphNodeInTreeViewEvent(delId);
    }
    HandlerId addId{this, "interp-add"}, delId{this, "interp-delete"};
    std::vector<std::string> log;
};

class SaveLoad : public InterpTest {
protected:
    void SetUp() override {
        InterpTest::SetUp();
        loglog = AddPlot(7);
        semilog = AddPlot(3);
        auto g = kr->GraphAt(loglog);
        g->lpLineData = {Line(1.0, 10.0), Line(0.5, 20.0)};
        g->iNoOfLines = 2;
        g->arrAXIS[0] = Axis(-2, 3, 0xC0);
        g->arrAXIS[1] = Axis(0, 4, 0xC0);
        g->arrAXIS[2] = Axis(5, 6, 0);
        g->arrAXIS[3] = Axis(1, 2, 0);
        const std::vector<int> cols{1};
        kr->TRX_AddDatasetToPlot(7, loglog, analysis, cols);
        regimes = {FLOW_REGIME{1, 2, 7, 0, 0.1, 1.0}, FLOW_REGIME{4, 5, 7, 1, 1.0, 9.0}};
        rules.InitializeRulesData();
        rules.Lines[2][3] = 8;
        rules.Marks[0][9] = 6;
        rules.Regimes[4] = 1;
        kr->Reservoir.lpLayers[0].ResModel.iModelType = 3;
        kr->Reservoir.lpLayers[0].RockProp.fRadialPerm = 55.0;
        kr->Reservoir.lpLayers[0].dCustomerParameters[2] = 1.5;
        kr->Reservoir.lpWells[0].fWellboreStorage = 0.01;
    }
    // Saves, and records the analysed test periods in the interpretation as the host does.
    void Save(INTERPRETATION& p) {
        p.iAnalysisTPsSelected.assign(kr->iAnalysisTP.begin(), kr->iAnalysisTP.end());
        kr->CopyCurrentDataToInterpretation(kr->Reservoir.lpWells[0], kr->Reservoir.lpLayers[0], *kr->lpAnalysisPlots,
                                            regimes, static_cast<int>(regimes.size()), methods, rules, p);
    }
    void Load(INTERPRETATION& p, bool bAuto = false) {
        int n = static_cast<int>(regimes.size());
        kr->CopyInterpretationToCurrentData(kr->Reservoir.lpWells[0], kr->Reservoir.lpLayers[0], *kr->lpAnalysisPlots,
                                            regimes, n, methods, rules, p, bAuto);
        nRegimes = n;
    }

    int loglog = -1, semilog = -1;
    std::vector<FLOW_REGIME> regimes;
    int nRegimes = 0;
    RULES_TABLE2 methods;
    RULES_DATA rules;
};

TEST_F(SaveLoad, SaveThenLoadLeavesTheAnalysisUnchanged) {
    auto g = kr->GraphAt(loglog);
    const auto lines = g->lpLineData;
    const auto axes = g->arrAXIS;
    const RULES_DATA before = rules;
    Save(Interp(0));
    EXPECT_EQ(Interp(0).iPlot, loglog);
    EXPECT_EQ(Interp(0).iTP, 1);
    EXPECT_TRUE(Interp(0).bScalesSet[static_cast<std::size_t>(loglog)]);
    EXPECT_FALSE(Interp(0).bScalesSet[static_cast<std::size_t>(semilog)]);  // no dataset
    EXPECT_TRUE(kr->bListDefined);
    g->arrAXIS[2] = Axis(7, 8, 1);  // the second x axis is neither saved nor restored
    Load(Interp(0));
    ASSERT_EQ(g->iNoOfLines, 2);
    for (std::size_t i = 0; i < 2; ++i) EXPECT_TRUE(SameLine(g->lpLineData[i], lines[i]));
    for (int a : {0, 1, 3}) EXPECT_TRUE(SameAxis(g->arrAXIS[static_cast<std::size_t>(a)], axes[static_cast<std::size_t>(a)]));
    EXPECT_TRUE(SameAxis(g->arrAXIS[2], Axis(7, 8, 1)));
    EXPECT_EQ(g->bScalesSet, 1);
    ASSERT_EQ(nRegimes, 2);
    ASSERT_EQ(regimes.size(), 2u);
    EXPECT_EQ(regimes[1].iRegimeID, 5);
    EXPECT_EQ(rules.Lines, before.Lines);
    EXPECT_EQ(rules.Marks, before.Marks);
    EXPECT_EQ(rules.Regimes, before.Regimes);
    EXPECT_EQ(kr->iCurrentPlot, loglog);
    EXPECT_EQ(kr->Reservoir.lpLayers[0].RockProp.fRadialPerm, 55.0);
    EXPECT_EQ(kr->Reservoir.lpLayers[0].dCustomerParameters[2], 1.5);
    EXPECT_EQ(kr->Reservoir.lpWells[0].fWellboreStorage, 0.01);
    EXPECT_TRUE(kr->GraphAt(semilog)->lpLineData.empty());
}

TEST_F(SaveLoad, RulesStateAndLayerComeBackAfterAChange) {
    Save(Interp(0));
    rules.Lines[2][3] = 0;
    rules.Regimes[4] = 9;
    kr->Reservoir.lpLayers[0].RockProp.fRadialPerm = 1.0;
    kr->Reservoir.lpLayers[0].ResModel.iModelType = 8;
    Load(Interp(0));
    EXPECT_EQ(rules.Lines[2][3], 8);
    EXPECT_EQ(rules.Regimes[4], 1);
    EXPECT_EQ(Interp(0).RulesData.Lines[2][3], 8);  // loading never writes the interpretation's state
    EXPECT_EQ(kr->Reservoir.lpLayers[0].RockProp.fRadialPerm, 55.0);
    EXPECT_EQ(kr->Reservoir.lpLayers[0].ResModel.iModelType, 3);
}

// Regimes handed to the caller: exactly the saved count, or the caller's own array with 0;
// more than an interpretation holds are bounded.
TEST_F(SaveLoad, RegimeCounts) {
    struct Case { int saved; std::size_t expectSize; int expectCount; };
    for (const Case c : {Case{3, 3, 3}, Case{0, 5, 0}, Case{12, 10, 10}}) {
        SCOPED_TRACE(c.saved);
        std::vector<FLOW_REGIME> cur(static_cast<std::size_t>(std::max(c.saved, 1)));
        for (std::size_t i = 0; i < cur.size(); ++i) cur[i].iRegimeID = static_cast<int>(i) + 1;
        INTERPRETATION& p = Interp(1);
        kr->CopyLinesAndRegimesToInterpretation(*kr->lpAnalysisPlots, cur, c.saved, rules, p);
        std::vector<FLOW_REGIME> out(5);
        int n = -1;
        kr->CopyInterpretationToLinesAndRegimes(*kr->lpAnalysisPlots, out, n, rules, p);
        EXPECT_EQ(n, c.expectCount);
        ASSERT_EQ(out.size(), c.expectSize);
        if (c.saved > 0) {
            EXPECT_EQ(out.back().iRegimeID, c.expectCount);
        }
    }
}

TEST_F(SaveLoad, CommingledLayersPairWithTheirEntriesBothWays) {
    kr->Reservoir.iNoOfLayers = 5;
    kr->iCurrentLayer = kCommingledLayer;
    for (int l = 0; l < 5; ++l) {
        LAYER& layer = kr->Reservoir.lpLayers[static_cast<std::size_t>(l)];
        layer.bCommingleActive = l == 1 || l == 3 || l == 4;  // a third active layer has no room
        layer.RockProp.fRadialPerm = 10.0 * l;
        layer.Completion.fDarcySkin[0] = l + 0.5;
        layer.RockProp.fNonDarcySkin[0] = l + 0.25;
    }
    INTERPRETATION& p = Interp(0, kCommingledLayer);
    kr->CopyLayerParamsToInterpretation(kr->Reservoir.lpLayers[kCommingledLayer], p);
    EXPECT_EQ(p.fKCommingled, (std::vector<double>{10.0, 30.0}));
    EXPECT_EQ(p.fSCommingled, (std::vector<double>{1.5, 3.5}));
    EXPECT_EQ(p.fNDSCommingled, (std::vector<double>{1.25, 3.25}));
    for (auto& layer : kr->Reservoir.lpLayers) layer.RockProp.fRadialPerm = 0.0;
    p.fSCommingled[1] = 7.0;
    kr->CopyInterpretationToLayerParams(kr->Reservoir.lpLayers[kCommingledLayer], p);
    EXPECT_EQ(kr->Reservoir.lpLayers[1].RockProp.fRadialPerm, 10.0);
    EXPECT_EQ(kr->Reservoir.lpLayers[3].RockProp.fRadialPerm, 30.0);
    EXPECT_EQ(kr->Reservoir.lpLayers[3].Completion.fDarcySkin[0], 7.0);
    EXPECT_EQ(kr->Reservoir.lpLayers[4].RockProp.fRadialPerm, 0.0);
    EXPECT_EQ(kr->Reservoir.lpLayers[0].RockProp.fRadialPerm, 0.0);
}

TEST_F(SaveLoad, VariableSkinTableTravelsWithTheFlag) {
    SKINTABLE& t = kr->Reservoir.lpLayers[0].SkinTable[0];
    t.InitializeSkinTable(3);
    t.iNoInTable = 3;
    t.lpDarcySkin = {1, 2, 3};
    t.lpWellboreStorage = {0.1, 0.2, 0.3};
    kr->bgUseVariableSkin = true;
    Save(Interp(0));
    t.InitializeSkinTable(1);
    t.iNoInTable = 1;
    kr->bgUseVariableSkin = false;
    Load(Interp(0));
    EXPECT_TRUE(kr->bgUseVariableSkin);
    EXPECT_EQ(t.iNoInTable, 3);
    EXPECT_EQ(t.lpDarcySkin, (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(t.lpWellboreStorage, (std::vector<double>{0.1, 0.2, 0.3}));
}

// Loading an interpretation of a plot type the plot list lacks for the analysed periods makes that
// plot, gives it the interpretation's axes and tells the host's tree.
TEST_F(SaveLoad, MissingPlotTypeIsCreatedWithItsTreeEvents) {
    kr->iCurrentPlot = semilog;
    kr->GraphAt(semilog)->arrAXIS[0] = Axis(-1, 2, 0x40);
    Save(Interp(0));
    Interp(0).iAnalysisTPsSelected = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};  // test period 0: no semilog plot yet
    kr->bKorFileRead = true;
    kr->igNumInterpretations[0] = 2;
    kr->iPrevInterp = 1;  // the new plot's interpretation is 0
    TreeEvents events;
    Load(Interp(0));
    const int made = static_cast<int>(kr->lpAnalysisPlots->Graphs.size()) - 1;
    ASSERT_EQ(made, 2);
    EXPECT_EQ(kr->GraphAt(made)->iPlotType, 3);
    EXPECT_EQ(kr->iCurrentPlot, made);
    EXPECT_EQ(Interp(0).iPlot, made);
    EXPECT_EQ(kr->iAnalysisTP[0], 0);
    EXPECT_TRUE(SameAxis(kr->GraphAt(made)->arrAXIS[0], Axis(-1, 2, 0x40)));
    EXPECT_EQ(events.log, (std::vector<std::string>{"delete", "add 2"}));
    for (auto& row : kr->gInterpretation)
        for (auto& p : row) {
            EXPECT_EQ(p.iNoOfLinesArray.size(), 3u);
            EXPECT_EQ(p.xAxis.size(), 3u);
        }
}

TEST_F(SaveLoad, PlotIndexBeyondTheListSelectsTheDSTPlotOrNothing) {
    Save(Interp(0));
    Interp(0).iPlot = 9;
    kr->iCurrentPlot = semilog;
    {
        TreeEvents events;
        Load(Interp(0));  // no DST plot: nothing is selected or made
        EXPECT_EQ(kr->iCurrentPlot, semilog);
        EXPECT_EQ(kr->lpAnalysisPlots->Graphs.size(), 2u);
        EXPECT_TRUE(events.log.empty());
    }
    const int dst = AddPlot(1);
    const std::vector<int> cols{1};
    kr->TRX_AddDatasetToPlot(1, dst, analysis, cols);
    Interp(0).iPlot = 9;
    Load(Interp(0));
    EXPECT_EQ(kr->iCurrentPlot, dst);
}

// A load that fails its checks leaves the analysis as it was.
TEST_F(SaveLoad, RefusedLoadRestoresWhatItChanged) {
    Save(Interp(0));
    Interp(0).iAnalysisTPsSelected[0] = 7;  // not a test period of the table
    Interp(0).iBlockType = 4;
    Interp(0).iGenBoundType = 2;
    kr->iBlockType = 1;
    kr->iGenBoundType = 0;
    kr->iCurrentPlot = semilog;
    kr->GraphAt(loglog)->lpLineData.clear();
    kr->GraphAt(loglog)->iNoOfLines = 0;
    Load(Interp(0), false);
    EXPECT_EQ(kr->iBlockType, 1);
    EXPECT_EQ(kr->iGenBoundType, 0);
    EXPECT_EQ(kr->iAnalysisTP[0], 1);
    EXPECT_EQ(kr->iNoAnalysisTP, 1);
    EXPECT_EQ(kr->iCurrentPlot, semilog);
    EXPECT_EQ(kr->lpAnalysisPlots->Graphs.size(), 2u);
    EXPECT_EQ(kr->GraphAt(loglog)->iNoOfLines, 0);
    EXPECT_FALSE(utils->messages.empty());
}

// In dual formation-tester mode the DST plot is replaced in its place, and every interpretation
// keeps one entry per plot.
TEST_F(SaveLoad, DualModeReplacesTheDSTPlotInPlace) {
    const int dst = AddPlot(1);
    kr->GraphAt(dst)->iPressureCol = 2;  // a DST plot of another pressure column: none for the analysis
    auto window = std::make_shared<CFrmMDIChildTemplate>();
    kr->GraphAt(dst)->CobjFrmChildTemplate = window;
    auto old = kr->GraphAt(dst);
    Save(Interp(0));
    Interp(0).iPlot = dst;
    kr->bDualBRMMode = true;
    kr->bSwitchTab = true;
    Load(Interp(0));
    ASSERT_EQ(kr->lpAnalysisPlots->Graphs.size(), 3u);
    EXPECT_NE(kr->GraphAt(dst), old);
    EXPECT_EQ(kr->GraphAt(dst)->iPlotType, 1);
    EXPECT_EQ(kr->iCurrentPlot, dst);
    EXPECT_FALSE(window->Visible);
    EXPECT_FALSE(old->CobjFrmChildTemplate);
    for (auto& row : kr->gInterpretation)
        for (auto& p : row) {
            EXPECT_EQ(p.iNoOfLinesArray.size(), 3u);
            EXPECT_EQ(p.lpLineData.size(), 3u);
            EXPECT_EQ(p.lpQMatchTestTPRs.size(), 3u);
            EXPECT_EQ(p.bScalesSet.size(), 3u);
        }
}

// Every load destroys the earlier runs' trace tables of every plot; the datasets that showed them
// leave the plot with them, also when that plot is not the one the load makes current.
TEST_F(SaveLoad, LoadTakesDownTheDatasetsOfTheTracesItDestroys) {
    QM_CONTROL& c = kr->GraphAt(loglog)->QMControl;
    c.lpTPR[1] = Trace(3);
    c.lpTPR[2] = Trace(3);
    c.iNoOfQMPlots = 2;
    Save(Interp(0));
    kr->iCurrentPlot = semilog;
    ASSERT_TRUE(kr->bInitialiseGenerate(false, kr->lpOtherGenerateSet));
    Save(Interp(1));

    auto g = kr->GraphAt(loglog);
    Load(Interp(0));
    ASSERT_EQ(kr->iCurrentPlot, loglog);
    ASSERT_TRUE(HoldsTrace(c.lpTPR[2]));
    const int traces = 2;
    const int measured = g->iNoOfDataSets - traces;
    ASSERT_GE(measured, 1);
    ExpectEveryDatasetHasItsTable();

    Load(Interp(1));
    EXPECT_EQ(kr->iCurrentPlot, semilog);
    EXPECT_FALSE(c.lpTPR[1]);
    EXPECT_FALSE(c.lpTPR[2]);
    EXPECT_EQ(g->iNoOfDataSets, measured);
    ExpectEveryDatasetHasItsTable();

    // Loaded again on its own plot, the first interpretation shows its traces once.
    Load(Interp(0));
    EXPECT_EQ(g->iNoOfDataSets, measured + traces);
    ExpectEveryDatasetHasItsTable();
}

// A host's presenter whose Invoke posts the call to the queue of its user-interface thread (the
// engine's) and waits for it, up to a time-out that stands for a host blocked for good.
class QueuedPresenter : public forms::CScriptedDialogPresenter {
public:
    void Invoke(const std::function<void()>& call) override {
        auto done = std::make_shared<std::promise<void>>();
        auto ran = done->get_future();
        {
            std::lock_guard lock(mutex_);
            queue_.push_back([call, done] {
                call();
                done->set_value();
            });
        }
        ++posted;
        if (ran.wait_for(std::chrono::seconds(2)) != std::future_status::ready) {
            std::lock_guard lock(mutex_);
            queue_.clear();  // never run: the caller's references go with it
            blocked = true;
        }
    }
    // Runs the posted calls on the calling thread (the host's message loop); the thread of the last.
    void Pump() {
        std::deque<std::function<void()>> calls;
        {
            std::lock_guard lock(mutex_);
            calls.swap(queue_);
        }
        for (auto& c : calls) {
            c();
            ranOn = std::this_thread::get_id();
        }
    }
    std::atomic<int> posted{0};
    std::atomic<bool> blocked{false};
    std::thread::id ranOn;

private:
    std::mutex mutex_;
    std::deque<std::function<void()>> queue_;
};

// On the user-interface thread the save runs directly; from a worker it runs on the
// user-interface thread through the presenter while the worker waits.
TEST_F(SaveLoad, SaveRunsOnTheUserInterfaceThreadWithAQueuingPresenter) {
    auto queued = std::make_shared<QueuedPresenter>();
    forms::SetDialogPresenter(queued);
    Save(Interp(0));
    EXPECT_FALSE(queued->blocked);
    EXPECT_EQ(queued->posted, 0);
    EXPECT_EQ(Interp(0).iNoOfLinesArray[static_cast<std::size_t>(loglog)], 2);

    std::atomic<bool> saved{false};
    std::thread worker([&] {
        Save(Interp(1));
        saved = true;
    });
    while (!saved && !queued->blocked) {
        queued->Pump();
        std::this_thread::yield();
    }
    worker.join();
    EXPECT_FALSE(queued->blocked);
    EXPECT_EQ(queued->posted, 1);
    EXPECT_EQ(queued->ranOn, std::this_thread::get_id());
    EXPECT_EQ(Interp(1).iNoOfLinesArray[static_cast<std::size_t>(loglog)], 2);
}

}  // namespace
}  // namespace korva::test
