// Pure numerics of the engine helpers: exponential integral, salinity, power, calendar steps,
// datum correction, UCt interpolation, superposition conversions and the model decisions.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "core/CKorvaGlobalData.h"
#include "core/numeric_helpers.h"
#include "support/missing_value.h"

namespace korva {
namespace {

using E = CKorvaGlobalData;

TEST(HelpersExponentialIntegral, FormsMatchTabulatedE1) {
    struct Case { double u; double e1; };
    // Tabulated E1; the polynomial with its seven-digit coefficients is good to about 2.5e-7.
    for (const Case c : {Case{0.1, 1.8229240}, Case{0.5, 0.5597736}, Case{0.9, 0.2601839}}) {
        EXPECT_NEAR(E::dEvaluateEiFunctionSmall(c.u), c.e1, 3e-7) << c.u;
    }
    for (const Case c : {Case{1.0, 0.2193839}, Case{2.0, 0.0489005}, Case{5.0, 0.001148296}, Case{10.0, 4.156969e-6}}) {
        EXPECT_NEAR(E::dEvaluateEiFunctionLarge(c.u), c.e1, 2e-7) << c.u;
        EXPECT_NEAR(E::dEvaluateEiFunctionLarge(c.u) / c.e1, 1.0, 1e-6) << c.u;
    }
}

TEST(HelpersExponentialIntegral, LineSourcePicksTheFormByArgument) {
    EXPECT_NEAR(E::dEvaluateEiFunction(0.25), 0.1096920, 2e-7);       // u = 1: large form
    EXPECT_NEAR(E::dEvaluateEiFunction(0.5), 0.5 * 0.5597736, 2e-7);  // u = 0.5: small form
    EXPECT_NEAR(E::dEvaluateEiFunction(0.05), 0.5 * 0.001148296, 1e-9);
    // The two forms meet at u = 1.
    EXPECT_NEAR(E::dEvaluateEiFunction(0.25 + 1e-12), E::dEvaluateEiFunction(0.25), 1e-6);
    // Late time: 0.5 (ln 4x - Euler's constant + u).
    EXPECT_NEAR(E::dEvaluateEiFunction(1e4), 0.5 * (std::log(4e4) - 0.5772157 + 2.5e-5), 1e-7);
    EXPECT_EQ(E::dEvaluateEiFunction(-1.0), 0.0);
    EXPECT_EQ(E::dEvaluateEiFunction(0.0), 0.0);  // zero time: no pressure change, not NaN
}

TEST(HelpersSalinity, RootOfTheQuadratic) {
    EXPECT_EQ(E::fWatGravToSal(0.9), 0.0);
    EXPECT_EQ(E::fWatGravToSal(0.999), 0.0);
    const double s10 = E::fWatGravToSal(1.0), s11 = E::fWatGravToSal(1.1);
    EXPECT_GT(s10, 0.0);
    EXPECT_GT(s11, s10);
    const double a = static_cast<double>(2.9293e-13f), b = static_cast<double>(6.8543e-07f);
    for (double g : {1.0, 1.05, 1.1, 1.2}) {
        const double s = E::fWatGravToSal(g);
        const double c = static_cast<double>(0.999014f) - g;
        EXPECT_NEAR(a * s * s + b * s + c, 0.0, 1e-12) << g;
    }
}

TEST(HelpersPower, NegativeExponentUsesTheReciprocal) {
    EXPECT_DOUBLE_EQ(E::power(2.0, 3.0), 8.0);
    EXPECT_DOUBLE_EQ(E::power(2.0, -2.0), 0.25);
    EXPECT_DOUBLE_EQ(E::power(9.0, 0.5), 3.0);
    EXPECT_DOUBLE_EQ(E::power(10.0, -0.5), 1.0 / std::sqrt(10.0));
    EXPECT_DOUBLE_EQ(E::power(5.0, 0.0), 1.0);
}

struct Ymd { int d, m, y; };
bool operator==(const Ymd& a, const Ymd& b) { return a.d == b.d && a.m == b.m && a.y == b.y; }
std::ostream& operator<<(std::ostream& os, const Ymd& v) { return os << v.d << "/" << v.m << "/" << v.y; }

TEST(HelpersCalendar, StepForwardIsGregorian) {
    struct Case { Ymd from; int n; Ymd to; };
    const Case cases[] = {
        {{28, 2, 2001}, 1, {1, 3, 2001}},
        {{28, 2, 2004}, 1, {29, 2, 2004}},
        {{28, 2, 2000}, 1, {29, 2, 2000}},   // divisible by 400: leap
        {{28, 2, 2100}, 1, {1, 3, 2100}},    // century: not a leap year
        {{31, 12, 2010}, 1, {1, 1, 2011}},
        {{1, 1, 2010}, 365, {1, 1, 2011}},
        {{15, 11, 2010}, 100, {23, 2, 2011}},
        {{5, 13, 2010}, 0, {5, 1, 2011}},    // month 13 is January of the next year
        {{5, 14, 2010}, 40, {45, 14, 2010}}, // no carry outside 1 to 13
    };
    for (const Case& c : cases) {
        Ymd v = c.from;
        numeric::StepDateForward(v.d, v.m, v.y, c.n);
        EXPECT_EQ(v, c.to) << c.from << " + " << c.n;
    }
}

TEST(HelpersCalendar, StepBackIsGregorianAndRefusesInvalidStarts) {
    struct Case { Ymd from; int n; Ymd to; };
    const Case cases[] = {
        {{1, 3, 2004}, 1, {29, 2, 2004}},
        {{1, 3, 2100}, 1, {28, 2, 2100}},
        {{1, 3, 2000}, 1, {29, 2, 2000}},
        {{1, 1, 2005}, 1, {31, 12, 2004}},
        {{1, 1, 2011}, 365, {1, 1, 2010}},
        {{23, 2, 2011}, 100, {15, 11, 2010}},
        {{10, 5, 2010}, 0, {10, 5, 2010}},
        {{10, 5, 2010}, -3, {10, 5, 2010}},
        {{0, 5, 2010}, 3, {0, 5, 2010}},
        {{10, 0, 2010}, 3, {10, 0, 2010}},
        {{10, 13, 2010}, 30, {10, 13, 2010}},
    };
    for (const Case& c : cases) {
        Ymd v = c.from;
        numeric::StepDateBack(v.d, v.m, v.y, c.n);
        EXPECT_EQ(v, c.to) << c.from << " - " << c.n;
    }
    // Forward and back are inverse over several years.
    for (int n : {1, 59, 60, 366, 1461, 36524}) {
        Ymd v{17, 6, 1998};
        numeric::StepDateForward(v.d, v.m, v.y, n);
        numeric::StepDateBack(v.d, v.m, v.y, n);
        EXPECT_EQ(v, (Ymd{17, 6, 1998})) << n;
    }
}

TEST(HelpersCalendar, DateDifferenceInHours) {
    struct Case { Ymd date; double t; Ymd start; double t0; double want; };
    const Case cases[] = {
        {{5, 3, 2010}, 6.0, {20, 2, 2010}, 10.0, 308.0},
        {{20, 2, 2010}, 6.0, {20, 2, 2010}, 10.0, -4.0},   // same day, earlier time
        {{1, 3, 2100}, 0.0, {28, 2, 2100}, 0.0, 24.0},     // 2100 has no 29 February
        {{1, 3, 2000}, 0.0, {28, 2, 2000}, 0.0, 48.0},
        {{29, 2, 2000}, 12.0, {28, 2, 2000}, 0.0, 36.0},   // 29 February 2000 is a date
        {{29, 2, 2100}, 0.0, {28, 2, 2100}, 0.0, -1.0},    // ... of 2100 is not
        {{1, 1, 2011}, 0.0, {1, 1, 2010}, 0.0, 8760.0},
        {{1, 1, 1900}, 0.0, {31, 12, 1899}, 0.0, 24.0},
        {{31, 12, 1899}, 0.0, {30, 12, 1899}, 0.0, -1.0},  // year outside 1900 to 2100
        {{1, 1, 2101}, 0.0, {1, 1, 2100}, 0.0, -1.0},
        {{1, 13, 2010}, 0.0, {1, 1, 2010}, 0.0, -1.0},
        {{0, 5, 2010}, 0.0, {1, 1, 2010}, 0.0, -1.0},
        {{32, 5, 2010}, 0.0, {1, 1, 2010}, 0.0, -1.0},
        {{31, 4, 2010}, 0.0, {1, 1, 2010}, 0.0, -1.0},     // April has 30 days
        {{4, 5, 2010}, 0.0, {5, 5, 2010}, 0.0, -1.0},      // before the start
        {{4, 5, 2010}, 0.0, {1, 13, 2009}, 0.0, -1.0},     // invalid start month
        {{4, 5, 2010}, 0.0, {1, 0, 2009}, 0.0, -1.0},
        {{4, 5, 2010}, 0.0, {0, 3, 2009}, 0.0, -1.0},      // invalid start day
        {{1, 1, 2100}, 0.0, {1, 1, 1899}, 0.0, -1.0},      // more than 200 years apart
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(numeric::DateDifferenceInHours(c.date.d, c.date.m, c.date.y, c.t, c.start.d, c.start.m,
                                                        c.start.y, c.t0),
                         c.want)
            << c.start << " -> " << c.date;
    }
}

// The three-phase column: the correction is the integral of the local gradient from gauge to datum.
double ColumnIntegral(double from, double to, double cGO, double cOW, double gGas, double gOil, double gWater) {
    auto below = [&](double z) {  // integral from depth 0 to z
        double s = std::min(z, cGO) * gGas;
        if (z > cGO) s += (std::min(z, cOW) - cGO) * gOil;
        if (z > cOW) s += (z - cOW) * gWater;
        return s;
    };
    return below(to) - below(from);
}

TEST(HelpersDatumCorrection, EveryContactCaseIntegratesTheColumn) {
    const double gGas = 0.08, gOil = 0.35, gWater = 0.45;
    const double cGO = 5000.0, cOW = 5600.0;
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
            const double wantGW = p + ColumnIntegral(g, d, cGO, cGO, gGas, 0.0, gWater);
            EXPECT_NEAR(E::fCorrectToDatumGasWater(g, d, gGas, gWater, cGO, p), wantGW, 1e-9) << g << " " << d;
            const double wantOW = p + ColumnIntegral(g, d, 0.0, cOW, 0.0, gOil, gWater);
            EXPECT_NEAR(E::fCorrectToDatumOilWater(g, d, gOil, gWater, cOW, p), wantOW, 1e-9) << g << " " << d;
        }
    }
}

TEST(HelpersDatumCorrection, InvertedOrMissingContactsLeaveThePressure) {
    const double p = 2500.0;
    // Gas-oil contact below the oil-water contact.
    EXPECT_EQ(E::fCorrectToDatumAllLayers(5000.0, 5300.0, 0.35, 0.08, 0.45, 5600.0, 5000.0, p), p);
    EXPECT_EQ(E::fCorrectToDatumAllLayers(4000.0, 4100.0, 0.35, 0.08, 0.45, 5600.0, 5000.0, p), p);
    EXPECT_EQ(E::fCorrectToDatumAllLayers(5000.0, 5300.0, 0.35, 0.08, 0.45, kMissingValue, 5600.0, p), p);
    EXPECT_EQ(E::fCorrectToDatumAllLayers(5000.0, 5300.0, 0.35, 0.08, 0.45, 5000.0, NAN, p), p);
    EXPECT_EQ(E::fCorrectToDatumGasOil(5000.0, 5300.0, 0.35, 0.08, kMissingValue, p), p);
    EXPECT_EQ(E::fCorrectToDatumOilWater(5000.0, 5300.0, 0.35, 0.45, NAN, p), p);
    EXPECT_EQ(E::fCorrectToDatumGasWater(5000.0, 5300.0, 0.08, 0.45, kMissingValue, p), p);
}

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
        cd.bGasLayer = c.gas;
        cd.bWaterLayer = c.wat;
        cd.bOilLayer = c.oil;
        EXPECT_NEAR(numeric::CorrectToDatum(cd, c.fluid, c.water, p), c.want, 1e-9)
            << c.fluid << c.water << c.gas << c.wat << c.oil;
    }
}

struct Row { double fPressure, fU, fCt; };
const auto kU = [](const Row& r) { return r.fU; };

TEST(HelpersUCt, InterpolatesAndExtrapolatesOnTheEndSegments) {
    std::vector<Row> rows{{1000.0, 1.0, 1e-5}, {2000.0, 1.2, 2e-5}, {3000.0, 1.6, 4e-5}};
    struct Case { double p; double want; };
    for (const Case c : {Case{1500.0, 1.1}, Case{0.0, 0.8}, Case{1000.0, 1.0}, Case{2000.0, 1.2},
                         Case{2500.0, 1.4}, Case{3000.0, 1.6}, Case{4000.0, 2.0}}) {
        EXPECT_NEAR(numeric::InterpolateByPressure(c.p, rows, 3, kU), c.want, 1e-12) << c.p;
    }
    // Only the rows in use count: with two, 2500 is extrapolated on the first segment.
    EXPECT_NEAR(numeric::InterpolateByPressure(2500.0, rows, 2, kU), 1.3, 1e-12);
    EXPECT_EQ(numeric::InterpolateByPressure(NAN, rows, 3, kU), 0.0);
    EXPECT_NEAR(numeric::LineThroughFirstTwo(0.0, rows, 3, kU), 0.8, 1e-12);
}

TEST(HelpersUCt, ShortTablesAndEqualPressuresAnswerWithoutDividingByZero) {
    std::vector<Row> one{{1500.0, 0.9, 3e-5}};
    std::vector<Row> flat{{1500.0, 0.9, 3e-5}, {1500.0, 1.1, 4e-5}};
    std::vector<Row> none;
    for (double p : {0.0, 1500.0, 9000.0}) {
        EXPECT_EQ(numeric::InterpolateByPressure(p, one, 1, kU), 0.9);
        EXPECT_EQ(numeric::InterpolateByPressure(p, none, 0, kU), 0.0);
        EXPECT_EQ(numeric::InterpolateByPressure(p, one, 5, kU), 0.9);  // count beyond the array
        EXPECT_TRUE(std::isfinite(numeric::InterpolateByPressure(p, flat, 2, kU)));
        EXPECT_EQ(numeric::LineThroughFirstTwo(p, flat, 2, kU), 0.9);
        EXPECT_EQ(numeric::LineThroughFirstTwo(p, one, 1, kU), 0.9);
        EXPECT_EQ(numeric::LineThroughFirstTwo(p, none, 0, kU), 0.0);
    }
    EXPECT_EQ(numeric::InterpolateByPressure(1000.0, flat, 2, kU), 0.9);
    EXPECT_EQ(numeric::InterpolateByPressure(2000.0, flat, 2, kU), 1.1);
}

TEST(HelpersSuperposition, ConversionsAreInverseAndGuarded) {
    const double qs = 0.0, qe = 500.0, fr = 120.0;
    for (double t : {0.5, 3.0, 40.0}) {
        const double g = numeric::ConvertPIGSUPtoGSUP(t, qs, qe, fr);
        EXPECT_NEAR(g, (qe * t - fr) / (qe - qs), 1e-12);
        EXPECT_NEAR(numeric::ConvertGSUPtoPIGSUP(g, qs, qe, fr), t, 1e-12);
        EXPECT_NEAR(numeric::ConvertGSUPtoPIGSUP(numeric::ConvertPIGSUPtoGSUP(t, 800.0, 200.0, fr), 800.0, 200.0, fr),
                    t, 1e-12);
    }
    EXPECT_EQ(numeric::ConvertPIGSUPtoGSUP(2.0, 300.0, 300.0, fr), 2.0);
    EXPECT_EQ(numeric::ConvertGSUPtoPIGSUP(2.0, 300.0, 300.0, fr), 2.0);
    EXPECT_EQ(numeric::ConvertGSUPtoPIGSUP(2.0, 300.0, 0.0, fr), 2.0);
}

TEST(HelpersModelDecisions, GreensFunctionPath) {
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
    EXPECT_FALSE(numeric::TamrelTimeAllowed(1, {}));
    for (int tf : {1, 2, 6}) EXPECT_TRUE(numeric::TamrelTimeAllowed(tf, drawdown)) << tf;
    EXPECT_TRUE(numeric::TamrelTimeAllowed(3, type3));
    EXPECT_FALSE(numeric::TamrelTimeAllowed(3, type4));
    EXPECT_TRUE(numeric::TamrelTimeAllowed(5, type4));
    EXPECT_FALSE(numeric::TamrelTimeAllowed(5, type3));
    EXPECT_FALSE(numeric::TamrelTimeAllowed(0, drawdown));
    EXPECT_TRUE(numeric::TamrelTimeAllowed(0, both));
    EXPECT_FALSE(numeric::TamrelTimeAllowed(1, withSix));
}

}  // namespace
}  // namespace korva
