/*
 * Builds a three-column table from measured rows and installs it in a well; PutRowsIntoWell chains
 * the two steps and leaves the well untouched when no table could be made.
 */
#include "support/well_table.h"

#include <gtest/gtest.h>

#include <span>

namespace korva::test {

TPRPtr MakeMeasuredTable(CKorvaGlobalData& e, const MeasuredRows& rows, bool bInMem) {
    TPRPtr table;
    EXPECT_TRUE(e.bCreateTPR(table, rows.Rows(), 3, bInMem));
    if (!table) return table;
    table->lpColData[0]->szDataName = "Time";
    table->lpColData[1]->szDataName = "BHP";
    table->lpColData[2]->szDataName = "Oil rate";
    table->iPressureColumn = 1;
    table->iRateColumn = 2;
    const std::vector<double>* columns[] = {&rows.t, &rows.p, &rows.q};
    // Rows() counts t alone, so p and q must be as long; five rows are written as 0 to 4, one
    // column per call.
    for (int c = 0; c < 3; ++c)
        if (!e.bPutRowData(*table, 0, rows.Rows() - 1, 1, std::span<const int>(&c, 1), *columns[c])) {
            ADD_FAILURE() << "the store refused column " << c << " of " << rows.Rows() << " rows";
            return nullptr;
        }
    return table;
}

void PutIntoWell(CKorvaGlobalData& e, int iWell, const TPRPtr& table) {
    WELL& well = e.Reservoir.lpWells.at(static_cast<std::size_t>(iWell));
    // The slot must already exist, since at() throws otherwise; a table held there is replaced.
    well.lpTPR.at(0) = table;
    well.iNoOfTPR = 1;
    well.iAnalysisTPR = 0;
}

TPRPtr PutRowsIntoWell(CKorvaGlobalData& e, int iWell, const MeasuredRows& rows, bool bInMem) {
    TPRPtr table = MakeMeasuredTable(e, rows, bInMem);
    if (table) PutIntoWell(e, iWell, table);
    return table;
}

}  // namespace korva::test
