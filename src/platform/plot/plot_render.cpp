// Rendering of a headless plot: frame, grid, ticks and labels (decades on logarithmic axes), the
// channels, moving lines, legend, results box and the overlay bitmap.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/drawing/cairo_bitmap.h"
#include "platform/plot/CHeadlessPlot.h"
#include "support/missing_value.h"

namespace korva {

namespace {

using drawing::Font;

// Splits 0xAARRGGBB into the fractions cairo takes: 0x80FF0000 gives red 1, green and blue 0, and
// alpha 128/255, about 0.5. Alpha is not multiplied into the colours here, since
// cairo_set_source_rgba expects them unmultiplied.
void SetArgb(cairo_t* cr, std::uint32_t argb) {
    cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
                          (argb >> 24) / 255.0);
}

// Six significant digits with trailing zeros dropped, so the rounding noise of a computed tick
// (0.30000000000000004) does not reach its label, which reads 0.3.
std::string FormatNumber(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

// From 0.0001 to 100000 the label is the plain number; outside that range it is written as a
// power, so k = 6 gives 1E6 and k = -5 gives 1E-5.
std::string DecadeLabel(int k) {
    if (k >= -4 && k <= 5) return FormatNumber(std::pow(10.0, k));
    return "1E" + std::to_string(k);
}

struct Tick {
    double c;  // engine coordinate
    bool major;
    std::string label;
};

// Aims at about six intervals and rounds the step to 1, 2, 5 or 10 times a power of ten. For 0 to
// 50, raw is 8.33, mag 1 and norm 8.33, so the step is 10 and the ticks are 0, 10, ... 50.
std::vector<Tick> LinearTicks(double lo, double hi) {
    std::vector<Tick> ticks;
    const double raw = (hi - lo) / 6.0;
    // An empty, reversed or NaN range gives no ticks. The logarithm and the division below need a
    // positive, finite raw step.
    if (!(raw > 0) || !std::isfinite(raw)) return ticks;
    const double mag = std::pow(10.0, std::floor(std::log10(raw)));
    const double norm = raw / mag;
    const double step = (norm < 1.5 ? 1.0 : norm < 3.0 ? 2.0 : norm < 7.0 ? 5.0 : 10.0) * mag;
    // Each tick is k * step, not a running sum, so errors do not build up along the axis. The
    // small tolerance keeps a tick that rounding puts just past hi, and the limit of 100 ends the
    // loop even where k is so large that adding 1 no longer changes it.
    for (double k = std::ceil(lo / step); k * step <= hi + step * 1e-9 && ticks.size() < 100; k += 1.0) {
        double v = k * step;
        // ceil gives negative zero when lo lies less than a step below zero, and that would be
        // printed as "-0".
        if (std::fabs(v) < step * 1e-9) v = 0.0;
        ticks.push_back(Tick{v, true, FormatNumber(v)});
    }
    return ticks;
}

// Takes the range as base-10 logarithms and gives a major tick at each whole decade in it and
// minor ticks at 2 to 9 times each decade.
std::vector<Tick> LogTicks(double lo, double hi) {
    std::vector<Tick> ticks;
    if (!(hi > lo) || hi - lo > 300) return ticks;
    const int first = static_cast<int>(std::floor(lo));
    const int last = static_cast<int>(std::ceil(hi));
    const int decades = last - first;
    // Thins the labels on long axes: 25 decades give 2, so every second decade is labelled. Up to
    // 19 decades label each one, and the maximum keeps the divisor of the remainder below from
    // being zero.
    const int labelEvery = std::max(1, decades / 10);
    // False when the range lies between two powers of ten. From 2.3 to 2.9 (about 200 to 794)
    // there is no major tick, so the minor ticks carry the labels 200, 300, ... 700; otherwise the
    // axis would have no numbers.
    const bool decadeInside = std::floor(hi) >= std::ceil(lo);
    for (int k = first; k <= last; ++k) {
        if (k >= lo - 1e-9 && k <= hi + 1e-9)
            ticks.push_back(Tick{double(k), true, (k - first) % labelEvery == 0 ? DecadeLabel(k) : std::string{}});
        // Beyond 30 decades the minor ticks are left out and only the decades are drawn.
        if (decades > 30) continue;
        for (int m = 2; m <= 9; ++m) {
            const double c = k + std::log10(double(m));
            if (c < lo || c > hi) continue;
            ticks.push_back(Tick{c, false, decadeInside ? std::string{} : FormatNumber(m * std::pow(10.0, k))});
        }
    }
    return ticks;
}

// Window pixels with y growing downwards, so bottom() is the larger y and axis positions are
// measured up from it.
struct Area {
    double left, top, width, height;
    double right() const { return left + width; }
    double bottom() const { return top + height; }
};

// The pixels of a plot area, and of a margin around it, that hold a marker already.
class MarkedPixels {
public:
    // The grid starts a margin outside the area, because a marker centred there can still reach
    // into it. With left 60, width 400 and margin 5, x0_ is 55 and w_ is 412. The two extra pixels
    // make up for rounding the start down.
    MarkedPixels(const Area& a, double margin)
        : x0_(static_cast<long>(std::floor(a.left - margin))), y0_(static_cast<long>(std::floor(a.top - margin))),
          w_(static_cast<long>(std::ceil(a.width + 2 * margin)) + 2), h_(static_cast<long>(std::ceil(a.height + 2 * margin)) + 2),
          marked_(static_cast<std::size_t>(w_ * h_), false) {}
    // True for the first point on a pixel; false for every later one, and for a point so far
    // outside the area that no marker of it shows.
    bool bFirst(double x, double y) {
        if (!(std::isfinite(x) && std::isfinite(y))) return false;
        return bFirstOnPixel(std::floor(x), std::floor(y));
    }
    // The same for a point on pixel (px, py), the whole pixels its position lies in.
    bool bFirstOnPixel(double px, double py) {
        // The bounds are tested as doubles before any conversion to an index, since a negative or
        // huge double has no valid unsigned value. Callers must pass finite positions: a NaN would
        // pass all four comparisons.
        px -= static_cast<double>(x0_);
        py -= static_cast<double>(y0_);
        if (px < 0 || py < 0 || px >= static_cast<double>(w_) || py >= static_cast<double>(h_)) return false;
        const std::size_t k = static_cast<std::size_t>(py) * static_cast<std::size_t>(w_) + static_cast<std::size_t>(px);
        if (marked_[k]) return false;
        marked_[k] = true;
        return true;
    }
    // Whether a point on pixel (px, py) gets no marker: one is there already, or it lies outside.
    bool bTaken(double px, double py) const {
        // Marks nothing, unlike bFirstOnPixel. Outside the grid this answers true where that one
        // answers false; both mean that no marker is drawn.
        px -= static_cast<double>(x0_);
        py -= static_cast<double>(y0_);
        if (px < 0 || py < 0 || px >= static_cast<double>(w_) || py >= static_cast<double>(h_)) return true;
        return marked_[static_cast<std::size_t>(py) * static_cast<std::size_t>(w_) + static_cast<std::size_t>(px)];
    }

private:
    // Members are initialised in the order declared, so w_ and h_ must stay before marked_, whose
    // size is computed from them.
    long x0_, y0_, w_, h_;
    std::vector<bool> marked_;
};

// From a user value to the coordinate in which the axis is linear. A zero or negative value has no
// logarithm and becomes NaN, which callers test for to skip the point.
double ToEngine(const CHeadlessPlot::Axis& a, double v) {
    if (!a.bLog) return v;
    return v > 0 ? std::log10(v) : std::nan("");
}

// Takes an engine coordinate, not a user value: 0 at lo and 1 at hi. It is not clamped, so values
// outside the range land outside the plot area and are left to the clip.
double Frac(const CHeadlessPlot::Range& r, double c) { return (c - r.lo) / (r.hi - r.lo); }

// alignX and alignY say which part of the text sits on (x, y): 0 is left or top, 0.5 the middle, 1
// right or bottom. Height comes from the font, not from the letters, so labels with and without
// descenders share a baseline. Cairo places text by its baseline, hence the added ascent.
void TextAt(cairo_t* cr, const std::string& s, double x, double y, double alignX, double alignY) {
    cairo_text_extents_t te;
    cairo_text_extents(cr, s.c_str(), &te);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    const double h = fe.ascent + fe.descent;
    cairo_move_to(cr, x - alignX * te.x_advance, y - alignY * h + fe.ascent);
    cairo_show_text(cr, s.c_str());
}

void SetDash(cairo_t* cr, int style, double width) {
    // Dashes keep their length up to a width of 2 and grow beyond it: width 1 gives 6 on and 4
    // off, width 3 gives 9 and 6.
    if (style == 1) {
        const double d[] = {6.0 * std::max(1.0, width / 2), 4.0 * std::max(1.0, width / 2)};
        cairo_set_dash(cr, d, 2, 0);
    } else if (style == 2) {
        const double d[] = {1.5 * width, 2.5 * width};
        cairo_set_dash(cr, d, 2, 0);
    } else {
        // The dash pattern is context state, so a solid line must clear what an earlier call left.
        cairo_set_dash(cr, nullptr, 0, 0);
    }
}

// Draws centred on (x, y) in the current source colour, which the caller sets first. Each style
// consumes its path, so nothing is left for the next drawing call. The cross also changes the
// context's line width.
void Marker(cairo_t* cr, int style, double x, double y, double size) {
    const double r = size / 2.0;
    switch (style) {
        case 1:
            cairo_rectangle(cr, x - r, y - r, size, size);
            cairo_fill(cr);
            break;
        case 2:
            cairo_move_to(cr, x, y - r);
            cairo_line_to(cr, x + r, y + r);
            cairo_line_to(cr, x - r, y + r);
            cairo_close_path(cr);
            cairo_fill(cr);
            break;
        case 3:
            cairo_set_line_width(cr, 1.2);
            cairo_move_to(cr, x - r, y - r);
            cairo_line_to(cr, x + r, y + r);
            cairo_move_to(cr, x + r, y - r);
            cairo_line_to(cr, x - r, y + r);
            cairo_stroke(cr);
            break;
        default:
            // Without a new sub-path, cairo would join the current point, if there is one, to the
            // start of the arc.
            cairo_new_sub_path(cr);
            cairo_arc(cr, x, y, r, 0, 2 * M_PI);
            cairo_fill(cr);
            break;
    }
}

constexpr double kBoxPad = 5.0;
constexpr double kBoxGap = 8.0;
constexpr double kLegendSample = 26.0;  // the line and marker sample before a legend text

// A scratch context in the plot's font, for measuring.
struct MeasureContext {
    // One pixel is enough, as only text metrics are asked of it. The font must be the one
    // RenderToPng selects, or measured boxes would not fit the text drawn in them.
    MeasureContext() {
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
        cr = cairo_create(surface);
        drawing::SelectFont(cr, Font{"Arial", 8.0});
    }
    ~MeasureContext() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    // The destructor releases both handles, so a copy would release them twice.
    MeasureContext(const MeasureContext&) = delete;
    MeasureContext& operator=(const MeasureContext&) = delete;
    cairo_surface_t* surface;
    cairo_t* cr;
};

double TextWidth(cairo_t* cr, const std::string& s) {
    cairo_text_extents_t te;
    cairo_text_extents(cr, s.c_str(), &te);
    // The advance, not the inked width: it counts leading and trailing spaces, which a row of text
    // also takes up.
    return te.x_advance;
}

double LineHeight(cairo_t* cr) {
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    return fe.height;
}

// Shared by MeasureLegend and the drawing loop, so that the measured size has exactly the rows
// that are drawn.
bool bInLegend(const CHeadlessPlot::Channel& c) { return c.bLegend && (c.props.bLineVisible || c.props.bMarkerVisible); }

}  // namespace

CHeadlessPlot::Box CHeadlessPlot::BoxAt(PlotBoxPlace place, Size size) const {
    const double left = GetPlotLeft(), top = GetPlotTop(), right = left + GetPlotWidth(), bottom = top + GetPlotHeight();
    const bool bLeft = place == PlotBoxPlace::TopLeft || place == PlotBoxPlace::BottomLeft;
    const bool bTop = place == PlotBoxPlace::TopLeft || place == PlotBoxPlace::TopRight;
    // In the side panel a box starts 16 pixels right of the plot area. In the corners it keeps 8
    // pixels from the edges: with the right edge at 460, a box 100 wide at TopRight starts at 352.
    if (place == PlotBoxPlace::Beside) return {right + 2 * kBoxGap, top, size.width, size.height};
    return {bLeft ? left + kBoxGap : right - kBoxGap - size.width, bTop ? top + kBoxGap : bottom - kBoxGap - size.height,
            size.width, size.height};
}

CHeadlessPlot::Size CHeadlessPlot::MeasureText(const std::string& text) {
    MeasureContext m;
    return {TextWidth(m.cr, text), LineHeight(m.cr)};
}

CHeadlessPlot::Size CHeadlessPlot::MeasureLegend() const {
    MeasureContext m;
    Size s;
    for (const Channel& c : channels_) {
        if (!bInLegend(c)) continue;
        s.width = std::max(s.width, kLegendSample + TextWidth(m.cr, c.name) + 4);
        // Each row is a line of text and 2 pixels, and the 2 added after the loop count once.
        // Three rows of 12 pixel text need 3 * 14 + 2 = 44. With no channel in the legend nothing
        // is added.
        s.height += LineHeight(m.cr) + 2;
    }
    if (s.height > 0) s.height += 2;
    return s;
}

CHeadlessPlot::Size CHeadlessPlot::MeasureResultsBox(const std::vector<std::string>& lines) {
    MeasureContext m;
    Size s;
    for (const auto& l : lines) s.width = std::max(s.width, TextWidth(m.cr, l));
    s.width += 2 * kBoxPad;
    s.height = static_cast<double>(lines.size()) * LineHeight(m.cr) + 2 * kBoxPad;
    return s;
}

// Draws from back to front: background, axes, channels, moving lines, texts, overlay, frame,
// boxes. The file is written only at the end, so an earlier failure leaves no new picture. On
// false the reason is in szRenderError_, which each call clears first.
bool CHeadlessPlot::RenderToPng(const std::string& path, int width, int height) {
    auto fail = [this](std::string why) {
        szRenderError_ = std::move(why);
        return false;
    };
    szRenderError_.clear();
    if (!HasChart()) return fail("the plot has no chart");
    // Refuses the picture before anything is drawn when DataOutsideAxes returns a text, and passes
    // that text on as the reason.
    if (std::string outside = DataOutsideAxes(); !outside.empty()) return fail(std::move(outside));
    auto bitmap = drawing::Bitmap::Create(width, height);
    cairo_surface_t* surface = bitmap ? bitmap->impl().Pixels() : nullptr;
    if (!surface) return fail("no picture of " + std::to_string(width) + " x " + std::to_string(height) + " pixels can be made");
    // Set before the plot area is read below, and again by BoxAt for the boxes. It stays set after
    // the call.
    SetClientSize(width, height);
    cairo_t* cr = cairo_create(surface);
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
        // cairo_create returns an object even on failure, one in an error state, and destroying
        // that is allowed.
        cairo_destroy(cr);
        return fail("the picture cannot be drawn");
    }

    const Area area{double(GetPlotLeft()), double(GetPlotTop()), double(GetPlotWidth()), double(GetPlotHeight())};
    const Axis* ax = AxisAt(true, 0);
    const Axis* ay = AxisAt(false, 0);
    const Axis* ay2 = AxisAt(false, 1);

    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    drawing::SelectFont(cr, Font{"Arial", 8.0});

    // Grid and ticks.
    auto drawAxis = [&](const Axis& a, int side) {  // side 0 bottom, 1 left, 2 right
        const Range r = ShownRange(a);
        const auto ticks = a.bLog ? LogTicks(r.lo, r.hi) : LinearTicks(r.lo, r.hi);
        for (const Tick& t : ticks) {
            const double f = Frac(r, t.c);
            // Horizontal positions grow from the left edge, vertical ones shrink from the bottom,
            // because pixel rows count downwards.
            const double p = side == 0 ? area.left + f * area.width : area.bottom() - f * area.height;
            // A line one pixel wide covers a single pixel only when centred on its middle: p =
            // 100.3 becomes 100.5 and fills column 100. On a whole number it would smear over two.
            const double pc = std::round(p) + 0.5;
            // The second y axis gets ticks and labels but no grid, as its lines would mix with
            // those of the main y axis.
            if (side != 2) {
                cairo_set_source_rgba(cr, 0, 0, 0, t.major ? 0.18 : 0.07);
                cairo_set_line_width(cr, 1.0);
                if (side == 0) {
                    cairo_move_to(cr, pc, area.top);
                    cairo_line_to(cr, pc, area.bottom());
                } else {
                    cairo_move_to(cr, area.left, pc);
                    cairo_line_to(cr, area.right(), pc);
                }
                cairo_stroke(cr);
            }
            const double len = t.major ? 6.0 : 3.0;
            cairo_set_source_rgb(cr, 0, 0, 0);
            if (side == 0) {
                cairo_move_to(cr, pc, area.bottom());
                cairo_line_to(cr, pc, area.bottom() + len);
            } else if (side == 1) {
                cairo_move_to(cr, area.left - len, pc);
                cairo_line_to(cr, area.left, pc);
            } else {
                cairo_move_to(cr, area.right(), pc);
                cairo_line_to(cr, area.right() + len, pc);
            }
            cairo_stroke(cr);
            if (t.label.empty()) continue;
            if (side == 0)
                TextAt(cr, t.label, p, area.bottom() + 8, 0.5, 0.0);
            else if (side == 1)
                TextAt(cr, t.label, area.left - 8, p, 1.0, 0.5);
            else
                TextAt(cr, t.label, area.right() + 8, p, 0.0, 0.5);
        }
        if (a.title.empty()) return;
        if (side == 0) {
            TextAt(cr, a.title, area.left + area.width / 2, area.bottom() + 30, 0.5, 0.0);
        } else {
            cairo_save(cr);
            const double x = side == 1 ? 14.0 : area.right() + kMarginRight - 4.0;
            // The origin moves to the title's centre before the quarter turn, so the text turns
            // about that point and reads upwards. The restore below undoes both for later drawing.
            cairo_translate(cr, x, area.top + area.height / 2);
            cairo_rotate(cr, -M_PI / 2);
            TextAt(cr, a.title, 0, 0, 0.5, 0.5);
            cairo_restore(cr);
        }
    };
    if (!title_.empty()) {
        cairo_set_source_rgb(cr, 0, 0, 0);
        TextAt(cr, title_, area.left + area.width / 2, area.top / 2, 0.5, 0.5);
    }
    // The axes come before the channels so that the grid lies under the data.
    if (ax) drawAxis(*ax, 0);
    if (ay) drawAxis(*ay, 1);
    if (ay2) drawAxis(*ay2, 2);

    // Data, lines: clipped to the plot area.
    cairo_save(cr);
    // The clip holds until the restore after the overlay, so moving lines, texts and the overlay
    // are cut at the plot area too.
    cairo_rectangle(cr, area.left, area.top, area.width, area.height);
    cairo_clip(cr);
    for (const Channel& c : channels_) {
        const auto axes = ChannelAxes(c);
        const auto cx = axes.first, cy = axes.second;  // named, so that the lambda below can take them
        if (!cx || !cy) continue;
        const Range rx = ShownRange(*cx);
        const Range ry = ShownRange(*cy);
        // Points are pairs; surplus values in the longer array are ignored.
        const std::size_t n = std::min(c.x.size(), c.y.size());
        // Window position of point i; false for a point without one (a missing value, or one a
        // logarithmic axis cannot show), which breaks a line.
        auto position = [&](std::size_t i, double& x, double& y) {
            // Missing values become NaN before the axis conversion, so one test below catches both
            // kinds of point that cannot be shown.
            const double ex = IsMissing(c.x[i]) ? std::nan("") : ToEngine(*cx, c.x[i]);
            const double ey = IsMissing(c.y[i]) ? std::nan("") : ToEngine(*cy, c.y[i]);
            if (std::isnan(ex) || std::isnan(ey)) return false;
            x = area.left + Frac(rx, ex) * area.width;
            y = area.bottom() - Frac(ry, ey) * area.height;
            return true;
        };
        const ColumnProps& p = c.props;
        if (p.bLineVisible) {
            SetArgb(cr, p.LineColour);
            cairo_set_line_width(cr, p.fLineWidth > 0 ? p.fLineWidth : 1.0);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            SetDash(cr, p.iLineStyle, p.fLineWidth);
            // False at the start and after a gap, so the next valid point starts a new piece.
            // Valid, valid, missing, valid, valid gives two separate segments. A lone point
            // between gaps draws no line.
            bool pen = false;
            for (std::size_t i = 0; i < n; ++i) {
                double x = 0.0, y = 0.0;
                if (!position(i, x, y)) {
                    pen = false;
                    continue;
                }
                if (pen)
                    cairo_line_to(cr, x, y);
                else
                    cairo_move_to(cr, x, y);
                pen = true;
            }
            // The whole channel is one stroke, so a half-transparent line does not darken where it
            // crosses itself.
            cairo_stroke(cr);
            cairo_set_dash(cr, nullptr, 0, 0);
        }
        if (p.bMarkerVisible) {
            SetArgb(cr, p.MarkerColour);
            // Also the margin of the pixel grid. It is more than half a marker, so points just
            // outside the area still show the part that reaches in.
            const int size = std::max(2, p.iMarkerSize);
            // A gauge recording every second puts thousands of points on one pixel of a long
            // test's plot: the marker of a pixel is drawn once, at the first point on it.
            MarkedPixels marked(area, size);
            // On a log axis the pixel of most points is that of the point before, known without
            // the logarithm: a point on a pixel marked already is passed over.
            std::optional<LogAxisCells> cellsX, cellsY;
            // These arguments must describe the same mapping as position() and the floor below, or
            // a point would be looked up on the wrong pixel. With left 60, width 400 and a range
            // of 0 to 4, pixel 260 holds the values 100 to about 102.3. After two points are
            // placed there, 101 is known to be on it without a logarithm.
            if (cx->bLog) cellsX.emplace(rx.lo, rx.hi, area.left, area.width, false, false);
            // Flipped from the top: top + (1 - frac) * height equals the bottom - frac * height of
            // position().
            if (cy->bLog) cellsY.emplace(ry.lo, ry.hi, area.top, area.height, true, false);
            for (std::size_t i = 0; i < n; ++i) {
                const auto kx = cellsX && !IsMissing(c.x[i]) ? cellsX->Cell(c.x[i]) : std::nullopt;
                const auto ky = cellsY && !IsMissing(c.y[i]) ? cellsY->Cell(c.y[i]) : std::nullopt;
                // Both pixels must be known, so the shortcut works only when both axes are
                // logarithmic. A known pixel that is not marked yet still goes through the exact
                // placement below.
                if (kx && ky && marked.bTaken(static_cast<double>(*kx), static_cast<double>(*ky))) continue;
                double x = 0.0, y = 0.0;
                if (!position(i, x, y)) continue;
                // An infinite value or an empty range gives a position that has no pixel.
                if (!std::isfinite(x) || !std::isfinite(y)) continue;
                const double px = std::floor(x), py = std::floor(y);
                // The limit keeps the conversion to long in range. Only points placed exactly are
                // recorded, as LogAxisCells requires.
                if (cellsX && std::fabs(px) < 1e6) cellsX->Placed(c.x[i], static_cast<long>(px));
                if (cellsY && std::fabs(py) < 1e6) cellsY->Placed(c.y[i], static_cast<long>(py));
                // The pixel decides only whether to draw; the marker itself sits at the unrounded
                // position.
                if (marked.bFirstOnPixel(px, py)) Marker(cr, p.iMarkerStyle, x, y, size);
            }
        }
    }
    if (ax && ay) {
        const Range rx = ShownRange(*ax);
        const Range ry = ShownRange(*ay);
        cairo_set_source_rgb(cr, 0.0, 0.45, 0.0);
        cairo_set_line_width(cr, 1.5);
        for (const MovingLine& l : lines_) {
            // Slope and intercept apply to engine coordinates, so the line is straight on
            // logarithmic axes as well. With both logarithmic, slope 0.5, intercept 1 and x from 0
            // to 4, it runs from 1 to 3, that is from 10 to 1000. Two end points are enough, and
            // the clip cuts what leaves the area.
            const double y0 = l.slope * rx.lo + l.intercept;
            const double y1 = l.slope * rx.hi + l.intercept;
            if (!std::isfinite(y0) || !std::isfinite(y1)) continue;
            cairo_move_to(cr, area.left, area.bottom() - Frac(ry, y0) * area.height);
            cairo_line_to(cr, area.right(), area.bottom() - Frac(ry, y1) * area.height);
            cairo_stroke(cr);
        }
    }
    // Texts on the plot, each on a pale background.
    for (const Text& t : texts_) {
        const Axis* cx = FindAxis(t.xAxis);
        const Axis* cy = FindAxis(t.yAxis);
        // An axis name that is not found, or that names an axis of the other direction, falls back
        // to the main axis.
        if (!cx || !cx->bX) cx = ax;
        if (!cy || cy->bX) cy = ay;
        if (!cx || !cy) continue;
        const double ex = ToEngine(*cx, t.x), ey = ToEngine(*cy, t.y);
        if (!std::isfinite(ex) || !std::isfinite(ey)) continue;
        // The anchor follows the axes, while dx and dy are pixels added afterwards, so the offset
        // stays the same when the range changes.
        const double px = area.left + Frac(ShownRange(*cx), ex) * area.width + t.dx;
        const double py = area.bottom() - Frac(ShownRange(*cy), ey) * area.height + t.dy;
        const double w = TextWidth(cr, t.text), h = LineHeight(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
        cairo_rectangle(cr, px - 1, py - h / 2, w + 2, h);
        cairo_fill(cr);
        SetArgb(cr, t.argb);
        TextAt(cr, t.text, px, py, 0.0, 0.5);
    }
    // The overlay bitmap at its pixel rectangle, scaled to it; its transparent pixels stay out.
    if (overlay_ && overlay_->bitmap->impl().Pixels()) {
        const Overlay& o = *overlay_;
        cairo_surface_t* src = o.bitmap->impl().Pixels();
        cairo_save(cr);
        // Moving before scaling keeps left and top in window pixels; the other way round they
        // would be scaled too. A bitmap 200 wide shown 400 wide is scaled by 2.
        cairo_translate(cr, o.left, o.top);
        cairo_scale(cr, double(o.width) / o.bitmap->Width(), double(o.height) / o.bitmap->Height());
        cairo_set_source_surface(cr, src, 0, 0);
        // Nearest takes whole source pixels, so transparent and opaque neighbours are not blended
        // into a fringe when scaled.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    // Ends the clip; boxes in the side panel lie outside the plot area and would be cut off.
    cairo_restore(cr);

    // Frame.
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 1.0);
    // Inset by half a pixel so the frame fills the outermost pixels of the area: with left 60 and
    // width 400, columns 60 and 459.
    cairo_rectangle(cr, area.left + 0.5, area.top + 0.5, area.width - 1, area.height - 1);
    cairo_stroke(cr);

    // Results box and legend, each at its place (the side panel holds the results box first).
    const double lineH = LineHeight(cr);
    // Boxes in the side panel stack down from its top, the results box first.
    double besideTop = 0.0;
    // Must be called once per box and in drawing order, as each Beside call moves the next one
    // down. Boxes 50 and 30 high start at the panel's top and 58 pixels below it.
    auto place = [&](PlotBoxPlace at, Size size) {
        Box b = BoxAt(at, size);
        if (at == PlotBoxPlace::Beside) {
            b.top += besideTop;
            besideTop += size.height + kBoxGap;
        }
        return b;
    };
    for (const ResultsBox& b : boxes_) {
        const Size size = MeasureResultsBox(b.lines);
        const Box at = place(resultsPlace_, size);
        const double bx = std::round(at.left) + 0.5, by = std::round(at.top) + 0.5;
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_rectangle(cr, bx, by, size.width, size.height);
        // Keeps the path so that the same rectangle is outlined next.
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_stroke(cr);
        double ty = by + kBoxPad;
        for (const auto& s : b.lines) {
            TextAt(cr, s, bx + kBoxPad, ty, 0.0, 0.0);
            ty += lineH;
        }
    }
    const Size legend = MeasureLegend();
    const Box legendBox = place(legendPlace_, legend);
    const double lx0 = legendBox.left;
    // The row background starts one pixel above ly, so the first one begins exactly at the top of
    // the box.
    double ly = legendBox.top + 1;
    for (const Channel& c : channels_) {
        if (!bInLegend(c)) continue;
        const double lx = lx0 + 2;
        cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
        // Width and row step repeat the sums of MeasureLegend; change them together, or the legend
        // will not fit its place.
        cairo_rectangle(cr, lx - 2, ly - 1, kLegendSample + TextWidth(cr, c.name) + 4, lineH + 2);
        cairo_fill(cr);
        if (c.props.bLineVisible) {
            SetArgb(cr, c.props.LineColour);
            cairo_set_line_width(cr, c.props.fLineWidth > 0 ? c.props.fLineWidth : 1.0);
            SetDash(cr, c.props.iLineStyle, c.props.fLineWidth);
            cairo_move_to(cr, lx, ly + lineH / 2);
            cairo_line_to(cr, lx + 20, ly + lineH / 2);
            cairo_stroke(cr);
            cairo_set_dash(cr, nullptr, 0, 0);
        }
        if (c.props.bMarkerVisible) {
            SetArgb(cr, c.props.MarkerColour);
            // Centred on the 20 pixel line sample, with the same smallest size as on the plot.
            Marker(cr, c.props.iMarkerStyle, lx + 10, ly + lineH / 2, std::max(2, c.props.iMarkerSize));
        }
        cairo_set_source_rgb(cr, 0, 0, 0);
        TextAt(cr, c.name, lx + kLegendSample, ly, 0.0, 0.0);
        ly += lineH + 2;
    }

    cairo_destroy(cr);
    if (std::string why; !bitmap->SavePng(path, &why))
        return fail("the file " + path + " cannot be written" + (why.empty() ? "" : ": " + why));
    return true;
}

}  // namespace korva
