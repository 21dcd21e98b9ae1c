// Reading the text layout of a type-curve family file.
#include "typecurves/family_file.h"

#include <charconv>
#include <cmath>

#include "data/tpr_records.h"
#include "support/net_parse.h"

namespace korva {

namespace {

constexpr std::string_view kBlanks = " \t\r\n\v\f";

std::string_view Trim(std::string_view s) {
    const auto b = s.find_first_not_of(kBlanks);
    if (b == std::string_view::npos) return {};
    const auto e = s.find_last_not_of(kBlanks);
    return s.substr(b, e - b + 1);
}

bool bWhole(std::string_view text, int& out) {
    const auto v = TryParseInt(text);
    if (!v) return false;
    out = *v;
    return true;
}

double Stored(double v, bool bLog) { return bLog ? std::log10(v) : v; }

}  // namespace

std::vector<std::string_view> SplitTCLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

bool bParseTCValue(std::string_view line, double& value) {
    const std::string_view t = Trim(line);
    if (!t.empty()) {
        double v = 0.0;
        const auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
        if (ec == std::errc() && ptr == t.data() + t.size()) {
            value = v;
            return true;
        }
        // Forms the fast path does not read: a leading '+', group separators, "Infinity".
        if (const auto slow = TryParseDouble(t)) {
            value = *slow;
            return true;
        }
    }
    value = 0.0;
    return false;
}

std::string ParseTCFamilyHeader(std::string_view line, TCFamilyHeader& h) {
    std::vector<std::string_view> fields;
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
        const auto items = SplitTCList(fields[7], 3 * static_cast<int>(h.labelNames.size()));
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
    if (h.iCurves < 1 || h.iPoints < 1 || h.iCurves >= maxColumns) return false;
    return h.iCurveColumns() + 1 <= maxColumns;
}

std::string ParseTCFamilyBody(const std::vector<std::string_view>& lines, std::size_t first, const TCFamilyHeader& h,
                              const TCFamilyTransform& tf, TCFamilyBody& body) {
    if (!bTCFamilyCountsFit(h, kMaxTPRColumns)) return kTCFileBadCounts;
    const auto P = static_cast<std::size_t>(h.iPoints);
    const auto N = static_cast<std::size_t>(h.iCurves);
    const std::size_t blocks = h.iDeriv == 2 ? 2 * N : N;
    const std::size_t needed = P + blocks * (P + 1);
    if (first > lines.size() || lines.size() - first < needed) return kTCFileTooShort;
    const int labelCount = static_cast<int>(h.labelNames.size());

    std::size_t at = first;
    body.bUnreadableValue = false;
    body.x.resize(P);
    for (std::size_t r = 0; r < P; ++r) {
        double v;
        if (!bParseTCValue(lines[at++], v)) body.bUnreadableValue = true;
        body.x[r] = Stored(v, tf.bLogX);
    }
    body.columns.assign(blocks, {});
    body.labels.assign(blocks, std::vector<std::string>(static_cast<std::size_t>(labelCount)));
    for (std::size_t b = 0; b < blocks; ++b) {
        const bool bDerivative = b >= N;
        const std::string_view label = Trim(lines[at++]);
        if (!bDerivative || (labelCount > 0 && !label.empty())) {
            const auto items = SplitTCList(label, labelCount);
            for (std::size_t k = 0; k < items.size(); ++k) {
                if (items[k].size() >= kTCMaxItemLength) return kTCFileLongItem;
                body.labels[b][k] = items[k];
            }
        }
        std::vector<double>& col = body.columns[b];
        col.resize(P);
        for (std::size_t r = 0; r < P; ++r) {
            const std::string_view line = lines[at++];
            double v;
            if (bDerivative) {
                if (Trim(line).empty()) {
                    v = -1.0;
                } else if (!bParseTCValue(line, v)) {
                    body.bUnreadableValue = true;
                }
                col[r] = Stored(v, tf.bLogDeriv);
            } else {
                if (!bParseTCValue(line, v)) body.bUnreadableValue = true;
                col[r] = Stored(v, tf.bLogPd);
            }
        }
    }
    return {};
}

}  // namespace korva
