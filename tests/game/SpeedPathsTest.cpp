// The shortcuts that keep level starts and page changes fast must draw what
// the long way draws: the panel shadow against the filter, the canvas's
// integer blending against the float blend, the side strips and page
// backgrounds drawn once, the art scale by the scene's shown size, and the
// thumbnails loaded with the first page that shows them.

#include "GameHarness.hpp"

#include "hidden_objects/overlays/Overlay.hpp"
#include "hidden_objects/screens/Game.hpp"
#include "hidden_objects/screens/GameDifficulty.hpp"
#include "hidden_objects/screens/GamePlayMode.hpp"
#include "hidden_objects/screens/LevelSelect.hpp"
#include "hidden_objects/screens/MainMenu.hpp"
#include "hidden_objects/screens/Pages.hpp"
#include "hidden_objects/screens/SideEdges.hpp"
#include "hidden_objects/ui/GamePanel.hpp"
#include "hidden_objects/ui/IconButton.hpp"
#include "hidden_objects/ui/MenuButton.hpp"
#include "hidden_objects/ui/ScoreMark.hpp"
#include "hidden_objects/ui/colors/ColorScheme.hpp"
#include "hidden_objects/utils/DrawUtils.hpp"
#include "hidden_objects/utils/Drawing.hpp"
#include "hidden_objects/utils/Garbage.hpp"
#include "hidden_objects/utils/LocalStorage.hpp"
#include "runtime/AssetManager.hpp"
#include "runtime/Canvas.hpp"
#include "runtime/Filters.hpp"
#include "runtime/Image.hpp"
#include "runtime/FontCache.hpp"
#include "runtime/Renderer.hpp"
#include "runtime/TextField.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <tuple>

namespace ho {
namespace {

int worstChannelDifference(const rt::Canvas& a, const rt::Canvas& b) {
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            for (int shift = 0; shift < 32; shift += 8)
                worst = std::max(worst, std::abs(static_cast<int>((a.pixel(x, y) >> shift) & 0xFF) -
                                                 static_cast<int>((b.pixel(x, y) >> shift) & 0xFF)));
    return worst;
}

TEST(SpeedPaths, PanelShadowIsTheFiltersShadow) {
    for (auto [w, h] : {std::pair{398, 600}, std::pair{1, 1}, std::pair{30, 7}}) {
        const int pad = 24;
        rt::Canvas filtered(w + 2 * pad, h + 2 * pad);
        filtered.fillRect(pad, pad, w, h, rt::Paint(0xFFFFFF, 1.0));
        rt::DropShadowFilter shadow;
        shadow.distance = 0;
        shadow.color = 0x000000;
        shadow.alpha = 1;
        shadow.blurX = shadow.blurY = 16;
        shadow.strength = 1;
        rt::applyFilter(filtered.surface(), shadow);
        const rt::Canvas fast = drawing::panelWithShadow(w, h, pad);
        ASSERT_EQ(fast.width(), filtered.width());
        ASSERT_EQ(fast.height(), filtered.height());
        EXPECT_LE(worstChannelDifference(fast, filtered), 1) << w << "x" << h;
    }
}

TEST(SpeedPaths, IntegerBlendingMatchesTheFloatBlend) {
    // Every alpha over an opaque and a translucent pixel, by both ways.
    for (Uint32 under : {0xFF102030u, 0x80FF8000u, 0x00000000u}) {
        for (Uint32 a = 0; a <= 255; a += 5) {
            const Uint32 src = (a << 24) | 0x00C86432u;
            Uint32 fast = under, slow = under;
            rt::argb::blendPixel(fast, src, 2 * a);
            rt::argb::blendInto(slow, rt::argb::unpack(src), 1.0f);
            for (int shift = 0; shift < 32; shift += 8)
                EXPECT_LE(std::abs(static_cast<int>((fast >> shift) & 0xFF) - static_cast<int>((slow >> shift) & 0xFF)),
                          1)
                    << std::hex << under << " alpha " << std::dec << a;
        }
    }
    // Opaque runs are copied as they are, transparent pixels leave the canvas alone.
    rt::Canvas c(4, 1);
    c.clear(0x0000FF, 1);
    rt::SurfacePtr s = rt::makeSurface(4, 1);
    auto* row = rt::argb::row(s.get(), 0);
    row[0] = 0xFF112233u, row[1] = 0xFF445566u, row[2] = 0x00FFFFFFu, row[3] = 0xFF778899u;
    c.drawSurface(s.get(), 0, 0);
    EXPECT_EQ(c.pixel(0, 0), 0xFF112233u);
    EXPECT_EQ(c.pixel(1, 0), 0xFF445566u);
    EXPECT_EQ(c.pixel(2, 0), 0xFF0000FFu);
    EXPECT_EQ(c.pixel(3, 0), 0xFF778899u);
}

TEST(SpeedPaths, LevelArtFollowsTheShownSizeOfTheScene) {
    struct Case {
        const char* resolution;
        int engineFactor, w, h, expected;
    };
    const Case cases[] = {
        // The Part's 1x screens stay 1x.
        {"all", 1, 480, 800, 1},
        {"all", 1, 600, 1024, 1},
        // Tall screens show the scene larger than the 1x art: 2x.
        {"all", 2, 720, 1280, 2},
        {"all", 2, 768, 1024, 2},
        {"all", 2, 1080, 1920, 2},
        // Wide screens fit the scene by its height, at 3/4 of the 1x art or less.
        {"all", 2, 1280, 800, 1},
        {"all", 2, 1024, 600, 1},
        {"all", 2, 1920, 1080, 2},
        // A configured resolution is taken as it is.
        {"hd", 2, 1280, 800, 2},
        {"sd", 2, 720, 1280, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Game::textureScaleFor(c.resolution, c.engineFactor, c.w, c.h), c.expected)
            << c.resolution << " " << c.w << "x" << c.h;
}

TEST(SpeedPaths, SideStripShadowIsTheFiltersShadow) {
    test::GameHarness harness;  // the content folder for the paper picture
    for (double angle : {180.0, 0.0}) {
        SideEdgeLook look;
        look.width = 150;
        look.height = 40;
        look.shadow = 45;
        look.angle = angle;
        rt::Canvas fast(paintSideEdge(look, "gameBGTex"));
        // The long way: the same paper, filtered whole.
        rt::Canvas paper(fast.width(), fast.height());
        paper.clear(ColorScheme::game_bg_texture_color, 1.0);
        PicturePtr tile = drawing::embeddedPicture("gameBGTex");
        ASSERT_NE(tile, nullptr);
        for (int y = 0; y < paper.height(); y += tile->h)
            for (int x = 0; x < paper.width(); x += tile->w) paper.drawSurface(tile.get(), x, y);
        paper.fillRect(0, 0, paper.width(), paper.height(), rt::Paint(ColorScheme::game_bg_texture_color, 0.5));
        rt::DropShadowFilter inner;
        inner.distance = look.shadow;
        inner.angle = angle;
        inner.alpha = 0.75;
        inner.blurX = look.shadow;
        inner.blurY = 0;
        inner.strength = 0.75;
        inner.quality = 3;
        inner.inner = true;
        rt::applyFilter(paper.surface(), inner);
        EXPECT_LE(worstChannelDifference(fast, paper), 2) << angle;
        // The shadow lies on the side next to the scene.
        const int darkX = angle == 180 ? fast.width() - 1 : 0;
        const int lightX = fast.width() - 1 - darkX;
        EXPECT_LT(fast.pixel(darkX, 20) & 0xFF, fast.pixel(lightX, 20) & 0xFF) << angle;
    }
}

// The dimmed backdrop made from the plain one is the one made in one go,
// for the one-column gradient veil the configuration makes and for any
// other veil, which takes the long way.
TEST(SpeedPaths, VeiledBackdropIsTheBackdropMadeWithItsVeil) {
    auto picture = [](int w, int h, auto colour) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) rt::argb::row(s, y)[x] = colour(x, y);
        return makePicture(s);
    };
    const PicturePtr base = picture(37, 53, [](int x, int y) {
        return 0xFF000000u | static_cast<Uint32>((x * 7) % 256) << 16 | static_cast<Uint32>((y * 5) % 256) << 8 |
               static_cast<Uint32>((x * y) % 256);
    });
    const int w = 64, h = 80;
    const PicturePtr gradient = picture(1, h, [](int, int y) {
        const Uint32 a = y == 0 ? 0 : y == 1 ? 255 : static_cast<Uint32>(y * 3 % 256);
        return a << 24;
    });
    const PicturePtr tinted = picture(3, 20, [](int x, int y) {
        return static_cast<Uint32>(40 + 10 * y) << 24 | static_cast<Uint32>(60 * x) << 16 | 0x3050u;
    });
    const PicturePtr plain = drawing::scaledBackdrop(base, w, h, nullptr);
    // Told that the picture is opaque, the backdrop skips clearing and
    // scanning it: the same pixels.
    const PicturePtr toldOpaque = drawing::scaledBackdrop(base, w, h, nullptr, true);
    ASSERT_NE(toldOpaque, nullptr);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ASSERT_EQ(rt::argb::row(toldOpaque.get(), y)[x], rt::argb::row(plain.get(), y)[x]) << x << "," << y;
    for (const PicturePtr& veil : {gradient, tinted}) {
        const PicturePtr oneGo = drawing::scaledBackdrop(base, w, h, veil);
        const PicturePtr fromPlain = drawing::veiledBackdrop(plain, veil);
        ASSERT_NE(fromPlain, nullptr);
        ASSERT_EQ(fromPlain->w, w);
        ASSERT_EQ(fromPlain->h, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(rt::argb::row(fromPlain.get(), y)[x], rt::argb::row(oneGo.get(), y)[x])
                    << "veil " << veil->w << " wide, pixel " << x << "," << y;
    }
}

class SpeedPathsGame : public ::testing::Test {
protected:
    void start(int w, int h, double dpi) {
        harness = std::make_unique<test::GameHarness>(w, h, std::filesystem::path{}, CM_CONTENT_DIR, dpi);
        harness->startStandalone();
        ASSERT_TRUE(harness->runUntil([] { return Root::inst && Root::inst->appStarted() && Root::inst->currentScreen; },
                                      900));
        root = Root::inst;
        root->storage->turnOffPinchHint();
    }
    // The harness takes the game off the stage and drops the run-long caches.
    void TearDown() override { harness.reset(); }
    Game* openLevel(int level) {
        Root::TRAINING_MODE = true;
        Root::CURRENT_GAME_LEVEL = level;
        root->loadPageByID(PageId::GAME);
        const bool built = harness->runUntil(
            [this] { return dynamic_cast<Game*>(root->currentScreen) && dynamic_cast<Game*>(root->currentScreen)->levelStarted(); },
            900);
        return built ? dynamic_cast<Game*>(root->currentScreen) : nullptr;
    }
    rt::Image* pageBackground() const {
        const auto* bg = dynamic_cast<rt::DisplayObjectContainer*>(root->bgSprite);
        if (!bg || bg->numChildren() == 0) return nullptr;
        return dynamic_cast<rt::Image*>(bg->getChildAt(bg->numChildren() - 1));
    }

    std::unique_ptr<test::GameHarness> harness;
    Root* root = nullptr;
};

TEST_F(SpeedPathsGame, SideStripsAreDrawnOnceAtTheSizeTheyAreShown) {
    start(1280, 800, 132);
    Game* first = openLevel(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->textureScaleFactor(), 1);
    ASSERT_NE(first->leftEdge(), nullptr);
    ASSERT_NE(first->rightEdge(), nullptr);
    // One screen pixel per strip pixel at the fit.
    const rt::Rectangle shown = first->leftEdge()->getBounds(nullptr);
    const rt::Texture* texture = first->leftEdge()->texture().get();
    ASSERT_NE(texture, nullptr);
    EXPECT_NEAR(shown.width, texture->width(), 1.0);
    EXPECT_NEAR(shown.height, texture->height(), 1.0);
    EXPECT_LE(shown.x, 0);
    EXPECT_EQ(sideEdgeCount(), 3u) << "two strips and the loading screen's paper";
    // The loading screen's paper is gone from under the level.
    EXPECT_EQ(first->getChildAt(0), first->container());

    Game* second = openLevel(2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->leftEdge()->texture().get(), texture) << "the next level draws its strips again";
    EXPECT_EQ(sideEdgeCount(), 3u);
}

TEST_F(SpeedPathsGame, TheLevelPageDrawsTheLevelsPapersAheadOfTheLevel) {
    for (auto [w, h, dpi] : {std::tuple{1280, 800, 132.0}, std::tuple{768, 1024, 132.0}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        start(w, h, dpi);
        root->loadPageByID(PageId::LEVELS);
        harness->frames(static_cast<int>(LevelSelect::PAPER_PREFETCH_SECONDS * 60) + 5);
        const std::size_t prepared = sideEdgeCount();
        EXPECT_EQ(prepared, 3u) << "the loading paper and two strips";
        const std::size_t faces = IconButton::sharedFaceCount();
        EXPECT_GE(faces, 1u) << "the panel's gear";
        Game* game = openLevel(3);
        ASSERT_NE(game, nullptr);
        ASSERT_NE(game->leftEdge(), nullptr);
        ASSERT_NE(game->gamePanel()->gearButton(), nullptr);
        // The level found every paper it shows, and its gear, already drawn.
        EXPECT_EQ(sideEdgeCount(), prepared);
        EXPECT_EQ(IconButton::sharedFaceCount(), faces);
        TearDown();
    }
}

TEST_F(SpeedPathsGame, PageBackgroundsAreComposedOncePerLook) {
    start(480, 800, 240);
    root->loadPageByID(PageId::DIFFICULTY);
    harness->frames(2);
    rt::Image* first = pageBackground();
    ASSERT_NE(first, nullptr);
    const rt::Texture* composed = first->texture().get();
    root->loadPageByID(PageId::MAIN_MENU);
    harness->frames(2);
    ASSERT_NE(pageBackground(), nullptr);
    EXPECT_NE(pageBackground()->texture().get(), composed) << "two looks share one picture";
    root->loadPageByID(PageId::DIFFICULTY);
    harness->frames(2);
    ASSERT_NE(pageBackground(), nullptr);
    EXPECT_EQ(pageBackground()->texture().get(), composed);
}

// The main menu's first frame shows its background only (the entries and
// switches fade in from half a second on): their faces, and a first start's
// save of the level counts, come in the frame after it.
TEST_F(SpeedPathsGame, TheFirstMenuFrameLeavesWhatItDoesNotShowToTheNext) {
    harness = std::make_unique<test::GameHarness>(480, 800, std::filesystem::path{}, CM_CONTENT_DIR, 240.0);
    harness->startStandalone();
    ASSERT_TRUE(harness->runUntil(
        [] { return Root::inst && Root::inst->appStarted() && dynamic_cast<MainMenu*>(Root::inst->currentScreen); },
        900));
    root = Root::inst;
    auto* menu = dynamic_cast<MainMenu*>(root->currentScreen);
    ASSERT_FALSE(menu->entries().empty());
    for (const MainMenuButton* e : menu->entries()) {
        EXPECT_FLOAT_EQ(e->alpha(), 0) << e->id();
        EXPECT_EQ(e->button()->upSkin(), nullptr) << e->id();
    }
    ASSERT_NE(menu->soundPanel(), nullptr);
    EXPECT_FLOAT_EQ(menu->soundPanel()->alpha(), 0);
    EXPECT_EQ(menu->soundPanel()->soundToggle(), nullptr);
    EXPECT_TRUE(root->storage->hasDeferredWrite());
    const std::filesystem::path saved = LocalStorage::storageDirectory() / "copper_moths.json";
    const auto before = std::filesystem::exists(saved) ? std::filesystem::file_size(saved) : 0;

    harness->frames(1);
    for (const MainMenuButton* e : menu->entries()) {
        EXPECT_NE(e->button()->upSkin(), nullptr) << e->id();
        EXPECT_NE(e->button()->downSkin(), nullptr) << e->id();
        EXPECT_EQ(e->button()->upSkin(), MainMenu::MENU_TEXTURES_DIC.at(e->id()));
    }
    EXPECT_NE(menu->soundPanel()->soundToggle(), nullptr);
    EXPECT_FALSE(root->storage->hasDeferredWrite());
    ASSERT_TRUE(std::filesystem::exists(saved));
    EXPECT_NE(std::filesystem::file_size(saved), before);
    EXPECT_EQ(root->storage->levelsUnlocked, Root::NUM_LEVELS_UNLOCKED);

    // A later visit has the faces of this run at once.
    root->loadPageByID(PageId::MAIN_MENU);
    menu = dynamic_cast<MainMenu*>(root->currentScreen);
    ASSERT_NE(menu, nullptr);
    for (const MainMenuButton* e : menu->entries())
        EXPECT_EQ(e->button()->upSkin(), MainMenu::MENU_TEXTURES_DIC.at(e->id())) << e->id();
}

TEST_F(SpeedPathsGame, ThumbnailsLoadWhileTheMenuIsIdle) {
    start(480, 800, 240);
    EXPECT_EQ(Root::assets->getTextureAtlas("levelsThumbs"), nullptr) << "decoded before the menu";
    harness->frames(static_cast<int>(MainMenu::THUMBNAIL_PREFETCH_SECONDS * 60) + 5);
    EXPECT_NE(Root::assets->getTextureAtlas("levelsThumbs"), nullptr);
    EXPECT_NE(Root::assets->getTexture("bg3"), nullptr);
}

TEST_F(SpeedPathsGame, ThumbnailsComeWithTheLevelPageWhenTheMenuWasLeftAtOnce) {
    start(480, 800, 240);
    EXPECT_EQ(Root::assets->getTextureAtlas("levelsThumbs"), nullptr) << "decoded before the menu";
    root->loadPageByID(PageId::LEVELS);
    harness->frames(30);
    EXPECT_NE(Root::assets->getTextureAtlas("levelsThumbs"), nullptr);
    EXPECT_NE(Root::assets->getTexture("bg3"), nullptr);
}

// The panel's strips, drawn once into a texture of their own, show on screen
// the very pixels the tinted tiles show.
TEST_F(SpeedPathsGame, BakedPanelStripsShowTheTintedTilesPixelForPixel) {
    start(1280, 800, 132);
    ASSERT_NE(Root::PAPER_TEX, nullptr);
    ASSERT_TRUE(Root::PAPER_TEX->opaque());
    const std::uint32_t overlay = ColorScheme::game_panel_color_overlay & 0xFFFFFF;
    rt::Sprite* top = harness->app->stage().add(std::make_unique<rt::Sprite>());
    for (auto [w, h] : {std::pair{1280, 61}, std::pair{1280, 137}, std::pair{1024, 41}, std::pair{480, 3},
                        std::pair{33, 200}}) {
        for (std::uint32_t tint : {rt::Renderer::multiplyColors(0x6C6C6C, overlay),
                                   rt::Renderer::multiplyColors(0x2D2D2D, overlay), 0x9CC9C9u, 0xFFFFFFu}) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " tint " + std::to_string(tint));
            const rt::TexturePtr baked = DrawUtils::bakeTintedTexturedBackground(Root::PAPER_TEX, tint, w, h);
            ASSERT_NE(baked, nullptr);
            EXPECT_TRUE(baked->opaque());
            DrawUtils::drawTintedTexturedBackground(*top, Root::PAPER_TEX, tint, 0, 17, w, h);
            const rt::SurfacePtr tiled = test::currentFrame(*harness->app);
            top->removeChildren();
            top->add(std::make_unique<rt::Image>(baked))->setY(17);
            const rt::SurfacePtr copied = test::currentFrame(*harness->app);
            top->removeChildren();
            ASSERT_TRUE(tiled && copied);
            EXPECT_EQ(test::differingPixels(*tiled, *copied, {0, 0, 1280, 800}), 0);
        }
    }
}

TEST_F(SpeedPathsGame, TheLevelPageDrawsThePanelStripsAndTextsAheadOfTheLevel) {
    for (auto [w, h] : {std::pair{1280, 800}, std::pair{1024, 600}, std::pair{480, 800}, std::pair{768, 1024}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        start(w, h, 132);
        Root::TRAINING_MODE = true;
        root->loadPageByID(PageId::LEVELS);
        harness->frames(static_cast<int>(LevelSelect::PAPER_PREFETCH_SECONDS * 60) + 5);
        EXPECT_EQ(GamePanel::bakedStripCount(), 2u);
        const std::size_t rasterized = rt::TextField::rasterizations();
        const int faces = rt::FontCache::shared().openCount();
        Game* game = openLevel(3);
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(rt::FontCache::shared().openCount(), faces) << "the level start opened a font file";
        // Its loading text, the bar's labels and first values were
        // rasterized on the level page: only the level counter is new.
        EXPECT_EQ(rt::TextField::rasterizations() - rasterized, 1u);
        ASSERT_NE(game->gamePanel(), nullptr);
        // The level found both strips drawn, and copies them.
        EXPECT_EQ(GamePanel::bakedStripCount(), 2u);
        rt::Sprite* layer = game->gamePanel()->staticLayer();
        ASSERT_NE(layer, nullptr);
        int copied = 0;
        for (int i = 0; i < layer->numChildren(); ++i) {
            EXPECT_EQ(dynamic_cast<TiledImage*>(layer->getChildAt(i)), nullptr);
            if (auto* image = dynamic_cast<rt::Image*>(layer->getChildAt(i)); image && image->texture()->opaque())
                ++copied;
        }
        EXPECT_EQ(copied, 2);
        TearDown();
    }
}

}  // namespace
}  // namespace ho
