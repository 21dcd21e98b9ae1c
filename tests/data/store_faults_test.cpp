// The test data store under faults: a full disk or the file-size limit part way through a write
// over several paging blocks, the paging folder removed under the process, tables of no columns.
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>

#include "data/paging_file.h"
#include "support/file_size_limit.h"
#include "data_fixture.h"

namespace korva::testing {
namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kBlock = kPagingBlockRows;

using test::FileSizeLimit;

std::vector<char> FileBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every cell and flag of a table, row after row.
struct Snapshot {
    std::vector<double> cells;
    std::vector<std::uint8_t> flags;
    bool operator==(const Snapshot&) const = default;
};

Snapshot Take(CKorvaGlobalData& e, TPR_DATA& t) {
    Snapshot s;
    s.cells.resize(static_cast<std::size_t>(t.lNoOfDataRows) * static_cast<std::size_t>(t.iNoOfDataColumns));
    s.flags.resize(static_cast<std::size_t>(t.lNoOfDataRows));
    if (t.lNoOfDataRows > 0) {
        EXPECT_TRUE(e.bGetRowData(t, 0, t.lNoOfDataRows - 1, -1, {}, s.cells));
        EXPECT_TRUE(e.bGetRowFlags(t, 0, t.lNoOfDataRows - 1, s.flags));
    }
    return s;
}

// Every kind of multi-row data write, each over all three blocks of a three-block table.
void ExpectEveryMultiBlockWriteRefused(CKorvaGlobalData& e, TPR_DATA& t) {
    const std::int64_t last = t.lNoOfDataRows - 1;
    const std::size_t rows = static_cast<std::size_t>(last + 1);
    const Snapshot before = Take(e, t);
    std::vector<double> all(rows * 2, -1.0), one(rows, -2.0);
    EXPECT_FALSE(e.bPutRowData(t, 0, last, -1, {}, all));                       // whole rows
    EXPECT_FALSE(e.bPutRowData(t, 5, last, 2, std::vector<int>{1, 0}, all));    // chosen columns
    EXPECT_FALSE(e.bPutRowData(t, 0, last, 1, std::vector<int>{1}, one));       // one column
    EXPECT_FALSE(e.bPutRowData(t, kBlock - 3, last + 50, -1, {}, all));          // and growing
    EXPECT_EQ(t.lNoOfDataRows, last + 1);
    EXPECT_TRUE(Take(e, t) == before) << "a refused write changed rows";
}

TEST_F(DataStoreTest, WriteOverSeveralBlocksPastTheFileSizeLimitChangesNoRow) {
    TPRPtr t = MakeFilled(3 * kBlock, 2, false);
    ASSERT_TRUE(t->iDataFile->bFlush());
    const std::vector<char> disk = FileBytes(DataFileOf(*t));
    {
        // half way through the second block of the flags (one byte a row)
        FileSizeLimit limit(kBlock * 3 / 2);
        const Snapshot before = Take(engine, *t);
        std::vector<std::uint8_t> flags(static_cast<std::size_t>(t->lNoOfDataRows), kRowExcluded);
        EXPECT_FALSE(engine.bPutRowFlags(*t, 0, t->lNoOfDataRows - 1, flags));
        EXPECT_TRUE(Take(engine, *t) == before);
    }
    {
        // three quarters through the second block of the data: beyond its rows of column 0
        FileSizeLimit limit(kBlock * 16 * 7 / 4);
        ExpectEveryMultiBlockWriteRefused(engine, *t);
        ASSERT_TRUE(t->iDataFile->bFlush());
        EXPECT_EQ(FileBytes(DataFileOf(*t)), disk);  // the file holds what it held
        // a write over two blocks within the limit goes through
        std::vector<double> v(2 * 100, 4.0);
        EXPECT_TRUE(engine.bPutRowData(*t, kBlock - 50, kBlock + 49, -1, {}, v));
        ASSERT_TRUE(t->iDataFile->bFlush());
    }
    EXPECT_EQ(Column(*t, 1)[kBlock + 49], 4.0);
    EXPECT_EQ(Column(*t, 1)[kBlock + 50], (kBlock + 50) * 10.0 + 1);
}

// Runs `scenario` in a child process with a private mount of a small file system at `at`;
// the child's output is the first failed check. Skips when mounts cannot be made here.
template <class Fn>
void OnSmallDisk(const fs::path& at, const char* size, Fn scenario) {
    auto mountPrivately = [&] {
        return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
               ::mount("tmpfs", at.c_str(), "tmpfs", 0, (std::string("size=") + size).c_str()) == 0;
    };
    const pid_t probe = ::fork();
    if (probe == 0) ::_exit(mountPrivately() ? 0 : 1);
    int status = 0;
    ::waitpid(probe, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) GTEST_SKIP() << "no private mounts here";
    EXPECT_EXIT(
        {
            if (!mountPrivately()) ::_exit(2);
            std::string failed = scenario();
            std::fprintf(stderr, "%s\n", failed.c_str());
            ::_exit(failed.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(DataStoreTest, WriteOverSeveralBlocksOnAFullDiskChangesNoRow) {
    ::testing::FLAGS_gtest_death_test_style = "fast";
    OnSmallDisk(base.path(), "256k", [&]() -> std::string {
        CKorvaGlobalData e;
        e.szPageBasePath = base.path().string();
        TPRPtr t;
        if (!e.bCreateTPR(t, 3 * kBlock, 2, false)) return "no table";
        std::vector<double> first(2 * kBlock);
        for (std::size_t i = 0; i < first.size(); ++i) first[i] = static_cast<double>(i);
        // the first block takes half the disk; the file's other blocks hold no disk space yet
        if (!e.bPutRowData(*t, 0, kBlock - 1, -1, {}, first) || !t->iDataFile->bFlush()) return "first block";
        const Snapshot before = Take(e, *t);
        const std::int64_t last = t->lNoOfDataRows - 1;
        std::vector<double> all(2 * static_cast<std::size_t>(last + 1), -1.0);
        if (e.bPutRowData(*t, 0, last, -1, {}, all)) return "a write needing more room than the disk has answered true";
        if (e.bPutRowData(*t, 3, last, 2, std::vector<int>{0, 1}, all)) return "chosen columns answered true";
        if (!(Take(e, *t) == before)) return "a refused write changed rows";
        std::vector<char> disk = FileBytes(DataFileOf(*t));
        if (!t->iDataFile->bFlush() || FileBytes(DataFileOf(*t)) != disk) return "the file changed";
        // with room for it, a write over two blocks goes through
        if (!e.bPutRowData(*t, kBlock - 10, kBlock + 9, -1, {}, all)) return "a write that fits was refused";
        double cell = 0;
        int col = 1;
        if (!e.bGetRowData(*t, kBlock + 9, kBlock + 9, 1, col, cell) || cell != -1.0) return "the write that fits";
        return {};
    });
}

TEST_F(DataStoreTest, PagingWorksAgainAfterItsFolderIsRemoved) {
    TPRPtr before = MakeFilled(100, 2, false);
    const fs::path folder = engine.szPagePath;
    for (int round = 0; round < 2; ++round) {
        // a temporary-file cleaner takes the folder, then the whole base
        fs::remove_all(round == 0 ? folder : base.path());
        TPRPtr t;
        ASSERT_TRUE(engine.bCreateTPR(t, 10, 2, false)) << "round " << round;
        EXPECT_TRUE(fs::exists(DataFileOf(*t)));
        EXPECT_TRUE(fs::exists(fs::path(engine.szPagePath) / ".lock"));
        // other engines of the process page again too, and an in-memory table moves to disk
        CKorvaGlobalData other;
        other.szPageBasePath = base.path().string();
        other.lMaxInMemoryRows = 50;
        TPRPtr m;
        ASSERT_TRUE(other.bCreateTPR(m, 10, 1, true));
        std::vector<double> v(100, 3.0);
        ASSERT_TRUE(other.bPutRowData(*m, 0, 99, -1, {}, v));
        EXPECT_FALSE(m->bInMemory());
        // the table made before keeps its rows and takes a new column
        EXPECT_EQ(Column(*before, before->iNoOfDataColumns - 1)[99], 991.0);
        ASSERT_TRUE(engine.bInsertColumn(*before, 0));
        EXPECT_EQ(Column(*before, before->iNoOfDataColumns - 1)[99], 991.0);
    }
}

class NoColumns : public DataStoreTest, public ::testing::WithParamInterface<bool> {};
INSTANTIATE_TEST_SUITE_P(MemoryAndPaged, NoColumns, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "InMemory" : "Paged"; });

// Tables of no columns: made so, or by deleting the last column; every operation is defined.
TEST_P(NoColumns, EveryOperationWorks) {
    const bool inMem = GetParam();
    const std::int64_t rows = 2 * kBlock + 5;
    TPRPtr t;
    ASSERT_TRUE(engine.bCreateTPR(t, rows, 0, inMem));
    std::vector<double> none;
    EXPECT_TRUE(engine.bGetRowData(*t, 0, rows - 1, -1, {}, none));
    EXPECT_FALSE(engine.bGetRowData(*t, 0, 0, 1, std::vector<int>{0}, none));
    std::vector<std::uint8_t> flags(static_cast<std::size_t>(rows), 1);
    EXPECT_TRUE(engine.bPutRowFlags(*t, 0, rows - 1, flags));
    EXPECT_TRUE(engine.bPutRowData(*t, rows, rows + kBlock, -1, {}, none));  // grows
    EXPECT_EQ(t->lNoOfDataRows, rows + kBlock + 1);
    std::vector<std::uint8_t> back(static_cast<std::size_t>(t->lNoOfDataRows));
    ASSERT_TRUE(engine.bGetRowFlags(*t, 0, t->lNoOfDataRows - 1, back));
    EXPECT_EQ(back[static_cast<std::size_t>(rows - 1)], 1);
    EXPECT_EQ(back[static_cast<std::size_t>(rows)], 0);
    TPRPtr copy;
    ASSERT_TRUE(engine.bCreateTPR(copy, 1, 0, !inMem));
    EXPECT_TRUE(engine.bCopyTPR(*t, *copy));
    EXPECT_EQ(copy->lNoOfDataRows, t->lNoOfDataRows);
    EXPECT_TRUE(engine.bTruncateTPR(*t, rows));
    // a column comes, and goes again
    ASSERT_TRUE(engine.bInsertColumn(*t, 0));
    EXPECT_EQ(Column(*t, 0), std::vector<double>(static_cast<std::size_t>(rows), 0.0));
    std::vector<double> v(static_cast<std::size_t>(rows), 2.5);
    ASSERT_TRUE(engine.bPutRowData(*t, 0, rows - 1, -1, {}, v));
    ASSERT_TRUE(engine.bDeleteColumn(*t, 0));
    EXPECT_EQ(t->iNoOfDataColumns, 0);
    EXPECT_TRUE(engine.bGetRowData(*t, 0, rows - 1, -1, {}, none));
    ASSERT_TRUE(engine.bGetRowFlags(*t, 0, rows - 1, std::span<std::uint8_t>(back).first(static_cast<std::size_t>(rows))));
    EXPECT_EQ(back[0], 1);
    EXPECT_TRUE(engine.bCopyTPR(*copy, *t));
    EXPECT_TRUE(engine.bDestroyTPR(t));
}

}  // namespace
}  // namespace korva::testing
