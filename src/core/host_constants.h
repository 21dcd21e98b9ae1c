// The integers a host passes to the engine or reads back, by name.
#pragma once

// Also part of this set: the missing value kMissingValue and IsMissing (support/missing_value.h)
// and the message kinds kMsgNotice 100, kMsgError 101, kMsgQuestion 102, kMsgQuestion2 104 that
// reach a host's IMessagePresenter (platform/utils/IKorUtils.h).
#include "../support/missing_value.h"
#include "../platform/utils/IKorUtils.h"

namespace korva {

// ---- plot types (GRAPH::iPlotType, AddNewGraph, InitialiseAnalysisPlot)
inline constexpr int kPlotTypeData = 0;             // data preparation
inline constexpr int kPlotTypeDST = 1;              // drill-stem test
inline constexpr int kPlotTypeCartesian = 2;        // pressure against elapsed time
inline constexpr int kPlotTypeSemilog = 3;          // Horner, Agarwal and superposition time
inline constexpr int kPlotTypeSquareRoot = 4;       // linear flow
inline constexpr int kPlotTypeQuarterRoot = 5;      // bilinear flow
inline constexpr int kPlotTypeSpherical = 6;        // spherical flow
inline constexpr int kPlotTypeLogLog = 7;           // pressure change and derivative
inline constexpr int kPlotTypeTypeCurve = 8;        // type-curve matching
inline constexpr int kPlotTypeSkinRate = 9;         // skin against rate
inline constexpr int kPlotTypeCandN = 10;           // C and n deliverability
inline constexpr int kPlotTypeLIT = 11;             // LIT deliverability
inline constexpr int kPlotTypeIPR = 12;             // inflow performance
inline constexpr int kPlotTypeProdForecast = 13;    // production forecast
// (end plot types)


// ---- time functions (GRAPH::iTimeAxis), as the log-log and type-curve plots read them; the semilog
// plot reads 1 as Horner time and 3-10 as superposition time, the root plots 4-9 as their own forms
inline constexpr int kTimeDelta = 0;                    // elapsed time since the start of the period
inline constexpr int kTimeAgarwal1 = 1;                 // Agarwal equivalent time tp dt / (tp + dt)
inline constexpr int kTimeAgarwal = 2;                  // Agarwal equivalent time tp dt / (tp + dt)
inline constexpr int kTimeSuperposition = 3;            // superposition over the whole rate history
inline constexpr int kTimeSuperpositionFromPivot = 4;   // superposition of the rate changes after the pivot
inline constexpr int kTimeSuperpositionToPivot = 5;     // superposition of the rate changes up to the pivot
inline constexpr int kTimeSuperpositionToPivot6 = 6;    // as 5
inline constexpr int kTimeSuperpositionTp = 7;          // history replaced by its effective producing time
inline constexpr int kTimeDeltaFromPi = 8;              // 0, pressure change from the initial pressure
inline constexpr int kTimeSuperpositionTpFromPi = 9;    // 7, pressure change from the initial pressure
inline constexpr int kTimeSuperpositionFromPi = 10;     // 3, pressure change from the initial pressure
inline constexpr int kNoOfTimeFunctionCodes = 11;
// (end time functions)


// ---- log-log analysis tables (lpLogLogTPR): values stored as base-10 logarithms
inline constexpr int kLogLogTimeColumn = 0;             // the plot's time function (h)
inline constexpr int kLogLogPressureChangeColumn = 1;   // pressure change
inline constexpr int kLogLogSourceRowColumn = 2;        // row of the test-period table
inline constexpr int kLogLogDerivativeColumn = 4;       // pressure derivative
inline constexpr int kLogLogColumnCount = 5;
// (end log-log analysis tables)

}  // namespace korva
