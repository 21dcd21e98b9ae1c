// Data of the type-curve plot (plot type 8): one table per analysed test period with the plot's
// time function, the pressure change and the derivative, its datasets and the axes; and the
// transposed McKinley plot.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "core/CKorvaGlobalData.h"
#include "core/command_failure.h"
#include "core/host_constants.h"
#include "support/missing_value.h"
#include "typecurves/family_file.h"
#include "typecurves/match_run_util.h"
#include "typecurves/overlay.h"

namespace korva {

namespace {

constexpr int kColumns = 5;
constexpr int kSecondDerivativeColumn = 3;
constexpr int kDerivativeColumn = 4;

// Column types and plot marks of the data tables.
constexpr int kColumnTypePressureChange = 25;
constexpr int kColumnTypeDerivative = 402;
constexpr int kDataStyleBase = 16400;        // left-hand y axis, style of the n-th test period
constexpr int kSecondDerivativeShown = 49173;
constexpr int kDerivativeShown = 49174;
constexpr int kColumnHidden = 16405;
constexpr int kMcKinleyTimeShown = 49168;
constexpr int kAxis3Style = 16440;
constexpr int kDerivativeMaskShown = 2;  // wDerivativeMask bit: the derivative is plotted
constexpr int kLinearTickCount = 5;
constexpr int kPressureTitle = 25;
constexpr int kAxisLinearClear = kAxisLog | kAxisLogValues | 1;

// Widens [lo, hi] by the values of a column (unchanged when it holds none).
void Widen(CKorvaGlobalData& e, TPR_DATA& t, int col, double& lo, double& hi) {
    double a = 0.0, b = 0.0;
    e.GetTPRColumnRange(t, col, a, b);
    if (a > b) return;
    lo = std::min(lo, a);
    hi = std::max(hi, b);
}

const TEST_PERIOD* AnalysedPeriod(CKorvaGlobalData& e, int i) {
    TPRPtr a = e.GetAnalysisTPR();
    if (!a || i < 0 || i >= e.iNoAnalysisTP || i >= static_cast<int>(e.iAnalysisTP.size())) return nullptr;
    const int tp = e.iAnalysisTP[static_cast<std::size_t>(i)];
    if (tp < 0 || tp >= static_cast<int>(a->tpTestPeriod.size())) return nullptr;
    return &a->tpTestPeriod[static_cast<std::size_t>(tp)];
}

// A slug test analysed on its normalised pressure (not by the pressure-integral method).
bool bPlainSlug(CKorvaGlobalData& e, int i) {
    const TEST_PERIOD* tp = AnalysedPeriod(e, i);
    return tp && tp->iTestClass == 1 && !tp->bSlugTestPressureIntegralMethod;
}

bool bTwoCompartment(const CKorvaGlobalData& e) {
    if (e.iCurrentLayer < 0 || e.iCurrentLayer >= static_cast<int>(e.Reservoir.lpLayers.size())) return false;
    const BOUND_GEOM& b = e.Reservoir.lpLayers[static_cast<std::size_t>(e.iCurrentLayer)].BoundGeom;
    return b.iBoundaryType == 10 && b.iTwoCompartmentType == 1;
}

double Smoothing(const CKorvaGlobalData& e, std::size_t k) {
    return k < e.fSmoothingConsts.size() ? e.fSmoothingConsts[k] : 0.0;
}

// Fills the table by the plot's time function; false when the transform is not available.
bool bFillByTimeFunction(CKorvaGlobalData& e, TPR_DATA& table, int i, int iTimeAxis, bool bDeltaTime) {
    if (bDeltaTime) {
        e.CalculateLogLogDeltaTime(table, i);
        return true;
    }
    switch (iTimeAxis) {
        case 8: e.bLoglogUsePi = true; e.CalculateLogLogDeltaTime(table, i); break;
        case 1: case 2: e.CalculateLogLogAgarwal(table); break;
        case 3: e.CalculateLogLogGSUP(table, 0); break;
        case 10: e.bLoglogUsePi = true; e.CalculateLogLogGSUP(table, 0); break;
        case 7: e.CalculateLogLogGSUPTP(table); break;
        case 9: e.bLoglogUsePi = true; e.CalculateLogLogGSUPTP(table); break;
        case 5: case 6: e.CalculateLogLogGSUP(table, 2); break;
        case 4: e.CalculateLogLogGSUP(table, 1); break;
        default: e.CalculateLogLogDeltaTime(table, i); break;
    }
    return true;
}

// Takes the earlier tables of the type-curve plot out of the engine: their datasets leave every
// plot and the tables are destroyed (which also removes any paging files).
void ReleaseTypeCurveTables(CKorvaGlobalData& e) {
    for (TPRPtr& t : e.lpTypeCurveTPR)
        if (t) e.bDestroyPlottedTPR(t);
    e.lpTypeCurveTPR.clear();
    e.iCurrentTypeCurveTP = 0;
    e.TCSamples.Release();
}

}  // namespace

void RefuseUnavailableTCStep(CKorvaGlobalData& e) {
    if (e.objKorUtils) e.objKorUtils->bHandleError(kMsgError, "ST_TC_UNAVAILABLE");
}

void CKorvaGlobalData::DrawMainTypeCurvePlot(bool bIsMcKinley) try {
    BuildMainTypeCurvePlot(bIsMcKinley);
} catch (const std::exception& x) {
    match_run::ReportFailure(*this, x);
}

void CKorvaGlobalData::BuildMainTypeCurvePlot(bool bIsMcKinley) {
    const bool bDeltaDerivative = bgDeltaTimeDerivative && bIsTamrelTimeAllowed();
    double xLo = -kMissingValue, xHi = kMissingValue, yLo = -kMissingValue, yHi = kMissingValue;
    if (!bCheckTestPeriods() || !bCheckPressureTransform()) return;
    auto graph = CurrentGraph();
    TPRPtr analysis = GetAnalysisTPR();
    if (!graph || !analysis) return;

    // The build is whole or leaves the plot as it was: the new tables are made first, and replace
    // the earlier ones (entry 0 of the list is always the data on the plot) only once the plot
    // shows them all on its new axes.
    std::vector<TPRPtr> built;
    std::array<AXIS, kMaxPlotAxes> keptAxes;
    const TPRPtr keptTestTPR = lpTestTPR;
    const bool keptUsePi = bLoglogUsePi;
    bool bAxesKept = false;
    auto undo = [&] {
        RestoreAfterFailure([&] {
            for (TPRPtr& t : built)
                if (t) bDestroyPlottedTPR(t);
        });
        if (bAxesKept) std::swap(graph->arrAXIS, keptAxes);
        lpTestTPR = keptTestTPR;
        bLoglogUsePi = keptUsePi;
    };
    // A table that cannot be made or filled (no memory or disk for it).
    auto refuse = [] { throw match_run::StepFailed(kTCPlotNotBuilt); };
    try {
        // A period without rows after its start has nothing to plot: said, and the plot stays as it was.
        // The periods' tables are built here once; nothing the loop below changes goes into them.
        std::vector<TPRPtr> periodTables;
        periodTables.reserve(static_cast<std::size_t>(std::max(iNoAnalysisTP, 0)));
        for (int i = 0; i < iNoAnalysisTP; ++i) {
            const int tp = iAnalysisTP[static_cast<std::size_t>(i)];
            if (!bCreateTestPeriodTPR(tp, 1) || !lpTestTPR) return refuse();
            periodTables.push_back(lpTestTPR);
            if (lpTestTPR->lNoOfDataRows - lpTestTPR->lPivotPoint - 1 > 0) continue;
            lpTestTPR = keptTestTPR;
            if (objKorUtils) objKorUtils->bHandleErrorArgs(kMsgError, "ST_ANALYSISPLOT_NODATA", {std::to_string(tp + 1)});
            return;
        }

        built.reserve(static_cast<std::size_t>(std::max(iNoAnalysisTP, 0)));
        const int pc = analysis->iPressureColumn;
        const bool bNamed = pc >= 0 && pc < static_cast<int>(analysis->lpColData.size()) &&
                            analysis->lpColData[static_cast<std::size_t>(pc)];
        const std::string pressureName =
            bNamed ? analysis->lpColData[static_cast<std::size_t>(pc)]->szDataName : std::string("Pressure");
        const bool bCartesian = bPDACartesianPlot();
        const bool bSecondDerivative = bTwoCompartment(*this);

        for (int i = 0; i < iNoAnalysisTP; ++i) {
            const int tp = iAnalysisTP[static_cast<std::size_t>(i)];
            lpTestTPR = periodTables[static_cast<std::size_t>(i)];
            const std::int64_t rows = static_cast<std::int64_t>(lpTestTPR->lNoOfDataRows) - lpTestTPR->lPivotPoint - 1;
            const bool bSlug = bPlainSlug(*this, i);
            TPRPtr table;
            if (!bCreateWorkingTPR(table, rows, kColumns)) return refuse();
            built.push_back(table);

            ValidateTimeFunction();
            bLoglogUsePi = false;
            if (bgDoingPDATypecurves) {
                if (!DoPDAAxisTransformations(*table)) return refuse();
            } else if (bSlug) {
                CalculateSlugTime(*table);
            } else if (!bFillByTimeFunction(*this, *table, i, graph->iTimeAxis, bIsMcKinley || bDeltaDerivative)) {
                return refuse();
            }

            for (auto& col : table->lpColData) col->iPlotData = 0;

            COL_DATA& second = *table->lpColData[kSecondDerivativeColumn];
            if (bSecondDerivative) {
                TPRPtr work;
                if (!bCreateWorkingTPR(work, table->lNoOfDataRows, 3)) return refuse();
                CalculateCartesianConstant(*work);
                CalculateDerivatives(*work, *table, kSecondDerivativeColumn, false, Smoothing(*this, 0));
                bDestroyTPR(work);
                second.szDataName = "SSS Deriv";
                second.iPlotData = kSecondDerivativeShown;
            } else {
                second.iPlotData = kColumnHidden;
            }
            second.iDataType = kColumnTypePressureChange;

            Widen(*this, *table, 0, xLo, xHi);
            COL_DATA& value = *table->lpColData[1];
            SetDataName(value.szDataName, pressureName, tp);
            value.iPlotData = kColumnPlotted | (kDataStyleBase + i);
            value.iDataType = kColumnTypePressureChange;
            Widen(*this, *table, 1, yLo, yHi);

            if (!bCartesian && !bSlug) {
                if (bSecondDerivative) Widen(*this, *table, kSecondDerivativeColumn, yLo, yHi);
                TPRPtr work;
                TPR_DATA* base = table.get();
                if (bDeltaDerivative) {
                    if (!bCreateWorkingTPR(work, table->lNoOfDataRows, 8)) return refuse();
                    if (graph->iTimeAxis == 1 || graph->iTimeAxis == 2)
                        CalculateLogLogAgarwal(*work);
                    else
                        CalculateLogLogGSUP(*work, 2);
                    // The derivative of the plotted pressure change, taken on the equivalent time.
                    std::vector<double> dp(static_cast<std::size_t>(table->lNoOfDataRows));
                    int c1 = 1;
                    if (dp.empty() || work->lNoOfDataRows != table->lNoOfDataRows ||
                        !bGetRowData(*table, 0, table->lNoOfDataRows - 1, 1, c1, dp) ||
                        !bPutRowData(*work, 0, work->lNoOfDataRows - 1, 1, std::span<const int>(&c1, 1), dp)) {
                        bDestroyTPR(work);
                        return refuse();
                    }
                    base = work.get();
                }
                CalculateDerivatives(*base, *table, kDerivativeColumn, true, Smoothing(*this, 1));
                if (work) bDestroyTPR(work);

                COL_DATA& derivative = *table->lpColData[kDerivativeColumn];
                if (wDerivativeMask & kDerivativeMaskShown) {
                    derivative.szDataName = pressureName + " Derivative";
                    derivative.iPlotData = kDerivativeShown;
                } else {
                    derivative.szDataName = objKorUtils ? objKorUtils->szLoadString("ST_TC_YLABEL3") : "ST_TC_YLABEL3";
                    derivative.iPlotData = kColumnHidden;
                }
                derivative.iDataType = kColumnTypeDerivative;
                if (derivative.iPlotData & kColumnPlotted) Widen(*this, *table, kDerivativeColumn, yLo, yHi);
            }
        }

        // The plot takes the new tables on its new axes.
        keptAxes = graph->arrAXIS;
        bAxesKept = true;
        for (const TPRPtr& table : built)
            if (TRX_AddDatasetToPlot(kPlotTypeTypeCurve, iCurrentPlot, table, GetIndexesforPlot(table)) < 0)
                return refuse();
        SetXAxisLabel(iCurrentPlot);
        SetYAxisLabel(iCurrentPlot);
        const bool bSlug = bPlainSlug(*this, 0);

        // Axis kinds first, so that the ranges reach the window in the axes' own scale.
        AXIS& x = graph->arrAXIS[0];
        AXIS& y = graph->arrAXIS[1];
        if (bSlug || bCartesian) {
            y.iflags &= ~kAxisLinearClear;
            y.nTickCount = kLinearTickCount;
        } else {
            y.iflags |= kAxisLog | kAxisLogValues;
        }
        if (bCartesian) {
            x.iflags &= ~(kAxisLog | kAxisLogValues);
            x.nTickCount = kLinearTickCount;
        } else {
            x.iflags |= kAxisLog | kAxisLogValues;
        }

        // With no value in range the ranges stay as they were. The plot argument is the plot type,
        // so that the window is scaled also when the plot is graph 0.
        if (bResetScales) {
            if (bCartesian)
                TRX_SetAxisRange(kPlotTypeTypeCurve, 0, 0.0, 0.2, -1);
            else if (xLo <= xHi)
                TRX_SetAxisRange(kPlotTypeTypeCurve, 0, xLo - 1.0, xHi + 1.0, -1);
        }
        if (!bCartesian && yLo > 0.0 && yLo < 0.1) yLo = -std::pow(10.0, yLo);
        if (bResetScales) {
            if (bSlug) {
                y.fMin = y.fNormalMin = 0.0;
                y.fMax = y.fNormalMax = 1.0;
                y.iUnitID1 = y.iUnitID2 = kNoUnit;
            } else if (bCartesian) {
                TRX_SetAxisRange(kPlotTypeTypeCurve, 1, 0.0, 1.0, -1);
            } else if (yLo <= yHi) {
                TRX_SetAxisRange(kPlotTypeTypeCurve, 1, yLo - 1.0, yHi + 1.0, -1);
            }
        }
        if (bgDoingPDATypecurves) {
            const bool bLogY = !bCartesian;
            if (bLogY && Reservoir.iFluidType == 0)
                TRX_SetAxisUnitTypes(iCurrentPlot, 1, 112, kNoUnit, false);
            else if (bLogY && (Reservoir.iFluidType == 1 || Reservoir.iFluidType == 2))
                // gas and gas condensate: rate over the transform's change, over pressure on pressure
                TRX_SetAxisUnitTypes(iCurrentPlot, 1, 27, iPseudoPressureType == 0 ? kPressureTitle : 72, false);
            else
                TRX_SetAxisUnitTypes(iCurrentPlot, 1, kNoUnit, kNoUnit, false);
            TRX_SetAxisUnitTypes(iCurrentPlot, 0, kNoUnit, kNoUnit, false);
        }
        // The x range gives the y axis the tick count of its decades; linear axes keep theirs.
        if (bSlug || bCartesian) y.nTickCount = kLinearTickCount;
        if (bCartesian) x.nTickCount = kLinearTickCount;
        TRX_SetAxisStyle(iCurrentPlot, 3, kAxis3Style, 0);
    } catch (...) {
        undo();
        throw;
    }

    // The earlier tables leave the plot (and every other) and the engine.
    ReleaseTypeCurveTables(*this);
    lpTypeCurveTPR = std::move(built);
    iCurrentTypeCurveTP = lpTypeCurveTPR.empty() ? 0 : static_cast<int>(lpTypeCurveTPR.size()) - 1;
    bResetScales = true;
}

void CKorvaGlobalData::InitialiseMcKinleyPlot() try {
    BuildMcKinleyPlot();
} catch (const std::exception& x) {
    match_run::ReportFailure(*this, x);
}

void CKorvaGlobalData::BuildMcKinleyPlot() {
    TRX_PurgeDataSets(kPlotTypeTypeCurve);
    BuildMainTypeCurvePlot(true);
    if (lpTypeCurveTPR.empty() || !lpTypeCurveTPR[0]) return;
    auto graph = CurrentGraph();
    if (!graph) return;
    TPR_DATA& t = *lpTypeCurveTPR[0];
    if (t.lNoOfDataRows <= 0 || t.iNoOfDataColumns < 2) return;

    // Hours to minutes on the log axis, then time on y and the pressure change on x.
    const std::int64_t last = t.lNoOfDataRows - 1;
    std::vector<double> time(static_cast<std::size_t>(t.lNoOfDataRows)), dp(time.size());
    int c0 = 0, c1 = 1;
    if (!bGetRowData(t, 0, last, 1, c0, time) || !bGetRowData(t, 0, last, 1, c1, dp))
        throw match_run::StepFailed(kTCPlotNotBuilt);
    const double minutes = std::log10(60.0);
    for (double& v : time)
        if (!IsMissing(v)) v += minutes;
    const std::string xLabel = objKorUtils ? objKorUtils->szLoadString("ST_XLABEL29") : "ST_XLABEL29";
    const std::string yLabel = objKorUtils ? objKorUtils->szLoadString("ST_YLABEL19") : "ST_YLABEL19";
    if (!bPutRowData(t, 0, last, 1, std::span<const int>(&c0, 1), dp) ||
        !bPutRowData(t, 0, last, 1, std::span<const int>(&c1, 1), time))
        throw match_run::StepFailed(kTCPlotNotBuilt);

    TRX_PurgeDataSets(kPlotTypeTypeCurve);
    for (auto& col : t.lpColData) col->iPlotData = 0;
    double xLo = 0.0, xHi = 0.0, yLo = 0.0, yHi = 0.0;
    GetTPRColumnRange(t, 0, xLo, xHi);
    GetTPRColumnRange(t, 1, yLo, yHi);
    t.lpColData[1]->iPlotData = kMcKinleyTimeShown;

    TRX_SetAxisLabel(kPlotTypeTypeCurve, 0, xLabel);
    TRX_SetAxisLabel(kPlotTypeTypeCurve, 1, yLabel);
    if (xLo <= xHi) TRX_SetAxisRange(kPlotTypeTypeCurve, 0, xLo - 1.0, xHi + 1.0, -1);
    if (yLo <= yHi) TRX_SetAxisRange(kPlotTypeTypeCurve, 1, yLo - 1.0, yHi + 1.0, -1);
    graph->arrAXIS[0].iflags |= kAxisLog | kAxisLogValues;
    TRX_SetAxisStyle(kPlotTypeTypeCurve, 3, kAxis3Style, 0);
    const TPRPtr& data = lpTypeCurveTPR[0];
    if (TRX_AddDatasetToPlot(kPlotTypeTypeCurve, iCurrentPlot, data, GetIndexesforPlot(data)) < 0)
        throw match_run::StepFailed(kTCPlotNotBuilt);
}

}  // namespace korva
