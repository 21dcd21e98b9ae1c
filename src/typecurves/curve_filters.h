// Shared pieces of the type-curve label store and filters.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korva {

inline constexpr int kTCMaxLabels = 5;         // label names of a family
inline constexpr int kTCMaxCurveColumns = 200;  // rows of the label store
inline constexpr int kTCMaxLocationPreferences = 3;

// Filter modes of a label.
inline constexpr int kTCFilterShowAll = 0;
inline constexpr int kTCFilterSkip1 = 1;   // every second distinct value from From to To
inline constexpr int kTCFilterSkip2 = 2;   // every third
inline constexpr int kTCFilterShowOnly = 3;  // values between From and To, as numbers

// The comma-list rule of family files: items are taken from the left while the rest holds a
// comma and fewer than iCapacity items are taken; then, below the capacity, the whole rest is one
// more item. A text without a comma is one item; a capacity of 0 takes none.
std::vector<std::string> SplitTCList(std::string_view text, int iCapacity);

// A filter position pulled into a distinct-value list of this length (0 for an empty list).
int ClampTCFilterPosition(int iPosition, int iListLength);

}  // namespace korva
