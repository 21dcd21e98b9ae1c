// PNG files of the bitmaps, written through libpng: the pixels Cairo's own writer gives (8-bit
// RGB when every pixel is opaque, else RGBA without premultiplication; a white background
// chunk), rows unfiltered and a fast deflate level. Plots are mostly flat colour: adaptive
// filtering and the default level cost several times the drawing and save a few per cent.
#include <png.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/drawing/cairo_bitmap.h"
#include "support/regular_file.h"

namespace korva::drawing {

namespace {

constexpr int kDeflateLevel = 3;

struct PngJob {
    const unsigned char* data;  // Cairo's premultiplied ARGB in native-endian words
    int width, height, stride;
    bool bOpaque;
    png_bytep row;  // one converted row
};

void ConvertRow(const PngJob& j, int y) {
    const unsigned char* src = j.data + static_cast<std::ptrdiff_t>(y) * j.stride;
    png_bytep out = j.row;
    for (int x = 0; x < j.width; ++x) {
        std::uint32_t p;
        std::memcpy(&p, src + 4 * x, sizeof p);
        const std::uint32_t a = p >> 24, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        if (j.bOpaque) {
            *out++ = static_cast<png_byte>(r);
            *out++ = static_cast<png_byte>(g);
            *out++ = static_cast<png_byte>(b);
        } else if (a == 0) {
            out[0] = out[1] = out[2] = out[3] = 0;
            out += 4;
        } else {
            *out++ = static_cast<png_byte>((r * 255 + a / 2) / a);
            *out++ = static_cast<png_byte>((g * 255 + a / 2) / a);
            *out++ = static_cast<png_byte>((b * 255 + a / 2) / a);
            *out++ = static_cast<png_byte>(a);
        }
    }
}

void WriteImage(png_structp png, png_infop info, const PngJob& j) {
    png_set_IHDR(png, info, static_cast<png_uint_32>(j.width), static_cast<png_uint_32>(j.height), 8,
                 j.bOpaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color_16 white{};
    white.red = white.green = white.blue = white.gray = 255;
    png_set_bKGD(png, info, &white);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, kDeflateLevel);
    png_write_info(png, info);
    for (int y = 0; y < j.height; ++y) {
        ConvertRow(j, y);
        png_write_row(png, j.row);
    }
    png_write_end(png, info);
}

// libpng reports its errors by longjmp to here; nothing of this frame changes after setjmp.
bool Guarded(png_structp png, png_infop info, const PngJob& j) {
    if (setjmp(png_jmpbuf(png))) return false;
    WriteImage(png, info, j);
    return true;
}

void IgnoreWarning(png_structp, png_const_charp) {}

// The descriptor the file goes to; the error of the write that failed.
struct Sink {
    int fd;
    int err = 0;
};

void Put(png_structp png, png_bytep data, png_size_t length) {
    auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
    if (WriteAll(sink->fd, data, length)) return;
    sink->err = errno;
    png_error(png, "write failed");
}

}  // namespace

bool WritePng(cairo_surface_t* s, int fd) {
    if (!s || cairo_surface_get_type(s) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(s) != CAIRO_FORMAT_ARGB32)
        return false;
    cairo_surface_flush(s);
    PngJob j{cairo_image_surface_get_data(s), cairo_image_surface_get_width(s), cairo_image_surface_get_height(s),
             cairo_image_surface_get_stride(s), true, nullptr};
    if (!j.data || j.width <= 0 || j.height <= 0) return false;
    for (int y = 0; y < j.height && j.bOpaque; ++y) {
        const unsigned char* src = j.data + static_cast<std::ptrdiff_t>(y) * j.stride;
        for (int x = 0; x < j.width; ++x) {
            std::uint32_t p;
            std::memcpy(&p, src + 4 * x, sizeof p);
            if ((p >> 24) != 0xFF) {
                j.bOpaque = false;
                break;
            }
        }
    }
    std::vector<png_byte> row(static_cast<std::size_t>(j.width) * (j.bOpaque ? 3 : 4));
    j.row = row.data();

    Sink sink{fd};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, IgnoreWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    if (info) {
        png_set_write_fn(png, &sink, Put, nullptr);
        ok = Guarded(png, info, j);
    }
    png_destroy_write_struct(&png, info ? &info : nullptr);
    if (!ok && sink.err) errno = sink.err;
    return ok;
}

}  // namespace korva::drawing
