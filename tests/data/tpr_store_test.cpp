#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <set>

#include "data/paging_file.h"
#include "support/file_size_limit.h"
#include "data_fixture.h"

namespace korva::testing {
namespace {

namespace fs = std::filesystem;

class StoreKinds : public DataStoreTest, public ::testing::WithParamInterface<bool> {
protected:
    bool inMem() const { return GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(MemoryAndPaged, StoreKinds, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "InMemory" : "Paged"; });

TEST_P(StoreKinds, RowsColumnsAndCellsRoundTrip) {
    TPRPtr t = MakeFilled(20000, 4, inMem());  // more than two cache blocks
    ASSERT_TRUE(t);
    EXPECT_EQ(t->bInMemory(), inMem());
    EXPECT_EQ(t->lNoOfDataRows, 20000);

    // whole rows
    std::vector<double> rows(3 * 4);
    ASSERT_TRUE(engine.bGetRowData(*t, 8192, 8194, -1, {}, rows));  // across a block edge
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(rows[r * 4 + c], (8192 + r) * 10.0 + c);

    // chosen columns in the caller's order
    std::vector<int> cols{3, 1};
    std::vector<double> two(2 * 2);
    ASSERT_TRUE(engine.bGetRowData(*t, 19998, 19999, 2, cols, two));
    EXPECT_EQ(two, (std::vector<double>{199983, 199981, 199993, 199991}));

    // one whole column
    std::vector<double> col2 = Column(*t, 2);
    for (int r = 0; r < 20000; r += 997) EXPECT_EQ(col2[r], r * 10.0 + 2);

    // one cell, written and read
    int c = 1;
    double v = -7.5;
    ASSERT_TRUE(engine.bPutRowData(*t, 12345, 12345, 1, c, v));
    double back = 0;
    ASSERT_TRUE(engine.bGetRowData(*t, 12345, 12345, 1, c, back));
    EXPECT_EQ(back, -7.5);
    c = 0;
    ASSERT_TRUE(engine.bGetRowData(*t, 12345, 12345, 1, c, back));
    EXPECT_EQ(back, 123450.0);  // its neighbour is untouched

    // two columns of many rows (the column-swap shape), across blocks
    std::vector<double> swap;
    for (int r = 0; r < 9000; ++r) {
        swap.push_back(-r);
        swap.push_back(-r - 0.5);
    }
    std::vector<int> sc{0, 3};
    ASSERT_TRUE(engine.bPutRowData(*t, 100, 9099, 2, sc, swap));
    std::vector<double> row(4);
    ASSERT_TRUE(engine.bGetRowData(*t, 9099, 9099, -1, {}, row));
    EXPECT_EQ(row, (std::vector<double>{-8999, 90991, 90992, -8999.5}));
}

TEST_P(StoreKinds, FlagsRoundTrip) {
    TPRPtr t = MakeFilled(10, 2, inMem());
    std::vector<std::uint8_t> none(10);
    ASSERT_TRUE(engine.bGetRowFlags(*t, 0, 9, none));
    EXPECT_EQ(none, std::vector<std::uint8_t>(10, 0));
    ASSERT_TRUE(engine.bPutRowFlags(*t, 3, 3, kRowExcluded));
    std::vector<std::uint8_t> some{1, 2, 3};
    ASSERT_TRUE(engine.bPutRowFlags(*t, 7, 9, some));
    std::vector<std::uint8_t> all(10);
    ASSERT_TRUE(engine.bGetRowFlags(*t, 0, 9, all));
    EXPECT_EQ(all, (std::vector<std::uint8_t>{0, 0, 0, 0x80, 0, 0, 0, 1, 2, 3}));
    std::uint8_t one = 0;
    ASSERT_TRUE(engine.bGetRowFlags(*t, 3, 3, one));
    EXPECT_EQ(one, 0x80);
}

TEST_P(StoreKinds, PutGrowsTheTable) {
    TPRPtr t = MakeFilled(3, 2, inMem());
    std::vector<double> v{50, 51};
    ASSERT_TRUE(engine.bPutRowData(*t, 5, 5, -1, {}, v));
    EXPECT_EQ(t->lNoOfDataRows, 6);
    EXPECT_EQ(Column(*t, 1), (std::vector<double>{1, 11, 21, 0, 0, 51}));
    std::vector<std::uint8_t> f(6, 9);
    ASSERT_TRUE(engine.bGetRowFlags(*t, 0, 5, f));
    EXPECT_EQ(f, std::vector<std::uint8_t>(6, 0));
}

// Every read and write checks rows, columns and array sizes and leaves the caller's data alone.
TEST_P(StoreKinds, OutOfBoundsAccessIsRefused) {
    TPRPtr t = MakeFilled(5, 3, inMem());
    struct Case {
        const char* what;
        std::int64_t first, last;
        int n;
        std::vector<int> cols;
        std::size_t size;
    };
    const Case cases[] = {
        {"row past the end", 4, 5, -1, {}, 6},
        {"negative row", -1, 0, -1, {}, 6},
        {"end before start", 3, 2, -1, {}, 6},
        {"column past the end", 0, 0, 1, {3}, 1},
        {"negative column", 0, 0, 1, {-1}, 1},
        {"fewer columns listed than counted", 0, 0, 2, {1}, 2},
        {"no columns", 0, 0, 0, {}, 1},
        {"value array too small", 0, 4, -1, {}, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<double> values(c.size, 42.0);
        EXPECT_FALSE(engine.bGetRowData(*t, c.first, c.last, c.n, c.cols, values));
        EXPECT_EQ(values, std::vector<double>(c.size, 42.0));
        if (c.first >= 0 && c.first <= c.last && c.last < 5) {
            EXPECT_FALSE(engine.bPutRowData(*t, c.first, c.last, c.n, c.cols, values));
        }
    }
    EXPECT_FALSE(engine.bPutRowData(*t, -1, 0, -1, {}, std::vector<double>(3)));

    // the one-cell forms: a row or column outside the table, or more than one row
    double v = 1.0;
    for (auto [row, col] : {std::pair{5, 0}, std::pair{-1, 0}, std::pair{0, 3}, std::pair{0, -1}}) {
        EXPECT_FALSE(engine.bPutRowData(*t, row, row, 1, col, v));
        EXPECT_FALSE(engine.bGetRowData(*t, row, row, 1, col, v));
    }
    int col = 0;
    EXPECT_FALSE(engine.bGetRowData(*t, 0, 1, 1, col, v));
    EXPECT_FALSE(engine.bPutRowData(*t, 0, 1, 1, col, v));
    EXPECT_EQ(v, 1.0);
    std::uint8_t f = 0;
    EXPECT_FALSE(engine.bGetRowFlags(*t, 5, 5, f));
    EXPECT_FALSE(engine.bPutRowFlags(*t, 0, 5, std::vector<std::uint8_t>(6)));
    std::vector<std::uint8_t> small(2);
    EXPECT_FALSE(engine.bGetRowFlags(*t, 0, 4, small));

    // nothing moved
    EXPECT_EQ(t->lNoOfDataRows, 5);
    EXPECT_EQ(Column(*t, 2), (std::vector<double>{2, 12, 22, 32, 42}));
}

TEST_P(StoreKinds, InsertAndDeleteColumnsAtBothEnds) {
    TPRPtr t = MakeFilled(3, 2, inMem());
    t->lpColData[0]->szDataName = "Time";
    t->lpColData[1]->szDataName = "Pressure";
    t->iPressureColumn = 1;

    ASSERT_TRUE(engine.bInsertColumn(*t, 2));  // after the last
    ASSERT_TRUE(engine.bInsertColumn(*t, 0));  // before the first
    ASSERT_EQ(t->iNoOfDataColumns, 4);
    EXPECT_EQ(t->lpColData[0]->szDataName, "New Column");
    EXPECT_EQ(t->lpColData[0]->iDataType, 0);
    EXPECT_EQ(t->lpColData[0]->iPlotData, 0);
    EXPECT_EQ(t->lpColData[1]->szDataName, "Time");
    EXPECT_EQ(t->lpColData[3]->szDataName, "New Column");
    EXPECT_EQ(t->iPressureColumn, 2);  // follows its column
    std::vector<double> row(4);
    ASSERT_TRUE(engine.bGetRowData(*t, 2, 2, -1, {}, row));
    EXPECT_EQ(row, (std::vector<double>{0, 20, 21, 0}));
    EXPECT_FALSE(engine.bInsertColumn(*t, 5));  // beyond the last
    EXPECT_FALSE(engine.bInsertColumn(*t, -1));

    ASSERT_TRUE(engine.bDeleteColumn(*t, 3));  // the last
    ASSERT_TRUE(engine.bDeleteColumn(*t, 0));  // the first
    EXPECT_FALSE(engine.bDeleteColumn(*t, 2));
    ASSERT_EQ(t->iNoOfDataColumns, 2);
    EXPECT_EQ(t->lpColData[1]->szDataName, "Pressure");
    EXPECT_EQ(t->iPressureColumn, 1);
    EXPECT_EQ(Column(*t, 0), (std::vector<double>{0, 10, 20}));
    EXPECT_EQ(Column(*t, 1), (std::vector<double>{1, 11, 21}));
    if (!inMem()) {
        EXPECT_TRUE(fs::exists(DataFileOf(*t)));
        EXPECT_EQ(fs::file_size(DataFileOf(*t)), 3u * 2 * 8);
        // no rebuild file is left behind
        std::size_t files = 0;
        for (auto& e : fs::directory_iterator(engine.szPagePath)) files += e.path().filename().string().rfind("kv", 0) == 0;
        EXPECT_EQ(files, 2u);
    }
}

// Columns taken out in two steps: a prepared removal changes nothing of the table until it is
// committed (and nothing at all when dropped); the commit takes the columns out as bDeleteColumn
// would, the pressure and rate columns following theirs.
TEST_P(StoreKinds, ColumnsRemovedInTwoSteps) {
    TPRPtr t = MakeFilled(static_cast<int>(kPagingBlockRows) + 7, 5, inMem());  // two paging blocks
    for (int c = 0; c < 5; ++c) t->lpColData[static_cast<std::size_t>(c)]->szDataName = "C" + std::to_string(c);
    t->iRateColumn = 2;
    t->iPressureColumn = 4;
    const std::string stem = t->szTPRFileName;
    const std::int64_t last = t->lNoOfDataRows - 1;

    TPR_COLUMN_REMOVAL removal;
    EXPECT_FALSE(engine.bPrepareDeleteColumns(*t, 4, 2, removal));  // past the last column
    EXPECT_FALSE(engine.bPrepareDeleteColumns(*t, 1, 0, removal));
    {
        TPR_COLUMN_REMOVAL dropped;
        ASSERT_TRUE(engine.bPrepareDeleteColumns(*t, 1, 2, dropped));
    }
    ASSERT_TRUE(engine.bPrepareDeleteColumns(*t, 1, 2, removal));
    EXPECT_EQ(t->iNoOfDataColumns, 5);
    EXPECT_EQ(Column(*t, 4)[static_cast<std::size_t>(last)], last * 10.0 + 4);

    engine.CommitDeleteColumns(*t, removal);
    ASSERT_EQ(t->iNoOfDataColumns, 3);
    EXPECT_EQ(t->lpColData[1]->szDataName, "C3");
    EXPECT_EQ(t->iRateColumn, 0);  // its column went
    EXPECT_EQ(t->iPressureColumn, 2);
    for (int c = 0; c < 3; ++c) {
        const double was = c == 0 ? 0 : c + 2;
        EXPECT_EQ(Column(*t, c)[static_cast<std::size_t>(last)], last * 10.0 + was) << c;
        EXPECT_EQ(Column(*t, c)[1], 10.0 + was) << c;
    }
    if (!inMem()) {
        EXPECT_EQ(t->szTPRFileName, stem);
        EXPECT_EQ(fs::file_size(DataFileOf(*t)), static_cast<std::uintmax_t>(last + 1) * 3 * 8);
        std::size_t files = 0;
        for (auto& e : fs::directory_iterator(engine.szPagePath)) files += e.path().filename().string().rfind("kv", 0) == 0;
        EXPECT_EQ(files, 2u);  // no rebuilt file of the dropped removal is left
    }
}

TEST_P(StoreKinds, ColumnLimitOf200) {
    TPRPtr t = MakeFilled(2, 199, inMem());
    ASSERT_TRUE(engine.bInsertColumn(*t, 199));
    EXPECT_EQ(t->iNoOfDataColumns, 200);
    EXPECT_FALSE(engine.bInsertColumn(*t, 0));
    EXPECT_FALSE(engine.bInsertColumn(*t, 200));
    EXPECT_EQ(t->iNoOfDataColumns, 200);
    EXPECT_EQ(Column(*t, 198), (std::vector<double>{198, 208}));
    TPRPtr big;
    EXPECT_FALSE(engine.bCreateTPR(big, 1, 201, inMem()));
    EXPECT_FALSE(big);
}

TEST_P(StoreKinds, Truncate) {
    TPRPtr t = MakeFilled(20000, 2, inMem());
    EXPECT_TRUE(engine.bTruncateTPR(*t, 20000));
    ASSERT_TRUE(engine.bTruncateTPR(*t, 9000));
    EXPECT_EQ(t->lNoOfDataRows, 9000);
    EXPECT_FALSE(engine.bTruncateTPR(*t, 9001));
    EXPECT_FALSE(engine.bTruncateTPR(*t, -1));
    std::vector<double> row(2);
    EXPECT_FALSE(engine.bGetRowData(*t, 9000, 9000, -1, {}, row));
    ASSERT_TRUE(engine.bGetRowData(*t, 8999, 8999, -1, {}, row));
    EXPECT_EQ(row, (std::vector<double>{89990, 89991}));
    // grown again, the cut rows come back as zeros, not as stale cache
    std::vector<double> v{1, 2};
    ASSERT_TRUE(engine.bPutRowData(*t, 9500, 9500, -1, {}, v));
    ASSERT_TRUE(engine.bGetRowData(*t, 9100, 9100, -1, {}, row));
    EXPECT_EQ(row, (std::vector<double>{0, 0}));
    if (!inMem()) {
        EXPECT_EQ(fs::file_size(FlagFileOf(*t)), 9501u);
    }
}

TEST_P(StoreKinds, CopyBetweenMemoryAndDisk) {
    TPRPtr src = MakeFilled(10000, 3, inMem());
    ASSERT_TRUE(engine.bPutRowFlags(*src, 9999, 9999, kRowExcluded));
    TPRPtr dst;
    ASSERT_TRUE(engine.bCreateTPR(dst, 5, 3, !inMem()));
    dst->lpColData[0]->szDataName = "kept";
    ASSERT_TRUE(engine.bCopyTPR(*src, *dst));
    EXPECT_EQ(dst->lNoOfDataRows, 10000);
    EXPECT_EQ(Column(*dst, 2), Column(*src, 2));
    std::uint8_t f = 0;
    ASSERT_TRUE(engine.bGetRowFlags(*dst, 9999, 9999, f));
    EXPECT_EQ(f, kRowExcluded);
    EXPECT_EQ(dst->lpColData[0]->szDataName, "kept");  // names are not copied

    TPRPtr wrong;
    ASSERT_TRUE(engine.bCreateTPR(wrong, 5, 2, true));
    EXPECT_FALSE(engine.bCopyTPR(*src, *wrong));
}

// Every change of a table through the store moves its generation on; reads and refused writes
// leave it where it is.
TEST_P(StoreKinds, GenerationCountsEveryChange) {
    TPRPtr t = MakeFilled(20, 3, inMem());
    TPRPtr other = MakeFilled(20, 3, inMem());
    std::vector<double> row(9), v{1, 2, 3};
    std::vector<std::uint8_t> f(1, kRowExcluded);
    int c = 1;
    double cell = 0.0;
    struct Step {
        const char* what;
        std::function<bool()> run;
        bool bChanges;
    };
    const Step steps[] = {
        {"read rows", [&] { return engine.bGetRowData(*t, 0, 2, -1, {}, row); }, false},
        {"read a cell", [&] { return engine.bGetRowData(*t, 4, 4, 1, c, cell); }, false},
        {"read flags", [&] { return engine.bGetRowFlags(*t, 0, 0, f); }, false},
        {"write rows", [&] { return engine.bPutRowData(*t, 3, 3, -1, {}, v); }, true},
        {"write a cell", [&] { return engine.bPutRowData(*t, 5, 5, 1, c, cell); }, true},
        {"refused write", [&] { return !engine.bPutRowData(*t, 5, 4, -1, {}, v); }, false},
        {"write flags", [&] { return engine.bPutRowFlags(*t, 0, 0, f); }, true},
        {"grow", [&] { return engine.bPutRowData(*t, 30, 30, -1, {}, v); }, true},
        {"truncate", [&] { return engine.bTruncateTPR(*t, 10); }, true},
        {"truncate to its length", [&] { return engine.bTruncateTPR(*t, 10); }, false},
        {"copy into", [&] { return engine.bCopyTPR(*other, *t); }, true},
        {"insert a column", [&] { return engine.bInsertColumn(*t, 1); }, true},
        {"delete a column", [&] { return engine.bDeleteColumn(*t, 1); }, true},
    };
    for (const Step& s : steps) {
        const std::uint64_t before = t->lGeneration;
        ASSERT_TRUE(s.run()) << s.what;
        EXPECT_EQ(t->lGeneration != before, s.bChanges) << s.what;
    }
    const std::uint64_t before = t->lGeneration;
    TPR_DATA& held = *t;
    TPRPtr keep = t;
    ASSERT_TRUE(engine.bDestroyTPR(t));
    EXPECT_NE(held.lGeneration, before);  // a holder of the destroyed table sees it change
}

TEST_F(DataStoreTest, TableMovesToDiskAboveTheRowLimit) {
    engine.lMaxInMemoryRows = 1000;
    TPRPtr asked;
    ASSERT_TRUE(engine.bCreateTPR(asked, 1001, 2, true));
    EXPECT_FALSE(asked->bInMemory());
    EXPECT_TRUE(fs::exists(DataFileOf(*asked)));

    TPRPtr t = MakeFilled(1000, 2, true);
    ASSERT_TRUE(t->bInMemory());
    ASSERT_TRUE(engine.bPutRowFlags(*t, 999, 999, kRowExcluded));
    std::vector<double> v;
    for (int r = 1000; r < 3000; ++r) {
        v.push_back(r * 10.0);
        v.push_back(r * 10.0 + 1);
    }
    ASSERT_TRUE(engine.bPutRowData(*t, 1000, 2999, -1, {}, v));
    EXPECT_FALSE(t->bInMemory());
    EXPECT_EQ(t->lNoOfDataRows, 3000);
    EXPECT_TRUE(t->lpColData[0]->lpDataBuffer.empty());
    EXPECT_EQ(fs::file_size(DataFileOf(*t)), 3000u * 2 * 8);
    std::vector<double> col = Column(*t, 1);
    for (int r = 0; r < 3000; ++r) ASSERT_EQ(col[r], r * 10.0 + 1) << r;
    std::uint8_t f = 0;
    ASSERT_TRUE(engine.bGetRowFlags(*t, 999, 999, f));
    EXPECT_EQ(f, kRowExcluded);
}

TEST_F(DataStoreTest, PagingFileLayout) {
    TPRPtr t = MakeFilled(3, 2, false);
    ASSERT_TRUE(engine.bPutRowFlags(*t, 1, 1, 0x81));
    fs::path stem = t->szTPRFileName;
    EXPECT_EQ(stem.parent_path(), fs::path(engine.szPagePath));
    EXPECT_EQ(fs::path(engine.szPagePath).parent_path(), fs::absolute(base.path()));
    // "kv" + ddMMyyyyHHmmssfff
    std::string name = stem.filename().string();
    ASSERT_GE(name.size(), 19u);
    EXPECT_EQ(name.substr(0, 2), "kv");
    EXPECT_EQ(name.substr(2, 17).find_first_not_of("0123456789"), std::string::npos);

    // the rows reach the files when the block caches are flushed
    ASSERT_TRUE(t->iDataFile->bFlush());
    ASSERT_TRUE(t->iFlagFile->bFlush());
    std::ifstream rdf(DataFileOf(*t), std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(rdf)), {});
    ASSERT_EQ(bytes.size(), 48u);
    // a block holds its rows column after column: row 1 of column 1 = 11.0 little-endian
    // (0x4026000000000000) after the three rows of column 0 and row 0 of column 1
    const unsigned char eleven[8] = {0, 0, 0, 0, 0, 0, 0x26, 0x40};
    EXPECT_TRUE(std::equal(eleven, eleven + 8, bytes.begin() + 32));
    std::ifstream dfl(FlagFileOf(*t), std::ios::binary);
    std::vector<unsigned char> flags((std::istreambuf_iterator<char>(dfl)), {});
    EXPECT_EQ(flags, (std::vector<unsigned char>{0, 0x81, 0}));
}

TEST_F(DataStoreTest, PagingNamesAreUnique) {
    std::vector<TPRPtr> tables(60);
    std::set<std::string> stems;
    for (auto& t : tables) {
        ASSERT_TRUE(engine.bCreateTPR(t, 1, 1, false));
        stems.insert(t->szTPRFileName);
    }
    EXPECT_EQ(stems.size(), tables.size());
    // a second engine of the same process draws names from the same folder without clashes
    CKorvaGlobalData other;
    other.szPageBasePath = engine.szPageBasePath;
    TPRPtr o;
    ASSERT_TRUE(other.bCreateTPR(o, 1, 1, false));
    EXPECT_EQ(other.szPagePath, engine.szPagePath);
    EXPECT_FALSE(stems.count(o->szTPRFileName));
}

TEST_F(DataStoreTest, DestroyDeletesBothFilesAndEmptiesTheReference) {
    TPRPtr t = MakeFilled(10, 2, false);
    fs::path rdf = DataFileOf(*t), dfl = FlagFileOf(*t);
    ASSERT_TRUE(fs::exists(rdf));
    ASSERT_TRUE(fs::exists(dfl));
    TPRPtr otherHolder = t;
    ASSERT_TRUE(engine.bDestroyTPR(t));
    EXPECT_FALSE(t);
    EXPECT_FALSE(fs::exists(rdf));
    EXPECT_FALSE(fs::exists(dfl));
    // a holder left behind sees an empty table, not freed storage
    std::vector<double> row(2);
    EXPECT_FALSE(engine.bGetRowData(*otherHolder, 0, 0, -1, {}, row));
    EXPECT_EQ(otherHolder->iNoOfDataColumns, 0);
    EXPECT_EQ(otherHolder->tpTestPeriod.size(), static_cast<std::size_t>(kMaxTestPeriods));
    EXPECT_FALSE(engine.bDestroyTPR(t));  // empty reference
}

TEST_F(DataStoreTest, CreateReleasesTheTableItReplaces) {
    TPRPtr t = MakeFilled(10, 2, false);
    fs::path first = DataFileOf(*t);
    ASSERT_TRUE(engine.bCreateTPR(t, 5, 1, false));
    EXPECT_FALSE(fs::exists(first));  // nobody else held it: released with its files
    EXPECT_TRUE(fs::exists(DataFileOf(*t)));

    TPRPtr held = t;
    fs::path second = DataFileOf(*t);
    ASSERT_TRUE(engine.bCreateTPR(t, 5, 1, false));
    EXPECT_TRUE(fs::exists(second));  // still in use elsewhere
    held.reset();
    EXPECT_FALSE(fs::exists(second));

    // a failed create keeps what the reference held
    TPRPtr keep = t;
    EXPECT_FALSE(engine.bCreateTPR(t, -1, 1, true));
    EXPECT_EQ(t, keep);
}

TEST_F(DataStoreTest, GetTPRFindsTheOwnerByColumnIdentity) {
    engine.lpTestTPR = MakeFilled(3, 2, true);
    auto col0 = engine.lpTestTPR->lpColData[0];
    EXPECT_EQ(engine.GetTPR(0, col0), engine.lpTestTPR);
    auto lookalike = std::make_shared<COL_DATA>(*col0);  // same contents, another object
    EXPECT_EQ(engine.GetTPR(0, lookalike), nullptr);
    EXPECT_EQ(engine.GetTPR(0, engine.lpTestTPR->lpColData[1]), nullptr);  // not column 0
    EXPECT_EQ(engine.GetTPR(0, nullptr), nullptr);
    DATASET ds;
    EXPECT_EQ(engine.GetTPR(0, ds), nullptr);
    ds.lpPlotData = {col0, engine.lpTestTPR->lpColData[1]};
    EXPECT_EQ(engine.GetTPR(0, ds), engine.lpTestTPR);

    // the deliverability lists are searched too
    TPRPtr ipr = MakeFilled(2, 2, true), lit = MakeFilled(2, 2, true), can = MakeFilled(2, 2, true);
    auto arr = std::make_shared<CIPR_TPR_Data_Array>();
    arr->lpIPR_TPR_Data.assign(2, std::vector<TPRPtr>(3));
    arr->lpIPR_TPR_Data[1][2] = ipr;
    engine.lpIPRTPR = {nullptr, arr};
    engine.lpLITTPR = {nullptr, lit};
    engine.lpCANTPR = {can};
    for (const TPRPtr& t : {ipr, lit, can}) EXPECT_EQ(engine.GetTPR(0, t->lpColData[0]), t);
}

TEST_F(DataStoreTest, DateColumns) {
    TPRPtr t = MakeFilled(2, 5, true);
    DATE_INDICES di;
    EXPECT_FALSE(engine.bDatePresent(*t, di));
    EXPECT_EQ(di.iDayIndex, -1);
    EXPECT_FALSE(engine.bDatePresent(TPRPtr{}, di));
    t->lpColData[4]->iDataType = kColumnTypeDay;
    t->lpColData[2]->iDataType = kColumnTypeMonth;
    t->lpColData[3]->iDataType = kColumnTypeYear;
    ASSERT_TRUE(engine.bDatePresent(t, di));
    EXPECT_EQ((std::array{di.iDayIndex, di.iMonthIndex, di.iYearIndex}), (std::array{4, 2, 3}));
    std::vector<double> row{0, 0, 12, 2011, 31};
    ASSERT_TRUE(engine.bPutRowData(*t, 1, 1, -1, {}, row));
    TPR_DATE d;
    ASSERT_TRUE(engine.TPRGetDate(*t, di, 1, d));
    EXPECT_EQ((std::array{d.iDay, d.iMonth, d.iYear}), (std::array{31, 12, 2011}));
    EXPECT_FALSE(engine.TPRGetDate(*t, di, 2, d));
    EXPECT_FALSE(engine.TPRGetDate(*t, DATE_INDICES{}, 1, d));
}

// ---------------------------------------------------------------- paging folder purge

TEST_F(DataStoreTest, PurgeTakesOnlyWhatNoLiveTableOrProcessHolds) {
    fs::path b = base.path();
    // left over in our own folder (a process of our id before us)
    fs::path own = b / ("korva-" + std::to_string(::getpid()));
    fs::create_directories(own);
    std::ofstream(own / "kv01012020000000000.rdf") << "x";
    std::ofstream(own / "notes.txt") << "x";
    // a folder of an ended process
    pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    fs::path dead = b / ("korva-" + std::to_string(child));
    fs::create_directories(dead);
    std::ofstream(dead / "kv01012020000000001.rdf") << "x";
    std::ofstream(dead / "kv01012020000000001.dfl") << "x";
    // a folder of a running process
    fs::path alive = b / ("korva-" + std::to_string(::getppid()));
    fs::create_directories(alive);
    std::ofstream(alive / "kv01012020000000002.rdf") << "x";

    ASSERT_TRUE(engine.bOpenPagingFolder());
    EXPECT_EQ(fs::path(engine.szPagePath), fs::absolute(own));
    EXPECT_FALSE(fs::exists(own / "kv01012020000000000.rdf"));
    EXPECT_TRUE(fs::exists(own / "notes.txt"));  // not ours to remove
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_TRUE(fs::exists(alive / "kv01012020000000002.rdf"));

    // a live table survives another engine loading the same folder
    TPRPtr t = MakeFilled(2, 1, false);
    CKorvaGlobalData other;
    other.szPageBasePath = b.string();
    ASSERT_TRUE(other.bOpenPagingFolder());
    EXPECT_TRUE(fs::exists(DataFileOf(*t)));
}

// Under a base the host chose, only folders named as the store names its own ("korva-<pid>", and
// "korva-<pid>-<n>" beside a process of the same id elsewhere) are taken for ended processes'
// folders; a folder of the host's whose name merely starts so keeps its files, and so does a
// link to a folder.
TEST_F(DataStoreTest, PurgeTakesOnlyFoldersNamedAsTheStoreNamesItsOwn) {
    const fs::path b = base.path();
    const char* ours[] = {"korva-2147483646", "korva-2147483646-3", "korva-2147483645-42"};
    const char* others[] = {"korva-12abc",         "korva-2147483646abc", "korva-+2147483646",
                            "korva- 2147483646",   "korva--2147483646",   "korva-02147483646",
                            "korva-",              "korva-2147483646-",   "korva-2147483646-03",
                            "korva-2147483646-x",  "korva-2147483646-1-2", "korva-99999999999999999999",
                            "korva-4294967297"};
    auto fill = [](const fs::path& folder) {
        fs::create_directories(folder);
        std::ofstream(folder / "kv01012020000000001.rdf") << "x";
    };
    for (const char* name : ours) fill(b / name);
    for (const char* name : others) fill(b / name);
    fill(b / "host-folder");
    fs::create_directory_symlink(b / "host-folder", b / "korva-2147483644");

    ASSERT_TRUE(engine.bOpenPagingFolder());
    for (const char* name : ours) EXPECT_FALSE(fs::exists(b / name)) << name;
    for (const char* name : others) EXPECT_TRUE(fs::exists(b / name / "kv01012020000000001.rdf")) << name;
    EXPECT_TRUE(fs::exists(b / "host-folder" / "kv01012020000000001.rdf"));
}

// ---------------------------------------------------------------- write failures

using test::FileSizeLimit;

TEST_F(DataStoreTest, FailedWritesAreReportedAndEarlierRowsStayReadable) {
    TPRPtr t = MakeFilled(100, 2, false);  // 1,600 bytes on disk
    std::vector<double> col0 = Column(*t, 0);
    {
        FileSizeLimit limit(2000);
        std::vector<double> v(2 * 100, 7.0);
        EXPECT_FALSE(engine.bPutRowData(*t, 100, 199, -1, {}, v));  // would need 3,200 bytes
        EXPECT_EQ(t->lNoOfDataRows, 100);
        int c = 1;
        double x = 5.0;
        EXPECT_TRUE(engine.bPutRowData(*t, 50, 50, 1, c, x));  // inside the file: fine
        // an in-memory table cannot move to disk either, and keeps its rows
        engine.lMaxInMemoryRows = 200;
        TPRPtr m = MakeFilled(200, 2, true);
        std::vector<double> more(2 * 200, 1.0);
        EXPECT_FALSE(engine.bPutRowData(*m, 200, 399, -1, {}, more));
        EXPECT_TRUE(m->bInMemory());
        EXPECT_EQ(m->lNoOfDataRows, 200);
        EXPECT_EQ(Column(*m, 1)[199], 1991.0);
    }
    EXPECT_EQ(Column(*t, 0), col0);
    EXPECT_EQ(Column(*t, 1)[50], 5.0);
    EXPECT_EQ(fs::file_size(DataFileOf(*t)), 1600u);
    // with room again the same write goes through
    std::vector<double> v(2 * 100, 7.0);
    EXPECT_TRUE(engine.bPutRowData(*t, 100, 199, -1, {}, v));
    EXPECT_EQ(Column(*t, 1)[150], 7.0);
}

// While in scope, the descriptor through which this process holds `path` open is read-only, so
// every write to the file fails (as on a full disk) while reads still work.
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const fs::path& path) {
        const fs::path target = fs::canonical(path);
        for (const auto& e : fs::directory_iterator("/proc/self/fd")) {
            std::error_code ec;
            if (fs::read_symlink(e.path(), ec) == target && !ec) fd_ = std::stoi(e.path().filename().string());
        }
        if (fd_ < 0) return;
        saved_ = ::dup(fd_);
        int ro = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ::dup2(ro, fd_);
        ::close(ro);
    }
    ~ReadOnlyFile() {
        if (fd_ < 0) return;
        ::dup2(saved_, fd_);
        ::close(saved_);
    }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
    bool bActive() const { return fd_ >= 0 && saved_ >= 0; }

private:
    int fd_ = -1;
    int saved_ = -1;
};

// Rows wait in the block cache; a flush that fails is the failure of the operation that needed it,
// and the rows stay readable until a later flush gets them to the file.
TEST_F(DataStoreTest, FailedFlushIsReportedAndKeepsTheStoredRows) {
    const int rows = 18 * static_cast<int>(kPagingBlockRows);  // more blocks than the cache holds
    TPRPtr t = MakeFilled(rows, 2, false);
    ASSERT_TRUE(t->iDataFile->bFlush());
    TPRPtr dst;
    ASSERT_TRUE(engine.bCreateTPR(dst, 1, 2, true));
    const std::int64_t lastBlock = rows - 1;
    std::vector<double> row(2);
    {
        ReadOnlyFile ro(DataFileOf(*t));
        ASSERT_TRUE(ro.bActive());
        // stored in the cache: fine until the file has to take it
        for (int r = 0; r < 100; ++r) {
            std::vector<double> v{-1.0 * r, -0.5 * r};
            ASSERT_TRUE(engine.bPutRowData(*t, r, r, -1, {}, v));
        }
        EXPECT_TRUE(engine.bGetRowData(*t, lastBlock, lastBlock, -1, {}, row));  // a cached block
        // everything that needs the file first fails, and changes nothing
        EXPECT_FALSE(engine.bGetRowData(*t, kPagingBlockRows, kPagingBlockRows, -1, {}, row));  // evicted block
        std::vector<double> v{1, 2};
        EXPECT_FALSE(engine.bPutRowData(*t, kPagingBlockRows + 1, kPagingBlockRows + 1, -1, {}, v));
        EXPECT_FALSE(engine.bTruncateTPR(*t, 10));
        EXPECT_EQ(t->lNoOfDataRows, rows);
        EXPECT_FALSE(engine.bCopyTPR(*t, *dst));
        EXPECT_FALSE(engine.bInsertColumn(*t, 1));
        EXPECT_FALSE(engine.bDeleteColumn(*t, 1));
        EXPECT_EQ(t->iNoOfDataColumns, 2);
        // the rows written are still there
        ASSERT_TRUE(engine.bGetRowData(*t, 99, 99, -1, {}, row));
        EXPECT_EQ(row, (std::vector<double>{-99, -49.5}));
    }
    // the file can be written again: the same operations go through and nothing was lost
    ASSERT_TRUE(engine.bGetRowData(*t, kPagingBlockRows, kPagingBlockRows, -1, {}, row));
    EXPECT_EQ(row, (std::vector<double>{kPagingBlockRows * 10.0, kPagingBlockRows * 10.0 + 1}));
    std::ifstream rdf(DataFileOf(*t), std::ios::binary);
    std::vector<char> bytes(kPagingBlockRows * 16);
    rdf.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    double onDisk = 0;  // row 99 of column 1 in the first (whole) block
    std::memcpy(&onDisk, bytes.data() + (kPagingBlockRows + 99) * 8, 8);
    EXPECT_EQ(onDisk, -49.5);
    ASSERT_TRUE(engine.bInsertColumn(*t, 1));
    ASSERT_TRUE(engine.bGetRowData(*t, 99, 99, 1, std::vector<int>{2}, row));
    EXPECT_EQ(row[0], -49.5);
    ASSERT_TRUE(engine.bTruncateTPR(*t, 100));
    EXPECT_EQ(Column(*t, 0)[98], -98.0);
}

}  // namespace
}  // namespace korva::testing
