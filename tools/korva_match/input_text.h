// Text helpers that korva-match's input readers share: a fault's place, trimming, quoting a
// text in a message, and the shortest text of a number.
#pragma once

#include <cctype>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "korva_match/printable.h"
#include "support/net_format.h"

namespace korva::match::detail {

inline std::string Where(const std::string& file, int line, int column) {
    std::string w = PrintableName(file);
    if (line > 0) w += ":" + std::to_string(line);
    if (column > 0) w += ":" + std::to_string(column);
    return w;
}

inline std::string Trim(const std::string& s) {
    std::size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

// A text of the input as a message quotes it: printable characters only, and not too long.
inline std::string Shown(const std::string& text) {
    constexpr std::size_t kMost = 40;
    std::string out;
    for (char c : text.substr(0, kMost)) out += std::isprint(static_cast<unsigned char>(c)) ? c : '?';
    return text.size() > kMost ? out + "..." : out;
}

inline std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// std::isspace, without a call for the characters of plain text.
inline bool IsSpace(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u == ' ' || (u >= '\t' && u <= '\r') || (u >= 0x80 && std::isspace(u));
}

inline std::string_view TrimView(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// The shortest text that reads back as `v`.
inline std::string ShortestNumber(double v) {
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    return ec == std::errc{} ? std::string(buffer, end) : FormatG(v, 17);
}

inline std::string Shown(std::string_view text) { return Shown(std::string(text)); }

}  // namespace korva::match::detail
