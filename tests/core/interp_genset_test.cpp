#include <gtest/gtest.h>

#include <cmath>

#include "core/interp_fixture.h"
#include "support/missing_value.h"

namespace korva::test {
namespace {

void FillSet(GEN_DATA& set, std::vector<double> t, std::vector<double> p, double p0) {
    set.iNoOfPoints = static_cast<int>(t.size());
    set.dTime = std::move(t);
    set.dPressure = std::move(p);
    set.dRate.assign(set.dTime.size(), 0.0);
    set.dP0 = p0;
}

// The current generated set appears on the current plot in its coordinates and replaces the
// plot's earlier generated dataset.
TEST_F(InterpTest, SimulatedDataReplacesThePlotsGeneratedDataset) {
    const int p = AddPlot(7);
    auto g = kr->GraphAt(p);
    const std::vector<int> cols{1};
    kr->TRX_AddDatasetToPlot(7, p, analysis, cols);
    // Radial flow: dp = 100 ln t + 1000, a derivative of 100.
    std::vector<double> t{0.1, 1.0, 10.0, 100.0}, pr;
    for (double x : t) pr.push_back(5000.0 - (100.0 * std::log(x) + 1000.0));
    FillSet(kr->lpOtherGenerateSet, t, pr, 5000);
    kr->DisplaySimulatedData(-1);
    ASSERT_EQ(g->igLoglogDataset, 1);
    ASSERT_EQ(g->iNoOfDataSets, 2);
    auto first = g->lpGenLoglogTPR;
    ASSERT_TRUE(first);
    EXPECT_EQ(first->lNoOfDataRows, 4);
    EXPECT_DOUBLE_EQ(Cell(*first, 1, 0), 0.0);                // log10 of 1 h
    EXPECT_DOUBLE_EQ(Cell(*first, 1, 1), 3.0);                 // log10 of the pressure change
    EXPECT_NEAR(Cell(*first, 1, 2), 2.0, 1e-12);               // log10 of the derivative
    EXPECT_EQ(g->lpDataSets[1].lpPlotData.size(), 3u);

    FillSet(kr->lpOtherGenerateSet, {1.0, 2.0}, {4900, 4800}, 5000);
    kr->DisplaySimulatedData(-1);
    EXPECT_EQ(g->iNoOfDataSets, 2);
    EXPECT_EQ(g->igLoglogDataset, 1);
    EXPECT_EQ(first->iNoOfDataColumns, 0);  // the earlier table is released
    EXPECT_EQ(g->lpGenLoglogTPR->lNoOfDataRows, 2);
    EXPECT_EQ(g->lpDataSets[1].lpPlotData[0], g->lpGenLoglogTPR->lpColData[0]);
}

TEST_F(InterpTest, SimulatedDataInCartesianAndDSTCoordinates) {
    struct Case { int type; double x1; };
    for (const Case c : {Case{2, 13.0}, Case{1, 13.0}, Case{4, 2.0}, Case{3, std::log10(4.0)}}) {
        SCOPED_TRACE(c.type);
        kr->lpAnalysisPlots->Graphs.clear();
        kr->iCurrentPlot = -1;
        AddPlot(c.type);
        GEN_DATA& set = c.type == 1 ? kr->lpDSTGenerateSet : kr->lpOtherGenerateSet;
        FillSet(set, {0.0, 4.0}, {5000, 4800}, 5000);
        set.dT0 = 9.0;
        kr->DisplaySimulatedData(-1);
        auto g = kr->CurrentGraph();
        const int idx = c.type == 1 ? g->igDSTDataset : c.type == 2 ? g->igCartesianDataset
                        : c.type == 3 ? g->igSemilogDataset : g->igSquareDataset;
        ASSERT_EQ(idx, 0);
        auto table = c.type == 1 ? g->lpGenDSTTPR : c.type == 2 ? g->lpGenCartesianTPR
                     : c.type == 3 ? g->lpGenSemilogTPR : g->lpGenSquareTPR;
        ASSERT_TRUE(table);
        EXPECT_DOUBLE_EQ(Cell(*table, 1, 0), c.x1);
        EXPECT_EQ(Cell(*table, 1, 1), 4800.0);
        if (c.type == 3) {
            EXPECT_TRUE(IsMissing(Cell(*table, 0, 0)));  // no logarithm of zero time
        }
    }
}

TEST_F(InterpTest, ModelCopyWithAndWithoutFluidAndRockValues) {
    GEN_MODEL_DATA src, dst;
    src.InitializeModelData();
    dst.InitializeModelData();
    src.dSkin = 2.0;
    src.iGenBoundType = 3;
    src.iL2Type = 1;
    src.dPorosity = 0.3;
    src.lpCommingledExtra[4].dPermeability = 6.0;
    src.dCustomerParameters.clear();  // none: the destination keeps its own
    dst.dCustomerParameters[0] = 8.0;
    dst.dPorosity = 0.1;
    EXPECT_TRUE(kr->CopyQMModelData(src, dst, false));
    EXPECT_EQ(dst.dSkin, 2.0);
    EXPECT_EQ(dst.dPorosity, 0.1);
    EXPECT_EQ(dst.dCustomerParameters[0], 8.0);
    EXPECT_EQ(dst.lpCommingledExtra[4].dPermeability, 6.0);
    EXPECT_FALSE(dst.bIsNull);
    EXPECT_EQ(kr->iGenBoundType, 3);
    EXPECT_EQ(kr->igTempL2Type, 1);
    kr->CopyQMModelData(src, dst, true);
    EXPECT_EQ(dst.dPorosity, 0.3);
}

TEST_F(InterpTest, BackupAndDestroyOfGeneratedSets) {
    GEN_DATA src, dst;
    EXPECT_FALSE(kr->bBackupGenerate(src, dst));  // no points: nothing copied
    FillSet(src, {1, 2}, {3, 4}, 5);
    src.dDownholeRate = {7, 7};
    src.ModelParameters.dSkin = 1.5;
    ASSERT_TRUE(kr->bBackupGenerate(src, dst));
    src.dPressure[0] = 0.0;
    EXPECT_EQ(dst.dPressure, (std::vector<double>{3, 4}));
    EXPECT_EQ(dst.dDownholeRate, (std::vector<double>{7, 7}));
    EXPECT_EQ(dst.ModelParameters.dSkin, 1.5);
    EXPECT_EQ(dst.iNoOfPoints, 2);

    QM_CONTROL c;
    c.InitializeQMData();
    EXPECT_FALSE(kr->bDestroyGenData(c, 1));  // no pressure array
    EXPECT_FALSE(kr->bDestroyGenData(c, 9));
    c.lpGenSet[1] = dst;
    EXPECT_TRUE(kr->bDestroyGenData(c, 1));
    EXPECT_EQ(c.lpGenSet[1].iNoOfPoints, 0);
    EXPECT_TRUE(c.lpGenSet[1].dTime.empty());
    EXPECT_EQ(c.lpGenSet[1].dDownholeRate.size(), 2u);
}

TEST_F(InterpTest, CompletedQuickMatchResetsTheSkipFilters) {
    kr->aiFilterSkipIndex = {1, 2, 3};
    kr->SetQMCompletedResetTC(false);
    EXPECT_FALSE(kr->bQMCompletedResetTC);
    EXPECT_EQ(kr->aiFilterSkipIndex, (std::vector<int>{1, 2, 3}));
    kr->SetQMCompletedResetTC(true);
    EXPECT_TRUE(kr->bQMCompletedResetTC);
    EXPECT_EQ(kr->aiFilterSkipIndex, (std::vector<int>{0, 0, 0}));
}

}  // namespace
}  // namespace korva::test
