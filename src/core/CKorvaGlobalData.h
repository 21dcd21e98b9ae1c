// The engine object: one per open analysis. The host constructs it, calls one public method per
// user command and subscribes to the events of KorvaneEvent.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "core/core_state.h"
#include "data/data_state.h"
#include "deliverability/deliverability_state.h"
#include "generate/generate_state.h"
#include "lines/lines_state.h"
#include "models/models_state.h"
#include "plots/plots_state.h"
#include "typecurves/typecurve_state.h"

namespace korva {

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

    // Small initialisers that start-up calls.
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
    void RunStartUp();
    void ShowStartUpMessage(const std::string& textKey, bool bRulesBox);
    void SubscribeMultiphaseEvents();
    bool bHostCommandAllowed() const;

public:
    // (end start-up)


    // ================================================================ plot list and plot records
    // (end plot list)


    // ================================================================ properties and progress bar
    // (end properties)


    // ================================================================ numeric and plot-time helpers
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
    // (end helpers)


    // ================================================================ interpretations
    // (end interpretations)


    // ================================================================ test data store
    // Paging folder: `szPageBasePath` chosen by the host (empty: under $TMPDIR); opens this
    // process's folder under it into `szPagePath` and purges its left-over paging files.
    bool bOpenPagingFolder();

    // Tables. Row arguments are row indices (first and last inclusive); every read and write
    // checks its rows, columns and array sizes and returns false, touching nothing, when they
    // lie outside. Paged tables report a failed disk write as false and keep what they held.
    bool bCreateTPR(TPRPtr& tpr, std::int64_t lNoOfRows, int iNoOfCols, bool bInMem);
    bool bDestroyTPR(TPRPtr& tpr);
    bool bCopyTPR(TPR_DATA& src, TPR_DATA& dst);
    bool bTruncateTPR(TPR_DATA& tpr, std::int64_t lNoOfRows);
    bool bInsertColumn(TPR_DATA& tpr, int iColumn);
    bool bDeleteColumn(TPR_DATA& tpr, int iColumn);

    // Rows lStartRow..lEndRow, row after row; iNoOfCols -1: every column in order (iCols unused).
    bool bGetRowData(TPR_DATA& tpr, std::int64_t lStartRow, std::int64_t lEndRow, int iNoOfCols,
                     std::span<const int> iCols, std::span<double> values);
    // One column over the rows.
    bool bGetRowData(TPR_DATA& tpr, std::int64_t lStartRow, std::int64_t lEndRow, int iNoOfCols, int& iCol,
                     std::span<double> values);
    // One cell (lStartRow == lEndRow, one column).
    bool bGetRowData(TPR_DATA& tpr, std::int64_t lStartRow, std::int64_t lEndRow, int iNoOfCols, int& iCol,
                     double& value);
    // Writes in the layout of bGetRowData; the row count becomes at least lEndRow + 1 (a table
    // that grows above lMaxInMemoryRows moves to disk first).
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
    // Checks the analysis table (present, held in memory, pressure and rate columns, time rising,
    // flow periods) and classifies its test periods again; messages "ST_ANALYSISTPR_ERROR0".."6".
    // bAuto: choose the last test period when none (or a stale one) is chosen.
    bool bValidateTPRforAnalysis(bool bAuto);
    // Flow periods from the rate column, or one temporary constant rate without one.
    bool bBuildFlowPeriods(TPR_DATA& tpr);
    // One test period per flow period, typed by the rate history.
    void ClassifyTestPeriods(TPR_DATA& tpr);
    // lpTestTPR of a test period of the analysis table; iFlag 1 applies gas pseudo time.
    bool bCreateTestPeriodTPR(int iTestPeriod, int iFlag);
    bool ApplyPseudoTime(TPR_DATA& tpr);
    // Effective producing time tp and rate q0 of the history before the pivot.
    void CalculateEffectiveHistory(double& tp, double& q0, TPR_DATA& tpr);
    // (end test data store)


    // ================================================================ analysis plots: start-up tables
    void InitializeAxisStrings();
    void InitialisePlotting();
    // (end analysis plots: start-up tables)


    // ================================================================ analysis plots: transforms
    // (end analysis plots: transforms)


    // ================================================================ line analysis: rules tables
    // 0 success; -1 tables cannot be allocated; -2 a file cannot be opened or ends early;
    // -3 a model's regime or plot data cannot be read.
    int iInitialiseRulesTables();
    // (end line analysis: rules tables)


    // ================================================================ line analysis: line services
    // (end line analysis: line services)


    // ================================================================ customer models
    void InitialiseCustomerModels();
    // (end customer models)


    // ================================================================ generation: start-up
    bool bShowSkinOnCustomerModel();
    // (end generation: start-up)


    // ================================================================ generation: generated sets
    // (end generation: generated sets)


    // ================================================================ type curves: constant tables
    // (end type curves: constant tables)


    // ================================================================ type curves: matching
    // (end type curves: matching)


    // ================================================================ deliverability
    void InitialiseProdForecasting(PRODFOREDATA& data);
    std::string InitVFPFileName();
    // (end deliverability)
};

}  // namespace korva
