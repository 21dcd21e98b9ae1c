/*
 * Exercises the engine's wells and layers after a complete start-up: adding, deleting, resetting,
 * copying to and from an interpretation, and listing model parameters. The fixture builds one
 * engine with one well and one layer. Tests put recognisable values into layer slots, run a
 * command, and then check which slot holds which value and which slots are back at their defaults.
 * Slots 0 to 4 hold ordinary layers; slots 5 and 6 are special layers outside the layer count.
 * Well data is spread over the layers too, in skin entries and image-well columns indexed by well.
 */
#include <array>

#include "data/tpr_records.h"
#include "startup_fixture.h"

namespace korva::test {
namespace {

class StartUpReservoir : public StartUpTest {
protected:
    void SetUp() override {
        StartUpTest::SetUp();
        utils = MakeUtils();
        e = MakeEngine(utils);
        // A fatal failure in SetUp skips the test body, so no test runs on a partial engine.
        ASSERT_TRUE(e->bStartUpComplete());
        layerText = utils->szLoadString("ST_GENERAL_STRING138");
    }
    // Marks slot l with values the tests can follow.
    void Mark(int l, double v) {
        LAYER& layer = e->Reservoir.lpLayers[l];
        layer.RockProp.fRadialPerm = v;
        layer.Completion.fDarcySkin[1] = v;
        layer.RockProp.fNonDarcySkin[2] = v;
        layer.LayerIPR.fTestPres[0] = v;
        // Sizes the table to two entries, which makes index 1 valid on the next line. Marks go
        // into plain fields, arrays and this resizable table, so a move that misses one kind of
        // storage is noticed.
        layer.SkinTable[0].InitializeSkinTable(2);
        layer.SkinTable[0].lpDarcySkin[1] = v;
        layer.dCustomerParameters[11] = v;
    }
    void ExpectMark(int l, double v) {
        const LAYER& layer = e->Reservoir.lpLayers[l];
        EXPECT_EQ(layer.RockProp.fRadialPerm, v) << l;
        EXPECT_EQ(layer.Completion.fDarcySkin[1], v) << l;
        EXPECT_EQ(layer.RockProp.fNonDarcySkin[2], v) << l;
        EXPECT_EQ(layer.LayerIPR.fTestPres[0], v) << l;
        // The size is checked fatally before the element is read. In a helper this leaves the
        // helper alone; the calling test carries on.
        ASSERT_EQ(layer.SkinTable[0].lpDarcySkin.size(), 2u) << l;
        EXPECT_EQ(layer.SkinTable[0].lpDarcySkin[1], v) << l;
        EXPECT_EQ(layer.dCustomerParameters[11], v) << l;
    }
    std::shared_ptr<TPR_DATA> MakeTable(int columns) {
        std::shared_ptr<TPR_DATA> t;
        // EXPECT is used because a function that returns a value cannot contain ASSERT.
        EXPECT_TRUE(e->bCreateTPR(t, 3, columns, true));
        return t;
    }

    std::shared_ptr<CKorUtils> utils;
    std::unique_ptr<CKorvaGlobalData> e;
    std::string layerText;
};

TEST_F(StartUpReservoir, AddWellAndAddLayerFillSlotsAndRefuseWhenFull) {
    // Numbering starts at 2 because the engine already has its first well, and likewise its first
    // layer further down.
    for (int i = 2; i <= 5; ++i) e->AddWell("W" + std::to_string(i));
    EXPECT_EQ(e->Reservoir.iNoOfWells, 5);
    EXPECT_EQ(e->Reservoir.lpWells[4].szWellName, "W5");
    EXPECT_EQ(e->Reservoir.lpWells[4].iAnalysisTPR, -1);
    e->AddWell("W6");  // no sixth slot: nothing changes
    EXPECT_EQ(e->Reservoir.iNoOfWells, 5);
    EXPECT_EQ(e->Reservoir.lpWells[4].szWellName, "W5");

    for (int i = 2; i <= 5; ++i) e->AddLayer("L" + std::to_string(i));
    EXPECT_EQ(e->Reservoir.iNoOfLayers, 5);
    EXPECT_EQ(e->Reservoir.lpLayers[4].szLayerName, "L5");
    // Taken as a copy, not a reference, so the comparison after the refused call would see a
    // changed name.
    std::string compound = e->Reservoir.lpLayers[5].szLayerName;
    e->AddLayer("L6");  // slot 5 is the compound layer
    EXPECT_EQ(e->Reservoir.iNoOfLayers, 5);
    EXPECT_EQ(e->Reservoir.lpLayers[5].szLayerName, compound);
    EXPECT_EQ(compound, utils->szLoadString("ST_GENERAL_STRING139"));
}

struct DeleteCase {
    const char* name;
    int layers;
    int deleted;
    int countAfter;
    std::array<double, 5> marksAfter;  // 0: fresh slot, -1: not checked
};

class StartUpDeleteLayer : public StartUpReservoir, public ::testing::WithParamInterface<DeleteCase> {};

// Layer l is marked with 10 + l, so a mark shows which layer now sits in a slot. Deleting layer 1
// of five expects 10, 12, 13, 14 and a fresh slot: layers 2 to 4 each move down one place and slot
// 4 returns to its defaults.
TEST_P(StartUpDeleteLayer, MovesLayersWithAllTheyHold) {
    const DeleteCase& c = GetParam();
    // Starts at 1 because the first layer exists already; three layers need two calls.
    for (int l = 1; l < c.layers; ++l) e->AddLayer("L");
    for (int l = 0; l < c.layers; ++l) Mark(l, 10.0 + l);
    e->DeleteLayer(c.deleted);
    EXPECT_EQ(e->Reservoir.iNoOfLayers, c.countAfter);
    for (int l = 0; l < 5; ++l) {
        double m = c.marksAfter[l];
        if (m > 0) ExpectMark(l, m);
        if (m == 0) {
            const LAYER& fresh = e->Reservoir.lpLayers[l];
            EXPECT_EQ(fresh.RockProp.fRadialPerm, 0.0) << l;
            // The default name follows the slot and not the layer that was there, so slot 2 ends
            // in "3".
            EXPECT_EQ(fresh.szLayerName, layerText + std::to_string(l + 1)) << l;
            EXPECT_EQ(fresh.ResModel.iModelType, 1);
            EXPECT_EQ(fresh.PUZTable.lpPUZVals.size(), 201u);
            EXPECT_TRUE(fresh.PUZTable.bIsManual);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartUpDeleteLayer,
    ::testing::Values(DeleteCase{"FirstOfThree", 3, 0, 2, {11, 12, 0, -1, -1}},
                      DeleteCase{"SecondOfFive", 5, 1, 4, {10, 12, 13, 14, 0}},
                      DeleteCase{"LastOfFive", 5, 4, 4, {10, 11, 12, 13, 0}},
                      // Not in use, or out of range: refused, nothing changes.
                      DeleteCase{"SlotNotInUse", 2, 3, 2, {10, 11, -1, -1, -1}},
                      DeleteCase{"Negative", 2, -1, 2, {10, 11, -1, -1, -1}},
                      DeleteCase{"BeyondSlots", 2, 7, 2, {10, 11, -1, -1, -1}}),
    [](const auto& info) { return std::string(info.param.name); });

// A layer added where one was deleted starts from the defaults, as a slot never used does.
TEST_F(StartUpReservoir, LayerAddedAfterDeletingTheLastStartsFromTheDefaults) {
    for (int l = 1; l < 5; ++l) e->AddLayer("L");
    LAYER& last = e->Reservoir.lpLayers[4];
    // Puts values into parts of the layer that the marks do not reach, such as the tuning data and
    // its backup, the PVT blocks and the boundary geometry. A reset that skips one of them would
    // pass old data to the next layer.
    e->AllocateSkinTable(last.SkinTable[1], 3);
    last.iNoOfCustomerParameters = 3;
    last.dCustomerParameters[5] = 7.0;
    last.PVTTune.dTuningCoeff[2] = 1.5;
    last.PVTTune.bTuningComplete = true;
    last.BackUpPVTTune.sFluidType = "tuned";
    last.OilPVT.bUseCorrelations = true;
    last.GasPVT.dYoungsModulus = 5.0e6;
    last.BoundGeom.iSpare1 = 9;
    e->DeleteLayer(4);
    e->AddLayer("L5");

    // An untouched engine supplies the defaults, so the test need not repeat them and keeps up
    // when they change.
    const auto fresh = MakeEngine(utils);
    const LAYER& d = fresh->Reservoir.lpLayers[4];
    const LAYER& l = e->Reservoir.lpLayers[4];
    EXPECT_EQ(l.szLayerName, "L5");
    ASSERT_EQ(l.SkinTable.size(), d.SkinTable.size());
    for (std::size_t w = 0; w < l.SkinTable.size(); ++w) {
        EXPECT_EQ(l.SkinTable[w].iNoInTable, d.SkinTable[w].iNoInTable) << w;
        EXPECT_EQ(l.SkinTable[w].lpDarcySkin.size(), d.SkinTable[w].lpDarcySkin.size()) << w;
    }
    EXPECT_EQ(l.iNoOfCustomerParameters, 0);
    EXPECT_EQ(l.dCustomerParameters, d.dCustomerParameters);
    EXPECT_EQ(l.PVTTune.dTuningCoeff, d.PVTTune.dTuningCoeff);
    EXPECT_EQ(l.PVTTune.bTuningComplete, d.PVTTune.bTuningComplete);
    EXPECT_EQ(l.BackUpPVTTune.sFluidType, d.BackUpPVTTune.sFluidType);
    EXPECT_EQ(l.OilPVT.bUseCorrelations, d.OilPVT.bUseCorrelations);
    EXPECT_EQ(l.GasPVT.dYoungsModulus, d.GasPVT.dYoungsModulus);
    EXPECT_EQ(l.BoundGeom.iSpare1, d.BoundGeom.iSpare1);
}

// A well added in the slot of a well the host removed starts from the defaults, as a slot never
// used does: no rate schedule, skin or variable-skin table of the removed well is left in it.
TEST_F(StartUpReservoir, WellAddedAfterRemovingOneStartsFromTheDefaults) {
    e->AddLayer("L2");
    e->AddWell("W2");
    auto schedule = MakeTable(2);
    e->Reservoir.lpWells[1].lpRateScheduleTPR[0] = schedule;
    e->Reservoir.lpWells[0].lpRateScheduleTPR[0] = MakeTable(2);
    // Slots 0 and 1 are the layers in use and slot 5 is the compound layer; each keeps skin data
    // per well, so clearing a well has to cover them all. Index 1 is the well to be removed, and
    // index 0 must survive.
    for (int l : {0, 1, 5}) {
        LAYER& layer = e->Reservoir.lpLayers[l];
        layer.Completion.fDarcySkin[1] = 3.0;
        layer.RockProp.fNonDarcySkin[1] = 0.01;
        e->AllocateSkinTable(layer.SkinTable[1], 3);
        layer.Completion.fDarcySkin[0] = 2.0;  // the well that stays
        e->AllocateSkinTable(layer.SkinTable[0], 2);
    }
    // The host removes the second well, then adds another.
    e->RemoveImageWells(1);
    e->Reservoir.iNoOfWells = 1;
    e->AddWell("W3");

    ASSERT_EQ(e->Reservoir.iNoOfWells, 2);
    const WELL& w = e->Reservoir.lpWells[1];
    EXPECT_EQ(w.szWellName, "W3");
    for (const auto& t : w.lpRateScheduleTPR) EXPECT_EQ(t, nullptr);
    EXPECT_NE(e->Reservoir.lpWells[0].lpRateScheduleTPR[0], nullptr);
    for (int l : {0, 1, 5}) {
        SCOPED_TRACE(l);
        const LAYER& layer = e->Reservoir.lpLayers[l];
        EXPECT_EQ(layer.Completion.fDarcySkin[1], 0.0);
        EXPECT_EQ(layer.RockProp.fNonDarcySkin[1], 0.0);
        EXPECT_EQ(layer.SkinTable[1].iNoInTable, 0);
        EXPECT_TRUE(layer.SkinTable[1].lpDarcySkin.empty());
        EXPECT_EQ(layer.Completion.fDarcySkin[0], 2.0);
        EXPECT_EQ(layer.SkinTable[0].iNoInTable, 2);
    }
}

TEST_F(StartUpReservoir, DeletedSlotSharesNothingWithTheMovedLayer) {
    for (int l = 1; l < 5; ++l) e->AddLayer("L");
    for (int l = 0; l < 5; ++l) Mark(l, 10.0 + l);
    // Former layer 4 moves to slot 3 with its mark of 14, and slot 4 becomes fresh. If the move
    // copied references instead of contents, the writes to slot 4 below would change slot 3 as
    // well.
    e->DeleteLayer(1);
    e->Reservoir.lpLayers[4].RockProp.fNonDarcySkin[2] = 99.0;
    e->Reservoir.lpLayers[4].SkinTable[0].InitializeSkinTable(3);
    ExpectMark(3, 14.0);
}

TEST_F(StartUpReservoir, SpecialLayersResetWithoutChangingTheCount) {
    e->AddLayer("L2");
    // Deleting slot 5 or 6 means a reset in place: nothing moves down and the count stays at 2,
    // although both indexes lie beyond the layers in use.
    for (int slot : {5, 6}) {
        e->Reservoir.lpLayers[slot].RockProp.fRadialPerm = 5.0;
        e->Reservoir.lpLayers[slot].wFlags = 0x8000;
        e->AllocateSkinTable(e->Reservoir.lpLayers[slot].SkinTable[0], 2);
        e->DeleteLayer(slot);
        EXPECT_EQ(e->Reservoir.iNoOfLayers, 2);
        EXPECT_EQ(e->Reservoir.lpLayers[slot].RockProp.fRadialPerm, 0.0);
        EXPECT_EQ(e->Reservoir.lpLayers[slot].wFlags, 0);
        EXPECT_EQ(e->Reservoir.lpLayers[slot].SkinTable[0].iNoInTable, 0);
    }
    EXPECT_EQ(e->Reservoir.lpLayers[6].szLayerName, utils->szLoadString("ST_GENERAL_STRING198"));
}

TEST_F(StartUpReservoir, MovedLayerTakesItsImageWellTable) {
    e->AddLayer("L2");
    e->AddLayer("L3");
    auto t0 = MakeTable(2);
    auto t2 = MakeTable(2);
    e->Reservoir.lpLayers[0].lpImageWells = t0;
    e->Reservoir.lpLayers[2].lpImageWells = t2;
    // Layers 1 and 2 move down one slot. The pointers are compared, so the same table object has
    // to arrive in slot 1 and not a copy.
    e->DeleteLayer(0);
    EXPECT_EQ(e->Reservoir.lpLayers[0].lpImageWells, nullptr);  // former layer 1 had none
    EXPECT_EQ(e->Reservoir.lpLayers[1].lpImageWells, t2);
    EXPECT_EQ(e->Reservoir.lpLayers[2].lpImageWells, nullptr);  // the vacated slot holds no table
    EXPECT_EQ(e->Reservoir.lpLayers[3].lpImageWells, nullptr);
}

TEST_F(StartUpReservoir, ImageWellColumnsFollowTheWells) {
    e->AddLayer("L2");
    // Each well owns two columns, X and Y, so well w uses columns 2w and 2w + 1. The first added
    // well gets 2 and 3, the next one 4 and 5.
    auto table = MakeTable(2);  // the columns of well 0
    e->Reservoir.lpLayers[1].lpImageWells = table;
    e->AddWell("ABCDEFGHIJK");  // 11 characters: no padding
    ASSERT_EQ(table->iNoOfDataColumns, 4);
    EXPECT_EQ(table->lpColData[2]->szDataName, "ABCDEFGHIJK:X");
    EXPECT_EQ(table->lpColData[3]->szDataName, "ABCDEFGHIJK:Y");
    EXPECT_EQ(table->lpColData[2]->iDataType, 109);
    e->AddWell("W1");
    ASSERT_EQ(table->iNoOfDataColumns, 6);
    // Names shorter than 10 characters are padded with spaces to 10 before the suffix, so "W1"
    // gets eight. Longer names are not cut, as the 11-character one above shows.
    EXPECT_EQ(table->lpColData[4]->szDataName, "W1        :X");
    EXPECT_EQ(table->lpColData[5]->szDataName, "W1        :Y");
    e->AddWell("");
    EXPECT_EQ(table->lpColData[6]->szDataName, "          :X");

    // Drops columns 2 and 3 of the eight, so the columns of the following wells move down by two
    // and W1 is now found at column 2.
    e->RemoveImageWells(1);
    EXPECT_EQ(table->iNoOfDataColumns, 6);
    EXPECT_EQ(table->lpColData[2]->szDataName, "W1        :X");
    EXPECT_EQ(e->Reservoir.iNoOfWells, 4);  // the well count is the caller's
}

TEST_F(StartUpReservoir, WellStorageBlockRoundTripsThroughAnInterpretation) {
    WELL& w = e->Reservoir.lpWells[0];
    w.iWellboreStorageType = 3;
    w.fWellboreStorage = 0.01;
    w.fSecondWellboreStorage = 0.02;
    w.fStorageAmplitude = 3.0;
    w.fStorageTimeChange = 4.0;
    w.fStorageTimeConstant = 5.0;
    // This flag sits on the engine and not on the well, yet it travels with the well's storage
    // values. It is switched off between the two copies so that the second one has to bring it
    // back.
    e->bgUseVariableSkin = true;
    INTERPRETATION interp;
    e->CopyWellParamsToInterpretation(w, interp);
    EXPECT_TRUE(interp.bUseVariableSkin);
    WELL other;
    e->bgUseVariableSkin = false;
    e->CopyInterpretationToWellParams(other, interp);
    EXPECT_EQ(other.iWellboreStorageType, 3);
    EXPECT_EQ(other.fWellboreStorage, 0.01);
    EXPECT_EQ(other.fSecondWellboreStorage, 0.02);
    EXPECT_EQ(other.fStorageAmplitude, 3.0);
    EXPECT_EQ(other.fStorageTimeChange, 4.0);
    EXPECT_EQ(other.fStorageTimeConstant, 5.0);
    EXPECT_TRUE(e->bgUseVariableSkin);
}

TEST_F(StartUpReservoir, InitialiseLayerKeepsSkinTablesAndFollowsTheFluid) {
    // The marks separate what a re-initialisation resets from what it keeps: the permeability
    // returns to 0, while the skin table and the customer parameter still hold 7.
    Mark(2, 7.0);
    // The engine's own fluid type decides the default saturations: 1 gives a gas saturation of 1
    // and an oil saturation of 0, and switching back to 0 returns the gas saturation to 0.
    e->iFluidType = 1;
    e->InitialiseLayer(2);
    const LAYER& l = e->Reservoir.lpLayers[2];
    EXPECT_EQ(l.szLayerName, layerText + "3");
    EXPECT_EQ(l.RockProp.fGasSaturation, 1.0);
    EXPECT_EQ(l.RockProp.fOilSaturation, 0.0);
    EXPECT_EQ(l.RockProp.fKrOil, 1.0);
    EXPECT_EQ(l.RockProp.fRadialPerm, 0.0);
    EXPECT_EQ(l.LayerIPR.iIPRType, -1);
    EXPECT_EQ(l.SkinTable[0].lpDarcySkin[1], 7.0);
    EXPECT_EQ(l.dCustomerParameters[11], 7.0);
    e->iFluidType = 0;
    e->InitialiseLayer(2);
    EXPECT_EQ(e->Reservoir.lpLayers[2].RockProp.fGasSaturation, 0.0);
}

struct IdCase {
    const char* name;
    int orientation;
    int model;
    int fluid;
    // The expected parameter numbers in order; an empty list means that the call must report a
    // count of 0.
    std::vector<int> ids;
};

class StartUpModelIDs : public StartUpReservoir, public ::testing::WithParamInterface<IdCase> {};

TEST_P(StartUpModelIDs, ListsTheModelsParameters) {
    const IdCase& c = GetParam();
    e->iWellOrientation = c.orientation;
    e->igModelType = c.model;
    e->iFluidType = c.fluid;
    std::array<int, 20> ids{};
    int n = 0;
    e->LoadModelParameterIDs(ids, n);
    ASSERT_EQ(n, static_cast<int>(c.ids.size()));
    // The array has 20 places, so just the first n are compared, and their order counts.
    EXPECT_EQ(std::vector<int>(ids.begin(), ids.begin() + n), c.ids);
}

// Orientation and model code are judged together: code 9 lists five parameters when the
// orientation is 0 and none when it is 1. Fluid 1 adds 18 at the end, even where the model itself
// contributes nothing.
INSTANTIATE_TEST_SUITE_P(
    Models, StartUpModelIDs,
    ::testing::Values(IdCase{"Homogeneous", 0, 1, 0, {11, 13}},
                      IdCase{"FiniteConductivityGas", 0, 4, 1, {11, 23, 22, 24, 18}},
                      IdCase{"FractureOffset", 0, 5, 0, {11, 12, 23, 22, 228, 229}},
                      IdCase{"DualPermeability", 0, 8, 0, {11, 13, 16, 17, 21}},
                      IdCase{"RadialComposite", 0, 9, 0, {11, 13, 126, 124, 125}},
                      IdCase{"PartialPenetration", 0, 11, 0, {11, 13, 12, 122, 123}},
                      IdCase{"HorizontalDual", 1, 1002, 0, {11, 12, 13, 14, 15, 16, 17}},
                      IdCase{"VerticalCodeOnHorizontal", 1, 9, 0, {}},
                      IdCase{"VerticalCodeOnHorizontalGas", 1, 9, 1, {18}},
                      IdCase{"UnknownCode", 0, 77, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartUpReservoir, CustomerModelIDsLeaveOutTheSkinOfProbeModels) {
    e->igModelType = 2001;
    e->CustomerParameters.iNoOfParameters = 3;
    e->CustomerParameters.lpParamID = {175, 176, 177};
    // The interpretation's customer choice is an index into this list. The first call uses
    // "Radial" and lists 11 and 13 before the three customer parameters, five in total. Choice 1
    // picks the probe entry, which drops 13 and leaves four.
    e->lpCustomerModels = {CUSTOMER_MODEL{"Radial", "", ""}, CUSTOMER_MODEL{"Probe/Probe Active", "", ""}};
    std::array<int, 20> ids{};
    int n = 0;
    e->LoadModelParameterIDs(ids, n);
    EXPECT_EQ(n, 5);
    EXPECT_EQ((std::vector<int>(ids.begin(), ids.begin() + 5)), (std::vector<int>{11, 13, 175, 176, 177}));
    e->gInterpretation[0][0].iCustomerChoice = 1;
    // n still holds 5 from the first call, yet the list starts at index 0 again: outside
    // quick-data validation the incoming value is not used as an offset.
    e->LoadModelParameterIDs(ids, n);
    EXPECT_EQ(n, 4);
    EXPECT_EQ((std::vector<int>(ids.begin(), ids.begin() + 4)), (std::vector<int>{11, 175, 176, 177}));
}

TEST_F(StartUpReservoir, ModelIDsAppendAfterQuickDataAndStayInTheArray) {
    e->igModelType = 1;
    e->iValidateQuickData = 1;
    std::array<int, 20> ids{};
    ids.fill(-7);
    // With iValidateQuickData set, n goes in as the number of places already taken and comes back
    // as the number of parameters in the new list. Here 3 goes in, 11 and 13 land at indexes 3 and
    // 4, and 2 comes back.
    int n = 3;
    e->LoadModelParameterIDs(ids, n);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(ids[2], -7);
    EXPECT_EQ(ids[3], 11);
    EXPECT_EQ(ids[4], 13);

    // A list longer than the caller's array: the array is never written past its end.
    e->igModelType = 1002;
    e->iWellOrientation = 1;
    e->iFluidType = 1;
    // Two places more than the span passed below, so a write past its end lands on a -7 that the
    // last checks read.
    std::array<int, 22> guarded{};
    guarded.fill(-7);
    // Eighteen places taken leave two of the 20 free. The list has eight entries, seven for the
    // model and one for gas; 11 and 12 go to indexes 18 and 19 and the rest are dropped. The count
    // still reports the full eight, so a caller must not take it as the number stored.
    n = 18;
    e->LoadModelParameterIDs(std::span<int>(guarded.data(), 20), n);
    EXPECT_EQ(n, 8);
    EXPECT_EQ(guarded[19], 12);
    EXPECT_EQ(guarded[20], -7);
    EXPECT_EQ(guarded[21], -7);
}

}  // namespace
}  // namespace korva::test
