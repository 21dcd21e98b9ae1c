// Interpretations of a real analysis: the build-up analysed on three plots is saved into an
// interpretation, changed, and loaded back; and the layer's interpretations are backed up and
// restored around a change.
#include <gtest/gtest.h>

#include "integration/session_fixture.h"

namespace korva::integration {
namespace {

class InterpretationSession : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        BuildAnalysis();
        AddThePlots();
        ASSERT_EQ(engine->GraphAt(semilog)->iNoOfDataSets, 1);
        // A radial-flow line on the semilog plot and the layer's results, then the log-log current.
        engine->TRX_AddLineToPlot(semilog, 1, test.pi, 0, -test.semilogSlope());
        ASSERT_EQ(engine->GraphAt(semilog)->iNoOfLines, 1);
        LAYER& l = Layer();
        l.RockProp.fRadialPerm = test.k;
        l.ResModel.iModelType = 1;
        engine->iCurrentPlot = loglog;
        engine->igNumInterpretations[static_cast<std::size_t>(layer)] = 2;
        engine->igCurrentInterpretation[static_cast<std::size_t>(layer)] = 1;
        before = Analysis();
        messages->ClearMessages();
        events->log.clear();
    }

    LAYER& Layer() { return engine->Reservoir.lpLayers[static_cast<std::size_t>(layer)]; }
    INTERPRETATION& Interp(int j) {
        return engine->gInterpretation[static_cast<std::size_t>(layer)][static_cast<std::size_t>(j)];
    }
    // Saves the current analysis into interpretation j, with the analysed periods as the host records them.
    void Save(int j) {
        INTERPRETATION& p = Interp(j);
        p.iAnalysisTPsSelected.assign(engine->iAnalysisTP.begin(), engine->iAnalysisTP.end());
        engine->CopyCurrentDataToInterpretation(engine->Reservoir.lpWells[static_cast<std::size_t>(well)], Layer(),
                                                *engine->lpAnalysisPlots, engine->lpRegimes, engine->iNoOfFlowRegimes,
                                                engine->AnalysisMethodsList, engine->lpRulesData, p);
    }
    void Load(int j) {
        engine->CopyInterpretationToCurrentData(engine->Reservoir.lpWells[static_cast<std::size_t>(well)], Layer(),
                                                *engine->lpAnalysisPlots, engine->lpRegimes, engine->iNoOfFlowRegimes,
                                                engine->AnalysisMethodsList, engine->lpRulesData, Interp(j), false);
    }

    struct State {
        PlotSnapshot loglog, semilog, cartesian;
        std::vector<double> lineSlopes;
        double perm = 0.0;
        int model = 0;
        bool operator==(const State&) const = default;
    };
    State Analysis() {
        State s{Snapshot(*engine, loglog), Snapshot(*engine, semilog), Snapshot(*engine, cartesian), {},
                Layer().RockProp.fRadialPerm, Layer().ResModel.iModelType};
        for (const LINE_DATA& line : engine->GraphAt(semilog)->lpLineData) s.lineSlopes.push_back(line.dSlope);
        return s;
    }
    // Another analysis: no line, other layer values, the drawdown analysed on the log-log plot.
    void ChangeTheAnalysis() {
        engine->TRX_PurgeLinesFromPlot(semilog);
        Layer().RockProp.fRadialPerm = 5.0;
        Layer().ResModel.iModelType = 3;
        ChooseTestPeriods(*engine, {0});
        engine->iCurrentPlot = loglog;
        engine->InitialiseAnalysisPlot(7);
    }

    // The log-log plot the load made shows the build-up again: its pressure change and the saved
    // axes. The interpretation keeps no time function: the new plot has its own.
    void ExpectBuildUpBack(int iGraph) {
        const PlotSnapshot s = Snapshot(*engine, iGraph);
        EXPECT_EQ(s.testPeriods, before.loglog.testPeriods);
        ASSERT_EQ(s.values.size(), 1u);
        ASSERT_EQ(s.values[0].size(), 3u);
        ASSERT_EQ(s.names.size(), 1u);
        EXPECT_EQ(s.names[0][1], before.loglog.names[0][1]);
        EXPECT_EQ(s.names[0][2], before.loglog.names[0][2]);
        EXPECT_EQ(s.values[0][1], before.loglog.values[0][1]);  // pressure change
        EXPECT_EQ(s.axes, before.loglog.axes);
    }

    State before;
};

TEST_F(InterpretationSession, LoadingTheSavedInterpretationBringsTheAnalysisBack) {
    Save(1);
    ChangeTheAnalysis();
    const State changed = Analysis();
    ASSERT_NE(changed.loglog, before.loglog);
    ASSERT_TRUE(changed.lineSlopes.empty());
    const std::size_t nPlots = engine->lpAnalysisPlots->Graphs.size();

    Load(1);
    // The build-up is analysed again; the log-log plot of the drawdown stays, and the build-up
    // comes back on a plot of its own, which the host is told to add to its tree.
    EXPECT_EQ(engine->iNoAnalysisTP, 1);
    EXPECT_EQ(engine->iAnalysisTP[0], 1);
    ASSERT_EQ(engine->lpAnalysisPlots->Graphs.size(), nPlots + 1);
    const int added = static_cast<int>(nPlots);
    EXPECT_EQ(engine->iCurrentPlot, added);
    EXPECT_EQ(events->From(engine.get()), std::vector<std::string>{"node " + std::to_string(added)});
    ExpectBuildUpBack(added);
    // The drawdown plot keeps its data (the interpretation gives every plot back its saved axes).
    EXPECT_EQ(Snapshot(*engine, loglog).values, changed.loglog.values);
    EXPECT_TRUE(SamePlot(Snapshot(*engine, semilog), before.semilog));
    EXPECT_TRUE(SamePlot(Snapshot(*engine, cartesian), before.cartesian));
    ASSERT_EQ(engine->GraphAt(semilog)->iNoOfLines, 1);
    EXPECT_EQ(engine->GraphAt(semilog)->lpLineData[0].dSlope, -test.semilogSlope());
    EXPECT_EQ(engine->GraphAt(semilog)->lpLineData[0].dIntercept, test.pi);
    EXPECT_EQ(Layer().RockProp.fRadialPerm, test.k);
    EXPECT_EQ(Layer().ResModel.iModelType, 1);
    EXPECT_TRUE(Shown().empty());

    // Loaded again with the build-up plot there: no further plot, the analysis unchanged.
    Load(1);
    EXPECT_EQ(engine->lpAnalysisPlots->Graphs.size(), nPlots + 1);
    ExpectBuildUpBack(added);
}

TEST_F(InterpretationSession, SavedAndLoadedWithoutAChangeIsTheSameAnalysis) {
    Save(1);
    Layer().RockProp.fRadialPerm = 5.0;
    engine->TRX_PurgeLinesFromPlot(semilog);
    Load(1);
    EXPECT_EQ(engine->lpAnalysisPlots->Graphs.size(), 3u);
    EXPECT_EQ(engine->iCurrentPlot, loglog);
    EXPECT_EQ(Analysis(), before);
    EXPECT_TRUE(events->From(engine.get()).empty());
    EXPECT_TRUE(Shown().empty());
}

TEST_F(InterpretationSession, BackupAndRestoreOfTheLayersInterpretations) {
    Save(0);
    Save(1);
    std::vector<INTERPRETATION> backup;
    const int n = engine->igNumInterpretations[static_cast<std::size_t>(layer)];
    engine->BackupLayerInterpretations(engine->gInterpretation[static_cast<std::size_t>(layer)], backup, n);
    ASSERT_EQ(backup.size(), 2u);

    // The user changes the analysis and saves it over interpretation 2, then cancels.
    ChangeTheAnalysis();
    Save(1);
    EXPECT_EQ(Interp(1).lpLayer.RockProp.fRadialPerm, 5.0);
    EXPECT_EQ(Interp(1).iNoOfLinesArray[static_cast<std::size_t>(semilog)], 0);
    engine->RestoreLayerInterpretations(&engine->gInterpretation[static_cast<std::size_t>(layer)], backup, n);
    EXPECT_EQ(Interp(1).lpLayer.RockProp.fRadialPerm, test.k);
    EXPECT_EQ(Interp(1).iNoOfLinesArray[static_cast<std::size_t>(semilog)], 1);
    EXPECT_EQ(Interp(1).iTP, 1);

    // The restored interpretation is the analysis it was saved from.
    Load(1);
    ExpectBuildUpBack(static_cast<int>(engine->lpAnalysisPlots->Graphs.size()) - 1);
    EXPECT_EQ(Layer().RockProp.fRadialPerm, test.k);
    ASSERT_EQ(engine->GraphAt(semilog)->iNoOfLines, 1);
    EXPECT_EQ(engine->GraphAt(semilog)->lpLineData[0].dSlope, -test.semilogSlope());
}

}  // namespace
}  // namespace korva::integration
