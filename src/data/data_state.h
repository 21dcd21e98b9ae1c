// Engine fields owned by the test data store (tables, test periods, transforms).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>  // the store methods of the engine take spans
#include <string>
#include <vector>

#include "tpr_records.h"

namespace korva {

// Rows above which the engine's working tables are paged: sixteen paging blocks, many more than
// the block cache of a paged table holds, so that paging them saves memory.
inline constexpr std::int64_t kMaxInMemoryWorkingRows = 16 * 8193;

// A test period's working table as bCreateTestPeriodTPR built it, with what it was built from
// (the analysis table's stamp, storage and shape, its flow periods, the period): it is given
// again while all of that, and the table's own stamp, stay as they were.
struct TestPeriodTableMemo {
    int iTestPeriod = -1;
    std::vector<std::uint64_t> key;
    TPRPtr table;
    std::uint64_t lTableGeneration = 0;
    std::int32_t lRows = 0;
    int iColumns = 0;
};

struct DataStoreState {
    // ---- test data store
    // Base folder of the paging folders, set by the host (empty: under $TMPDIR); the store
    // keeps its tables' paging files in this process's folder under it, `szPagePath`.
    std::string szPageBasePath;
    std::string szPagePath;
    // Tables above this many rows are paged to disk even when asked to stay in memory.
    std::int32_t lMaxInMemoryRows = 7864200;
    TPRPtr lpTestTPR;                   // working table of the analysed test period
    std::array<int, 10> iAnalysisTP{};  // analysed test periods of the analysis TPR, in order
    int iNoAnalysisTP = 0;
    std::vector<TestPeriodTableMemo> lpTestPeriodMemos;  // of the analysed test periods
    // (end test data store)


    // ---- reservoir helpers and transforms
    // (end reservoir helpers and transforms)
};

}  // namespace korva
