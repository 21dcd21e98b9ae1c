// The table store where memory runs out part way: a read of a paged table answers false, a paged
// table that cannot be made or destroyed leaves no file, no lock and no process end behind, and
// nothing reaches the host as an exception.
#define KORVA_TEST_REPLACE_OPERATOR_NEW
#include "support/allocation_faults.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "data/paging_file.h"
#include "data_fixture.h"

namespace korva::testing {
namespace {

namespace fs = std::filesystem;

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

// Files in a folder other than the folder's lock.
std::vector<std::string> FilesIn(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename() != ".lock") names.push_back(it->path().filename().string());
    return names;
}

// A paged table made, and one destroyed, while memory runs out at each allocation in turn: the
// call answers (never hangs or ends the process), a table that was not made leaves no paging
// file, and a destroyed one takes its files with it.
TEST_F(DataStoreTest, PagedTableMadeOrDestroyedWithoutMemoryLeavesNoFile) {
    TPRPtr first = MakeFilled(10, 2, false);  // the paging folder is open
    const fs::path folder = engine.szPagePath;
    first.reset();
    for (long long n = 1;; ++n) {
        SCOPED_TRACE("create, allocation " + std::to_string(n));
        TPRPtr t;
        bool bMade = false;
        test::AllocationFailure failure(n);
        EXPECT_NO_THROW(bMade = engine.bCreateTPR(t, 3 * kPagingBlockRows, 3, false));
        failure.Stop();
        if (bMade) {
            EXPECT_EQ(FilesIn(folder).size(), 2u);
            std::vector<double> row{1.0, 2.0, 3.0};
            EXPECT_TRUE(engine.bPutRowData(*t, 5, 5, -1, {}, row));
            t.reset();
        }
        EXPECT_TRUE(FilesIn(folder).empty());
        if (!failure.Failed() || HasFailure()) break;
    }
    for (long long n = 1;; ++n) {
        SCOPED_TRACE("destroy, allocation " + std::to_string(n));
        TPRPtr t = MakeFilled(100, 2, false);
        bool bDestroyed = false;
        test::AllocationFailure failure(n);
        EXPECT_NO_THROW(bDestroyed = engine.bDestroyTPR(t));
        failure.Stop();
        EXPECT_TRUE(bDestroyed);
        EXPECT_FALSE(t);
        EXPECT_TRUE(FilesIn(folder).empty());
        if (!failure.Failed() || HasFailure()) break;
    }
}

// The first paged table under a base purges what ended processes and earlier runs left there.
// Memory that runs out at any step of it fails that table alone: the next one opens the same
// folder of this process (no lock is left held on it) and purges what is left over.
TEST(PagingFolderWithoutMemory, FirstPagedTableFailsAloneAndTheNextOnePurges) {
    for (long long n = 1;; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n));
        TempFolder base;
        ASSERT_FALSE(base.path().empty());
        const fs::path own = base.path() / ("korva-" + std::to_string(::getpid()));
        const fs::path ended = base.path() / "korva-2147483646";
        for (const fs::path& folder : {own, ended}) {
            fs::create_directories(folder);
            for (const char* name : {"kv01012000000000000.rdf", "kv01012000000000000.dfl"})
                std::ofstream(folder / name) << "left";
        }
        CKorvaGlobalData engine;
        engine.szPageBasePath = base.path().string();
        TPRPtr t;
        bool bMade = false;
        test::AllocationFailure failure(n);
        EXPECT_NO_THROW(bMade = engine.bCreateTPR(t, 10, 2, false));
        failure.Stop();
        if (!bMade) {
            EXPECT_TRUE(engine.bCreateTPR(t, 10, 2, false));
        }
        ASSERT_TRUE(t);
        EXPECT_EQ(fs::path(engine.szPagePath), own);
        EXPECT_EQ(FilesIn(own).size(), 2u);  // the table's own two files
        EXPECT_FALSE(fs::exists(ended));
        t.reset();
        if (!failure.Failed() || HasFailure()) break;
    }
}

// A process's paging folder goes as the process ends, also when no memory is left by then: the
// files the store made there go, anything else stays (and with it the folder). A child forked
// from a process that has a paging folder takes none of its parent's when it ends.
TEST(PagingFolderWithoutMemory, RemovedAsTheProcessEndsTakingOnlyTheStoresOwnFiles) {
    TempFolder base;
    ASSERT_FALSE(base.path().empty());
    CKorvaGlobalData parent;
    parent.szPageBasePath = (base.path() / "parent").string();
    ASSERT_TRUE(parent.bOpenPagingFolder());
    const fs::path parentFolder = parent.szPagePath;
    std::ofstream(parentFolder / "kv01012000000000001.rdf") << "x";
    const fs::path childBase = base.path() / "child";
    EXPECT_EXIT(
        {
            {
                CKorvaGlobalData engine;
                engine.szPageBasePath = childBase.string();
                if (!engine.bOpenPagingFolder()) std::_Exit(2);
                // the files of a table still held, and a file of someone else's
                for (const char* name : {"kv01012000000000000.rdf", "kv01012000000000000.dfl", "notes.txt"})
                    std::ofstream(fs::path(engine.szPagePath) / name) << "x";
            }
            test::FailEveryAllocation();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(FilesIn(parentFolder), std::vector<std::string>{"kv01012000000000001.rdf"});
    EXPECT_TRUE(fs::exists(parentFolder / ".lock"));
    // The child's folder holds what the child's store did not make, and nothing else.
    std::vector<std::string> folders;
    for (fs::directory_iterator it(childBase), end; it != end; ++it) {
        folders.push_back(it->path().filename().string());
        EXPECT_EQ(FilesIn(it->path()), std::vector<std::string>{"notes.txt"});
        EXPECT_FALSE(fs::exists(it->path() / ".lock"));
    }
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_NE(folders[0], parentFolder.filename().string());
}

}  // namespace
}  // namespace korva::testing
