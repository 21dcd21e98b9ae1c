// Helpers that read the reservoir tree: parameter access by title ID, dimensionless storage,
// datum correction of the current layer, UCt tables, the Green's-function decision and the rules
// and status helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/CKorvaGlobalData.h"
#include "core/helpers_utils.h"
#include "core/records_plot.h"
#include "deliverability/forecast_defaults.h"

namespace korva {
namespace {

// Checks the engine's lookups and resets against a reservoir tree filled by hand, so that expected
// values can be worked out on paper. SetUp builds a new utility object and engine for each test,
// so nothing carries over from one test to the next. A test writes fields through Layer() and
// Well(), points the engine at a layer, well or plot with its iCurrent members where the helper
// depends on them, then calls the helper. Many cases pass an index or count outside the arrays and
// expect a neutral answer: 0.0, -1, false or the input itself.
class HelpersEngine : public ::testing::Test {
protected:
    void SetUp() override {
        utils = testing::MakeHelpersUtils();
        engine = std::make_unique<CKorvaGlobalData>(utils);
        // The tree must be allocated before Layer() or Well() can be used. A fatal failure here
        // makes GoogleTest skip the test body, so no test indexes empty arrays.
        ASSERT_TRUE(engine->Reservoir.InitializeReservoir());
        // The counts say how many wells and layers are in use, not how many slots exist. Tests
        // below write to layers 1 and 2 and to wells 1 and 2 while both counts are still 1.
        engine->Reservoir.iNoOfWells = 1;
        engine->Reservoir.iNoOfLayers = 1;
    }
    // The index goes straight to the array with no range check, so it must name an allocated slot.
    // Out-of-range indexes are only given to the engine's own methods.
    LAYER& Layer(int l) { return engine->Reservoir.lpLayers[static_cast<std::size_t>(l)]; }
    WELL& Well(int w) { return engine->Reservoir.lpWells[static_cast<std::size_t>(w)]; }

    // The test shares this object with the engine, so it can set texts before a call and read the
    // recorded messages after it.
    std::shared_ptr<test::FakeKeyUtils> utils;
    std::unique_ptr<CKorvaGlobalData> engine;
};

// Most fields hold their title ID plus 0.5, so a lookup that reads the wrong field returns a
// number that names the field it read. Halves are exact in binary, which is why the comparison can
// be exact.
TEST_F(HelpersEngine, ParameterAccessCoversTheTitleTable) {
    // Give every stored field a distinct value in layer 1 and well 2.
    LAYER& l = Layer(1);
    WELL& w = Well(2);
    w.fWellboreStorage = 10.5;
    w.fSecondWellboreStorage = 144.5;
    w.fStorageTimeConstant = 145.5;
    w.fStorageAmplitude = 146.5;
    w.fStorageTimeChange = 147.5;
    l.RockProp.fRadialPerm = 11.5;
    l.RockProp.fAbsPerm = 12.5;
    l.Completion.fDarcySkin[2] = 13.5;
    // A different value in slot 0 makes a lookup that ignores the well argument return -1.0
    // instead of 13.5.
    l.Completion.fDarcySkin[0] = -1.0;  // the skin of another well
    l.RockProp.fZwd = 14.5;
    l.RockProp.fLw = 15.5;
    l.RockProp.fOmega = 16.5;
    l.RockProp.fLambda = 17.5;
    l.RockProp.fNonDarcySkin[2] = 18.5;
    l.RockProp.fKappa = 21.5;
    l.Completion.fFractureHalfLen = 22.5;
    l.Completion.fFractureSkin = 23.5;
    l.Completion.fDimFractureCond = 24.5;
    l.RockProp.fLayerTemperature = 28.5;
    l.RockProp.fLayerPressure = 39.5;
    l.BoundGeom.fL1 = 109.5;
    l.Completion.fTopPerfDist = 122.5;
    l.Completion.fPerfHeight = 123.5;
    l.RockProp.fRadialMobilityRatio = 124.5;
    l.RockProp.fRadialStorativityRatio = 125.5;
    l.RockProp.fRadialDisconDist = 126.5;
    l.Completion.fFractureOffset = 228.5;
    l.Completion.fFractureHeight = 229.5;
    l.BoundGeom.fL2 = 1002.5;
    l.BoundGeom.fL3 = 1003.5;
    l.BoundGeom.fL4 = 1004.5;
    // Twelve consecutive titles, 175 to 186, map to the twelve slots: title 180 reads slot 5,
    // which holds 175.5 + 5 = 180.5. Title 187 is one past the end and must give 0.0.
    for (int i = 0; i < 12; ++i) l.dCustomerParameters[static_cast<std::size_t>(i)] = 175.5 + i;

    struct Case { int id; double want; };
    // Titles 1000 and 1001 return the same field as title 109, so all three expect 109.5. The last
    // row holds IDs that have no value here, many of them next to a valid ID, to catch a range
    // that is one too wide.
    const Case cases[] = {
        {10, 10.5}, {11, 11.5}, {12, 12.5}, {13, 13.5}, {14, 14.5}, {15, 15.5}, {16, 16.5}, {17, 17.5},
        {18, 18.5}, {21, 21.5}, {22, 22.5}, {23, 23.5}, {24, 24.5}, {28, 28.5}, {39, 39.5}, {109, 109.5},
        {122, 122.5}, {123, 123.5}, {124, 124.5}, {125, 125.5}, {126, 126.5}, {144, 144.5}, {145, 145.5},
        {146, 146.5}, {147, 147.5}, {175, 175.5}, {180, 180.5}, {186, 186.5}, {228, 228.5}, {229, 229.5},
        {1000, 109.5}, {1001, 109.5}, {1002, 1002.5}, {1003, 1003.5}, {1004, 1004.5},
        {19, 0.0}, {20, 0.0}, {174, 0.0}, {187, 0.0}, {230, 0.0}, {1005, 0.0}, {-1, 0.0},
    };
    for (const Case& c : cases) EXPECT_EQ(engine->GetReservoirParameter(c.id, 1, 2), c.want) << c.id;
    // The well argument picks the well's own skin, not the current well's.
    engine->iCurrentWell = 0;
    // With well 0 current, a lookup that used the current well would return -1.0 here.
    EXPECT_EQ(engine->GetReservoirParameter(13, 1, 2), 13.5);
    EXPECT_EQ(engine->GetReservoirParameter(13, 1, 0), -1.0);
}

TEST_F(HelpersEngine, ParameterAccessOutsideTheTreeAsksAsMissing) {
    // Layer 0 and well 0 get non-zero values so that a bad index clamped to slot 0 would return
    // 50.0, 0.01 or 3.0 instead of the expected zero.
    Layer(0).RockProp.fRadialPerm = 50.0;
    Well(0).fWellboreStorage = 0.01;
    Layer(0).Completion.fDarcySkin[0] = 3.0;
    for (int badLayer : {-1, 7, 100}) {
        EXPECT_EQ(engine->GetReservoirParameter(11, badLayer, 0), 0.0) << badLayer;
        EXPECT_EQ(engine->GetReservoirParameter(13, badLayer, 0), 0.0) << badLayer;
        EXPECT_EQ(engine->GetReservoirParameter(175, badLayer, 0), 0.0) << badLayer;
    }
    // These titles are stored per well, so the well index alone must turn the answer into 0.0 even
    // though layer 0 is valid.
    for (int badWell : {-1, 5, 100}) {
        EXPECT_EQ(engine->GetReservoirParameter(10, 0, badWell), 0.0) << badWell;
        EXPECT_EQ(engine->GetReservoirParameter(13, 0, badWell), 0.0) << badWell;
        EXPECT_EQ(engine->GetReservoirParameter(18, 0, badWell), 0.0) << badWell;
    }
    // A layer value does not depend on the well argument.
    EXPECT_EQ(engine->GetReservoirParameter(11, 0, 99), 50.0);
    // A layer whose per-well arrays were never sized.
    Layer(0).Completion.fDarcySkin.clear();
    // Well 0 exists in the tree, but the layer's skin array is now empty. The index has to be
    // checked against that array's own size, not only against the number of wells.
    EXPECT_EQ(engine->GetReservoirParameter(13, 0, 0), 0.0);
}

TEST_F(HelpersEngine, DimensionlessStorageOfTheCurrentLayerAndWell) {
    engine->iCurrentLayer = 1;
    engine->iCurrentWell = 1;
    Well(1).fWellboreStorage = 0.01;
    Well(1).fWellboreRadius = 0.3;
    Layer(1).RockProp.fAvPorosity = 0.2;
    Layer(1).RockProp.fLayerThickness = 100.0;
    Layer(1).OilPVT.fSystemCompress = 1e-5;
    // The divisor is porosity x compressibility x thickness x radius squared: 0.2 x 1e-5 x 100 x
    // 0.09 = 1.8e-5. With 0.8936 x 0.01 = 0.008936 above it, the result is about 496.444.
    const double want = 0.8936 * 0.01 / (0.2 * 1e-5 * 100.0 * 0.09);
    // The literal checks the number independently of the expression above, which could otherwise
    // repeat the same mistake as the engine.
    EXPECT_NEAR(engine->dCalculateCd(), 496.444, 1e-3);
    // Title 78 ignores its layer and well arguments.
    EXPECT_DOUBLE_EQ(engine->GetReservoirParameter(78, 4, 3), want);
    EXPECT_DOUBLE_EQ(engine->GetReservoirParameter(78, -5, 99), want);

    Layer(1).RockProp.fAvPorosity = 0.0;  // zero divisor: missing, not infinite
    EXPECT_EQ(engine->dCalculateCd(), 0.0);
    EXPECT_EQ(engine->GetReservoirParameter(78, 1, 1), 0.0);
    // Each value is put back before the next one is spoiled, so every zero result below has a
    // single cause.
    Layer(1).RockProp.fAvPorosity = 0.2;
    Well(1).fWellboreRadius = 0.0;
    EXPECT_EQ(engine->dCalculateCd(), 0.0);
    Well(1).fWellboreRadius = 0.3;
    engine->iCurrentWell = 9;
    EXPECT_EQ(engine->dCalculateCd(), 0.0);
    engine->iCurrentWell = 1;
    engine->iCurrentLayer = -1;
    EXPECT_EQ(engine->dCalculateCd(), 0.0);
}

// Every fluid but oil keeps its total compressibility in the gas PVT, where the storage results
// of a type-curve match read it.
TEST_F(HelpersEngine, DimensionlessStorageOfGasTakesTheGasCompressibility) {
    engine->iCurrentLayer = 0;
    engine->iCurrentWell = 0;
    Well(0).fWellboreStorage = 0.01;
    Well(0).fWellboreRadius = 0.3;
    Layer(0).RockProp.fAvPorosity = 0.2;
    Layer(0).RockProp.fLayerThickness = 100.0;
    // Both PVT records are filled with compressibilities a factor of 20 apart, so the wrong choice
    // is plain: oil gives about 496.4 and the other fluids about 24.8.
    Layer(0).OilPVT.fSystemCompress = 1e-5;
    Layer(0).GasPVT.fSystemCompress = 2e-4;
    for (int fluid : {1, 2}) {
        engine->Reservoir.iFluidType = fluid;
        EXPECT_DOUBLE_EQ(engine->GetReservoirParameter(78, 0, 0), 0.8936 * 0.01 / (0.2 * 2e-4 * 100.0 * 0.09)) << fluid;
    }
    engine->Reservoir.iFluidType = 0;
    EXPECT_DOUBLE_EQ(engine->dCalculateCd(), 0.8936 * 0.01 / (0.2 * 1e-5 * 100.0 * 0.09));
}

TEST_F(HelpersEngine, DatumCorrectionOfTheCurrentLayer) {
    engine->iCurrentLayer = 2;
    CORR_DATUM& cd = Layer(2).CorrDatum;
    // The gauge is 300 below the datum, so correcting to the datum subtracts the weight of the
    // fluid column between the two depths.
    cd.fGaugeDepth = 5300.0;
    cd.fDatumDepth = 5000.0;
    cd.fOilGradient = 0.35;
    cd.fGasGradient = 0.08;
    cd.fWaterGradient = 0.45;
    cd.fGasOilContact = 5100.0;
    cd.fOilWaterContact = 5200.0;
    engine->Reservoir.iFluidType = 0;
    // With neither the gas nor the water flag set, the contacts are ignored and oil fills the
    // whole column: 1000 - 300 x 0.35 = 895.
    EXPECT_NEAR(engine->fCorrectToDatum(1000.0), 1000.0 - 300 * 0.35, 1e-9);
    // Both flags split the column at the contacts: gas from 5000 to 5100, oil to 5200 and water to
    // 5300. The correction is 8 + 35 + 45 = 88, leaving 912.
    cd.bGasLayer = cd.bWaterLayer = true;
    EXPECT_NEAR(engine->fCorrectToDatum(1000.0), 1000.0 - 100 * 0.08 - 100 * 0.35 - 100 * 0.45, 1e-9);
    // Contacts in the wrong order leave no oil zone to measure, so the pressure comes back
    // uncorrected.
    cd.fGasOilContact = 5250.0;  // gas-oil contact below the oil-water contact
    EXPECT_EQ(engine->fCorrectToDatum(1000.0), 1000.0);
    // For this fluid type the gas gradient covers the full 300, giving 1000 - 24 = 976.
    engine->Reservoir.iFluidType = 1;
    cd.bGasLayer = cd.bWaterLayer = false;
    EXPECT_NEAR(engine->fCorrectToDatum(1000.0), 1000.0 - 300 * 0.08, 1e-9);
    // An invalid layer returns the pressure unchanged rather than 0.0, unlike the parameter
    // lookups.
    engine->iCurrentLayer = 7;
    EXPECT_EQ(engine->fCorrectToDatum(1000.0), 1000.0);
}

TEST_F(HelpersEngine, UCtTableOfALayer) {
    UCTTABLE& t = Layer(0).UCtTable;  // 201 rows allocated, the count says how many are in use
    t.iUCtValues = 2;
    t.lpUCtVals[0] = UCTVAL{1000.0, 1.0, 1e-5};
    t.lpUCtVals[1] = UCTVAL{2000.0, 1.2, 2e-5};
    using E = CKorvaGlobalData;
    // Halfway between the rows gives the mean, 1.1. Outside them the line through the rows is
    // extended, not clamped: at 2500 the value is 1.2 + 500 x 0.0002 = 1.3, and at 0 it is 1.0 -
    // 0.2 = 0.8.
    EXPECT_NEAR(E::fTransformU(1500.0, t), 1.1, 1e-12);
    EXPECT_NEAR(E::fTransformU(2500.0, t), 1.3, 1e-12);
    EXPECT_NEAR(E::fTransformU(0.0, t), 0.8, 1e-12);
    EXPECT_NEAR(E::fTransformCt(1500.0, t), 1.5e-5, 1e-18);
    EXPECT_NEAR(E::fTransformU(0.0, t, -1), 0.8, 1e-12);
    // For fTransformU an index of -1 acts as if it were left out, while 0 gives 0.0. fTransformCt
    // returns its normal value whatever index it gets here.
    EXPECT_EQ(E::fTransformU(0.0, t, 0), 0.0);
    EXPECT_NEAR(E::fTransformCt(0.0, t, 7), 0.0, 1e-18);  // the index is not read
    EXPECT_NEAR(E::fTransformCt(3000.0, t, 7), 3e-5, 1e-18);
    EXPECT_EQ(E::fTransformU(NAN, t), 0.0);

    // A single row has no slope, so its value holds at every pressure tried, and an empty table
    // gives 0.0.
    t.iUCtValues = 1;
    EXPECT_EQ(E::fTransformU(5000.0, t), 1.0);
    EXPECT_EQ(E::fTransformCt(0.0, t, -1), 1e-5);
    t.iUCtValues = 0;
    EXPECT_EQ(E::fTransformU(5000.0, t), 0.0);
    EXPECT_EQ(E::fTransformCt(5000.0, t, -1), 0.0);
    t.iUCtValues = 500;  // a count beyond the rows held reads only the rows held
    t.lpUCtVals.resize(2);
    EXPECT_NEAR(E::fTransformU(2500.0, t), 1.3, 1e-12);
    // The slope would divide by a pressure difference of zero. The test fixes no particular value,
    // only that the result is neither infinite nor NaN.
    t.lpUCtVals[1].fPressure = 1000.0;  // equal pressures
    EXPECT_TRUE(std::isfinite(E::fTransformU(0.0, t)));
    EXPECT_TRUE(std::isfinite(E::fTransformCt(500.0, t, -1)));
}

TEST_F(HelpersEngine, GreensFunctionPathReadsTheLayerAndReservoir) {
    Layer(0).ResModel.iModelType = 1;
    Layer(0).BoundGeom.iBoundaryType = 0;
    EXPECT_FALSE(engine->bGreensFunctionSolution(0));
    Layer(0).ResModel.iModelType = 2;
    EXPECT_TRUE(engine->bGreensFunctionSolution(0));
    Layer(1).ResModel.iModelType = 1001;
    Layer(1).BoundGeom.iBoundaryType = 8;
    // Orientation belongs to the reservoir while model and boundary type belong to the layer. It
    // is set only after the layer 0 checks because it would apply to them as well.
    engine->Reservoir.iWellOrientation = 1;
    EXPECT_TRUE(engine->bGreensFunctionSolution(1));
    EXPECT_FALSE(engine->bGreensFunctionSolution(7));
    EXPECT_FALSE(engine->bGreensFunctionSolution(-1));
}

TEST_F(HelpersEngine, ActiveWellsAndMarkersAndArrays) {
    engine->Reservoir.iNoOfWells = 3;
    // The answer is already true before the test activates a well, so it means no more than one
    // active well, not exactly one.
    EXPECT_TRUE(engine->bCheckOnlyOneActiveWell());
    Well(1).bWellActive = true;
    EXPECT_TRUE(engine->bCheckOnlyOneActiveWell());
    Well(2).bWellActive = true;
    EXPECT_FALSE(engine->bCheckOnlyOneActiveWell());
    engine->Reservoir.iNoOfWells = 2;  // wells beyond the count are not counted
    EXPECT_TRUE(engine->bCheckOnlyOneActiveWell());

    EXPECT_EQ(engine->GetXlineMarkerIndex(10.0), -1);
    // The third marker repeats the position of the second and lies beyond the count of 2. A search
    // for 25.5 must return 1, the first match, and the next check shows that a near miss of
    // 0.00001 does not match.
    engine->arrxLineMarkers = {{"a", 10.0}, {"b", 25.5}, {"c", 25.5}};
    engine->iNoofxLineMarkers = 2;
    EXPECT_EQ(engine->GetXlineMarkerIndex(25.5), 1);
    EXPECT_EQ(engine->GetXlineMarkerIndex(25.50001), -1);
    engine->iNoofxLineMarkers = 7;  // a count beyond the array
    EXPECT_EQ(engine->GetXlineMarkerIndex(99.0), -1);

    using E = CKorvaGlobalData;
    // The vectors cover both ways to differ: {1, 2} is a prefix of {1, 2, 3}, and {1, 3} has the
    // same length as {1, 2} with another last element.
    const std::vector<int> empty, one2{1, 2}, one23{1, 2, 3}, one3{1, 3};
    EXPECT_TRUE(E::bAreArraysHaveSameValue(empty, empty));
    EXPECT_FALSE(E::bAreArraysHaveSameValue(one2, one23));
    EXPECT_FALSE(E::bAreArraysHaveSameValue(one2, one3));
    EXPECT_TRUE(E::bAreArraysHaveSameValue(one23, std::vector<int>{1, 2, 3}));
}

TEST_F(HelpersEngine, ExtractRulesDataWritesTheSavedStateBack) {
    RULES_TABLE2& list = engine->AnalysisMethodsList;
    list.iNoOfFlowRegimes = 11;  // an eleventh regime has no saved entry
    list.lpRegimeEntries.assign(11, REGIME_ENTRY{});
    list.lpRegimeEntries[10].iRegimeID = 77;
    list.LineTable.assign(9, LINE_TABLE{});
    list.TimeMarkTable.assign(9, TMARK_TABLE{});
    list.LineTable[3].iNoOfLines = 2;
    list.LineTable[3].lpLineEntry.assign(3, LINE_ENTRY{});
    list.LineTable[3].lpLineEntry[2].iLineNo = 55;  // beyond the slot's count
    list.TimeMarkTable[8].iNoOfTimeMarks = 1;
    list.TimeMarkTable[8].lpTMarks.assign(1, TMARK_ENTRY{});

    // The saved state needs its slots before the assignments below can index into them. The name
    // saved is a reference, so those writes land in the engine itself.
    engine->AllocatePlotRulesData();
    RULES_DATA& saved = engine->lpRulesData;
    ASSERT_EQ(saved.Regimes.size(), 10u);
    for (int k = 0; k < 10; ++k) saved.Regimes[static_cast<std::size_t>(k)] = 100 + k;
    saved.Lines[3][0] = 4;
    saved.Lines[3][1] = 6;
    // The saved slot holds a third line number, but the list counts only two lines there. This 9
    // must not replace the 55.
    saved.Lines[3][2] = 9;
    saved.Marks[8][0] = 2;

    // Without a defined list the call must write nothing, so the first regime stays at 0 although
    // 100 is waiting in the saved state.
    engine->bListDefined = false;
    engine->ExtractRulesData();
    EXPECT_EQ(list.lpRegimeEntries[0].iRegimeID, 0);

    engine->bListDefined = true;
    engine->ExtractRulesData();
    EXPECT_EQ(list.lpRegimeEntries[0].iRegimeID, 100);
    EXPECT_EQ(list.lpRegimeEntries[9].iRegimeID, 109);
    EXPECT_EQ(list.lpRegimeEntries[10].iRegimeID, 77);
    EXPECT_EQ(list.LineTable[3].lpLineEntry[0].iLineNo, 4);
    EXPECT_EQ(list.LineTable[3].lpLineEntry[1].iLineNo, 6);
    EXPECT_EQ(list.LineTable[3].lpLineEntry[2].iLineNo, 55);
    EXPECT_EQ(list.TimeMarkTable[8].lpTMarks[0].iMark, 2);

    // A list with fewer slots than the saved state is written as far as it goes.
    list.LineTable.resize(2);
    list.TimeMarkTable.clear();
    // Slot 3 of the lines and all time mark slots are gone, yet the saved state still has them. No
    // expectation follows, as the case only requires that the call returns normally.
    engine->ExtractRulesData();
}

TEST_F(HelpersEngine, Initialisers) {
    // Every field starts away from its reset value, so a field the reset forgot would show. The
    // multiplier resets to 2.0, not to zero.
    engine->fgGaugeDrift = engine->fgNoiseAmp = engine->fgGaugeError = 3.0;
    engine->bgAddNoise = engine->bgRestrictToTp = true;
    engine->igGaugeIndex = 4;
    engine->InitialiseGaugeDetails();
    EXPECT_EQ(engine->fgGaugeDrift, 0.0);
    EXPECT_EQ(engine->fgGaugeError, 0.0);
    EXPECT_FALSE(engine->bgAddNoise);
    EXPECT_FALSE(engine->bgRestrictToTp);
    EXPECT_EQ(engine->fgGaugeResMultiplier, 2.0);
    EXPECT_EQ(engine->igGaugeIndex, 0);

    SEARCH_CRITERIA c;
    // All seven flags start true because the reset treats them differently: the first four keep
    // their value and the three on the next line are cleared.
    c.bIncludeSubDirs = c.bPerrine = c.bMPhasePseudo = c.bIncludePerm = true;
    c.bIncludeAnalyst = c.bIncludeFreeSearch = c.bIncludeNumberOfLayers = true;
    c.szWell = "W-1";
    c.iResModel = 7;
    c.dPerm = 12.0;
    engine->InitialiseSearchCriteria(c);
    EXPECT_TRUE(c.bIncludeSubDirs && c.bPerrine && c.bMPhasePseudo && c.bIncludePerm);
    EXPECT_FALSE(c.bIncludeAnalyst || c.bIncludeFreeSearch || c.bIncludeNumberOfLayers);
    EXPECT_TRUE(c.szWell.empty());
    // Model and layer count reset to 1, while the permeability resets to 0.0.
    EXPECT_EQ(c.iResModel, 1);
    EXPECT_EQ(c.iNumLayers, 1);
    EXPECT_EQ(c.dPerm, 0.0);

    engine->bShowOverlay = true;
    engine->igNumSelectedOverlays = 3;
    // The argument decides whether the overlay is also hidden. Passing false clears the selection
    // count but leaves the overlay shown, and passing true turns it off.
    engine->InitialisePressureOverlay(false);
    EXPECT_TRUE(engine->bShowOverlay);
    EXPECT_EQ(engine->igNumSelectedOverlays, 0);
    engine->InitialisePressureOverlay(true);
    EXPECT_FALSE(engine->bShowOverlay);
    EXPECT_EQ(engine->lpSemilogOvlyTPR.size(), 5u);
    EXPECT_EQ(engine->lpLoglogOvlyTPR.size(), 5u);
    EXPECT_EQ(engine->lpLoglogOvlyTPR[4], nullptr);

    engine->ObservationWells.iNoObsWells = 2;
    engine->InitialiseObservationWells();
    EXPECT_EQ(engine->ObservationWells.iNoObsWells, 0);
    EXPECT_EQ(engine->ObservationWells.dXCoord, std::vector<double>(5, 0.0));
    EXPECT_EQ(engine->ObservationWells.dYCoord, std::vector<double>(5, 0.0));

    VFPDATA vfp;
    // The pressure table holds one value for each pair of rate and separator pressure, so 4 rates
    // and 3 separator pressures need 12 entries.
    CKorvaGlobalData::AllocateProdForeVFPData(vfp, 4, 3);
    EXPECT_EQ(vfp.lpPressures.size(), 12u);
    EXPECT_EQ(vfp.lpRates.size(), 4u);
    EXPECT_EQ(vfp.lpSepPressures.size(), 3u);
    EXPECT_EQ(vfp.iNumRates, 4);
    EXPECT_EQ(vfp.iNumSepPressures, 3);

    // The text differs from its key, which proves that the remark comes from a table lookup.
    utils->SetText(kKorvaStringTable, "ST_REP_REMARKS", "Remarks:");
    EXPECT_TRUE(engine->InitialiseRemarks());
    EXPECT_EQ(engine->lpRemarks, "Remarks:");
}

TEST_F(HelpersEngine, ResultOfTheCurrentPlot) {
    EXPECT_EQ(engine->GetReservoirParameter(83, 0, 0), 0.0);  // no plot list
    engine->lpAnalysisPlots = std::make_shared<GRSTRUCT>();
    engine->lpAnalysisPlots->Graphs.push_back(std::make_shared<GRAPH>(7, 0, 0, 1));
    engine->lpAnalysisPlots->Graphs.push_back(std::make_shared<GRAPH>(3, 0, 0, 1));
    engine->iCurrentPlot = 1;
    EXPECT_EQ(engine->GetReservoirParameter(83, 0, 0), 0.0);
    // Another title goes into the box first, so the lookup has to match the ID 83 instead of
    // taking the first result.
    engine->TRX_AddResultToPlot(engine->iCurrentPlot, 11, 25.0);
    engine->TRX_AddResultToPlot(engine->iCurrentPlot, 83, 0.75);
    EXPECT_EQ(engine->GetReservoirParameter(83, 0, 0), 0.75);
    EXPECT_EQ(engine->GetReservoirParameter(83, -3, 42), 0.75);  // layer and well do not matter
    engine->iCurrentPlot = 0;  // another plot's box does not hold it
    EXPECT_EQ(engine->GetReservoirParameter(83, 0, 0), 0.0);
    engine->iCurrentPlot = -1;
    EXPECT_EQ(engine->GetReservoirParameter(83, 0, 0), 0.0);
}

TEST_F(HelpersEngine, SetupPlotStatus) {
    engine->lpAnalysisPlots = std::make_shared<GRSTRUCT>();
    for (int i = 0; i < 3; ++i) {
        auto g = std::make_shared<GRAPH>(3, 0, 0, 1);
        // Bit 2 is the one the call clears and bit 64 is a bystander, so 66 should become 64
        // without losing the other bit.
        for (auto& axis : g->arrAXIS) axis.iflags = 2 | 64;
        engine->lpAnalysisPlots->Graphs.push_back(g);
    }
    engine->iNoAnalysisTP = 2;
    engine->iAnalysisTP[0] = 4;
    engine->iAnalysisTP[1] = 6;
    const auto& graphs = engine->lpAnalysisPlots->Graphs;
    // Plot indexes 0, 12 and -1 fall outside the accepted range, so neither the flags nor the
    // selected test period may change.
    for (int outside : {0, 12, -1}) {
        engine->iCurrentPlot = outside;
        engine->SetupPlotStatus();
        EXPECT_EQ(graphs[0]->arrAXIS[0].iflags, 2 | 64) << outside;
        EXPECT_EQ(graphs[0]->iSelectedTP, -1) << outside;
    }
    // Without analysed test periods nothing is validated or reset either.
    engine->iCurrentPlot = 1;
    engine->iNoAnalysisTP = 0;
    engine->SetupPlotStatus();
    EXPECT_EQ(graphs[1]->arrAXIS[0].iflags, 2 | 64);
    EXPECT_EQ(graphs[1]->iSelectedTP, -1);
    EXPECT_TRUE(utils->messages.empty());

    engine->iNoAnalysisTP = 2;
    engine->SetupPlotStatus();
    // Only the current graph receives a selected test period, here the second of the two analysed
    // ones. The flags are cleared on all three graphs, but just on their first four axes.
    EXPECT_EQ(graphs[1]->iSelectedTP, 6);
    EXPECT_EQ(graphs[0]->iSelectedTP, -1);
    for (const auto& g : graphs) {
        for (int a = 0; a < 4; ++a) EXPECT_EQ(g->arrAXIS[static_cast<std::size_t>(a)].iflags, 64);
        EXPECT_EQ(g->arrAXIS[4].iflags, 2 | 64);
    }
    // The analysis table was validated again: without one its message is shown.
    ASSERT_EQ(utils->messages.size(), 1u);
    EXPECT_EQ(utils->messages[0].second, "ST_ANALYSISTPR_ERROR0");

    // Index 11 passes the range check, but the list holds three graphs, so the lookup itself must
    // cope with a missing graph.
    engine->iCurrentPlot = 11;  // in range, but no such graph
    engine->SetupPlotStatus();
}

}  // namespace
}  // namespace korva
