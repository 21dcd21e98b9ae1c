/*
 * Reuses log-log rows and their derivative when the same ones are asked for again, by copying
 * columns between plot tables. A caller builds a key from the test table and options, tries the
 * remembered rows, and on a miss records the freshly computed ones under that key. The derivative
 * follows the same pattern but is found through the table that holds the rows, so the rows must be
 * copied or remembered first. The memos share the engine's list and hold no data, only table
 * addresses with the generations at which their contents were valid.
 */
#include "plots/loglog_memo.h"

#include <algorithm>
#include <bit>
#include <span>

#include "core/CKorvaGlobalData.h"
#include "core/host_constants.h"
#include "data/paging_file.h"

namespace korva {

namespace {

// Rows that stay remembered: one set per analysed test period and time function is plenty.
constexpr std::size_t kMaxMemos = 8;

// The plot table at that address while the engine holds it; null when it holds none there.
TPR_DATA* LiveTable(CKorvaGlobalData& e, const void* table) {
    // Only addresses are compared, so a memo whose table is gone is never dereferenced.
    for (const std::vector<TPRPtr>* list : {&e.lpLogLogTPR, &e.lpTypeCurveTPR})
        for (const TPRPtr& t : *list)
            if (t && t.get() == table) return t.get();
    return nullptr;
}

// The table of a memo while it holds the rows as they were written.
TPR_DATA* Source(CKorvaGlobalData& e, const LogLogRowsMemo& m) {
    TPR_DATA* t = LiveTable(e, m.lpTable);
    // A changed generation means the rows may have been overwritten; the column check keeps later
    // reads of the derivative column in range.
    if (!t || t->lGeneration != m.lTableGeneration || t->iNoOfDataColumns <= kLogLogDerivativeColumn) return nullptr;
    return t;
}

// Columns of `from` into `to`, a paging block of every column at a time (a paged table takes
// each block whole), `to` cut to the row count of `from`.
bool bCopyColumns(CKorvaGlobalData& e, TPR_DATA& from, TPR_DATA& to, std::span<const int> columns) {
    const std::int64_t n = from.lNoOfDataRows;
    if (n <= 0) return false;
    for (int c : columns)
        if (c < 0 || c >= from.iNoOfDataColumns || c >= to.iNoOfDataColumns) return false;
    std::vector<double> block;
    for (std::int64_t first = 0; first < n; first += kPagingBlockRows) {
        // The last row is inclusive: with a block of B rows and n = B + 5, the second pass covers
        // rows B to B + 4.
        const std::int64_t last = std::min(n, first + kPagingBlockRows) - 1;
        block.resize(static_cast<std::size_t>(last - first + 1));
        for (int c : columns)
            if (!e.bGetRowData(from, first, last, 1, c, block) ||
                !e.bPutRowData(to, first, last, 1, std::span<const int>(&c, 1), block))
                return false;
    }
    return to.lNoOfDataRows <= n || e.bTruncateTPR(to, n);
}

}  // namespace

// An empty key, given without a test table or with a pseudo-pressure transform on, turns off both
// lookup and recording.
std::vector<std::uint64_t> LogLogRowsKey(const CKorvaGlobalData& e, const LogLogOptions& o) {
    if (!e.lpTestTPR || e.iPseudoPressureType != 0) return {};
    const TPR_DATA& t = *e.lpTestTPR;
    std::vector<std::uint64_t> k{reinterpret_cast<std::uintptr_t>(&t), t.lGeneration};
    for (int v : {static_cast<int>(o.time), static_cast<int>(o.range), static_cast<int>(e.bLoglogUsePi), t.iTestPeriod,
                  t.iPressureColumn, t.iRateColumn, t.iNoOfDataColumns})
        k.push_back(static_cast<std::uint64_t>(v));
    k.push_back(static_cast<std::uint64_t>(t.lPivotPoint));
    k.push_back(static_cast<std::uint64_t>(t.lNoOfDataRows));
    return k;
}

bool bCopyRememberedLogLogRows(CKorvaGlobalData& e, TPR_DATA& out, const std::vector<std::uint64_t>& key) {
    if (key.empty()) return false;
    const auto m = std::find_if(e.lpLogLogRowsMemos.begin(), e.lpLogLogRowsMemos.end(),
                                [&](const LogLogRowsMemo& x) { return x.key == key; });
    if (m == e.lpLogLogRowsMemos.end()) return false;
    TPR_DATA* from = Source(e, *m);
    if (!from) {
        // A stale memo can't become valid again through this lookup, so it is dropped and the
        // caller computes the rows.
        e.lpLogLogRowsMemos.erase(m);
        return false;
    }
    if (from != &out) {
        const int columns[] = {0, 1, 2};
        if (!bCopyColumns(e, *from, out, columns)) return false;
    }
    if (auto graph = e.CurrentGraph()) {
        graph->fT0 = m->fT0;
        graph->fP0 = m->fP0;
        graph->fQ0 = m->fQ0;
        graph->fTp = m->fTp;
    }
    m->lpCopy = &out;
    // Taken after the copy, since writing or truncating may have changed the generation.
    m->lCopyGeneration = out.lGeneration;
    return true;
}

void RememberLogLogRows(CKorvaGlobalData& e, const TPR_DATA& table, std::vector<std::uint64_t> key) {
    auto graph = e.CurrentGraph();
    if (key.empty() || !graph) return;
    // A table holds one set of rows, so an older memo pointing at it is dropped even if its key
    // differs.
    std::erase_if(e.lpLogLogRowsMemos, [&](const LogLogRowsMemo& m) { return m.key == key || m.lpTable == &table; });
    // New memos go to the back, so the front is the oldest recorded, however recently it was used.
    if (e.lpLogLogRowsMemos.size() >= kMaxMemos) e.lpLogLogRowsMemos.erase(e.lpLogLogRowsMemos.begin());
    LogLogRowsMemo m;
    m.key = std::move(key);
    m.lpTable = &table;
    m.lTableGeneration = table.lGeneration;
    m.fT0 = graph->fT0;
    m.fP0 = graph->fP0;
    m.fQ0 = graph->fQ0;
    m.fTp = graph->fTp;
    e.lpLogLogRowsMemos.push_back(std::move(m));
}

bool bCopyRememberedDerivative(CKorvaGlobalData& e, TPR_DATA& table, int column, double dL) {
    if (column != kLogLogDerivativeColumn) return false;
    for (LogLogRowsMemo& m : e.lpLogLogRowsMemos) {
        // The smoothing distance must match bit for bit, so 0.0 and -0.0 count as different.
        if (m.lpCopy != &table || m.lCopyGeneration != table.lGeneration || !m.bDerivative ||
            std::bit_cast<std::uint64_t>(m.dL) != std::bit_cast<std::uint64_t>(dL))
            continue;
        TPR_DATA* from = Source(e, m);
        if (!from || from->lNoOfDataRows != table.lNoOfDataRows) return false;
        const int c[] = {kLogLogDerivativeColumn};
        if (from != &table && !bCopyColumns(e, *from, table, c)) return false;
        m.lCopyGeneration = table.lGeneration;
        return true;
    }
    return false;
}

// `before` is the table's generation just before the derivative was written; it shows that the
// rows beneath are still the remembered ones.
void RememberDerivative(CKorvaGlobalData& e, const TPR_DATA& table, std::uint64_t before, int column, double dL) {
    if (column != kLogLogDerivativeColumn) return;
    for (LogLogRowsMemo& m : e.lpLogLogRowsMemos) {
        const bool bSource = m.lpTable == &table && m.lTableGeneration == before;
        const bool bCopy = m.lpCopy == &table && m.lCopyGeneration == before;
        // A copy is about to become the source, so it must be a table that LiveTable can find
        // later.
        if (!bSource && !(bCopy && LiveTable(e, &table))) continue;
        // The table holds the rows and now their derivative: it is where both are read from.
        m.lpTable = &table;
        m.lTableGeneration = table.lGeneration;
        m.bDerivative = true;
        m.dL = dL;
        m.lpCopy = &table;
        m.lCopyGeneration = table.lGeneration;
        return;
    }
}

}  // namespace korva
