/*
 * Automation dates and calendar fields are converted into each other by way of whole milliseconds
 * since 0001-01-01. FromOADate rounds to milliseconds, shifts to that origin and splits the count
 * into fields; ToOADate runs the same steps backwards. Both must mirror the time of day for dates
 * before the 1899 epoch, where the fraction counts against the sign.
 */
#include "support/ole_date.h"

#include <cmath>

namespace korva {
namespace {

constexpr std::int64_t kMillisPerDay = 86'400'000;
// Days from 0001-01-01 to 1899-12-30.
constexpr std::int64_t kOleEpochDays = 693'593;
constexpr std::int64_t kOleEpochMillis = kOleEpochDays * kMillisPerDay;
// 0001-01-01 to 10000-01-01.
constexpr std::int64_t kMaxMillis = 3'652'059LL * kMillisPerDay;
// 0100-01-01 in days since 1899-12-30.
constexpr double kOADateMin = -657'435.0;
// Both limits are exclusive.
constexpr double kOADateMax = 2'958'466.0;

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Days since 0001-01-01 of a proleptic Gregorian date.
std::int64_t DaysFromCivil(int y, int m, int d) {
    static constexpr int kCumulative[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    std::int64_t yy = y - 1;
    // Adds a leap day for each finished leap year. For 1899-12-30, yy is 1898: 692770 + 474 - 18 +
    // 4 + 334 + 29 = 693593, the epoch constant above.
    std::int64_t days = yy * 365 + yy / 4 - yy / 100 + yy / 400 + kCumulative[m - 1] + (d - 1);
    // The table describes a common year, so the current year's leap day is added only once
    // February is over.
    if (m > 2 && IsLeap(y)) ++days;
    return days;
}

}  // namespace

int DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

std::optional<std::int64_t> CalendarToMillis(const CalendarDateTime& t) {
    // Year and month are checked before the day, whose limit depends on them. Passing the month
    // check also keeps the table index in DaysFromCivil within bounds.
    if (t.iYear < 1 || t.iYear > 9999 || t.iMonth < 1 || t.iMonth > 12 || t.iDay < 1 ||
        t.iDay > DaysInMonth(t.iYear, t.iMonth) || t.iHour < 0 || t.iHour > 23 || t.iMinute < 0 ||
        t.iMinute > 59 || t.iSecond < 0 || t.iSecond > 59 || t.iMillisecond < 0 || t.iMillisecond > 999)
        return std::nullopt;
    return DaysFromCivil(t.iYear, t.iMonth, t.iDay) * kMillisPerDay +
           ((t.iHour * 60LL + t.iMinute) * 60LL + t.iSecond) * 1000LL + t.iMillisecond;
}

CalendarDateTime MillisToCalendar(std::int64_t millis) {
    CalendarDateTime t;
    std::int64_t days = millis / kMillisPerDay;
    std::int64_t ms = millis % kMillisPerDay;
    if (ms < 0) {
        ms += kMillisPerDay;
        --days;
    }
    // Gregorian cycles of 400, 100, 4 and 1 years.
    std::int64_t n400 = days / 146'097;
    days -= n400 * 146'097;
    std::int64_t n100 = days / 36'524;
    // The last day of a 400-year cycle, 146096, divides to 4 because the fourth century is a day
    // longer. It still belongs to that century.
    if (n100 == 4) n100 = 3;
    days -= n100 * 36'524;
    std::int64_t n4 = days / 1'461;
    days -= n4 * 1'461;
    std::int64_t n1 = days / 365;
    // Likewise day 1460, 31 December of a leap year, would otherwise open a fifth year.
    if (n1 == 4) n1 = 3;
    days -= n1 * 365;
    t.iYear = static_cast<int>(n400 * 400 + n100 * 100 + n4 * 4 + n1 + 1);
    t.iMonth = 1;
    while (days >= DaysInMonth(t.iYear, t.iMonth)) {
        days -= DaysInMonth(t.iYear, t.iMonth);
        ++t.iMonth;
    }
    t.iDay = static_cast<int>(days) + 1;
    t.iMillisecond = static_cast<int>(ms % 1000);
    ms /= 1000;
    t.iSecond = static_cast<int>(ms % 60);
    ms /= 60;
    t.iMinute = static_cast<int>(ms % 60);
    t.iHour = static_cast<int>(ms / 60);
    return t;
}

std::optional<CalendarDateTime> FromOADate(double value) {
    // Written as a negated test so that NaN, which fails every comparison, is refused too.
    if (!(value > kOADateMin && value < kOADateMax)) return std::nullopt;
    // The cast cuts towards zero, so half a millisecond is added away from zero first.
    auto millis = static_cast<std::int64_t>(value * static_cast<double>(kMillisPerDay) + (value >= 0 ? 0.5 : -0.5));
    // The fraction of a negative date is a positive time of day.
    if (millis < 0) millis -= (millis % kMillisPerDay) * 2;
    millis += kOleEpochMillis;
    // Tested again because a value just below the upper limit can round up to midnight of year
    // 10000.
    if (millis < 0 || millis >= kMaxMillis) return std::nullopt;
    return MillisToCalendar(millis);
}

std::optional<double> ToOADate(const CalendarDateTime& when) {
    auto total = CalendarToMillis(when);
    if (!total) return std::nullopt;
    std::int64_t millis = *total;
    if (millis == 0) return 0.0;
    if (millis < kMillisPerDay) millis += kOleEpochMillis;  // a bare time of day
    if (millis < DaysFromCivil(100, 1, 1) * kMillisPerDay) return std::nullopt;
    millis -= kOleEpochMillis;
    if (millis < 0) {
        std::int64_t frac = millis % kMillisPerDay;
        // Undoes the mirroring in FromOADate. 29 December 1899, 06:00 is -0.75 days from the
        // epoch; twice the missing quarter is taken off, giving -1.25.
        if (frac != 0) millis -= (kMillisPerDay + frac) * 2;
    }
    return static_cast<double>(millis) / static_cast<double>(kMillisPerDay);
}

}  // namespace korva
