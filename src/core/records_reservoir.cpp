/*
 * Gives the records of the reservoir tree their starting sizes, from the reservoir down through
 * wells, descriptions and layers to the sub-records of a layer. Each step reports success as a
 * bool, and a false from a lower step travels up and ends the work. The steps size arrays and
 * clear names but leave most scalar fields alone, so they count on the default-constructed records
 * that the reservoir step assigns first. Running out of memory becomes a false only at the
 * reservoir level; a lower step called directly lets std::bad_alloc through.
 */
#include "core/records_reservoir.h"

#include <new>

namespace korva {

bool DESCRIPTION::InitializeDesc() {
    szPrompt.clear();
    szText.clear();
    return true;
}

bool WELL::InitializeWell() {
    szWellName.clear();
    lpTPR.assign(kMaxTPRPerWell, nullptr);
    lpRateScheduleTPR.assign(kMaxTPRPerWell, nullptr);
    return true;
}

bool LAYER_ROCK_PROP::InitializeRockProp() {
    fNonDarcySkin.assign(kMaxWells, 0.0);
    return true;
}

bool COMPLETION::InitializeCompletion() {
    fDarcySkin.assign(kMaxWells, 0.0);
    return true;
}

bool INTERNAL_RES_MODEL::InitializeResModel() {
    iHorizontalModelType = 1001;
    iVerticalModelType = 1;
    lpTCPoints.clear();
    return true;
}

// Allocates all 201 rows at once as zeros and leaves iPUZValues as it was, so the vector size
// never tells how many rows are filled. The other four transform tables work the same way.
bool PUZTABLE::InitializePUZTable() {
    lpPUZVals.assign(kTransformTableRows, PUZVAL{});
    return true;
}

bool UCTTABLE::InitializeUCtTable() {
    lpUCtVals.assign(kTransformTableRows, UCTVAL{});
    return true;
}

bool MPTABLE::InitializeMPTable() {
    lpMPVals.assign(kTransformTableRows, MPVAL{});
    return true;
}

bool PSITABLE::InitializePSITable() {
    lpPSIVals.assign(kTransformTableRows, PSIVAL{});
    return true;
}

bool IPTABLE::InitializeIPTable() {
    lpIPVals.assign(kTransformTableRows, IPVAL{});
    return true;
}

bool SKINTABLE::InitializeSkinTable(int iSize) {
    // Has to come before the cast, which would turn -1 into an enormous unsigned size. Zero is
    // valid and leaves four empty arrays, which is what InitializeLayer asks for.
    if (iSize < 0) return false;
    auto n = static_cast<std::size_t>(iSize);
    lpTime.assign(n, 0.0);
    lpDarcySkin.assign(n, 0.0);
    lpNonDarcySkin.assign(n, 0.0);
    lpWellboreStorage.assign(n, 0.0);
    return true;
}

bool LAYER_IPR::InitializeLayerIPR() {
    fTestPres.assign(3, 0.0);
    fTestRate.assign(3, 0.0);
    return true;
}

bool PVT_TUNE_DATA::InitialisePVTTune() {
    dTuningCoeff.assign(12, 0.0);
    return true;
}

bool POSSIBLE_MODEL_LIST::InitialisePossibleModelList() {
    iOuterModel.assign(12, 0);
    return true;
}

bool LAYER::InitializeLayer() {
    szLayerName.clear();
    SkinTable.assign(kMaxWells, SKINTABLE{});
    for (auto& table : SkinTable)
        if (!table.InitializeSkinTable(0)) return false;
    dCustomerParameters.assign(kNoOfCustomerParameters, 0.0);
    // The chain stops at the first false, so the sub-records after it stay unsized.
    return RockProp.InitializeRockProp() && Completion.InitializeCompletion() && ResModel.InitializeResModel() &&
           PUZTable.InitializePUZTable() && UCtTable.InitializeUCtTable() && MPTable.InitializeMPTable() &&
           PSITable.InitializePSITable() && IPTable.InitializeIPTable() && LayerIPR.InitializeLayerIPR() &&
           PVTTune.InitialisePVTTune() && BackUpPVTTune.InitialisePVTTune();
}

bool RESERVOIR::InitializeReservoir() {
    try {
        lpWells.assign(kMaxWells, WELL{});
        for (auto& well : lpWells)
            if (!well.InitializeWell()) return false;
        lpDescriptions.assign(kNoOfDescriptions, DESCRIPTION{});
        for (auto& desc : lpDescriptions)
            if (!desc.InitializeDesc()) return false;
        lpLayers.assign(kNoOfLayerSlots, LAYER{});
        for (auto& layer : lpLayers)
            if (!layer.InitializeLayer()) return false;
    } catch (const std::bad_alloc&) {
        // The tree may be half built at this point, so after a false no slot can be relied on to
        // exist.
        return false;
    }
    return true;
}

}  // namespace korva
