// The rate that scales a type-curve match on an elapsed-time axis: the flowing rate before a
// build-up, a drawdown's own rate when it starts from rest. A storage-and-skin drawdown from rest
// and its build-up matched on the shipped radial homogeneous family give k, C and S back, and a
// permeability forced on the drawdown comes back as its result.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/records_plot.h"
#include "support/missing_value.h"
#include "typecurves/storage_skin.h"
#include "typecurves/typecurve_fixture.h"

namespace korva {
namespace {

// The fixture layer (oilfield units) and the well's true answers. CD = 0.8936 C/(phi ct h rw^2)
// = 661.9, and S puts CD e^2S on the family's curve 1e8.
constexpr double kH = 50.0, kPhi = 0.2, kCt = 1.5e-5, kMu = 0.8, kB = 1.2, kRw = 0.3;
constexpr double kK = 25.0;   // md
constexpr double kC = 0.01;   // bbl/psi
constexpr double kQ = 400.0;  // STB/d, not 1: a result divided or multiplied by it shows
constexpr double kCDe2S = 1e8;
constexpr double kDrawdown = 1000.0;  // h
constexpr double kStart = 1.0;        // h at rest before the drawdown

double CD() { return 0.8936 * kC / (kPhi * kCt * kH * kRw * kRw); }
double Skin() { return 0.5 * std::log(kCDe2S / CD()); }

class ReferenceRateTest : public tc_test::TypeCurveEngineTest {
protected:
    // Earlougher (1977): tD/CD = 0.0002951 k h t/(mu C), dp = 141.2 q B mu pD/(k h).
    static double Dp(double t) {
        static const tc_test::StorageSkin solution{kCDe2S};
        if (t <= 0.0) return 0.0;
        return 141.2 * kQ * kB * kMu / (kK * kH) * solution.pD(0.0002951 * kK * kH * t / (kMu * kC));
    }

    // At rest first (or not), a drawdown at kQ, then 10 h of build-up, superposed.
    void MakeTest(bool bFromRest) {
        const double t0 = bFromRest ? kStart : 0.0;
        std::vector<double> t, p, q;
        if (bFromRest) t = {0.0}, p = {tc_test::kPi}, q = {0.0};
        t.push_back(t0);
        p.push_back(tc_test::kPi);
        q.push_back(kQ);
        for (double e = -3.0; e <= std::log10(kDrawdown) + 1e-9; e += 0.05) {
            t.push_back(t0 + std::pow(10.0, e));
            p.push_back(tc_test::kPi - Dp(std::pow(10.0, e)));
            q.push_back(kQ);
        }
        q.back() = 0.0;  // the row at the end of the drawdown starts the shut-in
        for (double e = -3.0; e <= 1.0 + 1e-9; e += 0.05) {
            const double dt = std::pow(10.0, e);
            t.push_back(t0 + kDrawdown + dt);
            p.push_back(tc_test::kPi - Dp(kDrawdown + dt) + Dp(dt));
            q.push_back(0.0);
        }
        ReplaceAnalysisTable(t, p, q);
    }

    // The type-curve plot of the period on elapsed time with the radial homogeneous family of
    // model 1's first stage loaded.
    void Prepare(int period) {
        Analyse({period});
        LAYER& l = engine->Reservoir.lpLayers[0];
        l.ResModel.iModelType = 1;
        l.RockProp.fLayerThickness = kH;
        l.RockProp.fAvPorosity = kPhi;
        l.OilPVT.fSystemCompress = kCt;
        l.OilPVT.fOilViscosity = kMu;
        l.OilPVT.fOilFVF = kB;
        engine->Reservoir.lpWells[0].fWellboreRadius = kRw;
        engine->iCurrentLayer = 0;
        engine->SetupTCStages();
        fx.utils->Registry_WriteString("Configuration", "Korva-TypeCurve",
                                       std::string(KORVA_SOURCE_DIR) + "/resources/typecurves");
        NewPlot(8);
        engine->bResetScales = true;
        engine->DrawMainTypeCurvePlot(false);
        ASSERT_FALSE(engine->lpTypeCurveTPR.empty());
        ASSERT_EQ(Plot().iTimeAxis, 0);
        engine->iModel = 1;
        engine->iMethod = 0;
        engine->iStage = engine->iFirstStage = 0;
        ASSERT_TRUE(engine->bGetNextFile());
        ASSERT_NE(engine->FileInfo1.szFilename.find("radhomog.tch"), std::string::npos);
    }

    GRAPH& Plot() { return *engine->GraphAt(engine->iCurrentPlot); }
    double Result(int title) {
        double v = std::nan("");
        EXPECT_GE(engine->TRX_IsResultInList(8, title, v), 0) << title;
        return v;
    }
};

// Overlay where the model's k and C put it (log pD - log dp up, log t - log(tD/CD) right), the
// closest curve, and the results. The engine's constants (141.205, 0.000295) differ from the
// published ones above by parts in 10^4; a wrong reference rate is off by a factor 400.
TEST_F(ReferenceRateTest, DrawdownsAndBuildUpGiveTheWellsAnswersBack) {
    struct Case {
        const char* what;
        bool bFromRest;
        int period;
        bool bBuildUp;
    };
    const Case cases[] = {
        {"drawdown from rest", true, 1, false},
        {"drawdown from the first row", false, 0, false},
        {"build-up after the drawdown", true, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeTest(c.bFromRest);
        Prepare(c.period);
        if (c.bBuildUp) {
            // The flowing rate before the shut-in, exactly the plot's rate as before.
            ASSERT_EQ(Plot().fQ0, kQ);
            EXPECT_EQ(engine->fTypeCurveReferenceRate(Plot()), std::fabs(Plot().fQ0));
        } else {
            EXPECT_EQ(Plot().fQ0, 1.0);  // the plot's rate before the period: none
            EXPECT_EQ(engine->fTypeCurveReferenceRate(Plot()), kQ);
        }
        engine->fOffsetX = engine->fOffsetY = 0.0;
        engine->fTotalX = std::log10(kMu * kC / (0.0002951 * kK * kH));
        engine->fTotalY = std::log10(kK * kH / (141.2 * kQ * kB * kMu));
        const int n = engine->iTCFamilyCurveCount();
        engine->iClosestCurve = engine->FindClosestCurve(*engine->lpTypeCurveTPR[0], *engine->lpTCFamilyTPR, n, 0);
        EXPECT_EQ(engine->asColumnLabelValues[static_cast<std::size_t>(engine->iClosestCurve)][0], "1e+08");
        engine->ShowTCAnyTime();
        EXPECT_NEAR(Result(11), kK, 1e-4 * kK);
        EXPECT_NEAR(Result(10), kC, 5e-4 * kC);
        EXPECT_NEAR(Result(13), Skin(), 1e-3);
    }
}

// A permeability forced on a drawdown from rest: the offset holds the drawdown's rate
// (kh/(141.205 B mu q) the pressure match), and the results give the forced value back.
TEST_F(ReferenceRateTest, PermeabilityForcedOnADrawdownFromRestComesBack) {
    MakeTest(true);
    Prepare(1);
    const double k = 37.5;
    const double offset = engine->fCalculateTypeCurveOffset(0, 0, k, 11);
    EXPECT_NEAR(offset, -std::log10(k * kH / (141.205 * kB * kMu * kQ)), 1e-12);
    engine->CalculateTypeCurves(0, 0, 0.0, 0.0, kCDe2S, 0.0, false, 0.0, true, offset);
    EXPECT_NEAR(Result(11), k, 1e-12 * k);
}


// A test period widened over a rate change that falls between gauge rows, its first flow period
// without a gauge row of its own: the match is scaled by the change that starts the period, as
// the plot's superposition normalisation takes it, not by the rate of the first gauge row after
// it. Gauge rows every 1.5 h from 0 h (500 STB/d); rate-only rows at 49.8 h and 50.2 h.
TEST_F(ReferenceRateTest, WidenedPeriodScalesByTheChangeThatStartsIt) {
    struct Case {
        const char* what;
        double q1, q2;  // the rates from 49.8 h and from 50.2 h
        double dq;      // by hand: the change at 49.8 h, or the rate before a shut-in
    };
    const Case cases[] = {
        {"rate cut, then a further cut", 300.0, 200.0, 200.0},
        {"shut-in, then a rate after it", 0.0, 200.0, 500.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine = std::make_shared<CKorvaGlobalData>(fx.utils);  // one type-curve plot of the period
        std::vector<double> t, p, q;
        for (int i = 0; i <= 60; ++i) {
            const double ti = 1.5 * i;
            if (ti > 49.8 && t.back() < 49.8) {
                for (const auto& [tr, qr] : {std::pair{49.8, c.q1}, std::pair{50.2, c.q2}}) {
                    t.push_back(tr);
                    p.push_back(kMissingValue);
                    q.push_back(qr);
                }
            }
            t.push_back(ti);
            p.push_back(tc_test::kPi - 20.0 * std::log10(1.0 + ti) - (ti > 50.0 ? 5.0 * std::log10(ti - 49.0) : 0.0));
            q.push_back(ti < 49.8 ? 500.0 : c.q2);
        }
        ReplaceAnalysisTable(t, p, q);
        ASSERT_TRUE(engine->bValidateTPRforAnalysis(false));
        ASSERT_GE(analysis->iNoOfFlowPeriods, 3);
        analysis->tpTestPeriod[1].iEndFlowPeriod = 2;
        Prepare(1);
        ASSERT_EQ(engine->lpTestTPR->iTestPeriod, 1);
        EXPECT_EQ(Plot().fQ0, 500.0);
        EXPECT_EQ(engine->fTypeCurveReferenceRate(Plot()), c.dq);

        // k = 141.205 Bo mu ym / h, ym = 10^-y offset times the change
        engine->CalculateTypeCurves(0, 0, 0.0, 1.5, kCDe2S, 0.0, false, 0.0, false, 0.0);
        const double k = 141.205 * kB * kMu * std::pow(10.0, -1.5) * c.dq / kH;
        EXPECT_NEAR(Result(11), k, 1e-12 * k);
    }
}

}  // namespace
}  // namespace korva
