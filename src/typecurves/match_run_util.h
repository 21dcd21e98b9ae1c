// Small helpers shared by the files of the type-curve match run.
#pragma once

#include <array>
#include <cmath>
#include <exception>
#include <string>

#include "../core/CKorvaGlobalData.h"
#include "../core/command_failure.h"
#include "../core/host_constants.h"
#include "../core/KorvaneEvent.h"
#include "../core/records_plot.h"
#include "../data/tpr_records.h"
#include "../support/net_parse.h"
#include "family_file.h"
#include "overlay.h"

namespace korva {

namespace match_run {

inline constexpr int kRadialHomogeneous = 1;
inline constexpr int kMcKinleyEarly = 2;
inline constexpr int kMcKinleyLate = 3;
inline constexpr int kSlugFamily = 20;
inline constexpr int kCompartmentBuildUp = 23;
inline constexpr int kTwoCompartmentBoundary = 10;
inline constexpr int kTitleVolume = 168;
inline constexpr int kResultPerforatedHeight = 123;
inline constexpr int kResultMobilityRatio = 124;
inline constexpr int kMarkHidden = 16417;
inline constexpr int kColumnTypePd = 408;
inline constexpr int kColumnTypeDerivative = 409;

inline void UpdatePlot(CKorvaGlobalData& e) {
    EventArgs args;
    KorvaneEvent::RaiseUpdatePlotEvent(&e, &args);
}

// A message in the middle of a command, with bgWizDisable set around it for the host.
inline void Message(CKorvaGlobalData& e, int kind, const std::string& key) {
    e.bgWizDisable = true;
    if (e.objKorUtils) e.objKorUtils->bHandleError(kind, key);
    e.bgWizDisable = false;
}

// A step of a command that a store function refused (a table that could not be made or filled,
// for want of memory or disk): thrown to the command, which puts back what it changed and shows
// the key.
struct StepFailed : std::exception {
    explicit StepFailed(const char* k) noexcept : key(k) {}
    const char* what() const noexcept override { return key; }
    const char* key;
};

// The message of a type-curve command that an exception ended part way (no memory: the match's
// own message; a refused step: its key); nothing of it throws.
inline void ReportFailure(CKorvaGlobalData& e, const std::exception& x) noexcept {
    if (const auto* step = dynamic_cast<const StepFailed*>(&x))
        ReportCommandMessage(e, step->key);
    else
        ReportCommandFailure(e, x, kTCMatchNoMemory);
}

// The run's own fields as a command found them, put back when the command fails part way
// (nothing here allocates).
struct RunFields {
    int iTCMatchStage = 0, iNextTCMatchStage = 0, iStage = 0, iFirstStage = 0, iMethod = 0;
    bool bInMatch = false, bInNext = false, bTCDef = false, bDisplayTC = false;
    bool bNextStatus = false, bPrevStatus = false;
    std::array<int, kTCMovementSlots> iStageStatus{};
    double fInitX = 0.0, fInitY = 0.0, fOffsetX = 0.0, fOffsetY = 0.0, fTotalX = 0.0, fTotalY = 0.0;
    int iClosestCurve = 0, iClosestCurve1 = 0;

    static RunFields Of(const CKorvaGlobalData& e) noexcept {
        RunFields r;
        r.iTCMatchStage = e.iTCMatchStage;
        r.iNextTCMatchStage = e.iNextTCMatchStage;
        r.iStage = e.iStage;
        r.iFirstStage = e.iFirstStage;
        r.iMethod = e.iMethod;
        r.bInMatch = e.bInMatch;
        r.bInNext = e.bInNext;
        r.bTCDef = e.bTCDef;
        r.bDisplayTC = e.bDisplayTC;
        r.bNextStatus = e.bNextStatus;
        r.bPrevStatus = e.bPrevStatus;
        for (std::size_t k = 0; k < r.iStageStatus.size() && k < e.iStageStatus.size(); ++k)
            r.iStageStatus[k] = e.iStageStatus[k];
        r.fInitX = e.fInitX;
        r.fInitY = e.fInitY;
        r.fOffsetX = e.fOffsetX;
        r.fOffsetY = e.fOffsetY;
        r.fTotalX = e.fTotalX;
        r.fTotalY = e.fTotalY;
        r.iClosestCurve = e.iClosestCurve;
        r.iClosestCurve1 = e.iClosestCurve1;
        return r;
    }
    void Restore(CKorvaGlobalData& e) const noexcept {
        e.iTCMatchStage = iTCMatchStage;
        e.iNextTCMatchStage = iNextTCMatchStage;
        e.iStage = iStage;
        e.iFirstStage = iFirstStage;
        e.iMethod = iMethod;
        e.bInMatch = bInMatch;
        e.bInNext = bInNext;
        e.bTCDef = bTCDef;
        e.bDisplayTC = bDisplayTC;
        e.bNextStatus = bNextStatus;
        e.bPrevStatus = bPrevStatus;
        for (std::size_t k = 0; k < iStageStatus.size() && k < e.iStageStatus.size(); ++k)
            e.iStageStatus[k] = iStageStatus[k];
        e.fInitX = fInitX;
        e.fInitY = fInitY;
        e.fOffsetX = fOffsetX;
        e.fOffsetY = fOffsetY;
        e.fTotalX = fTotalX;
        e.fTotalY = fTotalY;
        e.iClosestCurve = iClosestCurve;
        e.iClosestCurve1 = iClosestCurve1;
    }
};

inline LAYER* CurrentLayer(CKorvaGlobalData& e) {
    if (e.iCurrentLayer < 0 || e.iCurrentLayer >= static_cast<int>(e.Reservoir.lpLayers.size())) return nullptr;
    return &e.Reservoir.lpLayers[static_cast<std::size_t>(e.iCurrentLayer)];
}

inline bool bValidSlot(int i) { return i >= 0 && i < kTCMovementSlots; }

inline int& StageStatus(CKorvaGlobalData& e, int s) {
    static int scratch = kNoTCFamily;
    if (!bValidSlot(s) || s >= static_cast<int>(e.iStageStatus.size())) return scratch = kNoTCFamily;
    return e.iStageStatus[static_cast<std::size_t>(s)];
}

inline TCMOVEMENT* Movement(CKorvaGlobalData& e, int s) {
    if (!bValidSlot(s) || s >= static_cast<int>(e.TCMovement.size())) return nullptr;
    return &e.TCMovement[static_cast<std::size_t>(s)];
}

// The overlay of the loaded family built again at its place and size (a build of its own places
// it anew). When it cannot be built there is none, its place is kept, and the failure reaches the
// caller.
inline void BuildOverlayAtItsPlace(CKorvaGlobalData& e) {
    const TCRECT kept = e.rcTCRect;
    try {
        e.BuildTypeCurves(e.CurrentGraph(), e.lpTCFamilyTPR, false, 0);
    } catch (...) {
        e.rcTCRect = kept;
        throw;
    }
    e.rcTCRect = kept;
}

// Removes the fixed curve of a run stage from the plots that show it and drops its copy. The
// curve's datasets are found by its copy, wherever removals before them moved them; an index
// without a copy names its dataset on the plot of that type.
inline void DropFixedCurve(CKorvaGlobalData& e, int iRunStage, int iPlotType = kPlotTypeTypeCurve) {
    if (!bValidSlot(iRunStage)) return;
    const auto k = static_cast<std::size_t>(iRunStage);
    TPRPtr* dup = k < e.lpDupTCTPR.size() ? &e.lpDupTCTPR[k] : nullptr;
    if (dup && *dup) {
        e.bDestroyPlottedTPR(*dup);
        dup->reset();
    } else if (k < e.iDataSets.size() && e.iDataSets[k] != 0) {
        e.TRX_RemoveDatasetFromPlot(iPlotType, e.iDataSets[k]);
    }
    if (k < e.iDataSets.size()) e.iDataSets[k] = 0;
}

// The stage has a fixed curve: its copy, or its dataset on the plot.
inline bool bHasFixedCurve(CKorvaGlobalData& e, int iRunStage) {
    if (!bValidSlot(iRunStage)) return false;
    const auto k = static_cast<std::size_t>(iRunStage);
    return (k < e.lpDupTCTPR.size() && e.lpDupTCTPR[k]) || (k < e.iDataSets.size() && e.iDataSets[k] != 0);
}

// The dual-porosity match at its radial-homogeneous stage (the transition family of the run).
inline bool bDualPorosityTransition(CKorvaGlobalData& e) {
    return e.IsDualPorosity(e.iModel, e.iMethod) && e.iGetMatchType(e.iModel, e.iMethod, e.iStage) == kRadialHomogeneous;
}

inline double ColumnNameNumber(const TPR_DATA& t, int c) {
    if (c < 0 || c >= static_cast<int>(t.lpColData.size()) || !t.lpColData[static_cast<std::size_t>(c)]) return 0.0;
    return TryParseDouble(t.lpColData[static_cast<std::size_t>(c)]->szDataName).value_or(0.0);
}

// The vertical offset of the two-compartment build-up family from the first compartment volume,
// asked for when the layer has none. False when the user refuses it.
inline bool bCompartmentOffset(CKorvaGlobalData& e, int iStage, double& fOffsetY) {
    LAYER* layer = CurrentLayer(e);
    double v = layer ? layer->BoundGeom.fVolume1 : 0.0;
    if (!(v > 0.0)) {
        if (!e.bPromptforReservoirVariable(kTitleVolume, v)) return false;
        if (layer) layer->BoundGeom.fVolume1 = v;
    }
    fOffsetY = v > 0.0 ? -e.fCalculateTypeCurveOffset(e.iMethod, iStage, v, kTitleVolume) : 0.0;
    // Without the layer's compressibility or fluid data the volume places nothing.
    if (!std::isfinite(fOffsetY)) {
        fOffsetY = 0.0;
        Message(e, kMsgError, "ST_TC_FORCE_ERROR2");
    }
    return true;
}

}  // namespace match_run

}  // namespace korva
