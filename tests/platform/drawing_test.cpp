#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/drawing/Bitmap.h"
#include "support/fifo_guard.h"
#include "support/utils_fixture.h"

namespace korva::drawing {
namespace {

std::shared_ptr<Bitmap> WhiteBitmap(int w, int h) {
    auto bmp = Bitmap::Create(w, h);
    EXPECT_TRUE(bmp);
    auto g = Graphics::FromImage(bmp);
    g->FillRectangle(colors::White, 0, 0, w, h);
    return bmp;
}

TEST(Bitmap, RefusesSizesItCannotHold) {
    struct Case {
        int w, h;
    };
    for (const Case c : {Case{0, 10}, Case{10, 0}, Case{-5, 5}, Case{5, -1}, Case{Bitmap::kMaxSide + 1, 1},
                         Case{1, Bitmap::kMaxSide + 1}, Case{20000, 20000}}) {
        EXPECT_EQ(Bitmap::Create(c.w, c.h), nullptr) << c.w << " x " << c.h;
    }
    auto ok = Bitmap::Create(Bitmap::kMaxSide, 1);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->Width(), Bitmap::kMaxSide);
    EXPECT_EQ(Graphics::FromImage(nullptr), nullptr);
}

TEST(Bitmap, StartsTransparentAndFillsRectangles) {
    auto bmp = Bitmap::Create(8, 6);
    ASSERT_TRUE(bmp);
    EXPECT_EQ(bmp->GetPixel(3, 3).A(), 0);
    auto g = Graphics::FromImage(bmp);
    g->FillRectangle(colors::Blue, 2, 1, 3, 2);  // pixels x 2..4, y 1..2
    EXPECT_EQ(bmp->GetPixel(2, 1), colors::Blue);
    EXPECT_EQ(bmp->GetPixel(4, 2), colors::Blue);
    EXPECT_EQ(bmp->GetPixel(5, 2).A(), 0);
    EXPECT_EQ(bmp->GetPixel(2, 3).A(), 0);
    EXPECT_EQ(bmp->GetPixel(-1, 0).A(), 0);  // outside
}

TEST(Bitmap, MakeTransparentRemovesOnlyThatColour) {
    auto bmp = WhiteBitmap(10, 10);
    auto g = Graphics::FromImage(bmp);
    g->FillRectangle(colors::Red, 0, 0, 4, 4);
    bmp->MakeTransparent(colors::White);
    EXPECT_EQ(bmp->GetPixel(1, 1), colors::Red);
    EXPECT_EQ(bmp->GetPixel(7, 7).A(), 0);
}

TEST(Graphics, CardinalSplinePassesThroughItsPointsInThePenColour) {
    auto bmp = WhiteBitmap(120, 80);
    auto g = Graphics::FromImage(bmp);
    const std::vector<Point> pts{{10, 50}, {40, 20}, {70, 60}, {100, 30}};
    g->DrawCurve(Pen{colors::Red, 2.0}, pts);
    for (const Point& p : pts) EXPECT_EQ(bmp->GetPixel(p.X, p.Y), colors::Red) << p.X << "," << p.Y;
    // First segment: control points P0 + (P1 - P0)/6 and P1 - (P2 - P0)/6 (tension 0.5); its
    // Bezier midpoint (23.1, 32.5) lies 3 px off the chord, so a straight or wrongly tensioned
    // segment misses it.
    EXPECT_EQ(bmp->GetPixel(23, 32), colors::Red);
    EXPECT_EQ(bmp->GetPixel(60, 10), colors::White);

    auto straight = WhiteBitmap(120, 80);
    Graphics::FromImage(straight)->DrawCurve(Pen{colors::Red, 2.0}, pts, 0.0);
    EXPECT_EQ(straight->GetPixel(25, 35), colors::Red);  // on the chord
    EXPECT_EQ(straight->GetPixel(23, 32), colors::White);
}

TEST(Graphics, SplineOfFewerThanTwoPointsDrawsNothing) {
    auto bmp = WhiteBitmap(20, 20);
    auto g = Graphics::FromImage(bmp);
    const std::vector<Point> one{{5, 5}};
    g->DrawCurve(Pen{colors::Red, 2.0}, one);
    g->DrawCurve(Pen{colors::Red, 2.0}, {});
    EXPECT_EQ(bmp->GetPixel(5, 5), colors::White);
}

TEST(Graphics, TextMeasureGrowsWithTheTextAndDrawsInItsColour) {
    auto bmp = WhiteBitmap(200, 40);
    auto g = Graphics::FromImage(bmp);
    const Font font;  // "Arial" 8
    const SizeF empty = g->MeasureString("", font);
    const SizeF one = g->MeasureString("W", font);
    const SizeF word = g->MeasureString("Wellbore", font);
    const SizeF label = g->MeasureString("Wellbore storage 1E-3", font);
    EXPECT_EQ(empty.Width, 0.0);
    EXPECT_GT(one.Width, 0.0);
    EXPECT_GT(word.Width, one.Width);
    EXPECT_GT(label.Width, word.Width);
    EXPECT_EQ(one.Height, label.Height);
    EXPECT_GT(one.Height, 8.0);  // 8 pt is about 10.7 px; a line is a little more
    EXPECT_LT(one.Height, 16.0);
    EXPECT_GT(g->MeasureString("W", Font{"Arial", 16.0}).Width, one.Width * 1.8);

    g->DrawString("Wellbore", font, colors::Blue, 4, 4);
    int blue = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x) {
            const Color c = bmp->GetPixel(x, y);
            if (c.B() > 200 && c.R() < 60) {
                ++blue;
                EXPECT_GE(x, 4);
                EXPECT_LT(x, 4 + word.Width + 1);
                EXPECT_GE(y, 4);
                EXPECT_LT(y, 4 + word.Height + 1);
            }
        }
    EXPECT_GT(blue, 10);
}

// What is drawn on a bitmap before anything needs its pixels is kept and drawn onto them when
// they are made: the same pixels as drawing on them directly, and a copy taken meanwhile is a
// copy of the drawing so far. Until then the bitmap holds no pixels (the overlay of a large plot
// window costs its curves, not its size).
TEST(Bitmap, DrawingBeforeThePixelsAreNeededGivesTheSamePixels) {
    const std::vector<Point> curve{{3, 40}, {30, 12}, {60, 35}, {95, 8}};
    auto draw = [&](Graphics& g, bool last) {
        g.FillRectangle(colors::Transparent, 0, 0, 100, 50);
        g.DrawCurve(Pen{colors::Red, 2.0}, curve);
        g.FillRectangle(colors::White, 40, 20, 30, 12);
        g.DrawString("CDe2S=1E4", Font{}, colors::Blue, 41, 20);
        if (last) g.DrawCurve(Pen{colors::Black, 2.8}, std::vector<Point>{{0, 0}, {99, 49}});
    };
    auto direct = Bitmap::Create(100, 50);
    ASSERT_EQ(direct->GetPixel(0, 0).A(), 0);  // its pixels exist from here on
    draw(*Graphics::FromImage(direct), true);

    auto kept = Bitmap::Create(100, 50);
    auto g = Graphics::FromImage(kept);
    draw(*g, false);
    auto copy = kept->Clone();
    g->DrawCurve(Pen{colors::Black, 2.8}, std::vector<Point>{{0, 0}, {99, 49}});
    kept->MakeTransparent(colors::Transparent);

    int drawn = 0, differ = 0;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x) {
            ASSERT_EQ(kept->GetPixel(x, y), direct->GetPixel(x, y)) << x << "," << y;
            drawn += direct->GetPixel(x, y).A() != 0;
            differ += copy->GetPixel(x, y) != direct->GetPixel(x, y);
        }
    EXPECT_GT(drawn, 300);
    EXPECT_GT(differ, 50);                        // the copy lacks the last curve
    EXPECT_EQ(copy->GetPixel(60, 35), colors::Red);  // and has what was drawn before it
}

// Heap in use by this process (0 where the allocator does not say, as under a sanitizer).
std::size_t HeapInUse() {
    const struct mallinfo2 m = ::mallinfo2();
    return m.uordblks + m.hblkhd;
}

TEST(Bitmap, ALargeBitmapOnlyDrawnOnAndCopiedHoldsNoPixels) {
    const std::size_t before = HeapInUse();
    auto bmp = Bitmap::Create(4000, 3000);  // 48 MB of pixels
    auto g = Graphics::FromImage(bmp);
    g->FillRectangle(colors::Transparent, 0, 0, 4000, 3000);
    std::vector<Point> pts;
    for (int i = 0; i < 500; ++i) pts.push_back({i * 8, 2900 - i * 5});
    g->DrawCurve(Pen{colors::Red, 2.0}, pts);
    g->DrawString("label", Font{}, colors::Red, 100, 100);
    bmp->MakeTransparent(colors::Transparent);
    auto copy = bmp->Clone();
    EXPECT_LT(HeapInUse() - std::min(before, HeapInUse()), std::size_t{1} << 20);
    EXPECT_EQ(copy->GetPixel(pts[100].X, pts[100].Y), colors::Red);  // the pixels come when read
}

TEST(Bitmap, SavesAndReadsBackPng) {
    auto bmp = WhiteBitmap(6, 4);
    Graphics::FromImage(bmp)->FillRectangle(colors::Blue, 1, 1, 2, 2);
    const korva::test::UtilsTempFolder scratch;
    const std::string path = (scratch.Path() / "korva_bitmap_roundtrip.png").string();
    ASSERT_TRUE(bmp->SavePng(path));
    auto back = Bitmap::LoadPng(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Width(), 6);
    EXPECT_EQ(back->GetPixel(1, 1), colors::Blue);
    EXPECT_EQ(back->GetPixel(4, 3), colors::White);
    EXPECT_FALSE(bmp->SavePng("/nonexistent-folder/x.png"));
    EXPECT_EQ(Bitmap::LoadPng("/nonexistent-folder/x.png"), nullptr);
    // Only a regular file is read: a FIFO is not waited on, a cut file is refused.
    korva::test::FifoGuard fifo(scratch.Path() / "fifo.png");
    EXPECT_EQ(Bitmap::LoadPng(fifo.Path().string()), nullptr);
    EXPECT_FALSE(fifo.HadToUnblock());
    std::filesystem::resize_file(path, 40);
    EXPECT_EQ(Bitmap::LoadPng(path), nullptr);
}

// A picture is written only as a new name or over a regular file (a FIFO is never waited on), and
// only whole: a write that fails part way leaves the old picture as it was and nothing beside it.
// A symbolic link keeps pointing at the picture, and a private picture stays private.
TEST(Bitmap, SavesPngOnlyToAFileAndOnlyWhole) {
    const korva::test::UtilsTempFolder scratch;
    auto listing = [&] {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(scratch.Path())) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    auto bytes = [](const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    auto small = WhiteBitmap(6, 4);

    korva::test::FifoGuard fifo(scratch.Path() / "fifo.png");
    ASSERT_TRUE(fifo.Made());
    std::filesystem::create_directory(scratch.Path() / "folder.png");
    for (const char* name : {"fifo.png", "folder.png"}) {
        SCOPED_TRACE(name);
        std::string why;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(small->SavePng((scratch.Path() / name).string(), &why));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        EXPECT_NE(why.find("not a regular file"), std::string::npos) << why;
    }
    EXPECT_FALSE(fifo.HadToUnblock());
    EXPECT_TRUE(std::filesystem::is_fifo(fifo.Path()));

    // A good picture, then a larger one (noise compresses badly) under a file-size limit.
    const auto good = scratch.Path() / "plot.png";
    ASSERT_TRUE(small->SavePng(good.string()));
    const std::string before = bytes(good);
    auto noisy = Bitmap::Create(64, 64);
    auto g = Graphics::FromImage(noisy);
    std::uint32_t seed = 12345;
    auto next = [&seed] { return static_cast<std::uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24); };
    for (int i = 0; i < 64 * 64; ++i) g->FillRectangle(Color::FromArgb(255, next(), next(), next()), i % 64, i / 64, 1, 1);
    const auto names = listing();
    {
        struct rlimit old {};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
        auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead
        struct rlimit limit = old;
        limit.rlim_cur = 1024;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
        std::string why;
        const bool written = noisy->SavePng(good.string(), &why);
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_FALSE(written);
        EXPECT_FALSE(why.empty());
    }
    EXPECT_EQ(bytes(good), before);
    EXPECT_EQ(listing(), names);
    ASSERT_TRUE(Bitmap::LoadPng(good.string()));

    // Through a link to a private picture: the link stays, its target gets the picture, privately.
    std::filesystem::permissions(good, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    const auto link = scratch.Path() / "link.png";
    std::filesystem::create_symlink(good, link);
    ASSERT_TRUE(noisy->SavePng(link.string()));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    auto back = Bitmap::LoadPng(good.string());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Width(), 64);
    EXPECT_EQ(std::filesystem::status(good).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// A link whose picture is not there yet gets it made where it leads, and stays a link; a link
// that leads nowhere a file can be made, and a picture its owner made read-only (to everyone,
// the superuser included), are refused and left as they were.
TEST(Bitmap, SavesPngThroughADanglingLinkAndNeverOverAReadOnlyPicture) {
    namespace fs = std::filesystem;
    const korva::test::UtilsTempFolder scratch;
    auto picture = WhiteBitmap(6, 4);
    struct Case {
        const char* what;
        fs::path to;  // where the link leads, relative to the scratch folder or absolute
        const char* made;  // the file the picture goes to, relative to the scratch folder; null: refused
    };
    fs::create_directory(scratch.Path() / "plots");
    const Case cases[] = {
        {"relative link", "new.png", "new.png"},
        {"link into a folder", "plots/new.png", "plots/new.png"},
        {"absolute link", scratch.Path() / "abs.png", "abs.png"},
        {"link into no folder", "missing/new.png", nullptr},
        {"link to itself", "self.png", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path link = scratch.Path() / (std::string(c.what) == "link to itself" ? "self.png" : "link.png");
        fs::remove(link);
        fs::create_symlink(c.to, link);
        std::string why;
        const bool written = picture->SavePng(link.string(), &why);
        ASSERT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(fs::read_symlink(link), c.to);
        if (c.made) {
            EXPECT_TRUE(written) << why;
            auto back = Bitmap::LoadPng((scratch.Path() / c.made).string());
            ASSERT_TRUE(back);
            EXPECT_EQ(back->Width(), 6);
        } else {
            EXPECT_FALSE(written);
            EXPECT_FALSE(why.empty());
        }
        fs::remove(link);
    }
    EXPECT_FALSE(fs::exists(scratch.Path() / "missing"));

    // A read-only picture, named or through a link.
    const fs::path kept = scratch.Path() / "kept.png", toKept = scratch.Path() / "to-kept.png";
    ASSERT_TRUE(WhiteBitmap(3, 3)->SavePng(kept.string()));
    fs::create_symlink("kept.png", toKept);
    const auto readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(kept, readOnly);
    for (const fs::path& name : {kept, toKept}) {
        std::string why;
        EXPECT_FALSE(picture->SavePng(name.string(), &why)) << name;
        EXPECT_FALSE(why.empty());
        auto back = Bitmap::LoadPng(kept.string());
        ASSERT_TRUE(back);
        EXPECT_EQ(back->Width(), 3);
        EXPECT_EQ(fs::status(kept).permissions() & fs::perms::all, readOnly);
    }
    EXPECT_TRUE(fs::is_symlink(toKept));
}

// Every pixel comes back from the file as it was, text's anti-aliased edges included; an opaque
// bitmap is stored as RGB, one with any transparency as RGBA. A picture of a plot's size is
// deflated in pieces of rows: what lies across their edges comes back too, and the same picture
// gives the same file.
TEST(Bitmap, SavedPngKeepsEveryPixel) {
    struct Case {
        bool bOpaque;
        int width, height;
        int colourType;  // of the file's IHDR
    } cases[] = {{true, 37, 23, 2}, {false, 37, 23, 6}, {true, 900, 700, 2}, {false, 901, 699, 6}};
    const korva::test::UtilsTempFolder scratch;
    auto bytes = [](const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.bOpaque ? "opaque " : "with transparency ") + std::to_string(c.width) + " x " +
                     std::to_string(c.height));
        auto bmp = c.bOpaque ? WhiteBitmap(c.width, c.height) : Bitmap::Create(c.width, c.height);
        auto g = Graphics::FromImage(bmp);
        g->FillRectangle(colors::Blue, 2, 2, 9, 5);
        g->FillRectangle(Color::FromArgb(128, 255, 0, 0), 14, 3, 6, 6);  // half transparent red
        g->DrawString("Ag", Font{}, colors::Black, 20, 8);
        // Larger: blocks and text all the way down, noise here and there.
        std::uint32_t seed = 7;
        auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
        for (int y = 30; c.height > 100 && y < c.height - 20; y += 13) {
            const int x = static_cast<int>(next() % static_cast<std::uint32_t>(c.width - 60));
            g->FillRectangle(Color::FromArgb(static_cast<int>(64 + next() % 192), static_cast<int>(next() % 256),
                                             static_cast<int>(next() % 256), static_cast<int>(next() % 256)),
                             x, y, 40, 9);
            g->DrawString("k = " + std::to_string(y), Font{}, colors::Black, c.width - x - 50, y);
            for (int k = 0; k < 30; ++k)
                g->FillRectangle(Color::FromArgb(255, static_cast<int>(next() % 256), 0, 90),
                                 static_cast<int>(next() % static_cast<std::uint32_t>(c.width)), y + 3, 1, 1);
        }
        const std::string path = (scratch.Path() / "pixels.png").string();
        ASSERT_TRUE(bmp->SavePng(path));
        std::ifstream in(path, std::ios::binary);
        char head[26] = {};
        in.read(head, sizeof head);
        EXPECT_EQ(head[25], c.colourType);
        auto back = Bitmap::LoadPng(path);
        ASSERT_TRUE(back);
        ASSERT_EQ(back->Width(), c.width);
        ASSERT_EQ(back->Height(), c.height);
        int differ = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) differ += !(back->GetPixel(x, y) == bmp->GetPixel(x, y));
        EXPECT_EQ(differ, 0);
        const std::string again = (scratch.Path() / "again.png").string();
        ASSERT_TRUE(bmp->SavePng(again));
        EXPECT_EQ(bytes(again), bytes(path));
    }
}

}  // namespace
}  // namespace korva::drawing
