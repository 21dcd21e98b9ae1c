// Calendar steps and date differences of the engine helpers (Gregorian calendar).
#include <gtest/gtest.h>

#include <ostream>

#include "core/CKorvaGlobalData.h"
#include "data/tpr_records.h"

namespace korva {
namespace {

using E = CKorvaGlobalData;

struct Ymd {
    int d, m, y;
    operator TPR_DATE() const { return TPR_DATE{d, m, y}; }
};
bool operator==(const Ymd& a, const Ymd& b) { return a.d == b.d && a.m == b.m && a.y == b.y; }
std::ostream& operator<<(std::ostream& os, const Ymd& v) { return os << v.d << "/" << v.m << "/" << v.y; }
Ymd Of(const TPR_DATE& t) { return {t.iDay, t.iMonth, t.iYear}; }

TEST(HelpersCalendar, StepForwardIsGregorian) {
    struct Case { Ymd from; int n; Ymd to; };
    const Case cases[] = {
        {{28, 2, 2001}, 1, {1, 3, 2001}},
        {{28, 2, 2004}, 1, {29, 2, 2004}},
        {{28, 2, 2000}, 1, {29, 2, 2000}},   // divisible by 400: leap
        {{28, 2, 2100}, 1, {1, 3, 2100}},    // century: not a leap year
        {{31, 12, 2010}, 1, {1, 1, 2011}},
        {{1, 1, 2010}, 365, {1, 1, 2011}},
        {{15, 11, 2010}, 100, {23, 2, 2011}},
        {{5, 13, 2010}, 0, {5, 1, 2011}},    // month 13 is January of the next year
        {{5, 14, 2010}, 40, {45, 14, 2010}}, // no carry outside 1 to 13
    };
    for (const Case& c : cases) {
        TPR_DATE v = c.from;
        E::IncrementDate(v, c.n);
        EXPECT_EQ(Of(v), c.to) << c.from << " + " << c.n;
    }
}

TEST(HelpersCalendar, StepBackIsGregorianAndRefusesInvalidStarts) {
    struct Case { Ymd from; int n; Ymd to; };
    const Case cases[] = {
        {{1, 3, 2004}, 1, {29, 2, 2004}},
        {{1, 3, 2100}, 1, {28, 2, 2100}},
        {{1, 3, 2000}, 1, {29, 2, 2000}},
        {{1, 1, 2005}, 1, {31, 12, 2004}},
        {{1, 1, 2011}, 365, {1, 1, 2010}},
        {{23, 2, 2011}, 100, {15, 11, 2010}},
        {{10, 5, 2010}, 0, {10, 5, 2010}},
        {{10, 5, 2010}, -3, {10, 5, 2010}},
        {{0, 5, 2010}, 3, {0, 5, 2010}},
        {{10, 0, 2010}, 3, {10, 0, 2010}},
        {{10, 13, 2010}, 30, {10, 13, 2010}},
    };
    for (const Case& c : cases) {
        TPR_DATE v = c.from;
        E::DecrementDate(v, c.n);
        EXPECT_EQ(Of(v), c.to) << c.from << " - " << c.n;
    }
    // Forward and back are inverse over several years.
    for (int n : {1, 59, 60, 366, 1461, 36524}) {
        TPR_DATE v{17, 6, 1998};
        E::IncrementDate(v, n);
        E::DecrementDate(v, n);
        EXPECT_EQ(Of(v), (Ymd{17, 6, 1998})) << n;
    }
}

TEST(HelpersCalendar, DateDifferenceInHours) {
    struct Case { Ymd date; double t; Ymd start; double t0; double want; };
    const Case cases[] = {
        {{5, 3, 2010}, 6.0, {20, 2, 2010}, 10.0, 308.0},
        {{20, 2, 2010}, 6.0, {20, 2, 2010}, 10.0, -4.0},   // same day, earlier time
        {{1, 3, 2100}, 0.0, {28, 2, 2100}, 0.0, 24.0},     // 2100 has no 29 February
        {{1, 3, 2000}, 0.0, {28, 2, 2000}, 0.0, 48.0},
        {{29, 2, 2000}, 12.0, {28, 2, 2000}, 0.0, 36.0},   // 29 February 2000 is a date
        {{29, 2, 2100}, 0.0, {28, 2, 2100}, 0.0, -1.0},    // ... of 2100 is not
        {{1, 1, 2011}, 0.0, {1, 1, 2010}, 0.0, 8760.0},
        {{1, 1, 1900}, 0.0, {31, 12, 1899}, 0.0, 24.0},
        {{31, 12, 1899}, 0.0, {30, 12, 1899}, 0.0, -1.0},  // year outside 1900 to 2100
        {{1, 1, 2101}, 0.0, {1, 1, 2100}, 0.0, -1.0},
        {{1, 13, 2010}, 0.0, {1, 1, 2010}, 0.0, -1.0},
        {{0, 5, 2010}, 0.0, {1, 1, 2010}, 0.0, -1.0},
        {{32, 5, 2010}, 0.0, {1, 1, 2010}, 0.0, -1.0},
        {{31, 4, 2010}, 0.0, {1, 1, 2010}, 0.0, -1.0},     // April has 30 days
        {{4, 5, 2010}, 0.0, {5, 5, 2010}, 0.0, -1.0},      // before the start
        {{4, 5, 2010}, 0.0, {1, 13, 2009}, 0.0, -1.0},     // invalid start month
        {{4, 5, 2010}, 0.0, {1, 0, 2009}, 0.0, -1.0},
        {{4, 5, 2010}, 0.0, {0, 3, 2009}, 0.0, -1.0},      // invalid start day
        {{1, 1, 2100}, 0.0, {1, 1, 1899}, 0.0, -1.0},      // more than 200 years apart
    };
    for (const Case& c : cases) {
        TPR_DATE date = c.date;
        EXPECT_DOUBLE_EQ(E::dGetDateDifferenceInHours(date, c.t, c.start, c.t0), c.want) << c.start << " -> " << c.date;
        EXPECT_EQ(Of(date), c.date);  // the caller's date is not used as work space
    }
}

}  // namespace
}  // namespace korva
