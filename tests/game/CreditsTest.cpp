/*
 * Runs the credits page inside a live game: the fixture starts a harness, waits for the main menu,
 * and each test then loads the page through Root and looks at the resulting screen. The tests pin
 * the layout on the default stage, the effect of leaving by close() or by navigateBack() on
 * root->dontShowAd, and the release of the text when another page replaces this one.
 */
#include "GameHarness.hpp"

#include "hidden_objects/screens/Credits.hpp"
#include "hidden_objects/screens/ExtraPages.hpp"
#include "hidden_objects/screens/Pages.hpp"
#include "hidden_objects/ui/IconButton.hpp"
#include "hidden_objects/ui/TokensButton.hpp"
#include "hidden_objects/ui/colors/ColorScheme.hpp"
#include "hidden_objects/utils/DrawUtils.hpp"
#include "runtime/Fonts.hpp"

#include <gtest/gtest.h>

using ho::Credits;
using ho::Root;
namespace PageId = ho::PageId;

namespace {

class CreditsPage : public ::testing::Test {
protected:
    void SetUp() override {
        game = std::make_unique<test::GameHarness>();
        ho::registerExtraPages();
        game->startStandalone();
        // Root::inst is tested first because it can still be null in the early frames. A failed
        // assertion here makes the framework skip the test body, so root is set whenever a test
        // runs.
        ASSERT_TRUE(game->runUntil([] { return Root::inst && Root::inst->ScreenClass == PageId::MAIN_MENU; }));
        root = Root::inst;
    }
    void TearDown() override { game.reset(); }

    // Gives null when the load did not end on a Credits screen.
    Credits* open() {
        root->loadPageByID(PageId::CREDITS);
        return dynamic_cast<Credits*>(root->currentScreen);
    }

    std::unique_ptr<test::GameHarness> game;
    Root* root = nullptr;
};

}  // namespace

TEST_F(CreditsPage, LayoutOnA480By800Stage) {
    // The shipped configuration leaves the credits out; a build that takes
    // them in has a text like this one.
    ho::Config::getInstance().includeCredits = true;
    ho::Config::getInstance().creditsContent =
        "Copper Moths\n\nObjects and scenery: public-domain clip art of the Open Clip Art Library.\n"
        "Scenes, pictures, music and sounds: made by the game's own content generator.";
    Credits* credits = open();
    ASSERT_NE(credits, nullptr);
    // The close glyph: 42 pixels in the top right corner.
    EXPECT_FLOAT_EQ(credits->closeGlyph()->x(), 427);
    EXPECT_FLOAT_EQ(credits->closeGlyph()->y(), 10);
    // The shipped credits_font_size 1.24 gives 24.
    EXPECT_EQ(credits->textSize(), 24);
    ho::Label* text = credits->text();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), ho::Config::getInstance().creditsContent);
    EXPECT_FALSE(text->text().empty());
    EXPECT_EQ(text->font(), rt::Fonts::CORBEL);
    EXPECT_EQ(text->textColor(), ho::ColorScheme::credits_text_color);
    EXPECT_DOUBLE_EQ(text->leading(), -2.4);
    EXPECT_EQ(text->hAlign(), "center");
    // 480 - 72 = 408 wide from x 36 leaves 36 free on the right too, so the block is centred.
    EXPECT_EQ(text->boxWidth(), 480 - 3 * 24);
    EXPECT_EQ(text->boxHeight(), 560);
    EXPECT_FLOAT_EQ(text->x(), 36);
    EXPECT_FLOAT_EQ(text->y(), 160);
    EXPECT_GT(text->lineCount(), 1u);  // word-wrapped
    EXPECT_FALSE(credits->staticContent()->touchable());
    // The shipped configuration runs the coin economy: the coins button is there.
    ASSERT_TRUE(root->useCoins);
    EXPECT_NE(credits->coinsButton(), nullptr);
    game->frames(1);
    ASSERT_TRUE(game->app->saveFramePng(std::string(CM_BINARY_DIR) + "/credits.png"));
}

TEST_F(CreditsPage, CloseSkipsTheMenuAdvertAndBackDoesNot) {
    Credits* credits = open();
    // The flag is lowered before each way out; otherwise the true left by close() would hide what
    // navigateBack() does.
    root->dontShowAd = false;
    credits->close();
    EXPECT_EQ(root->ScreenClass, PageId::MAIN_MENU);
    EXPECT_TRUE(root->dontShowAd);

    root->dontShowAd = false;
    open();
    root->navigateBack();
    EXPECT_EQ(root->ScreenClass, PageId::MAIN_MENU);
    EXPECT_FALSE(root->dontShowAd);
}

TEST_F(CreditsPage, LeavingDisposesTheText) {
    Credits* credits = open();
    // The token is taken while the text exists, because after the page change the raw pointers may
    // no longer be followed.
    const rt::LifeToken textLife = credits->text()->lifeToken();
    root->loadPageByID(PageId::MAIN_MENU);
    EXPECT_TRUE(textLife.expired());
}
