// Disk traffic of a paged table wider than its block cache holds: a table loaded a column at a
// time writes each value once and reads nothing, one column is read on its own, and rows cut and
// grown again across evicted blocks keep their values.
#include "data/paging_file.h"
#include "data_fixture.h"

namespace korva::testing {
namespace {

constexpr int kCols = 200;                              // blocks of 13 MB: the cache holds two
constexpr std::int64_t kRows = 3 * kPagingBlockRows + 100;  // three whole blocks and a short one

double Cell(std::int64_t r, int c) { return static_cast<double>(r) * 1000.0 + c; }

class PagingIo : public DataStoreTest {
protected:
    void SetUp() override {
        DataStoreTest::SetUp();
        ASSERT_TRUE(engine.bCreateTPR(t, kRows, kCols, false));
        ASSERT_FALSE(t->bInMemory());
    }
    CPagingFile::IoBytes Io() const { return t->iDataFile->Io(); }
    void LoadByColumns() {
        std::vector<double> v(static_cast<std::size_t>(kRows));
        for (int c = 0; c < kCols; ++c) {
            for (std::int64_t r = 0; r < kRows; ++r) v[static_cast<std::size_t>(r)] = Cell(r, c);
            ASSERT_TRUE(engine.bPutRowData(*t, 0, kRows - 1, 1, std::vector<int>{c}, v)) << c;
        }
        ASSERT_TRUE(t->iDataFile->bFlush());
    }
    TPRPtr t;
};

TEST_F(PagingIo, ColumnAtATimeLoadWritesEachValueOnceAndReadsNothing) {
    const std::uint64_t tableBytes = static_cast<std::uint64_t>(kRows) * kCols * sizeof(double);
    LoadByColumns();
    EXPECT_EQ(Io().read, 0u);
    EXPECT_EQ(Io().written, tableBytes);

    // one column reads only its own values
    const auto before = Io();
    std::vector<double> col = Column(*t, 117);
    EXPECT_EQ(Io().read - before.read, static_cast<std::uint64_t>(kRows) * sizeof(double));
    for (std::int64_t r = 0; r < kRows; r += 997) ASSERT_EQ(col[static_cast<std::size_t>(r)], Cell(r, 117)) << r;
    EXPECT_EQ(col.back(), Cell(kRows - 1, 117));

    // whole rows across every block, the short one too
    std::vector<double> row(kCols);
    for (std::int64_t r : {std::int64_t{0}, kPagingBlockRows - 1, kPagingBlockRows, 2 * kPagingBlockRows + 5, kRows - 1}) {
        ASSERT_TRUE(engine.bGetRowData(*t, r, r, -1, {}, row)) << r;
        for (int c = 0; c < kCols; c += 13) ASSERT_EQ(row[static_cast<std::size_t>(c)], Cell(r, c)) << r << " " << c;
    }
}

TEST_F(PagingIo, PartWritesAndCutsOverEvictedBlocksKeepEveryValue) {
    LoadByColumns();
    // a few rows of two columns in the middle of the first block, long evicted
    std::vector<double> v{-1, -2, -3, -4, -5, -6};
    ASSERT_TRUE(engine.bPutRowData(*t, 100, 102, 2, std::vector<int>{3, 150}, v));
    // cut inside the second block (its rows move within the file), then grown again
    const std::int64_t cut = kPagingBlockRows + 500;
    ASSERT_TRUE(engine.bTruncateTPR(*t, cut));
    std::vector<double> last(kCols, 7.0);
    ASSERT_TRUE(engine.bPutRowData(*t, kRows - 1, kRows - 1, -1, {}, last));
    ASSERT_TRUE(t->iDataFile->bFlush());
    EXPECT_EQ(std::filesystem::file_size(DataFileOf(*t)), static_cast<std::uintmax_t>(kRows) * kCols * 8);

    for (int c : {0, 3, 150, kCols - 1}) {
        const std::vector<double> col = Column(*t, c);
        ASSERT_EQ(col.size(), static_cast<std::size_t>(kRows));
        for (std::int64_t r = 0; r < kRows; ++r) {
            double want = r < cut ? Cell(r, c) : (r == kRows - 1 ? 7.0 : 0.0);
            if (r >= 100 && r <= 102 && (c == 3 || c == 150)) want = v[static_cast<std::size_t>((r - 100) * 2 + (c == 150))];
            ASSERT_EQ(col[static_cast<std::size_t>(r)], want) << "row " << r << " column " << c;
        }
    }
}

}  // namespace
}  // namespace korva::testing
