#include "platform/plot/CHeadlessPlot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "platform/drawing/Bitmap.h"
#include "support/missing_value.h"
#include "support/ole_date.h"

namespace korva {

namespace {

constexpr int kPixelLimit = 10'000'000;

int ToPixel(double p) {
    if (std::isnan(p)) return 0;
    return static_cast<int>(std::lround(std::clamp(p, double{-kPixelLimit}, double{kPixelLimit})));
}

constexpr std::uint32_t kPalette[] = {0xFF0000FFu, 0xFFFF0000u, 0xFF008000u, 0xFFC000C0u,
                                      0xFFFF8000u, 0xFF008080u, 0xFF804000u, 0xFF000000u};


CHeadlessPlot::Axis MakeAxis(const std::string& name, bool bX, bool bLog) {
    CHeadlessPlot::Axis a;
    a.name = name;
    a.bX = bX;
    a.bLog = bLog;
    return a;
}

}  // namespace

CHeadlessPlot::CHeadlessPlot() {
    axiPlotX1 = std::make_shared<CHeadlessChart>();
    AddXAxis("X1", false);
    AddYAxis("Y1", false);
}

// ---------------------------------------------------------------- host set-up

void CHeadlessPlot::AddXAxis(const std::string& name, bool bLogarithmic) {
    for (auto& a : axes_)
        if (a.name == name) {
            a.bX = true;
            a.bLog = bLogarithmic;
            return;
        }
    axes_.push_back(MakeAxis(name, true, bLogarithmic));
}

void CHeadlessPlot::AddYAxis(const std::string& name, bool bLogarithmic) {
    for (auto& a : axes_)
        if (a.name == name) {
            a.bX = false;
            a.bLog = bLogarithmic;
            return;
        }
    axes_.push_back(MakeAxis(name, false, bLogarithmic));
}

void CHeadlessPlot::SetAxisTitle(const std::string& name, const std::string& title) {
    for (auto& a : axes_)
        if (a.name == name) a.title = title;
}

void CHeadlessPlot::SetClientSize(int width, int height) {
    if (auto* chart = dynamic_cast<CHeadlessChart*>(axiPlotX1.get())) {
        chart->iClientWidth = std::max(1, width);
        chart->iClientHeight = std::max(1, height);
    }
}

int CHeadlessPlot::AddChannel(const std::string& name, std::vector<double> x, std::vector<double> y,
                              const std::string& xAxis, const std::string& yAxis,
                              std::optional<ColumnProps> props) {
    const int index = static_cast<int>(channels_.size());
    Channel c;
    c.name = name;
    c.x = std::move(x);
    c.y = std::move(y);
    c.xAxis = xAxis;
    c.yAxis = yAxis;
    if (props) {
        c.props = *props;
    } else {
        c.props = GetObjColorProperties(name, index, 0, 0);
        c.props.bLineVisible = false;
    }
    channels_.push_back(std::move(c));
    return index;
}

void CHeadlessPlot::ClearChannels() { channels_.clear(); }

int CHeadlessPlot::AddMovingLine(double slope, double intercept) {
    lines_.push_back(MovingLine{iNextLine_, slope, intercept});
    return iNextLine_++;
}

int CHeadlessPlot::AddGroupedStringBox(std::vector<std::string> lines) {
    boxes_.push_back(ResultsBox{iNextBox_, std::move(lines)});
    return iNextBox_++;
}

void CHeadlessPlot::SelectToolButton(PlotToolButton button, bool selected) {
    tools_[static_cast<int>(button)] = selected;
}

bool CHeadlessPlot::IsToolButtonSelected(PlotToolButton button) const { return tools_[static_cast<int>(button)]; }

// ---------------------------------------------------------------- axes

const CHeadlessChart* CHeadlessPlot::Chart() const { return dynamic_cast<const CHeadlessChart*>(axiPlotX1.get()); }

const CHeadlessPlot::Axis* CHeadlessPlot::FindAxis(const std::string& name) const {
    for (const auto& a : axes_)
        if (a.name == name) return &a;
    return nullptr;
}

CHeadlessPlot::Axis* CHeadlessPlot::AxisNamed(const std::string& name, bool bX) {
    for (auto& a : axes_)
        if (a.name == name) return &a;
    // An axis the host did not set up: a linear one of that direction.
    axes_.push_back(MakeAxis(name, bX, false));
    return &axes_.back();
}

const CHeadlessPlot::Axis* CHeadlessPlot::AxisAt(bool bX, int index) const {
    if (index < 0) return nullptr;
    int i = 0;
    for (const auto& a : axes_)
        if (a.bX == bX && i++ == index) return &a;
    return nullptr;
}

void CHeadlessPlot::AxisChanged() {
    if (iUpdateDepth_ > 0)
        bPendingRedraw_ = true;
    else
        ++iRedrawCount_;
}

void CHeadlessPlot::StartUpdate() {
    if (HasChart()) ++iUpdateDepth_;
}

void CHeadlessPlot::EndUpdate() {
    if (iUpdateDepth_ == 0) return;
    if (--iUpdateDepth_ == 0 && bPendingRedraw_) {
        bPendingRedraw_ = false;
        ++iRedrawCount_;
    }
}

void CHeadlessPlot::SetXAxisMin(const std::string& axisName, double value) {
    if (!HasChart() || !std::isfinite(value)) return;
    AxisNamed(axisName, true)->min = value;
    AxisChanged();
}

void CHeadlessPlot::SetXAxisSpan(const std::string& axisName, double value) {
    if (!HasChart() || !std::isfinite(value)) return;
    AxisNamed(axisName, true)->span = value;
    AxisChanged();
}

void CHeadlessPlot::SetYAxisMin(const std::string& axisName, double value) {
    if (!HasChart() || !std::isfinite(value)) return;
    AxisNamed(axisName, false)->min = value;
    AxisChanged();
}

void CHeadlessPlot::SetYAxisSpan(const std::string& axisName, double value) {
    if (!HasChart() || !std::isfinite(value)) return;
    AxisNamed(axisName, false)->span = value;
    AxisChanged();
}

void CHeadlessPlot::CompressAxis(const std::string& axisName, double fraction) {
    if (!HasChart() || !std::isfinite(fraction) || fraction < 0) return;
    for (auto& a : axes_)
        if (a.name == axisName) {
            a.compress = fraction;
            a.bFixed = false;
            AxisChanged();
        }
}

void CHeadlessPlot::SetAxisScale(const std::string& axisName, bool fixed) {
    if (!HasChart()) return;
    for (auto& a : axes_)
        if (a.name == axisName) {
            a.bFixed = fixed;
            AxisChanged();
        }
}

std::string CHeadlessPlot::GetXAxisName(int index) const {
    const Axis* a = AxisAt(true, index);
    return a ? a->name : std::string{};
}

std::string CHeadlessPlot::GetYAxisName(int index) const {
    const Axis* a = AxisAt(false, index);
    return a ? a->name : std::string{};
}

CHeadlessPlot::Range CHeadlessPlot::ShownRange(const Axis& axis) {
    double lo = axis.min;
    double hi = axis.min + axis.span;
    if (hi < lo) std::swap(lo, hi);
    if (axis.bLog) {
        // A logarithmic axis cannot start at or below zero: it then shows the decade below its top.
        if (hi <= 0) {
            lo = 1.0;
            hi = 10.0;
        } else if (lo <= 0) {
            lo = hi / 10.0;
        }
        lo = std::log10(lo);
        hi = std::log10(hi);
    }
    if (!(hi > lo)) {
        lo -= 0.5;
        hi += 0.5;
    }
    if (!axis.bFixed && axis.compress > 0) {
        const double margin = (hi - lo) * axis.compress;
        lo -= margin;
        hi += margin;
    }
    return Range{lo, hi};
}

double CHeadlessPlot::GetScaleMinX(int axis) const {
    const Axis* a = HasChart() ? AxisAt(true, axis) : nullptr;
    return a ? ShownRange(*a).lo : 0.0;
}

double CHeadlessPlot::GetScaleMaxX(int axis) const {
    const Axis* a = HasChart() ? AxisAt(true, axis) : nullptr;
    return a ? ShownRange(*a).hi : 0.0;
}

double CHeadlessPlot::GetScaleMinY(int axis) const {
    const Axis* a = HasChart() ? AxisAt(false, axis) : nullptr;
    return a ? ShownRange(*a).lo : 0.0;
}

double CHeadlessPlot::GetScaleMaxY(int axis) const {
    const Axis* a = HasChart() ? AxisAt(false, axis) : nullptr;
    return a ? ShownRange(*a).hi : 0.0;
}

double CHeadlessPlot::PixelAt(bool bX, bool bLog, const Range& r, double origin, double extent, double value) {
    double c = value;
    if (bLog) c = value > 0 ? std::log10(value) : -std::numeric_limits<double>::infinity();
    const double frac = (c - r.lo) / (r.hi - r.lo);
    if (bX) return origin + frac * extent;
    return origin + (1.0 - frac) * extent;
}

std::optional<double> CHeadlessPlot::PixelOf(const Axis& axis, double value) const {
    if (!HasChart()) return std::nullopt;
    if (axis.bX) return PixelAt(true, axis.bLog, ShownRange(axis), GetPlotLeft(), GetPlotWidth(), value);
    return PixelAt(false, axis.bLog, ShownRange(axis), GetPlotTop(), GetPlotHeight(), value);
}

CHeadlessPlot::PixelScale CHeadlessPlot::ScaleOf(const Axis* axis) const {
    PixelScale s;
    if (!axis) return s;  // no axis: pixel 0
    s.bValid = HasChart();
    s.bX = axis->bX;
    s.bLog = axis->bLog;
    if (!s.bValid) return s;  // no chart: pixel 0
    s.range = ShownRange(*axis);
    s.origin = axis->bX ? GetPlotLeft() : GetPlotTop();
    s.extent = axis->bX ? GetPlotWidth() : GetPlotHeight();
    if (s.bLog) s.cells.emplace(s.range.lo, s.range.hi, s.origin, s.extent, !s.bX, true);
    return s;
}

CHeadlessPlot::PixelScale CHeadlessPlot::XPixelScale(int axis) const { return ScaleOf(AxisAt(true, axis)); }
CHeadlessPlot::PixelScale CHeadlessPlot::YPixelScale(int axis) const { return ScaleOf(AxisAt(false, axis)); }

int CHeadlessPlot::PixelScale::operator()(double value) {
    if (!bValid) return ToPixel(0.0);
    if (cells)
        if (const auto k = cells->Cell(value)) return static_cast<int>(*k);
    const int p = ToPixel(PixelAt(bX, bLog, range, origin, extent, value));
    if (cells) cells->Placed(value, p);
    return p;
}

int CHeadlessPlot::GetXPositionToPixel(double value, int axis) const {
    const Axis* a = AxisAt(true, axis);
    if (!a) return 0;
    return ToPixel(PixelOf(*a, value).value_or(0.0));
}

int CHeadlessPlot::GetYPositionToPixel(double value, int axis) const {
    const Axis* a = AxisAt(false, axis);
    if (!a) return 0;
    return ToPixel(PixelOf(*a, value).value_or(0.0));
}

int CHeadlessPlot::GetPlotLeft() const { return Chart() ? kMarginLeft : 0; }
int CHeadlessPlot::GetPlotTop() const { return Chart() ? kMarginTop : 0; }

int CHeadlessPlot::GetPlotWidth() const {
    const auto* c = Chart();
    return c ? std::max(1, c->iClientWidth - kMarginLeft - kMarginRight - iSidePanel_) : 0;
}

int CHeadlessPlot::GetPlotHeight() const {
    const auto* c = Chart();
    return c ? std::max(1, c->iClientHeight - kMarginTop - kMarginBottom) : 0;
}

// ---------------------------------------------------------------- drawing and annotations

void CHeadlessPlot::AddText(const std::string& text, double x, double y, std::uint32_t argb, double dx, double dy,
                            const std::string& xAxis, const std::string& yAxis) {
    texts_.push_back(Text{text, x, y, dx, dy, xAxis, yAxis, argb});
}

bool CHeadlessPlot::DrawBitmapToIOComp(const drawing::Bitmap& bitmap, int left, int top, int width, int height) {
    if (!HasChart() || width <= 0 || height <= 0) return false;
    auto copy = bitmap.Clone();
    if (!copy) return false;
    overlay_ = Overlay{std::move(copy), left, top, width, height};
    return true;
}

void CHeadlessPlot::RefreshPlot() {
    if (HasChart()) ++iRefreshCount_;
}

void CHeadlessPlot::DeselectAllToolButtons() { std::fill(std::begin(tools_), std::end(tools_), false); }

bool CHeadlessPlot::MoveLine(int lineIndex, double slope, double intercept) {
    for (auto& l : lines_)
        if (l.index == lineIndex) {
            l.slope = slope;
            l.intercept = intercept;
            return true;
        }
    return false;
}

bool CHeadlessPlot::DeleteMovingLineAnnotation(int lineIndex) {
    const auto it = std::find_if(lines_.begin(), lines_.end(), [&](const MovingLine& l) { return l.index == lineIndex; });
    if (it == lines_.end()) return false;
    lines_.erase(it);
    return true;
}

bool CHeadlessPlot::DeleteGroupedStringBox(int boxIndex) {
    const auto it = std::find_if(boxes_.begin(), boxes_.end(), [&](const ResultsBox& b) { return b.index == boxIndex; });
    if (it == boxes_.end()) return false;
    boxes_.erase(it);
    return true;
}

// ---------------------------------------------------------------- channels

std::pair<const CHeadlessPlot::Axis*, const CHeadlessPlot::Axis*> CHeadlessPlot::ChannelAxes(const Channel& c) const {
    const Axis* x = FindAxis(c.xAxis);
    const Axis* y = FindAxis(c.yAxis);
    if (!x || !x->bX) x = AxisAt(true, 0);
    if (!y || y->bX) y = AxisAt(false, 0);
    return {x, y};
}

namespace {

std::string Number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4g", v);
    return buf;
}

// What one axis of a channel holds against what the axis shows, for the report of a render
// that would show none of its data.
struct AxisValues {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    std::size_t notPositive = 0;  // values a logarithmic axis cannot show

    void Add(double v) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    std::string Describe(const char* which, const CHeadlessPlot::Axis& a) const {
        const CHeadlessPlot::Range r = CHeadlessPlot::ShownRange(a);
        const double shownLo = a.bLog ? std::pow(10.0, r.lo) : r.lo, shownHi = a.bLog ? std::pow(10.0, r.hi) : r.hi;
        std::string s = std::string(which) + " " + Number(lo) + " .. " + Number(hi) + " (" + (a.bLog ? "log " : "") +
                        "axis \"" + a.name + "\" shows " + Number(shownLo) + " .. " + Number(shownHi) + ")";
        if (a.bLog && notPositive > 0)
            s += ", " + std::to_string(notPositive) +
                 " values at or below 0 (a log axis takes the values themselves, not their logarithms)";
        return s;
    }
};

}  // namespace

std::string CHeadlessPlot::DataOutsideAxes() const {
    std::string report;
    bool anyValue = false;
    for (const Channel& c : channels_) {
        const auto [ax, ay] = ChannelAxes(c);
        if (!ax || !ay) continue;
        const Range rx = ShownRange(*ax), ry = ShownRange(*ay);
        auto inside = [](const Range& r, double v) { return v >= r.lo && v <= r.hi; };
        auto coord = [](const Axis& a, double v) { return a.bLog ? std::log10(v) : v; };
        AxisValues vx, vy;
        std::size_t values = 0;
        for (std::size_t i = 0; i < std::min(c.x.size(), c.y.size()); ++i) {
            const double x = c.x[i], y = c.y[i];
            if (IsMissing(x) || IsMissing(y) || !std::isfinite(x) || !std::isfinite(y)) continue;
            ++values;
            vx.Add(x);
            vy.Add(y);
            const bool xDrawable = !ax->bLog || x > 0.0, yDrawable = !ay->bLog || y > 0.0;
            if (!xDrawable) ++vx.notPositive;
            if (!yDrawable) ++vy.notPositive;
            if (xDrawable && yDrawable && inside(rx, coord(*ax, x)) && inside(ry, coord(*ay, y))) return {};
        }
        if (values == 0) continue;
        anyValue = true;
        report += (report.empty() ? "" : "; ") + std::string("channel \"") + c.name + "\": " + std::to_string(values) +
                  " points, " + vx.Describe("x", *ax) + ", " + vy.Describe("y", *ay);
    }
    return anyValue ? "none of the plot's points lies within its axes: " + report : std::string{};
}

std::string CHeadlessPlot::GetChannelName(int index) const {
    if (index < 0 || index >= static_cast<int>(channels_.size())) return {};
    return channels_[static_cast<std::size_t>(index)].name;
}

int CHeadlessPlot::GetIndexFromChannelName(const std::string& name) const {
    for (std::size_t i = 0; i < channels_.size(); ++i)
        if (channels_[i].name == name) return static_cast<int>(i);
    return -1;
}

bool CHeadlessPlot::GetColumnData(const std::string& channel, std::span<double> x, std::span<double> y, int start,
                                  int count, bool /*bPlotted: only plotted values are kept*/) const {
    const int index = GetIndexFromChannelName(channel);
    if (index < 0) return false;
    const Channel& c = channels_[static_cast<std::size_t>(index)];
    const std::size_t rows = std::min(c.x.size(), c.y.size());
    if (start < 0 || static_cast<std::size_t>(start) >= rows) return false;  // no row there to copy
    std::size_t n = std::min(x.size(), y.size());
    if (count > 0) n = std::min(n, static_cast<std::size_t>(count));
    n = std::min(n, rows - static_cast<std::size_t>(start));
    if (n == 0) return false;  // arrays without room: nothing copied
    std::copy_n(c.x.begin() + start, n, x.begin());
    std::copy_n(c.y.begin() + start, n, y.begin());
    return true;
}

ColumnProps CHeadlessPlot::GetObjColorProperties(const std::string& name, int index, int unitTypeClass,
                                                 int /*device*/) const {
    ColumnProps p;
    std::uint32_t colour;
    if (unitTypeClass == kUnitClassPd) {
        colour = 0xFFFF0000u;
    } else if (unitTypeClass == kUnitClassDerivativeTypeCurve) {
        colour = 0xFF0000FFu;
    } else {
        int slot = GetIndexFromChannelName(name);
        if (slot < 0) slot = std::max(0, index);
        colour = kPalette[static_cast<std::size_t>(slot) % std::size(kPalette)];
        p.iMarkerStyle = (slot / static_cast<int>(std::size(kPalette))) % 4;
    }
    p.LineColour = colour;
    p.MarkerColour = colour;
    return p;
}

bool CHeadlessPlot::SetChannelColorProperties(int channel, const ColumnProps& props, const IPlotChart* /*chart*/,
                                              int rows) {
    if (channel < 0 || channel >= static_cast<int>(channels_.size())) return false;
    auto& c = channels_[static_cast<std::size_t>(channel)];
    c.props = props;
    c.iStyledRows = rows;
    return true;
}

bool CHeadlessPlot::ShowChannelLegend(const std::string& name, bool shown) {
    const int index = GetIndexFromChannelName(name);
    if (index < 0) return false;
    channels_[static_cast<std::size_t>(index)].bLegend = shown;
    return true;
}

double CHeadlessPlot::AddHoursToStartDate(double hours) const {
    // As the desktop runtime adds hours to a date: rounded to whole milliseconds.
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr std::int64_t kMaxMillis = 3'652'059LL * 86'400'000LL;  // 0001-01-01 to 10000-01-01
    const auto start = FromOADate(dStartDate_);
    if (!start) return kNaN;
    const auto millis = CalendarToMillis(*start);
    const double add = hours * 3'600'000.0 + (hours >= 0 ? 0.5 : -0.5);
    if (!millis || !(add > -static_cast<double>(kMaxMillis) && add < static_cast<double>(kMaxMillis))) return kNaN;
    const std::int64_t total = *millis + static_cast<std::int64_t>(add);
    if (total < 0 || total >= kMaxMillis) return kNaN;
    return ToOADate(MillisToCalendar(total)).value_or(kNaN);
}

}  // namespace korva
