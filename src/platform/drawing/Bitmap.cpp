#include "platform/drawing/Bitmap.h"

#include <cstring>
#include <new>

#include "platform/drawing/cairo_bitmap.h"
#include "support/regular_file.h"

namespace korva::drawing {

namespace {

// Largest pixel count accepted (512 MiB of pixels).
constexpr long long kMaxPixels = 128LL * 1024 * 1024;

cairo_surface_t* NewSurface(int width, int height) {
    if (width <= 0 || height <= 0 || width > Bitmap::kMaxSide || height > Bitmap::kMaxSide) return nullptr;
    if (static_cast<long long>(width) * height > kMaxPixels) return nullptr;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    return s;
}

std::uint32_t* Row(cairo_surface_t* s, int y) {
    return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s) +
                                            static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(s));
}

// Cairo keeps premultiplied alpha in native-endian 32-bit words.
Color Unpremultiply(std::uint32_t p) {
    const std::uint32_t a = p >> 24;
    if (a == 0) return Color{0};
    if (a == 255) return Color{p};
    auto ch = [a](std::uint32_t c) { return static_cast<std::uint8_t>((c * 255 + a / 2) / a); };
    return Color::FromArgb(static_cast<std::uint8_t>(a), ch((p >> 16) & 0xFF), ch((p >> 8) & 0xFF), ch(p & 0xFF));
}

void SetSource(cairo_t* cr, Color c) {
    cairo_set_source_rgba(cr, c.R() / 255.0, c.G() / 255.0, c.B() / 255.0, c.A() / 255.0);
}

}  // namespace

void SelectFont(cairo_t* cr, const Font& font) {
    cairo_select_font_face(cr, font.Name.c_str(), CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, PointsToPixels(font.Size));
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

// ---------------------------------------------------------------- Bitmap

Bitmap::Bitmap(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Bitmap::~Bitmap() = default;

std::shared_ptr<Bitmap> Bitmap::Create(int width, int height) {
    try {
        cairo_surface_t* s = NewSurface(width, height);
        if (!s) return nullptr;
        auto impl = std::make_unique<Impl>();
        impl->surface = s;
        return std::shared_ptr<Bitmap>(new Bitmap(std::move(impl)));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

std::shared_ptr<Bitmap> Bitmap::LoadPng(const std::string& path) {
    try {
        // Only a regular file is read (a FIFO or device of that name is never waited on).
        std::string bytes;
        if (ReadRegularFile(path, bytes, 0) != FileRead::Read) return nullptr;
        struct Source {
            const std::string& bytes;
            std::size_t at = 0;
        } source{bytes};
        auto read = [](void* closure, unsigned char* data, unsigned int length) {
            auto& src = *static_cast<Source*>(closure);
            if (src.bytes.size() - src.at < length) return CAIRO_STATUS_READ_ERROR;
            std::memcpy(data, src.bytes.data() + src.at, length);
            src.at += length;
            return CAIRO_STATUS_SUCCESS;
        };
        cairo_surface_t* png = cairo_image_surface_create_from_png_stream(read, &source);
        if (cairo_surface_status(png) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(png);
            return nullptr;
        }
        auto bitmap = Create(cairo_image_surface_get_width(png), cairo_image_surface_get_height(png));
        if (bitmap) {
            cairo_t* cr = cairo_create(bitmap->impl_->surface);
            cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
            cairo_set_source_surface(cr, png, 0, 0);
            cairo_paint(cr);
            cairo_destroy(cr);
            cairo_surface_flush(bitmap->impl_->surface);
        }
        cairo_surface_destroy(png);
        return bitmap;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

std::shared_ptr<Bitmap> Bitmap::Clone() const {
    auto copy = Create(Width(), Height());
    if (!copy) return nullptr;
    cairo_surface_flush(impl_->surface);
    cairo_surface_t* dst = copy->impl_->surface;
    cairo_surface_flush(dst);
    const auto bytes = static_cast<std::size_t>(Width()) * 4;
    for (int y = 0; y < Height(); ++y) std::memcpy(Row(dst, y), Row(impl_->surface, y), bytes);
    cairo_surface_mark_dirty(dst);
    return copy;
}

int Bitmap::Width() const { return cairo_image_surface_get_width(impl_->surface); }
int Bitmap::Height() const { return cairo_image_surface_get_height(impl_->surface); }

Color Bitmap::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) return Color{0};
    cairo_surface_flush(impl_->surface);
    return Unpremultiply(Row(impl_->surface, y)[x]);
}

void Bitmap::MakeTransparent(Color color) {
    cairo_surface_flush(impl_->surface);
    for (int y = 0; y < Height(); ++y) {
        std::uint32_t* row = Row(impl_->surface, y);
        for (int x = 0; x < Width(); ++x)
            if (Unpremultiply(row[x]) == color) row[x] = 0;
    }
    cairo_surface_mark_dirty(impl_->surface);
}

bool Bitmap::SavePng(const std::string& path) const {
    cairo_surface_flush(impl_->surface);
    return cairo_surface_write_to_png(impl_->surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

// ---------------------------------------------------------------- Graphics

struct Graphics::Impl {
    std::shared_ptr<Bitmap> bitmap;
    cairo_t* cr = nullptr;
    ~Impl() {
        if (cr) cairo_destroy(cr);
    }
};

Graphics::Graphics(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Graphics::~Graphics() {
    if (impl_ && impl_->cr) cairo_surface_flush(impl_->bitmap->impl().surface);
}

std::unique_ptr<Graphics> Graphics::FromImage(const std::shared_ptr<Bitmap>& bitmap) {
    if (!bitmap) return nullptr;
    try {
        auto impl = std::make_unique<Impl>();
        impl->bitmap = bitmap;
        impl->cr = cairo_create(bitmap->impl().surface);
        if (cairo_status(impl->cr) != CAIRO_STATUS_SUCCESS) return nullptr;
        cairo_set_antialias(impl->cr, CAIRO_ANTIALIAS_NONE);
        return std::unique_ptr<Graphics>(new Graphics(std::move(impl)));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void Graphics::FillRectangle(Color color, int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) return;
    cairo_t* cr = impl_->cr;
    SetSource(cr, color);
    cairo_rectangle(cr, x, y, width, height);
    cairo_fill(cr);
}

void Graphics::DrawCurve(const Pen& pen, std::span<const Point> points, double tension) {
    const std::size_t n = points.size();
    if (n < 2) return;
    cairo_t* cr = impl_->cr;
    const double k = tension / 3.0;
    // Pixel centres lie half a pixel inside the integer grid.
    auto px = [&](std::size_t i) { return points[i].X + 0.5; };
    auto py = [&](std::size_t i) { return points[i].Y + 0.5; };
    cairo_new_path(cr);
    cairo_move_to(cr, px(0), py(0));
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const std::size_t prev = i == 0 ? 0 : i - 1;
        const std::size_t next2 = i + 2 < n ? i + 2 : n - 1;
        const double c1x = px(i) + k * (px(i + 1) - px(prev));
        const double c1y = py(i) + k * (py(i + 1) - py(prev));
        const double c2x = px(i + 1) - k * (px(next2) - px(i));
        const double c2y = py(i + 1) - k * (py(next2) - py(i));
        cairo_curve_to(cr, c1x, c1y, c2x, c2y, px(i + 1), py(i + 1));
    }
    SetSource(cr, pen.color);
    cairo_set_line_width(cr, pen.width > 0 ? pen.width : 1.0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

SizeF Graphics::MeasureString(const std::string& text, const Font& font) const {
    cairo_t* cr = impl_->cr;
    cairo_save(cr);
    SelectFont(cr, font);
    cairo_text_extents_t te;
    cairo_text_extents(cr, text.c_str(), &te);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    cairo_restore(cr);
    return SizeF{te.x_advance, fe.height};
}

void Graphics::DrawString(const std::string& text, const Font& font, Color color, double x, double y) {
    cairo_t* cr = impl_->cr;
    cairo_save(cr);
    SelectFont(cr, font);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    SetSource(cr, color);
    cairo_move_to(cr, x, y + fe.ascent);
    cairo_show_text(cr, text.c_str());
    cairo_restore(cr);
}

}  // namespace korva::drawing
