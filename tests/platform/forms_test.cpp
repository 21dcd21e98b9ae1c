/*
 * Exercises the forms layer without a real window: a sample dialog is shown through a replaceable
 * presenter, and single controls are driven directly. ShowDialog hands the form to the installed
 * presenter, which loads it, plays the script registered under the form's name, if there is one,
 * and gives back the result. The dialog and progress presenters are shared by the whole process,
 * so tests that install their own put the default back with a null pointer. Scripts must be
 * registered before ShowDialog, and handlers are attached before values are set, so that the
 * changes made during loading are counted as well.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/forms/dialog_presenter.h"
#include "platform/forms/progress_presenter.h"
#include "support/fake_key_utils.h"

namespace korva::forms {
namespace {

using test::FakeKeyUtils;

// A small dialog: an entry that OK validates, an option, a choice of two in a group, a list and a
// spin box; Load fills them, as dialogs do.
class CFrmSample : public Form {
public:
    Label lbl_Value{"lbl_Value"};
    TextBox txt_Value{"txt_Value"};
    CheckBox chk_Option{"chk_Option"};
    GroupBox gpb_Choice{"gpb_Choice"};
    RadioButton rdb_A{"rdb_A"};
    RadioButton rdb_B{"rdb_B"};
    ComboBox cmb_Stage{"cmb_Stage"};
    NumericUpDown nud_Count{"nud_Count"};
    Button btn_OK{"btn_OK"};
    Button btn_Cancel{"btn_Cancel"};

    // Not owned. It is used when the form loads, so it must outlive the ShowDialog call.
    IKorUtils* utils = nullptr;
    std::string accepted;
    // Each counter rises once per run of its handler, so a test can tell a real change from a
    // repeated assignment.
    int textChanges = 0, optionChanges = 0, stageChanges = 0, countChanges = 0, cancels = 0;

    // Only the controls in the list below join the form directly; the radio buttons go into the
    // group box and so stay out of the form's own control list. The help string is written later,
    // during loading, so the pointer must stay valid until then.
    CFrmSample(IKorUtils* u, std::string* engineHelpID) : Form("CFrmSample"), utils(u) {
        for (Control* c : std::initializer_list<Control*>{&lbl_Value, &txt_Value, &chk_Option, &gpb_Choice,
                                                          &cmb_Stage, &nud_Count})
            AddControl(*c);
        gpb_Choice.AddControl(rdb_A);
        gpb_Choice.AddControl(rdb_B);
        // The handlers capture this, so the form has to stay at one address. The Cancel handler
        // only counts; it sets no result itself.
        AddOkCancelButtons(btn_OK, [this] { Ok(); }, btn_Cancel, [this] { ++cancels; });
        BindHelpTopic(engineHelpID);
        txt_Value.TextChanged.Add({this, "txt"}, [this](Control&) { ++textChanges; });
        chk_Option.CheckedChanged.Add({this, "chk"}, [this](Control&) { ++optionChanges; });
        cmb_Stage.SelectedIndexChanged.Add({this, "cmb"}, [this](Control&) { ++stageChanges; });
        nud_Count.ValueChanged.Add({this, "nud"}, [this](Control&) { ++countChanges; });
    }

    // A result is set only on the path with a value. Refusing an empty entry leaves the dialog
    // without a result, and the user can correct the entry or cancel.
    void Ok() {
        if (txt_Value.GetText().empty()) {
            ShowMessageBox(kMsgError, "Input", "A value is needed.");
            return;  // stays open
        }
        accepted = txt_Value.GetText();
        SetDialogResult(DialogResult::OK);
    }

protected:
    // Runs inside ShowDialog, after the constructor has attached the handlers, so these
    // assignments raise change events. The tests expect one per control: for the option, false to
    // false is silent and false to true counts.
    void OnLoad() override {
        ApplyCommonSetUp(utils);
        SetHelpTopic("311");
        txt_Value.SetText("1.5");
        chk_Option.SetChecked(false);  // already false: no change
        chk_Option.SetChecked(true);
        for (const char* s : {"Early", "Middle", "Late"}) cmb_Stage.AddItem(s);
        cmb_Stage.SetSelectedIndex(0);
        nud_Count.SetValue(3);
        // Gives the scripted test a checked button to displace when it checks rdb_B.
        rdb_A.SetChecked(true);
        Form::OnLoad();
    }
};

class Dialogs : public testing::Test {
protected:
    // The fixture keeps its own pointer to the presenter so that tests can add scripts and read
    // back what was shown. A text key is the control's name plus ".Text"; the form's caption uses
    // the form's own name in the same way.
    void SetUp() override {
        presenter = std::make_shared<CScriptedDialogPresenter>();
        SetDialogPresenter(presenter);
        utils.keyFallback = FakeKeyUtils::KeyFallback::kNone;
        utils.SetText("CFrmSample", "CFrmSample.Text", "Sample Dialog");
        utils.SetText("CFrmSample", "btn_OK.Text", "&OK");
    }
    // Brings back the default presenter, so scripts and queued answers do not reach later tests.
    void TearDown() override { SetDialogPresenter(nullptr); }

    std::shared_ptr<CScriptedDialogPresenter> presenter;
    FakeKeyUtils utils;
    std::string strHelpID;
};

TEST_F(Dialogs, UnscriptedDialogLoadsThenCancels) {
    CFrmSample frm(&utils, &strHelpID);
    // No script is registered for this form, so it loads and ends with Cancel without any button
    // being pressed.
    EXPECT_EQ(frm.ShowDialog(), DialogResult::Cancel);
    EXPECT_EQ(presenter->ShownDialogs(), std::vector<std::string>{"CFrmSample"});
    // The common set-up: caption, fonts and localisation of the controls directly on the form.
    EXPECT_EQ(frm.Caption(), "Sample Dialog");
    EXPECT_EQ(frm.FontName, "Calibri");
    EXPECT_EQ(frm.btn_OK.FontName, "Calibri");
    EXPECT_EQ(frm.btn_OK.FontSize, 11.0);
    EXPECT_EQ(frm.btn_OK.GetText(), "&OK");
    EXPECT_EQ(frm.rdb_A.FontName, "");  // inside the group box, not top level
    // Equal sizes show that the set-up stops at the top level: going into the group box would add
    // rdb_A and rdb_B to the record.
    EXPECT_EQ(utils.localised.size(), frm.Controls().size());
    // SetHelpTopic writes through the pointer bound in the constructor as well as to the form's
    // own member.
    EXPECT_EQ(strHelpID, "311");
    EXPECT_EQ(frm.strHelpID, "311");
    // Handlers ran while Load set the values, once per real change.
    EXPECT_EQ(frm.textChanges, 1);
    EXPECT_EQ(frm.optionChanges, 1);
    EXPECT_EQ(frm.stageChanges, 1);
    EXPECT_EQ(frm.countChanges, 1);
    EXPECT_FALSE(frm.IsLoading());
    EXPECT_FALSE(frm.IsModal());
    EXPECT_EQ(frm.cancels, 0);  // nobody pressed Cancel: the window was just closed
}

TEST_F(Dialogs, EmptyCaptionTextKeepsTheCaption) {
    utils.ClearText("CFrmSample", "CFrmSample.Text");
    CFrmSample frm(&utils, &strHelpID);
    // Set before ShowDialog, as a caller would. The set-up during loading then finds an empty
    // caption text and must not overwrite this one.
    frm.SetText("Select Type Curve");
    frm.ShowDialog();
    EXPECT_EQ(frm.Caption(), "Select Type Curve");
}

TEST_F(Dialogs, ScriptedOkRunsTheOkHandler) {
    // The script runs after loading, so it replaces the "1.5" and the checked rdb_A that OnLoad
    // put there. PressAccept goes through the OK handler, which is why accepted ends as "2.75".
    presenter->SetScriptFor<CFrmSample>("CFrmSample", [](CFrmSample& f) {
        f.txt_Value.EnterText("2.75");
        f.rdb_B.SetChecked(true);
        f.PressAccept();
    });
    CFrmSample frm(&utils, &strHelpID);
    EXPECT_EQ(frm.ShowDialog(), DialogResult::OK);
    EXPECT_EQ(frm.accepted, "2.75");
    EXPECT_FALSE(frm.rdb_A.Checked());
    EXPECT_TRUE(frm.rdb_B.Checked());
    EXPECT_EQ(frm.cancels, 0);
}

TEST_F(Dialogs, ScriptedCancelRunsTheCancelHandler) {
    presenter->SetScriptFor<CFrmSample>("CFrmSample", [](CFrmSample& f) { f.btn_Cancel.PerformClick(); });
    CFrmSample frm(&utils, &strHelpID);
    // Checked before ShowDialog, when nothing has been localised yet, so both texts come from
    // AddOkCancelButtons.
    EXPECT_EQ(frm.btn_OK.GetText(), "&OK");
    EXPECT_EQ(frm.btn_Cancel.GetText(), "&Cancel");
    EXPECT_EQ(frm.ShowDialog(), DialogResult::Cancel);
    EXPECT_EQ(frm.cancels, 1);
    EXPECT_TRUE(frm.accepted.empty());
}

TEST_F(Dialogs, RefusedOkKeepsTheDialogOpenUntilCancel) {
    // Recorded inside the script, because by the time ShowDialog returns the dialog has ended
    // either way.
    bool openAfterOk = false;
    presenter->SetScriptFor<CFrmSample>("CFrmSample", [&](CFrmSample& f) {
        f.txt_Value.SetText("");
        f.btn_OK.PerformClick();
        openAfterOk = !f.IsEnded();
        f.PressCancel();
    });
    CFrmSample frm(&utils, &strHelpID);
    EXPECT_EQ(frm.ShowDialog(), DialogResult::Cancel);
    EXPECT_TRUE(openAfterOk);
    EXPECT_EQ(frm.cancels, 1);
    const auto messages = presenter->Messages();
    // Stops the test here if the count is wrong, since the next lines index the first message.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, kMsgError);
    EXPECT_EQ(messages[0].text, "A value is needed.");
}

TEST_F(Dialogs, DisabledOrHiddenButtonsIgnoreClicks) {
    presenter->SetScriptFor<CFrmSample>("CFrmSample", [](CFrmSample& f) {
        // The two obstacles are tried one at a time: Enabled is restored before the form is
        // hidden, so the second click can be stopped only by visibility. Loading has filled in
        // "1.5", so a click that got through would leave accepted non-empty and return OK.
        f.btn_OK.Enabled = false;
        f.PressAccept();
        f.btn_OK.Enabled = true;
        f.Visible = false;  // a hidden form's buttons cannot be pressed either
        f.btn_OK.PerformClick();
    });
    CFrmSample frm(&utils, &strHelpID);
    EXPECT_EQ(frm.ShowDialog(), DialogResult::Cancel);
    EXPECT_TRUE(frm.accepted.empty());
}

TEST_F(Dialogs, HostPresenterReceivesDialogsAndMessages) {
    struct HostPresenter : IDialogPresenter {
        int dialogs = 0, messages = 0, invokes = 0;
        // The sequence a host follows: enter the modal state, load, let a result be set, then
        // leave and return that result. Setting the result directly bypasses the form's OK
        // handler.
        DialogResult ShowDialog(Form& f) override {
            ++dialogs;
            f.BeginModal();
            f.PerformLoad();
            f.SetDialogResult(DialogResult::OK);
            return f.EndModal();
        }
        // The comma operator counts the message first and then returns true, which answers a
        // question with yes.
        bool ShowMessage(int, const std::string&, const std::string&) override { return ++messages, true; }
        void Invoke(const std::function<void()>& call) override { ++invokes, call(); }
    };
    auto host = std::make_shared<HostPresenter>();
    SetDialogPresenter(host);
    CFrmSample frm(&utils, &strHelpID);
    EXPECT_EQ(frm.ShowDialog(), DialogResult::OK);
    EXPECT_TRUE(ShowMessageBox(kMsgQuestion, "Q", "Go on?"));
    int ran = 0;
    Invoke([&] { ++ran; });
    EXPECT_EQ(host->dialogs, 1);
    EXPECT_EQ(host->messages, 1);
    EXPECT_EQ(host->invokes, 1);
    EXPECT_EQ(ran, 1);
    // It serves the utility library too: one object for both.
    std::shared_ptr<IMessagePresenter> asMessages = host;
    // This call raises the message count again, so the count of one is checked before it.
    EXPECT_TRUE(asMessages->ShowMessage(kMsgNotice, "", "x"));
    SetDialogPresenter(nullptr);
    // A null pointer does not leave the slot empty: a default presenter takes the host's place.
    EXPECT_NE(GetDialogPresenter(), host);
    EXPECT_NE(GetDialogPresenter(), nullptr);
}

TEST_F(Dialogs, QuestionsAreAnsweredAsQueuedThenByDefault) {
    // One answer is queued for two questions. The first uses it up, and the second falls back to
    // the default, which is no.
    presenter->QueueMessageAnswer(true);
    EXPECT_TRUE(ShowMessageBox(kMsgQuestion, "", "first"));
    EXPECT_FALSE(ShowMessageBox(kMsgQuestion2, "", "second"));
    EXPECT_TRUE(ShowMessageBox(kMsgNotice, "", "notice"));  // not a question: OK
    EXPECT_EQ(presenter->Messages().size(), 3u);
}

TEST(Controls, ChangeHandlersRunOnlyOnRealChange) {
    // Each control gets repeated or no-op assignments around one real change, so every counter
    // must stand at 1 before the list is cleared.
    int text = 0, checked = 0, index = 0, value = 0, track = 0;
    TextBox txt("txt");
    CheckBox chk("chk");
    ListBox lst("lst");
    NumericUpDown nud("nud");
    TrackBar trk("trk");
    txt.TextChanged.Add({nullptr, "t"}, [&](Control&) { ++text; });
    chk.CheckedChanged.Add({nullptr, "c"}, [&](Control&) { ++checked; });
    lst.SelectedIndexChanged.Add({nullptr, "l"}, [&](Control&) { ++index; });
    nud.ValueChanged.Add({nullptr, "n"}, [&](Control&) { ++value; });
    trk.ValueChanged.Add({nullptr, "k"}, [&](Control&) { ++track; });

    txt.SetText("a");
    txt.SetText("a");
    chk.SetChecked(false);
    chk.SetChecked(true);
    chk.SetChecked(true);
    lst.AddItem("0.1");
    lst.AddItem("0.2");
    lst.SetSelectedIndex(-1);  // already none
    lst.SetSelectedIndex(1);
    lst.SetSelectedIndex(1);
    // Two items give the valid indexes 0 and 1, with -1 for none. Index 2 returns false and leaves
    // 1 selected.
    EXPECT_FALSE(lst.SetSelectedIndex(2));  // outside: refused, nothing changes
    lst.SetText("0.2");                      // the selected item already
    nud.SetValue(0);                         // already 0
    nud.SetValue(4);
    nud.SetValue(4);
    // The limit is applied before the comparison: 12 becomes 10 and counts as a change, and the
    // following 10 equals the stored value and does not.
    trk.SetValue(12);  // clamped to 10
    trk.SetValue(10);
    EXPECT_EQ(text, 1);
    EXPECT_EQ(checked, 1);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(lst.SelectedIndex(), 1);
    EXPECT_EQ(lst.GetText(), "0.2");
    EXPECT_EQ(value, 1);
    EXPECT_EQ(track, 1);
    EXPECT_EQ(trk.Value(), 10);

    lst.ClearItems();  // a selection that disappears is a change
    EXPECT_EQ(lst.SelectedIndex(), -1);
    EXPECT_EQ(index, 2);
    // With nothing selected any more, clearing again raises no event.
    lst.ClearItems();
    EXPECT_EQ(index, 2);
}

TEST(Controls, NumericUpDownClampsLikeTheDecimalBox) {
    NumericUpDown nud("nud");
    nud.SetMaximum(10);
    nud.Increment = 2.5;
    nud.DecimalPlaces = 2;
    // One row of the table: an action, and the value and limits expected after it. The rows share
    // one box, so each starts from the state the row before left, and moving a row changes what
    // the later ones should expect.
    struct Step {
        const char* what;
        std::function<void()> act;
        double value, minimum, maximum;
    };
    const Step steps[] = {
        {"above the maximum", [&] { nud.SetValue(15); }, 10, 0, 10},
        {"below the minimum", [&] { nud.SetValue(-3); }, 0, 0, 10},
        {"typed number", [&] { nud.SetText(" 7.25 "); }, 7.25, 0, 10},
        {"typed beyond the range", [&] { nud.SetText("99"); }, 10, 0, 10},
        {"typed rubbish is ignored", [&] { nud.SetText("abc"); }, 10, 0, 10},
        {"up at the maximum stays", [&] { nud.UpButton(); }, 10, 0, 10},
        {"down by the increment", [&] { nud.DownButton(); }, 7.5, 0, 10},
        {"minimum above the value pulls it up", [&] { nud.SetMinimum(8); }, 8, 8, 10},
        {"maximum below the minimum lowers both", [&] { nud.SetMaximum(5); }, 5, 5, 5},
        {"minimum above the maximum raises it", [&] { nud.SetMinimum(6); }, 6, 6, 6},
    };
    // For example, after "up" stays at 10, "down" gives 10 - 2.5 = 7.5; a minimum of 8 then lifts
    // the value to 8, and a maximum of 5 pulls minimum and value down to 5.
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(nud.Value(), s.value) << s.what;
        EXPECT_EQ(nud.Minimum(), s.minimum) << s.what;
        EXPECT_EQ(nud.Maximum(), s.maximum) << s.what;
    }
    // The last row leaves 6, shown with the two decimal places set above.
    EXPECT_EQ(nud.GetText(), "6.00");
}

TEST(Controls, RadioButtonsInOneContainerKeepOneChecked) {
    GroupBox group("gpb");
    // The third button is never added to the group, so checking it must not affect the other two,
    // nor they it.
    RadioButton a("a"), b("b"), elsewhere("c");
    group.AddControl(a);
    group.AddControl(b);
    std::vector<std::string> order;
    // Every handler appends to one list, which shows the order across buttons: checking b first
    // reports a as unchecked, then b as checked. The cast holds because only radio buttons are
    // subscribed.
    for (RadioButton* r : {&a, &b, &elsewhere})
        r->CheckedChanged.Add({nullptr, "r"},
                              [&order](Control& c) { order.push_back(c.Name() + (static_cast<RadioButton&>(c).Checked() ? "+" : "-")); });
    a.SetChecked(true);
    elsewhere.SetChecked(true);
    b.SetChecked(true);
    EXPECT_FALSE(a.Checked());
    EXPECT_TRUE(b.Checked());
    EXPECT_TRUE(elsewhere.Checked());
    EXPECT_EQ(order, (std::vector<std::string>{"a+", "c+", "a-", "b+"}));
}

TEST(Controls, TextBoxLimitsTypingOnly) {
    TextBox txt("txt_Zwd");
    // The limit cuts typed text to its first 10 characters, here "0.12345678", while SetText
    // stores all 14.
    txt.MaxLength = 10;
    txt.EnterText("0.123456789012");
    EXPECT_EQ(txt.GetText(), "0.12345678");
    txt.SetText("0.123456789012");
    EXPECT_EQ(txt.GetText(), "0.123456789012");
}

TEST(Controls, ComboTextSelectsAMatchingItem) {
    ComboBox cmb("cmb");
    cmb.AddItem("0.1");
    cmb.AddItem("0.3");
    cmb.SetText("0.3");
    EXPECT_EQ(cmb.SelectedIndex(), 1);
    // Text that matches no item is kept as free text, and the earlier selection is dropped instead
    // of staying on "0.3".
    cmb.SetText("0.7");
    EXPECT_EQ(cmb.SelectedIndex(), -1);
    EXPECT_EQ(cmb.GetText(), "0.7");
    EXPECT_EQ(cmb.SelectedItem(), "");
}

TEST(Invoke, RunsCallsOneAtATimeAndMayNest) {
    SetDialogPresenter(nullptr);
    std::atomic<int> inside{0};
    std::atomic<int> most{0};
    // A plain int on purpose: 4 threads x 20 calls x 2 increments give 160 only if calls never
    // overlap.
    int total = 0;  // guarded by the serialisation alone
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&] {
            for (int k = 0; k < 20; ++k)
                Invoke([&] {
                    // Would be 2 or more if another thread's call were running at the same time;
                    // most keeps the highest figure seen.
                    const int now = ++inside;
                    most = std::max(most.load(), now);
                    ++total;
                    // Keeps the call open for a while, so that overlapping calls would have time
                    // to show up.
                    std::this_thread::sleep_for(std::chrono::microseconds(50));
                    // Runs while the outer call is still in progress on the same thread, so
                    // serialisation has to let a thread in again.
                    Invoke([&] { ++total; });  // a nested call does not deadlock
                    --inside;
                });
        });
    // All threads must finish before the totals are read and the captured locals go out of scope.
    for (auto& t : threads) t.join();
    EXPECT_EQ(most.load(), 1);
    EXPECT_EQ(total, 160);
}

TEST(Progress, DefaultShowsNothingAndPassesCancelOn) {
    SetProgressPresenter(nullptr);
    // The cast gives access to the state and the cancel button of the silent presenter; the
    // assertion stops the test if the default is of another type.
    auto presenter = std::dynamic_pointer_cast<CSilentProgressPresenter>(GetProgressPresenter());
    ASSERT_TRUE(presenter);
    // Atomic because the handler runs on the thread that presses Cancel, not on the test's thread.
    std::atomic<bool> cancelled{false};
    presenter->CancelPressed.Add({nullptr, "engine"}, [&] { cancelled = true; });
    presenter->Open("Calculating derivative");
    presenter->SetPercent(50);
    presenter->SetStatusText("50% Complete. 10 seconds remaining.");
    EXPECT_TRUE(presenter->IsOpen());
    EXPECT_EQ(presenter->Title(), "Calculating derivative");
    EXPECT_EQ(presenter->Percent(), 50);
    EXPECT_EQ(presenter->StatusText(), "50% Complete. 10 seconds remaining.");
    std::thread user([&] { presenter->PressCancel(); });  // the window's own thread
    // Joining first makes sure that the press has been handled before the flag is checked.
    user.join();
    EXPECT_TRUE(cancelled);
    presenter->Close();
    EXPECT_FALSE(presenter->IsOpen());
    // Counts openings rather than open windows, so closing does not lower it.
    EXPECT_EQ(presenter->OpenCount(), 1);

    auto host = std::make_shared<CSilentProgressPresenter>();
    SetProgressPresenter(host);
    EXPECT_EQ(GetProgressPresenter(), host);
    SetProgressPresenter(nullptr);
}

}  // namespace
}  // namespace korva::forms
