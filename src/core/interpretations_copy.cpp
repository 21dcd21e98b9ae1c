// Saving the current analysis into an interpretation and loading an interpretation back: layer,
// lines, regimes, rules state, axes and the plot that the interpretation belongs to.
#include <algorithm>
#include <array>
#include <thread>

#include "core/CKorvaGlobalData.h"
#include "core/command_failure.h"
#include "core/KorvaneEvent.h"
#include "core/interpretations_util.h"
#include "platform/forms/dialog_presenter.h"
#include "platform/plot/CFrmMDIChildTemplate.h"

namespace korva {

namespace {

// Copies min(n, both sizes) elements of a rules-state row.
void CopyRow(const std::vector<int>& src, std::vector<int>& dst) {
    // Neither row is resized: with 5 values in the source and 3 in the destination the first 3 are
    // copied, and in the opposite case the destination keeps its last 2.
    const std::size_t n = std::min(src.size(), dst.size());
    std::copy_n(src.begin(), n, dst.begin());
}

// Works within the sizes the destination already has, row by row, so the destination must be
// dimensioned beforehand. Saving and loading both use it; CopyInterpretation instead assigns the
// whole rules record and takes over its sizes.
void CopyRulesState(const RULES_DATA& src, RULES_DATA& dst) {
    for (std::size_t s = 0; s < std::min(src.Lines.size(), dst.Lines.size()); ++s) CopyRow(src.Lines[s], dst.Lines[s]);
    for (std::size_t s = 0; s < std::min(src.Marks.size(), dst.Marks.size()); ++s) CopyRow(src.Marks[s], dst.Marks[s]);
    CopyRow(src.Regimes, dst.Regimes);
}

// The variable-skin table of well w: sized to the source's entry count and filled entry by entry.
void CopySkinTableOf(const LAYER& src, LAYER& dst, int w) {
    // A well without a table in the source leaves the destination as it is, its old table
    // included.
    if (w < 0 || w >= static_cast<int>(src.SkinTable.size())) return;
    // The list grows before the reference d is taken, because a resize may move the tables and
    // would leave an earlier reference dangling.
    if (static_cast<int>(dst.SkinTable.size()) <= w) dst.SkinTable.resize(static_cast<std::size_t>(w) + 1);
    const SKINTABLE& s = src.SkinTable[static_cast<std::size_t>(w)];
    SKINTABLE& d = dst.SkinTable[static_cast<std::size_t>(w)];
    // The row count is the smallest of the recorded count and the four column lengths, so no copy
    // below reads past a column. A count of 6 with only 4 Darcy skin values gives 4 rows; a
    // negative count gives 0.
    const std::size_t n = std::min({static_cast<std::size_t>(std::max(s.iNoInTable, 0)), s.lpTime.size(),
                                    s.lpDarcySkin.size(), s.lpNonDarcySkin.size(), s.lpWellboreStorage.size()});
    d = SKINTABLE{};  // the old table is released first
    // The four columns need room for n entries after this call: the copies below write over
    // existing elements and do not lengthen a column.
    d.InitializeSkinTable(static_cast<int>(n));
    std::copy_n(s.lpTime.begin(), n, d.lpTime.begin());
    std::copy_n(s.lpDarcySkin.begin(), n, d.lpDarcySkin.begin());
    std::copy_n(s.lpNonDarcySkin.begin(), n, d.lpNonDarcySkin.begin());
    std::copy_n(s.lpWellboreStorage.begin(), n, d.lpWellboreStorage.begin());
    d.iNoInTable = static_cast<int>(n);
}

// Shared by saving and loading, so that both directions carry the same eight fluid values; a value
// added here travels both ways. Other fields of the destination's OilPVT and GasPVT are left
// alone.
void CopyPVTValues(const LAYER& src, LAYER& dst) {
    dst.OilPVT.fOilFVF = src.OilPVT.fOilFVF;
    dst.OilPVT.fGasFVF = src.OilPVT.fGasFVF;
    dst.GasPVT.fGasFVF = src.GasPVT.fGasFVF;
    dst.GasPVT.fInitZFactor = src.GasPVT.fInitZFactor;
    dst.OilPVT.fOilViscosity = src.OilPVT.fOilViscosity;
    dst.GasPVT.fGasViscosity = src.GasPVT.fGasViscosity;
    dst.OilPVT.fSystemCompress = src.OilPVT.fSystemCompress;
    dst.GasPVT.fSystemCompress = src.GasPVT.fSystemCompress;
}

// An index outside the list reads as 0.0, which also covers a current well of -1 and a list
// shorter than the number of layers asked for: index 3 in a list of 3 gives 0.0.
double ValueAt(const std::vector<double>& v, int i) {
    return (i >= 0 && i < static_cast<int>(v.size())) ? v[static_cast<std::size_t>(i)] : 0.0;
}

// The writing counterpart of ValueAt: a value for an index the list does not have is dropped, and
// the list is not lengthened.
void SetAt(std::vector<double>& v, int i, double value) {
    if (i >= 0 && i < static_cast<int>(v.size())) v[static_cast<std::size_t>(i)] = value;
}

// Every per-plot list of an interpretation gets one entry per plot.
void EnsurePlotEntries(INTERPRETATION& p, std::size_t nPlots) {
    // The lists only grow, and what they hold stays: with 2 entries and 4 plots, entries 2 and 3
    // are added with default values. The line counts come first, so if a later resize throws, the
    // counts can be longer than the lists after them.
    if (p.iNoOfLinesArray.size() < nPlots) p.iNoOfLinesArray.resize(nPlots, 0);
    if (p.lpLineData.size() < nPlots) p.lpLineData.resize(nPlots);
    if (p.xAxis.size() < nPlots) p.xAxis.resize(nPlots);
    if (p.yAxis.size() < nPlots) p.yAxis.resize(nPlots);
    if (p.rAxis.size() < nPlots) p.rAxis.resize(nPlots);
    if (p.bScalesSet.size() < nPlots) p.bScalesSet.resize(nPlots, false);
    if (p.lpQMatchTestTPRs.size() < nPlots) p.lpQMatchTestTPRs.resize(nPlots);
}

// Drops the last n entries of every per-plot list of every interpretation.
void DropLastPlotEntries(std::vector<std::vector<INTERPRETATION>>& table, std::size_t n) {
    // Each list is tested by itself, since the lists of one interpretation may differ in length
    // and pop_back on an empty vector is undefined.
    for (auto& row : table)
        for (auto& p : row)
            for (std::size_t k = 0; k < n; ++k) {
                if (!p.iNoOfLinesArray.empty()) p.iNoOfLinesArray.pop_back();
                if (!p.lpLineData.empty()) p.lpLineData.pop_back();
                if (!p.xAxis.empty()) p.xAxis.pop_back();
                if (!p.yAxis.empty()) p.yAxis.pop_back();
                if (!p.rAxis.empty()) p.rAxis.pop_back();
                if (!p.bScalesSet.empty()) p.bScalesSet.pop_back();
                if (!p.lpQMatchTestTPRs.empty()) p.lpQMatchTestTPRs.pop_back();
            }
}

}  // namespace

// ---------------------------------------------------------------- layer

void CKorvaGlobalData::CopyRockParams(const LAYER_ROCK_PROP& RockPropsrc, LAYER_ROCK_PROP& RockPropdest) {
    RockPropdest = RockPropsrc;  // per-well arrays are values: the destination keeps its own
}

void CKorvaGlobalData::CopyCompletionParams(const COMPLETION& CompletionPropsrc, COMPLETION& CompletionPropdest) {
    CompletionPropdest = CompletionPropsrc;
}

// Besides its arguments this reads the engine's current layer, current well and variable-skin
// flag, so these must already belong to the analysis being saved. CopyInterpretationToLayerParams
// is the mirror image, and a field added to one is needed in the other.
void CKorvaGlobalData::CopyLayerParamsToInterpretation(const LAYER& lpLayer, INTERPRETATION& pInterp) {
    LAYER& dst = pInterp.lpLayer;
    dst.ResModel.iModelType = lpLayer.ResModel.iModelType;
    CopyRockParams(lpLayer.RockProp, dst.RockProp);
    CopyCompletionParams(lpLayer.Completion, dst.Completion);
    // For the commingled layer the permeability and skins of the contributing layers are held in
    // the reservoir's real layers, not in the layer passed in, so they are gathered separately.
    if (iCurrentLayer == kCommingledLayer) {
        if (pInterp.fKCommingled.size() < kInterpCommingled) pInterp.fKCommingled.resize(kInterpCommingled, 0.0);
        if (pInterp.fSCommingled.size() < kInterpCommingled) pInterp.fSCommingled.resize(kInterpCommingled, 0.0);
        if (pInterp.fNDSCommingled.size() < kInterpCommingled) pInterp.fNDSCommingled.resize(kInterpCommingled, 0.0);
        int k = 0;
        const int nLayers = std::min({Reservoir.iNoOfLayers, kMaxRealLayers, static_cast<int>(Reservoir.lpLayers.size())});
        for (int l = 0; l < nLayers && k < kInterpCommingled; ++l) {
            const LAYER& real = Reservoir.lpLayers[static_cast<std::size_t>(l)];
            // Inactive layers take no place in the lists: with layers 0 and 2 active and layer 1
            // not, layer 0 goes to entry 0 and layer 2 to entry 1.
            if (!real.bCommingleActive) continue;
            const auto kk = static_cast<std::size_t>(k++);
            pInterp.fKCommingled[kk] = real.RockProp.fRadialPerm;
            pInterp.fSCommingled[kk] = ValueAt(real.Completion.fDarcySkin, iCurrentWell);
            pInterp.fNDSCommingled[kk] = ValueAt(real.RockProp.fNonDarcySkin, iCurrentWell);
        }
    }
    CopyPVTValues(lpLayer, dst);
    dst.BoundGeom = lpLayer.BoundGeom;
    dst.dCustomerParameters = lpLayer.dCustomerParameters;
    dst.iNoOfCustomerParameters = lpLayer.iNoOfCustomerParameters;
    pInterp.bUseVariableSkin = bgUseVariableSkin;
    if (pInterp.bUseVariableSkin) CopySkinTableOf(lpLayer, dst, iCurrentWell);
}

// Writes more than the layer passed in: for the commingled layer the real layers of the reservoir
// change too, and the engine's variable-skin flag takes the interpretation's value.
void CKorvaGlobalData::CopyInterpretationToLayerParams(LAYER& lpLayer, const INTERPRETATION& pInterp) {
    const LAYER& src = pInterp.lpLayer;
    lpLayer.ResModel.iModelType = src.ResModel.iModelType;
    CopyRockParams(src.RockProp, lpLayer.RockProp);
    CopyCompletionParams(src.Completion, lpLayer.Completion);
    if (iCurrentLayer == kCommingledLayer) {
        int k = 0;
        const int nLayers = std::min({Reservoir.iNoOfLayers, kMaxRealLayers, static_cast<int>(Reservoir.lpLayers.size())});
        for (int l = 0; l < nLayers && k < kInterpCommingled; ++l) {
            LAYER& real = Reservoir.lpLayers[static_cast<std::size_t>(l)];
            // Entries are matched by their order among the active layers, not by layer number. The
            // values return to the layers they came from only if the same layers are active as at
            // the save.
            if (!real.bCommingleActive) continue;
            const int kk = k++;
            real.RockProp.fRadialPerm = ValueAt(pInterp.fKCommingled, kk);
            SetAt(real.Completion.fDarcySkin, iCurrentWell, ValueAt(pInterp.fSCommingled, kk));
            SetAt(real.RockProp.fNonDarcySkin, iCurrentWell, ValueAt(pInterp.fNDSCommingled, kk));
        }
    }
    CopyPVTValues(src, lpLayer);
    lpLayer.BoundGeom = src.BoundGeom;
    // Assigned whole, so the list takes the interpretation's length; CopyValues, used between
    // interpretations, would keep a longer tail.
    lpLayer.dCustomerParameters = src.dCustomerParameters;
    lpLayer.iNoOfCustomerParameters = src.iNoOfCustomerParameters;
    bgUseVariableSkin = pInterp.bUseVariableSkin;
    // Tests the flag just set, so the table is replaced only for an interpretation that uses
    // variable skin; otherwise the layer keeps the table it has.
    if (bgUseVariableSkin) CopySkinTableOf(src, lpLayer, iCurrentWell);
}

// ---------------------------------------------------------------- lines, regimes, rules state, axes

void CKorvaGlobalData::CopyLinesAndRegimesToInterpretation(const GRSTRUCT& plots,
                                                           const std::vector<FLOW_REGIME>& lpRegimes,
                                                           int iNoOfFlowRegimes, const RULES_DATA& lpRulesData,
                                                           INTERPRETATION& pInterp) {
    // Comes first because the loop indexes the lists by plot number, and the interpretation may
    // date from a time with fewer plots.
    EnsurePlotEntries(pInterp, plots.Graphs.size());
    for (std::size_t i = 0; i < plots.Graphs.size(); ++i) {
        const auto& g = plots.Graphs[i];
        // A missing plot saves 0 lines. Otherwise the count is limited by the records held and by
        // the plot limit: 7 lines announced with 4 records saves 4.
        const int n = g ? std::clamp(std::min(g->iNoOfLines, static_cast<int>(g->lpLineData.size())), 0, kMaxPlotLines)
                        : 0;
        pInterp.iNoOfLinesArray[i] = n;
        if (n > 0) {
            auto& lines = pInterp.lpLineData[i];
            // The list is always given its full length and not cut to n, so records past n may be
            // left from an earlier save; iNoOfLinesArray tells how many are valid.
            if (lines.size() < static_cast<std::size_t>(kMaxPlotLines)) lines.resize(kMaxPlotLines);
            std::copy_n(g->lpLineData.begin(), n, lines.begin());
        }
    }
    // An interpretation has room for ten regimes; more are not kept.
    int nRegimes = std::clamp(iNoOfFlowRegimes, 0, kInterpRegimes);
    if (nRegimes > 0 && !lpRegimes.empty()) {
        nRegimes = std::min<int>(nRegimes, static_cast<int>(lpRegimes.size()));
        if (pInterp.lpRegimes.size() < static_cast<std::size_t>(kInterpRegimes)) pInterp.lpRegimes.resize(kInterpRegimes);
        std::copy_n(lpRegimes.begin(), nRegimes, pInterp.lpRegimes.begin());
    }
    pInterp.iNoOfRegimes = nRegimes;
    CopyRulesState(lpRulesData, pInterp.RulesData);
}

void CKorvaGlobalData::CopyInterpretationToLinesAndRegimes(GRSTRUCT& plots, std::vector<FLOW_REGIME>& lpRegimes,
                                                           int& iNoOfFlowRegimes, RULES_DATA& lpRulesData,
                                                           const INTERPRETATION& pInterp) {
    // Plots added since the interpretation was saved lie past this count and keep the lines they
    // show.
    const std::size_t nPlots = std::min(plots.Graphs.size(), pInterp.iNoOfLinesArray.size());
    for (std::size_t i = 0; i < nPlots; ++i) {
        const auto& g = plots.Graphs[i];
        if (!g) continue;
        const std::size_t held = i < pInterp.lpLineData.size() ? pInterp.lpLineData[i].size() : 0;
        // Limiting n to the records held keeps begin() + n inside the list for the assign below: a
        // count of 5 over 3 records loads 3, and a missing list gives 0.
        const int n = std::clamp(std::min<int>(pInterp.iNoOfLinesArray[i], static_cast<int>(held)), 0, kMaxPlotLines);
        g->iNoOfLines = n;
        // A plot without lines holds no line records; nor does one the interpretation holds no
        // line list for (a save that stopped part way grows the counts before the lists).
        if (i < pInterp.lpLineData.size())
            g->lpLineData.assign(pInterp.lpLineData[i].begin(), pInterp.lpLineData[i].begin() + n);
        else
            g->lpLineData.clear();
    }
    const int nRegimes = std::clamp(std::min<int>(pInterp.iNoOfRegimes, static_cast<int>(pInterp.lpRegimes.size())), 0,
                                    kInterpRegimes);
    // With no regimes saved the list itself is not emptied; the count of 0 set next is what tells
    // readers that none is valid.
    if (nRegimes > 0) lpRegimes.assign(pInterp.lpRegimes.begin(), pInterp.lpRegimes.begin() + nRegimes);
    iNoOfFlowRegimes = nRegimes;
    CopyRulesState(pInterp.RulesData, lpRulesData);
}

void CKorvaGlobalData::CopyAxesToInterpretation(const GRSTRUCT& plots, INTERPRETATION& pInterp) {
    EnsurePlotEntries(pInterp, plots.Graphs.size());
    for (std::size_t i = 0; i < plots.Graphs.size(); ++i) {
        const auto& g = plots.Graphs[i];
        if (!g) continue;
        // The axes sit at positions 0, 1 and 3 of arrAXIS; position 2 is not part of an
        // interpretation. CopyInterpretationToAxes must use the same positions.
        pInterp.xAxis[i] = g->arrAXIS[0];
        pInterp.yAxis[i] = g->arrAXIS[1];
        pInterp.rAxis[i] = g->arrAXIS[3];
        // The flag is only switched on here: a plot without data sets leaves an earlier true in
        // place.
        if (g->iNoOfDataSets > 0) pInterp.bScalesSet[i] = true;
    }
}

// The interpretation is const and cannot be given missing entries, so the loop stops at the
// shortest list; later plots keep their own axes.
void CKorvaGlobalData::CopyInterpretationToAxes(GRSTRUCT& plots, const INTERPRETATION& pInterp) {
    const std::size_t n = std::min({plots.Graphs.size(), pInterp.xAxis.size(), pInterp.yAxis.size(),
                                    pInterp.rAxis.size(), pInterp.bScalesSet.size()});
    for (std::size_t i = 0; i < n; ++i) {
        const auto& g = plots.Graphs[i];
        if (!g) continue;
        g->arrAXIS[0] = pInterp.xAxis[i];
        g->arrAXIS[1] = pInterp.yAxis[i];
        g->arrAXIS[3] = pInterp.rAxis[i];
        g->bScalesSet = pInterp.bScalesSet[i] ? 1 : 0;
    }
}

// ---------------------------------------------------------------- save and load

void CKorvaGlobalData::CopyCurrentDataToInterpretation(const WELL& lpWell, const LAYER& lpLayer,
                                                       GRSTRUCT& plots, const std::vector<FLOW_REGIME>& lpRegimes,
                                                       int iNoOfFlowRegimes, const RULES_TABLE2& lpAnalysisMethodList,
                                                       RULES_DATA& lpRulesData, INTERPRETATION& pInterp) try {
    // The regression worker saves through here too: its copy runs on the user-interface thread,
    // through the presenter, so that it never meets a paint of the records it reads. On that
    // thread the copy runs directly: a host whose Invoke posts to its own queue and waits would
    // wait for itself. A copy that fails is reported there; nothing of it reaches the worker.
    const auto copy = [&]() noexcept {
        // The lambda is noexcept, so an exception leaving it would end the program; this inner try
        // turns a failed copy into a report. It also holds the arguments by reference, so they
        // must stay alive until the copy has run.
        try {
            CopyWellParamsToInterpretation(lpWell, pInterp);
            CopyLayerParamsToInterpretation(lpLayer, pInterp);
            CopyLinesAndRegimesToInterpretation(plots, lpRegimes, iNoOfFlowRegimes, lpRulesData, pInterp);
            CopyAxesToInterpretation(plots, pInterp);
            CopyAnalysisMethodsList(pInterp.lpAnalysisMethodsList, lpAnalysisMethodList);
            // Quick-match data comes from the current plot alone; without one, this step leaves
            // what the interpretation already holds.
            if (!plots.Graphs.empty())
                if (auto graph = CurrentGraph()) CopyQuickMatchToInterpretation(graph->QMControl, pInterp);
            pInterp.iTP = iAnalysisTP[0];
            pInterp.iPlot = iCurrentPlot;
            pInterp.iBlockType = iBlockType;
            pInterp.iNoAnalysisTP = iNoAnalysisTP;
            pInterp.iGenBoundType = iGenBoundType;
            // Switched on when a model is chosen, never off: saving an analysis without a model
            // leaves the flag as it was.
            if (lpLayer.ResModel.iModelType > 0) bListDefined = true;
        } catch (const std::exception& x) {
            ReportCommandFailure(*this, x);
        }
    };
    if (std::this_thread::get_id() == idUserInterfaceThread)
        copy();
    else
        forms::Invoke(copy);
} catch (const std::exception& x) {
    // On a worker (the call could not be handed over) only the message: no engine field is set there.
    if (std::this_thread::get_id() == idUserInterfaceThread)
        ReportCommandFailure(*this, x);
    else
        ReportCommandFailure(objKorUtils.get(), x);
}

// Runs in a fixed order: the test periods are checked, the plot is found or made, the plot and its
// generated data are initialised, and only then are the saved records copied over. The
// interpretation is not const because a newly made plot becomes its plot and receives its axes.
void CKorvaGlobalData::CopyInterpretationToCurrentData(WELL& lpWell, LAYER& lpLayer, GRSTRUCT& plots,
                                                       std::vector<FLOW_REGIME>& lpRegimes, int& iNoOfFlowRegimes,
                                                       RULES_TABLE2& lpAnalysisMethodList, RULES_DATA& lpRulesData,
                                                       INTERPRETATION& pInterp, bool bAuto) try {
    if (!bHostCommandAllowed()) return;  // a partial engine lacks the records a switch rebuilds
    // What the switch changes before its checks: brought back when a check fails, so that a
    // refused switch leaves the analysis as it was.
    const int savedBlockType = iBlockType;
    const auto savedAnalysisTP = iAnalysisTP;
    const int savedNoAnalysisTP = iNoAnalysisTP;
    const int savedGenBoundType = iGenBoundType;
    auto refuse = [&] {
        iBlockType = savedBlockType;
        iAnalysisTP = savedAnalysisTP;
        iNoAnalysisTP = savedNoAnalysisTP;
        iGenBoundType = savedGenBoundType;
    };

    // The check takes only bAuto, so the values it is to judge must already stand in the engine's
    // fields.
    iBlockType = pInterp.iBlockType;
    iAnalysisTP[0] = pInterp.iTP;
    iNoAnalysisTP = pInterp.iNoAnalysisTP;
    iGenBoundType = pInterp.iGenBoundType;
    if (!bValidateTPRforAnalysis(bAuto)) return refuse();

    // Plot selection. The analysed test periods of an interpretation of plot types 2 to 8 are
    // taken and checked before any plot is made or made current.
    bool bNewPlot = false;
    int iFoundPlot = -1;
    bool bSelect = false;
    int iPlot = pInterp.iPlot;
    int t = 0;
    const int nPlots = lpAnalysisPlots ? static_cast<int>(lpAnalysisPlots->Graphs.size()) : 0;
    if (nPlots > 0 && iPlot > -1) {
        // The interpretation may point past the end of the list, such as plot 4 where only 3 are
        // left; the plot of type 1 then stands in. If there is none either, the next test skips
        // the selection.
        if (iPlot >= nPlots) iPlot = GetGraphIndexByType(1);
        if (iPlot >= 0 && GraphAt(iPlot)) {
            bSelect = true;
            t = GraphAt(iPlot)->iPlotType;
            if (t >= 2 && t <= 8) {
                iNoAnalysisTP = pInterp.iNoAnalysisTP;
                // The shorter of the two lists sets the number copied; periods past it keep their
                // values. The first entry replaces the iTP set above.
                const std::size_t n = std::min(iAnalysisTP.size(), pInterp.iAnalysisTPsSelected.size());
                std::copy_n(pInterp.iAnalysisTPsSelected.begin(), n, iAnalysisTP.begin());
            }
        }
    }
    // Checked again because the selected test periods may have replaced the ones checked before.
    // This is the last point of refusal, still ahead of any change to the plots.
    if (!bValidateTPRforAnalysis(bAuto)) return refuse();

    if (bSelect) {
        auto& graphs = lpAnalysisPlots->Graphs;
        const int r = AnalysisTPRIndex(iCurrentWell);
        auto analysis = WellTPR(iCurrentWell, r);
        const int column = analysis ? analysis->iPressureColumn : 0;
        // Looks for a plot by type, well, test, pressure column and analysed periods, not by
        // number. Plot iPlot can therefore be there while exists is false, for example when it was
        // drawn for other periods, and a plot is then made.
        const bool exists = GetGraphByType(t, iCurrentWell, r, column, iAnalysisTP) != nullptr;
        const bool dualSwitch = bDualBRMMode && bSwitchTab;
        // Keeps the copy into arriTestPeriod within the array, whatever count the interpretation
        // carries.
        const int nTP = std::clamp(iNoAnalysisTP, 0, kMaxPlotTestPeriods);

        // Appends a plot of type t, gives the interpretation's axes of plot iPlot to it and makes it current.
        auto appendPlot = [&](bool bForecast) {
            const int idx = AddNewGraph(t, iCurrentWell);
            // Nothing has been changed yet when no plot could be made: the current plot and the
            // interpretation's plot stay as they were.
            if (idx < 0) return false;
            iCurrentPlot = idx;
            auto g = GraphAt(idx);
            if (bForecast) {
                g->iNoofTestPeriod = nTP;
                std::copy_n(iAnalysisTP.begin(), nTP, g->arriTestPeriod.begin());
            }
            // The new plot's number may lie past the interpretation's lists: with 3 plots before,
            // the new one is number 3 and the lists must hold 4 entries before they are written at
            // that index.
            EnsurePlotEntries(pInterp, graphs.size());
            const auto from = static_cast<std::size_t>(iPlot), to = static_cast<std::size_t>(idx);
            // CopyInterpretationToAxes later reads the entry of the new plot, so without these
            // copies it would appear with default axes.
            pInterp.xAxis[to] = pInterp.xAxis[from];
            pInterp.yAxis[to] = pInterp.yAxis[from];
            pInterp.rAxis[to] = pInterp.rAxis[from];
            pInterp.bScalesSet[to] = pInterp.bScalesSet[from];
            iPlot = idx;
            pInterp.iPlot = idx;
            g->iNoofTestPeriod = nTP;
            return true;
        };

        if (t == 1 || t == 13) {
            if (t == 13) GraphAt(iPlot)->iPLotType_IPR = 0;
            int first = -1;
            for (int i = 0; i < static_cast<int>(graphs.size()) && first < 0; ++i)
                if (graphs[static_cast<std::size_t>(i)] && graphs[static_cast<std::size_t>(i)]->iPlotType == 1) first = i;
            // Replacing takes all three: the dual-mode tab switch, no matching plot, and a plot of
            // type 1 to replace. If one is lacking, a plot is appended or the matching one is
            // used.
            if (dualSwitch && !exists && first >= 0) {
                // The DST plot is replaced in its place: the list keeps its length, and every
                // interpretation keeps one entry per plot.
                auto& old = graphs[static_cast<std::size_t>(first)];
                if (old->CobjFrmChildTemplate) {
                    // The old plot's window is hidden and let go before its place is taken over.
                    old->CobjFrmChildTemplate->Visible = false;
                    old->CobjFrmChildTemplate.reset();
                }
                const int idx = AddNewGraph(1, iCurrentWell);
                if (idx >= 0) {
                    // The place is indexed anew and not reached through old, since adding a plot
                    // may have moved the elements of the list. With first = 1 and 4 plots, the new
                    // plot is made as number 4, moved to 1, and the list is cut back to 4.
                    graphs[static_cast<std::size_t>(first)] = graphs[static_cast<std::size_t>(idx)];
                    graphs.pop_back();
                    DropLastPlotEntries(gInterpretation, 1);
                    // Generated sets tied to the new plot follow its move, otherwise they would
                    // point past the end of the list: in the example above, 4 becomes 1.
                    for (auto& set : GenSetList)
                        if (set && set->iPlot == idx) set->iPlot = first;
                    iCurrentPlot = first;
                }
            } else if (!exists) {
                bNewPlot = appendPlot(t == 13);
            } else {
                iCurrentPlot = iPlot;
                // Remembered for the tree update at the end; it stays -1 when a plot was made
                // instead.
                iFoundPlot = iPlot;
            }
        } else if (t >= 2 && t <= 8) {
            if (!exists) {
                const bool made = appendPlot(false);
                // In the dual-mode tab switch the plot is made but not reported as new, so no tree
                // node is added for it below.
                bNewPlot = made && !dualSwitch;
            } else {
                iCurrentPlot = iPlot;
                iFoundPlot = iPlot;
            }
        }
    }

    bInitialiseGenerate(false, lpOtherGenerateSet);
    std::shared_ptr<CGenSet> genSet;
    // Looked up only now, because the search uses the analysed periods, which the selection above
    // may have changed. The added test of the pointer lets the code below use genSet wherever
    // bGenSet is true.
    const bool bGenSet = bIsGenSetAlreadyPresent(iCurrentWell, iCurrentLayer, iAnalysisTP, genSet) && genSet;
    if (bGenSet) bInitGenSet(genSet->lpOtherGenerateSet);

    if (auto graph = CurrentGraph()) {
        InitialiseAnalysisPlot(graph->iPlotType);
        bgDontInitialiseQM = false;
        CopyInterpretationToQuickMatch(graph->QMControl, pInterp);
        DisplaySimulatedData(-1);
    }
    if (bGenSet && lpOtherGenerateSet.iNoOfPoints > 0) {
        bBackupGenerate(lpOtherGenerateSet, genSet->lpOtherGenerateSet);
        bBackupGenerate(lpBackupGenerateSet, genSet->lpBackupGenerateSet);
    }

    // The saved records are copied after the plot has been set up, so that the interpretation's
    // layer values, lines and axes have the last word over what the set-up wrote.
    CopyInterpretationToWellParams(lpWell, pInterp);
    CopyInterpretationToLayerParams(lpLayer, pInterp);
    CopyInterpretationToLinesAndRegimes(plots, lpRegimes, iNoOfFlowRegimes, lpRulesData, pInterp);
    CopyAnalysisMethodsList(lpAnalysisMethodList, pInterp.lpAnalysisMethodsList);
    CopyInterpretationToAxes(plots, pInterp);
    if (pInterp.lpLayer.ResModel.iModelType > 0) bListDefined = true;

    // Tree nodes of the plot shown.
    const bool bManyInterps = iCurrentLayer >= 0 && iCurrentLayer < static_cast<int>(igNumInterpretations.size()) &&
                              igNumInterpretations[static_cast<std::size_t>(iCurrentLayer)] > 1;
    if (bNewPlot) {
        auto current = CurrentGraph();
        // The old node is removed before the new one is added, and only if the layer has several
        // interpretations and the plot's current one differs from the previous; the new node is
        // added in any case.
        if (bKorFileRead && !bDualBRMMode && bManyInterps && current && iPrevInterp != current->iCurrentInterpretation) {
            EventArgs e;
            KorvaneEvent::RaiseDeleteGraphNodeInTreeViewEvent(this, &e);
        }
        NewGraphInfoEventArgs e(iCurrentPlot);
        KorvaneEvent::RaiseAddGraphNodeInTreeViewEvent(this, &e);
    } else if (!bDualBRMMode && iFoundPlot >= 0 && bManyInterps) {
        auto found = GraphAt(iFoundPlot);
        // For a plot that was already there, removal and addition go together; if the
        // interpretation is unchanged, neither event is raised and the tree stays as it is.
        if (found && iPrevInterp != found->iCurrentInterpretation) {
            EventArgs d;
            KorvaneEvent::RaiseDeleteGraphNodeInTreeViewEvent(this, &d);
            NewGraphInfoEventArgs e(iFoundPlot);
            KorvaneEvent::RaiseAddGraphNodeInTreeViewEvent(this, &e);
        }
    }
} catch (const std::exception& x) {
    ReportCommandFailure(*this, x);
}

}  // namespace korva
