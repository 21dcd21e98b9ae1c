// The columns of korva-match's CSV inputs and the values of their cells: which column holds each
// quantity and the unit its header gives, the numbers, times, pressures and rates of the cells with
// their bounds, and the conversions of the user's unit system.
#pragma once

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korva_match/csv_reader.h"
#include "korva_match/input.h"
#include "platform/utils/IKorUtils.h"

namespace korva::match::detail {

// A quantity of the measured test: the header names that take it, and its option.
struct Role {
    const char* what;    // "time", "pressure", "rate"
    std::initializer_list<const char*> prefixes;
    const char* exact;   // a name that is the quantity by itself
    const char* option;  // the option that chooses its column, or nullptr
};
extern const Role kTimeRole, kPressureRole, kRateRole, kStepTimeRole, kStepRateRole;

// The 0-based column of a quantity: by the user's choice (a header name, case-insensitive, or a
// 1-based position), else the one header that fits the quantity; -1 when none does. Two that fit
// are a fault that names both (and the option that chooses); `taken` are the columns the user
// chose for the other quantities.
int FindColumn(const CsvReader& csv, const std::string& file, const std::string& choice, const Role& role,
               int byPosition, const std::vector<int>& taken);

// What a column's values are read in: the unit its header gives, else the user's unit system.
struct ColumnUnit {
    sTitleData title;
    bool bFromHeader = false;
};

ColumnUnit UnitOfColumn(const CsvReader& csv, const std::string& file, int column, int iTitleID, const char* what,
                        const UserUnits& units);

// A plain decimal number ("-12.5", "3e-4"), as most fields of a gauge file are: read as
// ParseNumber reads it, without its general parse; false for any other text. (std::from_chars
// reads the plain numbers of ParseNumber's grammar alike; the first character rules out the
// infinities and NaNs it also reads.)
inline bool PlainNumber(std::string_view t, double& v) {
    const std::size_t lead = !t.empty() && t[0] == '-' ? 1 : 0;
    if (t.size() <= lead || !((t[lead] >= '0' && t[lead] <= '9') || t[lead] == '.')) return false;
    const auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    return ec == std::errc{} && ptr == t.data() + t.size() && std::isfinite(v);
}

// A field as a finite number; nullopt for any other text (a not-a-number among them).
std::optional<double> FieldNumber(std::string_view t);

// Texts that exports write for a missing value: not-a-number, spreadsheet errors, null words.
bool IsMissingMark(std::string_view t);

// Why a cell that is no number is not one, for the message: a missing-value mark, a decimal comma.
std::string NotANumber(const char* what, std::string_view text);

// Times of the rows: hours as they stand, or date-times as hours from the time zero. A column
// whose header names a date holds date-times, not day numbers.
struct TimeReader {
    const CsvReader& csv;
    const std::string& file;
    std::optional<double> zero;
    std::optional<bool> dated;
    std::string dateHeader;  // the header of the column when it names a date
    double Read(const CsvRow& row, int column);
    // The most a time lies from t = 0 (h): far longer than any well has flowed, and far less than
    // times in seconds since 1970 (1.7e9).
    static constexpr double kMostHours = 1e7;
};

// A header that names a date (or a time stamp): its column holds date-times.
bool NamesADate(const std::string& header);

// The unit of the time column, checked when its values are hours: the header may give hours.
void CheckTimeUnit(const CsvReader& csv, const std::string& file, int column, const UserUnits& units, bool dated);

// A number written as thousands grouped by points ("1.500", "12.345.678"): 1 to 3 digits, not a
// lone 0, then groups of three.
bool ThousandsGrouped(std::string_view t);

// The value of a pressure or rate cell in internal units, or why it has none.
struct ValueColumn {
    const UserUnits& units;
    ColumnUnit unit;
    const char* what;
    double lower, upper;     // internal units: the bounds of a value
    bool bLowerOpen = false;  // the value must lie above `lower`
    // The file is separated by semicolons, as where the decimal separator is a comma: there "1.500"
    // may be 1500 with a thousands point.
    bool bSemicolons = false;
    std::string Bound(double internal) const;
    // Empty when the value is in range; else the message.
    std::optional<std::string> Read(std::string_view text, double& internal) const;
    // Whether the cell `text`, read as the number v, gives a value in range (into `internal`).
    bool bTakes(std::string_view text, double v, double& internal) const {
        if (bSemicolons && ThousandsGrouped(text)) return false;
        internal = units.ToInternal(unit.title, v);
        return std::isfinite(internal) && (bLowerOpen ? internal > lower : internal >= lower) && internal <= upper;
    }
    // Read's answer for the cell `text` read as the number v.
    std::optional<std::string> Take(std::string_view text, double v, double& internal) const;
};

// The most a rate of a well can be, either way (STB/d): ten times the largest wells'.
constexpr double kMostRate = 1e6;
// The most a reservoir pressure can be (psia) when the units database gives no bound.
constexpr double kMostPressure = 1e6;
inline constexpr int kTitleInitialPressure = 39;

ValueColumn PressureColumn(const UserUnits& units, ColumnUnit unit);
ValueColumn RateColumn(const UserUnits& units, ColumnUnit unit);

// The rates of a file that are not 0, against the largest: one of a millionth of the largest or
// less is the rounding noise of a shut-in, not a flow, and as a rate period of its own it would
// be analysed as one (a build-up after it, normalised by that rate).
constexpr double kNegligibleRate = 1e-6;
// The least a well flows when it flows (STB/d): under two millilitres a day.
constexpr double kLeastRate = 1e-5;
struct RateSpread {
    double largest = 0.0, smallest = std::numeric_limits<double>::infinity();
    int line = 0, column = 0;
    std::string text;  // the smallest as written, with its unit
    void Add(double internal, const std::string& written, int atLine, int atColumn) {
        const double a = std::fabs(internal);
        largest = std::max(largest, a);
        if (a > 0.0 && a < smallest) {
            smallest = a;
            line = atLine;
            column = atColumn;
            text = written;
        }
    }
    std::optional<InputError> Fault(const std::string& file, const std::function<std::string(double)>& shown) const;
};

// "lines 4, 9 and 12", "lines 4, 9, 12, 15, 20 and 37 more".
std::string LinesShown(const std::vector<int>& lines, std::size_t count);

}  // namespace korva::match::detail
