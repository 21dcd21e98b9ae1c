// Results of the radial-homogeneous, dual-porosity, dual-permeability, radial-composite,
// partial-penetration, interference, slug-test and McKinley families: every calculation against
// a hand calculation of the same inputs (hand_calculations.py), the posting rules, prompts, and the
// published storage-and-skin examples.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "typecurves/hand_calculations.h"

namespace korva::testing {
namespace {

class RadialResults : public TCResults {};

struct Case {
    const char* name;
    int id;
    double xm, ym, cv, cv2;
    std::function<void(RadialResults&)> setup;
};

TEST_F(RadialResults, EveryCalculationAgainstItsHandCalculation) {
    const auto none = [](RadialResults&) {};
    const Case cases[] = {
        {"3001 oil model 1", 3001, 0.05, 0.02, 1.0e4, 0.0, none},
        {"3001 oil model 11", 3001, 0.05, 0.02, 1.0e4, 0.0,
         [](RadialResults& t) {
             t.Layer().ResModel.iModelType = 11;
             t.engine->iFirstStage = t.engine->iStage = 1;  // started at the radial stage
             t.Layer().Completion.fPerfHeight = 20.0;
         }},
        {"3002 gas model 11 pseudo 2", 3002, 0.05, 0.02, 1.0e4, 0.0,
         [](RadialResults& t) {
             t.Gas(2);
             t.Layer().ResModel.iModelType = 11;
             t.engine->iFirstStage = t.engine->iStage = 1;
             t.Layer().Completion.fPerfHeight = 20.0;  // only model 10 uses it for gas
         }},
        {"3002 gas model 1 pseudo 0", 3002, 0.05, 0.02, 1.0e4, 0.0, [](RadialResults& t) { t.Gas(0); }},
        {"3019 oil", 3019, 0.05, 0.02, 100.0, 10.0, [](RadialResults& t) { t.Layer().ResModel.iModelType = 6; }},
        {"3020 gas pseudo 1", 3020, 0.05, 0.02, 100.0, 10.0,
         [](RadialResults& t) {
             t.Gas(1);
             t.Layer().ResModel.iModelType = 6;
         }},
        {"3021 oil", 3021, 0.05, 0.02, 1.0e-6, 0.0,
         [](RadialResults& t) {
             t.Layer().ResModel.iModelType = 6;
             t.Layer().Completion.fDarcySkin[0] = 2.0;
         }},
        {"3009 oil", 3009, 0.05, 0.02, 0.05, 0.0, none},
        {"3013 oil block 2", 3013, 0.05, 0.02, 0.05, 0.0, [](RadialResults& t) { t.engine->iBlockType = 2; }},
        {"3030 gas pseudo 2", 3030, 0.05, 0.02, 0.05, 0.0, [](RadialResults& t) { t.Gas(2); }},
        {"3040 oil", 3040, 0.05, 0.02, 4.0, 0.0, none},
        {"3038 oil", 3038, 0.05, 0.02, 0.4, 0.0, none},
        {"3039 gas pseudo 2", 3039, 0.05, 0.02, 0.4, 0.0, [](RadialResults& t) { t.Gas(2); }},
        {"3031 oil", 3031, 0.05, 0.02, 1.0, 0.0, [](RadialResults& t) { t.Well().fObserveWellDistance = 400.0; }},
        {"3033 oil", 3033, 0.05, 0.02, 1.0e3, 0.0, [](RadialResults& t) { t.Well().fWellboreStorage = 0.01; }},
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

TEST_F(RadialResults, WhatTheRadialStagePostsDependsOnModelAndStage) {
    const double k = 141.205 * 1.2 * 0.8 * 0.02 / 50.0;
    // Models 6 and 7: no skin.
    for (int model : {6, 7}) {
        SetUp();
        Layer().ResModel.iModelType = model;
        engine->iMethod = model == 6 ? 1 : 0;
        engine->iFirstStage = engine->iStage = 1;  // the radial stage of these plans
        Run(3001, 0.05, 0.02, 1.0e4);
        EXPECT_FALSE(Result(13)) << model;
        EXPECT_TRUE(Result(10) && Result(78) && Result(11) && Result(161)) << model;
        TearDown();
    }
    // Model 9 or a two-compartment boundary: no kh, and k only at a radial stage.
    for (int model : {9, 1}) {
        for (int stage : {0, 1}) {
            SetUp();
            Layer().ResModel.iModelType = model;
            if (model == 1) Layer().BoundGeom.iBoundaryType = 10;
            engine->iStage = stage;
            Run(3001, 0.05, 0.02, 1.0e4);
            const bool radial = engine->iGetMatchType(model, 0, stage) == 1;
            EXPECT_EQ(Result(11).has_value(), radial) << model << " " << stage;
            if (radial) {
                EXPECT_NEAR(*Result(11), k, 1e-12 * k);
            }
            EXPECT_FALSE(Result(161));
            EXPECT_TRUE(Result(13));
            // Gas posts kh in every case.
            engine->TRX_PurgeResultsFromPlot(typecurve);
            Gas(2);
            Run(3002, 0.05, 0.02, 1.0e4);
            EXPECT_EQ(Result(11).has_value(), radial);
            EXPECT_TRUE(Result(161));
            TearDown();
        }
    }
    // A match that started elsewhere than a radial stage posts neither k nor kh.
    SetUp();
    Layer().ResModel.iModelType = 7;
    engine->iFirstStage = 0;
    engine->iStage = 1;
    Run(3001, 0.05, 0.02, 1.0e4);
    EXPECT_FALSE(Result(11));
    EXPECT_FALSE(Result(161));
    EXPECT_TRUE(Result(10));
}

TEST_F(RadialResults, PerforatedHeightIsAskedForAndKeptEvenWhenLaterCancelled) {
    Layer().ResModel.iModelType = 10;
    engine->iFirstStage = engine->iStage = 1;
    Answers({"20"});
    Run(3001, 0.05, 0.02, 1.0e4);
    EXPECT_EQ(asked, std::vector<int>{123});
    EXPECT_EQ(wizDisabledDuringPrompt, std::vector<bool>{true});  // set for the host while the dialog shows
    EXPECT_FALSE(engine->bgWizDisable);
    EXPECT_EQ(Layer().Completion.fPerfHeight, 20.0);  // written back into the layer
    ExpectBox(Box(), Expected("3001 oil model 11"), "model 10 after the prompt");

    // Cancelled: nothing is posted.
    SetUp();
    Layer().ResModel.iModelType = 10;
    engine->iFirstStage = engine->iStage = 1;
    Answers({std::nullopt});
    Run(3001, 0.05, 0.02, 1.0e4);
    EXPECT_TRUE(Box().empty());
    EXPECT_EQ(Layer().Completion.fPerfHeight, 0.0);
}

TEST_F(RadialResults, NoPromptWhileTheOverlayIsMoved) {
    Layer().ResModel.iModelType = 10;
    engine->iFirstStage = engine->iStage = 1;
    engine->bInMatch = true;
    Answers({"20"});
    Run(3001, 0.05, 0.02, 1.0e4);
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(presenter->ShownDialogs().empty());
    EXPECT_TRUE(Box().empty());
    // The move ends: the same calculation asks.
    engine->bInMatch = false;
    Run(3001, 0.05, 0.02, 1.0e4);
    EXPECT_EQ(asked, std::vector<int>{123});
    EXPECT_TRUE(Result(127));
}

TEST_F(RadialResults, DualPorosityOmegaAndSkinSources) {
    Layer().ResModel.iModelType = 6;
    // omega: cv2/cv when cv > cv2, else 0; the generated model's omega during a quick match.
    struct OmegaCase {
        double cv, cv2, omega;
        bool qmatch;
    };
    for (const OmegaCase& c : {OmegaCase{100.0, 10.0, 0.1, false}, OmegaCase{10.0, 10.0, 0.0, false},
                               OmegaCase{10.0, 100.0, 0.0, false}, OmegaCase{100.0, 10.0, 0.37, true}}) {
        engine->TRX_PurgeResultsFromPlot(typecurve);
        engine->bgInTCQMatch = c.qmatch;
        engine->lpCurrentGenerateParameters.dOmega = 0.37;
        Run(3019, 0.05, 0.02, c.cv, c.cv2);
        EXPECT_DOUBLE_EQ(*Result(16), c.omega) << c.cv << " " << c.cv2;
    }
    engine->bgInTCQMatch = false;

    // lambda = cv e^(2 S): a listed skin wins over the variable-skin table and the layer.
    const double cv = 1.0e-6;
    Layer().Completion.fDarcySkin[0] = 2.0;
    engine->TRX_PurgeResultsFromPlot(typecurve);
    Run(3021, 0.05, 0.02, cv);
    EXPECT_NEAR(*Result(17), cv * std::exp(4.0), 1e-12 * cv * std::exp(4.0));

    // Variable skin: row tp + 1 of the table of the current well.
    engine->bgUseVariableSkin = true;
    engine->AllocateSkinTable(Layer().SkinTable[0], 3);
    Layer().SkinTable[0].iNoInTable = 3;
    Layer().SkinTable[0].lpDarcySkin = {9.0, -1.0, 9.0};
    engine->TRX_PurgeResultsFromPlot(typecurve);
    Run(3021, 0.05, 0.02, cv);
    EXPECT_NEAR(*Result(17), cv * std::exp(-2.0), 1e-12 * cv);

    // A table without that row: the layer's skin, no read past the table.
    AnalyseTestPeriod(2);
    engine->TRX_PurgeResultsFromPlot(typecurve);
    Run(3021, 0.05, 0.02, cv);
    EXPECT_NEAR(*Result(17), cv * std::exp(4.0), 1e-12 * cv * std::exp(4.0));

    // A listed skin wins.
    AnalyseTestPeriod(0);
    engine->TRX_PurgeResultsFromPlot(typecurve);
    engine->TRX_AddResultToPlot(8, 13, 1.5);
    Run(3021, 0.05, 0.02, cv);
    EXPECT_NEAR(*Result(17), cv * std::exp(3.0), 1e-12 * cv * std::exp(3.0));
}

// The results rebuild of a dual-porosity run (transition, radial stage, fault): lambda takes the
// skin of the radial stage whichever stage the run starts at, and the layer's skin only where no
// stage lists one. The box keeps the order in which the stages post.
TEST_F(RadialResults, DualPorosityRunTakesLambdaWithTheRadialStagesSkin) {
    constexpr int kNone = 127;
    const double layerSkin = 2.0, transition = 1.0e-6;
    Layer().ResModel.iModelType = 6;
    Layer().Completion.fDarcySkin[0] = layerSkin;
    engine->iModel = 6;
    engine->iMethod = 0;
    // The three stages at one match point (xm 0.05, ym 0.02), the radial stage on the fissure
    // curve 100 and the total-system curve 10.
    for (int s = 0; s < 3; ++s) {
        TCMOVEMENT& m = engine->TCMovement[static_cast<std::size_t>(s)];
        m.fTotalX = -std::log10(0.05);
        m.fTotalY = std::log10(0.02 / 500.0);
    }
    engine->TCMovement[0].dCurveValue = transition;
    engine->TCMovement[2].dCurveValue = 1.0;
    struct Case {
        const char* name;
        int first;
        std::array<int, 3> status;
        double lateCurve;  // of the radial stage; 0 gives it no skin
        bool bRadialSkin;
    };
    const Case cases[] = {
        {"from the transition", 0, {2, 3, kNone}, 10.0, true},
        {"from the radial stage", 1, {2, 3, 2}, 10.0, true},
        {"from the fault", 2, {2, 3, 2}, 10.0, true},
        {"transition alone", 0, {2, kNone, kNone}, 10.0, false},
        {"radial stage without a skin", 0, {2, 3, kNone}, 0.0, false},
    };
    std::optional<double> radialSkin;
    for (const Case& c : cases) {
        engine->iFirstStage = c.first;
        for (int s = 0; s < 3; ++s) engine->iStageStatus[static_cast<std::size_t>(s)] = c.status[static_cast<std::size_t>(s)];
        engine->TCMovement[1].dCurveValue = 100.0;
        engine->TCMovement[1].dCurveValue1 = c.lateCurve;
        engine->UpdateTypeCurve();
        ASSERT_TRUE(Result(17)) << c.name;
        const std::optional<double> S = Result(13);
        EXPECT_EQ(S.has_value(), c.bRadialSkin) << c.name;
        const double expected = transition * std::exp(2.0 * (c.bRadialSkin ? *S : layerSkin));
        EXPECT_NEAR(*Result(17), expected, 1e-12 * expected) << c.name;
        if (!c.bRadialSkin) continue;
        // 0.5 ln(10/CD): not the layer's skin, and the same from every start.
        EXPECT_GT(std::fabs(*S - layerSkin), 1.0) << c.name;
        if (radialSkin) {
            EXPECT_DOUBLE_EQ(*S, *radialSkin) << c.name;
        }
        radialSkin = S;
        if (c.first == 0) {
            std::vector<int> titles;
            for (const auto& [id, v] : Box()) titles.push_back(id);
            EXPECT_EQ(titles, (std::vector<int>{11, 10, 78, 17, 161, 13, 16})) << c.name;
        }
    }
}

TEST_F(RadialResults, BlockTypeFactorsOfTheTransientFamily) {
    const double base = 4.0 * 0.2 * 1.5e-5 * 0.09 * 0.05 / (0.000263679 * (141.205 * 1.2 * 0.8 * 0.02 / 50.0 / 0.8));
    const std::pair<int, double> blocks[] = {{0, 1.8}, {1, 1.0}, {2, 7.2}, {3, 1.2}, {4, 1.0}};
    for (const auto& [block, factor] : blocks) {
        engine->TRX_PurgeResultsFromPlot(typecurve);
        engine->iBlockType = block;
        Run(3013, 0.05, 0.02, 0.05);
        EXPECT_NEAR(*Result(17), base * factor, 1e-12 * base * factor) << block;
        // Pseudo-steady state and dual permeability ignore the block type.
        engine->TRX_PurgeResultsFromPlot(typecurve);
        Run(3009, 0.05, 0.02, 0.05);
        EXPECT_NEAR(*Result(17), base, 1e-12 * base);
    }
}

TEST_F(RadialResults, PartialPenetrationOilAddsPermeabilityOnly) {
    engine->TRX_AddResultToPlot(8, 11, 7.0);
    Run(3038, 0.05, 0.02, 0.4);
    EXPECT_EQ(*Result(11), 7.0);
    Gas(2);
    Run(3039, 0.05, 0.02, 0.4);
    EXPECT_NEAR(*Result(11), 375.088362, 1e-6);
}

TEST_F(RadialResults, InterferenceAsksForTheObservationDistance) {
    Answers({"400"});
    Run(3031, 0.05, 0.02, 1.0);
    EXPECT_EQ(asked, std::vector<int>{94});
    EXPECT_EQ(Well().fObserveWellDistance, 400.0);
    ExpectBox(Box(), Expected("3031 oil"), "3031 after the prompt");
    SetUp();
    Answers({std::nullopt});
    Run(3031, 0.05, 0.02, 1.0);
    EXPECT_TRUE(Box().empty());
}

TEST_F(RadialResults, SlugTestStorageSources) {
    // Gas: nothing at all, no prompt.
    Gas(2);
    Run(3033, 0.05, 0.02, 1.0e3);
    EXPECT_TRUE(Box().empty());
    EXPECT_TRUE(asked.empty());
    engine->Reservoir.iFluidType = 0;

    // No storage: asked for and stored in the well; an answer of 0 posts nothing.
    Answers({"0.01"});
    Run(3033, 0.05, 0.02, 1.0e3);
    EXPECT_EQ(asked, std::vector<int>{10});
    EXPECT_EQ(Well().fWellboreStorage, 0.01);
    ExpectBox(Box(), Expected("3033 oil"), "3033 after the prompt");
    SetUp();
    Answers({"0"});
    Run(3033, 0.05, 0.02, 1.0e3);
    EXPECT_TRUE(Box().empty());

    // Multiphase: C (1 - WC).
    SetUp();
    Well().fWellboreStorage = 0.01;
    engine->bgMultiphasePseudo = true;
    Run(3033, 0.05, 0.02, 1.0e3);
    const double k = 0.05 * 0.8 * 0.009 / (0.000295 * 50.0);
    EXPECT_NEAR(*Result(11), k, 1e-12 * k);
    engine->bgMultiphasePseudo = false;

    // Variable storage: row tp + 1, prompted into that row when empty; a missing row falls back
    // to the well's storage.
    engine->bgUseVariableSkin = true;
    engine->AllocateSkinTable(Layer().SkinTable[0], 2);
    Layer().SkinTable[0].iNoInTable = 2;
    Layer().SkinTable[0].lpWellboreStorage = {0.5, 0.0};
    Answers({"0.02"});
    engine->TRX_PurgeResultsFromPlot(typecurve);
    Run(3033, 0.05, 0.02, 1.0e3);
    EXPECT_EQ(Layer().SkinTable[0].lpWellboreStorage[1], 0.02);
    EXPECT_EQ(Well().fWellboreStorage, 0.01);
    EXPECT_NEAR(*Result(11), 2.0 * 0.027118644067796613, 1e-14);
    AnalyseTestPeriod(1);
    engine->TRX_PurgeResultsFromPlot(typecurve);
    Run(3033, 0.05, 0.02, 1.0e3);
    EXPECT_NEAR(*Result(11), 0.027118644067796613, 1e-14);
}

}  // namespace
}  // namespace korva::testing
