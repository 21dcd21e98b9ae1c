// The curve-filter dialog on a family read from a file written by the test.
#include "core/records_plot.h"
#include "tc_fixture.h"
#include "typecurves/curve_filter_dialog.h"

namespace korva::testing {
namespace {

class TCFilterDialog : public TCTest {
protected:
    void SetUp() override {
        TCTest::SetUp();
        engine->iModel = 1;
    }
    // Six curves labelled CD = 1, 10, 100 (twice each) and S = 0, 5, 0, 5, 0, 5.
    void LoadFamily(const std::string& names, const std::string& name = "family.tch") {
        std::vector<std::string> l{"1 6 2 0 1 " + names, "1", "10"};
        const char* cd[] = {"1", "1", "10", "10", "100", "100"};
        const char* s[] = {"0", "5", "0", "5", "0", "5"};
        for (int c = 0; c < 6; ++c) {
            l.push_back(std::string(cd[c]) + "," + s[c]);
            l.push_back("1");
            l.push_back("2");
        }
        engine->FileInfo1.szFilename = folder.Write(name, l);
        ASSERT_EQ(engine->iTCImport(true), "");
    }
    void Open(CFrmTypeCurve11& d) {
        d.BeginModal();
        d.PerformLoad();
    }
    int Shown() {
        int n = 0;
        engine->TCEnumDisplayedCurves(n);
        return n;
    }
    TCFolder folder;
};

TEST_F(TCFilterDialog, RowsFollowTheLabelNames) {
    LoadFamily("CD,S");
    CFrmTypeCurve11 d(*engine);
    Open(d);
    EXPECT_EQ(d.Caption(), "ST_TC_TITLE11");
    EXPECT_EQ(engine->strHelpID, "311");
    EXPECT_EQ(d.iShownRows(), 2);
    EXPECT_EQ(d.lbl_Label1.GetText(), "CD");
    EXPECT_EQ(d.lbl_Label2.GetText(), "S");
    EXPECT_FALSE(d.lbl_Label3.Visible || d.cmb_From3.Visible || d.cmb_Skip3.Enabled);
    EXPECT_EQ(d.cmb_From1.Items(), (std::vector<std::string>{"1", "10", "100"}));
    EXPECT_EQ(d.cmb_To2.Items(), (std::vector<std::string>{"0", "5"}));
    EXPECT_EQ(d.cmb_Skip1.Items(), (std::vector<std::string>{"ST_TCFILTER_SHOWALL", "ST_TCFILTER_SKIP1",
                                                              "ST_TCFILTER_SKIP2", "ST_TCFILTER_SHOWONLY"}));
    EXPECT_EQ(d.cmb_From1.SelectedIndex(), 0);
    EXPECT_EQ(d.cmb_To1.SelectedIndex(), 2);
    EXPECT_EQ(d.cmb_Skip1.SelectedIndex(), 0);
    // show all: From and To cannot be used
    EXPECT_FALSE(d.cmb_From1.Enabled || d.cmb_To1.Enabled);
    d.cmb_Skip1.SetSelectedIndex(3);
    EXPECT_TRUE(d.cmb_From1.Enabled && d.cmb_To1.Enabled);
    EXPECT_TRUE(d.cmb_Skip2.Enabled);

    // no label names: one row named by the curve value
    engine->iNumLabelNames = 0;
    CFrmTypeCurve11 none(*engine);
    Open(none);
    EXPECT_EQ(none.iShownRows(), 1);
    EXPECT_EQ(none.lbl_Label1.GetText(), "ST_TCFILTER_CURVEVALUE");
    EXPECT_FALSE(none.cmb_Skip2.Visible);
}

TEST_F(TCFilterDialog, ApplyOkAndClose) {
    LoadFamily("CD,S");
    engine->rcTCRect = TCRECT{1, 2, 3, 4};
    engine->bResetScales = true;
    CFrmTypeCurve11 d(*engine);
    Open(d);
    d.cmb_Skip2.SetSelectedIndex(3);  // S between 5 and 5
    d.cmb_From2.SetSelectedIndex(1);
    d.cmb_To2.SetSelectedIndex(1);
    d.btn_Apply.PerformClick();
    EXPECT_EQ(d.GetDialogResult(), forms::DialogResult::None);
    EXPECT_EQ(engine->aiFilterSkipIndex[1], 3);
    EXPECT_EQ(engine->aiFilterFromIndex[1], 1);
    EXPECT_EQ(Shown(), 3);
    EXPECT_TRUE(engine->bRedrawCurves);
    EXPECT_FALSE(engine->bResetScales);
    EXPECT_EQ(engine->rcTCRect.right, 3);

    d.cmb_Skip1.SetSelectedIndex(1);  // CD positions 0 and 2: 1 and 100
    d.btn_Close.PerformClick();
    EXPECT_EQ(d.GetDialogResult(), forms::DialogResult::Cancel);
    EXPECT_EQ(engine->aiFilterSkipIndex[0], 0);  // not applied
    EXPECT_EQ(engine->aiFilterSkipIndex[1], 3);  // applied before stays

    CFrmTypeCurve11 ok(*engine);
    Open(ok);
    EXPECT_EQ(ok.cmb_Skip2.SelectedIndex(), 3);
    ok.cmb_Skip1.SetSelectedIndex(1);
    ok.btn_Ok.PerformClick();
    EXPECT_EQ(ok.GetDialogResult(), forms::DialogResult::OK);
    EXPECT_EQ(Shown(), 4);  // a skip match shows a curve whatever S says
}

TEST_F(TCFilterDialog, AutoUpdateAndProductionDataFiles) {
    LoadFamily("CD,S", "FINCON3,TCAG7");
    const int g = engine->AddNewGraph(8, 0);
    ASSERT_GE(g, 0);
    engine->iCurrentPlot = g;
    auto graph = engine->GraphAt(g);
    graph->iFlags |= kPlotResultsShown;
    CFrmTypeCurve11 d(*engine);
    Open(d);
    EXPECT_FALSE(d.cmb_Skip2.Enabled);  // one conductivity value per file
    EXPECT_TRUE(d.chk_AutoUpdate.Checked());
    EXPECT_TRUE(graph->iFlags & kPlotResultsShown);  // opening changes nothing
    d.chk_AutoUpdate.SetChecked(false);
    EXPECT_FALSE(engine->bUpdateTCInRealTime);
    EXPECT_FALSE(graph->iFlags & kPlotResultsShown);

    LoadFamily("CD,S", "FINCON10,TCAG7");
    CFrmTypeCurve11 all(*engine);
    Open(all);
    EXPECT_TRUE(all.cmb_Skip2.Enabled);
    EXPECT_FALSE(all.chk_AutoUpdate.Checked());
}

}  // namespace
}  // namespace korva::testing
