// JSON text of strings and numbers for the printed report.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>

#include "support/net_format.h"

namespace korva::match {

// Builds the quoted text byte by byte; bytes of 0x80 and above pass through as they are, so UTF-8
// text stays whole.
inline std::string JsonString(const std::string& s) {
    std::string o = "\"";
    for (char c : s) {
        switch (c) {
            case '"': o += "\\\""; break;
            case '\\': o += "\\\\"; break;
            case '\n': o += "\\n"; break;
            case '\t': o += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    o += buf;
                } else {
                    o += c;
                }
        }
    }
    return o + "\"";
}

// JSON has no NaN or infinity, so those become null.
inline std::string JsonNumber(double v) { return std::isfinite(v) ? FormatGeneral(v) : "null"; }

}  // namespace korva::match
