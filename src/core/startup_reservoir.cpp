// The reservoir tree: wells, layers, image-well columns and the layer defaults.
#include <algorithm>
#include <array>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/CKorvaGlobalData.h"
#include "core/command_failure.h"
#include "data/layer_tables.h"

namespace korva {

namespace {

bool bValidWell(const RESERVOIR& r, int iWell) { return iWell >= 0 && iWell < static_cast<int>(r.lpWells.size()); }
bool bValidLayer(const RESERVOIR& r, int iLayer) {
    return iLayer >= 0 && iLayer < static_cast<int>(r.lpLayers.size());
}

// A layer record as the tree allocates it: nothing of an earlier layer of the slot (variable-skin
// tables, customer values, PVT tuning) stays in it.
LAYER FreshLayer() {
    LAYER fresh;
    fresh.InitializeLayer();
    return fresh;
}

void InitialiseLayerRecord(CKorvaGlobalData& e, LAYER& layer, int iLayer);

// A layer record as InitialiseLayer leaves slot iLayer, built aside so that the slot changes only
// once the record is whole.
LAYER DefaultLayer(CKorvaGlobalData& e, int iLayer) {
    LAYER fresh = FreshLayer();
    InitialiseLayerRecord(e, fresh, iLayer);
    return fresh;
}

}  // namespace

void CKorvaGlobalData::InitialiseWell(int iWell) {
    if (!bValidWell(Reservoir, iWell)) return;
    WELL& w = Reservoir.lpWells[iWell];
    w.bWellActive = true;
    w.szWellName.clear();
    w.fWellboreRadius = w.fWellborePressure = w.fObserveWellDistance = w.fWellboreStorage = 0.0;
    w.fSecondWellboreStorage = w.fStorageTimeConstant = w.fStorageAmplitude = w.fStorageTimeChange = 0.0;
    w.fXOffset = w.fYOffset = 0.0;
    w.iWellboreStorageType = 0;
    w.iAnalysisTPR = -1;
    w.iNoOfTPR = 0;
    w.iMaximumNoOfTPR = kMaxTPRPerWell;
    w.iReserved1 = 0;
    w.iReserved2 = 0;
    w.lpTPR.assign(kMaxTPRPerWell, nullptr);
}

void CKorvaGlobalData::AddWell(const std::string& lpszWellName) {
    // Refused on a partly built engine and when every well slot is in use.
    if (!bHostCommandAllowed() || Reservoir.iNoOfWells < 0 || Reservoir.iNoOfWells >= kMaxWells) return;
    int iWell = Reservoir.iNoOfWells;
    // The image-well columns each layer had, so that a well that cannot be added leaves none.
    std::array<int, kMaxRealLayers> columns{};
    const int n = std::min<int>(Reservoir.iNoOfLayers, kMaxRealLayers);
    for (int l = 0; l < n; ++l)
        if (const auto& table = Reservoir.lpLayers[l].lpImageWells) columns[static_cast<std::size_t>(l)] = table->iNoOfDataColumns;
    auto removeAdded = [&] {
        for (int l = 0; l < n; ++l) {
            auto& table = Reservoir.lpLayers[l].lpImageWells;
            if (!table) continue;
            if (table->iNoOfDataColumns > columns[static_cast<std::size_t>(l)] + 1) bDeleteColumn(*table, 2 * iWell + 1);
            if (table->iNoOfDataColumns > columns[static_cast<std::size_t>(l)]) bDeleteColumn(*table, 2 * iWell);
        }
    };
    try {
        InitialiseWell(iWell);
        // A new well starts from the defaults: nothing of a well that held the slot before (its rate
        // schedules, and its skins and variable-skin table in each layer) stays with it.
        Reservoir.lpWells[iWell].lpRateScheduleTPR.assign(kMaxTPRPerWell, nullptr);
        for (LAYER& layer : Reservoir.lpLayers) {
            const auto w = static_cast<std::size_t>(iWell);
            if (w < layer.Completion.fDarcySkin.size()) layer.Completion.fDarcySkin[w] = 0.0;
            if (w < layer.RockProp.fNonDarcySkin.size()) layer.RockProp.fNonDarcySkin[w] = 0.0;
            if (w < layer.SkinTable.size()) {
                SKINTABLE fresh;
                fresh.InitializeSkinTable(0);
                layer.SkinTable[w] = std::move(fresh);
            }
        }
        Reservoir.lpWells[iWell].szWellName = lpszWellName;
        AddImageWells(iWell);
        // A table that had room for the well's two columns and did not take them (no memory or
        // disk for them): the well is not added, or the columns of every later well would shift.
        for (int l = 0; l < n; ++l) {
            const auto& table = Reservoir.lpLayers[l].lpImageWells;
            const int before = columns[static_cast<std::size_t>(l)];
            if (!table || before < 2 * iWell || before + 2 > kMaxTPRColumns || table->iNoOfDataColumns == before + 2)
                continue;
            RestoreAfterFailure(removeAdded);
            ReportCommandMessage(*this, kImageWellsNotAdded);
            return;
        }
        Reservoir.iNoOfWells += 1;
    } catch (const std::exception& x) {
        RestoreAfterFailure(removeAdded);
        ReportCommandFailure(*this, x);
    }
}

void CKorvaGlobalData::AddLayer(const std::string& lpszLayerName) try {
    // Slot 5 belongs to the compound layer: five real layers fill the tree.
    if (!bHostCommandAllowed() || Reservoir.iNoOfLayers < 0 || Reservoir.iNoOfLayers >= kMaxRealLayers) return;
    int iLayer = Reservoir.iNoOfLayers;
    // A new layer starts from the defaults; an image-well table the host made for the slot stays.
    LAYER fresh = FreshLayer();
    fresh.lpImageWells = std::move(Reservoir.lpLayers[iLayer].lpImageWells);
    Reservoir.lpLayers[iLayer] = std::move(fresh);
    InitialiseLayer(iLayer);
    Reservoir.lpLayers[iLayer].szLayerName = lpszLayerName;
    Reservoir.iNoOfLayers += 1;
} catch (const std::exception& x) {
    // The slot stays outside the layer count: the next AddLayer starts it afresh.
    ReportCommandFailure(*this, x);
}

void CKorvaGlobalData::AddImageWells(int iWell) {
    if (!bValidWell(Reservoir, iWell)) return;
    // Base name: the well name padded to ten characters, then ":".
    std::string base = Reservoir.lpWells[iWell].szWellName;
    if (base.size() < 10) base.append(10 - base.size(), ' ');
    base += ":";
    int n = std::min<int>(Reservoir.iNoOfLayers, kMaxRealLayers);
    for (int l = 0; l < n; ++l) {
        auto& table = Reservoir.lpLayers[l].lpImageWells;
        if (!table) continue;
        int c = 2 * iWell;
        if (!bInsertColumn(*table, c) || !bInsertColumn(*table, c + 1)) continue;
        auto& x = table->lpColData[static_cast<std::size_t>(c)];
        auto& y = table->lpColData[static_cast<std::size_t>(c) + 1];
        x->iDataType = 109;
        x->szDataName = base + "X";
        y->iDataType = 109;
        y->szDataName = base + "Y";
    }
}

void CKorvaGlobalData::RemoveImageWells(int iWell) try {
    if (!bHostCommandAllowed() || !bValidWell(Reservoir, iWell)) return;
    int n = std::min<int>(Reservoir.iNoOfLayers, kMaxRealLayers);
    // Every layer's table is rebuilt without the well's X and Y columns before any of them
    // changes: the columns go from every layer or from none, or the later wells' columns would
    // stand a place off in some layers. A table that does not hold the well's columns is left.
    std::array<TPR_COLUMN_REMOVAL, kMaxRealLayers> removals;
    for (int l = 0; l < n; ++l) {
        auto& table = Reservoir.lpLayers[l].lpImageWells;
        if (!table || table->iNoOfDataColumns < 2 * iWell + 2) continue;
        if (!bPrepareDeleteColumns(*table, 2 * iWell, 2, removals[static_cast<std::size_t>(l)])) {
            ReportCommandMessage(*this, kImageWellsNotRemoved);
            return;
        }
    }
    for (int l = 0; l < n; ++l)
        if (removals[static_cast<std::size_t>(l)].lpTable)
            CommitDeleteColumns(*Reservoir.lpLayers[l].lpImageWells, removals[static_cast<std::size_t>(l)]);
} catch (const std::exception& x) {
    ReportCommandFailure(*this, x);
}

void CKorvaGlobalData::DeleteLayer(int iLayer) try {
    if (!bHostCommandAllowed()) return;
    bool bSpecial = iLayer == kCompoundLayer || iLayer == kCommingledLayer;
    // Only a real layer in use, the compound or the commingled layer can be deleted.
    if (!bSpecial && (iLayer < 0 || iLayer >= Reservoir.iNoOfLayers || iLayer >= kMaxRealLayers)) return;

    // Everything the tree will hold is made before anything changes: the layers above (copies),
    // and the fresh record of the slot that is freed (the last layer's, or the compound or
    // commingled layer's), which holds nothing of the layer that left it or was deleted from it.
    // Memory that runs out for any of them leaves the tree as it was.
    std::vector<LAYER> above;
    for (int i = iLayer + 1; i < kMaxRealLayers; ++i) above.push_back(Reservoir.lpLayers[i]);
    const int freed = bSpecial ? iLayer : Reservoir.iNoOfLayers - 1;
    LAYER fresh = DefaultLayer(*this, freed);

    // From here nothing can fail. The deleted layer's pressure-transform tables go with its
    // record; its image-well table is destroyed once the tree no longer holds it.
    static_assert(std::is_nothrow_move_assignable_v<LAYER>);
    TPRPtr imageWells = std::move(Reservoir.lpLayers[iLayer].lpImageWells);
    // Every real layer above moves down one slot with all it holds; its image-well table goes
    // with it, so the slot it left refers to no table.
    for (int i = iLayer; i < kMaxRealLayers - 1; ++i) {
        Reservoir.lpLayers[i] = std::move(above[static_cast<std::size_t>(i - iLayer)]);
        Reservoir.lpLayers[i + 1].lpImageWells.reset();
    }
    Reservoir.lpLayers[freed] = std::move(fresh);
    if (!bSpecial) Reservoir.iNoOfLayers -= 1;
    if (imageWells) bDestroyTPR(imageWells);
} catch (const std::exception& x) {
    ReportCommandFailure(*this, x);
}

void CKorvaGlobalData::CopyInterpretationToWellParams(WELL& lpWell, const INTERPRETATION& pInterp) {
    lpWell.iWellboreStorageType = pInterp.iWellboreStorageType;
    lpWell.fWellboreStorage = pInterp.fWellboreStorage;
    lpWell.fSecondWellboreStorage = pInterp.fSecondWellboreStorage;
    lpWell.fStorageAmplitude = pInterp.fStorageAmplitude;
    lpWell.fStorageTimeChange = pInterp.fStorageTimeChange;
    lpWell.fStorageTimeConstant = pInterp.fStorageTimeConstant;
    bgUseVariableSkin = pInterp.bUseVariableSkin;
}

void CKorvaGlobalData::CopyWellParamsToInterpretation(const WELL& lpWell, INTERPRETATION& pInterp) {
    pInterp.iWellboreStorageType = lpWell.iWellboreStorageType;
    pInterp.fWellboreStorage = lpWell.fWellboreStorage;
    pInterp.fSecondWellboreStorage = lpWell.fSecondWellboreStorage;
    pInterp.fStorageAmplitude = lpWell.fStorageAmplitude;
    pInterp.fStorageTimeChange = lpWell.fStorageTimeChange;
    pInterp.fStorageTimeConstant = lpWell.fStorageTimeConstant;
    pInterp.bUseVariableSkin = bgUseVariableSkin;
}

void CKorvaGlobalData::InitialiseLayer(int iLayer) {
    if (!bValidLayer(Reservoir, iLayer)) return;
    InitialiseLayerRecord(*this, Reservoir.lpLayers[iLayer], iLayer);
}

namespace {

// InitialiseLayer on a layer record that is to go into slot iLayer.
void InitialiseLayerRecord(CKorvaGlobalData& e, LAYER& layer, int iLayer) {
    const auto& objKorUtils = e.objKorUtils;
    const int iFluidType = e.iFluidType;
    // 1.
    layer.bLayerActive = true;
    layer.bCommingleActive = false;
    layer.wFlags = 0;
    // 2.
    auto text = [&objKorUtils](const char* key) { return objKorUtils ? objKorUtils->szLoadString(key) : std::string{}; };
    if (iLayer < kMaxRealLayers)
        layer.szLayerName = text("ST_GENERAL_STRING138") + std::to_string(iLayer + 1);
    else
        layer.szLayerName = text(iLayer == kCompoundLayer ? "ST_GENERAL_STRING139" : "ST_GENERAL_STRING198");
    // 3. Rock and completion.
    LAYER_ROCK_PROP& rock = layer.RockProp;
    rock.fNonDarcySkin.assign(kMaxWells, 0.0);
    rock.fLayerThickness = rock.fAvPorosity = rock.fOilSaturation = rock.fWaterSaturation = 0.0;
    rock.fGasSaturation = iFluidType == 0 ? 0.0 : 1.0;
    rock.fRadialPerm = rock.fAbsPerm = rock.fOmega = rock.fLambda = rock.fKappa = rock.fLw = rock.fZwd = 0.0;
    rock.fLayerPressure = rock.fLayerTemperature = rock.fTestPressure = rock.fTestTemperature = 0.0;
    rock.fRadialMobilityRatio = rock.fRadialStorativityRatio = rock.fRadialDisconDist = 0.0;
    rock.fKrOil = rock.fKrGas = rock.fKrWater = 1.0;
    rock.bImportedPSP = false;
    COMPLETION& comp = layer.Completion;
    comp.fDarcySkin.assign(kMaxWells, 0.0);
    comp.fFractureSkin = comp.fFractureHalfLen = comp.fDimFractureCond = comp.fFractureOffset = 0.0;
    comp.fFractureHeight = comp.fTopPerfDist = comp.fPerfHeight = 0.0;
    // Datum correction.
    CORR_DATUM& datum = layer.CorrDatum;
    datum.bApplyCorrection = datum.bGasLayer = datum.bWaterLayer = datum.bOilLayer = false;
    datum.fGaugeDepth = datum.fDatumDepth = datum.fOilGradient = datum.fGasGradient = datum.fWaterGradient = 0.0;
    datum.fGasOilContact = datum.fOilWaterContact = datum.fGasWaterContact = 0.0;
    // Oil PVT: every value and correlation choice; the flags and spares stay.
    {
        OIL_PVT& o = layer.OilPVT;
        OIL_PVT fresh;
        fresh.bUseCorrelations = o.bUseCorrelations;
        fresh.bCfFixed = o.bCfFixed;
        fresh.bCwFixed = o.bCwFixed;
        fresh.uCB_OILPVT = o.uCB_OILPVT;
        fresh.iSpare1 = o.iSpare1;
        fresh.iSpare2 = o.iSpare2;
        o = fresh;
    }
    // Gas PVT: composition and values; iCfCorr, the flags, the moduli and spares stay.
    {
        GAS_PVT& g = layer.GasPVT;
        GAS_PVT fresh;
        fresh.iCfCorr = g.iCfCorr;
        fresh.bUseCorrelations = g.bUseCorrelations;
        fresh.bCfFixed = g.bCfFixed;
        fresh.bCwFixed = g.bCwFixed;
        fresh.uCB_GASPVT = g.uCB_GASPVT;
        fresh.dYoungsModulus = g.dYoungsModulus;
        fresh.dPoissonsRatio = g.dPoissonsRatio;
        fresh.iSpare1 = g.iSpare1;
        fresh.iSpare2 = g.iSpare2;
        g = fresh;
    }
    // Model and boundary.
    layer.ResModel.iModelType = 1;
    layer.ResModel.iNoOfTCPoints = 0;
    layer.ResModel.lpTCPoints.clear();
    {
        BOUND_GEOM& b = layer.BoundGeom;
        BOUND_GEOM fresh;
        fresh.iSpare1 = b.iSpare1;
        fresh.iSpare2 = b.iSpare2;
        fresh.iSpare3 = b.iSpare3;
        fresh.iSpare4 = b.iSpare4;
        b = fresh;
    }
    // Deliverability results.
    {
        LAYER_IPR& ipr = layer.LayerIPR;
        LAYER_IPR fresh;
        fresh.fTestPres.assign(3, 0.0);
        fresh.fTestRate.assign(3, 0.0);
        fresh.iIPRType = -1;
        fresh.iSpare1 = ipr.iSpare1;
        fresh.iSpare2 = ipr.iSpare2;
        fresh.iSpare3 = ipr.iSpare3;
        ipr = fresh;
    }
    // 4.
    layer.iNoOfCustomerParameters = 0;
    // 5. The five pressure-transform tables: released, then re-created empty and manual.
    layer.PUZTable.iPUZValues = 0;
    layer.PUZTable.bIsManual = false;
    layer.PUZTable.bUseEOS = false;
    layer.PUZTable.lpPUZVals.clear();
    layer.UCtTable.iUCtValues = 0;
    layer.UCtTable.bIsManual = false;
    layer.UCtTable.lpUCtVals.clear();
    layer.MPTable.iPressureValues = 0;
    layer.MPTable.bIsManual = false;
    layer.MPTable.lpMPVals.clear();
    layer.PSITable.iPressureValues = 0;
    layer.PSITable.bIsManual = false;
    layer.PSITable.lpPSIVals.clear();
    layer.IPTable.iPressureValues = 0;
    layer.IPTable.bIsManual = false;
    layer.IPTable.lpIPVals.clear();
    InitialisePUZTable(layer);
    InitialiseMPTable(layer);
    InitialisePSITable(layer);
    InitialiseUCtTable(layer);
    InitialiseIPTable(layer);
}

}  // namespace

void CKorvaGlobalData::LoadModelParameterIDs(std::span<int> iParams, int& iNoOfParams) {
    static constexpr int kHomogeneous[] = {11, 13};
    static constexpr int kFractured[] = {11, 23, 22};
    static constexpr int kFiniteCond[] = {11, 23, 22, 24};
    static constexpr int kFracOffset[] = {11, 12, 23, 22, 228, 229};
    static constexpr int kDualPorosity[] = {11, 13, 16, 17};
    static constexpr int kDualPerm[] = {11, 13, 16, 17, 21};
    static constexpr int kRadialComposite[] = {11, 13, 126, 124, 125};
    static constexpr int kPartialPen[] = {11, 13, 12, 122, 123};
    static constexpr int kHorizontal[] = {11, 12, 13, 14, 15};
    static constexpr int kHorizontalDual[] = {11, 12, 13, 14, 15, 16, 17};

    // The IDs follow the entries already in the array when quick data are validated.
    int p = iValidateQuickData != 0 ? iNoOfParams : 0;
    if (p < 0) p = 0;
    int written = 0;
    auto put = [&](int id) {
        std::size_t at = static_cast<std::size_t>(p) + static_cast<std::size_t>(written);
        if (at < iParams.size()) iParams[at] = id;  // never past the caller's array
        ++written;
    };
    auto putList = [&](std::span<const int> ids) {
        for (int id : ids) put(id);
    };

    if (igModelType == 2001) {
        put(11);
        if (bShowSkinOnCustomerModel()) put(13);
        int n = std::min<int>(CustomerParameters.iNoOfParameters,
                              static_cast<int>(CustomerParameters.lpParamID.size()));
        for (int i = 0; i < n; ++i) put(CustomerParameters.lpParamID[static_cast<std::size_t>(i)]);
    } else if (iWellOrientation == 0) {
        switch (igModelType) {
            case 1: putList(kHomogeneous); break;
            case 2:
            case 3: putList(kFractured); break;
            case 4: putList(kFiniteCond); break;
            case 5: putList(kFracOffset); break;
            case 6:
            case 7: putList(kDualPorosity); break;
            case 8: putList(kDualPerm); break;
            case 9: putList(kRadialComposite); break;
            case 10:
            case 11: putList(kPartialPen); break;
            default: break;
        }
    } else {
        switch (igModelType) {
            case 1001:
            case 1003: putList(kHorizontal); break;
            case 1002:
            case 1004: putList(kHorizontalDual); break;
            default: break;
        }
    }
    if (iFluidType != 0) put(18);
    iNoOfParams = written;
}

}  // namespace korva
