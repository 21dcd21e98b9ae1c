// Which result calculation a matched stage gets, and how a stage's overlay movement becomes the
// match values of its calculation.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/missing_value.h"
#include "typecurves/results_fixture.h"

namespace korva::testing {
namespace {

class CalculationIDs : public TCResults {};

TEST_F(CalculationIDs, ByModelMethodStageAndFluid) {
    struct Case {
        int model, method, stage, oil, gas;
    };
    // Stage plans of the start-up tables: model 1 {radhomog, faults} and {mckinley 1, 2}; 2
    // {infconc, faults}; 3 {unfluxc, faults}; 4 {fincon, whc, faults} and {whcns, whc, faults};
    // 6 {dualp11, radhomog, faults} and {dphipss, radhomog, faults}; 7-11 {own family, radhomog,
    // faults}; 1001-1002 {horznflf/horznfld, radhomog, faults}; 1003-1004 {horzcnlf/horzcnld,
    // radhomog}.
    const Case cases[] = {
        {1, 0, 0, 3001, 3002},    {1, 0, 1, 3011, 3012},    {1, 0, 2, 3011, 3012},  // no family: boundary
        {1, 1, 0, 3034, 3034},    {1, 1, 1, 3035, 3035},    {1, 2, 0, 0, 0},
        {2, 0, 0, 3003, 3004},    {2, 0, 1, 3011, 3012},    {2, 1, 0, 3011, 3012},  // method only for the lookup
        {3, 0, 0, 3007, 3008},    {3, 0, 1, 3011, 3012},
        {4, 0, 0, 3005, 3006},    {4, 0, 1, 3017, 3018},    {4, 0, 2, 3011, 3012},
        {4, 1, 0, 3015, 3016},    {4, 1, 1, 3017, 3018},    {4, 1, 2, 3011, 3012},  {4, 2, 0, 0, 0},
        {5, 0, 0, 0, 0},          {6, 0, 0, 3021, 3022},    {6, 0, 1, 3019, 3020},  {6, 0, 2, 3011, 3012},
        {6, 1, 0, 3009, 3010},    {6, 1, 1, 3001, 3002},    {6, 1, 2, 3011, 3012},  {6, -1, 0, 0, 0},
        {7, 0, 0, 3013, 3014},    {7, 0, 1, 3001, 3002},    {7, 0, 2, 3011, 3012},  {7, 1, 0, 3011, 3012},
        {8, 0, 0, 3029, 3030},    {8, 0, 1, 3001, 3002},    {9, 0, 0, 3040, 3041},  {9, 0, 1, 3001, 3002},
        {10, 0, 0, 3038, 3039},   {10, 0, 1, 3001, 3002},   {11, 0, 0, 3038, 3039}, {11, 0, 1, 3001, 3002},
        {11, 0, 2, 3011, 3012},   {1001, 0, 0, 3023, 3024}, {1001, 0, 1, 3027, 3028},
        {1001, 0, 3, 3027, 3028},  // no family: still the vertical-family calculation
        {1002, 1, 0, 3025, 3026}, {1002, 1, 1, 3027, 3028}, {1003, 0, 0, 3023, 3024}, {1004, 1, 0, 3025, 3026},
        {1004, 1, 2, 3027, 3028}, {1001, 0, 2, 3011, 3012}, {1002, 1, 2, 3011, 3012}, {1001, 2, 0, 0, 0},       {0, 0, 0, 0, 0},        {12, 0, 0, 0, 0},
        {1005, 0, 0, 0, 0},       {2001, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Layer().ResModel.iModelType = c.model;
        for (int fluid : {0, 1, 2, 3, 4}) {
            engine->Reservoir.iFluidType = fluid;
            EXPECT_EQ(engine->iGetTypeCurveCalculationID(c.method, c.stage), fluid == 0 ? c.oil : c.gas)
                << "model " << c.model << " method " << c.method << " stage " << c.stage << " fluid " << fluid;
        }
    }
}

TEST_F(CalculationIDs, TestClassAndProductionDataComeFirst) {
    // Interference: whatever the model, the production-data state or the stage.
    Period().iTestClass = 2;
    engine->bgDoingPDATypecurves = true;
    engine->igPDATC = 1;
    Layer().ResModel.iModelType = 1001;
    EXPECT_EQ(engine->iGetTypeCurveCalculationID(0, 0), 3031);
    engine->Reservoir.iFluidType = 1;
    EXPECT_EQ(engine->iGetTypeCurveCalculationID(1, 2), 3032);

    // Slug test: 3033 for both fluids unless analysed with the pressure-integral method.
    Period().iTestClass = 1;
    EXPECT_EQ(engine->iGetTypeCurveCalculationID(0, 0), 3033);
    engine->Reservoir.iFluidType = 0;
    EXPECT_EQ(engine->iGetTypeCurveCalculationID(0, 0), 3033);
    Period().bSlugTestPressureIntegralMethod = true;
    EXPECT_EQ(engine->iGetTypeCurveCalculationID(0, 0), 3046);  // on to the production-data rule
    engine->bgDoingPDATypecurves = false;
    Layer().ResModel.iModelType = 1;
    EXPECT_EQ(engine->iGetTypeCurveCalculationID(0, 0), 3001);

    // Production-data curves: stage and method are not consulted.
    Period().iTestClass = 0;
    engine->bgDoingPDATypecurves = true;
    const int expected[] = {0, 3046, 3047, 3048, 3049, 3050, 0, 0, 3051, 0};
    for (int curve = 0; curve <= 9; ++curve) {
        engine->igPDATC = curve;
        for (int fluid : {0, 1}) {
            engine->Reservoir.iFluidType = fluid;
            EXPECT_EQ(engine->iGetTypeCurveCalculationID(1, 3), expected[curve]) << curve;
        }
    }
}

TEST_F(CalculationIDs, TwoCompartmentStages) {
    struct Case {
        int model, type, stage, oil;
    };
    const Case cases[] = {
        {7, 0, 3, 3042}, {7, 0, 2, 3011},  // type 0: one stage after the fault stage
        {1, 0, 2, 3042}, {1, 0, 1, 3011}, {1, 1, 1, 3044}, {1, 1, 2, 3011},  // type 1: in its place
        {4, 0, 3, 3042}, {6, 1, 2, 3044}, {10, 0, 3, 3042}, {10, 1, 2, 3044},
        {11, 0, 3, 3042}, {11, 0, 2, 3011}, {11, 1, 2, 3044},  // model 11's plan is shaped like 10's
        {2, 0, 2, 3042}, {3, 1, 1, 3044}, {7, 2, 3, 3011},  // another type: the plain boundary
    };
    Layer().BoundGeom.iBoundaryType = 10;
    for (const Case& c : cases) {
        Layer().ResModel.iModelType = c.model;
        Layer().BoundGeom.iTwoCompartmentType = c.type;
        for (int fluid : {0, 2}) {
            engine->Reservoir.iFluidType = fluid;
            EXPECT_EQ(engine->iGetBoundaryTypeCalcID(c.stage), c.oil + (fluid ? 1 : 0))
                << "model " << c.model << " type " << c.type << " stage " << c.stage;
            EXPECT_EQ(engine->iGetTwoCompBoundaryTypeCalcID(c.stage), c.oil + (fluid ? 1 : 0));
        }
    }
    // The stage of the two-compartment family by model.
    for (int model : {4, 6, 7, 8, 9, 10, 11}) {
        Layer().ResModel.iModelType = model;
        EXPECT_EQ(engine->iGetTwoCompTCStage(0), 3) << model;
        EXPECT_EQ(engine->iGetTwoCompTCStage(1), 2) << model;
    }
    for (int model : {1, 2, 3, 5, 1001, 2001}) {
        Layer().ResModel.iModelType = model;
        EXPECT_EQ(engine->iGetTwoCompTCStage(0), 2) << model;
        EXPECT_EQ(engine->iGetTwoCompTCStage(1), 1) << model;
    }
    // Every other boundary type: the plain boundary ID.
    engine->Reservoir.iFluidType = 0;
    Layer().BoundGeom.iBoundaryType = 3;
    Layer().ResModel.iModelType = 7;
    Layer().BoundGeom.iTwoCompartmentType = 0;
    EXPECT_EQ(engine->iGetBoundaryTypeCalcID(3), 3011);
}

TEST_F(CalculationIDs, MatchValuesFromOffsets) {
    EXPECT_DOUBLE_EQ(engine->fCorrectXMatchPosition(2.0), 0.01);
    EXPECT_DOUBLE_EQ(engine->fCorrectXMatchPosition(-1.5), std::pow(10.0, 1.5));

    // Oil: scaled by |q0| for the elapsed, Horner, Agarwal and superposition time functions, and
    // always for the McKinley families.
    Plot().fQ0 = -500.0;  // an injection
    struct Case {
        int timeAxis, id;
        double factor;
    };
    const Case oil[] = {{0, 3001, 500.0}, {1, 3001, 500.0}, {2, 3011, 500.0}, {8, 3001, 500.0},
                        {3, 3001, 1.0},   {5, 3001, 1.0},   {3, 3034, 500.0}, {6, 3035, 500.0}};
    for (const Case& c : oil) {
        Plot().iTimeAxis = c.timeAxis;
        EXPECT_DOUBLE_EQ(engine->fCorrectYMatchPosition(1.0, c.id), 0.1 * c.factor) << c.timeAxis << " " << c.id;
    }
    // Gas: the transform's factor, held in single precision.
    Plot().iTimeAxis = 3;
    engine->Reservoir.iFluidType = 2;
    const double pseudo[] = {178094.390625, 0.0010000000474974513 * 0.02 * 0.92, 0.0010000000474974513};
    for (int p = 0; p <= 2; ++p) {
        engine->iPseudoPressureType = p;
        EXPECT_DOUBLE_EQ(engine->fCorrectYMatchPosition(-2.0, 3002), 100.0 * pseudo[p]) << p;
    }
}

// The reference rate: the rate change that starts the working table's period (by magnitude) when
// the table is of the plot's test period; the plot's rate before the period for a shut-in, on time
// from the first row, and without a change.
TEST_F(CalculationIDs, ReferenceRateFromTheWorkingTable) {
    const double m = kMissingValue;
    struct Case {
        const char* what;
        std::vector<double> rates;  // the working table's, row after row
        int pivot, period;
        double fQ0, expected;
        int iTimeAxis = 0;
    };
    const Case cases[] = {
        {"build-up after a flowing rate", {0.0, 400.0, 400.0, 0.0}, 2, 0, 400.0, 400.0},
        {"build-up after an injection", {0.0, -250.0, 0.0}, 1, 0, -250.0, 250.0},
        {"build-up, shut-in rate missing", {0.0, 400.0, m}, 1, 0, 400.0, 400.0},
        {"rate raised: the step", {0.0, 100.0, 300.0}, 1, 0, 100.0, 200.0},
        {"rate cut: the step", {0.0, 300.0, 100.0}, 1, 0, 300.0, 200.0},
        {"injection raised: the step", {0.0, -100.0, -400.0}, 1, 0, -100.0, 300.0},
        {"rate step on Agarwal time", {0.0, 100.0, 300.0}, 1, 0, 100.0, 200.0, 2},
        {"rate step from the first row: the rate before", {0.0, 100.0, 300.0}, 1, 0, 100.0, 100.0, 8},
        {"rate unchanged at the pivot", {0.0, 100.0, 100.0}, 1, 0, 100.0, 100.0},
        {"drawdown from rest", {0.0, 0.0, 0.0, 250.0, 250.0}, 2, 0, 1.0, 250.0},
        {"drawdown from the first row", {0.0, 250.0}, 0, 0, 1.0, 250.0},
        {"injection from rest, no rate at the pivot", {0.0, m, -250.0}, 1, 0, 1.0, 250.0},
        {"rest without a rate after it", {0.0, 0.0, m}, 1, 0, 1.0, 1.0},
        {"rest continued", {0.0, 0.0, 0.0}, 1, 0, 1.0, 1.0},
        {"no row after the pivot", {0.0, 0.0}, 1, 0, 1.0, 1.0},
        {"working table of another test period", {0.0, 0.0, 250.0}, 1, 3, 1.0, 1.0},
    };
    Plot().iTimeAxis = 0;
    EXPECT_EQ(engine->fTypeCurveReferenceRate(Plot()), 500.0);  // no working table: the plot's rate
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WorkingTable(c.rates, c.pivot, c.period);
        Plot().fQ0 = c.fQ0;
        Plot().iTimeAxis = c.iTimeAxis;
        EXPECT_EQ(engine->fTypeCurveReferenceRate(Plot()), c.expected);
        EXPECT_DOUBLE_EQ(engine->fCorrectYMatchPosition(0.0, 3001), c.expected);
    }
    // Production-data axes are rate-normalised: a production from rest keeps the plot's rate,
    // one after a flowing rate carries the rate change on its axes and takes none.
    Plot().iTimeAxis = 0;
    engine->bgDoingPDATypecurves = true;
    engine->igPDATC = 1;
    WorkingTable({0.0, 0.0, 250.0}, 1);
    Plot().fQ0 = 1.0;
    EXPECT_EQ(engine->fTypeCurveReferenceRate(Plot()), 1.0);
    EXPECT_DOUBLE_EQ(engine->fCorrectYMatchPosition(0.0, 3046), 1.0);
    WorkingTable({0.0, 100.0, 300.0}, 1);
    Plot().fQ0 = 100.0;
    EXPECT_EQ(engine->fTypeCurveReferenceRate(Plot()), 1.0);
    EXPECT_DOUBLE_EQ(engine->fCorrectYMatchPosition(0.0, 3046), 1.0);
}

TEST_F(CalculationIDs, CalculateTypeCurvesUsesFixedOffsetsAndShowsTheBox) {
    // Radial homogeneous oil at stage 0: k = 141.205 Bo mu ym / h with ym = 10^-1.7 |q0|.
    const double ym = std::pow(10.0, -1.7) * 500.0;
    const double k = 141.205 * 1.2 * 0.8 * ym / 50.0;
    const double C = 0.000295 * 50.0 * (k / 0.8) / std::pow(10.0, -1.3);
    engine->CalculateTypeCurves(0, 0, 1.3, 1.7, 1.0e4, 0.0, false, 9.0, false, 9.0);
    EXPECT_NEAR(*Result(11), k, 1e-12 * k);
    EXPECT_NEAR(*Result(10), C, 1e-12 * C);
    EXPECT_TRUE(Plot().iFlags & kPlotResultsShown);

    // Both axes fixed: the movement is not consulted.
    engine->TRX_PurgeResultsFromPlot(typecurve);
    engine->CalculateTypeCurves(0, 0, -4.0, 6.0, 1.0e4, 0.0, true, 1.3, true, 1.7);
    EXPECT_NEAR(*Result(11), k, 1e-12 * k);
    EXPECT_NEAR(*Result(10), C, 1e-12 * C);

    // Only x fixed: the y offset still comes from the movement.
    engine->TRX_PurgeResultsFromPlot(typecurve);
    engine->CalculateTypeCurves(0, 0, -4.0, 0.7, 1.0e4, 0.0, true, 1.3, false, 9.0);
    EXPECT_NEAR(*Result(11), 10.0 * k, 1e-11 * k);
    EXPECT_NEAR(*Result(10), 10.0 * C, 1e-11 * C);
}

}  // namespace
}  // namespace korva::testing
