/*
 * Exercises the plot records of an engine: graphs and the datasets, lines, results, time marks,
 * rule entries and axes that hang on them. The base fixture builds a one-well engine on fakes; one
 * derived fixture adds a set of flow regimes, the other a headless plot window. A test prepares
 * engine state, calls the engine and reads the shared records back, checking refused calls as well
 * as successful ones. Order matters: the analysis test periods are set before a graph is added,
 * and iCurrentPlot before lines are drawn. The last test needs no fixture, as it uses static
 * services and a bare engine.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "core/CKorvaGlobalData.h"
#include "core/plotrec_utils.h"
#include "platform/forms/dialog_presenter.h"
#include "platform/plot/CFrmMDIChildTemplate.h"
#include "platform/plot/CHeadlessPlot.h"

namespace korva {
namespace {

// An engine with one well holding one analysis table (columns 0-5, pressure column 1), one layer,
// an empty plot list and the interpretation table.
class PlotRecords : public ::testing::Test {
protected:
    // Runs before each test, so each gets a fresh engine. The vectors are sized before anything is
    // put in them, because the slots filled further down must already exist.
    void SetUp() override {
        utils = test::MakePlotRecUtils();
        kr = std::make_unique<CKorvaGlobalData>(utils);
        // The fakes hold no rules files, so start-up stops at the rules tables; the fixture
        // supplies the state its tests need and lets host commands run.
        kr->iStartUpState = kStartUpComplete;
        kr->lpAnalysisPlots = std::make_shared<GRSTRUCT>();
        kr->Reservoir.lpWells.resize(5);
        // Wells start with -1, meaning no analysis table. Well 0 gets its table below; the others
        // keep -1, which the refusal test for well 1 relies on.
        for (auto& w : kr->Reservoir.lpWells) {
            w.lpTPR.resize(20);
            w.lpRateScheduleTPR.resize(20);
            w.iAnalysisTPR = -1;
        }
        kr->Reservoir.lpLayers.resize(7);
        kr->Reservoir.iNoOfLayers = 1;
        kr->Reservoir.iNoOfWells = 1;
        tpr = MakeTable(6);
        // iAnalysisTPR is an index into lpTPR, so the table goes into slot 0 and the index is set
        // to 0 to match. The fixture keeps its own pointer to compare columns with later.
        kr->Reservoir.lpWells[0].lpTPR[0] = tpr;
        kr->Reservoir.lpWells[0].iAnalysisTPR = 0;
        kr->gInterpretation.assign(7, std::vector<INTERPRETATION>(6));
        kr->igCurrentInterpretation.assign(7, 0);
        kr->iAnalysisTP.fill(0);
        kr->iValidLines.assign(10, 0);
        kr->iValidTPNonDarcy.assign(10, 0);
        kr->iCurrentWell = 0;
        kr->iCurrentLayer = 0;
        kr->bReading = false;
        // The presenter is installed through a free function and not through the engine, so it
        // outlives the engine's own state until TearDown takes it out again.
        forms::SetDialogPresenter(presenter);
    }
    void TearDown() override { forms::SetDialogPresenter(nullptr); }

    // Each column is a separate object, which lets tests tell columns apart by pointer. The
    // pressure column is 1 whatever the size, so a table needs at least two columns.
    static std::shared_ptr<TPR_DATA> MakeTable(int nColumns) {
        auto t = std::make_shared<TPR_DATA>();
        for (int i = 0; i < nColumns; ++i) t->lpColData.push_back(std::make_shared<COL_DATA>());
        t->iNoOfDataColumns = nColumns;
        t->iPressureColumn = 1;
        return t;
    }
    // Clears the array first, so that a shorter list leaves no test periods of a longer one
    // behind. The list must fit the fixed array, as std::copy does not check.
    void SetAnalysis(std::vector<int> tps) {
        kr->iAnalysisTP.fill(0);
        std::copy(tps.begin(), tps.end(), kr->iAnalysisTP.begin());
        kr->iNoAnalysisTP = static_cast<int>(tps.size());
    }
    // Adds the graph on well 0 and then writes its test periods. They arrive after AddNewGraph has
    // run, so whatever that call derives from test periods comes from SetAnalysis and not from
    // tps.
    int AddGraph(int type, std::vector<int> tps = {}) {
        const int g = kr->AddNewGraph(type, 0);
        auto graph = kr->GraphAt(g);
        std::copy(tps.begin(), tps.end(), graph->arriTestPeriod.begin());
        graph->iNoofTestPeriod = static_cast<int>(tps.size());
        return g;
    }
    std::shared_ptr<GRAPH> G(int i) { return kr->GraphAt(i); }
    // Rules: one regime (type 2) and three line entries on the semilog slot.
    void DefineSemilogRules() {
        kr->bListDefined = true;
        RULES_TABLE2& r = kr->AnalysisMethodsList;
        r.iNoOfFlowRegimes = 1;
        // The first value is the regime type and the last is the number that CurrentiFR is matched
        // with in an automatic fit, here 7.
        r.lpRegimeEntries = {REGIME_ENTRY{2, 0, 0, 1, 7}};
        r.LineTable.assign(kNoOfRulesSlots, LINE_TABLE{});
        r.IntersectTable.assign(kNoOfRulesSlots, INTERSECT_TABLE{});
        r.TimeMarkTable.assign(kNoOfRulesSlots, TMARK_TABLE{});
        LINE_TABLE& t = r.LineTable[1];
        t.iNoOfLines = 3;
        // In a line entry the first value is the index of its regime and the last is iLineNo, the
        // line assigned to it, with -1 for none. All three entries belong to regime 0, so a line
        // of type 2 has a real choice between them.
        t.lpLineEntry = {LINE_ENTRY{0, 1, -1}, LINE_ENTRY{0, 2, -1}, LINE_ENTRY{0, 3, -1}};
    }

    std::shared_ptr<test::FakeKeyUtils> utils;
    std::unique_ptr<CKorvaGlobalData> kr;
    std::shared_ptr<TPR_DATA> tpr;
    std::shared_ptr<forms::CScriptedDialogPresenter> presenter = std::make_shared<forms::CScriptedDialogPresenter>();
};

TEST_F(PlotRecords, ThirdAndLaterGraphsCopyTheTimeFunctionOfTheLast) {
    const int a = AddGraph(3);
    G(a)->iTimeAxis = 4;
    const int b = AddGraph(3);
    // The first graph has 4, yet the second starts at 0: copying begins once two graphs exist. The
    // third then takes 7 from the second, although its plot type differs.
    EXPECT_EQ(G(b)->iTimeAxis, 0);  // only one graph before it
    G(b)->iTimeAxis = 7;
    const int c = AddGraph(7);
    EXPECT_EQ(G(c)->iTimeAxis, 7);
    EXPECT_EQ(c, 2);
    // Every interpretation grows one entry per graph.
    for (const auto& layer : kr->gInterpretation)
        for (const auto& interp : layer) {
            EXPECT_EQ(interp.iNoOfLinesArray.size(), 3u);
            EXPECT_EQ(interp.lpQMatchTestTPRs.size(), 3u);
            EXPECT_EQ(interp.bScalesSet.size(), 3u);
        }
    EXPECT_EQ(G(c)->TPRMarkedPoints[0].lpMarkedPoints.size(), 50u);
}

// The host's plotting defaults: axis arrays shorter than four entries, or left empty after
// lpInfo.resize(15), give what they hold; the other axes keep the graph's own values.
TEST_F(PlotRecords, PlotStyleDefaultsTakeOnlyTheAxisEntriesTheHostFilled) {
    auto config = CConfigData::GetConfigDataClassHandler();
    // The configuration object is shared by the whole process, so its list is saved here and put
    // back as soon as both graphs exist, before the checks.
    const std::vector<PLOT_INFO> saved = config->lpInfo;
    config->lpInfo.resize(15);
    PLOT_INFO& semilog = config->lpInfo[3];
    semilog = PLOT_INFO{};
    semilog.crTitleColour = 0x112233;
    // Two flags and one tick count are given, and no axis colours. Axes 0 and 1 should therefore
    // take the flags, axis 0 alone the tick count, and the remaining entries stay as they were.
    semilog.arriAxisFlags = {64, 128};
    semilog.arriAxisTicks = {5};
    config->lpInfo[7] = PLOT_INFO{};
    const int s = AddGraph(3);
    const int l = AddGraph(7);
    config->lpInfo = saved;

    // A graph constructed directly, without the host's defaults, supplies the values that unfilled
    // entries must keep.
    const GRAPH own(7, 0, 0, 1);
    EXPECT_EQ(G(s)->Title.Colour, 0x112233);
    EXPECT_EQ(G(s)->arrAXIS[0].iflags, 64);
    EXPECT_EQ(G(s)->arrAXIS[1].iflags, 128);
    EXPECT_EQ(G(s)->arrAXIS[0].nTickCount, 5);
    for (std::size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        if (k >= 2) {
            EXPECT_EQ(G(s)->arrAXIS[k].iflags, own.arrAXIS[k].iflags);
        }
        if (k >= 1) {
            EXPECT_EQ(G(s)->arrAXIS[k].nTickCount, own.arrAXIS[k].nTickCount);
        }
        EXPECT_EQ(G(s)->arrAXIS[k].Colour, own.arrAXIS[k].Colour);
        EXPECT_EQ(G(l)->arrAXIS[k].iflags, own.arrAXIS[k].iflags);
        EXPECT_EQ(G(l)->arrAXIS[k].nTickCount, own.arrAXIS[k].nTickCount);
        EXPECT_EQ(G(l)->arrAXIS[k].Colour, own.arrAXIS[k].Colour);
    }
}

TEST_F(PlotRecords, RightHandDataPrepUnitOfPlotZero) {
    // An empty list and a null list both give -999. Once plot 0 exists, the answer is the first
    // unit of its axis 3.
    EXPECT_EQ(kr->GetRHDataPrepAxisType(), -999);
    kr->lpAnalysisPlots.reset();
    EXPECT_EQ(kr->GetRHDataPrepAxisType(), -999);
    kr->lpAnalysisPlots = std::make_shared<GRSTRUCT>();
    const int g = AddGraph(0);
    G(g)->arrAXIS[3].iUnitID1 = 42;
    EXPECT_EQ(kr->GetRHDataPrepAxisType(), 42);
}

TEST_F(PlotRecords, AddNewGraphRefusesAWellWithoutAnalysisTable) {
    // Well 1 exists but has no analysis table, while well 9 lies outside the five wells. Both give
    // -1 and must leave the list without a half-made graph.
    kr->Reservoir.lpWells[1].iAnalysisTPR = -1;
    EXPECT_EQ(kr->AddNewGraph(3, 1), -1);
    EXPECT_EQ(kr->AddNewGraph(3, 9), -1);
    EXPECT_TRUE(kr->lpAnalysisPlots->Graphs.empty());
}

TEST_F(PlotRecords, OneGeneratedSetPerWellLayerAndTestPeriods) {
    SetAnalysis({2, 5});
    AddGraph(2);
    AddGraph(3);
    ASSERT_EQ(kr->GenSetList.size(), 1u);
    // The second graph reuses the set, so iPlot still names the graph that created it. The set's
    // test periods are those of SetAnalysis, since these graphs are added without any of their
    // own.
    EXPECT_EQ(kr->GenSetList[0]->iPlot, 0);
    EXPECT_EQ(kr->GenSetList[0]->arriAnalysisTP[1], 5);
    EXPECT_EQ(kr->GenSetList[0]->lpDSTGenerateSet.dPressure.size(), 10101u);
    // Same length and same first period as before; the second one, 6 instead of 5, is enough to
    // need a new set.
    SetAnalysis({2, 6});  // another list of test periods: compared by content
    AddGraph(2);
    EXPECT_EQ(kr->GenSetList.size(), 2u);
    AddGraph(0);  // data plots have no generated set
    EXPECT_EQ(kr->GenSetList.size(), 2u);
}

TEST_F(PlotRecords, LookupByTestPeriodsOneAndFiveArgumentForms) {
    const int a = AddGraph(3, {2, 5, 7});
    const int b = AddGraph(3, {2, 5});
    SetAnalysis({2, 5});
    // The one-argument form compares the whole list with the current analysis: {2, 5, 7} is not
    // {2, 5}, so the first graph is passed over and the second is found.
    EXPECT_EQ(kr->GetGraphIndexByType(3), b);
    EXPECT_EQ(kr->GetGraphIndexByType(3, 0, 0, 1, std::vector<int>{2, 5}), a);  // first in list order
    // With a single period, the graph's first one decides: 2 matches, while 5 finds nothing
    // although both graphs contain it.
    EXPECT_EQ(kr->GetGraphIndexByType(3, 0, 0, 1, 2), a);
    EXPECT_EQ(kr->GetGraphIndexByType(3, 0, 0, 1, 5), -1);
    EXPECT_EQ(kr->GetGraphIndexByType(3, 0, 1, 1, 2), -1);  // another table
    EXPECT_EQ(kr->GetGraphIndexByType(7), -1);
    EXPECT_EQ(kr->GetGraphIndexByType(0), -1);

    // Production-data titles decide between graphs of the same keys.
    kr->strPdaAGRC = "AGRC";
    // A graph whose title equals strPdaAGRC is skipped while bPDAAGRCPlot is false, so the search
    // goes on to the second graph. With the flag set, the titled graph is the one found.
    G(a)->Title.szText = "AGRC";
    EXPECT_EQ(kr->GetGraphIndexByType(3, 0, 0, 1, std::vector<int>{2, 5}), b);
    kr->bPDAAGRCPlot = true;
    EXPECT_EQ(kr->GetGraphIndexByType(3, 0, 0, 1, std::vector<int>{2, 5}), a);
}

TEST_F(PlotRecords, LookupOnAWellWithoutAnalysisTableFindsNothing) {
    const int g = AddGraph(1);
    const int idx[] = {1};
    ASSERT_EQ(kr->TRX_AddDatasetToPlot(1, g, tpr, idx), 0);
    EXPECT_EQ(kr->GetGraphIndexByType(1), g);  // same pressure column as the analysis table
    // With the analysis table gone there is nothing to compare the plotted column with, so the
    // graph found a moment ago is no longer found. The purge and the removal that follow must then
    // leave its datasets alone.
    kr->Reservoir.lpWells[0].iAnalysisTPR = -1;
    const auto before = G(g)->lpDataSets.size();
    EXPECT_EQ(kr->GetGraphIndexByType(1), -1);
    EXPECT_EQ(kr->GetGraphIndexByType(1, 0, -1, 1, 0), -1);
    kr->TRX_PurgeDataSets(1);
    kr->TRX_RemoveDatasetFromPlot(13, 0);
    EXPECT_EQ(G(g)->lpDataSets.size(), before);
}

TEST_F(PlotRecords, DataPlotIsFoundByColumnIdentity) {
    const int g = AddGraph(0);
    const int idx[] = {3};
    // Puts column 3 of table 0 on the plot, so only a lookup for that column succeeds. Column 4
    // exists but is not plotted, and 99 lies outside the six columns and must give -1 without
    // being read.
    kr->TRX_AddDatasetToPlot(0, g, tpr, idx);
    EXPECT_EQ(kr->GetGraphIndexByType(0, 0, 0, 3, 0), g);
    EXPECT_EQ(kr->GetGraphIndexByType(0, 0, 0, 4, 0), -1);
    EXPECT_EQ(kr->GetGraphIndexByType(0, 0, 0, 99, 0), -1);
}

TEST_F(PlotRecords, IndexesForPlotListFlaggedColumnsAfterTheTime) {
    // Column 0 is flagged as well, but it holds the time and is left out of the result. A null
    // table gives an empty list.
    for (int c : {0, 2, 3}) tpr->lpColData[static_cast<std::size_t>(c)]->iPlotData = 0x8000;
    EXPECT_EQ(kr->GetIndexesforPlot(tpr), (std::vector<int>{2, 3}));
    EXPECT_TRUE(kr->GetIndexesforPlot(nullptr).empty());
}

TEST_F(PlotRecords, DatasetSharesTheTableColumns) {
    const int g = AddGraph(3);
    const int idx[] = {3, 5};
    EXPECT_EQ(kr->TRX_AddDatasetToPlot(7, g, tpr, idx), -1);  // type differs
    EXPECT_EQ(kr->TRX_AddDatasetToPlot(3, g + 1, tpr, idx), -1);
    EXPECT_EQ(kr->TRX_AddDatasetToPlot(3, g, tpr, std::span<const int>()), -1);
    // Column 3 is valid and 6 is one past the end. The whole request is refused, so no dataset
    // with only part of its columns is left behind.
    const int bad[] = {3, 6};
    EXPECT_EQ(kr->TRX_AddDatasetToPlot(3, g, tpr, bad), -1);  // column outside the table
    EXPECT_EQ(G(g)->iNoOfDataSets, 0);
    ASSERT_EQ(kr->TRX_AddDatasetToPlot(3, g, tpr, idx), 0);
    const auto& cols = G(g)->lpDataSets[0].lpPlotData;
    // Two columns asked for give three in the dataset, because the time column is put in front.
    // They are the table's own objects and not copies, which is how DatasetTPR can lead back to
    // the table.
    ASSERT_EQ(cols.size(), 3u);
    EXPECT_EQ(cols[0], tpr->lpColData[0]);
    EXPECT_EQ(cols[1], tpr->lpColData[3]);
    EXPECT_EQ(cols[2], tpr->lpColData[5]);
    EXPECT_EQ(kr->DatasetTPR(0, G(g)->lpDataSets[0]), tpr);
}

TEST_F(PlotRecords, RemovingADatasetKeepsSelectedPointsConsistent) {
    const int g = AddGraph(3);
    kr->iCurrentPlot = g;
    const int idx[] = {1};
    for (int i = 0; i < 3; ++i) kr->TRX_AddDatasetToPlot(3, g, tpr, idx);
    auto graph = G(g);
    // Five selected points, numbered 0 to 4, on datasets 0, 1, 2, 2 and 1. Removing dataset 1
    // drops points 1 and 4, and points 2 and 3 move from dataset 2 to dataset 1, because the
    // datasets behind the gap shift down.
    const int sets[] = {0, 1, 2, 2, 1};
    for (int i = 0; i < 5; ++i) {
        graph->lpSelectedPoints[static_cast<std::size_t>(i)].iDataSet = sets[i];
        graph->lpSelectedPoints[static_cast<std::size_t>(i)].lPoint = i;
    }
    graph->iNumSelectedPoints = 5;
    kr->TRX_RemoveDatasetFromPlot(0, 1);
    EXPECT_EQ(graph->iNoOfDataSets, 2);
    ASSERT_EQ(graph->iNumSelectedPoints, 3);
    EXPECT_EQ(graph->lpSelectedPoints[0].iDataSet, 0);
    EXPECT_EQ(graph->lpSelectedPoints[1].iDataSet, 1);
    EXPECT_EQ(graph->lpSelectedPoints[1].lPoint, 2);
    EXPECT_EQ(graph->lpSelectedPoints[2].iDataSet, 1);
    // The slot freed at the end is reset to -1, so no stale dataset number stays behind the count.
    EXPECT_EQ(graph->lpSelectedPoints[3].iDataSet, -1);
    kr->TRX_RemoveDatasetFromPlot(0, 5);  // no such dataset
    EXPECT_EQ(graph->iNoOfDataSets, 2);
    // Index 0 is removed twice, because the second dataset moves into its place after the first
    // call.
    kr->TRX_RemoveDatasetFromPlot(0, 0);
    kr->TRX_RemoveDatasetFromPlot(0, 0);
    EXPECT_EQ(graph->iNoOfDataSets, 0);
    EXPECT_TRUE(graph->lpDataSets.empty());
    EXPECT_EQ(graph->iNumSelectedPoints, 0);
    for (const auto& p : graph->lpSelectedPoints) ASSERT_EQ(p.iDataSet, -1);
}

TEST_F(PlotRecords, RemoveDataSetWorksOnTheGraphPassedIn) {
    SetAnalysis({1});
    const int first = AddGraph(3, {1});
    // Both graphs have the same type and test periods, so a function that looked its graph up
    // again would work on the first one.
    const int second = AddGraph(3, {1});  // the type lookup resolves to the first one
    auto trace = MakeTable(2);
    // The trace table is stored in the well and also named as a simulated table of the second
    // graph. Datasets built on it are the ones to remove; the one on the analysis table stays.
    kr->Reservoir.lpWells[0].lpTPR[1] = trace;
    G(second)->arrQMMultipleInterp[2]->InterpSimTPR = trace;
    const int idx[] = {1};
    kr->TRX_AddDatasetToPlot(3, second, tpr, idx);
    kr->TRX_AddDatasetToPlot(3, second, trace, idx);
    kr->TRX_AddDatasetToPlot(3, second, trace, idx);
    kr->TRX_AddDatasetToPlot(3, first, trace, idx);
    EXPECT_TRUE(kr->RemoveDataSet(G(second)));
    ASSERT_EQ(G(second)->iNoOfDataSets, 1);
    EXPECT_EQ(G(second)->lpDataSets[0].lpPlotData[0], tpr->lpColData[0]);
    // The first graph shows the same trace and must keep it. The second call returns false, as
    // nothing is left to remove.
    EXPECT_EQ(G(first)->iNoOfDataSets, 1);
    EXPECT_FALSE(kr->RemoveDataSet(G(second)));
}

TEST_F(PlotRecords, ResultsBoxHoldsThirtyOne) {
    const int g = AddGraph(7);
    kr->iCurrentPlot = g;
    // Fills the box with ids 100 to 130, valued 1.5 times their position. Id 110 thus sits at
    // position 10 with the value 15.0, and the 32nd result is dropped without pushing out an older
    // one.
    for (int i = 0; i < 31; ++i) kr->TRX_AddResultToPlot(g, 100 + i, i * 1.5);
    kr->TRX_AddResultToPlot(g, 999, 1.0);
    EXPECT_EQ(G(g)->Results.iNoOfResults, 31);
    double v = -1.0;
    EXPECT_EQ(kr->TRX_IsResultInList(g, 999, v), -1);
    // A lookup that fails leaves the output as it was, so the return value -1 has to be checked
    // before v is used.
    EXPECT_EQ(v, -1.0);
    EXPECT_EQ(kr->TRX_IsResultInList(g, 110, v), 10);
    EXPECT_EQ(v, 15.0);
    kr->TRX_ChangeResultOnPlot(g, 110, 2.0);
    kr->TRX_ChangeResultOnPlot(g, 555, 2.0);  // absent: not appended
    EXPECT_EQ(G(g)->Results.iNoOfResults, 31);
    EXPECT_EQ(kr->TRX_IsResultInList(g, 110, v), 10);
    EXPECT_EQ(v, 2.0);
    EXPECT_EQ(kr->TRX_IsResultInList(-1, 110, v), -1);
    kr->TRX_ChangeResultOnPlot(7, 110, 3.0);  // no such graph
    kr->TRX_PurgeLinesFromPlot(g);  // no lines, but the box is emptied
    EXPECT_EQ(G(g)->Results.iNoOfResults, 0);
}

TEST_F(PlotRecords, CreationTypeTenNeedsTwoLinesAndReplacesThem) {
    const int g = AddGraph(3);
    kr->iCurrentPlot = g;
    kr->Reservoir.lpLayers[0].ResModel.iModelType = -1;  // no rules assignment
    // Refused with no line on the graph, and again two calls later with a single line. Each case
    // has its own message and neither adds a line.
    kr->TRX_AddLineToPlot(g, 10, 0.0, 0, 1.0);
    kr->TRX_AddLineToPlot(g, 1, 0.0, 0, 1.0);
    kr->TRX_AddLineToPlot(g, 10, 0.0, 0, 1.0);
    ASSERT_EQ(utils->messages.size(), 2u);
    EXPECT_EQ(utils->messages[0], (std::pair<int, std::string>{101, "ST_GRAPH_ERROR15"}));
    EXPECT_EQ(utils->messages[1], (std::pair<int, std::string>{101, "ST_GRAPH_ERROR16"}));
    kr->TRX_AddLineToPlot(g, 1, 0.0, 1, 2.0);
    kr->TRX_AddLineToPlot(g, 1, 0.0, 2, 3.0);
    kr->TRX_AddLineToPlot(g, 10, 5.0, 9, 4.0);
    ASSERT_EQ(G(g)->iNoOfLines, 1);
    EXPECT_EQ(G(g)->lpLineData[0].iLineType, 10);
    EXPECT_EQ(G(g)->lpLineData[0].dSlope, 4.0);
    EXPECT_EQ(kr->iSelectedLine, 0);
    EXPECT_EQ(kr->enumCurrentTab, TAB::LineResultTab);

    for (int i = 0; i < 9; ++i) kr->TRX_AddLineToPlot(g, 1, 0.0, i, 1.0);
    ASSERT_EQ(G(g)->iNoOfLines, 10);
    // The graph is full with ten lines. The limit is checked before the old lines are purged, so a
    // refused call leaves all ten in place.
    kr->TRX_AddLineToPlot(g, 10, 0.0, 0, 1.0);
    EXPECT_EQ(utils->messages.back().second, "ST_GRAPH_ERROR3");
    EXPECT_EQ(G(g)->iNoOfLines, 10);
}

TEST_F(PlotRecords, TypeTenPurgesTheGraphItWasGivenNotTheCurrentPlot) {
    const int other = AddGraph(3);
    const int g = AddGraph(7);
    // The current plot is deliberately not the one the lines are added to. Only graph g has its
    // two lines replaced by one; the current plot keeps its line.
    kr->iCurrentPlot = other;
    kr->Reservoir.lpLayers[0].ResModel.iModelType = -1;
    kr->TRX_AddLineToPlot(other, 1, 0.0, 0, 1.0);
    kr->TRX_AddLineToPlot(g, 1, 0.0, 0, 1.0);
    kr->TRX_AddLineToPlot(g, 1, 0.0, 1, 1.0);
    kr->TRX_AddLineToPlot(g, 10, 0.0, 2, 1.0);
    EXPECT_EQ(G(g)->iNoOfLines, 1);
    EXPECT_EQ(G(other)->iNoOfLines, 1);
}

TEST_F(PlotRecords, LineDialogAssignsOrCancels) {
    DefineSemilogRules();
    const int g = AddGraph(3);
    kr->iCurrentPlot = g;
    presenter->SetScriptFor<forms::Form>("CFrmMultipleLineDefinition", [](forms::Form& f) {
        // The list box has to be the first control of the form, since the script takes it by
        // position. Choosing row 1 picks the second of the three entries offered.
        auto* lst = dynamic_cast<forms::ListBox*>(f.Controls()[0]);
        lst->SetSelectedIndex(1);
        f.PressAccept();
    });
    kr->TRX_AddLineToPlot(g, 2, 1.0, 0, -2.0);
    ASSERT_EQ(G(g)->iNoOfLines, 1);
    const auto& entries = kr->AnalysisMethodsList.LineTable[1].lpLineEntry;
    EXPECT_EQ(entries[0].iLineNo, -1);
    EXPECT_EQ(entries[1].iLineNo, 0);
    // The line takes its regime type from the chosen entry: entry 1 points to regime 0, whose type
    // is 2.
    EXPECT_EQ(G(g)->lpLineData[0].iRegimeType, 2);

    // The user cancels: the new line goes again.
    presenter->ClearScripts();
    kr->TRX_AddLineToPlot(g, 2, 1.0, 1, -2.0);
    EXPECT_EQ(G(g)->iNoOfLines, 1);
    EXPECT_EQ(kr->iSelectedLine, -1);
    EXPECT_EQ(entries[1].iLineNo, 0);
}

TEST_F(PlotRecords, RulesFollowRemovedLines) {
    DefineSemilogRules();
    auto& entries = kr->AnalysisMethodsList.LineTable[1].lpLineEntry;
    entries[0].iLineNo = 2;
    entries[1].iLineNo = 0;
    entries[2].iLineNo = 1;
    kr->RemoveLineFromRules(3, 0);
    EXPECT_EQ(entries[0].iLineNo, 1);
    EXPECT_EQ(entries[1].iLineNo, -1);
    EXPECT_EQ(entries[2].iLineNo, 0);
    kr->RemoveLineFromRules(8, 0);  // type curve: no slot
    kr->bListDefined = false;
    kr->RemoveLineFromRules(3, 0);
    EXPECT_EQ(entries[2].iLineNo, 0);
}

TEST_F(PlotRecords, ConsistencyCheckClearsWhatTheRowSays) {
    SetAnalysis({1});
    const int g = AddGraph(3, {1});
    kr->iCurrentPlot = g;
    kr->Reservoir.lpLayers[0].ResModel.iModelType = -1;
    const int idx[] = {1};
    kr->TRX_AddDatasetToPlot(3, g, tpr, idx);
    // Both datasets show the same column, so the index kept here is what marks the second one as
    // generated data. The later check removes that dataset and resets the index to -1.
    G(g)->igSemilogDataset = kr->TRX_AddDatasetToPlot(3, g, tpr, idx);
    kr->TRX_AddLineToPlot(g, 1, 0.0, 0, 1.0);
    kr->TRX_AddResultToPlot(g, 100, 1.0);
    G(g)->iNoOfTMarks = 2;

    // Without a rules list: lines and time marks go, the results box stays.
    EXPECT_TRUE(kr->bResultsConsistencyCheck(0, false));
    EXPECT_EQ(G(g)->iNoOfLines, 0);
    EXPECT_EQ(G(g)->iNoOfTMarks, 0);
    EXPECT_EQ(G(g)->iNoOfDataSets, 2);

    // A new analysis (row 5): time marks cleared, and the old analysis's generated data leaves the plot.
    DefineSemilogRules();
    kr->RulesTableB[5] = {2, 3, 1, 1, 0, 0};
    G(g)->iNoOfTMarks = 1;
    // A count above zero stands for generated data of the old analysis; a new analysis must bring
    // it back to 0.
    kr->lpOtherGenerateSet.iNoOfPoints = 40;
    EXPECT_TRUE(kr->bResultsConsistencyCheck(5, false));
    EXPECT_EQ(G(g)->iNoOfTMarks, 0);
    EXPECT_EQ(kr->lpOtherGenerateSet.iNoOfPoints, 0);
    EXPECT_EQ(G(g)->igSemilogDataset, -1);
    EXPECT_EQ(G(g)->iNoOfDataSets, 1);
}

// The document defaults, called on an engine that has plots: every graph loses its results,
// datasets and lines (and the dataset indices that named them); the lines leave the rules too.
TEST_F(PlotRecords, DocumentDefaultsEmptyEveryPlot) {
    DefineSemilogRules();
    SetAnalysis({1});
    kr->Reservoir.lpLayers[0].ResModel.iModelType = -1;  // lines added without the rules dialog
    const int s = AddGraph(3, {1});
    const int l = AddGraph(7, {1});
    const int idx[] = {1};
    for (const int g : {s, l}) {
        // Each graph is made current before its line is drawn, and the selection is set back to
        // the semilog graph afterwards. The call under test must leave that selection as it finds
        // it.
        kr->iCurrentPlot = g;
        kr->TRX_AddDatasetToPlot(G(g)->iPlotType, g, tpr, idx);
        kr->TRX_AddLineToPlot(g, 1, 0.0, 0, 1.0);
        kr->TRX_AddResultToPlot(g, 100, 1.0);
    }
    G(s)->igSemilogDataset = 0;
    G(l)->igLoglogDataset = 0;
    auto& entries = kr->AnalysisMethodsList.LineTable[1].lpLineEntry;
    // Assigned by hand, because with model type -1 the added line does not reach the rules. It
    // lets the test see that the entry is freed together with the line.
    entries[0].iLineNo = 0;
    ASSERT_EQ(G(s)->iNoOfLines, 1);
    ASSERT_EQ(G(l)->iNoOfDataSets, 1);
    kr->iCurrentPlot = s;

    EXPECT_TRUE(kr->InitialiseInputData());
    for (const int g : {s, l}) {
        SCOPED_TRACE(g);
        EXPECT_EQ(G(g)->iNoOfDataSets, 0);
        EXPECT_TRUE(G(g)->lpDataSets.empty());
        EXPECT_EQ(G(g)->iNoOfLines, 0);
        EXPECT_TRUE(G(g)->lpLineData.empty());
        EXPECT_EQ(G(g)->Results.iNoOfResults, 0);
    }
    EXPECT_EQ(G(s)->igSemilogDataset, -1);
    EXPECT_EQ(G(l)->igLoglogDataset, -1);
    EXPECT_EQ(entries[0].iLineNo, -1);
    EXPECT_EQ(kr->iCurrentPlot, s);
}

TEST_F(PlotRecords, LineResultsTakeTimeMarksAssignedInTheRules) {
    DefineSemilogRules();
    TMARK_TABLE& marks = kr->AnalysisMethodsList.TimeMarkTable[1];
    marks.iNoOfTimeMarks = 3;
    // The last value is iMark, the position the result goes to: 41 goes to mark 1, 42 is
    // unassigned, and 43 names mark 6. That lies below the count of 7 but outside the five marks
    // held, so it must not be written.
    marks.lpTMarks = {TMARK_ENTRY{0, 41, 1}, TMARK_ENTRY{0, 42, -1}, TMARK_ENTRY{0, 43, 6}};
    const int g = AddGraph(3);
    G(g)->iNoOfTMarks = 7;  // more than the record holds: only its five marks are written
    kr->CalculateLineGeneral(g);
    EXPECT_EQ(G(g)->iTMarks[1], 41);
    EXPECT_EQ(G(g)->iTMarks[0], 0);
    kr->PurgeTimeMarks(3);
    for (const auto& m : marks.lpTMarks) EXPECT_EQ(m.iMark, -1);
}

TEST_F(PlotRecords, EarlyReturnsClearTheAutomaticFitFlag) {
    const int g = AddGraph(8);  // no rules slot: returns before attaching
    kr->iCurrentPlot = g;
    // Set again before each call, because each call has to clear it even when it stops early. A
    // flag left on would make the next drawn line count as an automatic fit.
    kr->bRegimesLineFit = true;
    kr->TRX_AddLineToPlot(g, 1, 0.0, 0, 1.0);
    EXPECT_FALSE(kr->bRegimesLineFit);
    kr->bRegimesLineFit = true;
    kr->TRX_AddLineToPlot(g, 10, 0.0, 0, 1.0);  // refused with a message
    EXPECT_FALSE(kr->bRegimesLineFit);
}

TEST_F(PlotRecords, AutomaticFitAttachesToTheRegimeEntry) {
    DefineSemilogRules();
    const int g = AddGraph(3);
    kr->iCurrentPlot = g;
    kr->bRegimesLineFit = true;
    // Matches the last value of the only regime. All three entries belong to it and the first free
    // one is taken, without a dialog script being needed.
    kr->CurrentiFR = 7;
    kr->TRX_AddLineToPlot(g, 1, 0.0, 0, 1.0);
    EXPECT_FALSE(kr->bRegimesLineFit);
    EXPECT_EQ(kr->AnalysisMethodsList.LineTable[1].lpLineEntry[0].iLineNo, 0);
}

// A dual-porosity analysis with an outer radial zone: storage, radial, linear, transition and
// outer radial regimes (types 1, 2, 3, 6, 2) and a regime of a type the engine does not name (9),
// with entries on the Cartesian, semilog, log-log and square-root slots, and one entry on the C
// and n slot.
class ValidLines : public PlotRecords {
protected:
    void SetUp() override {
        PlotRecords::SetUp();
        kr->bListDefined = true;
        RULES_TABLE2& r = kr->AnalysisMethodsList;
        r.lpRegimeEntries = {REGIME_ENTRY{1, 0, 0, 1, 1}, REGIME_ENTRY{2, 0, 0, 2, 2}, REGIME_ENTRY{3, 0, 0, 3, 3},
                             REGIME_ENTRY{6, 0, 0, 6, 4}, REGIME_ENTRY{2, 0, 0, 7, 5}, REGIME_ENTRY{9, 0, 0, 8, 6}};
        r.iNoOfFlowRegimes = 6;
        r.LineTable.assign(kNoOfRulesSlots, LINE_TABLE{});
        r.IntersectTable.assign(kNoOfRulesSlots, INTERSECT_TABLE{});
        r.TimeMarkTable.assign(kNoOfRulesSlots, TMARK_TABLE{});
        // Sets the count together with the list, so that the two cannot disagree.
        auto entries = [&](int slot, std::vector<LINE_ENTRY> e) {
            r.LineTable[static_cast<std::size_t>(slot)].iNoOfLines = static_cast<std::int16_t>(e.size());
            r.LineTable[static_cast<std::size_t>(slot)].lpLineEntry = std::move(e);
        };
        entries(0, {{0, 101, -1}});
        // Semilog entries point to regimes 1, 3 and 4: radial, transition and outer radial. The
        // first and third both have type 2, which is why a radial line is offered entries 0 and 2
        // on this plot.
        entries(1, {{1, 102, -1}, {3, 107, -1}, {4, 108, -1}});
        entries(2, {{0, 101, -1}, {1, 103, -1}, {2, 109, -1}, {5, 111, -1}});
        entries(3, {{2, 104, -1}});
        entries(8, {{1, 110, -1}});
    }
    // Clears the graph list first, so each call works on a fresh graph at index 0. The valid-line
    // list has a fixed length of ten and only its first iNoValid values count, so just those are
    // returned.
    std::vector<int> Offered(int iPlotType, int iType, bool bUndefined = true) {
        kr->lpAnalysisPlots->Graphs.clear();
        kr->iCurrentPlot = AddGraph(iPlotType);
        kr->BuildValidLines(iType, bUndefined);
        if (kr->iNoValid <= 0) return {};
        return {kr->iValidLines.begin(), kr->iValidLines.begin() + kr->iNoValid};
    }
};

// A line is offered the entries of the regime its creation type stands for, where the plot shows
// that regime; a general line (9) and an intersection line (10) any entry the plot shows; boundary
// lines (6-8) only a regime the engine does not name. The deliverability plots show no flow
// regime: there every line is offered every entry.
TEST_F(ValidLines, CreationTypeChoosesTheRegimeOnEachPlot) {
    struct Case { int plot; int type; std::vector<int> offered; };
    // Each case gives plot type, creation type and the offered entries. On the log-log plot, {7,
    // 6, {3}} holds because entry 3 points to regime 5, of type 9; on plot 10 a storage line gets
    // the only entry although that one belongs to the radial regime.
    const Case cases[] = {
        {7, 1, {0}},     {7, 2, {1}},    {7, 3, {2}},  {7, 9, {0, 1, 2, 3}}, {7, 10, {0, 1, 2, 3}}, {7, 6, {3}},
        {7, 8, {3}},     {7, 0, {}},     {3, 2, {0, 2}}, {3, 1, {}},         {3, 9, {0, 1, 2}},     {3, 7, {}},
        {2, 1, {0}},     {2, 2, {}},     {4, 3, {0}},  {4, 2, {}},           {10, 1, {0}},          {10, 9, {0}},
        {5, 9, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "plot " << c.plot << ", creation type " << c.type);
        EXPECT_EQ(Offered(c.plot, c.type), c.offered);
        // When nothing is offered the count is -1 and not 0, so callers must test for a positive
        // number.
        EXPECT_EQ(kr->iNoValid, c.offered.empty() ? -1 : static_cast<int>(c.offered.size()));
    }
    Offered(3, 2);
    // Only entries 0 and 2 are offered, but they are positions in the full table of three.
    // Shortening the table would make them point to the wrong entries.
    EXPECT_EQ(kr->lpLTable.iNoOfLines, 3);  // the semilog slot's table is kept whole
}

// In a non-Darcy analysis every semilog line is the radial-flow line of a test period; the other
// plots keep their entries. Entries already holding a line are left out unless asked for, and an
// automatic fit takes only its regime's entries.
TEST_F(ValidLines, NonDarcyAssignedAndAutomaticFitFilters) {
    kr->bNonDarcyAnalysis = true;
    // A general line is otherwise offered 0, 1 and 2 here; entry 1, the transition regime, drops
    // out in a non-Darcy analysis.
    EXPECT_EQ(Offered(3, 9), (std::vector<int>{0, 2}));
    EXPECT_EQ(Offered(3, 2), (std::vector<int>{0, 2}));
    EXPECT_EQ(Offered(7, 9), (std::vector<int>{0, 1, 2, 3}));
    kr->bNonDarcyAnalysis = false;

    kr->AnalysisMethodsList.LineTable[1].lpLineEntry[0].iLineNo = 0;
    EXPECT_EQ(Offered(3, 2), (std::vector<int>{2}));
    EXPECT_EQ(Offered(3, 2, false), (std::vector<int>{0, 2}));
    kr->bRegimesLineFit = true;
    // Matches the last value of regime 3, to which entry 1 belongs. A radial line is then offered
    // nothing, as both filters apply and no radial regime carries that number.
    kr->CurrentiFR = 4;
    EXPECT_EQ(Offered(3, 9), (std::vector<int>{1}));
    EXPECT_EQ(Offered(3, 2), (std::vector<int>{}));
    kr->bListDefined = false;
    EXPECT_EQ(Offered(3, 9), (std::vector<int>{}));
}

// A radial-flow line drawn on the log-log plot has one entry to stand for: the single-choice
// dialog confirms it and the line takes the radial regime.
TEST_F(ValidLines, DrawnLineIsAssignedToItsRegimeEntry) {
    const int g = AddGraph(7);
    kr->iCurrentPlot = g;
    std::string shown;
    // Both dialogs are scripted and each notes its name, so the test can tell which one opened.
    // Only entry 1 of the log-log slot is radial, hence the single-choice form.
    presenter->SetScriptFor<forms::Form>("CFrmLineDefinition", [&](forms::Form& f) {
        shown = "single";
        f.PressAccept();
    });
    presenter->SetScriptFor<forms::Form>("CFrmMultipleLineDefinition", [&](forms::Form& f) {
        shown = "multiple";
        f.PressAccept();
    });
    kr->TRX_AddLineToPlot(g, 2, 1.0, 0, 0.0);
    ASSERT_EQ(G(g)->iNoOfLines, 1);
    EXPECT_EQ(shown, "single");
    const auto& entries = kr->AnalysisMethodsList.LineTable[2].lpLineEntry;
    EXPECT_EQ(entries[0].iLineNo, -1);
    EXPECT_EQ(entries[1].iLineNo, 0);
    EXPECT_EQ(G(g)->lpLineData[0].iRegimeType, 2);
}

// An automatically fitted line without a regime to look for takes the chosen one of the entries
// it was offered, and none when it was offered none.
TEST_F(ValidLines, AutomaticFitTakesOnlyAnOfferedEntry) {
    const int g = AddGraph(3);
    kr->iCurrentPlot = g;
    const auto& entries = kr->AnalysisMethodsList.LineTable[1].lpLineEntry;
    kr->CurrentiFR = -1;
    // Counts within the offered entries and not within the table: offered are 0 and 2, so position
    // 1 means entry 2.
    kr->iLType = 1;
    kr->bRegimesLineFit = true;
    kr->TRX_AddLineToPlot(g, 2, 1.0, 0, -2.0);  // radial: entries 0 and 2 offered
    EXPECT_EQ(entries[2].iLineNo, 0);
    // Position 0 would be a valid table entry, but nothing is offered to a storage line here. The
    // line stays on the graph without an assignment.
    kr->iLType = 0;
    kr->bRegimesLineFit = true;
    kr->TRX_AddLineToPlot(g, 1, 1.0, 1, -2.0);  // storage: nothing on a semilog plot
    ASSERT_EQ(G(g)->iNoOfLines, 2);
    EXPECT_EQ(entries[0].iLineNo, -1);
    EXPECT_EQ(entries[1].iLineNo, -1);
}

TEST_F(PlotRecords, RemovingALineOfACAndNPlotHidesTheAOFMarker) {
    const int g = AddGraph(10);
    kr->iCurrentPlot = g;
    kr->Reservoir.lpLayers[0].ResModel.iModelType = -1;
    kr->TRX_AddLineToPlot(g, 1, 0.0, 0, 1.0);
    kr->TRX_AddLineToPlot(g, 1, 0.0, 1, 1.0);
    // The marker is switched on by hand; removing one of the two lines must hide it and set its
    // position back to zero, even though a line remains.
    G(g)->bShowAOFMarker = true;
    kr->dAOFMarkerX = kr->dAOFMarkerY = 3.0;
    kr->TRX_RemoveLineFromPlot(g, 1, 1);
    EXPECT_EQ(G(g)->iNoOfLines, 1);
    EXPECT_FALSE(G(g)->bShowAOFMarker);
    EXPECT_EQ(kr->dAOFMarkerX, 0.0);
    kr->TRX_RemoveLineFromPlot(g, 5, 0);  // no such line
    EXPECT_EQ(G(g)->iNoOfLines, 1);
    kr->TRX_RemoveLineFromPlot(g, 0, 0);
    EXPECT_TRUE(G(g)->lpLineData.empty());
}

TEST(TickCount, DecadesTouchedInclusively) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double lo, hi;
        // Counts whole exponents from the one at or below the lower end to the one at or above the
        // upper end, both included: -1.3 to 2.2 runs from -2 to 3 and gives 6. The ends may be
        // swapped, 0.5 alone touches 0 and 1, and a NaN gives 1.
        int expected;
    } cases[] = {{-1.3, 2.2, 6}, {2.2, -1.3, 6}, {1.0, 1.0, 1}, {0.5, 0.5, 2}, {0.0, 3.0, 4}, {nan, 2.0, 1}, {1.0, nan, 1}};
    for (const auto& c : cases) EXPECT_EQ(CKorvaGlobalData::iRecalcTickCount(c.lo, c.hi), c.expected) << c.lo << " " << c.hi;
}

// Adds a log-log graph with a headless window behind it, so a test can compare the axis stored in
// the record with the axis the window was given.
class PlotRecordAxes : public PlotRecords {
protected:
    void SetUp() override {
        PlotRecords::SetUp();
        g = AddGraph(7);
        kr->iCurrentPlot = g;
        plot = std::make_shared<CHeadlessPlot>();
        // The fixture and the graph share this one plot object, so what the engine sets through
        // the graph can be read from plot. The axis names are the keys for FindAxis and must be
        // set before a range is.
        G(g)->CobjFrmChildTemplate = std::make_shared<CFrmMDIChildTemplate>(plot);
        G(g)->arrAXIS[0].axisNameID = "X1";
        G(g)->arrAXIS[1].axisNameID = "Y1";
    }
    int g = 0;
    std::shared_ptr<CHeadlessPlot> plot;
};

TEST_F(PlotRecordAxes, LogAxisStoresRangeTicksAndShowsPowersOfTen) {
    for (int k : {0, 1}) G(g)->arrAXIS[static_cast<std::size_t>(k)].iflags = kAxisLog | kAxisLogValues;
    // On this kind of axis the limits are exponents. The record keeps -1.3 and 2.2, while the
    // window gets the powers of ten and, as its span, their difference. The Y axis takes the tick
    // count 6 as well.
    kr->TRX_SetAxisRange(7, 0, -1.3, 2.2, -1);
    const AXIS& x = G(g)->arrAXIS[0];
    EXPECT_EQ(x.fMin, -1.3);
    EXPECT_EQ(x.fNormalMax, 2.2);
    EXPECT_EQ(x.nTickCount, 6);
    EXPECT_EQ(G(g)->arrAXIS[1].nTickCount, 6);
    EXPECT_TRUE(G(g)->bUpdateZoom);
    const auto* ax = plot->FindAxis("X1");
    ASSERT_NE(ax, nullptr);
    EXPECT_NEAR(ax->min, std::pow(10.0, -1.3), 1e-12);
    EXPECT_NEAR(ax->span, std::pow(10.0, 2.2) - std::pow(10.0, -1.3), 1e-9);
    EXPECT_NEAR(ax->compress, 0.02, 1e-15);
}

TEST_F(PlotRecordAxes, ShiftedUnitConvertsTheSpanAsTheDifferenceOfTheEnds) {
    G(g)->arrAXIS[1].iflags = 0;
    kr->TRX_SetAxisUnitTypes(g, 1, 3, kNoUnit, false);  // user = 2 * (internal + 5)
    // The ends become 2 * (10 + 5) = 30 and 2 * (20 + 5) = 50, so the span is 20. Converting the
    // span of 10 as a value would add the shift and give 30.
    kr->TRX_SetAxisRange(7, 1, 10.0, 20.0, -1);
    const auto* ay = plot->FindAxis("Y1");
    ASSERT_NE(ay, nullptr);
    EXPECT_DOUBLE_EQ(ay->min, 30.0);
    EXPECT_DOUBLE_EQ(ay->span, 20.0);
    // A logarithmic axis converts its ends whole too (the window shows 1 .. 10 and 10 .. 1000
    // internal); a delta unit takes the factor alone, on either kind of axis.
    struct Case {
        int flags;
        bool bDelta;
        double lower, upper, min, span;
    };
    // In the first case exponents 0 and 1 mean 1 and 10, which convert to 12 and 30, a span of 18.
    // In the second the limits are plain values: 10 and 1000 give 30 and 2010. The delta cases
    // only double.
    const Case cases[] = {{kAxisLog | kAxisLogValues, false, 0.0, 1.0, 12.0, 18.0},
                          {kAxisLog | kAxisUserScale, false, 10.0, 1000.0, 30.0, 1980.0},
                          {kAxisLog | kAxisLogValues, true, 0.0, 1.0, 2.0, 18.0},
                          {0, true, 10.0, 20.0, 20.0, 20.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        SCOPED_TRACE(c.bDelta);
        G(g)->arrAXIS[1].iflags = c.flags;
        kr->TRX_SetAxisUnitTypes(g, 1, 3, kNoUnit, c.bDelta);
        kr->TRX_SetAxisRange(7, 1, c.lower, c.upper, -1);
        EXPECT_DOUBLE_EQ(ay->min, c.min);
        EXPECT_DOUBLE_EQ(ay->span, c.span);
    }
    // A plot argument of 0 changes only the record.
    kr->TRX_SetAxisRange(0, 1, 1.0, 2.0, -1);
    // Still the minimum left by the last case above, while the record already holds the new range.
    EXPECT_DOUBLE_EQ(ay->min, 20.0);
    EXPECT_EQ(G(g)->arrAXIS[1].fMax, 2.0);
}

TEST_F(PlotRecordAxes, UserScalesKeepStoredRanges) {
    AXIS& x = G(g)->arrAXIS[0];
    x.iflags = kAxisUserScale;
    x.fNormalMin = x.fMin = 1.0;
    x.fNormalMax = x.fMax = 2.0;
    // With user scales the window follows the call and is fixed, but the stored normal range stays
    // at 1 to 2.
    kr->TRX_SetAxisRange(7, 0, 5.0, 9.0, -1);
    EXPECT_EQ(x.fNormalMin, 1.0);
    EXPECT_DOUBLE_EQ(plot->FindAxis("X1")->min, 5.0);
    EXPECT_TRUE(plot->FindAxis("X1")->bFixed);
    x.szText = "Time";
    // Differs from the present text in case only, which counts as the same label: text and user
    // scale stay. A really different label replaces the text and drops the user scale flag, since
    // the old range belonged to another quantity.
    kr->TRX_SetAxisLabel(g, 0, "TIME");
    EXPECT_EQ(x.szText, "Time");
    EXPECT_TRUE(x.iflags & kAxisUserScale);
    kr->TRX_SetAxisLabel(g, 0, "Pressure");
    EXPECT_EQ(x.szText, "Pressure");
    EXPECT_FALSE(x.iflags & kAxisUserScale);

    // Once the scales are set, neither the range nor the label of the Y axis is taken over. Flags
    // and colour still are, except on axis 3, whose colour stays 0.
    G(g)->bScalesSet = 1;
    kr->TRX_SetAxisRange(7, 1, 7.0, 8.0, 3);
    kr->TRX_SetAxisLabel(g, 1, "Other");
    EXPECT_NE(G(g)->arrAXIS[1].fMin, 7.0);
    EXPECT_NE(G(g)->arrAXIS[1].szText, "Other");
    kr->TRX_SetAxisStyle(g, 1, 0x40, 0xFF00FF00u);
    EXPECT_EQ(G(g)->arrAXIS[1].iflags, 0x40);
    EXPECT_EQ(G(g)->arrAXIS[1].Colour, static_cast<int>(0xFF00FF00u));
    kr->TRX_SetAxisStyle(g, 3, 0x40, 0xFF00FF00u);
    EXPECT_EQ(G(g)->arrAXIS[3].Colour, 0);
    kr->TRX_SetAxisRange(7, 4, 0.0, 1.0, -1);  // no such axis
    EXPECT_TRUE(G(g)->bUpdateZoom);
}

TEST_F(PlotRecordAxes, RangesReadBack) {
    AXIS& y = G(g)->arrAXIS[1];
    // Stored the wrong way round; the getter returns the smaller value first. While the plot is
    // zoomed, the Y range comes from the first zoom entry, but the right-hand range still comes
    // from its axis record.
    y.fMin = 9.0;
    y.fMax = 3.0;
    double lo = 0.0, hi = 0.0;
    kr->TRX_GetPlotYAxisRange(*kr, g, lo, hi);
    EXPECT_EQ(lo, 3.0);
    EXPECT_EQ(hi, 9.0);
    G(g)->bZoomed = true;
    G(g)->Zoom.dYMin[0] = 4.0;
    G(g)->Zoom.dYMax[0] = 5.0;
    kr->TRX_GetPlotYAxisRange(*kr, g, lo, hi);
    EXPECT_EQ(lo, 4.0);
    G(g)->arrAXIS[3].fNormalMin = 8.0;
    G(g)->arrAXIS[3].fNormalMax = 1.0;
    kr->TRX_GetPlotRAxisRange(g, lo, hi);
    EXPECT_EQ(lo, 1.0);
    EXPECT_EQ(hi, 8.0);
}

TEST_F(PlotRecordAxes, TimeRangeOfADatedTableIsInElapsedHours) {
    TPRPtr dated;
    ASSERT_TRUE(kr->bCreateTPR(dated, 2, 5, true));
    dated->lpColData[2]->iDataType = kColumnTypeDay;
    dated->lpColData[3]->iDataType = kColumnTypeMonth;
    dated->lpColData[4]->iDataType = kColumnTypeYear;
    // Two rows of time, pressure, day, month and year: the times are 2 and 5 hours on the same
    // date.
    const std::vector<double> rows{2.0, 1.0, 10, 4, 1900, 5.0, 1.0, 10, 4, 1900};
    ASSERT_TRUE(kr->bPutRowData(*dated, 0, 1, -1, {}, rows));
    kr->Reservoir.lpWells[0].lpTPR[3] = dated;
    const int idx[] = {1};
    ASSERT_EQ(kr->TRX_AddDatasetToPlot(7, g, dated, idx), 0);
    // The window counts in days: 0.125 day between the points equals the 3 hours between the rows.
    // Day 100 therefore stands for hour 2, and the span of 1.5 days adds 36 hours, which gives 38.
    plot->AddChannel("P", {100.0, 100.125}, {1.0, 2.0});
    plot->SetXAxisMin("X1", 100.0);
    plot->SetXAxisSpan("X1", 1.5);
    double lo = 0.0, hi = 0.0;
    kr->TRX_GetPlotTimeRange(*kr, g, lo, hi);
    EXPECT_DOUBLE_EQ(lo, 2.0);
    EXPECT_DOUBLE_EQ(hi, 38.0);
    // The window's first channel holds no points: the first date plotted is that of the next.
    plot->ClearChannels();
    plot->AddChannel("Nothing", {}, {});
    plot->AddChannel("P", {100.0, 100.125}, {1.0, 2.0});
    lo = hi = 0.0;
    kr->TRX_GetPlotTimeRange(*kr, g, lo, hi);
    EXPECT_DOUBLE_EQ(lo, 2.0);
    EXPECT_DOUBLE_EQ(hi, 38.0);
    // Nothing plotted: no date to convert from, nothing is given.
    plot->ClearChannels();
    plot->AddChannel("Nothing", {}, {});
    // Starts from -1 to show that the outputs are left alone when no channel holds a point.
    lo = hi = -1.0;
    kr->TRX_GetPlotTimeRange(*kr, g, lo, hi);
    EXPECT_EQ(lo, -1.0);
    EXPECT_EQ(hi, -1.0);
    // Without dates the window's values are returned as they are.
    for (int c = 2; c < 5; ++c) dated->lpColData[static_cast<std::size_t>(c)]->iDataType = 0;
    kr->TRX_GetPlotTimeRange(*kr, g, lo, hi);
    EXPECT_DOUBLE_EQ(lo, 100.0);
    EXPECT_DOUBLE_EQ(hi, 101.5);
}

TEST_F(PlotRecordAxes, CAndNWindowShowsOneDecadeMoreAboveEachAxis) {
    AXIS& x = G(g)->arrAXIS[0];
    AXIS& y = G(g)->arrAXIS[1];
    x.fMin = 0.0;
    x.fMax = 1.0;
    y.fMin = -1.0;
    y.fMax = 0.0;
    y.iUnitID1 = 2;  // user = 10 x internal
    // The upper exponent goes up by one before conversion. X runs from 1 to 10^2 = 100, a span of
    // 99; Y runs from 0.1 to 10 internal, which the factor 10 turns into 1 to 100.
    kr->SetCANDNAxisRange(G(g));
    EXPECT_DOUBLE_EQ(plot->FindAxis("X1")->min, 1.0);
    EXPECT_DOUBLE_EQ(plot->FindAxis("X1")->span, 99.0);
    EXPECT_DOUBLE_EQ(plot->FindAxis("Y1")->min, 1.0);
    EXPECT_DOUBLE_EQ(plot->FindAxis("Y1")->span, 99.0);
}

TEST_F(PlotRecordAxes, ScreenRangeOfAColumnOnItsOwnScaleCoversPagedTables) {
    TPRPtr paged;
    ASSERT_TRUE(kr->bCreateTPR(paged, 3, 2, false));
    ASSERT_FALSE(paged->bInMemory());
    // Row by row, so the column holds 10, 30 and 20. The largest value is in the middle row: the
    // range is right only if the paged table is read in full and not just at its ends.
    const std::vector<double> rows{0.0, 10.0, 1.0, 30.0, 2.0, 20.0};
    ASSERT_TRUE(kr->bPutRowData(*paged, 0, 2, -1, {}, rows));
    paged->lpColData[1]->iPlotData = 0x8000 | 0x1000;
    const int top = plot->GetPlotTop();
    const int bottom = top + plot->GetPlotHeight();
    double w1 = -1.0, w2 = -1.0;
    kr->TRX_ConvertScreenRangetoWorld(*kr, g, paged, 1, top, bottom, w1, w2);
    // The whole plot height covers the column's own range, and the smaller value comes first
    // although the top of the screen was passed first.
    EXPECT_DOUBLE_EQ(w1, 10.0);
    EXPECT_DOUBLE_EQ(w2, 30.0);
    paged->lpColData[1]->iPlotData = 0x8000;  // on no axis: outputs unchanged
    kr->TRX_ConvertScreenRangetoWorld(*kr, g, paged, 1, top, bottom, w1, w2);
    EXPECT_DOUBLE_EQ(w1, 10.0);
}

TEST(LineServices, EffectiveWellboreRadiusAndMultiphaseFlows) {
    // The logarithm of 0.1 is -1, so the exponent is -0.66886 - 0.91614. At 10 the cubic applies
    // with u = 1 and gives an exponent of about -0.356.
    EXPECT_NEAR(CKorvaGlobalData::dGetEffectiveWellboreRadius(0.1), std::pow(10.0, -0.66886 - 0.91614), 1e-12);
    const double u = std::log10(10.0);
    EXPECT_NEAR(CKorvaGlobalData::dGetEffectiveWellboreRadius(10.0),
                std::pow(10.0, -0.71716 + 0.648553 * u - 0.344738 * u * u + 0.057101 * u * u * u), 1e-12);
    // The cubic would give more than 1000 here, so the cut is what holds the result at 0.5. Zero
    // has no logarithm and is answered with 0.
    EXPECT_EQ(CKorvaGlobalData::dGetEffectiveWellboreRadius(1e6), 0.5);  // cut to 0.5
    EXPECT_EQ(CKorvaGlobalData::dGetEffectiveWellboreRadius(0.0), 0.0);

    CKorvaGlobalData kr;
    kr.Reservoir.lpLayers.resize(7);
    OIL_PVT& pvt = kr.Reservoir.lpLayers[0].OilPVT;
    pvt.fWaterCut = 0.2;
    pvt.fSolutionGOR = 400.0;
    pvt.fProducedGOR = 961.5;
    pvt.fOilFVF = 1.2;
    pvt.fWaterFVF = 1.0;
    pvt.fGasFVF = 0.01;
    double total = 0, water = 0, gas = 0;
    kr.GetMultiphaseFlows(total, water, gas);
    // Flows are per unit of oil: a water cut of 0.2 leaves 0.8 oil, so water is 0.2 / 0.8 = 0.25.
    // Free gas is 961.5 - 400 = 561.5, which comes out as 100. The total weights each part with
    // its volume factor, for gas 100 * 0.01 = 1.0.
    EXPECT_DOUBLE_EQ(water, 0.25);
    EXPECT_DOUBLE_EQ(gas, 100.0);
    EXPECT_DOUBLE_EQ(total, 1.2 + 0.25 + 1.0);
}

}  // namespace
}  // namespace korva
