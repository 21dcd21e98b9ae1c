// Pure numerics of the engine helpers: exponential integral, salinity, power, calendar steps,
// datum correction, UCt interpolation, superposition conversions and the model decisions.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "core/CKorvaGlobalData.h"
#include "core/numeric_helpers.h"
#include "core/helpers_utils.h"
#include "core/records_plot.h"
#include "support/missing_value.h"

namespace korva {
namespace {

using E = CKorvaGlobalData;

// Two approximations of E1(u) are checked on their own sides of u = 1: the small form below it,
// the large form from 1 upwards.
TEST(HelpersExponentialIntegral, FormsMatchTabulatedE1) {
    struct Case { double u; double e1; };
    // Tabulated E1; the polynomial with its seven-digit coefficients is good to about 2.5e-7.
    for (const Case c : {Case{0.1, 1.8229240}, Case{0.5, 0.5597736}, Case{0.9, 0.2601839}}) {
        EXPECT_NEAR(E::dEvaluateEiFunctionSmall(c.u), c.e1, 3e-7) << c.u;
    }
    for (const Case c : {Case{1.0, 0.2193839}, Case{2.0, 0.0489005}, Case{5.0, 0.001148296}, Case{10.0, 4.156969e-6}}) {
        EXPECT_NEAR(E::dEvaluateEiFunctionLarge(c.u), c.e1, 2e-7) << c.u;
        // The absolute check is too weak for small results. At u = 10 the value is 4.16e-6, so a
        // tolerance of 2e-7 would let an error of almost 5 percent pass; the ratio holds it to one
        // part in a million.
        EXPECT_NEAR(E::dEvaluateEiFunctionLarge(c.u) / c.e1, 1.0, 1e-6) << c.u;
    }
}

TEST(HelpersExponentialIntegral, LineSourcePicksTheFormByArgument) {
    // The function returns 0.5 * E1(u) with u = 1 / (4x). Here x = 0.25 gives u = 1, and half of
    // 0.2193839 is 0.1096920.
    EXPECT_NEAR(E::dEvaluateEiFunction(0.25), 0.1096920, 2e-7);       // u = 1: large form
    EXPECT_NEAR(E::dEvaluateEiFunction(0.5), 0.5 * 0.5597736, 2e-7);  // u = 0.5: small form
    // x = 0.05 gives u = 5, well inside the large form.
    EXPECT_NEAR(E::dEvaluateEiFunction(0.05), 0.5 * 0.001148296, 1e-9);
    // The two forms meet at u = 1.
    EXPECT_NEAR(E::dEvaluateEiFunction(0.25 + 1e-12), E::dEvaluateEiFunction(0.25), 1e-6);
    // Late time: 0.5 (ln 4x - Euler's constant + u).
    EXPECT_NEAR(E::dEvaluateEiFunction(1e4), 0.5 * (std::log(4e4) - 0.5772157 + 2.5e-5), 1e-7);
    EXPECT_EQ(E::dEvaluateEiFunction(-1.0), 0.0);
    EXPECT_EQ(E::dEvaluateEiFunction(0.0), 0.0);  // zero time: no pressure change, not NaN
}

TEST(HelpersSalinity, RootOfTheQuadratic) {
    // These gravities must give exactly zero. The last one lies just above the constant 0.999014
    // of the quadratic below, where the plain root would be a little over 1, so the cut to zero
    // reaches slightly past the point where the root itself vanishes.
    for (double g : {0.9, 0.999, 0.9990149}) {
        EXPECT_EQ(E::fWatGravToSal(g), 0.0) << g;
        EXPECT_FALSE(std::signbit(E::fWatGravToSal(g))) << g;  // shown as "0", never "-0"
    }
    const double s10 = E::fWatGravToSal(1.0), s11 = E::fWatGravToSal(1.1);
    EXPECT_GT(s10, 0.0);
    EXPECT_GT(s11, s10);
    // The coefficients are float constants widened to double. Written as double literals they
    // would differ around the eighth digit, which the residual limit of 1e-12 would notice.
    const double a = static_cast<double>(2.9293e-13f), b = static_cast<double>(6.8543e-07f);
    for (double g : {1.0, 1.05, 1.1, 1.2}) {
        const double s = E::fWatGravToSal(g);
        const double c = static_cast<double>(0.999014f) - g;
        // Putting the result back into the quadratic checks the root without a table of expected
        // salinities.
        EXPECT_NEAR(a * s * s + b * s + c, 0.0, 1e-12) << g;
    }
}

TEST(HelpersPower, NegativeExponentUsesTheReciprocal) {
    EXPECT_DOUBLE_EQ(E::power(2.0, 3.0), 8.0);
    EXPECT_DOUBLE_EQ(E::power(2.0, -2.0), 0.25);
    EXPECT_DOUBLE_EQ(E::power(9.0, 0.5), 3.0);
    // The exponent is both negative and fractional, so the reciprocal and the root have to work
    // together.
    EXPECT_DOUBLE_EQ(E::power(10.0, -0.5), 1.0 / std::sqrt(10.0));
    EXPECT_DOUBLE_EQ(E::power(5.0, 0.0), 1.0);
}

// The three-phase column: the correction is the integral of the local gradient from gauge to datum.
double ColumnIntegral(double from, double to, double cGO, double cOW, double gGas, double gOil, double gWater) {
    // Adds up gradient times thickness from depth 0 downwards, and needs cGO <= cOW. With the
    // contacts used below, depth 5300 gives 5000 * 0.08 + 300 * 0.35 = 505 and depth 4000 gives
    // 320, so going from 4000 to 5300 adds 185.
    auto below = [&](double z) {  // integral from depth 0 to z
        double s = std::min(z, cGO) * gGas;
        if (z > cGO) s += (std::min(z, cOW) - cGO) * gOil;
        if (z > cOW) s += (z - cOW) * gWater;
        return s;
    };
    // The sign follows the direction: a datum above the gauge gives a negative value, and the
    // pressure falls.
    return below(to) - below(from);
}

TEST(HelpersDatumCorrection, EveryContactCaseIntegratesTheColumn) {
    const double gGas = 0.08, gOil = 0.35, gWater = 0.45;
    const double cGO = 5000.0, cOW = 5600.0;
    // One depth above both contacts, one on each, one between them and one below. Pairing each
    // with each covers both directions, gauge equal to datum, and the limits where a wrong
    // comparison would pick the wrong phase.
    const double depths[] = {4000.0, 5000.0, 5300.0, 5600.0, 6000.0};
    const double p = 3000.0;
    for (double g : depths) {
        for (double d : depths) {
            const double want3 = p + ColumnIntegral(g, d, cGO, cOW, gGas, gOil, gWater);
            EXPECT_NEAR(E::fCorrectToDatumAllLayers(g, d, gOil, gGas, gWater, cGO, cOW, p), want3, 1e-9)
                << "gauge " << g << " datum " << d;
            // Two phases: the lower contact pushed far below gives gas over oil.
            const double wantGO = p + ColumnIntegral(g, d, cGO, 1e9, gGas, gOil, 0.0);
            EXPECT_NEAR(E::fCorrectToDatumGasOil(g, d, gOil, gGas, cGO, p), wantGO, 1e-9) << g << " " << d;
            // Passing the same contact twice gives the oil zone no thickness, so its gradient of 0
            // plays no part and water starts right below the gas.
            const double wantGW = p + ColumnIntegral(g, d, cGO, cGO, gGas, 0.0, gWater);
            EXPECT_NEAR(E::fCorrectToDatumGasWater(g, d, gGas, gWater, cGO, p), wantGW, 1e-9) << g << " " << d;
            // A gas contact at depth 0 leaves no gas column, so oil reaches from the top down to
            // the oil-water contact.
            const double wantOW = p + ColumnIntegral(g, d, 0.0, cOW, 0.0, gOil, gWater);
            EXPECT_NEAR(E::fCorrectToDatumOilWater(g, d, gOil, gWater, cOW, p), wantOW, 1e-9) << g << " " << d;
        }
    }
}

TEST(HelpersDatumCorrection, InvertedOrMissingContactsLeaveThePressure) {
    const double p = 2500.0;
    // Gas-oil contact below the oil-water contact.
    EXPECT_EQ(E::fCorrectToDatumAllLayers(5000.0, 5300.0, 0.35, 0.08, 0.45, 5600.0, 5000.0, p), p);
    // Both depths lie above both contacts, so gas alone would add 100 * 0.08 = 8. The pressure
    // must still stay as it was: contacts in the wrong order rule out the correction even where
    // they would not enter the sum.
    EXPECT_EQ(E::fCorrectToDatumAllLayers(4000.0, 4100.0, 0.35, 0.08, 0.45, 5600.0, 5000.0, p), p);
    // A contact can be missing as kMissingValue or as NaN, and either must give back the very same
    // pressure. NaN matters because comparisons with it are false, so a plain order test could let
    // it through into the result.
    EXPECT_EQ(E::fCorrectToDatumAllLayers(5000.0, 5300.0, 0.35, 0.08, 0.45, kMissingValue, 5600.0, p), p);
    EXPECT_EQ(E::fCorrectToDatumAllLayers(5000.0, 5300.0, 0.35, 0.08, 0.45, 5000.0, NAN, p), p);
    EXPECT_EQ(E::fCorrectToDatumGasOil(5000.0, 5300.0, 0.35, 0.08, kMissingValue, p), p);
    EXPECT_EQ(E::fCorrectToDatumOilWater(5000.0, 5300.0, 0.35, 0.45, NAN, p), p);
    EXPECT_EQ(E::fCorrectToDatumGasWater(5000.0, 5300.0, 0.08, 0.45, kMissingValue, p), p);
}

// CorrectToDatum accepts this local type and finds the members by name, so they must keep these
// names. By default the gauge is 300 below the datum, with the three contacts at different depths
// between them, so using the wrong contact changes the sum.
struct TestCorrDatum {
    bool bApplyCorrection = true;
    double fGaugeDepth = 5300.0, fDatumDepth = 5000.0;
    double fOilGradient = 0.35, fGasGradient = 0.08, fWaterGradient = 0.45;
    bool bGasLayer = false;
    double fGasOilContact = 5100.0;
    bool bWaterLayer = false;
    double fOilWaterContact = 5200.0;
    bool bOilLayer = false;
    double fGasWaterContact = 5150.0;
};

TEST(HelpersDatumCorrection, MainFluidAndPhasesChooseTheColumn) {
    const double p = 1000.0;
    // Without extra layers one gradient fills the column: oil for fluid 0, water if the water flag
    // is set, gas for fluid 1. The layer flags then bring in contacts. Gas over oil at 5100 takes
    // off 100 * 0.08 + 200 * 0.35 = 78, leaving 922. Fluid 2 is covered only with all three phases
    // present.
    struct Case { int fluid; bool water; bool gas, wat, oil; double want; };
    // Gauge 5300 below datum 5000.
    const Case cases[] = {
        {0, false, false, false, false, p - 300 * 0.35},
        {0, false, true, false, false, p - 100 * 0.08 - 200 * 0.35},           // gas over oil at 5100
        {0, false, false, true, false, p - 200 * 0.35 - 100 * 0.45},           // oil over water at 5200
        {0, false, true, true, false, p - 100 * 0.08 - 100 * 0.35 - 100 * 0.45},
        {0, true, false, false, false, p - 300 * 0.45},
        {0, true, true, false, false, p - 150 * 0.08 - 150 * 0.45},            // gas over water at 5150
        {0, true, false, false, true, p - 200 * 0.35 - 100 * 0.45},
        {0, true, true, false, true, p - 100 * 0.08 - 100 * 0.35 - 100 * 0.45},
        {1, false, false, false, false, p - 300 * 0.08},
        {1, false, false, false, true, p - 100 * 0.08 - 200 * 0.35},
        {1, false, false, true, false, p - 150 * 0.08 - 150 * 0.45},
        {2, false, false, true, true, p - 100 * 0.08 - 100 * 0.35 - 100 * 0.45},
    };
    for (const Case& c : cases) {
        TestCorrDatum cd;
        // Each case starts from a fresh object, so no layer flag carries over from the case
        // before.
        cd.bGasLayer = c.gas;
        cd.bWaterLayer = c.wat;
        cd.bOilLayer = c.oil;
        EXPECT_NEAR(numeric::CorrectToDatum(cd, c.fluid, c.water, p), c.want, 1e-9)
            << c.fluid << c.water << c.gas << c.wat << c.oil;
    }
}

// The interpolation reads the pressure from the row and leaves the choice of the other column to
// the accessor passed in.
struct Row { double fPressure, fU, fCt; };
const auto kU = [](const Row& r) { return r.fU; };

TEST(HelpersUCt, InterpolatesAndExtrapolatesOnTheEndSegments) {
    std::vector<Row> rows{{1000.0, 1.0, 1e-5}, {2000.0, 1.2, 2e-5}, {3000.0, 1.6, 4e-5}};
    struct Case { double p; double want; };
    // Outside the table the nearest segment is extended. At 0 the first slope of 0.2 per 1000
    // gives 1.0 - 0.2 = 0.8, and at 4000 the last slope of 0.4 per 1000 gives 1.6 + 0.4 = 2.0.
    // Pressures that match a row must return that row's value.
    for (const Case c : {Case{1500.0, 1.1}, Case{0.0, 0.8}, Case{1000.0, 1.0}, Case{2000.0, 1.2},
                         Case{2500.0, 1.4}, Case{3000.0, 1.6}, Case{4000.0, 2.0}}) {
        EXPECT_NEAR(numeric::InterpolateByPressure(c.p, rows, 3, kU), c.want, 1e-12) << c.p;
    }
    // Only the rows in use count: with two, 2500 is extrapolated on the first segment.
    EXPECT_NEAR(numeric::InterpolateByPressure(2500.0, rows, 2, kU), 1.3, 1e-12);
    // A pressure that is not a number answers 0 and does not spread NaN into later results.
    EXPECT_EQ(numeric::InterpolateByPressure(NAN, rows, 3, kU), 0.0);
    EXPECT_NEAR(numeric::LineThroughFirstTwo(0.0, rows, 3, kU), 0.8, 1e-12);
}

TEST(HelpersUCt, ShortTablesAndEqualPressuresAnswerWithoutDividingByZero) {
    std::vector<Row> one{{1500.0, 0.9, 3e-5}};
    // Two rows at one pressure have no slope, since the pressure difference in the divisor is
    // zero.
    std::vector<Row> flat{{1500.0, 0.9, 3e-5}, {1500.0, 1.1, 4e-5}};
    std::vector<Row> none;
    for (double p : {0.0, 1500.0, 9000.0}) {
        EXPECT_EQ(numeric::InterpolateByPressure(p, one, 1, kU), 0.9);
        EXPECT_EQ(numeric::InterpolateByPressure(p, none, 0, kU), 0.0);
        // The count is limited to the rows that exist, so asking for five of one reads nothing
        // past the end.
        EXPECT_EQ(numeric::InterpolateByPressure(p, one, 5, kU), 0.9);  // count beyond the array
        // At equal pressures only a finite result is asked for here; the checks after the loop fix
        // the values on either side.
        EXPECT_TRUE(std::isfinite(numeric::InterpolateByPressure(p, flat, 2, kU)));
        // With no slope to follow, the line falls back to the value of the first row.
        EXPECT_EQ(numeric::LineThroughFirstTwo(p, flat, 2, kU), 0.9);
        EXPECT_EQ(numeric::LineThroughFirstTwo(p, one, 1, kU), 0.9);
        EXPECT_EQ(numeric::LineThroughFirstTwo(p, none, 0, kU), 0.0);
    }
    // Below the shared pressure the first row answers, and above it the last one does.
    EXPECT_EQ(numeric::InterpolateByPressure(1000.0, flat, 2, kU), 0.9);
    EXPECT_EQ(numeric::InterpolateByPressure(2000.0, flat, 2, kU), 1.1);
}

TEST(HelpersSuperposition, ConversionsAreInverseAndGuarded) {
    const double qs = 0.0, qe = 500.0, fr = 120.0;
    for (double t : {0.5, 3.0, 40.0}) {
        const double g = numeric::ConvertPIGSUPtoGSUP(t, qs, qe, fr);
        // For t = 3 this is (500 * 3 - 120) / 500 = 2.76. The way back is (2.76 * 500 + 120) / 500
        // = 3.
        EXPECT_NEAR(g, (qe * t - fr) / (qe - qs), 1e-12);
        EXPECT_NEAR(numeric::ConvertGSUPtoPIGSUP(g, qs, qe, fr), t, 1e-12);
        // Here the difference qe - qs is negative. For t = 3 the first step gives (600 - 120) /
        // -600 = -0.8, and the second must restore 3, so neither conversion may assume a positive
        // divisor.
        EXPECT_NEAR(numeric::ConvertGSUPtoPIGSUP(numeric::ConvertPIGSUPtoGSUP(t, 800.0, 200.0, fr), 800.0, 200.0, fr),
                    t, 1e-12);
    }
    // With qs equal to qe the divisor is zero, so the input comes back unchanged.
    EXPECT_EQ(numeric::ConvertPIGSUPtoGSUP(2.0, 300.0, 300.0, fr), 2.0);
    EXPECT_EQ(numeric::ConvertGSUPtoPIGSUP(2.0, 300.0, 300.0, fr), 2.0);
    // The way back also divides by qe, so a zero there needs the same guard even though qs and qe
    // differ.
    EXPECT_EQ(numeric::ConvertGSUPtoPIGSUP(2.0, 300.0, 0.0, fr), 2.0);
}

TEST(HelpersModelDecisions, GreensFunctionPath) {
    // The decision needs the values together. Model 1 takes the path with bound 1 but not with 0,
    // model 2 takes it with bound 0, and model 3 does not take it with bound 1. Testing the model
    // alone would therefore give wrong answers.
    struct Case { int model, bound, orient; bool want; };
    const Case cases[] = {
        {1, 0, 0, false}, {1, 1, 0, true}, {1, 10, 0, true}, {1, 3, 0, false},
        {2, 0, 0, true},  {5, 6, 0, true}, {5, 4, 0, false}, {3, 1, 0, false},
        {1001, 0, 1, true}, {1001, 9, 1, true}, {1001, 7, 1, false},
        {2001, 1, 1, false}, {2001, 0, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(numeric::GreensFunctionPath(c.model, c.bound, c.orient), c.want)
            << c.model << "/" << c.bound << "/" << c.orient;
}

TEST(HelpersModelDecisions, TamrelTime) {
    const std::array<int, 1> drawdown{1}, type3{3}, type4{4};
    const std::array<int, 2> both{1, 4}, withSix{2, 6};
    // An empty list of types allows nothing, so the function must not treat having no objection as
    // consent.
    EXPECT_FALSE(numeric::TamrelTimeAllowed(1, {}));
    for (int tf : {1, 2, 6}) EXPECT_TRUE(numeric::TamrelTimeAllowed(tf, drawdown)) << tf;
    EXPECT_TRUE(numeric::TamrelTimeAllowed(3, type3));
    // Values 3 and 5 are mirror images: 3 is allowed with type 3 and refused with type 4, and 5 is
    // the other way round.
    EXPECT_FALSE(numeric::TamrelTimeAllowed(3, type4));
    EXPECT_TRUE(numeric::TamrelTimeAllowed(5, type4));
    EXPECT_FALSE(numeric::TamrelTimeAllowed(5, type3));
    EXPECT_FALSE(numeric::TamrelTimeAllowed(0, drawdown));
    // Value 0 is refused for type 1 alone but allowed once type 4 is in the list as well, so the
    // whole list has to be looked at, not just its first entry.
    EXPECT_TRUE(numeric::TamrelTimeAllowed(0, both));
    EXPECT_FALSE(numeric::TamrelTimeAllowed(1, withSix));
}

// Sets just the fields that the conversions below depend on. The flags are replaced as a whole, so
// an axis is either logarithmic or has no flag set.
AXIS Axis(int id1, int id2, bool log, bool delta) {
    AXIS a;
    a.iUnitID1 = id1;
    a.iUnitID2 = id2;
    a.iflags = log ? kAxisLog : 0;
    a.bDeltaUnit = delta;
    return a;
}

TEST(HelpersAxisUnits, PlainDeltaLogAndRatioAxes) {
    CKorvaGlobalData engine(testing::MakeHelpersUtils());
    // A ratio axis divides one unit factor by the other, here about 43.36.
    const double r = 6.894757 / 0.159;  // kPa per m3/d
    struct Case { AXIS axis; double internal, user; };
    // An ID of -999 or -1 counts as no unit. On a log axis a factor becomes an offset, because
    // log10(m * x) = log10(x) + log10(m); 5/9 moves the value by about -0.255, and the additive
    // shift of title 28 plays no part.
    const Case cases[] = {
        {Axis(-999, -999, false, false), 212.0, 212.0},
        {Axis(-999, -999, true, false), 2.0, 2.0},
        {Axis(-1, -999, false, false), 7.0, 7.0},
        {Axis(28, -999, false, false), 212.0, 100.0},                  // plain: m (v + s), m 5/9, s -32
        {Axis(28, -999, false, true), 180.0, 100.0},                   // delta: the factor alone
        {Axis(28, -999, true, false), 2.0, 2.0 + std::log10(5.0 / 9.0)},  // log: shift of the logarithm
        {Axis(-999, 11, false, false), 50.0, 100.0},                   // the larger ID is the unit
        {Axis(-999, 11, true, true), 1.0, 1.0 + std::log10(2.0)},
        {Axis(30, 26, false, false), 3.0, 3.0 * r},
        {Axis(30, 26, false, true), 3.0, 3.0 * r},                     // ratios ignore the delta flag
        {Axis(30, 26, true, false), 1.0, 1.0 + std::log10(r)},
        {Axis(4711, -999, false, false), 5.0, 5.0},                    // unknown title: identity
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(engine.dCoordConvertInternalToUser(c.axis, c.internal), c.user, 1e-12);
        // Running each case backwards too ensures that a value shown to the user and read again
        // returns to where it started.
        EXPECT_NEAR(engine.dCoordConvertUserToInternal(c.axis, c.user), c.internal, 1e-12);
    }
    struct Factors { AXIS axis; double f1, f2, shift; };
    // These are the raw parts before any log or delta rule is applied, so title 28 still reports
    // its shift of -32 on a log axis. A missing second unit gives the factor 1, which keeps a
    // division by it harmless.
    const Factors factors[] = {
        {Axis(-999, -999, false, false), 1.0, 1.0, 0.0},
        {Axis(-1, -999, false, false), 1.0, 1.0, 0.0},
        {Axis(28, -999, true, false), 5.0 / 9.0, 1.0, -32.0},
        {Axis(30, 26, false, false), 6.894757, 0.159, 0.0},
    };
    for (const Factors& f : factors) {
        // The starting values differ from the expected ones, so an output that was never written
        // would be noticed.
        double f1 = 0, f2 = 0, shift = 99;
        engine.GetConvertInternalToUserData(f.axis, f1, f2, shift);
        EXPECT_EQ(f1, f.f1);
        EXPECT_EQ(f2, f.f2);
        EXPECT_EQ(shift, f.shift);
    }
    // Without a utility object every axis converts as unitless.
    CKorvaGlobalData bare(nullptr);
    // The engine with a utility object turns the same 212 into 100.
    EXPECT_EQ(bare.dCoordConvertInternalToUser(Axis(28, -999, false, false), 212.0), 212.0);
}

}  // namespace
}  // namespace korva
