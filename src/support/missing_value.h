// The missing-value rule shared by tables, series, ranges and searches.
#pragma once

#include <cmath>

namespace korva {

// Minus the largest single-precision number: the stored marker of a missing value.
inline constexpr double kMissingValue = -3.4028234663852886e38;

// A value at or below the marker, or NaN, is missing.
inline bool IsMissing(double v) { return std::isnan(v) || v <= kMissingValue; }

}  // namespace korva
