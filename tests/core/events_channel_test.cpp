// Host event channel: multicast rules on real events, value-returning events, thread safety.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/KorvaneEvent.h"
#include "core/host_answers.h"

namespace korva {
namespace {

// Subscribes lambdas to the static KorvaneEvent lists, raises the events and checks what the
// handlers saw and what came back. A handler is identified by an owner address and a name; a raise
// runs handlers in the order they were added, the last result is the answer, and an exception ends
// the round. The fHost and bHost helpers wrap such a raise and turn a missing answer into the
// caller's own value or false.
class EventsChannel : public ::testing::Test {
protected:
    void SetUp() override { KorvaneEvent::ClearAllHandlers(); }
    // Handlers capture test locals and the fixture by reference; left in the static lists, they
    // would refer to dead objects when a later test raises the event.
    void TearDown() override { KorvaneEvent::ClearAllHandlers(); }
    // Only the address counts. The value is never read.
    int host = 0;  // owner identity of the test's handlers
};

TEST_F(EventsChannel, RaiseWithoutHandlersAnswersNothing) {
    EXPECT_FALSE(KorvaneEvent::RaiseUpdatePlotEvent(nullptr, nullptr));
    EXPECT_FALSE(KorvaneEvent::RaiseDoDeleteAnalysisPlotsEvent(nullptr, nullptr));
    EXPECT_FALSE(KorvaneEvent::RaiseAnalysisPlotEvent(nullptr, false, -1));
    // An empty optional lets the caller tell no answer at all from a handler that answered with
    // some text.
    EXPECT_FALSE(KorvaneEvent::GetLastFileImportFolder(nullptr, nullptr).has_value());
    LayerViscosityEventArgs visc;
    EXPECT_FALSE(KorvaneEvent::RaiseGetLayerViscosityEvent(nullptr, &visc));
    // With nobody to write to it, the answer object keeps its starting value.
    EXPECT_EQ(visc.dLayerViscosity, 0.0);
}

TEST_F(EventsChannel, LastHandlerResultWins) {
    KorvaneEvent::add_AnalysisPlotEvent({&host, "yes"}, [](void*, bool, int) { return true; });
    KorvaneEvent::add_AnalysisPlotEvent({&host, "no"}, [](void*, bool, int) { return false; });
    // Results are not combined: the earlier true is lost because the later handler says false.
    EXPECT_FALSE(KorvaneEvent::RaiseAnalysisPlotEvent(nullptr, false, -1));
    KorvaneEvent::remove_AnalysisPlotEvent({&host, "no"});
    // Once the later handler is gone, the first one is the last again and its true comes through.
    EXPECT_TRUE(KorvaneEvent::RaiseAnalysisPlotEvent(nullptr, false, -1));

    KorvaneEvent::add_GetLastFileImportFolderEvent({&host, "a"}, [](void*, EventArgs*) { return std::string("/a"); });
    KorvaneEvent::add_GetLastFileImportFolderEvent({&host, "b"}, [](void*, EventArgs*) { return std::string("/b"); });
    EXPECT_EQ(KorvaneEvent::GetLastFileImportFolder(nullptr, nullptr), std::optional<std::string>("/b"));
}

TEST_F(EventsChannel, DoubleSubscriptionAndRemovalOfTheLastOccurrence) {
    std::string calls;
    // The returned lambda outlives this call, so it copies the mark pointer and refers only to the
    // string outside. Each run appends the mark and the plot number, such as a3.
    auto handler = [&calls](const char* mark) {
        return [&calls, mark](void*, EventArgs*, int iPlot) { calls += mark + std::to_string(iPlot); };
    };
    KorvaneEvent::add_ResetPlotEvent({&host, "reset"}, handler("a"));
    KorvaneEvent::add_ResetPlotEvent({&host, "other"}, handler("b"));
    KorvaneEvent::add_ResetPlotEvent({&host, "reset"}, handler("c"));
    // The handlers return nothing here, so true only says that at least one was subscribed. The
    // same key added twice is kept twice and both entries run.
    EXPECT_TRUE(KorvaneEvent::RaiseResetPlot(nullptr, nullptr, 3));
    EXPECT_EQ(calls, "a3b3c3");

    calls.clear();
    KorvaneEvent::remove_ResetPlotEvent({&host, "reset"});  // takes the later "reset" (c)
    // Removing a key that is not in the list changes nothing and raises no error.
    KorvaneEvent::remove_ResetPlotEvent({&host, "never-added"});
    KorvaneEvent::RaiseResetPlot(nullptr, nullptr, 1);
    EXPECT_EQ(calls, "a1b1");

    calls.clear();
    // Takes the remaining reset entry (a). With the next removal the list is empty, so the raise
    // reports false again.
    KorvaneEvent::remove_ResetPlotEvent({&host, "reset"});
    KorvaneEvent::remove_ResetPlotEvent({&host, "other"});
    EXPECT_FALSE(KorvaneEvent::RaiseResetPlot(nullptr, nullptr, 1));
    EXPECT_EQ(calls, "");
}

TEST_F(EventsChannel, ExceptionStopsLaterHandlersAndReachesTheRaiser) {
    int later = 0;
    KorvaneEvent::add_UpdateResultEvent({&host, "throws"},
                                        [](void*, EventArgs*) { throw std::runtime_error("host failed"); });
    KorvaneEvent::add_UpdateResultEvent({&host, "later"}, [&later](void*, EventArgs*) { ++later; });
    // The exception is not swallowed or wrapped, so a raiser must be ready for whatever a handler
    // throws.
    EXPECT_THROW(KorvaneEvent::RaiseUpdateResultEvent(nullptr, nullptr), std::runtime_error);
    EXPECT_EQ(later, 0);
}

TEST_F(EventsChannel, HandlerAddedDuringRaiseRunsFromTheNextRaise) {
    int added = 0;
    KorvaneEvent::add_UpdateAllPlotsEvent({&host, "adder"}, [this, &added](void*, EventArgs*) {
        // A handler may subscribe while its own event is being raised, so the raise must neither
        // block the add nor walk into the new entry. The second raise runs one late handler and
        // adds another, which waits in turn; hence added is 1, not 2.
        KorvaneEvent::add_UpdateAllPlotsEvent({&host, "late"}, [&added](void*, EventArgs*) { ++added; });
    });
    KorvaneEvent::RaiseUpdateAllPlotsEvent(nullptr, nullptr);
    EXPECT_EQ(added, 0);
    KorvaneEvent::RaiseUpdateAllPlotsEvent(nullptr, nullptr);
    EXPECT_EQ(added, 1);
}

TEST_F(EventsChannel, SenderAndArgumentsReachTheHandler) {
    int sender = 0;
    void* seenSender = nullptr;
    std::vector<std::string> seen;
    KorvaneEvent::add_SetBRMModelInterpEvent(
        {&host, "h"}, [&](void* s, const std::string& p1, const std::string& p2, int type) {
            seenSender = s;
            seen = {p1, p2, std::to_string(type)};
        });
    KorvaneEvent::RaiseSetBRMModelInterpEvent(&sender, "Probe P1", "Probe P2", 4);
    EXPECT_EQ(seenSender, &sender);
    EXPECT_EQ(seen, (std::vector<std::string>{"Probe P1", "Probe P2", "4"}));
}

// Asked values: the layer's own value is kept unless a handler answered with a usable number.
TEST_F(EventsChannel, UnansweredLayerQuestionsKeepTheLayerValue) {
    EXPECT_EQ(fHostLayerViscosity(nullptr, 0.8), 0.8);
    EXPECT_EQ(fHostLayerFormationFactor(nullptr, 1.25), 1.25);

    // A handler that runs but writes nothing is no answer either.
    KorvaneEvent::add_GetLayerViscosityEvent({&host, "silent"}, [](void*, LayerViscosityEventArgs*) {});
    // The answer object starts at 0.0 and the silent handler leaves it there. Zero counts as
    // unusable, so the layer's 0.8 is returned.
    EXPECT_EQ(fHostLayerViscosity(nullptr, 0.8), 0.8);

    KorvaneEvent::add_GetLayerViscosityEvent({&host, "mesh"},
                                             [](void*, LayerViscosityEventArgs* e) { e->dLayerViscosity = 0.55; });
    KorvaneEvent::add_GetLayerFormationFactorEvent(
        {&host, "mesh"}, [](void*, LayerFormationFactorEventArgs* e) { e->dLayerFormationFactor = 1.4; });
    // The silent handler is still subscribed and runs first, but it does not hide the value
    // written after it.
    EXPECT_EQ(fHostLayerViscosity(nullptr, 0.8), 0.55);
    EXPECT_EQ(fHostLayerFormationFactor(nullptr, 1.25), 1.4);

    // The last writer counts.
    KorvaneEvent::add_GetLayerViscosityEvent({&host, "later"},
                                             [](void*, LayerViscosityEventArgs* e) { e->dLayerViscosity = 0.6; });
    EXPECT_EQ(fHostLayerViscosity(nullptr, 0.8), 0.6);
}

TEST_F(EventsChannel, PVTRequestSaysWhetherTheHostCalculated) {
    int engine = 0;
    EXPECT_FALSE(bHostPVTCalculation(&engine));

    std::vector<double> composition;
    void* seenSender = nullptr;
    KorvaneEvent::add_DoPVTCalculationEvent({&host, "pvt"}, [&](void* s, PVTCalulationParamsEventArgs* e) {
        seenSender = s;
        composition = e->CompPerCent;
    });
    EXPECT_TRUE(bHostPVTCalculation(&engine));
    EXPECT_EQ(seenSender, &engine);
    // The request arrives with a composition of twelve entries, each zero, not with an empty list.
    EXPECT_EQ(composition, std::vector<double>(12, 0.0));
}

// Hosts add and remove handlers while worker threads raise (run under ThreadSanitizer too).
TEST_F(EventsChannel, ConcurrentAddRemoveAndRaise) {
    std::atomic<int> calls{0};
    std::atomic<bool> stop{false};
    // This handler stays subscribed during the whole race, so each raise finds at least one
    // handler and must report true, whether or not the extra one is present. The counter is atomic
    // because three threads run the handlers at once.
    KorvaneEvent::add_DoPVTCalculationEvent({&host, "base"}, [&calls](void*, PVTCalulationParamsEventArgs*) { ++calls; });
    std::vector<std::thread> raisers;
    for (int t = 0; t < 3; ++t)
        raisers.emplace_back([&] {
            while (!stop) EXPECT_TRUE(bHostPVTCalculation(nullptr));
        });
    // The handler list grows and shrinks while the raisers read it. Each turn removes what it
    // added, so only the base handler is left at the end.
    for (int i = 0; i < 2000; ++i) {
        KorvaneEvent::add_DoPVTCalculationEvent({&host, "extra"}, [&calls](void*, PVTCalulationParamsEventArgs*) { ++calls; });
        KorvaneEvent::remove_DoPVTCalculationEvent({&host, "extra"});
    }
    while (calls.load() == 0) std::this_thread::yield();  // every raiser may not have started yet
    // Must come before the joins, because the raisers loop until they see it.
    stop = true;
    for (auto& t : raisers) t.join();
    // Done only after the workers have ended; otherwise a raise could find no handler and fail the
    // check inside their loop.
    KorvaneEvent::remove_DoPVTCalculationEvent({&host, "base"});
    // False here also shows that the loop left no extra handler behind.
    EXPECT_FALSE(bHostPVTCalculation(nullptr));
    EXPECT_GT(calls.load(), 0);
}

}  // namespace
}  // namespace korva
