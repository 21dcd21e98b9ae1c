// Results of the fracture and horizontal-well families against hand calculations of the same
// inputs (hand_calculations.py), their prompts and listed inputs, and the corrected forms.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "typecurves/hand_calculations.h"

namespace korva::testing {
namespace {

class FractureResults : public TCResults {};

TEST_F(FractureResults, EveryCalculationAgainstItsHandCalculation) {
    struct Case {
        const char* name;
        int id;
        double xm, ym, cv;
        std::function<void(FractureResults&)> setup;
    };
    const auto oil = [](FractureResults& t) { t.Layer().Completion.fFractureSkin = 0.5; };
    const auto known = [](FractureResults& t) {
        t.Layer().Completion.fFractureHalfLen = 150.0;
        t.Layer().RockProp.fRadialPerm = 40.0;
    };
    const auto length = [](FractureResults& t) {
        t.Layer().RockProp.fLw = 1000.0;
        t.Layer().RockProp.fRadialPerm = 10.0;
    };
    const Case cases[] = {
        {"3003 oil", 3003, 0.05, 0.02, 0.01, oil},
        {"3008 gas pseudo 2", 3008, 0.05, 0.02, 0.01,
         [](FractureResults& t) {
             t.Gas(2);
             t.Layer().Completion.fFractureSkin = 0.5;
         }},
        {"3005 oil", 3005, 0.05, 0.02, 10.0, oil},
        {"3015 oil", 3015, 0.05, 0.02, 5.0, oil},  // no fracture skin in this family
        {"3016 gas pseudo 0", 3016, 0.05, 0.02, 5.0, [](FractureResults& t) { t.Gas(0); }},
        {"3016 gas pseudo 2", 3016, 0.05, 0.02, 5.0, [](FractureResults& t) { t.Gas(2); }},
        {"3017 oil", 3017, 0.05, 0.02, 0.3, known},
        {"3018 gas pseudo 0", 3018, 0.05, 0.02, 0.3,
         [known](FractureResults& t) {
             known(t);
             t.Gas(0);
         }},
        {"3018 gas pseudo 2", 3018, 0.05, 0.02, 0.3,
         [known](FractureResults& t) {
             known(t);
             t.Gas(2);
         }},
        {"3023 oil", 3023, 0.05, 0.02, 0.2, length},
        {"3024 gas pseudo 0", 3024, 0.05, 0.02, 0.2,
         [length](FractureResults& t) {
             length(t);
             t.Gas(0);
         }},
        {"3025 oil", 3025, 0.05, 0.02, 0.3, [](FractureResults& t) { t.engine->fZwd = 0.5; }},
        {"3027 oil", 3027, 0.05, 0.02, 1.0e3, length},
        {"3028 gas pseudo 2", 3028, 0.05, 0.02, 1.0e3,
         [length](FractureResults& t) {
             length(t);
             t.Gas(2);
         }},
    };
    for (const Case& c : cases) {
        SetUp();
        c.setup(*this);
        Run(c.id, c.xm, c.ym, c.cv);
        ExpectBox(Box(), Expected(c.name), c.name);
        EXPECT_TRUE(asked.empty()) << c.name;
        TearDown();
    }
}

TEST_F(FractureResults, PseudoRadialSkinOfInfiniteConductivityAndUniformFlux) {
    // ln(rw/(xf/2.0)) and ln(rw/(xf/2.718)): the two skins differ by ln(2.718/2).
    Layer().Completion.fFractureSkin = 0.5;
    Run(3003, 0.05, 0.02, 0.01);
    const double s3003 = *Result(83);
    engine->TRX_PurgeResultsFromPlot(typecurve);
    Run(3007, 0.05, 0.02, 0.01);
    EXPECT_NEAR(*Result(83) - s3003, std::log(2.718 / 2.0), 1e-12);
    // Infinite conductivity: the effective wellbore radius is half the half-length (a quarter of
    // the fracture length, Prats, Hazebroek and Strickler, SPE Journal 1962); the skin computed
    // with that radius from the posted half-length.
    const double xf = *Result(22);
    EXPECT_NEAR(s3003, std::log(0.3 / (xf / 2.0)) + 0.5, 1e-12);
}

TEST_F(FractureResults, FiniteConductivitySkinHoldsTheConductivityOnce) {
    // The effective radius carries FCD already: the skin is ln(rw/rw') + the fracture skin, for
    // FCD from 0.1 to 1000 (adding FCD again would make it tens to hundreds too large).
    for (double fcd : {0.1, 1.0, 10.0, 100.0, 1000.0}) {
        engine->TRX_PurgeResultsFromPlot(typecurve);
        Layer().Completion.fFractureSkin = 0.25;
        Run(3005, 0.05, 0.02, fcd);
        const double xf = *Result(22);
        const double rwe = CKorvaGlobalData::dGetEffectiveWellboreRadius(fcd) * xf;
        EXPECT_NEAR(*Result(83), std::log(0.3 / rwe) + 0.25, 1e-12) << fcd;
    }
    // At high conductivity the finite-conductivity skin meets the infinite-conductivity one.
    const double high = *Result(83);
    engine->TRX_PurgeResultsFromPlot(typecurve);
    Run(3003, 0.05, 0.02, 0.01);
    EXPECT_NEAR(high, *Result(83), 1e-12);
}

TEST_F(FractureResults, FixedVerticalPositionStillTakesPermeabilityFromTheMatch) {
    engine->DoCalculationTypeCurve(1, 3015, 0.05, 0.02, 5.0, 0.0, true, 1.7);
    ExpectBox(Box(), Expected("3015 oil"), "3015 with y fixed");
}

// The storage of the fracture-face stage is the storage of the radial stage's formula on the same
// match: on gas both follow the pressure transform (2 pi 0.000263679 / 5.615 is 0.000295 to 2e-4).
TEST_F(FractureResults, GasStorageOfTheFaceSkinStageAgreesWithTheRadialStage) {
    for (int pseudo : {0, 2}) {
        SCOPED_TRACE(pseudo);
        SetUp();
        Gas(pseudo);
        Layer().Completion.fFractureHalfLen = 150.0;
        Layer().RockProp.fRadialPerm = 40.0;
        Run(3002, 0.05, 0.02, 1.0e4);
        const double radial = *Result(10);
        engine->TRX_PurgeResultsFromPlot(typecurve);
        Run(3018, 0.05, 0.02, 0.3);
        EXPECT_NEAR(*Result(10) / radial, 1.0, 1e-3);
        TearDown();
    }
}

TEST_F(FractureResults, StorageAndFaceSkinReuseListedValues) {
    // Listed half-length and permeability: the layer is neither read nor asked.
    engine->TRX_AddResultToPlot(8, 22, 150.0);
    engine->TRX_AddResultToPlot(8, 11, 40.0);
    Run(3017, 0.05, 0.02, 0.3);
    EXPECT_TRUE(asked.empty());
    Results box = Box();
    ASSERT_EQ(box.size(), 7u);
    ExpectBox(Results(box.begin() + 2, box.end()), Expected("3017 oil"), "3017 listed");
    EXPECT_EQ(box[0], (std::pair<int, double>{22, 150.0}));
    EXPECT_EQ(box[1], (std::pair<int, double>{11, 40.0}));
    EXPECT_EQ(Layer().Completion.fFractureHalfLen, 0.0);

    // Nothing listed, nothing in the layer: both asked, stored in the layer.
    SetUp();
    Answers({"150", "40"});
    Run(3017, 0.05, 0.02, 0.3);
    EXPECT_EQ(asked, (std::vector<int>{22, 11}));
    EXPECT_EQ(Layer().Completion.fFractureHalfLen, 150.0);
    EXPECT_EQ(Layer().RockProp.fRadialPerm, 40.0);
    ExpectBox(Box(), Expected("3017 oil"), "3017 after the prompts");
}

TEST_F(FractureResults, WellLengthPromptCancelledPostsNothing) {
    for (int id : {3023, 3027}) {
        SetUp();
        Answers({std::nullopt});
        Run(id, 0.05, 0.02, 0.2);
        EXPECT_EQ(asked, std::vector<int>{15}) << id;
        EXPECT_TRUE(Box().empty()) << id;
    }
    SetUp();
    Answers({"1000"});
    Run(3023, 0.05, 0.02, 0.2);
    EXPECT_EQ(Layer().RockProp.fLw, 1000.0);
    ExpectBox(Box(), Expected("3023 oil"), "3023 after the prompt");
}

TEST_F(FractureResults, HorizontalWellSkinAnisotropyTerm) {
    Layer().RockProp.fLw = 1000.0;
    // No layer permeability and none listed: 0.5 ln(cv/CD) alone.
    Run(3027, 0.05, 0.02, 1.0e3);
    const double S0 = 0.5 * std::log(1.0e3 / *Result(78));
    EXPECT_NEAR(*Result(13), S0, 1e-12);
    // A listed permeability wins over the layer's: r = k'/kr.
    engine->TRX_PurgeResultsFromPlot(typecurve);
    Layer().RockProp.fRadialPerm = 10.0;
    engine->TRX_AddResultToPlot(8, 11, 0.0027111360000000003 * 4.0);
    Run(3027, 0.05, 0.02, 1.0e3);
    EXPECT_NEAR(*Result(13), S0 + std::log(1.25 / (2.0 * std::sqrt(0.25))), 1e-12);
}

TEST_F(FractureResults, HorizontalOilUsesTheTotalMultiplierOfAMultiphaseLayer) {
    engine->Reservoir.bMultiphase = true;
    Layer().OilPVT.fWaterCut = 0.5;  // water 1 bbl per bbl oil
    Layer().OilPVT.fWaterFVF = 1.0;
    Layer().RockProp.fLw = 1000.0;
    Run(3023, 0.05, 0.02, 0.2);
    const double kv = 0.2 * 1.5e-5 * 0.8 * 2500.0 * 0.05 / 0.000263679;
    const double root = 141.205 * 2.2 * 0.8 * 0.02 / (1000.0 * std::sqrt(kv));
    EXPECT_NEAR(*Result(11), root * root, 1e-12 * root * root);
}

}  // namespace
}  // namespace korva::testing
