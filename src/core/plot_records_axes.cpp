// Axes of the current plot: ranges (stored and pushed to the plot window in user units),
// labels, style and units, and the ranges read back.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/CKorvaGlobalData.h"
#include "platform/plot/CFrmMDIChildTemplate.h"

namespace korva {

namespace {

// Both flags are needed. Such an axis keeps its limits as powers of ten, which PushAxisRange turns
// into values before the window gets them.
bool IsLogValueAxis(const AXIS& axis) {
    return (axis.iflags & kAxisLog) && (axis.iflags & kAxisLogValues);
}

// Two different IDs stand for no unit, so both have to be ruled out.
bool HasUnit(int iUnitID) { return iUnitID != kNoUnit && iUnitID != -1; }

// Equal sizes are checked first because std::equal takes its length from a alone. The casts
// matter: std::tolower is undefined for the negative values a plain char can hold.
bool EqualsIgnoreCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The plot component of a graph's window, when it has a chart.
PlotClass* PlotOf(const GRAPH& graph) {
    if (!graph.CobjFrmChildTemplate) return nullptr;
    // The pointer is borrowed from the window, which must outlive its use.
    PlotClass* plot = graph.CobjFrmChildTemplate->CobjPlot.get();
    return plot && plot->HasChart() ? plot : nullptr;
}

// Minimum and span of an axis in user units. The span is converted as the difference of the
// converted ends, so that a unit with an offset does not shift it. A delta unit takes the factor
// alone; otherwise the ends are values, on a logarithmic axis too, and convert whole.
void ToUserUnits(IKorUtils* utils, const AXIS& axis, double& dMinimum, double& dSpan) {
    // Without a converter, a unit or its title data, both values stay in internal units.
    if (!utils || !HasUnit(axis.iUnitID1)) return;
    sTitleData title;
    if (!utils->bGetTitleData(axis.iUnitID1, title)) return;
    const bool factorOnly = axis.bDeltaUnit;
    auto conv = [&](double v) {
        return factorOnly ? utils->fConvertInternalToUserDelta(title, v) : utils->fConvertInternalToUserUnit(title, v);
    };
    // Both ends are converted before dMinimum is overwritten. With a factor of 1.8 and an offset
    // of 32, the range 10 to 30 becomes 50 to 86, a span of 36; converting the span of 20 by
    // itself would give 68.
    const double lo = conv(dMinimum);
    const double hi = conv(dMinimum + dSpan);
    dMinimum = lo;
    dSpan = hi - lo;
}

}  // namespace

// Sends one axis's limits to the window as a minimum and a span, leaving the record alone. Powers
// of ten are taken before the unit conversion, since a unit applies to the value and not to its
// exponent. iAxis must be 0 to 3; TRX_SetAxisRange checks it.
void CKorvaGlobalData::PushAxisRange(GRAPH& graph, int iPlot, int iAxis, double fLower, double fUpper) {
    PlotClass* plot = PlotOf(graph);
    if (!plot) return;
    const AXIS& axis = graph.arrAXIS[static_cast<std::size_t>(iAxis)];
    double dMinimum = fLower;
    double dSpan = fUpper - fLower;
    if (iAxis <= 1 && IsLogValueAxis(axis)) {
        // Limits of 1 and 3 give a minimum of 10 and a span of 990.
        dMinimum = std::pow(10.0, fLower);
        dSpan = std::pow(10.0, fUpper) - dMinimum;
    }
    ToUserUnits(objKorUtils.get(), axis, dMinimum, dSpan);
    if (iPlot < 1) return;  // 0 and -1 change only the record
    const bool userScaled = (axis.iflags & kAxisUserScale) != 0;
    // Nothing from here to EndUpdate returns, which keeps the two calls paired.
    plot->StartUpdate();
    // Axes 0 and 2 are horizontal, 1 and 3 vertical.
    if (iAxis == 0 || iAxis == 2) {
        plot->SetXAxisMin(axis.axisNameID, dMinimum);
        plot->SetXAxisSpan(axis.axisNameID, dSpan);
    } else {
        plot->SetYAxisMin(axis.axisNameID, dMinimum);
        plot->SetYAxisSpan(axis.axisNameID, dSpan);
    }
    if (iAxis <= 1) {
        // Axes 0 and 1 always get one of the two calls; axes 2 and 3 are touched only when
        // user-scaled.
        if (userScaled)
            plot->SetAxisScale(axis.axisNameID, true);
        else
            plot->CompressAxis(axis.axisNameID, 0.02);
    } else if (userScaled) {
        plot->SetAxisScale(axis.axisNameID, true);
    }
    plot->EndUpdate();
}

// Stores and pushes the range while the plot's scales are not set and the axis is not held.
// Otherwise the record stays, and only a user-scaled axis still has the given limits pushed to the
// window.
void CKorvaGlobalData::TRX_SetAxisRange(int iPlot, int iAxis, double fLower, double fUpper, int nTickCount) {
    auto graph = CurrentGraph();
    if (!graph) return;
    graph->bUpdateZoom = false;
    // The destructor raises bUpdateZoom again on every way out, including the return for a bad
    // axis just below and an exception.
    struct SetZoomOnExit {
        GRAPH& g;
        ~SetZoomOnExit() { g.bUpdateZoom = true; }
    } onExit{*graph};
    if (iAxis < 0 || iAxis > 3) return;

    AXIS& axis = graph->arrAXIS[static_cast<std::size_t>(iAxis)];
    // Which flag holds the range depends on the axis: user scaling for 0 and 1, kAxisKeepRange for
    // 2 and 3.
    const bool keeps = iAxis <= 1 ? (axis.iflags & kAxisUserScale) != 0 : (axis.iflags & kAxisKeepRange) != 0;
    if (graph->bScalesSet == 0 && !keeps) {
        // Both pairs must be set, as they have different readers: TRX_GetPlotRAxisRange takes the
        // normal one, TRX_GetPlotYAxisRange the other.
        axis.fNormalMin = axis.fMin = fLower;
        axis.fNormalMax = axis.fMax = fUpper;
        // A count of -1 asks for a calculated one, which only a logarithmic value axis 0 or 1
        // gets; other axes keep the count they have.
        if (nTickCount != -1) {
            axis.nTickCount = nTickCount;
        } else if (iAxis <= 1 && IsLogValueAxis(axis)) {
            axis.nTickCount = iRecalcTickCount(axis.fMin, axis.fMax);
            // Axis 1 takes over the count calculated for axis 0; a later call for axis 1 can
            // replace it.
            if (iAxis == 0) graph->arrAXIS[1].nTickCount = axis.nTickCount;
        }
        PushAxisRange(*graph, iPlot, iAxis, fLower, fUpper);
    } else if (axis.iflags & kAxisUserScale) {
        PushAxisRange(*graph, iPlot, iAxis, fLower, fUpper);
    }
}

void CKorvaGlobalData::TRX_SetAxisLabel(int /*iPlot*/, int iAxis, const std::string& szLabel) {
    auto graph = CurrentGraph();
    if (!graph || iAxis < 0 || iAxis > 3) return;
    AXIS& axis = graph->arrAXIS[static_cast<std::size_t>(iAxis)];
    // A new quantity on a user-scaled axis returns it to automatic scaling.
    if ((axis.iflags & kAxisUserScale) && !EqualsIgnoreCase(axis.szText, szLabel)) axis.iflags &= ~kAxisUserScale;
    // The flag is read again because the line above may just have cleared it, in which case the
    // new label is stored in this same call.
    if (graph->bScalesSet == 0 && !(axis.iflags & kAxisUserScale)) axis.szText = szLabel;
}

// iStyle replaces the whole flag word, user-scale and keep-range bits included, so a bit that is
// to survive must be part of it. The colour is taken for axes 0 and 1 only.
void CKorvaGlobalData::TRX_SetAxisStyle(int iPlot, int iAxis, int iStyle, std::uint32_t uColour) {
    if (iPlot == -1) return;
    auto graph = CurrentGraph();
    if (!graph || iAxis < 0 || iAxis > 3) return;
    AXIS& axis = graph->arrAXIS[static_cast<std::size_t>(iAxis)];
    axis.iflags = iStyle;
    if (iAxis <= 1) axis.Colour = static_cast<int>(uColour);
}

// Only records the units. The window shows them the next time a range goes through ToUserUnits.
void CKorvaGlobalData::TRX_SetAxisUnitTypes(int /*iPlot*/, int iAxis, int iUnitID1, int iUnitID2, bool bDeltaUnit) {
    auto graph = CurrentGraph();
    if (!graph || iAxis < 0 || iAxis > 3) return;
    AXIS& axis = graph->arrAXIS[static_cast<std::size_t>(iAxis)];
    axis.iUnitID1 = iUnitID1;
    axis.iUnitID2 = iUnitID2;
    axis.bDeltaUnit = bDeltaUnit;
}

// Zoom limits go before the stored range and are passed on as they are. Stored ends are put in
// order, since fMin may lie above fMax. On an early return both outputs keep the caller's values.
void CKorvaGlobalData::TRX_GetPlotYAxisRange(CKorvaGlobalData& /*objKR*/, int iPlot, double& fLow, double& fHigh) {
    if (iPlot == -1) return;
    auto graph = CurrentGraph();
    if (!graph) return;
    if (graph->bZoomed && !graph->Zoom.dYMin.empty() && !graph->Zoom.dYMax.empty()) {
        fLow = graph->Zoom.dYMin[0];
        fHigh = graph->Zoom.dYMax[0];
        return;
    }
    const AXIS& y = graph->arrAXIS[1];
    fLow = std::min(y.fMin, y.fMax);
    fHigh = std::max(y.fMin, y.fMax);
}

// Unlike the Y range, this takes the normal limits and does not look at the zoom.
void CKorvaGlobalData::TRX_GetPlotRAxisRange(int iPlot, double& fLow, double& fHigh) {
    if (iPlot == -1) return;
    auto graph = CurrentGraph();
    if (!graph) return;
    const AXIS& r = graph->arrAXIS[3];
    fLow = std::min(r.fNormalMin, r.fNormalMax);
    fHigh = std::max(r.fNormalMin, r.fNormalMax);
}

// Takes the horizontal range from the window's scale, not from the record. The outputs are written
// at the very end, so every early return leaves them as the caller set them.
void CKorvaGlobalData::TRX_GetPlotTimeRange(CKorvaGlobalData& objKR, int iPlot, double& fLow, double& fHigh) {
    if (iPlot == -1) return;
    auto graph = objKR.CurrentGraph();
    if (!graph) return;
    PlotClass* plot = PlotOf(*graph);
    if (!plot) return;
    double lo = plot->GetScaleMinX(0);
    double hi = plot->GetScaleMaxX(0);
    if (!graph->lpDataSets.empty()) {
        auto tpr = objKR.DatasetTPR(graph->iWellNo, graph->lpDataSets[0]);
        DATE_INDICES di;
        if (tpr && objKR.bDatePresent(tpr, di)) {
            // The window shows calendar days: back to elapsed hours of the table, from the first
            // date plotted (that of the first channel holding a point) and the table's first time.
            // With nothing plotted there is no range to give.
            double x[1] = {0.0};
            double y[1] = {0.0};
            bool bPlotted = false;
            // An empty channel name ends the search, so the loop stops even when no channel holds
            // a point.
            for (int c = 0; !bPlotted; ++c) {
                const std::string channel = plot->GetChannelName(c);
                if (channel.empty()) break;
                bPlotted = plot->GetColumnData(channel, x, y, 0, 0, true);
            }
            double t0 = 0.0;
            int col = 0;
            if (!bPlotted || !objKR.bGetRowData(*tpr, 0, 0, 1, col, t0)) return;
            // Days become hours: with a first date of 45000, a table start of 2 hours and a window
            // edge at 45000.5, the edge is 0.5 x 24 + 2 = 14 hours.
            lo = (lo - x[0]) * 24.0 + t0;
            hi = (hi - x[0]) * 24.0 + t0;
        }
    }
    fLow = lo;
    fHigh = hi;
}

// Column 0 is read along the horizontal axis, other columns along the vertical scale their flags
// select. The outputs stay untouched when there is no plot, column, scale or plot area to measure
// by.
void CKorvaGlobalData::TRX_ConvertScreenRangetoWorld(CKorvaGlobalData& /*objKR*/, int iPlot,
                                                     const std::shared_ptr<TPR_DATA>& tpr, int iColumn, int iScreen1,
                                                     int iScreen2, double& fWorld1, double& fWorld2) {
    if (iPlot == -1) return;
    auto graph = CurrentGraph();
    if (!graph) return;
    PlotClass* plot = PlotOf(*graph);
    if (!plot) return;
    // The plot area in the window's pixels.
    const double left = plot->GetPlotLeft();
    const double top = plot->GetPlotTop();
    const double right = left + plot->GetPlotWidth();
    const double bottom = top + plot->GetPlotHeight();
    if (iColumn == 0) {
        const AXIS& x = graph->arrAXIS[0];
        const double lo = std::min(x.fMin, x.fMax);
        const double range = std::fabs(x.fMax - x.fMin);
        const int width = static_cast<int>(right - left);
        // The width is cut to whole pixels and divides below, so an area narrower than one pixel
        // has to end here.
        if (width == 0) return;
        // With the left edge at 100, a width of 400 and an axis from 0 to 50, pixel 300 gives 200
        // / 400 x 50 = 25.
        fWorld1 = (iScreen1 - left) / width * range + lo;
        fWorld2 = (iScreen2 - left) / width * range + lo;
        return;
    }
    if (!tpr || iColumn < 0 || iColumn >= static_cast<int>(tpr->lpColData.size()) ||
        !tpr->lpColData[static_cast<std::size_t>(iColumn)])
        return;
    const int flags = tpr->lpColData[static_cast<std::size_t>(iColumn)]->iPlotData;
    double lo = 0.0;
    double hi = 0.0;
    // The first flag that is set decides, in the order left, right, own scale.
    if (flags & kColumnLeftAxis) {
        lo = std::min(graph->arrAXIS[1].fMin, graph->arrAXIS[1].fMax);
        hi = std::max(graph->arrAXIS[1].fMin, graph->arrAXIS[1].fMax);
    } else if (flags & kColumnRightAxis) {
        lo = std::min(graph->arrAXIS[3].fMin, graph->arrAXIS[3].fMax);
        hi = std::max(graph->arrAXIS[3].fMin, graph->arrAXIS[3].fMax);
    } else if (flags & kColumnOwnScale) {
        double a = 0.0;
        double b = 0.0;
        // A column on its own scale has no axis record, so its range comes from the table.
        GetTPRColumnRange(*tpr, iColumn, a, b);
        lo = std::min(a, b);
        hi = std::max(a, b);
    } else {
        return;
    }
    const int height = static_cast<int>(bottom - top);
    if (height == 0) return;
    // Pixels count downwards and values upwards, so distances are taken from the bottom and the
    // two results change places. With the top at 0, a height of 200 and a scale from 0 to 100,
    // pixels 50 and 150 give fWorld2 = 75 and fWorld1 = 25.
    fWorld2 = (bottom - iScreen1) / height * (hi - lo) + lo;
    fWorld1 = (bottom - iScreen2) / height * (hi - lo) + lo;
}

// Changes only the window; the stored limits stay, so repeated calls do not add further decades.
void CKorvaGlobalData::SetCANDNAxisRange(const std::shared_ptr<GRAPH>& graph) {
    if (!graph) return;
    PlotClass* plot = PlotOf(*graph);
    if (!plot) return;
    // One decade more above each axis's stored maximum.
    for (int k = 0; k < 2; ++k) {
        const AXIS& axis = graph->arrAXIS[static_cast<std::size_t>(k)];
        // The stored limits are taken as exponents whatever the axis flags say. With -1 and 2 the
        // axis starts at 0.1 and ends at 1000, a span of 999.9.
        double dMinimum = std::pow(10.0, axis.fMin);
        double dSpan = std::pow(10.0, axis.fMax + 1.0) - dMinimum;
        ToUserUnits(objKorUtils.get(), axis, dMinimum, dSpan);
        if (k == 0) {
            // The name is asked of the plot component and not taken from the axis record, so the
            // first horizontal axis of the window is the one rescaled.
            const std::string name = plot->GetXAxisName(0);
            plot->SetXAxisMin(name, dMinimum);
            plot->SetXAxisSpan(name, dSpan);
        } else {
            const std::string name = plot->GetYAxisName(0);
            plot->SetYAxisMin(name, dMinimum);
            plot->SetYAxisSpan(name, dSpan);
        }
    }
}

}  // namespace korva
