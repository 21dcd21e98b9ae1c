// Numbers of the picture as an engineer writes them.
#include "korva_match/engineer_format.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "support/net_format.h"

namespace korva::match {

std::string WithoutTrailingZeros(std::string text) {
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') text.pop_back();
    }
    return text;
}

namespace {

// Fixed notation from 1e-3 up to `fixedBelow`, with thousands separated from 10,000.
std::string Written(double v, int digits, double fixedBelow) {
    if (!std::isfinite(v)) return FormatG(v, digits);
    if (v == 0.0) return "0";
    digits = std::clamp(digits, 1, 17);
    // Rounded to the significant digits first, so that 25,843 to 4 digits is 25,840.
    const int e0 = static_cast<int>(std::floor(std::log10(std::fabs(v))));
    const double scale = std::pow(10.0, digits - 1 - e0);
    const double a = std::fabs(std::round(v * scale) / scale);
    const int exponent = static_cast<int>(std::floor(std::log10(a)));
    char b[64];
    std::string text;
    if (a >= 1e-3 && a < fixedBelow) {
        std::snprintf(b, sizeof b, "%.*f", std::max(0, digits - 1 - exponent), a);
        text = WithoutTrailingZeros(b);
        const std::size_t point = std::min(text.find('.'), text.size());
        if (point > 4)
            for (std::ptrdiff_t at = static_cast<std::ptrdiff_t>(point) - 3; at > 0; at -= 3)
                text.insert(static_cast<std::size_t>(at), ",");
    } else {
        std::snprintf(b, sizeof b, "%.*e", digits - 1, a);
        text = b;
        const std::size_t e = text.find('e');
        text = WithoutTrailingZeros(text.substr(0, e)) + "e" + std::to_string(std::stoi(text.substr(e + 1)));
    }
    return (v < 0.0 ? "-" : "") + text;
}

}  // namespace

std::string EngineerNumber(double v, int digits) { return Written(v, digits, 1e5); }

std::string EngineerLabel(const std::string& label, int digits) {
    std::string out;
    std::size_t at = 0;
    while (at < label.size()) {
        // A number starts at a digit, or at a sign or point before one, not inside a name (CDe2S).
        const bool bStart = (std::isdigit(static_cast<unsigned char>(label[at])) ||
                             ((label[at] == '-' || label[at] == '+' || label[at] == '.') && at + 1 < label.size() &&
                              std::isdigit(static_cast<unsigned char>(label[at + 1])))) &&
                            (at == 0 || !std::isalnum(static_cast<unsigned char>(label[at - 1])));
        if (bStart) {
            std::size_t used = 0;
            try {
                const double v = std::stod(label.substr(at), &used);
                out += Written(v, digits, 1e4);
                at += used;
                continue;
            } catch (const std::exception&) {
            }
        }
        out += label[at++];
    }
    return out;
}

}  // namespace korva::match
