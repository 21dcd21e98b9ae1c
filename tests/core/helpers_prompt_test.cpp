// The missing-parameter prompt and its dialog: shown values, accepted and refused entries, the
// dialog without a window, and prompts asked from a worker thread.
#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

#include "core/CFrmGetParam1.h"
#include "core/CKorvaGlobalData.h"
#include "core/helpers_utils.h"
#include "platform/forms/dialog_presenter.h"
#include "platform/utils/CKorUtils.h"
#include "support/utils_fixture.h"

namespace korva {
namespace {

using forms::CScriptedDialogPresenter;
using forms::DialogResult;

// What the dialog showed when the script ran.
struct Shown {
    // The texts are copied while the dialog is open, so a test can compare them after the prompt
    // has returned.
    std::string caption, prompt, unit, value;
    int focus = 0;
};

// Prompts run against a scripted presenter: the test sets a script, calls the engine, and the
// script plays the user inside that call. The utility object is kept as a member so that tests can
// compare with its titles.
class HelpersPrompt : public ::testing::Test {
protected:
    void SetUp() override {
        utils = testing::MakeHelpersUtils();
        engine = std::make_unique<CKorvaGlobalData>(utils);
        presenter = std::make_shared<CScriptedDialogPresenter>();
        forms::SetDialogPresenter(presenter);
    }
    // The presenter is set globally, not per engine. Clearing it keeps a script, and the
    // references to test locals it may hold, from reaching the next test.
    void TearDown() override { forms::SetDialogPresenter(nullptr); }

    // Records what Load showed, then types each entry and presses OK; cancels when still open.
    void Script(std::vector<std::string> entries, Shown* shown = nullptr) {
        presenter->SetScriptFor<CFrmGetParam1>("CFrmGetParam1", [entries, shown](CFrmGetParam1& f) {
            // Taken before any entry is typed, so it holds what loading put in the fields. The
            // struct is written through a pointer and has to outlive the prompt.
            if (shown) *shown = {f.Caption(), f.lbl_Prompt.GetText(), f.lbl_Unit.GetText(),
                                 f.txt_ModelParamValue.GetText(), f.txt_ModelParamValue.iFocusCount};
            for (const auto& e : entries) {
                f.txt_ModelParamValue.EnterText(e);
                f.PressAccept();
                // An accepted entry closes the dialog, and the entries after it are not used. A
                // refused one leaves it open for the next. With an empty list the script only
                // looks and cancels.
                if (f.IsEnded()) return;
            }
            f.PressCancel();
        });
    }

    std::shared_ptr<test::FakeKeyUtils> utils;
    std::unique_ptr<CKorvaGlobalData> engine;
    std::shared_ptr<CScriptedDialogPresenter> presenter;
};

TEST_F(HelpersPrompt, ShownValueDependsOnTheParameter) {
    struct Case { int id; double current; const char* shown; const char* unit; };
    // The shown text is in user units: 1234.56789 doubles to 2469.13578 and is cut to 2469.136.
    // For 28 an internal 0 in Fahrenheit gives (0 - 32) / 1.8 = -17.77778, whatever the current
    // value; 92 likewise shows 0 and not 640.
    const Case cases[] = {
        {11, 0.0, "0", "mD"},             // permeability not yet known: an internal 0
        {11, 50.0, "100", "mD"},          // known permeability: its user value
        {11, 1234.56789, "2469.136", "mD"},  // seven significant digits
        {159, 4.0, "2", "psi"},           // the gauge error always shows its value
        {159, 0.0, "0", "psi"},
        {28, 100.0, "-17.77778", "degC"}, // any other title: the user value of an internal 0
        {92, 640.0, "0", "acres"},
    };
    for (const Case& c : cases) {
        Shown shown;
        Script({}, &shown);
        double value = c.current;
        EXPECT_FALSE(engine->bPromptforReservoirVariable(c.id, value)) << c.id;
        // The script cancels, so the caller's variable must come back unchanged.
        EXPECT_EQ(value, c.current);
        EXPECT_EQ(shown.value, c.shown) << c.id << " " << c.current;
        EXPECT_EQ(shown.unit, c.unit);
        EXPECT_EQ(shown.prompt, utils->titles[c.id].szTitleName);
        EXPECT_EQ(shown.focus, 1);
        // bGetParam stays true after a cancel; an accepted entry sets it to false.
        EXPECT_TRUE(engine->bGetParam);
        EXPECT_EQ(engine->igParameterID, c.id);
        EXPECT_EQ(engine->strHelpID, "125");
    }
}

TEST_F(HelpersPrompt, ValidEntryIsStoredInInternalUnits) {
    Script({"300"});
    double value = 0.0;
    EXPECT_TRUE(engine->bPromptforReservoirVariable(11, value));
    EXPECT_DOUBLE_EQ(value, 150.0);  // user unit is twice the internal one
    EXPECT_FALSE(engine->bGetParam);
    // fgParam carries the number between engine and dialog and already holds internal units, 300 /
    // 2 = 150.
    EXPECT_DOUBLE_EQ(engine->fgParam, 150.0);
    EXPECT_TRUE(presenter->Messages().empty());
}

TEST_F(HelpersPrompt, OutOfRangeEntryKeepsTheDialogOpenAndCancelLeavesTheValue) {
    Shown shown;
    int focusAfter = 0;
    bool stayedOpen = false;
    // Written out instead of using Script, because the state between the refused entry and the
    // cancel has to be checked.
    presenter->SetScriptFor<CFrmGetParam1>("CFrmGetParam1", [&](CFrmGetParam1& f) {
        f.txt_ModelParamValue.EnterText("500");  // 1000 internal: above the bound of 100
        f.PressAccept();
        stayedOpen = !f.IsEnded() && !f.bValidated;
        focusAfter = f.txt_ModelParamValue.iFocusCount;
        f.PressCancel();
    });
    double value = 4.0;
    EXPECT_FALSE(engine->bPromptforReservoirVariable(159, value));
    EXPECT_TRUE(stayedOpen);
    // The entry field gets the focus once on loading and once more after the refusal.
    EXPECT_EQ(focusAfter, 2);
    EXPECT_EQ(value, 4.0);
    EXPECT_TRUE(engine->bGetParam);
    // The refused number stays in fgParam while the caller's value is still 4, so only the return
    // value tells whether an entry was accepted.
    EXPECT_DOUBLE_EQ(engine->fgParam, 1000.0);  // the rejected entry
    const auto messages = presenter->Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, kMsgError);
    EXPECT_EQ(messages[0].caption, "ST_GENERAL_STRING2");
    EXPECT_EQ(messages[0].text, "Gauge error out of range");
}

TEST_F(HelpersPrompt, UnreadableEntryIsRefused) {
    // The first two entries each bring one message and leave the dialog open; then 4 is accepted
    // and doubles to 8.
    Script({"abc", "", "4"});
    double value = 0.0;
    EXPECT_TRUE(engine->bPromptforReservoirVariable(159, value));
    EXPECT_DOUBLE_EQ(value, 8.0);
    const auto messages = presenter->Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, "ST_UTILS_NOT_A_NUMBER");

    // An exponent without digits makes the whole entry unreadable; it is not taken as 1.5. Unlike
    // an entry out of range, it leaves fgParam at the current value.
    Script({"1.5e"});
    value = 3.0;
    EXPECT_FALSE(engine->bPromptforReservoirVariable(159, value));
    EXPECT_EQ(value, 3.0);
    EXPECT_DOUBLE_EQ(engine->fgParam, 3.0);  // nothing was read
}

// A comma is read only where it groups thousands; any other comma (a decimal comma, a stray one)
// is refused with the message of an entry that is no number, never dropped as a separator. With
// the real utility object, whose number reader takes .NET's group separators.
TEST_F(HelpersPrompt, CommaOnlyAsAThousandsSeparator) {
    // This engine is separate from the fixture's, but its dialogs run through the same presenter,
    // so Script still applies.
    test::UtilsFixture fx;
    CKorvaGlobalData e(fx.utils);
    auto ask = [&](const std::string& entry, double& value) {
        Script({entry});
        return e.bPromptforReservoirVariable(11, value);  // permeability, md in both unit systems
    };
    double value = 3.0;
    // An entry that is plainly no number supplies the message text the comma cases are compared
    // with, so the wording is not fixed here.
    ASSERT_FALSE(ask("abc", value));
    ASSERT_EQ(presenter->Messages().size(), 1u);
    const std::string notANumber = presenter->Messages()[0].text;

    struct Case {
        const char* entry;
        double accepted;  // 0: refused
    };
    // A comma must follow a group of one to three digits that does not start with 0 and must be
    // followed by groups of three, all before the decimal point. So "0,500" and "1234,567" are
    // refused. A sign, an exponent and outer blanks are allowed: " 2,000e-1 " is 2000 * 0.1 = 200.
    const Case cases[] = {
        {"12,5", 0},      {"0,5", 0},        {"0,500", 0},          {"1,5,0", 0},          {"1234,567", 0},
        {"1,2345", 0},    {"1.5,0", 0},      {"12,5e1", 0},         {"1,500", 1500},       {"12,345.5", 12345.5},
        {"123,456", 123456}, {" 2,000e-1 ", 200}, {"+1,000", 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // Messages pile up over the cases, so each case compares with the count before it: one
        // more when refused, none when accepted.
        const std::size_t shown = presenter->Messages().size();
        value = 3.0;
        EXPECT_EQ(ask(c.entry, value), c.accepted != 0);
        EXPECT_EQ(value, c.accepted != 0 ? c.accepted : 3.0);
        const auto messages = presenter->Messages();
        ASSERT_EQ(messages.size(), shown + (c.accepted != 0 ? 0u : 1u));
        if (c.accepted == 0) {
            EXPECT_EQ(messages.back().text, notANumber);
        }
    }
}

TEST_F(HelpersPrompt, HandlersWorkWithoutAWindow) {
    // Sets by hand what the prompt would otherwise set before it opens the dialog.
    engine->igParameterID = 11;
    engine->fgParam = 0.0;
    CFrmGetParam1 dialog(engine.get());
    dialog.txt_ModelParamValue.SetText("42");
    // Called without loading the dialog first. The entry is still converted and stored, 42 / 2 =
    // 21.
    dialog.btn_OK_Click();
    EXPECT_EQ(dialog.GetDialogResult(), DialogResult::OK);
    EXPECT_TRUE(dialog.bValidated);
    EXPECT_DOUBLE_EQ(engine->fgParam, 21.0);

    // Without an engine, loading leaves the label at its initial text, and OK ends as Cancel
    // because there is nowhere to store a number.
    CFrmGetParam1 orphan(nullptr);
    orphan.PerformLoad();
    EXPECT_EQ(orphan.lbl_Prompt.GetText(), "Prompt");
    orphan.btn_OK_Click();
    EXPECT_EQ(orphan.GetDialogResult(), DialogResult::Cancel);
    EXPECT_FALSE(orphan.bValidated);

    CFrmGetParam1 cancelled(engine.get());
    cancelled.btn_Cancel_Click();
    EXPECT_EQ(cancelled.GetDialogResult(), DialogResult::Cancel);
    EXPECT_FALSE(cancelled.bValidated);
}

TEST_F(HelpersPrompt, TextsComeFromTheDialogsStringTable) {
    CKorUtilsOptions options;
    options.szResourceFolder = std::string(KORVA_SOURCE_DIR) + "/resources";
    options.szConfigFolder = (std::filesystem::temp_directory_path() / "korva_helpers_prompt").string();
    auto real = std::make_shared<CKorUtils>(options);
    CKorvaGlobalData withTables(real);
    withTables.igParameterID = 11;
    CFrmGetParam1 dialog(&withTables);
    // Caption and OK text are emptied first, so the texts found afterwards must have been set by
    // loading.
    dialog.SetText("");
    dialog.btn_OK.SetText("");
    dialog.PerformLoad();
    EXPECT_EQ(dialog.Caption(), "Enter Model Parameter");
    EXPECT_EQ(dialog.btn_OK.GetText(), "&OK");
    EXPECT_EQ(dialog.btn_Cancel.GetText(), "&Cancel");
    EXPECT_EQ(dialog.FontName, "Calibri");
    EXPECT_EQ(dialog.btn_OK.FontSize, 11.0);
    EXPECT_EQ(withTables.strHelpID, "125");
}

// A presenter with a user-interface thread of its own: Invoke posts the call there and waits.
class ThreadedPresenter : public CScriptedDialogPresenter {
public:
    ThreadedPresenter() : ui_([this] { Run(); }) {}
    // The flag is set under the lock so that the waiting thread cannot miss it. The join has to
    // come before the members are destroyed, since the thread uses them, and destroying a joinable
    // std::thread ends the program.
    ~ThreadedPresenter() override {
        {
            std::lock_guard lock(m_);
            stop_ = true;
        }
        cv_.notify_all();
        ui_.join();
    }
    // The queued call refers to locals of this function, which is valid only because Invoke does
    // not return before the call is done. Called from the user-interface thread itself, it would
    // wait for ever.
    void Invoke(const std::function<void()>& call) override {
        std::mutex doneMutex;
        std::condition_variable doneCv;
        bool done = false;
        {
            std::lock_guard lock(m_);
            queue_.push_back([&] {
                call();
                // Notifying with the lock held keeps Invoke from returning, and destroying doneCv,
                // while notify_all is still running.
                std::lock_guard l(doneMutex);
                done = true;
                doneCv.notify_all();
            });
        }
        cv_.notify_all();
        std::unique_lock l(doneMutex);
        doneCv.wait(l, [&] { return done; });
    }
    std::thread::id UiThread() const { return ui_.get_id(); }

private:
    void Run() {
        std::unique_lock lock(m_);
        for (;;) {
            cv_.wait(lock, [&] { return stop_ || !queue_.empty(); });
            // Reached with an empty queue only after stop_ is set, so calls queued before the stop
            // are still run.
            if (queue_.empty()) return;
            auto call = std::move(queue_.front());
            queue_.pop_front();
            // The lock is released during the call so that other threads can queue work while a
            // dialog is open.
            lock.unlock();
            call();
            lock.lock();
        }
    }
    std::mutex m_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> queue_;
    bool stop_ = false;
    // Declared last on purpose of order: members are constructed in order of declaration, and the
    // thread starts using the mutex, the queue and the flag at once.
    std::thread ui_;
};

TEST_F(HelpersPrompt, WorkerThreadPromptRunsOnTheUserInterfaceThread) {
    auto threaded = std::make_shared<ThreadedPresenter>();
    forms::SetDialogPresenter(threaded);
    std::thread::id dialogThread;
    threaded->SetScriptFor<CFrmGetParam1>("CFrmGetParam1", [&](CFrmGetParam1& f) {
        dialogThread = std::this_thread::get_id();
        f.txt_ModelParamValue.EnterText("640");
        f.PressAccept();
    });
    double area = 0.0;
    bool accepted = false;
    std::thread::id workerThread;
    std::thread worker([&] {
        workerThread = std::this_thread::get_id();
        accepted = engine->bPromptforReservoirVariable(92, area);
    });
    // After the join the results can be read without a lock. The main thread is blocked here while
    // the dialog runs, so the dialog cannot depend on it.
    worker.join();
    EXPECT_TRUE(accepted);
    EXPECT_DOUBLE_EQ(area, 640.0);
    EXPECT_EQ(dialogThread, threaded->UiThread());
    EXPECT_NE(dialogThread, workerThread);

    // On the engine's own thread the dialog is shown directly.
    dialogThread = {};
    area = 0.0;
    EXPECT_TRUE(engine->bPromptforReservoirVariable(92, area));
    EXPECT_EQ(dialogThread, std::this_thread::get_id());
    // Puts the fixture's presenter back before the locals captured by the threaded script go out
    // of scope.
    forms::SetDialogPresenter(presenter);
}

}  // namespace
}  // namespace korva
