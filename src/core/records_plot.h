// The plot list and the plot record: axes, datasets, lines, results box, zoom, point selections,
// marked points and the quick-match state of one analysis plot.
#pragma once

#include <any>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "records_model.h"
#include "../data/tpr_records.h"
#include "../support/rect.h"
#include "../platform/utils/IKorUtils.h"

namespace korva {

class CFrmMDIChildTemplate;

// Tab of the host's explorer that shows the latest change.
enum class TAB : int { SourceExplorerTab = 0, WorkSpaceTab = 1, QMResultTab = 2, LineResultTab = 3 };

// Fixed sizes of the plot record.
inline constexpr int kMaxPlotAxes = 5;
inline constexpr int kMaxPlotResults = 31;
inline constexpr int kMaxPlotLines = 10;
inline constexpr int kMaxPlotTimeMarks = 5;
inline constexpr int kMaxPlotTestPeriods = 10;
inline constexpr int kMaxSelectedPoints = 600;
inline constexpr int kMaxMarkedPointTPRs = 50;
inline constexpr int kMaxTPRIndexSlots = 10000;
inline constexpr int kDataPrepPlotListSize = 256;
inline constexpr int kMaxIntersections = 3;
inline constexpr int kZoomYAxes = 25;
inline constexpr int kQMInterpretations = 6;

// Axis style bits.
inline constexpr int kAxisLog = 0x40;
inline constexpr int kAxisLogValues = 0x80;
inline constexpr int kAxisKeepRange = 0x1000;
inline constexpr int kAxisUserScale = 0x2000;

// Display bits of GRAPH::iFlags.
inline constexpr int kPlotLegendShown = 1;
inline constexpr int kPlotResultsShown = 2;
inline constexpr int kPlotAlways = 4;

// Unit ID of an axis or title without a unit.
inline constexpr int kNoUnit = -999;

struct PAGESETUP {
    int iPageScale = 0;
    RECT rcMargins;
    std::string szHeader;
    std::string szFooter;
};

struct LEGEND {
    int iLegendPos = 0;
    RECT rcPos;
    int Colour = 0;
};

// The results box: result title IDs and values in entry order.
struct RESULT_DATA {
    int iResultsPos = 0;
    RECT rcPos;
    double dXLocation = 0.0;
    double dYLocation = 0.0;
    int Colour = 0;
    int iNoOfResults = 0;
    std::array<int, kMaxPlotResults> iResultID{};
    std::array<double, kMaxPlotResults> fResult{};
};

struct PLOTTITLE {
    RECT rcPos;
    std::string szText;
    int Colour = 0;
};

struct DESCRIPT {
    RECT rcPos;
    std::string szText;
    int Colour = 0;
};

enum class TIME_FORMAT : int { Hours = 0, Days = 1, Minutes = 2, Date = 3 };

struct AXIS {
    RECT rcPos;
    double fNormalMin = 0.0;
    double fNormalMax = 0.0;
    double fMin = 0.0;  // base-10 logarithms on a log axis
    double fMax = 0.0;
    std::string szText;
    int Colour = 0;
    int nTickCount = 0;
    int iflags = 0;
    int iUnitID1 = 0;
    int iUnitID2 = 0;
    bool bDeltaUnit = false;
    TIME_FORMAT TimeFormat = TIME_FORMAT::Hours;
    std::string axisNameID;
};

// One dataset: element 0 is the time column of the source table, then the chosen columns.
// The column objects are the table's own, so the dataset shows the table's current values.
struct DATASET {
    int iFlags = 0;
    std::vector<std::shared_ptr<COL_DATA>> lpPlotData;
    int iReserved = 0;
};

struct LINE_DATA {
    double dSlope = 0.0;
    double dIntercept = 0.0;
    double dDetCoeff = 0.0;
    int iLineType = 0;
    int iRegimeType = 0;
    int iRegimeIndex = 0;
    int iNumberOfResults = 0;
    std::vector<int> iResultID;  // 31 entries once the line is created
    std::vector<double> fResult;
    int iLineIndex = 0;
};

struct SELPOINT {
    int iDataSet = -1;  // -1: free entry
    int iColumn = 0;
    int lPoint = 0;
    std::uint8_t bWeight = 0;
    std::string strColumnName;
};

struct ZOOM {
    double dXMin = 0.0;
    double dXMax = 0.0;
    int iYAxis = 0;
    int iYAxisCount = 0;
    std::vector<double> dYMin;
    std::vector<double> dYMax;

    void InitialiseZoom() {
        dXMin = dXMax = 0.0;
        iYAxis = iYAxisCount = 0;
        dYMin.assign(kZoomYAxes, 0.0);
        dYMax.assign(kZoomYAxes, 0.0);
    }
};

struct AnnotationInfo {
    AnnotationInfo() = default;
    AnnotationInfo(std::any data, int index) : annotationData(std::move(data)), iAnnotationIndex(index) {}
    std::any annotationData;  // the plot component's annotation record
    int iAnnotationIndex = 0;
};

struct MARKED_TEXT {
    std::string szText;
};

struct MARKED_POINTS {
    std::vector<int> lpMarkedPoints;
    int iNoMarkedPoints = 0;
    std::vector<MARKED_TEXT> lpMarkedText;
    std::vector<double> lpMarkedTime;
    std::vector<std::string> MarkedPointsAnnotation;
};

struct INTERSECTIONS {
    int iNoIntersections = 0;
    std::array<int, kMaxIntersections> iLine1{};
    std::array<int, kMaxIntersections> iLine2{};
    std::array<int, kMaxIntersections> iNoResults{};
    std::array<std::array<int, 3>, kMaxIntersections> iParamID{};
    std::array<std::array<double, 3>, kMaxIntersections> fParamValue{};
};

struct AUTO_FIT {
    double dSlope = 0.0;
    double dIntercept = 0.0;
    int iLineType = 0;
    SELPOINT Sel1;
    SELPOINT Sel2;
    int iRegimeType = 0;
    int iRegimeIndex = 0;
    int iRegime = 0;
};

struct TPRColumnDescript1 {
    int iTPR = 0;
    int iColumn = 0;
};

// One analysis plot. Held by shared pointer in the plot list; its index there is the plot number.
class GRAPH {
public:
    // Plot type, well, TPR and pressure column. The graph looks its texts up through `utils`
    // (the engine's utility object); without one the labels and title stay empty.
    GRAPH(int iPlot, int iWell, int iTPR, int iColumn, std::shared_ptr<IKorUtils> utils = nullptr);

private:
    std::shared_ptr<IKorUtils> objKorUtils;

public:
    int iPlotType = 0;
    std::array<std::array<std::array<double, 10>, 2>, 6> dFRMarkersForToolbar{};
    std::vector<int> iArrCurrentTPRIndex;  // per test period; -1 none
    bool bIsActiveChild = false;
    bool bIsPlotted = false;
    bool bUpdatePlot = false;
    bool bZoomed = false;
    bool bUpdateZoom = false;
    bool bTidalZoom = false;
    bool bAutoScale = true;
    std::array<int, kMaxPlotTestPeriods> arriTestPeriod{};
    int iNoofTestPeriod = 0;
    bool bShowAOFMarker = false;
    std::string strTag;
    int iFlags = 0;
    int iWellNo = 0;
    int iTPRNo = 0;
    int iPressureCol = 0;
    bool bShowRateSchedule = true;
    int iDataPrepRateScheduleDataSet = -1;
    int igAnalysisRateScheduleDataSet = -1;
    int iAxisTypes = 0;
    LEGEND Legend;
    RESULT_DATA Results;
    PLOTTITLE Title;
    DESCRIPT Description;
    std::array<AXIS, kMaxPlotAxes> arrAXIS{};
    int iNoOfDataSets = 0;
    std::vector<DATASET> lpDataSets;  // exactly iNoOfDataSets entries
    int iNoOfLines = 0;
    std::vector<LINE_DATA> lpLineData;  // exactly iNoOfLines entries, at most 10
    int iNoOfTMarks = 0;
    std::array<double, kMaxPlotTimeMarks> dTMarks{};
    std::array<int, kMaxPlotTimeMarks> iTMarks{};
    INTERSECTIONS Intersections;
    int iTimeAxis = 0;
    ZOOM Zoom;
    double fT0 = 0.0;
    double fP0 = 0.0;
    double fQ0 = 0.0;
    double fTp = 0.0;
    double fFr = 0.0;
    double fTr = 0.0;
    int bScalesSet = 0;
    std::vector<AnnotationInfo> Annotation;
    int iCurrentAnnotation = 0;
    int iNoAnnotations = 0;
    std::vector<SELPOINT> lpSelectedPoints;  // 600 entries
    std::vector<SELPOINT> lpDeletedPoints;   // 600 entries
    int iNumSelectedPoints = 0;
    int iNumDeletedPoints = 0;
    std::shared_ptr<CFrmMDIChildTemplate> CobjFrmChildTemplate;
    std::vector<TPRColumnDescript1> DataPrepPlotList;
    int igNumberinDataPrepPlotList = 0;
    int iNoMarkedPoints = 0;
    std::vector<MARKED_POINTS> TPRMarkedPoints;  // 50 records, indexed by TPR
    int iSelectedTP = -1;
    int iFirstTP = 10001;
    int iLastTP = -1;
    int iYaxisType = 0;
    int iRaxisType = 0;
    bool bRectDrawn = false;
    RECT rcStart;
    std::vector<int> lstDataSetToRemove;
    int iResultIndex = -1;
    int iQMResultIndex = -1;
    bool bShift = false;
    int iPLotType_IPR = -1;
    bool bUndoDeletedPtsFlags = false;
    bool bAxisScaled = false;
    std::vector<std::string> strIndexAnnotation;
    std::vector<std::string> strXLineMarkers;
    int iAddedDataSet = 0;
    std::array<std::shared_ptr<QMMultipleInterp>, kQMInterpretations> arrQMMultipleInterp{};
    std::vector<AUTO_FIT> stAutoFit;
    int iAutoFitLines = 0;
    int iLineFitType = -1;
    QM_CONTROL QMControl;
    bool bIsPrevStageChecked = false;
    bool bIsNextStageChecked = false;
    std::shared_ptr<TPR_DATA> lpGenLoglogTPR;
    std::shared_ptr<TPR_DATA> lpGenSemilogTPR;
    std::shared_ptr<TPR_DATA> lpGenSquareTPR;
    std::shared_ptr<TPR_DATA> lpGenQuarterTPR;
    std::shared_ptr<TPR_DATA> lpGenCartesianTPR;
    std::shared_ptr<TPR_DATA> lpGenSphereTPR;
    std::shared_ptr<TPR_DATA> lpGenTypecurveTPR;
    std::shared_ptr<TPR_DATA> lpGenDSTTPR;
    int igLoglogDataset = -1;
    int igSemilogDataset = -1;
    int igSphereDataset = -1;
    int igQuarterDataset = -1;
    int igTypeCurveDataset = -1;
    int igCartesianDataset = -1;
    int igSquareDataset = -1;
    int igDSTDataset = -1;
    std::shared_ptr<TPR_DATA> lpProdForeQTPR;
    std::shared_ptr<TPR_DATA> lpProdForeQVTPR;
    std::shared_ptr<TPR_DATA> lpProdForeVPTPR;
    std::shared_ptr<TPR_DATA> lpProdForePPTPR;
    bool bgShowLoglog = false;
    bool bgShowSemilog = false;
    bool bgShowTypeCurve = false;
    bool bgShowCartesian = false;
    bool bgShowSquare = false;
    bool bgShowQuarter = false;
    bool bgShowSphere = false;
    GEN_MODEL_DATA lpGenerateParameters;
    GEN_MODEL_DATA backuplpGenerateParameters;
    int iQMInterpNum = 0;
    std::vector<std::shared_ptr<CHideQMTrace>> lstChalInfo;
    int iInterpOnWhichQMWasDone = -1;
    double iCurrentPlotWindowWidth = -1.0;
    double iCurrentPlotWindowHeight = -1.0;
    double iCurrentPlotWindowTop = -1.0;
    double iCurrentPlotWindowLeft = -1.0;
    bool bIsochronalTestType = false;
    int iIPRGraphAnalysisType = -1;
    int iProdGraphAnalysisType = -1;
    bool bIPRNodeNotPresent = false;
    bool bTitleChanged = false;
    int iTagInformation = -1;
    int iCurrentInterpretation = -1;
};

// The list of analysis plots. Graphs are only appended, so an index stays valid and a graph's
// address never moves (the list holds shared pointers).
struct GRSTRUCT {
    int iFlags = 0;
    std::vector<std::shared_ptr<GRAPH>> Graphs;
    PAGESETUP PageSetup;
    int iReserved1 = 0;
    int iReserved2 = 0;
};

}  // namespace korva
