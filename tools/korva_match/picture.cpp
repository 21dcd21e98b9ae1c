// The plot of the report as PNG: the type-curve plot with the match, or the log-log plot.
#include "korva_match/report.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "korva_match/output.h"
#include "platform/plot/CHeadlessPlot.h"
#include "support/missing_value.h"

namespace korva::match {

namespace {

// Whole decades around the values (at least one).
std::pair<double, double> DecadeRange(double lo, double hi) {
    if (!(lo > 0.0) || !(hi >= lo)) return {1.0, 10.0};
    double a = std::floor(std::log10(lo) + 1e-9), b = std::ceil(std::log10(hi) - 1e-9);
    if (b <= a) b = a + 1.0;
    return {std::pow(10.0, a), std::pow(10.0, b)};
}


std::vector<double> TableColumn(CKorvaGlobalData& e, TPR_DATA& t, int col) {
    std::vector<double> v(static_cast<std::size_t>(t.lNoOfDataRows));
    if (!v.empty() && col >= 0 && col < t.iNoOfDataColumns) e.bGetRowData(t, 0, t.lNoOfDataRows - 1, 1, col, v);
    return v;
}

// Points of a log-log column pair (base-10 logarithms, internal units) in user units, shifted by
// the overlay's movement in decades.
void LogPoints(const std::vector<double>& lx, const std::vector<double>& ly, double dx, double dy,
               const UserUnits& units, std::vector<double>& x, std::vector<double>& y) {
    for (std::size_t i = 0; i < lx.size() && i < ly.size(); ++i) {
        if (IsMissing(lx[i]) || IsMissing(ly[i])) continue;
        x.push_back(std::pow(10.0, lx[i] + dx));
        y.push_back(units.DeltaToUser(kTitlePressure, std::pow(10.0, ly[i] - dy)));
    }
}

// The type-curve plot as a report figure: data and derivative, the matched curve and its
// derivative with their label, the overlay of the family at the match, the results box, a title
// and axis labels with units; the axes cover whole decades around what is drawn.
bool WriteTypeCurvePng(const std::string& path, Analysis& analysis, const Report& r, const UserUnits& units) {
    CKorvaGlobalData& e = analysis.Engine();
    CHeadlessPlot* view = analysis.TypeCurveView();
    auto graph = e.GraphAt(analysis.TypeCurvePlot());
    if (!view || !graph || e.lpTypeCurveTPR.empty()) return false;
    constexpr int kWidth = 1000, kHeight = 750;
    TPR_DATA& data = *e.lpTypeCurveTPR[0];
    std::vector<double> x, y, xd, yd;
    LogPoints(TableColumn(e, data, 0), TableColumn(e, data, 1), 0.0, 0.0, units, x, y);
    LogPoints(TableColumn(e, data, 0), TableColumn(e, data, 4), 0.0, 0.0, units, xd, yd);

    std::vector<double> cx, cy, cdx, cdy;
    const double mx = e.fTotalX + e.fOffsetX, my = e.fTotalY + e.fOffsetY;
    const bool curve = r.matched && e.lpTCFamilyTPR && e.iClosestCurve >= 0;
    if (curve) {
        TPR_DATA& fam = *e.lpTCFamilyTPR;
        const int n = e.iTCFamilyCurveCount();
        const auto fx = TableColumn(e, fam, 0);
        LogPoints(fx, TableColumn(e, fam, e.iClosestCurve + 1), mx, my, units, cx, cy);
        if (e.iDeriv == 2) LogPoints(fx, TableColumn(e, fam, n + 1 + e.iClosestCurve), mx, my, units, cdx, cdy);
    }
    // Whole decades around the data; the matched curve widens them by at most a decade.
    auto range = [](const std::vector<std::vector<double>*>& sets, double clipLo, double clipHi) {
        double lo = std::numeric_limits<double>::infinity(), hi = 0.0;
        for (const auto* s : sets)
            for (double v : *s)
                if (v > 0.0 && v >= clipLo && v <= clipHi) lo = std::min(lo, v), hi = std::max(hi, v);
        return DecadeRange(lo, hi);
    };
    auto [dxlo, dxhi] = range({&x, &xd}, 0.0, std::numeric_limits<double>::infinity());
    auto [dylo, dyhi] = range({&y, &yd}, 0.0, std::numeric_limits<double>::infinity());
    auto [xlo, xhi] = range({&x, &xd, &cx, &cdx}, dxlo / 10.0, dxhi * 10.0);
    auto [ylo, yhi] = range({&y, &yd, &cy, &cdy}, dylo / 10.0, dyhi * 10.0);

    // The window at report size, its axes, and the overlay rebuilt there at the match (the
    // results were read before; the rebuild does not recompute them).
    analysis.ResizeTypeCurveWindow(kWidth, kHeight);
    const AXIS& ax = graph->arrAXIS[0];
    const AXIS& ay = graph->arrAXIS[1];
    view->SetXAxisMin(ax.axisNameID, xlo);
    view->SetXAxisSpan(ax.axisNameID, xhi - xlo);
    view->SetYAxisMin(ay.axisNameID, ylo);
    view->SetYAxisSpan(ay.axisNameID, yhi - ylo);
    view->SetAxisScale(ax.axisNameID, true);
    view->SetAxisScale(ay.axisNameID, true);
    view->ClearOverlay();
    if (curve && e.bTCDef) {
        const bool realTime = e.bUpdateTCInRealTime;
        e.bUpdateTCInRealTime = false;
        e.bDisplayTC = true;
        e.CreateTypeCurves(graph, e.lpTCFamilyTPR, true, 0);
        e.RedrawTypeCurves(0, 0, false, -1);
        e.bUpdateTCInRealTime = realTime;
    }

    const std::string pu = units.Unit(kTitlePressure);
    view->SetAxisTitle(ax.axisNameID, (ax.szText.empty() ? r.timeName : ax.szText) + " (hr)");
    view->SetAxisTitle(ay.axisNameID, "Pressure change and derivative (" + pu + ")");
    view->SetTitle(r.well + ", test period " + std::to_string(r.testPeriod) + " (" + r.testKind + ")" +
                   (r.matched ? ": " + r.model + " type-curve match" : ": type-curve plot"));
    view->ClearChannels();
    ColumnProps p;
    p.bLineVisible = false;
    p.LineColour = p.MarkerColour = 0xFF1F5FBFu;
    p.iMarkerSize = 5;
    view->AddChannel("Pressure change", std::move(x), std::move(y), ax.axisNameID, ay.axisNameID, p);
    p.LineColour = p.MarkerColour = 0xFFD03020u;
    p.iMarkerStyle = 2;
    view->AddChannel("Pressure derivative", std::move(xd), std::move(yd), ax.axisNameID, ay.axisNameID, p);
    if (curve) {
        ColumnProps c;
        c.bMarkerVisible = false;
        c.fLineWidth = 2.0;
        c.LineColour = c.MarkerColour = 0xFF000000u;
        view->AddChannel("Matched curve " + (r.stages.empty() ? std::string() : r.stages.back().curveLabel), std::move(cx), std::move(cy), ax.axisNameID, ay.axisNameID, c);
        c.iLineStyle = 1;
        view->AddChannel("Matched curve derivative", std::move(cdx), std::move(cdy), ax.axisNameID, ay.axisNameID, c);
    }
    if (!r.results.empty()) {
        std::vector<std::string> lines{"Results (" + r.model + ")"};
        for (const ResultLine& l : r.results)
            lines.push_back(l.symbol + " = " + l.text + (l.unit.empty() ? "" : " " + l.unit) + "   " + l.name);
        view->AddGroupedStringBox(std::move(lines));
    }
    return WriteAtomically(path, [&](const std::string& tmp) { return view->RenderToPng(tmp, kWidth, kHeight); });
}

}  // namespace

bool WritePlotPng(const std::string& path, Analysis& analysis, const Report& r, const UserUnits& units) {
    if (analysis.TypeCurvePlot() >= 0) return WriteTypeCurvePng(path, analysis, r, units);
    const auto rows = analysis.LogLogRows();
    CHeadlessPlot view;
    view.AddXAxis("X1", true);
    view.AddYAxis("Y1", true);
    const std::string pu = units.Unit(kTitlePressure);
    view.SetAxisTitle("X1", r.timeName + " (hr)");
    view.SetAxisTitle("Y1", "Pressure change and derivative (" + pu + ")");
    view.SetTitle(r.well + ", test period " + std::to_string(r.testPeriod) + " (" + r.testKind + "): log-log plot");
    std::vector<double> x, y, xd, yd;
    for (const LogLogRow& row : rows) {
        x.push_back(row.te);
        y.push_back(units.DeltaToUser(kTitlePressure, row.dp));
        if (!std::isnan(row.derivative) && row.derivative > 0.0) {
            xd.push_back(row.te);
            yd.push_back(units.DeltaToUser(kTitlePressure, row.derivative));
        }
    }
    auto [xlo, xhi] = DecadeRange(x.empty() ? 0.0 : *std::min_element(x.begin(), x.end()),
                                  x.empty() ? 0.0 : *std::max_element(x.begin(), x.end()));
    double ylo = std::numeric_limits<double>::infinity(), yhi = 0.0;
    for (double v : y) ylo = std::min(ylo, v), yhi = std::max(yhi, v);
    for (double v : yd) ylo = std::min(ylo, v), yhi = std::max(yhi, v);
    auto [ya, yb] = DecadeRange(ylo, yhi);
    view.SetXAxisMin("X1", xlo);
    view.SetXAxisSpan("X1", xhi - xlo);
    view.SetYAxisMin("Y1", ya);
    view.SetYAxisSpan("Y1", yb - ya);
    view.SetAxisScale("X1", true);
    view.SetAxisScale("Y1", true);
    ColumnProps p;
    p.bLineVisible = false;
    p.LineColour = p.MarkerColour = 0xFF1F5FBFu;
    p.iMarkerStyle = 0;
    p.iMarkerSize = 5;
    view.AddChannel("Pressure change", std::move(x), std::move(y), "X1", "Y1", p);
    p.LineColour = p.MarkerColour = 0xFFD03020u;
    p.iMarkerStyle = 2;
    view.AddChannel("Pressure derivative", std::move(xd), std::move(yd), "X1", "Y1", p);
    return WriteAtomically(path, [&](const std::string& tmp) { return view.RenderToPng(tmp, 1000, 750); });
}

}  // namespace korva::match
