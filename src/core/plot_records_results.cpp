// Results box, plot title and legend, and the tick count of a logarithmic axis.
#include <cmath>
#include <limits>

#include "core/CKorvaGlobalData.h"

namespace korva {

// Returns a shared handle to the graph, or null for a missing plot list or an index outside it. A
// slot may itself be empty, so callers must test the result.
std::shared_ptr<GRAPH> CKorvaGlobalData::GraphAt(int iGraph) const {
    if (!lpAnalysisPlots || iGraph < 0 || iGraph >= static_cast<int>(lpAnalysisPlots->Graphs.size())) return nullptr;
    return lpAnalysisPlots->Graphs[static_cast<std::size_t>(iGraph)];
}

namespace {

// Searches only the entries the count declares valid, since a purge leaves old IDs behind them.
// The first match wins, and -1 means not found.
int FindResult(const RESULT_DATA& results, int iResultID) {
    const int n = std::min(results.iNoOfResults, kMaxPlotResults);
    for (int i = 0; i < n; ++i)
        if (results.iResultID[static_cast<std::size_t>(i)] == iResultID) return i;
    return -1;
}

// Updates an existing result; an unknown ID is ignored, not added.
void ChangeResult(GRAPH& graph, int iResultID, double fValue) {
    const int i = FindResult(graph.Results, iResultID);
    if (i >= 0) graph.Results.fResult[static_cast<std::size_t>(i)] = fValue;
}

}  // namespace

// Appends to the current graph whatever iPlot is, apart from -1. Duplicates are not checked: a
// second entry with the same ID is stored, but FindResult keeps returning the first.
void CKorvaGlobalData::TRX_AddResultToPlot(int iPlot, int iResultID, double fValue) {
    if (iPlot == -1) return;
    auto graph = CurrentGraph();
    if (!graph) return;
    RESULT_DATA& r = graph->Results;
    if (r.iNoOfResults < 0 || r.iNoOfResults >= kMaxPlotResults) return;  // the box holds 31
    r.iResultID[static_cast<std::size_t>(r.iNoOfResults)] = iResultID;
    r.fResult[static_cast<std::size_t>(r.iNoOfResults)] = fValue;
    ++r.iNoOfResults;
}

// Returns the slot of the result on the current graph. On -1 fValue is untouched, so callers must
// check the return value before using it.
int CKorvaGlobalData::TRX_IsResultInList(int iPlot, int iResultID, double& fValue) {
    if (iPlot == -1) return -1;
    auto graph = CurrentGraph();
    if (!graph) return -1;
    const int i = FindResult(graph->Results, iResultID);
    if (i >= 0) fValue = graph->Results.fResult[static_cast<std::size_t>(i)];
    return i;
}

void CKorvaGlobalData::TRX_ChangeResultOnPlot(int iGraph, int iResultID, double fValue) {
    if (iGraph == -1) return;
    if (auto graph = GraphAt(iGraph)) ChangeResult(*graph, iResultID, fValue);
}

// Finds the graph by plot type, where TRX_ChangeResultOnPlot takes a graph index; the two numbers
// are not interchangeable.
void CKorvaGlobalData::TRX_ChangeResultNoPlot(int iPlotType, int iResultID, double fValue) {
    if (iPlotType == -1) return;
    if (auto graph = GetGraphByType(iPlotType)) ChangeResult(*graph, iResultID, fValue);
}

void CKorvaGlobalData::TRX_ShowPlotResults(int iPlotType, bool bShow) {
    auto graph = GetGraphByType(iPlotType);
    if (!graph) return;
    if (bShow)
        graph->iFlags |= kPlotResultsShown;
    else
        graph->iFlags &= ~kPlotResultsShown;
}

void CKorvaGlobalData::TRX_PurgeResultsFromPlot(int iGraph) {
    if (iGraph == -1) return;
    // The ID and value arrays keep their contents; only the count says what is valid.
    if (auto graph = GraphAt(iGraph)) graph->Results.iNoOfResults = 0;
}

void CKorvaGlobalData::TRX_SetPlotTitle(int iGraph, const std::string& szTitle) {
    if (auto graph = GraphAt(iGraph)) graph->Title.szText = szTitle;
}

// Acts on the current graph, unlike TRX_ShowPlotResults, which looks its graph up by type.
void CKorvaGlobalData::TRX_ShowPlotLegend(int /*iPlot*/, bool bShow) {
    auto graph = CurrentGraph();
    if (!graph) return;
    if (bShow)
        graph->iFlags |= kPlotLegendShown;
    else
        graph->iFlags &= ~kPlotLegendShown;
}

// Counts the whole decades spanned, including both ends. From -1.3 to 2.2 the ends widen to -2 and
// 3, which gives 5 decades and 6 ticks.
int CKorvaGlobalData::iRecalcTickCount(double dMin, double dMax) {
    // A range that is not a number, or has no finite ends, gets one tick.
    if (!std::isfinite(dMin) || !std::isfinite(dMax)) return 1;
    if (dMin < dMax) {
        dMin = std::floor(dMin);
        dMax = std::ceil(dMax);
    } else {
        // A reversed axis is widened outwards too, so swapping the ends gives the same count.
        // Equal ends also come here: 2 and 2 give one tick.
        dMin = std::ceil(dMin);
        dMax = std::floor(dMax);
    }
    const double decades = std::fabs(dMax - dMin);
    // Checked before the cast, because converting a double too large for int is undefined and
    // adding one could overflow.
    if (decades >= static_cast<double>(std::numeric_limits<int>::max() - 1)) return std::numeric_limits<int>::max();
    return static_cast<int>(decades) + 1;
}

}  // namespace korva
