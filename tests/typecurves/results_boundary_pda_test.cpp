// Results of the boundary, two-compartment and production-data families against hand
// calculations of the same inputs (hand_calculations.py), and their listed values, prompts and
// inputs that cannot give a result.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "typecurves/hand_calculations.h"

namespace korva::testing {
namespace {

class BoundaryResults : public TCResults {};

TEST_F(BoundaryResults, EveryCalculationAgainstItsHandCalculation) {
    struct Case {
        const char* name;
        int id;
        double xm, ym, cv, cv2;
        std::function<void(BoundaryResults&)> setup;
    };
    const auto none = [](BoundaryResults&) {};
    const auto pda = [](BoundaryResults& t) {
        t.engine->dgPDAPoreVolume = 2.0e6;
        t.engine->dgPDAProductivityIndex = 1.5;
        t.Layer().BoundGeom.fDrainageArea = 80.0;
    };
    const auto gas = [pda](BoundaryResults& t) {
        pda(t);
        t.Gas(2);
    };
    const Case cases[] = {
        {"3011 oil", 3011, 0.05, 0.02, 0.0, 0.0, none},
        {"3012 gas pseudo 2", 3012, 0.05, 0.02, 0.0, 0.0, [](BoundaryResults& t) { t.Gas(2); }},
        {"3011 oil model 9", 3011, 0.05, 0.02, 0.0, 0.0,
         [](BoundaryResults& t) {
             t.Layer().ResModel.iModelType = 9;
             t.Layer().RockProp.fRadialMobilityRatio = 2.0;
             t.Layer().RockProp.fRadialStorativityRatio = 0.5;
         }},
        {"3042 oil", 3042, 0.05, 0.02, 0.25, 0.0, none},
        {"3043 gas pseudo 2", 3043, 0.05, 0.02, 0.25, 0.0, [](BoundaryResults& t) { t.Gas(2); }},
        {"3043 gas pseudo 0", 3043, 0.05, 0.02, 0.25, 0.0, [](BoundaryResults& t) { t.Gas(0); }},
        {"3044 oil", 3044, 0.05, 0.02, 0.25, 0.0, none},
        {"3045 gas pseudo 2", 3045, 0.05, 0.02, 0.25, 0.0, [](BoundaryResults& t) { t.Gas(2); }},
        {"3046 oil", 3046, 0.002, 0.05, 20.0, 3.0, pda},
        {"3046 gas pseudo 2", 3046, 0.002, 0.05, 20.0, 3.0, gas},
        {"3049 oil", 3049, 0.002, 0.05, 20.0, 3.0, pda},
        {"3051 oil", 3051, 0.002, 0.05, 20.0, 3.0, pda},
        {"3047 oil", 3047, 0.002, 0.05, 20.0, 3.0, pda},
        {"3047 gas", 3047, 0.002, 0.05, 20.0, 3.0, gas},
        {"3050 oil", 3050, 0.002, 0.05, 20.0, 3.0, pda},
        {"3050 gas", 3050, 0.002, 0.05, 20.0, 3.0, gas},  // the area from the layer's drainage area
    };
    for (const Case& c : cases) {
        SetUp();
        c.setup(*this);
        Run(c.id, c.xm, c.ym, c.cv, c.cv2);
        ExpectBox(Box(), Expected(c.name), c.name);
        EXPECT_TRUE(asked.empty()) << c.name;
        TearDown();
    }
}

TEST_F(BoundaryResults, ListedPermeabilityIsKeptEvenForARadialComposite) {
    for (int model : {1, 9}) {
        SetUp();
        Layer().ResModel.iModelType = model;
        Layer().RockProp.fRadialMobilityRatio = 2.0;
        Layer().RockProp.fRadialStorativityRatio = 0.5;
        engine->TRX_AddResultToPlot(8, 11, 7.0);
        Run(3011, 0.05, 0.02, 0.0);
        EXPECT_EQ(*Result(11), 7.0) << model;
        EXPECT_FALSE(Result(161)) << model;  // no kh added beside a listed permeability
        EXPECT_TRUE(Result(109));
        TearDown();
    }
    // A listed kh stays as it is when the permeability is added.
    SetUp();
    engine->TRX_AddResultToPlot(8, 161, 5.0);
    Run(3011, 0.05, 0.02, 0.0);
    EXPECT_EQ(*Result(161), 5.0);
    EXPECT_NEAR(*Result(11), 0.05422272, 1e-12);
}

TEST_F(BoundaryResults, RadialCompositeRatiosListedOrAskedAreStoredInTheLayer) {
    Layer().ResModel.iModelType = 9;
    engine->TRX_AddResultToPlot(8, 124, 2.0);  // the composite stage listed the mobility ratio
    Answers({"0.5"});
    Run(3011, 0.05, 0.02, 0.0);
    EXPECT_EQ(asked, std::vector<int>{125});
    EXPECT_EQ(Layer().RockProp.fRadialMobilityRatio, 2.0);
    EXPECT_EQ(Layer().RockProp.fRadialStorativityRatio, 0.5);
    Results box = Box();
    ASSERT_EQ(box.size(), 4u);
    ExpectBox(Results(box.begin() + 1, box.end()), Expected("3011 oil model 9"), "composite, listed m");

    // Neither listed nor in the layer: both asked; a cancel stops before any result.
    SetUp();
    Layer().ResModel.iModelType = 9;
    Answers({"2", std::nullopt});
    Run(3011, 0.05, 0.02, 0.0);
    EXPECT_EQ(asked, (std::vector<int>{124, 125}));
    EXPECT_EQ(Layer().RockProp.fRadialMobilityRatio, 2.0);
    EXPECT_TRUE(Box().empty());
}

TEST_F(BoundaryResults, SecondCompartmentOnlyWithAPositiveCurveValue) {
    for (int id : {3042, 3044}) {
        for (double cv : {0.0, -1.0}) {
            engine->TRX_PurgeResultsFromPlot(typecurve);
            Run(id, 0.05, 0.02, cv);
            EXPECT_TRUE(Result(168) && Result(171)) << id;
            EXPECT_FALSE(Result(169)) << id << " " << cv;
        }
    }
}

TEST_F(BoundaryResults, ProductionDataInputsThatGiveNoResult) {
    engine->dgPDAProductivityIndex = 1.5;
    // No pore volume: curves 2 and 5 post nothing (no area, radius or skin to form).
    for (int id : {3047, 3050}) {
        engine->TRX_PurgeResultsFromPlot(typecurve);
        engine->dgPDAPoreVolume = 0.0;
        Run(id, 0.002, 0.05, 20.0);
        EXPECT_TRUE(Box().empty()) << id;
    }
    // No productivity index: no permeability, the rest as usual.
    engine->dgPDAPoreVolume = 2.0e6;
    engine->dgPDAProductivityIndex = 0.0;
    for (int id : {3047, 3050}) {
        engine->TRX_PurgeResultsFromPlot(typecurve);
        Run(id, 0.002, 0.05, 20.0);
        EXPECT_FALSE(Result(11)) << id;
        EXPECT_FALSE(Result(161)) << id;
        EXPECT_TRUE(Result(92) && Result(222)) << id;
    }
    // Curve 3 leaves the box as it was.
    engine->TRX_PurgeResultsFromPlot(typecurve);
    engine->TRX_AddResultToPlot(8, 11, 3.0);
    Run(3048, 0.002, 0.05, 20.0);
    ExpectBox(Box(), {{11, 3.0}}, "3048");
}

// The production-data curves plot rate over pressure change: at the match the curve value qD is
// 10^-y times the data's q/dm, and kh = K g / 10^-y, with K the gas rule's kh per unit y (the
// pressure form 141.205 Bg mu_g, or 1421.5 T') and g the factor that the y correction applies for
// the transform (178094.39 turns the stored rate into reservoir barrels; 0.001, with mu_g Zi on
// pressure squared, scales pseudo-pressure). Every transform gives the permeability the data hold.
TEST_F(BoundaryResults, ProductionDataGasPermeabilityOnEveryPressureTransform) {
    const double k = 25.0, h = 50.0, xm = 0.002;
    const double T = 200.0 + 459.67, Bg = 0.85, mu = 0.02, ct = 2.0e-4, Zi = 0.92;
    struct Case {
        int pseudo;
        double K, g;
    };
    const Case cases[] = {{0, 141.205 * Bg * mu, static_cast<double>(178094.39f)},
                          {1, 1421.5 * T, static_cast<double>(0.001f) * mu * Zi},
                          {2, 1421.5 * T, static_cast<double>(0.001f)}};
    const int kinds[][2] = {{1, 3046}, {4, 3049}, {8, 3051}};
    const double area = 0.000263679 * k / (0.2 * mu * ct * xm) / static_cast<double>(43559.99f) * 24.0;
    for (const Case& c : cases) {
        for (const auto& [kind, id] : kinds) {
            SCOPED_TRACE("transform " + std::to_string(c.pseudo) + ", calculation " + std::to_string(id));
            SetUp();
            Gas(c.pseudo);
            engine->bgDoingPDATypecurves = true;
            engine->igPDATC = kind;
            Plot().fQ0 = 1.0;  // as the production-data transform leaves it for a history from rest
            const double shown = c.K * c.g / (k * h);  // 10^-y of the match
            engine->CalculateTypeCurves(0, 0, -std::log10(xm), -std::log10(shown), 20.0, 3.0, false, 0.0, false, 0.0);
            ASSERT_TRUE(Result(11) && Result(161) && Result(92));
            EXPECT_NEAR(*Result(11), k, 1e-6 * k);
            EXPECT_NEAR(*Result(161), k * h, 1e-6 * k * h);
            EXPECT_NEAR(*Result(92), area, 1e-6 * area);
            TearDown();
        }
    }
}

TEST_F(BoundaryResults, InPlaceConstantsDifferBetweenTheCurves) {
    // Oil in place: 43560/5.614583 per acre-ft in curves 1, 4 and 8, and 1/5.6145 per cubic foot
    // in curves 2 and 5.
    engine->dgPDAPoreVolume = 2.0e6;
    engine->dgPDAProductivityIndex = 1.5;
    Run(3046, 0.002, 0.05, 20.0);
    const double A = *Result(92);
    const double N = A * 50.0 * 0.2 * 43560.0 / 5.614583 * 0.7 / 1.2;
    EXPECT_NEAR(*Result(222), N, 1e-12 * N);
    engine->TRX_PurgeResultsFromPlot(typecurve);
    Run(3047, 0.002, 0.05, 20.0);
    const double N2 = 2.0e6 * 0.7 / (1.2 * 5.6145);
    EXPECT_NEAR(*Result(222), N2, 1e-12 * N2);
}

}  // namespace
}  // namespace korva::testing
