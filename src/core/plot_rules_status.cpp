// Plot rules and status helpers: the saved rules state, simple checks, the x-line markers and the
// reset of gauge, search, overlay, observation-well, lift-curve and remarks records.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "core/CKorvaGlobalData.h"
#include "core/records_plot.h"
#include "deliverability/forecast_defaults.h"

namespace korva {

namespace {

// Number of entries that both a count and the arrays holding them allow.
std::size_t Bounded(int count, std::size_t a, std::size_t b) {
    // A negative count must stop here; cast to size_t it would turn into a huge number.
    if (count <= 0) return 0;
    return std::min({static_cast<std::size_t>(count), a, b});
}

}  // namespace

// Copies the saved regime IDs, line numbers and time marks into the analysis-method tables. It
// needs those tables to be defined already, since it fills existing entries and never adds any.
void CKorvaGlobalData::ExtractRulesData() {
    if (!bListDefined) return;
    RULES_TABLE2& list = AnalysisMethodsList;
    const RULES_DATA& saved = lpRulesData;
    // The smallest of count, table and saved list decides: with a count of 12, 10 entries and 8
    // saved values, 8 are copied and the others keep what they had.
    const std::size_t regimes = Bounded(list.iNoOfFlowRegimes, list.lpRegimeEntries.size(), saved.Regimes.size());
    for (std::size_t k = 0; k < regimes; ++k)
        list.lpRegimeEntries[k].iRegimeID = static_cast<std::int16_t>(saved.Regimes[k]);
    for (std::size_t s = 0; s < static_cast<std::size_t>(kNoOfRulesSlots); ++s) {
        // Lines and marks are checked separately, so a slot missing from one table does not stop
        // the other from being restored.
        if (s < list.LineTable.size() && s < saved.Lines.size()) {
            LINE_TABLE& lines = list.LineTable[s];
            const std::size_t n = Bounded(lines.iNoOfLines, lines.lpLineEntry.size(), saved.Lines[s].size());
            for (std::size_t e = 0; e < n; ++e) lines.lpLineEntry[e].iLineNo = static_cast<std::int16_t>(saved.Lines[s][e]);
        }
        if (s < list.TimeMarkTable.size() && s < saved.Marks.size()) {
            TMARK_TABLE& marks = list.TimeMarkTable[s];
            const std::size_t n = Bounded(marks.iNoOfTimeMarks, marks.lpTMarks.size(), saved.Marks[s].size());
            for (std::size_t e = 0; e < n; ++e) marks.lpTMarks[e].iMark = static_cast<std::int16_t>(saved.Marks[s][e]);
        }
    }
}

void CKorvaGlobalData::AllocatePlotRulesData() { lpRulesData.InitializeRulesData(); }

// Refreshes the status for current plots 1 to 11: it selects a test period, validates the table
// again and clears an axis flag on all graphs.
void CKorvaGlobalData::SetupPlotStatus() {
    // Without analysed test periods there is no status to refresh.
    if (iCurrentPlot < 1 || iCurrentPlot > 11 || iNoAnalysisTP <= 0) return;
    // The last analysed period becomes the selected one; with 3 periods that is iAnalysisTP[2]. A
    // count beyond the array leaves the selection as it was.
    if (static_cast<std::size_t>(iNoAnalysisTP) <= iAnalysisTP.size()) {
        if (auto graph = GraphAt(iCurrentPlot))
            graph->iSelectedTP = iAnalysisTP[static_cast<std::size_t>(iNoAnalysisTP - 1)];
    }
    bValidateTPRforAnalysis(false);  // classifies the test periods again; failures show their message
    if (!lpAnalysisPlots) return;
    for (const auto& graph : lpAnalysisPlots->Graphs) {
        if (!graph) continue;
        // Clears bit 2 and leaves the other axis flags alone, as PurgeGraphDataSets does for a
        // single graph.
        for (std::size_t a = 0; a < 4 && a < graph->arrAXIS.size(); ++a) graph->arrAXIS[a].iflags &= ~2;
    }
}

// True for no active well as well as for exactly one, so a true result does not prove that an
// active well exists.
bool CKorvaGlobalData::bCheckOnlyOneActiveWell() {
    // There is just one array here, so its size is passed for both limits.
    const std::size_t n = Bounded(Reservoir.iNoOfWells, Reservoir.lpWells.size(), Reservoir.lpWells.size());
    int active = 0;
    for (std::size_t w = 0; w < n; ++w)
        if (Reservoir.lpWells[w].bWellActive) ++active;
    return active <= 1;
}

// Order counts: 1, 2 and 2, 1 differ, while two empty arrays are equal. The sizes are compared
// first because std::equal would otherwise read past a shorter b.
bool CKorvaGlobalData::bAreArraysHaveSameValue(std::span<const int> a, std::span<const int> b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

// Compares doubles exactly, so the caller has to pass the stored pixel value and not a recomputed
// one. Of several markers at the same value the first is returned, and -1 means none.
int CKorvaGlobalData::GetXlineMarkerIndex(double dXPixelValue) {
    const std::size_t n = Bounded(iNoofxLineMarkers, arrxLineMarkers.size(), arrxLineMarkers.size());
    for (std::size_t i = 0; i < n; ++i)
        if (arrxLineMarkers[i].dXPixelValue == dXPixelValue) return static_cast<int>(i);
    return -1;
}

// Turns the gauge effects off and zeroes their amounts; the resolution multiplier is the exception
// and starts at 2.
void CKorvaGlobalData::InitialiseGaugeDetails() {
    fgGaugeDrift = 0.0;
    fgNoiseAmp = 0.0;
    fgGaugeError = 0.0;
    bgAddGaugeDrift = false;
    bgAddNoise = false;
    bgUseGaugeResolution = false;
    bgRestrictToTp = false;
    bgAddNoiseB4 = false;
    fgGaugeResMultiplier = 2.0;
    igGaugeIndex = 0;
}

// Unticks the listed criteria and empties their texts, so nothing typed for an earlier search
// remains in them.
void CKorvaGlobalData::InitialiseSearchCriteria(SEARCH_CRITERIA& c) {
    // bIncludeSubDirs, bPerrine, bMPhasePseudo and bIncludePerm keep their values.
    c.bIncludeAnalyst = c.bIncludeCompany = c.bIncludeField = c.bIncludeWell = false;
    c.bIncludeWellOrientation = c.bIncludeGaugeNum = c.bIncludeResModel = c.bIncludeBoundModel = false;
    c.bIncludeDate = c.bIncludeTest = c.bIncludeFormationName = c.bIncludeFluidType = false;
    c.bIncludeNumberOfLayers = c.bIncludeFreeSearch = false;
    c.szAnalyst.clear();
    c.szCompany.clear();
    c.szField.clear();
    c.szWell.clear();
    c.szGaugeNum.clear();
    c.szFreeSearch.clear();
    c.szDate.clear();
    c.szTest.clear();
    c.szFormationName.clear();
    c.iWellOrientation = 0;
    // The model and the layer count start at 1, unlike the other numeric choices, which start at
    // 0.
    c.iResModel = 1;
    c.iBoundModel = 0;
    c.iFluidType = 0;
    c.iNumLayers = 1;
    c.dPerm = 0.0;
}

// The first call hides the overlay and gives each of the six lists five empty slots, releasing the
// tables they held. Later calls reset only the number of selected overlays, so loaded tables stay.
void CKorvaGlobalData::InitialisePressureOverlay(bool bFirst) {
    if (bFirst) {
        bShowOverlay = false;
        for (auto* slots : {&lpCartesianOvlyTPR, &lpSemilogOvlyTPR, &lpSquareRootOvlyTPR, &lpFourthRootOvlyTPR,
                            &lpSphericalOvlyTPR, &lpLoglogOvlyTPR})
            slots->assign(5, nullptr);
    }
    igNumSelectedOverlays = 0;
}

// The count is zero, but both coordinate lists already have five places that can be addressed by
// index.
void CKorvaGlobalData::InitialiseObservationWells() {
    ObservationWells.iNoObsWells = 0;
    ObservationWells.dXCoord.assign(5, 0.0);
    ObservationWells.dYCoord.assign(5, 0.0);
}

// Sizes the table for every pairing of rate and separator pressure and zeroes it, discarding
// earlier contents. With 4 rates and 3 separator pressures lpPressures holds 12 values; a negative
// count is treated as 0 and leaves it empty.
void CKorvaGlobalData::AllocateProdForeVFPData(VFPDATA& table, int iNumRates, int iNumSepPressures) {
    const int n = std::max(iNumRates, 0);
    const int m = std::max(iNumSepPressures, 0);
    table.lpRates.assign(static_cast<std::size_t>(n), 0.0);
    table.lpSepPressures.assign(static_cast<std::size_t>(m), 0.0);
    // Both factors are widened before multiplying, so the product is not formed in int.
    table.lpPressures.assign(static_cast<std::size_t>(n) * static_cast<std::size_t>(m), 0.0);
    table.iNumRates = static_cast<std::int16_t>(n);
    table.iNumSepPressures = static_cast<std::int16_t>(m);
}

// Replaces any existing remarks with the standard text, or with an empty one when there is no
// utilities object. It returns true in both cases.
bool CKorvaGlobalData::InitialiseRemarks() {
    lpRemarks = objKorUtils ? objKorUtils->szLoadString("ST_REP_REMARKS") : std::string{};
    return true;
}

}  // namespace korva
