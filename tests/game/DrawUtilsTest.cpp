/*
 * Checks the drawing helpers in two ways: by the properties of the display objects they add to a
 * parent sprite, and by the pixels of a rendered 480 x 800 frame. Child order matters throughout,
 * since later children are drawn over earlier ones; the tests use it to tell a shadow or backing
 * from the face above it. Colours and look are set back before each test, so expected values can
 * be taken from ColorScheme.
 */
#include "GameHarness.hpp"

#include "hidden_objects/Config.hpp"
#include "hidden_objects/Engine.hpp"
#include "hidden_objects/ui/colors/ColorScheme.hpp"
#include "hidden_objects/utils/Drawing.hpp"
#include "hidden_objects/utils/DrawUtils.hpp"
#include "hidden_objects/utils/ShadowTextField.hpp"
#include "runtime/Canvas.hpp"
#include "runtime/Fonts.hpp"
#include "runtime/Quad.hpp"
#include "runtime/TextField.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace ho {
namespace {

class DrawUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_game = std::make_unique<test::GameHarness>(480, 800);
        ColorScheme::resetToInitial();
        Config::getInstance().applyLookAndFeel(nullptr, {});
        m_root = stage().add(std::make_unique<rt::Sprite>());
    }
    // The display objects go first and then the Garbage, while the game that drew them still
    // exists. The colours are static, so they are set back for whatever test runs next.
    void TearDown() override {
        stage().removeChildren();
        Garbage::empty();
        m_game.reset();
        ColorScheme::resetToInitial();
    }

    rt::Stage& stage() { return m_game->app->stage(); }
    // Gives null when the child at that index is not a text field.
    rt::TextField* field(int index) const { return dynamic_cast<rt::TextField*>(m_root->getChildAt(index)); }

    // The screen after drawing a frame, as 0xRRGGBB values, row by row.
    std::vector<Uint32> frame() {
        m_game->app->render();
        std::vector<Uint32> px(480 * 800);
        // The last argument is the length of a row in bytes, 480 pixels of 4 bytes each. Masking
        // off the top byte afterwards drops the alpha, so a pixel compares directly with a colour
        // such as 0xC0C0C0.
        SDL_RenderReadPixels(m_game->app->sdlRenderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), 480 * 4);
        for (Uint32& p : px) p &= 0xFFFFFF;
        return px;
    }
    static Uint32 at(const std::vector<Uint32>& px, int x, int y) { return px[static_cast<std::size_t>(y * 480 + x)]; }

    std::unique_ptr<test::GameHarness> m_game;
    rt::Sprite* m_root = nullptr;
};

// --------------------------------------------------------------- DrawUtils

TEST_F(DrawUtilsTest, LineIsASolidRectangleOnTop) {
    // An older child is needed for "on top" to mean something: the line must come after it in the
    // list, where index -1 counts from the end.
    m_root->add(std::make_unique<rt::Sprite>());
    rt::Quad* line = DrawUtils::drawLine(*m_root, 12, 34, 200, 2, 0x829EBB);
    EXPECT_EQ(m_root->getChildAt(-1), line);
    EXPECT_FLOAT_EQ(line->x(), 12);
    EXPECT_FLOAT_EQ(line->y(), 34);
    EXPECT_FLOAT_EQ(line->boxWidth(), 200);
    EXPECT_FLOAT_EQ(line->boxHeight(), 2);
    EXPECT_EQ(line->color(), 0x829EBBu);
}

struct DotCase {
    bool full;
    const char* glyph;
};

class PageDot : public DrawUtilsTest, public ::testing::WithParamInterface<DotCase> {};

TEST_P(PageDot, IsTheIconGlyphInAHalfTransparentSquare) {
    rt::TextField* dot = DrawUtils::createPaginationCircle(*m_root, 20, GetParam().full);
    EXPECT_EQ(dot->text(), GetParam().glyph);
    EXPECT_EQ(dot->fontPath(), rt::Fonts::path(rt::Fonts::FONT_AWESOME, true));
    EXPECT_FLOAT_EQ(dot->fontSize(), 20);
    // The box is 1.3 times the glyph size: 20 gives 26.
    EXPECT_FLOAT_EQ(dot->boxWidth(), 26);
    EXPECT_FLOAT_EQ(dot->boxHeight(), 26);
    EXPECT_FLOAT_EQ(dot->alpha(), 0.5f);
    EXPECT_EQ(dot->color(), 0xFFFFFFu);
    EXPECT_EQ(dot->hAlign(), rt::HAlign::Left);
    EXPECT_EQ(dot->vAlign(), rt::VAlign::Top);
    EXPECT_FLOAT_EQ(dot->x(), 0);
}

INSTANTIATE_TEST_SUITE_P(DrawUtils, PageDot,
                         ::testing::Values(DotCase{true, "\xEF\x84\x91"},     // U+F111
                                           DotCase{false, "\xEF\x84\x8C"}));  // U+F10C

TEST_F(DrawUtilsTest, WindowTitleGrowsDownRatherThanSideways) {
    DrawUtils::createMenuLabel(*m_root, 20, 30, 200, "Short", 24, rt::Fonts::MAIN_MENU);
    DrawUtils::createMenuLabel(*m_root, 20, 90, 200, "A title far too long to fit on one line of the window",
                               24, rt::Fonts::MAIN_MENU, "left");
    // The fields are fetched by index, in the order in which the two titles were added.
    rt::TextField* one = field(0);
    rt::TextField* many = field(1);
    ASSERT_TRUE(one && many);
    EXPECT_EQ(one->color(), ColorScheme::menu_text_color);
    EXPECT_EQ(one->hAlign(), rt::HAlign::Center);
    EXPECT_EQ(many->hAlign(), rt::HAlign::Left);
    EXPECT_EQ(one->lines().size(), 1u);
    EXPECT_GT(many->lines().size(), 1u);
    EXPECT_FLOAT_EQ(many->boxWidth(), 200);
    // Shows that the second title's own height grew with its lines, and did not stay at one line
    // with the rest cut off.
    EXPECT_GT(many->height(), one->height() * 1.5f);
    EXPECT_LE(many->textBounds().right(), 200.5f);
    EXPECT_FLOAT_EQ(many->x(), 20);
    EXPECT_FLOAT_EQ(many->y(), 90);
}

TEST_F(DrawUtilsTest, WindowTextWrapsWithItsOwnLineSpacing) {
    const std::string text = "Find all nine objects before the time runs out to earn coins and stars.";
    Label* tight = DrawUtils::createMenuText(*m_root, 10, 20, 220, 300, text, 20, rt::Fonts::MAIN_MENU, 0);
    Label* loose = DrawUtils::createMenuText(*m_root, 10, 20, 220, 300, text, 20, rt::Fonts::MAIN_MENU, 12, "left");
    EXPECT_EQ(m_root->getChildAt(-1), loose);
    EXPECT_FLOAT_EQ(tight->x(), 10);
    EXPECT_EQ(tight->textColor(), ColorScheme::menu_text_color);
    EXPECT_EQ(tight->hAlign(), "center");
    ASSERT_GT(tight->lineCount(), 2u);
    EXPECT_EQ(loose->lineCount(), tight->lineCount());
    // The spacing counts between lines and not after the last: three lines have two gaps and come
    // out 24 taller. This holds only for equal line counts, hence the check before it.
    EXPECT_EQ(loose->textHeight() - tight->textHeight(), 12 * static_cast<int>(tight->lineCount() - 1));
    EXPECT_LE(tight->width(), 220.5f);
    loose->setText("Two words");
    EXPECT_EQ(loose->lineCount(), 1u);
}

class CaptionOffset : public DrawUtilsTest, public ::testing::WithParamInterface<double> {};

TEST_P(CaptionOffset, HudCaptionPutsItsShadowUnderAndBehindTheFace) {
    const double scale = GetParam();
    rt::TextField* face = DrawUtils::createTextLabelwShadow(*m_root, 40, 50, "SCORE", 18, scale);
    ASSERT_EQ(m_root->numChildren(), 2);
    rt::TextField* shadow = field(0);
    EXPECT_EQ(field(1), face);
    EXPECT_EQ(face->text(), "SCORE");
    EXPECT_EQ(shadow->text(), "SCORE");
    EXPECT_EQ(face->color(), ColorScheme::game_hud_text_color);
    EXPECT_EQ(shadow->color(), ColorScheme::game_hud_text_shadow_color);
    EXPECT_FLOAT_EQ(face->x(), 40);
    // The shadow's position is cut to whole pixels. At scale 2.75 the offset is 5.5, so 45.5
    // becomes 45 and, for y, 55.5 becomes 55.
    EXPECT_FLOAT_EQ(shadow->x(), static_cast<float>(static_cast<int>(40 + 2 * scale)));
    EXPECT_FLOAT_EQ(shadow->y(), static_cast<float>(static_cast<int>(50 + 2 * scale)));
    EXPECT_FLOAT_EQ(face->boxWidth(), static_cast<float>(100 * scale));
    // 1.5 times the font size of 18, and the same for all three scales, while the width grows from
    // 100 to 275.
    EXPECT_FLOAT_EQ(face->boxHeight(), 27);
    EXPECT_EQ(face->fontPath(), rt::Fonts::path(rt::Fonts::CORBEL, true));
}

INSTANTIATE_TEST_SUITE_P(DrawUtils, CaptionOffset, ::testing::Values(1.0, 1.5, 2.75));

TEST_F(DrawUtilsTest, BackgroundIsTintedUnlessTheTintIsBlack) {
    // A 32 x 32 texture, light grey, tiled over 100 x 50: 4 x 2 tiles with
    // the right column and the bottom row cut.
    rt::Canvas canvas(32, 32);
    canvas.clear(0xC0C0C0, 1);
    rt::TexturePtr texture = canvas.toTexture(m_game->app->sdlRenderer());
    TiledImage* plain = DrawUtils::drawTintedTexturedBackground(*m_root, texture, 0, 0, 0, 100, 50);
    TiledImage* tinted = DrawUtils::drawTintedTexturedBackground(*m_root, texture, 0x9CC9C9, 200, 0, 100, 50);
    EXPECT_EQ(plain->color(), 0xFFFFFFu);
    EXPECT_EQ(tinted->color(), 0x9CC9C9u);
    // 100 / 32 needs 4 columns and 50 / 32 needs 2 rows, cut tiles included.
    EXPECT_EQ(plain->tileCount(), 8);
    EXPECT_FLOAT_EQ(tinted->x(), 200);

    const std::vector<Uint32> px = frame();
    EXPECT_EQ(at(px, 10, 10), 0xC0C0C0u);
    EXPECT_EQ(at(px, 99, 49), 0xC0C0C0u) << "the cut tiles fill the box to its edge";
    // The box covers x 0 to 99 and y 0 to 49, so these are the first pixels outside it.
    EXPECT_EQ(at(px, 100, 49), 0u) << "and not beyond";
    EXPECT_EQ(at(px, 99, 50), 0u);
    // Lies inside the second box, which starts at x 200. A tint multiplies each channel: red is
    // 156 * 192 / 255 = 117 and blue 201 * 192 / 255 = 151, with 2 allowed for rounding.
    const Uint32 t = at(px, 250, 10);
    EXPECT_NEAR(static_cast<int>(t >> 16), 0x9C * 0xC0 / 255, 2);
    EXPECT_NEAR(static_cast<int>(t & 0xFF), 0xC9 * 0xC0 / 255, 2);
}

// --------------------------------------------------------- ShadowTextField

TEST_F(DrawUtilsTest, ShadowTextAddsTwoFieldsOrThreePiecesWithTheBacking) {
    ShadowTextField plain(*m_root, 200, 10, 20, "120");
    EXPECT_EQ(m_root->numChildren(), 2);
    EXPECT_EQ(plain.bgQuad, nullptr);
    EXPECT_EQ(m_root->getChildAt(0), plain.txtShadow);
    EXPECT_EQ(m_root->getChildAt(1), plain.txt);

    // A parent of its own, so that the child count and indices start from zero.
    rt::Sprite& other = *stage().add(std::make_unique<rt::Sprite>());
    ShadowTextField backed(other, 400, 0, 300, "Level unlocked!", 80, true, "center", true);
    ASSERT_EQ(other.numChildren(), 3);
    EXPECT_EQ(other.getChildAt(0), backed.bgQuad) << "the backing lies under the text";
    // 240 wide from x 80 puts the middle at 200, half of the given width of 400. The backing's
    // height of 120 is 1.5 times the font size 80, the text box's 128 is 1.6 times.
    EXPECT_FLOAT_EQ(backed.bgQuad->x(), 80);
    EXPECT_FLOAT_EQ(backed.bgQuad->y(), 300);
    EXPECT_FLOAT_EQ(backed.bgQuad->boxWidth(), 240);
    EXPECT_FLOAT_EQ(backed.bgQuad->boxHeight(), 120);
    EXPECT_FLOAT_EQ(backed.bgQuad->alpha(), 0.9f);
    EXPECT_EQ(backed.bgQuad->color(), 0u);
    EXPECT_EQ(backed.txt->color(), ShadowTextField::YELLOW_FACE);
    EXPECT_EQ(backed.txtShadow->color(), ShadowTextField::YELLOW_SHADOW);
    EXPECT_EQ(backed.txt->hAlign(), rt::HAlign::Center);
    EXPECT_FLOAT_EQ(backed.txt->fontSize(), 80);
    EXPECT_FLOAT_EQ(backed.txt->boxHeight(), 128);
    EXPECT_FALSE(backed.txt->touchable());
    EXPECT_FALSE(backed.txtShadow->touchable());
    EXPECT_EQ(backed.txt->fontPath(), rt::Fonts::path(rt::Fonts::HARLOW));
    EXPECT_FALSE(backed.txt->bold());
}

TEST_F(DrawUtilsTest, ShadowTextDrawsItsShadowOffsetByItsDistance) {
    Engine::SCALE = 3;  // shadow 3 across and 6 down
    ShadowTextField text(*m_root, 300, 50, 100, "88", 60);
    EXPECT_FLOAT_EQ(text.txtShadow->x(), 53);
    EXPECT_FLOAT_EQ(text.txtShadow->y(), 106);
    const std::uint32_t face = text.faceColor(), shadow = text.shadowColor();
    // With equal colours the pixel search below could not tell the two shapes apart.
    ASSERT_NE(face, shadow);

    // The shadow is the face moved 3 across and 6 down: the far edges of
    // the two shapes lie that far apart, and most face pixels have a shadow
    // pixel (or the face itself) there; the rest meet anti-aliased edges.
    const std::vector<Uint32> px = frame();
    // Far edges and pixel count of one colour. The edges start at -1, so the first pixel found
    // replaces them.
    struct Box {
        int right = -1, bottom = -1, count = 0;
        void add(int x, int y) { right = std::max(right, x), bottom = std::max(bottom, y), ++count; }
    } faceBox, shadowBox;
    int matched = 0;
    for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 480; ++x) {
            const Uint32 p = at(px, x, y);
            // Colours are compared exactly, so blended pixels at the glyph edges belong to neither
            // box.
            if (p == shadow) shadowBox.add(x, y);
            if (p != face) continue;
            faceBox.add(x, y);
            // Without the range check, x 478 would read from the next row and the bottom rows from
            // beyond the buffer.
            const Uint32 below = x + 3 < 480 && y + 6 < 800 ? at(px, x + 3, y + 6) : 0;
            matched += below == shadow || below == face;
        }
    // The minimum counts come first, since two boxes with few or no pixels would make the edge
    // distances meaningless.
    ASSERT_GT(faceBox.count, 50);
    ASSERT_GT(shadowBox.count, 20) << "the shadow shows beside the face";
    EXPECT_NEAR(shadowBox.right - faceBox.right, 3, 1);
    EXPECT_NEAR(shadowBox.bottom - faceBox.bottom, 6, 1);
    // In whole numbers: of 200 face pixels more than 160 must match.
    EXPECT_GT(matched, faceBox.count * 80 / 100);
}

TEST_F(DrawUtilsTest, ShadowTextChangesBothFieldsTogether) {
    Engine::SCALE = 2;
    ShadowTextField text(*m_root, 200, 10, 20, "3");
    text.setText("42");
    EXPECT_EQ(text.text(), "42");
    EXPECT_EQ(text.txtShadow->text(), "42");
    text.setX(100);
    EXPECT_FLOAT_EQ(text.txt->x(), 100);
    // The shadow follows the move and keeps its distance: 100 + 2 at a SCALE of 2.
    EXPECT_FLOAT_EQ(text.txtShadow->x(), 102);
    text.setAlign("center", "bottom");
    for (rt::TextField* f : {text.txt, text.txtShadow}) {
        EXPECT_EQ(f->hAlign(), rt::HAlign::Center);
        EXPECT_EQ(f->vAlign(), rt::VAlign::Bottom);
        // Checks where the glyphs really end up, beyond the stored setting: their bottom meets the
        // box's, and their middle lies at 100, half of the width of 200.
        EXPECT_NEAR(f->textBounds().bottom(), f->boxHeight(), 0.5);
        EXPECT_NEAR(f->textBounds().x + f->textBounds().width / 2, 100, 1.0);
    }
}

}  // namespace
}  // namespace ho
