// Production-data axes: oil and gas transforms on log-log and Cartesian plots against hand
// calculations, the gas material-balance pseudo time against a direct integration, the failures
// of the transform and the names of the production-data family files.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/forms/progress_presenter.h"
#include "support/missing_value.h"
#include "support/well_table.h"
#include "tc_fixture.h"

namespace korva::testing {
namespace {

struct Row {
    double t, p, q, extra;
};

class PDAAxes : public TCTest {
protected:
    void SetUp() override {
        TCTest::SetUp();
        graph = engine->AddNewGraph(8, 0);
        ASSERT_GE(graph, 0);
        engine->iCurrentPlot = graph;
        engine->bgDoingPDATypecurves = true;
        engine->igPDATC = 1;
        engine->iPseudoPressureType = 0;
        ASSERT_TRUE(engine->bCreateTPR(out, 1, 5, true));
    }
    // The working table of the analysed period: time, pressure, rate (over the interval ending at
    // the row) and a fourth column carried into the output.
    void SetTestTable(const std::vector<Row>& rows, int pivot) {
        TPRPtr t;
        ASSERT_TRUE(engine->bCreateTPR(t, static_cast<std::int64_t>(rows.size()), 4, true));
        for (std::size_t r = 0; r < rows.size(); ++r) {
            std::vector<double> v{rows[r].t, rows[r].p, rows[r].q, rows[r].extra};
            ASSERT_TRUE(engine->bPutRowData(*t, static_cast<std::int64_t>(r), static_cast<std::int64_t>(r), -1, {}, v));
        }
        t->iPressureColumn = 1;
        t->iRateColumn = 2;
        t->lPivotPoint = pivot;
        engine->lpTestTPR = t;
    }
    std::vector<double> Col(int c) {
        std::vector<double> v(static_cast<std::size_t>(out->lNoOfDataRows));
        if (!v.empty()) {
            EXPECT_TRUE(engine->bGetRowData(*out, 0, out->lNoOfDataRows - 1, 1, c, v));
        }
        return v;
    }
    void OilLayer() {
        engine->Reservoir.iFluidType = 0;
        auto& l = layer();
        l.OilPVT.fOilFVF = 1.2;
        l.OilPVT.fOilViscosity = 0.8;
        l.OilPVT.fSystemCompress = 1e-5;
        l.RockProp.fRadialPerm = 50.0;
        l.RockProp.fLayerThickness = 20.0;
    }
    // The rows as the analysis table of well 0 (a row without a pressure carries a rate change of
    // its own), its test period 0 widened to flow period lastFlowPeriod, and the period's working
    // table built from it.
    void WidenedWorkingTable(const test::MeasuredRows& rows, int lastFlowPeriod) {
        analysis = test::PutRowsIntoWell(*engine, 0, rows);
        ASSERT_TRUE(analysis);
        engine->iAnalysisTP.fill(0);
        engine->iNoAnalysisTP = 1;
        ASSERT_TRUE(engine->bValidateTPRforAnalysis(false));
        ASSERT_GT(analysis->iNoOfFlowPeriods, lastFlowPeriod);
        analysis->tpTestPeriod[0].iEndFlowPeriod = lastFlowPeriod;
        ASSERT_TRUE(engine->bCreateTestPeriodTPR(0, 1));
    }
    // Gauge rows every `step` hours to `end` with the rate in force, and a rate-only row at
    // tChange between two of them: rate q1 from 0 h, q2 from tChange; p(t) the gauge pressure.
    template <class Pressure>
    static test::MeasuredRows GaugeRowsWithARateOnlyRow(double step, double end, double tChange, double q1, double q2,
                                                        Pressure p) {
        test::MeasuredRows rows;
        for (double t = 0.0; t <= end + 1e-9; t += step) {
            if (t > tChange && rows.t.back() < tChange) {
                rows.t.push_back(tChange);
                rows.p.push_back(kMissingValue);
                rows.q.push_back(q2);
            }
            rows.t.push_back(t);
            rows.p.push_back(p(t));
            rows.q.push_back(t < tChange ? q1 : q2);
        }
        return rows;
    }
    bool HasMessage(const std::string& key) const {
        for (const auto& [kind, k] : utils->messages)
            if (kind == kMsgError && k == key) return true;
        return false;
    }

    int graph = -1;
    TPRPtr out;
};

const double M = kMissingValue;

// Oil, log-log: te = Np / q in days, y = log10(q / |dp|); a zero-rate row gives no output and
// the next interval is measured from it; a zero pressure drop gives the missing value.
TEST_F(PDAAxes, OilLogLogFromTheFirstRowAndFromThePivot) {
    OilLayer();
    const std::vector<Row> rows{{0, 3000, 100, 10}, {24, 2900, 100, 11}, {48, 2850, 0, 12},
                                {72, 2800, 200, 13}, {96, 3100, 100, 14}, {120, 3000, 50, 15}};
    SetTestTable(rows, 1);

    engine->bLoglogUsePi = true;  // from row 0: p0 3000
    ASSERT_TRUE(engine->DoPDAAxisTransformations(*out));
    ASSERT_EQ(out->lNoOfDataRows, 4);
    // Np: 100, then +200 (24 h at 200 from the zero-rate row), +100, +50
    const std::vector<double> x{0.0, std::log10(300.0 / 200.0), std::log10(400.0 / 100.0), std::log10(450.0 / 50.0)};
    const std::vector<double> y{0.0, 0.0, 0.0, M};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(Col(0)[i], x[i], 1e-12) << i;
        if (y[i] == M)
            EXPECT_TRUE(IsMissing(Col(1)[i])) << i;
        else
            EXPECT_NEAR(Col(1)[i], y[i], 1e-12) << i;
    }
    EXPECT_EQ(Col(2), (std::vector<double>{11, 13, 14, 15}));

    // From the pivot, row 1: t0 24 h, p0 2900, after a flowing 100: the rates are changes from
    // it. The shut-in row is a cut of 100; the cumulative change is 0 at row 3 (no material-
    // balance time); the row at 100 again gives no output; the cut to 50 counts from it.
    engine->bLoglogUsePi = false;
    ASSERT_TRUE(engine->DoPDAAxisTransformations(*out));
    ASSERT_EQ(out->lNoOfDataRows, 3);
    EXPECT_NEAR(Col(0)[0], 0.0, 1e-12);                        // -100 / -100
    EXPECT_NEAR(Col(1)[0], std::log10(100.0 / 50.0), 1e-12);   // |dq| 100, dp 50
    EXPECT_TRUE(IsMissing(Col(0)[1]));                         // 0 / 100
    EXPECT_NEAR(Col(1)[1], 0.0, 1e-12);                        // 100 / 100
    EXPECT_NEAR(Col(0)[2], 0.0, 1e-12);                        // -50 / -50
    EXPECT_NEAR(Col(1)[2], std::log10(50.0 / 100.0), 1e-12);   // |dp| of a pressure above p0
    EXPECT_EQ(Col(2), (std::vector<double>{12, 13, 15}));
    const auto g = engine->GraphAt(graph);
    EXPECT_DOUBLE_EQ(g->fP0, 2900.0);
    EXPECT_DOUBLE_EQ(g->fQ0, 100.0);
    EXPECT_DOUBLE_EQ(g->fTp, 24.0);
}

// A rate raised or cut after a flowing rate: the pressure change from the pivot answers the
// change, so the axes take it (te = cumulative change / change, y = |dq| / |dp|); the same
// period from rest keeps the rate itself.
TEST_F(PDAAxes, RateStepAfterAFlowingRateTakesTheRateChange) {
    OilLayer();
    engine->bLoglogUsePi = false;
    struct Case {
        const char* what;
        double before, after, dp1, dp2;  // rates; pressure changes from the pivot at 24 and 48 h
        double dq;                       // what the axes take
    };
    const Case cases[] = {
        {"rate raised", 100.0, 300.0, 50.0, 100.0, 200.0},
        {"rate cut", 300.0, 100.0, -50.0, -100.0, -200.0},
        {"from rest", 0.0, 300.0, 50.0, 100.0, 300.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetTestTable({{0, 3000, 0, 0}, {24, 2900, c.before, 0}, {48, 2900 - c.dp1, c.after, 0}, {72, 2900 - c.dp2, c.after, 0}},
                     1);
        ASSERT_TRUE(engine->DoPDAAxisTransformations(*out));
        ASSERT_EQ(out->lNoOfDataRows, 2);
        EXPECT_NEAR(Col(0)[0], std::log10(1.0), 1e-12);  // a day of the change over the change
        EXPECT_NEAR(Col(0)[1], std::log10(2.0), 1e-12);
        EXPECT_NEAR(Col(1)[0], std::log10(std::fabs(c.dq) / std::fabs(c.dp1)), 1e-12);
        EXPECT_NEAR(Col(1)[1], std::log10(std::fabs(c.dq) / std::fabs(c.dp2)), 1e-12);
    }
}

// A rate change between gauge rows, on a row of its own without a pressure, inside the analysed
// period: the cumulative production takes each rate over its own time, not the later rate back
// to the gauge row before the change. 100 STB/d from 0 h, 50 from 60 h; gauge rows every 24 h.
TEST_F(PDAAxes, OilRateChangeBetweenGaugeRowsAtItsOwnTime) {
    OilLayer();
    engine->bLoglogUsePi = false;
    WidenedWorkingTable(GaugeRowsWithARateOnlyRow(24.0, 120.0, 60.0, 100.0, 50.0, [](double t) { return 3000.0 - t; }),
                        1);
    ASSERT_TRUE(engine->DoPDAAxisTransformations(*out));
    // Np by hand: 100 and 200 STB at 24 and 48 h; then 12 h at 100 and 12 h at 50: 275, 325, 375
    const double np[] = {100.0, 200.0, 275.0, 325.0, 375.0}, q[] = {100.0, 100.0, 50.0, 50.0, 50.0};
    ASSERT_EQ(out->lNoOfDataRows, 5);
    const auto x = Col(0), y = Col(1);
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(x[i], std::log10(np[i] / q[i]), 1e-12);  // te in days
        EXPECT_NEAR(y[i], std::log10(q[i] / (24.0 * static_cast<double>(i + 1))), 1e-12);
    }
}

// Oil, Cartesian: x = Np / dp 0.89362656 Bo / (ct Vp), y = q / |dp| 141.2 Bo mu / (k h); without
// a pore volume x is missing.
TEST_F(PDAAxes, OilCartesian) {
    OilLayer();
    engine->igPDATC = 2;
    engine->bLoglogUsePi = true;
    SetTestTable({{0, 3000, 100, 0}, {24, 2900, 100, 0}, {48, 2800, 100, 0}}, 0);
    for (double vp : {1e6, 0.0}) {
        SCOPED_TRACE(vp);
        engine->dgPDAPoreVolume = vp;
        ASSERT_TRUE(engine->DoPDAAxisTransformations(*out));
        ASSERT_EQ(out->lNoOfDataRows, 2);
        const double np[] = {100.0, 200.0}, dp[] = {100.0, 200.0};
        for (int i = 0; i < 2; ++i) {
            if (vp > 0.0)
                EXPECT_NEAR(Col(0)[i], np[i] / dp[i] * 0.89362656 * 1.2 / (1e-5 * vp), 1e-12);
            else
                EXPECT_TRUE(IsMissing(Col(0)[i]));
            EXPECT_NEAR(Col(1)[i], 100.0 / dp[i] * 141.2 * 1.2 * 0.8 / (50.0 * 20.0), 1e-12);
        }
    }
}

// Gas: a constant-rate depletion of a closed volumetric reservoir. The average pressure follows
// p/z = pi/zi (1 - Gp / G) with z = 1; mu ct is linear between two table pressures. The pseudo
// time ta = (mu ct)_i / q  integral of q / (mu ct)(pbar) dt is integrated directly in fine steps.
class PDAGas : public PDAAxes {
protected:
    static constexpr double kPi = 4000.0, kQ = 2.0, kBg = 0.004;
    static constexpr double kA = 40.0, kH = 20.0, kPhi = 0.1, kSg = 0.8;
    void SetUp() override {
        PDAAxes::SetUp();
        engine->Reservoir.iFluidType = 1;
        auto& l = layer();
        l.RockProp.fLayerPressure = kPi;
        l.RockProp.fLayerThickness = kH;
        l.RockProp.fAvPorosity = kPhi;
        l.RockProp.fGasSaturation = kSg;
        l.RockProp.fRadialPerm = 5.0;
        l.RockProp.fLayerTemperature = 200.0;
        l.BoundGeom.fDrainageArea = kA;
        l.GasPVT.fGasFVF = kBg;
        l.GasPVT.fGasViscosity = 0.02;
        l.GasPVT.fSystemCompress = 2.5e-4;
        l.GasPVT.fInitZFactor = 0.0;  // found by the material balance: 1 without a z table
        l.PUZTable.iPUZValues = 0;
        l.UCtTable.lpUCtVals = {{1000.0, 0.015, 1e-3}, {5000.0, 0.025, 2e-4}};
        l.UCtTable.iUCtValues = 2;
        engine->bLoglogUsePi = true;
        std::vector<Row> rows{{0, kPi, kQ, 0}};
        for (int d = 1; d <= 60; ++d) rows.push_back({24.0 * d, kPi - 10.0 * d, kQ, 0});
        SetTestTable(rows, 0);
    }
    static double MuCt(double p) {
        const double f = (p - 1000.0) / 4000.0;
        return (0.015 + f * 0.010) * (1e-3 + f * (2e-4 - 1e-3));
    }
    static double PBar(double hours) {
        const double gp = kQ * kBg * 1e6 / 5.6145 * hours / 24.0;
        return kPi * (1.0 - gp / (7758.0 * kA * kH * kPhi * kSg));
    }
    static double DirectTa(double hours) {
        const int n = 20000;
        double sum = 0.0;
        for (int i = 0; i < n; ++i) {
            const double tm = (i + 0.5) * hours / n;
            sum += kQ / MuCt(PBar(tm)) * hours / n;
        }
        return MuCt(kPi) / kQ * sum / 24.0;
    }
};

TEST_F(PDAGas, LogLogPseudoTimeAgreesWithADirectIntegration) {
    ASSERT_TRUE(engine->DoPDAAxisTransformations(*out));
    ASSERT_EQ(out->lNoOfDataRows, 60);  // every producing row, the first one included
    const auto x = Col(0), y = Col(1);
    for (int d = 1; d <= 60; ++d) {
        SCOPED_TRACE(d);
        const double ta = DirectTa(24.0 * d);
        EXPECT_NEAR(std::pow(10.0, x[static_cast<std::size_t>(d - 1)]) / ta, 1.0, 2e-4);
        EXPECT_NEAR(y[static_cast<std::size_t>(d - 1)], std::log10(kQ / (10.0 * d)), 1e-12);
    }
    // ta lies below the plain time while mu ct falls with the pressure
    EXPECT_LT(std::pow(10.0, x.back()), 60.0);
    EXPECT_DOUBLE_EQ(layer().GasPVT.fInitZFactor, 1.0);  // the layer copy is written back
}

// With a flat mu ct the pseudo time is the material-balance time Gp / q: each interval flows at
// the rate of the row that ends it, the first one too (from rest the pivot's rate is 0).
TEST_F(PDAGas, FlatMuCtPseudoTimeIsTheMaterialBalanceTime) {
    layer().UCtTable.lpUCtVals = {{1000.0, 0.02, 5e-4}, {5000.0, 0.02, 5e-4}};
    engine->bLoglogUsePi = false;
    struct Case {
        const char* what;
        double hours;    // between rows
        double decline;  // rate of a row over that of the row before
        int rows;
    };
    for (const Case& c :
         {Case{"daily at a constant rate", 24.0, 1.0, 5}, Case{"monthly, 10 % less each month", 720.0, 0.9, 12}}) {
        SCOPED_TRACE(c.what);
        std::vector<Row> rows{{0, kPi, 0, 0}};
        std::vector<double> expected;
        double q = kQ, gp = 0.0;
        for (int i = 1; i <= c.rows; ++i) {
            rows.push_back({c.hours * i, kPi - 10.0 * i, q, 0});
            gp += q * c.hours / 24.0;
            expected.push_back(gp / q);
            q *= c.decline;
        }
        SetTestTable(rows, 0);
        ASSERT_TRUE(engine->DoPDAAxisTransformations(*out));
        ASSERT_EQ(out->lNoOfDataRows, c.rows);
        const auto x = Col(0);
        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR(std::pow(10.0, x[i]) / expected[i], 1.0, 1e-12) << "row " << i + 1;
    }
}

// The gas axes of the same kind of table: the material balance and the pseudo time take each
// rate over its own time (kQ from 0 h, kQ / 2 from 60 h, gauge rows daily), against a direct
// integration of the rate history as it is.
TEST_F(PDAGas, RateChangeBetweenGaugeRowsAtItsOwnTime) {
    engine->bLoglogUsePi = false;
    auto rate = [](double t) { return t < 60.0 ? kQ : 0.5 * kQ; };
    WidenedWorkingTable(GaugeRowsWithARateOnlyRow(24.0, 240.0, 60.0, kQ, 0.5 * kQ,
                                                  [](double t) { return kPi - 10.0 * t / 24.0; }),
                        1);
    ASSERT_TRUE(engine->DoPDAAxisTransformations(*out));
    ASSERT_EQ(out->lNoOfDataRows, 10);
    const auto x = Col(0), y = Col(1);
    for (int d = 1; d <= 10; ++d) {
        SCOPED_TRACE(d);
        // ta = (mu ct)_i / q(t) integral of q / (mu ct)(pbar) dt, pbar from the gas produced
        const double hours = 24.0 * d;
        const int n = 20000;
        double sum = 0.0, gp = 0.0;
        for (int i = 0; i < n; ++i) {
            const double dt = hours / n, tm = (i + 0.5) * dt;
            const double pbar = kPi * (1.0 - (gp + 0.5 * rate(tm) * dt / 24.0) * kBg * 1e6 / 5.6145 /
                                                 (7758.0 * kA * kH * kPhi * kSg));
            sum += rate(tm) / MuCt(pbar) * dt;
            gp += rate(tm) * dt / 24.0;
        }
        const double ta = MuCt(kPi) / rate(hours) * sum / 24.0;
        EXPECT_NEAR(std::pow(10.0, x[static_cast<std::size_t>(d - 1)]) / ta, 1.0, 2e-4);
        EXPECT_NEAR(y[static_cast<std::size_t>(d - 1)], std::log10(rate(hours) / (10.0 * d)), 1e-12);
    }
}

// A rate step after a flowing rate on the gas axes: with a flat mu ct the pseudo time is the
// elapsed time of the change in days and y = dq / dm, signed, so that a cut reads like a rise.
TEST_F(PDAGas, RateStepAfterAFlowingRateTakesTheRateChange) {
    layer().UCtTable.lpUCtVals = {{1000.0, 0.02, 5e-4}, {5000.0, 0.02, 5e-4}};
    engine->bLoglogUsePi = false;
    for (const double after : {3.0, 1.0}) {
        SCOPED_TRACE(after);
        const double dq = after - kQ, dm = after > kQ ? 10.0 : -10.0;
        SetTestTable({{0, kPi, kQ, 0}, {24, kPi - 10.0, kQ, 0}, {48, kPi - 10.0 - dm, after, 0},
                      {72, kPi - 10.0 - 2.0 * dm, after, 0}},
                     1);
        ASSERT_TRUE(engine->DoPDAAxisTransformations(*out));
        ASSERT_EQ(out->lNoOfDataRows, 2);
        EXPECT_NEAR(Col(0)[0], std::log10(1.0), 1e-12);
        EXPECT_NEAR(Col(0)[1], std::log10(2.0), 1e-12);
        EXPECT_NEAR(Col(1)[0], std::log10(dq / dm), 1e-12);
        EXPECT_NEAR(Col(1)[1], std::log10(dq / (2.0 * dm)), 1e-12);
    }
}

// The Cartesian axes: the dimensionless rate qD and qD times the dimensionless time on the area.
// qD is 1422 T' q / (1000 k h dm) on pseudo-pressure, with mu_g Zi on pressure squared, and on
// pressure the oil form 141.2 mu_g B q / (k h dp) of the reservoir rate B q = Bg q 1e6 / 5.6145.
TEST_F(PDAGas, CartesianAxesByPressureTransform) {
    engine->igPDATC = 5;
    const double T = 200.0 + 459.67, mu = 0.02, Zi = 0.9, d = 30.0, p = kPi - 10.0 * d;
    const double storage = kPhi * kH * kA * 43560.0 * mu * 2.5e-4;
    struct Case {
        int transform;
        double dm;    // the transform's change at day d
        double form;  // qD k h dm / q
    };
    const Case cases[] = {{0, 10.0 * d, 141.2 * mu * kBg * 1.0e6 / 5.6145},
                          {1, (kPi * kPi - p * p) / 1.0e6, 1422.0 * T * mu * Zi / 1000.0},
                          {2, 10.0 * d, 1422.0 * T / 1000.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.transform);
        engine->iPseudoPressureType = c.transform;
        layer().GasPVT.fInitZFactor = Zi;
        layer().MPTable.lpMPVals = {{0.0, 0.0}, {10000.0, 10000.0}};  // m(p) = p
        layer().MPTable.iPressureValues = 2;
        ASSERT_TRUE(engine->DoPDAAxisTransformations(*out));
        ASSERT_EQ(out->lNoOfDataRows, 60);
        const double ta = DirectTa(24.0 * d);
        const double y = kQ / c.dm * c.form / (5.0 * kH);
        const double x = ta * kQ / c.dm * c.form * 9.01 / (1422.0 * storage);
        EXPECT_NEAR(Col(0)[29] / x, 1.0, 2e-4);
        EXPECT_NEAR(Col(1)[29] / y, 1.0, 1e-12);
    }
}

// On pressure squared the Cartesian axes take Zi; a layer without one takes the material
// balance's, z(pi) of its z table or 1 without one, at the first build as at the next.
TEST_F(PDAGas, CartesianAxesOnPressureSquaredTakeTheMaterialBalanceZi) {
    engine->igPDATC = 2;
    engine->iPseudoPressureType = 1;
    const double T = 200.0 + 459.67, mu = 0.02;
    struct Case {
        const char* what;
        std::vector<PUZVAL> z;
        double zi;
    };
    const Case cases[] = {{"no z table", {}, 1.0},
                          {"z table", {{1000.0, 0.015, 0.95}, {5000.0, 0.025, 0.85}}, 0.875}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        layer().GasPVT.fInitZFactor = 0.0;
        layer().PUZTable.lpPUZVals = c.z;
        layer().PUZTable.iPUZValues = static_cast<int>(c.z.size());
        std::vector<std::vector<double>> builds;
        for (int build = 0; build < 2; ++build) {
            ASSERT_TRUE(engine->DoPDAAxisTransformations(*out));
            ASSERT_EQ(out->lNoOfDataRows, 60);
            builds.push_back(Col(0));
            const auto y = Col(1);
            for (const int d : {1, 30, 60}) {
                const double p = kPi - 10.0 * d, dm = (kPi * kPi - p * p) / 1.0e6;
                EXPECT_NEAR(y[static_cast<std::size_t>(d - 1)] / (kQ / dm * 1422.0 * T * mu * c.zi / (1000.0 * 5.0 * kH)),
                            1.0, 1e-12)
                    << "build " << build << " day " << d;
            }
            EXPECT_DOUBLE_EQ(layer().GasPVT.fInitZFactor, c.zi);
        }
        for (std::size_t r = 0; r < builds[0].size(); ++r) EXPECT_GT(builds[0][r], 0.0) << r;
        EXPECT_EQ(builds[0], builds[1]);
    }
}

TEST_F(PDAGas, FailuresEmptyTheOutputAndLeaveTheLayer) {
    std::vector<double> five{1, 2, 3, 4, 5};
    auto prefill = [&] {
        ASSERT_TRUE(engine->bPutRowData(*out, 0, 0, -1, {}, five));
        ASSERT_EQ(out->lNoOfDataRows, 1);
    };
    // the material balance fails without a drainage area
    prefill();
    layer().BoundGeom.fDrainageArea = 0.0;
    EXPECT_FALSE(engine->DoPDAAxisTransformations(*out));
    EXPECT_EQ(out->lNoOfDataRows, 0);
    EXPECT_TRUE(HasMessage("ST_TC_PDA_ERROR2"));
    EXPECT_DOUBLE_EQ(layer().GasPVT.fInitZFactor, 0.0);
    EXPECT_FALSE(engine->bInCalculation);

    // an empty viscosity-compressibility table
    layer().BoundGeom.fDrainageArea = kA;
    layer().UCtTable.iUCtValues = 0;
    prefill();
    EXPECT_FALSE(engine->DoPDAAxisTransformations(*out));
    EXPECT_EQ(out->lNoOfDataRows, 0);
    EXPECT_TRUE(HasMessage("ST_TC_PDA_ERROR1"));
}

// The user's Cancel on the progress bar of a long history stops the transform.
class CancellingPresenter : public forms::IProgressPresenter {
public:
    void Open(const std::string&) override {}
    void SetPercent(int percent) override {
        if (percent >= 10 && !cancelled.exchange(true)) CancelPressed.Raise();
    }
    void SetStatusText(const std::string&) override {}
    void Close() override {}
    std::atomic<bool> cancelled{false};
};

TEST_F(PDAGas, CancelStopsWithNoOutputAndNothingWrittenBack) {
    std::vector<Row> rows{{0, kPi, kQ, 0}};
    for (int h = 1; h <= 1000; ++h) rows.push_back({1.0 * h, kPi - 0.1 * h, kQ, 0});
    SetTestTable(rows, 0);
    auto presenter = std::make_shared<CancellingPresenter>();
    forms::SetProgressPresenter(presenter);
    const bool ok = engine->DoPDAAxisTransformations(*out);
    forms::SetProgressPresenter(nullptr);
    ASSERT_TRUE(presenter->cancelled.load());
    EXPECT_FALSE(ok);
    EXPECT_EQ(out->lNoOfDataRows, 0);
    EXPECT_DOUBLE_EQ(layer().GasPVT.fInitZFactor, 0.0);
    EXPECT_FALSE(engine->bInCalculation);
}

TEST_F(PDAAxes, FormulaRoutines) {
    OilLayer();
    double v = 7.0;
    EXPECT_FALSE(engine->bCalculateOilYAxis(0.0, 100.0, v));
    EXPECT_EQ(v, 0.0);
    v = 7.0;
    EXPECT_FALSE(engine->bCalculateOilXAxis(10.0, 0.0, 100.0, v));  // log plot, zero rate: unchanged
    EXPECT_EQ(v, 7.0);
    EXPECT_TRUE(engine->bCalculateGasYAxis(-100.0, 10.0, v) == false);  // signed drop: no logarithm
    v = -2.0;
    EXPECT_TRUE(engine->bCalculateGasXAxis(100.0, 10.0, v));
    EXPECT_EQ(v, kMissingValue);
    EXPECT_EQ(engine->fMaterialBalancePseudoTimeNormalisingFactor(0.0), 0.0);

    struct Case {
        bool mode;
        int kind;
        bool cartesian;
    };
    for (const Case& c : {Case{false, 2, false}, Case{false, 5, false}, Case{true, 2, true}, Case{true, 5, true},
                          Case{true, 1, false}, Case{true, 4, false}, Case{true, 8, false}}) {
        engine->bgDoingPDATypecurves = c.mode;
        engine->igPDATC = c.kind;
        EXPECT_EQ(engine->bPDACartesianPlot(), c.cartesian) << c.mode << " " << c.kind;
    }
}

TEST_F(TCTest, ProductionDataFamilyFilesByCurveKind) {
    TCFolder folder;
    SetTypeCurveFolder(folder.path().string());
    folder.Write("RadHomog.tcag1", {"x"});
    folder.Write("radhomog.TCAG2", {"x"});
    folder.Write("FRACWELL.TCAG4", {"x"});
    folder.Write("fracwell.tcag5", {"x"});
    folder.Write("fincon3,tcag7", {"x"});
    folder.Write("FinCon10,TCAG7", {"x"});
    struct Case {
        int kind, picked;
        const char* file;
    };
    for (const Case& c : {Case{1, 0, "RadHomog.tcag1"}, Case{2, 0, "radhomog.TCAG2"}, Case{3, 0, "RadHomog.tcag1"},
                          Case{4, 0, "FRACWELL.TCAG4"}, Case{5, 0, "fracwell.tcag5"}, Case{8, 3, "fincon3,tcag7"},
                          Case{8, 0, "FinCon10,TCAG7"}, Case{8, 7, "FINCON7,TCAG7"}}) {
        SCOPED_TRACE(c.kind * 100 + c.picked);
        EXPECT_TRUE(engine->LoadPDATypeCurve(c.kind, c.picked));
        EXPECT_EQ(engine->FileInfo1.szFilename, (folder.path() / c.file).string());
    }
    for (int kind : {0, 6, 7, 9}) {
        utils->messages.clear();
        engine->FileInfo1.szFilename = "old";
        EXPECT_FALSE(engine->LoadPDATypeCurve(kind, 3));
        EXPECT_EQ(engine->FileInfo1.szFilename, "");
        ASSERT_EQ(utils->messages.size(), 1u);
        EXPECT_EQ(utils->messages[0].second, "ST_TC_PDA_ERROR3");
    }
    SetTypeCurveFolder("");
    EXPECT_TRUE(engine->LoadPDATypeCurve(4, 0));
    EXPECT_EQ(engine->FileInfo1.szFilename, "FRACWELL.TCAG4");
}

}  // namespace
}  // namespace korva::testing
