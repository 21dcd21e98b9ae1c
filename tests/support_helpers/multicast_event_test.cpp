#include <gtest/gtest.h>

#include <string>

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
