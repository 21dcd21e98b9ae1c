// The selection dialog (method, starting stage, default or own family file) and the two Zwd
// dialogs, driven as a user would through scripted answers.
#include "tc_fixture.h"
#include "typecurves/family_file.h"
#include "typecurves/selection_dialogs.h"

namespace korva::testing {
namespace {

// A family file of one curve and two points, with derivatives.
std::vector<std::string> OneCurve(const std::string& header) { return {header, "1", "10", "a", "1", "2", "a", "1", "2"}; }

class TCSelection : public TCTest {
protected:
    void SetUp() override {
        TCTest::SetUp();
        SetTypeCurveFolder(folder.path().string());
    }
    void Open(CFrmTypeCurve& dlg, int model) {
        layer().ResModel.iModelType = model;
        engine->Reservoir.iWellOrientation = model > 1000 ? 1 : 0;
        dlg.BeginModal();
        dlg.PerformLoad();
    }
    bool HasMessage(int kind, const std::string& key) {
        for (const auto& m : utils->messages)
            if (m.first == kind && m.second == key) return true;
        return false;
    }
    void ScriptZwdList(int position) {
        presenter->SetScriptFor<CFrmTypeCurve6>("CFrmTypeCurve6", [position](CFrmTypeCurve6& d) {
            d.lst_ZwdValue.SetSelectedIndex(position);
            d.btn_OK.PerformClick();
        });
    }

    TCFolder folder;
};

TEST_F(TCSelection, HorizontalWellDefaultFileWithZwdFromTheList) {
    folder.Write("horznfld.t3j", OneCurve("12 1 2 0 2 0.3"));
    ScriptZwdList(2);
    CFrmTypeCurve dlg(*engine);
    Open(dlg, 1002);
    EXPECT_EQ(dlg.Caption(), "ST_TC_TITLE1");
    EXPECT_EQ(engine->strHelpID, "311");
    EXPECT_EQ(dlg.lbl_Radial_Homogenous.GetText(), "ST_HORIZONTAL_MODEL2");
    EXPECT_EQ(dlg.lst_TypeCurveMethod.Items(), (std::vector<std::string>{"ST_TC_METHOD10", "ST_TC_METHOD9"}));
    // the first position is method 1, whose stages are shown
    EXPECT_EQ(engine->iMethod, 1);
    EXPECT_EQ(dlg.lst_TypeCurve_Starting.Items(),
              (std::vector<std::string>{"ST_TC_NFVAR", "ST_TC_RADHOMOG", "ST_TC_BOUND"}));
    EXPECT_TRUE(dlg.rdb_Default_TypeCurve.Checked());

    dlg.btnOK.PerformClick();
    EXPECT_EQ(dlg.GetDialogResult(), forms::DialogResult::OK);
    EXPECT_EQ(engine->iZwd, 3.0);
    EXPECT_EQ(engine->fZwd, 0.3);
    EXPECT_EQ(engine->szFileName, (folder.path() / "horznfld.t3j").string());
    EXPECT_EQ(engine->FileInfo1.szFilename, engine->szFileName);
    ASSERT_TRUE(engine->lpTCFamilyTPR);
    EXPECT_EQ(engine->iTCModel, 12);
    EXPECT_EQ(engine->iFirstStage, 0);
    EXPECT_FALSE(engine->bUserSelected);
    EXPECT_EQ(presenter->ShownDialogs(), std::vector<std::string>{"CFrmTypeCurve6"});

    // the second position is method 0: no Zwd asked
    folder.Write("horznflf.tck", OneCurve("13 1 2 0 2 L"));
    CFrmTypeCurve again(*engine);
    Open(again, 1002);
    again.lst_TypeCurveMethod.SetSelectedIndex(1);
    EXPECT_EQ(engine->iMethod, 0);
    EXPECT_EQ(again.lst_TypeCurve_Starting.Items().front(), "ST_TC_NFFIXED");
    again.btnOK.PerformClick();
    EXPECT_EQ(again.GetDialogResult(), forms::DialogResult::OK);
    EXPECT_EQ(engine->iTCModel, 13);
    EXPECT_EQ(presenter->ShownDialogs().size(), 1u);
}

TEST_F(TCSelection, DefaultFileMissingOrUnreadableKeepsTheDialogOpen) {
    CFrmTypeCurve dlg(*engine);
    Open(dlg, 1);
    EXPECT_EQ(dlg.lbl_Radial_Homogenous.GetText(), "ST_VERTICAL_MODEL1");
    dlg.btnOK.PerformClick();
    EXPECT_EQ(dlg.GetDialogResult(), forms::DialogResult::None);
    EXPECT_TRUE(HasMessage(kMsgError, "ST_TC_ERROR7"));

    // a file of another family under the default name
    folder.Write("RADHOMOG.TCH", OneCurve("2 1 2 0 2"));
    dlg.btnOK.PerformClick();
    EXPECT_EQ(dlg.GetDialogResult(), forms::DialogResult::None);
    EXPECT_TRUE(HasMessage(kMsgError, "ST_TC_ERROR20"));
    EXPECT_EQ(dlg.szError, "ST_TC_ERROR20");
    EXPECT_FALSE(engine->lpTCFamilyTPR);

    // the right one, found without regard to case
    folder.Write("RADHOMOG.TCH", OneCurve("1 1 2 0 2"));
    dlg.btnOK.PerformClick();
    EXPECT_EQ(dlg.GetDialogResult(), forms::DialogResult::OK);
    EXPECT_EQ(engine->iPdCurves, 1);
}

TEST_F(TCSelection, OwnFileChosenAtOnceWhenTheUserChoiceIsChecked) {
    const std::string own = folder.Write("my family.t7p", OneCurve("14 1 2 0 2 L"));
    presenter->SetOpenFileScript([own](const forms::OpenFileRequest&) { return own; });
    presenter->SetScriptFor<CFrmTypeCurve7>("CFrmTypeCurve7", [](CFrmTypeCurve7& d) {
        d.txt_ZwdValue.EnterText("0.65");
        d.btn_OK.PerformClick();
    });
    CFrmTypeCurve dlg(*engine);
    Open(dlg, 1003);
    EXPECT_TRUE(dlg.bSelected);
    dlg.rdb_UserSelected_TypeCurve.SetChecked(true);
    EXPECT_EQ(dlg.GetDialogResult(), forms::DialogResult::OK);
    EXPECT_TRUE(engine->bUserSelected);
    EXPECT_EQ(engine->FileInfo1.szFilename, own);
    EXPECT_EQ(engine->fZwd, 0.65);
    ASSERT_EQ(presenter->OpenFileRequests().size(), 1u);
    EXPECT_EQ(presenter->OpenFileRequests()[0].fileName, "*.t?p");

    // opened again with the user's choice: OK asks for the file; a cancelled file dialog or
    // Zwd entry leaves the dialog open
    presenter->SetOpenFileScript([](const forms::OpenFileRequest&) { return std::nullopt; });
    CFrmTypeCurve again(*engine);
    Open(again, 1003);
    EXPECT_FALSE(again.bSelected);
    EXPECT_TRUE(again.rdb_UserSelected_TypeCurve.Checked());
    again.btnOK.PerformClick();
    EXPECT_EQ(again.GetDialogResult(), forms::DialogResult::None);
    presenter->SetOpenFileScript([own](const forms::OpenFileRequest&) { return own; });
    presenter->ClearScripts();
    again.btnOK.PerformClick();
    EXPECT_EQ(again.GetDialogResult(), forms::DialogResult::None);
}

TEST_F(TCSelection, McKinleyStartsAtItsFirstStage) {
    CFrmTypeCurve dlg(*engine);
    Open(dlg, 1);
    dlg.lst_TypeCurveMethod.AddItem("second");  // model 1 lists one method; give the list a McKinley position
    dlg.lst_TypeCurveMethod.SetSelectedIndex(1);
    EXPECT_EQ(engine->iMethod, 1);
    EXPECT_EQ(dlg.lst_TypeCurve_Starting.Items(),
              (std::vector<std::string>{"ST_TC_MCKINLEY1", "ST_TC_MCKINLEY2"}));
    dlg.lst_TypeCurve_Starting.SetSelectedIndex(1);
    EXPECT_EQ(dlg.lst_TypeCurve_Starting.SelectedIndex(), 0);
    EXPECT_EQ(engine->iStage, 0);
    EXPECT_TRUE(HasMessage(kMsgNotice, "ST_TC_ERROR16"));

    // another model's second stage is kept
    utils->messages.clear();
    CFrmTypeCurve other(*engine);
    Open(other, 4);
    other.lst_TypeCurveMethod.SetSelectedIndex(1);
    other.lst_TypeCurve_Starting.SetSelectedIndex(2);
    EXPECT_EQ(engine->iStage, 2);
    EXPECT_TRUE(utils->messages.empty());
    folder.Write("faults.tcb", OneCurve("1 1 2 4 2"));
    other.btnOK.PerformClick();
    EXPECT_EQ(other.GetDialogResult(), forms::DialogResult::OK);
    EXPECT_EQ(engine->iFirstStage, 2);
    EXPECT_EQ(engine->iMethod, 1);
}

TEST_F(TCSelection, ModelWithoutMethodAndCancel) {
    CFrmTypeCurve dlg(*engine);
    Open(dlg, 5);
    EXPECT_TRUE(dlg.lst_TypeCurveMethod.Items().empty());
    EXPECT_TRUE(dlg.lst_TypeCurve_Starting.Items().empty());
    dlg.btnOK.PerformClick();
    EXPECT_EQ(dlg.GetDialogResult(), forms::DialogResult::None);
    EXPECT_TRUE(HasMessage(kMsgError, "ST_TC_FAMILY_ERROR6"));

    CFrmTypeCurve cancelled(*engine);
    Open(cancelled, 6);
    EXPECT_EQ(engine->iMethod, 1);  // model 6 selects its second method
    cancelled.lst_TypeCurveMethod.SetSelectedIndex(0);
    cancelled.btnCancel.PerformClick();
    EXPECT_EQ(cancelled.GetDialogResult(), forms::DialogResult::Cancel);
    EXPECT_EQ(engine->iMethod, 0);  // what the handlers set stays
}

TEST_F(TCSelection, InterferencePeriodOnAHorizontalWell) {
    SetTestClass(2);
    folder.Write("eifnt.tce", OneCurve("6 1 2 0 2"));
    CFrmTypeCurve dlg(*engine);
    Open(dlg, 1002);
    EXPECT_EQ(dlg.lst_TypeCurveMethod.Items(), std::vector<std::string>{"ST_TC_METHOD3"});
    EXPECT_EQ(engine->iMethod, 0);
    EXPECT_EQ(dlg.lst_TypeCurve_Starting.Items(), std::vector<std::string>{"ST_TC_INTERFER"});
    dlg.btnOK.PerformClick();
    EXPECT_EQ(dlg.GetDialogResult(), forms::DialogResult::OK);
    EXPECT_TRUE(presenter->ShownDialogs().empty());  // no Zwd
    EXPECT_EQ(engine->iTCModel, 6);
}

// The production-data file is named by the production-data area; here the test names it.
TEST_F(TCSelection, ProductionDataFamilies) {
    engine->bgDoingPDATypecurves = true;
    engine->igPDATC = 8;  // finite conductivity: family 6 (model 7)
    engine->FileInfo1.szFilename = folder.Write("FINCON3,TCAG7", OneCurve("7 1 2 0 2 FCD"));
    CFrmTypeCurve dlg(*engine);
    Open(dlg, 4);
    EXPECT_EQ(dlg.lst_TypeCurveMethod.Items(), std::vector<std::string>{"ST_PLOT_TITLE21"});
    ASSERT_EQ(dlg.lst_TypeCurve_Starting.ItemCount(), 10);
    EXPECT_EQ(dlg.GetDialogResult(), forms::DialogResult::None);
    dlg.lst_TypeCurve_Starting.SetSelectedIndex(2);  // FCD = 30
    engine->iPdCurves = 2;
    dlg.btnOK.PerformClick();
    EXPECT_EQ(dlg.GetDialogResult(), forms::DialogResult::OK);
    EXPECT_EQ(dlg.iPicked, 3);
    EXPECT_EQ(engine->iStage, 0);
    EXPECT_EQ(engine->iFirstStage, 0);
    EXPECT_EQ(engine->iPdCurves, 1);
    EXPECT_EQ(engine->iTCModel, 7);

    // another model: the family is read while the dialog loads, and the dialog is hidden
    engine->igPDATC = 1;  // family 1 (model 1)
    engine->FileInfo1.szFilename = folder.Write("RADHOMOG.TCAG1", OneCurve("1 1 2 0 2"));
    CFrmTypeCurve other(*engine);
    Open(other, 1);
    EXPECT_EQ(other.GetDialogResult(), forms::DialogResult::OK);
    EXPECT_FALSE(other.Visible);
    EXPECT_EQ(other.iPicked, 0);
    EXPECT_EQ(engine->iTCModel, 1);
    // a file that does not fit keeps it open with the reader's message
    engine->FileInfo1.szFilename = folder.Write("RADHOMOG.TCAG1", OneCurve("7 1 2 0 2"));
    CFrmTypeCurve refused(*engine);
    Open(refused, 1);
    EXPECT_EQ(refused.GetDialogResult(), forms::DialogResult::None);
    EXPECT_TRUE(HasMessage(kMsgError, "ST_TC_ERROR20"));
}

TEST_F(TCSelection, ZwdList) {
    struct Case {
        int model;
        double stored;
        int entries;
        int selected;
    };
    const Case cases[] = {{1003, 9, 9, 8}, {1004, 5, 9, 4}, {1001, 2, 5, 1}, {1002, 8, 5, 4}, {1001, 0, 5, 0}};
    for (const Case& c : cases) {
        engine->iModel = c.model;
        engine->iZwd = c.stored;
        CFrmTypeCurve6 d(*engine);
        d.BeginModal();
        d.PerformLoad();
        EXPECT_EQ(d.Caption(), "ST_TC_TITLE8");
        ASSERT_EQ(d.lst_ZwdValue.ItemCount(), c.entries);
        EXPECT_EQ(d.lst_ZwdValue.Items()[0], "0.1");
        EXPECT_EQ(d.lst_ZwdValue.Items().back(), c.entries == 9 ? "0.9" : "0.5");
        EXPECT_EQ(d.lst_ZwdValue.SelectedIndex(), c.selected) << c.model;
    }
    // OK with nothing selected takes the first entry; Cancel writes nothing
    engine->iModel = 1001;
    engine->iZwd = 4;
    engine->fZwd = 0.4;
    CFrmTypeCurve6 d(*engine);
    d.BeginModal();
    d.PerformLoad();
    d.lst_ZwdValue.SetSelectedIndex(4);
    d.btn_Cancel.PerformClick();
    EXPECT_EQ(d.GetDialogResult(), forms::DialogResult::Cancel);
    EXPECT_EQ(engine->iZwd, 4);
    EXPECT_EQ(engine->fZwd, 0.4);
    CFrmTypeCurve6 none(*engine);
    none.BeginModal();
    none.PerformLoad();
    none.lst_ZwdValue.SetSelectedIndex(-1);
    none.btn_OK.PerformClick();
    EXPECT_EQ(engine->iZwd, 1);
    EXPECT_DOUBLE_EQ(engine->fZwd, 0.1);
}

TEST_F(TCSelection, ZwdEntry) {
    const std::pair<const char*, double> cases[] = {{"1.5", 0.5}, {"-0.2", 0.5}, {"abc", 0.5}, {"1", 1.0},
                                                    {" 0.25 ", 0.25}, {"0", 0.0}, {"0,3", 0.5}, {"", 0.5},
                                                    {"0,1", 0.5}};  // a decimal comma is no number
    for (auto [text, zwd] : cases) {
        engine->fZwd = 0.123;
        CFrmTypeCurve7 d(*engine);
        d.BeginModal();
        d.PerformLoad();
        EXPECT_EQ(d.Caption(), "ST_TC_TITLE9");
        EXPECT_EQ(d.txt_ZwdValue.GetText(), "0.12");
        EXPECT_EQ(d.txt_ZwdValue.MaxLength, 10);
        d.txt_ZwdValue.SetText(text);
        d.btn_OK.PerformClick();
        EXPECT_EQ(d.GetDialogResult(), forms::DialogResult::OK);
        EXPECT_DOUBLE_EQ(engine->fZwd, zwd) << text;
    }
    engine->fZwd = 0.3;
    engine->iZwd = 3;
    CFrmTypeCurve7 d(*engine);
    d.BeginModal();
    d.PerformLoad();
    d.txt_ZwdValue.SetText("0.9");
    d.btn_Cancel.PerformClick();
    EXPECT_EQ(engine->fZwd, 0.3);
    EXPECT_EQ(engine->iZwd, 3);
}

}  // namespace
}  // namespace korva::testing
