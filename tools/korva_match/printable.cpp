#include "korva_match/printable.h"

#include <cstdio>

namespace korva::match {

namespace {

void AppendEscape(std::string& out, unsigned char c) {
    switch (c) {
        case '\n': out += "\\n"; return;
        case '\r': out += "\\r"; return;
        case '\t': out += "\\t"; return;
        default: break;
    }
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02x", c);
    out += hex;
}

// The length of the UTF-8 sequence at `at` and its code point, or 0 when the bytes there are none.
std::size_t Utf8Length(std::string_view s, std::size_t at, char32_t& code) {
    const auto b = static_cast<unsigned char>(s[at]);
    std::size_t n = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b < 0xE0 ? 2 : 0;
    if (b >= 0xF5 || n == 0 || at + n > s.size()) return 0;
    code = b & (0x7F >> n);
    for (std::size_t i = 1; i < n; ++i) {
        const auto c = static_cast<unsigned char>(s[at + i]);
        if ((c & 0xC0) != 0x80) return 0;
        code = (code << 6) | (c & 0x3F);
    }
    // Overlong forms, surrogates and code points beyond Unicode are not UTF-8.
    if ((n == 3 && code < 0x800) || (n == 4 && (code < 0x10000 || code > 0x10FFFF)) || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return n;
}

std::string Printable(std::string_view s, bool bKeepLineEnds) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            if ((b < 0x20 || b == 0x7F) && !(bKeepLineEnds && b == '\n')) AppendEscape(out, b);
            else out += static_cast<char>(b);
            ++i;
            continue;
        }
        char32_t code = 0;
        const std::size_t n = Utf8Length(s, i, code);
        if (n == 0) {
            AppendEscape(out, b);
            ++i;
        } else if (code < 0xA0) {  // C1 controls (U+0080 to U+009F)
            for (std::size_t k = 0; k < n; ++k) AppendEscape(out, static_cast<unsigned char>(s[i + k]));
            i += n;
        } else {
            out.append(s.substr(i, n));
            i += n;
        }
    }
    return out;
}

}  // namespace

std::string PrintableName(std::string_view name) { return Printable(name, false); }

std::string PrintableMessage(std::string_view message) { return Printable(message, true); }

}  // namespace korva::match
