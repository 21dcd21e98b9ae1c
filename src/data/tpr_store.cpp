// The table store: tables held in memory (one buffer per column) or paged to disk (".rdf": the
// 8-byte little-endian values in blocks of rows, each block column after column; ".dfl": one flag
// byte per row).
#include <array>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

#include "core/CKorvaGlobalData.h"
#include "data/paging_file.h"

namespace korva {

static_assert(std::endian::native == std::endian::little, "paging files hold little-endian values");
static_assert(kMaxInMemoryWorkingRows == 16 * kPagingBlockRows);

namespace {

constexpr std::int64_t kMaxRows = std::numeric_limits<std::int32_t>::max();

std::size_t Fields(const TPR_DATA& t) { return static_cast<std::size_t>(t.iNoOfDataColumns); }

// A new stamp of the table's contents, before a change (one that fails part way counts too).
void Touch(TPR_DATA& t) {
    static std::atomic<std::uint64_t> last{0};
    t.lGeneration = ++last;
}

// A table is usable when its storage matches its counts.
bool bConsistent(const TPR_DATA& t) {
    if (t.iNoOfDataColumns < 0 || t.iNoOfDataColumns > kMaxTPRColumns || t.lNoOfDataRows < 0) return false;
    if (static_cast<int>(t.lpColData.size()) != t.iNoOfDataColumns) return false;
    for (const auto& c : t.lpColData)
        if (!c) return false;
    if (t.bInMemory()) {
        if (t.lpFlagBuffer.size() != static_cast<std::size_t>(t.lNoOfDataRows)) return false;
        for (const auto& c : t.lpColData)
            if (c->lpDataBuffer.size() != static_cast<std::size_t>(t.lNoOfDataRows)) return false;
        return true;
    }
    return t.iDataFile && t.iFlagFile && t.iDataFile->Fields() == Fields(t);
}

// Marks a change of the table's contents or storage: readers keyed on its generation read again.
bool bRowsInTable(const TPR_DATA& t, std::int64_t first, std::int64_t last) {
    return first >= 0 && first <= last && last < t.lNoOfDataRows;
}

// Column list of a read or write: every column for -1, else the first n entries of `cols`.
struct ColumnList {
    bool all = false;
    std::span<const int> list;
    std::int64_t size() const { return static_cast<std::int64_t>(list.size()); }
    int operator[](std::int64_t j) const { return all ? static_cast<int>(j) : list[static_cast<std::size_t>(j)]; }
};

bool bColumns(const TPR_DATA& t, int n, std::span<const int> cols, ColumnList& out) {
    static constexpr auto kAll = [] {
        std::array<int, kMaxTPRColumns> a{};
        for (int i = 0; i < kMaxTPRColumns; ++i) a[static_cast<std::size_t>(i)] = i;
        return a;
    }();
    if (n == -1) {
        out.all = true;
        out.list = std::span<const int>(kAll.data(), static_cast<std::size_t>(t.iNoOfDataColumns));
        return true;
    }
    if (n <= 0 || static_cast<std::size_t>(n) > cols.size()) return false;
    for (int i = 0; i < n; ++i)
        if (cols[i] < 0 || cols[i] >= t.iNoOfDataColumns) return false;
    out.all = false;
    out.list = cols.first(static_cast<std::size_t>(n));
    return true;
}

// Sets the row count of an in-memory table; new rows hold zeros. Unchanged on failure.
bool bResizeInMemory(TPR_DATA& t, std::int64_t rows) {
    std::size_t n = static_cast<std::size_t>(rows);
    std::size_t old = static_cast<std::size_t>(t.lNoOfDataRows);
    try {
        // Reserve everything first so that the resizes below cannot fail half way.
        // Geometric growth keeps row-by-row appends linear.
        auto grow = [n](auto& v) {
            if (n > v.capacity()) v.reserve(std::max(n, v.capacity() + v.capacity() / 2));
        };
        for (auto& c : t.lpColData) grow(c->lpDataBuffer);
        grow(t.lpFlagBuffer);
    } catch (const std::exception&) {
        return false;
    }
    for (auto& c : t.lpColData) c->lpDataBuffer.resize(n, 0.0);
    t.lpFlagBuffer.resize(n, 0);
    if (n < old) {
        for (auto& c : t.lpColData) c->lpDataBuffer.shrink_to_fit();
        t.lpFlagBuffer.shrink_to_fit();
    }
    t.lNoOfDataRows = static_cast<std::int32_t>(rows);
    return true;
}

// Sets the row count of a paged table; new rows hold zeros. Unchanged on failure.
bool bResizePaged(TPR_DATA& t, std::int64_t rows) {
    std::int64_t old = t.lNoOfDataRows;
    if (!t.iDataFile->bResize(rows)) {
        t.iDataFile->bResize(old);
        return false;
    }
    if (!t.iFlagFile->bResize(rows)) {
        t.iDataFile->bResize(old);
        t.iFlagFile->bResize(old);
        return false;
    }
    t.lNoOfDataRows = static_cast<std::int32_t>(rows);
    return true;
}

// Writes what the block caches of a paged table hold back to its files.
bool bFlushTable(TPR_DATA& t) {
    if (t.bInMemory()) return true;
    const bool data = t.iDataFile->bFlush();
    return t.iFlagFile->bFlush() && data;
}

// Rows [row, row + count) of every column, row-major, into `out`.
bool bReadAll(TPR_DATA& t, std::int64_t row, std::int64_t count, double* out) {
    if (t.bInMemory()) {
        const std::size_t nc = t.lpColData.size();
        for (std::size_t j = 0; j < nc; ++j) {
            const double* src = t.lpColData[j]->lpDataBuffer.data() + row;
            for (std::int64_t r = 0; r < count; ++r) out[r * static_cast<std::int64_t>(nc) + static_cast<std::int64_t>(j)] = src[r];
        }
        return true;
    }
    return t.iDataFile->bReadRows(row, count, reinterpret_cast<std::byte*>(out));
}

// Writes rows [row, row + count) of every column from row-major `in` (rows must exist).
bool bWriteAll(TPR_DATA& t, std::int64_t row, std::int64_t count, const double* in) {
    if (t.bInMemory()) {
        const std::size_t nc = t.lpColData.size();
        for (std::size_t j = 0; j < nc; ++j) {
            double* dst = t.lpColData[j]->lpDataBuffer.data() + row;
            for (std::int64_t r = 0; r < count; ++r) dst[r] = in[r * static_cast<std::int64_t>(nc) + static_cast<std::int64_t>(j)];
        }
        return true;
    }
    return t.iDataFile->bWriteRows(row, count, reinterpret_cast<const std::byte*>(in));
}

bool bReadFlags(TPR_DATA& t, std::int64_t row, std::int64_t count, std::uint8_t* out) {
    if (t.bInMemory()) {
        std::memcpy(out, t.lpFlagBuffer.data() + row, static_cast<std::size_t>(count));
        return true;
    }
    return t.iFlagFile->bReadRows(row, count, reinterpret_cast<std::byte*>(out));
}

bool bWriteFlags(TPR_DATA& t, std::int64_t row, std::int64_t count, const std::uint8_t* in) {
    if (t.bInMemory()) {
        std::memcpy(t.lpFlagBuffer.data() + row, in, static_cast<std::size_t>(count));
        return true;
    }
    return t.iFlagFile->bWriteRows(row, count, reinterpret_cast<const std::byte*>(in));
}

// The data file of a paged table rebuilt beside it (under a temporary name, flushed) with an
// empty column inserted at `col` (count 1) or the columns col .. col - count - 1 removed (count
// < 0); null on failure. The table is unchanged.
std::shared_ptr<CPagingFile> RebuildPaged(CKorvaGlobalData& e, TPR_DATA& t, int col, int count) {
    const int oldCols = t.iNoOfDataColumns;
    const int newCols = oldCols + count;
    const std::size_t fields = static_cast<std::size_t>(newCols);
    auto fresh = CreateRebuildFile(t.iDataFile->Path(), fields, sizeof(double));
    // The paging folder was removed under the table: made anew, it takes the rebuilt file.
    if (!fresh && errno == ENOENT && e.bOpenPagingFolder())
        fresh = CreateRebuildFile(t.iDataFile->Path(), fields, sizeof(double));
    if (!fresh || !fresh->bResize(t.lNoOfDataRows)) return nullptr;
    std::vector<double> in, out;
    try {
        in.resize(static_cast<std::size_t>(kPagingBlockRows) * static_cast<std::size_t>(oldCols));
        out.resize(static_cast<std::size_t>(kPagingBlockRows) * static_cast<std::size_t>(newCols));
    } catch (const std::exception&) {
        return nullptr;
    }
    const bool insert = count > 0;
    for (std::int64_t row = 0; row < t.lNoOfDataRows; row += kPagingBlockRows) {
        std::int64_t n = std::min<std::int64_t>(kPagingBlockRows, t.lNoOfDataRows - row);
        if (!t.iDataFile->bReadRows(row, n, reinterpret_cast<std::byte*>(in.data()))) return nullptr;
        for (std::int64_t r = 0; r < n; ++r) {
            const double* src = in.data() + r * oldCols;
            double* dst = out.data() + r * newCols;
            for (int c = 0, k = 0; c < newCols; ++c) {
                if (insert && c == col) {
                    dst[c] = 0.0;
                    continue;
                }
                if (!insert && k == col) k -= count;
                dst[c] = src[k++];
            }
        }
        if (!fresh->bWriteRows(row, n, reinterpret_cast<const std::byte*>(out.data()))) return nullptr;
    }
    if (!fresh->bFlush()) return nullptr;
    return fresh;
}

// A column index shifted by an inserted column at `col` (delta 1) or by the deleted columns
// col .. col - delta - 1 (delta < 0).
void ShiftColumnIndex(int& index, int col, int delta) {
    if (delta > 0 && index >= col && index > 0) ++index;
    if (delta < 0) {
        if (index >= col && index < col - delta) index = 0;  // its column went: none
        else if (index > col) index += delta;
    }
}

}  // namespace

// ---------------------------------------------------------------- paging folder

bool CKorvaGlobalData::bOpenPagingFolder() {
    std::string error;
    std::filesystem::path folder = OpenProcessPagingFolder(szPageBasePath, error);
    if (folder.empty()) return false;
    szPagePath = folder.string();
    return true;
}

namespace {

// A fresh pair of paging files in the engine's paging folder (made anew when it was removed).
bool bNewPagingPair(CKorvaGlobalData& e, std::size_t fields, PagingPair& pair) {
    return e.bOpenPagingFolder() && bCreatePagingPair(e.szPagePath, fields, pair);
}

// Moves an in-memory table to a fresh pair of paging files. Unchanged on failure.
bool bMoveToDisk(CKorvaGlobalData& e, TPR_DATA& t) {
    if (!t.bInMemory()) return true;
    PagingPair pair;
    if (!bNewPagingPair(e, Fields(t), pair)) return false;
    if (!pair.data->bResize(t.lNoOfDataRows) || !pair.flags->bResize(t.lNoOfDataRows)) return false;
    // Block by block, each block column by column: every column of a block fills it whole.
    for (std::int64_t row = 0; row < t.lNoOfDataRows; row += kPagingBlockRows) {
        std::int64_t n = std::min<std::int64_t>(kPagingBlockRows, t.lNoOfDataRows - row);
        for (std::size_t c = 0; c < Fields(t); ++c)
            if (!pair.data->bWriteColumns(row, n, std::span<const std::size_t>(&c, 1),
                                          reinterpret_cast<const std::byte*>(t.lpColData[c]->lpDataBuffer.data() + row)))
                return false;
    }
    if (!pair.flags->bWriteRows(0, t.lNoOfDataRows, reinterpret_cast<const std::byte*>(t.lpFlagBuffer.data())))
        return false;
    if (!pair.data->bFlush() || !pair.flags->bFlush()) return false;
    t.iDataFile = std::move(pair.data);
    t.iFlagFile = std::move(pair.flags);
    t.szTPRFileName = pair.stem.string();
    t.iFlags &= ~kTPRInMemory;
    for (auto& c : t.lpColData) std::vector<double>().swap(c->lpDataBuffer);
    std::vector<std::uint8_t>().swap(t.lpFlagBuffer);
    return true;
}

// Grows (or shrinks) a table to `rows`, moving it to disk when it grows above the limit.
bool bSetRowCount(CKorvaGlobalData& e, TPR_DATA& t, std::int64_t rows) {
    if (rows < 0 || rows > kMaxRows) return false;
    if (rows == t.lNoOfDataRows) return true;
    Touch(t);
    if (t.bInMemory() && rows > e.lMaxInMemoryRows && rows > t.lNoOfDataRows && !bMoveToDisk(e, t)) return false;
    return t.bInMemory() ? bResizeInMemory(t, rows) : bResizePaged(t, rows);
}

}  // namespace

// ---------------------------------------------------------------- create, destroy, copy

bool CKorvaGlobalData::bCreateTPR(TPRPtr& tpr, std::int64_t lNoOfRows, int iNoOfCols, bool bInMem) {
    if (lNoOfRows < 0 || lNoOfRows > kMaxRows || iNoOfCols < 0 || iNoOfCols > kMaxTPRColumns) return false;
    try {
        auto t = std::make_shared<TPR_DATA>();
        Touch(*t);
        t->iNoOfDataColumns = iNoOfCols;
        for (int c = 0; c < iNoOfCols; ++c) t->lpColData.push_back(std::make_shared<COL_DATA>());
        if (bInMem && lNoOfRows <= lMaxInMemoryRows) {
            t->iFlags = kTPRInMemory;
            if (!bResizeInMemory(*t, lNoOfRows)) return false;
        } else {
            PagingPair pair;
            if (!bNewPagingPair(*this, Fields(*t), pair)) return false;
            t->iDataFile = std::move(pair.data);
            t->iFlagFile = std::move(pair.flags);
            t->szTPRFileName = pair.stem.string();
            if (!bResizePaged(*t, lNoOfRows)) return false;
        }
        // The table held before goes with its last holder (and its paging files with it).
        tpr = std::move(t);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool CKorvaGlobalData::bCreateWorkingTPR(TPRPtr& tpr, std::int64_t lNoOfRows, int iNoOfCols) {
    return bCreateTPR(tpr, lNoOfRows, iNoOfCols, lNoOfRows <= kMaxInMemoryWorkingRows);
}

bool CKorvaGlobalData::bCopyTPR(TPR_DATA& src, TPR_DATA& dst) {
    if (&src == &dst) return true;
    if (!bConsistent(src) || !bConsistent(dst) || src.iNoOfDataColumns != dst.iNoOfDataColumns) return false;
    try {
        Touch(dst);
        if (!bFlushTable(src) || !bSetRowCount(*this, dst, src.lNoOfDataRows)) return false;
        std::vector<double> buf(static_cast<std::size_t>(kPagingBlockRows) * static_cast<std::size_t>(src.iNoOfDataColumns));
        std::vector<std::uint8_t> flags(static_cast<std::size_t>(kPagingBlockRows));
        for (std::int64_t row = 0; row < src.lNoOfDataRows; row += kPagingBlockRows) {
            std::int64_t n = std::min<std::int64_t>(kPagingBlockRows, src.lNoOfDataRows - row);
            if (!bReadAll(src, row, n, buf.data()) || !bWriteAll(dst, row, n, buf.data())) return false;
            if (!bReadFlags(src, row, n, flags.data()) || !bWriteFlags(dst, row, n, flags.data())) return false;
        }
        return bFlushTable(dst);
    } catch (const std::exception&) {
        return false;
    }
}

bool CKorvaGlobalData::bTruncateTPR(TPR_DATA& tpr, std::int64_t lNoOfRows) {
    if (!bConsistent(tpr) || lNoOfRows < 0 || lNoOfRows > tpr.lNoOfDataRows) return false;
    if (lNoOfRows == tpr.lNoOfDataRows) return true;
    Touch(tpr);
    return bFlushTable(tpr) && bSetRowCount(*this, tpr, lNoOfRows);
}

// ---------------------------------------------------------------- columns

bool CKorvaGlobalData::bInsertColumn(TPR_DATA& tpr, int iColumn) {
    if (!bConsistent(tpr) || iColumn < 0 || iColumn > tpr.iNoOfDataColumns || tpr.iNoOfDataColumns >= kMaxTPRColumns)
        return false;
    try {
        Touch(tpr);
        auto col = std::make_shared<COL_DATA>();
        col->szDataName = "New Column";
        tpr.lpColData.reserve(tpr.lpColData.size() + 1);
        if (tpr.bInMemory()) {
            col->lpDataBuffer.assign(static_cast<std::size_t>(tpr.lNoOfDataRows), 0.0);
        } else {
            if (!bFlushTable(tpr)) return false;
            auto fresh = RebuildPaged(*this, tpr, iColumn, 1);
            // The rebuilt file takes the old one's name; the old file's inode goes with the rename.
            if (!fresh || !fresh->bRenameOver(tpr.iDataFile->Path())) return false;
            tpr.iDataFile->ForgetPath();
            tpr.iDataFile = std::move(fresh);
        }
        tpr.lpColData.insert(tpr.lpColData.begin() + iColumn, std::move(col));
        ++tpr.iNoOfDataColumns;
        ShiftColumnIndex(tpr.iPressureColumn, iColumn, +1);
        ShiftColumnIndex(tpr.iRateColumn, iColumn, +1);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool CKorvaGlobalData::bDeleteColumn(TPR_DATA& tpr, int iColumn) {
    TPR_COLUMN_REMOVAL removal;
    if (!bPrepareDeleteColumns(tpr, iColumn, 1, removal)) return false;
    CommitDeleteColumns(tpr, removal);
    return true;
}

bool CKorvaGlobalData::bPrepareDeleteColumns(TPR_DATA& tpr, int iColumn, int iCount, TPR_COLUMN_REMOVAL& removal) {
    removal = TPR_COLUMN_REMOVAL{};
    if (!bConsistent(tpr) || iColumn < 0 || iCount < 1 || iColumn > tpr.iNoOfDataColumns - iCount) return false;
    try {
        TPR_COLUMN_REMOVAL r;
        r.lpTable = &tpr;
        r.iColumn = iColumn;
        r.iCount = iCount;
        r.lpColData.reserve(tpr.lpColData.size() - static_cast<std::size_t>(iCount));
        for (int c = 0; c < tpr.iNoOfDataColumns; ++c)
            if (c < iColumn || c >= iColumn + iCount) r.lpColData.push_back(tpr.lpColData[static_cast<std::size_t>(c)]);
        if (!tpr.bInMemory()) {
            if (!bFlushTable(tpr)) return false;
            r.iDataFile = RebuildPaged(*this, tpr, iColumn, -iCount);
            if (!r.iDataFile || !r.iDataFile->bPrepareRename(tpr.iDataFile->Path())) return false;
        }
        removal = std::move(r);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void CKorvaGlobalData::CommitDeleteColumns(TPR_DATA& tpr, TPR_COLUMN_REMOVAL& removal) noexcept {
    if (removal.lpTable != &tpr || removal.iCount < 1) return;
    Touch(tpr);
    if (removal.iDataFile) {
        // The rebuilt file takes the old one's name (the old inode goes with the rename). Only a
        // file system that refuses the rename leaves it under its temporary name; its rows are
        // the table's all the same.
        if (removal.iDataFile->bRenameOverPrepared()) tpr.iDataFile->ForgetPath();
        tpr.iDataFile.swap(removal.iDataFile);
    }
    tpr.lpColData.swap(removal.lpColData);
    tpr.iNoOfDataColumns -= removal.iCount;
    ShiftColumnIndex(tpr.iPressureColumn, removal.iColumn, -removal.iCount);
    ShiftColumnIndex(tpr.iRateColumn, removal.iColumn, -removal.iCount);
    removal.lpTable = nullptr;
    // The working table of the analysed test period carries the analysis table's columns:
    // rebuilt from the table as it is now (left empty when that fails).
    try {
        if (lpTestTPR && GetAnalysisTPR().get() == &tpr) {
            const int tp = lpTestTPR->iTestPeriod;
            lpTestTPR.reset();
            bCreateTestPeriodTPR(tp, 1);
        }
    } catch (const std::exception&) {
        lpTestTPR.reset();
    }
}

// ---------------------------------------------------------------- rows

bool CKorvaGlobalData::bGetRowData(TPR_DATA& tpr, std::int64_t lStartRow, std::int64_t lEndRow, int iNoOfCols,
                                   std::span<const int> iCols, std::span<double> values) try {
    ColumnList cols;
    if (!bConsistent(tpr) || !bRowsInTable(tpr, lStartRow, lEndRow) || !bColumns(tpr, iNoOfCols, iCols, cols))
        return false;
    const std::int64_t rows = lEndRow - lStartRow + 1;
    const std::int64_t k = static_cast<std::int64_t>(cols.size());
    if (static_cast<std::int64_t>(values.size()) < rows * k) return false;
    double* out = values.data();
    if (tpr.bInMemory()) {
        if (k == 1) {
            std::memcpy(out, tpr.lpColData[cols[0]]->lpDataBuffer.data() + lStartRow,
                        static_cast<std::size_t>(rows) * sizeof(double));
            return true;
        }
        for (std::int64_t j = 0; j < k; ++j) {
            const double* src = tpr.lpColData[cols[j]]->lpDataBuffer.data() + lStartRow;
            for (std::int64_t r = 0; r < rows; ++r) out[r * k + j] = src[r];
        }
        return true;
    }
    CPagingFile::FieldMask need;
    for (std::int64_t j = 0; j < k; ++j) need.set(static_cast<std::size_t>(cols[j]));
    return tpr.iDataFile->bVisitRows(lStartRow, rows, need, [&](std::int64_t first, std::int64_t n,
                                                                 const CPagingFile::BlockRows& b) {
        double* dst = out + (first - lStartRow) * k;
        if (k == 1) {
            std::memcpy(dst, b.Field(static_cast<std::size_t>(cols[0])), static_cast<std::size_t>(n) * sizeof(double));
            return;
        }
        for (std::int64_t j = 0; j < k; ++j) {
            const std::byte* src = b.Field(static_cast<std::size_t>(cols[j]));
            for (std::int64_t r = 0; r < n; ++r)
                std::memcpy(dst + r * k + j, src + r * static_cast<std::int64_t>(sizeof(double)), sizeof(double));
        }
    });
} catch (const std::exception&) {
    return false;  // a block of a paged table that finds no memory: nothing is read
}

bool CKorvaGlobalData::bGetRowData(TPR_DATA& tpr, std::int64_t lStartRow, std::int64_t lEndRow, int iNoOfCols,
                                   int& iCol, std::span<double> values) {
    if (iNoOfCols != 1) return false;
    return bGetRowData(tpr, lStartRow, lEndRow, 1, std::span<const int>(&iCol, 1), values);
}

bool CKorvaGlobalData::bGetRowData(TPR_DATA& tpr, std::int64_t lStartRow, std::int64_t lEndRow, int iNoOfCols,
                                   int& iCol, double& value) {
    if (iNoOfCols != 1 || lStartRow != lEndRow) return false;
    return bGetRowData(tpr, lStartRow, lEndRow, 1, std::span<const int>(&iCol, 1), std::span<double>(&value, 1));
}

bool CKorvaGlobalData::bPutRowData(TPR_DATA& tpr, std::int64_t lStartRow, std::int64_t lEndRow, int iNoOfCols,
                                   std::span<const int> iCols, std::span<const double> values) {
    ColumnList cols;
    if (!bConsistent(tpr) || lStartRow < 0 || lStartRow > lEndRow || lEndRow >= kMaxRows ||
        !bColumns(tpr, iNoOfCols, iCols, cols))
        return false;
    const std::int64_t rows = lEndRow - lStartRow + 1;
    const std::int64_t k = static_cast<std::int64_t>(cols.size());
    if (static_cast<std::int64_t>(values.size()) < rows * k) return false;
    try {
        Touch(tpr);
        const std::int64_t oldRows = tpr.lNoOfDataRows;
        if (lEndRow >= oldRows && !bSetRowCount(*this, tpr, lEndRow + 1)) return false;
        const double* in = values.data();
        if (tpr.bInMemory()) {
            for (std::int64_t j = 0; j < k; ++j) {
                double* dst = tpr.lpColData[cols[j]]->lpDataBuffer.data() + lStartRow;
                for (std::int64_t r = 0; r < rows; ++r) dst[r] = in[r * k + j];
            }
            return true;
        }
        bool ok = true;
        if (iNoOfCols == -1) {
            ok = tpr.iDataFile->bWriteRows(lStartRow, rows, reinterpret_cast<const std::byte*>(in));
        } else {
            // a list may name a column more than once, so it can be longer than the table is wide
            std::array<std::size_t, kMaxTPRColumns> few{};
            std::vector<std::size_t> many;
            std::size_t* fields = few.data();
            if (k > kMaxTPRColumns) {
                many.resize(static_cast<std::size_t>(k));
                fields = many.data();
            }
            for (std::int64_t j = 0; j < k; ++j) fields[j] = static_cast<std::size_t>(cols[j]);
            ok = tpr.iDataFile->bWriteColumns(lStartRow, rows, std::span<const std::size_t>(fields, static_cast<std::size_t>(k)),
                                              reinterpret_cast<const std::byte*>(in));
        }
        if (!ok && tpr.lNoOfDataRows > oldRows) bResizePaged(tpr, oldRows);  // the new rows never held data
        return ok;
    } catch (const std::exception&) {
        return false;
    }
}

bool CKorvaGlobalData::bPutRowData(TPR_DATA& tpr, std::int64_t lStartRow, std::int64_t lEndRow, int iNoOfCols,
                                   int& iCol, double& value) {
    if (!bConsistent(tpr) || iNoOfCols != 1 || lStartRow != lEndRow || !bRowsInTable(tpr, lStartRow, lEndRow) ||
        iCol < 0 || iCol >= tpr.iNoOfDataColumns)
        return false;
    return bPutRowData(tpr, lStartRow, lEndRow, 1, std::span<const int>(&iCol, 1), std::span<const double>(&value, 1));
}

bool CKorvaGlobalData::bGetRowFlags(TPR_DATA& tpr, std::int64_t lStartRow, std::int64_t lEndRow,
                                    std::span<std::uint8_t> flags) {
    if (!bConsistent(tpr) || !bRowsInTable(tpr, lStartRow, lEndRow)) return false;
    const std::int64_t rows = lEndRow - lStartRow + 1;
    if (static_cast<std::int64_t>(flags.size()) < rows) return false;
    return bReadFlags(tpr, lStartRow, rows, flags.data());
}

bool CKorvaGlobalData::bGetRowFlags(TPR_DATA& tpr, std::int64_t lStartRow, std::int64_t lEndRow, std::uint8_t& flag) {
    if (lStartRow != lEndRow) return false;
    return bGetRowFlags(tpr, lStartRow, lEndRow, std::span<std::uint8_t>(&flag, 1));
}

bool CKorvaGlobalData::bPutRowFlags(TPR_DATA& tpr, std::int64_t lStartRow, std::int64_t lEndRow,
                                    std::span<const std::uint8_t> flags) {
    if (!bConsistent(tpr) || !bRowsInTable(tpr, lStartRow, lEndRow)) return false;
    const std::int64_t rows = lEndRow - lStartRow + 1;
    if (static_cast<std::int64_t>(flags.size()) < rows) return false;
    Touch(tpr);
    return bWriteFlags(tpr, lStartRow, rows, flags.data());
}

bool CKorvaGlobalData::bPutRowFlags(TPR_DATA& tpr, std::int64_t lStartRow, std::int64_t lEndRow, std::uint8_t flag) {
    if (lStartRow != lEndRow) return false;
    return bPutRowFlags(tpr, lStartRow, lEndRow, std::span<const std::uint8_t>(&flag, 1));
}

// ---------------------------------------------------------------- destroy and lookup

bool CKorvaGlobalData::bDestroyTPR(TPRPtr& tpr) try {
    if (!tpr) return false;
    TPR_DATA& t = *tpr;
    Touch(t);
    RemoveFromWellLists(tpr);
    // Other holders keep an empty in-memory table: every read of it fails its bounds check.
    t.lpColData.clear();
    t.iNoOfDataColumns = 0;
    std::vector<std::uint8_t>().swap(t.lpFlagBuffer);
    t.lNoOfDataRows = 0;
    t.iFlags = kTPRInMemory;
    t.iDataFile.reset();  // closes and deletes ".rdf"
    t.iFlagFile.reset();  // and ".dfl"
    t.lpFlowPeriods.clear();
    t.lpBuiltFlowPeriods.clear();
    t.iNoOfFlowPeriods = 0;
    t.tpTestPeriod.assign(kMaxTestPeriods, TEST_PERIOD{});
    t.iNoOfTestPeriods = 0;
    tpr.reset();
    return true;
} catch (const std::exception&) {
    tpr.reset();  // the reference is empty whatever the table still holds
    return false;
}

TPRPtr CKorvaGlobalData::GetTPR(int iWell, const std::shared_ptr<COL_DATA>& column0) {
    if (!column0) return nullptr;
    TPRPtr found;
    ForEachTPRList(iWell, [&](std::span<const TPRPtr> list) {
        for (const auto& t : list)
            if (!found && t && !t->lpColData.empty() && t->lpColData[0] == column0) found = t;
        return static_cast<bool>(found);
    });
    return found;
}

TPRPtr CKorvaGlobalData::GetTPR(int iWell, const DATASET& dataset) {
    if (dataset.lpPlotData.empty()) return nullptr;
    return GetTPR(iWell, dataset.lpPlotData[0]);
}

// ---------------------------------------------------------------- dates

bool CKorvaGlobalData::bDatePresent(const TPRPtr& tpr, DATE_INDICES& di) {
    if (!tpr) {
        di = DATE_INDICES{};
        return false;
    }
    return bDatePresent(*tpr, di);
}

bool CKorvaGlobalData::bDatePresent(TPR_DATA& tpr, DATE_INDICES& di) {
    di = DATE_INDICES{};
    if (tpr.lpColData.empty()) return false;
    for (int c = 0; c < static_cast<int>(tpr.lpColData.size()) && c < tpr.iNoOfDataColumns; ++c) {
        if (!tpr.lpColData[c]) continue;
        switch (tpr.lpColData[c]->iDataType) {
            case kColumnTypeDay: di.iDayIndex = c; break;
            case kColumnTypeMonth: di.iMonthIndex = c; break;
            case kColumnTypeYear: di.iYearIndex = c; break;
            default: break;
        }
    }
    return di.iDayIndex >= 0 || di.iMonthIndex >= 0 || di.iYearIndex >= 0;
}

bool CKorvaGlobalData::TPRGetDate(TPR_DATA& tpr, const DATE_INDICES& di, std::int32_t lRow, TPR_DATE& date) {
    date = TPR_DATE{};
    double d = 0, m = 0, y = 0;
    int dc = di.iDayIndex, mc = di.iMonthIndex, yc = di.iYearIndex;
    if (!bGetRowData(tpr, lRow, lRow, 1, dc, d) || !bGetRowData(tpr, lRow, lRow, 1, mc, m) ||
        !bGetRowData(tpr, lRow, lRow, 1, yc, y))
        return false;
    auto toInt = [](double v) {
        if (!(v > -2147483648.0 && v < 2147483648.0)) return 0;
        return static_cast<std::int32_t>(v);
    };
    date.iDay = toInt(d);
    date.iMonth = toInt(m);
    date.iYear = toInt(y);
    return true;
}

}  // namespace korva
