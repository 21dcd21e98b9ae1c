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
    bool negative = false;
    std::string digits;  // no leading zeros unless the value is zero ("0")
    int exponent = 0;    // decimal exponent of the first digit
};

// Splits the output of to_chars in scientific form ("-1.2345e-05") into digits and exponent.
Digits SplitScientific(std::string_view text) {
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

Digits ScientificDigits(double value, int significant) {
    std::array<char, 64> buf{};
    auto r = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::scientific,
                           significant - 1);
    return SplitScientific(std::string_view(buf.data(), static_cast<std::size_t>(r.ptr - buf.data())));
}

Digits ShortestDigits(double value) {
    std::array<char, 64> buf{};
    auto r = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::scientific);
    return SplitScientific(std::string_view(buf.data(), static_cast<std::size_t>(r.ptr - buf.data())));
}

const char* NonFinite(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    return nullptr;
}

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
    if (d.digits == "0") d.exponent = 0;
    std::string out;
    if (d.negative) out.push_back('-');
    const int n = static_cast<int>(d.digits.size());
    if (d.exponent > -5 && d.exponent < maxDigits) {
        if (d.exponent < 0) {
            out += "0.";
            out.append(static_cast<std::size_t>(-d.exponent - 1), '0');
            out += d.digits;
        } else if (d.exponent + 1 >= n) {
            out += d.digits;
            out.append(static_cast<std::size_t>(d.exponent + 1 - n), '0');
        } else {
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
    if (const char* s = NonFinite(value)) return s;
    if (precision > 99) precision = 99;
    return LayoutGeneral(ScientificDigits(value, precision), precision, 'E');
}

std::string FormatGeneral(double value) {
    if (const char* s = NonFinite(value)) return s;
    Digits d = ShortestDigits(value);
    int n = static_cast<int>(d.digits.size());
    return LayoutGeneral(std::move(d), n > 15 ? n : 15, 'E');
}

std::string FormatFixed(double value, int decimals) {
    if (const char* s = NonFinite(value)) return s;
    if (decimals < 0) decimals = 2;
    if (decimals > 99) decimals = 99;
    // The largest double has 309 integer digits.
    std::array<char, 420> buf{};
    auto r = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed, decimals);
    return std::string(buf.data(), r.ptr);
}

std::string FormatExponential(double value, int decimals, bool upper) {
    if (const char* s = NonFinite(value)) return s;
    if (decimals < 0) decimals = 6;
    if (decimals > 99) decimals = 99;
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

std::string FormatNet(const std::string& format, double value) {
    std::string_view spec(format);
    // A composite format item "{0:G7}" or "{0}": take the part after the colon.
    if (!spec.empty() && spec.front() == '{') {
        auto close = spec.find('}');
        spec = spec.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
        auto colon = spec.find(':');
        spec = colon == std::string_view::npos ? std::string_view{} : spec.substr(colon + 1);
    }
    if (spec.empty()) return FormatGeneral(value);
    const char kind = spec.front();
    int precision = -1;
    if (spec.size() > 1) {
        int p = 0;
        auto [ptr, ec] = std::from_chars(spec.data() + 1, spec.data() + spec.size(), p);
        if (ec != std::errc{} || ptr != spec.data() + spec.size() || p > 99) return FormatGeneral(value);
        precision = p;
    }
    switch (kind) {
        case 'G':
        case 'g': {
            if (precision <= 0) return FormatGeneral(value);
            if (kind == 'G') return FormatG(value, precision);
            std::string s = FormatG(value, precision);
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
        case 'R':
        case 'r':
            return FormatGeneral(value);
        default:
            return FormatGeneral(value);
    }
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
                if (ec == std::errc{} && p == format.data() + close && index >= 0 &&
                    static_cast<std::size_t>(index) < args.size()) {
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
