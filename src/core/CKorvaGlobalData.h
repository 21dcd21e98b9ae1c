// The engine object: one per open analysis. The host constructs it, calls one public method per
// user command and subscribes to the events of KorvaneEvent.
#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core_state.h"
#include "../data/data_state.h"
#include "../deliverability/deliverability_state.h"
#include "../generate/generate_state.h"
#include "../lines/lines_state.h"
#include "../models/models_state.h"
#include "../plots/plots_state.h"
#include "../typecurves/typecurve_state.h"

namespace korva {

// Records taken by reference in the helper declarations.
struct AXIS;
struct TPR_DATE;
class TPR_DATA;
class GRAPH;
struct UCTTABLE;
struct VFPDATA;
namespace forms {
class ListControl;
}

class CKorvaGlobalData : public CoreState,
                         public DataStoreState,
                         public PlotsState,
                         public LinesState,
                         public ModelsState,
                         public GenerateState,
                         public TypeCurveState,
                         public DeliverabilityState {
public:
    CKorvaGlobalData();
    // For hosts and tests that supply their own utility object.
    explicit CKorvaGlobalData(std::shared_ptr<IKorUtils> utils);
    ~CKorvaGlobalData();
    CKorvaGlobalData(const CKorvaGlobalData&) = delete;
    CKorvaGlobalData& operator=(const CKorvaGlobalData&) = delete;

    // ================================================================ start-up and reservoir tree
    bool bAllocateInputData();
    bool InitialiseInputData();
    void KorvaNew();
    void DeleteDeconTempFiles();
    bool DeRegisterSomeEvents();
    double dMultiphaseConversionWrapper(const void* sender, int iTitleData);
    double dMultiphaseShiftWrapper(const void* sender, int iTitleData);
    std::string GetKorDefaultDataFolder();

    // Reservoir tree. Host commands refuse (change nothing) on an engine whose start-up stopped
    // early and when the tree has no free slot.
    void InitialiseWell(int iWell);
    void AddWell(const std::string& lpszWellName);
    void AddLayer(const std::string& lpszLayerName);
    void AddImageWells(int iWell);
    void RemoveImageWells(int iWell);
    void DeleteLayer(int iLayer);
    void CopyInterpretationToWellParams(WELL& lpWell, const INTERPRETATION& pInterp);
    void CopyWellParamsToInterpretation(const WELL& lpWell, INTERPRETATION& pInterp);
    void InitialiseLayer(int iLayer);
    // Writes at most iParams.size() IDs; iNoOfParams receives the count of the model's list.
    void LoadModelParameterIDs(std::span<int> iParams, int& iNoOfParams);

    // Report defaults.
    bool InitialiseReport();
    void InitialiseTemplate(REPORT& lpReport);

    // Small initialisers that start-up calls (defined with the plot rules and status helpers).
    void InitialiseGaugeDetails();
    void InitialiseSearchCriteria(SEARCH_CRITERIA& criteria);
    void InitialisePressureOverlay(bool bFirst);
    void InitialiseObservationWells();
    bool InitialiseRemarks();
    void AllocatePlotRulesData();

    // Interpretation and generated-set allocation that start-up needs.
    bool AllocateInterpretation(INTERPRETATION& pInterpretation);
    void InitialiseInterpretations(std::vector<std::vector<INTERPRETATION>>& pInterpretation, int iMaxNumLayers,
                                   int iMaxNumInterpretations);
    bool InitialiseInterpretation(INTERPRETATION* pInterpretation, int iInterpretation);
    bool bAllocateGenerateData();
    bool bInitialiseGenerate(bool bFirst, GEN_DATA& lpOtherGenerateSet);
    void FreeInterpretations();

    // Multiphase conversion of results (test data store).
    double dMultiphaseConversion(int iTitleData);
    double dMultiphaseShift(int iTitleData);

private:
    void RunStartUp(std::shared_ptr<IKorUtils> utils);
    void ShowStartUpMessage(const std::string& textKey, bool bRulesBox);
    void SubscribeMultiphaseEvents();
    bool bHostCommandAllowed() const;

public:
    // (end start-up)


    // ================================================================ plot list and plot records
    // Plot list and lookup.
    int AddNewGraph(int iPlotType, int iWell);
    void SetupPlotStyleData(GRAPH& graph, int iPlotType);
    void PrepareGenSetData(int iPlotType, CGenSet& genSet);
    int GetGraphIndex(const std::shared_ptr<GRAPH>& graph) const;
    int GetGraphIndexbyWindow(const std::shared_ptr<CFrmMDIChildTemplate>& window) const;
    std::shared_ptr<GRAPH> GetGraphByType(int iPlotType);
    std::shared_ptr<GRAPH> GetGraphByType(int iPlotType, int iWell, int iTPR, int iColumn,
                                          std::span<const int> arriTestPeriods);
    int GetGraphIndexByType(int iPlotType);
    int GetGraphIndexByType(int iPlotType, int iWell, int iTPR, int iColumn, std::span<const int> arriTestPeriods);
    int GetGraphIndexByType(int iPlotType, int iWell, int iTPR, int iColumn, int iTestPeriod);
    // Unit of the right-hand axis of plot 0 (the data-preparation plot); -999 with no plot.
    int GetRHDataPrepAxisType() const;
    // Plotted columns 1.. of a table (empty for no table or none flagged).
    std::vector<int> GetIndexesforPlot(const std::shared_ptr<TPR_DATA>& tpr) const;
    bool bIsGenSetAlreadyPresent(int iWellNo, int iLayerNo, std::span<const int> arriAnalysisTP,
                                 std::shared_ptr<CGenSet>& genSet) const;

    // Datasets, results, lines and marks.
    int TRX_AddDatasetToPlot(int iPlotType, int iGraph, const std::shared_ptr<TPR_DATA>& tpr,
                             std::span<const int> arriColumns);
    void TRX_RemoveDatasetFromPlot(int iPlotType, int iDataSet);
    void TRX_PurgeDataSets(int iPlotType);
    // The plot whose datasets TRX_PurgeDataSets(iPlotType) removes: the current plot for 0, else
    // the plot of that type of the current well's analysis table and analysed test periods
    // (the first of the type without an analysis table); none for -1.
    std::shared_ptr<GRAPH> PurgedGraph(int iPlotType);
    // What TRX_PurgeDataSets does to that plot: no datasets, no dataset indexes (generated sets,
    // type-curve stages) and selected points, and no axis marked as holding data.
    void PurgeGraphDataSets(GRAPH& graph);
    bool RemoveDataSet(const std::shared_ptr<GRAPH>& graph);
    void TRX_AddResultToPlot(int iPlot, int iResultID, double fValue);
    int TRX_IsResultInList(int iPlot, int iResultID, double& fValue);
    void TRX_ChangeResultOnPlot(int iGraph, int iResultID, double fValue);
    void TRX_ChangeResultNoPlot(int iPlotType, int iResultID, double fValue);
    void TRX_ShowPlotResults(int iPlotType, bool bShow);
    void TRX_PurgeResultsFromPlot(int iGraph);
    void TRX_AddLineToPlot(int iGraph, int iType, double dIntercept, int iAnnotation, double dSlope);
    void TRX_RemoveLineFromPlot(int iGraph, int iLine, int iAnnotation);
    void TRX_PurgeLinesFromPlot(int iGraph);
    void TRX_PurgeTimeMarksFromPlot(int iPlotType);
    void PurgeTimeMarks(int iPlotType);
    void TRX_SetPlotTitle(int iGraph, const std::string& szTitle);
    void TRX_ShowPlotLegend(int iPlot, bool bShow);
    static int iRecalcTickCount(double dMin, double dMax);

    // Axes and ranges.
    void TRX_SetAxisRange(int iPlot, int iAxis, double fLower, double fUpper, int nTickCount);
    void TRX_SetAxisLabel(int iPlot, int iAxis, const std::string& szLabel);
    void TRX_SetAxisStyle(int iPlot, int iAxis, int iStyle, std::uint32_t uColour);
    void TRX_SetAxisUnitTypes(int iPlot, int iAxis, int iUnitID1, int iUnitID2, bool bDeltaUnit);
    void TRX_GetPlotYAxisRange(CKorvaGlobalData& objKR, int iPlot, double& fLow, double& fHigh);
    void TRX_GetPlotRAxisRange(int iPlot, double& fLow, double& fHigh);
    void TRX_GetPlotTimeRange(CKorvaGlobalData& objKR, int iPlot, double& fLow, double& fHigh);
    void TRX_ConvertScreenRangetoWorld(CKorvaGlobalData& objKR, int iPlot, const std::shared_ptr<TPR_DATA>& tpr,
                                       int iColumn, int iScreen1, int iScreen2, double& fWorld1, double& fWorld2);
    void SetCANDNAxisRange(const std::shared_ptr<GRAPH>& graph);

    // The graph at an index of the plot list, or none.
    std::shared_ptr<GRAPH> GraphAt(int iGraph) const;
    // The current plot, or none.
    std::shared_ptr<GRAPH> CurrentGraph() const { return GraphAt(iCurrentPlot); }
    // Table r of well w, or none; the analysis table index of a well, or -1.
    std::shared_ptr<TPR_DATA> WellTPR(int iWell, int iTPR) const;
    int AnalysisTPRIndex(int iWell) const;
    // Removes dataset i of the graph (selected points, generated-dataset indexes and the type-curve
    // run's dataset indexes of that plot follow); false for no such dataset.
    bool RemoveDataSetAt(GRAPH& graph, int iDataSet);
    // Removes from every plot each dataset that shows the table (found by its time column).
    void RemoveTableDatasets(const TPR_DATA& tpr);
    // Destroys a table a plot may show: its datasets leave every plot first.
    bool bDestroyPlottedTPR(std::shared_ptr<TPR_DATA>& tpr);
    // The table that owns a dataset: GetTPR, then the well's tables and rate schedules.
    std::shared_ptr<TPR_DATA> DatasetTPR(int iWell, const DATASET& dataset);
    // Generated series of a new plot: length n + 10001, point count and model reset.
    int GenSeriesLength(int iPlotType) const;
    static void SizeGenSeries(GEN_DATA& set, int lSize);
    // Shows an axis range in the graph's window (plot argument below 1: record only).
    void PushAxisRange(GRAPH& graph, int iPlot, int iAxis, double fLower, double fUpper);
    // (end plot list)


    // ================================================================ properties and progress bar
    // Writes the saved titles and flags back into the DST, log-log and Cartesian plots, and the saved
    // title into the type-curve plot, for those plots the list holds.
    void RestorePlotSetups();
    // Hooks: identities, constants and window hooks that do nothing in this engine.
    double CalculateSfc(double X);
    double fLimHeightConvSkin(double fFractureHeight, double fFractureOffset, double fHorPerm, double fVertPerm,
                              double fXf, double fLayerThickness);
    double fCalculateQuasiPressure(double fPressure, double fP0);
    void InitAllbScalesSetFlags(std::vector<std::shared_ptr<GRAPH>>& Graphs);
    void ResetPlot(int iPlot);  // asks the host to reset the plot (ResetPlotEvent)
    void SetPDAToolbar();
    void ResetPDAMode();
    void SetupANToolbarPlots();
    void EnableTimeFunction(bool bEnable);
    void PurgeTileList();
    void AddToTileList(int iPlotType);
    void func1(int& iValue);
    void MultiTask(int iValue);

    // Progress bar of long loops (500 points or more when bCheckMin). UpDateProgressBar answers false
    // once the user has cancelled the bar, so that the loop polling it can stop.
    bool CreateProgressBar(const std::string& szTextMessage, int iDataPoints, bool bCheckMin);
    bool UpDateProgressBar(double dPercent, bool bCheckMin);
    void CloseProgressBar(bool bCheckMin);
    bool isProgressBarClosed() const;
    // (end properties)


    // ================================================================ numeric and plot-time helpers
    // Host command: asks for the rate-dependency factor and, on OK, rebuilds the semilog data.
    void Change_F_Parameter();
    // Water salinity from specific gravity.
    static double fWatGravToSal(double fGravity);
    // base^exponent; a negative exponent raises the reciprocal.
    static double power(double x, double y);
    // Line-source dimensionless pressure 0.5 E1(1 / (4 x)).
    static double dEvaluateEiFunction(double x);
    static double dEvaluateEiFunctionSmall(double u);
    static double dEvaluateEiFunctionLarge(double u);
    // Pressure at datum depth through one or two contacts; gradients in the order of the names.
    static double fCorrectToDatumGasOil(double fGauge, double fDatum, double fOilGrad, double fGasGrad,
                                        double fContact, double fPressure);
    static double fCorrectToDatumOilWater(double fGauge, double fDatum, double fOilGrad, double fWaterGrad,
                                          double fContact, double fPressure);
    static double fCorrectToDatumGasWater(double fGauge, double fDatum, double fGasGrad, double fWaterGrad,
                                          double fContact, double fPressure);
    static double fCorrectToDatumAllLayers(double fGauge, double fDatum, double fOilGrad, double fGasGrad,
                                           double fWaterGrad, double fGasOilContact, double fOilWaterContact,
                                           double fPressure);
    // Calendar steps of n days (Gregorian calendar).
    static void IncrementDate(TPR_DATE& date, int n);
    static void DecrementDate(TPR_DATE& date, int n);
    // Hours from a start date and hour of day to a date and hour of day; -1 for an invalid date,
    // an invalid start, more than 200 years apart, or a date before the start. The dates are not
    // changed.
    static double dGetDateDifferenceInHours(const TPR_DATE& sTheDate, double dTheTime, const TPR_DATE& sStartDate,
                                            double dStartTime);
    // Axis values between user and internal units (log axes hold base-10 logarithms).
    double dCoordConvertUserToInternal(const AXIS& axis, double value);
    double dCoordConvertInternalToUser(const AXIS& axis, double value);
    // The factors used: user = factor (internal + shift); a ratio axis gives both units' factors.
    void GetConvertInternalToUserData(const AXIS& axis, double& dFactor1, double& dFactor2, double& dShift);
    // Viscosity and total compressibility at a pressure from a layer's UCt table; the forms with
    // an index evaluate the line through the first two entries (fTransformU only for index -1).
    static double fTransformU(double fPressure, const UCTTABLE& table);
    static double fTransformCt(double fPressure, const UCTTABLE& table);
    static double fTransformU(double fPressure, const UCTTABLE& table, int iIndex);
    static double fTransformCt(double fPressure, const UCTTABLE& table, int iIndex);
    // Gauge pressure corrected to datum depth in the current layer's fluid column.
    double fCorrectToDatum(double fPressure);
    // Between the two superposition-time forms, from the rates of the first analysed test period
    // and the current plot's Fr; t unchanged when there is no analysed period or the rates make
    // the conversion undefined.
    double dConvertPIGSUPtoGSUP(double t);
    double dConvertGSUPtoPIGSUP(double t);
    // True when the Tamrel time function may be used with the analysed test periods.
    bool bIsTamrelTimeAllowed();
    // True when the layer's model is solved by the Green's-function path.
    bool bGreensFunctionSolution(int iLayer);

    // Value of a model parameter by title ID for a layer and well; 0.0 for an unknown ID or an
    // index outside the tree (callers then ask the user).
    double GetReservoirParameter(int iParameterID, int iLayer, int iWell);
    // Dimensionless wellbore storage of the current layer and well; 0.0 when undefined.
    double dCalculateCd();

    // Plot rules and status.
    void ExtractRulesData();
    // After the analysed test periods change: the current plot selects the last one, the analysis
    // table is validated again and the axes of every plot lose bit 2 of their flags.
    void SetupPlotStatus();
    bool bCheckOnlyOneActiveWell();
    static bool bAreArraysHaveSameValue(std::span<const int> a, std::span<const int> b);
    int GetXlineMarkerIndex(double dXPixelValue);
    static void AllocateProdForeVFPData(VFPDATA& table, int iNumRates, int iNumSepPressures);

    // Plot time and ranges. GetPlotDateTime takes the earliest (bMin) or latest start of the
    // current plot's dated datasets as an automation date into fTime.
    bool GetPlotDateTime(double& fTime, bool bMin);
    // Hours from the plot window's start date to the latest start of the plot's dated data.
    double GetPlotTimeDiff();
    double ConvertToReferenceHours(TPR_DATA& lpTPR, double fTime);
    double ConvertToPlotHours(TPR_DATA& lpTPR, double fTime);
    bool PlotHasRateSchedule(int iTest);
    // Forgets the selected pressure overlay that shows a column being deleted from a table.
    static void CheckForOverlaysToDelete(CKorvaGlobalData& objKR, TPR_DATA& lpTPR, int iColumn);
    // Range of a column over the rows that are not excluded: 0 to 1 for a table without rows or
    // without a counted row, lower above upper when every counted value is missing.
    void GetTPRColumnRange(TPR_DATA& lpTPR, int iColumn, double& fLower, double& fUpper);
    bool GetRateRange(GRAPH& lpGraph, double& fyMin, double& fyMax);
    bool GetUnitIDRange(GRAPH& lpGraph, double& fyMin, double& fyMax, int iUnitID);

    // Asks the user for a missing parameter (title ID) in its dialog; true with fParam holding the
    // entered value in internal units, false (bGetParam set, fParam unchanged) on cancel.
    bool bPromptforReservoirVariable(int iParameterID, double& fParam);
    // (end helpers)


    // ================================================================ interpretations
    // Allocation and the reset of a generated set before a run (the start-up forms are declared
    // with the start-up).
    bool AllocateInterpretation(INTERPRETATION* pInterpretation);  // keeps the rules state
    bool AllocateGenData(GEN_DATA& lpGenData, int lSize);
    bool AllocatGenerate(GEN_DATA& lpOtherGenerateSet, int iNumOtherGen);
    bool AllocatGenerate(GEN_DATA& lpGenData, int iNumOtherGen, bool bForMultipleInterp);
    bool bInitialiseGenerate(GEN_DATA& lpOtherGenerateSet);
    bool bInitGenerate(GEN_DATA& lpGenData, int iPlotType);
    int iGenRunPoints() const;  // points of a run on the current plot: 1000 or 100
    bool ResetGenSetForRun(GEN_DATA& set, int iNumOtherGen);

    // Saving the current data into an interpretation and loading it back.
    void CopyCurrentDataToInterpretation(const WELL& lpWell, const LAYER& lpLayer, GRSTRUCT& lpAnalysisPlots,
                                         const std::vector<FLOW_REGIME>& lpRegimes, int iNoOfFlowRegimes,
                                         const RULES_TABLE2& lpAnalysisMethodList, RULES_DATA& lpRulesData,
                                         INTERPRETATION& pInterp);
    void CopyInterpretationToCurrentData(WELL& lpWell, LAYER& lpLayer, GRSTRUCT& lpAnalysisPlots,
                                         std::vector<FLOW_REGIME>& lpRegimes, int& iNoOfFlowRegimes,
                                         RULES_TABLE2& lpAnalysisMethodList, RULES_DATA& lpRulesData,
                                         INTERPRETATION& pInterp, bool bAuto);
    void CopyLayerParamsToInterpretation(const LAYER& lpLayer, INTERPRETATION& pInterp);
    void CopyInterpretationToLayerParams(LAYER& lpLayer, const INTERPRETATION& pInterp);
    void CopyRockParams(const LAYER_ROCK_PROP& RockPropsrc, LAYER_ROCK_PROP& RockPropdest);
    void CopyCompletionParams(const COMPLETION& CompletionPropsrc, COMPLETION& CompletionPropdest);
    void CopyLinesAndRegimesToInterpretation(const GRSTRUCT& lpAnalysisPlots, const std::vector<FLOW_REGIME>& lpRegimes,
                                             int iNoOfFlowRegimes, const RULES_DATA& lpRulesData,
                                             INTERPRETATION& pInterp);
    void CopyInterpretationToLinesAndRegimes(GRSTRUCT& lpAnalysisPlots, std::vector<FLOW_REGIME>& lpRegimes,
                                             int& iNoOfFlowRegimes, RULES_DATA& lpRulesData,
                                             const INTERPRETATION& pInterp);
    void CopyAxesToInterpretation(const GRSTRUCT& lpAnalysisPlots, INTERPRETATION& pInterp);
    void CopyInterpretationToAxes(GRSTRUCT& lpAnalysisPlots, const INTERPRETATION& pInterp);

    // Quick-match state of an interpretation.
    void CopyQuickMatchToInterpretation(const QM_CONTROL& pQMControl, INTERPRETATION& pInterp);
    void CopyCurrentQMToInterpretation(INTERPRETATION& pInterp);
    void CopyCurrentQMToInterpretation(INTERPRETATION& pInterp, QMMultipleInterp& qmInterp);
    // False when a trace table cannot be created (shown as "ST_FILE_ERROR6"); every plot's run count
    // then matches the slots that were filled.
    bool CopyInterpretationToQuickMatch(QM_CONTROL& pQMControl, INTERPRETATION& pInterp);
    void CopyInterpretationToCurrentQM(INTERPRETATION& pInterp);
    void CopyTPREx(const std::shared_ptr<TPR_DATA>& lpTPR, std::shared_ptr<TPR_DATA>& ppDestTPR);
    void bInitGenSet(GEN_DATA& genSet);
    // A new in-memory copy of a trace table (rows, flags, and the names and display flags of the
    // columns after the first; their types too when bWithType); false when it cannot be created.
    bool bCopyTraceTable(TPR_DATA& src, std::shared_ptr<TPR_DATA>& dst, bool bWithType);

    // Between interpretations; backup, restore and release.
    void CopyInterpretation(INTERPRETATION& pInterpDest, const INTERPRETATION& pInterpSrc);
    void CopyInterpretationQMToInterpretation(INTERPRETATION& pInterpDest, const INTERPRETATION& pInterpSrc);
    void CopyInterpretationAxesToInterpretation(INTERPRETATION& pInterpDest, const INTERPRETATION& pInterpSrc);
    void BackupLayerInterpretations(std::vector<INTERPRETATION>& pInterpArray,
                                    std::vector<INTERPRETATION>& ppInterpBackupArray, int iNum);
    void RestoreLayerInterpretations(std::vector<INTERPRETATION>* pInterpArray,
                                     std::vector<INTERPRETATION>& ppInterpBackupArray, int iNum);
    void FreeInterpretation(INTERPRETATION& pInterpretation);
    // (end interpretations)


    // ================================================================ test data store
    // Paging folder: `szPageBasePath` chosen by the host (empty: under $TMPDIR); opens this
    // process's folder under it into `szPagePath` and purges its left-over paging files. Every
    // paged create opens it again, so a folder removed under the process is made anew.
    bool bOpenPagingFolder();

    // Tables. Row arguments are row indices (first and last inclusive); every read and write
    // checks its rows, columns and array sizes and returns false, touching nothing, when they
    // lie outside. Paged tables report a failed disk write as false and keep what they held.
    bool bCreateTPR(TPRPtr& tpr, std::int64_t lNoOfRows, int iNoOfCols, bool bInMem);
    // A working table the engine derives from the analysis data (a test period's table, the
    // tables of the analysis and type-curve plots): in memory, or paged when it has more rows
    // than kMaxInMemoryWorkingRows, so that a long test keeps one copy of its rows in memory.
    bool bCreateWorkingTPR(TPRPtr& tpr, std::int64_t lNoOfRows, int iNoOfCols);
    bool bDestroyTPR(TPRPtr& tpr);
    bool bCopyTPR(TPR_DATA& src, TPR_DATA& dst);
    bool bTruncateTPR(TPR_DATA& tpr, std::int64_t lNoOfRows);
    bool bInsertColumn(TPR_DATA& tpr, int iColumn);
    bool bDeleteColumn(TPR_DATA& tpr, int iColumn);
    // bDeleteColumn of the columns iColumn .. iColumn + iCount - 1 in two steps. The prepare step
    // does all that can fail (the data file rebuilt without them, the new column list) and
    // changes nothing of the table; false when memory or disk runs out or the columns are not
    // there. The commit then cannot fail; it brings the analysis data up to date as
    // bDeleteColumn does.
    bool bPrepareDeleteColumns(TPR_DATA& tpr, int iColumn, int iCount, TPR_COLUMN_REMOVAL& removal);
    void CommitDeleteColumns(TPR_DATA& tpr, TPR_COLUMN_REMOVAL& removal) noexcept;

    // Rows lStartRow..lEndRow, row after row; iNoOfCols -1: every column in order (iCols unused).
    bool bGetRowData(TPR_DATA& tpr, std::int64_t lStartRow, std::int64_t lEndRow, int iNoOfCols,
                     std::span<const int> iCols, std::span<double> values);
    // One column over the rows.
    bool bGetRowData(TPR_DATA& tpr, std::int64_t lStartRow, std::int64_t lEndRow, int iNoOfCols, int& iCol,
                     std::span<double> values);
    // One cell (lStartRow == lEndRow, one column).
    bool bGetRowData(TPR_DATA& tpr, std::int64_t lStartRow, std::int64_t lEndRow, int iNoOfCols, int& iCol,
                     double& value);
    // The same two with the column as a constant (kLogLogDerivativeColumn ...). Templates, so that
    // an empty column list `{}` still means the column-list form above.
    template <std::same_as<int> Column>
    bool bGetRowData(TPR_DATA& tpr, std::int64_t lStartRow, std::int64_t lEndRow, int iNoOfCols, const Column& iCol,
                     std::span<double> values) {
        int column = iCol;
        return bGetRowData(tpr, lStartRow, lEndRow, iNoOfCols, column, values);
    }
    template <std::same_as<int> Column>
    bool bGetRowData(TPR_DATA& tpr, std::int64_t lStartRow, std::int64_t lEndRow, int iNoOfCols, const Column& iCol,
                     double& value) {
        int column = iCol;
        return bGetRowData(tpr, lStartRow, lEndRow, iNoOfCols, column, value);
    }
    // Writes in the layout of bGetRowData; the row count becomes at least lEndRow + 1 (a table
    // that grows above lMaxInMemoryRows moves to disk first). All or nothing: false means every
    // row holds what it held and the row count is as it was (refused arguments, no memory, a
    // full disk, the file-size limit). The one exception: an I/O error of the disk itself part
    // way through a write over several paging blocks may leave some of those rows written.
    bool bPutRowData(TPR_DATA& tpr, std::int64_t lStartRow, std::int64_t lEndRow, int iNoOfCols,
                     std::span<const int> iCols, std::span<const double> values);
    // One cell of an existing row.
    bool bPutRowData(TPR_DATA& tpr, std::int64_t lStartRow, std::int64_t lEndRow, int iNoOfCols, int& iCol,
                     double& value);
    bool bGetRowFlags(TPR_DATA& tpr, std::int64_t lStartRow, std::int64_t lEndRow, std::span<std::uint8_t> flags);
    bool bGetRowFlags(TPR_DATA& tpr, std::int64_t lStartRow, std::int64_t lEndRow, std::uint8_t& flag);
    bool bPutRowFlags(TPR_DATA& tpr, std::int64_t lStartRow, std::int64_t lEndRow,
                      std::span<const std::uint8_t> flags);
    bool bPutRowFlags(TPR_DATA& tpr, std::int64_t lStartRow, std::int64_t lEndRow, std::uint8_t flag);

    // The table whose column 0 is `column0` (a plot dataset's first column); null when none.
    TPRPtr GetTPR(int iWell, const std::shared_ptr<COL_DATA>& column0);
    TPRPtr GetTPR(int iWell, const DATASET& dataset);
    // Visits the table lists GetTPR searches, in its order, until fn answers true.
    void ForEachTPRList(int iWell, const std::function<bool(std::span<const TPRPtr>)>& fn);
    // Takes a table out of the TPR list of the well that holds it (later slots move down).
    void RemoveFromWellLists(const TPRPtr& tpr);
    bool bDatePresent(const TPRPtr& tpr, DATE_INDICES& di);
    bool bDatePresent(TPR_DATA& tpr, DATE_INDICES& di);
    // Day, month and year of a row; false (date zero) when a date column is absent or the row
    // lies outside the table.
    bool TPRGetDate(TPR_DATA& tpr, const DATE_INDICES& di, std::int32_t lRow, TPR_DATE& date);

    // Test periods and the analysed test period.
    // The current well's analysis table (slot iAnalysisTPR); null when it has none.
    TPRPtr GetAnalysisTPR();
    // Checks the analysis table (present, rows, held in memory, pressure and rate columns, time
    // rising, flow periods, the analysed test periods and their reference pressures) and
    // classifies its test periods again; one message (kind 101) names the first failure, and a
    // failure changes no analysed test period. Flow periods are built when the table has none
    // (with one notice when gauge rows lack a rate) and checked by the same rule as stored ones.
    // bAuto: choose the last test period when none is chosen.
    bool bValidateTPRforAnalysis(bool bAuto);
    // Flow periods from the rates (row convention in data/tpr_records.h), or one temporary
    // constant rate without a rate column; false, changing nothing, when they break the rule.
    bool bBuildFlowPeriods(TPR_DATA& tpr);
    // One test period per flow period, typed by the rate history.
    void ClassifyTestPeriods(TPR_DATA& tpr);
    // lpTestTPR of a test period of the analysis table; iFlag 1 applies gas pseudo time. The
    // table built last for the period is given again (lpTestPeriodMemos) while the analysis
    // table's stamp, storage, shape and flow periods and the period's span are as they were.
    bool bCreateTestPeriodTPR(int iTestPeriod, int iFlag);
    // Gas pseudo time changes the times of a test-period table (ApplyPseudoTime).
    bool bPseudoTimeApplies() const;
    // The analysis table is valid and the analysed test periods name its periods (none chosen:
    // the last one); messages as bValidateTPRforAnalysis.
    bool bCheckTestPeriods();
    bool ApplyPseudoTime(TPR_DATA& tpr);
    // Effective producing time tp and rate q0 of the history before the pivot.
    void CalculateEffectiveHistory(double& tp, double& q0, TPR_DATA& tpr);

    // Reservoir helpers and layer tables.
    // A measured pressure in the analysis pressure transform iPseudoPressureType; the missing
    // value, with the message of bCheckPressureTransform, when the transform cannot be made.
    double fTransformPressure(double p);
    // The pseudo-pressure transform needs a table of two rows or more in the current layer (PSI
    // for oil, m(p) otherwise); false, with a message (kind 101), when it has none.
    bool bCheckPressureTransform();
    // Initial gas Z factor of the material balance: the layer's fInitZFactor when set, else z at
    // dStartPress from its PUZ table (two rows or more), else 1; 0 when the table gives none. The
    // gas forms on pressure squared take it at the layer pressure, set or not.
    static double dInitialZFactor(const LAYER& lpLayer, double dStartPress);
    // Average reservoir pressure at iPoint by material balance; 14.65 at least, -5000 on error.
    double dCalculatePBar(std::span<const double> dRate, std::span<const double> dTime, int iPoint,
                          double dStartPress, LAYER& lpLayer, std::span<double> lpPBar = {},
                          std::span<double> lpPBarPseudoTime = {});
    static void AllocateSkinTable(SKINTABLE& table, int n);
    static void CopySkinTable(const SKINTABLE& src, SKINTABLE& dst);
    static void FreeSkinTable(SKINTABLE& table);
    // (end test data store)


    // ================================================================ analysis plots: start-up tables
    void InitializeAxisStrings();
    void InitialisePlotting();
    // (end analysis plots: start-up tables)


    // ================================================================ analysis plots: transforms
    // Pressure derivative of `in` (column 0 the time function, column 1 the pressure change) into
    // column iOutputColumn of `out`, row for row, as a base-10 logarithm. bLog: `in` is a log-log
    // table (base-10 logarithms) and the derivative is taken against ln of the time function with
    // the smoothing distance dL in that variable; otherwise `in` is Cartesian (time, pressure) and
    // the derivative's magnitude is taken against time. Rows without a derivative hold the missing
    // value. Nothing happens for an output column outside `out` or an input of fewer than 2 columns.
    void CalculateDerivatives(TPR_DATA& in, TPR_DATA& out, int iOutputColumn, bool bLog, double dL);
    // True when the plot list holds no plot at that index or the plot has no dataset.
    bool bIsPlotEmpty(int iPlotID) const;
    // `out` = name + ":TP" + (iTestPeriod + 1).
    static void SetDataName(std::string& out, const std::string& name, int iTestPeriod);
    // Replaces an invalid time function of the current well's analysis plots by the default one of
    // the analysed test periods' test type (several test periods: row 6 of TimeFuncValidate).
    void ValidateTimeFunction();

    // Analysis tables of the analysed test period, from its working table lpTestTPR (pressures in
    // the analysis pressure transform): one row per row after the pivot, column 0 the base-10
    // logarithm of the time function, column 1 that of the pressure change (missing where either
    // is not above zero), column 2 the source row; `out` is cut to those rows. The current plot
    // gets the time origin fT0, reference pressure fP0, reference rate fQ0 and effective producing
    // time fTp. With bLoglogUsePi the first row of the table is the origin of time and pressure.
    // Elapsed time; the working table of analysed test period iTestPeriod is built when needed.
    void CalculateLogLogDeltaTime(TPR_DATA& out, int iTestPeriod);
    // Agarwal equivalent time tp dt / (tp + dt) with the effective producing time tp.
    void CalculateLogLogAgarwal(TPR_DATA& out);
    // Superposition time over the rate changes: iFlag 0 all, 1 from the pivot on, 2 up to it.
    void CalculateLogLogGSUP(TPR_DATA& out, int iFlag);
    // Superposition time with the history replaced by one period of effective producing time.
    void CalculateLogLogGSUPTP(TPR_DATA& out);
    // Cartesian rows: elapsed time, transformed pressure, source row.
    void CalculateCartesianConstant(TPR_DATA& out);

    // Axis labels of plot iPlot (a graph index) from the label-key table iAxisStrings: x by its
    // time function, y by the test type of the analysed test periods and the pressure transform.
    void SetXAxisLabel(int iPlot);
    void SetYAxisLabel(int iPlot);
    // Rebuilds the datasets of the analysis plot of that type (the current plot when it is of
    // that type) from the analysed test periods: log-log (7) pressure change and derivative,
    // semilog (3) pressure against the plot's time function, Cartesian (2) pressure against
    // elapsed time. Refused with a message (kind 101), changing nothing, for another plot type,
    // no plot of the type, an unknown time function, or a rate history that cannot give the
    // plot's time function (no rate column, no producing time, no rate change at the pivot).
    void InitialiseAnalysisPlot(int iPlotType);
    // The same; true when the plot was rebuilt, false when it was refused or failed (said, and
    // the plot and the engine's tables of its kind left as they were).
    bool bInitialiseAnalysisPlot(int iPlotType);
    // (end analysis plots: transforms)


    // ================================================================ line analysis: rules tables
    // 0 success; -1 tables cannot be allocated; -2 a file cannot be opened or ends early;
    // -3 a model's regime or plot data cannot be read.
    int iInitialiseRulesTables();
    // (end line analysis: rules tables)


    // ================================================================ line analysis: line services
    void RemoveLineFromRules(int iPlot, int iLine);
    void BuildValidLines(int iType, bool bUndefined);
    int bSetupLineType(int iLine, int iType);
    void CalculateLineGeneral(int iPlot);
    void CopyAnalysisMethodsList(RULES_TABLE2& lpAnalysisMethDest, const RULES_TABLE2& lpAnalysisMethSrc);
    void FreeTable2Fields(RULES_TABLE2& table);
    bool bResultsConsistencyCheck(int iRow, bool bDelete);
    static double dGetEffectiveWellboreRadius(double FCD);
    void GetMultiphaseFlows(double& total, double& water, double& gas);
    // The same services on a given graph rather than the current plot.
    void BuildValidLinesOn(int iGraph, int iType, bool bUndefined);
    int SetupLineTypeOn(int iGraph, int iLine, int iType);
    void ReMatchFlowRegimes();
    void ReAssignLines(bool bDelete);
    // (end line analysis: line services)


    // ================================================================ customer models
    void InitialiseCustomerModels();
    // (end customer models)


    // ================================================================ generation: start-up
    bool bShowSkinOnCustomerModel();
    // (end generation: start-up)


    // ================================================================ generation: generated sets
    bool bBackupGenerate(GEN_DATA& src, GEN_DATA& dst);
    bool bDestroyGenData(QM_CONTROL& control, int id);
    bool CopyQMModelData(const GEN_MODEL_DATA& src, GEN_MODEL_DATA& dst, bool bCopyAll);
    // Shows the current generated set on the current plot in its coordinates, replacing the
    // plot's earlier generated dataset; iBRMNumber -1: no formation-tester probe.
    void DisplaySimulatedData(int iBRMNumber);
    void SetQMCompletedResetTC(bool b);
    // (end generation: generated sets)


    // ================================================================ type curves: constant tables
    // (end type curves: constant tables)


    // ================================================================ type curves: families, stages and family files
    // Families and stage plans. Model codes are LAYER.ResModel.iModelType values; a family index
    // is 0-23, kNoTCFamily (127) for none. Lookups outside the tables answer 127.
    int IndexFromModel(int iModel) const;
    int iGetMatchType(int iModel, int iMethod, int iStage);
    bool IsLastStage(int iModel, int iMethod, int iStage);
    int GetNextStage(int iModel, int iMethod, int iStage);
    int GetPrevStage(int iModel, int iMethod, int iStage);
    // Adapts the plan to the two-compartment boundary of the current layer (in place, idempotent).
    void SetupTCStages();
    bool IsMcKinley(int iModel, int iMethod);
    bool bMcKinleyMode();
    bool IsDualPorosity(int iModel, int iMethod);
    // Stage 0 of method 1 of models 1001-1004 (the Zwd digit in the extension); false for an
    // interference or plain slug period, which match their own single family.
    bool IsUnknownL(int iModel, int iMethod, int iStage);
    int SetupGenerateStage(int iModel, int iMethod) const;
    int iGetCurrentMethod() const { return iMethod; }
    bool bCheckIfInMatch() const { return bInMatch; }
    bool bIsGenerateValid();
    bool bBackupTCMovement();
    void SetXYMatch();
    void InitialiseTypeCurvePlot();
    bool bDoTCFileOpenDlg();
    // Counts, for every curve other than the closest, whether it lies within 0.05 of it.
    void CheckOtherCurves(std::span<const double> fCurveVals, std::span<int> iCurveCount, int iClosest,
                          int iNumCurves);
    static double fGetSpinControlIncrement(double fUserArea);
    void LoadMethods(forms::ListControl& lstBox, int iModel);
    void LoadStages(forms::ListControl& lstBox, int iModel, int iMethod);
    void LoadFileName(std::string& szName, int iModel, int iMethod, int iStage);
    bool LoadFile(int iModel, int iMethod, int iStage);
    void DrawTypeCurvePoints(double fxScale, double fyScale, int iCol, const std::shared_ptr<TPR_DATA>& lpTPR,
                             const RECT& rcGraph, bool bWriteLabel, const std::string& sLabelText,
                             int iLocationPreference);
    void PrintTypeCurves(const std::shared_ptr<TPR_DATA>& lpTPR);
    void TCRefresh();
    // The analysed test period (iAnalysisTP[0] of the current well's analysis table) is an
    // interference period (test class 2), or a slug period matched without the pressure integral.
    bool bIsInterferencePeriod();
    bool bIsPlainSlugPeriod();
    // Between a position in the method list and the method code (models 1001-1004 list method 1
    // first; an interference or plain slug period lists its one method 0).
    int iTCMethodFromListPosition(int iModel, int iPosition);
    int iTCListPositionFromMethod(int iModel, int iMethod);

    // Curve labels and filters of the loaded family. Curve c (0..n-1) is column c + 1, its
    // derivative column n + 1 + c.
    void TCSetColumnLabelValue(int iCurveNum, int iLabelNum, const std::string& sPtr, int iCharLen);
    int TCSetFilterComboLists(int ilabelNum);
    void TCInitCurveFilterValues();
    bool TCColumnMeetsFilterCriteria(const TPR_DATA& lpTPR, int iCol);
    void TCEnumDisplayedCurves(int& iMaxDispCurve);
    int TCRawCurveNumToDisplayNum(int iRawCurveNum) const;
    int TCDisplayNumToRawCurveNum(int iDispVal) const;
    void ConvertColumnToText(int iCol, std::string& szText, int iLen);
    void ConvertColumnToAbbrevText(int iCol, std::string& szText, int iLen);
    void ConvertColumnToDcurveValues(int iCol, double& dCurveValue, double& dCurveValue1);
    // Number of curves n of the loaded family (0 without one).
    int iTCFamilyCurveCount() const;

    // Family files. iTCImport reads FileInfo1.szFilename into a new family ("" or the message key
    // of the failure, which the caller shows); a refused or unreadable file leaves the loaded
    // family and its header as they were. bInitialiseTPR false adds the file's curves to the
    // loaded family (same model, points, axis and derivative flags and x values).
    std::string iTCImport(bool bInitialiseTPR);
    // Shows a key of iTCImport with the file (and line) the read named in asTCImportArgs.
    void ShowTCImportError(const std::string& key);
    bool bIsFileValid(int iTCModel, int jaxFlag);
    bool bGetNextFile();
    void FreeTCData();
    // The file at szPath (matched without regard to case), else with szDefExt appended; szPath
    // becomes the name found.
    bool bFindTCFamilyFile(std::string& szPath);
    // (end type curves: families, stages and family files)


    // ================================================================ type curves: plot data and overlay
    // (type-curve plot data and the overlay drawing)
    // Builds the data of the type-curve plot (the current plot): one table per analysed test
    // period in lpTypeCurveTPR (the earlier tables and their datasets are released once the new
    // ones are on the plot, so entry 0 is the data on the plot) with the plot's time function, the
    // pressure change and the derivative, their datasets, and the axes. bIsMcKinley: the time
    // column is the elapsed time. A table that cannot be made leaves the plot as it was, with a
    // message.
    void DrawMainTypeCurvePlot(bool bIsMcKinley);
    // Rebuilds the type-curve plot as the McKinley plot: pressure change on x, time in minutes on y.
    void InitialiseMcKinleyPlot();
    // The same two inside a command: a build that fails reaches the command (the plot data as
    // DrawMainTypeCurvePlot leaves them) and is reported there.
    void BuildMainTypeCurvePlot(bool bIsMcKinley);
    void BuildMcKinleyPlot();
    // Scales the overlay to the plot, paints the shown curves of the family onto a new bitmap and
    // places it (bResizing: at the current movement). No overlay when the graph, family, window or
    // chart is missing, or the bitmap would be empty or larger than kMaxOverlayPixels.
    // Memory that runs out is reported.
    void CreateTypeCurves(const std::shared_ptr<GRAPH>& lpGraph, const std::shared_ptr<TPR_DATA>& lpTPR,
                          bool bResizing, int force);
    // The same inside a command: memory that runs out leaves no overlay and reaches the command.
    void BuildTypeCurves(const std::shared_ptr<GRAPH>& lpGraph, const std::shared_ptr<TPR_DATA>& lpTPR,
                         bool bResizing, int force);
    // Paint entry of the host: rebuilds the overlay when bRedrawCurves is set (keeping its place),
    // then searches the closest curve.
    void DrawTypeCurves(const RECT& PaintRect, int force);
    // Repaints the shown curves onto a fresh bitmap of the same size.
    void DrawTypeCurves(const std::shared_ptr<TPR_DATA>& lpTPR);
    // A drag step (iDoInc > 0 moves by xShiftOffset / yShiftOffset as the stage allows), the
    // real-time results, the emphasis of the closest curve, and the bitmap handed to the plot.
    void RedrawTypeCurves(int force, int iDoInc, bool bDoSearch, int iLastCurve);
    // Host command: the Pd/derivative and label choice, then a rebuild in place.
    void ShowPdCurves();
    // Host command: the family, shifted by the movement, as a dataset of the type-curve plot.
    bool AddTCtoPlot();

private:
    // Paints the curves of the family that pass the filters and the curve choice onto TCBmp.
    void PaintShownTypeCurves(TPR_DATA& lpTPR);
    // A new, transparent TCBmp with its surface; false (no overlay) for an empty or too large size,
    // std::bad_alloc when memory runs out for it.
    bool bNewTypeCurveBitmap(int width, int height);
    // Hands TCBmp to the current plot's component at rcTCRect while the overlay is shown.
    void HandOverlayToPlot();

public:
    // (end type curves: plot data and overlay)


    // ================================================================ type curves: closest curve and match run
    // Closest-curve search and match driver. The data are element 0 of lpTypeCurveTPR.
    // Movement of the overlay from its pixel position on the type-curve plot (iTotalX/Y, fTotalX/Y).
    void DoTCCalculations();
    // Closest curve of the current stage (iClosestCurve; iClosestCurve1 too at the radial stage of
    // the dual-porosity method); a change asks for the emphasis to be painted again.
    void SearchForClosestCurve();
    // Index 0 .. iNumCurves - 1 of the family curve the data follow; iSpecial 0 the family's search
    // range, 1 the first, 2 the second half of its x range. iNumCurves is cut to the family's curves.
    int FindClosestCurve(TPR_DATA& lpDataTPR, TPR_DATA& lpTCTPR, int iNumCurves, int iSpecial);
    // iStage + 1, or -1 when iStage is 4 or has no family.
    int CheckNextStage(int iModel, int iMethod, int iStage);
    // Host command: the derivative-smoothing dialog of the type-curve plot; false while a match runs.
    bool ChangeSmoothConstant();
    // Exchanges two columns of a table row by row.
    void SwapTPRColumns(TPR_DATA& lpTPR, int iCol1, int iCol2);
    // Type-curve data of a plain slug test period: log time, (pi - p)/(pi - pc), source row.
    void CalculateSlugTime(TPR_DATA& lpTPR);

    // The match run. Host commands: MatchTypeCurve (starts a move of the overlay, or finishes the
    // open one), NextTypeCurve, ForceParameter, ChangePext, ChangeTCFilter.
    bool MatchTypeCurve(bool bPlot, const std::string& strKey);
    // Loads the starting family of a run and places its overlay; false on cancel or failure.
    bool DoTCImport();
    // Fixes the current stage's closest curve on the plot and loads the next stage's family.
    bool NextTypeCurve();
    // Returns to the previous stage; at the first one ends the run.
    bool BackTypeCurve();
    // Carries the fixed plan stage iPrevStage over into iStage; false when a needed input is refused.
    bool SetMovement(int iModel, int iMethod, int iStage, int iPrevStage);
    // Stores the current stage's match record and recomputes the results.
    void ShowTCAnyTime();
    // Recomputes the type-curve results of every set-up stage from iFirstStage along the plan.
    void UpdateTypeCurve();
    void ForceParameter();
    void ChangePext();
    void ChangeTCFilter();
    // A one-curve family (x, Pd, derivative) from a generated response placed by its match offsets.
    void GenerateTypeCurve(const std::shared_ptr<TPR_DATA>& lpGenTPR, double fXOffset, double fYOffset);
    // Removes the fixed curves of every run stage and ends the run, keeping iMethod.
    void ReInitialiseTCPlot();
    // Cancel of a generation on the type-curve plot.
    void DoGenerateCancelButton();
    // The generated series of the current plot onto the type-curve plot, as a generated family.
    void OriginalCodeTransformGeneratedDataTypecurve();
    // (end type curves: closest curve and match run)


    // ================================================================ type curves: results from the match point
    // Calculation ID (3001-3051, 0 none) of a method and match stage; paired IDs take the lower
    // number for oil and the higher for every other fluid.
    int iGetTypeCurveCalculationID(int iMethod, int iStage);
    int iGetBoundaryTypeCalcID(int iStage);
    int iGetTwoCompBoundaryTypeCalcID(int iStage);
    // The stage that holds the two-compartment family: 1, 2 or 3.
    int iGetTwoCompTCStage(int iTwoCompAnalType);
    // Results of one matched stage from its overlay movement (offsets in decades), posted into the
    // results box of the type-curve plot, which is then shown.
    void CalculateTypeCurves(int iMethod, int iStage, double fXOffset, double fYOffset, double dCurveValue,
                             double dCurveValue2, bool bXFix, double fXParam, bool bYFix, double fYParam);
    // Match values from offsets: xm = 10^-x; ym = 10^-y scaled by the reference rate and the gas
    // pressure transform.
    double fCorrectXMatchPosition(double fXmatch);
    double fCorrectYMatchPosition(double fYmatch, int iCalculationID);
    // The rate that scales a match on an elapsed-time axis (and McKinley's): the magnitude of the
    // rate change that starts the period, read from the working table lpTestTPR when it is of a
    // period the plot shows (a drawdown's rate from rest, the step of a rate change); |fQ0|, the
    // rate before the period, for a shut-in (a build-up's flowing rate), on time from the first
    // row of the table (time axis 8) and when the change is 0 or missing. Production-data axes
    // are rate-normalised: |fQ0| from rest, 1 after a flowing rate (they carry the change).
    double fTypeCurveReferenceRate(const GRAPH& plot);
    // One result calculation on working copies of the current layer and well, written back at the
    // end whether it finished, stopped at a cancelled prompt or computed nothing.
    void DoCalculationTypeCurve(int iMethod, int iCalculationID, double fXmatch, double fYmatch, double dCurveValue,
                                double dCurveValue2, bool byFix, double fYParam);
    // Permeability-thickness, permeability and mobility from a thickness and a pressure match value.
    void CalculateTCOilPermeability(double& kh, double& k, double& mobility, double thickness, double y);
    void CalculateTCGasPermeability(double& kh, double& k, double& mobility, double thickness, double y);
    // Drainage area in acres from a permeability and a time match value.
    void CalculateTCOilArea(double& area, double k, double x);
    void CalculateTCGasArea(double& area, double k, double x);
    // The overlay offset (decades) that one parameter value implies under the calculation ID of a
    // method and stage, the inverse of that calculation: permeability (title 11, negate it for the
    // vertical offset), area (92, the horizontal offset as it stands) and the first compartment
    // volume (168, negate it). 0.0 for a title the ID does not take; a zero value is not finite.
    double fCalculateTypeCurveOffset(int iMethod, int iStage, double fParam, int iParameterID);
    // (end type curves: results from the match point)


    // ================================================================ type curves: production-data axes and dialogs
    // (production-data axes, smoothing, display and force dialogs)
    // Production-data coordinates of the analysed test period (lpTestTPR) into lpTPR: material-
    // balance time on x, rate over pressure drop on y (base-10 logarithms on the log-log plots,
    // dimensionless on the Cartesian ones). false, with lpTPR emptied, when the transform cannot
    // be made (message shown) or the user cancels it; the current layer is then left unchanged.
    bool DoPDAAxisTransformations(TPR_DATA& lpTPR);
    bool bCalculateOilXAxis(double fDeltaP, double fRate, double fCumProd, double& pfTransformedTime);
    bool bCalculateOilYAxis(double fDeltaP, double fRate, double& pfTransformedY);
    // pfTransformedX brings in the material-balance pseudo time (days) and takes out x.
    bool bCalculateGasXAxis(double fDeltaMP, double fRate, double& pfTransformedX);
    bool bCalculateGasYAxis(double fDeltaMP, double fRate, double& pfTransformedY);
    // mu ct at the current layer's pressure (table of layer 0) over the rate; 0 for a zero rate.
    double fMaterialBalancePseudoTimeNormalisingFactor(double fRate);
    // Integral of q / (mu ct) over elapsed hours from iIndexT1 to iIndexT2, in days (mu ct at the
    // average pressures dPBar, table of layer 0); iIndexT1 -1 starts from dTime[0].
    double fMaterialBalancePseudoTime(std::span<const double> dTime, std::span<const double> dPBar,
                                      std::span<const double> dRate, int iIndexT2, int iIndexT1);
    // Production-data mode with a Cartesian curve kind (2 or 5).
    bool bPDACartesianPlot() const;
    // FileInfo1.szFilename = the production-data family file of curve kind iTC in the type-curve
    // folder (found whatever the letter case); false, with a message and no name, for a kind
    // without a family.
    bool LoadPDATypeCurve(int iTC, int iPicked);
    // (end type curves: production-data axes and dialogs)


    // ================================================================ deliverability
    void InitialiseProdForecasting(PRODFOREDATA& data);
    std::string InitVFPFileName();
    // (end deliverability)
};

}  // namespace korva
