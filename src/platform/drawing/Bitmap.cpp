#include "platform/drawing/Bitmap.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <variant>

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

namespace {

// Cairo draws one operation on a context over pixels: shapes without anti-aliasing, text with
// the font's grey anti-aliasing.
void Apply(cairo_t* cr, const FillOp& op) {
    if (op.width <= 0 || op.height <= 0) return;
    SetSource(cr, op.color);
    cairo_rectangle(cr, op.x, op.y, op.width, op.height);
    cairo_fill(cr);
}

void Apply(cairo_t* cr, const CurveOp& op) {
    const std::size_t n = op.points.size();
    if (n < 2) return;
    const double k = op.tension / 3.0;
    // Pixel centres lie half a pixel inside the integer grid.
    auto px = [&](std::size_t i) { return op.points[i].X + 0.5; };
    auto py = [&](std::size_t i) { return op.points[i].Y + 0.5; };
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
    SetSource(cr, op.pen.color);
    cairo_set_line_width(cr, op.pen.width > 0 ? op.pen.width : 1.0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void Apply(cairo_t* cr, const TextOp& op) {
    cairo_save(cr);
    SelectFont(cr, op.font);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    SetSource(cr, op.color);
    cairo_move_to(cr, op.x, op.y + fe.ascent);
    cairo_show_text(cr, op.text.c_str());
    cairo_restore(cr);
}

void ApplyAll(cairo_surface_t* s, const DrawOp* ops, std::size_t n) {
    cairo_t* cr = cairo_create(s);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    for (std::size_t i = 0; i < n; ++i) std::visit([cr](const auto& op) { Apply(cr, op); }, ops[i]);
    cairo_destroy(cr);
    cairo_surface_flush(s);
}

std::size_t OpBytes(const DrawOp& op) {
    if (const auto* c = std::get_if<CurveOp>(&op)) return sizeof(DrawOp) + c->points.size() * sizeof(Point);
    if (const auto* t = std::get_if<TextOp>(&op)) return sizeof(DrawOp) + t->text.size();
    return sizeof(DrawOp);
}

}  // namespace

cairo_surface_t* Bitmap::Impl::Pixels() {
    if (surface) return surface;
    surface = NewSurface(width, height);
    if (!surface) return nullptr;
    ApplyAll(surface, ops->data(), ops->size());
    ops = std::make_shared<std::vector<DrawOp>>();
    opBytes = 0;
    return surface;
}

void Bitmap::Impl::Draw(DrawOp op) {
    if (!surface) {
        if (ops.use_count() > 1) ops = std::make_shared<std::vector<DrawOp>>(*ops);  // a copy shares them
        opBytes += OpBytes(op);
        ops->push_back(std::move(op));
        // kept drawing never takes more room than the pixels would
        if (opBytes > static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) Pixels();
        return;
    }
    ApplyAll(surface, &op, 1);
}

// ---------------------------------------------------------------- Bitmap

Bitmap::Bitmap(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Bitmap::~Bitmap() = default;

std::shared_ptr<Bitmap> Bitmap::Create(int width, int height) {
    try {
        if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return nullptr;
        if (static_cast<long long>(width) * height > kMaxPixels) return nullptr;
        auto impl = std::make_unique<Impl>();
        impl->width = width;
        impl->height = height;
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
        cairo_surface_t* pixels = bitmap ? bitmap->impl_->Pixels() : nullptr;
        if (pixels) {
            cairo_t* cr = cairo_create(pixels);
            cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
            cairo_set_source_surface(cr, png, 0, 0);
            cairo_paint(cr);
            cairo_destroy(cr);
            cairo_surface_flush(pixels);
        } else {
            bitmap.reset();
        }
        cairo_surface_destroy(png);
        return bitmap;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

std::shared_ptr<Bitmap> Bitmap::Clone() const {
    try {
        auto copy = Create(Width(), Height());
        if (!copy) return nullptr;
        if (!impl_->surface) {
            copy->impl_->ops = impl_->ops;
            copy->impl_->opBytes = impl_->opBytes;
            return copy;
        }
        cairo_surface_t* dst = copy->impl_->Pixels();
        if (!dst) return nullptr;
        cairo_surface_flush(impl_->surface);
        const auto bytes = static_cast<std::size_t>(Width()) * 4;
        for (int y = 0; y < Height(); ++y) std::memcpy(Row(dst, y), Row(impl_->surface, y), bytes);
        cairo_surface_mark_dirty(dst);
        return copy;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

int Bitmap::Width() const { return impl_->width; }
int Bitmap::Height() const { return impl_->height; }

Color Bitmap::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) return Color{0};
    cairo_surface_t* s = impl_->Pixels();
    if (!s) return Color{0};
    cairo_surface_flush(s);
    return Unpremultiply(Row(s, y)[x]);
}

void Bitmap::MakeTransparent(Color color) {
    // A fully transparent colour is one no pixel can have but as transparent already.
    if (color.A() == 0) return;
    cairo_surface_t* s = impl_->Pixels();
    if (!s) return;
    cairo_surface_flush(s);
    for (int y = 0; y < Height(); ++y) {
        std::uint32_t* row = Row(s, y);
        for (int x = 0; x < Width(); ++x)
            if (Unpremultiply(row[x]) == color) row[x] = 0;
    }
    cairo_surface_mark_dirty(s);
}

bool Bitmap::SavePng(const std::string& path, std::string* problem) const {
    cairo_surface_t* s = impl_->Pixels();
    if (!s) {
        if (problem) *problem = "the picture has no pixels";
        return false;
    }
    return WriteFileInPlace(path, [s](int fd) { return WritePng(s, fd); }, problem);
}

// ---------------------------------------------------------------- Graphics

struct Graphics::Impl {
    std::shared_ptr<Bitmap> bitmap;
};

Graphics::Graphics(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Graphics::~Graphics() = default;

std::unique_ptr<Graphics> Graphics::FromImage(const std::shared_ptr<Bitmap>& bitmap) {
    if (!bitmap) return nullptr;
    try {
        auto impl = std::make_unique<Impl>();
        impl->bitmap = bitmap;
        return std::unique_ptr<Graphics>(new Graphics(std::move(impl)));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void Graphics::FillRectangle(Color color, int x, int y, int width, int height) {
    if (width <= 0 || height <= 0 || color.A() == 0) return;  // a transparent colour changes nothing
    impl_->bitmap->impl().Draw(FillOp{color, x, y, width, height});
}

void Graphics::DrawCurve(const Pen& pen, std::span<const Point> points, double tension) {
    if (points.size() < 2) return;
    impl_->bitmap->impl().Draw(CurveOp{pen, std::vector<Point>(points.begin(), points.end()), tension});
}

SizeF Graphics::MeasureString(const std::string& text, const Font& font) const {
    // Text metrics do not depend on the pixels drawn on: measured on a scratch surface.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(s);
    SelectFont(cr, font);
    cairo_text_extents_t te;
    cairo_text_extents(cr, text.c_str(), &te);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    return SizeF{te.x_advance, fe.height};
}

void Graphics::DrawString(const std::string& text, const Font& font, Color color, double x, double y) {
    impl_->bitmap->impl().Draw(TextOp{text, font, color, x, y});
}

}  // namespace korva::drawing
