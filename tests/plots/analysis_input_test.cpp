// The log-log plot of a build-up from a table laid out as a host receives it: rates from this
// time on, the rate history in rows without pressure; its time functions against a hand
// calculation, and the refusals of input it cannot plot.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/CKorvaGlobalData.h"
#include "support/missing_value.h"
#include "support/utils_fixture.h"

namespace korva {
namespace {

constexpr double kNone = kMissingValue;

// Rates 100 STB/d from 0 h, 50 from 3 h, shut in from 5 h. Gauge rows every 0.5 h from -0.5 h
// to 10 h, without the times of the rate changes (0, 3 and 5 h), whose rows carry the rates and
// no pressure; `merged` also writes the rate in force into every gauge row.
struct TestRows {
    std::vector<double> t, p, q;
};
double Rate(double t) { return t < 0.0 ? kNone : t < 3.0 ? 100.0 : t < 5.0 ? 50.0 : 0.0; }
double Pressure(double t) {
    if (t < 3.0) return 5000.0 - 10.0 * std::max(t, 0.0);
    if (t < 5.0) return 4970.0 - 4.0 * (t - 3.0);
    return 4962.0 + 20.0 * std::log10(1.0 + (t - 5.0) / 0.1);
}
constexpr double kRefPressure = 4964.0;  // the last gauge reading before the shut-in, at 4.5 h
TestRows Rows(bool merged, double firstRate = 100.0) {
    TestRows r;
    for (int i = -1; i <= 20; ++i) {
        const double t = 0.5 * i;
        const bool change = i == 0 || i == 6 || i == 10;
        r.t.push_back(t);
        r.p.push_back(change ? kNone : Pressure(t));
        r.q.push_back(change || merged ? Rate(t) : kNone);
        if (i == 0) r.q.back() = firstRate;
    }
    return r;
}

class AnalysisInputPlotTest : public ::testing::Test {
protected:
    std::shared_ptr<CKorvaGlobalData> Engine(const TestRows& rows, bool bRateColumn = true) {
        auto e = std::make_shared<CKorvaGlobalData>(fx.utils);
        TPRPtr a;
        EXPECT_TRUE(e->bCreateTPR(a, static_cast<std::int64_t>(rows.t.size()), 3, true));
        a->lpColData[0]->szDataName = "Time";
        a->lpColData[1]->szDataName = "BHP";
        a->lpColData[2]->szDataName = "Rate";
        a->iPressureColumn = 1;
        a->iRateColumn = bRateColumn ? 2 : 0;
        for (int c = 0; c < 3; ++c) {
            const std::vector<double>& v = c == 0 ? rows.t : (c == 1 ? rows.p : rows.q);
            EXPECT_TRUE(e->bPutRowData(*a, 0, static_cast<std::int64_t>(v.size()) - 1, 1, std::span<const int>(&c, 1), v));
        }
        WELL& w = e->Reservoir.lpWells[0];
        w.lpTPR.assign(1, a);
        w.iNoOfTPR = 1;
        w.iAnalysisTPR = 0;
        e->iCurrentWell = 0;
        e->fSmoothingConsts[1] = 0.1;
        return e;
    }
    static void Analyse(CKorvaGlobalData& e, int tp) {
        e.iAnalysisTP.fill(0);
        e.iAnalysisTP[0] = tp;
        e.iNoAnalysisTP = 1;
    }
    // A new log-log plot of test period tp on time function tf, built.
    static int LogLog(CKorvaGlobalData& e, int tp, int tf) {
        Analyse(e, tp);
        const int g = e.AddNewGraph(7, 0);
        e.iCurrentPlot = g;
        e.GraphAt(g)->iTimeAxis = tf;
        e.InitialiseAnalysisPlot(7);
        return g;
    }
    static std::vector<double> Column(CKorvaGlobalData& e, TPR_DATA& t, int col) {
        std::vector<double> v(static_cast<std::size_t>(t.lNoOfDataRows));
        if (!v.empty()) {
            EXPECT_TRUE(e.bGetRowData(t, 0, t.lNoOfDataRows - 1, 1, col, v));
        }
        return v;
    }

    // What a plot shows and the engine state around it.
    struct Snapshot {
        std::vector<std::vector<double>> values;  // every plotted column of every dataset
        std::vector<std::string> names;
        std::vector<double> axes;
        std::vector<std::string> labels;
        std::vector<int> timeAxes;
        std::array<int, 10> analysed{};
        int nAnalysed = 0;
        TPR_DATA* testTPR = nullptr;
        std::size_t logLogTables = 0;
        bool operator==(const Snapshot&) const = default;
    };
    static Snapshot Take(CKorvaGlobalData& e, int g) {
        Snapshot s;
        const GRAPH& graph = *e.GraphAt(g);
        for (const DATASET& ds : graph.lpDataSets) {
            TPRPtr t = e.DatasetTPR(graph.iWellNo, ds);
            EXPECT_TRUE(t);
            if (!t) continue;
            for (const auto& col : ds.lpPlotData) {
                s.names.push_back(col->szDataName);
                for (std::size_t c = 0; c < t->lpColData.size(); ++c)
                    if (t->lpColData[c] == col) s.values.push_back(Column(e, *t, static_cast<int>(c)));
            }
        }
        for (int a : {0, 1}) {
            s.axes.push_back(graph.arrAXIS[static_cast<std::size_t>(a)].fMin);
            s.axes.push_back(graph.arrAXIS[static_cast<std::size_t>(a)].fMax);
            s.labels.push_back(graph.arrAXIS[static_cast<std::size_t>(a)].szText);
        }
        for (const auto& other : e.lpAnalysisPlots->Graphs) s.timeAxes.push_back(other->iTimeAxis);
        s.analysed = e.iAnalysisTP;
        s.nAnalysed = e.iNoAnalysisTP;
        s.testTPR = e.lpTestTPR.get();
        s.logLogTables = e.lpLogLogTPR.size();
        return s;
    }
    std::string Text(const std::string& key, const std::string& arg = {}) {
        std::string text = fx.utils->szLoadString(key);
        if (const auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, arg);
        return text;
    }
    std::vector<std::pair<int, std::string>> Messages() {
        std::vector<std::pair<int, std::string>> out;
        for (const auto& m : fx.presenter->Messages()) out.emplace_back(m.kind, m.text);
        return out;
    }

    test::UtilsFixture fx;
};

TEST_F(AnalysisInputPlotTest, BuildUpTimeFunctionsEqualAHandCalculation) {
    // Producing time of the build-up: (100 x 3 h + 50 x 2 h) / 50 = 8 h, reference rate 50.
    // Superposition time from the rate changes +100 at 0 h, -50 at 3 h and -50 at 5 h, referred
    // to the last change and less its value at the shut-in:
    //   x = -2 log t + log(t - 3) + log(t - 5) - (-2 log 5 + log 2) = log(25 (t - 3)(t - 5) / (2 t^2)),
    // the pressure change per unit of that change (p - p(4.5 h)) / 50; Agarwal time 8 dt / (8 + dt).
    auto e = Engine(Rows(false));
    for (int tf : {3, 2}) {
        SCOPED_TRACE(tf);
        const int g = LogLog(*e, 2, tf);
        const GRAPH& graph = *e->GraphAt(g);
        EXPECT_EQ(graph.iTimeAxis, tf);
        EXPECT_DOUBLE_EQ(graph.fTp, 8.0);
        EXPECT_DOUBLE_EQ(graph.fQ0, 50.0);
        EXPECT_EQ(graph.fT0, 5.0);
        EXPECT_EQ(graph.fP0, kRefPressure);
        ASSERT_EQ(graph.iNoOfDataSets, 1);
        TPR_DATA& table = *e->lpLogLogTPR.back();
        const std::vector<double> x = Column(*e, table, 0), y = Column(*e, table, 1);
        ASSERT_EQ(x.size(), 10u);  // gauge rows 5.5 h ... 10 h
        for (std::size_t i = 0; i < x.size(); ++i) {
            const double t = 5.5 + 0.5 * static_cast<double>(i), dt = t - 5.0;
            const double p = Pressure(t) - kRefPressure;
            if (tf == 3) {
                EXPECT_NEAR(x[i], std::log10(25.0 * (t - 3.0) * dt / (2.0 * t * t)), 1e-12) << t;
                EXPECT_NEAR(y[i], std::log10(p / 50.0), 1e-12) << t;
            } else {
                EXPECT_NEAR(x[i], std::log10(8.0 * dt / (8.0 + dt)), 1e-12) << t;
                EXPECT_NEAR(y[i], std::log10(p), 1e-12) << t;
            }
        }
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(AnalysisInputPlotTest, SamePlotWhereverTheRateHistorySits) {
    for (int tf : {0, 2, 3, 7}) {
        SCOPED_TRACE(tf);
        auto separate = Engine(Rows(false));
        auto merged = Engine(Rows(true));
        const int gs = LogLog(*separate, 2, tf), gm = LogLog(*merged, 2, tf);
        Snapshot s = Take(*separate, gs), m = Take(*merged, gm);
        ASSERT_EQ(s.values.size(), 3u);  // time function, pressure change, derivative
        s.testTPR = m.testTPR = nullptr;  // each engine's own table
        EXPECT_EQ(s, m);
    }
    EXPECT_TRUE(Messages().empty());
}

// A pressure edited through the store, then the table validated again and the plot rebuilt: on
// the time functions measured from the initial pressure the plot is a fresh engine's on the
// edited table.
TEST_F(AnalysisInputPlotTest, EditedInitialPressureReachesThePlot) {
    TestRows edited = Rows(false);
    edited.p[0] += 100.0;  // the pressure at rest, -0.5 h
    for (int tf : {8, 9, 10}) {
        SCOPED_TRACE(tf);
        auto e = Engine(Rows(false));
        const int g = LogLog(*e, 2, tf);
        const std::vector<double> p{edited.p[0]};
        const int col = 1;
        ASSERT_TRUE(e->bPutRowData(*e->GetAnalysisTPR(), 0, 0, 1, std::span<const int>(&col, 1), p));
        ASSERT_TRUE(e->bValidateTPRforAnalysis(false));
        e->InitialiseAnalysisPlot(7);
        auto fresh = Engine(edited);
        const int gf = LogLog(*fresh, 2, tf);
        EXPECT_EQ(e->GraphAt(g)->fP0, edited.p[0]);
        Snapshot s = Take(*e, g), f = Take(*fresh, gf);
        ASSERT_EQ(s.values.size(), 3u);
        s.testTPR = f.testTPR = nullptr;
        EXPECT_EQ(s, f);
    }
    EXPECT_TRUE(Messages().empty());
}

// A test period widened over a rate change that falls between gauge rows, in a row of its own
// without a pressure: the superposition sums take each change at its own time, not at the gauge
// row before it. Gauge rows every 1.5 h from 0 h (500 STB/d) to the shut-in at 80 h, each with
// the rate in force.
TEST_F(AnalysisInputPlotTest, SuperpositionTakesEachRateChangeAtItsOwnTime) {
    struct Change {
        double t, q;  // from t on the rate is q
    };
    struct Case {
        const char* name;
        std::vector<Change> rateRows;  // rows with a rate and no pressure
        int period, lastFlowPeriod;    // the analysed test period, widened to that flow period
        double pivotTime;
        std::vector<Change> history;  // the rate changes (time, change) it answers
        std::vector<int> timeFunctions;  // that sum the whole history here
    };
    const Case cases[] = {
        {"the change at 50 h between the rows at 49.5 h and 51 h", {{50.0, 300.0}}, 0, 1, 0.0,
         {{0.0, 500.0}, {50.0, -200.0}}, {3, 4}},
        {"a first flow period without a gauge row", {{49.8, 300.0}, {50.2, 200.0}}, 1, 2, 49.8,
         {{0.0, 500.0}, {49.8, -200.0}, {50.2, -100.0}}, {3, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto rate = [&](double t) {
            double q = t >= 80.0 ? 0.0 : 500.0;
            for (const Change& r : c.rateRows)
                if (t >= r.t && t < 80.0) q = r.q;
            return q;
        };
        TestRows rows;
        std::vector<double> gauge;
        for (int i = 0; i <= 53; ++i) gauge.push_back(1.5 * i);
        gauge.push_back(80.0);
        std::size_t next = 0;
        for (double t : gauge) {
            for (; next < c.rateRows.size() && c.rateRows[next].t < t; ++next) {
                rows.t.push_back(c.rateRows[next].t);
                rows.p.push_back(kNone);
                rows.q.push_back(c.rateRows[next].q);
            }
            rows.t.push_back(t);
            rows.p.push_back(5000.0 - 20.0 * std::log10(1.0 + t));
            rows.q.push_back(rate(t));
        }
        auto e = Engine(rows);
        ASSERT_TRUE(e->bValidateTPRforAnalysis(true));
        e->GetAnalysisTPR()->tpTestPeriod[static_cast<std::size_t>(c.period)].iEndFlowPeriod = c.lastFlowPeriod;
        // the sum at t less its value at the pivot, referred to the change that starts the period
        const double dqRef = c.history[static_cast<std::size_t>(c.period)].q;
        auto sum = [&](double t) {
            double v = 0.0;
            for (const Change& h : c.history)
                if (h.t < t) v += h.q * std::log10(t - h.t);
            return v;
        };
        for (int tf : c.timeFunctions) {
            SCOPED_TRACE(tf);
            const int g = LogLog(*e, c.period, tf);
            ASSERT_EQ(e->GraphAt(g)->iNoOfDataSets, 1);
            EXPECT_EQ(e->GraphAt(g)->fT0, c.pivotTime);
            TPR_DATA& table = *e->lpLogLogTPR.back();
            const std::vector<double> x = Column(*e, table, 0);
            std::vector<double> expected;  // at the gauge rows after the pivot, up to the shut-in
            for (double t : gauge)
                if (t > c.pivotTime) expected.push_back((sum(t) - sum(c.pivotTime)) / dqRef);
            ASSERT_EQ(x.size(), expected.size());
            for (std::size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(x[i], expected[i], 1e-12) << i;
        }
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(AnalysisInputPlotTest, NewLogLogPlotOfABuildUpStartsOnElapsedTime) {
    // A plot starts on time function 0 and keeps it while the validity table allows it, as elapsed
    // time is for a build-up; only a time function invalid for the test type moves to the default.
    auto e = Engine(Rows(true));
    Analyse(*e, 2);
    const int g = e->AddNewGraph(7, 0);
    e->iCurrentPlot = g;
    e->InitialiseAnalysisPlot(7);
    EXPECT_EQ(e->GraphAt(g)->iTimeAxis, 0);
    EXPECT_EQ(e->GraphAt(g)->arrAXIS[0].szText, fx.utils->szLoadString("ST_AXISLABEL_DT"));
    EXPECT_EQ(e->GraphAt(g)->fT0, 5.0);
    // Agarwal time is invalid for a drawdown: the drawdown's default, elapsed time, replaces it.
    e->GraphAt(g)->iTimeAxis = 2;
    Analyse(*e, 0);
    e->InitialiseAnalysisPlot(7);
    EXPECT_EQ(e->GraphAt(g)->iTimeAxis, 0);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(AnalysisInputPlotTest, InputItCannotPlotIsRefusedAndChangesNothing) {
    struct Case {
        const char* name;
        TestRows rows;
        bool bRateColumn;
        int goodPeriod, goodTime;  // the plot built first
        std::function<void(CKorvaGlobalData&, GRAPH&)> spoil;
        int plotType;
        const char* key;
        const char* arg;
    };
    TestRows noInitialPressure = Rows(false);
    noInitialPressure.p[0] = kNone;
    // 50 STB/d from 3 h on, shut in on the last row: test period 3 has no row after its start
    TestRows lastRowShutIn = Rows(true);
    for (std::size_t r = 0; r < lastRowShutIn.t.size(); ++r)
        if (lastRowShutIn.t[r] >= 5.0) lastRowShutIn.q[r] = lastRowShutIn.t[r] < 10.0 ? 50.0 : 0.0;
    const Case cases[] = {
        {"test period 5 of 3", Rows(false), true, 2, 0, [](CKorvaGlobalData& e, GRAPH&) { e.iAnalysisTP[0] = 4; }, 7,
         "ST_ANALYSISTPR_ERROR6", ""},
        {"test period -1", Rows(false), true, 2, 0, [](CKorvaGlobalData& e, GRAPH&) { e.iAnalysisTP[0] = -1; }, 7,
         "ST_ANALYSISTPR_ERROR6", ""},
        {"time function 42", Rows(false), true, 2, 3, [](CKorvaGlobalData&, GRAPH& g) { g.iTimeAxis = 42; }, 7,
         "ST_ANALYSISPLOT_TIMEFUNCTION", ""},
        {"a plot type it does not build", Rows(false), true, 2, 0, nullptr, 4, "ST_ANALYSISPLOT_PLOTTYPE", ""},
        {"no plot of the type", Rows(false), true, 2, 0, nullptr, 3, "ST_ANALYSISPLOT_NOPLOT", ""},
        {"a build-up without a rate column", Rows(true), false, 0, 0,
         [](CKorvaGlobalData& e, GRAPH&) { e.iAnalysisTP[0] = 1; }, 7, "ST_ANALYSISTPR_NORATECOLUMN", ""},
        {"superposition without a rate column", Rows(true), false, 0, 0,
         [](CKorvaGlobalData&, GRAPH& g) { g.iTimeAxis = 3; }, 7, "ST_ANALYSISTPR_NORATECOLUMN", ""},
        // the table starts shut in: test period 1 is a build-up with nothing produced before it
        {"Agarwal time without a producing time", Rows(false, 0.0), true, 2, 0,
         [](CKorvaGlobalData& e, GRAPH& g) { e.iAnalysisTP[0] = 0; g.iTimeAxis = 2; }, 7,
         "ST_ANALYSISPLOT_NOPRODUCINGTIME", "1"},
        {"superposition without a rate change", Rows(false, 0.0), true, 2, 0,
         [](CKorvaGlobalData& e, GRAPH& g) { e.iAnalysisTP[0] = 0; g.iTimeAxis = 3; }, 7,
         "ST_ANALYSISPLOT_NORATECHANGE", "1"},
        {"from the initial pressure without one", noInitialPressure, true, 2, 0,
         [](CKorvaGlobalData&, GRAPH& g) { g.iTimeAxis = 8; }, 7, "ST_ANALYSISTPR_NOREFPRESSURE", "3"},
        {"a period without data", lastRowShutIn, true, 1, 0, [](CKorvaGlobalData& e, GRAPH&) { e.iAnalysisTP[0] = 2; }, 7,
         "ST_ANALYSISPLOT_NODATA", "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto e = Engine(c.rows, c.bRateColumn);
        const int g = LogLog(*e, c.goodPeriod, c.goodTime);
        ASSERT_EQ(e->GraphAt(g)->iNoOfDataSets, 1);
        ASSERT_EQ(e->GraphAt(g)->iTimeAxis, c.goodTime);
        fx.presenter->ClearMessages();
        if (c.spoil) c.spoil(*e, *e->GraphAt(g));
        const Snapshot before = Take(*e, g);
        e->InitialiseAnalysisPlot(c.plotType);
        EXPECT_EQ(Take(*e, g), before);
        EXPECT_EQ(Messages(), (std::vector<std::pair<int, std::string>>{{kMsgError, Text(c.key, c.arg)}}));
        EXPECT_NE(Text(c.key), c.key);
    }
}

}  // namespace
}  // namespace korva
