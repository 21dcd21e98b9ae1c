// A measured test put into a well as a host's import leaves it: a new table of time (h),
// bottom-hole pressure (psia) and rate (STB/d, flowing from each row on), named "Time", "BHP" and
// "Oil rate", made the analysis table of the well in its first slot.
#pragma once

#include <cstdint>
#include <vector>

#include "core/CKorvaGlobalData.h"

namespace korva::test {

struct MeasuredRows {
    std::vector<double> t, p, q;
    std::int64_t Rows() const { return static_cast<std::int64_t>(t.size()); }
};

// The rows as a new table (in memory, or paged with bInMem false); a test failure and null when
// the store refuses them.
TPRPtr MakeMeasuredTable(CKorvaGlobalData& e, const MeasuredRows& rows, bool bInMem = true);

// The table becomes the analysis table of the well, in slot 0 (the current well is left as it is).
void PutIntoWell(CKorvaGlobalData& e, int iWell, const TPRPtr& table);

// Both at once; the new table, or null after a test failure.
TPRPtr PutRowsIntoWell(CKorvaGlobalData& e, int iWell, const MeasuredRows& rows, bool bInMem = true);

}  // namespace korva::test
