// Progress bar: thresholds, cancel, status text, nesting and the dialog thread.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/CKorvaGlobalData.h"
#include "core/progress_bar.h"

namespace korva {
namespace {

// The host's progress window: records what the dialog shows, on the dialog's thread.
class RecordingPresenter : public forms::IProgressPresenter {
public:
    // The call is recorded before the throw, so a window that fails to open still counts in opens.
    // The lock_guard releases the mutex as the exception leaves.
    void Open(const std::string& title) override {
        std::lock_guard lock(mutex);
        ++opens;
        captions.push_back(title);
        if (throwOnOpen) throw std::runtime_error("window failed");
    }
    void SetPercent(int percent) override {
        std::lock_guard lock(mutex);
        bars.push_back(percent);
    }
    void SetStatusText(const std::string& text) override {
        std::lock_guard lock(mutex);
        statuses.push_back(text);
    }
    void Close() override {
        std::lock_guard lock(mutex);
        ++closes;
    }

    // Guards the fields below: the dialog's thread writes them while the test's thread reads them.
    std::mutex mutex;
    int opens = 0;
    int closes = 0;
    bool throwOnOpen = false;
    std::vector<std::string> captions, statuses;
    std::vector<int> bars;
};

// The presenter is registered globally, so TearDown takes it out again even when an ASSERT ends a
// test early. The helpers lock the presenter's mutex and return copies, which lets a test compare
// values while a dialog is still running.
class ProgressBar : public ::testing::Test {
protected:
    void SetUp() override { forms::SetProgressPresenter(presenter); }
    void TearDown() override { forms::SetProgressPresenter(nullptr); }

    int Opens() {
        std::lock_guard lock(presenter->mutex);
        return presenter->opens;
    }
    int Closes() {
        std::lock_guard lock(presenter->mutex);
        return presenter->closes;
    }
    std::vector<int> Bars() {
        std::lock_guard lock(presenter->mutex);
        return presenter->bars;
    }

    std::shared_ptr<RecordingPresenter> presenter = std::make_shared<RecordingPresenter>();
    CKorvaGlobalData engine;
};

TEST_F(ProgressBar, ShownOnlyForLongLoopsAndOutsideTheProductionDataCalculation) {
    struct Case {
        int points;
        bool bCheckMin;
        bool pda;
        bool shown;
    };
    // With bCheckMin set, 499 points stay hidden and 500 are shown. Without it the count is
    // ignored, so even 0 points open a window. The pda flag hides the bar in both modes.
    const Case cases[] = {
        {499, true, false, false}, {500, true, false, true}, {10, false, false, true},
        {0, false, false, true},   {5000, true, true, false}, {5000, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.points << " points, bCheckMin " << c.bCheckMin << ", pda " << c.pda);
        // A new presenter for each row starts the counters at zero; otherwise opens and closes
        // would add up over the rows.
        presenter = std::make_shared<RecordingPresenter>();
        forms::SetProgressPresenter(presenter);
        engine.bDoingPDAECRCalc = c.pda;

        // True is expected for hidden bars too: the result tells the caller to carry on, not that
        // a window exists.
        EXPECT_TRUE(engine.CreateProgressBar("Calculating derivative", c.points, c.bCheckMin));
        EXPECT_EQ(Opens(), c.shown ? 1 : 0);
        EXPECT_EQ(engine.isProgressBarClosed(), !c.shown);
        EXPECT_TRUE(engine.UpDateProgressBar(0.42, c.bCheckMin));
        // Opening reports 0 first, then the fraction 0.42 arrives as 42 per cent.
        EXPECT_EQ(Bars(), c.shown ? (std::vector<int>{0, 42}) : std::vector<int>{});
        engine.CloseProgressBar(c.bCheckMin);
        EXPECT_EQ(Closes(), c.shown ? 1 : 0);
        EXPECT_TRUE(engine.isProgressBarClosed());
    }
}

TEST_F(ProgressBar, CancelClosesTheWindowAndStopsTheLoop) {
    ASSERT_TRUE(engine.CreateProgressBar("Superposition time", 2000, true));
    EXPECT_TRUE(engine.UpDateProgressBar(0.25, true));
    presenter->CancelPressed.Raise();  // the user's Cancel, on the host's thread

    // The calculation learns of the Cancel through the false result of its next update, so a loop
    // has to check that value.
    EXPECT_FALSE(engine.UpDateProgressBar(0.5, true));
    EXPECT_EQ(Closes(), 1);
    EXPECT_TRUE(engine.isProgressBarClosed());
    // The flag and the method differ here: isProgressBarClosed() is true after a Cancel, while the
    // value behind this pointer is false. One can't stand in for the other.
    EXPECT_FALSE(*engine.bIsProgressbarClosed);
    EXPECT_FALSE(engine.UpDateProgressBar(0.75, true));  // the loop keeps being told to stop
    engine.CloseProgressBar(true);
    EXPECT_EQ(Closes(), 1);
    // The updates with 0.5 and 0.75 came after the Cancel and leave no entry.
    EXPECT_EQ(Bars(), (std::vector<int>{0, 25}));
    presenter->CancelPressed.Raise();  // a late Cancel of a closed window changes nothing
    EXPECT_FALSE(*engine.bIsProgressbarClosed);

    // The next loop starts afresh.
    ASSERT_TRUE(engine.CreateProgressBar("next", 2000, true));
    // True again, so the earlier Cancel must not carry over into a new bar.
    EXPECT_TRUE(engine.UpDateProgressBar(0.5, true));
    engine.CloseProgressBar(true);
    EXPECT_EQ(Opens(), 2);
    EXPECT_EQ(Closes(), 2);
}

TEST_F(ProgressBar, SecondCreateClosesTheEarlierBarFirst) {
    ASSERT_TRUE(engine.CreateProgressBar("first", 800, true));
    ASSERT_TRUE(engine.CreateProgressBar("second", 900, true));  // must not wait for the user
    EXPECT_EQ(Opens(), 2);
    EXPECT_EQ(Closes(), 1);
    EXPECT_EQ(engine.iNumberOfData, 900);
    EXPECT_TRUE(engine.UpDateProgressBar(0.5, true));
    engine.CloseProgressBar(true);
    EXPECT_EQ(Closes(), 2);
    // Taken after the last Closes() call, because that helper locks the same non-recursive mutex
    // and would deadlock if called while this lock is held.
    std::lock_guard lock(presenter->mutex);
    EXPECT_EQ(presenter->captions, (std::vector<std::string>{"Progress Bar...", "Progress Bar..."}));
    EXPECT_EQ(presenter->statuses.front(), "0% Complete. 120 seconds remaining.");
}

TEST_F(ProgressBar, EngineGoingAwayClosesAnOpenBar) {
    {
        // No CloseProgressBar call follows; leaving the scope destroys the engine, and that alone
        // has to close the window.
        CKorvaGlobalData other;
        ASSERT_TRUE(other.CreateProgressBar("left open", 600, true));
        other.UpDateProgressBar(0.3, true);
    }
    EXPECT_EQ(Opens(), 1);
    EXPECT_EQ(Closes(), 1);
}

// An exception that left a std::thread's function would end the whole process. The failure is
// instead expected as text in szLastFailure(), while create and update still return true so the
// calculation can go on without a window.
TEST_F(ProgressBar, FailingWindowDoesNotHangOrEscapeTheThread) {
    presenter->throwOnOpen = true;
    ASSERT_TRUE(engine.CreateProgressBar("broken host", 600, true));
    EXPECT_NE(engine.pProgressBarCtrlControl->szLastFailure().find("window failed"), std::string::npos);
    EXPECT_TRUE(engine.UpDateProgressBar(0.5, true));
    engine.CloseProgressBar(true);
    EXPECT_TRUE(engine.isProgressBarClosed());
}

// The status line from elapsed and per cent done, with a clock the test moves.
TEST(ProgressDialog, StatusTextFromElapsedSeconds) {
    using namespace std::chrono;
    const auto t0 = CFrmProgressBarCtrl::Clock::time_point{} + hours(1);
    auto now = std::make_shared<CFrmProgressBarCtrl::Clock::time_point>(t0);
    // The lambda holds its own copy of the shared pointer, so assigning to *now moves the dialog's
    // clock.
    CFrmProgressBarCtrl dialog(std::make_shared<std::atomic<bool>>(false), [now] { return *now; });
    EXPECT_EQ(dialog.lblStatus, "0% Complete. 120 seconds remaining.");

    struct Case {
        milliseconds elapsed;
        int percent;
        std::string status;
    };
    // Remaining time is the projected total less the elapsed time: 10 s at 30% gives about 33 s,
    // less 10 leaves 23. The rows share one dialog and their order matters, since the last three
    // expect the text left by the 30% row.
    const Case cases[] = {
        {seconds(10), 50, "50% Complete. 10 seconds remaining."},
        {milliseconds(2500), 50, "50% Complete. 2 seconds remaining."},  // 2.5 s rounds to 2
        {milliseconds(3500), 50, "50% Complete. 4 seconds remaining."},  // 3.5 s rounds to 4
        {seconds(10), 30, "30% Complete. 23 seconds remaining."},        // 10 * 100 / 30 = 33
        {seconds(7), 100, "30% Complete. 23 seconds remaining."},        // 100: kept as it was
        {seconds(7), 0, "30% Complete. 23 seconds remaining."},
        {seconds(7), -1, "30% Complete. 23 seconds remaining."},
    };
    for (const auto& c : cases) {
        *now = t0 + c.elapsed;
        dialog.SetProgress(c.percent);
        EXPECT_EQ(dialog.lblStatus, c.status) << c.percent << "% after " << c.elapsed.count() << " ms";
        // The percentage is stored even when the text is kept, so -1 ends up here as well.
        EXPECT_EQ(dialog.iCurrentPcDone, c.percent);
    }
    // The last three rows, with 100, 0 and -1, leave the bar at 30.
    EXPECT_EQ(dialog.progressBar1Value, 30);
}

TEST(ProgressDialog, ShownDialogTakesCallsOnItsOwnThreadOnly) {
    auto presenter = std::make_shared<RecordingPresenter>();
    forms::SetProgressPresenter(presenter);
    // This test doesn't use the fixture, so it registers its own presenter and removes it at the
    // end.
    auto dialog = std::make_shared<CFrmProgressBarCtrl>(std::make_shared<std::atomic<bool>>(false));
    {
        CProgressBarThread thread;
        thread.Start(dialog, "message");
        EXPECT_TRUE(dialog->InvokeRequired());
        std::thread::id ranOn;
        // ranOn is captured by reference and read on the next line, which relies on Invoke
        // returning after the callback has run.
        EXPECT_TRUE(dialog->Invoke([&] { ranOn = std::this_thread::get_id(); }));
        EXPECT_NE(ranOn, std::this_thread::get_id());
        dialog->SetProgress(60);
    }  // the thread is closed and joined here
    EXPECT_TRUE(dialog->IsDisposed());
    // Once the dialog is disposed, Invoke has to report false.
    EXPECT_FALSE(dialog->Invoke([] {}));
    EXPECT_EQ(dialog->strProgressBarTitle, "message");
    // Read without the mutex, which is fine once the dialog's thread has been joined.
    EXPECT_EQ(presenter->bars, (std::vector<int>{0, 60}));
    forms::SetProgressPresenter(nullptr);
}

TEST(ProgressDialog, RoundsHalfToEven) {
    // Ties go to the even neighbour: 1.5 and 2.5 both give 2, and -1.5 gives -2. The values 2.4999
    // and 2.5001 lie just beside a tie and round to the nearest integer.
    const std::pair<double, long long> cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {2.4999, 2},
                                                  {2.5001, 3}, {-0.5, 0}, {-1.5, -2}, {7.0, 7}};
    for (auto [value, rounded] : cases) EXPECT_EQ(RoundHalfEven(value), rounded) << value;
}

}  // namespace
}  // namespace korva
