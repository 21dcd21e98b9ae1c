// The overlay offset a known permeability, area or compartment volume implies, against hand
// calculations with the fixture layer (h 50 ft, phi 0.2, T 200 F; oil Bo 1.2, mu 0.8 cp,
// ct 1.5e-5 1/psi; gas Bg 0.85, mu 0.02 cp, ct 2e-4 1/psi, Zi 0.92; |q0| 500), and the round trip:
// forcing a value and computing the stage's results gives that value back.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "typecurves/results_fixture.h"

namespace korva::testing {
namespace {

constexpr int kPermeability = 11;
constexpr int kArea = 92;
constexpr int kVolume = 168;

class TypeCurveOffsetTest : public TCResults {
protected:
    // The stage of calculation ID `id` for the fluid and pressure transform given.
    void Stage(int id, int fluid, int pseudo) {
        engine->Reservoir.iFluidType = fluid;
        engine->iPseudoPressureType = pseudo;
        engine->bgDoingPDATypecurves = false;
        engine->iMethod = 0;
        engine->iStage = 0;
        Layer().BoundGeom.iBoundaryType = 0;
        switch (id) {
            case 3046: case 3049: case 3051: case 3047:
                engine->bgDoingPDATypecurves = true;
                engine->igPDATC = id == 3046 ? 1 : id == 3049 ? 4 : id == 3051 ? 8 : 2;
                break;
            case 3044: case 3045:
                Layer().BoundGeom.iBoundaryType = 10;
                Layer().BoundGeom.iTwoCompartmentType = 1;
                engine->iStage = engine->iGetTwoCompTCStage(1);
                break;
            default: break;
        }
        ASSERT_EQ(engine->iGetTypeCurveCalculationID(engine->iMethod, engine->iStage), id);
    }
    double Offset(double value, int title) {
        return engine->fCalculateTypeCurveOffset(engine->iMethod, engine->iStage, value, title);
    }
};

TEST_F(TypeCurveOffsetTest, HandCalculatedOffsets) {
    Layer().RockProp.fRadialPerm = 25.0;  // read by the area offset
    struct Case {
        const char* what;
        int id, fluid, pseudo, timeAxis;
        double q0, value;
        int title;
        double expected;  // -log10 of the value below
    };
    const Case cases[] = {
        // kh / (141.205 Bo mu) / |q0|
        {"oil k", 3001, 0, 0, 0, 500.0, 25.0, kPermeability, 1.7341812995108206},
        // kh / (141.205 Bg mu) / 178094.39f / |q0|
        {"gas k pressure", 3002, 1, 0, 0, 500.0, 25.0, kPermeability, 5.2330092287110075},
        // kh / (1421.5 (T + 459.67)) / 0.001f / |q0|
        {"gas k pseudo-pressure", 3002, 1, 2, 0, 500.0, 25.0, kPermeability, 2.574133609978308},
        // kh / (1421.5 (T + 459.67)) / (0.001f mu Zi) / |q0|
        {"gas k pressure squared", 3002, 2, 1, 0, 500.0, 25.0, kPermeability, 0.8389514329878448},
        // the reference rate by magnitude, time codes 1 and 2 as 0
        {"oil k negative q0 code 1", 3001, 0, 0, 1, -500.0, 25.0, kPermeability, 1.7341812995108206},
        {"oil k code 2", 3001, 0, 0, 2, 500.0, 25.0, kPermeability, 1.7341812995108206},
        {"oil k code 8", 3001, 0, 0, 8, 500.0, 25.0, kPermeability, 1.7341812995108206},
        // superposition time: no division by the reference rate
        {"oil k code 3", 3001, 0, 0, 3, 500.0, 25.0, kPermeability, -0.9647887048251982},
        // production data: (141.205 Bo mu) / kh / |q0|
        {"production oil k", 3046, 0, 0, 0, 500.0, 25.0, kPermeability, 3.663758709161217},
        // 1421.5 (T + 459.67) / (kh 1e6) / 0.001f / |q0|
        {"production gas k pseudo-pressure", 3049, 1, 2, 0, 500.0, 25.0, kPermeability, 2.8238064399494904},
        // 141.205 Bg mu 178094.39f^2 / kh / 178094.39f / |q0|: the rate in reservoir barrels
        {"production gas k pressure", 3051, 1, 0, 0, 500.0, 25.0, kPermeability, 0.16493077996103003},
        // 1421.5 (T + 459.67) (mu Zi)^2 / (kh 1e6) / (0.001f mu Zi) / |q0|
        {"production gas k pressure squared", 3046, 1, 1, 0, 500.0, 25.0, kPermeability, 4.558988616939954},
        // 0.000263679 k / (A / 24 43559.99f phi ct mu), no rate
        {"oil area", 3001, 0, 0, 0, 500.0, 160.0, kArea, 2.0241921852687095},
        {"gas area", 3002, 1, 2, 0, 500.0, 160.0, kArea, 1.5470709305490469},
        {"production oil area", 3046, 0, 0, 0, 500.0, 160.0, kArea, 2.0241921852687095},
        // 24 ct V / Bo / |q0|
        {"oil volume", 3044, 0, 0, 0, 500.0, 1.0e6, kVolume, 0.22184874961635637},
        // 24 ct V / Bg / 178094.39f / |q0|
        {"gas volume pressure", 3045, 1, 0, 0, 500.0, 1.0e6, kVolume, 4.197797933536206},
        // 5.615 ct mu V / (2.3551 (T + 459.67f)) / 0.001f / |q0|
        {"gas volume pseudo-pressure", 3045, 1, 2, 0, 500.0, 1.0e6, kVolume, 1.538896368327292},
        // titles an ID does not take
        {"volume of a radial stage", 3001, 0, 0, 0, 500.0, 1.0e6, kVolume, 0.0},
        {"permeability of a compartment stage", 3044, 0, 0, 0, 500.0, 25.0, kPermeability, 0.0},
        {"Cartesian production data", 3047, 0, 0, 0, 500.0, 25.0, kPermeability, 0.0},
        {"skin", 3001, 0, 0, 0, 500.0, 2.0, 13, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stage(c.id, c.fluid, c.pseudo);
        Plot().iTimeAxis = c.timeAxis;
        Plot().fQ0 = c.q0;
        EXPECT_NEAR(Offset(c.value, c.title), c.expected, 1e-12);
    }
}

// On pressure squared the offsets and the y match value take Zi; a layer without one takes the
// material balance's, z at the layer pressure of its z table or 1 without one.
TEST_F(TypeCurveOffsetTest, UnsetZiIsTheMaterialBalanceOne) {
    Layer().RockProp.fRadialPerm = 25.0;
    Layer().RockProp.fLayerPressure = 3000.0;
    struct Case {
        const char* what;
        std::vector<PUZVAL> z;
        double zi;
    };
    const Case zs[] = {{"no z table", {}, 1.0}, {"z table", {{2000.0, 0.0, 0.96}, {4000.0, 0.0, 0.88}}, 0.92}};
    for (const int id : {3002, 3046}) {
        for (const Case& z : zs) {
            SCOPED_TRACE(std::to_string(id) + " " + z.what);
            Stage(id, 1, 1);
            Plot().iTimeAxis = 0;
            Plot().fQ0 = 500.0;
            Layer().PUZTable.lpPUZVals = z.z;
            Layer().PUZTable.iPUZValues = static_cast<int>(z.z.size());
            Layer().GasPVT.fInitZFactor = z.zi;
            const double offset = Offset(25.0, kPermeability);
            const double ym = engine->fCorrectYMatchPosition(-2.0, id);
            ASSERT_TRUE(std::isfinite(offset));
            Layer().GasPVT.fInitZFactor = 0.0;
            EXPECT_DOUBLE_EQ(Offset(25.0, kPermeability), offset);
            EXPECT_DOUBLE_EQ(engine->fCorrectYMatchPosition(-2.0, id), ym);
        }
    }
}

TEST_F(TypeCurveOffsetTest, ZeroValuesGiveNoFiniteOffset) {
    Layer().RockProp.fRadialPerm = 25.0;
    Stage(3001, 0, 0);
    EXPECT_FALSE(std::isfinite(Offset(0.0, kPermeability)));
    EXPECT_FALSE(std::isfinite(Offset(0.0, kArea)));
    Plot().fQ0 = 0.0;
    EXPECT_FALSE(std::isfinite(Offset(25.0, kPermeability)));
}

// The offsets placed as the match run places them (vertical offsets negated), then the stage's
// results computed from the match record: the forced value comes back, after a flowing rate as
// from rest (a drawdown at that rate: the same offsets).
TEST_F(TypeCurveOffsetTest, ForcedValuesComeBackAsResults) {
    struct Case {
        const char* what;
        int id, fluid, pseudo, timeAxis;
    };
    const Case cases[] = {
        {"oil", 3001, 0, 0, 0},
        {"gas pressure", 3002, 1, 0, 2},
        {"gas pressure squared", 3002, 1, 1, 0},
        {"gas pseudo-pressure", 3002, 1, 2, 8},
        {"production oil", 3046, 0, 0, 0},
        {"production gas pressure", 3049, 1, 0, 0},
        {"production gas pressure squared", 3046, 1, 1, 2},
        {"production gas pseudo-pressure", 3051, 1, 2, 1},
        {"compartment oil", 3044, 0, 0, 0},
        {"compartment gas pressure", 3045, 1, 0, 0},
        {"compartment gas pseudo-pressure", 3045, 1, 2, 0},
    };
    struct History {
        const char* what;
        std::vector<double> rates;  // working table, pivot row 1
        double fQ0;                 // the plot's rate before the period
    };
    const History histories[] = {{"after a flowing rate", {0.0, -320.0, 0.0}, -320.0},
                                 {"drawdown from rest", {0.0, 0.0, -320.0}, 1.0}};
    const double k = 37.5, A = 640.0, V = 2.5e6;
    for (const Case& c : cases) {
        double placedY[2] = {};
        for (std::size_t i = 0; i < 2; ++i) {
            const History& h = histories[i];
            SCOPED_TRACE(std::string(c.what) + ", " + h.what);
            Stage(c.id, c.fluid, c.pseudo);
            WorkingTable(h.rates, 1);
            Plot().iTimeAxis = c.timeAxis;
            Plot().fQ0 = h.fQ0;
            Layer().RockProp.fRadialPerm = k;
            const bool compartment = c.id == 3044 || c.id == 3045;
            const double fOffsetY = -Offset(compartment ? V : k, compartment ? kVolume : kPermeability);
            const double fOffsetX = compartment ? 0.3 : Offset(A, kArea);
            placedY[i] = fOffsetY;
            Layer().RockProp.fRadialPerm = 1.0;  // the results must not read the layer's value
            Plot().Results.iNoOfResults = 0;
            engine->CalculateTypeCurves(engine->iMethod, engine->iStage, 0.0, 0.0, 1000.0, 10.0, !compartment,
                                        fOffsetX, true, -fOffsetY);
            if (compartment) {
                ASSERT_TRUE(Result(kVolume).has_value());
                EXPECT_NEAR(*Result(kVolume), V, 1e-9 * V);
            } else {
                ASSERT_TRUE(Result(kPermeability).has_value());
                EXPECT_NEAR(*Result(kPermeability), k, 1e-12 * k);
            }
            if (c.id >= 3046) {
                ASSERT_TRUE(Result(kArea).has_value());
                EXPECT_NEAR(*Result(kArea), A, 1e-9 * A);
            }
        }
        // The drawdown's offset holds its own rate, as the flowing history's holds the rate before
        // (production-data axes, rate-normalised, keep the plot's rate).
        if (c.id < 3046 || c.id > 3051) {
            EXPECT_NEAR(placedY[1], placedY[0], 1e-12) << c.what;
        }
    }
}

}  // namespace
}  // namespace korva::testing
