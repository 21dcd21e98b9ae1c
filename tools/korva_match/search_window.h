// The closest-curve search's window as a host reads it from what the engine holds: where the
// current stage's family compares its curves with the data, and how many data points had a vote
// there. The engine takes the family's first curve when none had one; korva-match then names no
// closest curve.
#pragma once

#include <optional>

#include "core/CKorvaGlobalData.h"

namespace korva::match {

// Which part of the family's x range a search reads: the family's window, or the first or second
// half of its range (the early and late curves of the double-porosity radial stage).
enum class SearchPart { kFamilyWindow = 0, kFirstHalf = 1, kSecondHalf = 2 };

struct SearchWindow {
    double familyFrom = 0.0, familyTo = 0.0;  // the family's x (its own group, tD/CD ...)
    double from = 0.0, to = 0.0;              // the data's time on the type-curve plot
    double dataFrom = 0.0, dataTo = 0.0;      // the times the data's points span there (0: none)
    const char* unit = "hr";                  // of those times: hr, min on McKinley, day on production data
    int points = 0;                           // data points that had a vote in the window
    int curves = 0;                           // curves that took part
    // The search's answer is the family's first curve for want of a vote, not a curve the data chose.
    bool bRestsOnNothing() const { return points == 0 && curves > 1; }
};

// The window of the current stage's search as the engine ran it with the movement it holds now;
// nullopt without a family, a stage family or a data table.
std::optional<SearchWindow> ReadSearchWindow(CKorvaGlobalData& engine, SearchPart part);

}  // namespace korva::match
