// Which result calculation a matched stage gets (calculation IDs 3001-3051), and the run of one
// stage's calculation from its overlay movement.
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/CKorvaGlobalData.h"
#include "core/records_plot.h"
#include "data/tpr_records.h"
#include "plots/analysis_tables.h"
#include "plots/time_functions.h"
#include "support/missing_value.h"
#include "typecurves/results_calc.h"

namespace korva {

namespace {

bool IsHorizontalModel(int m) { return m >= 1001 && m <= 1004; }

// The analysed test period of the current well, or none.
const TEST_PERIOD* AnalysedTestPeriod(CKorvaGlobalData& e) {
    auto tpr = e.GetAnalysisTPR();
    const int tp = e.iAnalysisTP[0];
    if (!tpr || tp < 0 || tp >= static_cast<int>(tpr->tpTestPeriod.size())) return nullptr;
    return &tpr->tpTestPeriod[static_cast<std::size_t>(tp)];
}

const LAYER* CurrentLayer(const CKorvaGlobalData& e) {
    if (e.iCurrentLayer < 0 || e.iCurrentLayer >= static_cast<int>(e.Reservoir.lpLayers.size())) return nullptr;
    return &e.Reservoir.lpLayers[static_cast<std::size_t>(e.iCurrentLayer)];
}

}  // namespace

int CKorvaGlobalData::iGetTypeCurveCalculationID(int iMethod, int iStage) {
    const int gas = Reservoir.iFluidType != 0 ? 1 : 0;
    if (const TEST_PERIOD* period = AnalysedTestPeriod(*this)) {
        if (period->iTestClass == 2) return 3031 + gas;
        if (period->iTestClass == 1 && !period->bSlugTestPressureIntegralMethod) return 3033;
    }
    if (bgDoingPDATypecurves) {
        switch (igPDATC) {
            case 1: return 3046;
            case 2: return 3047;
            case 3: return 3048;
            case 4: return 3049;
            case 5: return 3050;
            case 8: return 3051;
            default: return 0;
        }
    }
    const LAYER* layer = CurrentLayer(*this);
    if (!layer) return 0;
    const int model = layer->ResModel.iModelType;
    const bool methodOK = iMethod == 0 || iMethod == 1;
    if (IsHorizontalModel(model)) {
        if (!methodOK) return 0;
        const int f = iGetMatchType(model, iMethod, iStage);
        if (iMethod == 0 && (f == 15 || f == 17)) return 3023 + gas;
        if (iMethod == 1 && (f == 16 || f == 18)) return 3025 + gas;
        // The sealing-fault stage reads the distance to the fault, as for a vertical well; the
        // storage-and-skin calculation would read storage from the fault's time match.
        if (f == 0) return iGetBoundaryTypeCalcID(iStage);
        return 3027 + gas;
    }
    if (model < 1 || model > 11 || model == 5) return 0;
    if ((model == 1 || model == 4 || model == 6) && !methodOK) return 0;
    const int f = iGetMatchType(model, iMethod, iStage);
    int pair = 0;  // oil member of the pair
    switch (model) {
        case 1:
            if (iMethod == 1) return f == 2 ? 3034 : 3035;
            if (f == 1) pair = 3001;
            break;
        case 2:
            if (f == 4) pair = 3003;
            break;
        case 3:
            if (f == 5) pair = 3007;
            break;
        case 4:
            if (f == 8) pair = 3017;
            else if (iMethod == 0 && f == 6) pair = 3005;
            else if (iMethod == 1 && f == 7) pair = 3015;
            break;
        case 6:
            if (iMethod == 0 && f == 1) pair = 3019;
            else if (iMethod == 0 && f == 9) pair = 3021;
            else if (iMethod == 1 && f == 1) pair = 3001;
            else if (iMethod == 1 && f == 10) pair = 3009;
            break;
        case 7:
            if (f == 1) pair = 3001;
            else if (f == 11) pair = 3013;
            break;
        case 8:
            if (f == 1) pair = 3001;
            else if (f == 12) pair = 3029;
            break;
        case 9:
            if (f == 1) pair = 3001;
            else if (f == 13) pair = 3040;
            break;
        case 10:
            if (f == 1) pair = 3001;
            else if (f == 14) pair = 3038;
            break;
        case 11:
            if (f == 1) pair = 3001;
            else if (f == 21) pair = 3038;
            break;
        default: break;
    }
    if (pair == 0) return iGetBoundaryTypeCalcID(iStage);
    return pair + gas;
}

int CKorvaGlobalData::iGetBoundaryTypeCalcID(int iStage) {
    const LAYER* layer = CurrentLayer(*this);
    if (layer && layer->BoundGeom.iBoundaryType == 10) return iGetTwoCompBoundaryTypeCalcID(iStage);
    return Reservoir.iFluidType != 0 ? 3012 : 3011;
}

int CKorvaGlobalData::iGetTwoCompBoundaryTypeCalcID(int iStage) {
    const int gas = Reservoir.iFluidType != 0 ? 1 : 0;
    const LAYER* layer = CurrentLayer(*this);
    const int type = layer ? layer->BoundGeom.iTwoCompartmentType : -1;
    if ((type == 0 || type == 1) && iStage == iGetTwoCompTCStage(type)) return (type == 0 ? 3042 : 3044) + gas;
    return 3011 + gas;
}

int CKorvaGlobalData::iGetTwoCompTCStage(int iTwoCompAnalType) {
    const LAYER* layer = CurrentLayer(*this);
    const int model = layer ? layer->ResModel.iModelType : 0;
    // Models whose plan carries a stage before the boundary stage (model 11 with them: its plan has
    // the same shape as model 10's).
    const bool later = model == 4 || (model >= 6 && model <= 11);
    if (later) return iTwoCompAnalType == 0 ? 3 : 2;
    return iTwoCompAnalType == 0 ? 2 : 1;
}

double CKorvaGlobalData::fCorrectXMatchPosition(double fXmatch) { return std::pow(10.0, -fXmatch); }

double CKorvaGlobalData::fTypeCurveReferenceRate(const GRAPH& plot) {
    const double q0 = std::fabs(plot.fQ0);
    if (!lpTestTPR) return q0;
    TPR_DATA& t = *lpTestTPR;
    // The working table speaks for the plot only when it is of one of the plot's test periods.
    const int shown = std::clamp(plot.iNoofTestPeriod, 0, static_cast<int>(plot.arriTestPeriod.size()));
    if (shown > 0 && std::find(plot.arriTestPeriod.begin(), plot.arriTestPeriod.begin() + shown, t.iTestPeriod) ==
                         plot.arriTestPeriod.begin() + shown)
        return q0;
    const std::int64_t pivot = t.lPivotPoint;
    const int col = t.iRateColumn >= 1 && t.iRateColumn < t.iNoOfDataColumns ? t.iRateColumn : 2;
    if (pivot < 0 || pivot + 1 >= t.lNoOfDataRows || col >= t.iNoOfDataColumns) return q0;
    const auto k = static_cast<std::size_t>(pivot);
    // The rate before the period and the period's own: from its flow periods, the rate history as
    // it is; the first row after the pivot may lie past a later change of a widened period.
    double before = 0.0, after = 0.0;
    std::vector<RateStep> steps;
    ReadRateSteps(t, steps);
    if (k < steps.size()) {
        before = k == 0 ? 0.0 : steps[k - 1].q;
        after = steps[k].q;
    } else {
        // Rows carry the rate over the interval ending at them: row pivot the rate before the
        // period (what fQ0 holds), row pivot + 1 the period's own.
        std::vector<double> q(k + 2);
        int c = col;
        if (!bGetRowData(t, 0, pivot + 1, 1, c, q)) return q0;
        before = pivot == 0 || IsMissing(q[k]) ? 0.0 : q[k];
        after = q[k + 1];
    }
    // Production-data axes carry the rate (or, after a flowing rate, the rate change) already.
    if (bgDoingPDATypecurves) return before != 0.0 ? 1.0 : q0;
    // A shut-in: the rate before it. Time and pressure change from the first row of the table
    // answer the whole history, not the change at the pivot: the rate before it too.
    if (before != 0.0 && (after == 0.0 || plot.iTimeAxis == 8)) return q0;
    // The pressure change of the period answers the rate change that starts it.
    const double dq = IsMissing(after) ? 0.0 : std::fabs(after - before);
    return dq > 0.0 && std::isfinite(dq) ? dq : q0;
}

double CKorvaGlobalData::fCorrectYMatchPosition(double fYmatch, int iCalculationID) {
    double y = std::pow(10.0, -fYmatch);
    if (auto plot = GetGraphByType(kPlotTypeTypeCurve)) {
        const int t = plot->iTimeAxis;
        if (t == 0 || t == 1 || t == 2 || t == 8 || iCalculationID == 3034 || iCalculationID == 3035)
            y *= fTypeCurveReferenceRate(*plot);
    }
    const LAYER* layer = CurrentLayer(*this);
    if (Reservoir.iFluidType != 0 && layer) {
        if (iPseudoPressureType == 2)
            y *= static_cast<double>(0.001f);
        else if (iPseudoPressureType == 1)
            y *= static_cast<double>(0.001f) * layer->GasPVT.fGasViscosity *
                 dInitialZFactor(*layer, layer->RockProp.fLayerPressure);
        else if (iPseudoPressureType == 0)
            y *= static_cast<double>(178094.39f);
    }
    return y;
}

void CKorvaGlobalData::CalculateTypeCurves(int iMethod, int iStage, double fXOffset, double fYOffset,
                                           double dCurveValue, double dCurveValue2, bool bXFix, double fXParam,
                                           bool bYFix, double fYParam) {
    const int id = iGetTypeCurveCalculationID(iMethod, iStage);
    if (bYFix) fYOffset = fYParam;
    if (bXFix) fXOffset = fXParam;
    const double xm = fCorrectXMatchPosition(fXOffset);
    const double ym = fCorrectYMatchPosition(fYOffset, id);
    DoCalculationTypeCurve(iMethod, id, xm, ym, dCurveValue, dCurveValue2, bYFix, fYParam);
    TRX_ShowPlotResults(kPlotTypeTypeCurve, true);
}

}  // namespace korva
