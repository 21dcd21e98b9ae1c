// Number parsing with .NET rules in the invariant culture.
//
// Whole numbers: optional white space, an optional sign, decimal digits, optional white space (and
// trailing NUL characters); anything else, a decimal point included, fails, as does a value
// outside the int range.
// Reals: optional white space and sign, digits with ',' group separators after the first digit, an
// optional '.' fraction, an optional exponent, optional white space; also "NaN", "Infinity",
// "-Infinity" in any case. A value too large for a double gives an infinity, as in .NET Core 3.0+.
#pragma once

#include <optional>
#include <string_view>

namespace korva {

std::optional<int> TryParseInt(std::string_view text);
std::optional<long long> TryParseInt64(std::string_view text);
std::optional<double> TryParseDouble(std::string_view text);

// True when the text has no comma, or its commas group the whole part in thousands: 1 to 3
// digits not starting with 0, then groups of three ("1,500", "12,345.5"), with the blanks around
// it that TryParseDouble drops. Any other comma ("12,5", a decimal comma; "00,500") is no group
// separator, though TryParseDouble would drop it as one.
bool CommasGroupThousands(std::string_view text);

// Tolerant forms: 0 when the text is not a number.
int ParseIntOrZero(std::string_view text);
double ParseDoubleOrZero(std::string_view text);

}  // namespace korva
