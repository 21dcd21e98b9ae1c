// Engine fields owned by the engine core.
#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <vector>

#include "core/progress_bar.h"
#include "core/records_plot.h"
#include "platform/utils/IKorUtils.h"

namespace korva {

struct CoreState {
    // ---- start-up, reservoir tree and host inputs
    std::shared_ptr<IKorUtils> objKorUtils;  // the utility object of this engine
    int iCurrentPlot = 0;
    int iCurrentWell = 0;
    int iCurrentLayer = 0;
    int iCurrentTPR = 0;
    // (end start-up)


    // ---- plot list and plot records
    // (end plot list)


    // ---- engine properties and progress bar
    // Properties: plain fields, set by the host and the subsystems without checks.
    bool bgShowLoglog = false;
    bool bgShowTypeCurve = false;
    bool bgShowDST = false;
    bool bgFromAuto = false;  // generation runs on behalf of the regression
    bool bgShowCartesian = false;
    bool bgShowSemilog = false;
    bool bgShowSquare = false;
    bool bgShowQuarter = false;
    bool bgShowSphere = false;
    bool bgGenerate = false;  // a quick match is in progress
    bool bgGenerateCalculateDone = false;
    bool bgUseGenerateDefaultParameters = false;
    int iPreviousPlot = 0;  // the plot current before a temporary switch
    // Dataset of the generated data on each plot type; -1 none.
    int igCartesianDataset = 0;
    int igSemilogDataset = 0;
    int igSquareDataset = 0;
    int igQuarterDataset = 0;
    int igSphereDataset = 0;
    int igLoglogDataset = 0;
    int igDSTDataset = 0;
    int igTypeCurveDataset = 0;

    // Mathematical constants of the model library, to the last digit.
    static constexpr double oneoversqrt2 = 0.7071067811865476;
    static constexpr double sqrt2pi = 2.5066282746310007;
    static constexpr double dPisquare = 9.869604401089358;
    static constexpr double dinvpi = 0.3183098861837907;

    // Analysis-wide values with the defaults every engine starts from. Each engine has its own copy,
    // so that one open analysis cannot change another's caches, stage or options.
    std::array<int, 2> iWidths{};
    std::vector<TPRColumnDescript1> DataPrepList = std::vector<TPRColumnDescript1>(4000);
    int iQuality = 1;         // regression: match quality
    int iAutoMethod = 0;      // regression: method
    bool bTransform = true;   // regression: transform parameters
    bool bScaling = true;     // regression: scale parameters
    std::array<int, 8> iModelParamsIDs{};
    std::array<double, 8> fModelParams{};
    std::array<int, 5> iComplexWells{};
    int iTCMatchStage = 0;  // type-curve matching: current stage
    int iExtraCount = 0;
    std::array<int, 40> iExtraID{};
    int iPreviousAutoRegressingOnDerivative = 0;
    std::vector<int> iAddRowsForFlowPeriods = std::vector<int>(10000);
    std::array<double, 5> fWellPressure{};
    std::array<double, 5> fLayerPressure{};
    std::array<bool, 5> bGFInitialised{};  // Green's-function cache per layer
    std::array<std::vector<double>, 5> dPressureGF{};
    std::array<std::vector<double>, 5> dTimeGF{};
    int iOutTPR = 0;
    std::array<std::shared_ptr<TPR_DATA>, 20> lpTPROut{};
    bool bgImportFromClip = false;
    bool bgImportFromBRM = false;
    bool bgTemplateSaved = false;
    bool bgImportFromDB = false;
    bool bgImportFromQTS = false;
    bool bgIF_QTS = false;
    bool bgDefaultNames = true;
    std::array<int, 40> iGenID{};
    std::array<int, 40> iGenID2{};
    bool bCalProdForecast = false;
    bool bTHPBHP = false;
    bool bLIT = false;
    bool bCandN = false;

    // Progress bar: one per engine at a time, shown on a thread of its own.
    std::shared_ptr<CFrmProgressBarCtrl> pProgressBarCtrlControl;
    CProgressBarThread tThread;
    int iNumberOfData = 0;          // point count given to the last CreateProgressBar
    bool bDoingPDAECRCalc = false;  // the production-data calculation runs: no progress bar
    // Cancel flag of this engine's progress dialog, set by its Cancel button on any thread.
    std::shared_ptr<std::atomic<bool>> bIsProgressbarClosed = std::make_shared<std::atomic<bool>>(false);
    bool bProgressBarCancelled = false;  // the user cancelled the current bar; updates answer false
    // (end properties)


    // ---- numeric, parameter and plot-time helpers
    // (end helpers)


    // ---- interpretations and generated sets
    // (end interpretations)
};

}  // namespace korva
