// Analysis-plot services on the engine: derivative of a table, plot emptiness, dataset names and
// time-function validation.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/CKorvaGlobalData.h"
#include "core/records_plot.h"
#include "data/paging_file.h"
#include "data/tpr_records.h"
#include "plots/bourdet_derivative.h"
#include "plots/exponential_integral.h"
#include "support/missing_value.h"

namespace korva {
namespace {

class PlotsEngineTest : public ::testing::Test {
protected:
    TPRPtr MakeTable(const std::vector<std::vector<double>>& columns, int extraColumns = 0, bool inMem = true) {
        TPRPtr t;
        const int rows = static_cast<int>(columns[0].size());
        const int cols = static_cast<int>(columns.size()) + extraColumns;
        EXPECT_TRUE(engine.bCreateTPR(t, rows, cols, inMem));
        for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
            int col = c;
            std::vector<double> v = columns[static_cast<std::size_t>(c)];
            EXPECT_TRUE(engine.bPutRowData(*t, 0, rows - 1, 1, std::span<const int>(&col, 1), v));
        }
        return t;
    }
    std::vector<double> Column(TPR_DATA& t, int col) {
        std::vector<double> v(static_cast<std::size_t>(t.lNoOfDataRows));
        EXPECT_TRUE(engine.bGetRowData(t, 0, t.lNoOfDataRows - 1, 1, col, v));
        return v;
    }

    CKorvaGlobalData engine;
};

TEST_F(PlotsEngineTest, DerivativeOfALogLogTableIsTheRadialFlowValue) {
    const testing::LineSourceWell well;
    const double q = 400.0;
    std::vector<double> lt, lp, t;
    for (double e = -3.0; e <= 2.0 + 1e-9; e += 0.05) {
        t.push_back(std::pow(10.0, e));
        lt.push_back(e);
        lp.push_back(std::log10(well.dp(t.back(), q)));
    }
    for (bool inMem : {true, false}) {
        TPRPtr table = MakeTable({lt, lp}, 3, inMem);
        engine.CalculateDerivatives(*table, *table, 4, true, 0.1);  // the table is its own time base
        const std::vector<double> d = Column(*table, 4);
        EXPECT_EQ(d.front(), kMissingValue);
        EXPECT_EQ(d.back(), kMissingValue);
        int checked = 0;
        for (std::size_t i = 0; i < d.size(); ++i) {
            if (IsMissing(d[i])) continue;
            EXPECT_NEAR(std::pow(10.0, d[i]) / well.radialDerivative(q), 1.0, 0.01) << t[i];
            ++checked;
        }
        EXPECT_GT(checked, 80);
        EXPECT_EQ(Column(*table, 1), lp);  // the input columns stay as they were
    }
}

TEST_F(PlotsEngineTest, DerivativeRefusalsAndWideSmoothing) {
    TPRPtr in = MakeTable({{0.0, 0.5, 1.0, 1.5}, {1.0, 1.5, 2.0, 2.5}});
    TPRPtr out = MakeTable({{7, 7, 7, 7}, {7, 7, 7, 7}});
    engine.CalculateDerivatives(*in, *out, 2, true, 0.0);  // no column 2
    engine.CalculateDerivatives(*in, *out, -1, true, 0.0);
    EXPECT_EQ(Column(*out, 0), (std::vector<double>{7, 7, 7, 7}));
    EXPECT_EQ(Column(*out, 1), (std::vector<double>{7, 7, 7, 7}));
    // A smoothing distance wider than the data: no row has both sides.
    engine.CalculateDerivatives(*in, *out, 1, true, 10.0);
    for (double v : Column(*out, 1)) EXPECT_EQ(v, kMissingValue);
    // Log-log slope 1: dp = C t. Half a decade apart, the three-point form gives dp sinh(h)/h
    // with h = ln(10)/2.
    engine.CalculateDerivatives(*in, *out, 1, true, 0.0);
    const std::vector<double> d = Column(*out, 1);
    const double h = std::log(10.0) / 2.0;
    EXPECT_NEAR(d[1], 1.5 + std::log10(std::sinh(h) / h), 1e-12);
    EXPECT_NEAR(d[2], 2.0 + std::log10(std::sinh(h) / h), 1e-12);
    // Cartesian: a pressure rising 4 per hour.
    TPRPtr cart = MakeTable({{0, 1, 2, 3}, {100, 104, 108, 112}});
    engine.CalculateDerivatives(*cart, *out, 0, false, 0.0);
    EXPECT_NEAR(Column(*out, 0)[1], std::log10(4.0), 1e-12);
}

TEST_F(PlotsEngineTest, DerivativeAcrossBlocksMatchesTheArrayForm) {
    // More rows than one block of the store, some missing, noisy; paged and in memory; the result
    // may overwrite an input column of the same table.
    std::vector<double> lt, lp;
    for (int i = 0; i < 20000; ++i) {
        lt.push_back(i % 997 == 5 ? kMissingValue : -3.0 + i * 2.5e-4);
        lp.push_back(1.0 + 0.3 * std::sin(i * 0.01) + (i % 7) * 1e-4);
    }
    std::vector<double> expect(lt.size());
    LogLogDerivative(lt, lp, 0.05, expect);
    for (bool inMem : {true, false}) {
        for (int outCol : {2, 1}) {
            TPRPtr table = MakeTable({lt, lp}, 1, inMem);
            engine.CalculateDerivatives(*table, *table, outCol, true, 0.05);
            EXPECT_EQ(Column(*table, outCol), expect) << inMem << " " << outCol;
        }
    }
}

TEST_F(PlotsEngineTest, DerivativeOfAPagedTableReadsItsInputsOnceAndWritesItsResultOnce) {
    // Many more blocks than the store's cache holds: the result column is written over whole
    // blocks, so nothing of it is read, and each of its values reaches the file once.
    const std::int64_t rows = 40 * kPagingBlockRows + 100;
    std::vector<double> lt, lp;
    for (std::int64_t i = 0; i < rows; ++i) {
        lt.push_back(-3.0 + static_cast<double>(i) * 1e-5);
        lp.push_back(1.0 + 0.3 * std::sin(static_cast<double>(i) * 1e-3));
    }
    std::vector<double> expect(lt.size());
    LogLogDerivative(lt, lp, 0.05, expect);
    TPRPtr table = MakeTable({lt, lp}, 1, false);
    ASSERT_TRUE(table->iDataFile->bFlush());
    const CPagingFile::IoBytes before = table->iDataFile->Io();
    engine.CalculateDerivatives(*table, *table, 2, true, 0.05);
    ASSERT_TRUE(table->iDataFile->bFlush());
    const CPagingFile::IoBytes after = table->iDataFile->Io();
    const auto column = static_cast<std::uint64_t>(rows) * sizeof(double);
    EXPECT_LE(after.read - before.read, 2 * column);
    EXPECT_EQ(after.written - before.written, column);
    EXPECT_EQ(Column(*table, 2), expect);
}

TEST_F(PlotsEngineTest, PlotEmptiness) {
    EXPECT_TRUE(engine.bIsPlotEmpty(0));  // no plot list
    engine.lpAnalysisPlots = std::make_shared<GRSTRUCT>();
    engine.lpAnalysisPlots->Graphs.push_back(std::make_shared<GRAPH>(7, 0, 0, 1));
    engine.lpAnalysisPlots->Graphs.push_back(std::make_shared<GRAPH>(3, 0, 0, 1));
    engine.lpAnalysisPlots->Graphs[1]->lpDataSets.emplace_back();
    engine.lpAnalysisPlots->Graphs[1]->iNoOfDataSets = 1;
    struct Case { int plot; bool empty; };
    for (const Case c : {Case{-1, true}, Case{0, true}, Case{1, false}, Case{2, true}, Case{1000, true}})
        EXPECT_EQ(engine.bIsPlotEmpty(c.plot), c.empty) << c.plot;
}

TEST(PlotsDataName, NumbersTheTestPeriodFromOne) {
    std::string out = "old";
    CKorvaGlobalData::SetDataName(out, "Pressure", 0);
    EXPECT_EQ(out, "Pressure:TP1");
    CKorvaGlobalData::SetDataName(out, "BHP", 11);
    EXPECT_EQ(out, "BHP:TP12");
}

TEST_F(PlotsEngineTest, TimeFunctionValidation) {
    // Validity rows: test type 2 allows 0, 3 and 4 with 3 the default; row 6 (several periods)
    // allows only 0, its default; test type 5 allows 1 and 2 without a default.
    engine.TimeFuncValidate.assign(7, std::vector<int>(11, 0));
    engine.TimeFuncValidate[2][0] = 1;
    engine.TimeFuncValidate[2][3] = 2;
    engine.TimeFuncValidate[2][4] = 1;
    engine.TimeFuncValidate[6][0] = 2;
    engine.TimeFuncValidate[5][1] = 1;
    engine.TimeFuncValidate[5][2] = 1;

    if (engine.Reservoir.lpWells.empty()) engine.Reservoir.lpWells.resize(2);
    WELL& well = engine.Reservoir.lpWells.at(0);
    TPRPtr tpr = std::make_shared<TPR_DATA>();
    tpr->tpTestPeriod[4].iTestType = 2;
    tpr->tpTestPeriod[5].iTestType = 5;
    well.lpTPR.assign(1, tpr);
    well.iAnalysisTPR = 0;
    engine.iCurrentWell = 0;

    struct Case {
        const char* name;
        int analysed;  // -1: two test periods
        int plotType, well, timeAxis, expect;
    };
    const Case cases[] = {
        {"invalid becomes the default", 4, 3, 0, 7, 3},
        {"allowed stays", 4, 7, 0, 4, 4},
        {"out of range becomes the default", 4, 8, 0, 11, 3},
        {"several test periods", -1, 7, 0, 3, 0},
        {"no default: first allowed", 5, 3, 0, 0, 1},
        {"another well's plot stays", 4, 3, 1, 7, 7},
        {"the data plot has no time function", 4, 0, 0, 7, 7},
    };
    for (const Case& c : cases) {
        engine.lpAnalysisPlots = std::make_shared<GRSTRUCT>();
        auto graph = std::make_shared<GRAPH>(c.plotType, c.well, 0, 1);
        graph->iTimeAxis = c.timeAxis;
        engine.lpAnalysisPlots->Graphs.push_back(graph);
        if (c.analysed < 0) {
            engine.iNoAnalysisTP = 2;
            engine.iAnalysisTP[0] = 4;
            engine.iAnalysisTP[1] = 5;
        } else {
            engine.iNoAnalysisTP = 1;
            engine.iAnalysisTP[0] = c.analysed;
        }
        engine.ValidateTimeFunction();
        EXPECT_EQ(graph->iTimeAxis, c.expect) << c.name;
    }
}

}  // namespace
}  // namespace korva
