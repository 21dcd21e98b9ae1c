// Reading the text layout of a type-curve family file.
#include "typecurves/family_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "support/net_parse.h"
#include "support/plain_decimal.h"

namespace korva {

namespace {

constexpr std::string_view kBlanks = " \t\r\n\v\f";

// The result is a view into the caller's text and lives no longer than that text.
std::string_view Trim(std::string_view s) {
    const auto b = s.find_first_not_of(kBlanks);
    // A line of blanks only must stop here, since substr with npos as its start throws.
    if (b == std::string_view::npos) return {};
    const auto e = s.find_last_not_of(kBlanks);
    return s.substr(b, e - b + 1);
}

// The blanks of kBlanks: space, tab, line feed, vertical tab, form feed, carriage return.
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view TrimBlanks(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// Leaves out unchanged when the text is no whole number.
bool bWhole(std::string_view text, int& out) {
    const auto v = TryParseInt(text);
    if (!v) return false;
    out = *v;
    return true;
}

}  // namespace

std::string_view TrimTCLine(std::string_view line) { return Trim(line); }

// Tries three readers from fastest to most tolerant: plain decimals, then from_chars, then the
// culture-style parser. Each must use up the whole trimmed text, so "12abc" is not taken as 12.
// Unless the result is Number, value is 0.
TCValueLine ReadTCValueLine(std::string_view line, double& value) {
    value = 0.0;
    const std::string_view t = TrimBlanks(line);
    if (t.empty()) return TCValueLine::Empty;
    // from_chars takes no '+': "+2" and "+inf" are read without it ("+-2" is no number).
    const bool bPlus = t.front() == '+';
    const std::string_view u = bPlus ? t.substr(1) : t;
    const bool bSigned = bPlus && !u.empty() && u.front() == '-';
    double v = 0.0;
    if (!bSigned && ReadPlainDecimal(u.data(), u.data() + u.size(), v) == u.data() + u.size()) {
        value = v;
        return TCValueLine::Number;
    }
    // Takes exponents, "inf" and "nan". For 1e400 it reports out of range, which sends the line on
    // to the slower parser.
    const auto [ptr, ec] = std::from_chars(u.data(), u.data() + u.size(), v);
    // u.front() is valid here because a successful parse means u is not empty.
    if (ec == std::errc() && ptr == u.data() + u.size() && !(bPlus && u.front() == '-')) {
        value = v;
    } else if (const auto slow = CommasGroupThousands(t) ? TryParseDouble(t) : std::nullopt) {
        // Forms the fast path does not read: thousands separators, "Infinity", and magnitudes
        // beyond a double, which read as infinities. A comma that groups no thousands ("0,1", a
        // decimal comma) makes the line unreadable rather than a number a power of ten off.
        value = *slow;
    } else {
        return TCValueLine::Unreadable;
    }
    // Infinities from either reader meet here, so the caller sees one result for "inf" and for an
    // overflowing number. NaN passes on as a Number.
    if (std::isinf(value)) {
        value = 0.0;
        return TCValueLine::Infinite;
    }
    return TCValueLine::Number;
}

// Fields are written to h as they are read, so after an error h may be half filled and must be
// thrown away. An empty return string means success.
std::string ParseTCFamilyHeader(std::string_view line, TCFamilyHeader& h) {
    std::vector<std::string_view> fields;
    // A run of spaces separates once and gives no empty field; a tab is part of a field, not a
    // separator.
    for (std::size_t i = 0; i < line.size();) {
        if (line[i] == ' ') {
            ++i;
            continue;
        }
        std::size_t j = line.find(' ', i);
        if (j == std::string_view::npos) j = line.size();
        fields.push_back(line.substr(i, j - i));
        i = j;
    }
    if (fields.size() < 3) return kTCFileBadHeader;
    if (!bWhole(fields[0], h.iTCModel) || !bWhole(fields[1], h.iCurves) || !bWhole(fields[2], h.iPoints))
        return kTCFileBadHeader;
    h.jaxFlag = 0;
    h.iDeriv = 1;
    // The two flags count only as a pair: with exactly four fields the fourth is ignored and the
    // defaults stand.
    if (fields.size() >= 5 && (!bWhole(fields[3], h.jaxFlag) || !bWhole(fields[4], h.iDeriv)))
        return kTCFileBadHeader;
    if (fields.size() < 5) {
        h.jaxFlag = 0;
        h.iDeriv = 1;
    }

    h.labelNames.assign(1, std::string{});
    h.bZwdFromName = false;
    if (fields.size() >= 6) {
        h.labelNames = SplitTCList(fields[5], kTCMaxLabels);
        for (const auto& n : h.labelNames)
            if (n.size() >= kTCMaxItemLength) return kTCFileLongItem;
        // A single name doubles as a number: "0.5" gives both the label name "0.5" and fZwd 0.5,
        // and a text that is no number gives fZwd 0.
        if (fields[5].find(',') == std::string_view::npos) {
            h.bZwdFromName = true;
            h.fZwd = TryParseDouble(fields[5]).value_or(0.0);
        }
    }

    h.locationPreferences.fill(0);
    h.iNumLocationPreferences = 0;
    if (fields.size() >= 7) {
        const auto items = SplitTCList(fields[6], kTCMaxLocationPreferences);
        for (std::size_t k = 0; k < items.size(); ++k)
            if (!bWhole(items[k], h.locationPreferences[k])) return kTCFileBadHeader;
        h.iNumLocationPreferences = static_cast<int>(items.size());
    }

    h.filterDefaults.clear();
    if (fields.size() >= 8) {
        // Room for three numbers per label name: from, to and mode.
        const auto items = SplitTCList(fields[7], 3 * static_cast<int>(h.labelNames.size()));
        // When the list stops short, its last number is a mode wherever it falls. With two names
        // (room for six), "1,5,0,2" gives the first triple from 1, to 5, mode 0, and the second
        // only mode 2 with bFrom and bTo false. A full list ends on a mode anyway.
        const bool bLastIsRest = static_cast<int>(items.size()) < 3 * static_cast<int>(h.labelNames.size()) ||
                                 fields[7].find(',') == std::string_view::npos;
        for (std::size_t j = 0; j < items.size(); ++j) {
            int v = 0;
            if (!bWhole(items[j], v)) return kTCFileBadHeader;
            const std::size_t triple = j / 3;
            if (h.filterDefaults.size() <= triple) h.filterDefaults.resize(triple + 1);
            auto& d = h.filterDefaults[triple];
            // the text after the last comma is the mode of the triple it falls in
            const bool bRest = bLastIsRest && j + 1 == items.size();
            if (bRest || j % 3 == 2) {
                d.mode = v;
            } else if (j % 3 == 0) {
                d.from = v;
                d.bFrom = true;
            } else {
                d.to = v;
                d.bTo = true;
            }
        }
    }
    return {};
}

bool bTCFamilyCountsFit(const TCFamilyHeader& h, int maxColumns) {
    // Bounding iCurves first keeps the doubling in iCurveColumns from overflowing an int.
    if (h.iCurves < 1 || h.iPoints < 1 || h.iCurves >= maxColumns) return false;
    // The extra column is x: with maxColumns 100, a file with derivatives may hold 49 curves (99
    // columns) but not 50 (101).
    return h.iCurveColumns() + 1 <= maxColumns;
}

// Counted in 64 bits, as the product of two int counts can exceed an int. With 50 points and 3
// curves with derivatives there are 6 blocks of 51 lines, so 50 + 6 * 51 = 356.
std::int64_t TCFamilyBodyLines(const TCFamilyHeader& h) {
    const auto P = static_cast<std::int64_t>(std::max(h.iPoints, 0));
    const auto blocks = static_cast<std::int64_t>(std::max(h.iCurveColumns(), 0));
    return P + blocks * (P + 1);
}

}  // namespace korva
