// The Cairo surface behind a bitmap; for the drawing and plot sources only.
#pragma once

#include <cairo.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "Bitmap.h"

namespace korva::drawing {

// Drawing kept while a bitmap has no pixels yet, to be replayed onto them in order.
struct FillOp {
    Color color;
    int x, y, width, height;
};
struct CurveOp {
    Pen pen;
    std::vector<Point> points;
    double tension;
};
struct TextOp {
    std::string text;
    Font font;
    Color color;
    double x, y;
};
using DrawOp = std::variant<FillOp, CurveOp, TextOp>;

struct Bitmap::Impl {
    int width = 0;
    int height = 0;
    cairo_surface_t* surface = nullptr;  // the pixels, once something has needed them
    // The drawing while there are none; shared with the copies taken of it until one of them is
    // drawn on (a copy handed to a plot at every drag step costs nothing).
    std::shared_ptr<std::vector<DrawOp>> ops = std::make_shared<std::vector<DrawOp>>();
    std::size_t opBytes = 0;  // about what `ops` holds
    ~Impl() {
        if (surface) cairo_surface_destroy(surface);
    }
    // The pixels: made on first use from the drawing kept so far (transparent where nothing was
    // drawn). Null when they cannot be allocated.
    cairo_surface_t* Pixels();
    // Draws on the pixels when there are any, else keeps the operation (and makes the pixels once
    // what is kept would outgrow them).
    void Draw(DrawOp op);
};

// Font size in pixels of a size in points at 96 pixels per inch.
inline double PointsToPixels(double points) { return points * 96.0 / 72.0; }

// Selects the font on a context with grey anti-aliasing.
void SelectFont(cairo_t* cr, const Font& font);

// Writes an ARGB32 image surface as PNG to a descriptor (the pixels of
// cairo_surface_write_to_png); false with errno set when a write fails.
bool WritePng(cairo_surface_t* surface, int fd);

}  // namespace korva::drawing
