// Straight lines and time marks of a plot, and their ties to the analysis-method rules.
#include <algorithm>

#include "core/CKorvaGlobalData.h"
#include "platform/plot/CFrmMDIChildTemplate.h"

namespace korva {

namespace {

// Gives a borrowed pointer to the plot in the graph's window, or null when the graph has no
// window. Callers test it, so line data can change without anything on screen.
PlotClass* WindowPlot(const GRAPH& graph) {
    return graph.CobjFrmChildTemplate ? graph.CobjFrmChildTemplate->CobjPlot.get() : nullptr;
}

}  // namespace

// Appends a line to the graph at iGraph, then either checks its type against the model or, for an
// automatic fit, ties it to an entry of the rules table. The line has to be stored first, because
// the later steps address it by its index n.
void CKorvaGlobalData::TRX_AddLineToPlot(int iGraph, int iType, double dIntercept, int iAnnotation, double dSlope) {
    // A line being fitted automatically is attached by this call or not at all: the flag never
    // outlives it, so the user's next line is never taken for an automatic fit.
    const bool bAutoFit = bRegimesLineFit;
    // The destructor clears the flag on every way out, including the early returns. That is why
    // bAutoFit was copied beforehand.
    struct ClearFitOnExit {
        bool& flag;
        ~ClearFitOnExit() { flag = false; }
    } onExit{bRegimesLineFit};

    if (iGraph == -1) return;
    // The model type is read from the current layer, so without a valid layer no line is added.
    if (iCurrentLayer < 0 || iCurrentLayer >= static_cast<int>(Reservoir.lpLayers.size()) || Reservoir.iNoOfLayers <= 0)
        return;
    auto graph = GraphAt(iGraph);
    if (!graph) return;
    const int m = Reservoir.lpLayers[static_cast<std::size_t>(iCurrentLayer)].ResModel.iModelType;

    // Type 10 needs at least two lines on the graph: none gives one message, a single line
    // another. Both refusals come before the purge, so the existing lines survive them.
    if (iType == 10 && graph->iNoOfLines == 0) {
        if (objKorUtils) objKorUtils->bHandleError(kMsgError, "ST_GRAPH_ERROR15");
        return;
    }
    if (iType == 10 && graph->iNoOfLines == 1) {
        if (objKorUtils) objKorUtils->bHandleError(kMsgError, "ST_GRAPH_ERROR16");
        return;
    }
    if (graph->iNoOfLines >= kMaxPlotLines) {
        if (objKorUtils) objKorUtils->bHandleError(kMsgError, "ST_GRAPH_ERROR3");
        return;
    }
    // Creation type 10 replaces every line of this graph.
    if (iType == 10) TRX_PurgeLinesFromPlot(iGraph);
    enumCurrentTab = TAB::LineResultTab;

    LINE_DATA line;
    line.iResultID.assign(kMaxPlotResults, 0);
    line.fResult.assign(kMaxPlotResults, 0.0);
    line.iRegimeType = -1;
    line.dSlope = dSlope;
    line.dIntercept = dIntercept;
    line.dDetCoeff = 0.0;
    line.iLineType = iType;
    line.iLineIndex = iAnnotation;
    // The new line's index is the old length. Deriving iNoOfLines from it keeps the count equal to
    // the list.
    const int n = static_cast<int>(graph->lpLineData.size());
    graph->lpLineData.push_back(std::move(line));
    graph->iNoOfLines = n + 1;

    // Unless exactly one point is selected, a type 8 line is moved in the window to dPLineSlope
    // and dPIntercept; bLineMove is set only during that call.
    if (iType == 8 && graph->iNumSelectedPoints != 1) {
        bLineMove = true;
        if (PlotClass* plot = WindowPlot(*graph)) plot->MoveLine(iAnnotation, dPLineSlope, dPIntercept);
        bLineMove = false;
    }
    iSelectedLine = n;

    if (!bAutoFit) {
        // A line whose type is refused is taken off again. It is the last one, which is what
        // TRX_RemoveLineFromPlot pops. A model type of -1 skips this test.
        if (m != -1 && SetupLineTypeOn(iGraph, n, iType) == -1) {
            TRX_RemoveLineFromPlot(iGraph, n, iAnnotation);
            iSelectedLine = -1;
        }
    } else {
        BuildValidLinesOn(iGraph, iType, true);
        const int slot = iRulesSlotFromPlotType(graph->iPlotType);
        // Only plot types 2 to 7 with a rules slot go on; on other plots the fitted line stays
        // without a rules entry.
        if (graph->iPlotType < 2 || graph->iPlotType > 7 || slot < 0 ||
            slot >= static_cast<int>(AnalysisMethodsList.LineTable.size()))
            return;
        LINE_TABLE& table = AnalysisMethodsList.LineTable[static_cast<std::size_t>(slot)];
        const int nEntries = std::min<int>(table.iNoOfLines, static_cast<int>(table.lpLineEntry.size()));
        int k = 0;
        if (CurrentiFR != -1 || graph->iAutoFitLines > 0) {
            const auto& regimes = AnalysisMethodsList.lpRegimeEntries;
            const int nRegimes = std::min<int>(AnalysisMethodsList.iNoOfFlowRegimes, static_cast<int>(regimes.size()));
            // Line entries name a regime by its position in the regime list, not by its ID. With
            // IDs 3, 7, 9 and CurrentiFR 7, j becomes 1; an unknown ID leaves j at nRegimes.
            int j = nRegimes;
            for (int i = 0; i < nRegimes; ++i)
                if (regimes[static_cast<std::size_t>(i)].iRegimeID == CurrentiFR) {
                    j = i;
                    break;
                }
            if (table.lpLineEntry.empty()) return;
            // Stays at nEntries when no entry matches, which the range check before the final
            // assignment rejects.
            k = nEntries;
            for (int i = 0; i < nEntries; ++i) {
                const LINE_ENTRY& e = table.lpLineEntry[static_cast<std::size_t>(i)];
                if (e.iRegimeID != j) continue;
                // An entry that already has a line keeps it; the new line is only calculated.
                if (e.iLineNo != -1) {
                    CalculateLineGeneral(iGraph);
                    return;
                }
                k = i;
                break;
            }
        } else {
            // Only an entry the line was offered.
            k = (iLType >= 0 && iLType < iNoValid && iLType < static_cast<int>(iValidLines.size()))
                    ? iValidLines[static_cast<std::size_t>(iLType)]
                    : -1;
        }
        // Ties the entry to the line by index, so removing a line must also go through
        // RemoveLineFromRules.
        if (k >= 0 && k < nEntries) table.lpLineEntry[static_cast<std::size_t>(k)].iLineNo = static_cast<std::int16_t>(n);
    }
    CalculateLineGeneral(iGraph);
    bgDataToSave = true;
}

// Here iLine serves the rules and iAnnotation the window, while the record dropped from the list
// is the last one.
void CKorvaGlobalData::TRX_RemoveLineFromPlot(int iGraph, int iLine, int iAnnotation) {
    if (iGraph == -1) return;
    auto graph = GraphAt(iGraph);
    if (!graph || graph->lpLineData.empty()) return;
    if (iLine < 0 || iLine >= static_cast<int>(graph->lpLineData.size())) return;
    // Done while the line is still in the list and iLine still names it.
    RemoveLineFromRules(graph->iPlotType, iLine);
    // Callers removing an inner line move the following lines down first: the last one goes.
    graph->lpLineData.pop_back();
    PlotClass* plot = WindowPlot(*graph);
    if (plot) plot->DeleteMovingLineAnnotation(iAnnotation);
    graph->iNoOfLines = static_cast<int>(graph->lpLineData.size());
    // The results box in the window goes with the last line.
    if (graph->lpLineData.empty() && plot) plot->DeleteGroupedStringBox(graph->iResultIndex);
    CalculateLineGeneral(iGraph);
    if (graph->iPlotType == 10) {
        graph->bShowAOFMarker = false;
        dAOFMarkerX = 0.0;
        dAOFMarkerY = 0.0;
    }
    bgDataToSave = true;
    if (bgWizard) bgWizNewData = true;
    // The first test periods, one for each remaining line, are skipped and the rest listed from
    // the front. With 5 analysed periods and 2 lines left, count is 3 and entries 2 to 4 move to 0
    // to 2; a count of zero or less leaves the list zeroed.
    if (bNonDarcyAnalysis && graph->iPlotType == 3) {
        std::fill(iValidTPNonDarcy.begin(), iValidTPNonDarcy.end(), 0);
        const int count = std::min({iNoAnalysisTP, static_cast<int>(iValidTPNonDarcy.size()),
                                    static_cast<int>(iAnalysisTP.size())}) -
                          graph->iNoOfLines;
        for (int i = 0; i < count; ++i)
            iValidTPNonDarcy[static_cast<std::size_t>(i)] = iAnalysisTP[static_cast<std::size_t>(i + graph->iNoOfLines)];
    }
}

// Results are cleared even when the graph has no lines, because that happens before the check for
// an empty list.
void CKorvaGlobalData::TRX_PurgeLinesFromPlot(int iGraph) {
    if (iGraph == -1) return;
    TRX_PurgeResultsFromPlot(iGraph);
    auto graph = GraphAt(iGraph);
    if (!graph || graph->lpLineData.empty()) return;
    // Runs from the last line down, so the indexes still to be handled stay below the one just
    // dropped.
    for (int l = static_cast<int>(graph->lpLineData.size()) - 1; l >= 0; --l) RemoveLineFromRules(graph->iPlotType, l);
    // Has to precede the clear, since the annotation numbers are stored in the lines.
    if (PlotClass* plot = WindowPlot(*graph))
        for (const LINE_DATA& line : graph->lpLineData) plot->DeleteMovingLineAnnotation(line.iLineIndex);
    graph->lpLineData.clear();
    graph->iNoOfLines = 0;
    iSelectedLine = -1;
}

// The count is reset on the current graph, whereas iPlotType only selects the rules table to
// clear. With no marks on the graph, the rules are left alone.
void CKorvaGlobalData::TRX_PurgeTimeMarksFromPlot(int iPlotType) {
    if (iPlotType == -1) return;
    auto graph = CurrentGraph();
    if (!graph || graph->iNoOfTMarks == 0) return;
    graph->iNoOfTMarks = 0;
    PurgeTimeMarks(iPlotType);
}

void CKorvaGlobalData::PurgeTimeMarks(int iPlotType) {
    if (iPlotType < 2 || iPlotType > 7) return;
    const int slot = iRulesSlotFromPlotType(iPlotType);
    if (slot < 0 || slot >= static_cast<int>(AnalysisMethodsList.TimeMarkTable.size())) return;
    TMARK_TABLE& table = AnalysisMethodsList.TimeMarkTable[static_cast<std::size_t>(slot)];
    const int n = std::min<int>(table.iNoOfTimeMarks, static_cast<int>(table.lpTMarks.size()));
    // Minus one unties the entry from its mark; the entries themselves stay in the table.
    for (int i = 0; i < n; ++i) table.lpTMarks[static_cast<std::size_t>(i)].iMark = -1;
}

}  // namespace korva
