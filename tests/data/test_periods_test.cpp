#include "data_fixture.h"
#include "platform/utils/CKorUtils.h"
#include "support/missing_value.h"

namespace korva::testing {
namespace {

namespace fs = std::filesystem;

// An engine with its reservoir tree and a recording utility object; well 0 analyses slot 0.
class AnalysisTest : public DataStoreTest {
protected:
    void SetUp() override {
        DataStoreTest::SetUp();
        utils = std::make_shared<CKorUtils>();
        engine.objKorUtils = utils;
        ASSERT_TRUE(engine.Reservoir.InitializeReservoir());
        engine.iAnalysisTP.fill(0);
    }

    // Rows (time h, pressure psi, rate STB/d), columns time, pressure, rate, temperature.
    TPRPtr AnalysisTable(const std::vector<std::array<double, 3>>& rows) {
        TPRPtr t;
        EXPECT_TRUE(engine.bCreateTPR(t, static_cast<std::int64_t>(rows.size()), 4, true));
        t->lpColData[0]->szDataName = "Time";
        t->lpColData[1]->szDataName = "Pressure";
        t->lpColData[2]->szDataName = "Rate";
        t->lpColData[3]->szDataName = "Temperature";
        t->iPressureColumn = 1;
        t->iRateColumn = 2;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            std::vector<double> v{rows[r][0], rows[r][1], rows[r][2], 200.0 + static_cast<double>(r)};
            EXPECT_TRUE(engine.bPutRowData(*t, static_cast<std::int64_t>(r), static_cast<std::int64_t>(r), -1, {}, v));
        }
        WELL& w = engine.Reservoir.lpWells[0];
        w.lpTPR[0] = t;
        w.iNoOfTPR = 1;
        w.iAnalysisTPR = 0;
        return t;
    }

    // Drawdown at 100 STB/d over 0-5 h, then a build-up to 10 h.
    TPRPtr DrawdownBuildUp() {
        std::vector<std::array<double, 3>> rows;
        for (int r = 0; r <= 10; ++r) rows.push_back({double(r), r <= 5 ? 5000.0 - 10 * r : 4950.0 + r, r < 5 ? 100.0 : 0.0});
        return AnalysisTable(rows);
    }

    std::vector<std::string> Messages() {
        std::vector<std::string> texts;
        for (const auto& m : utils->RecordingPresenter()->Messages()) texts.push_back(m.text);
        return texts;
    }
    std::string Text(const char* key) { return utils->szLoadString(key); }

    std::vector<double> Row(TPR_DATA& t, int r) {
        std::vector<double> v(static_cast<std::size_t>(t.iNoOfDataColumns));
        EXPECT_TRUE(engine.bGetRowData(t, r, r, -1, {}, v));
        return v;
    }

    std::shared_ptr<CKorUtils> utils;
};

TEST_F(AnalysisTest, FlowPeriodsAndTestPeriodsFromTheRateColumn) {
    TPRPtr a = DrawdownBuildUp();
    ASSERT_TRUE(engine.bValidateTPRforAnalysis(true));
    EXPECT_TRUE(Messages().empty());
    ASSERT_EQ(a->iNoOfFlowPeriods, 2);
    EXPECT_EQ(a->lpFlowPeriods[0].fTime, 0.0);
    EXPECT_EQ(a->lpFlowPeriods[0].fRate, 100.0);
    EXPECT_EQ(a->lpFlowPeriods[1].fTime, 5.0);  // the row of rate 0 starts the shut-in
    EXPECT_EQ(a->lpFlowPeriods[1].fPressure, 4950.0);
    EXPECT_TRUE(a->lpFlowPeriods[1].bBuildUp);
    ASSERT_EQ(a->iNoOfTestPeriods, 2);
    EXPECT_EQ(a->tpTestPeriod[0].iTestType, 0);  // drawdown
    EXPECT_EQ(a->tpTestPeriod[1].iTestType, 1);  // build-up
    EXPECT_EQ(a->tpTestPeriod[1].iStartFlowPeriod, 1);
    EXPECT_FALSE(a->bgTemporaryRate);
    // bAuto chose the last test period
    EXPECT_EQ(engine.iNoAnalysisTP, 1);
    EXPECT_EQ(engine.iAnalysisTP[0], 1);
}

TEST_F(AnalysisTest, ClassificationByRateHistory) {
    // rates 100, 0, -50, 0, 30 (flow periods of two rows each); period 4 marked a slug test
    std::vector<double> q{100, 0, -50, 0, 30};
    std::vector<std::array<double, 3>> rows;
    for (int r = 0; r < 10; ++r) rows.push_back({double(r), 3000.0 + r, q[static_cast<std::size_t>(r / 2)]});
    TPRPtr a = AnalysisTable(rows);
    a->tpTestPeriod[4] = TEST_PERIOD{false, 0.0, 2500.0, 4, 4, 1, 0};
    ASSERT_TRUE(engine.bValidateTPRforAnalysis(true));
    ASSERT_EQ(a->iNoOfTestPeriods, 5);
    std::vector<int> types;
    for (int k = 0; k < 5; ++k) types.push_back(a->tpTestPeriod[k].iTestType);
    EXPECT_EQ(types, (std::vector<int>{0, 1, 2, 3, 5}));
    EXPECT_EQ(a->tpTestPeriod[4].fInitCushionPressure, 2500.0);  // kept
}

// A drawdown at falling rates analysed as one period: the host widens the first period over the
// later rate steps, the classification keeps it, and its table carries each step's rate.
TEST_F(AnalysisTest, WidenedPeriodKeepsItsSpanAndCarriesEveryRate) {
    std::vector<double> q{100, 80, 60, 0};
    std::vector<std::array<double, 3>> rows;
    for (int r = 0; r < 8; ++r) rows.push_back({double(r), 3000.0 - r, q[static_cast<std::size_t>(r / 2)]});
    TPRPtr a = AnalysisTable(rows);
    ASSERT_TRUE(engine.bValidateTPRforAnalysis(true));
    ASSERT_EQ(a->iNoOfTestPeriods, 4);
    a->tpTestPeriod[0].iEndFlowPeriod = 2;
    ASSERT_TRUE(engine.bValidateTPRforAnalysis(true));
    EXPECT_EQ(a->tpTestPeriod[0].iStartFlowPeriod, 0);
    EXPECT_EQ(a->tpTestPeriod[0].iEndFlowPeriod, 2);
    EXPECT_EQ(a->tpTestPeriod[0].iTestType, 0);
    EXPECT_EQ(a->tpTestPeriod[1].iEndFlowPeriod, 1);  // the later steps stay periods of their own
    ASSERT_TRUE(engine.bCreateTestPeriodTPR(0, 0));
    TPR_DATA& t = *engine.lpTestTPR;
    EXPECT_EQ(t.lPivotPoint, 0);
    ASSERT_EQ(t.lNoOfDataRows, 7);  // the pivot and rows 1-6
    std::vector<double> rates;
    for (int r = 1; r < 7; ++r) rates.push_back(Row(t, r)[2]);
    EXPECT_EQ(rates, (std::vector<double>{100, 100, 80, 80, 60, 60}));
}

// (start time, rate) of each flow period of a table.
std::vector<std::pair<double, double>> Periods(const TPR_DATA& t) {
    std::vector<std::pair<double, double>> v;
    for (int k = 0; k < t.iNoOfFlowPeriods; ++k)
        v.emplace_back(t.lpFlowPeriods[static_cast<std::size_t>(k)].fTime, t.lpFlowPeriods[static_cast<std::size_t>(k)].fRate);
    return v;
}

bool SamePeriods(const TPR_DATA& a, const std::vector<FLOW_PERIOD>& b) {
    if (a.iNoOfFlowPeriods != static_cast<int>(b.size()) || a.lpFlowPeriods.size() < b.size()) return false;
    for (std::size_t k = 0; k < b.size(); ++k) {
        const FLOW_PERIOD &x = a.lpFlowPeriods[k], &y = b[k];
        if (x.bBuildUp != y.bBuildUp || x.fPressure != y.fPressure || x.fRate != y.fRate || x.fTime != y.fTime ||
            x.iNoOfSteps != y.iNoOfSteps)
            return false;
    }
    return true;
}

// Rates edited after the periods were built: validation builds them again from the rate column,
// and validating again changes nothing.
TEST_F(AnalysisTest, EditedRatesRebuildTheFlowPeriods) {
    struct Case {
        const char* what;
        std::function<double(int)> rate;  // of row r (time r h)
        std::vector<std::pair<double, double>> periods;
    };
    const Case cases[] = {
        {"rate corrected", [](int r) { return r < 5 ? 800.0 : 0.0; }, {{0, 800}, {5, 0}}},
        {"shut in earlier", [](int r) { return r < 3 ? 100.0 : 0.0; }, {{0, 100}, {3, 0}}},
        {"shut in one row later", [](int r) { return r < 6 ? 100.0 : 0.0; }, {{0, 100}, {6, 0}}},
        {"shut in two rows later", [](int r) { return r < 7 ? 100.0 : 0.0; }, {{0, 100}, {7, 0}}},
        {"a rate step added", [](int r) { return r < 2 ? 100.0 : r < 5 ? 50.0 : 0.0; }, {{0, 100}, {2, 50}, {5, 0}}},
        {"shut in removed", [](int) { return 100.0; }, {{0, 100}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TPRPtr a = DrawdownBuildUp();
        engine.iNoAnalysisTP = 0;
        ASSERT_TRUE(engine.bValidateTPRforAnalysis(true));
        ASSERT_EQ(Periods(*a), (std::vector<std::pair<double, double>>{{0, 100}, {5, 0}}));
        std::vector<double> q;
        for (int r = 0; r < a->lNoOfDataRows; ++r) q.push_back(c.rate(r));
        const int col = 2;
        ASSERT_TRUE(engine.bPutRowData(*a, 0, a->lNoOfDataRows - 1, 1, std::span<const int>(&col, 1), q));
        engine.iNoAnalysisTP = 0;
        ASSERT_TRUE(engine.bValidateTPRforAnalysis(true));
        EXPECT_EQ(Periods(*a), c.periods);
        EXPECT_EQ(a->iNoOfTestPeriods, static_cast<int>(c.periods.size()));
        EXPECT_EQ(engine.iAnalysisTP[0], a->iNoOfTestPeriods - 1);
        const std::vector<FLOW_PERIOD> built(a->lpFlowPeriods.begin(), a->lpFlowPeriods.begin() + a->iNoOfFlowPeriods);
        ASSERT_TRUE(engine.bValidateTPRforAnalysis(true));
        EXPECT_TRUE(SamePeriods(*a, built));
    }
}

// Periods a host gives that agree with the rate column stay as given, validated once or twice: a
// shut-in placed between two rows, or at a row that carries the rate over the interval ending at
// it, with the host's own step counts; their pressures are the rows' (the last at or before each
// start).
TEST_F(AnalysisTest, HostPeriodsThatAgreeWithTheRatesStayAsGiven) {
    struct Case {
        const char* what;
        double shutIn;
        std::function<double(int)> rate;
    };
    const Case cases[] = {
        {"between rows 4 and 5", 4.5, [](int r) { return r < 5 ? 100.0 : 0.0; }},
        {"at row 5, its rate the one before", 5.0, [](int r) { return r <= 5 ? 100.0 : 0.0; }},
        {"at row 5, its rate the new one", 5.0, [](int r) { return r < 5 ? 100.0 : 0.0; }},
        {"from rest, row 0 at rest", 5.0, [](int r) { return r == 0 ? 0.0 : r <= 5 ? 100.0 : 0.0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::array<double, 3>> rows;
        for (int r = 0; r <= 10; ++r) rows.push_back({double(r), 5000.0 - r, c.rate(r)});
        TPRPtr a = AnalysisTable(rows);
        a->lpFlowPeriods = {FLOW_PERIOD{false, 4999.0, 100.0, 0.0, 17, 0, {}, false},
                            FLOW_PERIOD{true, 4990.0, 0.0, c.shutIn, 23, 0, {}, false}};
        a->iNoOfFlowPeriods = 2;
        const std::vector<FLOW_PERIOD> kept{FLOW_PERIOD{false, 5000.0, 100.0, 0.0, 17, 0, {}, false},
                                            FLOW_PERIOD{true, c.shutIn == 5.0 ? 4995.0 : 4996.0, 0.0, c.shutIn, 23, 0, {}, false}};
        engine.iNoAnalysisTP = 0;
        ASSERT_TRUE(engine.bValidateTPRforAnalysis(true));
        EXPECT_TRUE(SamePeriods(*a, kept));
        ASSERT_TRUE(engine.bValidateTPRforAnalysis(true));
        EXPECT_TRUE(SamePeriods(*a, kept));
    }
}

// A pressure edited through the store reaches the pressure of every period, whether the engine
// built the periods or a host gave them: the periods are those of a fresh engine on the edited
// table with the same input.
TEST_F(AnalysisTest, PeriodPressuresFollowAPressureEdit) {
    for (const bool bHostPeriods : {false, true}) {
        SCOPED_TRACE(bHostPeriods ? "host periods" : "built periods");
        auto edit = [&](TPR_DATA& t) {
            std::vector<double> p{5100.0, 4940.0};  // rows 0 and 5
            const int col = 1;
            ASSERT_TRUE(engine.bPutRowData(t, 0, 0, 1, std::span<const int>(&col, 1), std::span<const double>(p).first(1)));
            ASSERT_TRUE(engine.bPutRowData(t, 5, 5, 1, std::span<const int>(&col, 1), std::span<const double>(p).last(1)));
        };
        auto give = [&](TPR_DATA& t) {
            if (!bHostPeriods) return;
            t.lpFlowPeriods = {FLOW_PERIOD{false, 1.0, 100.0, 0.0, 5, 0, {}, false},
                               FLOW_PERIOD{true, 2.0, 0.0, 4.5, 6, 0, {}, false}};
            t.iNoOfFlowPeriods = 2;
        };
        TPRPtr a = DrawdownBuildUp();
        give(*a);
        engine.iNoAnalysisTP = 0;
        ASSERT_TRUE(engine.bValidateTPRforAnalysis(true));
        edit(*a);
        ASSERT_TRUE(engine.bValidateTPRforAnalysis(false));
        const std::vector<FLOW_PERIOD> after(a->lpFlowPeriods.begin(), a->lpFlowPeriods.begin() + a->iNoOfFlowPeriods);
        ASSERT_EQ(after.size(), 2u);
        EXPECT_EQ(after[0].fPressure, 5100.0);
        EXPECT_EQ(after[1].fPressure, bHostPeriods ? 4960.0 : 4940.0);  // row 4 or row 5

        TPRPtr fresh = DrawdownBuildUp();
        give(*fresh);
        edit(*fresh);
        engine.iNoAnalysisTP = 0;
        ASSERT_TRUE(engine.bValidateTPRforAnalysis(true));
        EXPECT_TRUE(SamePeriods(*fresh, after));
    }
}

TEST_F(AnalysisTest, TemporaryConstantRateWithoutARateColumn) {
    TPRPtr a = DrawdownBuildUp();
    a->iRateColumn = 0;
    ASSERT_TRUE(engine.bValidateTPRforAnalysis(true));
    EXPECT_TRUE(a->bgTemporaryRate);
    ASSERT_EQ(a->iNoOfFlowPeriods, 1);
    EXPECT_EQ(a->lpFlowPeriods[0].fRate, 1.0);
    EXPECT_EQ(a->tpTestPeriod[0].iTestType, 0);
}

TEST_F(AnalysisTest, ValidationFailuresShowTheirMessage) {
    struct Case {
        const char* key;
        std::function<void(TPRPtr&)> spoil;
    };
    const Case cases[] = {
        {"ST_ANALYSISTPR_ERROR0", [&](TPRPtr&) { engine.Reservoir.lpWells[0].iAnalysisTPR = -1; }},
        {"ST_ANALYSISTPR_ERROR1", [&](TPRPtr& t) { engine.lMaxInMemoryRows = 5; std::vector<double> v(4); engine.bPutRowData(*t, 20, 20, -1, {}, v); }},
        {"ST_ANALYSISTPR_ERROR2", [&](TPRPtr& t) {
             std::vector<double> none(static_cast<std::size_t>(t->lNoOfDataRows), kMissingValue);
             int c = 0;
             engine.bPutRowData(*t, 0, t->lNoOfDataRows - 1, 1, std::span<const int>(&c, 1), none);
         }},
        {"ST_ANALYSISTPR_ERROR3", [&](TPRPtr& t) {
             t->lpFlowPeriods = {FLOW_PERIOD{}, FLOW_PERIOD{}};
             t->lpFlowPeriods[0].fTime = 5;
             t->lpFlowPeriods[1].fTime = 2;
             t->iNoOfFlowPeriods = 2;
         }},
        {"ST_ANALYSISTPR_ERROR3", [&](TPRPtr& t) {  // a period that starts after the last row
             t->lpFlowPeriods = {FLOW_PERIOD{false, 5000, 100, 0, 0, 0, {}, false}, FLOW_PERIOD{true, 4950, 0, 5, 0, 0, {}, false},
                                 FLOW_PERIOD{false, 4960, 50, 20, 0, 0, {}, false}};
             t->iNoOfFlowPeriods = 3;
         }},
        {"ST_ANALYSISTPR_ERROR4", [&](TPRPtr& t) { t->iPressureColumn = 4; }},
        {"ST_ANALYSISTPR_ERROR5", [&](TPRPtr& t) { t->iRateColumn = 1; }},
        {"ST_ANALYSISTPR_ERROR6", [&](TPRPtr&) { engine.iNoAnalysisTP = 1; engine.iAnalysisTP[0] = 7; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        engine.lMaxInMemoryRows = 7864200;
        engine.iNoAnalysisTP = 0;
        utils->RecordingPresenter()->ClearMessages();
        TPRPtr t = DrawdownBuildUp();
        c.spoil(t);
        EXPECT_FALSE(engine.bValidateTPRforAnalysis(false));
        EXPECT_EQ(Messages(), std::vector<std::string>{Text(c.key)});
        EXPECT_FALSE(Text(c.key).empty());
    }
}

TEST_F(AnalysisTest, TestPeriodTableOfABuildUp) {
    TPRPtr a = DrawdownBuildUp();
    ASSERT_TRUE(engine.bPutRowFlags(*a, 8, 8, kRowExcluded));
    ASSERT_TRUE(engine.bValidateTPRforAnalysis(true));
    ASSERT_TRUE(engine.bCreateTestPeriodTPR(1, 0));
    TPR_DATA& t = *engine.lpTestTPR;
    EXPECT_EQ(t.lPivotPoint, 1);
    EXPECT_EQ(t.iTestPeriod, 1);
    ASSERT_EQ(t.iNoOfDataColumns, 5);
    EXPECT_EQ(t.lpColData[1]->szDataName, "Pressure");
    EXPECT_EQ(t.lpColData[4]->szDataName, "Temperature");
    // history, pivot (the shut-in), then rows 6, 7, 9, 10 (row 8 excluded)
    ASSERT_EQ(t.lNoOfDataRows, 6);
    EXPECT_EQ(Row(t, 0), (std::vector<double>{0, 5000, 0, -1, 0}));
    EXPECT_EQ(Row(t, 1), (std::vector<double>{5, 4950, 100, 5, 205}));
    EXPECT_EQ(Row(t, 2), (std::vector<double>{6, 4956, 0, 6, 206}));
    EXPECT_EQ(Row(t, 4), (std::vector<double>{9, 4959, 0, 9, 209}));
    EXPECT_EQ(t.lNoOfDataRows - t.lPivotPoint - 1, 4);

    ASSERT_TRUE(engine.bCreateTestPeriodTPR(0, 0));
    EXPECT_EQ(engine.lpTestTPR->lPivotPoint, 0);
    EXPECT_EQ(engine.lpTestTPR->lNoOfDataRows, 6);  // rows 0-5
    EXPECT_EQ(Row(*engine.lpTestTPR, 5), (std::vector<double>{5, 4950, 100, 5, 205}));

    EXPECT_FALSE(engine.bCreateTestPeriodTPR(2, 0));
    EXPECT_FALSE(engine.bCreateTestPeriodTPR(-1, 0));
}

TEST_F(AnalysisTest, DeletingAColumnOfTheAnalysisTableRebuildsTheTestPeriodTable) {
    TPRPtr a = DrawdownBuildUp();
    ASSERT_TRUE(engine.bValidateTPRforAnalysis(true));
    ASSERT_TRUE(engine.bCreateTestPeriodTPR(1, 1));
    ASSERT_EQ(engine.lpTestTPR->iNoOfDataColumns, 5);  // the temperature carried along

    TPRPtr other = MakeFilled(3, 3, true);
    TPRPtr before = engine.lpTestTPR;
    ASSERT_TRUE(engine.bDeleteColumn(*other, 2));
    EXPECT_EQ(engine.lpTestTPR, before);  // another table: nothing to bring up to date

    ASSERT_TRUE(engine.bDeleteColumn(*a, 3));
    ASSERT_TRUE(engine.lpTestTPR);
    EXPECT_EQ(engine.lpTestTPR->iNoOfDataColumns, 4);
    EXPECT_EQ(engine.lpTestTPR->iTestPeriod, 1);
    EXPECT_EQ(engine.lpTestTPR->lPivotPoint, 1);
    EXPECT_EQ(Row(*engine.lpTestTPR, 2), (std::vector<double>{6, 4956, 0, 6}));
}

TEST_F(AnalysisTest, EffectiveHistory) {
    // rates 100 (0-4 h), 0 (4-6 h), 50 (6-9 h), then shut in
    std::vector<std::array<double, 3>> rows;
    for (int r = 0; r <= 12; ++r) rows.push_back({double(r), 4000.0 - r, r < 4 ? 100.0 : r < 6 ? 0.0 : r < 9 ? 50.0 : 0.0});
    ASSERT_TRUE(AnalysisTable(rows));
    ASSERT_TRUE(engine.bValidateTPRforAnalysis(true));
    struct Case {
        int tp;
        double producing, rate;
    };
    // period 0: pivot row 0; period 1: pivot row 1 (the time between rows 0 and 1);
    // period 2: the rate at the pivot is 0, so q0 = 1 and tp is the produced volume;
    // period 3: (100 * 4 + 50 * 3) / 50
    const Case cases[] = {{0, 0.0, 1.0}, {1, 4.0, 100.0}, {2, 400.0, 1.0}, {3, 11.0, 50.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tp);
        ASSERT_TRUE(engine.bCreateTestPeriodTPR(c.tp, 0));
        double tp = -1, q0 = -1;
        engine.CalculateEffectiveHistory(tp, q0, *engine.lpTestTPR);
        EXPECT_DOUBLE_EQ(tp, c.producing);
        EXPECT_DOUBLE_EQ(q0, c.rate);
    }
}

TEST_F(AnalysisTest, GasPseudoTime) {
    TPRPtr a = DrawdownBuildUp();
    ASSERT_TRUE(engine.bValidateTPRforAnalysis(true));
    engine.Reservoir.iFluidType = 1;
    engine.iPseudoTime = 1;
    LAYER& l0 = engine.Reservoir.lpLayers[0];
    l0.RockProp.fLayerPressure = 5000;
    // mu*ct doubles from 5000 to 4900 psi: the pseudo time runs at half speed there
    l0.UCtTable.lpUCtVals[0] = UCTVAL{4900, 0.02, 2e-4};
    l0.UCtTable.lpUCtVals[1] = UCTVAL{5000, 0.02, 1e-4};
    l0.UCtTable.iUCtValues = 2;
    ASSERT_TRUE(engine.bCreateTestPeriodTPR(0, 1));
    // rows 0-5, pressures 5000 ... 4950: weights 1 at 5000, 1/1.5 at 4950
    std::vector<double> t = Column(*engine.lpTestTPR, 0);
    ASSERT_EQ(t.size(), 6u);
    EXPECT_DOUBLE_EQ(t[0], 0.0);
    EXPECT_LT(t[5], 5.0);
    EXPECT_GT(t[5], 5.0 / 1.5);
    ASSERT_TRUE(engine.bCreateTestPeriodTPR(0, 0));  // without the flag: real time
    EXPECT_EQ(Column(*engine.lpTestTPR, 0)[5], 5.0);

    // A period widened over a shut-in a host put between rows 4 and 5: the table's flow periods
    // run on its clock, the shut-in between the pseudo times of those rows.
    a->lpFlowPeriods = {FLOW_PERIOD{false, 5000, 100, 0.0, 6, 0, {}, false}, FLOW_PERIOD{true, 4960, 0, 4.5, 5, 0, {}, false}};
    a->iNoOfFlowPeriods = 2;
    ASSERT_TRUE(engine.bValidateTPRforAnalysis(false));
    a->tpTestPeriod[0].iEndFlowPeriod = 1;
    ASSERT_TRUE(engine.bCreateTestPeriodTPR(0, 1));
    t = Column(*engine.lpTestTPR, 0);
    ASSERT_EQ(t.size(), 11u);
    ASSERT_EQ(engine.lpTestTPR->lpFlowPeriods.size(), 2u);
    EXPECT_EQ(engine.lpTestTPR->lpFlowPeriods[0].fTime, t[0]);
    EXPECT_DOUBLE_EQ(engine.lpTestTPR->lpFlowPeriods[1].fTime, 0.5 * (t[4] + t[5]));
    EXPECT_LT(t[5], 5.0);
    EXPECT_EQ(a->lpFlowPeriods[1].fTime, 4.5);  // the analysis table's stay in hours
}

TEST_F(AnalysisTest, DestroyShiftsTheWellSlots) {
    WELL& w = engine.Reservoir.lpWells[0];
    TPRPtr t0 = MakeFilled(2, 2, true), t1 = MakeFilled(2, 2, false), t2 = MakeFilled(2, 2, true);
    w.lpTPR[0] = t0;
    w.lpTPR[1] = t1;
    w.lpTPR[2] = t2;
    w.iNoOfTPR = 3;
    w.iAnalysisTPR = 2;
    fs::path rdf = DataFileOf(*t1);
    TPRPtr ref = t1;
    t1.reset();
    ASSERT_TRUE(engine.bDestroyTPR(ref));
    EXPECT_FALSE(fs::exists(rdf));
    EXPECT_EQ(w.iNoOfTPR, 2);
    EXPECT_EQ(w.lpTPR[0], t0);
    EXPECT_EQ(w.lpTPR[1], t2);
    EXPECT_EQ(w.lpTPR[2], nullptr);
    EXPECT_EQ(w.iAnalysisTPR, 1);  // still the same table
    // GetTPR searches the well's slots
    EXPECT_EQ(engine.GetTPR(0, t2->lpColData[0]), t2);
    EXPECT_EQ(engine.GetTPR(1, t2->lpColData[0]), nullptr);
}

}  // namespace
}  // namespace korva::testing
