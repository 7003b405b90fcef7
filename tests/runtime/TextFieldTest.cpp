// Text layout inside the box and the cached text texture.
#include "OffscreenTarget.hpp"

#include "runtime/FontCache.hpp"
#include "runtime/Log.hpp"
#include "runtime/Stage.hpp"
#include "runtime/TextField.hpp"

#include <gtest/gtest.h>

#include <filesystem>

using namespace rt;
using rt::testing::OffscreenTarget;

namespace {

// The tests depend on real glyph widths, so they name one font file and are skipped where it is
// absent.
const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class Text : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(kFont)) GTEST_SKIP() << "DejaVu Sans is not installed";
    }
    // The text starts white; tests that look at colour set their own.
    std::unique_ptr<TextField> field(float w, float h, const std::string& text, float size = 16) {
        return std::make_unique<TextField>(w, h, text, kFont, size, 0xFFFFFF);
    }
};

}  // namespace

TEST_F(Text, WrapsAtWordsAndBreaksOverlongWords) {
    auto t = field(80, 200, "one two three four");
    const auto lines = t->lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.front().rfind("one", 0), 0u);
    std::string joined;
    // One space between the lines restores the sentence only if wrapping dropped just the space at
    // each break and lost no word.
    for (const auto& l : lines) joined += (joined.empty() ? "" : " ") + l;
    EXPECT_EQ(joined, "one two three four");
    EXPECT_LE(t->textBounds().width, 80);

    // With no space to break at, the word has to be split between letters to stay within 40
    // pixels.
    auto longWord = field(40, 200, "abcdefghijklmnop");
    EXPECT_GE(longWord->lines().size(), 3u);
    EXPECT_LE(longWord->textBounds().width, 40);

    auto paragraphs = field(400, 200, "first\nsecond\n\nfourth");
    EXPECT_EQ(paragraphs->lines(), (std::vector<std::string>{"first", "second", "", "fourth"}));
}

TEST_F(Text, AutoScaleShrinksUntilTheTextFits) {
    auto t = field(100, 20, "a rather long caption", 24);
    EXPECT_EQ(t->effectiveFontSize(), 24);
    // Shows that the text really overflows at size 24; otherwise the shrinking below would prove
    // nothing.
    EXPECT_GT(t->textBounds().height, 20);
    t->setAutoScale(true);
    EXPECT_LT(t->effectiveFontSize(), 24);
    EXPECT_LE(t->textBounds().height, 20);
    EXPECT_LE(t->textBounds().width, 100);
    // Scaling only shrinks: a short text in a roomy box keeps its size and does not grow to fill
    // it.
    auto fits = field(300, 60, "short", 24);
    fits->setAutoScale(true);
    EXPECT_EQ(fits->effectiveFontSize(), 24);
}

TEST_F(Text, AlignmentPlacesTheTextInsideTheBox) {
    struct Case {
        HAlign h;
        VAlign v;
    };
    for (const Case c : {Case{HAlign::Left, VAlign::Top}, Case{HAlign::Center, VAlign::Center},
                         Case{HAlign::Right, VAlign::Bottom}}) {
        auto t = field(200, 100, "Hi");
        t->setHAlign(c.h);
        t->setVAlign(c.v);
        const Rectangle b = t->textBounds();
        // The box is 200 by 100, so a text from x 90 to 110 has 90 pixels free on either side and
        // a difference of 0.
        const float leftGap = b.x, rightGap = 200 - b.right(), topGap = b.y, bottomGap = 100 - b.bottom();
        // The gap on the aligned side is zero; centred text has equal gaps.
        const float hGap = c.h == HAlign::Left ? leftGap : c.h == HAlign::Right ? rightGap : leftGap - rightGap;
        const float vGap = c.v == VAlign::Top ? topGap : c.v == VAlign::Bottom ? bottomGap : topGap - bottomGap;
        // One pixel of slack allows for rounding: a text 21 wide placed at 89 leaves 89 on the
        // left and 90 on the right.
        EXPECT_NEAR(hGap, 0, 1.f) << static_cast<int>(c.h);
        EXPECT_NEAR(vGap, 0, 1.f) << static_cast<int>(c.v);
        EXPECT_GT(b.width, 0);
    }
}

TEST_F(Text, AutoSizeFollowsTheText) {
    auto t = field(10, 10, "grow to fit");
    // A box 10 wide would wrap this text; sizing both ways lifts that limit, so it stays on one
    // line and the box takes the size of the text.
    t->setAutoSize(AutoSize::Both);
    EXPECT_EQ(t->lines().size(), 1u);
    EXPECT_GT(t->boxWidth(), 10);
    EXPECT_FLOAT_EQ(t->boxWidth(), t->textBounds().width);
    EXPECT_FLOAT_EQ(t->boxHeight(), t->textBounds().height);
    EXPECT_FLOAT_EQ(t->width(), t->boxWidth());
}

TEST_F(Text, DrawsInItsColourAndRecoloursWithoutLayout) {
    OffscreenTarget target(120, 40);
    Stage stage(120, 40);
    // The stage owns the field from here on, so the raw pointer is good only while the stage
    // lives.
    TextField* t = stage.add(field(120, 40, "MMMM", 28));
    t->setColor(0xFF0000);
    target.renderer().renderStage(stage);
    const Rectangle b = t->textBounds();
    // The field stands at the stage's origin, so its text bounds can be used directly as target
    // pixels. Blended glyph edges are further than 10 from the pure colour and are not counted.
    auto count = [&](std::uint32_t rgb) {
        int n = 0;
        for (int y = static_cast<int>(b.y); y < static_cast<int>(b.bottom()); ++y)
            for (int x = static_cast<int>(b.x); x < static_cast<int>(b.right()); ++x) n += target.near(x, y, rgb, 10);
        return n;
    };
    const int red = count(0xFF0000);
    EXPECT_GT(red, 50);
    EXPECT_EQ(count(0x00FF00), 0);
    t->setColor(0x00FF00);
    target.renderer().renderStage(stage);
    EXPECT_EQ(count(0x00FF00), red);  // same glyph coverage, new colour
    EXPECT_TRUE(target.near(2, 2, 0x000000));  // nothing outside the glyphs
}

TEST_F(Text, MissingFontLogsOnceAndDrawsNothing) {
    // The cache remembers a missing font for the run: start without that.
    FontCache::shared().clear();
    std::vector<std::string> lines;
    ScopedLogSink sink([&](const std::string& l) { lines.push_back(l); });
    OffscreenTarget target(50, 50);
    Stage stage(50, 50);
    stage.add(std::make_unique<TextField>(50, 50, "x", "/nonexistent/font.ttf", 13));
    target.renderer().renderStage(stage);
    // The second frame is what shows that the report is not repeated for each drawing.
    target.renderer().renderStage(stage);
    EXPECT_EQ(target.renderer().drawCount(), 0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("/nonexistent/font.ttf"), std::string::npos);
}

// Fields whose pixels would be the same share one raster while any of them
// (or whoever took it from prepareTexture) keeps it; anything that changes
// the pixels (text, box, alignment, size, weight) gets its own.
TEST_F(Text, FieldsOfTheSameTextShareOneRaster) {
    OffscreenTarget target(200, 100);
    SDL_Renderer* sdl = target.sdl();
    auto face = field(120, 40, "Shared");
    auto shadow = field(120, 40, "Shared");
    shadow->setColor(0x262626);
    // The counter runs on for the whole process, so the test compares differences and not absolute
    // values.
    const std::size_t before = TextField::rasterizations();
    // Holding this raster through the loop keeps its address from being reused, so a different
    // pointer below really means a different texture.
    TexturePtr held = face->prepareTexture(sdl);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(shadow->prepareTexture(sdl), held) << "another colour, the same pixels";
    EXPECT_EQ(TextField::rasterizations(), before + 1);

    struct Change {
        const char* what;
        void (*apply)(TextField&);
    };
    // Each change is made to a fresh field equal to the shared one, so a failure points to a
    // single property.
    for (const Change& c : {Change{"text", [](TextField& f) { f.setText("Sharee"); }},
                            Change{"box", [](TextField& f) { f.setWidth(90); }},
                            Change{"alignment", [](TextField& f) { f.setHAlign(HAlign::Right); }},
                            Change{"size", [](TextField& f) { f.setFontSize(17); }},
                            Change{"weight", [](TextField& f) { f.setBold(true); }}}) {
        SCOPED_TRACE(c.what);
        auto other = field(120, 40, "Shared");
        c.apply(*other);
        EXPECT_NE(other->prepareTexture(sdl), held);
    }

    // Kept by a holder alone, the raster still serves a field made later;
    // let go by everyone, it is gone and made again.
    face.reset();
    // From here `held` is the only owner of the raster.
    shadow.reset();
    const std::size_t kept = TextField::rasterizations();
    EXPECT_EQ(field(120, 40, "Shared")->prepareTexture(sdl), held);
    EXPECT_EQ(TextField::rasterizations(), kept);
    // Read while `held` still owns the raster. The count must drop when it lets go, so the sharing
    // table does not keep rasters alive by itself.
    const std::size_t shared = TextField::sharedRasterCount();
    held.reset();
    EXPECT_EQ(TextField::sharedRasterCount(), shared - 1);
    EXPECT_NE(field(120, 40, "Shared")->prepareTexture(sdl), nullptr);
    EXPECT_EQ(TextField::rasterizations(), kept + 1);
}
