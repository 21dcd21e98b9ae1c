/*
 * Text is trimmed, its sign is split off, and the rest is checked by hand before a number is built
 * from it. Whole numbers are accumulated digit by digit in 64 bits, and the int form narrows that
 * result. Reals are first copied into a plain form that std::from_chars understands, which then
 * does the conversion. Failure is reported as nullopt and never by an exception; only the tolerant
 * forms at the end turn it into 0.
 */
#include "support/net_parse.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "support/ascii_case.h"

namespace korva {
namespace {

// The range from '\t' to '\r' takes in tab, line feed, vertical tab, form feed and carriage
// return.
bool IsWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Drops .NET white space on both sides and NUL characters at the end.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (IsWhite(s.back()) || s.back() == '\0')) s.remove_suffix(1);
    while (!s.empty() && IsWhite(s.back())) s.remove_suffix(1);
    while (!s.empty() && IsWhite(s.front())) s.remove_prefix(1);
    // The result is a view of the caller's characters and lives no longer than they do.
    return s;
}

}  // namespace

std::optional<long long> TryParseInt64(std::string_view text) {
    std::string_view s = Trim(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // Catches blank text as well as a sign with nothing after it.
    if (s.empty()) return std::nullopt;
    // Collected without sign, because the smallest long long has a magnitude one above the
    // largest, which only the unsigned type can hold.
    unsigned long long magnitude = 0;
    const unsigned long long limit =
        negative ? static_cast<unsigned long long>(std::numeric_limits<long long>::max()) + 1ULL
                 : static_cast<unsigned long long>(std::numeric_limits<long long>::max());
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        unsigned digit = static_cast<unsigned>(c - '0');
        // Tested before multiplying, so magnitude never passes the limit. For a positive number
        // 922337203685477580 may be followed by 7 but not by 8, since (limit - 8) / 10 is one
        // smaller.
        if (magnitude > (limit - digit) / 10) return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    if (negative) {
        // This magnitude does not fit a long long, so it can't be converted and negated like the
        // others.
        if (magnitude == limit) return std::numeric_limits<long long>::min();
        return -static_cast<long long>(magnitude);
    }
    return static_cast<long long>(magnitude);
}

std::optional<int> TryParseInt(std::string_view text) {
    auto v = TryParseInt64(text);
    // "2147483648" parses as 64 bits and is refused here instead of wrapping round.
    if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(*v);
}

bool CommasGroupThousands(std::string_view text) {
    // Blanks go as TryParseDouble drops them, so that both read the same number.
    const std::string_view s = Trim(text);
    // True here does not mean that the text is a number: "abc" has no comma and passes too.
    if (s.find(',') == std::string_view::npos) return true;
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t lead = 0;
    while (i + lead < s.size() && digit(s[i + lead])) ++lead;
    // A leading zero ("0,5", "00,500") starts no thousands grouping.
    if (lead < 1 || lead > 3 || s[i] == '0') return false;
    i += lead;
    while (i < s.size() && s[i] == ',') {
        std::size_t group = 0;
        while (i + 1 + group < s.size() && digit(s[i + 1 + group])) ++group;
        // Exactly three digits must follow each comma, which rules out both "1,50" and "1,5000".
        if (group != 3) return false;
        // Steps over the comma and its three digits. In "12,345.5" i goes from 2 to 6, the point,
        // and no comma is left after it.
        i += 4;
    }
    return s.find(',', i) == std::string_view::npos;  // none in the fraction or exponent
}

std::optional<double> TryParseDouble(std::string_view text) {
    std::string_view s = Trim(text);
    bool negative = false;
    std::string_view body = s;
    if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    // A sign before NaN is accepted and has no effect.
    if (EqualsNoCase(s, "NaN") || EqualsNoCase(body, "NaN")) return std::numeric_limits<double>::quiet_NaN();
    if (EqualsNoCase(body, "Infinity"))
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();

    // Rebuild a plain number ("123.45e-6") for from_chars, checking the .NET grammar on the way.
    std::string plain;
    plain.reserve(body.size());
    std::size_t i = 0;
    bool digits = false;
    for (; i < body.size(); ++i) {
        char c = body[i];
        if (c >= '0' && c <= '9') {
            plain.push_back(c);
            digits = true;
        } else if (c == ',' && digits) {
            // Where the commas stand is not checked, so "12,5" reads as 125. Callers who care ask
            // CommasGroupThousands. A comma before the first digit ends the loop and makes the
            // parse fail.
            continue;  // group separator, allowed once a digit has been seen
        } else {
            break;
        }
    }
    if (i < body.size() && body[i] == '.') {
        plain.push_back('.');
        // Digits on one side of the point are enough, so ".5" and "5." both pass while "." alone
        // fails below. Commas are not skipped here: "1.5,0" stops at the comma and is refused as
        // unread text.
        for (++i; i < body.size() && body[i] >= '0' && body[i] <= '9'; ++i) {
            plain.push_back(body[i]);
            digits = true;
        }
    }
    if (!digits) return std::nullopt;
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        std::size_t j = i + 1;
        std::string exp = "e";
        // from_chars accepts a plus sign in the exponent, though not in front of the number, which
        // is why the leading sign was taken off earlier.
        if (j < body.size() && (body[j] == '+' || body[j] == '-')) exp.push_back(body[j++]);
        bool expDigits = false;
        for (; j < body.size() && body[j] >= '0' && body[j] <= '9'; ++j) {
            exp.push_back(body[j]);
            expDigits = true;
        }
        // An exponent mark without digits, as in "5e", fails the whole text instead of reading as
        // 5.
        if (!expDigits) return std::nullopt;
        plain += exp;
        i = j;
    }
    if (i != body.size()) return std::nullopt;

    double value = 0.0;
    auto [ptr, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (ptr != plain.data() + plain.size()) return std::nullopt;
    if (ec == std::errc::result_out_of_range) {
        // Overflow gives an infinity, underflow zero; from_chars leaves the value unset. The decimal
        // magnitude tells which: digits before the point (or minus the zeros after it) plus exponent.
        long long magnitude = 0;
        std::size_t k = 0;
        while (k < plain.size() && plain[k] == '0') ++k;
        if (k < plain.size() && plain[k] >= '1' && plain[k] <= '9') {
            while (k < plain.size() && plain[k] >= '0' && plain[k] <= '9') ++k, ++magnitude;
        } else if (k < plain.size() && plain[k] == '.') {
            for (++k; k < plain.size() && plain[k] == '0'; ++k) --magnitude;
        }
        auto e = plain.find('e');
        if (e != std::string::npos) {
            auto exp = TryParseInt64(std::string_view(plain).substr(e + 1));
            magnitude += exp ? *exp : (plain[e + 1] == '-' ? -100000 : 100000);
        }
        // For "1e400" the magnitude is 1 + 400 = 401, giving infinity. For "0.001e-400" it is -2 -
        // 400 = -402, giving zero.
        value = magnitude < 0 ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (ec != std::errc{}) {
        return std::nullopt;
    }
    // The sign comes last and so also reaches zeros and overflows: "-0" gives negative zero and
    // "-1e400" minus infinity.
    return negative ? -value : value;
}

// A caller can't tell a real "0" from text that failed to parse.
int ParseIntOrZero(std::string_view text) { return TryParseInt(text).value_or(0); }

// Only failed parses become 0; NaN and infinities are passed on.
double ParseDoubleOrZero(std::string_view text) { return TryParseDouble(text).value_or(0.0); }

}  // namespace korva
