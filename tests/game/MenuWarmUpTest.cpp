// Menu art drawn ahead and drawn from its border only: the stretched skin is
// the skin painted in full, and the pages the warm-up drew for draw nothing
// again on their first visit.

#include "GameHarness.hpp"

#include "hidden_objects/overlays/Overlay.hpp"
#include "hidden_objects/screens/GameDifficulty.hpp"
#include "hidden_objects/screens/GamePlayMode.hpp"
#include "hidden_objects/screens/LevelSelect.hpp"
#include "hidden_objects/screens/MainMenu.hpp"
#include "hidden_objects/screens/MenuWarmUp.hpp"
#include "hidden_objects/screens/Pages.hpp"
#include "hidden_objects/screens/SideEdges.hpp"
#include "hidden_objects/ui/MenuButton.hpp"
#include "hidden_objects/ui/ScoreMark.hpp"
#include "hidden_objects/utils/Drawing.hpp"
#include "hidden_objects/utils/Garbage.hpp"
#include "runtime/Canvas.hpp"
#include "runtime/Filters.hpp"
#include "runtime/Image.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace ho {
namespace {

struct SkinCase {
    int w, h, inset, ellipse, textureScale;
};

TEST(StretchedSkin, IsTheSkinPaintedAndFilteredInFull) {
    const SkinCase cases[] = {
        {1100, 130, 8, 84, 2},  // a chooser button at 1280 x 800
        {386, 94, 4, 42, 1},    // at 480 x 800
        {600, 40, 10, 84, 2},   // lower than its border band: stretched one way only
        {60, 60, 5, 42, 1},     // smaller than the band both ways: painted whole
        {2, 1, 0, 0, 1},
    };
    for (const SkinCase& c : cases) {
        // The filters depend on the texture scale and inset, and the same list serves both the
        // painting and the edge reach. A different list for either would make the border width
        // wrong for what is painted.
        const std::vector<rt::Filter> filters = MenuButton::skinFilters(c.textureScale, c.inset);
        // Takes its size from the canvas it is given, not from the case, because stretchedFromCore
        // may call it with a smaller canvas than the finished skin. The lower limit of 1 keeps the
        // shape from vanishing when the canvas is no larger than twice the inset.
        auto paint = [&](rt::Canvas& canvas) {
            rt::Canvas shape(canvas.width(), canvas.height());
            shape.fillRoundRect(c.inset, c.inset, std::max(1, canvas.width() - 2 * c.inset),
                                std::max(1, canvas.height() - 2 * c.inset), c.ellipse, c.ellipse,
                                rt::Paint(0x8B0A6E, 1.0));
            // The filters run on a separate canvas holding only the shape. The result is then laid
            // down at 0.9, so the opacity applies to shape and filter effects together.
            rt::applyFilters(shape, filters);
            canvas.drawCanvas(shape, 0, 0, 0.9);
        };
        rt::Canvas full(c.w, c.h);
        paint(full);
        const rt::Canvas fast =
            drawing::stretchedFromCore(c.w, c.h, drawing::skinEdgeReach(c.inset, c.ellipse, filters), paint);
        // The sizes are asserted first because the loop below reads both canvases over the full
        // case size.
        ASSERT_EQ(fast.width(), c.w);
        ASSERT_EQ(fast.height(), c.h);
        // Differences are counted and checked once per case. The first case alone has 1100 x 130 =
        // 143000 pixels, and a check on each could flood the output.
        int differing = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) differing += fast.pixel(x, y) != full.pixel(x, y);
        EXPECT_EQ(differing, 0) << c.w << "x" << c.h;
    }
}

class MenuWarmUpTest : public ::testing::Test {
protected:
    // Waits for the main menu itself, not just any first screen, because the tests measure what
    // happens while that menu sits idle.
    void SetUp() override {
        harness = std::make_unique<test::GameHarness>(1280, 800, std::filesystem::path{}, CM_CONTENT_DIR, 132);
        harness->startStandalone();
        ASSERT_TRUE(harness->runUntil(
            [] { return Root::inst && Root::inst->appStarted() && Root::inst->ScreenClass == PageId::MAIN_MENU; },
            900));
        root = Root::inst;
        root->storage->turnOffPinchHint();
    }
    // The harness takes the game off the stage and drops the run-long caches.
    void TearDown() override { harness.reset(); }
    // Reads the texture of the topmost child of the background holder. It gives null if the holder
    // is missing, is no container, is empty, or has something other than an image on top.
    rt::TexturePtr shownBackground() const {
        const auto* bg = dynamic_cast<rt::DisplayObjectContainer*>(root->bgSprite);
        if (!bg || bg->numChildren() == 0) return nullptr;
        const auto* image = dynamic_cast<rt::Image*>(bg->getChildAt(bg->numChildren() - 1));
        return image ? image->texture() : nullptr;
    }
    // Runs the game in steps of a sixtieth of a second, about 120 for two seconds. The loop counts
    // in seconds while advance() is given milliseconds.
    void idle(double seconds) {
        for (double t = 0; t < seconds; t += 1.0 / 60.0) harness->app->advance(1000.0 / 60.0);
    }

    std::unique_ptr<test::GameHarness> harness;
    Root* root = nullptr;
};

TEST_F(MenuWarmUpTest, PagesVisitedAfterTheMenuSatIdleDrawNothingNew) {
    idle(2);
    EXPECT_EQ(MenuWarmUp::stepsDone(), 5);
    // The build counts are taken after the warm-up and before the first visit, so any rise later
    // on comes from the visits.
    const int difficultyBuilds = GameDifficultyButton::skinBuilds();
    const int playModeBuilds = GamePlayModeButton::skinBuilds();
    // Both skins must exist here, since the difficulty skin is dereferenced for its size at the
    // end.
    ASSERT_TRUE(GameDifficultyButton::sharedUpSkin());
    ASSERT_TRUE(GamePlayModeButton::sharedUpSkin());

    root->loadPageByID(PageId::DIFFICULTY);
    // Each background is read straight after its page loads, because the next load changes what is
    // shown.
    const rt::TexturePtr difficultyBg = shownBackground();
    root->loadPageByID(PageId::PLAY_MODE);
    const rt::TexturePtr playModeBg = shownBackground();
    root->loadPageByID(PageId::LEVELS);
    const rt::TexturePtr levelsBg = shownBackground();
    EXPECT_EQ(GameDifficultyButton::skinBuilds(), difficultyBuilds);
    EXPECT_EQ(GamePlayModeButton::skinBuilds(), playModeBuilds);

    // Each page shows the very texture drawn ahead for it, and the skins fit
    // the page's buttons.
    EXPECT_EQ(difficultyBg, GameDifficulty::prepareBackground());
    EXPECT_EQ(playModeBg, GamePlayMode::prepareBackground());
    EXPECT_EQ(levelsBg, LevelSelect::prepareBackground());
    // Guards the equalities above: they would also hold if the pages shared one picture or if both
    // textures were null.
    EXPECT_NE(difficultyBg, playModeBg);
    // The button size is worked out separately from the page's own height factor, so a skin drawn
    // ahead at another size fails here.
    const ChooserPage::Geometry g = ChooserPage::geometryFor(GameDifficulty::menuHeightFactor, 0.23);
    EXPECT_EQ(GameDifficultyButton::sharedUpSkin()->width(), g.btnWidth);
    EXPECT_EQ(GameDifficultyButton::sharedUpSkin()->height(), g.btnHeight);
}

TEST_F(MenuWarmUpTest, NothingIsDrawnAheadWhileALevelPlays) {
    Root::TRAINING_MODE = true;
    Root::CURRENT_GAME_LEVEL = 1;
    root->loadPageByID(PageId::GAME);
    idle(2);
    // The same two seconds are enough for all five steps on the menu, so zero means the work was
    // held back, not that time ran short. It also shows that no step ran before the level was
    // loaded.
    EXPECT_EQ(MenuWarmUp::stepsDone(), 0);
    root->loadPageByID(PageId::MAIN_MENU);
    idle(2);
    // Going back to the menu lets the warm-up run to its end, so playing a level first only delays
    // it.
    EXPECT_EQ(MenuWarmUp::stepsDone(), 5);
}

}  // namespace
}  // namespace ho
