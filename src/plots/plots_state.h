// Engine fields owned by the analysis-plot services (time functions, axis labels).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "../core/records_model.h"
#include "../core/records_plot.h"

namespace korva {

// One point of the IPR plot.
struct IPR_POINT {
    double dX = 0.0;
    double dY = 0.0;
    bool bInUse = false;
    bool bShow = false;
};

// The log-log rows of a test period (log time function, log pressure change, source row) as
// last written into a plot table, with what they were made from (the test-period table and its
// stamp, the time function and origin); with the log derivative once it has been taken on them.
// The log-log and type-curve plots of one analysis copy them from there instead of making them
// again. The table is found by address among the engine's plot tables, and stamps are never
// repeated, so a table that went or changed gives nothing.
struct LogLogRowsMemo {
    std::vector<std::uint64_t> key;
    const void* lpTable = nullptr;
    std::uint64_t lTableGeneration = 0;
    bool bDerivative = false;  // column 4 holds the derivative with smoothing dL
    double dL = 0.0;
    double fT0 = 0.0, fP0 = 0.0, fQ0 = 0.0, fTp = 0.0;  // the plot constants of the rows
    const void* lpCopy = nullptr;                        // the table they were last copied into
    std::uint64_t lCopyGeneration = 0;                   // and its stamp then
};

struct PlotsState {
    // ---- start-up tables (axis labels, time functions, plotting defaults)
    // Time-function validity [test type][time function]: 0 invalid, 1 allowed, 2 default.
    std::vector<std::vector<int>> TimeFuncValidate;
    // Axis-label keys [plot type - 2][test type, 6 = several][label index][0 x, 1 y].
    std::vector<std::vector<std::vector<std::vector<std::string>>>> iAxisStrings;
    std::vector<IPR_POINT> lpIPRPoints;      // 10
    double dAOFMarkerX = 0.0;
    double dAOFMarkerY = 0.0;
    std::vector<std::uint32_t> crRegimeColours;  // ARGB
    std::vector<SELPOINT> lpDSTSelPoints;  // 600
    int iNumDSTSelPoints = 0;
    RULES_DATA lpRulesData;  // saved rules state of the plots
    // Step 12.
    std::vector<double> fSmoothingConsts;
    std::vector<double> fWorkflowSmoothingConsts;
    std::vector<int> iRefAnalysisTP;
    std::vector<int> iOverlayColumn;
    std::vector<int> iOverlayStyle;
    std::vector<int> iOverlayDerivStyle;
    std::vector<double> fgOverlayP0;
    std::vector<int> igSelectedOverlay;
    std::vector<int> igColumns;
    // Step 6.
    int iCurrentLogLogTP = 0;
    int iCurrentSemiLogTP = 0;
    int iCurrentCartesianTP = 0;
    int iCurrentSquareRootTP = 0;
    int iCurrentFourthRootTP = 0;
    int iCurrentSphericalTP = 0;
    // Step 8.
    bool bReferencePi = false;
    bool bgRPI = false;
    // Step 15.
    bool bSphericalUsePi = false;
    bool bSquareRootUsePi = false;
    bool bQuarterRootUsePi = false;
    bool bgDeltaTimeDerivative = false;
    bool bLoglogUsePi = false;
    bool bgRemoveEndEffect = false;
    bool bgTestPeriodPressIntSlug = false;
    std::vector<bool> bDerivativeInOutChk;  // created by the analysis plots
    // (end start-up tables (axis labels, time functions, plotting defaults))


    // ---- analysis-plot transforms
    std::vector<LogLogRowsMemo> lpLogLogRowsMemos;
    // (end analysis-plot transforms)
};

}  // namespace korva
