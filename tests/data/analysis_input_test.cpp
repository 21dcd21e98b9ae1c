// Flow and test periods of analysis tables laid out as a host receives them (rates from this time
// on, rate history in rows without pressure, gaps), and the validation messages of bad tables.
#include <array>
#include <cmath>
#include <functional>
#include <limits>

#include "data_fixture.h"
#include "platform/utils/CKorUtils.h"
#include "support/missing_value.h"

namespace korva::testing {
namespace {

constexpr double kNone = kMissingValue;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

using Rows = std::vector<std::array<double, 3>>;  // time h, pressure psi, rate STB/d

// Gauge rows every 0.5 h from 0.5 h to 10 h (pressure falling 10 psi/h while the well flows at 100
// STB/d up to 5 h, then rising 2 psi/h), without rates, and the rate history in rows of its own at
// 0 h (100) and 5 h (shut in).
Rows SeparateRateHistory() {
    Rows rows{{0.0, kNone, 100.0}};
    for (int i = 1; i <= 20; ++i) {
        const double t = 0.5 * i;
        if (i == 10) rows.push_back({5.0, kNone, 0.0});
        else rows.push_back({t, t < 5.0 ? 5000.0 - 10.0 * t : 4955.0 + 2.0 * (t - 5.0), kNone});
    }
    return rows;
}

// The same rows with the rate in force written into every gauge row.
Rows MergedRateHistory() {
    Rows rows = SeparateRateHistory();
    for (auto& r : rows)
        if (IsMissing(r[2])) r[2] = r[0] < 5.0 ? 100.0 : 0.0;
    return rows;
}

class AnalysisInputTest : public DataStoreTest {
protected:
    void SetUp() override {
        DataStoreTest::SetUp();
        utils = std::make_shared<CKorUtils>();
        engine.objKorUtils = utils;
        ASSERT_TRUE(engine.Reservoir.InitializeReservoir());
        engine.iAnalysisTP.fill(0);
    }

    TPRPtr Table(const Rows& rows) {
        TPRPtr t;
        EXPECT_TRUE(engine.bCreateTPR(t, static_cast<std::int64_t>(rows.size()), 3, true));
        t->lpColData[0]->szDataName = "Time";
        t->lpColData[1]->szDataName = "Pressure";
        t->lpColData[2]->szDataName = "Rate";
        t->iPressureColumn = 1;
        t->iRateColumn = 2;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            std::vector<double> v(rows[r].begin(), rows[r].end());
            EXPECT_TRUE(engine.bPutRowData(*t, static_cast<std::int64_t>(r), static_cast<std::int64_t>(r), -1, {}, v));
        }
        WELL& w = engine.Reservoir.lpWells[0];
        w.lpTPR[0] = t;
        w.iNoOfTPR = 1;
        w.iAnalysisTPR = 0;
        return t;
    }

    void Choose(std::initializer_list<int> periods) {
        engine.iAnalysisTP.fill(0);
        int n = 0;
        for (int k : periods) engine.iAnalysisTP[static_cast<std::size_t>(n++)] = k;
        engine.iNoAnalysisTP = n;
    }

    // (start time, rate, pressure at the start) of every flow period.
    static std::vector<std::array<double, 3>> Periods(const TPR_DATA& t) {
        std::vector<std::array<double, 3>> out;
        for (int k = 0; k < t.iNoOfFlowPeriods; ++k) {
            const FLOW_PERIOD& fp = t.lpFlowPeriods[static_cast<std::size_t>(k)];
            out.push_back({fp.fTime, fp.fRate, IsMissing(fp.fPressure) ? kNone : fp.fPressure});
        }
        return out;
    }

    std::vector<std::pair<int, std::string>> Messages() {
        std::vector<std::pair<int, std::string>> out;
        for (const auto& m : utils->RecordingPresenter()->Messages()) out.emplace_back(m.kind, m.text);
        return out;
    }
    std::string Text(const char* key) { return utils->szLoadString(key); }

    std::shared_ptr<CKorUtils> utils;
};

TEST_F(AnalysisInputTest, FlowPeriodsAreTheSameOnEveryValidation) {
    Rows shutInWithoutPressure = MergedRateHistory();
    struct Case {
        const char* name;
        Rows rows;
        std::vector<std::array<double, 3>> periods;
        bool bRateGapNotice;
    };
    const Case cases[] = {
        // the rate of row 0 differs from that of row 1: the shut-in starts at row 1
        {"rate change after row 0", {{0, 5000, 100}, {1, 4990, 0}, {2, 4992, 0}, {3, 4993, 0}},
         {{0, 100, 5000}, {1, 0, 4990}}, false},
        // rates from this time on, every row with a pressure
        {"merged, shut-in row with a pressure",
         {{0, 5000, 100}, {2, 4980, 100}, {4, 4960, 0}, {6, 4964, 0}, {8, 4966, 50}, {10, 4900, 50}},
         {{0, 100, 5000}, {4, 0, 4960}, {8, 50, 4966}}, false},
        // the first row has a rate and no pressure; the drawdown keeps its rate; the shut-in's
        // reference pressure is the last one before it
        {"rate history in rows without pressure", SeparateRateHistory(), {{0, 100, kNone}, {5, 0, 4955}}, false},
        {"rate history merged into the gauge rows", MergedRateHistory(), {{0, 100, kNone}, {5, 0, 4955}}, false},
        // missing and NaN rates inside a period keep its rate, with one notice
        {"rate gaps", {{0, 5000, 100}, {1, 4990, kNone}, {2, 4980, kNaN}, {3, 4970, 100}, {4, 4972, 0}, {5, 4974, kNaN}},
         {{0, 100, 5000}, {4, 0, 4972}}, true},
        // rows before the first rate lie before the rate history and give its initial pressure
        {"gauge rows before the first rate", {{-1, 5001, kNone}, {0, kNone, 100}, {1, 4990, 100}, {2, 4992, 0}},
         {{0, 100, 5001}, {2, 0, 4992}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        utils->RecordingPresenter()->ClearMessages();
        TPRPtr t = Table(c.rows);
        Choose({});
        ASSERT_TRUE(engine.bValidateTPRforAnalysis(true));
        EXPECT_EQ(Periods(*t), c.periods);
        const auto first = Periods(*t);
        // the periods just built pass the check of stored ones: the same answer every time
        ASSERT_TRUE(engine.bValidateTPRforAnalysis(true));
        ASSERT_TRUE(engine.bValidateTPRforAnalysis(false));
        EXPECT_EQ(Periods(*t), first);
        std::vector<std::pair<int, std::string>> expected;
        if (c.bRateGapNotice) expected.emplace_back(kMsgNotice, Text("ST_ANALYSISTPR_RATEGAP"));
        EXPECT_EQ(Messages(), expected);
        EXPECT_EQ(engine.iNoAnalysisTP, 1);
        EXPECT_EQ(engine.iAnalysisTP[0], static_cast<int>(c.periods.size()) - 1);
    }
}

TEST_F(AnalysisInputTest, TestPeriodTableStartsAtTheRateChange) {
    // The shut-in row has no pressure: the test period still starts at 5 h, referred to the last
    // pressure before it (4.5 h), and its rows are the gauge rows after 5 h.
    for (const Rows& rows : {SeparateRateHistory(), MergedRateHistory()}) {
        TPRPtr t = Table(rows);
        Choose({1});
        ASSERT_TRUE(engine.bValidateTPRforAnalysis(false));
        ASSERT_TRUE(engine.bCreateTestPeriodTPR(1, 0));
        TPR_DATA& tp = *engine.lpTestTPR;
        ASSERT_EQ(tp.lPivotPoint, 1);
        const std::vector<double> time = Column(tp, 0), p = Column(tp, 1), q = Column(tp, 2), src = Column(tp, 3);
        EXPECT_EQ(time[0], 0.0);  // history: the drawdown from 0 h, whose start has no pressure
        EXPECT_TRUE(IsMissing(p[0]));
        EXPECT_EQ(time[1], 5.0);
        EXPECT_EQ(p[1], 4955.0);
        EXPECT_EQ(q[1], 100.0);  // the pivot closes the drawdown
        EXPECT_EQ(src[1], 9.0);  // the gauge row of 4.5 h
        ASSERT_EQ(tp.lNoOfDataRows, 12);  // 5.5 h ... 10 h
        EXPECT_EQ(time[2], 5.5);
        EXPECT_EQ(p[2], 4956.0);
        EXPECT_EQ(q[2], 0.0);
        // the producing time of the build-up: 5 h at 100 STB/d
        double tProd = 0, q0 = 0;
        engine.CalculateEffectiveHistory(tProd, q0, tp);
        EXPECT_DOUBLE_EQ(tProd, 5.0);
        EXPECT_DOUBLE_EQ(q0, 100.0);
    }
}

TEST_F(AnalysisInputTest, BadInputGivesItsOwnMessageAndChangesNothing) {
    struct Case {
        const char* name;
        Rows rows;
        std::function<void(TPR_DATA&)> spoil;
        std::vector<int> analysed;
        const char* key;
        std::vector<std::string> args;
    };
    const Rows good = MergedRateHistory();
    Rows late = good;
    late[5][0] = 1.0;  // row 6 (as the user counts) goes back in time
    Rows noPressure = good;
    for (auto& r : noPressure) r[1] = kNone;
    Rows noRates = good;
    for (auto& r : noRates) r[2] = kNaN;
    const Case cases[] = {
        {"empty table", {}, nullptr, {1}, "ST_ANALYSISTPR_NOROWS", {}},
        {"all pressures missing", noPressure, nullptr, {1}, "ST_ANALYSISTPR_NOPRESSURE", {}},
        {"time out of order", late, nullptr, {1}, "ST_ANALYSISTPR_TIMEORDER", {"6"}},
        {"rate column without rates", noRates, nullptr, {1}, "ST_ANALYSISTPR_NORATES", {}},
        {"test period 5 of 2", good, nullptr, {4}, "ST_ANALYSISTPR_ERROR6", {}},
        {"test period -1", good, nullptr, {-1}, "ST_ANALYSISTPR_ERROR6", {}},
        {"a build-up without a rate column", good, [](TPR_DATA& t) { t.iRateColumn = 0; }, {1},
         "ST_ANALYSISTPR_NORATECOLUMN", {}},
        // the drawdown of the separate layout starts before the first pressure
        {"no pressure at or before the start", SeparateRateHistory(), nullptr, {0}, "ST_ANALYSISTPR_NOREFPRESSURE", {"1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        utils->RecordingPresenter()->ClearMessages();
        TPRPtr t = Table(c.rows);
        if (c.spoil) c.spoil(*t);
        engine.iAnalysisTP.fill(3);
        for (std::size_t i = 0; i < c.analysed.size(); ++i) engine.iAnalysisTP[i] = c.analysed[i];
        engine.iNoAnalysisTP = static_cast<int>(c.analysed.size());
        const auto chosen = engine.iAnalysisTP;
        for (bool bAuto : {true, false}) {
            EXPECT_FALSE(engine.bValidateTPRforAnalysis(bAuto));
            EXPECT_EQ(engine.iAnalysisTP, chosen);
            EXPECT_EQ(engine.iNoAnalysisTP, static_cast<int>(c.analysed.size()));
        }
        std::string text = Text(c.key);
        ASSERT_FALSE(text.empty());
        ASSERT_NE(text, c.key);
        for (std::size_t i = 0; i < c.args.size(); ++i) {
            const std::string item = "{" + std::to_string(i) + "}";
            ASSERT_NE(text.find(item), std::string::npos);
            text.replace(text.find(item), item.size(), c.args[i]);
        }
        const std::pair<int, std::string> m{kMsgError, text};
        EXPECT_EQ(Messages(), (std::vector<std::pair<int, std::string>>{m, m}));
    }
}

TEST_F(AnalysisInputTest, WithoutARateColumnOnlyTheDrawdownIsAnalysed) {
    // One temporary drawdown from the first pressure; choosing it is fine, and an engine with no
    // period chosen gets it.
    TPRPtr t = Table(MergedRateHistory());
    t->iRateColumn = 0;
    Choose({});
    ASSERT_TRUE(engine.bValidateTPRforAnalysis(true));
    EXPECT_TRUE(t->bgTemporaryRate);
    EXPECT_EQ(Periods(*t), (std::vector<std::array<double, 3>>{{0.5, 1.0, 4995.0}}));
    EXPECT_EQ(engine.iNoAnalysisTP, 1);
    EXPECT_EQ(engine.iAnalysisTP[0], 0);
    EXPECT_TRUE(Messages().empty());
}

}  // namespace
}  // namespace korva::testing
