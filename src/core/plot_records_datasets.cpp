// Datasets of a plot: adding columns of a table, removing one or all, and removing the
// quick-match traces.
#include <algorithm>

#include "core/CKorvaGlobalData.h"
#include "core/interpretations_util.h"

namespace korva {

namespace {

// The datasets of the type-curve run are named by their indexes on the plot that shows them: the
// fixed curve of each stage (0 none) and the family's copy added to the plot (-1 none). An index
// belongs to this graph when the dataset it names there shows its table.
template <class Visit>
void ForEachTypeCurveIndex(CKorvaGlobalData& e, const GRAPH& graph, Visit&& visit) {
    auto on = [&](int& index, const std::shared_ptr<TPR_DATA>& table, int none) {
        if (index == none || index < 0 || !table || table->lpColData.empty()) return;
        if (static_cast<std::size_t>(index) >= graph.lpDataSets.size()) return;
        const DATASET& ds = graph.lpDataSets[static_cast<std::size_t>(index)];
        if (!ds.lpPlotData.empty() && ds.lpPlotData[0] == table->lpColData[0]) visit(index, none);
    };
    for (std::size_t k = 0; k < e.iDataSets.size() && k < e.lpDupTCTPR.size(); ++k)
        on(e.iDataSets[k], e.lpDupTCTPR[k], 0);
    if (!e.lpDupTCTPRPlot.empty()) on(e.iCurrentTCDataSet, e.lpDupTCTPRPlot[0], -1);
}

}  // namespace

int CKorvaGlobalData::TRX_AddDatasetToPlot(int iPlotType, int iGraph, const std::shared_ptr<TPR_DATA>& tpr,
                                           std::span<const int> arriColumns) {
    if (iPlotType == -1 || !tpr || arriColumns.empty()) return -1;
    auto graph = GraphAt(iGraph);
    if (!graph || graph->iPlotType != iPlotType) return -1;
    const int nColumns = std::min(tpr->iNoOfDataColumns, static_cast<int>(tpr->lpColData.size()));
    if (nColumns <= 0 || !tpr->lpColData[0]) return -1;
    // A column outside the table is refused rather than shown as an empty channel.
    for (int c : arriColumns)
        if (c < 0 || c >= nColumns || !tpr->lpColData[static_cast<std::size_t>(c)]) return -1;

    DATASET ds;
    ds.lpPlotData.reserve(arriColumns.size() + 1);
    ds.lpPlotData.push_back(tpr->lpColData[0]);
    for (int c : arriColumns) ds.lpPlotData.push_back(tpr->lpColData[static_cast<std::size_t>(c)]);
    const int n = static_cast<int>(graph->lpDataSets.size());
    graph->lpDataSets.push_back(std::move(ds));
    graph->iNoOfDataSets = n + 1;
    return n;
}

bool CKorvaGlobalData::RemoveDataSetAt(GRAPH& graph, int iDataSet) {
    const int n = static_cast<int>(graph.lpDataSets.size());
    if (iDataSet < 0 || iDataSet >= n) return false;
    // The type-curve run's indexes on this plot: the removed one is forgotten, later ones move down.
    ForEachTypeCurveIndex(*this, graph, [iDataSet](int& index, int none) {
        if (index == iDataSet) index = none;
        else if (index > iDataSet) --index;
    });
    graph.lpDataSets.erase(graph.lpDataSets.begin() + iDataSet);
    graph.iNoOfDataSets = n - 1;

    // The generated datasets keep their indexes: the removed one is forgotten, later ones move down.
    for (const auto& kind : kGenDatasetKinds) {
        int& index = graph.*kind.index;
        if (index == iDataSet) index = -1;
        else if (index > iDataSet) --index;
    }

    // Selected points follow their datasets: the removed dataset's points go, later ones move
    // down, and the entries in use stay packed at the front (moved, so nothing is allocated).
    auto& pts = graph.lpSelectedPoints;
    const int used = std::clamp(graph.iNumSelectedPoints, 0, static_cast<int>(pts.size()));
    int kept = 0;
    for (int i = 0; i < used; ++i) {
        SELPOINT p = std::move(pts[static_cast<std::size_t>(i)]);
        if (p.iDataSet == iDataSet || p.iDataSet < 0 || graph.iNoOfDataSets == 0) continue;
        if (p.iDataSet > iDataSet) --p.iDataSet;
        if (p.iDataSet >= graph.iNoOfDataSets) continue;
        pts[static_cast<std::size_t>(kept++)] = std::move(p);
    }
    for (int i = kept; i < used; ++i) pts[static_cast<std::size_t>(i)] = SELPOINT{};
    graph.iNumSelectedPoints = kept;
    return true;
}

void CKorvaGlobalData::TRX_RemoveDatasetFromPlot(int iPlotType, int iDataSet) {
    if (iPlotType == -1) return;
    std::shared_ptr<GRAPH> graph;
    if (bPDANewRateChanges || iPlotType == 0) {
        graph = CurrentGraph();
    } else if (iPlotType == 13) {
        const int r = AnalysisTPRIndex(iCurrentWell);
        if (auto tpr = WellTPR(iCurrentWell, r))
            graph = GetGraphByType(iPlotType, iCurrentWell, r, tpr->iPressureColumn, iAnalysisTP);
    } else {
        graph = GetGraphByType(iPlotType);
    }
    if (graph) RemoveDataSetAt(*graph, iDataSet);
}

std::shared_ptr<GRAPH> CKorvaGlobalData::PurgedGraph(int iPlotType) {
    if (iPlotType == -1 || !lpAnalysisPlots) return nullptr;
    if (iPlotType == 0) return CurrentGraph();
    const int r = AnalysisTPRIndex(iCurrentWell);
    if (auto tpr = WellTPR(iCurrentWell, r))
        return GetGraphByType(iPlotType, iCurrentWell, r, tpr->iPressureColumn, iAnalysisTP);
    return GetGraphByType(iPlotType);
}

void CKorvaGlobalData::TRX_PurgeDataSets(int iPlotType) {
    if (const std::shared_ptr<GRAPH> graph = PurgedGraph(iPlotType)) PurgeGraphDataSets(*graph);
}

void CKorvaGlobalData::PurgeGraphDataSets(GRAPH& graph) {
    ForEachTypeCurveIndex(*this, graph, [](int& index, int none) { index = none; });
    graph.iNoOfDataSets = 0;
    graph.lpDataSets.clear();
    for (const auto& kind : kGenDatasetKinds) graph.*kind.index = -1;
    for (std::size_t k = 0; k < 4; ++k) graph.arrAXIS[k].iflags &= ~2;
    // No selected point may refer to a dataset that is gone.
    for (auto& p : graph.lpSelectedPoints) p = SELPOINT{};
    graph.iNumSelectedPoints = 0;
}

void CKorvaGlobalData::RemoveTableDatasets(const TPR_DATA& tpr) {
    if (!lpAnalysisPlots || tpr.lpColData.empty() || !tpr.lpColData[0]) return;
    const auto& column0 = tpr.lpColData[0];
    for (const auto& g : lpAnalysisPlots->Graphs) {
        if (!g) continue;
        for (int d = static_cast<int>(g->lpDataSets.size()) - 1; d >= 0; --d) {
            const DATASET& ds = g->lpDataSets[static_cast<std::size_t>(d)];
            if (!ds.lpPlotData.empty() && ds.lpPlotData[0] == column0) RemoveDataSetAt(*g, d);
        }
    }
}

bool CKorvaGlobalData::bDestroyPlottedTPR(std::shared_ptr<TPR_DATA>& tpr) {
    if (!tpr) return false;
    RemoveTableDatasets(*tpr);
    return bDestroyTPR(tpr);
}

bool CKorvaGlobalData::RemoveDataSet(const std::shared_ptr<GRAPH>& graph) {
    if (!graph) return false;
    bool removed = false;
    bool again = true;
    while (again && !graph->lpDataSets.empty()) {
        again = false;
        for (int i = 0; i < static_cast<int>(graph->lpDataSets.size()); ++i) {
            auto tpr = DatasetTPR(graph->iWellNo, graph->lpDataSets[static_cast<std::size_t>(i)]);
            if (!tpr) continue;
            const bool isTrace = std::any_of(graph->arrQMMultipleInterp.begin(), graph->arrQMMultipleInterp.end(),
                                             [&](const auto& qm) { return qm && qm->InterpSimTPR == tpr; });
            if (isTrace && RemoveDataSetAt(*graph, i)) {
                removed = again = true;
                break;
            }
        }
    }
    return removed;
}

}  // namespace korva
