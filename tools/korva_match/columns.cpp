// The columns of korva-match's CSV inputs and the values of their cells, and the unit conversions
// of the user's unit system through the units database.
#include "korva_match/columns.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>

#include "korva_match/input_text.h"
#include "platform/utils/CKorUtils.h"
#include "platform/utils/UnitsDatabase.h"
#include "support/missing_value.h"
#include "support/net_format.h"
#include "support/net_parse.h"
#include "support/ole_date.h"

namespace korva::match::detail {

// ---------------------------------------------------------------- columns and their units

namespace {

// The part of a header that names its unit: the text in the parentheses, brackets or braces
// that end it, else the text after an underscore, or after a space, slash, dot, hyphen, colon or
// comma ("Pressure (kPa)", "Time [h]", "rate_stbd", "rate_m3_d", "Pressure kPa", "time/h",
// "Pressure in kPa"), the longest such text that is spelled as a unit, else a unit of time,
// pressure or rate in brackets inside it ("Pressure (kPa) gauge 1"); the name is the rest. After
// a space and the like, only a unit of time, pressure or rate counts ("Pressure at 3000 ft" has
// none).
struct HeaderParts {
    std::string name;  // lower case
    std::string unit;  // as written; empty: none
    // True when the unit stood in brackets, at the end of the header or inside it; false when it
    // followed a separator or there is none.
    bool bBracketed = false;
};

// A unit as a key: lower case, without spaces, dots and slashes ("STB/d" -> "stbd").
std::string UnitKey(std::string_view unit) {
    std::string k;
    // Round brackets and bytes outside ASCII are not dropped, which is why kUnitSpellings lists
    // keys such as "psi(a)" and the UTF-8 forms of a cubed metre.
    for (char c : unit)
        if (c != ' ' && c != '.' && c != '/' && c != '*' && c != '-' && c != '_')
            k += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return k;
}

// Other spellings of the units the database gives the columns' quantities, by their keys.
const std::pair<const char*, const char*> kUnitSpellings[] = {
    {"h", "hr"},         {"hrs", "hr"},       {"hour", "hr"},     {"hours", "hr"},    {"psia", "psi"},
    {"kpaa", "kpa"},     {"stbday", "stbd"},  {"stbpd", "stbd"},  {"bbld", "stbd"},   {"bblday", "stbd"},
    {"bpd", "stbd"},     {"bopd", "stbd"},    {"m3day", "m3d"},   {"sm3d", "m3d"},    {"sm3day", "m3d"},
    {"psi(a)", "psi"},   {"kpa(a)", "kpa"},   {"m\xC2\xB3" "d", "m3d"}, {"sm\xC2\xB3" "d", "m3d"}, {"m\xC2\xB3" "day", "m3d"},
};
// Units a header may give that the units database does not have for the columns' quantities,
// with the quantity they measure: recognised, to say so.
const std::pair<const char*, const char*> kOtherUnits[] = {
    {"s", "time"},         {"sec", "time"},       {"secs", "time"},     {"second", "time"},  {"seconds", "time"},
    {"min", "time"},       {"mins", "time"},      {"minute", "time"},   {"minutes", "time"}, {"d", "time"},
    {"day", "time"},       {"days", "time"},      {"ms", "time"},       {"bar", "pressure"}, {"bara", "pressure"},
    {"barg", "pressure"},  {"mpa", "pressure"},   {"pa", "pressure"},   {"atm", "pressure"}, {"psig", "pressure"},
    {"kpag", "pressure"},  {"psi(g)", "pressure"}, {"kpa(g)", "pressure"}, {"bar(a)", "pressure"},
    {"bar(g)", "pressure"}, {"kgcm2", "pressure"}, {"kgfcm2", "pressure"}, {"mscfd", ""},     {"mmscfd", ""},
    {"scfd", ""},          {"mcfd", ""},          {"m3h", "rate"},      {"bblh", "rate"},    {"stbh", "rate"},
    {"ft", ""},            {"m", ""},             {"md", ""},           {"cp", ""},          {"degf", ""},
    {"degc", ""},          {"stb", ""},           {"bbl", ""},          {"m3", ""},
};
// The keys of the units the database gives the columns' quantities.
const std::pair<const char*, const char*> kColumnUnits[] = {
    {"hr", "time"}, {"psi", "pressure"}, {"kpa", "pressure"}, {"stbd", "rate"}, {"m3d", "rate"},
};

// Makes one pass without following chains, so the right side of each kUnitSpellings pair must
// already be a final key. "STB/day" becomes "stbday" in UnitKey and "stbd" here.
std::string CanonicalUnitKey(const std::string& key) {
    for (const auto& [spelling, unit] : kUnitSpellings)
        if (key == spelling) return unit;
    return key;
}

// The quantity a unit key measures among the columns' ("time", "pressure", "rate"; "" for
// another), or nullopt when it is not a unit korva-match knows.
std::optional<std::string> QuantityOfUnit(const std::string& key) {
    // The key is made canonical first, so kColumnUnits and kOtherUnits need to list final keys
    // only. A known unit of another quantity, such as "ft", gives an empty string, which IsUnitKey
    // accepts and IsColumnUnitKey refuses.
    const std::string k = CanonicalUnitKey(key);
    for (const auto& [unit, quantity] : kColumnUnits)
        if (k == unit) return std::string(quantity);
    for (const auto& [unit, quantity] : kOtherUnits)
        if (k == unit) return std::string(quantity);
    return std::nullopt;
}

bool IsUnitKey(const std::string& key) { return QuantityOfUnit(key).has_value(); }

// A unit of a column's quantity (time, pressure or rate), as korva-match knows them.
bool IsColumnUnitKey(const std::string& key) {
    const auto q = QuantityOfUnit(key);
    return q && !q->empty();
}

// Tries three places in turn: brackets that end the header, a suffix after a separator, brackets
// inside the header. The first that gives a unit wins; when none does, the name is the whole
// header in lower case and the unit stays empty.
HeaderParts SplitHeader(const std::string& header) {
    HeaderParts p;
    const std::string h = Trim(header);
    if (!h.empty() && (h.back() == ')' || h.back() == ']' || h.back() == '}')) {
        // the opening bracket of the last one, over brackets inside it ("psi(a)")
        const char close = h.back(), open = close == ')' ? '(' : close == ']' ? '[' : '{';
        std::size_t at = std::string::npos;
        // Scans backwards and counts nesting. The last character is the closing bracket, so depth
        // is at least 1 before an opening one is met, and the unsigned count cannot wrap. In "p
        // (psi(a))" depth goes 1, 2, 1, 0 and stops at index 2, which gives the name "p" and the
        // unit "psi(a)".
        for (std::size_t i = h.size(), depth = 0; i-- > 0;) {
            if (h[i] == close) ++depth;
            else if (h[i] == open && --depth == 0) {
                at = i;
                break;
            }
        }
        // The text in closing brackets is taken as the unit even when it is unknown, so that
        // UnitOfColumn can refuse it by name instead of reading the column in the user's unit. A
        // closing bracket without its opening one falls through to the searches below.
        if (at != std::string::npos) {
            p.name = Lower(Trim(h.substr(0, at)));
            p.unit = Trim(h.substr(at + 1, h.size() - at - 2));
            p.bBracketed = true;
            return p;
        }
    }
    p.name = Lower(h);
    // The name before a split, without the separators left hanging at its end: "Pressure - kPa"
    // gives "pressure". strchr also finds the terminating zero, hence the separate test for a '\0'
    // in the header.
    const auto nameBefore = [&](std::size_t at) {
        std::string n = Trim(h.substr(0, at));
        while (!n.empty() && n.back() != '\0' && std::strchr(" _/.-:,", n.back())) n.pop_back();
        return Lower(n);
    };
    // Goes from the left, so the first suffix that is a unit is also the longest. "rate_m3_d"
    // splits at index 4 into "rate" and "m3_d"; starting from the right would find "d", a unit of
    // time. The bounds leave at least one character on each side of the separator.
    for (std::size_t i = 1; i + 1 < h.size(); ++i) {
        const bool underscore = h[i] == '_';
        if (!underscore && (h[i] == '\0' || !std::strchr(" /.-:,", h[i]))) continue;
        const std::string suffix = Trim(h.substr(i + 1));
        const std::string key = UnitKey(suffix);
        // After an underscore a known unit of another quantity counts too: "rate_mscfd" is split,
        // and UnitOfColumn then decides on "mscfd" rather than the unit going unnoticed.
        if (suffix.empty() || !(underscore ? IsUnitKey(key) : IsColumnUnitKey(key))) continue;
        p.name = nameBefore(i);
        p.unit = suffix;
        return p;
    }
    // Bracketed text that is no unit of a column is passed over and the next bracket tried; one
    // that is never closed ends the search. What follows the unit is dropped: "Pressure (kPa)
    // gauge 1" has the name "pressure".
    for (std::size_t open = h.find_first_of("(["); open != std::string::npos; open = h.find_first_of("([", open + 1)) {
        const std::size_t close = h.find(h[open] == '(' ? ')' : ']', open + 1);
        if (close == std::string::npos) break;
        const std::string inside = Trim(h.substr(open + 1, close - open - 1));
        if (!inside.empty() && IsColumnUnitKey(UnitKey(inside))) {
            p.name = nameBefore(open);
            p.unit = inside;
            p.bBracketed = true;
            return p;
        }
    }
    return p;
}

// A one-letter name must be the whole name once the unit is split off, while the prefixes are
// tested on the whole header. So "T [h]" fits the time, but "Temperature" does not, since the time
// prefixes with a bare t need '_', '(' or a space after it.
bool Fits(const Role& role, const std::string& header) {
    const std::string lower = Lower(header);
    if (SplitHeader(header).name == role.exact || lower == role.exact) return true;
    return std::any_of(role.prefixes.begin(), role.prefixes.end(),
                       [&](const char* prefix) { return lower.rfind(prefix, 0) == 0; });
}

// Columns are counted from 0 in the code and from 1 in messages, as the user gives them in the
// options.
std::string HeaderShown(const CsvReader& csv, std::size_t c) {
    return "'" + Shown(csv.header[c]) + "' (column " + std::to_string(c + 1) + ")";
}

const char* const kSeparatorHint =
    " (a decimal comma or a thousands separator? write numbers with a decimal point and no separators)";

std::string WithoutPoints(std::string_view t) {
    std::string out;
    for (char c : t)
        if (c != '.') out += c;
    return out;
}

}  // namespace

const Role kTimeRole{"time", {"time", "t_", "t(", "t ", "elapsed", "date"}, "t", "--time-column"};
const Role kPressureRole{"pressure", {"pressure", "p_", "p(", "p ", "pw", "bhp"}, "p", "--pressure-column"};
const Role kRateRole{"rate", {"rate", "q_", "q(", "q ", "qo"}, "q", "--rate-column"};
// The roles of a rate history have no option (nullptr). FindColumn must be called with an empty
// choice for them, because the branch for a choice builds its messages from the option's text.
const Role kStepTimeRole{"time", {"time", "t_", "t(", "t ", "date", "start"}, "t", nullptr};
const Role kStepRateRole{"rate", {"rate", "q_", "q(", "q ", "qo"}, "q", nullptr};

// Returns the column's index from 0, or -1 when no column fits, which the caller has to handle. An
// explicit choice comes first, then the position if the file has no header, then the header names.
// `taken` holds columns already given to other roles and limits only the search by header, not a
// choice or a position.
int FindColumn(const CsvReader& csv, const std::string& file, const std::string& choice, const Role& role,
               int byPosition, const std::vector<int>& taken) {
    if (!choice.empty()) {
        // A choice that reads as an integer is a position, so a column whose header is itself a
        // number can be chosen only by its position.
        if (auto pos = TryParseInt(choice)) {
            if (*pos < 1) throw InputError(file, 0, 0, std::string("column position of the ") + role.what + " must be 1 or more");
            if (static_cast<std::size_t>(*pos) > csv.FieldCount())
                throw InputError(file, 0, 0,
                                 std::string(role.option) + " " + choice + ": the file has " +
                                     std::to_string(csv.FieldCount()) + " columns");
            return *pos - 1;
        }
        // Names are compared without regard to case, and all matches are gathered, so that a
        // repeated name is an error and not silently the first of them.
        std::vector<int> named;
        for (std::size_t c = 0; c < csv.header.size(); ++c)
            if (Lower(csv.header[c]) == Lower(Trim(choice))) named.push_back(static_cast<int>(c));
        if (named.empty()) throw InputError(file, 0, 0, std::string("no column named '") + choice + "' for the " + role.what);
        if (named.size() > 1)
            throw InputError(file, csv.headerLine, 0,
                             std::string("two columns are named '") + Shown(choice) + "' (columns " +
                                 std::to_string(named[0] + 1) + " and " + std::to_string(named[1] + 1) +
                                 "): choose one by its position with " + role.option);
        return named[0];
    }
    if (csv.header.empty()) return byPosition < static_cast<int>(csv.FieldCount()) ? byPosition : -1;
    std::vector<std::size_t> fit;
    for (std::size_t c = 0; c < csv.header.size(); ++c)
        if (std::find(taken.begin(), taken.end(), static_cast<int>(c)) == taken.end() && Fits(role, csv.header[c]))
            fit.push_back(c);
    // Several fitting columns are refused rather than ranked: with "Pressure 1" and "Pressure 2"
    // the user has to say which one is meant.
    if (fit.size() > 1) {
        std::string what = std::string("two columns fit the ") + role.what + ": " + HeaderShown(csv, fit[0]) + " and " +
                           HeaderShown(csv, fit[1]) + (fit.size() > 2 ? " (and " + std::to_string(fit.size() - 2) + " more)" : "");
        what += role.option ? std::string("; choose one with ") + role.option
                            : std::string("; a rate history has one time and one rate column");
        throw InputError(file, csv.headerLine, 0, what);
    }
    return fit.empty() ? -1 : static_cast<int>(fit[0]);
}

// The title, and with it the unit, in which a column's numbers are to be read: the one the header
// names, else the one of the user's unit system. Throws InputError for a unit that the database
// does not offer for this title. `what` must be spelled as in the unit tables ("time", "pressure",
// "rate"), as it is compared with them.
ColumnUnit UnitOfColumn(const CsvReader& csv, const std::string& file, int column, int iTitleID, const char* what,
                        const UserUnits& units) {
    ColumnUnit u;
    u.title = units.Title(iTitleID);
    // Covers a file without header and the -1 of FindColumn; the negative test must stand before
    // the cast to an unsigned type.
    if (column < 0 || static_cast<std::size_t>(column) >= csv.header.size()) return u;
    const std::string& header = csv.header[static_cast<std::size_t>(column)];
    const HeaderParts parts = SplitHeader(header);
    if (parts.unit.empty()) return u;
    // The lookup takes a canonical key, so "Pressure (psia)" is asked for as "psi" and gets the
    // database's title for that unit, whichever unit system the user has.
    if (auto title = units.TitleInUnit(iTitleID, CanonicalUnitKey(UnitKey(parts.unit)))) {
        u.title = *title;
        u.bFromHeader = true;
        return u;
    }
    const auto [line, col] = csv.HeaderPlace(static_cast<std::size_t>(column));
    // Only chooses the wording. "Pressure (bar)" names a pressure unit the database lacks, while
    // "Pressure (ft)" or an unknown word is said to be no unit of pressure.
    const auto quantity = QuantityOfUnit(UnitKey(parts.unit));
    throw InputError(file, line, col,
                     "the header '" + Shown(header) + "' gives the unit '" + Shown(parts.unit) + "', which " +
                         (quantity && *quantity == what ? "the units database does not have for " : "is not a unit of ") +
                         what + " (the units database has " + units.UnitNames(iTitleID) + ")");
}

// ---------------------------------------------------------------- cells

std::optional<double> FieldNumber(std::string_view t) {
    double v = 0.0;
    // PlainNumber goes first, and only text it declines is copied into a string for ParseNumber.
    // That one answers kMissingValue for a NaN, which becomes nullopt here, so callers treat it as
    // no number.
    if (PlainNumber(t, v)) return v;
    const auto n = ParseNumber(std::string(t));
    if (n && IsMissing(*n)) return std::nullopt;
    return n;
}

// Used to word the message once a cell has failed to read as a number; it does not decide whether
// the cell is accepted.
bool IsMissingMark(std::string_view t) {
    const std::string l = Lower(std::string(TrimView(t)));
    if (!l.empty() && l[0] == '#') return true;  // #N/A, #VALUE!, #DIV/0! ...
    for (const char* mark : {"nan", "-nan", "+nan", "na", "n/a", "null", "none", "nil", "missing", "-", "--", "?",
                             "void", "inf", "-inf", "+inf", "infinity", "-infinity", "undefined"})
        if (l == mark) return true;
    return false;
}

std::string NotANumber(const char* what, std::string_view text) {
    std::string m = std::string("the ") + what + " '" + Shown(text) + "' ";
    if (IsMissingMark(text)) return m + "marks a missing value";
    m += "is not a number";
    // A comma is the usual sign of "1,5" or "1,234". ParseNumber refuses both, since it cannot
    // tell which was meant, and the hint says how to write them.
    if (text.find(',') != std::string_view::npos) m += kSeparatorHint;
    return m;
}

// Returns the time in hours. The reader keeps state between rows: the first cell fixes whether the
// column holds hours or date-times, and the first date-time becomes t = 0 unless zero is already
// set. Rows therefore have to be read in file order with the same reader.
double TimeReader::Read(const CsvRow& row, int column) {
    const std::string_view f = TrimView(row.fields[static_cast<std::size_t>(column)]);
    // The code below relies on Fault not returning: past the checks, either the number or the date
    // is read without another test.
    const auto fault = [&](const std::string& what) { csv.Fault(row, static_cast<std::size_t>(column), what); };
    if (f.empty()) fault("the time is missing");
    const auto number = FieldNumber(f);
    // A date is tried only when the cell is no number, so at most one of the two is set.
    const auto date = number ? std::nullopt : ParseDateTime(std::string(f));
    if (number && !dateHeader.empty())
        fault("the date column '" + Shown(dateHeader) + "' holds the number " + Shown(f) +
              ", not a date-time: dates are read as date-times such as 2024-03-01 06:30:00 (a spreadsheet's day "
              "numbers are not read: format the column as dates, or give hours in a time column)");
    if (!number && !date) {
        if (IsMissingMark(f)) fault("the time '" + Shown(f) + "' marks a missing value");
        fault("the time '" + Shown(f) + "' is not a number of hours or a date-time" +
              (f.find(',') != std::string_view::npos ? kSeparatorHint : ""));
    }
    const bool isDate = date.has_value();
    if (dated && *dated != isDate) fault("times mix hours and date-times");
    dated = isDate;
    if (!zero && isDate) zero = *date;
    // Date-times are counted in days: with zero at 2024-03-01 06:00, the cell 2024-03-01 18:00
    // lies 0.5 days later and gives 12 h. A date before zero gives negative hours.
    const double hours = isDate ? (*date - *zero) * 24.0 : *number;
    // Written as a negated comparison so that a NaN fails it as well.
    if (!(std::fabs(hours) <= kMostHours))
        fault("the time " + Shown(f) + (isDate ? " lies " + FormatG(hours, 7) + " h from t = 0," : " h lies") +
              " beyond any test (at most " + FormatG(kMostHours, 7) + " h, over a thousand years, from t = 0)" +
              (isDate ? "" : ": are the times seconds, or dates as numbers?"));
    return hours;
}

bool NamesADate(const std::string& header) {
    const std::string l = Lower(header);
    return l.find("date") != std::string::npos || l.find("timestamp") != std::string::npos;
}

// Called for the exception UnitOfColumn may throw; its result is not needed. TimeReader takes
// plain numbers as hours, so a header such as "Time (min)" has to be refused. `dated` must be
// known first, which takes at least one time read.
void CheckTimeUnit(const CsvReader& csv, const std::string& file, int column, const UserUnits& units, bool dated) {
    if (dated) return;  // a date-time has no unit
    UnitOfColumn(csv, file, column, kTitleStorageTimeConstant, "time", units);
}

// Whether the text can also be read as a whole number with points between its thousands: one to
// three digits, not starting with 0, then groups of a point and three digits. "1.234" and
// "-12.345.678" can; "0.123", "1.23" and "1234.567" cannot.
bool ThousandsGrouped(std::string_view t) {
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) t.remove_prefix(1);
    const std::size_t dot = t.find('.');
    if (dot == 0 || dot == std::string_view::npos || dot > 3 || t[0] == '0') return false;
    for (std::size_t i = 0; i < t.size(); ++i) {
        // Counted from the first point, each fourth character must be a point and the rest digits.
        // In "12.345.678" the points stand at 2 and 6, and the length test below gives 10 - 2 = 8,
        // a multiple of 4, so the last group is complete.
        const bool atPoint = i >= dot && (i - dot) % 4 == 0;
        if (atPoint ? t[i] != '.' : !std::isdigit(static_cast<unsigned char>(t[i]))) return false;
    }
    return (t.size() - dot) % 4 == 0;
}

// The limits are kept in internal units but shown in the column's own unit, so that the user can
// compare them with the cell.
std::string ValueColumn::Bound(double internal) const {
    return FormatG(units.FromInternal(unit.title, internal), 7) + " " + unit.title.szUnitName;
}

// Returns what is wrong with the cell, or nullopt when `internal` holds its value; the caller must
// not use `internal` after a problem.
std::optional<std::string> ValueColumn::Read(std::string_view text, double& internal) const {
    const auto v = FieldNumber(text);
    if (!v) return NotANumber(what, text);
    return Take(text, *v, internal);
}

std::optional<std::string> ValueColumn::Take(std::string_view text, double v, double& internal) const {
    // Nearly all the work is done once bTakes agrees; the tests below look for the reason it did
    // not. The thousands question comes before the limits, because a misread "1.234" may well lie
    // within them.
    if (bTakes(text, v, internal)) return std::nullopt;
    if (bSemicolons && ThousandsGrouped(text))
        return "the " + std::string(what) + " '" + Shown(text) +
               "', in a file separated by semicolons, may be " + Shown(text) + " (a decimal point) or " +
               Shown(WithoutPoints(text)) +
               " (a thousands point): write it without a thousands point, or with other than three decimals";
    const std::string shown = "the " + std::string(what) + " " + Shown(text) + " " + unit.title.szUnitName;
    if (!std::isfinite(internal)) return shown + " is beyond the range of numbers once converted to the engine's units";
    if (bLowerOpen && !(internal > lower))
        return shown + " is not above " + Bound(lower) +
               " (a null value such as -999.25 marks a missing pressure: leave the cell empty instead)";
    // Shows the lower limit with its sign turned, as the amount injected or produced. This reads
    // correctly because RateColumn sets limits of equal size on both sides of 0.
    if (!bLowerOpen && internal < lower)
        return shown + " lies beyond any well's (at most " + Bound(-lower) + ", produced or injected)";
    if (internal > upper)
        return shown + " lies beyond any " + (bLowerOpen ? "reservoir's" : "well's") + " (at most " + Bound(upper) +
               (bLowerOpen ? ")" : ", produced or injected)");
    // Reached when bTakes declined but none of the tests found a reason: the value is then
    // accepted, with `internal` as bTakes left it.
    return std::nullopt;
}

ValueColumn PressureColumn(const UserUnits& units, ColumnUnit unit) {
    const sTitleData pi = units.Title(kTitleInitialPressure);
    // The title's own range is used only when it is not empty (upper above lower); otherwise
    // kMostPressure is the limit. The lower end is 0 and open, so a pressure of exactly 0 is
    // refused.
    const double upper = pi.dUpper > pi.dLower ? pi.dUpper : kMostPressure;
    return ValueColumn{units, std::move(unit), "pressure", 0.0, upper, true};
}
ValueColumn RateColumn(const UserUnits& units, ColumnUnit unit) {
    return ValueColumn{units, std::move(unit), "rate", -kMostRate, kMostRate, false};
}

std::optional<InputError> RateSpread::Fault(const std::string& file, const std::function<std::string(double)>& shown) const {
    if (line == 0) return std::nullopt;
    if (smallest < kLeastRate)
        return InputError(file, line, column,
                          "the rate " + text + " is not 0, yet less than any well's flow (at least " + shown(kLeastRate) +
                              "): a shut-in is written 0");
    // The limit is relative, so it needs the whole column's largest rate and can be tested only
    // after all rows are read. With the millionth that the message names, a largest rate of 2000
    // puts the limit at 0.002, and a smallest of 0.001 is refused. The negation also reports a
    // NaN.
    if (!(smallest <= kNegligibleRate * largest)) return std::nullopt;
    const std::string largestShown = shown(largest);
    return InputError(file, line, column,
                      "the rate " + text + " is not 0, yet a millionth or less of the largest rate (" + largestShown +
                          "): a shut-in is written 0, and a rate this small is no flow to analyse");
}

std::string LinesShown(const std::vector<int>& lines, std::size_t count) {
    std::string s = count == 1 ? "line " : "lines ";
    for (std::size_t i = 0; i < lines.size(); ++i)
        s += (i == 0 ? "" : i + 1 == lines.size() && count == lines.size() ? " and " : ", ") + std::to_string(lines[i]);
    if (count > lines.size()) s += " and " + std::to_string(count - lines.size()) + " more";
    return s;
}

}  // namespace korva::match::detail

namespace korva::match {

using namespace detail;

// The base class is initialised before the members, so Where still sees the file name before it is
// moved into file_.
InputError::InputError(std::string file, int line, int column, const std::string& what)
    : std::runtime_error(Where(file, line, column) + ": " + what), file_(std::move(file)), line_(line), column_(column) {}

std::optional<double> ParseNumber(const std::string& text) {
    const std::string t = Trim(text);
    // Text with a comma, and infinities below, are no numbers. A NaN is a third outcome: it
    // returns kMissingValue, not nullopt, so callers have to test for it as FieldNumber does.
    if (t.empty() || t.find(',') != std::string::npos) return std::nullopt;
    auto v = TryParseDouble(t);
    if (!v || std::isinf(*v)) return std::nullopt;
    if (std::isnan(*v)) return kMissingValue;
    return v;
}

// The date-time as a count of days with the time of day as its fraction, or nullopt when any part
// of the text does not fit the format.
std::optional<double> ParseDateTime(const std::string& text) {
    const std::string t = Trim(text);
    CalendarDateTime d;
    d.iHour = d.iMinute = d.iSecond = 0;
    char sep1 = 0, sep2 = 0;
    int consumed = 0;
    double seconds = 0.0;
    // yyyy-mm-dd or yyyy/mm/dd, then optionally ' ' or 'T' and hh:mm[:ss[.fff]]
    if (std::sscanf(t.c_str(), "%4d%c%2d%c%2d%n", &d.iYear, &sep1, &d.iMonth, &sep2, &d.iDay, &consumed) != 5) return std::nullopt;
    // The scan takes any character as separator, so it is checked here that both are the same and
    // allowed. A date of fewer than 8 characters, such as "24-3-1", is refused; "2024-3-1" just
    // passes.
    if (sep1 != sep2 || (sep1 != '-' && sep1 != '/') || consumed < 8) return std::nullopt;
    std::string rest = t.substr(static_cast<std::size_t>(consumed));
    if (!rest.empty()) {
        if (rest[0] != ' ' && rest[0] != 'T') return std::nullopt;
        rest = Trim(rest.substr(1));
        int used = 0;
        if (std::sscanf(rest.c_str(), "%2d:%2d%n", &d.iHour, &d.iMinute, &used) != 2) return std::nullopt;
        // What follows the minutes must be seconds or nothing, so "06:30 PM" is refused rather
        // than read as half past six in the morning.
        std::string sec = rest.substr(static_cast<std::size_t>(used));
        if (!sec.empty()) {
            if (sec[0] != ':') return std::nullopt;
            auto s = TryParseDouble(sec.substr(1));
            if (!s || *s < 0.0 || *s >= 60.0) return std::nullopt;
            seconds = *s;
        }
        if (d.iHour < 0 || d.iHour > 23 || d.iMinute < 0 || d.iMinute > 59) return std::nullopt;
    }
    // Month and day are not checked here; a date that ToOADate refuses gives nullopt.
    auto day = ToOADate(d);
    if (!day) return std::nullopt;
    // The seconds are added as a part of a day to keep their fraction. d.iSecond stays 0
    // throughout, otherwise they would count twice.
    return *day + seconds / 86400.0;
}

// ---------------------------------------------------------------- units

UserUnits::UserUnits(IKorUtils& utils, int unitSystem) : utils_(utils), system_(unitSystem) {}

double UserUnits::ToInternal(int id, double value) const {
    sTitleData t;
    utils_.bGetTitleData(id, t);
    return utils_.fConvertUserToInternalUnit(t, value);
}
// Returns the problem as text, or nullopt. The value is checked for being finite before and after
// the conversion, as a large finite number can overflow in it, and only then against the title's
// range, which is tested on the internal value.
std::optional<std::string> UserUnits::ToInternalChecked(int id, double value, double& internal) const {
    sTitleData t;
    utils_.bGetTitleData(id, t);
    if (!std::isfinite(value)) return (t.szTitleName.empty() ? std::string("the value") : t.szTitleName) + " is not a finite number";
    internal = utils_.fConvertUserToInternalUnit(t, value);
    if (!std::isfinite(internal))
        return FormatG(value, 7) + (t.szUnitName.empty() ? "" : " " + t.szUnitName) +
               " is beyond the range of numbers once converted to the engine's units";
    std::string message;
    if (!utils_.bValidateTitleValue(id, internal, message, 0)) {
        // A title without unit leaves a blank before the full stop ("10 ."); the blank is removed.
        if (const auto at = message.find(" ."); at != std::string::npos) message.erase(at, 1);  // no unit
        return message;
    }
    return std::nullopt;
}


sTitleData UserUnits::Title(int id) const {
    sTitleData t;
    utils_.bGetTitleData(id, t);
    return t;
}

const CUnitsDatabase& UserUnits::Database() const {
    // The database is read on first use and kept. It is stored only after the check for problems,
    // so a failed read leaves database_ empty and a later call tries again.
    if (!database_) {
        auto db = std::make_shared<CUnitsDatabase>();
        const std::filesystem::path folder = std::filesystem::path(utils_.szGetResourceFolder()) / "units";
        db->LoadFolder(folder);
        // A database read in part would refuse the units it lost.
        if (!db->Problem().empty())
            throw InputError(folder.string(), 0, 0, "the units database cannot be read (" + db->Problem() + ")");
        database_ = db;
    }
    return *database_;
}

std::optional<sTitleData> UserUnits::TitleInUnit(int id, const std::string& unitKey) const {
    // Both unit systems are searched, so a metric header works for a user of oilfield units and
    // the reverse. The database's unit is reduced to a key much as UnitKey does it ("STB/d" to
    // "stbd"); the two must keep agreeing, or headers stop matching.
    for (const UnitSystem system : {UnitSystem::Oilfield, UnitSystem::Metric}) {
        auto t = Database().Lookup(id, system);
        if (!t || t->szUnitName.empty()) continue;
        std::string key;
        for (char c : t->szUnitName)
            if (c != ' ' && c != '.' && c != '/' && c != '*' && c != '-')
                key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (key == unitKey) return t;
    }
    return std::nullopt;
}

std::string UserUnits::UnitNames(int id) const {
    std::string names;
    for (const UnitSystem system : {UnitSystem::Oilfield, UnitSystem::Metric}) {
        const auto t = Database().Lookup(id, system);
        // A unit that is the same in both systems is named once.
        if (!t || t->szUnitName.empty() || names == t->szUnitName) continue;
        names += (names.empty() ? "" : " or ") + t->szUnitName;
    }
    return names.empty() ? "its unit" : names;
}

// Takes the title itself, not its id, so that a column whose unit came from its header is
// converted with that unit; ToUser looks up the user's own.
double UserUnits::FromInternal(const sTitleData& title, double value) const {
    return utils_.fConvertInternalToUserUnit(title, value);
}

std::optional<std::string> CheckedWellValue(const UserUnits& units, int iTitleID, double value, double& internal) {
    if (auto problem = units.ToInternalChecked(iTitleID, value, internal)) return problem;
    // An absolute pressure, whose title has no range of its own.
    if (iTitleID == kTitlePressure && !(internal > 0.0)) return units.Name(iTitleID) + " must be above 0";
    if (iTitleID == kTitlePressure) {
        // Borrows the range of the initial pressure, by the same rule as PressureColumn, so that a
        // pressure given for the well and one in a file meet the same upper limit.
        const sTitleData pi = units.Title(kTitleInitialPressure);
        const double upper = pi.dUpper > pi.dLower ? pi.dUpper : kMostPressure;
        if (internal > upper)
            return units.Name(iTitleID) + " lies beyond any reservoir's (at most " +
                   FormatG(units.FromInternal(units.Title(iTitleID), upper), 7) + " " + units.Unit(iTitleID) + ")";
    }
    return std::nullopt;
}

std::optional<std::string> WellNameProblem(const std::string& name) {
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return "the well name holds a control character (code " + std::to_string(static_cast<unsigned char>(c)) + ")";
    return std::nullopt;
}

double UserUnits::ToUser(int id, double value) const {
    sTitleData t;
    utils_.bGetTitleData(id, t);
    return utils_.fConvertInternalToUserUnit(t, value);
}
// For the difference of two values, not a value itself: where two scales have different zeros, a
// difference must be scaled but not shifted.
double UserUnits::DeltaToUser(int id, double value) const {
    sTitleData t;
    utils_.bGetTitleData(id, t);
    return utils_.fConvertInternalToUserDelta(t, value);
}
std::string UserUnits::Unit(int id) const {
    sTitleData t;
    utils_.bGetTitleData(id, t);
    return t.szUnitName;
}
std::string UserUnits::Symbol(int id) const {
    sTitleData t;
    utils_.bGetTitleData(id, t);
    return t.szTitleSymbol;
}
std::string UserUnits::Name(int id) const {
    sTitleData t;
    utils_.bGetTitleData(id, t);
    return t.szTitleName;
}

// Registers the two fluid titles that the UserUnits methods look up by id, so it has to run before
// values under those ids are converted or checked.
void AddFluidTitles(CKorUtils& utils) {
    CUnitsDatabase::Quantity fvf;
    fvf.oilfieldUnit = "RB/STB";
    fvf.metricUnit = "m3/m3";  // both are ratios of volumes
    utils.SetQuantity("formation_volume_factor", fvf);
    CUnitsDatabase::Title b;
    b.name = "Oil formation volume factor";
    b.symbol = "Bo";
    b.quantity = "formation_volume_factor";
    b.format = "{0:G7}";
    b.lower = 0.1;
    b.upper = 10.0;
    utils.SetTitleData(kTitleOilFVF, b);
    CUnitsDatabase::Title mu;
    mu.name = "Oil viscosity";
    mu.symbol = "muo";
    // Refers by name to a quantity that is not set here, unlike the formation volume factor above,
    // so "viscosity" has to be known to utils from elsewhere.
    mu.quantity = "viscosity";
    mu.format = "{0:G7}";
    mu.lower = 1e-4;
    mu.upper = 1e6;
    utils.SetTitleData(kTitleOilViscosity, mu);
}

}  // namespace korva::match
