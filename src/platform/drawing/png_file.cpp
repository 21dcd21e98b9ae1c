// PNG files of the bitmaps: the pixels Cairo's own writer gives (8-bit RGB when every pixel is
// opaque, else RGBA without premultiplication; a white background chunk), rows unfiltered and a
// fast deflate level. Plots are mostly flat colour: adaptive filtering and the default level cost
// several times the drawing and save a few per cent.
//
// A large picture is deflated in a few pieces of rows at once, each a raw deflate stream primed
// with the rows before it and ended on a byte boundary, joined into one zlib stream. The pieces
// depend on the picture's size alone, so the file is the same whatever the machine.
#include <pthread.h>
#include <signal.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <exception>
#include <limits>
#include <thread>
#include <vector>

#include "platform/drawing/cairo_bitmap.h"
#include "support/regular_file.h"

namespace korva::drawing {

namespace {

constexpr int kDeflateLevel = 3;
constexpr std::size_t kPieceBytes = std::size_t{256} << 10;  // filtered rows a piece holds at least
constexpr std::size_t kMostPieces = 4;
constexpr std::size_t kWindow = std::size_t{32} << 10;  // what a piece is primed with
constexpr std::size_t kChunkBytes = std::size_t{64} << 10;  // data of one IDAT chunk at most

struct PngJob {
    const unsigned char* data;  // Cairo's premultiplied ARGB in native-endian words
    int width, height, stride;
    bool bOpaque;
    std::size_t RowBytes() const { return static_cast<std::size_t>(width) * (bOpaque ? 3 : 4); }
    std::size_t LineBytes() const { return 1 + RowBytes(); }  // with its filter byte
};

// Row y as PNG holds it: filter byte "none", then the pixels.
void ConvertRow(const PngJob& j, int y, unsigned char* out) {
    const unsigned char* src = j.data + static_cast<std::ptrdiff_t>(y) * j.stride;
    *out++ = 0;
    for (int x = 0; x < j.width; ++x) {
        std::uint32_t p;
        std::memcpy(&p, src + 4 * x, sizeof p);
        const std::uint32_t a = p >> 24, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        if (j.bOpaque) {
            *out++ = static_cast<unsigned char>(r);
            *out++ = static_cast<unsigned char>(g);
            *out++ = static_cast<unsigned char>(b);
        } else if (a == 0) {
            out[0] = out[1] = out[2] = out[3] = 0;
            out += 4;
        } else {
            *out++ = static_cast<unsigned char>((r * 255 + a / 2) / a);
            *out++ = static_cast<unsigned char>((g * 255 + a / 2) / a);
            *out++ = static_cast<unsigned char>((b * 255 + a / 2) / a);
            *out++ = static_cast<unsigned char>(a);
        }
    }
}

// Rows [first, last) deflated: a raw stream ending on a byte boundary (the last piece ends the
// stream), with the Adler-32 of its filtered rows.
struct Piece {
    int first = 0, last = 0;
    std::vector<unsigned char> deflated;
    uLong adler = 0;
    bool ok = false;
};

bool bDeflate(const PngJob& j, Piece& piece, bool bLast) {
    const std::size_t line = j.LineBytes();
    const int primed = piece.first == 0 ? 0 : std::min(piece.first, static_cast<int>((kWindow + line - 1) / line));
    std::vector<unsigned char> rows(static_cast<std::size_t>(piece.last - piece.first + primed) * line);
    for (int y = piece.first - primed; y < piece.last; ++y)
        ConvertRow(j, y, rows.data() + static_cast<std::size_t>(y - piece.first + primed) * line);
    const std::size_t lead = static_cast<std::size_t>(primed) * line;
    unsigned char* own = rows.data() + lead;
    const std::size_t size = rows.size() - lead;
    if (size > std::numeric_limits<uInt>::max() / 2) return false;
    piece.adler = adler32_z(adler32_z(0, nullptr, 0), own, size);

    z_stream z{};
    if (deflateInit2(&z, kDeflateLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    bool ok = true;
    if (lead > 0) {
        const std::size_t dictionary = std::min(lead, kWindow);
        ok = deflateSetDictionary(&z, own - dictionary, static_cast<uInt>(dictionary)) == Z_OK;
    }
    std::size_t produced = 0;
    piece.deflated.resize(deflateBound(&z, static_cast<uLong>(size)) + 64);
    z.next_in = own;
    z.avail_in = static_cast<uInt>(size);
    while (ok) {
        z.next_out = piece.deflated.data() + produced;
        z.avail_out = static_cast<uInt>(piece.deflated.size() - produced);
        const int r = deflate(&z, bLast ? Z_FINISH : Z_SYNC_FLUSH);
        produced = piece.deflated.size() - z.avail_out;
        ok = r != Z_STREAM_ERROR;
        // Done when the stream ended, or when a flush left room to spare.
        if (bLast ? r == Z_STREAM_END : z.avail_in == 0 && z.avail_out > 0) break;
        if (ok) piece.deflated.resize(piece.deflated.size() * 2);
    }
    piece.deflated.resize(produced);
    deflateEnd(&z);
    return ok;
}

// The pieces of a picture: by its size alone, at most kMostPieces.
std::vector<Piece> Pieces(const PngJob& j) {
    const std::size_t total = j.LineBytes() * static_cast<std::size_t>(j.height);
    const std::size_t n = std::clamp<std::size_t>(total / kPieceBytes, 1, std::min<std::size_t>(kMostPieces, static_cast<std::size_t>(j.height)));
    std::vector<Piece> pieces(n);
    for (std::size_t k = 0; k < n; ++k) {
        pieces[k].first = static_cast<int>(static_cast<std::size_t>(j.height) * k / n);
        pieces[k].last = static_cast<int>(static_cast<std::size_t>(j.height) * (k + 1) / n);
    }
    return pieces;
}

// Deflates every piece, on up to one thread for each beside this one; a thread that cannot be
// started leaves its pieces to the others. The helpers take no signal: the host's threads do.
void DeflatePieces(const PngJob& j, std::vector<Piece>& pieces) {
    std::atomic<std::size_t> next{0};
    auto work = [&]() noexcept {
        for (std::size_t k; (k = next.fetch_add(1)) < pieces.size();) {
            try {
                pieces[k].ok = bDeflate(j, pieces[k], k + 1 == pieces.size());
            } catch (const std::exception&) {
                pieces[k].ok = false;
            }
        }
    };
    std::vector<std::thread> helpers;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t wanted = std::min<std::size_t>(pieces.size(), cores) - 1;
    if (wanted > 0) {
        sigset_t all, old;
        sigfillset(&all);
        const bool bMasked = ::pthread_sigmask(SIG_SETMASK, &all, &old) == 0;
        try {
            helpers.reserve(wanted);
            for (std::size_t t = 0; t < wanted && bMasked; ++t) helpers.emplace_back(work);
        } catch (const std::exception&) {  // no thread (EAGAIN) or no memory for one
        }
        if (bMasked) ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
    }
    work();
    for (std::thread& t : helpers) t.join();
}

void PutU32(std::vector<unsigned char>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(v >> shift));
}

void PutChunk(std::vector<unsigned char>& out, const char type[4], const unsigned char* data, std::size_t size) {
    PutU32(out, static_cast<std::uint32_t>(size));
    const std::size_t at = out.size();
    out.insert(out.end(), type, type + 4);
    if (size > 0) out.insert(out.end(), data, data + size);
    PutU32(out, static_cast<std::uint32_t>(crc32_z(crc32_z(0, nullptr, 0), out.data() + at, size + 4)));
}

// The PNG file of the job, whole; false when it cannot be made.
bool bEncode(const PngJob& j, std::vector<unsigned char>& file) {
    std::vector<Piece> pieces = Pieces(j);
    DeflatePieces(j, pieces);
    // The zlib stream: header (32K window, the "fast" level flag), the pieces, the Adler-32.
    std::vector<unsigned char> stream{0x78, 0x5E};
    uLong adler = adler32_z(0, nullptr, 0);
    for (const Piece& p : pieces) {
        if (!p.ok) return false;
        stream.insert(stream.end(), p.deflated.begin(), p.deflated.end());
        const auto size = static_cast<z_off_t>(static_cast<std::size_t>(p.last - p.first) * j.LineBytes());
        adler = adler32_combine(adler, p.adler, size);
    }
    PutU32(stream, static_cast<std::uint32_t>(adler));

    static constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    file.assign(std::begin(kSignature), std::end(kSignature));
    std::vector<unsigned char> header;
    PutU32(header, static_cast<std::uint32_t>(j.width));
    PutU32(header, static_cast<std::uint32_t>(j.height));
    // 8 bits a sample, RGB or RGBA, deflate, adaptive filtering (each row says its filter), not interlaced
    header.insert(header.end(), {8, static_cast<unsigned char>(j.bOpaque ? 2 : 6), 0, 0, 0});
    PutChunk(file, "IHDR", header.data(), header.size());
    static constexpr unsigned char kWhite[] = {0, 0xFF, 0, 0xFF, 0, 0xFF};
    PutChunk(file, "bKGD", kWhite, sizeof kWhite);
    for (std::size_t at = 0; at < stream.size(); at += kChunkBytes)
        PutChunk(file, "IDAT", stream.data() + at, std::min(kChunkBytes, stream.size() - at));
    PutChunk(file, "IEND", nullptr, 0);
    return true;
}

}  // namespace

bool WritePng(cairo_surface_t* s, int fd) {
    if (!s || cairo_surface_get_type(s) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(s) != CAIRO_FORMAT_ARGB32)
        return false;
    cairo_surface_flush(s);
    PngJob j{cairo_image_surface_get_data(s), cairo_image_surface_get_width(s), cairo_image_surface_get_height(s),
             cairo_image_surface_get_stride(s), true};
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
    std::vector<unsigned char> file;
    try {
        if (!bEncode(j, file)) {
            errno = ENOMEM;
            return false;
        }
    } catch (const std::exception&) {
        errno = ENOMEM;
        return false;
    }
    return WriteAll(fd, file.data(), file.size());
}

}  // namespace korva::drawing
