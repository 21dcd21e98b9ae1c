// Published well tests: the match point that the published answers give on each family, run
// through the engine as a host's match run would (overlay offsets, time function, rate), must give
// the published answers back.
//
// The match points are derived from the answers with the textbook definitions
//   (pD/dp)M = k h / (141.2 q B mu)
//   ((tD/CD)/dt)M = 0.0002637 k h / (0.8936 mu C),  CD = 0.8936 C / (phi ct h rw^2), curve CD e^2S
//   (tDd/dt)M = 0.0002637 k / (phi mu ct d^2) for the distance d of a boundary, and likewise
//   with the half-length xf of a fracture,
// while the engine uses 141.205 and 0.000295 (and 0.000263679): the stated differences are those
// of the constants, which a type-curve user reads off a plot far less closely.
#include <gtest/gtest.h>

#include <cmath>

#include "typecurves/results_fixture.h"

namespace korva::testing {
namespace {

class PublishedExamples : public TCResults {
public:
    struct WellTest {
        double q, B, mu, phi, h, ct, rw;
    };
    void UseTest(const WellTest& t) {
        Layer().OilPVT.fOilFVF = t.B;
        Layer().OilPVT.fOilViscosity = t.mu;
        Layer().RockProp.fAvPorosity = t.phi;
        Layer().RockProp.fLayerThickness = t.h;
        Layer().OilPVT.fSystemCompress = t.ct;
        Well().fWellboreRadius = t.rw;
        Plot().fQ0 = t.q;
        Plot().iTimeAxis = 2;  // Agarwal equivalent time, as for a build-up or fall-off
        test = t;
    }
    // Offsets of the radial homogeneous stage (decades) and its curve value.
    void RadialStage(double k, double C, double S) {
        const WellTest& t = test;
        const double pm = k * t.h / (141.2 * std::fabs(t.q) * t.B * t.mu);
        const double tm = 0.0002637 * k * t.h / (0.8936 * t.mu * C);
        const double CD = 0.8936 * C / (t.phi * t.ct * t.h * t.rw * t.rw);
        const double fTotalX = -std::log10(tm);
        const double fTotalY = std::log10(pm);  // the overlay's y movement, negated on the way in
        engine->CalculateTypeCurves(0, 0, fTotalX, -fTotalY, CD * std::exp(2.0 * S), 0.0, false, 0.0, false, 0.0);
    }
    static double Rel(double a, double b) { return std::fabs(a - b) / std::fabs(b); }
    WellTest test{};
};

// Bourdet, D. et al. (1983), A New Set of Type
// Curves Simplifies Well Test Analysis, World Oil, May 1983, Example 2: build-up of an acidized well
// (examples/Bourdet_1983_2.csv). q 1500 STB/d, B 1.3, mu 0.5 cp, phi 0.25, h 73 ft, ct 1e-5 1/psi,
// rw 0.401 ft; answers k 21.5226 md, S -3.47859, C 0.0770847 bbl/psi (regression of the same data,
// as the file says). Match point from them: pD/dp 0.0114124 1/psi, (tD/CD)/dt 12.0295 1/h,
// CD e^2S 2.23406.
// Engine against the answers: k +3.5e-5, C -3.0e-4, S +4.3e-5 (relative); worst 3.0e-4 (C).
TEST_F(PublishedExamples, Bourdet1983BuildUpStorageAndSkin) {
    UseTest({1500.0, 1.3, 0.5, 0.25, 73.0, 1.0e-5, 0.401});
    RadialStage(21.5226, 0.0770847, -3.47859);
    EXPECT_LT(Rel(*Result(11), 21.5226), 4e-5);
    EXPECT_LT(Rel(*Result(10), 0.0770847), 3.1e-4);
    EXPECT_LT(Rel(*Result(13), -3.47859), 5e-5);
    EXPECT_LT(Rel(*Result(161), 21.5226 * 73.0), 4e-5);
    EXPECT_NEAR(*Result(78), 0.8936 * *Result(10) / (0.25 * 1.0e-5 * 73.0 * 0.401 * 0.401), 1e-9);
}

// Horne, R. N. (1995), Modern Well Test Analysis, Petroway, field example Test 2, channel sand
// (examples/Horne_1995_2.csv): fall-off after 721 h of injection at 5000 STB/d, B 1.0, mu 3.0 cp,
// phi 0.2, h 100 ft, ct 5e-6 1/psi, rw 0.5 ft; answers k 293.939 md, S 1.41355, C 0.00561164
// bbl/psi, faults 149.7 ft on each side (regression of the same data with the distance held, as
// the file says). Match points: pD/dp 0.0138781 1/psi, (tD/CD)/dt 515.244 1/h, CD e^2S 3389.12;
// boundary stage tDd/dt 1.15293 1/h.
// Engine against the answers: k +3.5e-5, C -3.0e-4, S +1.1e-4, fault distance -2.2e-5 (relative);
// worst 3.0e-4 (C). The injection rate enters as its magnitude.
TEST_F(PublishedExamples, Horne1995ChannelFaultDistance) {
    UseTest({-5000.0, 1.0, 3.0, 0.2, 100.0, 5.0e-6, 0.5});
    RadialStage(293.939, 0.00561164, 1.41355);
    EXPECT_LT(Rel(*Result(11), 293.939), 4e-5);
    EXPECT_LT(Rel(*Result(10), 0.00561164), 3.1e-4);
    EXPECT_LT(Rel(*Result(13), 1.41355), 1.2e-4);

    // The boundary stage: same pressure position, the overlay moved along time only.
    const double k = 293.939, d = 149.7;
    const double tb = 0.0002637 * k / (0.2 * 3.0 * 5.0e-6 * d * d);
    const double kListed = *Result(11);
    engine->CalculateTypeCurves(0, 1, -std::log10(tb), -std::log10(k * 100.0 / (141.2 * 5000.0 * 3.0)), 0.0, 0.0,
                                false, 0.0, false, 0.0);
    EXPECT_LT(Rel(*Result(109), d), 3e-5);
    EXPECT_EQ(*Result(11), kListed);  // the radial stage's permeability stays
}

// Samad, Z. (1994), Application of Pressure and Pressure Integral Functions for the Analysis of
// Well Test Data, MSc thesis, Texas A&M University, example 9: fall-off in a hydraulically
// fractured well, analysed as a drawdown at 334 STB/d; B 1.002, mu 0.934 cp, phi 0.18, h 235 ft,
// ct 6.53e-6 1/psi, rw 0.198 ft; answers of a finite-conductivity fracture model (regression of
// the same data in the open-source captas examples, Samad_1994_9.out.par, skin held at 0):
// k 0.713279 md, xf 43.6452 ft, kf w 123.113 md ft, so FCD 3.95465.
// Match point: pD/dp 0.00379780 1/psi, tDxf/dt 0.0899423 1/h, curve value FCD.
// Engine against the answers: k +3.5e-5, xf -2.2e-5, kf w +1.3e-5 (relative); worst 3.5e-5 (k).
TEST_F(PublishedExamples, Samad1994FiniteConductivityFracture) {
    UseTest({334.0, 1.002, 0.934, 0.18, 235.0, 6.53e-6, 0.198});
    Layer().ResModel.iModelType = 4;  // finite-conductivity fracture, method 0, stage 0
    const double k = 0.713279, xf = 43.6452, kfw = 123.113;
    const double fcd = kfw / (k * xf);
    const double pm = k * 235.0 / (141.2 * 334.0 * 1.002 * 0.934);
    const double tm = 0.0002637 * k / (0.18 * 0.934 * 6.53e-6 * xf * xf);
    ASSERT_EQ(engine->iGetTypeCurveCalculationID(0, 0), 3005);
    engine->CalculateTypeCurves(0, 0, -std::log10(tm), -std::log10(pm), fcd, 0.0, false, 0.0, false, 0.0);
    EXPECT_LT(Rel(*Result(11), k), 4e-5);
    EXPECT_LT(Rel(*Result(22), xf), 3e-5);
    EXPECT_LT(Rel(*Result(84), kfw), 2e-5);
    EXPECT_NEAR(*Result(24), fcd, 1e-12);
    // The pseudo-radial skin of that fracture: ln(rw/rw') with rw' from FCD (no skin on the faces).
    const double rwe = CKorvaGlobalData::dGetEffectiveWellboreRadius(fcd) * *Result(22);
    EXPECT_NEAR(*Result(83), std::log(0.198 / rwe), 1e-12);
    EXPECT_LT(*Result(83), -4.0);  // a stimulated well
}

}  // namespace
}  // namespace korva::testing
