// The match driver around the closest-curve search: the overlay's pixel position as the stage's
// movement, the search on the engine's tables, the next-stage check, the column swap of the
// McKinley plot and the data of a plain slug test.
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "core/CKorvaGlobalData.h"
#include "core/host_constants.h"
#include "core/KorvaneEvent.h"
#include "core/records_plot.h"
#include "data/tpr_records.h"
#include "platform/plot/CFrmMDIChildTemplate.h"
#include "support/missing_value.h"
#include "typecurves/closest_curve.h"
#include "typecurves/display_dialogs.h"
#include "typecurves/match_run_util.h"
#include "typecurves/overlay.h"

namespace korva {

namespace {

constexpr int kLogAxis = 64;
constexpr int kTwoCompartmentBoundary = 10;

// A column of a table as an array: the table's own buffer when it is held in memory, else a copy.
class ColumnView {
public:
    ColumnView(CKorvaGlobalData& e, TPR_DATA& t, int c) {
        const std::int64_t rows = std::max<std::int64_t>(t.lNoOfDataRows, 0);
        if (c < 0 || c >= t.iNoOfDataColumns || static_cast<std::size_t>(c) >= t.lpColData.size() ||
            !t.lpColData[static_cast<std::size_t>(c)])
            return;
        const auto& buf = t.lpColData[static_cast<std::size_t>(c)]->lpDataBuffer;
        if (t.bInMemory() && static_cast<std::int64_t>(buf.size()) >= rows) {
            view_ = std::span<const double>(buf.data(), static_cast<std::size_t>(rows));
            return;
        }
        copy_.assign(static_cast<std::size_t>(rows), kMissingValue);
        int col = c;
        if (rows > 0 && !e.bGetRowData(t, 0, rows - 1, 1, col, copy_)) copy_.clear();
        view_ = copy_;
    }
    std::span<const double> span() const { return view_; }

private:
    std::vector<double> copy_;
    std::span<const double> view_;
};

// The values of column c at the rows the search samples, in its order; false (out empty) when the
// column is not in the table or a read fails.
bool bReadSampledColumn(CKorvaGlobalData& e, TPR_DATA& t, int c, std::vector<double>& out) {
    out.clear();
    if (c < 0 || c >= t.iNoOfDataColumns || static_cast<std::size_t>(c) >= t.lpColData.size() ||
        !t.lpColData[static_cast<std::size_t>(c)])
        return false;
    const std::vector<ClosestCurveRowRun> runs = ClosestCurveSampleRuns(std::max<std::int64_t>(t.lNoOfDataRows, 0));
    std::size_t total = 0;
    for (const ClosestCurveRowRun& r : runs) total += static_cast<std::size_t>(r.lCount);
    out.resize(total, kMissingValue);
    std::size_t k = 0;
    int col = c;
    for (const ClosestCurveRowRun& r : runs) {
        const std::span<double> to(out.data() + k, static_cast<std::size_t>(r.lCount));
        if (!e.bGetRowData(t, r.lFirst, r.lFirst + r.lCount - 1, 1, col, to)) {
            out.clear();
            return false;
        }
        k += to.size();
    }
    return true;
}

// The sampled data points of a table's x and y columns; none when either cannot be read (as a
// column that cannot be read gives no point to vote).
bool bReadSamples(CKorvaGlobalData& e, TPR_DATA& t, int xCol, int yCol, TCSearchSamples& s) {
    if (bReadSampledColumn(e, t, xCol, s.x) && bReadSampledColumn(e, t, yCol, s.y)) return true;
    s.x.clear();
    s.y.clear();
    return false;
}

// The sampled points of a paged data table. During a move, those of the type-curve plot's data
// table are kept and read again only when the table is another object, has changed (its
// generation), or the search reads other columns; any other search reads them for itself into
// `local`. Outside a move nothing is kept.
const TCSearchSamples& SampledPoints(CKorvaGlobalData& e, TPR_DATA& t, int xCol, int yCol, TCSearchSamples& local) {
    TCSearchSamples& kept = e.TCSamples;
    if (!e.bInMatch) kept.Release();
    const TPRPtr plotData = e.lpTypeCurveTPR.empty() ? TPRPtr() : e.lpTypeCurveTPR[0];
    if (!e.bInMatch || plotData.get() != &t) {
        bReadSamples(e, t, xCol, yCol, local);
        return local;
    }
    const bool bCurrent = kept.lpTable.lock() == plotData && kept.lGeneration == t.lGeneration &&
                          kept.lNoOfDataRows == t.lNoOfDataRows && kept.iXColumn == xCol && kept.iYColumn == yCol;
    if (bCurrent) return kept;
    kept.Release();
    if (bReadSamples(e, t, xCol, yCol, kept)) {
        kept.lpTable = plotData;
        kept.lGeneration = t.lGeneration;
        kept.lNoOfDataRows = t.lNoOfDataRows;
        kept.iXColumn = xCol;
        kept.iYColumn = yCol;
    }
    return kept;
}

// Whole part of a quotient as an int; 0 for a quotient that is not a finite int.
int WholePart(double v) {
    if (!std::isfinite(v)) return 0;
    const double t = std::trunc(v);
    if (t < static_cast<double>(std::numeric_limits<int>::min()) ||
        t > static_cast<double>(std::numeric_limits<int>::max()))
        return 0;
    return static_cast<int>(t);
}

double AxisValue(const AXIS& axis, double v) { return (axis.iflags & kLogAxis) ? std::pow(10.0, v) : v; }

}  // namespace

void CKorvaGlobalData::DoTCCalculations() try {
    auto graph = GetGraphByType(kPlotTypeTypeCurve);
    if (!graph || !graph->CobjFrmChildTemplate || !graph->CobjFrmChildTemplate->CobjPlot) return;
    PlotClass& plot = *graph->CobjFrmChildTemplate->CobjPlot;
    AXIS& ax = graph->arrAXIS[0];
    AXIS& ay = graph->arrAXIS[1];
    ax.fMin = plot.GetScaleMinX(0);
    ax.fMax = plot.GetScaleMaxX(0);
    ay.fMin = plot.GetScaleMinY(0);
    ay.fMax = plot.GetScaleMaxY(0);
    // Top-left corner of the plot area in pixels.
    const int left = plot.GetXPositionToPixel(AxisValue(ax, ax.fMin), 0);
    const int top = plot.GetYPositionToPixel(AxisValue(ay, ay.fMax), 0);
    // Without an overlay's scale there is no movement to measure.
    if (std::isfinite(fxScale) && fxScale != 0.0 && std::isfinite(fyScale) && fyScale != 0.0) {
        // The overlay's position keeps its fraction of a pixel (a centred overlay of odd size).
        auto finite = [](double v) { return std::isfinite(v) ? v : 0.0; };
        iTotalX = finite(rcTCRect.left - iZoomX - WholePart(fInitX / fxScale) - left);
        iTotalY = finite(rcTCRect.top - iZoomY - WholePart(fInitY / fyScale) - top);
        fTotalX = fOffsetX != 0.0 ? 0.0 : iTotalX * fxScale;
        fTotalY = fOffsetY != 0.0 ? 0.0 : iTotalY * fyScale;
    }
    ax.fMin = ax.fNormalMin;
    ax.fMax = ax.fNormalMax;
    ay.fMin = ay.fNormalMin;
    ay.fMax = ay.fNormalMax;
} catch (const std::exception& x) {
    if (auto graph = GetGraphByType(kPlotTypeTypeCurve))
        for (const int a : {0, 1}) {
            AXIS& axis = graph->arrAXIS[static_cast<std::size_t>(a)];
            axis.fMin = axis.fNormalMin;
            axis.fMax = axis.fNormalMax;
        }
    match_run::ReportFailure(*this, x);
}

int CKorvaGlobalData::FindClosestCurve(TPR_DATA& lpDataTPR, TPR_DATA& lpTCTPR, int iNumCurves, int iSpecial) {
    const int f = iGetMatchType(iModel, iMethod, iStage);
    if (f < 0 || f >= kNoOfTCFamilies) return 0;
    const TYPECURVES& fam = TCData[static_cast<std::size_t>(f)];
    const bool bDerivatives = fam.iPdCurves == 2;
    // Every per-curve buffer follows the family's own curve count: never more curves than columns.
    const int firstCol = bDerivatives ? 1 + iNumCurves : 1;
    const int nc = std::clamp(std::min(iNumCurves, lpTCTPR.iNoOfDataColumns - firstCol), 0, kMaxTPRColumns);
    if (nc <= 0 || lpTCTPR.lNoOfDataRows <= 0) return 0;

    std::vector<std::uint8_t> takesPart(static_cast<std::size_t>(nc));
    for (int i = 0; i < nc; ++i) takesPart[static_cast<std::size_t>(i)] = TCColumnMeetsFilterCriteria(lpTCTPR, i + 1);

    // Shifted family points: (x + X movement, value - Y movement); transposed on the McKinley plot.
    const bool bMcKinley = IsMcKinley(iModel, iMethod);
    const double moveX = fTotalX + fOffsetX;
    const double moveY = fTotalY + fOffsetY;
    const double dx = bMcKinley ? -moveY : moveX;
    const double dy = bMcKinley ? moveX : -moveY;

    // The window moves with the family's x column.
    double fMin = 0.0, fMax = 0.0, lo = 0.0, hi = 0.0;
    GetTPRColumnRange(lpTCTPR, 0, fMin, fMax);
    ClosestCurveWindow(fMin, fMax, iSpecial, fam.iRangeStart, fam.iRangeEnd, dx, lo, hi);

    int yCol = 1;
    if (bDerivatives) {
        yCol = 4;
        if (iCurrentLayer >= 0 && iCurrentLayer < static_cast<int>(Reservoir.lpLayers.size())) {
            const BOUND_GEOM& b = Reservoir.lpLayers[static_cast<std::size_t>(iCurrentLayer)].BoundGeom;
            if (b.iBoundaryType == kTwoCompartmentBoundary && b.iTwoCompartmentType == 1) yCol = 3;
        }
    }
    // A table in memory is searched where it lies; of a paged one only the sampled rows are read.
    const int xColumn = bMcKinley ? yCol : 0;
    const int yColumn = bMcKinley ? 0 : yCol;
    ClosestCurveData data{{}, {}, lo, hi};
    std::optional<ColumnView> dataX, dataY;
    TCSearchSamples local;
    if (lpDataTPR.bInMemory()) {
        dataX.emplace(*this, lpDataTPR, xColumn);
        dataY.emplace(*this, lpDataTPR, yColumn);
        data.x = dataX->span();
        data.y = dataY->span();
    } else {
        const TCSearchSamples& points = SampledPoints(*this, lpDataTPR, xColumn, yColumn, local);
        data.x = points.x;
        data.y = points.y;
        data.bSampled = true;
    }

    const ColumnView familyX(*this, lpTCTPR, 0);
    std::vector<ColumnView> cols;
    cols.reserve(static_cast<std::size_t>(nc));
    std::vector<std::span<const double>> curves;
    curves.reserve(static_cast<std::size_t>(nc));
    for (int i = 0; i < nc; ++i) {
        cols.emplace_back(*this, lpTCTPR, firstCol + i);
        curves.push_back(cols.back().span());
    }

    const ClosestCurveFamily family{familyX.span(), curves, takesPart, dx, dy};
    return FindClosestCurveIndex(data, family, [this](std::span<const double> v, std::span<int> counts, int c, int n) {
        CheckOtherCurves(v, counts, c, n);
    });
}

void CKorvaGlobalData::SearchForClosestCurve() {
    const int remembered = iClosestCurve;
    if (!lpTCFamilyTPR || lpTypeCurveTPR.empty() || !lpTypeCurveTPR[0]) return;
    TPR_DATA& family = *lpTCFamilyTPR;
    TPR_DATA& data = *lpTypeCurveTPR[0];
    int n = family.iNoOfDataColumns - 1;
    if (iDeriv == 2) n /= 2;
    if (IsDualPorosity(iModel, iMethod) && iGetMatchType(iModel, iMethod, iStage) == 1) {
        // The early half of the family's range decides the curve, the late half the second one.
        iClosestCurve = FindClosestCurve(data, family, n, 1);
        iClosestCurve1 = FindClosestCurve(data, family, n, 2);
    } else {
        iClosestCurve = FindClosestCurve(data, family, n, 0);
    }
    // A new closest curve asks for one rebuild at the next paint. A rebuild that has just happened
    // (bForceTCDraw) only has the closest curve emphasised: asking for another rebuild there would
    // make every paint rebuild the overlay again.
    const bool bChanged = iClosestCurve != remembered;
    if (bChanged || bForceTCDraw) {
        if (bChanged) bRedrawCurves = true;
        RedrawTypeCurves(0, 0, false, remembered);
        bForceTCDraw = false;
    }
}

int CKorvaGlobalData::CheckNextStage(int iModel_, int iMethod_, int iStage_) {
    if (iStage_ >= kTCMovementSlots - 1) return -1;
    if (iGetMatchType(iModel_, iMethod_, iStage_) == kNoTCFamily) return -1;
    return iStage_ + 1;
}

bool CKorvaGlobalData::ChangeSmoothConstant() try {
    if (iTCMatchStage > 0) {
        bgWizDisable = true;
        if (objKorUtils) objKorUtils->bHandleError(kMsgError, "ST_TC_ERROR18");
        bgWizDisable = false;
        return false;
    }
    const bool bWasDeltaTime = bgDeltaTimeDerivative;
    CFrmTypeCurve8 dialog(*this, objKorUtils);
    bgWizDisable = true;
    const forms::DialogResult result = dialog.ShowDialog();
    bgWizDisable = false;
    if (result != forms::DialogResult::OK) return true;

    bgDataToSave = true;
    bResetScales = false;
    // The plots whose derivative follows the new choice lose their datasets and rebuild them with
    // it when they are next initialised; their generated datasets go with the rest.
    if (bgDeltaTimeDerivative != bWasDeltaTime) {
        TRX_PurgeDataSets(kPlotTypeLogLog);
        if (auto loglog = GetGraphByType(kPlotTypeLogLog)) loglog->igLoglogDataset = -1;
        if (auto graph = CurrentGraph()) graph->igLoglogDataset = -1;
        bResetScales = true;
    }
    TRX_PurgeDataSets(kPlotTypeTypeCurve);
    if (auto typecurve = GetGraphByType(kPlotTypeTypeCurve)) typecurve->igTypeCurveDataset = -1;
    EventArgs args;
    KorvaneEvent::RaiseUpdatePlotEvent(this, &args);
    return true;
} catch (const std::exception& x) {
    match_run::ReportFailure(*this, x);
    return false;
}

void CKorvaGlobalData::SwapTPRColumns(TPR_DATA& lpTPR, int iCol1, int iCol2) {
    const std::int64_t rows = lpTPR.lNoOfDataRows;
    if (rows <= 0 || iCol1 == iCol2 || iCol1 < 0 || iCol2 < 0 || iCol1 >= lpTPR.iNoOfDataColumns ||
        iCol2 >= lpTPR.iNoOfDataColumns)
        return;
    const int cols[2] = {iCol1, iCol2};
    std::vector<double> pairs(static_cast<std::size_t>(rows) * 2);
    if (!bGetRowData(lpTPR, 0, rows - 1, 2, cols, pairs)) return;
    for (std::size_t r = 0; r < static_cast<std::size_t>(rows); ++r) std::swap(pairs[2 * r], pairs[2 * r + 1]);
    bPutRowData(lpTPR, 0, rows - 1, 2, cols, pairs);
}

void CKorvaGlobalData::CalculateSlugTime(TPR_DATA& lpTPR) {
    if (!lpTestTPR) return;
    TPR_DATA& t = *lpTestTPR;
    const std::int64_t rows = t.lNoOfDataRows;
    const std::int64_t pivot = t.lPivotPoint;
    if (rows <= 0 || pivot < 0 || pivot >= rows || t.iNoOfDataColumns < 2 || lpTPR.iNoOfDataColumns < 3) return;
    if (!bCheckPressureTransform()) {
        if (lpTPR.lNoOfDataRows > 0) bTruncateTPR(lpTPR, 0);
        return;
    }

    // Cushion pressure of the test period the working table holds (the first analysed one by default).
    double pc = 0.0;
    if (TPRPtr a = GetAnalysisTPR()) {
        int tp = t.iTestPeriod >= 0 ? t.iTestPeriod : iAnalysisTP[0];
        if (tp >= 0 && tp < static_cast<int>(a->tpTestPeriod.size()))
            pc = a->tpTestPeriod[static_cast<std::size_t>(tp)].fInitCushionPressure;
    }
    double pLayer = 0.0;
    if (iCurrentLayer >= 0 && iCurrentLayer < static_cast<int>(Reservoir.lpLayers.size()))
        pLayer = Reservoir.lpLayers[static_cast<std::size_t>(iCurrentLayer)].RockProp.fLayerPressure;
    // Both pressures in the analysis transform, as the rows are.
    const double pi = fTransformPressure(pLayer);
    const double pcT = fTransformPressure(pc);

    double tp = 0.0, q = 0.0;
    CalculateEffectiveHistory(tp, q, t);
    auto graph = CurrentGraph();
    if (graph) {
        graph->fP0 = pi;
        graph->fQ0 = q;
        graph->fTp = tp;
    }
    const int iTimeAxis = graph ? graph->iTimeAxis : 0;
    const bool bElapsed = iTimeAxis == 0 || iTimeAxis == 3 || iTimeAxis == 4 || (iTimeAxis >= 7 && iTimeAxis <= 10);

    const int nIn = t.iNoOfDataColumns;
    const int nOut = lpTPR.iNoOfDataColumns;
    std::vector<double> in(static_cast<std::size_t>(rows) * static_cast<std::size_t>(nIn));
    if (!bGetRowData(t, 0, rows - 1, -1, {}, in)) return;
    auto cell = [&](std::int64_t r, int c) { return in[static_cast<std::size_t>(r) * nIn + static_cast<std::size_t>(c)]; };
    const int pCol = t.iPressureColumn >= 1 && t.iPressureColumn < nIn ? t.iPressureColumn : 1;
    const double t0 = cell(pivot, 0);
    const double denom = std::fabs(pi - pcT);

    std::vector<double> out;
    std::int64_t written = 0;
    if (!(denom <= static_cast<double>(0.0001f))) {
        out.reserve(static_cast<std::size_t>(rows - pivot - 1) * static_cast<std::size_t>(nOut));
        for (std::int64_t r = pivot + 1; r < rows; ++r) {
            const double p = cell(r, pCol);
            const double ratio = IsMissing(p) ? kMissingValue : std::fabs(pi - fTransformPressure(p)) / denom;
            const double dt = cell(r, 0) - t0;
            const double tf = bElapsed ? dt : dt * tp / (dt + tp);
            const double x = (dt > 0.0 && tf > 0.0 && std::isfinite(tf)) ? std::log10(tf) : kMissingValue;
            out.push_back(x);
            out.push_back(ratio);
            out.push_back(nIn > 3 ? cell(r, 3) : 0.0);
            for (int c = 3; c < nOut; ++c) out.push_back(c < nIn ? cell(r, c) : 0.0);
            ++written;
        }
    }
    if (written > 0 && !bPutRowData(lpTPR, 0, written - 1, -1, {}, out)) return;
    // The table holds the rows written, none when there were none.
    if (lpTPR.lNoOfDataRows > written) bTruncateTPR(lpTPR, written);
}

}  // namespace korva
