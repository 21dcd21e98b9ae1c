// The log-log and type-curve plots of one analysed test period share one making of its table,
// its log-log rows and their derivative; an edit of the test or of the plots between the two is
// seen by both, as if each had been made afresh.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/CKorvaGlobalData.h"
#include "core/host_constants.h"
#include "support/missing_value.h"
#include "typecurves/typecurve_fixture.h"

namespace korva {
namespace {

using tc_test::kRate;

constexpr int kLogLog = 7;
constexpr int kTypeCurve = 8;
constexpr int kAgarwal = 2;
constexpr int kElapsed = 0;
constexpr int kSuperposition = 3;
constexpr std::size_t kBuildUpRow = 150;  // a row well inside the build-up of the fixture

class PeriodRowsOnceTest : public tc_test::TypeCurveEngineTest {
protected:
    struct Plots {
        int loglog = -1, typecurve = -1;
    };

    // The log-log plot, then the type-curve plot of the build-up, as a host opens them.
    Plots OpenPlots(int timeAxis) {
        Analyse({1});
        Plots p;
        p.loglog = NewPlot(kLogLog);
        engine->GraphAt(p.loglog)->iTimeAxis = timeAxis;
        engine->InitialiseAnalysisPlot(kLogLog);
        p.typecurve = NewPlot(kTypeCurve);
        engine->GraphAt(p.typecurve)->iTimeAxis = timeAxis;
        engine->bgDeltaTimeDerivative = false;
        engine->DrawMainTypeCurvePlot(false);
        return p;
    }
    // Both again, the type-curve plot first (the log-log plot still shows the rows of before).
    void Rebuild(const Plots& p) {
        engine->iCurrentPlot = p.typecurve;
        engine->DrawMainTypeCurvePlot(false);
        engine->iCurrentPlot = p.loglog;
        engine->InitialiseAnalysisPlot(kLogLog);
    }

    // Time, pressure change, source row and derivative of a plot table, bit for bit.
    std::vector<std::uint64_t> Rows(TPR_DATA& t) {
        std::vector<std::uint64_t> bits;
        for (int c : {0, 1, 2, kLogLogDerivativeColumn})
            for (double v : Column(t, c)) bits.push_back(std::bit_cast<std::uint64_t>(v));
        return bits;
    }
    std::vector<std::uint64_t> LogLogRows() { return Rows(*engine->lpLogLogTPR.back()); }
    std::vector<std::uint64_t> TypeCurveRows() { return Rows(*engine->lpTypeCurveTPR.at(0)); }

    double Cell(int col, std::size_t row) {
        double v = 0.0;
        EXPECT_TRUE(engine->bGetRowData(*analysis, static_cast<std::int64_t>(row), static_cast<std::int64_t>(row), 1, col, v));
        return v;
    }
    void SetCell(int col, std::size_t row, double v) {
        ASSERT_TRUE(engine->bPutRowData(*analysis, static_cast<std::int64_t>(row), static_cast<std::int64_t>(row), 1, col, v));
    }
};

// The type-curve plot copies what the log-log plot made: the period's table is the same object,
// and a value put straight into the log-log table's buffer (which no store call sees, so nothing
// is made again) shows up in the type-curve table.
TEST_F(PeriodRowsOnceTest, TypeCurvePlotTakesWhatTheLogLogPlotMade) {
    Analyse({1});
    const int g = NewPlot(kLogLog);
    engine->GraphAt(g)->iTimeAxis = kAgarwal;
    engine->InitialiseAnalysisPlot(kLogLog);
    const TPRPtr period = engine->lpTestTPR;
    TPR_DATA& loglog = *engine->lpLogLogTPR.back();
    ASSERT_TRUE(loglog.bInMemory());
    loglog.lpColData[kLogLogDerivativeColumn]->lpDataBuffer.at(40) = 1.25;
    const std::vector<std::uint64_t> made = LogLogRows();

    engine->GraphAt(NewPlot(kTypeCurve))->iTimeAxis = kAgarwal;
    engine->bgDeltaTimeDerivative = false;
    engine->DrawMainTypeCurvePlot(false);
    EXPECT_EQ(engine->lpTestTPR, period);
    EXPECT_EQ(Column(*engine->lpTypeCurveTPR.at(0), kLogLogDerivativeColumn).at(40), 1.25);
    EXPECT_EQ(TypeCurveRows(), made);
}

// Each edit after both plots were opened: both plots opened again give what plots opened on the
// edited test give.
TEST_F(PeriodRowsOnceTest, AnEditBetweenTheBuildsIsSeenByBoth) {
    struct Case {
        std::string what;
        int timeBefore, timeAfter;
        std::function<void()> edit;
    } cases[] = {
        {"a pressure", kAgarwal, kAgarwal, [this] { SetCell(1, kBuildUpRow, Cell(1, kBuildUpRow) - 1.5); }},
        {"a time", kAgarwal, kAgarwal,
         [this] { SetCell(0, kBuildUpRow, 0.5 * (Cell(0, kBuildUpRow) + Cell(0, kBuildUpRow - 1))); }},
        {"an excluded row", kAgarwal, kAgarwal,
         [this] {
             ASSERT_TRUE(engine->bPutRowFlags(*analysis, kBuildUpRow, kBuildUpRow, kRowExcluded));
         }},
        // The drawdown at another rate, its flow periods made again from the rate column: on
        // superposition time the pressure change is per unit of the rate change.
        {"the rates", kSuperposition, kSuperposition,
         [this] {
             for (std::size_t r = 0; r < kBuildUpRow && Cell(2, r) > 0.0; ++r) SetCell(2, r, 1.5 * kRate);
             analysis->iNoOfFlowPeriods = 0;
         }},
        {"the start of the shut-in", kAgarwal, kAgarwal,
         [this] {
             std::size_t r = 0;
             while (Cell(2, r + 1) > 0.0) ++r;
             SetCell(2, r, 0.0);  // the row before the shut-in's first starts it
             analysis->iNoOfFlowPeriods = 0;
         }},
        {"the derivative's smoothing", kAgarwal, kAgarwal, [this] { engine->fSmoothingConsts.at(1) = 0.4; }},
        {"the time function", kAgarwal, kElapsed, [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const Plots plots = OpenPlots(c.timeBefore);
        const std::vector<std::uint64_t> before = TypeCurveRows();
        c.edit();
        for (int g : {plots.loglog, plots.typecurve}) engine->GraphAt(g)->iTimeAxis = c.timeAfter;
        Rebuild(plots);
        const std::vector<std::uint64_t> typecurve = TypeCurveRows(), loglog = LogLogRows();

        SetUp();
        c.edit();
        OpenPlots(c.timeAfter);
        EXPECT_EQ(typecurve, TypeCurveRows());
        EXPECT_EQ(loglog, LogLogRows());
        EXPECT_NE(before, typecurve);  // the edit changes the rows
    }
}

// A build-up long enough for paged working tables: the type-curve plot's copy holds the rows
// and derivative of the log-log plot in every paging block.
TEST_F(PeriodRowsOnceTest, PagedTablesAreCopiedWhole) {
    std::vector<double> t{0.0}, p{tc_test::kPi}, q{kRate};
    for (double e = -3.0; e <= 2.0 + 1e-9; e += 0.05) {
        t.push_back(std::pow(10.0, e));
        p.push_back(tc_test::kPi - well.dp(t.back(), kRate));
        q.push_back(kRate);
    }
    q.back() = 0.0;
    const int n = 160'000;
    for (int i = 1; i <= n; ++i) {
        const double dt = 100.0 * i / n;
        t.push_back(tc_test::kTp + dt);
        p.push_back(t.size() % 7 == 0 ? kMissingValue : tc_test::kPi - BuildUpDp(dt));
        q.push_back(0.0);
    }
    ReplaceAnalysisTable(t, p, q);
    Analyse({1});
    const int g = NewPlot(kLogLog);
    engine->GraphAt(g)->iTimeAxis = kAgarwal;
    engine->InitialiseAnalysisPlot(kLogLog);
    const TPRPtr period = engine->lpTestTPR;
    ASSERT_FALSE(engine->lpLogLogTPR.back()->bInMemory());
    const std::vector<std::uint64_t> made = LogLogRows();
    engine->GraphAt(NewPlot(kTypeCurve))->iTimeAxis = kAgarwal;
    engine->bgDeltaTimeDerivative = false;
    engine->DrawMainTypeCurvePlot(false);
    EXPECT_EQ(engine->lpTestTPR, period);
    EXPECT_EQ(TypeCurveRows(), made);
}

}  // namespace
}  // namespace korva
