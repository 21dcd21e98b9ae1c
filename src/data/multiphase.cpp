// Conversion and shift of results for a multiphase pseudo-pressure analysis.
#include <cmath>

#include "core/CKorvaGlobalData.h"

namespace korva {

namespace {

const LAYER* CurrentLayer(const CKorvaGlobalData& e) {
    if (e.iCurrentLayer < 0 || e.iCurrentLayer >= static_cast<int>(e.Reservoir.lpLayers.size())) return nullptr;
    return &e.Reservoir.lpLayers[static_cast<std::size_t>(e.iCurrentLayer)];
}

double MinusLogKr(double kr) { return -std::log10(kr == 0.0 ? 1.0 : kr); }

}  // namespace

// The set of converted titles belongs to the multiphase transform of the test data store; until
// it defines them every title keeps its value.
double CKorvaGlobalData::dMultiphaseConversion(int /*iTitleData*/) { return 1.0; }

double CKorvaGlobalData::dMultiphaseShift(int iTitleData) {
    if (!bgMultiphasePseudo || iTitleData != 13) return 0.0;
    const LAYER* layer = CurrentLayer(*this);
    if (layer == nullptr) return 0.0;
    // Skin of the phase the pseudo-pressure follows: oil for an oil reservoir, else gas.
    return Reservoir.iFluidType == 0 ? MinusLogKr(layer->RockProp.fKrOil) : MinusLogKr(layer->RockProp.fKrGas);
}

}  // namespace korva
