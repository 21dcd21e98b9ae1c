// Smoothing, curve-display and extrapolated-pressure dialogs of the type-curve plot, driven through
// their handlers as the scripted presenter does.
#include <gtest/gtest.h>

#include <string>

#include "platform/forms/dialog_presenter.h"
#include "support/utils_fixture.h"
#include "tc_fixture.h"
#include "typecurves/display_dialogs.h"

namespace korva::testing {
namespace {

using forms::DialogResult;

class SmoothingDialog : public TCTest {
protected:
    DialogResult Run(const std::function<void(CFrmTypeCurve8&)>& script, CFrmTypeCurve8** seen = nullptr) {
        CFrmTypeCurve8 d(*engine, engine->objKorUtils);
        d.BeginModal();
        d.PerformLoad();
        if (seen) *seen = &d;
        script(d);
        return d.EndModal();
    }
};

TEST_F(SmoothingDialog, OkStoresTheConstantAndCancelNothing) {
    engine->fSmoothingConsts = {0.1, 0.2, 0.3, 0.4, 0.5};
    engine->bgDeltaTimeDerivative = true;
    std::string shown;
    EXPECT_EQ(Run([&](CFrmTypeCurve8& d) {
                  shown = d.txt_SmoothingConstant_Value.GetText();
                  EXPECT_FALSE(d.bShowElapsedTime);  // not a production-data plot
                  EXPECT_EQ(engine->strHelpID, "311");
                  EXPECT_EQ(d.Caption(), "ST_TC_TITLE5");
                  d.txt_SmoothingConstant_Value.EnterText("0.35");
                  d.chk_ElapsedTime.SetChecked(false);  // absent: ignored
                  d.btn_OK.PerformClick();
              }),
              DialogResult::OK);
    EXPECT_EQ(shown, "0.2");
    EXPECT_EQ(engine->fSmoothingConsts[1], 0.35);
    EXPECT_TRUE(engine->bgDeltaTimeDerivative);

    EXPECT_EQ(Run([](CFrmTypeCurve8& d) {
                  d.txt_SmoothingConstant_Value.EnterText("0.9");
                  d.btn_Cancel.PerformClick();
              }),
              DialogResult::Cancel);
    EXPECT_EQ(engine->fSmoothingConsts[1], 0.35);
}

TEST_F(SmoothingDialog, TextThatIsNotANumberKeepsTheDialogOpen) {
    engine->fSmoothingConsts = {0.1, 0.2, 0.3, 0.4, 0.5};
    for (const char* text : {"abc", "", "0.2x", "nan", "0,35", "12,5"}) {  // a comma groups thousands or is refused
        SCOPED_TRACE(text);
        utils->messages.clear();
        Run([&](CFrmTypeCurve8& d) {
            d.txt_SmoothingConstant_Value.EnterText(text);
            d.btn_OK.PerformClick();
            EXPECT_FALSE(d.IsEnded());
            d.btn_Cancel.PerformClick();
        });
        ASSERT_EQ(utils->messages.size(), 1u);
        EXPECT_EQ(utils->messages[0].second, "ST_UTILS_NOT_A_NUMBER");
        EXPECT_EQ(engine->fSmoothingConsts[1], 0.2);
    }
}

TEST_F(SmoothingDialog, ElapsedTimeBoxOnProductionDataPlots) {
    engine->fSmoothingConsts = {0.1, 0.2, 0.3, 0.4, 0.5};
    engine->bPDA_AGRT_TC_Plot = true;
    engine->bgDeltaTimeDerivative = true;
    engine->iNoAnalysisTP = 1;
    Run([](CFrmTypeCurve8& d) {
        EXPECT_TRUE(d.bShowElapsedTime);
        EXPECT_TRUE(d.chk_ElapsedTime.Checked());
        EXPECT_TRUE(d.chk_ElapsedTime.Enabled);
        d.chk_ElapsedTime.SetChecked(false);
        d.btn_OK.PerformClick();
    });
    EXPECT_FALSE(engine->bgDeltaTimeDerivative);

    engine->iNoAnalysisTP = 2;  // shown, but cannot be changed
    Run([](CFrmTypeCurve8& d) {
        EXPECT_FALSE(d.chk_ElapsedTime.Checked());
        EXPECT_FALSE(d.chk_ElapsedTime.Enabled);
        d.btn_OK.PerformClick();
    });
    EXPECT_FALSE(engine->bgDeltaTimeDerivative);
}

class CurveDisplayDialog : public TCTest {
protected:
    void SetUp() override {
        TCTest::SetUp();
        engine->iModel = 1;
        engine->iMethod = 0;
        engine->iStage = 0;
        family = engine->iGetMatchType(1, 0, 0);
        ASSERT_GE(family, 0);
        ASSERT_LT(family, static_cast<int>(engine->TCData.size()));
    }
    int family = 0;
};

TEST_F(CurveDisplayDialog, LoadFollowsWhatTheFamilyOffers) {
    struct Case {
        int offered, model, current;
        bool pd, pdEnabled, deriv, derivEnabled, labelsEnabled;
        int okGives;
    };
    const Case cases[] = {
        {1, 1, 1, true, true, true, true, true, 1},
        {1, 1, 2, false, true, true, true, true, 2},
        {2, 1, 0, false, false, true, true, false, 2},    // derivatives only
        {0, 1, 1, true, false, true, false, true, 1},     // Pd only: Pd locked on
        {0, 1, 2, true, false, true, false, true, 1},     // ... even after a derivative-only choice
        {1, 10, 1, false, true, true, true, true, 2},     // model 10: Pd box cleared
        {1, 9, 0, false, true, true, true, true, 2},      // cleared Pd box checks the derivative box
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.offered << " " << c.model << " " << c.current);
        const int f = engine->iGetMatchType(c.model, 0, 0);
        ASSERT_TRUE(f >= 0 && f < static_cast<int>(engine->TCData.size()));
        engine->TCData[static_cast<std::size_t>(f)].iPdCurves = c.offered;
        engine->iModel = c.model;
        engine->iPdCurves = c.current;
        int desc = -1;
        presenter->SetScriptFor<CFrmTypeCurve2>("CFrmTypeCurve2", [&](CFrmTypeCurve2& d) {
            desc = d.iDesc;
            EXPECT_EQ(d.chk_PdCurve.Checked(), c.pd);
            EXPECT_EQ(d.chk_PdCurve.Enabled, c.pdEnabled);
            EXPECT_EQ(d.chk_DerivativeCurve.Checked(), c.deriv);
            EXPECT_EQ(d.chk_DerivativeCurve.Enabled, c.derivEnabled);
            EXPECT_EQ(d.chk_CurveLabels.Enabled, c.labelsEnabled);
            d.btn_OK.PerformClick();
        });
        CFrmTypeCurve2 d(*engine);
        EXPECT_EQ(d.ShowDialog(), DialogResult::OK);
        EXPECT_EQ(engine->iPdCurves, c.okGives);
    }
}

TEST_F(CurveDisplayDialog, OneCurveKindStaysChosenAndApplyStaysAfterCancel) {
    engine->TCData[static_cast<std::size_t>(family)].iPdCurves = 1;
    engine->iPdCurves = 1;
    engine->bWriteLabels = true;
    engine->bResetScales = true;
    engine->rcTCRect = TCRECT{10, 20, 300, 200};
    const TCRECT before = engine->rcTCRect;
    presenter->SetScriptFor<CFrmTypeCurve2>("CFrmTypeCurve2", [&](CFrmTypeCurve2& d) {
        d.chk_PdCurve.SetChecked(false);
        d.chk_DerivativeCurve.SetChecked(false);  // the last one: Pd comes back
        EXPECT_TRUE(d.chk_PdCurve.Checked());
        EXPECT_FALSE(d.chk_DerivativeCurve.Checked());
        d.chk_CurveLabels.SetChecked(false);
        d.btn_Apply.PerformClick();
        EXPECT_FALSE(d.IsEnded());
        d.btn_Cancel.PerformClick();
    });
    CFrmTypeCurve2 d(*engine);
    EXPECT_EQ(d.ShowDialog(), DialogResult::Cancel);
    EXPECT_EQ(engine->iPdCurves, 0);
    EXPECT_FALSE(engine->bWriteLabels);
    EXPECT_FALSE(engine->bResetScales);
    EXPECT_TRUE(engine->bRedrawCurves);
    EXPECT_EQ(engine->rcTCRect.left, before.left);
    EXPECT_EQ(engine->rcTCRect.top, before.top);
    EXPECT_EQ(engine->rcTCRect.right, before.right);
    EXPECT_EQ(engine->rcTCRect.bottom, before.bottom);
}

TEST_F(CurveDisplayDialog, NoFamilyIsNotReadOutOfRange) {
    engine->iModel = 2001;  // the customer model has no type-curve family
    ASSERT_EQ(engine->iGetMatchType(2001, 0, 0), 127);
    engine->iPdCurves = 1;
    CFrmTypeCurve2 d(*engine);
    d.BeginModal();
    d.PerformLoad();
    EXPECT_EQ(d.iTempPdCurves, 1);
    EXPECT_TRUE(d.chk_PdCurve.Enabled && d.chk_DerivativeCurve.Enabled);
    d.btn_OK.PerformClick();
    EXPECT_EQ(d.EndModal(), DialogResult::OK);
}

// The extrapolated pressure in the user's unit, with the real units database.
class ExtrapolatedPressureDialog : public ::testing::Test {
protected:
    void SetUp() override {
        engine = std::make_shared<CKorvaGlobalData>(fx.utils);
        TPRPtr a;
        ASSERT_TRUE(engine->bCreateTPR(a, 2, 3, true));
        a->iNoOfTestPeriods = 2;
        a->tpTestPeriod[1].fExtrapolatedPressure = 3000.0;
        WELL& w = engine->Reservoir.lpWells[0];
        w.lpTPR.assign(1, a);
        w.iNoOfTPR = 1;
        w.iAnalysisTPR = 0;
        engine->iCurrentWell = 0;
        engine->iAnalysisTP.fill(0);
        engine->iAnalysisTP[0] = 1;
        engine->iNoAnalysisTP = 1;
        analysis = a;
    }
    DialogResult Run(const std::string& text, std::string* shown = nullptr, std::string* unit = nullptr) {
        CFrmTypeCurve9 d(*engine);
        d.BeginModal();
        d.PerformLoad();
        if (shown) *shown = d.txt_ExtrapolateddPressure.GetText();
        if (unit) *unit = d.lbl_PressureUnit.GetText();
        d.txt_ExtrapolateddPressure.EnterText(text);
        d.btn_OK.PerformClick();
        if (!d.IsEnded()) d.btn_Cancel.PerformClick();
        return d.EndModal();
    }
    double Stored() const { return analysis->tpTestPeriod[1].fExtrapolatedPressure; }

    test::UtilsFixture fx;
    std::shared_ptr<CKorvaGlobalData> engine;
    TPRPtr analysis;
};

TEST_F(ExtrapolatedPressureDialog, ShownAndTakenInTheUsersUnit) {
    std::string shown, unit;
    EXPECT_EQ(Run("3100", &shown, &unit), DialogResult::OK);
    EXPECT_EQ(shown, "3000");
    EXPECT_EQ(unit, "psi");
    EXPECT_DOUBLE_EQ(Stored(), 3100.0);

    fx.UseMetricUnits();
    EXPECT_EQ(Run("20684.27", &shown, &unit), DialogResult::OK);
    EXPECT_EQ(unit, "kPa");
    EXPECT_NEAR(std::stod(shown), 3100.0 * 6.894757293168361, 1e-2);
    EXPECT_NEAR(Stored(), 20684.27 / 6.894757293168361, 1e-9);
}

TEST_F(ExtrapolatedPressureDialog, RefusedOutOfBoundsOrUnreadable) {
    for (const char* text : {"-5", "2e6", "abc", ""}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Run(text), DialogResult::Cancel);
        EXPECT_EQ(Stored(), 3000.0);
    }
    fx.UseMetricUnits();  // 1e6 psi is 6.89e6 kPa: 7e6 kPa is above the bound
    EXPECT_EQ(Run("7e6"), DialogResult::Cancel);
    EXPECT_EQ(Stored(), 3000.0);
    EXPECT_FALSE(fx.presenter->Messages().empty());
}

}  // namespace
}  // namespace korva::testing
