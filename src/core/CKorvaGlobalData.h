// The engine object: one per open analysis. The host constructs it, calls one public method per
// user command and subscribes to the events of KorvaneEvent.
#pragma once

#include <cstdint>
#include <memory>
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
    // Plotted columns 1.. of a table (empty for no table or none flagged).
    std::vector<int> GetIndexesforPlot(const std::shared_ptr<TPR_DATA>& tpr) const;
    bool bIsGenSetAlreadyPresent(int iWellNo, int iLayerNo, std::span<const int> arriAnalysisTP,
                                 std::shared_ptr<CGenSet>& genSet) const;

    // Datasets, results, lines and marks.
    int TRX_AddDatasetToPlot(int iPlotType, int iGraph, const std::shared_ptr<TPR_DATA>& tpr,
                             std::span<const int> arriColumns);
    void TRX_RemoveDatasetFromPlot(int iPlotType, int iDataSet);
    void TRX_PurgeDataSets(int iPlotType);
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
    // (end test data store)


    // ================================================================ analysis plots: start-up tables
    // (end analysis plots: start-up tables)


    // ================================================================ analysis plots: transforms
    // (end analysis plots: transforms)


    // ================================================================ line analysis: rules tables
    // (end line analysis: rules tables)


    // ================================================================ line analysis: line services
    // (end line analysis: line services)


    // ================================================================ customer models
    // (end customer models)


    // ================================================================ generation: start-up
    // (end generation: start-up)


    // ================================================================ generation: generated sets
    // (end generation: generated sets)


    // ================================================================ type curves: constant tables
    // (end type curves: constant tables)


    // ================================================================ type curves: matching
    // (end type curves: matching)


    // ================================================================ deliverability
    // (end deliverability)
};

}  // namespace korva
