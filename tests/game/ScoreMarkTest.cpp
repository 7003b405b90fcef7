// The floating score marks: their captions and colours, the shared pictures
// and when they are drawn anew, where the marks appear and how they rise.
#include "hidden_objects/Engine.hpp"
#include "hidden_objects/Root.hpp"
#include "hidden_objects/ui/SceneItem.hpp"
#include "hidden_objects/ui/ScoreMark.hpp"
#include "hidden_objects/utils/Garbage.hpp"
#include "runtime/Application.hpp"
#include "runtime/AssetManager.hpp"
#include "runtime/Canvas.hpp"
#include "runtime/Image.hpp"
#include "runtime/Log.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using ho::BonusPowerUp;
using ho::PenaltyPoint;
using ho::PowerUp;

struct Rgb {
    int r, g, b, a;
};
// Takes a pixel with alpha in the top byte, then red, green and blue: 0xFF00C800 gives r 0, g 200,
// b 0, a 255.
Rgb rgbOf(Uint32 argb) {
    return {static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF),
            static_cast<int>(argb & 0xFF), static_cast<int>(argb >> 24)};
}

// What a picture is made of: pixels in the caption's own colour, white glow
// pixels, pixels of the wrong colour, and the extent of everything visible.
struct Census {
    // A pixel may fall in none of the three counts, such as a blended edge between caption and
    // glow, yet it still widens the extent.
    int own = 0, white = 0, wrong = 0;
    // The limits start inside out, so the first visible pixel sets all four. If nothing is
    // visible, `minX` stays above `maxX`.
    int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
};
// `pitchPixels` is the row length in pixels, not bytes, and may be larger than `w`. That lets the
// same code read a whole picture or a box within the drawn stage.
Census census(const Uint32* pixels, int w, int h, int pitchPixels, std::uint32_t color, bool opaqueOnly) {
    Census c;
    // Any colour other than the loss colour is judged as green, so red pixels then count as wrong,
    // and the other way round.
    const bool wantRed = color == ho::SCORE_MARK_LOSS_COLOR;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Rgb p = rgbOf(pixels[y * pitchPixels + x]);
            // For a single picture, pixels less than half opaque are left out; with `opaqueOnly`,
            // used for the drawn stage, anything below 250 is.
            if (opaqueOnly ? p.a < 250 : p.a < 128) continue;
            c.minX = std::min(c.minX, x), c.maxX = std::max(c.maxX, x);
            c.minY = std::min(c.minY, y), c.maxY = std::max(c.maxY, y);
            const int main = wantRed ? p.r : p.g, other = wantRed ? p.g : p.r;
            if (p.r > 230 && p.g > 230 && p.b > 230) ++c.white;
            else if (main > 200 && other < 60 && p.b < 60) ++c.own;
            else if (other > 200 && main < 60 && p.b < 60) ++c.wrong;
        }
    }
    return c;
}

// Besides the globals saved and restored, the marks keep static state of their own: the cached
// pictures, the disposal list and the two container scales. These have no saved copy, so they are
// reset on both sides of each test.
class ScoreMarkTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt::ApplicationOptions options;
        options.backend = rt::ApplicationOptions::Backend::Software;
        m_app = std::make_unique<rt::Application>(options);
        m_savedEnv = ho::Engine::environment();
        ho::Environment env;
        env.renderer = m_app->sdlRenderer();
        env.juggler = &m_app->juggler();
        env.timers = &m_app->timers();
        ho::Engine::setEnvironment(env);
        m_savedAssets = ho::Root::assets;
        m_assets = std::make_unique<rt::AssetManager>(m_app->sdlRenderer());
        ho::Root::assets = m_assets.get();
        rt::Canvas canvas(60, 40);
        canvas.clear(0x808080, 1);
        m_assets->addTexture("Cup", canvas.toTexture(m_app->sdlRenderer()));
        // Clears pictures that earlier code may have cached, since a texture belongs to the
        // renderer it was made with and this test has a new one.
        ho::releaseScoreMarkCaches();
        ho::Garbage::empty();
        // Has to agree with the scale newScene gives the scene, as the find marks take their size
        // from it: 40 / 0.5 = 80 scene units high.
        PowerUp::containerScale = BonusPowerUp::containerScale = 0.5;
        // Comes last because the item it makes looks up "Cup" in the assets registered above.
        newScene();
    }
    // The disposal list and the caches are emptied while the application still exists, because
    // they may hold textures of its renderer.
    void TearDown() override {
        m_items.clear();
        m_app->stage().removeChildren();
        ho::Garbage::empty();
        ho::releaseScoreMarkCaches();
        PowerUp::containerScale = BonusPowerUp::containerScale = 1;
        ho::Root::assets = m_savedAssets;
        m_assets.reset();
        ho::Engine::setEnvironment(m_savedEnv);
        m_app.reset();
    }

    // A level's scene: the container at the fit scale 0.5, with one object
    // whose picture's corner is at (200, 300) in scene units.
    void newScene() {
        m_items.clear();
        m_app->stage().removeChildren();
        scene = m_app->stage().add(std::make_unique<rt::Sprite>());
        scene->setScale(0.5f);
        // The data is in double resolution, so 400 and 600 give the corner (200, 300).
        m_items.push_back(std::make_unique<ho::SceneItem>(nullptr, scene, nullptr, 1, "Cup", 400, 600, "normal"));
        cup = m_items.back().get();
    }
    // The level's clean-up: the disposal list is emptied and the scene goes.
    void endLevel() {
        // After this `scene` is null and `cup` points to an item that is gone, so a test must call
        // newScene before it uses either again.
        ho::Garbage::empty();
        m_items.clear();
        m_app->stage().removeChildren();
        scene = nullptr;
    }
    void runFor(double seconds) {
        const int frames = static_cast<int>(std::lround(seconds * 64));
        for (int i = 0; i < frames; ++i) m_app->juggler().advanceTime(1.0 / 64);
    }
    // The stage as drawn, ARGB.
    std::vector<Uint32> renderStage() {
        m_app->render();
        // The size is that of the stage, 480 x 800, so the pixel at (x, y) is at y * 480 + x. The
        // read call takes the row length in bytes, hence 480 * 4.
        std::vector<Uint32> pixels(480 * 800);
        SDL_RenderReadPixels(m_app->sdlRenderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), 480 * 4);
        return pixels;
    }

    // The stage owns the scene and `m_items` owns the item; both pointers are replaced by
    // newScene.
    rt::Sprite* scene = nullptr;
    ho::SceneItem* cup = nullptr;
    std::unique_ptr<rt::Application> m_app;

private:
    std::vector<std::unique_ptr<ho::SceneItem>> m_items;
    std::unique_ptr<rt::AssetManager> m_assets;
    ho::Environment m_savedEnv;
    rt::AssetManager* m_savedAssets = nullptr;
};

TEST(ScoreMarkText, SignAndPointsNeverADoubledSign) {
    struct Case {
        char sign;
        int value;
        const char* text;
    };
    // The sign comes from the character alone and the digits from the size of the value: '-' with
    // -25 gives "-25", not "--25", and '+' with -7 gives "+7". Zero keeps its sign.
    const Case cases[] = {{'+', 50, "+50"}, {'+', 0, "+0"}, {'-', 25, "-25"}, {'-', -25, "-25"}, {'+', -7, "+7"},
                          {'+', 1200, "+1200"}};
    for (const Case& c : cases) EXPECT_EQ(ho::scoreMarkText(c.sign, c.value), c.text);
}

TEST(ScoreMarkPicture, CaptionInItsColourWithAWhiteGlowCentredInTheBox) {
    struct Case {
        const char* text;
        std::uint32_t color;
    };
    for (const Case& c : {Case{"+50", ho::SCORE_MARK_GAIN_COLOR}, Case{"-25", ho::SCORE_MARK_LOSS_COLOR}}) {
        // Drawn to a surface in memory, so this test needs neither a stage nor the fixture.
        rt::SurfacePtr s = ho::drawScoreMark(c.text, c.color, 160, 80, 8);
        ASSERT_EQ(s->w, 160);
        ASSERT_EQ(s->h, 80);
        // A surface's pitch is in bytes; divided by 4 it is the row length in pixels, which can be
        // more than the width.
        const Census k = census(static_cast<const Uint32*>(s->pixels), s->w, s->h, s->pitch / 4, c.color, false);
        EXPECT_GT(k.own, 50) << c.text;
        EXPECT_GT(k.white, 50) << c.text;
        EXPECT_EQ(k.wrong, 0) << c.text;
        // The middle of the visible extent is compared with the middle of the box, (80, 40). The
        // margin is there because a caption's ink is rarely symmetrical.
        EXPECT_NEAR((k.minX + k.maxX) / 2.0, 80, 6) << c.text;
        EXPECT_NEAR((k.minY + k.maxY) / 2.0, 40, 8) << c.text;
        EXPECT_EQ(rgbOf(static_cast<const Uint32*>(s->pixels)[0]).a, 0) << "transparent corner, " << c.text;
    }
}

TEST_F(ScoreMarkTest, FindsOfTheSamePointsShareOnePicture) {
    PowerUp* a = PowerUp::create(*scene, 50, *cup, 40);
    PowerUp* b = PowerUp::create(*scene, 50, *cup, 40);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(a->image()->texture(), nullptr);
    // Equal texture pointers mean the second find reused the first one's picture instead of
    // drawing it again. Other points need another picture, as the mark of 75 shows further down.
    EXPECT_EQ(a->image()->texture(), b->image()->texture());
    EXPECT_EQ(a->text(), "+50");
    EXPECT_EQ(a->textColor(), ho::SCORE_MARK_GAIN_COLOR);
    // h = itemSize / scale = 80, w = 160.
    EXPECT_EQ(a->image()->width(), 160.0f);
    EXPECT_EQ(a->image()->height(), 80.0f);
    PowerUp* c = PowerUp::create(*scene, 75, *cup, 40);
    EXPECT_NE(c->image()->texture(), a->image()->texture());
    EXPECT_EQ(c->text(), "+75");
}

TEST_F(ScoreMarkTest, RisingMarkStartsCentredAboveTheItemAndLeavesAfterThreeSeconds) {
    PowerUp* mark = PowerUp::create(*scene, 50, *cup, 40);
    // Taken while the mark is alive, as it removes itself at the end of its rise and the plain
    // pointer is then no longer usable.
    rt::LifeToken life = mark->lifeToken();
    // The picture is 60 x 40 with its corner at (200, 300): centre (230, 320).
    EXPECT_EQ(scene->getChildAt(-1), mark) << "on top of the scene";
    EXPECT_FALSE(mark->touchable());
    // The box is 160 wide, so x + 80 is its middle and lies over the item's centre.
    EXPECT_FLOAT_EQ(mark->x() + 80, 230.0f);
    // The mark's base line: the item's centre less the box height, 320 - 80 = 240. It starts 0.7
    // box heights above that, at 184, and ends 1.8 above it, at 96.
    const int b = 320 - 80;
    EXPECT_FLOAT_EQ(mark->y(), b - 0.7f * 80);
    runFor(3 - 1.0 / 64);
    ASSERT_FALSE(life.expired());
    EXPECT_LT(mark->alpha(), 0.01f);
    EXPECT_NEAR(mark->y(), b - 1.8f * 80, 0.5f);
    runFor(1.0 / 64);
    EXPECT_TRUE(life.expired()) << "taken off the scene";
    // The child that remains is the item's own picture.
    EXPECT_EQ(scene->numChildren(), 1);
}

TEST_F(ScoreMarkTest, BonusPictureIsDrawnAnewAfterTheDisposalListWasEmptied) {
    BonusPowerUp* first = BonusPowerUp::create(*scene, 75, *cup, 40);
    // A weak pointer does not keep the picture alive, so its expiry shows whether the cache and
    // the marks have really let go of it.
    std::weak_ptr<rt::Texture> firstPicture = first->image()->texture();
    EXPECT_EQ(BonusPowerUp::create(*scene, 75, *cup, 40)->image()->texture(), firstPicture.lock());
    endLevel();
    EXPECT_TRUE(firstPicture.expired()) << "released with the level";
    newScene();
    // The points are the same as before, so a cache that went by them alone would hand out the
    // released picture. It has to notice the loss and draw a new one.
    BonusPowerUp* next = BonusPowerUp::create(*scene, 75, *cup, 40);
    ASSERT_NE(next->image()->texture(), nullptr);
    EXPECT_EQ(next->text(), "+75");
}

TEST_F(ScoreMarkTest, FoundPictureOfThePlainMarkLivesForTheRun) {
    PowerUp::create(*scene, 50, *cup, 40);
    std::weak_ptr<rt::Texture> picture = PowerUp::create(*scene, 50, *cup, 40)->image()->texture();
    endLevel();
    // Asserted so that the comparison below has a real picture to compare with: an expired weak
    // pointer would lock to null.
    ASSERT_FALSE(picture.expired());
    newScene();
    // Unlike the bonus mark's picture, this one survives the emptied disposal list, and the next
    // level gets the very same texture.
    EXPECT_EQ(PowerUp::create(*scene, 50, *cup, 40)->image()->texture(), picture.lock());
}

TEST_F(ScoreMarkTest, MarkForAnItemWithoutPictureIsSkipped) {
    std::vector<std::string> lines;
    rt::ScopedLogSink sink([&](const std::string& line) { lines.push_back(line); });
    ho::SceneItem ghost(nullptr, scene, nullptr, 1, "Nothing", 0, 0, "normal");
    // Making the item already logs its missing picture. Clearing the list leaves only the lines of
    // the two refused marks to count.
    lines.clear();
    EXPECT_EQ(PowerUp::create(*scene, 50, ghost, 40), nullptr);
    EXPECT_EQ(BonusPowerUp::create(*scene, 50, ghost, 40), nullptr);
    EXPECT_EQ(lines.size(), 2u);
}

TEST_F(ScoreMarkTest, PenaltyMarkWaitsHiddenInTheScene) {
    // The arguments are the scene, the item size and the points: 40 / 0.5 gives a box 80 high and
    // 160 wide, and 25 gives the caption "-25".
    PenaltyPoint::createPenaltyGFX(scene, 40, 25);
    rt::Image* mark = PenaltyPoint::image();
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->parent(), scene);
    EXPECT_EQ(scene->getChildAt(-1), mark);
    // The mark is in the scene from the start of the level but hidden until showPenalty, so a
    // penalty moves and shows it instead of adding a child.
    EXPECT_FALSE(mark->visible());
    EXPECT_FALSE(mark->touchable());
    EXPECT_EQ(PenaltyPoint::markWidth(), 160);
    EXPECT_EQ(PenaltyPoint::markHeight(), 80);
    EXPECT_EQ(PenaltyPoint::cache().text(), "-25");
    EXPECT_EQ(PenaltyPoint::cache().color(), ho::SCORE_MARK_LOSS_COLOR);
}

TEST_F(ScoreMarkTest, SecondPenaltyMovesTheOneMarkAndRisesAFullThreeSeconds) {
    PenaltyPoint::createPenaltyGFX(scene, 40, 25);
    rt::Image* mark = PenaltyPoint::image();
    const int children = scene->numChildren();
    // The point is in stage units. At scale 0.5 a tap at (100, 100) is (200, 200) in the scene,
    // and the 160 x 80 box stands on it with its corner at (120, 120).
    PenaltyPoint::showPenalty({100, 100});
    EXPECT_TRUE(mark->visible());
    EXPECT_EQ(mark->alpha(), 1.0f);
    // Bottom centre of the box on the tapped scene point (200, 200).
    EXPECT_EQ(mark->x(), 200.0f - 80);
    EXPECT_EQ(mark->y(), 200.0f - 80);
    runFor(1);
    // The second penalty comes 1 s into the first rise. The first rise must be replaced, or it
    // would end after 2 more seconds and hide the mark too early.
    PenaltyPoint::showPenalty({150, 120});
    EXPECT_EQ(scene->numChildren(), children);
    EXPECT_EQ(mark->x(), 300.0f - 80);
    EXPECT_EQ(mark->y(), 240.0f - 80);
    EXPECT_EQ(mark->alpha(), 1.0f);
    runFor(3 - 1.0 / 64);
    EXPECT_TRUE(mark->visible()) << "still rising 2.98 s after the second penalty";
    // The rise covers one box height, from 240 - 80 = 160 up to 80.
    EXPECT_NEAR(mark->y(), 240.0f - 160, 0.5f);
    runFor(1.0 / 64);
    // At the end the mark is hidden, not removed, so that it can serve the next penalty.
    EXPECT_FALSE(mark->visible());
}

TEST_F(ScoreMarkTest, PenaltyOnAZoomedSceneSitsAtTheTappedPointAtTheFitSize) {
    PenaltyPoint::createPenaltyGFX(scene, 40, 25);
    // Zoomed after the mark was made. The box keeps the size of the fit scale, so it grows on the
    // screen with the scene.
    scene->setScale(2);
    scene->setPosition(-310, -455);
    const rt::Point tap{137, 411};
    PenaltyPoint::showPenalty(tap);
    rt::Image* mark = PenaltyPoint::image();
    EXPECT_EQ(mark->width(), 160.0f) << "the box of the fit scale";
    // Maps the foot of the box back to the stage. The tap is at ((137 + 310) / 2, (411 + 455) / 2)
    // = (223.5, 433) in the scene, and one scene unit is two stage pixels here, which the margin
    // of 2 allows for.
    const rt::Point bottomCentre = scene->localToGlobal({mark->x() + 80, mark->y() + 80});
    EXPECT_NEAR(bottomCentre.x, tap.x, 2.0);
    EXPECT_NEAR(bottomCentre.y, tap.y, 2.0);
}

TEST_F(ScoreMarkTest, NextLevelWithTheSamePenaltyDrawsAFreshPicture) {
    PenaltyPoint::createPenaltyGFX(scene, 40, 25);
    std::weak_ptr<rt::Texture> old = PenaltyPoint::image()->texture();
    endLevel();
    EXPECT_TRUE(old.expired());
    // With the scene gone the mark must read as null, not as a pointer to a destroyed picture.
    EXPECT_EQ(PenaltyPoint::image(), nullptr);

    newScene();
    // Set before the mark is made, since its size follows the container's own scale at that time:
    // 40 / 1 = 40. The scale of the find marks is still 0.5 and has no say here.
    scene->setScale(1);
    PenaltyPoint::createPenaltyGFX(scene, 40, 25);
    ASSERT_NE(PenaltyPoint::image()->texture(), nullptr);
    EXPECT_EQ(PenaltyPoint::markHeight(), 40) << "sized for the new level's scale";
    PenaltyPoint::showPenalty({240, 400});
    const std::vector<Uint32> pixels = renderStage();
    const rt::Image* mark = PenaltyPoint::image();
    const int x0 = static_cast<int>(mark->x()), y0 = static_cast<int>(mark->y());
    // At scale 1 and position (0, 0) scene units are stage pixels, so the mark's corner can be
    // used directly as an offset into the drawn stage, whose row length of 480 is passed on.
    const Census k = census(pixels.data() + y0 * 480 + x0, PenaltyPoint::markWidth(), PenaltyPoint::markHeight(),
                            480, ho::SCORE_MARK_LOSS_COLOR, true);
    EXPECT_GT(k.own, 20) << "red caption drawn";
    EXPECT_GT(k.white, 20) << "white glow drawn";
}

TEST_F(ScoreMarkTest, PenaltyWithoutItsSceneIsIgnored) {
    std::vector<std::string> lines;
    rt::ScopedLogSink sink([&](const std::string& line) { lines.push_back(line); });
    // No mark has been made yet in this test; after endLevel its scene has gone, and the last call
    // is given no scene. Each of the three logs one line and does nothing else.
    PenaltyPoint::showPenalty({10, 10});
    PenaltyPoint::createPenaltyGFX(scene, 40, 25);
    endLevel();
    PenaltyPoint::showPenalty({10, 10});
    PenaltyPoint::createPenaltyGFX(nullptr, 40, 25);
    EXPECT_EQ(lines.size(), 3u);
    // Longer than a full rise of 3 s, so an animation started in spite of the missing scene would
    // get to run.
    runFor(4);
}

TEST_F(ScoreMarkTest, MarksRisingWhenTheLevelEndsAreSafelyDropped) {
    PowerUp::create(*scene, 50, *cup, 40);
    BonusPowerUp::create(*scene, 150, *cup, 40);
    PenaltyPoint::createPenaltyGFX(scene, 40, 25);
    PenaltyPoint::showPenalty({100, 100});
    // All three marks are one second into their rise when the scene is taken away.
    runFor(1);
    endLevel();
    runFor(4);
    // The animations have to leave the juggler with their marks, none of them touching a picture
    // that no longer exists.
    EXPECT_EQ(m_app->juggler().objectCount(), 0u);
}

}  // namespace

TEST_F(ScoreMarkTest, PenaltyPictureDrawnLaterIsTheSameAndKeepsItsPlace) {
    PenaltyPoint::createPenaltyGFX(scene, 40, 25);
    PenaltyPoint::showPenalty({100, 100});
    // The stage at the very start of the rise, with the picture drawn when the mark was made, is
    // kept as the pattern for the later comparison.
    const std::vector<Uint32> atOnce = renderStage();
    endLevel();

    newScene();
    // With false only the drawing is put off: the mark is in the scene and its size is known at
    // once, but it has no texture yet.
    PenaltyPoint::createPenaltyGFX(scene, 40, 25, false);
    rt::Image* mark = PenaltyPoint::image();
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->texture(), nullptr) << "no picture before it is due";
    EXPECT_EQ(PenaltyPoint::markWidth(), 160);
    // Added after the mark to show that drawing the picture late does not bring the mark to the
    // front.
    scene->add(std::make_unique<rt::Sprite>());
    PenaltyPoint::showPenalty({100, 100});
    ASSERT_NE(mark->texture(), nullptr) << "the first penalty draws it";
    // The children are the item's picture, the mark and the added sprite, so the mark is at 3 - 2
    // = 1.
    EXPECT_EQ(scene->getChildIndex(mark), scene->numChildren() - 2) << "under what was added after it";
    // The added sprite is empty and draws nothing, so the two stages must agree in every pixel.
    EXPECT_EQ(renderStage(), atOnce);
}
