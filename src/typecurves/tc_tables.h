// The type-curve catalogue (24 families), how each family's overlay may move, and the stage plan
// of every reservoir model and matching method.
#pragma once

#include <array>
#include <string>

namespace korva {

inline constexpr int kNoOfTCFamilies = 24;
inline constexpr int kNoTCFamily = 127;  // no family / stage slot unused / stage not set up
inline constexpr int kTCStageRows = 18;  // 0-11 vertical models, 12-15 models 1001-1004, 16 interference, 17 slug
inline constexpr int kTCMethods = 2;
inline constexpr int kTCStages = 4;
inline constexpr int kTCMovementSlots = 5;

// One type-curve family.
struct TYPECURVES {
    bool bAllowForce = false;  // the force-parameter dialog may be used
    bool bFixedTC = false;     // starting position preset on load
    int iPdCurves = 0;         // 0 Pd only, 1 Pd and derivative, 2 derivative only
    int iRangeStart = 0;       // closest-curve search window, per cent of the data's x span
    int iRangeEnd = 0;
    std::string szFileName;    // file stem
    std::string szFileExt;     // with its dot; "?" stands for the Zwd digit
};

// How a stage's overlay may move.
struct TCRELATIONS {
    int iResultID = 0;  // -1 starts free; 0 takes iMovement; other: vertical position carried over
    int iMovement = 0;  // 0 free, 2 vertical position fixed
};

// Match state of one stage.
struct TCMOVEMENT {
    double fInitX = 0.0;
    double fInitY = 0.0;
    double fOffsetX = 0.0;
    double fOffsetY = 0.0;
    double fTotalX = 0.0;
    double fTotalY = 0.0;
    bool bXFix = false;
    bool bYFix = false;
    int iCurveNumber = 0;
    int iCurveNumber1 = 0;
    double dCurveValue = 0.0;
    double dCurveValue1 = 0.0;
    int iAxisType = 0;
    std::string szFilename;
};

// A file choice.
struct FILEMETRICS {
    std::string szFilename;
    std::string szDefExt;
    std::string szFileSpec;
    bool bDataToBeSaved = false;
};

using TCStagePlan = std::array<std::array<std::array<int, kTCStages>, kTCMethods>, kTCStageRows>;

// The constant tables as the engine builds them at start-up.
std::array<TYPECURVES, kNoOfTCFamilies> BuildTCData();
std::array<TCRELATIONS, kNoOfTCFamilies> BuildTCRelations();
TCStagePlan BuildTCStages();

// String-table key under which the stage list names a family ("" outside 0-23).
const char* szTCStageKey(int iFamily);

}  // namespace korva
