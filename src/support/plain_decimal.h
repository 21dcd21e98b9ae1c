// Plain decimals read fast, to the double std::from_chars reads from them.
#pragma once

#include <cstdint>

namespace korva {

// The plain decimal at p, "[-]digits[.digits][(e|E)[+|-]digits]" with at most 15 significant
// digits and a power of ten within 22 of them: one product or quotient of two doubles held
// exactly, so correctly rounded, the value std::from_chars reads. Where the number ends; null for
// any other text (std::from_chars reads it then), v unchanged.
inline const char* ReadPlainDecimal(const char* p, const char* end, double& v) {
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    auto isDigit = [](char c) { return static_cast<unsigned char>(c - '0') < 10; };
    const bool bNegative = p < end && *p == '-';
    if (bNegative) ++p;
    std::uint64_t mantissa = 0;
    const char* const whole = p;
    for (; p < end && isDigit(*p); ++p) mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
    const char* const point = p;
    int scale = 0;
    if (p < end && *p == '.') {
        const char* const fraction = ++p;
        for (; p < end && isDigit(*p); ++p) mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
        scale = -static_cast<int>(p - fraction);
    }
    const std::ptrdiff_t digits = (point - whole) - scale;
    if (digits == 0) return nullptr;
    if (digits > 15) {  // the leading zeros do not count
        std::ptrdiff_t zeros = 0;
        for (const char* q = whole; q < p && (*q == '0' || *q == '.'); ++q) zeros += *q == '0';
        if (digits - zeros > 15) return nullptr;
    }
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        const bool bDown = p < end && *p == '-';
        if (p < end && (*p == '-' || *p == '+')) ++p;
        int e = 0, n = 0;
        for (; p < end && isDigit(*p) && n < 4; ++p, ++n) e = e * 10 + (*p - '0');
        // no exponent digit: from_chars ends the number before the 'e'; more than four: a long one
        if (n == 0 || (p < end && isDigit(*p))) return nullptr;
        scale += bDown ? -e : e;
    }
    if (scale < -22 || scale > 22) return nullptr;
    const double m = static_cast<double>(mantissa);
    const double magnitude = scale >= 0 ? m * kPowers[scale] : m / kPowers[-scale];
    v = bNegative ? -magnitude : magnitude;
    return p;
}

}  // namespace korva
