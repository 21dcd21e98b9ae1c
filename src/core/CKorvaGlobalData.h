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

// Records taken by reference in the helper declarations.
struct AXIS;
struct TPR_DATE;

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
