/*
 * Draws small pictures with rt::Canvas, runs filters over them and compares single pixels with
 * values worked out by hand. Filters change the surface they are given in place, so the tests draw
 * first, then filter canvas.surface(), then read back through pixel(). Pixels read as 0xAARRGGBB
 * with straight colour, which means a half transparent red still reads FF0000 in its colour bits.
 * Where rounding or blur makes an exact value too strict, a range or a comparison between two
 * pixels is used instead. The last two tests check the surface helpers beneath the canvas:
 * conversion to ARGB and creation without clearing.
 */
#include "runtime/Canvas.hpp"
#include "runtime/Filters.hpp"
#include "runtime/Log.hpp"
#include "runtime/TextLayout.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// The four helpers split a 0xAARRGGBB pixel and return int, so that differences and tolerances are
// computed in signed arithmetic.
int alphaOf(Uint32 p) { return static_cast<int>(p >> 24); }
int redOf(Uint32 p) { return static_cast<int>((p >> 16) & 0xFF); }
int greenOf(Uint32 p) { return static_cast<int>((p >> 8) & 0xFF); }
int blueOf(Uint32 p) { return static_cast<int>(p & 0xFF); }

// Creates the folder before returning the path, so that the caller can open the file at once; an
// existing folder is no error.
std::string outputPath(const std::string& name) {
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "cm-canvas";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

TEST(CanvasTest, RoundedRectangleHasSharpStraightEdgesAndSoftCorners) {
    rt::Canvas c(40, 30);
    // Columns 5 to 34 and rows 5 to 24 are covered: the far edges, 5 + 30 = 35 and 5 + 20 = 25,
    // are exclusive.
    c.fillRoundRect(5, 5, 30, 20, 10, -1, rt::Paint(0xFF0000));
    EXPECT_EQ(c.pixel(20, 15), 0xFFFF0000u);  // centre
    EXPECT_EQ(c.pixel(5, 15), 0xFFFF0000u);   // first column of the left edge
    EXPECT_EQ(c.pixel(4, 15), 0u);            // just outside it
    EXPECT_EQ(c.pixel(34, 15), 0xFFFF0000u);
    EXPECT_EQ(c.pixel(35, 15), 0u);
    EXPECT_EQ(c.pixel(5, 5), 0u) << "the corner is cut away";
    EXPECT_EQ(c.pixel(34, 24), 0u);
    // Along the corner arc the edge is anti-aliased: partial alpha, pure colour.
    int partial = 0;
    // This 5 x 5 block holds the top left corner. Pixels the arc crosses must differ from the fill
    // in alpha alone; a darkened red would mean premultiplied colour had leaked into the result.
    for (int y = 5; y < 10; ++y)
        for (int x = 5; x < 10; ++x) {
            const Uint32 p = c.pixel(x, y);
            if (alphaOf(p) > 0 && alphaOf(p) < 255) {
                ++partial;
                EXPECT_EQ(p & 0xFFFFFF, 0xFF0000u);
            }
        }
    EXPECT_GE(partial, 3);
}

TEST(CanvasTest, StrokeCoversTheOutlineOnly) {
    rt::Canvas c(40, 30);
    // The stroke is centred on the outline: a width of 2 around the top edge y = 5 fills rows 4
    // and 5 completely and leaves rows 2 and 7 empty.
    c.strokeRoundRect(5, 5, 30, 20, 8, -1, 2, rt::Paint(0x00FF00));
    EXPECT_EQ(alphaOf(c.pixel(20, 15)), 0);
    EXPECT_EQ(c.pixel(20, 4), 0xFF00FF00u);
    EXPECT_EQ(c.pixel(20, 5), 0xFF00FF00u);
    EXPECT_EQ(alphaOf(c.pixel(20, 7)), 0);
    EXPECT_EQ(alphaOf(c.pixel(20, 2)), 0);
}

TEST(CanvasTest, BlendingIsPremultipliedCorrect) {
    rt::Canvas c(4, 1);
    c.fillRect(0, 0, 4, 1, rt::Paint(0x0000FF));
    // Half red over opaque blue leaves half of each channel, 255 x 0.5 rounded to 0x80, and the
    // alpha stays full.
    c.fillRect(0, 0, 2, 1, rt::Paint(0xFF0000, 0.5));
    // Paint with zero alpha must leave the blue beneath it exactly as it was.
    c.fillRect(2, 0, 2, 1, rt::Paint(0xFF0000, 0.0));
    EXPECT_EQ(c.pixel(0, 0), 0xFF800080u);
    EXPECT_EQ(c.pixel(3, 0), 0xFF0000FFu);

    rt::Canvas clear(2, 1);
    clear.fillRect(0, 0, 2, 1, rt::Paint(0xFF0000, 0.5));
    // Over nothing, half red stays red at half alpha rather than darkening.
    EXPECT_EQ(clear.pixel(0, 0), 0x80FF0000u);
    // Half blue over half red: the alpha is 0.5 + 0.5 x 0.5 = 0.75, or 191. Red keeps 0.25 / 0.75
    // of the colour, or 85, and blue 0.5 / 0.75, or 170.
    clear.fillRect(0, 0, 2, 1, rt::Paint(0x0000FF, 0.5));
    const Uint32 p = clear.pixel(1, 0);
    EXPECT_NEAR(alphaOf(p), 191, 1);
    EXPECT_NEAR(redOf(p), 85, 1);
    EXPECT_NEAR(blueOf(p), 170, 1);
}

TEST(CanvasTest, LinearGradientsFollowTheirStopsAndAngle) {
    // An odd width puts the centre of pixel 50 at 50.5 / 101, exactly halfway, so mid grey can be
    // expected there. The end pixels are sampled half a pixel in, hence the small allowance.
    rt::Canvas h(101, 10);
    h.fillRect(0, 0, 101, 10, rt::LinearGradient::horizontal({{0, 0x000000, 1}, {1, 0xFFFFFF, 1}}));
    EXPECT_LE(redOf(h.pixel(0, 5)), 3);
    EXPECT_GE(redOf(h.pixel(100, 5)), 252);
    EXPECT_NEAR(redOf(h.pixel(50, 5)), 128, 2);
    // Brightness must never step back from left to right, which would show up a wrong rounding or
    // a stop taken out of order.
    for (int x = 1; x < 101; ++x) EXPECT_GE(redOf(h.pixel(x, 5)), redOf(h.pixel(x - 1, 5)));
    EXPECT_EQ(h.pixel(50, 0), h.pixel(50, 9)) << "constant across the gradient";

    // Vertical with alpha stops, and a middle stop.
    rt::Canvas v(10, 101);
    v.fillRoundRect(0, 0, 10, 101, 4, -1,
                    rt::LinearGradient::vertical({{0, 0xFF0000, 1}, {0.5, 0x00FF00, 1}, {1, 0x00FF00, 0}}));
    // Row 1 has its centre at 1.5 / 101, about 3% of the way to the middle stop, so red is near
    // 247. Row 50 is exactly on that stop, and at row 99 the alpha has dropped to about 8.
    EXPECT_GE(redOf(v.pixel(5, 1)), 240);
    EXPECT_EQ(v.pixel(5, 50) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(alphaOf(v.pixel(5, 50)), 255);
    EXPECT_LE(alphaOf(v.pixel(5, 99)), 10);

    // At 45 degrees on a square the gradient runs from the top left to the bottom right corner.
    // The other two corners lie equally far along it and so must match.
    rt::LinearGradient diagonal{45, {{0, 0x000000, 1}, {1, 0xFFFFFF, 1}}};
    rt::Canvas d(20, 20);
    d.fillRect(0, 0, 20, 20, diagonal);
    EXPECT_LT(redOf(d.pixel(0, 0)), 30);
    EXPECT_GT(redOf(d.pixel(19, 19)), 225);
    EXPECT_NEAR(redOf(d.pixel(19, 0)), redOf(d.pixel(0, 19)), 1);
}

TEST(CanvasTest, LinesCirclesAndPictures) {
    rt::Canvas c(20, 20);
    // A horizontal line of thickness 2 at y = 5 fills the pixel rows on both sides of that
    // coordinate, 4 and 5.
    c.drawLine(2, 5, 18, 5, 2, rt::Paint(0xFFFFFF));
    EXPECT_EQ(c.pixel(10, 4), 0xFFFFFFFFu);
    EXPECT_EQ(c.pixel(10, 5), 0xFFFFFFFFu);
    EXPECT_EQ(alphaOf(c.pixel(10, 7)), 0);

    // Row 19 has its centre 5.5 below the circle's centre and (5, 9) is farther still, so both lie
    // outside the radius of 4.
    c.fillCircle(10, 14, 4, rt::Paint(0x0000FF));
    EXPECT_EQ(c.pixel(10, 14), 0xFF0000FFu);
    EXPECT_EQ(alphaOf(c.pixel(10, 19)), 0);
    EXPECT_EQ(alphaOf(c.pixel(5, 9)), 0);

    rt::Canvas stamp(2, 2);
    stamp.clear(0x00FF00, 1.0);
    // The canvas is still empty at this corner, so the opacity of 0.5 turns up as alpha 0x80 while
    // the green stays pure.
    c.drawCanvas(stamp, 0, 0, 0.5);
    EXPECT_EQ(c.pixel(0, 0), 0x8000FF00u);
    c.drawCanvas(stamp, 19, 19);  // clipped, no crash
    EXPECT_EQ(c.pixel(19, 19), 0xFF00FF00u);
}

// A white 10x10 square in the middle of a 40x40 picture.
rt::Canvas square(std::uint32_t color = 0xFFFFFF) {
    // The square covers columns and rows 15 to 24, the edges from which the filter tests count
    // their distances.
    rt::Canvas c(40, 40);
    c.fillRect(15, 15, 10, 10, rt::Paint(color));
    return c;
}

TEST(FiltersTest, OuterGlowSpreadsOutsideTheShapeOnly) {
    rt::Canvas c = square();
    rt::GlowFilter glow;
    glow.color = 0xFF0000;
    glow.blurX = glow.blurY = 8;
    glow.strength = 2;
    ASSERT_TRUE(rt::applyFilter(c.surface(), glow));
    EXPECT_EQ(c.pixel(20, 20), 0xFFFFFFFFu) << "the shape itself is unchanged";
    // Column 13 is two pixels left of the square's edge, so what is read here is glow alone: pure
    // red, with the distance showing in the alpha.
    const Uint32 near = c.pixel(13, 20);
    EXPECT_GT(alphaOf(near), 100);
    EXPECT_EQ(near & 0xFFFFFF, 0xFF0000u);
    EXPECT_GT(alphaOf(c.pixel(13, 20)), alphaOf(c.pixel(11, 20))) << "fades with distance";
    EXPECT_EQ(alphaOf(c.pixel(2, 2)), 0);
}

TEST(FiltersTest, HardOutlineIsSolidWithinItsSize) {
    rt::Canvas c = square();
    // Columns 14 and 13, one and two pixels out from the edge, must be solid black with no fade,
    // while column 8, seven out, stays clear.
    ASSERT_TRUE(rt::applyFilter(c.surface(), rt::hardOutline(0x000000, 6)));
    EXPECT_EQ(c.pixel(14, 20), 0xFF000000u);
    EXPECT_EQ(c.pixel(13, 20), 0xFF000000u);
    EXPECT_EQ(alphaOf(c.pixel(8, 20)), 0);
    EXPECT_EQ(c.pixel(20, 20), 0xFFFFFFFFu);
}

TEST(FiltersTest, InnerGlowStaysInside) {
    rt::Canvas c = square();
    rt::GlowFilter glow;
    glow.color = 0x0000FF;
    glow.blurX = glow.blurY = 4;
    glow.inner = true;
    ASSERT_TRUE(rt::applyFilter(c.surface(), glow));
    EXPECT_EQ(alphaOf(c.pixel(13, 20)), 0);
    // Blue mixed into white lowers red and green but leaves blue at 255, so the red channel shows
    // the tint. The alpha must stay full, because an inner glow recolours the shape without
    // changing its coverage.
    EXPECT_LT(redOf(c.pixel(15, 20)), 200) << "edge pixel tinted blue";
    EXPECT_EQ(blueOf(c.pixel(15, 20)), 255);
    EXPECT_EQ(alphaOf(c.pixel(15, 20)), 255);
}

TEST(FiltersTest, DropShadowFallsAlongItsAngle) {
    rt::Canvas c = square();
    rt::DropShadowFilter shadow;
    // A distance of 4 at 45 degrees moves the shadow about 2.8 pixels right and down. (26, 26) is
    // past the square, which ends at 24, but still under its shadow.
    shadow.distance = 4;
    shadow.angle = 45;
    shadow.blurX = shadow.blurY = 2;
    ASSERT_TRUE(rt::applyFilter(c.surface(), shadow));
    EXPECT_EQ(c.pixel(20, 20), 0xFFFFFFFFu);
    const Uint32 below = c.pixel(26, 26);
    EXPECT_GT(alphaOf(below), 128);
    EXPECT_EQ(below & 0xFFFFFF, 0u);
    EXPECT_EQ(alphaOf(c.pixel(13, 13)), 0) << "nothing on the lit side";

    rt::Canvas hidden = square();
    shadow.hideObject = true;
    rt::applyFilter(hidden.surface(), shadow);
    EXPECT_EQ(redOf(hidden.pixel(20, 20)), 0) << "only the shadow is left";
}

TEST(FiltersTest, InnerBevelLightsOneSideAndShadesTheOther) {
    rt::Canvas c(40, 40);
    // Mid grey leaves room both to brighten and to darken; on a white square the lit edge could
    // not be told from the fill.
    c.fillRect(10, 10, 20, 20, rt::Paint(0x808080));
    rt::BevelFilter bevel;
    bevel.distance = 3;
    bevel.angle = 45;
    bevel.blurX = bevel.blurY = 2;
    ASSERT_TRUE(rt::applyFilter(c.surface(), bevel));
    EXPECT_GT(redOf(c.pixel(11, 20)), 0x90) << "left edge lit";
    EXPECT_LT(redOf(c.pixel(28, 20)), 0x70) << "right edge shaded";
    EXPECT_EQ(c.pixel(20, 20), 0xFF808080u) << "middle untouched";
    EXPECT_EQ(alphaOf(c.pixel(8, 20)), 0) << "nothing outside";
}

TEST(FiltersTest, GreyscaleMatrixMakesChannelsEqual) {
    rt::Canvas c(64, 8);
    // The middle stop is half transparent, so the matrix is also tried on pixels whose alpha is
    // not full.
    c.fillRect(0, 0, 64, 8, rt::LinearGradient::horizontal({{0, 0xFF0000, 1}, {0.5, 0x00FF00, 0.5}, {1, 0x0000FF, 1}}));
    // The gradient's first pixel already has a trace of green in it, so pure red is painted over
    // it for the exact check: 255 x 0.3 = 76.5, rounded to 0x4D.
    c.fillRect(0, 0, 1, 1, rt::Paint(0xFF0000));
    ASSERT_TRUE(rt::applyFilter(c.surface(), rt::ColorMatrixFilter::greyscale()));
    for (int x = 0; x < 64; ++x) {
        const Uint32 p = c.pixel(x, 4);
        EXPECT_EQ(redOf(p), greenOf(p));
        EXPECT_EQ(greenOf(p), blueOf(p));
    }
    EXPECT_EQ(c.pixel(0, 0), 0xFF4D4D4Du) << "pure red weighs 0.3";
    EXPECT_EQ(alphaOf(c.pixel(32, 4)), alphaOf(c.pixel(32, 5))) << "alpha kept";

    rt::ColorMatrixFilter offset;
    // The matrix has rows of five, one per output channel, and the fifth entry is added in 0..255
    // units. Index 4 is red's offset, so 0x10 + 100 = 0x74. Index 18 is alpha's own factor, giving
    // 0x80. Green and blue pass through unchanged, and halving the alpha does not darken the
    // colour.
    offset.matrix[4] = 100;    // red + 100
    offset.matrix[18] = 0.5f;  // alpha halved
    rt::Canvas o(1, 1);
    o.clear(0x102030, 1.0);
    rt::applyFilter(o.surface(), offset);
    EXPECT_EQ(o.pixel(0, 0), 0x80742030u);
}

TEST(FiltersTest, OtherFormatsAreRefusedWithALogLine) {
    std::vector<std::string> logged;
    // The sink collects log lines until the end of the test; `logged` is declared before it and so
    // outlives it.
    rt::ScopedLogSink sink([&](const std::string& l) { logged.push_back(l); });
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 16, SDL_PIXELFORMAT_RGB565);
    EXPECT_FALSE(rt::applyFilter(s, rt::Filter{rt::GlowFilter{}}));
    EXPECT_EQ(logged.size(), 1u);
    SDL_FreeSurface(s);
}

TEST(FiltersTest, PaddingLeavesRoomForTheReachOfAGlow) {
    rt::Canvas c(10, 10);
    c.clear(0xFFFFFF, 1.0);
    const rt::Filter glow = rt::hardOutline(0x000000, 6);
    // The reach is how far a filter paints beyond the shape. Padding by that much before filtering
    // keeps the outline from being cut off at the surface's edge.
    const int margin = rt::reach(glow);
    EXPECT_GE(margin, 3);
    EXPECT_EQ(rt::reach(rt::Filter{rt::BevelFilter{}}), 0);
    // The margin goes on all four sides, so the old pixel (0, 0) moves to (margin, margin) and the
    // new border is transparent.
    rt::SurfacePtr big = rt::padded(c.surface(), margin);
    ASSERT_EQ(big->w, 10 + 2 * margin);
    // The canvas takes over the surface, so the size has to be checked before this move.
    rt::Canvas padded(std::move(big));
    EXPECT_EQ(padded.pixel(0, 0), 0u);
    EXPECT_EQ(padded.pixel(margin, margin), 0xFFFFFFFFu);
    rt::applyFilters(padded, {glow});
    EXPECT_EQ(padded.pixel(margin - 1, margin + 5), 0xFF000000u);
}

// Draws what the game's widgets draw (a bevelled button face with a drop
// shadow and a label, an outlined icon glyph, a shadowed script number, a
// greyscale copy) and saves the sheet for a look.
TEST(FiltersTest, SampleSheetIsSaved) {
    const int t = 2, s = 5 * t;
    const int w = 400, h = 110;
    // The face is inset by s = 10 on each side, giving 380 x 90. Padding it by s brings the layer
    // back to 400 x 110, the size of the label's box, so the label centres on the button.
    rt::Canvas face(w - 2 * s, h - 2 * s);
    face.fillRoundRect(0, 0, face.width(), face.height(), 24 * t, -1, rt::Paint(0x2A6FB0));
    rt::BevelFilter bevel;
    bevel.distance = 4;
    bevel.angle = 120;
    bevel.highlightAlpha = bevel.shadowAlpha = 0.75;
    bevel.blurX = bevel.blurY = 2 * t;
    bevel.quality = 3;
    rt::Canvas layer(rt::padded(face.surface(), s));
    rt::DropShadowFilter shadow;
    shadow.distance = 0;
    shadow.blurX = shadow.blurY = s;
    shadow.quality = 3;
    rt::applyFilters(layer, {bevel, shadow});

    // The height of 340 leaves room for the button, a row of samples from y = 110 and the grey
    // copy, which takes rows 220 to 329.
    rt::Canvas out(w, 2 * h + 120);
    out.fillRect(0, 0, out.width(), out.height(),
                 rt::LinearGradient::vertical({{0, 0xF2E6C8, 1}, {1, 0xC9B48A, 1}}));
    out.drawCanvas(layer, 0, 0, 0.9);
    rt::TextFormat fmt;
    fmt.font = rt::Fonts::MAIN_MENU;
    fmt.size = 44;
    fmt.bold = true;
    fmt.color = 0xFFFFFF;
    fmt.align = rt::HAlign::Center;
    fmt.verticalAlign = rt::VAlign::Center;
    out.drawText(rt::TextLayout("Continue  ", fmt, w, h), 0, 0);

    // Icon glyph (a circled cross) with a hard outline.
    rt::TextFormat icon;
    icon.font = rt::Fonts::FONT_AWESOME;
    icon.size = 64;
    icon.color = 0xFFFFFF;
    // The rendered surface is a temporary that dies with this statement, so the padded result has
    // to own its pixels.
    rt::Canvas glyph(rt::padded(rt::TextLayout("\xEF\x81\x97", icon).render().get(), 6));
    rt::applyFilter(glyph.surface(), rt::hardOutline(0x402000, 6));
    out.drawCanvas(glyph, 10, h + 10);

    // Shadowed number in the script face, and a soft glow caption.
    rt::TextFormat num;
    num.font = rt::Fonts::HARLOW;
    num.size = 60;
    num.color = 0xA47900;
    // The dark copy is drawn first, 2 pixels right and 4 down, so that the bright number lands on
    // top of it.
    out.drawText(rt::TextLayout("1250", num), 112, h + 12);
    num.color = 0xFEDF39;
    out.drawText(rt::TextLayout("1250", num), 110, h + 8);
    rt::TextFormat cap;
    cap.font = rt::Fonts::CORBEL;
    cap.bold = true;
    cap.size = 30;
    cap.color = 0xFFFFFF;
    rt::Canvas glow(rt::padded(rt::TextLayout("SCORE", cap).render().get(), 8));
    rt::GlowFilter g;
    g.color = 0xFF6600;
    g.blurX = g.blurY = 10;
    g.strength = 2;
    g.quality = 2;
    rt::applyFilter(glow.surface(), g);
    out.drawCanvas(glow, 270, h + 20);

    // The button again, in greyscale.
    rt::Canvas grey(layer.copySurface());
    rt::applyFilter(grey.surface(), rt::ColorMatrixFilter::greyscale());
    out.drawCanvas(grey, 0, h + 110);

    const std::string path = outputPath("sample-sheet.png");
    // Saving is asserted first because file_size throws when the file does not exist.
    ASSERT_TRUE(out.savePng(path));
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
}

}  // namespace

// A 24-bit picture (what JPEG decodes to) comes out of toArgb as SDL's own
// conversion gives it, whatever the width, padding or channel order.
TEST(ToArgb, TwentyFourBitPicturesMatchSdlsConversion) {
    for (const Uint32 format : {SDL_PIXELFORMAT_RGB24, SDL_PIXELFORMAT_BGR24}) {
        // SDL rounds rows up to 4 bytes, so widths 1, 2 and 7 have padding (3, 6 and 21 bytes in
        // rows of 4, 8 and 24), while 64 needs none.
        for (const int w : {1, 2, 7, 64}) {
            SCOPED_TRACE(std::string(SDL_GetPixelFormatName(format)) + " width " + std::to_string(w));
            SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, w, 5, 24, format);
            ASSERT_NE(picture, nullptr);
            auto* bytes = static_cast<Uint8*>(picture->pixels);
            // The padding bytes are filled as well, so a conversion that steps by width x 3
            // instead of the pitch reads them as colour and gives different pixels.
            for (int i = 0; i < picture->h * picture->pitch; ++i) bytes[i] = static_cast<Uint8>(i * 37 + 11);
            rt::SurfacePtr ours = rt::toArgb(picture);
            SDL_Surface* theirs = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_ARGB8888, 0);
            ASSERT_NE(ours, nullptr);
            ASSERT_NE(theirs, nullptr);
            EXPECT_EQ(ours->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888));
            // Differences are counted and checked once, so a broken conversion gives one failure
            // per picture rather than one per pixel.
            int differing = 0;
            for (int y = 0; y < picture->h; ++y)
                for (int x = 0; x < w; ++x) differing += rt::argb::row(ours.get(), y)[x] != rt::argb::row(theirs, y)[x];
            EXPECT_EQ(differing, 0);
            // These two are raw SDL surfaces and are freed by hand; `ours` is released by its
            // SurfacePtr.
            SDL_FreeSurface(theirs);
            SDL_FreeSurface(picture);
        }
    }
}

// A surface left uncleared is a whole ARGB picture of its size that SDL frees
// as its own (the sanitizer build checks the freeing), drawable by a canvas.
TEST(UnclearedSurface, IsAnOrdinaryPictureOnceWritten) {
    rt::SurfacePtr s = rt::makeUnclearedSurface(33, 7);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 33);
    EXPECT_EQ(s->h, 7);
    EXPECT_EQ(s->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888));
    // With SDL_PREALLOC set, SDL would leave the pixels to the caller, and freeing the surface
    // would leak them.
    EXPECT_EQ(s->flags & SDL_PREALLOC, 0u);
    rt::Canvas canvas(std::move(s));
    // The pixels hold no defined value until written, so the whole surface is cleared before
    // anything is blended onto it or read.
    canvas.clear(0x102030, 1.0);
    canvas.fillRect(4, 2, 5, 3, rt::Paint(0xFFFFFF, 1.0));
    EXPECT_EQ(rt::argb::row(canvas.surface(), 0)[0], 0xFF102030u);
    EXPECT_EQ(rt::argb::row(canvas.surface(), 3)[5], 0xFFFFFFFFu);
    EXPECT_EQ(rt::makeUnclearedSurface(1 << 17, 1), nullptr) << "wider than any picture";
}
