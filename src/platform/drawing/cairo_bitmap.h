// The Cairo surface behind a bitmap; for the drawing and plot sources only.
#pragma once

#include <cairo.h>

#include "Bitmap.h"

namespace korva::drawing {

struct Bitmap::Impl {
    cairo_surface_t* surface = nullptr;
    ~Impl() {
        if (surface) cairo_surface_destroy(surface);
    }
};

// Font size in pixels of a size in points at 96 pixels per inch.
inline double PointsToPixels(double points) { return points * 96.0 / 72.0; }

// Selects the font on a context with grey anti-aliasing.
void SelectFont(cairo_t* cr, const Font& font);

}  // namespace korva::drawing
