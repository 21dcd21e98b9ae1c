// The hint of a run without a match point: radial flow found on the derivative (after the
// transition on a double-porosity model), and the match point it suggests giving the permeability
// of the published tests and of synthetic wells.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "korva_match/hint.h"
#include "korva_match/match_fixture.h"
#include "korva_match/model_tests.h"
#include "korva_match/synthetic.h"
#include "support/scoped_env.h"

namespace korva::match::test {
namespace {

std::vector<DerivativePoint> Points(double a, double b, int perDecade, const std::function<double(double)>& f) {
    std::vector<DerivativePoint> out;
    for (double t : LogTimes(a, b, perDecade)) out.push_back({t, f(t)});
    return out;
}

// A storage hump: unit slope early, a peak `peak` times the level at tEnd / 8, then a fall onto the
// level, within 5 % of it from 10 tEnd on.
double Hump(double t, double level, double peak, double tEnd) {
    const double z = t / tEnd;
    return level * (1.0 + 2.0 * (peak - 1.0) * 8.0 * z / (1.0 + 64.0 * z * z)) * t / (t + 0.002 * tEnd);
}

// Shapes of the derivative and where radial flow lies on them (level 0: nowhere).
TEST(RadialFlowTest, FindsTheFlatStretchAfterTheHumpAsAnEngineerDoes) {
    struct Case {
        const char* what;
        std::vector<DerivativePoint> points;
        double level, from, to;  // expected; from and to within a tenth of a log cycle
    };
    const std::vector<Case> cases = {
        {"noisy flat, no hump", Points(0.0, 2.0, 20, [](double t) { return 30.0 * (1.0 + 0.05 * std::sin(7.0 * std::log(t + 1.0) * 10.0)); }),
         30.0, 1.0, 100.0},
        {"hump then radial flow", Points(-3.0, 2.0, 15, [](double t) { return Hump(t, 40.0, 3.0, 1.0); }), 40.0, 10.0, 100.0},
        // A channel: the derivative climbs at half slope after radial flow.
        {"hump, radial flow, channel",
         Points(-4.0, 2.0, 15, [](double t) { return Hump(t, 40.0, 3.0, 0.01) * std::sqrt(1.0 + t / 30.0); }), 40.0, 0.1, 8.0},
        // A sealing fault doubles the level: the first, lower, flat stretch is radial flow.
        {"radial flow, then the fault's double level",
         Points(-1.0, 4.0, 15, [](double t) { return 25.0 * (1.0 + 1.0 / (1.0 + std::pow(100.0 / t, 2.0))); }), 25.0, 0.1,
         25.0},
        // Still falling off the hump at the end: no radial flow, nor is the flat top of the hump one.
        {"hump without its end", Points(-3.0, 0.18, 20, [](double t) { return Hump(t, 40.0, 1.6, 1.0); }), 0.0, 0.0, 0.0},
        {"unit slope only", Points(-3.0, 0.0, 20, [](double t) { return 100.0 * t; }), 0.0, 0.0, 0.0},
        {"flat over less than half a cycle", Points(0.0, 0.4, 30, [](double) { return 10.0; }), 0.0, 0.0, 0.0},
        // Scatter on the unit slope, where the pressure change is small, is no storage hump: the
        // flat top of the hump after it is not radial flow either.
        {"scatter on the unit slope, then a hump without its end", [] {
             auto p = Points(-3.0, 0.18, 20, [](double t) { return Hump(t, 40.0, 1.6, 1.0); });
             p[1].value *= 1.5;
             return p;
         }(), 0.0, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = FindRadialFlow(c.points);
        if (c.level == 0.0) {
            EXPECT_FALSE(r) << r->level << " from " << r->tFrom << " to " << r->tTo;
            continue;
        }
        ASSERT_TRUE(r);
        EXPECT_NEAR(r->level / c.level, 1.0, 0.03);
        EXPECT_GE(std::log10(r->tTo / r->tFrom), kRadialMinCycles - 1e-9);
        EXPECT_NEAR(std::log10(r->tFrom), std::log10(c.from), 0.6) << r->tFrom;
        EXPECT_NEAR(std::log10(r->tTo), std::log10(c.to), 0.6) << r->tTo;
    }
}

// Points that are not above 0 or not finite are not read.
TEST(RadialFlowTest, SkipsPointsWithoutADerivative) {
    std::vector<DerivativePoint> points = Points(0.0, 1.0, 20, [](double) { return 12.0; });
    points.insert(points.begin() + 5, {points[5].t * 1.01, std::nan("")});
    points.insert(points.begin() + 9, {points[9].t * 1.01, -3.0});
    points.insert(points.begin() + 12, {points[12].t * 1.01, 0.0});
    const auto r = FindRadialFlow(points);
    ASSERT_TRUE(r);
    EXPECT_DOUBLE_EQ(r->level, 12.0);
    EXPECT_EQ(r->points, 21);
    EXPECT_FALSE(FindRadialFlow(std::vector<DerivativePoint>{}));
}

// Derivatives of a double-porosity reservoir: radial flow is the flat stretch after the trough of
// the transition, whether that trough is flat or not, and a boundary's higher level after it is
// not; the trough is said as the transition.
TEST(RadialFlowTest, DoublePorosityRadialFlowFollowsTheTransition) {
    // The transition's level over radial flow's: 1/2 before tc, 1 after.
    auto stepUp = [](double t, double tc) { return 0.5 + 0.5 / (1.0 + (tc / t) * (tc / t)); };
    auto vTrough = [](double t) { return 1.0 - 0.6 * std::exp(-std::pow(std::log10(t), 2.0) / (2.0 * 0.15 * 0.15)); };
    struct Case {
        const char* what;
        std::vector<DerivativePoint> points;
        double radial, from, to;  // expected; 0: none
        double transition;        // level; 0: none
    };
    const std::vector<Case> cases = {
        {"flat trough at half the level, then radial flow",
         Points(-4.0, 4.0, 15, [&](double t) { return Hump(t, 40.0, 3.0, 0.01) * stepUp(t, 30.0); }), 40.0, 100.0, 1e4,
         20.0},
        {"V-shaped trough, then radial flow",
         Points(-4.0, 3.0, 15, [&](double t) { return Hump(t, 40.0, 3.0, 0.01) * vTrough(t); }), 40.0, 3.0, 1e3, 16.0},
        {"transition, radial flow, then a sealing fault's double level",
         Points(-4.0, 6.0, 15,
                [&](double t) { return Hump(t, 40.0, 3.0, 0.01) * stepUp(t, 30.0) * 2.0 * stepUp(t, 3e4); }),
         40.0, 100.0, 3e3, 20.0},
        {"radial flow without a trough", Points(-3.0, 2.0, 15, [](double t) { return Hump(t, 40.0, 3.0, 1.0); }), 40.0,
         10.0, 100.0, 0.0},
        {"hump without its end", Points(-3.0, 0.18, 20, [](double t) { return Hump(t, 40.0, 1.6, 1.0); }), 0.0, 0.0, 0.0,
         0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DoublePorosityFlow f = FindDoublePorosityFlow(c.points);
        if (c.radial == 0.0) {
            EXPECT_FALSE(f.radial);
            EXPECT_FALSE(f.transition);
            continue;
        }
        ASSERT_TRUE(f.radial);
        EXPECT_NEAR(f.radial->level / c.radial, 1.0, 0.03);
        EXPECT_NEAR(std::log10(f.radial->tFrom), std::log10(c.from), 0.6) << f.radial->tFrom;
        EXPECT_NEAR(std::log10(f.radial->tTo), std::log10(c.to), 0.6) << f.radial->tTo;
        if (c.transition == 0.0) {
            EXPECT_FALSE(f.transition) << f.transition->level;
            continue;
        }
        ASSERT_TRUE(f.transition);
        EXPECT_NEAR(f.transition->level / c.transition, 1.0, 0.05);
        EXPECT_LT(f.transition->tTo, f.radial->tFrom);
    }
}

// A family of six curves whose hump grows with the curve number, as base-10 logarithms on x from
// -2 to 4, and points laid from one of them at a match point.
LogFamily HumpFamily() {
    LogFamily f;
    for (int i = 0; i <= 120; ++i) f.x.push_back(-2.0 + 0.05 * i);
    for (int c = 0; c < 6; ++c) {
        const double b = std::pow(10.0, 0.5 * c);
        std::vector<double> pd, d;
        for (double lx : f.x) {
            const double tau = std::pow(10.0, lx);
            pd.push_back(std::log10(tau / (1.0 + tau / b) + 0.5 * std::log1p(tau)));
            d.push_back(std::log10(tau / ((1.0 + tau / b) * (1.0 + tau / b)) + 0.5 * tau / (1.0 + tau)));
        }
        f.pd.push_back(pd);
        f.derivative.push_back(d);
    }
    return f;
}

std::vector<LogLogPoint> PointsOn(const LogFamily& f, std::size_t c, double xShift, double yShift, double from, double to) {
    std::vector<LogLogPoint> out;
    for (std::size_t i = 0; i < f.x.size(); ++i) {
        const double lt = f.x[i] - xShift;
        if (lt >= from && lt <= to)
            out.push_back({std::pow(10.0, lt), std::pow(10.0, f.pd[c][i] - yShift), std::pow(10.0, f.derivative[c][i] - yShift)});
    }
    return out;
}

// The curve and match point the data were laid from are found again, whatever follows the end of
// the fitted range; a floor on the y shift holds; too few points, or a range the family cannot
// hold, give none.
TEST(FamilyFitTest, FindsTheCurveAndMatchPointOfTheData) {
    const LogFamily f = HumpFamily();
    struct Case {
        const char* what;
        std::vector<LogLogPoint> points;
        double tTo, floor;
        std::size_t curve;
        double xShift, yShift;  // -99: no fit
    };
    std::vector<LogLogPoint> boundary = PointsOn(f, 3, 1.2, -0.8, -3.0, 1.0);
    for (LogLogPoint& p : boundary)
        if (p.te > 3.0) p.dp *= 2.0, p.derivative *= 3.0;  // a boundary felt after the fitted range
    std::vector<LogLogPoint> tooWide = PointsOn(f, 3, 0.0, 0.0, -2.0, 4.0);
    tooWide.push_back({1e5, 10.0, 1.0});
    const double none = -std::numeric_limits<double>::infinity();
    const std::vector<Case> cases = {
        {"curve 3", PointsOn(f, 3, 1.2, -0.8, -3.0, 1.0), 10.0, none, 3, 1.2, -0.8},
        {"curve 1, shifted the other way", PointsOn(f, 1, -0.7, 0.4, -1.0, 3.0), 1e3, none, 1, -0.7, 0.4},
        {"a boundary after the fitted range", boundary, 3.0, none, 3, 1.2, -0.8},
        // Held above the data's own shift, the fit finds the best it can there.
        {"the y shift held at a floor", PointsOn(f, 3, 1.2, -0.8, -3.0, 1.0), 10.0, -0.7, 0, 0.0, 0.0},
        {"four points", PointsOn(f, 3, 1.2, -0.8, -3.0, -2.85), 10.0, none, 0, -99.0, -99.0},
        {"more than the family's x range", tooWide, 1e5, none, 0, -99.0, -99.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto fit = FitFamily(f, c.points, c.tTo, c.floor);
        if (c.xShift == -99.0) {
            EXPECT_FALSE(fit);
            continue;
        }
        ASSERT_TRUE(fit);
        if (c.floor != none) {
            EXPECT_GE(fit->yShift, c.floor);
            EXPECT_GT(fit->rms, 1e-3);
            continue;
        }
        EXPECT_EQ(fit->curve, c.curve);
        EXPECT_NEAR(fit->xShift, c.xShift, 2e-3);
        EXPECT_NEAR(fit->yShift, c.yShift, 2e-3);
        EXPECT_LT(fit->rms, 1e-3);
    }
}

// Gringarten et al. (1979), field example: drawdown at 800 STB/d to 22.45 h, then the build-up.
constexpr const char* kGringarten1979 =
    "time_h,pressure_psi,rate_stbd\n0.75,3198,800\n1.41666666666667,3180,800\n3.2,3154,800\n4.95,3141,800\n"
    "6.95,3130,800\n10.9,3116,800\n16.3833333333333,3106,800\n22.45,3097,800\n22.5,3105,0\n22.5333333333333,3108,0\n"
    "22.6,3115,0\n22.7166666666667,3125,0\n22.95,3139,0\n23.1166666666667,3146,0\n23.55,3159,0\n24.1166666666667,3171,0\n"
    "24.75,3180,0\n26.65,3195,0\n28.0166666666667,3203,0\n29.5,3208,0\n32.0166666666667,3216,0\n35.4333333333333,3222,0\n"
    "40.65,3228,0\n50.35,3234,0\n58.8833333333333,3238,0\n67.1666666666667,3242,0\n82.7,3246,0\n93.8,3246,0\n";

class HintTest : public MatchProgramTest {
protected:
    static std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
};

// The hint's match point gives the permeability of each test: the published tests against
// their answers, the synthetic wells against the rock they were made from, on every time
// function (on superposition time the plot holds dp per unit rate).
TEST_F(HintTest, SuggestedMatchPointGivesThePermeability) {
    const StorageSkinWell buildUp;
    const StorageSkinFault faulted{Rock{}, 0.01, 1.0e4, 500.0};
    const DoublePorosity dual{};
    const TransientDoublePorosityBuildUp fissured;
    // Storage and high skin (S 7.8), shut in for 3 h: the derivative is still falling off the
    // hump at the end.
    StorageSkinWell damaged;
    damaged.CDe2S = 1.0e10;
    damaged.tEnd = 3.0;
    // A gauge's scatter of 1 psi: the derivative scatters by a third of its level in radial flow.
    StorageSkinWell noisy;
    noisy.noise = 1.0;
    struct Case {
        const char* what;
        std::vector<std::string> args;  // data and well
        double k, tolerance;
        double C = 0.0;  // bbl/psi, within the same tolerance; 0: not checked
        bool bRadialFlow = true;  // the hint finds radial flow (else the curves' shape alone places them)
    };
    const std::vector<std::string> buildUpArgs = Join({Write("bu.csv", buildUp.Csv())}, buildUp.Args());
    const std::vector<Case> cases = {
        {"Bourdet 1983", {Example("Bourdet_1983_2.csv"), "--ini", Example("Bourdet_1983_2.ini")}, 21.5226, 0.10},
        // A channel: the faults are felt before radial flow is fully set, and the derivative's
        // trough (40 psi) lies 12 % above the level of the published answer (36 psi); the
        // storage hump's shape places radial flow below it.
        {"Horne 1995",
         {Example("Horne_1995_2.csv"), "--h", "100", "--phi", "0.2", "--B", "1", "--mu", "3", "--ct", "5e-6", "--rw", "0.5"},
         293.939, 0.10, 0.00561164},
        // No answer published: the k of the flat 30 psi the derivative holds from 1 to 10 h,
        // 70.6 q B mu / (h dp').
        {"Gringarten 1979",
         {Write("g.csv", kGringarten1979), "--h", "30", "--phi", "0.15", "--B", "1.25", "--mu", "1", "--ct", "1e-5", "--rw",
          "0.3"},
         70.6 * 800 * 1.25 * 1.0 / (30.0 * 30.0), 0.10},
        {"synthetic build-up, equivalent time", buildUpArgs, buildUp.k, 0.10, buildUp.C},
        {"synthetic build-up, superposition time", Join(buildUpArgs, {"--time-function", "superposition"}), buildUp.k, 0.10,
         buildUp.C},
        {"synthetic build-up, elapsed time", Join(buildUpArgs, {"--time-function", "elapsed"}), buildUp.k, 0.10, buildUp.C},
        {"synthetic drawdown to a sealing fault",
         Join(Join({Write("fault.csv", faulted.Data())}, faulted.r.Args()), {"--time-function", "elapsed"}), faulted.r.k, 0.10},
        {"synthetic double porosity",
         Join(Join({Write("dual.csv", dual.Data())}, dual.r.Args()), {"--time-function", "elapsed"}), dual.r.k, 0.10},
        // The trough of the transition lies flat at about half the level of radial flow.
        {"synthetic double porosity, transient interporosity flow",
         Join(Join({Write("fissured.csv", fissured.Csv())}, fissured.Args()), {"--model", "7"}), fissured.k, 0.10},
        {"synthetic storage and high skin, before radial flow", Join({Write("damaged.csv", damaged.Csv())}, damaged.Args()),
         damaged.k, 0.10, damaged.C, false},
        {"synthetic build-up with a gauge's scatter", Join({Write("noisy.csv", noisy.Csv())}, noisy.Args()), noisy.k, 0.20,
         0.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RunResult hint = Run(Join(c.args, {"--json"}));
        ASSERT_EQ(hint.code, kExitOk) << hint.err;
        const nlohmann::json h = ParseJson(hint.out)["hints"];
        ASSERT_EQ(h.contains("radial_flow"), c.bRadialFlow) << hint.out;
        ASSERT_TRUE(h.contains("storage_and_skin_match")) << hint.out;
        EXPECT_EQ(h["storage_and_skin_match"]["basis"] == "curve shape", !c.bRadialFlow) << hint.out;
        // The match point as the text prints it.
        const RunResult text = Run(c.args);
        const auto at = text.out.rfind("--pressure-match ");
        ASSERT_NE(at, std::string::npos) << text.out;
        std::istringstream line(text.out.substr(at));
        std::string pmOption, pm, tmOption, tm;
        line >> pmOption >> pm >> tmOption >> tm;
        EXPECT_NEAR(std::stod(pm) / h["storage_and_skin_match"]["pressure_match"]["value"].get<double>(), 1.0, 5e-3);
        const RunResult match = Run(Join(c.args, {"--pressure-match", pm, "--time-match", tm, "--json"}));
        ASSERT_EQ(match.code, kExitOk) << match.err;
        const double k = ResultValue(match.out, "k");
        EXPECT_NEAR(k / c.k, 1.0, c.tolerance) << "k " << k << " md against " << c.k;
        const double C = ResultValue(match.out, "C");
        if (c.C > 0.0) {
            EXPECT_NEAR(C / c.C, 1.0, c.tolerance) << "C " << C << " bbl/psi against " << c.C;
        }
        std::printf("[ hint     ] %-42s k %8.4g md, expected %8.4g md (%+.1f %%); C %.4g bbl/psi\n", c.what, k, c.k,
                    100.0 * (k / c.k - 1.0), C);
    }
}

// Data that end on the storage hump's decline: the hint says radial flow is not there, and lays
// the storage-and-skin curves on the whole test by their shape alone, which gives the well's
// match point back.
TEST_F(HintTest, WithoutRadialFlowTheCurvesShapeGivesTheMatchPoint) {
    const StorageSkinFault well{Rock{}, 0.01, 1.0e4, 0.0};
    const std::string data = Write("early.csv", Drawdown(well.r, LogTimes(-3.0, -0.5, 15), [&](double t) {
                                       return well.pD(t) / well.r.PressureMatch();
                                   }));
    const std::vector<std::string> args = Join(Join({data}, well.r.Args()), {"--time-function", "elapsed"});
    const RunResult r = Run(args);
    ASSERT_EQ(r.code, kExitOk) << r.err;
    EXPECT_NE(r.out.find("lies flat over no half log cycle"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("from the curves' shape alone"), std::string::npos) << r.out;
    const nlohmann::json j = ParseJson(Run(Join(args, {"--json"})).out);
    EXPECT_FALSE(j["hints"].contains("radial_flow"));
    EXPECT_TRUE(j["hints"].contains("unit_slope"));
    const nlohmann::json& m = j["hints"]["storage_and_skin_match"];
    EXPECT_EQ(m["basis"], "curve shape");
    EXPECT_NEAR(m["pressure_match"]["value"].get<double>() / well.r.PressureMatch(), 1.0, 0.05) << m;
    EXPECT_NEAR(m["time_match"]["value"].get<double>() / well.TimeMatch(), 1.0, 0.05) << m;
}

// On a double-porosity model the trough of the transition is said as such, below radial flow,
// whose level (0.5 of the derivative) gives the pressure match; the default model reads the
// lowest flat stretch, the trough, as radial flow.
TEST_F(HintTest, DoublePorosityModelSaysTheTransitionAndRadialFlow) {
    const TransientDoublePorosityBuildUp well;
    const std::vector<std::string> args = Join({Write("fissured.csv", well.Csv())}, well.Args());
    const RunResult text = Run(Join(args, {"--model", "7"}));
    ASSERT_EQ(text.code, kExitOk) << text.err;
    EXPECT_NE(text.out.find("Transition (interporosity flow): the derivative's trough lies flat at"), std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find(", after the transition"), std::string::npos) << text.out;
    const nlohmann::json h = ParseJson(Run(Join(args, {"--model", "7", "--json"})).out)["hints"];
    ASSERT_TRUE(h.contains("transition")) << h;
    const double radial = h["radial_flow"]["level"]["value"].get<double>();
    const double trough = h["transition"]["level"]["value"].get<double>();
    EXPECT_NEAR(radial * well.PressureMatch(), 0.5, 0.01);
    EXPECT_GT(trough / radial, 0.4);
    EXPECT_LT(trough / radial, 0.65);
    EXPECT_LT(h["transition"]["to_hr"].get<double>(), h["radial_flow"]["from_hr"].get<double>());
    EXPECT_EQ(h["storage_and_skin_match"]["basis"], "radial flow level");
    // The storage-and-skin family at that match point: the well's storage from the hump.
    const nlohmann::json& m = h["storage_and_skin_match"];
    const RunResult match = Run(Join(args, {"--pressure-match", Num(m["pressure_match"]["value"].get<double>()),
                                            "--time-match", Num(m["time_match"]["value"].get<double>()), "--json"}));
    ASSERT_EQ(match.code, kExitOk) << match.err;
    EXPECT_NEAR(ResultValue(match.out, "k") / well.k, 1.0, 0.02);
    EXPECT_NEAR(ResultValue(match.out, "C") / well.C, 1.0, 0.10);
    const nlohmann::json plain = ParseJson(Run(Join(args, {"--json"})).out)["hints"];
    EXPECT_FALSE(plain.contains("transition"));
    EXPECT_NEAR(plain["radial_flow"]["level"]["value"].get<double>() / trough, 1.0, 0.01);
}

// A storage-and-skin family that cannot be read: the hint says so and still gives the match
// point of the level and the unit slope.
TEST_F(HintTest, FamilyNotReadFallsBackToTheLevelAndUnitSlope) {
    namespace fs = std::filesystem;
    const fs::path source = fs::path(KORVA_SOURCE_DIR) / "resources";
    const fs::path res = folder.Path() / "res";
    for (const auto& e : fs::recursive_directory_iterator(source)) {
        const fs::path to = res / fs::relative(e.path(), source);
        if (e.is_directory()) fs::create_directories(to);
        else if (e.path().filename() != "radhomog.tch") fs::create_symlink(e.path(), to);
    }
    std::ofstream(res / "typecurves" / "radhomog.tch") << "1 99 421 0 2 CDe2S\n0.01\n";  // ends early
    const korva::test::ScopedEnv resources("KORVA_RESOURCE_DIR", res.string());
    const std::vector<std::string> args = {Example("Bourdet_1983_2.csv"), "--ini", Example("Bourdet_1983_2.ini")};
    const RunResult text = Run(args);
    const RunResult json = Run(Join(args, {"--json"}));
    ASSERT_EQ(text.code, kExitOk) << text.err;
    EXPECT_NE(text.out.find("The storage-and-skin family was not read: "), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("radhomog.tch"), std::string::npos) << text.out;
    const nlohmann::json m = ParseJson(json.out)["hints"]["storage_and_skin_match"];
    ASSERT_TRUE(m.contains("family_not_read")) << json.out;
    EXPECT_FALSE(m.contains("curve"));
    // 0.5 over the level of the flat stretch
    const double level = ParseJson(json.out)["hints"]["radial_flow"]["level"]["value"].get<double>();
    EXPECT_NEAR(m["pressure_match"]["value"].get<double>() * level, 0.5, 1e-9);
}

// The suggested match point is the storage-and-skin family's: none for the production-data
// curves, whose match point has other units.
TEST_F(HintTest, NoStorageAndSkinPointForTheProductionDataCurves) {
    const ClosedCircle circle;
    std::vector<std::string> args = circle.r.Args();
    args.insert(args.begin(), Write("circle.csv", circle.Data()));
    args.insert(args.end(), {"--production-data", "radial", "--json"});
    const RunResult r = Run(args);
    ASSERT_EQ(r.code, kExitOk) << r.err;
    EXPECT_FALSE(ParseJson(r.out)["hints"].contains("storage_and_skin_match")) << r.out;
}

}  // namespace
}  // namespace korva::match::test
