// Allocation of the interpretation table and of the generated sets as start-up needs them.
#include "core/CKorvaGlobalData.h"

namespace korva {

namespace {

void PrepareInterpretation(INTERPRETATION& interp) {
    interp.bOldUseVariableSkin = false;
    interp.bUseVariableSkin = false;
    interp.iNoOfQMatchTraces = 0;
    interp.lpQMatchTestTPRs.clear();  // one entry per plot; no plot exists yet at start-up
    interp.iNoOfRegimes = 0;
    interp.iNoAnalysisTP = 0;
}

void ResetModelFields(GEN_MODEL_DATA& m) {
    GEN_MODEL_DATA fresh;
    fresh.dCustomerParameters = std::move(m.dCustomerParameters);
    fresh.lpCommingledExtra = std::move(m.lpCommingledExtra);
    fresh.iBoundaryType = m.iBoundaryType;
    fresh.iFluidType = m.iFluidType;
    fresh.dLayerThickness = m.dLayerThickness;
    fresh.dDrainageArea = m.dDrainageArea;
    fresh.dGasSaturation = m.dGasSaturation;
    fresh.dWaterSaturation = m.dWaterSaturation;
    fresh.dPorosity = m.dPorosity;
    fresh.dOilFVF = m.dOilFVF;
    fresh.dGasFVF = m.dGasFVF;
    fresh.bIsNull = m.bIsNull;
    m = std::move(fresh);
}

void SizeSeries(GEN_DATA& set, std::size_t n) {
    set.iNoOfPoints = 0;
    for (auto* s : {&set.dPressure, &set.dRate, &set.dTime, &set.dDownholeRate, &set.lpDarcySkin, &set.lpNonDarcySkin,
                    &set.lpWellboreStorage, &set.lpRwEffective, &set.lpLambda})
        if (s->empty()) s->assign(n, 0.0);
}

}  // namespace

bool CKorvaGlobalData::AllocateInterpretation(INTERPRETATION& p) {
    if (!p.lpLayer.InitializeLayer()) return false;
    p.fKCommingled.assign(2, 0.0);
    p.fSCommingled.assign(2, 0.0);
    p.fNDSCommingled.assign(2, 0.0);
    p.iNoOfLinesArray.clear();
    p.bScalesSet.clear();
    p.RulesData.InitializeRulesData();
    p.iAnalysisTPsSelected.assign(10, 0);
    p.lpRegimes.assign(10, FLOW_REGIME{});
    p.lpAnalysisMethodsList.IntersectTable.clear();
    p.lpAnalysisMethodsList.LineTable.clear();
    p.lpAnalysisMethodsList.lpRegimeEntries.clear();
    p.lpAnalysisMethodsList.TimeMarkTable.clear();
    p.GenerateParameters.assign(5, GEN_MODEL_DATA{});
    for (auto& m : p.GenerateParameters) m.InitializeModelData();
    p.GenSet.assign(5, GEN_DATA{});
    return true;
}

void CKorvaGlobalData::InitialiseInterpretations(std::vector<std::vector<INTERPRETATION>>& table, int iMaxNumLayers,
                                                 int iMaxNumInterpretations) {
    if (!table.empty() && !table[0].empty()) return;  // filled once
    if (iMaxNumLayers <= 0 || iMaxNumInterpretations <= 0) return;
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
            PrepareInterpretation(interp);
            interp.szName = "Interpretation " + std::to_string(j + 1);
        }
    }
}

bool CKorvaGlobalData::InitialiseInterpretation(INTERPRETATION* p, int iInterpretation) {
    if (p == nullptr) return false;
    if (!AllocateInterpretation(*p)) return false;
    PrepareInterpretation(*p);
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
        m.dCustomerParameters.assign(12, 0.0);
    }
    iCurrentAnalysisTP.assign(10, 0);
    bIncludePlot.assign(4, false);
    return true;
}

// The start-up form of the generation reset: no plot is current while the engine is constructed,
// so no plot dataset or trace table is touched here.
bool CKorvaGlobalData::bInitialiseGenerate(bool bFirst, GEN_DATA& set) {
    const std::size_t n = 100;
    if (bFirst) {
        set.iNoOfPoints = 0;
        lpBRMGen0Set.iNoOfPoints = 0;
        lpDSTGenerateSet.iNoOfPoints = 0;
        lpBackupGenerateSet.iNoOfPoints = 0;
        gQMControl = QM_CONTROL{};
    }
    set.iNoOfPoints = 0;
    ResetModelFields(set.ModelParameters);
    SizeSeries(set, n + 10001);
    SizeSeries(lpDSTGenerateSet, n + 10001);
    return true;
}

void CKorvaGlobalData::FreeInterpretations() {
    for (auto& holder : InterpList) holder._Interpretations.clear();
    InterpList.clear();
}

}  // namespace korva
