// The plot list: adding a plot with its style defaults, interpretation slots and generated set,
// and finding a plot by index, window, type or keys.
#include <algorithm>
#include <array>
#include <new>
#include <type_traits>
#include <vector>

#include "core/CKorvaGlobalData.h"
#include "core/command_failure.h"

namespace korva {

namespace {

// The length test has to come first, because std::equal reads as many elements of list as prefix
// holds. An empty prefix matches every list; {3, 5} matches {3, 5, 0} but not {3}.
bool StartsWith(std::span<const int> list, std::span<const int> prefix) {
    if (prefix.size() > list.size()) return false;
    return std::equal(prefix.begin(), prefix.end(), list.begin());
}

}  // namespace

// Gives nullptr for a well or table outside its list, and also when the slot itself is empty, so
// callers need only test the pointer.
std::shared_ptr<TPR_DATA> CKorvaGlobalData::WellTPR(int iWell, int iTPR) const {
    if (iWell < 0 || iWell >= static_cast<int>(Reservoir.lpWells.size())) return nullptr;
    const auto& well = Reservoir.lpWells[static_cast<std::size_t>(iWell)];
    if (iTPR < 0 || iTPR >= static_cast<int>(well.lpTPR.size())) return nullptr;
    return well.lpTPR[static_cast<std::size_t>(iTPR)];
}

// The -1 for an unknown well is an index that WellTPR refuses, so the two calls can be chained
// without a test between them.
int CKorvaGlobalData::AnalysisTPRIndex(int iWell) const {
    if (iWell < 0 || iWell >= static_cast<int>(Reservoir.lpWells.size())) return -1;
    return Reservoir.lpWells[static_cast<std::size_t>(iWell)].iAnalysisTPR;
}

// Asks GetTPR first. Failing that, the table is recognised by identity: its first column must be
// the very object the data set plots first, not one with equal contents.
std::shared_ptr<TPR_DATA> CKorvaGlobalData::DatasetTPR(int iWell, const DATASET& dataset) {
    if (auto tpr = GetTPR(iWell, dataset)) return tpr;
    // A null first column must stop the search here, since it would compare equal to the null
    // first column of some unrelated table.
    if (dataset.lpPlotData.empty() || !dataset.lpPlotData[0]) return nullptr;
    if (iWell < 0 || iWell >= static_cast<int>(Reservoir.lpWells.size())) return nullptr;
    const auto& well = Reservoir.lpWells[static_cast<std::size_t>(iWell)];
    // The lpTPR list is searched before the rate schedules and so wins when both hold the column.
    for (const auto* slots : {&well.lpTPR, &well.lpRateScheduleTPR})
        for (const auto& tpr : *slots)
            if (tpr && !tpr->lpColData.empty() && tpr->lpColData[0] == dataset.lpPlotData[0]) return tpr;
    return nullptr;
}

// Gives 10101 elements, or 11001 for plot type 8 while bgDoingPDATypecurves is set.
int CKorvaGlobalData::GenSeriesLength(int iPlotType) const {
    return ((iPlotType == 8 && bgDoingPDATypecurves) ? 1000 : 100) + 10001;
}

// Only grows: values already present stay, new elements are zero, and a series of lSize or more is
// not shortened. The arrays are sized one by one, so running out of memory part way leaves the
// earlier ones grown.
void CKorvaGlobalData::SizeGenSeries(GEN_DATA& set, int lSize) {
    for (auto* a : {&set.dPressure, &set.dRate, &set.dTime, &set.dDownholeRate, &set.lpDarcySkin, &set.lpNonDarcySkin,
                    &set.lpWellboreStorage, &set.lpRwEffective, &set.lpLambda})
        if (static_cast<int>(a->size()) < lSize) a->resize(static_cast<std::size_t>(lSize), 0.0);
}

// Builds the plot from the well's analysis table, appends it, gives every interpretation an entry
// for it and, for types 1 to 8, sees to a generated set. Answers the new index, or -1 when no plot
// was added. Additions go in at the end of their lists, so a failure is undone by cutting each
// list back to its recorded length.
int CKorvaGlobalData::AddNewGraph(int iPlotType, int iWell) {
    // No plot on an engine whose start-up stopped early.
    if (!bHostCommandAllowed() || !lpAnalysisPlots) return -1;
    // What the plot list and the interpretations' per-plot lists held, so that a plot that cannot
    // be added leaves them as they were.
    auto& graphs = lpAnalysisPlots->Graphs;
    const std::size_t nGraphs = graphs.size();
    const std::size_t nGenSets = GenSetList.size();
    // SetupPlotStyleData overwrites this setting of the whole page, so it needs its own copy to go
    // back to.
    const int iPageScale = lpAnalysisPlots->PageSetup.iPageScale;
    // Seven lengths per interpretation, in the order of the braces below. The handler walks the
    // same nested loops and reads them by position, so a per-plot list added to one place must be
    // added to the other and to the array size.
    std::vector<std::array<std::size_t, 7>> listSizes;
    try {
        for (const auto& layer : gInterpretation)
            for (const auto& interp : layer)
                listSizes.push_back({interp.lpQMatchTestTPRs.size(), interp.iNoOfLinesArray.size(),
                                     interp.lpLineData.size(), interp.xAxis.size(), interp.yAxis.size(),
                                     interp.rAxis.size(), interp.bScalesSet.size()});
        const int r = AnalysisTPRIndex(iWell);
        auto tpr = WellTPR(iWell, r);
        // Returning here needs no undoing: no list has been extended yet.
        if (!tpr) return -1;  // the well has no analysis table
        auto graph = std::make_shared<GRAPH>(iPlotType, iWell, r, tpr->iPressureColumn, objKorUtils);
        // The new plot is not in the list yet, so back() is the plot before it. With fewer than
        // two plots present the time axis set by the constructor stays.
        if (graphs.size() > 1) graph->iTimeAxis = graphs.back()->iTimeAxis;
        graph->iPlotType = iPlotType;
        if (iCurrentLayer >= 0 && iCurrentLayer < static_cast<int>(igCurrentInterpretation.size()))
            graph->iCurrentInterpretation = igCurrentInterpretation[static_cast<std::size_t>(iCurrentLayer)];
        SetupPlotStyleData(*graph, iPlotType);
        graphs.push_back(graph);
        // Position of the plot just appended; a generated set made below carries it as iPlot.
        const int index = static_cast<int>(graphs.size()) - 1;

        // The three lists get the same 50 blank entries, so one slot number fits all of them.
        MARKED_POINTS& marked = graph->TPRMarkedPoints[0];
        marked.lpMarkedPoints.assign(50, 0);
        marked.lpMarkedText.assign(50, MARKED_TEXT{});
        marked.lpMarkedTime.assign(50, 0.0);

        // Every interpretation keeps one entry per plot in its per-plot lists.
        for (auto& layer : gInterpretation)
            for (auto& interp : layer) {
                interp.lpQMatchTestTPRs.emplace_back();
                interp.iNoOfLinesArray.push_back(0);
                // Appends one entry constructed from kMaxPlotLines, not that many entries.
                interp.lpLineData.emplace_back(kMaxPlotLines);
                interp.xAxis.emplace_back();
                interp.yAxis.emplace_back();
                interp.rAxis.emplace_back();
                interp.bScalesSet.push_back(false);
            }

        if (iPlotType >= 1 && iPlotType <= 8) {
            // Outside reading, plots of the same well, layer and analysis periods share a set: a
            // new one is made only when none matches, and a set that is found is left alone.
            if (!bReading) {
                std::shared_ptr<CGenSet> existing;
                if (!bIsGenSetAlreadyPresent(iCurrentWell, iCurrentLayer, iAnalysisTP, existing)) {
                    auto set = std::make_shared<CGenSet>();
                    set->iWellNo = iCurrentWell;
                    set->iPlot = index;
                    set->iLayerNo = iCurrentLayer;
                    // Making room first means the push_back below needs no memory. Otherwise it
                    // could fail after PrepareGenSetData had already reset the engine's own point
                    // count, which the handler does not put back.
                    GenSetList.reserve(GenSetList.size() + 1);  // the set, once prepared, goes in
                    PrepareGenSetData(iPlotType, *set);
                    GenSetList.push_back(set);
                }
            } else {
                // While reading, no set is created: the first one that names this plot's index
                // gets its series, and if none does the list stays as it is.
                for (auto& set : GenSetList)
                    if (set && set->iPlot == index) {
                        PrepareGenSetData(iPlotType, *set);
                        break;
                    }
            }
        }
        return index;
    } catch (const std::exception& x) {
        // The undoing runs before the report, so ReportCommandFailure meets the lists at their old
        // lengths.
        RestoreAfterFailure([&] {
            lpAnalysisPlots->PageSetup.iPageScale = iPageScale;
            // Erasing the tail only destroys elements and allocates nothing, so it still works
            // when the failure was a lack of memory.
            if (graphs.size() > nGraphs) graphs.erase(graphs.begin() + static_cast<std::ptrdiff_t>(nGraphs), graphs.end());
            if (GenSetList.size() > nGenSets)
                GenSetList.erase(GenSetList.begin() + static_cast<std::ptrdiff_t>(nGenSets), GenSetList.end());
            std::size_t k = 0;
            for (auto& layer : gInterpretation)
                for (auto& interp : layer) {
                    // The recorded lengths fall short only if recording them failed. No per-plot
                    // list had been extended by then, so there is nothing left to cut.
                    if (k >= listSizes.size()) return;
                    const auto& n = listSizes[k++];
                    auto cut = [](auto& list, std::size_t size) {
                        // The failure may have come between two lists of one interpretation. If
                        // all held 3 entries, those that reached 4 are cut to 3 and those not yet
                        // extended are left alone.
                        if (list.size() > size) list.erase(list.begin() + static_cast<std::ptrdiff_t>(size), list.end());
                    };
                    cut(interp.lpQMatchTestTPRs, n[0]);
                    cut(interp.iNoOfLinesArray, n[1]);
                    cut(interp.lpLineData, n[2]);
                    cut(interp.xAxis, n[3]);
                    cut(interp.yAxis, n[4]);
                    cut(interp.rAxis, n[5]);
                    cut(interp.bScalesSet, n[6]);
                }
        });
        ReportCommandFailure(*this, x);
        return -1;
    }
}

// Copies the configured colours, axis settings and box positions to the plot. Without a
// configuration, or with a plot type it has no entry for, the graph keeps its own values and the
// page scale stays.
void CKorvaGlobalData::SetupPlotStyleData(GRAPH& graph, int iPlotType) {
    auto config = CConfigData::GetConfigDataClassHandler();
    if (!config || iPlotType < 0 || iPlotType >= static_cast<int>(config->lpInfo.size())) return;
    const PLOT_INFO& info = config->lpInfo[static_cast<std::size_t>(iPlotType)];
    graph.Title.Colour = info.crTitleColour;
    // Axes 0 to 3; an entry the host's arrays do not hold leaves the graph's own value.
    for (std::size_t k = 0; k < 4; ++k) {
        if (k < info.arriAxisFlags.size()) graph.arrAXIS[k].iflags = info.arriAxisFlags[k];
        if (k < info.arriAxisTicks.size()) graph.arrAXIS[k].nTickCount = info.arriAxisTicks[k];
        if (k < info.arrcrAxisColour.size()) graph.arrAXIS[k].Colour = info.arrcrAxisColour[k];
    }
    graph.Legend.iLegendPos = config->iLegendPosition;
    graph.Legend.Colour = config->lLegendColour;
    graph.Results.iResultsPos = config->iResultPosition;
    graph.Results.Colour = config->lResultColour;
    if (lpAnalysisPlots) lpAnalysisPlots->PageSetup.iPageScale = config->iConfigPageScale;
}

void CKorvaGlobalData::PrepareGenSetData(int iPlotType, CGenSet& genSet) {
    // The set's series are prepared aside and taken whole: when memory runs out for one of them
    // the set is left as it was and std::bad_alloc ends the command that adds the plot.
    GEN_DATA other = genSet.lpOtherGenerateSet;
    GEN_DATA dst = genSet.lpDSTGenerateSet;
    // A false answer from either step becomes the exception that AddNewGraph catches. Up to here
    // only the two copies have been worked on, not the set.
    if (!bInitGenerate(other, iPlotType) || !AllocateGenData(dst, GenSeriesLength(iPlotType))) throw std::bad_alloc();
    // If the second move could throw after the first had succeeded, the set would hold one new and
    // one old series. The assertion stops the build should GEN_DATA ever get a throwing move
    // assignment.
    static_assert(std::is_nothrow_move_assignable_v<GEN_DATA>);
    genSet.lpOtherGenerateSet = std::move(other);
    genSet.lpDSTGenerateSet = std::move(dst);
    // These periods are the key bIsGenSetAlreadyPresent compares. The set's array must be at least
    // as long as iAnalysisTP; for type 1 it keeps what it had.
    if (iPlotType != 1) std::copy(iAnalysisTP.begin(), iAnalysisTP.end(), genSet.arriAnalysisTP.begin());
    // These are the engine's own series, not those of genSet: type 1 resets the count of the DST
    // one, other types that of the other one.
    if (iPlotType == 1)
        lpDSTGenerateSet.iNoOfPoints = 0;
    else
        lpOtherGenerateSet.iNoOfPoints = 0;
}

// Matches on well, layer and the whole period list, and writes genSet only on success. Lengths
// must agree too: {2, 3} does not match a stored {2, 3, 0, 0}, unlike the prefix test used to find
// plots.
bool CKorvaGlobalData::bIsGenSetAlreadyPresent(int iWellNo, int iLayerNo, std::span<const int> arriAnalysisTP,
                                               std::shared_ptr<CGenSet>& genSet) const {
    for (const auto& set : GenSetList) {
        if (!set || set->iWellNo != iWellNo || set->iLayerNo != iLayerNo) continue;
        const std::span<const int> stored(set->arriAnalysisTP);
        if (stored.size() == arriAnalysisTP.size() &&
            std::equal(stored.begin(), stored.end(), arriAnalysisTP.begin())) {
            genSet = set;
            return true;
        }
    }
    return false;
}

// Compares pointers, so a copy of a listed graph is not found. A null graph is refused first; it
// would otherwise match an empty slot.
int CKorvaGlobalData::GetGraphIndex(const std::shared_ptr<GRAPH>& graph) const {
    if (!lpAnalysisPlots || !graph) return -1;
    const auto& graphs = lpAnalysisPlots->Graphs;
    auto it = std::find(graphs.begin(), graphs.end(), graph);
    return it == graphs.end() ? -1 : static_cast<int>(it - graphs.begin());
}

// A null window is refused first, because it would match the first plot that has no window.
int CKorvaGlobalData::GetGraphIndexbyWindow(const std::shared_ptr<CFrmMDIChildTemplate>& window) const {
    if (!lpAnalysisPlots || !window) return -1;
    const auto& graphs = lpAnalysisPlots->Graphs;
    for (std::size_t i = 0; i < graphs.size(); ++i)
        if (graphs[i] && graphs[i]->CobjFrmChildTemplate == window) return static_cast<int>(i);
    return -1;
}

// Finds the plot that belongs to the current analysis: type 1 by the pressure column of its data,
// other types by the number and values of the analysis periods. The first match in list order is
// returned.
std::shared_ptr<GRAPH> CKorvaGlobalData::GetGraphByType(int iPlotType) {
    if (!lpAnalysisPlots || iPlotType == 0 || iPlotType == -1) return nullptr;
    if (iPlotType == 1) {
        auto analysis = WellTPR(iCurrentWell, AnalysisTPRIndex(iCurrentWell));
        if (!analysis) return nullptr;
        for (const auto& g : lpAnalysisPlots->Graphs) {
            if (!g || g->iPlotType != 1 || g->iNoOfDataSets <= 0 || g->lpDataSets.empty()) continue;
            auto tpr = DatasetTPR(g->iWellNo, g->lpDataSets[0]);
            if (tpr && tpr->iPressureColumn == analysis->iPressureColumn) return g;
        }
        return nullptr;
    }
    // The comparison below reads this many elements from two arrays, so a count outside the limit
    // must be stopped here.
    if (iNoAnalysisTP < 0 || iNoAnalysisTP > kMaxPlotTestPeriods) return nullptr;
    const auto n = static_cast<std::size_t>(iNoAnalysisTP);
    for (const auto& g : lpAnalysisPlots->Graphs) {
        // Equal counts are required before values are compared; otherwise a selection of {4} would
        // match a plot of {4, 7}.
        if (!g || g->iPlotType != iPlotType || g->iNoofTestPeriod != iNoAnalysisTP) continue;
        if (std::equal(g->arriTestPeriod.begin(), g->arriTestPeriod.begin() + static_cast<std::ptrdiff_t>(n),
                       iAnalysisTP.begin()))
            return g;
    }
    return nullptr;
}

// Searches by explicit keys and returns the first match. Type 0 goes by the plotted column; the
// others need the same well and table number and then pass a test chosen by type. A type without a
// case below is never found.
std::shared_ptr<GRAPH> CKorvaGlobalData::GetGraphByType(int iPlotType, int iWell, int iTPR, int iColumn,
                                                        std::span<const int> arriTestPeriods) {
    if (!lpAnalysisPlots) return nullptr;
    std::shared_ptr<COL_DATA> column;
    // Type 0 turns iTPR and iColumn into the column object once, before the loop. The plot's own
    // table number and the test periods are not consulted for it.
    if (iPlotType == 0) {
        auto tpr = WellTPR(iWell, iTPR);
        if (!tpr || iColumn < 0 || iColumn >= static_cast<int>(tpr->lpColData.size())) return nullptr;
        column = tpr->lpColData[static_cast<std::size_t>(iColumn)];
        if (!column) return nullptr;
    }
    for (const auto& g : lpAnalysisPlots->Graphs) {
        if (!g || g->iPlotType != iPlotType || g->iWellNo != iWell) continue;
        if (iPlotType == 0) {
            if (g->lpDataSets.empty()) continue;
            const auto& cols = g->lpDataSets[0].lpPlotData;
            // The column must be plotted together with at least one other; a first data set of a
            // single column is passed over even if it is this one.
            if (cols.size() > 1 && std::find(cols.begin(), cols.end(), column) != cols.end()) return g;
            continue;
        }
        if (g->iTPRNo != iTPR) continue;
        const std::string& title = g->Title.szText;
        switch (iPlotType) {
            case 1:
                // The title tells the two kinds of type 1 plot apart: with bPDAAnalysisPlot set
                // only strPdaAnalPlot matches, otherwise every title but that one. Retitling a
                // plot therefore changes which search finds it.
                if (g->iPressureCol == iColumn && (bPDAAnalysisPlot ? title == strPdaAnalPlot : title != strPdaAnalPlot))
                    return g;
                break;
            case 2: case 3: case 4: case 5: case 6: case 7: case 8: {
                // Only the leading periods are compared: {3} finds a plot of {3, 0} and one of {3,
                // 4} alike, and an empty list accepts every plot.
                if (!StartsWith(g->arriTestPeriod, arriTestPeriods)) break;
                bool match;
                // The flags are tried in order, so the first one set decides. With none set, a
                // plot bearing one of the three special titles is excluded.
                if (bPDAAGRCPlot)
                    match = title == strPdaAGRC;
                else if (bPDA_AGRT_TC_Plot)
                    match = title == strPdaAgrtTC;
                else if (bPDA_AGRC_TC_Plot)
                    match = title == strPdaAgrcTC;
                else
                    match = title != strPdaAGRC && title != strPdaAgrtTC && title != strPdaAgrcTC;
                if (match) return g;
                break;
            }
            case 9:
                return g;
            case 10: case 11:
                // From here to type 13 the match also depends on the engine's current settings, so
                // the same arguments can find another plot once those change.
                if (g->bIsochronalTestType == bIsochronal) return g;
                break;
            case 12:
                if (g->iPLotType_IPR == iCurrentIPRPlot && g->iIPRGraphAnalysisType == iCurrentIPRAnalysisType) return g;
                break;
            case 13:
                if (g->iPLotType_IPR == iCurrentIPRPlot && g->iProdGraphAnalysisType == ProdForeData.siAnalysisType)
                    return g;
                break;
            default:
                break;
        }
    }
    return nullptr;
}

// When nothing matches, the null graph passes through GetGraphIndex and comes out as -1.
int CKorvaGlobalData::GetGraphIndexByType(int iPlotType) { return GetGraphIndex(GetGraphByType(iPlotType)); }

int CKorvaGlobalData::GetGraphIndexByType(int iPlotType, int iWell, int iTPR, int iColumn,
                                          std::span<const int> arriTestPeriods) {
    return GetGraphIndex(GetGraphByType(iPlotType, iWell, iTPR, iColumn, arriTestPeriods));
}

// Wraps the period in a list of one, so for types 2 to 8 only the first period of a plot is
// compared.
int CKorvaGlobalData::GetGraphIndexByType(int iPlotType, int iWell, int iTPR, int iColumn, int iTestPeriod) {
    const int one[1] = {iTestPeriod};
    return GetGraphIndexByType(iPlotType, iWell, iTPR, iColumn, std::span<const int>(one));
}

// Reads axis 3 of the first plot, the axis used for right-hand columns; without that plot the
// answer is kNoUnit.
int CKorvaGlobalData::GetRHDataPrepAxisType() const {
    auto graph = GraphAt(0);
    return graph ? graph->arrAXIS[3].iUnitID1 : kNoUnit;
}

// Starts at 1, so column 0 is never listed, and the announced count is bounded by the columns
// held. With 5 announced, 4 held and columns 0, 2 and 3 marked, the result is {2, 3}.
std::vector<int> CKorvaGlobalData::GetIndexesforPlot(const std::shared_ptr<TPR_DATA>& tpr) const {
    std::vector<int> out;
    if (!tpr) return out;
    const int n = std::min(tpr->iNoOfDataColumns, static_cast<int>(tpr->lpColData.size()));
    for (int i = 1; i < n; ++i) {
        const auto& col = tpr->lpColData[static_cast<std::size_t>(i)];
        if (col && (col->iPlotData & kColumnPlotted)) out.push_back(i);
    }
    return out;
}

}  // namespace korva
