// Forcing the overlay from a known permeability (and area): the two dialogs through scripted
// answers in the oilfield and metric unit systems, and the host command that opens them inside a
// match run, down to the stage that can no longer be dragged in the forced direction and the
// results that give the forced values back.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/KorvaneEvent.h"
#include "platform/forms/dialog_presenter.h"
#include "platform/plot/CFrmMDIChildTemplate.h"
#include "platform/plot/CHeadlessPlot.h"
#include "typecurves/force_dialogs.h"
#include "typecurves/nearest_curve_dialogs.h"
#include "typecurves/selection_dialogs.h"
#include "typecurves/typecurve_fixture.h"

namespace korva {
namespace {

using forms::DialogResult;

// Turns an area in acres into the metric system's m2: the layer's 160 acres show as about 647,497
// m2 in the dialog.
constexpr double kSquareMetresPerAcre = 4046.8564224;

// How the user's units relate to the internal ones in a case.
struct UnitCase {
    const char* what;
    int system;             // 0 oilfield, 1 metric
    double permFactor;      // user value of 1 md
    const char* permUnit;
    double areaFactor;      // user value of 1 acre
    const char* areaUnit;
};
// Permeability reads the same in both systems, so only the area exercises a unit conversion here.
// A permeability factor other than 1 comes from the title overrides in
// SpinBoxesShowAndTakeTheUsersUnit.
const UnitCase kUnitCases[] = {
    {"oilfield", 0, 1.0, "md", 1.0, "acres"},
    {"metric", 1, 1.0, "md", kSquareMetresPerAcre, "m2"},
};

// Gives each test a plotted build-up, a layer complete enough for the offset calculation, a small
// family file of its own and scripted answers for the dialogs that open when a match starts. Tests
// either run a force dialog directly through Run or script it and go through ForceParameter.
class ForceParameterTest : public tc_test::TypeCurveEngineTest {
protected:
    void SetUp() override {
        TypeCurveEngineTest::SetUp();
        presenter = std::make_shared<forms::CScriptedDialogPresenter>();
        forms::SetDialogPresenter(presenter);
        Analyse({1});
        g = NewPlot(8);
        plot = AttachLogPlot(g);
        engine->bResetScales = true;
        engine->DrawMainTypeCurvePlot(false);
        ASSERT_FALSE(engine->lpTypeCurveTPR.empty());
        // Fixed axis limits, given as exponents of ten, set after the draw so that later pixel
        // positions rest on a known scale.
        SetLogPlotRange(*plot, -4.0, 3.0, -1.0, 4.0);

        LAYER& l = Layer();
        l.ResModel.iModelType = 1;
        l.RockProp.fLayerThickness = 50.0;
        l.RockProp.fAvPorosity = 0.2;
        l.RockProp.fLayerTemperature = 200.0;
        // This permeability and the area of 160 acres below are what the dialogs show on opening.
        // The tests compare against both numbers, so a change here has to be carried through their
        // expectations.
        l.RockProp.fRadialPerm = 25.0;
        l.BoundGeom.fDrainageArea = 160.0;
        l.OilPVT.fSystemCompress = 1.5e-5;
        l.OilPVT.fOilViscosity = 0.8;
        l.OilPVT.fOilFVF = 1.2;
        // Oil and gas properties are both filled in because the same layer serves the gas tests
        // once Gas() switches the fluid type.
        l.GasPVT.fSystemCompress = 2.0e-4;
        l.GasPVT.fGasViscosity = 0.02;
        l.GasPVT.fGasFVF = 0.85;
        l.GasPVT.fInitZFactor = 0.92;
        engine->Reservoir.lpWells[0].fWellboreRadius = 0.3;
        engine->iCurrentLayer = 0;
        engine->bUpdateTCInRealTime = true;

        // A radial homogeneous family of three curves with derivatives.
        std::ofstream out(folder / "radhomog.tch");
        out.precision(10);
        // The header announces 3 curves of 25 rows with derivatives; the loops below must write
        // exactly that many values. The 25 abscissae run from 0.01 to 10,000 in quarter decades.
        out << "1 3 25 0 2 CDe2S 1,1\n";
        std::vector<double> xs;
        for (int j = 0; j <= 24; ++j) xs.push_back(std::pow(10.0, -2.0 + 0.25 * j));
        for (double v : xs) out << v << '\n';
        // The first pass writes the curves and the second their derivatives, each column headed by
        // its curve parameter 1, 100 or 10000.
        for (int pass = 0; pass < 2; ++pass)
            for (int i = 0; i < 3; ++i) {
                out << (i == 0 ? "1" : i == 1 ? "100" : "10000") << '\n';
                const double a = 1.0 + 2.0 * i;
                // The second expression is the derivative of the first with respect to ln v, that
                // is v times df/dv. For a = 1 and v = 1 the curve is 0.5 + 0.5 ln 2 = 0.847 and
                // the derivative 0.25 + 0.25 = 0.5.
                for (double v : xs)
                    out << (pass == 0 ? a * v / (1 + v) + 0.5 * std::log(1 + v)
                                      : a * v / ((1 + v) * (1 + v)) + 0.5 * v / (1 + v))
                        << '\n';
            }
        out.close();
        fx.utils->Registry_WriteString("Configuration", "Korva-TypeCurve", folder.string());
        // Both forms open while a match starts; accepting them as offered lets MatchTypeCurve run
        // through without a user.
        presenter->SetScriptFor<CFrmTypeCurve>("CFrmTypeCurve", [](CFrmTypeCurve& f) { f.btnOK.PerformClick(); });
        presenter->SetScriptFor<CFrmTypeCurve4>("CFrmTypeCurve4", [](CFrmTypeCurve4& f) { f.btn_OK.PerformClick(); });

        // The handlers capture this fixture, so TearDown must remove them with the same owner and
        // key pairs, or a later event would call into a destroyed object.
        KorvaneEvent::add_UpdateResultEvent({this, "r"}, [this](void*, EventArgs*) { ++updateResults; });
        KorvaneEvent::add_RePlotEvent({this, "p"}, [this](void*, EventArgs*) { ++replots; });
    }
    void TearDown() override {
        KorvaneEvent::remove_UpdateResultEvent({this, "r"});
        KorvaneEvent::remove_RePlotEvent({this, "p"});
        forms::SetDialogPresenter(nullptr);
        // The error_code overload keeps a folder that cannot be removed from throwing out of the
        // teardown.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    LAYER& Layer() { return engine->Reservoir.lpLayers[0]; }
    GRAPH& Graph() { return *engine->GraphAt(g); }
    // Switches the layer to gas. The two table points span pressures 0 to 10,000, and
    // iPressureValues must match the number of points filled in.
    void Gas() {
        engine->Reservoir.iFluidType = 1;
        engine->iPseudoPressureType = 2;
        // The layer's m(p) table: the pseudo-pressure transform reads it.
        MPTABLE& mp = Layer().MPTable;
        mp.lpMPVals[0] = {0.0, 0.0};
        mp.lpMPVals[1] = {10000.0, 5.0e9};
        mp.iPressureValues = 2;
    }
    void Units(const UnitCase& u) { fx.utils->bSetUnitSystem(u.system); }
    // The first move of a run, started and finished: the family is placed, run stage 1.
    void PlaceFirstStage() {
        // The same command opens and closes a move: the first call starts it and the second
        // finishes it, which takes the run to stage 1.
        ASSERT_TRUE(engine->MatchTypeCurve(false, "MatchTypeCurve"));
        ASSERT_TRUE(engine->MatchTypeCurve(false, "MatchTypeCurve"));
        ASSERT_EQ(engine->iTCMatchStage, 1);
        // Stage status as these tests use it: 0 leaves the stage free, 2 holds its vertical
        // position and 3 holds both directions.
        ASSERT_EQ(engine->iStageStatus[0], 0);
    }
    // The shift is applied once per step, so Drag(2, 6, 9) asks for 12 pixels across and 18 down
    // in total; a held direction ignores its share.
    void Drag(int steps, int dx, int dy) {
        engine->xShiftOffset = dx;
        engine->yShiftOffset = dy;
        for (int k = 0; k < steps; ++k) engine->RedrawTypeCurves(0, 1, true, engine->iClosestCurve);
    }
    // Expected offsets come from the engine's own calculation, with title 11 for permeability and
    // 92 for area. The tests therefore check which value reaches it and with which sign: the
    // vertical offset is its negative, the horizontal one is taken as it is. The result depends on
    // the layer's values at the moment of the call.
    double Offset(double value, int title) {
        return engine->fCalculateTypeCurveOffset(engine->iMethod, engine->iStage, value, title);
    }
    // Looks the result up by its title number among the filled entries only. A missing title
    // records a failure and returns 0, so the test carries on to its other checks.
    double ResultOf(int title) {
        for (int i = 0; i < Graph().Results.iNoOfResults; ++i)
            if (Graph().Results.iResultID[static_cast<std::size_t>(i)] == title)
                return Graph().Results.fResult[static_cast<std::size_t>(i)];
        ADD_FAILURE() << "no result " << title;
        return 0.0;
    }
    // The count grows over the whole test, so callers take it before an action and compare
    // afterwards to see how many messages that action raised.
    std::size_t Messages() const { return fx.presenter->Messages().size(); }
    // An error message whose text holds the fragment was shown.
    bool Said(const std::string& fragment) const {
        // Searches everything shown so far in the test, not just the latest message; the cases
        // that loop pair it with a count to tell that a new message appeared.
        for (const auto& m : fx.presenter->Messages())
            if (m.kind == kMsgError && m.text.find(fragment) != std::string::npos) return true;
        return false;
    }

    // Runs a dialog modally with the script as the user's actions.
    template <class TForm>
    DialogResult Run(const std::function<void(TForm&)>& script) {
        // The form is built and driven here directly, not through the scripted presenter, so the
        // script acts on it after loading and can check it between steps.
        TForm d(*engine);
        d.BeginModal();
        d.PerformLoad();
        script(d);
        // A script may leave the form open, for example after a refused OK; Cancel then ends it so
        // that EndModal has a result to return.
        if (!d.IsEnded()) d.btn_Cancel.PerformClick();
        return d.EndModal();
    }

    // The initializer runs when the fixture is constructed, so the folder exists before SetUp
    // writes the family into it. The process id keeps test processes running side by side apart.
    std::filesystem::path folder = [] {
        auto p = std::filesystem::temp_directory_path() / ("korva_force_" + std::to_string(::getpid()));
        std::filesystem::create_directories(p);
        return p;
    }();
    std::shared_ptr<forms::CScriptedDialogPresenter> presenter;
    std::shared_ptr<CHeadlessPlot> plot;
    int g = 0;
    // These two count the raised events only. The handlers rebuild nothing, so any redraw a test
    // sees comes from the engine, the dialog or the test itself.
    int updateResults = 0;
    int replots = 0;
};

// ---------------------------------------------------------------- permeability alone

TEST_F(ForceParameterTest, OpeningMovesNothingAndEverySpinStepMovesTheOverlay) {
    for (const UnitCase& u : kUnitCases) {
        SCOPED_TRACE(u.what);
        Units(u);
        // Drops the run left by the previous unit system, because PlaceFirstStage expects to
        // arrive at run stage 1.
        engine->FreeTCData();
        PlaceFirstStage();
        const TCRECT placed = engine->rcTCRect;
        const double offsetY = engine->fOffsetY;
        const int refreshes = plot->RefreshCount();
        Run<CFrmTypeCurve3>([&](CFrmTypeCurve3& d) {
            EXPECT_EQ(d.Caption(), "Enter Value for Forced Parameter");
            EXPECT_EQ(engine->strHelpID, "311");
            EXPECT_EQ(d.lbl_Permeability_Unit.GetText(), u.permUnit);
            EXPECT_DOUBLE_EQ(d.nupd_Permeability.Value(), 25.0 * u.permFactor);
            EXPECT_DOUBLE_EQ(d.nupd_Permeability.Maximum(), 1.0e6 * u.permFactor);
            EXPECT_EQ(d.nupd_Permeability.GetText(), "25.0");
            // Loading fills in the box without applying it: offset, overlay position and refresh
            // count are still those taken before the form opened.
            EXPECT_EQ(engine->fOffsetY, offsetY);
            EXPECT_EQ(engine->rcTCRect.top, placed.top);
            EXPECT_EQ(plot->RefreshCount(), refreshes);

            // One step is 0.1, so 25.0 becomes 25.1 and is applied at once, without Apply or OK.
            d.nupd_Permeability.UpButton();
            EXPECT_NEAR(engine->fOffsetY, -Offset(25.1, 11), 1e-12);
            // The dragged part is cleared, so the forced offset alone carries the vertical
            // position.
            EXPECT_EQ(engine->fTotalY, 0.0);
            EXPECT_EQ(engine->iStageStatus[0], 2);
            const int refreshedOnce = plot->RefreshCount();
            EXPECT_GT(refreshedOnce, refreshes);
            const double top = engine->rcTCRect.top;
            EXPECT_NE(top, placed.top);
            // Two steps down go from 25.1 through 25.0 to 24.9, a value that differs both from the
            // opening one and from the step before.
            d.nupd_Permeability.DownButton();
            d.nupd_Permeability.DownButton();
            EXPECT_NEAR(engine->fOffsetY, -Offset(24.9, 11), 1e-12);
            EXPECT_GT(plot->RefreshCount(), refreshedOnce);
            EXPECT_NE(engine->rcTCRect.top, top);
            d.btn_Cancel.PerformClick();
        });
        // Cancel puts the movement status back and leaves the overlay where the last step put it.
        EXPECT_EQ(engine->iStageStatus[0], 0);
        EXPECT_NEAR(engine->fOffsetY, -Offset(24.9, 11), 1e-12);
        EXPECT_DOUBLE_EQ(Layer().RockProp.fRadialPerm, 25.0);
    }
}

// Title factors other than 1 show which side of each box is in the user's unit. With 1000, 25 md
// shows as 25000 and a typed 30000 is held as 30 md; with 0.5, 160 acres show as 80 and an entered
// 100 is held as 200 acres.
TEST_F(ForceParameterTest, SpinBoxesShowAndTakeTheUsersUnit) {
    fx.OverrideTitle(11, 1000.0, 0.0, "ud");  // a unit 1000 times smaller than the md
    fx.OverrideTitle(92, 0.5, 0.0, "half");
    PlaceFirstStage();
    Run<CFrmTypeCurve3>([&](CFrmTypeCurve3& d) {
        EXPECT_EQ(d.lbl_Permeability_Unit.GetText(), "ud");
        EXPECT_DOUBLE_EQ(d.nupd_Permeability.Value(), 25000.0);
        EXPECT_DOUBLE_EQ(d.nupd_Permeability.Maximum(), 1.0e9);
        d.nupd_Permeability.SetText("30000");
        EXPECT_NEAR(d.fForced, 30.0, 1e-12);
        d.btn_OK.PerformClick();
    });
    EXPECT_NEAR(engine->fOffsetY, -Offset(30.0, 11), 1e-12);

    Gas();
    Run<CFrmTypeCurve10>([&](CFrmTypeCurve10& d) {
        EXPECT_EQ(d.lbl_Area_Unit.GetText(), "half");
        EXPECT_DOUBLE_EQ(d.nupd_Area.Value(), 80.0);
        EXPECT_DOUBLE_EQ(d.nupd_Area.Maximum(), 500000.0);
        d.nupd_Area.SetValue(100.0);
        EXPECT_DOUBLE_EQ(d.dArea, 200.0);
        d.btn_OK.PerformClick();
    });
    EXPECT_NEAR(engine->fOffsetX, Offset(200.0, 92), 1e-12);
}

TEST_F(ForceParameterTest, PermeabilityAboveTheSpinMaximumIsTakenAsTheMaximum) {
    PlaceFirstStage();
    // Twice the box's maximum of 1.0e6 md: the box shows the maximum, and OK applies what the box
    // shows, not the layer's value.
    Layer().RockProp.fRadialPerm = 2.0e6;
    EXPECT_EQ(Run<CFrmTypeCurve3>([&](CFrmTypeCurve3& d) {
                  EXPECT_DOUBLE_EQ(d.nupd_Permeability.Value(), 1.0e6);
                  d.btn_OK.PerformClick();
              }),
              DialogResult::OK);
    EXPECT_NEAR(engine->fOffsetY, -Offset(1.0e6, 11), 1e-12);
    EXPECT_EQ(engine->iStageStatus[0], 2);
    EXPECT_EQ(updateResults, 1);  // raised by OK; the caller rebuilds
}

TEST_F(ForceParameterTest, PermeabilityThatGivesNoOffsetIsRefused) {
    PlaceFirstStage();
    const double offsetY = engine->fOffsetY;
    struct Case {
        const char* what;
        double value;
        double thickness;
        const char* said;
    };
    // Three different reasons for refusal: a value that is not positive, a positive one below the
    // title's lower bound, and a valid 30 md for which a layer without thickness gives no offset.
    const Case cases[] = {
        {"zero", 0.0, 50.0, "Permeability must be greater than zero"},
        {"below the title's bounds", 5e-7, 50.0, "Permeability must lie between"},
        {"no thickness", 30.0, 0.0, "thickness, porosity and fluid properties"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Layer().RockProp.fLayerThickness = c.thickness;
        const std::size_t before = Messages();
        EXPECT_EQ(Run<CFrmTypeCurve3>([&](CFrmTypeCurve3& d) {
                      d.nupd_Permeability.SetValue(c.value);  // the step applies at once: refused
                      EXPECT_EQ(Messages(), before + 1);
                      // A refused OK keeps the form open with the overlay and the stage status as
                      // they were, so the user can correct the value or cancel.
                      d.btn_OK.PerformClick();
                      EXPECT_FALSE(d.IsEnded());
                      d.btn_Cancel.PerformClick();
                  }),
                  DialogResult::Cancel);
        EXPECT_TRUE(Said(c.said));
        EXPECT_EQ(engine->fOffsetY, offsetY);
        EXPECT_EQ(engine->iStageStatus[0], 0);
    }
}

// ---------------------------------------------------------------- the host command

TEST_F(ForceParameterTest, RefusedOutsideTheFirstRunStageAndForFamiliesThatDoNotAllowIt) {
    struct Case {
        const char* what;
        int fluid, runStage;
        bool allow;
        const char* key;
    };
    // The first three cases fail on the run stage although the family allows forcing; the last
    // stands at the right stage and fails on the family alone, which gives the other message.
    const Case cases[] = {
        {"oil, no run", 0, 0, true, "ST_TC_ERROR6"},
        {"oil, second stage", 0, 2, true, "ST_TC_ERROR6"},
        {"gas, second stage", 1, 2, true, "ST_TC_ERROR6"},
        {"oil, family without forcing", 0, 1, false, "ST_TC_ERROR5"},
    };
    const int f = engine->iGetMatchType(1, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine->Reservoir.iFluidType = c.fluid;
        engine->iTCMatchStage = c.runStage;
        engine->TCData[static_cast<std::size_t>(f)].bAllowForce = c.allow;
        const std::size_t before = Messages();
        engine->ForceParameter();
        EXPECT_EQ(Messages(), before + 1);
        EXPECT_TRUE(fx.HasMessage(kMsgError, c.key));
        // No move is started in this test, so not even the selection forms have been shown and the
        // list must be empty.
        EXPECT_TRUE(presenter->ShownDialogs().empty());
        EXPECT_FALSE(engine->bgWizDisable);
    }
}

TEST_F(ForceParameterTest, ForcedPermeabilityHoldsTheVerticalPositionAndComesBackAsTheResult) {
    for (const UnitCase& u : kUnitCases) {
        SCOPED_TRACE(u.what);
        Units(u);
        engine->FreeTCData();
        PlaceFirstStage();
        updateResults = 0;
        bool wizDuring = false;
        presenter->SetScriptFor<CFrmTypeCurve3>("CFrmTypeCurve3", [&](CFrmTypeCurve3& d) {
            // Read from inside the form: the flag is up while the dialog is open and down again
            // once the command returns.
            wizDuring = engine->bgWizDisable;
            d.nupd_Permeability.SetText("40");
            d.btn_OK.PerformClick();
        });
        // Set beforehand so that finding it false afterwards proves the command cleared it; the
        // cancelled command in the next test leaves it true.
        engine->bResetScales = true;
        engine->ForceParameter();
        EXPECT_EQ(presenter->ShownDialogs().back(), "CFrmTypeCurve3");
        EXPECT_TRUE(wizDuring);
        EXPECT_FALSE(engine->bgWizDisable);
        EXPECT_FALSE(engine->bResetScales);
        EXPECT_EQ(updateResults, 2);  // OK, then the command after its rebuild
        EXPECT_EQ(engine->iStageStatus[0], 2);
        EXPECT_NEAR(engine->fOffsetY, -Offset(40.0, 11), 1e-12);

        // The next move follows horizontal steps only.
        ASSERT_TRUE(engine->MatchTypeCurve(false, "MatchTypeCurve"));
        const TCRECT before = engine->rcTCRect;
        Drag(2, 6, 9);
        // Two steps of 6 pixels arrive as 12, while the 18 pixels asked for vertically are dropped
        // because the stage holds that direction.
        EXPECT_EQ(engine->rcTCRect.left, before.left + 12);
        EXPECT_EQ(engine->rcTCRect.top, before.top);
        ASSERT_TRUE(engine->MatchTypeCurve(false, "MatchTypeCurve"));
        EXPECT_TRUE(engine->TCMovement[0].bYFix);
        EXPECT_EQ(engine->TCMovement[0].fTotalY, 0.0);
        // The round trip: the offset made from 40 md is turned back into 40 md by the results of
        // the finished move.
        EXPECT_NEAR(ResultOf(11), 40.0, 1e-9);
    }
}

TEST_F(ForceParameterTest, CancelledPermeabilityDialogRebuildsNothing) {
    PlaceFirstStage();
    updateResults = 0;
    const int refreshes = plot->RefreshCount();
    presenter->SetScriptFor<CFrmTypeCurve3>("CFrmTypeCurve3", [](CFrmTypeCurve3& d) { d.btn_Cancel.PerformClick(); });
    engine->bResetScales = true;
    engine->ForceParameter();
    EXPECT_EQ(updateResults, 0);
    EXPECT_TRUE(engine->bResetScales);
    EXPECT_EQ(plot->RefreshCount(), refreshes);
    EXPECT_EQ(engine->iStageStatus[0], 0);
}

// ---------------------------------------------------------------- permeability and area

TEST_F(ForceParameterTest, KnownPermeabilityAndAreaPlaceTheOverlayAtOnce) {
    Gas();
    PlaceFirstStage();
    struct Case {
        double k, area;
        bool placed;
    };
    // Loading places the overlay only when permeability and area both give an offset. Here 1e-5 md
    // or 1 acre alone is enough to leave the horizontal position as it was.
    const Case cases[] = {{25.0, 160.0, true}, {1e-5, 160.0, false}, {25.0, 1.0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.k << " md " << c.area << " acres");
        Layer().RockProp.fRadialPerm = c.k;
        Layer().BoundGeom.fDrainageArea = c.area;
        engine->fOffsetX = engine->fOffsetY = 0.0;
        // A marker for a dragged distance: placing the overlay resets it to 0, and a form that
        // places nothing leaves 0.25.
        engine->fTotalX = 0.25;
        Run<CFrmTypeCurve10>([&](CFrmTypeCurve10& d) {
            EXPECT_EQ(d.Caption(), "Enter Value for Forced Parameter");
            EXPECT_TRUE(d.nupd_Permeability.Visible);
            if (c.placed) {
                EXPECT_NEAR(engine->fOffsetY, -Offset(c.k, 11), 1e-12);
                EXPECT_NEAR(engine->fOffsetX, Offset(c.area, 92), 1e-12);
                EXPECT_EQ(engine->fTotalX, 0.0);
            } else {
                EXPECT_EQ(engine->fOffsetX, 0.0);
                EXPECT_EQ(engine->fTotalX, 0.25);
            }
            // Placing on load moves the overlay but holds nothing; the stage stays free until the
            // values are applied.
            EXPECT_EQ(engine->iStageStatus[0], 0);
            EXPECT_EQ(Layer().RockProp.fRadialPerm, c.k);
            d.btn_Cancel.PerformClick();
        });
    }
}

TEST_F(ForceParameterTest, ForcedPermeabilityAndAreaHoldBothPositionsForGas) {
    Gas();
    for (const UnitCase& u : kUnitCases) {
        SCOPED_TRACE(u.what);
        Units(u);
        engine->FreeTCData();
        PlaceFirstStage();
        presenter->SetScriptFor<CFrmTypeCurve10>("CFrmTypeCurve10", [&](CFrmTypeCurve10& d) {
            EXPECT_EQ(d.lbl_Permeability_Unit.GetText(), u.permUnit);
            EXPECT_EQ(d.lbl_Area_Unit.GetText(), u.areaUnit);
            EXPECT_NEAR(d.nupd_Area.Value(), 160.0 * u.areaFactor, 1e-6);
            d.nupd_Permeability.SetValue(40.0 * u.permFactor);
            // In m2 this is about 1,294,994, which the form has to bring back to 320 acres.
            d.nupd_Area.SetValue(320.0 * u.areaFactor);
            EXPECT_NEAR(d.dArea, 320.0, 1e-9);
            d.btn_OK.PerformClick();
        });
        engine->ForceParameter();
        EXPECT_EQ(presenter->ShownDialogs().back(), "CFrmTypeCurve10");
        EXPECT_EQ(engine->iStageStatus[0], 3);
        // The layer keeps its own values; the offsets carry the forced ones.
        EXPECT_DOUBLE_EQ(Layer().RockProp.fRadialPerm, 25.0);
        EXPECT_DOUBLE_EQ(Layer().BoundGeom.fDrainageArea, 160.0);
        EXPECT_NEAR(engine->fOffsetY, -Offset(40.0, 11), 1e-12);
        // The area offset depends on the layer's permeability. The form worked with the forced 40
        // md, so the layer borrows that value for the expected offset and gets its 25 md back
        // before the next move.
        Layer().RockProp.fRadialPerm = 40.0;
        EXPECT_NEAR(engine->fOffsetX, Offset(320.0, 92), 1e-9);
        Layer().RockProp.fRadialPerm = 25.0;

        // No drag moves the stage now.
        ASSERT_TRUE(engine->MatchTypeCurve(false, "MatchTypeCurve"));
        const TCRECT before = engine->rcTCRect;
        Drag(2, 6, 9);
        EXPECT_EQ(engine->rcTCRect.left, before.left);
        EXPECT_EQ(engine->rcTCRect.top, before.top);
        ASSERT_TRUE(engine->MatchTypeCurve(false, "MatchTypeCurve"));
        // Status 3 ends up as both directions fixed in the movement record of the finished stage.
        EXPECT_TRUE(engine->TCMovement[0].bXFix && engine->TCMovement[0].bYFix);
        EXPECT_NEAR(ResultOf(11), 40.0, 1e-9);
    }
}

TEST_F(ForceParameterTest, PermeabilityOrAreaThatGivesNoOffsetIsRefused) {
    Gas();
    PlaceFirstStage();
    for (const UnitCase& u : kUnitCases) {
        Units(u);
        struct Case {
            const char* what;
            double k, area;
            const char* said;
        };
        const Case cases[] = {
            {"zero permeability", 0.0, 160.0, "Permeability must be greater than zero"},
            {"zero area", 25.0, 0.0, "Area must be greater than zero"},
            {"area below its bounds", 25.0, 1e-7, "Drainage area must lie between"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << u.what << ": " << c.what);
            double offsetX = 0.0;
            const std::size_t before = Messages();
            EXPECT_EQ(Run<CFrmTypeCurve10>([&](CFrmTypeCurve10& d) {
                          // Loading already moves the overlay for 25 md and 160 acres, so the
                          // reference is taken inside the script and not before the form opens.
                          offsetX = engine->fOffsetX;  // as loading placed it
                          d.nupd_Permeability.SetValue(c.k * u.permFactor);
                          d.nupd_Area.SetValue(c.area * u.areaFactor);
                          EXPECT_FALSE(d.btn_Apply_Click());
                          d.btn_OK.PerformClick();
                          EXPECT_FALSE(d.IsEnded());
                          d.btn_Cancel.PerformClick();
                      }),
                      DialogResult::Cancel);
            // One message from Apply and one from OK. Entering the two values raises none, since
            // this form, unlike the one for permeability alone, does not apply each change as it
            // is made.
            EXPECT_EQ(Messages(), before + 2);
            EXPECT_TRUE(Said(c.said));
            EXPECT_EQ(engine->fOffsetX, offsetX);
            EXPECT_EQ(engine->iStageStatus[0], 0);
        }
    }
}

TEST_F(ForceParameterTest, AreaAboveTheSpinMaximumIsTakenAsTheMaximum) {
    Gas();
    PlaceFirstStage();
    // Twice the maximum of 1.0e6 acres. The box and the offset take the maximum, while the layer
    // keeps its 2.0e6, so the second unit system starts from the same value.
    Layer().BoundGeom.fDrainageArea = 2.0e6;
    for (const UnitCase& u : kUnitCases) {
        SCOPED_TRACE(u.what);
        Units(u);
        Run<CFrmTypeCurve10>([&](CFrmTypeCurve10& d) {
            EXPECT_DOUBLE_EQ(d.nupd_Area.Value(), 1.0e6 * u.areaFactor);
            d.btn_OK.PerformClick();
        });
        EXPECT_NEAR(engine->fOffsetX, Offset(1.0e6, 92), 1e-9);
        EXPECT_DOUBLE_EQ(Layer().BoundGeom.fDrainageArea, 2.0e6);
    }
}

// ---------------------------------------------------------------- Cartesian production-data curves

class CartesianForceTest : public ForceParameterTest {
protected:
    void SetUp() override {
        ForceParameterTest::SetUp();
        engine->bgDoingPDATypecurves = true;
        engine->igPDATC = 2;
        // Confirms that the two settings above select the Cartesian plot; the tests of this
        // fixture depend on it.
        ASSERT_TRUE(engine->bPDACartesianPlot());
        engine->iTCMatchStage = 1;
        // The run state is written by hand instead of through a match: run stage 1 is what
        // ForceParameter asks for, and the first stage starts out held in both directions.
        engine->iStageStatus.assign(5, 127);
        engine->iStageStatus[0] = 3;
        engine->dgPDAPoreVolume = kPoreVolume;
        // The production-data plot of the drawdown.
        Analyse({0});
        Graph().arriTestPeriod = engine->iAnalysisTP;
        // Removes the data sets drawn for the base fixture's build-up, so that the redraw leaves
        // the drawdown's data to be taken as the reference x0.
        engine->TRX_PurgeDataSets(8);
        engine->DrawMainTypeCurvePlot(false);
        ASSERT_FALSE(engine->lpTypeCurveTPR.empty());
        x0 = Column(*engine->lpTypeCurveTPR[0], 0);
        ASSERT_FALSE(x0.empty());
    }
    std::vector<double> x0;  // Cartesian x of the data, from the fixture's pore volume
    // 80 acres of the fixture layer (50 ft, porosity 0.2), ft3.
    static constexpr double kPoreVolume = 80.0 * 50.0 * 0.2 * 43560.0;
};

TEST_F(CartesianForceTest, OilAreaIsTheShownPoreVolumeAndStaysUntilCancel) {
    for (const UnitCase& u : kUnitCases) {
        SCOPED_TRACE(u.what);
        Units(u);
        // The previous unit system accepted 120 acres, so the pore volume is put back to that of
        // 80 acres.
        engine->dgPDAPoreVolume = kPoreVolume;
        replots = 0;
        presenter->SetScriptFor<CFrmTypeCurve10>("CFrmTypeCurve10", [&](CFrmTypeCurve10& d) {
            EXPECT_FALSE(d.nupd_Permeability.Visible);
            EXPECT_FALSE(d.lbl_Permeability.Visible);
            EXPECT_FALSE(d.lbl_Permeability_Unit.Visible);
            // Oil derives the area from the pore volume: 34,848,000 ft3 / (50 ft x 0.2 x 43,560
            // ft2 per acre) = 80 acres.
            EXPECT_NEAR(d.nupd_Area.Value(), 80.0 * u.areaFactor, 1e-6);
            d.nupd_Area.SetValue(120.0 * u.areaFactor);
            EXPECT_TRUE(d.btn_Apply_Click());
            // Apply asks for one replot and the OK that follows for a second, counted after the
            // command returns.
            EXPECT_EQ(replots, 1);
            EXPECT_NEAR(engine->dgPDAPoreVolume, 120.0 * 50.0 * 0.2 * 43560.0, 1e-3);
            EXPECT_DOUBLE_EQ(Layer().RockProp.fRadialPerm, 25.0);
            d.btn_OK.PerformClick();
        });
        engine->ForceParameter();
        EXPECT_EQ(presenter->ShownDialogs().back(), "CFrmTypeCurve10");
        EXPECT_EQ(replots, 2);
        EXPECT_NEAR(engine->dgPDAPoreVolume, 120.0 * 50.0 * 0.2 * 43560.0, 1e-3);
        EXPECT_EQ(engine->iStageStatus[0], 3);
    }
}

TEST_F(CartesianForceTest, CancelRestoresThePoreVolumePermeabilityAndArea) {
    for (int fluid : {0, 1}) {
        SCOPED_TRACE(fluid);
        engine->Reservoir.iFluidType = fluid;
        // Starts from a free stage so that both changes show: Apply raises the status to 3 and
        // Cancel takes it back to 0.
        engine->iStageStatus[0] = 0;
        Layer().RockProp.fRadialPerm = 0.0;  // the hidden permeability is not asked for
        const int dataSets = Graph().iNoOfDataSets;
        Run<CFrmTypeCurve10>([&](CFrmTypeCurve10& d) {
            d.nupd_Area.SetValue(200.0);
            EXPECT_TRUE(d.btn_Apply_Click());
            EXPECT_EQ(engine->iStageStatus[0], 3);
            // The forced area goes to different places: for oil it becomes the pore volume, here
            // 87,120,000 ft3, and for gas it becomes the layer's drainage area.
            if (fluid == 0) {
                EXPECT_NEAR(engine->dgPDAPoreVolume, 200.0 * 50.0 * 0.2 * 43560.0, 1e-3);
                // The host's replot: the data follow the forced pore volume.
                engine->TRX_PurgeDataSets(8);
                engine->DrawMainTypeCurvePlot(false);
                EXPECT_NE(Column(*engine->lpTypeCurveTPR[0], 0), x0);
            } else {
                EXPECT_DOUBLE_EQ(Layer().BoundGeom.fDrainageArea, 200.0);
            }
            d.btn_Cancel.PerformClick();
        });
        EXPECT_DOUBLE_EQ(engine->dgPDAPoreVolume, kPoreVolume);
        EXPECT_DOUBLE_EQ(Layer().BoundGeom.fDrainageArea, 160.0);
        EXPECT_EQ(Layer().RockProp.fRadialPerm, 0.0);
        EXPECT_EQ(engine->iStageStatus[0], 0);
        if (fluid == 0) {
            // Rebuilt from the restored values.
            EXPECT_EQ(Graph().iNoOfDataSets, dataSets);
            // The test does not redraw after Cancel, so the form rebuilt the data itself. The
            // equal count of data sets shows that they were replaced and not added to.
            EXPECT_EQ(Column(*engine->lpTypeCurveTPR[0], 0), x0);
        }
    }
}

TEST_F(CartesianForceTest, OilWithoutThicknessOrPorosityShowsNoAreaAndRefusesOk) {
    for (bool thickness : {true, false}) {
        SCOPED_TRACE(thickness ? "no thickness" : "no porosity");
        // One of the two factors is missing in each pass. Their product is then zero, no area can
        // be derived from the pore volume, and the form shows 0.
        Layer().RockProp.fLayerThickness = thickness ? 0.0 : 50.0;
        Layer().RockProp.fAvPorosity = thickness ? 0.2 : 0.0;
        EXPECT_EQ(Run<CFrmTypeCurve10>([&](CFrmTypeCurve10& d) {
                      EXPECT_EQ(d.nupd_Area.Value(), 0.0);
                      EXPECT_EQ(d.dArea, 0.0);
                      d.btn_OK.PerformClick();
                      EXPECT_FALSE(d.IsEnded());
                      EXPECT_TRUE(Said("Area must be greater than zero"));
                      // An area cannot become a pore volume without both.
                      d.nupd_Area.SetValue(50.0);
                      d.btn_OK.PerformClick();
                      EXPECT_FALSE(d.IsEnded());
                      EXPECT_TRUE(fx.HasMessage(kMsgError, "ST_TC_FORCE_ERROR3"));
                      d.btn_Cancel.PerformClick();
                  }),
                  DialogResult::Cancel);
        EXPECT_DOUBLE_EQ(engine->dgPDAPoreVolume, kPoreVolume);
        // Neither refused OK reaches the replot, and the pore volume keeps its value throughout.
        EXPECT_EQ(replots, 0);
    }
}

}  // namespace
}  // namespace korva

namespace korva {
namespace {

// The two-compartment build-up family placed from the first compartment volume when a run starts
// at its stage: the stage moves horizontally only and the results give the volume back.
TEST_F(ForceParameterTest, CompartmentBuildUpStartsAtTheVolumeItsResultsGiveBack) {
    // Replaces the fixture's folder, which holds only the radial family, with the family files of
    // the source tree, where the two-compartment family is found.
    fx.utils->Registry_WriteString("Configuration", "Korva-TypeCurve",
                                   std::string(KORVA_SOURCE_DIR) + "/resources/typecurves");
    Layer().BoundGeom.iBoundaryType = 10;
    Layer().BoundGeom.iTwoCompartmentType = 1;
    Layer().BoundGeom.fVolume1 = 2.5e6;
    // Called after the boundary has been changed to two compartments, so that the stages are set
    // up for it; the check below confirms the family found for stage 1.
    engine->SetupTCStages();
    ASSERT_EQ(engine->iGetMatchType(1, 0, 1), 23);
    presenter->SetScriptFor<CFrmTypeCurve>("CFrmTypeCurve", [](CFrmTypeCurve& f) {
        // Picks the second entry as the starting stage, so the run begins at stage 1 and its
        // status is kept under index 1, not 0.
        ASSERT_TRUE(f.lst_TypeCurve_Starting.SetSelectedIndex(1));
        f.btnOK.PerformClick();
    });
    Graph().fQ0 = 400.0;
    ASSERT_TRUE(engine->MatchTypeCurve(false, "MatchTypeCurve"));
    ASSERT_EQ(engine->iStage, 1);
    ASSERT_EQ(engine->iGetTypeCurveCalculationID(0, 1), 3044);
    // 24 ct V1 / Bo / |q0| = 24 x 1.5e-5 x 2.5e6 / 1.2 / 400
    EXPECT_NEAR(engine->fOffsetY, std::log10(1.875), 1e-12);
    EXPECT_EQ(engine->iStageStatus[1], 2);
    const TCRECT placed = engine->rcTCRect;
    Drag(2, 4, 7);
    // Two steps of 4 pixels give 8 across; the 14 asked for vertically are dropped, because the
    // volume fixes the vertical position.
    EXPECT_EQ(engine->rcTCRect.left, placed.left + 8);
    EXPECT_EQ(engine->rcTCRect.top, placed.top);
    ASSERT_TRUE(engine->MatchTypeCurve(false, "MatchTypeCurve"));
    // The offset read backwards: 10^0.273 = 1.875, and 1.875 x 400 x 1.2 / (24 x 1.5e-5) = 2.5e6,
    // the volume given to the layer.
    EXPECT_NEAR(ResultOf(168), 2.5e6, 1e-3);
}

}  // namespace
}  // namespace korva
