/*
 * Every route here turns a double into digits with std::to_chars and then arranges them by .NET's
 * rules. General and exponential output share one path: to_chars rounds and prints scientific
 * text, SplitScientific takes it apart into sign, digits and exponent, and a layout step puts
 * these together again. Fixed output needs no rearranging and is returned as to_chars wrote it.
 * FormatNet sits on top, choosing the formatter from a specifier, either bare or inside braces,
 * while FormatArgs only places finished texts. No state is kept between calls, but NaN and
 * infinities must be caught before the digits are split.
 */
#include "support/net_format.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace korva {
namespace {

// Decimal digits and exponent of a finite value: value = 0.d1d2d3... x 10^(exponent + 1).
struct Digits {
    // Kept apart from the digits so that negative zero, printed as "-0e+00", still ends up as
    // "-0".
    bool negative = false;
    std::string digits;  // no leading zeros unless the value is zero ("0")
    int exponent = 0;    // decimal exponent of the first digit
};

// Splits the output of to_chars in scientific form ("-1.2345e-05") into digits and exponent.
Digits SplitScientific(std::string_view text) {
    // For the text above this gives negative = true, digits "12345" and exponent -5. The text must
    // come from a finite value, as nothing here checks that the characters are digits.
    Digits d;
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') {
        d.negative = true;
        ++i;
    }
    for (; i < text.size() && text[i] != 'e'; ++i)
        if (text[i] != '.') d.digits.push_back(text[i]);
    if (i < text.size()) {
        ++i;
        bool negExp = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) negExp = text[i++] == '-';
        int e = 0;
        for (; i < text.size(); ++i) e = e * 10 + (text[i] - '0');
        d.exponent = negExp ? -e : e;
    }
    return d;
}

// to_chars counts only the digits after the point, hence one less than the significant ones.
// 1234567.8 with 7 significant digits prints as "1.234568e+06", which splits into "1234568" and
// exponent 6.
Digits ScientificDigits(double value, int significant) {
    std::array<char, 64> buf{};
    auto r = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::scientific,
                           significant - 1);
    return SplitScientific(std::string_view(buf.data(), static_cast<std::size_t>(r.ptr - buf.data())));
}

// Without a precision, to_chars writes the fewest digits that still read back as the same double,
// so 0.1 gives the single digit "1" with exponent -1.
Digits ShortestDigits(double value) {
    std::array<char, 64> buf{};
    auto r = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::scientific);
    return SplitScientific(std::string_view(buf.data(), static_cast<std::size_t>(r.ptr - buf.data())));
}

// Returns null for a finite value. Callers ask this first, because SplitScientific would take the
// letters of "nan" or "inf" for digits. The sign of a NaN is dropped.
const char* NonFinite(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    return nullptr;
}

// minDigits is a lower bound, not a width: exponent 5 becomes "E+05" with 2 and "E+005" with 3,
// while 300 keeps its three digits either way.
void AppendExponent(std::string& out, int exponent, char expChar, int minDigits) {
    out.push_back(expChar);
    out.push_back(exponent < 0 ? '-' : '+');
    std::string e = std::to_string(std::abs(exponent));
    if (static_cast<int>(e.size()) < minDigits) out.append(static_cast<std::size_t>(minDigits) - e.size(), '0');
    out += e;
}

// .NET's general layout of a digit string: fixed when -5 < exponent < maxDigits.
std::string LayoutGeneral(Digits d, int maxDigits, char expChar) {
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    // Stripping stops at one digit, so a zero printed as "0.000000" arrives here as "0" and takes
    // the fixed branch.
    if (d.digits == "0") d.exponent = 0;
    std::string out;
    if (d.negative) out.push_back('-');
    const int n = static_cast<int>(d.digits.size());
    // The exponent is the one after rounding. 999999.96 at 7 digits rounds up to 1.000000e+06, and
    // exponent 6 is still below 7, so the result is "1000000".
    if (d.exponent > -5 && d.exponent < maxDigits) {
        if (d.exponent < 0) {
            out += "0.";
            // The first digit stands at place -exponent after the point, so one zero fewer goes
            // before it: exponent -4 with digits "12" gives "0.00012".
            out.append(static_cast<std::size_t>(-d.exponent - 1), '0');
            out += d.digits;
        } else if (d.exponent + 1 >= n) {
            out += d.digits;
            // The whole part has exponent + 1 places. Digits "12" with exponent 3 need two zeros
            // to become "1200", restoring those stripped above.
            out.append(static_cast<std::size_t>(d.exponent + 1 - n), '0');
        } else {
            // The point falls inside the digits: "12345" with exponent 2 splits after three digits
            // into "123.45".
            out.append(d.digits, 0, static_cast<std::size_t>(d.exponent + 1));
            out.push_back('.');
            out.append(d.digits, static_cast<std::size_t>(d.exponent + 1));
        }
    } else {
        out.push_back(d.digits[0]);
        if (n > 1) {
            out.push_back('.');
            out.append(d.digits, 1);
        }
        AppendExponent(out, d.exponent, expChar, 2);
    }
    return out;
}

}  // namespace

std::string FormatG(double value, int precision) {
    if (precision <= 0) return FormatGeneral(value);
    // A precision has no effect on NaN or an infinity.
    if (const char* s = NonFinite(value)) return s;
    if (precision > 99) precision = 99;
    return LayoutGeneral(ScientificDigits(value, precision), precision, 'E');
}

std::string FormatGeneral(double value) {
    if (const char* s = NonFinite(value)) return s;
    Digits d = ShortestDigits(value);
    // The digit count must be taken before d is moved from. It raises the limit for long values:
    // 12345678901234568 has 17 digits and exponent 16, so it stays in fixed notation, while 1e15
    // has one digit and becomes "1E+15".
    int n = static_cast<int>(d.digits.size());
    return LayoutGeneral(std::move(d), n > 15 ? n : 15, 'E');
}

std::string FormatFixed(double value, int decimals) {
    if (const char* s = NonFinite(value)) return s;
    if (decimals < 0) decimals = 2;
    if (decimals > 99) decimals = 99;
    // The largest double has 309 integer digits.
    std::array<char, 420> buf{};
    // The longest result is a sign, 309 whole digits, the point and 99 decimals, 410 characters in
    // all, so the buffer is large enough and the error code needs no test.
    auto r = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed, decimals);
    return std::string(buf.data(), r.ptr);
}

std::string FormatExponential(double value, int decimals, bool upper) {
    if (const char* s = NonFinite(value)) return s;
    if (decimals < 0) decimals = 6;
    if (decimals > 99) decimals = 99;
    // One digit stands before the point, so decimals + 1 significant digits are asked for. With 2
    // decimals 12345.678 gives "123" and exponent 4, written as "1.23E+004". Trailing zeros stay,
    // unlike in LayoutGeneral.
    Digits d = ScientificDigits(value, decimals + 1);
    if (value == 0.0) d.exponent = 0;
    std::string out;
    if (d.negative) out.push_back('-');
    out.push_back(d.digits[0]);
    if (decimals > 0) {
        out.push_back('.');
        out.append(d.digits, 1);
    }
    AppendExponent(out, d.exponent, upper ? 'E' : 'e', 3);
    return out;
}

namespace {

// One standard numeric format specifier: "G7", "F", "f4", "R", "" ...
std::string FormatSpecifier(std::string_view spec, double value) {
    if (spec.empty()) return FormatGeneral(value);
    const char kind = spec.front();
    // -1 means that no precision was given, which lets each kind below pick its own default.
    int precision = -1;
    if (spec.size() > 1) {
        int p = 0;
        auto [ptr, ec] = std::from_chars(spec.data() + 1, spec.data() + spec.size(), p);
        // The number must fill the rest of the specifier, so "F2x" is not read as "F2" but falls
        // back to general formatting, as does a precision above 99.
        if (ec != std::errc{} || ptr != spec.data() + spec.size() || p > 99) return FormatGeneral(value);
        precision = p;
    }
    switch (kind) {
        case 'G':
        case 'g': {
            if (precision <= 0) return FormatGeneral(value);
            std::string s = FormatG(value, precision);
            // FormatG writes a capital exponent mark. Replacing each 'E' touches nothing else,
            // since "NaN" and "Infinity" contain none.
            if (kind == 'g')
                for (char& c : s)
                    if (c == 'E') c = 'e';
            return s;
        }
        case 'F':
        case 'f':
            return FormatFixed(value, precision < 0 ? 2 : precision);
        case 'E':
        case 'e':
            return FormatExponential(value, precision < 0 ? 6 : precision, kind == 'E');
        default:  // 'R', 'r' and anything unsupported
            return FormatGeneral(value);
    }
}

}  // namespace

std::string FormatNet(const std::string& format, double value) {
    // Text without a brace is taken as a bare specifier and never as literal text, so plain words
    // come out as a formatted number.
    if (format.find_first_of("{}") == std::string::npos) return FormatSpecifier(format, value);
    // A composite format: literal text with items "{0}", "{0:G7}", "{0,10:F2}"; "{{" and "}}" are braces.
    std::string out;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        // Doubled braces are tested before an item is looked for, so "{{0}}" gives "{0}" and not
        // the value in braces. A single '}' outside an item is copied as it is.
        if ((c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c) {
            out.push_back(c);
            ++i;
            continue;
        }
        if (c != '{') {
            out.push_back(c);
            continue;
        }
        const auto close = format.find('}', i);
        if (close == std::string::npos) {
            // An opening brace that is never closed makes the rest of the format literal.
            out.append(format, i, std::string::npos);
            break;
        }
        // Both views point into format, which is not changed while they are in use. The index in
        // the item is not read, as there is only one value to insert.
        std::string_view item(format.data() + i + 1, close - i - 1);
        std::string_view spec;
        // The colon is split off first, so that only a comma before it can introduce a width.
        if (auto colon = item.find(':'); colon != std::string_view::npos) {
            spec = item.substr(colon + 1);
            item = item.substr(0, colon);
        }
        int width = 0;
        if (auto comma = item.find(','); comma != std::string_view::npos) {
            std::string_view w = item.substr(comma + 1);
            while (!w.empty() && w.front() == ' ') w.remove_prefix(1);
            bool negative = !w.empty() && w.front() == '-';
            if (negative) w.remove_prefix(1);
            // A width that can't be read leaves 0, which means no padding.
            std::from_chars(w.data(), w.data() + w.size(), width);
            if (negative) width = -width;
        }
        std::string text = FormatSpecifier(spec, value);
        // The sign of the width only picks the side: "{0,6:F1}" turns 2.5 into "   2.5" and
        // "{0,-6:F1}" into "2.5   ". Longer text is never cut.
        const std::size_t pad = static_cast<std::size_t>(std::abs(width));
        if (text.size() < pad) {
            if (width > 0) text.insert(0, pad - text.size(), ' ');
            else text.append(pad - text.size(), ' ');
        }
        out += text;
        // Continues at the closing brace, which the loop's own increment then steps over.
        i = close;
    }
    return out;
}

}  // namespace korva

namespace korva {

std::string FormatArgs(const std::string& format, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(format.size());
    for (std::size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if ((c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c) {
            out.push_back(c);
            ++i;
            continue;
        }
        if (c == '{') {
            auto close = format.find('}', i);
            if (close != std::string::npos) {
                int index = -1;
                auto [p, ec] = std::from_chars(format.data() + i + 1, format.data() + close, index);
                // The index must fill the braces completely, so "{0:G7}" is no item here. Whatever
                // fails this test falls through, and its brace is copied as ordinary text.
                if (ec == std::errc{} && p == format.data() + close && index >= 0 &&
                    static_cast<std::size_t>(index) < args.size()) {
                    // Inserted text is not scanned again, so braces inside an argument come out
                    // unchanged.
                    out += args[static_cast<std::size_t>(index)];
                    i = close;
                    continue;
                }
            }
        }
        out.push_back(c);
    }
    return out;
}

}  // namespace korva
