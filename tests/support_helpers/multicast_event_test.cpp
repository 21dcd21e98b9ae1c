/*
 * Exercises MulticastEvent, a list of handlers added under an owner's address and a tag, and run
 * in the order added when the event is raised. Raise tells whether a handler ran: as a bool for
 * the void signatures, as an optional holding the last handler's result for the others. A raise
 * works on the list as it stood at its start, and the last two tests change the list from one
 * thread while another raises or adds.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>

#include "support/multicast_event.h"

using korva::HandlerId;
using korva::MulticastEvent;

TEST(MulticastEvent, RunsInOrderAndRemovesLastMatch) {
    MulticastEvent<void(std::string&)> ev;
    int owner = 0;
    ev.Add({&owner, "a"}, [](std::string& s) { s += "a"; });
    ev.Add({&owner, "b"}, [](std::string& s) { s += "b"; });
    ev.Add({&owner, "a"}, [](std::string& s) { s += "A"; });
    std::string out;
    EXPECT_TRUE(ev.Raise(out));
    EXPECT_EQ(out, "abA");
    // Two handlers share this key; the later one, which writes A, goes and the first stays.
    EXPECT_TRUE(ev.Remove({&owner, "a"}));
    out.clear();
    ev.Raise(out);
    EXPECT_EQ(out, "ab");
    EXPECT_FALSE(ev.Remove({&owner, "zz"}));
}

TEST(MulticastEvent, ValueEventSaysWhetherAnswered) {
    MulticastEvent<double(int)> ev;
    EXPECT_FALSE(ev.Raise(1).has_value());
    int owner = 0;
    ev.Add({&owner, "x"}, [](int v) { return v * 2.0; });
    ev.Add({&owner, "y"}, [](int v) { return v * 3.0; });
    auto r = ev.Raise(2);
    ASSERT_TRUE(r.has_value());
    EXPECT_DOUBLE_EQ(*r, 6.0);
}

TEST(MulticastEvent, DoubleAddRunsTwiceAndRemoveTakesOneAtATime) {
    MulticastEvent<void(int&)> ev;
    int owner = 0, other = 0;
    ev.Add({&owner, "inc"}, [](int& n) { n += 1; });
    ev.Add({&owner, "inc"}, [](int& n) { n += 1; });
    ev.Add({&other, "inc"}, [](int& n) { n += 100; });  // same tag, another owner
    int n = 0;
    ev.Raise(n);
    EXPECT_EQ(n, 102);
    EXPECT_TRUE(ev.Remove({&owner, "inc"}));
    n = 0;
    ev.Raise(n);
    EXPECT_EQ(n, 101);
    // Two handlers of this owner were added and one was removed above, so one is left to take; the
    // handler of the other owner stays.
    EXPECT_EQ(ev.RemoveOwner(&owner), 1u);
    EXPECT_FALSE(ev.Remove({&owner, "inc"}));  // absent: ignored
    EXPECT_EQ(ev.Count(), 1u);
    ev.Clear();
    EXPECT_FALSE(ev.Raise(n));  // nobody ran
    ev.Add({&owner, "null"}, nullptr);  // a null handler is not added
    EXPECT_TRUE(ev.Empty());
}

TEST(MulticastEvent, RaiseWorksOnASnapshot) {
    MulticastEvent<void()> ev;
    int owner = 0, ran = 0;
    // The first handler removes the second and adds a third: this raise still runs the second and
    // not the third; the next raise sees the change.
    ev.Add({&owner, "first"}, [&] {
        ++ran;
        ev.Remove({&owner, "second"});
        ev.Add({&owner, "third"}, [&] { ran += 100; });
    });
    ev.Add({&owner, "second"}, [&] { ran += 10; });
    ev.Raise();
    EXPECT_EQ(ran, 11);
    ran = 0;
    // Without this the first handler would run again in the next raise and add 1 to the sum.
    ev.Remove({&owner, "first"});
    ev.Raise();
    EXPECT_EQ(ran, 100);
}

TEST(MulticastEvent, LastResultAndExceptionsStopTheRest) {
    MulticastEvent<int(int)> ev;
    int owner = 0, later = 0;
    ev.Add({&owner, "a"}, [](int v) { return v + 1; });
    ev.Add({&owner, "b"}, [](int v) { return v + 2; });
    EXPECT_EQ(ev.Raise(10), 12);
    ev.Add({&owner, "throw"}, [](int) -> int { throw std::runtime_error("handler failed"); });
    ev.Add({&owner, "later"}, [&](int) { return ++later; });
    EXPECT_THROW(ev.Raise(1), std::runtime_error);
    EXPECT_EQ(later, 0);
}

TEST(MulticastEvent, AddRemoveAndRaiseFromTwoThreads) {
    MulticastEvent<void(std::atomic<int>&)> ev;
    int keeper = 0;
    ev.Add({&keeper, "keep"}, [](std::atomic<int>& n) { ++n; });
    std::atomic<int> calls{0};
    std::atomic<bool> stop{false};
    std::atomic<int> raises{0};
    std::thread raiser([&] {
        while (!stop) {
            std::atomic<int> n{0};
            ev.Raise(n);
            // n counts the handlers that ran in this one raise, so calls counts the raises that
            // missed the kept handler and must end at 0.
            if (n < 1) ++calls;  // the kept handler must run in every raise
            ++raises;
        }
    });
    // The test passes only the addresses, as 200 distinct owners; the values are never set.
    int owners[200];
    for (int i = 0; i < 200; ++i) ev.Add({&owners[i], "h"}, [](std::atomic<int>& n) { ++n; });
    for (int i = 0; i < 200; ++i) EXPECT_TRUE(ev.Remove({&owners[i], "h"}));
    while (raises < 10) std::this_thread::yield();
    // Set only once ten raises have finished, so the checks below cannot pass without the raiser
    // having run.
    stop = true;
    raiser.join();
    EXPECT_EQ(calls.load(), 0);
    EXPECT_EQ(ev.Count(), 1u);
}

TEST(MulticastEvent, AddsFromTwoThreadsAreAllKept) {
    MulticastEvent<void(std::atomic<int>&)> ev;
    int a[300], b[300];
    auto adder = [&ev](int* owners) {
        for (int i = 0; i < 300; ++i) ev.Add({&owners[i], "h"}, [](std::atomic<int>& n) { ++n; });
    };
    std::thread t1(adder, a), t2(adder, b);
    t1.join();
    t2.join();
    std::atomic<int> n{0};
    ev.Raise(n);
    // Each thread adds 300 handlers that count 1 apiece; an Add lost between the two would leave
    // the sum below 600.
    EXPECT_EQ(n.load(), 600);
}
