// Numbers as an engineer writes them on a plot.
#pragma once

#include <string>

namespace korva::match {

// A number as an engineer writes it: `digits` significant digits without trailing zeros, in
// fixed notation with thousands separated from 1e-3 to 1e5 (25,840; 0.316), else 2.58e4 style.
std::string EngineerNumber(double v, int digits);
// The label of a curve ("CDe2S=3162.28", "M=0.01, F=0.1") with its numbers so written, those from
// 1e4 on as 3.16e4 (a separator would read as a second label).
std::string EngineerLabel(const std::string& label, int digits = 3);
// A number in fixed notation without the zeros that end its fraction ("0.0770" -> "0.077", "12.0" -> "12").
std::string WithoutTrailingZeros(std::string text);

}  // namespace korva::match
