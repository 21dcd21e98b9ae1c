// The table store where memory runs out part way through a read of a paged table: the read
// answers false, reaches the host as no exception and leaves the rows as they were.
#define KORVA_TEST_REPLACE_OPERATOR_NEW
#include "support/allocation_faults.h"

#include <string>
#include <vector>

#include "data/paging_file.h"
#include "data_fixture.h"

namespace korva::testing {
namespace {

// More blocks than the block cache of a one-column table holds, so that a read of every row
// loads blocks into it.
constexpr int kRows = static_cast<int>(kPagingBlockRows) * 20;

TEST_F(DataStoreTest, PagedReadWithoutMemoryAnswersFalseAndKeepsTheRows) {
    TPRPtr t = MakeFilled(kRows, 1, false);
    ASSERT_FALSE(t->bInMemory());
    const std::vector<double> expected = Column(*t, 0);
    for (long long n = 1;; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n));
        std::vector<double> values(static_cast<std::size_t>(kRows));
        int column = 0;
        bool bRead = true;
        test::AllocationFailure failure(n);
        EXPECT_NO_THROW(bRead = engine.bGetRowData(*t, 0, kRows - 1, 1, column, values));
        failure.Stop();
        if (!failure.Failed()) {
            EXPECT_TRUE(bRead);
            EXPECT_EQ(values, expected);
            break;
        }
        EXPECT_FALSE(bRead);
        EXPECT_EQ(Column(*t, 0), expected);
        if (HasFailure()) break;
    }
}

}  // namespace
}  // namespace korva::testing
