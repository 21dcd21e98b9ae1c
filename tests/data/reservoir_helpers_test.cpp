#include <cmath>

#include "data/layer_tables.h"
#include "data_fixture.h"

namespace korva::testing {
namespace {

class ReservoirHelpers : public DataStoreTest {
protected:
    void SetUp() override {
        DataStoreTest::SetUp();
        ASSERT_TRUE(engine.Reservoir.InitializeReservoir());
        LAYER& l = layer();
        l.BoundGeom.fDrainageArea = 40;  // acres
        l.RockProp.fLayerThickness = 50;
        l.RockProp.fAvPorosity = 0.2;
        l.OilPVT.fSystemCompress = 1e-5;
    }
    LAYER& layer() { return engine.Reservoir.lpLayers[0]; }
    double Vp() { return 7758.0 * 40 * 50 * 0.2; }
};

TEST_F(ReservoirHelpers, TransformPressure) {
    engine.iPseudoPressureType = 0;
    EXPECT_EQ(engine.fTransformPressure(2500.0), 2500.0);
    engine.iPseudoPressureType = 1;
    EXPECT_DOUBLE_EQ(engine.fTransformPressure(2000.0), 4.0);

    engine.iPseudoPressureType = 2;
    PSITABLE& psi = layer().PSITable;  // oil
    psi.lpPSIVals[0] = {1000, 10};
    psi.lpPSIVals[1] = {2000, 30};
    psi.lpPSIVals[2] = {3000, 70};
    psi.iPressureValues = 3;
    MPTABLE& mp = layer().MPTable;  // every other fluid
    mp.lpMPVals[0] = {1000, 100};
    mp.lpMPVals[1] = {2000, 300};
    mp.iPressureValues = 2;
    struct Case {
        int fluid;
        double p, expected;
    };
    const Case cases[] = {
        {0, 1500, 20},   // inside
        {0, 2000, 30},   // on a row
        {0, 3500, 90},   // past the end: the last segment extended
        {0, 500, 0},     // before the start: the first segment extended
        {1, 1500, 200},  // gas reads the m(p) table
        {1, 2500, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.p);
        engine.Reservoir.iFluidType = c.fluid;
        EXPECT_DOUBLE_EQ(engine.fTransformPressure(c.p), c.expected);
    }
}

TEST_F(ReservoirHelpers, OilMaterialBalance) {
    engine.Reservoir.iFluidType = 0;
    // 1,000 rb/d for 24 h, then 2,000 rb/d for 12 h: 2,000 rb withdrawn
    std::vector<double> q{0, 1000, 2000}, t{0, 24, 36};
    std::vector<double> pbar(3, -1);
    double p = engine.dCalculatePBar(q, t, 2, 5000, layer(), pbar);
    EXPECT_NEAR(p, 5000 - 2000 / (1e-5 * Vp()), 1e-9);
    EXPECT_EQ(pbar[2], p);
    EXPECT_DOUBLE_EQ(engine.dCalculatePBar(q, t, 0, 5000, layer()), 5000.0);
}

TEST_F(ReservoirHelpers, FloorAndErrorValue) {
    engine.Reservoir.iFluidType = 0;
    std::vector<double> q{0, 1e9}, t{0, 24};
    EXPECT_EQ(engine.dCalculatePBar(q, t, 1, 5000, layer()), static_cast<double>(14.65f));
    // a missing compressibility, pore volume or point is the error value, not raised to 14.65
    LAYER bad = layer();
    bad.OilPVT.fSystemCompress = 0;
    EXPECT_EQ(engine.dCalculatePBar(q, t, 1, 5000, bad), -5000.0);
    bad = layer();
    bad.RockProp.fAvPorosity = 0;
    EXPECT_EQ(engine.dCalculatePBar(q, t, 1, 5000, bad), -5000.0);
    EXPECT_EQ(engine.dCalculatePBar(q, t, 2, 5000, layer()), -5000.0);
}

TEST_F(ReservoirHelpers, GasMaterialBalance) {
    engine.Reservoir.iFluidType = 1;
    layer().RockProp.fWaterSaturation = 0.25;
    const double hcpv = Vp() * 0.75;
    std::vector<double> q{0, hcpv / 10}, t{0, 24};  // a tenth of the gas in place
    // z constant: p/z falls by a tenth
    layer().GasPVT.fInitZFactor = 0.9;
    EXPECT_NEAR(engine.dCalculatePBar(q, t, 1, 4000, layer()), 3600.0, 1e-6);
    // z from the PUZ table (z = 0.8 + 1e-4 * (p - 3000)): the answer satisfies p/z = 0.9 pi/zi
    layer().GasPVT.fInitZFactor = 0;
    PUZTABLE& puz = layer().PUZTable;
    puz.lpPUZVals[0] = {2000, 0.02, 0.7};
    puz.lpPUZVals[1] = {5000, 0.02, 1.0};
    puz.iPUZValues = 2;
    LAYER copy = layer();
    double p = engine.dCalculatePBar(q, t, 1, 4000, copy);
    auto z = [](double pr) { return 0.7 + (pr - 2000) * 1e-4; };
    EXPECT_NEAR(p / z(p), 0.9 * 4000 / z(4000), 1e-6);
    EXPECT_NEAR(copy.GasPVT.fInitZFactor, 0.9, 1e-12);  // the layer got its initial z
}

TEST_F(ReservoirHelpers, MultiphaseConversionAndShift) {
    LAYER& l = layer();
    l.RockProp.fKrOil = 0.5;
    l.RockProp.fKrGas = 0.1;
    EXPECT_EQ(engine.dMultiphaseConversion(11), 1.0);  // off
    EXPECT_EQ(engine.dMultiphaseShift(13), 0.0);
    engine.bgMultiphasePseudo = true;
    engine.Reservoir.iFluidType = 0;
    EXPECT_EQ(engine.dMultiphaseConversion(11), 0.5);
    EXPECT_EQ(engine.dMultiphaseConversion(12), 1.0);
    EXPECT_DOUBLE_EQ(engine.dMultiphaseShift(13), -std::log10(0.5));
    EXPECT_EQ(engine.dMultiphaseShift(11), 0.0);
    engine.Reservoir.iFluidType = 1;
    EXPECT_DOUBLE_EQ(engine.dMultiphaseShift(13), 1.0);  // -log10(0.1)
    engine.Reservoir.iFluidType = 2;
    engine.fgOilMassFraction = 0.25;
    EXPECT_DOUBLE_EQ(engine.dMultiphaseConversion(11), 0.25 * 0.5 + 0.75 * 0.1);
    l.RockProp.fKrGas = 0;
    EXPECT_EQ(engine.dMultiphaseShift(13), 0.0);  // kr 0 counts as 1
}

TEST_F(ReservoirHelpers, SkinTables) {
    SKINTABLE a, b, c;
    CKorvaGlobalData::AllocateSkinTable(a, 0);
    EXPECT_EQ(a.iNoInTable, 0);
    CKorvaGlobalData::AllocateSkinTable(a, 3);
    CKorvaGlobalData::AllocateSkinTable(b, 3);
    CKorvaGlobalData::AllocateSkinTable(c, 2);
    ASSERT_EQ(a.lpWellboreStorage.size(), 3u);
    a.lpTime = {1, 2, 3};
    a.lpDarcySkin = {4, 5, 6};
    a.lpNonDarcySkin = {0.1, 0.2, 0.3};
    a.lpWellboreStorage = {0.01, 0.02, 0.03};
    CKorvaGlobalData::CopySkinTable(a, b);
    EXPECT_EQ(b.lpDarcySkin, a.lpDarcySkin);
    EXPECT_EQ(b.lpNonDarcySkin, a.lpNonDarcySkin);
    EXPECT_EQ(b.lpWellboreStorage, a.lpWellboreStorage);
    EXPECT_EQ(b.lpTime, (std::vector<double>{0, 0, 0}));  // times are not copied
    CKorvaGlobalData::CopySkinTable(a, c);                  // sizes differ: nothing
    EXPECT_EQ(c.lpDarcySkin, (std::vector<double>{0, 0}));
    CKorvaGlobalData::FreeSkinTable(a);
    EXPECT_EQ(a.iNoInTable, 0);
    EXPECT_TRUE(a.lpDarcySkin.empty());
}

TEST_F(ReservoirHelpers, TransformTablesAreMadeOnceAndManual) {
    LAYER l;  // a layer whose tables have no rows yet
    EXPECT_TRUE(InitialisePUZTable(l));
    EXPECT_TRUE(InitialiseUCtTable(l));
    EXPECT_TRUE(InitialiseMPTable(l));
    EXPECT_TRUE(InitialisePSITable(l));
    EXPECT_TRUE(InitialiseIPTable(l));
    EXPECT_EQ(l.PUZTable.lpPUZVals.size(), 201u);
    EXPECT_TRUE(l.PUZTable.bIsManual);
    EXPECT_FALSE(l.PUZTable.bUseEOS);
    EXPECT_EQ(l.UCtTable.lpUCtVals.size(), 201u);
    EXPECT_EQ(l.MPTable.lpMPVals.size(), 201u);
    EXPECT_EQ(l.PSITable.lpPSIVals.size(), 201u);
    EXPECT_EQ(l.IPTable.lpIPVals.size(), 201u);
    EXPECT_TRUE(l.IPTable.bIsManual);
    // a table that has its rows is left alone
    l.PUZTable.lpPUZVals[3].fZ = 0.9;
    l.PUZTable.iPUZValues = 4;
    l.PUZTable.bIsManual = false;
    EXPECT_TRUE(InitialisePUZTable(l));
    EXPECT_EQ(l.PUZTable.lpPUZVals[3].fZ, 0.9);
    EXPECT_EQ(l.PUZTable.iPUZValues, 4);
    EXPECT_FALSE(l.PUZTable.bIsManual);

    REL_PERM_DATA rp;
    EXPECT_TRUE(rp.InitialiseMPSPArrays());
    EXPECT_EQ(rp.WPSPressures.size(), 60u);
    EXPECT_EQ(rp.PseudoPressures.size(), 60u);
}

}  // namespace
}  // namespace korva::testing
