// The plot of the report as PNG: the type-curve match as an engineer's match report, or the
// log-log plot of a run without a match.
//
// The match report shows the data on top (pressure change and derivative as markers), the matched
// curve and its derivative bold, a few neighbouring curves of the family pale and thin (or the
// whole family), one label per curve where it can be read, and the results box where it covers
// neither data nor curves. The axes fit the data and the matched curves in whole decades of equal
// size on both axes, as type-curve plots are read.
#include "korva_match/report.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <span>

#include "korva_match/engineer_format.h"
#include "korva_match/output.h"
#include "platform/plot/CHeadlessPlot.h"
#include "support/missing_value.h"
#include "support/net_format.h"
#include "typecurves/overlay.h"

namespace korva::match {

namespace {

// Data in saturated colours as markers; curves as lines: the matched pair dark, the others pale.
// Pressure is blue and derivative red throughout.
constexpr std::uint32_t kDataPressure = 0xFF1F5FBFu;
constexpr std::uint32_t kDataDerivative = 0xFFD03020u;
constexpr std::uint32_t kMatchPressure = 0xFF0A2A66u;
constexpr std::uint32_t kMatchDerivative = 0xFF7A1508u;
constexpr std::uint32_t kFamilyPressure = 0xFF9FB6DCu;
constexpr std::uint32_t kFamilyDerivative = 0xFFE6AAA2u;
constexpr std::uint32_t kFixedPressure = 0xFF3C78B4u;
constexpr std::uint32_t kFixedDerivative = 0xFFB4503Cu;
constexpr std::uint32_t kHintLine = 0xFF2E8B57u;
constexpr std::uint32_t kEmptyWindow = 0xFF8A5A9Eu;  // a search window that held no data point
constexpr int kNeighbours = 2;  // curves drawn on each side of the matched one

// Plot area limits in pixels, and the size of a decade.
constexpr double kMaxAreaWidth = 900.0;
constexpr double kMaxAreaHeight = 620.0;
constexpr double kMaxDecade = 200.0;
constexpr double kMinDecade = 60.0;

struct Series {
    std::vector<double> x, y;  // user values on log axes
};

// What converts a plot's internal values to the user's units: the pressure axis's factor, on y,
// or on x on the McKinley plot (the time is in hours or minutes in either unit system).
struct AxisFactors {
    double x = 1.0, y = 1.0;
};

// A log-log column pair (base-10 logarithms, internal units) in user units, shifted by a movement
// in decades (x right, y down).
Series LogSeries(const std::vector<double>& lx, const std::vector<double>& ly, double dx, double dy, AxisFactors k) {
    Series s;
    s.x.reserve(std::min(lx.size(), ly.size()));
    s.y.reserve(std::min(lx.size(), ly.size()));
    for (std::size_t i = 0; i < lx.size() && i < ly.size(); ++i) {
        if (IsMissing(lx[i]) || IsMissing(ly[i])) continue;
        s.x.push_back(std::pow(10.0, lx[i] + dx) * k.x);
        s.y.push_back(std::pow(10.0, ly[i] - dy) * k.y);
    }
    return s;
}

// The pressure change (column cy) and its derivative (cd, none when out of range) of a table of
// logarithms over column cx, in user units, each row's x converted once for both.
std::pair<Series, Series> LogSeriesPair(CKorvaGlobalData& e, TPR_DATA& t, int cx, int cy, int cd, AxisFactors k) {
    Series p, d;
    const std::int64_t rows = std::max<std::int64_t>(0, t.lNoOfDataRows);
    auto valid = [&](int c) { return c >= 0 && c < t.iNoOfDataColumns; };
    const bool bPressure = valid(cy), bDerivative = valid(cd);
    if (!valid(cx)) return {p, d};
    for (Series* s : {&p, &d}) {
        s->x.reserve(static_cast<std::size_t>(rows));
        s->y.reserve(static_cast<std::size_t>(rows));
    }
    // A block of rows at a time: a long record's columns are not copied whole first.
    constexpr std::int64_t kBlock = 8192;
    std::vector<double> lx, ly, ld;
    for (std::int64_t first = 0; first < rows; first += kBlock) {
        const std::int64_t n = std::min(kBlock, rows - first);
        lx.resize(static_cast<std::size_t>(n));
        ly.assign(static_cast<std::size_t>(n), kMissingValue);
        ld.assign(static_cast<std::size_t>(n), kMissingValue);
        if (!e.bGetRowData(t, first, first + n - 1, 1, cx, lx) ||
            (bPressure && !e.bGetRowData(t, first, first + n - 1, 1, cy, ly)) ||
            (bDerivative && !e.bGetRowData(t, first, first + n - 1, 1, cd, ld)))
            break;
        for (std::size_t i = 0; i < lx.size(); ++i) {
            if (IsMissing(lx[i]) || (IsMissing(ly[i]) && IsMissing(ld[i]))) continue;
            const double x = std::pow(10.0, lx[i]) * k.x;
            if (!IsMissing(ly[i])) p.x.push_back(x), p.y.push_back(std::pow(10.0, ly[i]) * k.y);
            if (!IsMissing(ld[i])) d.x.push_back(x), d.y.push_back(std::pow(10.0, ld[i]) * k.y);
        }
    }
    return {std::move(p), std::move(d)};
}

// Whole decades (log10) around the positive values.
std::pair<double, double> Decades(double lo, double hi) {
    if (!(lo > 0.0) || !(hi >= lo) || !std::isfinite(hi)) return {0.0, 1.0};
    double a = std::floor(std::log10(lo) + 1e-9), b = std::ceil(std::log10(hi) - 1e-9);
    if (b <= a) b = a + 1.0;
    return {a, b};
}

struct Frame {
    double xlo = 0.0, xhi = 1.0, ylo = 0.0, yhi = 1.0;  // decades
};

// x over the data; y over the data and the parts of the `fit` series inside that x range.
Frame FitFrame(const std::vector<const Series*>& data, const std::vector<const Series*>& fit) {
    double x0 = std::numeric_limits<double>::infinity(), x1 = 0.0;
    double y0 = std::numeric_limits<double>::infinity(), y1 = 0.0;
    for (const Series* s : data)
        for (std::size_t i = 0; i < s->x.size(); ++i)
            if (s->x[i] > 0.0 && s->y[i] > 0.0) {
                x0 = std::min(x0, s->x[i]), x1 = std::max(x1, s->x[i]);
                y0 = std::min(y0, s->y[i]), y1 = std::max(y1, s->y[i]);
            }
    Frame f;
    std::tie(f.xlo, f.xhi) = Decades(x0, x1);
    const double xa = std::pow(10.0, f.xlo), xb = std::pow(10.0, f.xhi);
    for (const Series* s : fit)
        for (std::size_t i = 0; i < s->x.size(); ++i)
            if (s->x[i] >= xa && s->x[i] <= xb && s->y[i] > 0.0) y0 = std::min(y0, s->y[i]), y1 = std::max(y1, s->y[i]);
    std::tie(f.ylo, f.yhi) = Decades(y0, y1);
    return f;
}

ColumnProps Markers(std::uint32_t colour, int style) {
    ColumnProps p;
    p.bLineVisible = false;
    p.LineColour = p.MarkerColour = colour;
    p.iMarkerStyle = style;
    p.iMarkerSize = 5;
    return p;
}

ColumnProps Line(std::uint32_t colour, double width, int style = 0) {
    ColumnProps p;
    p.bMarkerVisible = false;
    p.LineColour = p.MarkerColour = colour;
    p.fLineWidth = width;
    p.iLineStyle = style;
    return p;
}

// The curves drawn beside the matched curve c: the nearest k on each side along the first label
// that varies among the curves sharing c's other labels (in family order without labels).
std::vector<int> Neighbours(CKorvaGlobalData& e, int c, int n, int k) {
    const int labels = std::clamp(e.iNumLabelNames, 0, 5);
    auto value = [&](int curve, int l) -> const std::string& {
        return e.asColumnLabelValues[static_cast<std::size_t>(curve)][static_cast<std::size_t>(l)];
    };
    std::vector<int> line;
    for (int l = 0; l < labels && line.size() < 2; ++l) {
        line.clear();
        for (int m = 0; m < n; ++m) {
            bool same = true;
            for (int o = 0; o < labels && same; ++o) same = o == l || value(m, o) == value(c, o);
            if (same) line.push_back(m);
        }
        std::stable_sort(line.begin(), line.end(), [&](int a, int b) {
            return ParseNumber(value(a, l)).value_or(0.0) < ParseNumber(value(b, l)).value_or(0.0);
        });
    }
    if (line.size() < 2) {
        line.clear();
        for (int m = 0; m < n; ++m) line.push_back(m);
    }
    std::vector<int> out;
    const auto at = std::find(line.begin(), line.end(), c);
    if (at == line.end()) return out;
    const auto i = at - line.begin();
    for (auto j = std::max<std::ptrdiff_t>(0, i - k); j <= std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(line.size()) - 1, i + k); ++j)
        if (j != i) out.push_back(line[static_cast<std::size_t>(j)]);
    return out;
}

// ---------------------------------------------------------------- layout in pixels

struct Rect {
    double left = 0, top = 0, right = 0, bottom = 0;
    bool Contains(double x, double y) const { return x >= left && x <= right && y >= top && y <= bottom; }
    bool Overlaps(const Rect& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
};

struct Pixel {
    double x, y;
    int owner;      // the curve it belongs to; -1 data
    int count = 1;  // points of that owner on the pixel
};

// Points of a drawn series: user values on log axes.
struct Points {
    std::span<const double> x, y;
    int owner;
};

class Layout {
public:
    explicit Layout(CHeadlessPlot& view) : view_(view) {}

    Rect Area() const {
        return {double(view_.GetPlotLeft()), double(view_.GetPlotTop()), double(view_.GetPlotLeft() + view_.GetPlotWidth()),
                double(view_.GetPlotTop() + view_.GetPlotHeight())};
    }
    std::vector<Pixel> Pixels(const Series& s, int owner) const {
        std::vector<Pixel> out;
        const Rect a = Area();
        for (std::size_t i = 0; i < s.x.size(); ++i) {
            const Pixel p{double(view_.GetXPositionToPixel(s.x[i], 0)), double(view_.GetYPositionToPixel(s.y[i], 0)), owner};
            if (a.Contains(p.x, p.y)) out.push_back(p);
        }
        return out;
    }
    // The pixels the points lie on, each once with the number of points on it (a long gauge
    // record puts thousands of points on one pixel), added to `out`.
    void AddDistinctPixels(const Points& s, std::vector<Pixel>& out) const {
        const Rect a = Area();
        CHeadlessPlot::PixelScale toX = view_.XPixelScale(0), toY = view_.YPixelScale(0);
        // pixel -> its entry in `out`, over the area's pixels (-1: none yet), cleared after
        const long left = std::lround(a.left), top = std::lround(a.top);
        const long width = std::lround(a.right) - left + 1, height = std::lround(a.bottom) - top + 1;
        if (width <= 0 || height <= 0) return;
        const std::size_t cells = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        if (at_.size() != cells) at_.assign(cells, -1);
        auto cell = [&](double px, double py) {
            return static_cast<std::size_t>(std::lround(py) - top) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(std::lround(px) - left);
        };
        const std::size_t first = out.size();
        for (std::size_t i = 0; i < s.x.size() && i < s.y.size(); ++i) {
            const int px = toX(s.x[i]), py = toY(s.y[i]);
            if (!a.Contains(px, py)) continue;
            std::int32_t& at = at_[cell(px, py)];
            if (at < 0) {
                at = static_cast<std::int32_t>(out.size());
                out.push_back(Pixel{double(px), double(py), s.owner});
            } else {
                ++out[static_cast<std::size_t>(at)].count;
            }
        }
        for (std::size_t k = first; k < out.size(); ++k) at_[cell(out[k].x, out[k].y)] = -1;
    }
    // The box of that size at a corner of the plot area.
    Rect Corner(PlotBoxPlace place, CHeadlessPlot::Size size) const {
        const CHeadlessPlot::Box b = view_.BoxAt(place, size);
        return {b.left, b.top, b.left + b.width, b.top + b.height};
    }

private:
    CHeadlessPlot& view_;
    mutable std::vector<std::int32_t> at_;
};

bool bFree(const Rect& r, const std::vector<Pixel>& obstacles) {
    return std::none_of(obstacles.begin(), obstacles.end(), [&](const Pixel& p) { return r.Contains(p.x, p.y); });
}

// A free corner of the plot area for a box, other than `taken`; nullopt when none is free.
std::optional<PlotBoxPlace> FreeCorner(const Layout& layout, CHeadlessPlot::Size size, const std::vector<Pixel>& obstacles,
                                       std::optional<Rect> taken) {
    for (PlotBoxPlace p : {PlotBoxPlace::TopLeft, PlotBoxPlace::BottomRight, PlotBoxPlace::TopRight, PlotBoxPlace::BottomLeft}) {
        const Rect r = layout.Corner(p, size);
        if (bFree(r, obstacles) && !(taken && r.Overlaps(*taken))) return p;
    }
    return std::nullopt;
}

struct CurveLabel {
    std::string text;
    std::uint32_t colour;
    Series curve;  // where the label may sit
    int owner;
};

// Puts each label on its curve where it covers the fewest other points and no other label or
// box; a label that cannot be read anywhere is left out.
void PlaceLabels(CHeadlessPlot& view, const Layout& layout, const std::vector<CurveLabel>& labels,
                 const std::vector<Pixel>& obstacles, std::vector<Rect> taken) {
    const Rect area = layout.Area();
    for (const CurveLabel& l : labels) {
        const CHeadlessPlot::Size size = CHeadlessPlot::MeasureText(l.text);
        const std::vector<Pixel> path = layout.Pixels(l.curve, l.owner);
        std::size_t best = path.size();
        long bestCost = std::numeric_limits<long>::max();
        const std::size_t step = std::max<std::size_t>(1, path.size() / 40);
        for (std::size_t i = 0; i < path.size(); i += step) {
            const Rect r{path[i].x - size.width / 2 - 1, path[i].y - size.height / 2, path[i].x + size.width / 2 + 1,
                         path[i].y + size.height / 2};
            if (r.left < area.left + 2 || r.right > area.right - 2 || r.top < area.top + 2 || r.bottom > area.bottom - 2) continue;
            if (std::any_of(taken.begin(), taken.end(), [&](const Rect& t) { return t.Overlaps(r); })) continue;
            long cost = 0;
            for (const Pixel& p : obstacles)
                if (p.owner != l.owner && r.Contains(p.x, p.y)) cost += (p.owner < 0 ? 4 : 1) * p.count;
            // Equal cost: the later point (curves fan out to the right).
            if (cost <= bestCost) bestCost = cost, best = i;
        }
        if (best >= path.size()) continue;
        const Pixel& p = path[best];
        // Back from the pixel to the curve's value: the label is anchored at that curve point.
        std::size_t idx = 0;
        double d = std::numeric_limits<double>::infinity();
        for (std::size_t i = 0; i < l.curve.x.size(); ++i) {
            const double px = view.GetXPositionToPixel(l.curve.x[i], 0), py = view.GetYPositionToPixel(l.curve.y[i], 0);
            const double dd = std::hypot(px - p.x, py - p.y);
            if (dd < d) d = dd, idx = i;
        }
        view.AddText(l.text, l.curve.x[idx], l.curve.y[idx], l.colour, -size.width / 2);
        taken.push_back({p.x - size.width / 2 - 1, p.y - size.height / 2, p.x + size.width / 2 + 1, p.y + size.height / 2});
    }
}

// Sets log axes over the frame with decades of one size on both axes and `panel` pixels beside
// the plot; returns the window size.
std::pair<int, int> SetFrame(CHeadlessPlot& view, const Frame& f, int panel) {
    const double nx = f.xhi - f.xlo, ny = f.yhi - f.ylo;
    const double decade = std::clamp(std::min(kMaxAreaWidth / nx, kMaxAreaHeight / ny), kMinDecade, kMaxDecade);
    view.SetSidePanelWidth(panel);
    const int width = static_cast<int>(std::lround(nx * decade)) + CHeadlessPlot::kMarginLeft + CHeadlessPlot::kMarginRight + panel;
    const int height = static_cast<int>(std::lround(ny * decade)) + CHeadlessPlot::kMarginTop + CHeadlessPlot::kMarginBottom;
    view.SetClientSize(width, height);
    const std::string ax = view.GetXAxisName(0), ay = view.GetYAxisName(0);
    view.SetXAxisMin(ax, std::pow(10.0, f.xlo));
    view.SetXAxisSpan(ax, std::pow(10.0, f.xhi) - std::pow(10.0, f.xlo));
    view.SetYAxisMin(ay, std::pow(10.0, f.ylo));
    view.SetYAxisSpan(ay, std::pow(10.0, f.yhi) - std::pow(10.0, f.ylo));
    view.SetAxisScale(ax, true);
    view.SetAxisScale(ay, true);
    return {width, height};
}

std::string Format4(double v) { return EngineerNumber(v, 4); }

// A stage's curve label with its name (an earlier stage's holds the value alone), numbers to 3
// significant digits.
std::string StageCurveLabel(CKorvaGlobalData& e, const StageMatch& s) {
    std::string label = s.curveLabel;
    if (label.find('=') == std::string::npos) {
        const FamilyInfo info = FamilyOf(e.iGetMatchType(e.iModel, e.iMethod, s.stage));
        if (!info.curves.empty() && info.curves.find(',') == std::string::npos) label = info.curves + "=" + label;
    }
    return EngineerLabel(label);
}

// The lines of the results box: the model, every matched stage's match point and curve, every
// result to 4 significant digits with the published value beside it.
std::vector<std::string> ResultsLines(CKorvaGlobalData& e, const Report& r) {
    std::vector<std::string> lines{r.model};
    for (const StageMatch& s : r.stages) {
        lines.push_back("Stage " + std::to_string(s.stage) + ": " + s.name);
        lines.push_back("  time match " + Format4(s.timeMatch) + " " + r.plotY.timeMatchUnit + " (" + s.xGroup + ")");
        lines.push_back("  pressure match " + Format4(s.pressureMatch) + " " + r.plotY.matchUnit + " (" + s.yGroup + ")");
        // A search without a vote proposes nothing: the stage holds the family's first curve.
        lines.push_back(std::string("  ") +
                        (s.bNoClosest() ? "no closest curve, first curve " + StageCurveLabel(e, s) + " held"
                                        : (s.bCurveChosen ? "chosen" : "closest") + std::string(" curve ") + StageCurveLabel(e, s)));
        if (s.bNoLateClosest()) lines.push_back("  no closest late curve, first curve " + Format4(s.lateCurveValue) + " held");
        else if (s.lateCurveValue != 0.0) lines.back() += ", late curve " + Format4(s.lateCurveValue);
    }
    for (const ResultLine& l : r.results) {
        std::string line = l.symbol + " = " + Format4(l.value) + (l.unit.empty() ? "" : " " + l.unit);
        if (auto ref = r.reference.find(l.symbol); ref != r.reference.end()) line += "   (published " + Format4(ref->second) + ")";
        lines.push_back(line);
    }
    for (const Report::Note& n : r.notes) lines.push_back("Note: " + n.what);
    return lines;
}

std::string Capitalised(std::string s) {
    if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
    return s;
}

struct Picture {
    Series pressure, derivative;
    struct Fixed {
        int stage = 0;
        bool bDerivative = false;
        Series curve;
    };
    std::vector<Fixed> fixed;  // matched curves of earlier stages
    std::vector<Series> familyPd, familyDerivative;     // with the curve number in `curves`
    std::vector<int> curves;
    Series matchedPd, matchedDerivative;
    bool bMatched = false;
};

}  // namespace

bool WritePlotPng(const std::string& path, Analysis& analysis, const Report& r, bool bWholeFamily) {
    CKorvaGlobalData& e = analysis.Engine();
    CHeadlessPlot own;
    CHeadlessPlot* view = &own;
    Picture pic;
    std::string xTitle = r.timeName;

    auto graph = analysis.TypeCurvePlot() >= 0 ? e.GraphAt(analysis.TypeCurvePlot()) : nullptr;
    const bool bTypeCurvePlot = graph && !e.lpTypeCurveTPR.empty() && e.lpTypeCurveTPR[0];
    // What the axes hold: the type-curve plot's, else the log-log plot's.
    const PlotQuantity& q = bTypeCurvePlot ? r.plotY : r.loglogY;
    const double f = q.factor;
    // The McKinley plot holds the pressure change on x and the elapsed time in minutes on y; its
    // family's x is that time, its curves' values run along x.
    const bool bTransposed = bTypeCurvePlot && e.IsMcKinley(e.iModel, e.iMethod);
    const AxisFactors k = bTransposed ? AxisFactors{f, 1.0} : AxisFactors{1.0, f};
    std::string xUnit = q.xUnit, yTitle = Capitalised(q.name), yUnit = q.unit;
    if (bTypeCurvePlot) {
        // The type-curve plot: its data table (time function, pressure change, derivative; on the
        // McKinley plot the pressure change and the time, without a derivative).
        view = analysis.TypeCurveView();
        if (!view) return false;
        TPR_DATA& data = *e.lpTypeCurveTPR[0];
        std::tie(pic.pressure, pic.derivative) = LogSeriesPair(e, data, 0, 1, bTransposed ? -1 : 4, k);
        if (bTransposed) {
            xTitle = Capitalised(q.name), xUnit = q.unit;
            yTitle = kMcKinleyTimeName, yUnit = kMcKinleyTimeUnit;
        } else if (!q.xName.empty()) {
            xTitle = Capitalised(q.xName);
        } else if (!graph->arrAXIS[0].szText.empty()) {
            xTitle = graph->arrAXIS[0].szText;
        }
    } else {
        view->AddXAxis("X1", true);
        view->AddYAxis("Y1", true);
        for (const LogLogRow& row : analysis.LogLogRows()) {
            pic.pressure.x.push_back(row.te);
            pic.pressure.y.push_back(row.dp * f);
            if (std::isfinite(row.derivative) && row.derivative > 0.0) {
                pic.derivative.x.push_back(row.te);
                pic.derivative.y.push_back(row.derivative * f);
            }
        }
    }

    // The family at the match: the current stage's curves where the overlay stands.
    pic.bMatched = r.matched && e.lpTCFamilyTPR && e.iClosestCurve >= 0;
    if (pic.bMatched) {
        TPR_DATA& fam = *e.lpTCFamilyTPR;
        const int n = e.iTCFamilyCurveCount();
        const double mx = e.fTotalX + e.fOffsetX, my = e.fTotalY + e.fOffsetY;
        const auto fx = TableColumn(e, fam, 0);
        const bool pd = e.iPdCurves != 2, derivative = e.iDeriv == 2 && e.iPdCurves != 0;
        auto curve = [&](int c, bool bDerivative) {
            const auto values = TableColumn(e, fam, bDerivative ? n + 1 + c : c + 1);
            return bTransposed ? LogSeries(values, fx, mx, my, k) : LogSeries(fx, values, mx, my, k);
        };
        if (pd) pic.matchedPd = curve(e.iClosestCurve, false);
        if (derivative) pic.matchedDerivative = curve(e.iClosestCurve, true);
        std::vector<int> others;
        if (bWholeFamily) {
            for (int c = 0; c < n; ++c)
                if (c != e.iClosestCurve) others.push_back(c);
        } else {
            others = Neighbours(e, e.iClosestCurve, n, kNeighbours);
        }
        for (int c : others) {
            pic.curves.push_back(c);
            pic.familyPd.push_back(pd ? curve(c, false) : Series{});
            pic.familyDerivative.push_back(derivative ? curve(c, true) : Series{});
        }
        // Earlier stages keep their matched curve as the engine fixed it, moved to its match: the
        // tables of the fixed stages in the order of the matched stages.
        std::size_t earlier = 0;
        for (std::size_t s = 0; s < e.lpDupTCTPR.size(); ++s) {
            if (!e.lpDupTCTPR[s]) continue;
            const int stage = earlier + 1 < r.stages.size() ? r.stages[earlier].stage : static_cast<int>(s);
            ++earlier;
            TPR_DATA& t = *e.lpDupTCTPR[s];
            const auto tx = TableColumn(e, t, 0);
            // The shown columns, each marked as a curve or a derivative, against column 0 (on the
            // McKinley plot the shown curve's values there, its times in the column).
            for (int c = 1; c < t.iNoOfDataColumns && c < static_cast<int>(t.lpColData.size()); ++c)
                if (const COL_DATA* col = t.lpColData[static_cast<std::size_t>(c)].get(); col && (col->iPlotData & 0x8000))
                    pic.fixed.push_back({stage, bIsDrawnDerivative(col->iPlotData), LogSeries(tx, TableColumn(e, t, c), 0.0, 0.0, k)});
        }
    }

    // The search windows of the stages that held no data point, each shown at its two ends: on the
    // plot's time axis (y on the McKinley plot), in its hours or minutes.
    struct EmptyWindow {
        std::string name;
        double from, to;
    };
    std::vector<EmptyWindow> empty;
    const bool bTimeOnY = bTransposed;
    if (r.matched && bTypeCurvePlot)
        for (const StageMatch& s : r.stages) {
            const std::string stage = "stage " + std::to_string(s.stage);
            if (s.bNoClosest()) empty.push_back({stage + " search window: no data point", s.window->from, s.window->to});
            if (s.bNoLateClosest())
                empty.push_back({stage + " late search window: no data point", s.lateWindow->from, s.lateWindow->to});
        }

    // Axes over the data and the matched curves, and the empty windows (up to a few decades off).
    std::vector<const Series*> fit{&pic.matchedPd, &pic.matchedDerivative};
    for (const auto& fixed : pic.fixed) fit.push_back(&fixed.curve);
    Frame frame = FitFrame({&pic.pressure, &pic.derivative}, fit);
    constexpr double kWindowReach = 4.0;  // decades beyond the data's frame
    const double lo0 = bTimeOnY ? frame.ylo : frame.xlo, hi0 = bTimeOnY ? frame.yhi : frame.xhi;
    for (const EmptyWindow& w : empty) {
        const auto [a, b] = Decades(w.from, w.to);
        double& lo = bTimeOnY ? frame.ylo : frame.xlo;
        double& hi = bTimeOnY ? frame.yhi : frame.xhi;
        lo = std::max(std::min(lo, a), lo0 - kWindowReach);
        hi = std::min(std::max(hi, b), hi0 + kWindowReach);
    }
    view->ClearOverlay();
    view->ClearChannels();
    view->ClearTexts();
    const std::string ax = view->GetXAxisName(0), ay = view->GetYAxisName(0);
    const bool bDerivative = !pic.derivative.x.empty();
    view->SetAxisTitle(ax, xTitle + " (" + xUnit + ")");
    view->SetAxisTitle(ay, yTitle + (bDerivative ? " and derivative" : "") + " (" + yUnit + ")");
    view->SetTitle(r.well + ", test period " + std::to_string(r.testPeriod) + " (" + r.testKind + "): " +
                   (pic.bMatched ? r.model + ", type-curve match" : "log-log plot"));
    std::pair<int, int> size = SetFrame(*view, frame, 0);

    // Channels, the data last so that they lie on top.
    std::vector<Points> owners;  // every drawn series and its curve (-1 data)
    for (std::size_t i = 0; i < pic.curves.size(); ++i) {
        const int c = pic.curves[i];
        // One legend entry for each kind: the first curve drawn of it.
        const std::string tag = i == 0 ? std::string() : " #" + std::to_string(i + 1);
        view->AddChannel("family curves" + tag, pic.familyPd[i].x, pic.familyPd[i].y, ax, ay,
                         Line(kFamilyPressure, bWholeFamily ? 0.8 : 1.2));
        view->AddChannel("family derivatives" + tag, pic.familyDerivative[i].x, pic.familyDerivative[i].y, ax, ay,
                         Line(kFamilyDerivative, bWholeFamily ? 0.8 : 1.2));
        if (i > 0 || pic.familyPd[i].x.empty()) view->ShowChannelLegend("family curves" + tag, false);
        if (i > 0 || pic.familyDerivative[i].x.empty()) view->ShowChannelLegend("family derivatives" + tag, false);
        owners.push_back({pic.familyPd[i].x, pic.familyPd[i].y, c});
        owners.push_back({pic.familyDerivative[i].x, pic.familyDerivative[i].y, c});
    }
    const std::string curveText = r.stages.empty() ? std::string() : StageCurveLabel(e, r.stages.back());
    // One stage: "matched curve CDe2S=3160" and "its derivative"; more: each by stage and label.
    const bool bStages = !pic.fixed.empty();
    const std::string current = r.stages.empty() ? std::string() : "stage " + std::to_string(r.stages.back().stage) + " ";
    // A stage whose search had no vote holds the family's first curve: drawn dashed, not as a match.
    const bool bHeld = !r.stages.empty() && r.stages.back().bNoClosest();
    if (pic.bMatched) {
        const std::string held = bHeld ? " (the first, none closest)" : "";
        const double width = bHeld ? 1.8 : 2.6;
        const int style = bHeld ? 1 : 0;
        if (!pic.matchedPd.x.empty())
            view->AddChannel((bStages || bHeld ? current + "curve " : "matched curve ") + curveText + held,
                             pic.matchedPd.x, pic.matchedPd.y, ax, ay, Line(kMatchPressure, width, style));
        if (!pic.matchedDerivative.x.empty())
            view->AddChannel(bStages || bHeld ? current + "derivative " + curveText + held : std::string("its derivative"),
                             pic.matchedDerivative.x, pic.matchedDerivative.y, ax, ay, Line(kMatchDerivative, width, style));
        owners.push_back({pic.matchedPd.x, pic.matchedPd.y, e.iClosestCurve});
        owners.push_back({pic.matchedDerivative.x, pic.matchedDerivative.y, e.iClosestCurve});
    }
    // Each end of an empty window as a line across the plot, points along all of it so that no
    // box is placed over it.
    std::vector<Series> windowLines;
    windowLines.reserve(2 * empty.size());  // the owners below point into it
    for (const EmptyWindow& w : empty)
        for (const double at : {w.from, w.to}) {
            constexpr int kSteps = 40;
            const double a = bTimeOnY ? frame.xlo : frame.ylo, b = bTimeOnY ? frame.xhi : frame.yhi;
            std::vector<double> across, along(kSteps + 1, at);
            for (int i = 0; i <= kSteps; ++i) across.push_back(std::pow(10.0, a + (b - a) * i / kSteps));
            Series& line = windowLines.emplace_back();
            line.x = bTimeOnY ? across : along;
            line.y = bTimeOnY ? along : across;
            const bool bFirst = windowLines.size() % 2 == 1;
            const std::string name = w.name + (bFirst ? "" : " (end)");
            view->AddChannel(name, line.x, line.y, ax, ay, Line(kEmptyWindow, 1.6, 1));
            if (!bFirst) view->ShowChannelLegend(name, false);
            owners.push_back({line.x, line.y, -4});
        }
    // Without a match: what a match point is read from, radial flow over its stretch and the
    // unit slope.
    Series level, slope;
    std::optional<std::string> radialText;
    if (!pic.bMatched && r.hints.radial) {
        const RadialStretch& rf = *r.hints.radial;
        level = {{rf.tFrom, rf.tTo}, {rf.level, rf.level}};
        radialText = "radial flow " + EngineerNumber(rf.level, 3) + " " + q.unit;
        view->AddChannel(*radialText + ", " + EngineerNumber(rf.tFrom, 3) + " to " + EngineerNumber(rf.tTo, 3) + " " + q.xUnit,
                         level.x, level.y, ax, ay, Line(kHintLine, 2.4));
        owners.push_back({level.x, level.y, -3});
    }
    if (!pic.bMatched && r.hints.unitSlope) {
        const double xa = std::pow(10.0, frame.xlo), xb = std::pow(10.0, frame.xhi);
        slope = {{xa, xb}, {*r.hints.unitSlope * xa, *r.hints.unitSlope * xb}};
        view->AddChannel("unit slope through the earliest points", slope.x, slope.y, ax, ay, Line(kHintLine, 1.2, 2));
    }
    // The data move into their channels (one copy of a long record) and are read there.
    view->AddChannel(q.name, std::move(pic.pressure.x), std::move(pic.pressure.y), ax, ay, Markers(kDataPressure, 0));
    const std::size_t pressureChannel = view->Channels().size() - 1;
    view->AddChannel("pressure derivative", std::move(pic.derivative.x), std::move(pic.derivative.y), ax, ay,
                     Markers(kDataDerivative, 2));
    if (!bDerivative) view->ShowChannelLegend("pressure derivative", false);
    // Earlier stages' curves over the data, dashed, so that they show where the data lie on them.
    for (const auto& fixed : pic.fixed) {
        std::string name = "stage " + std::to_string(fixed.stage) + (fixed.bDerivative ? " derivative " : " curve ");
        for (const StageMatch& st : r.stages)
            if (st.stage == fixed.stage) name += StageCurveLabel(e, st) + (st.bNoClosest() ? " (the first, none closest)" : "");
        view->AddChannel(name, fixed.curve.x, fixed.curve.y, ax, ay,
                         Line(fixed.bDerivative ? kFixedDerivative : kFixedPressure, 1.8, 1));
        owners.push_back({fixed.curve.x, fixed.curve.y, -2});
    }
    for (std::size_t k : {pressureChannel, view->Channels().size() - 1})
        owners.push_back({view->Channels()[k].x, view->Channels()[k].y, -1});

    // The results box and the legend where they cover nothing drawn, else beside the plot.
    const std::vector<std::string> lines = pic.bMatched ? ResultsLines(e, r) : std::vector<std::string>{};
    const CHeadlessPlot::Size box = CHeadlessPlot::MeasureResultsBox(lines);
    const CHeadlessPlot::Size legend = view->MeasureLegend();
    Layout layout(*view);
    auto obstacles = [&] {
        std::vector<Pixel> px;
        for (const Points& s : owners) layout.AddDistinctPixels(s, px);
        return px;
    };
    std::vector<Pixel> obs = obstacles();
    std::optional<PlotBoxPlace> boxPlace = lines.empty() ? std::optional(PlotBoxPlace::TopRight) : FreeCorner(layout, box, obs, std::nullopt);
    std::optional<Rect> boxRect;
    if (boxPlace && !lines.empty()) boxRect = layout.Corner(*boxPlace, box);
    std::optional<PlotBoxPlace> legendPlace = FreeCorner(layout, legend, obs, boxRect);
    if (!boxPlace || !legendPlace) {
        // A panel beside the plot for what has no free corner.
        double w = 0.0;
        if (!boxPlace) w = std::max(w, box.width);
        if (!legendPlace) w = std::max(w, legend.width);
        size = SetFrame(*view, frame, static_cast<int>(std::ceil(w)) + 24);
        obs = obstacles();
        if (!boxPlace) boxRect.reset();
        if (!legendPlace) legendPlace = FreeCorner(layout, legend, obs, boxRect);
    }
    view->SetResultsPlace(boxPlace.value_or(PlotBoxPlace::Beside));
    view->SetLegendPlace(legendPlace.value_or(PlotBoxPlace::Beside));
    if (!lines.empty()) view->AddGroupedStringBox(lines);

    // One label per drawn curve: on its pressure curve, or its derivative where it has none.
    std::vector<CurveLabel> labels;
    auto label = [&](int c, const Series& pd, const Series& d, bool bMatchedCurve) {
        std::string text;
        if (bMatchedCurve) text = curveText;
        else e.ConvertColumnToAbbrevText(c + 1, text, 40), text = EngineerLabel(text);
        if (text.empty()) return;
        const bool onPd = !pd.x.empty();
        labels.push_back({text, bMatchedCurve ? (onPd ? kMatchPressure : kMatchDerivative) : (onPd ? 0xFF4A6FA8u : 0xFFB05A50u),
                          onPd ? pd : d, c});
    };
    if (pic.bMatched) label(e.iClosestCurve, pic.matchedPd, pic.matchedDerivative, true);
    if (radialText) {
        // Under the middle of the segment, clear of the derivative on it.
        const CHeadlessPlot::Size text = CHeadlessPlot::MeasureText(*radialText);
        view->AddText(*radialText, std::sqrt(level.x[0] * level.x[1]), level.y[0], kHintLine, -text.width / 2, text.height);
    }
    for (std::size_t i = 0; i < pic.curves.size(); ++i) label(pic.curves[i], pic.familyPd[i], pic.familyDerivative[i], false);
    std::vector<Rect> taken;
    if (boxRect) taken.push_back(*boxRect);
    if (legendPlace && *legendPlace != PlotBoxPlace::Beside) taken.push_back(layout.Corner(*legendPlace, legend));
    PlaceLabels(*view, layout, labels, obs, taken);

    return view->RenderToPng(path, size.first, size.second);
}

}  // namespace korva::match
