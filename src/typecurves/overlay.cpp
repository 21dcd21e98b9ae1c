// The type-curve overlay: scaling the family to the plot, painting its curves and labels onto a
// transparent bitmap, moving it by drag steps, emphasising the closest curve, and the shifted
// family as a dataset of the plot.
#include "typecurves/overlay.h"
#include "core/host_constants.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <new>
#include <vector>

#include "core/CKorvaGlobalData.h"
#include "core/KorvaneEvent.h"
#include "platform/plot/CFrmMDIChildTemplate.h"
#include "support/missing_value.h"
#include "typecurves/display_dialogs.h"
#include "typecurves/match_run_util.h"

namespace korva {

namespace {

using drawing::Color;
using drawing::Pen;
using drawing::Point;

constexpr double kPenWidth = 2.0;
constexpr double kEmphasisWidth = 2.8;
constexpr double kEmphasisThinWidth = 1.4;
constexpr int kColumnTypePd = 408;
constexpr int kColumnTypeDerivative = 409;
constexpr int kShownOnPlot = 49152;  // plotted, left-hand y axis

PlotClass* PlotOf(const GRAPH* graph) {
    return graph && graph->CobjFrmChildTemplate ? graph->CobjFrmChildTemplate->PlotWithChart() : nullptr;
}

int Columns(const TPR_DATA& t) { return std::min(t.iNoOfDataColumns, static_cast<int>(t.lpColData.size())); }

// A pixel offset of a value from an origin, cut to a whole pixel; nothing for a missing value or
// one that does not give a pixel of the bitmap's range.
bool bPixel(double value, double origin, double scale, bool bDown, int& out) {
    if (IsMissing(value)) return false;
    const double p = bDown ? (origin - value) / scale : (value - origin) / scale;
    if (!std::isfinite(p) || std::fabs(p) > static_cast<double>(std::numeric_limits<int>::max() / 2)) return false;
    out = static_cast<int>(p);
    return true;
}

// The whole part of a double as an int, or false when it is not finite or out of int range.
bool bWhole(double v, int& out) {
    if (!std::isfinite(v) || std::fabs(v) > static_cast<double>(std::numeric_limits<int>::max() / 2)) return false;
    out = static_cast<int>(v);
    return true;
}

// A movement in pixels at a scale. Drags and the centring leave the overlay on whole or half
// pixels: a quotient within rounding of one is that one (-203 px at some scales comes back as
// -202.99999999999997); any other keeps its fraction. 0 for one that is not finite or would not
// be a pixel position.
double MovementPixels(double movement, double scale) {
    const double p = movement / scale;
    if (!std::isfinite(p) || std::fabs(p) > static_cast<double>(std::numeric_limits<int>::max() / 2)) return 0.0;
    const double half = std::round(2.0 * p) / 2.0;
    return std::fabs(p - half) <= 1e-9 * std::max(1.0, std::fabs(p)) ? half : p;
}

}  // namespace

void DrawTCLabel(int iLocation, const std::string& szDataName, int lNoOfDataRows, std::span<const Point> arrPoints,
                 drawing::Graphics& gTypeCurve, const Pen& pen) {
    const int m = std::min<int>(lNoOfDataRows, static_cast<int>(arrPoints.size()));
    if (m <= 0) return;
    const drawing::Font font;  // "Arial" 8
    const drawing::SizeF size = gTypeCurve.MeasureString(szDataName, font);
    const int w = static_cast<int>(size.Width);
    const int h = static_cast<int>(size.Height);
    Point anchor;
    int left = 0;
    switch (iLocation) {
        case 0:
        case 2:
            anchor = arrPoints[0];
            left = anchor.X + 2;
            break;
        case 3:
            anchor = arrPoints[static_cast<std::size_t>(m / 2)];
            left = anchor.X;
            break;
        default:
            anchor = arrPoints[static_cast<std::size_t>(static_cast<int>(m * 0.95))];
            left = anchor.X - w;
            break;
    }
    const int top = anchor.Y - h / 2;
    gTypeCurve.FillRectangle(drawing::colors::White, left, top, w, h);
    gTypeCurve.DrawString(szDataName, font, pen.color, left, top);
}

// ---------------------------------------------------------------- painting

namespace {

// Collects the present points of column c of the family: row order, pixels relative to the
// bitmap's top-left corner; McKinley families run the curve's values horizontally.
int CollectPoints(CKorvaGlobalData& e, TPR_DATA& t, int c, bool bTransposed, const std::vector<double>& x,
                  std::vector<double>& values) {
    const auto rows = static_cast<std::size_t>(t.lNoOfDataRows);
    values.resize(rows);
    if (rows == 0 || !e.bGetRowData(t, 0, t.lNoOfDataRows - 1, 1, c, values)) return 0;
    if (e.arrTypeCurvePoints.size() < rows) e.arrTypeCurvePoints.resize(rows);
    int n = 0;
    for (std::size_t r = 0; r < rows && r < x.size(); ++r) {
        if (IsMissing(values[r]) || IsMissing(x[r])) continue;
        Point p;
        const bool ok = bTransposed
                            ? bPixel(values[r], e.fyMin, e.fxScale, false, p.X) && bPixel(x[r], e.fxMax, e.fyScale, true, p.Y)
                            : bPixel(x[r], e.fxMin, e.fxScale, false, p.X) && bPixel(values[r], e.fyMax, e.fyScale, true, p.Y);
        if (ok) e.arrTypeCurvePoints[static_cast<std::size_t>(n++)] = p;
    }
    return n;
}

// Columns 1 .. n - 1 of a family drawn for the curve choice (first and last, inclusive).
void DrawnRange(int n, int iDeriv, int iPdCurves, int& first, int& last) {
    first = 1;
    last = n - 1;
    if (iDeriv != 2) return;
    const int half = (n + 1) / 2;
    if (iPdCurves <= 0) last = half - 1;
    else if (iPdCurves == 2) first = half;
}

std::vector<double> ReadColumn0(CKorvaGlobalData& e, TPR_DATA& t) {
    std::vector<double> x(static_cast<std::size_t>(std::max(0, t.lNoOfDataRows)));
    int c0 = 0;
    if (x.empty() || !e.bGetRowData(t, 0, t.lNoOfDataRows - 1, 1, c0, x)) x.clear();
    return x;
}

int LabelPreference(const CKorvaGlobalData& e, std::size_t k) {
    return k < e.aiLabelLocationPreference.size() ? e.aiLabelLocationPreference[k] : 0;
}

}  // namespace

void CKorvaGlobalData::PaintShownTypeCurves(TPR_DATA& t) {
    if (!gTypeCurve) return;
    const int n = Columns(t);
    const bool bTransposed = IsMcKinley(iModel, iMethod);
    int first = 1, last = n - 1;
    DrawnRange(n, iDeriv, iPdCurves, first, last);
    const std::vector<double> x = ReadColumn0(*this, t);
    std::vector<double> values;
    // Marks name what is drawn now, not what an earlier paint drew.
    for (int c = 1; c < n; ++c)
        if (t.lpColData[static_cast<std::size_t>(c)]) t.lpColData[static_cast<std::size_t>(c)]->iPlotData = 0;

    for (int c = 1; c < n; ++c) {
        COL_DATA* col = t.lpColData[static_cast<std::size_t>(c)].get();
        if (!col || !TCColumnMeetsFilterCriteria(t, c)) continue;
        if (c < first || c > last) {
            bTCDef = true;
            continue;
        }
        const bool bDerivative = iDeriv == 2 && c >= (n + 1) / 2;
        col->iPlotData = bDerivative ? kTCDrawnDerivative : kTCDrawnPd;
        const Pen pen{iDeriv == 2 && c > n / 2 ? drawing::colors::Blue : drawing::colors::Red, kPenWidth};
        const int m = CollectPoints(*this, t, c, bTransposed, x, values);
        if (m == 0) continue;
        const std::span<const Point> pts(arrTypeCurvePoints.data(), static_cast<std::size_t>(m));
        gTypeCurve->DrawCurve(pen, pts);
        if (bTransposed)
            DrawTCLabel(LabelPreference(*this, 0), col->szDataName, m, pts, *gTypeCurve, pen);
        else if (bWriteLabels)
            DrawTCLabel(LabelPreference(*this, bDerivative ? 1 : 0), col->szDataName, m, pts, *gTypeCurve, pen);
        bTCDef = true;
    }
}

bool CKorvaGlobalData::bNewTypeCurveBitmap(int width, int height) {
    gTypeCurve.reset();
    TCBmp.reset();
    if (width <= 0 || height <= 0 || width > drawing::Bitmap::kMaxSide || height > drawing::Bitmap::kMaxSide ||
        static_cast<long long>(width) * height > kMaxOverlayPixels)
        return false;
    // A size the bitmap takes: only memory can refuse it, and that the command says.
    auto bmp = drawing::Bitmap::Create(width, height);
    auto g = bmp ? drawing::Graphics::FromImage(bmp) : nullptr;
    if (!g) throw std::bad_alloc();
    TCBmp = std::move(bmp);
    gTypeCurve = std::move(g);
    gTypeCurve->FillRectangle(kTCTransparent, 0, 0, width, height);
    return true;
}

// ---------------------------------------------------------------- building and placing

void CKorvaGlobalData::CreateTypeCurves(const std::shared_ptr<GRAPH>& lpGraph, const std::shared_ptr<TPR_DATA>& lpTPR,
                                        bool bResizing, int force) try {
    BuildTypeCurves(lpGraph, lpTPR, bResizing, force);
} catch (const std::exception& x) {
    match_run::ReportFailure(*this, x);
}

void CKorvaGlobalData::BuildTypeCurves(const std::shared_ptr<GRAPH>& lpGraph, const std::shared_ptr<TPR_DATA>& lpTPR,
                                       bool bResizing, int /*force: the drawing is the same for every curve*/) try {
    if (!lpGraph) return;
    bZoomed = false;
    PlotClass* plot = PlotOf(lpGraph.get());
    if (!lpTPR || !plot) return;
    AXIS& ax = lpGraph->arrAXIS[0];
    AXIS& ay = lpGraph->arrAXIS[1];
    ax.fMin = plot->GetScaleMinX(0);
    ax.fMax = plot->GetScaleMaxX(0);
    ay.fMin = plot->GetScaleMinY(0);
    ay.fMax = plot->GetScaleMaxY(0);

    // Pixels of axis values (a logarithmic axis takes the value itself).
    const bool xLog = (ax.iflags & kAxisLog) != 0;
    const bool yLog = (ay.iflags & kAxisLog) != 0;
    auto px = [&](double v) { return plot->GetXPositionToPixel(xLog ? std::pow(10.0, v) : v, 0); };
    auto py = [&](double v) { return plot->GetYPositionToPixel(yLog ? std::pow(10.0, v) : v, 0); };
    const int left = px(ax.fMin);
    const int right = px(ax.fMax);
    const int top = py(ay.fMax);
    const int bottom = py(ay.fMin);
    auto restoreAxes = [&] {
        for (AXIS* a : {&ax, &ay}) {
            a->fMin = a->fNormalMin;
            a->fMax = a->fNormalMax;
        }
    };
    if (right == 0 || bottom == 0) {
        restoreAxes();
        return;
    }
    ax.fMin = dCoordConvertUserToInternal(ax, ax.fMin);
    ax.fMax = dCoordConvertUserToInternal(ax, ax.fMax);
    ay.fMin = dCoordConvertUserToInternal(ay, ay.fMin);
    ay.fMax = dCoordConvertUserToInternal(ay, ay.fMax);

    TPR_DATA& t = *lpTPR;
    const int n = Columns(t);
    GetTPRColumnRange(t, 0, fxMin, fxMax);
    fyMin = -kMissingValue;
    fyMax = kMissingValue;
    for (int c = 1; c < n; ++c) {
        double lo = 0.0, hi = 0.0;
        GetTPRColumnRange(t, c, lo, hi);
        if (lo > hi) continue;
        fyMin = std::min(fyMin, lo);
        fyMax = std::max(fyMax, hi);
    }
    // Family limits are internal values; the window converts user values.
    auto ux = [&](double v) { return px(dCoordConvertInternalToUser(ax, v)); };
    auto uy = [&](double v) { return py(dCoordConvertInternalToUser(ay, v)); };
    fxScale = (fxMax - fxMin) / static_cast<double>(ux(fxMax) - ux(fxMin));
    fyScale = (fyMax - fyMin) / static_cast<double>(uy(fyMin) - uy(fyMax));

    const bool bTransposed = IsMcKinley(iModel, iMethod);
    rcTCRect = TCRECT{};
    if (bTransposed) {
        rcTCRect.right = std::ceil((fyMax - fyMin) / fxScale);
        rcTCRect.bottom = std::floor((fxMax - fxMin) / fyScale);
        fInitX = fyMin - ax.fMin;
        fInitY = ay.fMax - fxMax;
    } else {
        rcTCRect.right = std::floor((fxMax - fxMin) / fxScale);
        rcTCRect.bottom = std::ceil((fyMax - fyMin) / fyScale);
        fInitX = fxMin - ax.fMin;
        fInitY = ay.fMax - fyMax;
    }
    iZoomX = fZoomX = iZoomY = fZoomY = 0.0;
    iClipX = fClipX = iClipY = fClipY = 0.0;

    // An empty, unbounded or non-finite size leaves no overlay, as does a bitmap that cannot be made.
    int width = 0, height = 0;
    int dx = 0, dy = 0;
    const bool bSized = std::isfinite(fxScale) && std::isfinite(fyScale) && bWhole(rcTCRect.right, width) &&
                        bWhole(rcTCRect.bottom, height) && bWhole(fInitX / fxScale, dx) && bWhole(fInitY / fyScale, dy);
    if (!bSized || !bNewTypeCurveBitmap(width, height)) {
        gTypeCurve.reset();
        TCBmp.reset();
        restoreAxes();
        return;
    }
    arrTypeCurvePoints.assign(static_cast<std::size_t>(std::max(0, t.lNoOfDataRows)), Point{});
    PaintShownTypeCurves(t);

    rcTCRect.left += left + dx;
    rcTCRect.right += left + dx;
    rcTCRect.top += top + dy;
    rcTCRect.bottom += top + dy;
    if (bResizing) {
        // At the stage's movement as it stands: its pixels keep their fraction, so that the move
        // measured from this position gives the same movement back.
        const double mx = MovementPixels(fTotalX + fOffsetX, fxScale);
        const double my = MovementPixels(fTotalY + fOffsetY, fyScale);
        rcTCRect.left += mx;
        rcTCRect.right += mx;
        rcTCRect.top += my;
        rcTCRect.bottom += my;
    }
    rcTCRect.left += iZoomX;
    rcTCRect.right += iZoomX;
    rcTCRect.top += iZoomY;
    rcTCRect.bottom += iZoomY;

    TCBmp->MakeTransparent(kTCTransparent);
    bForceTCDraw = true;
    restoreAxes();
} catch (...) {
    // No overlay rather than one painted or placed in part; the axes as every build leaves them.
    gTypeCurve.reset();
    TCBmp.reset();
    if (lpGraph)
        for (const int a : {0, 1}) {
            AXIS& axis = lpGraph->arrAXIS[static_cast<std::size_t>(a)];
            axis.fMin = axis.fNormalMin;
            axis.fMax = axis.fNormalMax;
        }
    throw;
}

void CKorvaGlobalData::DrawTypeCurves(const std::shared_ptr<TPR_DATA>& lpTPR) {
    if (rcTCRect.right <= 0 || rcTCRect.bottom <= 0 || !TCBmp || !lpTPR) return;
    if (!bNewTypeCurveBitmap(TCBmp->Width(), TCBmp->Height())) return;
    PaintShownTypeCurves(*lpTPR);
}

void CKorvaGlobalData::DrawTypeCurves(const RECT& /*PaintRect*/, int /*force*/) try {
    if (!bDisplayTC) return;
    if (bRedrawCurves) {
        bRedrawCurves = false;
        match_run::BuildOverlayAtItsPlace(*this);
    }
    SearchForClosestCurve();  // emphasises the closest curve and hands the overlay to the plot
} catch (const std::exception& x) {
    match_run::ReportFailure(*this, x);
}

// ---------------------------------------------------------------- moving and emphasising

void CKorvaGlobalData::RedrawTypeCurves(int /*force*/, int iDoInc, bool bDoSearch, int iLastCurve) try {
    if (iDoInc > 0) {
        const int status = iStage >= 0 && iStage < static_cast<int>(iStageStatus.size())
                               ? iStageStatus[static_cast<std::size_t>(iStage)]
                               : 3;
        if (status == 0 || status == 2) {
            rcTCRect.left += xShiftOffset;
            rcTCRect.right += xShiftOffset;
        }
        if (status == 0 || status == 1) {
            rcTCRect.top += yShiftOffset;
            rcTCRect.bottom += yShiftOffset;
        }
    }
    if (bUpdateTCInRealTime) {
        // The match results, the closest-curve search and the stage record.
        DoTCCalculations();
        if (bDoSearch) SearchForClosestCurve();
        ShowTCAnyTime();
    }
    if ((iLastCurve == iClosestCurve && !bForceTCDraw) || !TCBmp || !lpTCFamilyTPR) {
        // Nothing to repaint: the plot still shows the overlay where the step moved it.
        if (iDoInc > 0) HandOverlayToPlot();
        return;
    }

    TPR_DATA& t = *lpTCFamilyTPR;
    const int n = Columns(t);
    const int h = n / 2;
    const int c = iClosestCurve;
    const int l = iLastCurve;
    struct Emphasis {
        int column;
        Color colour;
    };
    std::vector<Emphasis> chosen;
    // Derivative columns only for a family that has them, and only for real curves.
    auto add = [&](int curve, int offset, Color colour, bool bDerivative) {
        if (curve < 0 || (bDerivative && iDeriv != 2)) return;
        chosen.push_back(Emphasis{curve + offset + 1, colour});
    };
    if (!bForceTCDraw) {
        DrawTypeCurves(lpTCFamilyTPR);
        add(c, 0, drawing::colors::Black, false);
        add(l, 0, drawing::colors::Red, false);
        add(c, h, drawing::colors::Black, true);
        add(l, h, drawing::colors::Blue, true);
    } else {
        add(c, 0, drawing::colors::Black, false);
        add(c, h, drawing::colors::Black, true);
    }
    bForceTCDraw = false;

    if (gTypeCurve) {
        const bool bTransposed = IsMcKinley(iModel, iMethod);
        const std::vector<double> x = ReadColumn0(*this, t);
        std::vector<double> values;
        for (const Emphasis& e : chosen) {
            if (e.column >= n || !t.lpColData[static_cast<std::size_t>(e.column)]) continue;
            const COL_DATA& col = *t.lpColData[static_cast<std::size_t>(e.column)];
            const bool bPd = bIsDrawnPd(col.iPlotData);
            const bool bDerivative = bIsDrawnDerivative(col.iPlotData);
            if ((bPd && iPdCurves == 2) || (bDerivative && iPdCurves == 0) || (!bPd && !bDerivative)) continue;
            const Pen pen{e.colour, e.colour == drawing::colors::Black ? kEmphasisWidth : kEmphasisThinWidth};
            const int m = CollectPoints(*this, t, e.column, bTransposed, x, values);
            if (m == 0) continue;
            const std::span<const Point> pts(arrTypeCurvePoints.data(), static_cast<std::size_t>(m));
            gTypeCurve->DrawCurve(pen, pts);
            if (bWriteLabels)
                DrawTCLabel(LabelPreference(*this, bDerivative ? 1 : 0), col.szDataName, m, pts, *gTypeCurve, pen);
        }
    }

    HandOverlayToPlot();
} catch (const std::exception& x) {
    // The step ends with a message; the overlay stays where it was moved.
    match_run::ReportFailure(*this, x);
}

void CKorvaGlobalData::HandOverlayToPlot() {
    if (!bDisplayTC || !TCBmp) return;
    PlotClass* plot = PlotOf(CurrentGraph().get());
    int left = 0, top = 0;
    if (plot && bWhole(rcTCRect.left, left) && bWhole(rcTCRect.top, top))
        plot->DrawBitmapToIOComp(*TCBmp, left, top, TCBmp->Width(), TCBmp->Height());
}

// ---------------------------------------------------------------- host commands

void CKorvaGlobalData::ShowPdCurves() try {
    if (iTCMatchStage == 0) {
        if (objKorUtils) objKorUtils->bHandleError(kMsgError, "ST_TC_ERROR19");
        return;
    }
    CFrmTypeCurve2 dialog(*this);
    bgWizDisable = true;
    const forms::DialogResult result = dialog.ShowDialog();
    bgWizDisable = false;
    if (result != forms::DialogResult::Cancel) RebuildOverlayInPlace(*this);
} catch (const std::exception& x) {
    match_run::ReportFailure(*this, x);
}

bool CKorvaGlobalData::AddTCtoPlot() try {
    iNextTCMatchStage = 0;
    if (lpDupTCTPRPlot.empty()) lpDupTCTPRPlot.resize(1);
    TPRPtr& copy = lpDupTCTPRPlot[0];
    const TPRPtr family = lpTCFamilyTPR;
    if (!family || !bCreateTPR(copy, family->lNoOfDataRows, family->iNoOfDataColumns, true) ||
        !bCopyTPR(*family, *copy)) {
        bgWizDisable = true;
        if (objKorUtils) objKorUtils->bHandleError(kMsgError, "ST_FILE_ERROR6");
        bgWizDisable = false;
        return false;
    }
    TPR_DATA& t = *copy;
    const int n = Columns(t);
    const auto rows = static_cast<std::size_t>(std::max(0, t.lNoOfDataRows));
    std::vector<double> v(rows);
    if (rows > 0) {
        const double shiftX = fTotalX + fOffsetX;
        const double shiftY = fTotalY + fOffsetY;
        for (int c = 0; c < n; ++c) {
            int col = c;
            if (!bGetRowData(t, 0, t.lNoOfDataRows - 1, 1, col, v)) continue;
            for (double& value : v)
                if (!IsMissing(value)) value = c == 0 ? value + shiftX : value - shiftY;
            bPutRowData(t, 0, t.lNoOfDataRows - 1, 1, std::span<const int>(&col, 1), v);
        }
    }
    for (int c = 0; c < n; ++c) {
        const auto& src = family->lpColData[static_cast<std::size_t>(c)];
        auto& dst = t.lpColData[static_cast<std::size_t>(c)];
        if (!src || !dst) continue;
        dst->szDataName = src->szDataName;
        dst->iPlotData = src->iPlotData;
    }
    for (int c = 1; c < n; ++c) {
        COL_DATA& col = *t.lpColData[static_cast<std::size_t>(c)];
        if (bIsDrawnPd(col.iPlotData)) {
            col.iDataType = kColumnTypePd;
            col.iPlotData = iPdCurves == 2 ? 0 : kShownOnPlot;
        } else if (bIsDrawnDerivative(col.iPlotData)) {
            col.iDataType = kColumnTypeDerivative;
            col.iPlotData = iPdCurves == 0 ? 0 : kShownOnPlot;
            col.szDataName += "D";
        }
    }
    const std::vector<int> shown = GetIndexesforPlot(copy);
    iCurrentTCDataSet = TRX_AddDatasetToPlot(kPlotTypeTypeCurve, iCurrentPlot, copy, shown);
    EventArgs args;
    KorvaneEvent::RaiseUpdatePlotEvent(this, &args);

    auto graph = CurrentGraph();
    if (PlotClass* plot = PlotOf(graph.get())) {
        for (int c : shown) {
            const COL_DATA& col = *t.lpColData[static_cast<std::size_t>(c)];
            const int channel = plot->GetIndexFromChannelName(col.szDataName);
            const bool bDerivative = col.iDataType == kColumnTypeDerivative;
            ColumnProps props = plot->GetObjColorProperties(
                col.szDataName, 0, bDerivative ? kUnitClassDerivativeTypeCurve : kUnitClassPd, 0);
            props.bMarkerVisible = false;
            plot->SetChannelColorProperties(channel, props, plot->axiPlotX1.get(), t.lNoOfDataRows);
            plot->ShowChannelLegend(col.szDataName, false);
        }
    }
    return true;
} catch (const std::exception& x) {
    match_run::ReportFailure(*this, x);
    // A copy that did not reach the plot goes.
    RestoreAfterFailure([&] {
        if (lpDupTCTPRPlot.empty() || !lpDupTCTPRPlot[0]) return;
        TPRPtr& copy = lpDupTCTPRPlot[0];
        const auto graph = CurrentGraph();
        const bool bShown = graph && !copy->lpColData.empty() &&
                            std::any_of(graph->lpDataSets.begin(), graph->lpDataSets.end(), [&](const DATASET& d) {
                                return !d.lpPlotData.empty() && d.lpPlotData[0] == copy->lpColData[0];
                            });
        if (!bShown) {
            bDestroyTPR(copy);
            copy.reset();
        }
    });
    return false;
}

}  // namespace korva
