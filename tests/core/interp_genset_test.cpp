#include <gtest/gtest.h>

#include <cmath>

#include "core/interp_fixture.h"
#include "core/interpretations_util.h"
#include "support/missing_value.h"

namespace korva::test {
namespace {

void FillSet(GEN_DATA& set, std::vector<double> t, std::vector<double> p, std::vector<double> q = {}) {
    set.iNoOfPoints = static_cast<int>(t.size());
    set.iPivot = 0;
    set.dTime = std::move(t);
    set.dPressure = std::move(p);
    set.dRate = q.empty() ? std::vector<double>(set.dTime.size(), 0.0) : std::move(q);
}

// The current generated set appears on the current plot in its coordinates and replaces the
// plot's earlier generated dataset.
TEST_F(InterpTest, SimulatedDataReplacesThePlotsGeneratedDataset) {
    const int p = AddPlot(7);
    auto g = kr->GraphAt(p);
    const std::vector<int> cols{1};
    kr->TRX_AddDatasetToPlot(7, p, analysis, cols);
    // A drawdown from 5000 at 100 from the pivot row at t = 0, radial flow: dp = 100 ln t + 1000,
    // a derivative of 100.
    std::vector<double> t{0.0, 0.1, 1.0, 10.0, 100.0}, pr{5000.0};
    for (std::size_t i = 1; i < t.size(); ++i) pr.push_back(5000.0 - (100.0 * std::log(t[i]) + 1000.0));
    FillSet(kr->lpOtherGenerateSet, t, pr, {0, 100, 100, 100, 100});
    kr->DisplaySimulatedData(-1);
    ASSERT_EQ(g->igLoglogDataset, 1);
    ASSERT_EQ(g->iNoOfDataSets, 2);
    auto first = g->lpGenLoglogTPR;
    ASSERT_TRUE(first);
    EXPECT_EQ(first->lNoOfDataRows, 4);                        // the rows after the pivot
    EXPECT_DOUBLE_EQ(Cell(*first, 1, 0), 0.0);                 // log10 of 1 h
    EXPECT_DOUBLE_EQ(Cell(*first, 1, 1), 3.0);                 // log10 of the pressure change
    EXPECT_NEAR(Cell(*first, 1, 2), 2.0, 1e-12);               // log10 of the derivative
    EXPECT_EQ(g->lpDataSets[1].lpPlotData.size(), 3u);

    FillSet(kr->lpOtherGenerateSet, {0.0, 1.0, 2.0}, {5000, 4900, 4800}, {0, 100, 100});
    kr->DisplaySimulatedData(-1);
    EXPECT_EQ(g->iNoOfDataSets, 2);
    EXPECT_EQ(g->igLoglogDataset, 1);
    EXPECT_EQ(first->iNoOfDataColumns, 0);  // the earlier table is released
    EXPECT_EQ(g->lpGenLoglogTPR->lNoOfDataRows, 2);
    EXPECT_EQ(g->lpDataSets[1].lpPlotData[0], g->lpGenLoglogTPR->lpColData[0]);
}

// The quick-match dialog's reset forgets the generated dataset's index and leaves the curve on the
// plot; whatever takes the generated table down next takes that curve with it, and the reset
// before a new run removes it.
TEST_F(InterpTest, CurveLeftByTheResetGoesWithItsTable) {
    enum class Next { kShowAgain, kLoadRun, kNewRun };
    for (const Next next : {Next::kShowAgain, Next::kLoadRun, Next::kNewRun}) {
        SCOPED_TRACE(static_cast<int>(next));
        kr->lpAnalysisPlots->Graphs.clear();
        kr->iCurrentPlot = -1;
        const int p = AddPlot(7);
        auto g = kr->GraphAt(p);
        const std::vector<int> cols{1};
        kr->TRX_AddDatasetToPlot(7, p, analysis, cols);
        FillSet(kr->lpOtherGenerateSet, {0.0, 1.0, 2.0}, {5000, 4900, 4800}, {0, 100, 100});
        kr->DisplaySimulatedData(-1);
        ASSERT_EQ(g->igLoglogDataset, 1);
        auto first = g->lpGenLoglogTPR;
        ASSERT_TRUE(kr->bInitialiseGenerate(kr->lpOtherGenerateSet));
        EXPECT_EQ(g->igLoglogDataset, -1);
        ASSERT_EQ(g->iNoOfDataSets, 2);  // the curve stays
        if (next == Next::kShowAgain) {
            FillSet(kr->lpOtherGenerateSet, {0.0, 1.0, 2.0, 3.0}, {5000, 4900, 4800, 4750}, {0, 100, 100, 100});
            kr->DisplaySimulatedData(-1);
            ASSERT_EQ(g->iNoOfDataSets, 2);
            ASSERT_EQ(g->igLoglogDataset, 1);
            EXPECT_EQ(g->lpDataSets[1].lpPlotData[0], g->lpGenLoglogTPR->lpColData[0]);
        } else if (next == Next::kLoadRun) {
            kr->CopyInterpretationToCurrentQM(Interp(0));
            EXPECT_FALSE(g->lpGenLoglogTPR);
            EXPECT_EQ(g->iNoOfDataSets, 1);
        } else {
            ASSERT_TRUE(kr->bInitialiseGenerate(false, kr->lpOtherGenerateSet));
            EXPECT_EQ(g->lpGenLoglogTPR, first);  // the table stays, its curve goes
            EXPECT_EQ(g->iNoOfDataSets, 1);
        }
        EXPECT_EQ(first->iNoOfDataColumns == 0, next != Next::kNewRun);
        ExpectEveryDatasetHasItsTable();
    }
}

// The generated dataset's index names its dataset whatever else leaves the plot, so the resets
// take the generated curve down and never a dataset of the host's.
TEST_F(InterpTest, GeneratedDatasetIndexFollowsTheOtherDatasets) {
    const int p = AddPlot(7);
    auto g = kr->GraphAt(p);
    WELL& w = kr->Reservoir.lpWells[0];
    w.lpTPR[1] = Trace(2);
    w.iNoOfTPR = 2;
    const auto host = w.lpTPR[1];
    const std::vector<int> cols{1};
    auto show = [&] {
        FillSet(kr->lpOtherGenerateSet, {0.0, 1.0, 2.0}, {5000, 4900, 4800}, {0, 100, 100});
        kr->DisplaySimulatedData(-1);
    };
    auto isHost = [&](std::size_t d) { return g->lpDataSets[d].lpPlotData[0] == host->lpColData[0]; };

    kr->TRX_AddDatasetToPlot(7, p, analysis, cols);
    show();
    kr->TRX_AddDatasetToPlot(7, p, host, cols);
    kr->TRX_RemoveDatasetFromPlot(7, 0);
    EXPECT_EQ(g->igLoglogDataset, 0);
    ASSERT_TRUE(kr->bInitialiseGenerate(false, kr->lpOtherGenerateSet));  // removes the generated curve
    ASSERT_EQ(g->iNoOfDataSets, 1);
    EXPECT_TRUE(isHost(0));

    // A purge leaves no index naming a dataset.
    show();
    kr->TRX_PurgeDataSets(0);
    for (const auto& k : kGenDatasetKinds) EXPECT_EQ((*g).*(k.index), -1) << k.iPlotType;
    kr->TRX_AddDatasetToPlot(7, p, analysis, cols);
    kr->TRX_AddDatasetToPlot(7, p, host, cols);
    show();
    ASSERT_EQ(g->iNoOfDataSets, 3);
    EXPECT_TRUE(isHost(1));
    EXPECT_EQ(g->igLoglogDataset, 2);
    ExpectEveryDatasetHasItsTable();
}

// Elapsed time counts from the pivot on the analysis plots; the DST plot shows every row on the
// analysis table's clock, dT0 + time, with the pressure as generated.
TEST_F(InterpTest, SimulatedDataInCartesianAndDSTCoordinates) {
    struct Case { int type; int row; double x; double y; };
    for (const Case c : {Case{2, 0, 4.0, 4800.0}, Case{1, 2, 15.0, 4800.0}, Case{4, 0, 2.0, 4800.0},
                         Case{3, 0, std::log10(4.0), 4800.0}, Case{1, 0, 9.0, 5100.0}}) {
        SCOPED_TRACE(c.type);
        kr->lpAnalysisPlots->Graphs.clear();
        kr->iCurrentPlot = -1;
        AddPlot(c.type);
        GEN_DATA& set = c.type == 1 ? kr->lpDSTGenerateSet : kr->lpOtherGenerateSet;
        FillSet(set, {-2.0, 0.0, 4.0}, {5100, 5000, 4800}, {0, 50, 0});
        set.iPivot = 1;
        set.dT0 = 11.0;
        kr->DisplaySimulatedData(-1);
        auto g = kr->CurrentGraph();
        const int idx = c.type == 1 ? g->igDSTDataset : c.type == 2 ? g->igCartesianDataset
                        : c.type == 3 ? g->igSemilogDataset : g->igSquareDataset;
        ASSERT_EQ(idx, 0);
        auto table = c.type == 1 ? g->lpGenDSTTPR : c.type == 2 ? g->lpGenCartesianTPR
                     : c.type == 3 ? g->lpGenSemilogTPR : g->lpGenSquareTPR;
        ASSERT_TRUE(table);
        EXPECT_EQ(table->lNoOfDataRows, c.type == 1 ? 3 : 1);
        EXPECT_DOUBLE_EQ(Cell(*table, c.row, 0), c.x);
        EXPECT_EQ(Cell(*table, c.row, 1), c.y);
    }
}

// A generated series identical to the measured test period (its history, pivot and response)
// lies exactly on the measured analysis dataset of the plot, whatever its time function, the
// pressure transform or the smoothing of the derivative.
class SimulatedOnMeasured : public InterpTest {
protected:
    void SetUp() override {
        InterpTest::SetUp();
        // Two drawdown rates, then a build-up; times log-spaced within each period.
        std::vector<double> t{0.0}, p{5000.0}, q{200.0};
        auto f = [](double x) { return x > 0.0 ? 0.4 * std::log(1.0 + x / 0.02) : 0.0; };
        auto pressure = [&](double x) {
            return 5000.0 - 200.0 * f(x) - 100.0 * f(x - 5.0) + 300.0 * f(x - 12.0);
        };
        auto period = [&](double start, double length, double rate) {
            for (double e = -2.0; e <= std::log10(length) + 1e-9; e += 0.1) {
                t.push_back(start + std::pow(10.0, e));
                p.push_back(pressure(t.back()));
                q.push_back(rate);
            }
        };
        period(0.0, 5.0, 200.0);
        period(5.0, 7.0, 300.0);
        period(12.0, 20.0, 0.0);
        std::shared_ptr<TPR_DATA> a;
        ASSERT_TRUE(kr->bCreateTPR(a, static_cast<std::int64_t>(t.size()), 3, true));
        a->iPressureColumn = 1;
        a->iRateColumn = 2;
        for (int c = 0; c < 3; ++c) {
            const std::vector<double>& v = c == 0 ? t : (c == 1 ? p : q);
            ASSERT_TRUE(kr->bPutRowData(*a, 0, static_cast<std::int64_t>(t.size()) - 1, 1, std::span<const int>(&c, 1), v));
        }
        kr->Reservoir.lpWells[0].lpTPR[0] = a;
        kr->iAnalysisTP.fill(0);
        kr->iAnalysisTP[0] = 2;  // the build-up
        kr->iNoAnalysisTP = 1;
        ASSERT_TRUE(kr->bValidateTPRforAnalysis(false));
    }
    std::vector<double> Column(TPR_DATA& t, int c) {
        std::vector<double> v(static_cast<std::size_t>(t.lNoOfDataRows));
        EXPECT_TRUE(kr->bGetRowData(t, 0, t.lNoOfDataRows - 1, 1, c, v));
        return v;
    }
    // The generated set of the current run: the working table of the analysed test period.
    void GenerateTheMeasuredPeriod() {
        ASSERT_TRUE(kr->lpTestTPR);
        TPR_DATA& w = *kr->lpTestTPR;
        GEN_DATA& set = kr->lpOtherGenerateSet;
        set.dTime = Column(w, 0);
        set.dPressure = Column(w, 1);
        set.dRate = Column(w, 2);
        set.iNoOfPoints = static_cast<int>(w.lNoOfDataRows);
        set.iPivot = static_cast<int>(w.lPivotPoint);
        set.dT0 = 0.0;
    }
};

TEST_F(SimulatedOnMeasured, GeneratedSeriesLiesExactlyOnTheMeasuredDataset) {
    struct Case { int iPlotType; int iTimeAxis; int iPseudo; double dL; int iShownOn; };
    std::vector<Case> cases;
    for (int f = 0; f <= 10; ++f) cases.push_back({7, f, 0, 0.1, 7});
    cases.push_back({7, 3, 1, 0.0, 7});   // pressure squared
    cases.push_back({7, 7, 0, 0.3, 8});   // the type-curve plot takes the log-log transform
    for (int f : {0, 1, 2, 3}) cases.push_back({3, f, 0, 0.0, 3});
    cases.push_back({3, 3, 1, 0.0, 3});
    cases.push_back({2, 0, 1, 0.0, 2});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "plot " << c.iPlotType << " time " << c.iTimeAxis << " pseudo " << c.iPseudo
                                        << " on " << c.iShownOn);
        kr->lpAnalysisPlots->Graphs.clear();
        kr->lpLogLogTPR.clear();
        kr->lpSemilogTPR.clear();
        kr->lpCartesianTPR.clear();
        kr->iCurrentPlot = -1;
        kr->iPseudoPressureType = c.iPseudo;
        kr->fSmoothingConsts.assign(5, 0.0);
        kr->fSmoothingConsts[1] = c.dL;
        const int measuredPlot = AddPlot(c.iPlotType);
        kr->GraphAt(measuredPlot)->iTimeAxis = c.iTimeAxis;
        kr->InitialiseAnalysisPlot(c.iPlotType);
        ASSERT_EQ(kr->GraphAt(measuredPlot)->iTimeAxis, c.iTimeAxis);
        auto& list = c.iPlotType == 7 ? kr->lpLogLogTPR : c.iPlotType == 3 ? kr->lpSemilogTPR : kr->lpCartesianTPR;
        ASSERT_EQ(list.size(), 1u);
        TPR_DATA& measured = *list[0];
        if (c.iShownOn != c.iPlotType) {
            kr->iCurrentPlot = AddPlot(c.iShownOn);
            kr->CurrentGraph()->iTimeAxis = c.iTimeAxis;
        }

        GenerateTheMeasuredPeriod();
        kr->DisplaySimulatedData(-1);
        const GenDatasetKind* kind = GenDatasetKindOf(c.iShownOn);
        auto generated = (*kr->CurrentGraph()).*(kind->table);
        ASSERT_TRUE(generated);
        ASSERT_GE((*kr->CurrentGraph()).*(kind->index), 0);
        ASSERT_EQ(generated->lNoOfDataRows, measured.lNoOfDataRows);
        std::vector<std::pair<int, int>> columns{{0, 0}, {1, 1}};
        if (c.iPlotType == 7) columns.push_back({4, 2});  // the derivative
        for (auto [m, g] : columns) {
            const std::vector<double> want = Column(measured, m), got = Column(*generated, g);
            int valid = 0;
            for (std::size_t r = 0; r < want.size(); ++r) {
                if (IsMissing(want[r])) {
                    EXPECT_TRUE(IsMissing(got[r])) << "column " << g << " row " << r;
                } else {
                    EXPECT_EQ(got[r], want[r]) << "column " << g << " row " << r;
                    ++valid;
                }
            }
            // From the initial pressure (codes 8-10) a build-up's change falls: no log derivative.
            if (g != 2 || c.iTimeAxis < 8) {
                EXPECT_GT(valid, 10) << "column " << g;
            }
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
    FillSet(src, {1, 2}, {3, 4});
    src.dP0 = 5;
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
