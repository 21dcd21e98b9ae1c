// Model parameters by title ID, whichever record holds them, and the dimensionless storage.
#include <cstddef>
#include <vector>

#include "core/CKorvaGlobalData.h"
#include "core/records_reservoir.h"

namespace korva {

namespace {

// Element i of a per-slot array; 0.0 outside it.
double At(const std::vector<double>& values, int i) {
    // A negative index is refused before the cast to the unsigned type. With three values, 0 to 2
    // are read, while -1 and 3 both give 0.0.
    if (i < 0 || static_cast<std::size_t>(i) >= values.size()) return 0.0;
    return values[static_cast<std::size_t>(i)];
}

}  // namespace

// Answers 78 and 83 first, then the well-record IDs, which need only a valid iWell, and last the
// IDs read from the layer. An unknown ID and an index outside its list both give 0.0, so the
// answer alone does not tell a missing parameter from a zero one.
double CKorvaGlobalData::GetReservoirParameter(int iParameterID, int iLayer, int iWell) {
    // The storage is computed for iCurrentLayer and iCurrentWell; the iLayer and iWell passed in
    // play no part for this ID.
    if (iParameterID == 78) return dCalculateCd();
    if (iParameterID == 83) {  // a result of the current plot
        double value = 0.0;
        // The condition is evaluated in full before value is read, so the lookup has already
        // filled it. A negative answer discards whatever it holds.
        return TRX_IsResultInList(iCurrentPlot, 83, value) >= 0 ? value : 0.0;
    }

    const auto& layers = Reservoir.lpLayers;
    const auto& wells = Reservoir.lpWells;
    // Neither test ends the method here: the well IDs work with a bad layer, and the layer IDs
    // other than 13 and 18 with a bad well.
    const bool layerOk = iLayer >= 0 && static_cast<std::size_t>(iLayer) < layers.size();
    const bool wellOk = iWell >= 0 && static_cast<std::size_t>(iWell) < wells.size();

    switch (iParameterID) {  // well records
        case 10: return wellOk ? wells[iWell].fWellboreStorage : 0.0;
        case 144: return wellOk ? wells[iWell].fSecondWellboreStorage : 0.0;
        case 145: return wellOk ? wells[iWell].fStorageTimeConstant : 0.0;
        case 146: return wellOk ? wells[iWell].fStorageAmplitude : 0.0;
        case 147: return wellOk ? wells[iWell].fStorageTimeChange : 0.0;
        default: break;
    }
    if (!layerOk) return 0.0;
    const LAYER& layer = layers[static_cast<std::size_t>(iLayer)];
    // The twelve IDs map to elements 0 to 11, so 180 reads element 5. An array too short for the
    // element gives 0.0.
    if (iParameterID >= 175 && iParameterID <= 186) return At(layer.dCustomerParameters, iParameterID - 175);
    switch (iParameterID) {
        case 11: return layer.RockProp.fRadialPerm;
        case 12: return layer.RockProp.fAbsPerm;
        // Skin is kept per layer and well: iLayer picks the record, iWell the element in it. ID 18
        // works the same way.
        case 13: return wellOk ? At(layer.Completion.fDarcySkin, iWell) : 0.0;
        case 14: return layer.RockProp.fZwd;
        case 15: return layer.RockProp.fLw;
        case 16: return layer.RockProp.fOmega;
        case 17: return layer.RockProp.fLambda;
        case 18: return wellOk ? At(layer.RockProp.fNonDarcySkin, iWell) : 0.0;
        case 21: return layer.RockProp.fKappa;
        case 22: return layer.Completion.fFractureHalfLen;
        case 23: return layer.Completion.fFractureSkin;
        case 24: return layer.Completion.fDimFractureCond;
        case 28: return layer.RockProp.fLayerTemperature;
        case 39: return layer.RockProp.fLayerPressure;
        case 109: return layer.BoundGeom.fL1;
        case 122: return layer.Completion.fTopPerfDist;
        case 123: return layer.Completion.fPerfHeight;
        case 124: return layer.RockProp.fRadialMobilityRatio;
        case 125: return layer.RockProp.fRadialStorativityRatio;
        case 126: return layer.RockProp.fRadialDisconDist;
        case 228: return layer.Completion.fFractureOffset;
        case 229: return layer.Completion.fFractureHeight;
        case 1000: case 1001: return layer.BoundGeom.fL1;
        case 1002: return layer.BoundGeom.fL2;
        case 1003: return layer.BoundGeom.fL3;
        case 1004: return layer.BoundGeom.fL4;
        default: return 0.0;
    }
}

// Storage of the current well scaled by the rock and fluid of the current layer. An index outside
// its list gives 0.0, the same answer as a well without storage.
double CKorvaGlobalData::dCalculateCd() {
    const auto& layers = Reservoir.lpLayers;
    const auto& wells = Reservoir.lpWells;
    if (iCurrentLayer < 0 || static_cast<std::size_t>(iCurrentLayer) >= layers.size()) return 0.0;
    if (iCurrentWell < 0 || static_cast<std::size_t>(iCurrentWell) >= wells.size()) return 0.0;
    const LAYER& layer = layers[static_cast<std::size_t>(iCurrentLayer)];
    const WELL& well = wells[static_cast<std::size_t>(iCurrentWell)];
    const double rw = well.fWellboreRadius;
    // The total compressibility of the reservoir fluid, as the type-curve storage results take it.
    const double ct = Reservoir.iFluidType == 0 ? layer.OilPVT.fSystemCompress : layer.GasPVT.fSystemCompress;
    // Porosity 0.2, compressibility 1e-5, thickness 50 and radius 0.3 give 9e-6; a storage of 0.01
    // then answers about 993.
    const double divisor = layer.RockProp.fAvPorosity * ct * layer.RockProp.fLayerThickness * rw * rw;
    // One factor still at zero is enough to make the product zero; dividing by it would hand
    // infinity or NaN to the caller.
    if (divisor == 0.0) return 0.0;
    return 0.8936 * well.fWellboreStorage / divisor;
}

}  // namespace korva
