// The quick-match state of an interpretation: the current run (slot 0) and up to four earlier
// runs, with their trace tables, generated sets and model parameters.
#include <algorithm>

#include "core/CKorvaGlobalData.h"
#include "core/interpretations_util.h"

namespace korva {

namespace {

// Point count, pivot, reference values and new time, pressure and rate arrays of `length`
// entries holding the points of the source (zeros where the source has none).
void CopyGenPoints(const GEN_DATA& src, GEN_DATA& dst, std::size_t minLength) {
    // The scalars are copied and the three arrays cleared before the early return, so a source
    // without points leaves no old entries behind, and minLength is then ignored. Source and
    // destination must be different records, because clearing the one would empty the other.
    dst.iNoOfPoints = src.iNoOfPoints;
    dst.iPivot = src.iPivot;
    dst.dP0 = src.dP0;
    dst.dT0 = src.dT0;
    dst.dTime.clear();
    dst.dPressure.clear();
    dst.dRate.clear();
    if (src.iNoOfPoints <= 0) return;
    const auto n = static_cast<std::size_t>(src.iNoOfPoints);
    // minLength only ever enlarges the arrays: 50 points with a minimum of 10101 give 10101
    // entries, the first 50 copied and the rest zero.
    const std::size_t length = std::max(n, minLength);
    for (auto [from, to] : {std::pair{&src.dTime, &dst.dTime}, std::pair{&src.dPressure, &dst.dPressure},
                            std::pair{&src.dRate, &dst.dRate}}) {
        to->assign(length, 0.0);
        // A source array shorter than its point count is read only up to its own size; the entries
        // after it keep the zero from assign.
        std::copy_n(from->begin(), std::min(n, from->size()), to->begin());
    }
}

// Grows the per-run arrays and never shrinks them, so runs already stored stay, and any slot
// number below kNoOfQMSlots can be indexed afterwards.
void EnsureSlots(QM_CONTROL& c) {
    if (c.lpTPR.size() < static_cast<std::size_t>(kNoOfQMSlots)) c.lpTPR.resize(kNoOfQMSlots);
    if (c.lpGenSet.size() < static_cast<std::size_t>(kNoOfQMSlots)) c.lpGenSet.resize(kNoOfQMSlots);
    if (c.lpGenerateParameters.size() < static_cast<std::size_t>(kNoOfQMSlots))
        c.lpGenerateParameters.resize(kNoOfQMSlots);
}

// lpQMatchTestTPRs is indexed by plot first and slot second; only the plot dimension grows here.
// Passing 0 plots leaves the traces as they are and just makes room for the sets and parameters.
void EnsureSlots(INTERPRETATION& p, std::size_t nPlots) {
    if (p.lpQMatchTestTPRs.size() < nPlots) p.lpQMatchTestTPRs.resize(nPlots);
    if (p.GenSet.size() < static_cast<std::size_t>(kNoOfQMSlots)) p.GenSet.resize(kNoOfQMSlots);
    if (p.GenerateParameters.size() < static_cast<std::size_t>(kNoOfQMSlots)) p.GenerateParameters.resize(kNoOfQMSlots);
}

}  // namespace

// The table is built in a local pointer and handed to dst only at the end, so a failure leaves dst
// as it was. The final move does not pass the old dst table to bDestroyTPR, so the callers here
// release it first.
bool CKorvaGlobalData::bCopyTraceTable(TPR_DATA& src, std::shared_ptr<TPR_DATA>& dst, bool bWithType) {
    std::shared_ptr<TPR_DATA> copy;
    if (!bCreateTPR(copy, src.lNoOfDataRows, src.iNoOfDataColumns, true) || !copy) return false;
    if (!bCopyTPR(src, *copy)) {
        bDestroyTPR(copy);
        return false;
    }
    const std::size_t n = std::min(src.lpColData.size(), copy->lpColData.size());
    // The loop starts at column 1, so column 0 keeps what bCopyTPR gave it. The data type is
    // carried over only when the caller asks for it.
    for (std::size_t c = 1; c < n; ++c) {
        if (!src.lpColData[c] || !copy->lpColData[c]) continue;
        copy->lpColData[c]->iPlotData = src.lpColData[c]->iPlotData;
        copy->lpColData[c]->szDataName = src.lpColData[c]->szDataName;
        if (bWithType) copy->lpColData[c]->iDataType = src.lpColData[c]->iDataType;
    }
    dst = std::move(copy);
    return true;
}

void CKorvaGlobalData::CopyTPREx(const std::shared_ptr<TPR_DATA>& lpTPR, std::shared_ptr<TPR_DATA>& ppDestTPR) {
    // Copying a table onto itself must stop here, since the release below would destroy the source
    // before it is read.
    if (lpTPR && lpTPR == ppDestTPR) return;
    // The table the destination held is released, paging files included.
    if (ppDestTPR) bDestroyTPR(ppDestTPR);
    ppDestTPR.reset();
    if (!lpTPR) return;
    // The result is not passed on. As the destination was reset above, a failed copy shows up as
    // an empty pointer.
    bCopyTraceTable(*lpTPR, ppDestTPR, false);
}

// Assigning a fresh record first drops everything the set held, so InitializeGenerateData does not
// work on top of old values.
void CKorvaGlobalData::bInitGenSet(GEN_DATA& genSet) {
    genSet = GEN_DATA{};
    genSet.InitializeGenerateData();
}

// ---------------------------------------------------------------- saving

void CKorvaGlobalData::CopyCurrentQMToInterpretation(INTERPRETATION& pInterp) {
    // Without a plot list nPlots is 0; every index then fails the range tests below, and only the
    // parameters and generated points are saved.
    const std::size_t nPlots = lpAnalysisPlots ? lpAnalysisPlots->Graphs.size() : 0;
    EnsureSlots(pInterp, nPlots);
    const GEN_MODEL_DATA* params = &lpCurrentGenerateParameters;
    if (bBRMDualModeTest) {
        // In dual mode the parameters come from the interpretation chosen for the current layer.
        // Only 0 and 1 are accepted; with any other value params is null and the parameters
        // already in slot 0 stay.
        const int k = (iCurrentLayer >= 0 && iCurrentLayer < static_cast<int>(igCurrentInterpretation.size()))
                          ? igCurrentInterpretation[static_cast<std::size_t>(iCurrentLayer)]
                          : -1;
        params = (k == 0 || k == 1) && k < static_cast<int>(lpBRMGenParameters.size())
                     ? &lpBRMGenParameters[static_cast<std::size_t>(k)]
                     : nullptr;
    }
    if (params) CopyQMModelData(*params, pInterp.GenerateParameters[0], false);

    // Slot 0 of plot types 1 to 7 is released even when there is no current graph to copy from.
    for (int t = 1; t <= 7; ++t) {
        const int idx = GetGraphIndexByType(t);
        if (idx < 0 || idx >= static_cast<int>(nPlots)) continue;
        auto& slot = pInterp.lpQMatchTestTPRs[static_cast<std::size_t>(idx)][0];
        if (slot) bDestroyTPR(slot);
    }
    auto current = CurrentGraph();
    if (current)
        for (const auto& k : kGenDatasetKinds) {
            const int idx = GetGraphIndexByType(k.iPlotType);
            if (idx < 0 || idx >= static_cast<int>(nPlots)) continue;
            // All generated tables hang on the current graph, but each is stored under the index
            // of the plot of its own type. A null table empties that slot.
            CopyTPREx((*current).*k.table, pInterp.lpQMatchTestTPRs[static_cast<std::size_t>(idx)][0]);
        }
    // A current plot of type 1 has a generated set of its own; the other types, and the case of no
    // current graph, use lpOtherGenerateSet.
    const GEN_DATA& source = (current && current->iPlotType == 1) ? lpDSTGenerateSet : lpOtherGenerateSet;
    CopyGenPoints(source, pInterp.GenSet[0], 0);
}

// Fills slot 0 from one entry of a multiple run instead of the engine's current state. Every plot
// type that is found gets its own copy of the same simulated table, so releasing one leaves the
// others usable.
void CKorvaGlobalData::CopyCurrentQMToInterpretation(INTERPRETATION& pInterp, QMMultipleInterp& qmInterp) {
    const std::size_t nPlots = lpAnalysisPlots ? lpAnalysisPlots->Graphs.size() : 0;
    EnsureSlots(pInterp, nPlots);
    if (!bBRMDualModeTest) CopyQMModelData(qmInterp.lpGenerateParameters, pInterp.GenerateParameters[0], false);
    for (const auto& k : kGenDatasetKinds) {
        const int idx = GetGraphIndexByType(k.iPlotType);
        if (idx < 0 || idx >= static_cast<int>(nPlots)) continue;
        CopyTPREx(qmInterp.InterpSimTPR, pInterp.lpQMatchTestTPRs[static_cast<std::size_t>(idx)][0]);
    }
    CopyGenPoints(qmInterp.genData, pInterp.GenSet[0], 0);
}

void CKorvaGlobalData::CopyQuickMatchToInterpretation(const QM_CONTROL& pQMControl, INTERPRETATION& pInterp) {
    // Slot 0 is written first. The earlier runs are then read from each plot's own control, while
    // their parameters, sets and count come from pQMControl.
    CopyCurrentQMToInterpretation(pInterp);
    const std::size_t nPlots = lpAnalysisPlots ? lpAnalysisPlots->Graphs.size() : 0;
    EnsureSlots(pInterp, nPlots);
    for (std::size_t i = 0; i < nPlots; ++i) {
        const auto& g = lpAnalysisPlots->Graphs[i];
        if (!g) continue;
        const QM_CONTROL& c = g->QMControl;
        // The clamp keeps j inside the slot array, since it indexes the slots directly.
        const int runs = std::clamp(c.iNoOfQMPlots, 0, kNoOfQMSlots - 1);
        for (int j = 1; j <= runs; ++j) {
            auto& slot = pInterp.lpQMatchTestTPRs[i][static_cast<std::size_t>(j)];
            // The slot never keeps an earlier run's trace: a table too wide to keep leaves it empty.
            if (slot) bDestroyTPR(slot);
            slot.reset();
            const auto& src = j < static_cast<int>(c.lpTPR.size()) ? c.lpTPR[static_cast<std::size_t>(j)] : nullptr;
            if (src && src->iNoOfDataColumns < kMaxTraceColumns) bCopyTraceTable(*src, slot, true);
        }
    }
    pInterp.iCurrentQMResults = pQMControl.iCurrentQMResults;
    const int runs = std::clamp(pQMControl.iNoOfQMPlots, 0, kNoOfQMSlots - 1);
    // With no earlier runs, slot 0 keeps the parameters written by CopyCurrentQMToInterpretation.
    // Otherwise the loop from k = 0 overwrites them with the control's own slot 0, while the
    // generated sets start at 1 and leave slot 0 alone.
    if (runs > 0) {
        const std::size_t n = std::min<std::size_t>(kNoOfQMSlots, pQMControl.lpGenerateParameters.size());
        for (std::size_t k = 0; k < n; ++k)
            CopyQMModelData(pQMControl.lpGenerateParameters[k], pInterp.GenerateParameters[k], false);
        for (int k = 1; k <= runs && k < static_cast<int>(pQMControl.lpGenSet.size()); ++k)
            CopyGenPoints(pQMControl.lpGenSet[static_cast<std::size_t>(k)], pInterp.GenSet[static_cast<std::size_t>(k)], 0);
    }
    pInterp.iNoOfQMatchTraces = runs;
}

// ---------------------------------------------------------------- loading

void CKorvaGlobalData::CopyInterpretationToCurrentQM(INTERPRETATION& pInterp) {
    // No traces are read here, so 0 plots is enough; the call makes sure that entry 0 of the sets
    // and parameters exists.
    EnsureSlots(pInterp, 0);
    CopyQMModelData(pInterp.GenerateParameters[0], lpCurrentGenerateParameters, false);
    auto current = CurrentGraph();
    if (current) {
        // The current plot's generated tables are taken down together with every dataset that
        // shows them, also one whose index a quick-match reset forgot.
        static constexpr int kOrder[] = {1, 2, 3, 4, 5, 6, 7, 8};
        for (int t : kOrder) {
            // GenDatasetKindOf cannot return null here, as kGenDatasetKinds has an entry for each
            // type from 1 to 8.
            const GenDatasetKind* k = GenDatasetKindOf(t);
            auto& table = (*current).*(k->table);
            if (!table) continue;
            bDestroyPlottedTPR(table);
            (*current).*(k->index) = -1;
        }
    }
    GEN_DATA& dest = (current && current->iPlotType == 1) ? lpDSTGenerateSet : lpOtherGenerateSet;
    const GEN_DATA& src = pInterp.GenSet[0];
    dest.iNoOfPoints = src.iNoOfPoints;
    dest.iPivot = src.iPivot;
    dest.dP0 = src.dP0;
    dest.dT0 = src.dT0;
    if (src.iNoOfPoints > 0) {
        // The working arrays get at least 10101 entries and always one more than the points: 200
        // points give 10101 entries, 20000 points give 20001.
        CopyGenPoints(src, dest, std::max<std::size_t>(static_cast<std::size_t>(src.iNoOfPoints) + 1, 10101));
        CopyQMModelData(pInterp.GenerateParameters[0], lpOtherGenerateSet.ModelParameters, true);
    }
}

// Returns true when there are no plots, and false once a trace cannot be copied; the plots after
// the failing one are then not touched.
bool CKorvaGlobalData::CopyInterpretationToQuickMatch(QM_CONTROL& /*pQMControl: the current plot's, written below*/,
                                                      INTERPRETATION& pInterp) {
    CopyInterpretationToCurrentQM(pInterp);
    if (!lpAnalysisPlots) return true;
    auto& graphs = lpAnalysisPlots->Graphs;
    EnsureSlots(pInterp, graphs.size());
    const int runs = std::clamp(pInterp.iNoOfQMatchTraces, 0, kNoOfQMSlots - 1);
    bool ok = true;
    for (std::size_t i = 0; i < graphs.size() && ok; ++i) {
        const auto& g = graphs[i];
        if (!g) continue;
        QM_CONTROL& c = g->QMControl;
        EnsureSlots(c);
        // Holds the last run written without failure. If run 3 fails, filled stays 2: the control
        // reports 2 runs, gets parameters 0 to 2 and sets 1 to 2, and its later sets are cleared.
        int filled = 0;
        for (int j = 1; j <= runs; ++j) {
            auto& slot = c.lpTPR[static_cast<std::size_t>(j)];
            if (slot) bDestroyPlottedTPR(slot);
            slot.reset();
            const auto& saved = pInterp.lpQMatchTestTPRs[i][static_cast<std::size_t>(j)];
            // An empty saved slot is not an error; the run still counts, with no trace to show.
            if (HoldsTrace(saved)) {
                if (!bCopyTraceTable(*saved, slot, true)) {
                    if (objKorUtils) objKorUtils->bHandleError(kMsgError, "ST_FILE_ERROR6");
                    ok = false;
                    break;
                }
                // Only the current plot gets the trace as a dataset; the other plots just hold the
                // table in their control.
                if (static_cast<int>(i) == iCurrentPlot)
                    TRX_AddDatasetToPlot(g->iPlotType, iCurrentPlot, slot, GetIndexesforPlot(slot));
                c.iCurrentQMResults = pInterp.iCurrentQMResults;
            }
            filled = j;
        }
        // The control counts the runs whose slots were written, also when a copy failed.
        for (int k = 0; k <= filled; ++k)
            c.lpGenerateParameters[static_cast<std::size_t>(k)] = pInterp.GenerateParameters[static_cast<std::size_t>(k)];
        c.iNoOfQMPlots = filled;
        // Slots beyond the filled ones are cleared too, so sets of a previously loaded
        // interpretation do not linger.
        for (int k = 1; k < kNoOfQMSlots; ++k) {
            bDestroyGenData(c, k);
            if (k <= filled)
                CopyGenPoints(pInterp.GenSet[static_cast<std::size_t>(k)], c.lpGenSet[static_cast<std::size_t>(k)], 10101);
        }
    }
    return ok;
}

}  // namespace korva
