// Number formatting with .NET rules in the invariant culture ('.' decimal point, no grouping).
//
// Ties are rounded to even on the exact binary value, as .NET Core 3.0 and later do; -0 keeps its
// sign; NaN is "NaN", infinities "Infinity" and "-Infinity".
#pragma once

#include <string>
#include <vector>

namespace korva {

// "G<p>": p significant digits, trailing zeros dropped; scientific ("1.234568E-05", "1E+15") when
// the decimal exponent is below -4 or not below p. p <= 0 means FormatGeneral.
std::string FormatG(double value, int precision);

// "F<p>": p digits after the decimal point.
std::string FormatFixed(double value, int decimals);

// General ("R", "G" and ToString()): the shortest text that reads back to the same double, fixed
// notation for decimal exponents -5 < e < max(15, digits), scientific otherwise.
std::string FormatGeneral(double value);

// A .NET format specifier ("G8", "F1", "R", "") or a composite format of one value ("{0:G7}",
// "{0:f4}", "{0}", "k = {0:G7} md", "{0,10:F2}"; "{{" and "}}" give braces).
// Supported specifiers: G/g, F/f (default 2 decimals), R/r, E/e (default 6 decimals) and none;
// an unsupported specifier falls back to general formatting.
std::string FormatNet(const std::string& format, double value);

// "E<p>": d.ddd...E+ddd, p digits after the point, at least three exponent digits.
std::string FormatExponential(double value, int decimals, bool upper = true);

}  // namespace korva

namespace korva {

// Composite formatting of texts already formatted: "{0}", "{1}" ... take the arguments in order;
// "{{" and "}}" give braces; an item without an argument stays as it is.
std::string FormatArgs(const std::string& format, const std::vector<std::string>& args);

}  // namespace korva
