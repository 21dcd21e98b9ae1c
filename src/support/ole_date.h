// OLE automation dates: days since midnight of 30 December 1899, the fraction being the time of
// day. Before that day the integer part counts backwards while the fraction still counts forwards
// (-1.25 is 29 December 1899, 06:00). Conversions follow .NET's DateTime rules: to the nearest
// millisecond, valid between 1 January 100 and 31 December 9999.
#pragma once

#include <cstdint>
#include <optional>

namespace korva {

struct CalendarDateTime {
    int iYear = 1899;
    int iMonth = 12;  // 1-12
    int iDay = 30;    // 1-31
    int iHour = 0;
    int iMinute = 0;
    int iSecond = 0;
    int iMillisecond = 0;
    bool operator==(const CalendarDateTime&) const = default;
};

// The calendar date and time of an automation date; nullopt outside .NET's range
// (-657435 < value < 2958466) or for NaN.
std::optional<CalendarDateTime> FromOADate(double value);

// The automation date of a calendar date and time (proleptic Gregorian calendar); nullopt for an
// invalid date or one before 1 January 100. As in .NET, a date-time of day 1 of year 1 counts as a
// time on 30 December 1899.
std::optional<double> ToOADate(const CalendarDateTime& when);

// Milliseconds since 0001-01-01 00:00 of a calendar date and time, and back; days in a month.
std::optional<std::int64_t> CalendarToMillis(const CalendarDateTime& when);
CalendarDateTime MillisToCalendar(std::int64_t millis);
int DaysInMonth(int year, int month);

}  // namespace korva
