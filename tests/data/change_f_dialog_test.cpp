#include "data/CFrmChangeF.h"
#include "core/records_plot.h"
#include "data_fixture.h"
#include "platform/forms/dialog_presenter.h"
#include "platform/utils/CKorUtils.h"

namespace korva::testing {
namespace {

class ChangeFDialogBase : public DataStoreTest {
protected:
    void SetUp() override {
        DataStoreTest::SetUp();
        engine.objKorUtils = std::make_shared<CKorUtils>();
        ASSERT_TRUE(engine.Reservoir.InitializeReservoir());
        engine.iCurrentWell = 1;
        LAYER& l = layer();
        l.RockProp.fRadialPerm = 10;
        l.RockProp.fLayerThickness = 20;
        l.RockProp.fLayerTemperature = 200;
        l.OilPVT.fOilFVF = 1.2;
        l.OilPVT.fOilViscosity = 0.8;
        l.GasPVT.fGasViscosity = 0.02;
        l.GasPVT.fInitZFactor = 0.9;
        presenter = std::make_shared<forms::CScriptedDialogPresenter>();
        forms::SetDialogPresenter(presenter);
    }
    void TearDown() override { forms::SetDialogPresenter(nullptr); }
    LAYER& layer() { return engine.Reservoir.lpLayers[0]; }

    // Opens the dialog, types F, ticks the box and presses OK.
    forms::DialogResult Enter(CFrmChangeF& dlg, const std::string& f, bool apply) {
        dlg.BeginModal();
        dlg.PerformLoad();
        dlg.txtF.EnterText(f);
        dlg.chkApplyNonDarcy.SetChecked(apply);
        dlg.btnOK.PerformClick();
        return dlg.GetDialogResult();
    }

    std::shared_ptr<forms::CScriptedDialogPresenter> presenter;
};

class ChangeFDialog : public ChangeFDialogBase {};

TEST_F(ChangeFDialog, OilFactorGivesTheNonDarcySkinOfTheCurrentWell) {
    CFrmChangeF dlg(engine);
    EXPECT_EQ(dlg.iFTitleID(), 218);
    EXPECT_EQ(Enter(dlg, "0.5", true), forms::DialogResult::OK);
    EXPECT_EQ(dlg.Caption(), "Rate-Dependent Skin");
    EXPECT_DOUBLE_EQ(layer().RockProp.fNonDarcySkin[1], 0.5 * 10 * 20 / (141.2 * 1.2 * 0.8));
    EXPECT_EQ(layer().RockProp.fNonDarcySkin[0], 0.0);
    EXPECT_TRUE(engine.bApplyNonDarcy);
    EXPECT_TRUE(presenter->Messages().empty());

    // shown again, the box holds the F that the stored D stands for
    CFrmChangeF again(engine);
    again.BeginModal();
    again.PerformLoad();
    EXPECT_NEAR(std::stod(again.txtF.GetText()), 0.5, 1e-6);
    EXPECT_TRUE(again.chkApplyNonDarcy.Checked());
}

// F is the rate-dependent drop of the transform per rate squared: of pressure on pressure (the oil
// form of the reservoir rate, Bg 1e6 / 5.615 barrels a unit of the gas rate), of pressure squared
// with mu_g Z, of pseudo-pressure.
TEST_F(ChangeFDialog, GasFactorByPressureTransform) {
    engine.Reservoir.iFluidType = 1;
    layer().GasPVT.fGasFVF = 0.005;
    const double T = 659.67;
    struct Case {
        int transform;
        double d;
    };
    const Case cases[] = {{0, 2.0 * 200 / (141.2 * 0.005 * 1.0e6 / 5.615 * 0.02)},
                          {1, 2.0 * 200 / (1422 * T * 0.02 * 0.9)},
                          {2, 2.0 * 200 / (1422 * T)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.transform);
        engine.iPseudoPressureType = c.transform;
        CFrmChangeF dlg(engine);
        EXPECT_EQ(dlg.iFTitleID(), 87);
        EXPECT_EQ(Enter(dlg, "2", false), forms::DialogResult::OK);
        EXPECT_NEAR(layer().RockProp.fNonDarcySkin[1], c.d, 1e-12);
        EXPECT_FALSE(engine.bApplyNonDarcy);
    }
}

// On pressure squared a layer without Zi takes the material balance's: z(pi) of its z table at
// the layer pressure, 1 without a table; a Zi of its own wins.
TEST_F(ChangeFDialog, GasOnPressureSquaredTakesTheMaterialBalanceZi) {
    engine.Reservoir.iFluidType = 1;
    engine.iPseudoPressureType = 1;
    layer().RockProp.fLayerPressure = 4000.0;
    const double T = 659.67;
    struct Case {
        const char* what;
        double fInitZFactor;
        std::vector<PUZVAL> z;
        double zi;
    };
    const std::vector<PUZVAL> table{{1000.0, 0.015, 0.95}, {5000.0, 0.025, 0.85}};
    const Case cases[] = {{"z table", 0.0, table, 0.875}, {"no z table", 0.0, {}, 1.0}, {"Zi of the layer", 0.9, table, 0.9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        layer().GasPVT.fInitZFactor = c.fInitZFactor;
        layer().PUZTable.lpPUZVals = c.z;
        layer().PUZTable.iPUZValues = static_cast<int>(c.z.size());
        CFrmChangeF dlg(engine);
        EXPECT_EQ(Enter(dlg, "2", false), forms::DialogResult::OK);
        EXPECT_NEAR(layer().RockProp.fNonDarcySkin[1], 2.0 * 200 / (1422 * T * 0.02 * c.zi), 1e-12);
        EXPECT_EQ(layer().GasPVT.fInitZFactor, c.fInitZFactor);
    }
}

TEST_F(ChangeFDialog, InvalidFactorKeepsTheDialogOpen) {
    // No number (a comma grouping no thousands included) is told as such, a number outside the
    // bounds as out of range.
    const std::string notANumber = " is not a valid number.", outOfRange = " must lie between ";
    const std::pair<const char*, const std::string*> cases[] = {
        {"abc", &notANumber}, {"0,5", &notANumber}, {"12,5", &notANumber}, {"-1", &outOfRange}};
    for (const auto& [text, told] : cases) {
        SCOPED_TRACE(text);
        CFrmChangeF dlg(engine);
        EXPECT_EQ(Enter(dlg, text, true), forms::DialogResult::None);
        EXPECT_FALSE(dlg.IsEnded());
        ASSERT_FALSE(presenter->Messages().empty());
        EXPECT_EQ(presenter->Messages().back().caption, engine.objKorUtils->szLoadString("ST_GENERAL_STRING2"));
        EXPECT_NE(presenter->Messages().back().text.find(*told), std::string::npos) << presenter->Messages().back().text;
        EXPECT_EQ(layer().RockProp.fNonDarcySkin[1], 0.0);
        EXPECT_FALSE(engine.bApplyNonDarcy);
    }
}

TEST_F(ChangeFDialog, WithoutPermeabilityOnlyTheFlagIsSet) {
    layer().RockProp.fRadialPerm = 0;
    layer().RockProp.fNonDarcySkin[1] = 0.003;
    CFrmChangeF dlg(engine);
    EXPECT_EQ(Enter(dlg, "0.5", true), forms::DialogResult::OK);
    EXPECT_EQ(layer().RockProp.fNonDarcySkin[1], 0.003);
    EXPECT_TRUE(engine.bApplyNonDarcy);
}

TEST_F(ChangeFDialog, CancelChangesNothing) {
    CFrmChangeF dlg(engine);
    dlg.BeginModal();
    dlg.PerformLoad();
    dlg.txtF.EnterText("0.5");
    dlg.chkApplyNonDarcy.SetChecked(true);
    dlg.btnCancel.PerformClick();
    EXPECT_EQ(dlg.GetDialogResult(), forms::DialogResult::Cancel);
    EXPECT_EQ(layer().RockProp.fNonDarcySkin[1], 0.0);
    EXPECT_FALSE(engine.bApplyNonDarcy);
}

}  // namespace
}  // namespace korva::testing

namespace korva::testing {
namespace {

class ChangeFCommand : public ChangeFDialogBase {};

TEST_F(ChangeFCommand, OkAppliesTheFactorAndForgetsTheSemilogDataset) {
    if (!engine.lpAnalysisPlots) engine.lpAnalysisPlots = std::make_shared<GRSTRUCT>();
    auto loglog = std::make_shared<GRAPH>(7, 1, 0, 1);
    loglog->igSemilogDataset = 2;
    engine.lpAnalysisPlots->Graphs.push_back(loglog);
    engine.iCurrentPlot = 0;

    presenter->SetScriptFor<CFrmChangeF>("CFrmChangeF", [](CFrmChangeF& dlg) { dlg.btnCancel.PerformClick(); });
    engine.Change_F_Parameter();
    EXPECT_EQ(engine.strHelpID, "141");
    EXPECT_EQ(engine.lHelp, 141);
    EXPECT_EQ(loglog->igSemilogDataset, 2);  // Cancel changes nothing
    EXPECT_EQ(layer().RockProp.fNonDarcySkin[1], 0.0);

    presenter->SetScriptFor<CFrmChangeF>("CFrmChangeF", [](CFrmChangeF& dlg) {
        dlg.txtF.EnterText("0.5");
        dlg.btnOK.PerformClick();
    });
    engine.Change_F_Parameter();
    EXPECT_EQ(loglog->igSemilogDataset, -1);
    EXPECT_GT(layer().RockProp.fNonDarcySkin[1], 0.0);
}

}  // namespace
}  // namespace korva::testing
