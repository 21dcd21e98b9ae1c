// Records that carry a model, a generated series, the quick-match state, the rules state of a plot
// and the work data of the longer runs (regression, simulation, deliverability, reporting).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "../lines/rules_tables.h"

namespace korva {

class TPR_DATA;  // time/pressure/rate table of the test data store (held by reference)

inline std::vector<std::vector<double>> MakeGrid(std::size_t rows, std::size_t cols) {
    return std::vector<std::vector<double>>(rows, std::vector<double>(cols, 0.0));
}

inline constexpr int kNoOfQMSlots = 5;       // current quick-match run and four earlier ones
inline constexpr int kNoOfCommingledExtra = 5;

struct GEN_COMMINGLED_EXTRA {
    double dPermeability = 0.0;
    double dSkin = 0.0;
    double dNonDarcySkin = 0.0;
};

// Parameters of one analytic model.
struct GEN_MODEL_DATA {
    double dWellboreStorage = 0.0;
    double dPermeability = 0.0;
    double dSkin = 0.0;
    double dNonDarcySkin = 0.0;
    double dFractureSkin = 0.0;
    double dFractureHalfLen = 0.0;
    double dDimFracCond = 0.0;
    double dFractureOffset = 0.0;
    double dFractureHeight = 0.0;
    double dOmega = 0.0;
    double dLambda = 0.0;
    double dKappa = 0.0;
    double dVertPerm = 0.0;
    double dHWellOffset = 0.0;
    double dHWellLength = 0.0;
    double dPerfTopDist = 0.0;
    double dPerfHeight = 0.0;
    double dRadDistDiscon = 0.0;
    double dRadMobilityRatio = 0.0;
    double dRadStorativityRatio = 0.0;
    double dPi = 0.0;
    double dPbar = 0.0;
    double dL1 = 0.0;
    double dL2 = 0.0;
    double dL3 = 0.0;
    double dL4 = 0.0;
    double dStorageTimeConstant = 0.0;
    double dStorageAmplitude = 0.0;
    double dStorageTimeChange = 0.0;
    double dSecondWellboreStorage = 0.0;
    int iGenBoundType = 0;
    double dStartTime = 0.0;
    double dEndTime = 0.0;
    double dTeff = 0.0;
    double dV2 = 0.0;
    int iL1Type = 0;
    int iL2Type = 0;
    int iL3Type = 0;
    int iL4Type = 0;
    std::vector<double> dCustomerParameters;                // 12
    std::vector<GEN_COMMINGLED_EXTRA> lpCommingledExtra;    // 5
    int iBoundaryType = 0;
    int iFluidType = 0;
    double dLayerThickness = 0.0;
    double dDrainageArea = 0.0;
    double dGasSaturation = 0.0;
    double dWaterSaturation = 0.0;
    double dPorosity = 0.0;
    double dOilFVF = 0.0;
    double dGasFVF = 0.0;
    bool bIsNull = false;  // true while the record holds no model

    bool InitializeModelData();
};

// One generated series with its model.
struct GEN_DATA {
    GEN_MODEL_DATA ModelParameters;
    std::vector<double> dPressure;
    std::vector<double> dRate;
    std::vector<double> dTime;
    std::vector<double> dDownholeRate;
    std::vector<double> lpDarcySkin;
    std::vector<double> lpNonDarcySkin;
    std::vector<double> lpWellboreStorage;
    std::vector<double> lpRwEffective;
    std::vector<double> lpLambda;
    double dP0 = 0.0;
    double dT0 = 0.0;
    int iNoOfPoints = 0;
    int iPivot = 0;
    double dComputedInitialPressure = 0.0;

    bool InitializeGenerateData();
};

// Quick-match state of a plot: the current run and up to four earlier runs.
struct QM_CONTROL {
    std::vector<std::shared_ptr<TPR_DATA>> lpTPR;  // 5
    std::vector<GEN_DATA> lpGenSet;                // 5
    std::vector<GEN_MODEL_DATA> lpGenerateParameters;  // 5
    int iNoOfQMPlots = 0;
    int iCurrentQMPlot = 0;
    int iCurrentQMResults = 0;
    int iLastSaved = 0;
    bool bSaved = false;
    bool bShow = false;
    std::vector<bool> bShowResults;  // 5

    bool InitializeQMData();
};

struct QMResultBoxInfo {
    bool bQMPerformed = false;
    int iInterpIndex = 0;
    int iSelectedTabIndex = 0;
};

struct QMResultTabsInfo {
    int iNoOfTabs = 0;
    std::vector<std::string> lstTabText;
};

// Quick-match state of one interpretation on a plot (a plot holds six).
class QMMultipleInterp {
public:
    QMMultipleInterp();

    std::shared_ptr<TPR_DATA> InterpSimTPR;
    GEN_MODEL_DATA lpGenerateParameters;
    std::shared_ptr<QMResultBoxInfo> qmResultInfo;
    std::shared_ptr<TPR_DATA> backupInterpSimTPR;
    GEN_MODEL_DATA bckuplpGenerateParameters;
    GEN_DATA backupGenData;
    GEN_DATA genData;
    GEN_MODEL_DATA beckuplpGenParmForInterp;
    int iBlockType = 0;
    int iTP = 0;
    int iNoAnalysisTP = 0;
    int iGenBoundType = 0;
};

// Hidden quick-match trace of a result tab.
class CHideQMTrace {
public:
    std::string strChlName;
    std::string yAxisName;
    std::string qmTab;  // caption of the result tab the trace belongs to
};

// The generated sets of one well, TPR, layer and plot.
class CGenSet {
public:
    CGenSet();

    int iWellNo = 0;
    int iTPRNo = 0;
    int iLayerNo = 0;
    int iPlot = 0;
    std::array<int, 10> arriAnalysisTP{};  // -1 free
    GEN_DATA lpOtherGenerateSet;
    GEN_DATA lpDSTGenerateSet;
    GEN_DATA lpBackupGenerateSet;
};

// The current quick-match plot of one well, TPR and layer.
class GQMControl {
public:
    GQMControl();

    int iCurrentQMPlotIndex = 0;
    int iWellNo = 0;
    int iTPRNo = 0;
    int iLayerNo = 0;
    std::array<int, 10> arriAnalysisTP{};
};

// Rules state of the analysis: regimes, and per rules slot the lines and time marks.
struct RULES_DATA {
    std::vector<int> Regimes;             // 10
    std::vector<std::vector<int>> Lines;  // 9 x 10
    std::vector<std::vector<int>> Marks;  // 9 x 10

    bool InitializeRulesData();
};

// Regime and line state kept while the model changes.
struct TEMPDATA {
    int iOldInnerModel = 0;
    int iOldOuterModel = 0;
    int iNoOfFlowRegimes = 0;
    std::vector<int> Regimes;          // 10
    std::vector<LINE_TABLE> LineTable; // 9

    bool InitializeTempData();
};

struct LOOKUPTABLE {
    double dCurveValue = 0.0;
    std::vector<double> dPd;  // 5001

    bool InitializeLookUpTableData();
};

class COMPLEXLOOKUPTABLE {
public:
    int iNoPoints = 0;
    std::vector<double> dTime = std::vector<double>(5001);
    std::vector<double> dPd = std::vector<double>(5001);
};

// Work data of one regression run.
struct AUTO_DATA {
    int iPivot = 0;
    int iNoOfPoints = 0;
    int iNoOfRegressionPoints = 0;
    int iStartPoint = 0;
    std::vector<double> dTime;                  // 501
    std::vector<double> dSurfaceRate;
    std::vector<double> dDownholeRate;
    std::vector<double> dPressure;
    std::vector<double> dPressureDerivative;
    std::vector<double> dCalculatedPressure;
    std::vector<double> dCalculatedDerivative;
    std::vector<double> dBase;                  // 1001
    std::vector<double> dCalculated;
    std::vector<double> dMeasured;
    std::vector<double> dWeighting;
    std::vector<bool> bSelected;
    std::vector<std::vector<double>> dDerivative;  // 1001 x 19
    int iNoOfParameters = 0;
    std::vector<double> dParameters;            // 19
    std::vector<double> dNormParameters;
    std::vector<double> dLowerLimit;
    std::vector<double> dUpperLimit;
    std::vector<int> iParameters;
    int iMaxNoOfIterations = 0;
    int iQuality = 0;
    int iBoundaryType = 0;
    int iAutoMethod = 0;
    std::vector<int> iVariable;                 // 19
    int iNoOfVariable = 0;
    double dChiSquared = 0.0;
    double dLambda = 0.0;
    std::vector<double> dTryParameters;         // 19
    std::vector<std::vector<double>> dCovarience;  // 19 x 19
    std::vector<std::vector<double>> dAlpha;
    std::vector<double> dBeta;                  // 19
    std::vector<double> dDa;

    bool InitialiseAutoData();
};

class CONFIDENCEREPORTDATA {
public:
    double fGaugeError = 0.0;
    double dGoodness = 0.0;
    int iParams = 0;
    std::vector<std::string> szTitle = std::vector<std::string>(19);
    std::vector<double> dEstimate = std::vector<double>(19);
    std::vector<double> dConfidence = std::vector<double>(19);
    std::vector<double> dPercent = std::vector<double>(19);
    std::vector<std::vector<double>> dCorrelation = MakeGrid(19, 19);
};

// One deliverability or IPR page.
struct IPRDATA {
    double fLayerPressure = 0.0;
    double fShapeFactor = 0.0;
    double fDrainageArea = 0.0;
    double fBubblePressure = 0.0;
    double fPermeabilityPseudoRadial = 0.0;
    double fDarcySkin = 0.0;
    double fNonDarcySkinPseudoRadial = 0.0;
    double fJ = 0.0;
    double fB = 0.0;
    double fF = 0.0;
    double fAOF = 0.0;
    std::vector<double> fTestPres;  // 3
    std::vector<double> fTestRate;  // 3
    double fTestLayerPressure = 0.0;
    double fTestJ = 0.0;
    double fTestAOF = 0.0;
    double LIT_fD = 0.0;
    double LIT_fB = 0.0;
    double LIT_fF = 0.0;
    double LIT_fAOF = 0.0;
    double Can_fC = 0.0;
    double Can_fn = 0.0;
    double Can_fAOF = 0.0;
    double Pstable = 0.0;
    double Qstable = 0.0;
    double Cstable = 0.0;
    double AOFstable = 0.0;
    double fFlowCapacity = 0.0;
    double fSkinPresLoss = 0.0;
    double fFlowEfficiency = 0.0;
    double fDamageRatio = 0.0;
    double fInvestigationRadius = 0.0;
    double fStabilisationTime = 0.0;
    double fTotalTime = 0.0;
    double fFinalPres = 0.0;
    double fFinalRate = 0.0;

    bool InitializeIPRData();
};

// Work records of the deliverability dialogs; their fields come with the deliverability subsystem.
struct IPREXDATA {};
struct IPRCHECKBOXFLAGS {};
struct EXTDATA {};

struct LITCAN_EXTDATA {
    std::vector<EXTDATA> lpExtData;  // 10
};

struct IPR_ANALYSIS_DATA {
    std::vector<IPRDATA> lpIPRData;  // 5
};

// The TPRs of the deliverability analyses by analysis type (5 x 4, every cell its own table).
class CIPR_TPR_Data_Array {
public:
    CIPR_TPR_Data_Array();

    int iIPRAnalysisType = 0;
    std::vector<std::vector<std::shared_ptr<TPR_DATA>>> lpIPR_TPR_Data;
};

// Set-up of a multi-well simulation.
class COMPLEX_DATA {
public:
    std::vector<int> iInputTPR = std::vector<int>(5);
    std::vector<int> iInputColumns = std::vector<int>(5);
    int iSpeed = 0;
    int iMPTableLayer = 0;
    int iImageWellLayer = 0;
    std::string szOutputTPR2, szOutputTPR3, szOutputTPR4, szOutputTPR5;
    std::string szOutputPressure1, szOutputTotalRate1, szOutput1Rate1, szOutput2Rate1, szOutput3Rate1,
        szOutput4Rate1, szOutput5Rate1;
    std::string szOutputPressure2, szOutputTotalRate2, szOutput1Rate2, szOutput2Rate2, szOutput3Rate2,
        szOutput4Rate2, szOutput5Rate2;
    std::string szOutputPressure3, szOutputTotalRate3, szOutput1Rate3, szOutput2Rate3, szOutput3Rate3,
        szOutput4Rate3, szOutput5Rate3;
    std::string szOutputPressure4, szOutputTotalRate4, szOutput1Rate4, szOutput2Rate4, szOutput3Rate4,
        szOutput4Rate4, szOutput5Rate4;
    std::string szOutputPressure5, szOutputTotalRate5, szOutput1Rate5, szOutput2Rate5, szOutput3Rate5,
        szOutput4Rate5, szOutput5Rate5;
    std::vector<int> iOutputTPR = std::vector<int>(5);
    std::vector<std::string> szLayerTCXFile = std::vector<std::string>(5);
};

// Working data of the multi-well multi-layer simulator (owned by the simulation).
class COMPLEX_WORK_DATA {
public:
    using V = std::vector<double>;
    using VI = std::vector<int>;
    using G = std::vector<std::vector<double>>;
    static V v5() { return V(5); }
    static VI vi5() { return VI(5); }

    int iNoLayers = 0, iNoWells = 0;
    int iNoImages0 = 0, iNoImages1 = 0, iNoImages2 = 0, iNoImages3 = 0, iNoImages4 = 0;
    int iNoTotalWells0 = 0, iNoTotalWells1 = 0, iNoTotalWells2 = 0, iNoTotalWells3 = 0, iNoTotalWells4 = 0;
    int iNoObsWells = 0, iNoTimes = 0, iStartTime = 0, iInsertedTimes = 0, iMM = 0, iSpeed = 0,
        iPrincipalWell = 0;
    // per well
    V fStora = v5(), fStorb = v5();
    VI iWellboreStorageType = vi5();
    V fWellboreStorage = v5(), fBo = v5(), fWellRadius = v5(), fStorageTimeConstant = v5(),
      fStorageAmplitude = v5(), fStorageTimeChange = v5(), fSecondWellboreStorage = v5(), fSign = v5(),
      fStorageStart = v5();
    G fReff = MakeGrid(5, 5), fRefv = MakeGrid(5, 5);
    // per layer
    V fLambda = v5(), fOmega = v5(), fKappa = v5(), fPorosity = v5(), fMu = v5(), fZi = v5(), fCt = v5(),
      fPermeability = v5(), fVerticalPerm = v5(), fWellLength = v5(), fWellOffset = v5(),
      fRadialDistance = v5(), fRadialOmega = v5(), fRadialKappa = v5(), fHeightTop = v5(),
      fHeightPerf = v5(), fFracHalfLen = v5(), fFcd = v5(), fFracOffset = v5(), fFracHeight = v5(),
      fLayerThickness = v5(), fLayerPressure = v5(), fTemperature = v5();
    VI iModel = vi5(), iBoundaryModel = vi5();
    V fAlpha = v5(), fSigma = v5(), fCondensateCorrection = v5();
    G fCustomerParameters = MakeGrid(5, 12);
    G fLastFlowRate = MakeGrid(5, 5), fDtal = MakeGrid(5, 5), fSkin = MakeGrid(5, 5),
      fNonDarcySkin = MakeGrid(5, 5);
    std::vector<G> fSum4 = std::vector<G>(5, MakeGrid(5, 5));
    G fSum1 = MakeGrid(5, 5), fSum2 = MakeGrid(5, 5), fOSum2 = MakeGrid(5, 5);
    G dAMatrix = MakeGrid(30, 30);
    V dBMatrix = V(30), dXMatrix = V(30);
    G dUMatrix = MakeGrid(30, 30), dRQMatrix = MakeGrid(30, 30);
    // sized by the simulation
    VI iImageFactor0, iImageFactor1, iImageFactor2, iImageFactor3, iImageFactor4;
    V fInterwell0, fInterwell1, fInterwell2, fInterwell3, fInterwell4;
    V fObsDistance0, fObsDistance1, fObsDistance2, fObsDistance3, fObsDistance4;
    V fCalcTimes;
    V fWellPosX0, fWellPosX1, fWellPosX2, fWellPosX3, fWellPosX4;
    V fWellPosY0, fWellPosY1, fWellPosY2, fWellPosY3, fWellPosY4;
    V lpDarcySkin, lpNonDarcySkin, lpWellboreStorage, lpRwEffectiveSquared, lpLambda;
    V fDownholeRates, fPressures, fSurfaceRates, fObsPressures;
    // per layer
    V fTeff = v5(), fV1 = v5(), fV2 = v5();
    VI iLayerNumber = vi5();
};

// ---- report and print set-up (kept for the host)
struct REPORTLAYOUT {
    bool bIncludeCoverPage = false;
    bool bIncludeRemarks = false;
    bool bIncludeSummary = false;
    bool bShowHeader = false;
    bool bShowFooter = false;
    bool bShowLogo = false;
    bool bShowDate = false;
    bool bShowCopyright = false;
    bool bShowPageNumbers = false;
    int iCurrentPagePosition = 0;
    int iCurrentPageNumber = 0;
    double fMarginTop = 0.0;
    double fMarginBottom = 0.0;
    double fMarginLeft = 0.0;
    double fMarginRight = 0.0;
    double fHeaderSize = 0.0;
    double fFooterSize = 0.0;
    std::string szReportTitle1;
    std::string szReportTitle2;
    std::string szReportTitle3;
};

struct REPORTDATAPREP {
    int iReservoirParameters = 0, iLayerParameters = 0, iWellParameters = 0, iFluidProperties = 0,
        iBoundaryConfig = 0, iImageWellData = 0, iModelParameters = 0, iPUZData = 0, iUCtData = 0,
        iMPData = 0, iObservationPointData = 0, iGeneratedData = 0, iTPRData = 0, iRateChangeData = 0,
        iCurrentWell = 0, iCurrentTPR = 0, iNumSelectedCols = 0;
    std::vector<int> MasterTPR;  // 5
    std::string szComments;
    int iNumericalInput = 0, iNumericalSimTime = 0, iNumericalReservoir2D = 0, iNumericalReservoir3D = 0,
        iNumericalBoundaryCond = 0, iNumericalInternalNoFlow = 0, iNumericalWellConfig = 0,
        iNumericalMatPropsAll = 0, iNumericalMatPropsDiffer = 0, iNumericalMeshDetails = 0;

    bool InitializeReportDP();
};

struct REPORTPLOTDATA {
    bool bShowPlot = false;
    int iDescriptionBox = 0;
    int iTransformedData = 0;
    int iLineDetails = 0;
    int iMarkedText = 0;
    int iTimeMarks = 0;
    int iModelResults = 0;
    int iSimulatedData = 0;
    int iTypeCurveData = 0;
    int iDeliverabilityResults = 0;
    int iQuickMatch = 0;
    int iConfidence = 0;
};

struct REPORT {
    REPORTLAYOUT Layout;
    bool bIncludeDataprep = false;
    REPORTDATAPREP Dataprep;
    std::vector<REPORTPLOTDATA> DataprepData;        // 4
    bool bIncludeAnalysis = false;
    std::vector<REPORTPLOTDATA> AnalysisData;        // 300
    bool bIncludeDeliverability = false;
    std::vector<REPORTPLOTDATA> DeliverabilityData;  // 5

    bool InitializeReport();
};

// Multiphase relative-permeability data.
struct REL_PERM_DATA {
    double dWaterCut = 0.0;
    double dOilGravity = 0.0;
    double dGasGravity = 0.0;
    double dCondensateGravity = 0.0;
    double dSalinity = 0.0;
    double dProducedGOR = 0.0;
    double dWaterGravity = 0.0;
    double Pressure = 0.0;
    double Temperature = 0.0;
    double WGR = 0.0;
    double CGR = 0.0;
    std::int16_t sOilViscosityCorr = 0;
    std::int16_t sGasViscosityCorr = 0;
    std::int16_t sBoPbRsCorr = 0;
    bool iLayerParamChanged = false;
    int iGasOilNoOfRows = 0;
    int iOilWaterNoOfRows = 0;
    int iGasWaterNoOfRows = 0;
    int iRelPermSelected = 0;
    std::vector<double> PseudoPressures;  // 60
    std::vector<double> WPSPressures;     // 60
    bool MPSPValuesCalculated = false;

    bool InitialiseMPSPArrays();  // test data store (data/layer_tables.cpp)
};

// Real-time import settings.
struct RTODBC {
    double dMinuteFreq = 0.0;
    int EventStartRow = 0;
    bool bRunFiltered = false;
    bool bUseEvents = false;
    bool bWorkingRTODBC = false;
    bool bRunningRTODBC = false;
    int iNumEvents = 0;
    int lMaxODBCRecords = 0;
    std::vector<double> dEventTimes;
    std::vector<double> dEventPressure;
    double dNextEventTime = 0.0;
    double dNextEventPressure = 0.0;
    std::string ConfigFile, szSQLImportODBCCommand, szMapXMLfile, EventStartTime, EventStartDate, LastTime,
        LastDate, szTPRName;
    std::vector<std::string> szDataName;  // 20

    bool ResetRTODBC();
};

struct PLOT_INFO {
    int crTitleColour = 0;
    std::vector<int> arrcrAxisColour;
    std::vector<int> arriAxisFlags;
    std::vector<int> arriAxisTicks;
    int iTimeFormat = 0;
};

struct GRSTYLES {
    int iFlags = 0;
    int crPointColour = 0;
    int crLineColour = 0;
    std::int16_t iStyles = 0;
    std::int16_t iLineSize = 0;
};

struct sGaugeList {
    int iNoOfGauges = 0;
    std::vector<double> fDrift;
    std::vector<double> fNoise;
    std::vector<double> fResolution;
    std::vector<std::string> GaugeNames;
};

// Plot styles and print set-up that the host fills; one instance per process.
class CConfigData {
public:
    static std::shared_ptr<CConfigData> GetConfigDataClassHandler();

    std::vector<PLOT_INFO> lpInfo;  // by plot type
    std::vector<GRSTYLES> lpStyles;
    std::uint8_t byPrintDef = 0;
    std::uint8_t byRepDest = 0;
    int iLegendPosition = 0, iResultPosition = 0, iConfigPageScale = 0, iSel = 0, iStyleSel = 0, iAxis = 0,
        iWindow = 0;
    int lLegendColour = 0, lResultColour = 0;
    std::vector<int> iSavePlotTime;
    sGaugeList GaugeList;
};

class CTreeNodeTagInfo {
public:
    int iPlotType = 0;
    int iTestPeriod = 0;
};

class CONFIRM_STR_RESULTS {
public:
    std::string strConfResults;
    std::string GraphlineResults;
    std::string strLineDetails;
    int iPlotType = 0;
};

class ToolTipInfo {
public:
    std::string szToolTipText;
    std::string toolTipImage;  // resource name of the picture
};

}  // namespace korva
