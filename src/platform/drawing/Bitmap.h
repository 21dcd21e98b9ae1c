// Bitmaps and a drawing surface on them: what the type-curve overlay and the plot rendering need.
//
// Coordinates are pixels from the top-left corner. Shapes are drawn without anti-aliasing, so a
// stroke through an integer point colours that very pixel; text is anti-aliased.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace korva::drawing {

// A colour as 0xAARRGGBB.
struct Color {
    std::uint32_t argb = 0xFF000000u;

    static constexpr Color FromArgb(std::uint8_t a, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        return Color{(std::uint32_t{a} << 24) | (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b};
    }
    static constexpr Color FromRgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        return FromArgb(255, r, g, b);
    }
    constexpr std::uint8_t A() const { return static_cast<std::uint8_t>(argb >> 24); }
    constexpr std::uint8_t R() const { return static_cast<std::uint8_t>(argb >> 16); }
    constexpr std::uint8_t G() const { return static_cast<std::uint8_t>(argb >> 8); }
    constexpr std::uint8_t B() const { return static_cast<std::uint8_t>(argb); }
    constexpr bool operator==(const Color&) const = default;
};

namespace colors {
inline constexpr Color Black = Color::FromRgb(0, 0, 0);
inline constexpr Color White = Color::FromRgb(255, 255, 255);
inline constexpr Color Red = Color::FromRgb(255, 0, 0);
inline constexpr Color Blue = Color::FromRgb(0, 0, 255);
inline constexpr Color Transparent = Color::FromArgb(0, 255, 255, 255);
}  // namespace colors

struct Point {
    int X = 0;
    int Y = 0;
    constexpr bool operator==(const Point&) const = default;
};

struct SizeF {
    double Width = 0.0;
    double Height = 0.0;
};

struct Pen {
    Color color = colors::Black;
    double width = 1.0;
};

// Font size in points (1/72 inch) at 96 pixels per inch.
struct Font {
    std::string Name = "Arial";
    double Size = 8.0;
};

// The default tension of a cardinal spline.
inline constexpr double kDefaultTension = 0.5;

class Graphics;

// An ARGB bitmap. Create refuses a size of zero or less, or one beyond the limits below. Its pixels
// are made when something first needs them (a pixel read or changed, a copy of them, saving, the
// plot composing it); until then it keeps what was drawn on it, so a bitmap that is drawn on
// and only moved about costs its drawing, not its size. Pixels that cannot be allocated then
// read as transparent, and saving fails.
class Bitmap {
public:
    // Largest width or height accepted.
    static constexpr int kMaxSide = 32767;

    static std::shared_ptr<Bitmap> Create(int width, int height);
    // Reads a PNG file; nullptr when it cannot be read.
    static std::shared_ptr<Bitmap> LoadPng(const std::string& path);
    ~Bitmap();
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    // A copy with its own pixels (nullptr when memory runs out).
    std::shared_ptr<Bitmap> Clone() const;

    int Width() const;
    int Height() const;

    // Pixel colour (not premultiplied); outside the bitmap: fully transparent.
    Color GetPixel(int x, int y) const;
    // Every pixel of exactly this colour becomes fully transparent.
    void MakeTransparent(Color color);

    // Writes a PNG file: a new name or a regular file only, replaced whole once the picture is
    // written (a failed write leaves the old file). False, with the reason in `problem` when given.
    bool SavePng(const std::string& path, std::string* problem = nullptr) const;

    struct Impl;
    Impl& impl() const { return *impl_; }

private:
    explicit Bitmap(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// A drawing surface on one bitmap; it keeps the bitmap alive.
class Graphics {
public:
    // nullptr when the bitmap is missing or the surface cannot be made.
    static std::unique_ptr<Graphics> FromImage(const std::shared_ptr<Bitmap>& bitmap);
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    // Paints the rectangle with the colour over what is there (a transparent colour changes nothing).
    void FillRectangle(Color color, int x, int y, int width, int height);
    // Cardinal spline through the points: each segment is a cubic Bezier whose control points lie
    // at P[i] + t/3 (P[i+1] - P[i-1]) and P[i+1] - t/3 (P[i+2] - P[i]), the ends repeated.
    // Fewer than two points draw nothing.
    void DrawCurve(const Pen& pen, std::span<const Point> points, double tension = kDefaultTension);
    // Size of the text's box in pixels: its advance and the font's line height.
    SizeF MeasureString(const std::string& text, const Font& font) const;
    // Draws the text with the top-left corner of its box at (x, y).
    void DrawString(const std::string& text, const Font& font, Color color, double x, double y);

private:
    struct Impl;
    explicit Graphics(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace korva::drawing
