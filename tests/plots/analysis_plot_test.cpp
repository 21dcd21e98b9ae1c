// The analysis tables and plots of a synthetic well test, end to end through the engine: a
// line-source drawdown at constant rate followed by a build-up, in oilfield units.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/CKorvaGlobalData.h"
#include "plots/exponential_integral.h"
#include "plots/loglog_rows.h"
#include "support/missing_value.h"
#include "support/utils_fixture.h"
#include "support/well_table.h"

namespace korva {
namespace {

constexpr double kPi = 5000.0;   // psia
constexpr double kRate = 400.0;  // STB/d
constexpr double kTp = 100.0;    // h of drawdown

class AnalysisPlotTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine = std::make_shared<CKorvaGlobalData>(fx.utils);
        ASSERT_FALSE(engine->Reservoir.lpWells.empty());
        ASSERT_TRUE(engine->lpAnalysisPlots);
        // Drawdown rows log-spaced over (0, tp], build-up rows log-spaced over (0, 100 h].
        std::vector<double> t{0.0}, p{kPi}, q{kRate};
        for (double e = -3.0; e <= 2.0 + 1e-9; e += 0.05) {
            t.push_back(std::pow(10.0, e));
            p.push_back(kPi - well.dp(t.back(), kRate));
            q.push_back(kRate);
        }
        pwf = p.back();
        q.back() = 0.0;  // shut in from tp on
        for (double e = -3.0; e <= 2.0 + 1e-9; e += 0.05) {
            const double dt = std::pow(10.0, e);
            t.push_back(kTp + dt);
            p.push_back(kPi - well.dp(kTp + dt, kRate) + well.dp(dt, kRate));
            q.push_back(0.0);
        }
        analysis = test::PutRowsIntoWell(*engine, 0, {t, p, q});
        ASSERT_TRUE(analysis);
        engine->iCurrentWell = 0;
    }

    void Analyse(std::initializer_list<int> periods) {
        engine->iAnalysisTP.fill(0);
        int n = 0;
        for (int k : periods) engine->iAnalysisTP[static_cast<std::size_t>(n++)] = k;
        engine->iNoAnalysisTP = n;
        ASSERT_TRUE(engine->bValidateTPRforAnalysis(false));
    }
    TPRPtr Table(int cols) {
        TPRPtr t;
        EXPECT_TRUE(engine->bCreateTPR(t, 1, cols, true));
        return t;
    }
    std::vector<double> Column(TPR_DATA& t, int col) {
        std::vector<double> v(static_cast<std::size_t>(t.lNoOfDataRows));
        if (!v.empty()) {
            EXPECT_TRUE(engine->bGetRowData(t, 0, t.lNoOfDataRows - 1, 1, col, v));
        }
        return v;
    }
    int NewPlot(int type) {
        const int g = engine->AddNewGraph(type, 0);
        EXPECT_GE(g, 0);
        engine->iCurrentPlot = g;
        return g;
    }
    // The derivative column must sit at the radial-flow level wherever 1 h <= dt.
    // `perRate`: the table holds pressure change per unit of that rate (superposition time).
    void ExpectRadialDerivative(TPR_DATA& t, int col, const std::vector<double>& dt, double perRate = 1.0) {
        const std::vector<double> d = Column(t, col);
        int checked = 0;
        for (std::size_t i = 0; i < d.size(); ++i) {
            if (dt[i] < 1.0 || IsMissing(d[i])) continue;
            EXPECT_NEAR(std::pow(10.0, d[i]) * perRate / well.radialDerivative(kRate), 1.0, 0.01) << dt[i];
            ++checked;
        }
        EXPECT_GT(checked, 30);
    }

    test::UtilsFixture fx;
    std::shared_ptr<CKorvaGlobalData> engine;
    testing::LineSourceWell well;
    TPRPtr analysis;
    double pwf = 0.0;
};

TEST_F(AnalysisPlotTest, DrawdownLogLogRowsAndRadialDerivative) {
    Analyse({0});
    NewPlot(7);
    TPRPtr out = Table(5);
    engine->CalculateLogLogDeltaTime(*out, 0);  // builds the working table of the period itself
    ASSERT_TRUE(engine->lpTestTPR);
    EXPECT_EQ(engine->lpTestTPR->iTestPeriod, 0);
    ASSERT_EQ(out->lNoOfDataRows, 101);
    const std::vector<double> lt = Column(*out, 0), lp = Column(*out, 1), src = Column(*out, 2);
    std::vector<double> dt;
    for (std::size_t i = 0; i < lt.size(); ++i) {
        dt.push_back(std::pow(10.0, lt[i]));
        EXPECT_NEAR(dt[i], std::pow(10.0, -3.0 + 0.05 * static_cast<double>(i)), 1e-9 * dt[i]);
        EXPECT_NEAR(std::pow(10.0, lp[i]), well.dp(dt[i], kRate), 1e-9 * well.dp(dt[i], kRate));
        EXPECT_EQ(src[i], static_cast<double>(i + 1));
    }
    engine->CalculateDerivatives(*out, *out, 4, true, 0.1);
    ExpectRadialDerivative(*out, 4, dt);
    const GRAPH& g = *engine->CurrentGraph();
    EXPECT_EQ(g.fT0, 0.0);
    EXPECT_EQ(g.fP0, kPi);
    EXPECT_EQ(g.fQ0, 1.0);  // no history before the first period
    EXPECT_EQ(g.fTp, 0.0);
}

TEST_F(AnalysisPlotTest, BuildUpTimeFunctionsAgainstHornerAndAgarwal) {
    Analyse({1});
    NewPlot(7);
    ASSERT_TRUE(engine->bCreateTestPeriodTPR(1, 1));
    TPRPtr gsup = Table(5), agarwal = Table(5), gsuptp = Table(5), cart = Table(3);
    engine->CalculateLogLogGSUP(*gsup, 0);
    engine->CalculateLogLogAgarwal(*agarwal);
    engine->CalculateLogLogGSUPTP(*gsuptp);
    engine->CalculateCartesianConstant(*cart);
    ASSERT_EQ(gsup->lNoOfDataRows, 101);
    const std::vector<double> xs = Column(*gsup, 0), xa = Column(*agarwal, 0), xt = Column(*gsuptp, 0);
    const std::vector<double> el = Column(*cart, 0), pc = Column(*cart, 1), lp = Column(*gsup, 1);
    std::vector<double> dt;
    for (std::size_t i = 0; i < xs.size(); ++i) {
        dt.push_back(el[i]);
        // After one rate the superposition time, an equivalent time in hours, is the Agarwal time:
        // the Horner time with its sign turned, less its value log10(1/tp) at the end of the history.
        EXPECT_NEAR(xs[i], -std::log10((kTp + dt[i]) / dt[i]) + std::log10(kTp), 1e-9) << dt[i];
        EXPECT_NEAR(xt[i], xs[i], 1e-9);  // one rate before: the effective history is that rate
        EXPECT_NEAR(xa[i], std::log10(kTp * dt[i] / (kTp + dt[i])), 1e-9);
        EXPECT_NEAR(xs[i], xa[i], 1e-9);
        // a build-up raises the pressure; on superposition time the change is per unit rate
        EXPECT_NEAR(std::pow(10.0, lp[i]), (pc[i] - pwf) / kRate, 1e-9 * pc[i]);
    }
    engine->CalculateDerivatives(*gsup, *gsup, 4, true, 0.1);
    ExpectRadialDerivative(*gsup, 4, dt, kRate);
    const GRAPH& g = *engine->CurrentGraph();
    EXPECT_NEAR(g.fT0, kTp, 1e-9);
    EXPECT_EQ(g.fP0, pwf);
    EXPECT_EQ(g.fQ0, kRate);
    EXPECT_NEAR(g.fTp, kTp, 1e-9);

    // From the initial pressure: time and pressure change from the first row of the table.
    engine->bLoglogUsePi = true;
    TPRPtr pi = Table(5);
    engine->CalculateLogLogDeltaTime(*pi, 0);
    engine->bLoglogUsePi = false;
    EXPECT_NEAR(Column(*pi, 0)[50], std::log10(kTp + dt[50]), 1e-9);
    EXPECT_NEAR(Column(*pi, 1)[50], std::log10(kPi - pc[50]), 1e-9);
    EXPECT_EQ(engine->CurrentGraph()->fP0, kPi);
}

TEST_F(AnalysisPlotTest, PressureTransformAndRefusals) {
    Analyse({1});
    ASSERT_TRUE(engine->bCreateTestPeriodTPR(1, 1));
    engine->iPseudoPressureType = 1;  // p^2 / 1e6
    TPRPtr cart = Table(3);
    engine->CalculateCartesianConstant(*cart);
    const double p = Column(*cart, 1)[10];
    std::vector<double> raw(static_cast<std::size_t>(engine->lpTestTPR->lNoOfDataRows));
    int c1 = 1;
    ASSERT_TRUE(engine->bGetRowData(*engine->lpTestTPR, 0, engine->lpTestTPR->lNoOfDataRows - 1, 1, c1, raw));
    const double measured = raw[static_cast<std::size_t>(engine->lpTestTPR->lPivotPoint) + 11];
    EXPECT_NEAR(p, measured * measured / 1e6, 1e-9);

    // An output of too few columns, a flag outside 0-2 and no working table leave `out` alone.
    TPRPtr narrow = Table(2);
    engine->CalculateLogLogAgarwal(*narrow);
    EXPECT_EQ(narrow->lNoOfDataRows, 1);
    TPRPtr out = Table(5);
    engine->CalculateLogLogGSUP(*out, 3);
    EXPECT_EQ(out->lNoOfDataRows, 1);
    engine->lpTestTPR.reset();
    engine->CalculateCartesianConstant(*out);
    EXPECT_EQ(out->lNoOfDataRows, 1);
}

TEST_F(AnalysisPlotTest, LogLogPlotRebuiltFromTheAnalysedPeriods) {
    Analyse({0});
    engine->fSmoothingConsts[1] = 0.1;
    const int g = NewPlot(7);
    engine->InitialiseAnalysisPlot(7);
    const GRAPH& graph = *engine->GraphAt(g);
    ASSERT_EQ(graph.iNoOfDataSets, 1);
    ASSERT_EQ(engine->lpLogLogTPR.size(), 1u);
    TPRPtr table = engine->lpLogLogTPR[0];
    const DATASET& ds = graph.lpDataSets[0];
    ASSERT_EQ(ds.lpPlotData.size(), 3u);  // time function, pressure change, derivative
    EXPECT_EQ(ds.lpPlotData[0], table->lpColData[0]);
    EXPECT_EQ(ds.lpPlotData[1]->szDataName, "BHP:TP1");
    EXPECT_EQ(ds.lpPlotData[2], table->lpColData[4]);
    std::vector<double> dt;
    for (double v : Column(*table, 0)) dt.push_back(std::pow(10.0, v));
    ExpectRadialDerivative(*table, 4, dt);
    EXPECT_EQ(graph.arrAXIS[0].szText, fx.utils->szLoadString("ST_AXISLABEL_DT"));
    EXPECT_EQ(graph.arrAXIS[1].szText, fx.utils->szLoadString("ST_AXISLABEL_DPDER"));
    for (int a : {0, 1}) EXPECT_EQ(graph.arrAXIS[a].iflags & 0xC0, 0xC0) << a;
    EXPECT_EQ(graph.arrAXIS[0].fMin, -3.0);
    EXPECT_EQ(graph.arrAXIS[0].fMax, 2.0);
    EXPECT_LT(graph.arrAXIS[1].fMin, std::log10(well.dp(0.001, kRate)));
    EXPECT_GT(graph.arrAXIS[1].fMax, std::log10(well.dp(100.0, kRate)));

    // Two analysed periods: a rebuild replaces the plot's tables and gives one dataset each.
    Analyse({0, 1});
    engine->InitialiseAnalysisPlot(7);
    ASSERT_EQ(graph.iNoOfDataSets, 2);
    EXPECT_EQ(engine->lpLogLogTPR.size(), 2u);
    EXPECT_EQ(graph.lpDataSets[1].lpPlotData[1]->iPlotData, 0x8000 | (16400 + 1));
    EXPECT_EQ(graph.lpDataSets[1].lpPlotData[1]->szDataName, "BHP:TP2");
    EXPECT_EQ(graph.arrAXIS[1].szText, fx.utils->szLoadString("ST_AXISLABEL_DPQDER"));
}

// Pseudo-pressure with no usable table in the current layer (PSI for oil, m(p) for the other
// fluids): the transform is refused with one message and a plot build stops, leaving the plot as
// it was; a table of two rows transforms.
TEST_F(AnalysisPlotTest, PseudoPressureWithoutATableIsRefused) {
    Analyse({0});
    const int g = NewPlot(7);
    engine->InitialiseAnalysisPlot(7);
    ASSERT_EQ(engine->GraphAt(g)->iNoOfDataSets, 1);
    const TPRPtr shown = engine->lpLogLogTPR.at(0);
    LAYER& layer = engine->Reservoir.lpLayers[0];
    auto fill = [](auto& rows, int n) {
        for (int i = 0; i < n; ++i) rows[static_cast<std::size_t>(i)] = {1000.0 + 5000.0 * i, 10.0 + 50.0 * i};
    };
    const std::string text = fx.utils->szLoadString("ST_ANALYSISTPR_NOPSEUDOTABLE");
    ASSERT_FALSE(text.empty());
    auto said = [&] {
        int n = 0;
        for (const auto& m : fx.presenter->Messages()) n += m.kind == kMsgError && m.text == text;
        return n;
    };
    engine->iPseudoPressureType = 2;
    struct Case {
        int fluid, psiRows, mpRows;
        bool refused;
    };
    const Case cases[] = {
        {0, 0, 5, true},   // oil reads the PSI table
        {0, 1, 5, true},   // one row: one pseudo-pressure for every pressure
        {1, 5, 0, true},   // gas reads the m(p) table
        {0, 2, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "fluid " << c.fluid << ", PSI " << c.psiRows << ", m(p) " << c.mpRows);
        fill(layer.PSITable.lpPSIVals, c.psiRows);
        fill(layer.MPTable.lpMPVals, c.mpRows);
        layer.PSITable.iPressureValues = c.psiRows;
        layer.MPTable.iPressureValues = c.mpRows;
        engine->Reservoir.iFluidType = c.fluid;
        fx.presenter->ClearMessages();
        const double m = engine->fTransformPressure(3500.0);
        EXPECT_EQ(IsMissing(m), c.refused) << m;
        EXPECT_EQ(said(), c.refused ? 1 : 0);

        fx.presenter->ClearMessages();
        engine->InitialiseAnalysisPlot(7);
        EXPECT_EQ(said(), c.refused ? 1 : 0);
        ASSERT_EQ(engine->GraphAt(g)->iNoOfDataSets, 1);
        ASSERT_EQ(engine->lpLogLogTPR.size(), 1u);
        if (c.refused) {
            EXPECT_EQ(engine->lpLogLogTPR[0], shown);
            continue;
        }
        // m(p) = 10 + (p - 1000) / 100 is linear in p: the change is the pressure change / 100.
        EXPECT_NEAR(m, 35.0, 1e-9);
        const std::vector<double> lt = Column(*engine->lpLogLogTPR[0], 0), lp = Column(*engine->lpLogLogTPR[0], 1);
        ASSERT_FALSE(lp.empty());
        EXPECT_NEAR(std::pow(10.0, lp[50]), well.dp(std::pow(10.0, lt[50]), kRate) / 100.0, 1e-6);
    }

    // The type-curve plot is refused the same way.
    layer.PSITable.iPressureValues = 0;
    const int tc = NewPlot(8);
    fx.presenter->ClearMessages();
    engine->DrawMainTypeCurvePlot(false);
    EXPECT_EQ(said(), 1);
    EXPECT_EQ(engine->GraphAt(tc)->iNoOfDataSets, 0);
}

// Rates corrected after the build-up was plotted: the host validates the table again, which
// rebuilds its flow periods from the rates, and rebuilds the plot; the plot's reference values
// are those of the corrected history.
TEST_F(AnalysisPlotTest, CorrectedRatesReachTheLogLogPlot) {
    Analyse({1});
    const int g = NewPlot(7);
    engine->InitialiseAnalysisPlot(7);
    const GRAPH& graph = *engine->GraphAt(g);
    ASSERT_EQ(graph.iNoOfDataSets, 1);
    EXPECT_NEAR(graph.fTp, kTp, 1e-9);
    EXPECT_EQ(graph.fQ0, kRate);

    // 800 STB/d, shut in at the first row from 50 h on.
    const std::vector<double> t = Column(*analysis, 0), p = Column(*analysis, 1);
    std::size_t shutIn = 0;
    while (t[shutIn] < 50.0) ++shutIn;
    std::vector<double> q(t.size());
    for (std::size_t r = 0; r < q.size(); ++r) q[r] = r < shutIn ? 800.0 : 0.0;
    const int col = 2;
    ASSERT_TRUE(engine->bPutRowData(*analysis, 0, static_cast<std::int64_t>(q.size()) - 1, 1,
                                    std::span<const int>(&col, 1), q));
    ASSERT_TRUE(engine->bValidateTPRforAnalysis(false));
    engine->InitialiseAnalysisPlot(7);
    EXPECT_EQ(graph.fTp, t[shutIn]);
    EXPECT_EQ(graph.fQ0, 800.0);
    EXPECT_EQ(graph.fP0, p[shutIn]);
}

// A build-up recorded densely enough that its working tables exceed what the engine keeps in
// memory: the test-period table and the log-log table are paged, and the plot holds the same
// rows as one built in memory would (the time function, the pressure change, the radial level).
TEST_F(AnalysisPlotTest, LongBuildUpPlotsFromPagedWorkingTables) {
    const std::int64_t rows = kMaxInMemoryWorkingRows + 20000;
    std::vector<double> t{0.0, kTp}, p{kPi, kPi - well.dp(kTp, kRate)}, q{kRate, 0.0};
    for (std::int64_t i = 1; i <= rows; ++i) {
        const double dt = std::pow(10.0, -3.0 + 5.0 * static_cast<double>(i) / static_cast<double>(rows));
        t.push_back(kTp + dt);
        p.push_back(kPi - well.dp(kTp + dt, kRate) + well.dp(dt, kRate));
        q.push_back(0.0);
    }
    for (int c = 0; c < 3; ++c) {
        const std::vector<double>& v = c == 0 ? t : (c == 1 ? p : q);
        ASSERT_TRUE(engine->bPutRowData(*analysis, 0, static_cast<std::int64_t>(t.size()) - 1, 1,
                                        std::span<const int>(&c, 1), v));
    }
    ASSERT_TRUE(engine->bTruncateTPR(*analysis, static_cast<std::int64_t>(t.size())));
    analysis->iNoOfFlowPeriods = 0;  // built again from the new rows
    Analyse({1});
    engine->fSmoothingConsts[1] = 0.1;
    const int g = NewPlot(7);
    engine->GraphAt(g)->iTimeAxis = 2;  // Agarwal time
    engine->InitialiseAnalysisPlot(7);
    ASSERT_EQ(engine->lpLogLogTPR.size(), 1u);
    TPR_DATA& table = *engine->lpLogLogTPR[0];
    EXPECT_TRUE(analysis->bInMemory());
    EXPECT_FALSE(engine->lpTestTPR->bInMemory());
    EXPECT_FALSE(table.bInMemory());
    ASSERT_EQ(table.lNoOfDataRows, rows);
    EXPECT_EQ(engine->GraphAt(g)->iNoOfDataSets, 1);

    const std::vector<double> lt = Column(table, 0), lp = Column(table, 1);
    std::vector<double> dt(static_cast<std::size_t>(rows));
    for (std::size_t i = 0; i < dt.size(); ++i) {
        dt[i] = t[i + 2] - kTp;
        if (i % 997 != 0) continue;
        ASSERT_NEAR(lt[i], std::log10(kTp * dt[i] / (kTp + dt[i])), 1e-9) << i;
        ASSERT_NEAR(std::pow(10.0, lp[i]), p[i + 2] - p[1], 1e-9 * p[i + 2]) << i;
    }
    ExpectRadialDerivative(table, 4, dt);
}

// The rows of a long period's log-log table, made a block at a time from its paged test-period
// table, are bit for bit those that the period's columns give in one piece (missing pressures
// and block ends included), on elapsed and on Agarwal time.
TEST_F(AnalysisPlotTest, PagedLogLogRowsAreThoseOfThePeriodsColumns) {
    const std::int64_t rows = kMaxInMemoryWorkingRows + 9000;
    std::vector<double> t{0.0, kTp}, p{kPi, kPi - well.dp(kTp, kRate)}, q{kRate, 0.0};
    for (std::int64_t i = 1; i <= rows; ++i) {
        const double dt = std::pow(10.0, -3.0 + 5.0 * static_cast<double>(i) / static_cast<double>(rows));
        t.push_back(kTp + dt);
        p.push_back(i % 1000 == 0 ? kMissingValue : kPi - well.dp(kTp + dt, kRate) + well.dp(dt, kRate));
        q.push_back(0.0);
    }
    analysis = test::PutRowsIntoWell(*engine, 0, {t, p, q});
    for (const auto& [timeAxis, time] : {std::pair{0, LogLogTime::kDeltaTime}, std::pair{2, LogLogTime::kAgarwal}}) {
        SCOPED_TRACE(timeAxis);
        Analyse({1});
        const int g = NewPlot(7);
        engine->GraphAt(g)->iTimeAxis = timeAxis;
        engine->InitialiseAnalysisPlot(7);
        TPR_DATA& period = *engine->lpTestTPR;
        ASSERT_FALSE(period.bInMemory());
        TestPeriodColumns tp;
        tp.time = Column(period, 0);
        tp.pressure = Column(period, 1);
        tp.rate = Column(period, 2);
        tp.source = Column(period, 3);
        tp.pivot = static_cast<std::size_t>(period.lPivotPoint);
        LogLogOptions o;
        o.time = time;
        o.bEquivalentTime = true;
        engine->CalculateEffectiveHistory(o.history.tp, o.history.q0, period);
        const LogLogColumns want = BuildLogLogColumns(tp, o);
        TPR_DATA& table = *engine->lpLogLogTPR.back();
        ASSERT_EQ(table.lNoOfDataRows, static_cast<std::int32_t>(want.logTime.size()));
        auto bits = [](const std::vector<double>& v) {
            std::vector<std::uint64_t> b;
            for (double x : v) b.push_back(std::bit_cast<std::uint64_t>(x));
            return b;
        };
        EXPECT_EQ(bits(Column(table, 0)), bits(want.logTime));
        EXPECT_EQ(bits(Column(table, 1)), bits(want.logDp));
        EXPECT_EQ(bits(Column(table, 2)), bits(want.source));
    }
}

TEST_F(AnalysisPlotTest, SemilogAndCartesianPlots) {
    Analyse({1});
    const int s = NewPlot(3);
    engine->GraphAt(s)->iTimeAxis = 3;  // superposition time
    engine->InitialiseAnalysisPlot(3);
    const GRAPH& semilog = *engine->GraphAt(s);
    ASSERT_EQ(semilog.iNoOfDataSets, 1);
    TPRPtr t = engine->lpSemilogTPR.at(0);
    const std::vector<double> x = Column(*t, 0), p = Column(*t, 1);
    // The radial-flow straight line: 162.6 q B mu / (k h) psi per log cycle.
    const double m = (p[100] - p[80]) / (x[100] - x[80]);
    EXPECT_NEAR(m / (162.6 * kRate * well.B * well.mu / (well.k * well.h)), 1.0, 0.01);
    EXPECT_EQ(semilog.arrAXIS[0].iflags & 0xC0, 0xC0);
    EXPECT_EQ(semilog.arrAXIS[1].iflags & 0xC0, 0);
    EXPECT_EQ(semilog.arrAXIS[0].szText, fx.utils->szLoadString("ST_AXISLABEL_SUPER"));

    const int c = NewPlot(2);
    engine->InitialiseAnalysisPlot(2);
    const GRAPH& cart = *engine->GraphAt(c);
    ASSERT_EQ(cart.iNoOfDataSets, 1);
    EXPECT_EQ(cart.arrAXIS[0].iflags & 0xC0, 0);
    EXPECT_LT(cart.arrAXIS[0].fMin, 0.001);
    EXPECT_GT(cart.arrAXIS[0].fMax, 100.0);
    EXPECT_EQ(semilog.iNoOfDataSets, 1);  // the other plot stays as it was

    // A plot kind this rebuild does not set up is left unchanged.
    const int sq = NewPlot(4);
    engine->InitialiseAnalysisPlot(4);
    EXPECT_EQ(engine->GraphAt(sq)->iNoOfDataSets, 0);
    EXPECT_TRUE(engine->lpSquareRootTPR.empty());
}

TEST_F(AnalysisPlotTest, AxisLabelsFromTheKeyTable) {
    Analyse({1});  // a build-up
    struct Case {
        int plotType, timeAxis, transform;
        int pda;  // the production-data curve, 0 none
        const char* x;
        const char* y;
    };
    const Case cases[] = {
        {7, 0, 0, 0, "ST_AXISLABEL_DT", "ST_AXISLABEL_DPDER"},
        {7, 2, 0, 0, "ST_AXISLABEL_AGARWAL", "ST_AXISLABEL_DPDER"},
        {7, 7, 0, 0, "ST_AXISLABEL_SUPER", "ST_AXISLABEL_DPQDER"},
        {3, 1, 0, 0, "ST_AXISLABEL_HORNER", "ST_AXISLABEL_P"},
        {3, 5, 0, 0, "ST_AXISLABEL_SUPER", "ST_AXISLABEL_P"},  // semilog: superposition time, pressure
        {4, 4, 0, 0, "ST_AXISLABEL_SQRTDT", "ST_AXISLABEL_P"},
        {3, 0, 1, 0, "ST_AXISLABEL_DT", "ST_AXISLABEL_P"},
        // Production data: material-balance time and rate over pressure change on log-log axes,
        // dimensionless cumulative and rate on the Cartesian ones.
        {8, 0, 0, 1, "ST_AXISLABEL_PRODTIME", "ST_AXISLABEL_PDARATE"},
        {8, 0, 0, 2, "ST_AXISLABEL_PDACUM", "ST_AXISLABEL_PDAQD"},
        {8, 0, 0, 5, "ST_AXISLABEL_PDACUM", "ST_AXISLABEL_PDAQD"},
    };
    for (const Case& c : cases) {
        const int g = NewPlot(c.plotType);
        engine->GraphAt(g)->iTimeAxis = c.timeAxis;
        engine->iPseudoPressureType = c.transform;
        engine->bgDoingPDATypecurves = c.pda != 0;
        engine->igPDATC = c.pda;
        engine->iCurrentPlot = 0;  // labels go to the plot named, not the current one
        engine->SetXAxisLabel(g);
        engine->SetYAxisLabel(g);
        EXPECT_EQ(engine->iCurrentPlot, 0);
        std::string y = fx.utils->szLoadString(c.y);
        if (c.transform == 1) y += " (" + fx.utils->szLoadString("ST_AXISLABEL_PSQUARED") + ")";
        EXPECT_EQ(engine->GraphAt(g)->arrAXIS[0].szText, fx.utils->szLoadString(c.x)) << c.plotType << c.timeAxis;
        EXPECT_EQ(engine->GraphAt(g)->arrAXIS[1].szText, y) << c.plotType << c.timeAxis;
    }
    // Several test periods: elapsed time from the initial pressure keeps the plain pressure change
    // on the log-log plot; the Cartesian plot shows elapsed time and pressure whatever its time
    // function.
    Analyse({0, 1});
    engine->iPseudoPressureType = 0;
    const Case several[] = {
        {7, 8, 0, 0, "ST_AXISLABEL_DT", "ST_AXISLABEL_DPDER"},
        {7, 3, 0, 0, "ST_AXISLABEL_SUPER", "ST_AXISLABEL_DPQDER"},
        {2, 3, 0, 0, "ST_AXISLABEL_DT", "ST_AXISLABEL_P"},
    };
    for (const Case& c : several) {
        const int g = NewPlot(c.plotType);
        engine->GraphAt(g)->iTimeAxis = c.timeAxis;
        engine->SetXAxisLabel(g);
        engine->SetYAxisLabel(g);
        EXPECT_EQ(engine->GraphAt(g)->arrAXIS[0].szText, fx.utils->szLoadString(c.x)) << c.plotType << c.timeAxis;
        EXPECT_EQ(engine->GraphAt(g)->arrAXIS[1].szText, fx.utils->szLoadString(c.y)) << c.plotType << c.timeAxis;
    }
    Analyse({1});
    // A slug test shows the normalised pressure whatever the transform.
    analysis->tpTestPeriod[1].iTestClass = 1;
    engine->iPseudoPressureType = 1;
    engine->bgDoingPDATypecurves = false;
    engine->ClassifyTestPeriods(*analysis);
    const int g = NewPlot(7);
    engine->SetYAxisLabel(g);
    EXPECT_EQ(engine->GraphAt(g)->arrAXIS[1].szText, fx.utils->szLoadString("ST_AXISLABEL_SLUG"));
}

}  // namespace
}  // namespace korva
