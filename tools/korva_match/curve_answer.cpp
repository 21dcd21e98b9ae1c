/*
 * Finds which of several labelled curves a typed answer means. FindCurve has the answer parsed
 * into parts of name, value and digit count, pairs each part with a curve's value by name or by
 * position, and compares. Near equality is tried over all the curves before rounding to the digits
 * typed. Any outcome but a single match becomes a message that InColumns helps to lay out. Labels
 * and answers are split at commas in the same way, so part k of one stands for part k of the
 * other.
 */
#include "korva_match/curve_answer.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "support/net_parse.h"

namespace korva::match {

namespace {

std::string Trim(const std::string& s) {
    const auto a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

std::string Lower(std::string s) {
    // tolower is defined only for unsigned char values and EOF, so a negative char must be cast
    // first.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Significant digits of a number's text: those of the mantissa without leading zeros; the
// trailing zeros of a whole number count as placeholders ("3000" has one).
int SignificantDigits(const std::string& text) {
    std::string m = text.substr(0, text.find_first_of("eE"));
    const bool bPoint = m.find('.') != std::string::npos;
    std::string digits;
    for (char c : m)
        if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
    // "0.0120" gives "00120", then "120": three digits, its last zero kept because of the point.
    // For a text of zeros the search finds nothing and min() erases them all; the result is then
    // 1.
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    if (!bPoint) digits.erase(std::min(digits.find_last_not_of('0') + 1, digits.size()));
    return std::max(1, static_cast<int>(digits.size()));
}

double RoundTo(double v, int digits) {
    if (v == 0.0 || !std::isfinite(v)) return v;
    // Scales so that the wanted digits stand before the point: 3162.28 to 3 digits has scale 0.1,
    // so 316.228 rounds to 316 and gives 3160. Zero has no logarithm, hence the early return.
    const double scale = std::pow(10.0, digits - 1 - static_cast<int>(std::floor(std::log10(std::fabs(v)))));
    return std::round(v * scale) / scale;
}

// The tolerance is relative, so zero matches only zero. A NaN matches nothing.
bool bSame(double a, double b, double rel) { return std::fabs(a - b) <= rel * std::max(std::fabs(a), std::fabs(b)); }

// The names of a label's parts ("CDe2S=3162.28" -> CDe2S); empty for a part without one.
std::vector<std::string> LabelNames(const std::string& label) {
    std::vector<std::string> names;
    std::size_t at = 0;
    while (at <= label.size()) {
        const std::size_t comma = std::min(label.find(',', at), label.size());
        const std::string part = Trim(label.substr(at, comma - at));
        const auto eq = part.find('=');
        // A part without a name still takes an entry, as the index found here is used in the
        // curve's `values`.
        names.push_back(eq == std::string::npos ? std::string() : Trim(part.substr(0, eq)));
        at = comma + 1;
    }
    return names;
}

}  // namespace

std::vector<double> LabelValues(const std::string& label) {
    std::vector<double> values;
    std::size_t at = 0;
    while (at <= label.size()) {
        const std::size_t comma = std::min(label.find(',', at), label.size());
        std::string part = Trim(label.substr(at, comma - at));
        if (const auto eq = part.find('='); eq != std::string::npos) part = Trim(part.substr(eq + 1));
        // NaN holds the place of an unreadable part, so the later values keep their positions.
        values.push_back(TryParseDouble(part).value_or(std::nan("")));
        at = comma + 1;
    }
    return values;
}

std::optional<std::vector<CurveAnswerPart>> ParseCurveAnswer(const std::string& answer) {
    std::vector<CurveAnswerPart> parts;
    std::size_t at = 0;
    while (at <= answer.size()) {
        const std::size_t comma = std::min(answer.find(',', at), answer.size());
        std::string text = Trim(answer.substr(at, comma - at));
        CurveAnswerPart p;
        if (const auto eq = text.find('='); eq != std::string::npos) {
            p.name = Trim(text.substr(0, eq));
            text = Trim(text.substr(eq + 1));
            if (p.name.empty()) return std::nullopt;
        }
        const auto v = TryParseDouble(text);
        if (!v || !std::isfinite(*v)) return std::nullopt;
        p.value = *v;
        // Counted from the text, since the double cannot tell "3.10" (3 digits) from "3.1" (2).
        p.digits = SignificantDigits(text);
        parts.push_back(p);
        at = comma + 1;
    }
    if (parts.empty()) return std::nullopt;
    return parts;
}

std::optional<std::size_t> FindCurve(const std::string& answer, const std::vector<OfferedCurve>& curves, std::string& problem) {
    std::vector<std::string> labels;
    for (const OfferedCurve& c : curves) labels.push_back(c.label);
    const auto parts = ParseCurveAnswer(answer);
    if (!parts) {
        problem = answer + ": a curve is named by its label values, e.g. " + (labels.empty() ? std::string("1e4") : labels.front());
        return std::nullopt;
    }
    // Each part to the curve's value it names: by name, else by its place.
    auto valueOf = [&](const OfferedCurve& c, std::size_t k, const CurveAnswerPart& p) -> std::optional<double> {
        std::size_t at = k;
        if (!p.name.empty()) {
            const auto names = LabelNames(c.label);
            const auto it = std::find_if(names.begin(), names.end(), [&](const std::string& n) { return Lower(n) == Lower(p.name); });
            if (it == names.end()) return std::nullopt;
            at = static_cast<std::size_t>(it - names.begin());
        }
        if (at >= c.values.size()) return std::nullopt;
        return c.values[at];
    };
    // Only the parts given are compared, so an answer with fewer parts than the labels may match
    // several curves.
    auto matches = [&](bool bExact) {
        std::vector<std::size_t> out;
        for (std::size_t i = 0; i < curves.size(); ++i) {
            bool ok = true;
            for (std::size_t k = 0; k < parts->size() && ok; ++k) {
                const CurveAnswerPart& p = (*parts)[k];
                const auto v = valueOf(curves[i], k, p);
                // 3162.2777 meets "3162.28" in the exact pass, being 0.0023 off with 0.0032
                // allowed. "3160" has 3 digits and meets it only in the rounded pass, as 3160; the
                // 1e-9 there absorbs floating-point error.
                ok = v && (bExact ? bSame(*v, p.value, 1e-6) : bSame(RoundTo(*v, p.digits), RoundTo(p.value, p.digits), 1e-9));
            }
            if (ok) out.push_back(i);
        }
        return out;
    };
    std::vector<std::size_t> found = matches(true);
    // Rounding is only the fallback: with curves 3 and 3.2, "3" names the first exactly, though
    // both round to 3.
    if (found.empty()) found = matches(false);
    if (found.size() == 1) return found.front();
    if (found.empty()) {
        problem = answer + ": no curve of the family has that label; the curves are\n" + InColumns(labels);
    } else {
        std::vector<std::string> named;
        for (std::size_t i : found) named.push_back(curves[i].label);
        problem = answer + ": names " + std::to_string(found.size()) + " curves; give more digits or every label:\n" + InColumns(named);
    }
    return std::nullopt;
}

std::string InColumns(const std::vector<std::string>& texts, std::size_t width, std::size_t indent) {
    std::size_t cell = 1;
    for (const std::string& t : texts) cell = std::max(cell, t.size() + 2);
    // With width 80, indent 2 and a longest text of 12, a cell is 14 wide and 78 / 14 gives 5
    // columns; 12 texts then need 3 rows. The inner min() keeps the unsigned difference from
    // wrapping, and a text wider than the line still gets one column.
    const std::size_t columns = std::max<std::size_t>(1, (width - std::min(width, indent)) / cell);
    const std::size_t rows = (texts.size() + columns - 1) / columns;
    std::string out;
    for (std::size_t r = 0; r < rows; ++r) {
        std::string line(indent, ' ');
        for (std::size_t c = 0; c < columns; ++c) {
            const std::size_t i = c * rows + r;
            if (i >= texts.size()) break;
            line += texts[i];
            // Pads only when another text follows on the line, so no line ends in padding.
            if (c + 1 < columns && (c + 1) * rows + r < texts.size()) line += std::string(cell - texts[i].size(), ' ');
        }
        out += line + (r + 1 < rows ? "\n" : "");
    }
    return out;
}

}  // namespace korva::match
