// The curve a command-line answer names among the curves a dialog offers: by its label as printed
// ("CDe2S=3162.28", "M=0.01, F=0.1"), with or without the names, and to the digits given.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace korva::match {

// A curve as the dialog offers it: its label text and its label values in order (values the
// text rounds).
struct OfferedCurve {
    std::string label;
    std::vector<double> values;
};

// The values of a label's parts as its text gives them ("M=0.01, F=0.1" -> 0.01, 0.1); NaN for a
// part that holds no number.
std::vector<double> LabelValues(const std::string& label);

// The answer's syntax: label values joined by commas, each a number or NAME=number. Nullopt
// when it is not that.
struct CurveAnswerPart {
    std::string name;  // empty when not given
    double value = 0.0;
    int digits = 0;  // significant digits given
};
std::optional<std::vector<CurveAnswerPart>> ParseCurveAnswer(const std::string& answer);

// The index of the curve the answer names: the one whose values equal the answer's, else the
// one whose values round to them at the digits given. Nullopt with the reason in `problem` when
// no curve or more than one does, the reason listing the labels in columns.
std::optional<std::size_t> FindCurve(const std::string& answer, const std::vector<OfferedCurve>& curves, std::string& problem);

// Texts in columns across `width` characters, column by column, each line indented by `indent`.
std::string InColumns(const std::vector<std::string>& texts, std::size_t width = 80, std::size_t indent = 2);

}  // namespace korva::match
