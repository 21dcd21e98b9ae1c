// Copies between interpretations, the backup and restore of a layer's interpretations, and their
// release.
#include <algorithm>

#include "core/CKorvaGlobalData.h"
#include "core/command_failure.h"
#include "core/interpretations_util.h"

namespace korva {

namespace {

// The plots both interpretations hold entries for: a backup knows only the plots of its day.
std::size_t SharedPlots(const INTERPRETATION& a, const INTERPRETATION& b) {
    // An interpretation can be indexed only up to the shortest of its seven per-plot lists, as
    // each is a vector of its own and a save that stops part way can leave them uneven. Lists of
    // 4, 4, 3, 3, 3, 3 and 3 entries give 3 plots.
    auto plots = [](const INTERPRETATION& p) {
        return std::min({p.iNoOfLinesArray.size(), p.lpLineData.size(), p.xAxis.size(), p.yAxis.size(),
                         p.rAxis.size(), p.bScalesSet.size(), p.lpQMatchTestTPRs.size()});
    };
    return std::min(plots(a), plots(b));
}

// Grows the destination but never shrinks it: values past the end of the source stay as they were.
// A source of 2 values copied into a list of 10 replaces the first 2 and keeps the other 8; an
// empty source changes nothing.
void CopyValues(const std::vector<double>& src, std::vector<double>& dst) {
    if (dst.size() < src.size()) dst.resize(src.size(), 0.0);
    std::copy(src.begin(), src.end(), dst.begin());
}

}  // namespace

// Empties every trace slot of the shared plots in the destination before refilling it, so a slot
// that is empty in the source, or lies past its run count, ends up empty here too. Source and
// destination must be different objects, since a slot is released before its source is read.
void CKorvaGlobalData::CopyInterpretationQMToInterpretation(INTERPRETATION& pInterpDest,
                                                            const INTERPRETATION& pInterpSrc) {
    const std::size_t nPlots = SharedPlots(pInterpDest, pInterpSrc);
    // Slot 0 is copied even at a count of 0, because the test below is j <= runs: a count of 2
    // takes slots 0, 1 and 2. The upper limit keeps the count at the last slot index.
    const int runs = std::clamp(pInterpSrc.iNoOfQMatchTraces, 0, kNoOfQMSlots - 1);
    for (std::size_t i = 0; i < nPlots; ++i)
        for (int j = 0; j < kNoOfQMSlots; ++j) {
            auto& slot = pInterpDest.lpQMatchTestTPRs[i][static_cast<std::size_t>(j)];
            if (slot) bDestroyTPR(slot);
            slot.reset();
            const auto& src = pInterpSrc.lpQMatchTestTPRs[i][static_cast<std::size_t>(j)];
            if (j <= runs && HoldsTrace(src)) bCopyTraceTable(*src, slot, true);
        }
    pInterpDest.iCurrentQMResults = pInterpSrc.iCurrentQMResults;
    // The run count, generated sets and model parameters go with the traces, so that a restored
    // interpretation reloads every run it held.
    pInterpDest.iNoOfQMatchTraces = runs;
    pInterpDest.GenSet = pInterpSrc.GenSet;
    pInterpDest.GenerateParameters = pInterpSrc.GenerateParameters;
}

void CKorvaGlobalData::CopyInterpretationAxesToInterpretation(INTERPRETATION& pInterpDest,
                                                              const INTERPRETATION& pInterpSrc) {
    const std::size_t nPlots = SharedPlots(pInterpDest, pInterpSrc);
    for (std::size_t i = 0; i < nPlots; ++i) {
        pInterpDest.xAxis[i] = pInterpSrc.xAxis[i];
        pInterpDest.yAxis[i] = pInterpSrc.yAxis[i];
        pInterpDest.rAxis[i] = pInterpSrc.rAxis[i];
        pInterpDest.bScalesSet[i] = pInterpSrc.bScalesSet[i];
    }
}

// Backup and restore both run through here with the roles swapped. The per-plot lists are never
// lengthened, so the destination needs its plot entries before the call; plots past the shared
// count keep what they held.
void CKorvaGlobalData::CopyInterpretation(INTERPRETATION& d, const INTERPRETATION& s) {
    // Needed for more than speed: the trace copy further down destroys the destination's slots
    // first, which on one and the same object would be the source's traces.
    if (&d == &s) return;
    // 1.
    d.lpLayer.ResModel.iModelType = s.lpLayer.ResModel.iModelType;
    d.iOldBoundaryType = s.iOldBoundaryType;
    d.iOldModelType = s.iOldModelType;
    d.iCustomerChoice = s.iCustomerChoice;
    d.iTP = s.iTP;
    d.iNoAnalysisTP = s.iNoAnalysisTP;
    d.iAnalysisTPsSelected = s.iAnalysisTPsSelected;
    d.iPlot = s.iPlot;
    d.iBlockType = s.iBlockType;
    d.iGenBoundType = s.iGenBoundType;
    // 2. The layer copy.
    CopyRockParams(s.lpLayer.RockProp, d.lpLayer.RockProp);
    CopyCompletionParams(s.lpLayer.Completion, d.lpLayer.Completion);
    d.lpLayer.OilPVT.fOilFVF = s.lpLayer.OilPVT.fOilFVF;
    d.lpLayer.OilPVT.fGasFVF = s.lpLayer.OilPVT.fGasFVF;
    d.lpLayer.GasPVT.fGasFVF = s.lpLayer.GasPVT.fGasFVF;
    d.lpLayer.GasPVT.fInitZFactor = s.lpLayer.GasPVT.fInitZFactor;
    d.lpLayer.OilPVT.fOilViscosity = s.lpLayer.OilPVT.fOilViscosity;
    d.lpLayer.GasPVT.fGasViscosity = s.lpLayer.GasPVT.fGasViscosity;
    d.lpLayer.OilPVT.fSystemCompress = s.lpLayer.OilPVT.fSystemCompress;
    d.lpLayer.GasPVT.fSystemCompress = s.lpLayer.GasPVT.fSystemCompress;
    d.lpLayer.BoundGeom = s.lpLayer.BoundGeom;
    CopyValues(s.lpLayer.dCustomerParameters, d.lpLayer.dCustomerParameters);
    // 3. Lines of the plots both hold; every line record is its own copy, result arrays included.
    const std::size_t nPlots = SharedPlots(d, s);
    for (std::size_t i = 0; i < nPlots; ++i) {
        // The count is cut to the records that are there, then to the plot limit: a count of 5
        // over 3 records copies 3, and a negative count copies none.
        const int n = std::clamp(std::min<int>(s.iNoOfLinesArray[i], static_cast<int>(s.lpLineData[i].size())), 0,
                                 kMaxPlotLines);
        d.iNoOfLinesArray[i] = n;
        if (n > 0) {
            if (d.lpLineData[i].size() < static_cast<std::size_t>(n)) d.lpLineData[i].resize(kMaxPlotLines);
            std::copy_n(s.lpLineData[i].begin(), n, d.lpLineData[i].begin());
        }
    }
    // 4.
    const int nRegimes = std::clamp(std::min<int>(s.iNoOfRegimes, static_cast<int>(s.lpRegimes.size())), 0, kInterpRegimes);
    d.iNoOfRegimes = nRegimes;
    if (nRegimes > 0) {
        if (d.lpRegimes.size() < static_cast<std::size_t>(kInterpRegimes)) d.lpRegimes.resize(kInterpRegimes);
        std::copy_n(s.lpRegimes.begin(), nRegimes, d.lpRegimes.begin());
    }
    // 5.-6.
    CopyAnalysisMethodsList(d.lpAnalysisMethodsList, s.lpAnalysisMethodsList);
    d.RulesData = s.RulesData;
    // 7.
    d.bUseVariableSkin = s.bUseVariableSkin;
    // Only the table of the current well is copied, so the tables of other wells in the
    // destination stay. With well 3 current and 2 tables held, the list first grows to 4.
    if (d.bUseVariableSkin && iCurrentWell >= 0 && iCurrentWell < static_cast<int>(s.lpLayer.SkinTable.size())) {
        if (static_cast<int>(d.lpLayer.SkinTable.size()) <= iCurrentWell)
            d.lpLayer.SkinTable.resize(static_cast<std::size_t>(iCurrentWell) + 1);
        d.lpLayer.SkinTable[static_cast<std::size_t>(iCurrentWell)] = s.lpLayer.SkinTable[static_cast<std::size_t>(iCurrentWell)];
    }
    // 8.
    d.iWellboreStorageType = s.iWellboreStorageType;
    d.fWellboreStorage = s.fWellboreStorage;
    d.fSecondWellboreStorage = s.fSecondWellboreStorage;
    bgUseVariableSkin = s.bUseVariableSkin;
    d.fStorageAmplitude = s.fStorageAmplitude;
    d.fStorageTimeChange = s.fStorageTimeChange;
    d.fStorageTimeConstant = s.fStorageTimeConstant;
    // 9.-12.
    CopyInterpretationQMToInterpretation(d, s);
    CopyInterpretationAxesToInterpretation(d, s);
    d.szName = s.szName;
    CopyValues(s.fKCommingled, d.fKCommingled);
    CopyValues(s.fSCommingled, d.fSCommingled);
    CopyValues(s.fNDSCommingled, d.fNDSCommingled);
}

// Rebuilds each backup from an empty interpretation and gives it one entry per current plot before
// the copy, because CopyInterpretation fills only the plots that both sides hold.
void CKorvaGlobalData::BackupLayerInterpretations(std::vector<INTERPRETATION>& pInterpArray,
                                                  std::vector<INTERPRETATION>& ppInterpBackupArray, int iNum) try {
    if (iNum <= 0) return;
    const auto n = std::min<std::size_t>(static_cast<std::size_t>(iNum), pInterpArray.size());
    if (ppInterpBackupArray.size() < n) ppInterpBackupArray.resize(n);
    const std::size_t nPlots = lpAnalysisPlots ? lpAnalysisPlots->Graphs.size() : 0;
    for (std::size_t i = 0; i < n; ++i) {
        INTERPRETATION& b = ppInterpBackupArray[i];
        b = INTERPRETATION{};
        AllocateInterpretation(b);
        b.lpQMatchTestTPRs.clear();
        // The seven lists that SharedPlots measures grow together; one left shorter would lower
        // the shared count, and the last plots would be missing from the backup.
        for (std::size_t k = 0; k < nPlots; ++k) {
            b.lpQMatchTestTPRs.emplace_back();
            b.lpLineData.emplace_back(kMaxPlotLines);
            b.iNoOfLinesArray.push_back(0);
            b.xAxis.emplace_back();
            b.yAxis.emplace_back();
            b.rAxis.emplace_back();
            b.bScalesSet.push_back(false);
        }
        CopyInterpretation(b, pInterpArray[i]);
    }
} catch (const std::exception& x) {
    // A backup made only in part would restore a mixture: none is kept, and a restore then
    // leaves the interpretations as they are.
    ppInterpBackupArray.clear();
    ReportCommandFailure(*this, x);
}

// Hands each backup to FreeInterpretation as soon as it has been used, so a backup serves one
// restore. With a null pInterpArray nothing is copied and the call only releases the backups.
void CKorvaGlobalData::RestoreLayerInterpretations(std::vector<INTERPRETATION>* pInterpArray,
                                                   std::vector<INTERPRETATION>& ppInterpBackupArray, int iNum) try {
    const int n = std::min<int>(iNum, static_cast<int>(ppInterpBackupArray.size()));
    for (int i = 0; i < n; ++i) {
        INTERPRETATION& b = ppInterpBackupArray[static_cast<std::size_t>(i)];
        // A backup without a live counterpart, as when the array has become shorter since, is not
        // copied but is still released below.
        if (pInterpArray && i < static_cast<int>(pInterpArray->size()))
            CopyInterpretation((*pInterpArray)[static_cast<std::size_t>(i)], b);
        FreeInterpretation(b);
    }
} catch (const std::exception& x) {
    ReportCommandFailure(*this, x);
}

// An empty regime list is taken as the sign that there is nothing to release, so this works only
// for interpretations that were given their regime list when allocated.
void CKorvaGlobalData::FreeInterpretation(INTERPRETATION& p) {
    if (p.lpRegimes.empty()) return;  // never allocated
    for (auto& lines : p.lpLineData) lines.clear();
    p.lpAnalysisMethodsList.lpRegimeEntries.clear();
    FreeTable2Fields(p.lpAnalysisMethodsList);
    // Every trace slot is released, whatever the run count says.
    for (auto& slots : p.lpQMatchTestTPRs)
        for (auto& t : slots)
            if (t) bDestroyTPR(t);
    p = INTERPRETATION{};
}

void CKorvaGlobalData::FreeInterpretations() {
    for (auto& holder : InterpList) holder._Interpretations.clear();
    InterpList.clear();
}

}  // namespace korva
