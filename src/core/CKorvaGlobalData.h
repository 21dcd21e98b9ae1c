// The engine object: one per open analysis. The host constructs it, calls one public method per
// user command and subscribes to the events of KorvaneEvent.
#pragma once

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
    // (end plot list)


    // ================================================================ properties and progress bar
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
