// The nearest-curve dialogs through the scripted presenter: where the spin box opens, the label it
// shows, filtered curves, OK's checks, and when the engine's closest curve changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/tpr_records.h"
#include "typecurves/nearest_curve_dialogs.h"
#include "typecurves/tc_fixture.h"

namespace korva::testing {
namespace {

class NearestCurveTest : public TCTest {
protected:
    void SetUp() override {
        TCTest::SetUp();
        // Five Pd curves labelled CD = 1 .. 5.
        TPRPtr t;
        ASSERT_TRUE(engine->bCreateTPR(t, 2, 6, true));
        engine->lpTCFamilyTPR = t;
        engine->iDeriv = 1;
        engine->iNumLabelNames = 1;
        engine->aslabelNames[0] = "CD";
        for (int i = 0; i < 5; ++i) engine->TCSetColumnLabelValue(i, 0, std::to_string(i + 1), 1);
        engine->iNumFilterDefaults = 0;
        engine->TCInitCurveFilterValues();
        engine->iModel = 1;
        engine->iMethod = 0;
        engine->iStage = 0;
        engine->bInMatch = true;
    }
    // Shows only CD 2 .. 4 (raw curves 1, 2, 3).
    void FilterTwoToFour() {
        engine->aiFilterSkipIndex[0] = 3;
        engine->aiFilterFromIndex[0] = 1;
        engine->aiFilterToIndex[0] = 3;
    }
    static std::string Label(int cd) { return "CD=" + std::to_string(cd); }
    bool Refused() const {
        return std::count(utils->messages.begin(), utils->messages.end(),
                          std::pair<int, std::string>{kMsgError, "ST_TC_ERROR9"}) > 0;
    }
};

TEST_F(NearestCurveTest, OpensOnTheClosestCurveWithItsLabel) {
    engine->iClosestCurve = 2;
    int opened = 0;
    std::string label, caption;
    presenter->SetScriptFor<CFrmTypeCurve4>("CFrmTypeCurve4", [&](CFrmTypeCurve4& f) {
        opened = static_cast<int>(f.nump_NearestCurve.Value());
        label = f.lbl_TC_CurveValue.GetText();
        caption = f.Caption();
        EXPECT_EQ(f.lbl_TypeCurves_Order2.GetText(), "ST_TC_STRING2");
        f.btn_OK.PerformClick();
    });
    CFrmTypeCurve4 dlg(*engine);
    EXPECT_EQ(dlg.ShowDialog(), forms::DialogResult::OK);
    EXPECT_EQ(opened, 3);
    EXPECT_EQ(label, Label(3));
    EXPECT_EQ(caption, "ST_TC_TITLE6");
    EXPECT_EQ(engine->strHelpID, "311");
    EXPECT_EQ(engine->iClosestCurve, 2);
    EXPECT_FALSE(engine->bInMatch);
}

TEST_F(NearestCurveTest, FilteredClosestCurveOpensOnOneAndLabelsThatCurve) {
    FilterTwoToFour();
    engine->iClosestCurve = 4;  // CD 5, hidden
    presenter->SetScriptFor<CFrmTypeCurve4>("CFrmTypeCurve4", [&](CFrmTypeCurve4& f) {
        EXPECT_EQ(f.nump_NearestCurve.Value(), 1.0);
        EXPECT_EQ(f.lbl_TC_CurveValue.GetText(), Label(2));  // the curve the spin box shows
        EXPECT_EQ(f.iMaxDispCurve, 3);
        f.btn_OK.PerformClick();
    });
    CFrmTypeCurve4 dlg(*engine);
    EXPECT_EQ(dlg.ShowDialog(), forms::DialogResult::OK);
    EXPECT_EQ(engine->iClosestCurve, 1);
}

TEST_F(NearestCurveTest, NumbersPastTheShownCurvesAreRefused) {
    FilterTwoToFour();
    engine->iClosestCurve = 2;
    presenter->SetScriptFor<CFrmTypeCurve4>("CFrmTypeCurve4", [&](CFrmTypeCurve4& f) {
        EXPECT_EQ(f.nump_NearestCurve.Value(), 2.0);  // CD 3 is the second shown curve
        f.nump_NearestCurve.SetValue(4);              // the spin box runs to all five curves
        EXPECT_EQ(f.lbl_TC_CurveValue.GetText(), "ST_TC_ERROR9");
        f.btn_OK.PerformClick();
        EXPECT_FALSE(f.IsEnded());  // refused: the dialog stays open
        f.nump_NearestCurve.SetValue(3);
        EXPECT_EQ(f.lbl_TC_CurveValue.GetText(), Label(4));
        f.btn_OK.PerformClick();
    });
    CFrmTypeCurve4 dlg(*engine);
    EXPECT_EQ(dlg.ShowDialog(), forms::DialogResult::OK);
    EXPECT_TRUE(Refused());
    EXPECT_EQ(engine->iClosestCurve, 3);
}

TEST_F(NearestCurveTest, SpinStepsChangeTheClosestCurveAtOnceOnlyInTheFirstDialog) {
    engine->iClosestCurve = 1;
    presenter->SetScriptFor<CFrmTypeCurve4>("CFrmTypeCurve4", [&](CFrmTypeCurve4& f) {
        f.nump_NearestCurve.UpButton();
        EXPECT_EQ(engine->iClosestCurve, 2);  // emphasised on the plot at once
        EXPECT_TRUE(engine->bRedrawCurves);
        f.Close();                            // closed without OK: the last one chosen stays
    });
    CFrmTypeCurve4 four(*engine);
    EXPECT_EQ(four.ShowDialog(), forms::DialogResult::Cancel);
    EXPECT_EQ(engine->iClosestCurve, 2);

    // The dual-porosity dialog changes the closest curve only on OK, and shows the late-time one.
    engine->iModel = 6;
    engine->iStage = 1;
    ASSERT_TRUE(engine->IsDualPorosity(6, 0));
    engine->iClosestCurve1 = 4;
    presenter->SetScriptFor<CFrmTypeCurve5>("CFrmTypeCurve5", [&](CFrmTypeCurve5& f) {
        EXPECT_EQ(f.lbl_TC_CurveValue1.GetText(), Label(5));
        f.nump_NearestCurve.UpButton();
        EXPECT_EQ(f.lbl_TC_CurveValue.GetText(), Label(4));
        EXPECT_EQ(engine->iClosestCurve, 2);
        f.btn_OK.PerformClick();
    });
    CFrmTypeCurve5 five(*engine);
    EXPECT_EQ(five.ShowDialog(), forms::DialogResult::OK);
    EXPECT_EQ(engine->iClosestCurve, 3);
    EXPECT_EQ(engine->iClosestCurve1, 4);
}

// The last-time group of the dual-porosity dialog takes the total-system curve as the early group
// takes the fissure curve; a late number past the shown curves is refused and neither changes.
TEST_F(NearestCurveTest, DualPorosityLateCurveIsConfirmedOrChangedOnOK) {
    FilterTwoToFour();
    engine->iModel = 6;
    engine->iStage = 1;
    engine->iClosestCurve = 3;
    engine->iClosestCurve1 = 1;
    presenter->SetScriptFor<CFrmTypeCurve5>("CFrmTypeCurve5", [&](CFrmTypeCurve5& f) {
        EXPECT_EQ(f.nump_NearestCurve1.Value(), 1.0);  // CD 2, the first shown curve
        EXPECT_EQ(f.lbl_TC_CurveValue1.GetText(), Label(2));
        f.nump_NearestCurve1.SetValue(5);
        EXPECT_EQ(f.lbl_TC_CurveValue1.GetText(), "ST_TC_ERROR9");
        f.btn_OK.PerformClick();
        EXPECT_FALSE(f.IsEnded());
        EXPECT_EQ(engine->iClosestCurve, 3);
        EXPECT_EQ(engine->iClosestCurve1, 1);
        f.nump_NearestCurve1.SetValue(2);
        f.nump_NearestCurve.SetValue(1);
        f.btn_OK.PerformClick();
    });
    CFrmTypeCurve5 five(*engine);
    EXPECT_EQ(five.ShowDialog(), forms::DialogResult::OK);
    EXPECT_TRUE(Refused());
    EXPECT_EQ(engine->iClosestCurve, 1);   // CD 2
    EXPECT_EQ(engine->iClosestCurve1, 2);  // CD 3
}

TEST_F(NearestCurveTest, McKinleyFamiliesShowTheirOrder) {
    engine->iMethod = 1;
    std::string order;
    presenter->SetScriptFor<CFrmTypeCurve4>("CFrmTypeCurve4", [&](CFrmTypeCurve4& f) {
        order = f.lbl_TypeCurves_Order2.GetText();
        f.btn_OK.PerformClick();
    });
    CFrmTypeCurve4 dlg(*engine);
    dlg.ShowDialog();
    EXPECT_EQ(order, "ST_TC_STRING3");
}

}  // namespace
}  // namespace korva::testing
