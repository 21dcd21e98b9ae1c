// The interpretation table and the generated sets: allocation at start-up and the reset of a
// generated set before each generation run.
#include <algorithm>
#include <string>

#include "core/CKorvaGlobalData.h"
#include "core/interpretations_util.h"

namespace korva {

namespace {

// Settings every fresh interpretation starts from (the trace list follows the plot list).
void PrepareInterpretation(INTERPRETATION& interp, std::size_t nPlots) {
    interp.bOldUseVariableSkin = false;
    interp.bUseVariableSkin = false;
    interp.iNoOfQMatchTraces = 0;
    interp.lpQMatchTestTPRs.assign(nPlots, QMTraceSlots{});
    interp.iNoOfRegimes = 0;
    interp.iNoAnalysisTP = 0;
}

// Both overloads; the one for a held record keeps its rules state.
bool AllocateParts(INTERPRETATION& p, bool bRules) {
    if (!p.lpLayer.InitializeLayer()) return false;
    p.fKCommingled.assign(kInterpCommingled, 0.0);
    p.fSCommingled.assign(kInterpCommingled, 0.0);
    p.fNDSCommingled.assign(kInterpCommingled, 0.0);
    p.iNoOfLinesArray.clear();
    p.bScalesSet.clear();
    if (bRules && !p.RulesData.InitializeRulesData()) return false;
    p.iAnalysisTPsSelected.assign(kInterpSelectedTPs, 0);
    p.rAxis.clear();
    p.xAxis.clear();
    p.yAxis.clear();
    p.lpLineData.clear();
    p.lpRegimes.assign(kInterpRegimes, FLOW_REGIME{});
    p.lpAnalysisMethodsList.IntersectTable.clear();
    p.lpAnalysisMethodsList.LineTable.clear();
    p.lpAnalysisMethodsList.lpRegimeEntries.clear();
    p.lpAnalysisMethodsList.TimeMarkTable.clear();
    p.GenerateParameters.assign(kNoOfQMSlots, GEN_MODEL_DATA{});
    for (auto& m : p.GenerateParameters)
        if (!m.InitializeModelData()) return false;
    p.GenSet.assign(kNoOfQMSlots, GEN_DATA{});
    return true;
}

}  // namespace

void ResetGenModelFields(GEN_MODEL_DATA& m) {
    for (double* d : {&m.dWellboreStorage, &m.dPermeability, &m.dSkin, &m.dNonDarcySkin, &m.dFractureSkin,
                      &m.dFractureHalfLen, &m.dDimFracCond, &m.dFractureOffset, &m.dFractureHeight, &m.dOmega,
                      &m.dLambda, &m.dKappa, &m.dVertPerm, &m.dHWellOffset, &m.dHWellLength, &m.dPerfTopDist,
                      &m.dPerfHeight, &m.dRadDistDiscon, &m.dRadMobilityRatio, &m.dRadStorativityRatio, &m.dPi,
                      &m.dPbar, &m.dL1, &m.dL2, &m.dL3, &m.dL4, &m.dStorageTimeConstant, &m.dStorageAmplitude,
                      &m.dStorageTimeChange, &m.dSecondWellboreStorage, &m.dStartTime, &m.dEndTime, &m.dTeff,
                      &m.dV2})
        *d = 0.0;
    m.iGenBoundType = 0;
    m.iL1Type = m.iL2Type = m.iL3Type = m.iL4Type = 0;
}

bool CKorvaGlobalData::AllocateInterpretation(INTERPRETATION& pInterpretation) {
    return AllocateParts(pInterpretation, true);
}

bool CKorvaGlobalData::AllocateInterpretation(INTERPRETATION* pInterpretation) {
    return pInterpretation != nullptr && AllocateParts(*pInterpretation, false);
}

void CKorvaGlobalData::InitialiseInterpretations(std::vector<std::vector<INTERPRETATION>>& table, int iMaxNumLayers,
                                                 int iMaxNumInterpretations) {
    if (!table.empty() && !table[0].empty()) return;  // filled once
    if (iMaxNumLayers <= 0 || iMaxNumInterpretations <= 0) return;
    const std::size_t nPlots = lpAnalysisPlots ? lpAnalysisPlots->Graphs.size() : 0;
    table.assign(static_cast<std::size_t>(iMaxNumLayers), {});
    if (igNumInterpretations.size() < table.size()) igNumInterpretations.resize(table.size(), 0);
    if (igCurrentInterpretation.size() < table.size()) igCurrentInterpretation.resize(table.size(), 0);
    for (std::size_t i = 0; i < table.size(); ++i) {
        table[i].assign(static_cast<std::size_t>(iMaxNumInterpretations), INTERPRETATION{});
        igNumInterpretations[i] = 1;
        igCurrentInterpretation[i] = 0;
        for (std::size_t j = 0; j < table[i].size(); ++j) {
            INTERPRETATION& interp = table[i][j];
            AllocateInterpretation(interp);
            PrepareInterpretation(interp, nPlots);
            interp.szName = "Interpretation " + std::to_string(j + 1);
        }
    }
}

bool CKorvaGlobalData::InitialiseInterpretation(INTERPRETATION* p, int iInterpretation) {
    if (p == nullptr) return false;
    if (!AllocateInterpretation(p)) return false;
    PrepareInterpretation(*p, lpAnalysisPlots ? lpAnalysisPlots->Graphs.size() : 0);
    p->szName = " Interpretation " + std::to_string(iInterpretation + 1);
    return true;
}

bool CKorvaGlobalData::bAllocateGenerateData() {
    for (auto* set : {&lpOtherGenerateSet, &lpBRMGen0Set, &lpBackupGenerateSet, &lpDSTGenerateSet})
        if (!set->InitializeGenerateData()) return false;
    lpDefaultGenerateParameters.lpCommingledExtra.assign(kNoOfCommingledExtra, GEN_COMMINGLED_EXTRA{});
    lpCurrentGenerateParameters.lpCommingledExtra.assign(kNoOfCommingledExtra, GEN_COMMINGLED_EXTRA{});
    lpBRMGenParameters.assign(4, GEN_MODEL_DATA{});
    for (auto& m : lpBRMGenParameters) {
        m.lpCommingledExtra.assign(kNoOfCommingledExtra, GEN_COMMINGLED_EXTRA{});
        m.dCustomerParameters.assign(kNoOfCustomerParameters, 0.0);
    }
    iCurrentAnalysisTP.assign(10, 0);
    bIncludePlot.assign(4, false);
    return true;
}

bool CKorvaGlobalData::AllocateGenData(GEN_DATA& lpGenData, int lSize) {
    lpGenData.iNoOfPoints = 0;
    if (lSize < 0) return false;
    try {
        // A series shorter than the run asks for grows, so that a longer run never writes past it;
        // a longer one keeps its length and contents.
        SizeGenSeries(lpGenData, lSize);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

int CKorvaGlobalData::iGenRunPoints() const {
    auto graph = CurrentGraph();
    return (graph && graph->iPlotType == 8 && bgDoingPDATypecurves) ? 1000 : 100;
}

bool CKorvaGlobalData::ResetGenSetForRun(GEN_DATA& set, int iNumOtherGen) {
    set.iNoOfPoints = 0;
    ResetGenModelFields(set.ModelParameters);
    if (!AllocateGenData(set, iNumOtherGen + 10001)) return false;
    if (!AllocateGenData(lpDSTGenerateSet, iNumOtherGen + 10001)) return false;
    bgUseGenerateDefaultParameters = false;
    return true;
}

bool CKorvaGlobalData::AllocatGenerate(GEN_DATA& lpOtherGenerateSetArg, int iNumOtherGen) {
    if (!ResetGenSetForRun(lpOtherGenerateSetArg, iNumOtherGen)) return false;
    if (auto graph = CurrentGraph()) {
        // The generated curves leave the plot, also one whose index a quick-match reset forgot;
        // their tables stay.
        auto takeDown = [&](const GenDatasetKind& k) {
            RemoveGeneratedDataset(*this, *graph, graph.get()->*k.index);
            if (const auto& table = graph.get()->*k.table) RemoveTableDatasets(*table);
        };
        for (const auto& k : kGenDatasetKinds)
            if (k.iPlotType != 1) takeDown(k);
        for (const auto& k : kGenDatasetKinds)
            if (k.show) graph.get()->*k.show = true;
        takeDown(*GenDatasetKindOf(1));
    }
    bgShowDST = false;
    if (CurrentGraph()) bgShowTypeCurve = true;
    bgGenerate = false;
    bgFromAuto = false;
    igDefaultTimes = 0;
    return true;
}

bool CKorvaGlobalData::AllocatGenerate(GEN_DATA& lpGenData, int iNumOtherGen, bool /*bForMultipleInterp*/) {
    if (!ResetGenSetForRun(lpGenData, iNumOtherGen)) return false;
    if (auto graph = CurrentGraph()) {
        // The datasets stay on the plot; only their indexes are forgotten.
        for (const auto& k : kGenDatasetKinds) graph.get()->*k.index = -1;
        for (const auto& k : kGenDatasetKinds)
            if (k.show) graph.get()->*k.show = true;
    }
    bgShowDST = false;
    if (auto graph = CurrentGraph()) graph->bgShowTypeCurve = true;
    bgGenerate = false;
    bgFromAuto = false;
    igDefaultTimes = 0;
    return true;
}

bool CKorvaGlobalData::bInitialiseGenerate(GEN_DATA& lpOtherGenerateSetArg) {
    return AllocatGenerate(lpOtherGenerateSetArg, iGenRunPoints(), true);
}

bool CKorvaGlobalData::bInitialiseGenerate(bool bFirst, GEN_DATA& set) {
    const int n = iGenRunPoints();
    if (bFirst) {
        set.iNoOfPoints = 0;
        lpBRMGen0Set.iNoOfPoints = 0;
        lpDSTGenerateSet.iNoOfPoints = 0;
        lpBackupGenerateSet.iNoOfPoints = 0;
        igDSTDataset = -1;
        gQMControl = QM_CONTROL{};
    }
    if (auto current = CurrentGraph()) {
        // The earlier quick-match runs of every plot are dropped; the current run (slot 0) stays.
        for (int k = 1; k < kNoOfQMSlots; ++k)
            for (auto& g : lpAnalysisPlots->Graphs) {
                if (!g || k >= static_cast<int>(g->QMControl.lpTPR.size())) continue;
                auto& slot = g->QMControl.lpTPR[static_cast<std::size_t>(k)];
                if (slot) bDestroyPlottedTPR(slot);  // with the datasets that show it, on any plot
            }
        current->QMControl.iNoOfQMPlots = 0;
    }
    return AllocatGenerate(set, n);
}

bool CKorvaGlobalData::bInitGenerate(GEN_DATA& lpGenData, int iPlotType) {
    lpGenData.iNoOfPoints = 0;
    ResetGenModelFields(lpGenData.ModelParameters);
    return AllocateGenData(lpGenData, GenSeriesLength(iPlotType));
}

}  // namespace korva

namespace korva {

bool RemoveGeneratedDataset(CKorvaGlobalData& e, GRAPH& graph, int& index) {
    const int k = index;
    if (k < 0) return false;
    index = -1;
    // The plot's other generated indexes follow the removal.
    return e.RemoveDataSetAt(graph, k);
}

}  // namespace korva
