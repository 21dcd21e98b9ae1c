// Analysis-plot services on the engine: the derivative of a table, plot emptiness, dataset
// names and the time function of the analysis plots.
#include <string>
#include <vector>

#include "core/CKorvaGlobalData.h"
#include "core/records_plot.h"
#include "data/paging_file.h"
#include "plots/analysis_tables.h"
#include "plots/bourdet_derivative.h"
#include "plots/loglog_memo.h"
#include "support/missing_value.h"

namespace korva {

namespace {

// Time functions 0-10 of the validity table; rows 0-5 test types, row 6 several test periods.
constexpr int kTimeFunctions = 11;
constexpr int kSeveralTestPeriods = 6;

// The analysis plots whose x axis is a time function: Cartesian to type curve.
bool bHasTimeFunction(int iPlotType) { return iPlotType >= 2 && iPlotType <= 8; }

}  // namespace

void CKorvaGlobalData::CalculateDerivatives(TPR_DATA& in, TPR_DATA& out, int iOutputColumn, bool bLog, double dL) {
    bFillDerivatives(*this, in, out, iOutputColumn, bLog, dL);
}

bool bFillDerivatives(CKorvaGlobalData& e, TPR_DATA& in, TPR_DATA& out, int iOutputColumn, bool bLog, double dL) {
    if (iOutputColumn < 0 || iOutputColumn >= out.iNoOfDataColumns || in.iNoOfDataColumns < 2) return false;
    if (in.lNoOfDataRows <= 0) return true;
    // The log derivative of remembered log-log rows was taken already.
    const bool bMemo = &in == &out && bLog;
    if (bMemo && bCopyRememberedDerivative(e, out, iOutputColumn, dL)) return true;
    const std::uint64_t before = out.lGeneration;
    const auto n = static_cast<std::size_t>(in.lNoOfDataRows);
    // Block by block through the store, so that neither table is copied whole; the blocks of a
    // paged table, so that each result block is written over whole and nothing read for it.
    auto read = [&e, &in](std::size_t first, std::span<double> x, std::span<double> y) {
        const auto a = static_cast<std::int64_t>(first);
        const auto b = a + static_cast<std::int64_t>(x.size()) - 1;
        int c0 = 0, c1 = 1;
        return e.bGetRowData(in, a, b, 1, c0, x) && e.bGetRowData(in, a, b, 1, c1, y);
    };
    auto write = [&e, &out, iOutputColumn](std::size_t first, std::span<const double> values) {
        const auto a = static_cast<std::int64_t>(first);
        const int col = iOutputColumn;
        return e.bPutRowData(out, a, a + static_cast<std::int64_t>(values.size()) - 1, 1, std::span<const int>(&col, 1),
                             values);
    };
    if (!StreamedDerivative(n, bLog, dL, read, write, static_cast<std::size_t>(kPagingBlockRows))) return false;
    if (bMemo) RememberDerivative(e, out, before, iOutputColumn, dL);
    return true;
}

bool CKorvaGlobalData::bIsPlotEmpty(int iPlotID) const {
    if (!lpAnalysisPlots || iPlotID < 0 || iPlotID >= static_cast<int>(lpAnalysisPlots->Graphs.size())) return true;
    const std::shared_ptr<GRAPH>& graph = lpAnalysisPlots->Graphs[static_cast<std::size_t>(iPlotID)];
    return !graph || graph->iNoOfDataSets == 0;
}

void CKorvaGlobalData::SetDataName(std::string& out, const std::string& name, int iTestPeriod) {
    out = name + ":TP" + std::to_string(iTestPeriod + 1);
}

void CKorvaGlobalData::ValidateTimeFunction() {
    if (!lpAnalysisPlots || iNoAnalysisTP <= 0) return;
    if (iCurrentWell < 0 || iCurrentWell >= static_cast<int>(Reservoir.lpWells.size())) return;
    const WELL& well = Reservoir.lpWells[static_cast<std::size_t>(iCurrentWell)];
    if (well.iAnalysisTPR < 0 || well.iAnalysisTPR >= static_cast<int>(well.lpTPR.size())) return;
    const std::shared_ptr<TPR_DATA>& tpr = well.lpTPR[static_cast<std::size_t>(well.iAnalysisTPR)];
    if (!tpr) return;

    // The row of the validity table: the test type of the one analysed test period, or 6.
    int row = kSeveralTestPeriods;
    if (iNoAnalysisTP == 1) {
        const int tp = iAnalysisTP[0];
        if (tp < 0 || tp >= static_cast<int>(tpr->tpTestPeriod.size())) return;
        row = tpr->tpTestPeriod[static_cast<std::size_t>(tp)].iTestType;
    }
    if (row < 0 || row >= static_cast<int>(TimeFuncValidate.size())) return;
    const std::vector<int>& valid = TimeFuncValidate[static_cast<std::size_t>(row)];
    if (valid.size() < static_cast<std::size_t>(kTimeFunctions)) return;

    // The default time function of the row; else its first allowed one; else delta time.
    int fallback = -1;
    for (int f = 0; f < kTimeFunctions && fallback < 0; ++f) {
        if (valid[static_cast<std::size_t>(f)] == 2) fallback = f;
    }
    for (int f = 0; f < kTimeFunctions && fallback < 0; ++f) {
        if (valid[static_cast<std::size_t>(f)] == 1) fallback = f;
    }
    if (fallback < 0) fallback = 0;

    for (const std::shared_ptr<GRAPH>& graph : lpAnalysisPlots->Graphs) {
        if (!graph || graph->iWellNo != iCurrentWell || !bHasTimeFunction(graph->iPlotType)) continue;
        const int f = graph->iTimeAxis;
        if (f < 0 || f >= kTimeFunctions || valid[static_cast<std::size_t>(f)] == 0) graph->iTimeAxis = fallback;
    }
}

}  // namespace korva
