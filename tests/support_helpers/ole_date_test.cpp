#include <gtest/gtest.h>

#include <limits>

#include "support/ole_date.h"

using namespace korva;

namespace {
CalendarDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return CalendarDateTime{y, mo, d, h, mi, s, ms};
}
}  // namespace

// Pairs that DateTime.FromOADate and ToOADate give on .NET.
TEST(OleDate, AroundTheEpochAndLeapYears) {
    struct Case {
        double oa;
        CalendarDateTime when;
    };
    const Case cases[] = {
        {0.0, At(1899, 12, 30)},
        {1.0, At(1899, 12, 31)},
        {-1.0, At(1899, 12, 29)},
        {-1.25, At(1899, 12, 29, 6)},  // the fraction of a negative date still counts forwards
        {-1.75, At(1899, 12, 29, 18)},
        {0.5, At(1899, 12, 30, 12)},
        {2.5, At(1900, 1, 1, 12)},
        {60.0, At(1900, 2, 28)},
        {61.0, At(1900, 3, 1)},  // 1900 is not a leap year
        {36585.0, At(2000, 2, 29)},
        {36586.0, At(2000, 3, 1)},
        {73109.0, At(2100, 2, 28)},
        {73110.0, At(2100, 3, 1)},
        {35065.75, At(1996, 1, 1, 18)},
        {-657434.0, At(100, 1, 1)},
        {2958465.0, At(9999, 12, 31)},
    };
    for (const auto& c : cases) {
        auto when = FromOADate(c.oa);
        ASSERT_TRUE(when.has_value()) << c.oa;
        EXPECT_EQ(*when, c.when) << c.oa;
        auto oa = ToOADate(c.when);
        ASSERT_TRUE(oa.has_value()) << c.oa;
        EXPECT_DOUBLE_EQ(*oa, c.oa);
    }
}

TEST(OleDate, RoundsToTheNearestMillisecond) {
    const double day = 86400000.0;
    EXPECT_EQ(FromOADate(1.0 + 1.6 / day)->iMillisecond, 2);
    EXPECT_EQ(FromOADate(1.0 + 1.4 / day)->iMillisecond, 1);
    auto late = FromOADate(1.0 - 0.3 / day);  // rounds up to midnight of the next day
    EXPECT_EQ(*late, At(1899, 12, 31));
    auto t = At(2011, 7, 15, 13, 45, 30, 250);
    EXPECT_EQ(*FromOADate(*ToOADate(t)), t);
    auto before = At(1850, 6, 1, 23, 59, 59, 999);
    EXPECT_EQ(*FromOADate(*ToOADate(before)), before);
}

TEST(OleDate, RefusesValuesOutsideTheRange) {
    EXPECT_FALSE(FromOADate(2958466.0).has_value());
    EXPECT_FALSE(FromOADate(-657435.0).has_value());
    EXPECT_FALSE(FromOADate(std::numeric_limits<double>::quiet_NaN()).has_value());
    EXPECT_FALSE(ToOADate(At(2001, 2, 29)).has_value());
    EXPECT_FALSE(ToOADate(At(99, 12, 31)).has_value());
    // Day 1 of year 1 with a time is a bare time of day, as in .NET.
    EXPECT_DOUBLE_EQ(*ToOADate(At(1, 1, 1, 6)), 0.25);
    EXPECT_EQ(DaysInMonth(2004, 2), 29);
    EXPECT_EQ(DaysInMonth(1900, 2), 28);
}
