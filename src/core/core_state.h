// Engine fields owned by the engine core.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "progress_bar.h"
#include "records_interp.h"
#include "records_model.h"
#include "records_plot.h"
#include "records_reservoir.h"
#include "records_startup.h"
#include "records_plot.h"
#include "../platform/utils/IKorUtils.h"

namespace korva {

struct CoreState {
    // ---- start-up, reservoir tree and host inputs
    std::shared_ptr<IKorUtils> objKorUtils;  // the utility object of this engine
    int iCurrentPlot = 0;
    int iCurrentWell = 0;
    int iCurrentLayer = 0;
    int iCurrentTPR = 0;

    // How the construction ended (kStartUp... constants) and the message it showed, if any.
    int iStartUpState = kStartUpRunning;
    std::string szStartUpMessage;
    bool bStartUpComplete() const { return iStartUpState == kStartUpComplete; }

    // The reservoir tree and the interpretation table.
    RESERVOIR Reservoir;
    std::vector<std::vector<INTERPRETATION>> gInterpretation;  // 7 rows of 6
    std::vector<int> igNumInterpretations;
    std::vector<int> igCurrentInterpretation;
    LAYER_INTERP LayerInterpretations;
    std::vector<LAYER_INTERP> InterpList;
    PMRegistryData PMRegData;
    int iFluidType = 0;
    int iAllowedFluids = 0;

    // Objects created by the constructor.
    std::shared_ptr<double> dAutoFitRsq;
    std::shared_ptr<CResourceReader> resMan;
    std::shared_ptr<CResourceReader> resManager;

    // Step 1.
    bool bTempPlotting = false;
    std::string strChannelName;
    // Step 3.
    int iWellNumber = 0;
    int iLayerNumber = 0;
    int iTempCurrentTP = 0;
    // Step 6.
    bool bCreateWorkflow = false;
    bool bEnableWorkflows = false;
    std::vector<int> igWellPressures;
    std::vector<bool> bArrTransform;
    bool bTransformParam = false;
    bool bScaleParam = false;
    int iFlowRegimeSelected = 0;
    std::vector<std::shared_ptr<COMPLEXLOOKUPTABLE>> lpComplexLookupTable;
    // Step 8.
    std::vector<int> igTypeOfTCX;
    std::vector<int> iSimInputColumns;
    std::vector<int> iSimOutputTPR;
    std::vector<int> iSimInputTPR;
    std::vector<InterpInfo> lstInterpInfo;
    std::vector<int> iDualModelParamList;
    std::vector<int> iParamVariable;
    std::vector<int> iBRMModel2OrderID;
    std::vector<int> iAutoID;
    std::vector<std::string> szBRMDualModelSymbols;
    std::vector<std::string> szBRMModel2TitleData;
    std::vector<std::string> szBRMModel2UnitData;
    std::vector<int> iBRMDualModelNumber;
    int iHighLiteLine = 0;
    // Step 10.
    std::vector<int> igLayer_IO;
    // Step 15.
    double dCalcRadialFlow = 0.0;
    double dCalcFlowRegimeStart = 0.0;
    double dCalcFlowRegimeEnd = 0.0;
    REL_PERM_DATA objRelPerm;
    bool bgDataprep = false;
    bool bgAnalysis = false;
    bool bgComplexSimulate = false;
    bool bgTidalFilter = false;
    bool bFileRead = false;
    bool bgDataToSave = false;
    bool bgDefiningFR = false;
    bool bgSendingMail = false;
    bool bgIsCOMActive = false;
    bool bgShowDataprepMessage = false;
    bool bgShowKorprepMessage = false;
    bool bAbort = false;
    bool bShowMarkerText = false;
    bool bgKorFlow = false;
    bool bgUseVariableSkin = false;
    bool bInCalculation = false;
    bool bgLockPaint = false;
    bool bLineMove = false;
    bool bDualBRMMode = false;
    bool bBRMDualModeTest = false;
    std::vector<double> dTableData;
    std::vector<double> dGasOilData;
    std::vector<double> dOilWaterData;
    std::vector<double> dGasWaterData;
    // Step 14: simulated gauge settings.
    double fgGaugeDrift = 0.0;
    double fgNoiseAmp = 0.0;
    double fgGaugeError = 0.0;
    double fgGaugeResMultiplier = 0.0;
    bool bgAddGaugeDrift = false;
    bool bgAddNoise = false;
    bool bgUseGaugeResolution = false;
    bool bgRestrictToTp = false;
    bool bgAddNoiseB4 = false;
    int igGaugeIndex = 0;
    // bAllocateInputData and the document defaults.
    std::shared_ptr<PVT_INPUT> lpPVT_Input;
    std::shared_ptr<PVT_OUTPUT> lpPVT_Output;
    std::shared_ptr<TIDETABLE> lpTideTable;
    bool bgDoingPDATypecurves = false;
    bool bgDoingPDAConvolution = false;
    bool bgUserStoppedPDAConvolution = false;
    bool bUserInPDA = false;
    OBS_WELLS ObservationWells;
    bool bShowOverlay = false;
    int igNumSelectedOverlays = 0;
    std::vector<std::shared_ptr<TPR_DATA>> lpCartesianOvlyTPR;
    std::vector<std::shared_ptr<TPR_DATA>> lpSemilogOvlyTPR;
    std::vector<std::shared_ptr<TPR_DATA>> lpSquareRootOvlyTPR;
    std::vector<std::shared_ptr<TPR_DATA>> lpFourthRootOvlyTPR;
    std::vector<std::shared_ptr<TPR_DATA>> lpSphericalOvlyTPR;
    std::vector<std::shared_ptr<TPR_DATA>> lpLoglogOvlyTPR;
    int igTideTimeFormat = 0;
    int igTPRTimeFormat = 0;
    int igNoofTPRIDs = 0;
    std::vector<int> igTPRIDs;
    int iTransformedTest = 0;
    int iBlockType = 0;
    int wDerivativeMask = 0;
    REPORT lpReport;
    std::string lpRemarks;
    int iTotalPages = 0;
    std::string szTemplateName;
    bool bTemporaryRatesForEachTPR = false;
    bool bgInjectionWell = false;
    double fInitialWellborePressure = 0.0;
    double dTestDurn = 0.0;
    std::string szQuickMatch;
    std::string strPdaAnalPlot;
    std::string strPdaAGRC;
    std::string strPdaAgrtTC;
    std::string strPdaAgrcTC;
    std::string strString158;
    SEARCH_CRITERIA SearchCriteria;
    std::vector<std::string> DeconParams;
    // Step 19.
    std::vector<std::shared_ptr<TPR_DATA>> lpLogLogTPR;
    std::vector<std::shared_ptr<TPR_DATA>> lpCartesianTPR;
    std::vector<std::shared_ptr<TPR_DATA>> lpSemilogTPR;
    std::vector<std::shared_ptr<TPR_DATA>> lpSquareRootTPR;
    std::vector<std::shared_ptr<TPR_DATA>> lpFourthRootTPR;
    std::vector<std::shared_ptr<TPR_DATA>> lpSphericalTPR;
    std::vector<std::shared_ptr<TPR_DATA>> lpTypeCurveTPR;
    std::vector<std::shared_ptr<TPR_DATA>> lpSkinvsRateTPR;
    std::vector<bool> bInitializeCheckBox;
    std::vector<stCompressibilityCheckBox> CompressibilityCheckBox;
    // Step 23.
    std::vector<int> igTPRsinPlot;
    int iPistonRateChangeType = 0;
    bool bMasterPressureDeleted = false;
    bool bMasterRateDeleted = false;
    std::vector<int> iPressureColumns;
    int iNoOfPressureColumns = 0;
    std::vector<int> iRateColumns;
    int igNumberinPlot = 0;
    std::vector<double> axisRange;
    std::vector<double> arrRectCord;
    bool bResizeAxes = false;
    int iTPStart = 0;
    int iTPEnd = 0;
    bool bGrouped = false;
    // Step 25.
    std::vector<int> iMarkersToBeDeleted;
    std::string strKorMeshData;
    // Step 27.
    int iCurrentBRMTestType = 0;

    // Test-data and transform defaults (the test data store reads and writes them afterwards).
    std::vector<int> iAnalysisTestPeriods;
    int iPseudoTime = 0;
    int iPseudoPressureType = 0;
    int iPressureExtrap = 0;
    int iPressureExtrapUsage = 0;
    double fPressureExtrap1 = 0.0;
    double fPressureExtrap2 = 0.0;
    bool bgMultiphasePseudo = false;
    bool bgTempMPPseudo = false;
    bool bApplyNonDarcy = false;
    double fsP0 = 0.0, fsQ0 = 0.0, fsT0 = 0.0, fsFr = 0.0, fsTp = 0.0, fsTr = 0.0;

    // Host inputs: written only by the host, read by the engine.
    std::vector<LINE_MARKERS> arrxLineMarkers;
    int iNoofxLineMarkers = 0;
    bool bPDAAnalysisPlot = false;
    bool bKorFileRead = false;
    int iPrevInterp = 0;
    int iValidateQuickData = 0;
    double dPIntercept = 0.0;
    double dPLineSlope = 0.0;
    std::string szCartesianTitle;
    std::string szDSTTitle;
    std::string szLoglogTitle;
    std::string szTypecurveTitle;
    static inline int iCartesianFlags = 0;  // process-wide saved plot set-ups
    static inline int iDSTFlags = 0;
    static inline int iLoglogFlags = 0;
    bool bDoingPDAECRCalc = false;
    bool bPDAAGRCPlot = false;
    bool bPDA_AGRC_TC_Plot = false;
    bool bPDA_AGRT_TC_Plot = false;
    bool bPDANewRateChanges = false;
    bool bReading = false;
    bool bgWizard = false;
    int iWellOrientation = 0;  // the host's, not the reservoir's
    int igModelType = 0;
    bool bDeleteMarkers = false;
    int iNumMarkersToBeDeleted = 0;
    bool bgInRateChanges = false;
    std::uint8_t bgTPREdit = 0;
    int iBRMPressureColumn2 = 0;
    std::shared_ptr<TPR_DATA> lpDeconvTPR;
    std::shared_ptr<TPR_DATA> lpTide;
    std::shared_ptr<TPR_DATA> lpTideTransform;
    double fgGasMassFraction = 0.0;
    double fgOilMassFraction = 0.0;
    int iBRMTestType = 0;
    bool bPDACartesianECRPlot = false;
    bool bPDALogLogECRPlot = false;
    bool bTransformInvalidate = false;
    bool bforWorkflow = false;
    bool bDoingKorMeshTCX = false;
    sTitleData RadiusInvTitleData;
    bool bSwitchingModels = false;
    bool bBRMFileType = false;
    int igRadInvType = 0;
    double xLine1 = 0.0;
    double xLine2 = 0.0;
    bool bgIsInjector = false;
    bool bOverRideImpulseControl = false;
    int iCommingledLayer = 0;
    KorRectangle mdiContainerRecBounds;
    bool bgInTCQMatch = false;
    double dgPDACumProduction = 0.0;
    std::string szDefExt;
    int xShiftOffset = 0;
    int yShiftOffset = 0;
    int iNumSelectedPoints = 0;
    std::vector<PT_REWEIGHT> lpWeightagePoints;
    std::string gasAnalysisType;
    bool bBatchMode = false;
    bool bgImpulseTest = false;
    std::string szBatchName;
    // (end start-up)


    // ---- plot list and plot records
    // (records: core/records_plot.h)
    std::shared_ptr<GRSTRUCT> lpAnalysisPlots;  // created by the plot set-up at start-up
    TAB enumCurrentTab = TAB::SourceExplorerTab;
    bool bgWizNewData = false;
    bool bIsochronal = false;            // host: the deliverability test is isochronal
    int iCurrentIPRAnalysisType = 0;     // host: analysis type of the current IPR plot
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
    // Cancel flag of this engine's progress dialog, set by its Cancel button on any thread.
    std::shared_ptr<std::atomic<bool>> bIsProgressbarClosed = std::make_shared<std::atomic<bool>>(false);
    bool bProgressBarCancelled = false;  // the user cancelled the current bar; updates answer false
    // (end properties)


    // ---- numeric, parameter and plot-time helpers
    // The missing-parameter prompt: title ID asked for, its value (internal units), last prompt
    // cancelled.
    int igParameterID = 0;
    double fgParam = 0.0;
    bool bGetParam = false;
    // Help topic of the open dialog.
    std::string strHelpID;
    int lHelp = 0;
    int lPrevHelp = 0;
    // The thread that built the engine: the host's user-interface thread. Dialogs asked for on
    // other threads are marshalled to it.
    std::thread::id idUserInterfaceThread = std::this_thread::get_id();
    // (end helpers)


    // ---- interpretations and generated sets
    bool bSwitchTab = false;  // formation tester: the dual-model tab is being switched
    // (end interpretations)
};

}  // namespace korva
