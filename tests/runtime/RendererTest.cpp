// Drawing through the software renderer, checked pixel by pixel.
#include "OffscreenTarget.hpp"

#include "runtime/DisplayObjectContainer.hpp"
#include "runtime/Image.hpp"
#include "runtime/Quad.hpp"
#include "runtime/Stage.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace rt;
using rt::testing::OffscreenTarget;

namespace {

class Rendering : public ::testing::Test {
protected:
    OffscreenTarget target{64, 64};
    Stage stage{64, 64, 0x000000};

    void draw() { target.renderer().renderStage(stage); }
    Quad* quad(DisplayObjectContainer& parent, float x, float y, float w, float h, std::uint32_t rgb) {
        Quad* q = parent.add(std::make_unique<Quad>(w, h, rgb));
        q->setPosition(x, y);
        return q;
    }
    // 16x16: left half red, right half white, opaque.
    TexturePtr twoTone() const {
        return target.texture(16, 16, [](int x, int) { return x < 8 ? 0xFFFF0000u : 0xFFFFFFFFu; });
    }
};

}  // namespace

TEST_F(Rendering, QuadsWithAlphaOverBackground) {
    stage.setBackgroundColor(0x202020);
    quad(stage, 8, 8, 24, 24, 0xFF0000);
    Quad* glass = quad(stage, 20, 20, 24, 24, 0x0000FF);
    glass->setAlpha(0.5f);
    draw();
    EXPECT_TRUE(target.near(2, 2, 0x202020)) << target.pixel(2, 2);
    EXPECT_TRUE(target.near(10, 10, 0xFF0000)) << target.pixel(10, 10);
    EXPECT_TRUE(target.near(25, 25, 0x800080)) << target.pixel(25, 25);  // blue half over red
    EXPECT_TRUE(target.near(40, 40, 0x101090)) << target.pixel(40, 40);  // blue half over grey
    EXPECT_EQ(target.renderer().drawCount(), 2);
}

TEST_F(Rendering, AlphaAndTintMultiplyDownTheTree) {
    Sprite* group = stage.add(std::make_unique<Sprite>());
    group->setAlpha(0.5f);
    group->setColor(0x00FFFF);  // removes red from everything inside
    Quad* q = quad(*group, 0, 0, 32, 32, 0xFFFFFF);
    q->setAlpha(0.5f);
    draw();
    EXPECT_TRUE(target.near(10, 10, 0x004040)) << target.pixel(10, 10);
}

TEST_F(Rendering, TintedImageMultipliesTextureColour) {
    Image* img = stage.add(std::make_unique<Image>(twoTone()));
    img->setColor(0x00FF00);
    img->setScale(2);
    draw();
    EXPECT_TRUE(target.near(4, 4, 0x000000)) << target.pixel(4, 4);    // red * green
    EXPECT_TRUE(target.near(24, 4, 0x00FF00)) << target.pixel(24, 4);  // white * green
    EXPECT_TRUE(target.near(40, 4, 0x000000)) << target.pixel(40, 4);  // past the image
}

TEST_F(Rendering, RotationAboutPivotAndFlips) {
    // Quadrants: red top-left, white top-right, blue bottom-left, green
    // bottom-right; drawn at twice its size about its centre at (32, 32).
    TexturePtr quadrants = target.texture(16, 16, [](int x, int y) {
        if (y < 8) return x < 8 ? 0xFFFF0000u : 0xFFFFFFFFu;
        return x < 8 ? 0xFF0000FFu : 0xFF00FF00u;
    });
    struct Case {
        const char* what;
        float rotation, scaleX, scaleY;
        int redX, redY, blueX, blueY;  // where the red and blue quadrants land
    };
    const float quarter = std::numbers::pi_v<float> / 2;
    const Case cases[] = {
        {"upright", 0, 2, 2, 24, 24, 24, 40},
        {"quarter turn clockwise", quarter, 2, 2, 40, 24, 24, 24},
        {"half turn", 2 * quarter, 2, 2, 40, 40, 40, 24},
        {"horizontal flip", 0, -2, 2, 40, 24, 40, 40},
        {"vertical flip", 0, 2, -2, 24, 40, 24, 24},
        {"horizontal flip, then quarter turn", quarter, -2, 2, 40, 40, 24, 40},
    };
    for (const Case& c : cases) {
        stage.removeChildren();
        Image* img = stage.add(std::make_unique<Image>(quadrants));
        img->setPivot(8, 8);
        img->setPosition(32, 32);
        img->setRotation(c.rotation);
        img->setScaleX(c.scaleX);
        img->setScaleY(c.scaleY);
        draw();
        EXPECT_TRUE(target.near(c.redX, c.redY, 0xFF0000)) << c.what << ": red? " << target.pixel(c.redX, c.redY);
        EXPECT_TRUE(target.near(c.blueX, c.blueY, 0x0000FF)) << c.what << ": blue? " << target.pixel(c.blueX, c.blueY);
        EXPECT_TRUE(target.near(8, 8, 0x000000)) << c.what;
    }
}

TEST_F(Rendering, SkewedImageIsDrawnAsGeometry) {
    // A rotated child of a non-uniformly scaled parent is a parallelogram.
    Sprite* squash = stage.add(std::make_unique<Sprite>());
    squash->setScaleX(3);
    squash->setPosition(32, 32);
    Image* img = squash->add(std::make_unique<Image>(
        target.texture(8, 8, [](int, int) { return 0xFFFFFFFFu; })));
    img->setPivot(4, 4);
    img->setRotation(std::numbers::pi_v<float> / 4);
    img->setColor(0xFF8000);
    draw();
    EXPECT_TRUE(target.near(32, 32, 0xFF8000)) << target.pixel(32, 32);
    // The diamond reaches about 17 px left and right of the centre but only
    // 5.7 px up: a square rotated alone would reach 5.7 px both ways.
    EXPECT_TRUE(target.near(32 - 12, 32, 0xFF8000)) << target.pixel(20, 32);
    EXPECT_TRUE(target.near(32, 32 - 8, 0x000000)) << target.pixel(32, 24);
}

TEST_F(Rendering, RotatedQuadIsADiamond) {
    Quad* q = quad(stage, 32, 32, 20, 20, 0xFFFFFF);
    q->setPivot(10, 10);
    q->setRotation(std::numbers::pi_v<float> / 4);
    draw();
    EXPECT_TRUE(target.near(32, 32, 0xFFFFFF));
    EXPECT_TRUE(target.near(32 + 12, 32, 0xFFFFFF)) << target.pixel(44, 32);  // a tip, 14 px out
    EXPECT_TRUE(target.near(32 + 9, 32 - 9, 0x000000)) << target.pixel(41, 23);  // the unrotated corner
}

TEST_F(Rendering, ClipRectanglesNestAndIntersect) {
    Sprite* outer = stage.add(std::make_unique<Sprite>());
    outer->setClipRect(Rectangle{8, 8, 32, 32});
    Sprite* inner = outer->add(std::make_unique<Sprite>());
    inner->setPosition(16, 0);
    inner->setClipRect(Rectangle{0, 0, 40, 20});  // screen x 16..56, y 0..20
    quad(*inner, -16, 0, 64, 64, 0x00FF00);
    quad(stage, 0, 60, 64, 4, 0xFFFFFF);  // drawn after both clips end
    draw();
    EXPECT_TRUE(target.near(20, 12, 0x00FF00)) << target.pixel(20, 12);  // inside both
    EXPECT_TRUE(target.near(12, 12, 0x000000)) << target.pixel(12, 12);  // outside inner
    EXPECT_TRUE(target.near(44, 12, 0x000000)) << target.pixel(44, 12);  // outside outer
    EXPECT_TRUE(target.near(20, 24, 0x000000)) << target.pixel(20, 24);  // below inner
    EXPECT_TRUE(target.near(4, 62, 0xFFFFFF)) << target.pixel(4, 62);    // clip restored
}

TEST_F(Rendering, EmptyClipDrawsNothing) {
    Sprite* s = stage.add(std::make_unique<Sprite>());
    s->setClipRect(Rectangle{10, 10, 0, 5});
    quad(*s, 0, 0, 64, 64, 0xFFFFFF);
    draw();
    EXPECT_EQ(target.renderer().drawCount(), 0);
    EXPECT_TRUE(target.near(12, 12, 0x000000));
}

TEST_F(Rendering, BlendModes) {
    struct Case {
        const char* what;
        BlendMode mode;
        std::uint32_t under, over;
        float alpha;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {"normal", BlendMode::Normal, 0x404040, 0xFF0000, 0.5f, 0xA02020},
        {"add", BlendMode::Add, 0x404040, 0x808080, 1.f, 0xC0C0C0},
        {"add saturates", BlendMode::Add, 0xC0C0C0, 0x808080, 1.f, 0xFFFFFF},
        {"multiply", BlendMode::Multiply, 0x808080, 0xFF8000, 1.f, 0x804000},
        {"half multiply", BlendMode::Multiply, 0x808080, 0xFF8000, 0.5f, 0x806040},
        {"none replaces", BlendMode::None, 0xFFFFFF, 0x102030, 1.f, 0x102030},
    };
    for (const Case& c : cases) {
        stage.removeChildren();
        quad(stage, 0, 0, 64, 64, c.under);
        Quad* q = quad(stage, 16, 16, 32, 32, c.over);
        q->setBlendMode(c.mode);
        q->setAlpha(c.alpha);
        // Images honour the mode too.
        Image* img = stage.add(std::make_unique<Image>(target.texture(4, 4, [](int, int) { return 0xFFFFFFFFu; })));
        img->setColor(c.over);
        img->setPosition(0, 0);
        img->setAlpha(c.alpha);
        img->setBlendMode(c.mode);
        draw();
        EXPECT_TRUE(target.near(32, 32, c.expected, 4)) << c.what << " quad " << target.pixel(32, 32);
        EXPECT_TRUE(target.near(2, 2, c.expected, 4)) << c.what << " image " << target.pixel(2, 2);
    }
}

TEST_F(Rendering, BlendModeIsInheritedUnlessSet) {
    quad(stage, 0, 0, 64, 64, 0x404040);
    Sprite* glow = stage.add(std::make_unique<Sprite>());
    glow->setBlendMode(BlendMode::Add);
    quad(*glow, 0, 0, 32, 64, 0x404040);
    quad(*glow, 32, 0, 32, 64, 0x404040)->setBlendMode(BlendMode::Normal);
    draw();
    EXPECT_TRUE(target.near(10, 10, 0x808080)) << target.pixel(10, 10);
    EXPECT_TRUE(target.near(50, 10, 0x404040)) << target.pixel(50, 10);
}

TEST_F(Rendering, InvisibleTransparentAndTexturelessObjectsCostNothing) {
    quad(stage, 0, 0, 10, 10, 0xFFFFFF)->setVisible(false);
    quad(stage, 0, 0, 10, 10, 0xFFFFFF)->setAlpha(0);
    stage.add(std::make_unique<Image>());
    Image* broken = stage.add(std::make_unique<Image>());
    broken->readjustSize(20, 20);
    draw();
    EXPECT_EQ(target.renderer().drawCount(), 0);
    EXPECT_TRUE(target.near(5, 5, 0x000000));
}

TEST_F(Rendering, TrimmedSubTextureSitsAtItsFrameOffset) {
    // An 8x8 atlas region drawn inside a 16x16 frame, 4 px in from the left
    // and 2 px down.
    TexturePtr atlas = target.texture(32, 32, [](int x, int y) { return x >= 8 && y >= 8 && x < 16 && y < 16 ? 0xFFFFFFFFu : 0xFF0000FFu; });
    TexturePtr trimmed = Texture::fromRegion(atlas, {8, 8, 8, 8}, {-4, -2, 16, 16});
    Image* img = stage.add(std::make_unique<Image>(trimmed));
    img->setPosition(10, 10);
    img->setScale(2);  // region on screen: x 18..34, y 14..30
    draw();
    EXPECT_TRUE(target.near(20, 16, 0xFFFFFF)) << target.pixel(20, 16);
    EXPECT_TRUE(target.near(32, 28, 0xFFFFFF)) << target.pixel(32, 28);
    EXPECT_TRUE(target.near(16, 16, 0x000000)) << target.pixel(16, 16);
    EXPECT_TRUE(target.near(36, 20, 0x000000)) << target.pixel(36, 20);
    EXPECT_FLOAT_EQ(img->width(), 32);
}

namespace {

std::uint32_t noisy(int x, int y) {
    const auto v = static_cast<std::uint32_t>(x * 37 + y * 101 + x * y * 7);
    return 0xFF000000u | ((v * 13) & 0xFF) << 16 | ((v * 29) & 0xFF) << 8 | (v * 53 & 0xFF);
}

}  // namespace

// An opaque texture at full alpha is copied without blending: the pixels
// must be those that blending it gives, tinted, scaled or not.
TEST_F(Rendering, OpaqueTextureCopiedPlainMatchesBlendedCopy) {
    struct Case {
        float x, y, scale;
        std::uint32_t tint;
    };
    for (const Case& c : {Case{3, 5, 1, 0xFFFFFF}, Case{-4, 2, 1, 0x6C6C6C}, Case{1.5f, 7.25f, 2, 0x2D2D2D},
                          Case{0, 0, 1.37f, 0xA0C0E0}}) {
        SCOPED_TRACE(c.scale);
        TexturePtr tex = target.texture(40, 30, noisy);
        ASSERT_TRUE(tex->opaque());
        stage.removeChildren();
        stage.setBackgroundColor(0x336699);
        Image* img = stage.add(std::make_unique<Image>(tex));
        img->setPosition(c.x, c.y);
        img->setScale(c.scale);
        img->setColor(c.tint);
        draw();

        OffscreenTarget blended(64, 64);
        TexturePtr same = blended.texture(40, 30, noisy);
        SDL_SetRenderDrawColor(blended.sdl(), 0x33, 0x66, 0x99, 255);
        SDL_RenderClear(blended.sdl());
        SDL_SetTextureColorMod(same->sdlTexture(), (c.tint >> 16) & 0xFF, (c.tint >> 8) & 0xFF, c.tint & 0xFF);
        SDL_SetTextureBlendMode(same->sdlTexture(), SDL_BLENDMODE_BLEND);
        const SDL_FRect dst{c.x, c.y, 40 * c.scale, 30 * c.scale};
        SDL_RenderCopyF(blended.sdl(), same->sdlTexture(), nullptr, &dst);

        int differing = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const rt::testing::Rgba a = target.pixel(x, y), b = blended.pixel(x, y);
                differing += a.r != b.r || a.g != b.g || a.b != b.b;
            }
        EXPECT_EQ(differing, 0);
    }
}

TEST(TextureOpacity, KnownFromTheUploadedPixels) {
    OffscreenTarget target(8, 8);
    EXPECT_TRUE(target.texture(16, 16, [](int, int) { return 0xFF102030u; })->opaque());
    EXPECT_FALSE(target.texture(16, 16, [](int x, int y) { return x == 15 && y == 15 ? 0xFE102030u : 0xFF102030u; })
                     ->opaque());
    // Too large to be scanned: taken as translucent.
    EXPECT_FALSE(target.texture(1024, 512, [](int, int) { return 0xFF102030u; })->opaque());
    // No alpha channel at all, however large.
    SDL_Surface* rgb = SDL_CreateRGBSurfaceWithFormat(0, 1024, 1024, 24, SDL_PIXELFORMAT_RGB24);
    TexturePtr fromRgb = Texture::fromSurface(target.sdl(), rgb);
    SDL_FreeSurface(rgb);
    ASSERT_NE(fromRgb, nullptr);
    EXPECT_TRUE(fromRgb->opaque());
    EXPECT_TRUE(Texture::fromRegion(fromRgb, {0, 0, 4, 4})->opaque()) << "a region of an opaque picture";
}

// A picture drawn within a pixel of its own size covers as many whole pixels
// as it has; it is copied texel for texel from its floored corner. Shown
// clearly smaller or larger, it is stretched as before.
TEST_F(Rendering, APictureShownWithinAPixelOfItsSizeIsCopiedTexelForTexel) {
    struct Case {
        float x, y, scale;
        bool copied;  // texel for texel at (floor x, floor y)
    };
    for (const Case& c : {Case{3.6f, 2.3f, 0.99f, true}, Case{-2.5f, 4.75f, 1.02f, true}, Case{3, 2, 0.9f, false},
                          Case{3.5f, 2, 1.1f, false}}) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << " x" << c.scale);
        stage.removeChildren();
        TexturePtr tex = target.texture(20, 10, noisy);
        Image* img = stage.add(std::make_unique<Image>(tex));
        img->setPosition(c.x, c.y);
        img->setScale(c.scale);
        draw();
        const int x0 = static_cast<int>(std::floor(c.x)), y0 = static_cast<int>(std::floor(c.y));
        int matching = 0;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 20; ++x) {
                if (x0 + x < 0) continue;
                const rt::testing::Rgba p = target.pixel(x0 + x, y0 + y);
                const auto want = static_cast<int>(noisy(x, y) & 0xFFFFFF);
                matching += p.r == (want >> 16) && p.g == ((want >> 8) & 0xFF) && p.b == (want & 0xFF);
            }
        const int visible = 20 * 10 - (x0 < 0 ? -x0 * 10 : 0);
        if (c.copied)
            EXPECT_EQ(matching, visible);
        else
            EXPECT_LT(matching, visible * 3 / 4);
    }
}

// The frame's clear may be left out only under a first copy that replaces
// every pixel; wherever anything of the background could show, it is there.
TEST_F(Rendering, TheBackgroundShowsWhereverAFirstCopyLeavesItVisible) {
    struct Case {
        const char* what;
        float x, w;        // the copy's left edge and width (full height)
        bool blended;      // drawn with normal blending over translucent texels
        bool clipped;      // inside a clip narrower than the stage
        bool background;   // the stage colour shows at (1, 1)
    };
    for (const Case& c : {Case{"opaque copy over all", 0, 64, false, false, false},
                          Case{"copy over part", 8, 56, false, false, true},
                          Case{"translucent blended copy over all", 0, 64, true, false, true},
                          Case{"copy over all inside a clip", 0, 64, false, true, true}}) {
        SCOPED_TRACE(c.what);
        // Last frame's pixels, which a skipped clear would leave.
        stage.removeChildren();
        stage.setBackgroundColor(0x00FF00);
        quad(stage, 0, 0, 64, 64, 0xFF00FF);
        draw();

        stage.removeChildren();
        stage.setBackgroundColor(0x336699);
        DisplayObjectContainer* parent = &stage;
        if (c.clipped) {
            auto* clip = stage.add(std::make_unique<Sprite>());
            clip->setClipRect(Rectangle{0, 0, 32, 64});
            parent = clip;
        }
        TexturePtr tex = target.texture(64, 64, [&](int, int) { return c.blended ? 0x80FFFFFFu : 0xFFFFFFFFu; });
        Image* img = parent->add(std::make_unique<Image>(tex));
        img->setX(c.x);
        img->setWidth(c.w);
        if (!c.blended) img->setBlendMode(BlendMode::None);
        draw();
        // Outside the clip, left of the copy, or under its translucent texels.
        const rt::testing::Rgba p = target.pixel(c.clipped ? 40 : 1, 1);
        if (c.background) {
            EXPECT_LT(p.r, 0xF0) << "the last frame's magenta shows through";
        } else {
            EXPECT_EQ(p.r, 0xFF);
            EXPECT_EQ(p.g, 0xFF);
            EXPECT_EQ(p.b, 0xFF);
        }
    }
}

namespace {

// Translucent texels of every alpha, in either channel order.
TexturePtr translucent(SDL_Renderer* sdl, int w, int h, Uint32 format) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t c = noisy(x, y);
            const auto a = static_cast<Uint8>((x * 255) / std::max(1, w - 1) ^ (y * 16));
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x] =
                SDL_MapRGBA(s->format, (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF, a);
        }
    TexturePtr t = Texture::fromSurface(sdl, s);
    SDL_FreeSurface(s);
    return t;
}

}  // namespace

// A scaled, tinted, faded or differently ordered blended copy is drawn from
// a prepared copy on the software renderer: the frame must be SDL's own but
// for rounding, wherever the copy lies, and the copy is kept for the frames
// that follow until another is asked for.
TEST_F(Rendering, PreparedCopiesDrawWhatSdlDrawsAndAreKept) {
    struct Case {
        const char* what;
        Uint32 format;
        float x, y, scale, alpha;
        std::uint32_t tint;
        bool clipped;  // inside a clip that cuts the copy
    };
    for (const Case& c : {Case{"scaled down", SDL_PIXELFORMAT_ARGB8888, 3.4f, 5.7f, 0.617f, 1, 0xFFFFFF, false},
                          Case{"scaled up, other order", SDL_PIXELFORMAT_ABGR8888, 1.5f, 2.25f, 1.45f, 1, 0xFFFFFF, false},
                          Case{"tinted", SDL_PIXELFORMAT_ARGB8888, 7, 9, 1, 1, 0x262626, false},
                          Case{"black, faded", SDL_PIXELFORMAT_ABGR8888, 4.5f, 3, 1.3f, 0.8f, 0x000000, false},
                          Case{"past the edge", SDL_PIXELFORMAT_ABGR8888, -9.3f, 40.5f, 0.9f, 1, 0xA0C0E0, false},
                          Case{"cut by a clip", SDL_PIXELFORMAT_ARGB8888, 2.5f, 2.5f, 0.75f, 1, 0xFFFFFF, true}}) {
        SCOPED_TRACE(c.what);
        OffscreenTarget theirs(64, 64);
        Stage theirStage{64, 64, 0x336699};
        theirs.renderer().setPreparedCopies(false);
        for (auto [t, s] : {std::pair{&target, &stage}, std::pair{&theirs, &theirStage}}) {
            s->removeChildren();
            s->setBackgroundColor(0x336699);
            DisplayObjectContainer* parent = s;
            if (c.clipped) {
                auto* clip = s->add(std::make_unique<Sprite>());
                clip->setClipRect(Rectangle{10, 0, 30, 64});
                parent = clip;
            }
            Image* img = parent->add(std::make_unique<Image>(translucent(t->sdl(), 40, 30, c.format)));
            img->setPosition(c.x, c.y);
            img->setScale(c.scale);
            img->setAlpha(c.alpha);
            img->setColor(c.tint);
        }
        const int before = Texture::preparedCount();
        draw();
        theirs.renderer().renderStage(theirStage);
        EXPECT_EQ(Texture::preparedCount(), before + (c.clipped ? 0 : 1));
        int worst = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const rt::testing::Rgba a = target.pixel(x, y), b = theirs.pixel(x, y);
                worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            }
        EXPECT_LE(worst, 2);
        // The next frames draw from the same copy.
        draw();
        draw();
        EXPECT_EQ(Texture::preparedCount(), before + (c.clipped ? 0 : 1));
        stage.removeChildren();
        theirStage.removeChildren();
        EXPECT_EQ(Texture::preparedCount(), before) << "the copy goes with its texture";
    }
}

// Another size or modulation makes the copy again in place; a plain ARGB
// copy at full colour needs none.
TEST_F(Rendering, APreparedCopyFollowsItsImage) {
    Image* img = stage.add(std::make_unique<Image>(translucent(target.sdl(), 40, 30, SDL_PIXELFORMAT_ARGB8888)));
    const Texture& tex = *img->texture();
    const int before = Texture::preparedCount();
    draw();
    EXPECT_EQ(Texture::preparedCount(), before) << "nothing to prepare";
    img->setAlpha(0.5f);
    draw();
    EXPECT_TRUE(tex.hasPreparedCopy(40, 30, SDL_Color{255, 255, 255, 128}));
    img->setColor(0x808080);
    img->setScale(0.5f);
    draw();
    EXPECT_TRUE(tex.hasPreparedCopy(20, 15, SDL_Color{128, 128, 128, 128}));
    EXPECT_FALSE(tex.hasPreparedCopy(40, 30, SDL_Color{255, 255, 255, 128}));
    EXPECT_EQ(Texture::preparedCount(), before + 1);
    // Moved wholly off the target, it needs no copy at its new size.
    img->setScale(0.75f);
    img->setX(70);
    draw();
    EXPECT_FALSE(tex.hasPreparedCopy(30, 22, SDL_Color{128, 128, 128, 128}));
}
