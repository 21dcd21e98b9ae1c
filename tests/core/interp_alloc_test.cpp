/*
 * Checks how the engine prepares interpretation records and generated data sets, and what a reset
 * clears or keeps. The start-up test looks at a new engine, while the InterpTest cases first dirty
 * the records, plots or flags and then call one of the initialise or allocate methods. Two rules
 * recur: memory already sized or filled is kept where possible, and the point count, not the
 * length of a series, tells how much of it is in use. Dataset indexes use -1 for none, since 0 is
 * a valid dataset.
 */
#include <gtest/gtest.h>

#include "core/interp_fixture.h"
#include "core/interpretations_util.h"
#include "core/startup_fixture.h"

namespace korva::test {
namespace {

using StartUpInterp = StartUpTest;

TEST_F(StartUpInterp, NamesCountsAndEmptyTraceListsAfterStartUp) {
    auto kr = MakeEngine();
    ASSERT_EQ(kr->gInterpretation.size(), 7u);
    for (std::size_t i = 0; i < 7; ++i) {
        // Six records exist in each of the seven groups, but only the first counts as in use, and
        // it is the current one.
        EXPECT_EQ(kr->igNumInterpretations[i], 1);
        EXPECT_EQ(kr->igCurrentInterpretation[i], 0);
        ASSERT_EQ(kr->gInterpretation[i].size(), 6u);
        for (std::size_t j = 0; j < 6; ++j) {
            const INTERPRETATION& p = kr->gInterpretation[i][j];
            EXPECT_EQ(p.szName, "Interpretation " + std::to_string(j + 1));
            EXPECT_TRUE(p.lpQMatchTestTPRs.empty());
            EXPECT_EQ(p.lpRegimes.size(), 10u);
            EXPECT_EQ(p.GenerateParameters.size(), 5u);
            EXPECT_EQ(p.RulesData.Lines.size(), 9u);
        }
    }
    // The start-up holder's interpretation, named with its leading blank, then the list emptied.
    ASSERT_EQ(kr->LayerInterpretations._Interpretations.size(), 1u);
    EXPECT_EQ(kr->LayerInterpretations._Interpretations[0].szName, " Interpretation 1");
    EXPECT_TRUE(kr->InterpList.empty());

    // Filled only once.
    kr->gInterpretation[3][2].szName = "kept";
    // The name and the count are both changed, so a second call that refilled the list would
    // overwrite at least one of them.
    kr->igNumInterpretations[3] = 4;
    kr->InitialiseInterpretations(kr->gInterpretation, 7, 6);
    EXPECT_EQ(kr->gInterpretation[3][2].szName, "kept");
    EXPECT_EQ(kr->igNumInterpretations[3], 4);
}

TEST_F(InterpTest, HeldRecordKeepsItsRulesStateAndNullIsRefused) {
    INTERPRETATION p;
    // A single regime stands in for state already held. The call must neither refill nor resize
    // this vector, while the name is still set from the zero-based index: 4 becomes number 5.
    p.RulesData.Regimes = {7};
    ASSERT_TRUE(kr->InitialiseInterpretation(&p, 4));
    EXPECT_EQ(p.szName, " Interpretation 5");
    EXPECT_EQ(p.RulesData.Regimes, std::vector<int>{7});
    EXPECT_EQ(p.fKCommingled.size(), 2u);
    EXPECT_FALSE(kr->InitialiseInterpretation(nullptr, 0));
}

// A series is sized to n + 10001 for the run's n points, and grows when a later run needs more.
TEST_F(InterpTest, SeriesSizingRule) {
    GEN_DATA set;
    ASSERT_TRUE(set.InitializeGenerateData());
    ASSERT_TRUE(kr->bInitGenerate(set, 7));
    for (auto* s : {&set.dPressure, &set.dRate, &set.dTime, &set.dDownholeRate, &set.lpDarcySkin, &set.lpNonDarcySkin,
                    &set.lpWellboreStorage, &set.lpRwEffective, &set.lpLambda})
        EXPECT_EQ(s->size(), 10101u);
    // A marked value shows that growing the series keeps its contents. The first run has 100
    // points, so 100 + 10001 = 10101 entries, and the next needs 1000 + 10001 = 11001.
    set.dPressure[5] = 42.0;
    kr->bgDoingPDATypecurves = true;
    ASSERT_TRUE(kr->bInitGenerate(set, 8));  // a production-data type-curve run: 1000 points
    EXPECT_EQ(set.dTime.size(), 11001u);
    EXPECT_EQ(set.lpLambda.size(), 11001u);
    EXPECT_EQ(set.dPressure[5], 42.0);
    ASSERT_TRUE(kr->bInitGenerate(set, 7));  // a shorter run keeps the longer series
    EXPECT_EQ(set.dTime.size(), 11001u);
    // Sizing a series adds no points, so the count stays 0 however long the vectors are.
    EXPECT_EQ(set.iNoOfPoints, 0);
}

TEST_F(InterpTest, RunResetZeroesTheModelButKeepsCustomerAndCommingledParts) {
    GEN_DATA& set = kr->lpOtherGenerateSet;
    // Each value differs from its reset state, so the checks can tell cleared fields from kept
    // ones. Porosity survives along with the customer and commingled values.
    set.iNoOfPoints = 50;
    set.ModelParameters.dPermeability = 12.0;
    set.ModelParameters.dV2 = 3.0;
    set.ModelParameters.iL4Type = 2;
    set.ModelParameters.iGenBoundType = 5;
    set.ModelParameters.dCustomerParameters[3] = 9.0;
    set.ModelParameters.lpCommingledExtra[1].dSkin = 4.0;
    set.ModelParameters.dPorosity = 0.2;
    kr->bgUseGenerateDefaultParameters = true;
    kr->igDefaultTimes = 3;
    ASSERT_TRUE(kr->AllocatGenerate(set, 100));
    const GEN_MODEL_DATA& m = set.ModelParameters;
    EXPECT_EQ(set.iNoOfPoints, 0);
    EXPECT_EQ(m.dPermeability, 0.0);
    EXPECT_EQ(m.dV2, 0.0);
    EXPECT_EQ(m.iL4Type, 0);
    EXPECT_EQ(m.iGenBoundType, 0);
    EXPECT_EQ(m.dCustomerParameters[3], 9.0);
    EXPECT_EQ(m.lpCommingledExtra[1].dSkin, 4.0);
    EXPECT_EQ(m.dPorosity, 0.2);
    EXPECT_FALSE(kr->bgUseGenerateDefaultParameters);
    EXPECT_EQ(kr->igDefaultTimes, 0);
    // The DST set was not passed to the call, yet it is sized too, to 100 + 10001 entries.
    EXPECT_EQ(kr->lpDSTGenerateSet.dPressure.size(), 10101u);
}

TEST_F(InterpTest, FirstResetWithoutPlotEmptiesTheFourSetsAndSizesTwo) {
    for (auto* s : {&kr->lpOtherGenerateSet, &kr->lpBRMGen0Set, &kr->lpBackupGenerateSet, &kr->lpDSTGenerateSet})
        s->iNoOfPoints = 7;
    kr->igDSTDataset = 4;
    kr->gQMControl.iNoOfQMPlots = 3;
    ASSERT_TRUE(kr->bInitialiseGenerate(true, kr->lpOtherGenerateSet));
    for (auto* s : {&kr->lpOtherGenerateSet, &kr->lpBRMGen0Set, &kr->lpBackupGenerateSet, &kr->lpDSTGenerateSet})
        EXPECT_EQ(s->iNoOfPoints, 0);
    EXPECT_EQ(kr->lpOtherGenerateSet.dTime.size(), 10101u);
    EXPECT_EQ(kr->lpDSTGenerateSet.dTime.size(), 10101u);
    // All four sets lose their point count, but only the working set and the DST set get storage.
    // This one stays unallocated.
    EXPECT_TRUE(kr->lpBRMGen0Set.dTime.empty());
    EXPECT_EQ(kr->igDSTDataset, -1);
    EXPECT_EQ(kr->gQMControl.iNoOfQMPlots, 0);
}

TEST_F(InterpTest, ResetWithCurrentPlotDropsEarlierRunsOfEveryPlot) {
    const int a = AddPlot(7), b = AddPlot(3);
    std::vector<std::shared_ptr<TPR_DATA>> kept;
    // Both plots get five traces so that the reset can be seen to reach every plot, not just the
    // current one. Slot 0 must survive and slots 1 to 4 must be emptied.
    for (int g : {a, b})
        for (int k = 0; k < 5; ++k) kr->GraphAt(g)->QMControl.lpTPR[static_cast<std::size_t>(k)] = Trace(3);
    kr->GraphAt(a)->QMControl.iNoOfQMPlots = 4;
    ASSERT_TRUE(kr->bInitialiseGenerate(false, kr->lpOtherGenerateSet));
    for (int g : {a, b}) {
        const auto& slots = kr->GraphAt(g)->QMControl.lpTPR;
        EXPECT_TRUE(HoldsTrace(slots[0]));
        for (int k = 1; k < 5; ++k) EXPECT_FALSE(slots[static_cast<std::size_t>(k)]);
    }
    EXPECT_EQ(kr->GraphAt(a)->QMControl.iNoOfQMPlots, 0);
}

// The plain reset removes the generated datasets of the current plot; the reset for several
// interpretations only forgets their indexes.
TEST_F(InterpTest, GeneratedDatasetsRemovedOrForgotten) {
    for (bool bMultiple : {false, true}) {
        SCOPED_TRACE(bMultiple);
        // The second pass needs an empty plot list as well, otherwise datasets left by the first
        // would shift the indexes and counts checked below.
        kr->lpAnalysisPlots->Graphs.clear();
        kr->iCurrentPlot = -1;
        const int p = AddPlot(7);
        auto g = kr->GraphAt(p);
        const std::vector<int> cols{1};
        // The measured data must be dataset 0, because the checks below expect it to survive both
        // resets in that place. The generated traces follow it as datasets 1 and 2.
        ASSERT_EQ(kr->TRX_AddDatasetToPlot(7, p, analysis, cols), 0);  // the data
        auto gen1 = Trace(2), gen2 = Trace(2);
        g->igCartesianDataset = kr->TRX_AddDatasetToPlot(7, p, gen1, cols);
        g->igLoglogDataset = kr->TRX_AddDatasetToPlot(7, p, gen2, cols);
        g->bgShowLoglog = false;
        kr->bgShowDST = true;
        if (bMultiple)
            ASSERT_TRUE(kr->bInitialiseGenerate(kr->lpOtherGenerateSet));
        else
            ASSERT_TRUE(kr->AllocatGenerate(kr->lpOtherGenerateSet, 100));
        // Forgetting leaves the data and both generated sets, 3 in all, while removing leaves only
        // the data. The two indexes become -1 either way, so no later step can follow them to a
        // removed or outdated dataset.
        EXPECT_EQ(g->iNoOfDataSets, bMultiple ? 3 : 1);
        EXPECT_EQ(g->lpDataSets[0].lpPlotData[0], analysis->lpColData[0]);
        EXPECT_EQ(g->igCartesianDataset, -1);
        EXPECT_EQ(g->igLoglogDataset, -1);
        EXPECT_TRUE(g->bgShowLoglog);
        EXPECT_TRUE(g->bgShowTypeCurve);
        EXPECT_FALSE(kr->bgShowDST);
    }
}

}  // namespace
}  // namespace korva::test
