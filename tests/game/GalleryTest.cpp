/*
 * Drives the gallery page in a headless game and checks which pictures it lists, where it places
 * them, how it steps between them and when it lets their textures go. The path rules are checked
 * on a plain temporary folder; the other tests start the whole game, wait for the main menu and
 * open the page, mostly over a made-up install folder filled with flat-coloured pictures. Loading
 * and sliding take frames, so a test asks for a step, runs frames until the page reports the
 * wanted state, and then reads it. The install folder and the level count must be set before the
 * page is opened.
 */
#include "GameHarness.hpp"

#include "hidden_objects/screens/ExtraPages.hpp"
#include "hidden_objects/screens/Gallery.hpp"
#include "hidden_objects/screens/Pages.hpp"
#include "hidden_objects/ui/IconButton.hpp"
#include "hidden_objects/ui/ProgressBar.hpp"
#include "runtime/AssetManager.hpp"
#include "runtime/Canvas.hpp"
#include "runtime/Image.hpp"

#include <gtest/gtest.h>

#include <fstream>

using ho::Gallery;
using ho::Root;
namespace PageId = ho::PageId;
namespace fs = std::filesystem;

namespace {

// Has to return void, since ASSERT_TRUE leaves the function with a bare return. A failed save
// therefore marks the test as failed but ends this helper alone.
void writePicture(const fs::path& file, int w, int h, std::uint32_t color) {
    fs::create_directories(file.parent_path());
    rt::Canvas canvas(w, h);
    canvas.fillRect(0, 0, w, h, rt::Paint(color));
    ASSERT_TRUE(canvas.savePng(file.string()));
}

// The stream is a temporary, closed at the end of its statement, so the bytes are on disk when
// this returns.
void writeJunk(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// Drops the folders, so expected lists need not know the random temporary path.
std::vector<std::string> fileNames(const std::vector<fs::path>& paths) {
    std::vector<std::string> names;
    for (const auto& p : paths) names.push_back(p.filename().string());
    return names;
}

class GalleryPage : public ::testing::Test {
protected:
    void SetUp() override {
        game = std::make_unique<test::GameHarness>();
        // The page table must know the gallery before a test asks for it by id, so this comes
        // before the game starts.
        ho::registerExtraPages();
        game->startStandalone();
        // The main menu is the sign that start-up is over; a failure here makes gtest skip the
        // test body.
        ASSERT_TRUE(game->runUntil([] { return Root::inst && Root::inst->ScreenClass == PageId::MAIN_MENU; }));
        root = Root::inst;
    }
    void TearDown() override {
        // The game goes first, so nothing is still reading pictures when their folder is removed.
        // The error code overload keeps a failed removal from throwing.
        game.reset();
        std::error_code ec;
        fs::remove_all(appDir, ec);
    }

    // The gallery over a made-up install folder with `levels` backgrounds.
    Gallery* openOver(int levels) {
        // Start-up used the real content pack; from here on the engine looks in the temporary
        // folder. The level count is overwritten too, because it decides how many backgrounds
        // follow the folder's pictures.
        ho::Engine::inst->appDir = appDir.string();
        Root::NUM_LEVELS = levels;
        root->loadPageByID(PageId::GALLERY);
        return dynamic_cast<Gallery*>(root->currentScreen);
    }
    // Gives up after 120 frames, two seconds of game time. A picture may still be gliding to its
    // place when this returns, so tests that read a resting position call settle() as well.
    bool waitShown(Gallery* g) {
        return game->runUntil([g] { return !g->loading() && !g->sliding(); }, 120);
    }
    // Passes game time in slices of at most 50 ms: settle(0.9) makes 18 steps. One big step would
    // jump over the moments at which loads and tweens hand over to each other.
    void settle(double seconds) {
        for (double left = seconds * 1000; left > 0; left -= 50) game->app->advance(std::min(50.0, left));
    }
    void mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            // Marks the left button as held, so the motion reads as a drag and not as a hover.
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
            e.button.clicks = 1;
        }
        game->app->handleEvent(e);
    }
    // One move at the midpoint and one at the end: from (350, 300) to (100, 310) the pointer
    // passes (225, 305).
    void swipe(int x0, int y0, int x1, int y1) {
        mouse(SDL_MOUSEBUTTONDOWN, x0, y0);
        mouse(SDL_MOUSEMOTION, (x0 + x1) / 2, (y0 + y1) / 2);
        mouse(SDL_MOUSEMOTION, x1, y1);
        mouse(SDL_MOUSEBUTTONUP, x1, y1);
    }
    void tapOn(const rt::DisplayObject& o) {
        // The centre is worked out once, before the press, so the release hits the same point even
        // if the pressed look changes the bounds.
        const rt::Rectangle r = o.getBounds(nullptr);
        mouse(SDL_MOUSEBUTTONDOWN, static_cast<int>(r.x + r.width / 2), static_cast<int>(r.y + r.height / 2));
        mouse(SDL_MOUSEBUTTONUP, static_cast<int>(r.x + r.width / 2), static_cast<int>(r.y + r.height / 2));
    }

    fs::path appDir = test::freshTempDir("gallery");
    std::unique_ptr<test::GameHarness> game;
    Root* root = nullptr;
};

}  // namespace

TEST(GallerySources, FolderPicturesByNameThenTheLevels) {
    const test::TempDir folder("gallery-src");
    const fs::path& dir = folder.path();
    // With no "gallery" folder at all the list is just the level backgrounds, numbered from 0.
    EXPECT_EQ(fileNames(Gallery::gallerySources(dir, 3, 2)), (std::vector<std::string>{"bg0.jpg", "bg1.jpg", "bg2.jpg"}));
    EXPECT_EQ(Gallery::gallerySources(dir, 1, 2)[0], dir / "game" / "2x" / "bg0.jpg");

    // The files hold a single letter, so the choice must go by name and not by content. The text
    // file, the dot file and the folder called "sub.png" have to be left out, while the upper-case
    // extension counts as a picture.
    for (const char* name : {"b.png", "a.jpg", "c.JPEG", "notes.txt", ".hidden.png"}) writeJunk(dir / "gallery" / name, "x");
    fs::create_directories(dir / "gallery" / "sub.png");
    const auto sources = Gallery::gallerySources(dir, 2, 1);
    EXPECT_EQ(fileNames(sources), (std::vector<std::string>{"a.jpg", "b.png", "c.JPEG", "bg0.jpg", "bg1.jpg"}));
    EXPECT_EQ(sources[3], dir / "game" / "1x" / "bg0.jpg");
    EXPECT_TRUE(Gallery::gallerySources(dir / "nowhere", 0, 1).empty());
    fs::remove_all(dir);

    struct Case {
        const char* resolution;
        int engine;
        int factor;
    };
    // "sd" and "hd" force 1 and 2 against the engine's own factor, whereas "all" passes that
    // factor through.
    const Case cases[] = {{"all", 1, 1}, {"all", 2, 2}, {"sd", 2, 1}, {"hd", 1, 2}, {"", 2, 2}, {"odd", 1, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(Gallery::textureScaleFactorFor(c.resolution, c.engine), c.factor) << c.resolution << c.engine;
}

TEST_F(GalleryPage, TheShippedGalleryCountsItsFolderOnceThePictureIsIn) {
    // Set by hand instead of through openOver(), which would replace the real level count.
    ho::Engine::inst->appDir = CM_CONTENT_DIR;
    root->loadPageByID(PageId::GALLERY);
    auto* g = dynamic_cast<Gallery*>(root->currentScreen);
    ASSERT_NE(g, nullptr);
    const std::string levels = std::to_string(Root::NUM_LEVELS);
    EXPECT_EQ(g->numImages(), Root::NUM_LEVELS + 3);
    // Before the first picture is in, the counter shows the levels alone, although numImages()
    // already includes the three pictures of the folder.
    EXPECT_EQ(g->counterText(), "1/" + levels);
    EXPECT_NE(g->progressBar(), nullptr);
    ASSERT_TRUE(waitShown(g));
    EXPECT_EQ(g->counterText(), "1/" + std::to_string(Root::NUM_LEVELS + 3));
    EXPECT_EQ(g->galleryImages()[0].filename(), "moths_at_dusk.jpg");
    EXPECT_EQ(g->progressBar(), nullptr);
    EXPECT_EQ(g->coinsButton(), nullptr);  // never on the gallery
    settle(1);
    game->frames(1);
    ASSERT_TRUE(game->app->saveFramePng(std::string(CM_BINARY_DIR) + "/gallery.png"));
}

TEST_F(GalleryPage, LayoutAndPicturePlacesOnA480By800Stage) {
    writePicture(appDir / "gallery" / "a_wide.png", 960, 1280, 0x336699);
    writePicture(appDir / "gallery" / "b_tall.png", 640, 1136, 0x993366);
    Gallery* g = openOver(0);
    ASSERT_NE(g, nullptr);
    // The bar takes the lowest 80 of 800 units, which puts its middle at 760 and leaves 720 for
    // the picture.
    EXPECT_EQ(g->bottomBgY(), 720);
    EXPECT_FLOAT_EQ(g->leftArrow()->x(), 24);
    EXPECT_FLOAT_EQ(g->rightArrow()->x(), 240);
    EXPECT_NEAR(g->menuGlyph()->x() + g->menuGlyph()->width(), 480 - 24, 1);
    // Glyphs of 56 (their faces are a little larger), centred in the bar.
    for (auto* b : {g->leftArrow(), g->rightArrow(), g->menuGlyph()}) {
        EXPECT_GE(b->height(), 56);
        EXPECT_NEAR(b->y() + b->height() / 2, 760, 1.5);
    }

    ASSERT_TRUE(game->runUntil([g] { return g->picture() != nullptr; }, 120));
    // The first picture comes in from the right.
    EXPECT_GT(g->picture()->x(), 300);
    ASSERT_TRUE(waitShown(g));
    settle(0.9);
    // 960 x 1280 is limited by the width: 480 / 960 = 0.5 gives 640 in height, and (720 - 640) / 2
    // leaves 40 above.
    EXPECT_FLOAT_EQ(g->picture()->scaleX(), 0.5f);
    EXPECT_FLOAT_EQ(g->picture()->x(), 0);
    EXPECT_FLOAT_EQ(g->picture()->y(), 40);

    g->showNext();
    ASSERT_TRUE(game->runUntil([g] { return g->currentImageIDX() == 1 && g->picture() != nullptr; }, 200));
    settle(0.9);
    // At full width 640 x 1136 would be 852 high, so the height limits it: 660 / 1136 makes it
    // about 371.8 wide, leaving 54 at the left and (720 - 660) / 2 = 30 above.
    EXPECT_NEAR(g->picture()->height(), 660, 0.01);
    EXPECT_FLOAT_EQ(g->picture()->x(), 54);
    EXPECT_FLOAT_EQ(g->picture()->y(), 30);
}

TEST_F(GalleryPage, ArrowsWrapAroundBothEnds) {
    writePicture(appDir / "gallery" / "one.png", 48, 64, 0xFF0000);
    writePicture(appDir / "gallery" / "two.png", 48, 64, 0x00FF00);
    // PNG data under a .jpg name; the loader has to go by the content.
    writePicture(appDir / "game" / "1x" / "bg0.jpg", 64, 88, 0x0000FF);
    Gallery* g = openOver(1);
    ASSERT_TRUE(waitShown(g));
    EXPECT_EQ(g->counterText(), "1/3");
    struct Step {
        bool next;
        const char* counter;
        bool fromLeft;
    };
    // Three steps forward wrap from 3/3 to 1/3, then two back wrap from 1/3 to 3/3. A true `next`
    // calls showPrevious(), and the page's isNext is expected to match the side the picture enters
    // from.
    const Step steps[] = {{false, "2/3", false}, {false, "3/3", false}, {false, "1/3", false},
                          {true, "3/3", true},   {true, "2/3", true}};
    for (const Step& s : steps) {
        if (s.next)
            g->showPrevious();
        else
            g->showNext();
        EXPECT_EQ(g->isNext, s.fromLeft);
        ASSERT_TRUE(game->runUntil([g] { return g->picture() && !g->loading() && !g->sliding(); }, 200));
        EXPECT_EQ(g->counterText(), s.counter);
        // Has to be read before settle(): a negative x exists just while a picture is still coming
        // in from the left.
        EXPECT_EQ(g->picture()->x() < 0, s.fromLeft) << s.counter;
        settle(0.9);
    }
}

TEST_F(GalleryPage, SwipesStepBySideOfTheirHorizontalOffset) {
    writePicture(appDir / "gallery" / "one.png", 48, 64, 0xFF0000);
    writePicture(appDir / "gallery" / "two.png", 48, 64, 0x00FF00);
    writePicture(appDir / "gallery" / "three.png", 48, 64, 0x0000FF);
    Gallery* g = openOver(0);
    ASSERT_TRUE(waitShown(g));
    struct Case {
        const char* what;
        int x0, y0, x1, y1;
        int index;
    };
    // The cases build on each other, each starting at the index the last one left. The sign of the
    // horizontal offset picks the direction even in a steep swipe: 10 to the right over 400 down
    // is "previous", wrapping from 0 to 2. Yet 15 sideways alone does nothing, so the length that
    // counts is not the horizontal one.
    const Case cases[] = {
        {"to the left: next", 350, 300, 100, 310, 1},
        {"to the right: previous", 100, 300, 350, 290, 0},
        {"down, a little right: previous", 200, 100, 210, 500, 2},
        {"up, a little left: next", 200, 500, 195, 100, 0},
        {"too short: nothing", 200, 300, 215, 300, 0},
    };
    for (const Case& c : cases) {
        swipe(c.x0, c.y0, c.x1, c.y1);
        settle(2);
        EXPECT_EQ(g->currentImageIDX(), c.index) << c.what;
    }
}

TEST_F(GalleryPage, AnEmptyGalleryShowsNothingAndStaysCalm) {
    Gallery* g = openOver(0);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->numImages(), 0);
    EXPECT_EQ(g->counterText(), "0/0");
    EXPECT_EQ(g->progressBar(), nullptr);
    // Stepping with a count of zero must not wrap an index around nothing.
    g->showNext();
    g->showPrevious();
    swipe(300, 300, 50, 300);
    settle(2);
    EXPECT_EQ(g->currentImageIDX(), 0);
    EXPECT_EQ(g->picture(), nullptr);
}

TEST_F(GalleryPage, APictureNamedLikeASharedAssetLeavesThatAssetAlone) {
    const rt::TexturePtr shared = Root::assets->getTexture("token");
    ASSERT_NE(shared, nullptr);
    writePicture(appDir / "gallery" / "token.png", 40, 40, 0x123456);
    writePicture(appDir / "gallery" / "zz.png", 40, 40, 0x654321);
    Gallery* g = openOver(0);
    ASSERT_TRUE(waitShown(g));
    EXPECT_EQ(g->picture()->name(), "token");
    EXPECT_NE(g->picture()->texture(), shared);
    g->showNext();
    ASSERT_TRUE(game->runUntil([g] { return g->currentImageIDX() == 1 && g->picture(); }, 200));
    root->loadPageByID(PageId::MAIN_MENU);
    EXPECT_EQ(Root::assets->getTexture("token"), shared);
    // The test's own reference keeps the object alive in any case, so the SDL texture inside is
    // what tells whether the gallery disposed of it.
    EXPECT_NE(shared->sdlTexture(), nullptr);
}

TEST_F(GalleryPage, AMissingOrBrokenPictureLeavesItsPlaceEmpty) {
    writeJunk(appDir / "gallery" / "a_broken.jpg", "not a picture at all");
    writePicture(appDir / "gallery" / "b_fine.png", 40, 40, 0x00FF00);
    Gallery* g = openOver(1);  // and game/1x/bg0.jpg does not exist
    // A picture that cannot be decoded must still end the loading state, or this wait would run
    // out.
    ASSERT_TRUE(waitShown(g));
    EXPECT_EQ(g->progressBar(), nullptr);
    EXPECT_EQ(g->picture(), nullptr);
    EXPECT_EQ(g->counterText(), "1/3");
    g->showNext();
    ASSERT_TRUE(game->runUntil([g] { return g->picture() != nullptr && !g->loading(); }, 200));
    EXPECT_EQ(g->counterText(), "2/3");
    settle(1);
    g->showNext();
    ASSERT_TRUE(game->runUntil([g] { return g->currentImageIDX() == 2 && !g->loading() && !g->sliding(); }, 200));
    EXPECT_EQ(g->picture(), nullptr);
    EXPECT_EQ(g->counterText(), "3/3");
    EXPECT_EQ(g->progressBar(), nullptr);
}

TEST_F(GalleryPage, OnlyTheShownPictureIsKeptAndLeavingReleasesIt) {
    writePicture(appDir / "gallery" / "one.png", 48, 64, 0xFF0000);
    writePicture(appDir / "gallery" / "two.png", 48, 64, 0x00FF00);
    Gallery* g = openOver(0);
    ASSERT_TRUE(waitShown(g));
    // Weak pointers, so the test itself does not keep the textures it watches alive.
    std::weak_ptr<rt::Texture> first = g->picture()->texture();
    g->showNext();
    ASSERT_TRUE(game->runUntil([g] { return g->currentImageIDX() == 1 && g->picture(); }, 200));
    EXPECT_TRUE(first.expired());
    std::weak_ptr<rt::Texture> second = g->picture()->texture();
    EXPECT_EQ(g->middleLevel()->numChildren(), 1);
    root->loadPageByID(PageId::MAIN_MENU);
    EXPECT_TRUE(second.expired());
}

TEST_F(GalleryPage, LeavingWhileAPictureLoadsIsHarmless) {
    writePicture(appDir / "gallery" / "one.png", 48, 64, 0xFF0000);
    Gallery* g = openOver(0);
    ASSERT_TRUE(g->loading());
    root->loadPageByID(PageId::MAIN_MENU);
    // Gives the abandoned load time to finish and report back after its page has gone.
    settle(1);
    EXPECT_EQ(root->ScreenClass, PageId::MAIN_MENU);
}

TEST_F(GalleryPage, TheMenuGlyphSkipsTheMenuAdvertAndBackDoesNot) {
    writePicture(appDir / "gallery" / "one.png", 48, 64, 0xFF0000);
    Gallery* g = openOver(0);
    ASSERT_TRUE(waitShown(g));
    root->dontShowAd = false;
    tapOn(*g->menuGlyph());
    EXPECT_EQ(root->ScreenClass, PageId::MAIN_MENU);
    EXPECT_TRUE(root->dontShowAd);

    // Cleared again, since the tap has just set it and the back key must be seen to leave it
    // alone.
    root->dontShowAd = false;
    g = openOver(0);
    root->navigateBack();
    EXPECT_EQ(root->ScreenClass, PageId::MAIN_MENU);
    EXPECT_FALSE(root->dontShowAd);
}
