/*
 * Exercises three layers in turn: hyphenation and line wrapping as plain string functions, letter
 * masking driven by a replaceable random source, and guess list entries living on a headless
 * stage. Entry tests share a fixture that registers a picture, builds an entry over a scene item,
 * calls found() and then steps the clock to look at alpha, colour and recorded sounds at chosen
 * moments. Random source, dictionary path, sound player and Root fields are global state, so what
 * a test replaces has to be put back or set up afresh. Pointers to entries and pictures are
 * borrowed from the display tree and stay valid only while their owner keeps them.
 */
#include "GameHarness.hpp"

#include "hidden_objects/ui/GuessItem.hpp"
#include "hidden_objects/ui/Hyphenation.hpp"
#include "hidden_objects/ui/SceneItem.hpp"
#include "runtime/AssetManager.hpp"
#include "runtime/Canvas.hpp"
#include "runtime/Image.hpp"
#include "runtime/Log.hpp"
#include "runtime/Quad.hpp"
#include "runtime/Random.hpp"
#include "runtime/TextLayout.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace ho {
namespace {

using Call = NullSoundBackend::Call;

// Answers the scripted values in turn, then 0.
class ScriptedRandom final : public rt::Random {
public:
    explicit ScriptedRandom(std::deque<double> values) : m_values(std::move(values)) {}
    // Consumes one value per call, so the script must list the draws in the exact order the tested
    // code makes them, redraws included.
    double next() override {
        if (m_values.empty()) return 0;
        const double v = m_values.front();
        m_values.pop_front();
        return v;
    }

private:
    std::deque<double> m_values;
};

// Swaps in a scripted source for its lifetime. rt::setRandom hands back the source it replaces,
// which is kept here and reinstalled by the destructor. Nested scopes unwind correctly because
// locals are destroyed in reverse order.
class ScopedRandom final {
public:
    explicit ScopedRandom(std::deque<double> values)
        : m_previous(rt::setRandom(std::make_unique<ScriptedRandom>(std::move(values)))) {}
    ~ScopedRandom() { rt::setRandom(std::move(m_previous)); }

private:
    std::unique_ptr<rt::Random> m_previous;
};

// The draw that picks character `index` of a name of `length` characters.
double pick(int index, int length) { return (index + 0.5) / length; }

std::size_t codePoints(const std::string& s) { return rt::TextLayout::countCodePoints(s); }

// ------------------------------------------------------------ hyphenation

// A measure of 10 pixels per character (code point), so that line filling
// can be checked by counting.
double tenPerChar(std::string_view s) { return 10.0 * static_cast<double>(rt::TextLayout::countCodePoints(s)); }

// Break points are offsets from the start of the word: {2, 6} splits hy-phen-ation, and {3, 5, 7}
// splits Mag-ni-fy-ing.
TEST(HyphenationTest, BreakPointsFollowTheEnglishPatternsInAnyCase) {
    using V = std::vector<std::size_t>;
    EXPECT_EQ(Hyphenation::breakPoints("hyphenation"), (V{2, 6}));
    EXPECT_EQ(Hyphenation::breakPoints("Magnifying"), (V{3, 5, 7}));
    EXPECT_EQ(Hyphenation::breakPoints("MAGNIFYING"), Hyphenation::breakPoints("magnifying"));
    // The dictionary's minimum of three characters at the end: no "pock-et".
    EXPECT_TRUE(Hyphenation::breakPoints("Pocket").empty());
    EXPECT_TRUE(Hyphenation::breakPoints("").empty());
}

struct WrapCase {
    const char* text;
    double width;
    std::vector<std::string> lines;
    // Expected value of wrap's output flag: true when a word had to be cut between characters
    // because no hyphenation point helped. Cases that leave it out expect false.
    bool brokeInsideWord = false;
};

class HyphenationWrapTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(HyphenationWrapTest, FillsLinesSplittingAtTheLastPointThatFits) {
    const WrapCase& c = GetParam();
    // Starts as the opposite of the expected result, so the test also fails if wrap leaves the
    // flag unwritten.
    bool broke = !c.brokeInsideWord;
    const std::vector<std::string> lines = Hyphenation::wrap(c.text, c.width, tenPerChar, &broke);
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(broke, c.brokeInsideWord);
    // The added hyphen counts towards the width, and a line may fill it exactly: "Magni-" is 6
    // characters, 60 wide, in a width of 60.
    for (const std::string& line : lines) EXPECT_LE(tenPerChar(line), c.width) << line;
}

// At width 60 "Magnify-" would take 80, so the split falls back to offset 5 and gives "Magni-".
// The rest, "fying", stands alone because "fying Glass" would take 110.
INSTANTIATE_TEST_SUITE_P(
    Names, HyphenationWrapTest,
    ::testing::Values(WrapCase{"Ring", 100, {"Ring"}},
                      WrapCase{"Magnifying Glass", 60, {"Magni-", "fying", "Glass"}},
                      WrapCase{"Candlestick", 50, {"Can-", "dle-", "stick"}},
                      // "Old Type-" would be 90 wide: the word starts a new line.
                      WrapCase{"Old Typewriter", 80, {"Old", "Type-", "writer"}},
                      WrapCase{"Tin  Can", 100, {"Tin Can"}},
                      // No hyphenation point and longer than a line: broken
                      // between characters, never between the bytes of one.
                      WrapCase{"Xxxxxxxxxxxx", 50, {"Xxxxx", "xxxxx", "xx"}, true},
                      WrapCase{"Crème Brûlée", 40, {"Crèm", "e", "Brûl", "ée"}, true}));

// The dictionary path is static state shared with the other tests. The checks inside the block are
// EXPECTs, which carry on after a failure, so the default path is restored even then.
TEST(HyphenationTest, MissingDictionaryLogsOnceAndLeavesWordsWhole) {
    std::vector<std::string> lines;
    {
        rt::ScopedLogSink sink([&](const std::string& l) { lines.push_back(l); });
        Hyphenation::setDictionaryPath("/nonexistent/hyph_xx.dic");
        EXPECT_FALSE(Hyphenation::available());
        EXPECT_TRUE(Hyphenation::breakPoints("hyphenation").empty());
        EXPECT_TRUE(Hyphenation::breakPoints("magnifying").empty());
        // Lines still fill at blanks.
        EXPECT_EQ(Hyphenation::wrap("Magnifying Glass", 100, tenPerChar),
                  (std::vector<std::string>{"Magnifying", "Glass"}));
    }
    // Without this, later tests that rely on hyphenation would find no break points. The check
    // that follows shows that a failed load is not remembered once the path changes.
    Hyphenation::setDictionaryPath(Hyphenation::DEFAULT_DICTIONARY);
    EXPECT_TRUE(Hyphenation::available());
    // Several lookups and a wrap ran without a dictionary, yet one message is expected. ASSERT
    // stops the test here if there is none, before lines[0] is read.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("/nonexistent/hyph_xx.dic"), std::string::npos);
}

// ------------------------------------------------------------ letter masking

TEST(GuessItemMaskTest, OneDistinctCharacterIsMaskedEverywhereButNeverABlank) {
    // The first draw lands on the blank and is drawn again; "l" is masked
    // wherever it occurs.
    ScopedRandom random({pick(3, 8), pick(6, 8)});
    // The draws are 3.5/8 = 0.4375, which picks index 3, the blank, and 6.5/8 = 0.8125, which
    // picks index 6, the first "l".
    EXPECT_EQ(GuessItem::maskLetter("Rag Doll"), "Rag Do**");
}

// Index 0 of "Tin Tray" is "T", which also hides the "T" at index 4. Index 4 of "Tea tray" is "t",
// and the "T" at index 0 stays visible.
TEST(GuessItemMaskTest, CaseMatters) {
    ScopedRandom random({pick(0, 8)});
    EXPECT_EQ(GuessItem::maskLetter("Tin Tray"), "*in *ray");
    // Installed on top of the first script, which has no values left and would answer 0, picking
    // index 0 instead of 4.
    ScopedRandom again({pick(4, 8)});
    EXPECT_EQ(GuessItem::maskLetter("Tea tray"), "Tea *ray");
}

struct AccentCase {
    // Position in characters, not bytes: 10 is the "é" of "Brûlée", although two accented letters
    // before it take two bytes each.
    int drawn;
    const char* masked;
};

class GuessItemAccentMaskTest : public ::testing::TestWithParam<AccentCase> {};

// Accented and plain letters are distinct: drawing 11 picks the final "e" and also masks the one
// at 4, but leaves "è" and "é" alone. Each masked character becomes a single "*", so the count
// stays 12 while the byte length may shrink.
TEST_P(GuessItemAccentMaskTest, CountsAndReplacesWholeCharactersNotBytes) {
    const std::string name = "Crème Brûlée";  // 12 characters, 15 bytes
    ASSERT_EQ(codePoints(name), 12u);
    ScopedRandom random({pick(GetParam().drawn, 12)});
    const std::string masked = GuessItem::maskLetter(name);
    EXPECT_EQ(masked, GetParam().masked);
    EXPECT_EQ(codePoints(masked), 12u);
}

INSTANTIATE_TEST_SUITE_P(Accents, GuessItemAccentMaskTest,
                         ::testing::Values(AccentCase{2, "Cr*me Brûlée"}, AccentCase{10, "Crème Brûl*e"},
                                           AccentCase{11, "Crèm* Brûlé*"}, AccentCase{1, "C*ème B*ûlée"}));

// Uses whatever random source is installed, so it checks properties that hold for every draw
// rather than one result.
TEST(GuessItemMaskTest, RandomDrawsAlwaysMaskExactlyOneVisibleCharacter) {
    for (int i = 0; i < 200; ++i) {
        const std::string masked = GuessItem::maskLetter("Rag Doll");
        ASSERT_EQ(masked.size(), 8u);
        EXPECT_EQ(masked[3], ' ');
        std::set<char> hidden;
        // Collects the original letters under the stars in a set. Masking "l" gives two stars but
        // one entry, so the set has size 1 whichever letter was drawn.
        for (std::size_t k = 0; k < masked.size(); ++k)
            if (masked[k] == '*') hidden.insert("Rag Doll"[k]);
        EXPECT_EQ(hidden.size(), 1u) << masked;
    }
    // Names without a visible character come back unchanged. Since a blank is drawn again, a name
    // made only of blanks has to be caught, or the drawing would never end.
    EXPECT_EQ(GuessItem::maskLetter(""), "");
    EXPECT_EQ(GuessItem::maskLetter("   "), "   ");
}

// ------------------------------------------------------------ entries

// Scene items over a headless view, with pictures in the shared assets and
// a recording sound player. Entries sit in a holder on the stage.
class GuessItemTest : public ::testing::Test {
protected:
    // The backend is moved into SoundManager, so a plain pointer is kept first for reading its
    // recorded calls. The holder sits at y = 600, which is why taps meant for entries use stage y
    // values of about 620.
    void SetUp() override {
        SoundManager::resetForTests();
        auto backend = std::make_unique<NullSoundBackend>();
        m_player = backend.get();
        SoundManager::install(std::move(backend), [](const std::string& name) { return "/snd/" + name + ".ogg"; });
        m_assets = std::make_unique<rt::AssetManager>(m_harness.app->sdlRenderer());
        Root::assets = m_assets.get();
        m_scene = m_harness.app->stage().add(std::make_unique<rt::Sprite>());
        m_holder = m_harness.app->stage().add(std::make_unique<rt::Sprite>());
        m_holder->setPosition(0, 600);
    }
    // The stage is emptied first, while the scene items and the asset manager still exist, because
    // entries and pictures on it were built from them.
    void TearDown() override {
        m_harness.app->stage().removeChildren();
        m_items.clear();
        Root::assets = nullptr;
        SoundManager::resetForTests();
    }

    // Must run before the entry that uses the name is built, as the picture is looked up by that
    // name. The size given here is what the fitting tests compute from.
    void addPicture(const std::string& name, int w, int h) {
        rt::Canvas canvas(w, h);
        canvas.fillRect(0, 0, w, h, rt::Paint(0x3366CC, 1));
        m_assets->addTexture(name, canvas.toTexture(m_harness.app->sdlRenderer()));
    }
    // The item is owned by m_items and outlives the entry, while its picture hangs under m_scene.
    // The returned pointer stays valid until TearDown.
    SceneItem* sceneItem(const std::string& name) {
        m_items.push_back(std::make_unique<SceneItem>(nullptr, m_scene, nullptr, 1, name, 0, 0, "normal"));
        return m_items.back().get();
    }
    // Builds the scene item first, then the entry that refers to it, and hands the entry to the
    // holder. The returned pointer is borrowed, so it must not be used once the holder has dropped
    // the entry. Each reported tap is appended to m_taps.
    GuessItem* entry(const std::string& name, const std::string& mode, int size = 46) {
        // A name needs no picture; its scene object still has one.
        if (mode == "text" && !m_assets->getTexture(name)) addPicture(name, 30, 30);
        auto e = std::make_unique<GuessItem>(sceneItem(name), size, mode, [this](GuessItem& g) { m_taps.push_back(&g); });
        return m_holder->add(std::move(e));
    }
    // Runs frames of 10 ms until `ms` have passed since the start of the call.
    void run(double ms) {
        // A time that is not a multiple of 10 is rounded up to whole frames: run(145) advances 15
        // of them, 150 ms.
        for (double t = 0; t < ms - 1e-9; t += 10) m_harness.app->advance(10);
    }
    // Sends a press and a release at stage coordinates. Event times come from m_time, not from the
    // frames run() advances: the first tap is pressed at 1400 and released at 1420, and later ones
    // keep moving forward.
    void tapAt(float x, float y) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<int>(x);
        e.button.y = static_cast<int>(y);
        e.button.timestamp = m_time += 400;
        m_harness.app->handleEvent(e);
        e.type = SDL_MOUSEBUTTONUP;
        e.button.timestamp = m_time += 20;
        m_harness.app->handleEvent(e);
    }
    // Compares full paths, so the prefix and extension here must match the ones the resolver in
    // SetUp builds.
    int plays(const std::string& sound) const {
        int n = 0;
        for (const Call& c : m_player->callsOf(Call::Kind::Play))
            if (c.path == "/snd/" + sound + ".ogg") ++n;
        return n;
    }

    // Declared before m_assets so that it is destroyed after it: the asset manager and its
    // textures were made with the harness's renderer.
    test::GameHarness m_harness;
    NullSoundBackend* m_player = nullptr;
    std::unique_ptr<rt::AssetManager> m_assets;
    rt::Sprite* m_scene = nullptr;
    rt::Sprite* m_holder = nullptr;
    std::vector<std::unique_ptr<SceneItem>> m_items;
    std::vector<GuessItem*> m_taps;
    Uint32 m_time = 1000;
};

// The smaller of the two ratios sets the scale. For 80 x 40 that is 46/80 = 0.575, giving 46 x 23;
// for 20 x 50 it is 46/50 = 0.92, giving 18.4 x 46. Both 23s below are the middle of the 46 pixel
// slot.
TEST_F(GuessItemTest, PictureFitsTheSlotKeepingItsProportions) {
    addPicture("Umbrella", 80, 40);
    addPicture("Lamp", 20, 50);
    GuessItem* wide = entry("Umbrella", "normal");
    GuessItem* tall = entry("Lamp", "normal");
    EXPECT_EQ(wide->name(), "Umbrella");
    EXPECT_EQ(wide->padding, 4);
    ASSERT_NE(wide->img, nullptr);
    EXPECT_NEAR(wide->img->width(), 46, 0.01);
    EXPECT_NEAR(wide->img->height(), 23, 0.01);
    EXPECT_NEAR(tall->img->height(), 46, 0.01);
    EXPECT_NEAR(tall->img->width(), 18.4, 0.01);
    EXPECT_FLOAT_EQ(wide->img->x(), 23);
    EXPECT_FLOAT_EQ(wide->img->y(), 23);
    EXPECT_FLOAT_EQ(wide->img->rotation(), 0);
    EXPECT_EQ(wide->sceneGFX, m_items.front()->gfx());
}

TEST_F(GuessItemTest, OnHardAPictureIsTurnedAndAtMostNinetyPercentOfTheSlot) {
    Root::DIFFICULTY = "hard";
    addPicture("Umbrella", 80, 40);
    std::set<int> turns;
    // Repeated so that a random turn has many chances to show each of its seven values, and so
    // that an upright one would be noticed.
    for (int i = 0; i < 60; ++i) {
        GuessItem* e = entry("Umbrella", "silhouette");
        ASSERT_NE(e->img, nullptr);
        // The fit, before the turn: 90% of the slot, cut to whole pixels.
        const float longest = std::max(e->img->scaleX() * 80, e->img->scaleY() * 40);
        // 46 x 0.9 = 41.4 is cut to 41. The scale is then 41/80, so the 80 side is the longest and
        // the 40 side comes to 20.5.
        EXPECT_NEAR(longest, 41, 0.01);
        // The angle may be stored as negative, so it is brought into one full turn before being
        // counted in steps of 45 degrees.
        const double r = std::fmod(e->img->rotation() + 2 * M_PI, 2 * M_PI);
        const double steps = r / (M_PI / 4);
        EXPECT_NEAR(steps, std::round(steps), 1e-3);
        EXPECT_NE(static_cast<int>(std::lround(steps)) % 8, 0) << "never upright";
        // The remainder folds an angle that rounds to 8 steps, a full turn, onto 0, so it cannot
        // be counted as an extra turn.
        turns.insert(static_cast<int>(std::lround(steps)) % 8);
        EXPECT_EQ(e->img->color(), 0x000000u);
        EXPECT_FLOAT_EQ(e->img->alpha(), 0.8f);
    }
    EXPECT_EQ(turns.size(), 7u) << "all seven turns occur";
}

struct TextSizeCase {
    const char* name;
    int fontSize;  // for a square of 100
    bool hyphenates;
};

// Takes its parameter through WithParamInterface because GuessItemTest already derives from
// ::testing::Test, and TestWithParam would bring in that base a second time.
class GuessItemTextSizeTest : public GuessItemTest, public ::testing::WithParamInterface<TextSizeCase> {};

// The cases pin the limits: 7 characters do not hyphenate and 8 do. The size is 32% of the square
// up to 12 characters, then drops to 30 at 13 and 25 at 15.
TEST_P(GuessItemTextSizeTest, FontSizeAndWrappingFollowTheNamesLength) {
    GuessItem* e = entry(GetParam().name, "text", 100);
    ASSERT_NE(e->textField(), nullptr);
    EXPECT_EQ(e->img, nullptr);
    EXPECT_DOUBLE_EQ(e->textField()->fontSize(), GetParam().fontSize);
    EXPECT_EQ(e->hyphenates(), GetParam().hyphenates);
    EXPECT_EQ(e->textField()->hyphenate(), GetParam().hyphenates);
    EXPECT_EQ(e->textField()->textColor(), GuessItem::TEXT_COLOR);
}

INSTANTIATE_TEST_SUITE_P(Lengths, GuessItemTextSizeTest,
                         ::testing::Values(TextSizeCase{"Ring", 32, false}, TextSizeCase{"Compass", 32, false},
                                           TextSizeCase{"Umbrella", 32, true},
                                           TextSizeCase{"Pocket Watch", 32, true},
                                           TextSizeCase{"Rocking Horse", 30, true},
                                           TextSizeCase{"Brass Telescope", 25, true},
                                           // Characters, not bytes: 12 characters in 15 bytes.
                                           TextSizeCase{"Crème Brûlée", 32, true}));

TEST_F(GuessItemTest, LongNamesWrapHyphenatedWithTightLinesShortOnesShrinkOnOneLine) {
    GuessItem* watch = entry("Pocket Watch", "text");
    GuessItemTextField* field = watch->textField();
    ASSERT_NE(field, nullptr);
    EXPECT_DOUBLE_EQ(field->fontSize(), 14);  // int(46 x 0.32)
    // "Pocket" has no hyphenation point: rather than cut it between letters
    // the size steps down, never below 70%.
    EXPECT_EQ(field->lines(), (std::vector<std::string>{"Pocket", "Watch"}));
    EXPECT_LE(field->effectiveFontSize(), 14);
    EXPECT_GE(field->effectiveFontSize(), 9);
    // Line spacing follows the size actually used after stepping down, not the nominal 14.
    EXPECT_DOUBLE_EQ(field->leading(), -0.4 * field->effectiveFontSize());

    GuessItem* glass = entry("Magnifying Glass", "text");
    const std::vector<std::string>& lines = glass->textField()->lines();
    bool hyphenated = false;
    std::string joined;
    for (const std::string& line : lines) {
        // Measures each line again, independently of the field, so font, weight and size must
        // match what the field draws with. The room for text is the slot less a gutter on both
        // sides.
        rt::TextFormat f;
        f.font = "Corbel";
        f.bold = true;
        f.size = glass->textField()->effectiveFontSize();
        EXPECT_LE(rt::TextLayout(line, f).textWidth(), 46 - 2 * GuessItemTextField::kGutter) << line;
        if (!line.empty() && line.back() == '-') {
            hyphenated = true;
            joined += line.substr(0, line.size() - 1);
        } else {
            joined += (joined.empty() ? "" : " ") + line;
        }
    }
    EXPECT_TRUE(hyphenated) << "\"Magnifying\" does not fit a 46 px line whole";

    GuessItem* ring = entry("Ring", "text");
    EXPECT_EQ(ring->textField()->lines(), (std::vector<std::string>{"Ring"}));
    EXPECT_DOUBLE_EQ(ring->textField()->leading(), 0);
    GuessItem* compass = entry("Compass", "text", 30);  // too wide at int(30 x 0.32) = 9
    EXPECT_EQ(compass->textField()->lines().size(), 1u);
    EXPECT_LE(compass->textField()->effectiveFontSize(), 9);
}

// The name is masked once, when the entry is built, and the preview reuses the stored label. The
// script holds just the two draws for that: masking again would draw 0 and give "*ag Doll".
TEST_F(GuessItemTest, OnHardTheTextEntryAndItsPreviewShowTheSameMaskedName) {
    Root::DIFFICULTY = "hard";
    ScopedRandom random({pick(3, 8), pick(6, 8)});
    GuessItem* e = entry("Rag Doll", "text");
    EXPECT_EQ(e->label(), "Rag Do**");
    EXPECT_EQ(e->textField()->text(), "Rag Do**");
    EXPECT_TRUE(e->hyphenates()) << "blanks and \"*\" count: 8 characters";
    std::unique_ptr<GuessItemTextField> preview = e->buildTextfield(120);
    EXPECT_EQ(preview->text(), "Rag Do**");
    // int(120 x 0.32) = int(38.4) = 38; the preview computes its size from its own square, not
    // from the entry's.
    EXPECT_DOUBLE_EQ(preview->fontSize(), 38);
}

// The holder is at y = 600 and the entry at x = 100, so its 46 pixel slot covers 100 to 146 by 600
// to 646, and (120, 620) falls inside.
TEST_F(GuessItemTest, TapsAskForThePreviewUntilFound) {
    addPicture("Teapot", 40, 40);
    GuessItem* e = entry("Teapot", "normal");
    e->setPosition(100, 0);
    tapAt(120, 620);
    ASSERT_EQ(m_taps.size(), 1u);
    EXPECT_EQ(m_taps[0], e);
    e->found();
    EXPECT_TRUE(e->alreadyFound);
    tapAt(120, 620);
    EXPECT_EQ(m_taps.size(), 1u);
}

TEST_F(GuessItemTest, LeavingTheStageRemovesTheTapListener) {
    GuessItem* e = entry("Teapot", "text");
    EXPECT_TRUE(e->tappable());
    // Keeping the returned owner in a local keeps the entry alive, so it can still be queried and
    // put back.
    auto off = m_holder->removeChild(e);
    EXPECT_FALSE(e->tappable());
    m_holder->addChild(std::move(off));
    // The entry is back at its old place under the tap, yet nothing is recorded: returning to the
    // stage does not add the listener again.
    tapAt(20, 620);
    EXPECT_TRUE(m_taps.empty());
}

TEST_F(GuessItemTest, FoundSilhouetteFadesTheSceneThenShowsRealColoursAndBlinksOut) {
    addPicture("Teapot", 40, 40);
    GuessItem* e = entry("Teapot", "silhouette");
    // Held separately because the scene picture and the entry's own picture change on different
    // schedules, and both are checked below.
    rt::Image* scene = e->sceneGFX;
    ASSERT_NE(scene, nullptr);
    e->found();
    run(140);
    EXPECT_FLOAT_EQ(scene->alpha(), 1) << "the fade waits 150 ms";
    EXPECT_EQ(plays("blink"), 0);
    run(730);  // 870 ms: the found look, between blink steps 0 and 1
    EXPECT_FLOAT_EQ(scene->alpha(), 0);
    EXPECT_EQ(scene->parent(), m_scene) << "the scene picture stays, invisible";
    EXPECT_EQ(e->img->color(), 0xFFFFFFu);
    EXPECT_FLOAT_EQ(e->img->alpha(), 0.5f);
    EXPECT_EQ(plays("blink"), 1);
    // Times add up from found(): 140 + 730 + 140 = 1010 ms, by which point the last blink step has
    // hidden the picture. The further 500 ms shows that nothing brings it back.
    run(140);  // 1010 ms
    EXPECT_FLOAT_EQ(e->img->alpha(), 0);
    run(500);
    EXPECT_FLOAT_EQ(e->img->alpha(), 0) << "the slot stays empty";
    EXPECT_EQ(plays("blink"), 1);
}

// How an entry looks while it is shown during the blinking, before it disappears for good.
struct FoundLookCase {
    const char* mode;
    std::uint32_t color;
    float alpha;
};

class GuessItemFoundLookTest : public GuessItemTest, public ::testing::WithParamInterface<FoundLookCase> {};

TEST_P(GuessItemFoundLookTest, FoundLookThenInvisibleAfterOneSecond) {
    addPicture("Teapot", 40, 40);
    GuessItem* e = entry("Teapot", GetParam().mode);
    // Picture modes have an image and text mode has none, so the text field is checked there. The
    // cast gives both branches a common pointer type.
    rt::DisplayObject* shown = e->img ? static_cast<rt::DisplayObject*>(e->img) : e->textField();
    ASSERT_NE(shown, nullptr);
    e->found();
    run(870);
    EXPECT_EQ(shown->color(), GetParam().color);
    EXPECT_FLOAT_EQ(shown->alpha(), GetParam().alpha);
    run(50);  // 920: step 1
    EXPECT_FLOAT_EQ(shown->alpha(), 0);
    run(50);  // 970: step 2 brings the found look back
    EXPECT_FLOAT_EQ(shown->alpha(), GetParam().alpha);
    run(40);  // 1010
    EXPECT_FLOAT_EQ(shown->alpha(), 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, GuessItemFoundLookTest,
                         ::testing::Values(FoundLookCase{"normal", 0x000000, 0.2f},
                                           FoundLookCase{"silhouette", 0xFFFFFF, 0.5f},
                                           FoundLookCase{"text", GuessItem::FOUND_TEXT_COLOR, 0.8f}));

// Scaling about the top left corner would also reach 0.01 but would move the centre to 0.23; the
// bounds show that it stays at 23.
TEST_F(GuessItemTest, FoundTextEntryShrinksItsSquareAboutTheCentre) {
    GuessItem* e = entry("Teapot", "text");
    rt::Quad* square = e->background();
    ASSERT_NE(square, nullptr);
    e->found();
    run(1600);
    EXPECT_NEAR(square->scaleX(), 0.01, 1e-4);
    EXPECT_NEAR(square->scaleY(), 0.01, 1e-4);
    const rt::Rectangle b = square->bounds();
    EXPECT_NEAR(b.x + b.width / 2, 23, 0.01);
    EXPECT_NEAR(b.y + b.height / 2, 23, 0.01);
}

TEST_F(GuessItemTest, SceneFadeCompletesEvenWhenTheEntryIsDroppedAtOnce) {
    // A cleared bonus wave is replaced right after its last find.
    addPicture("Teapot", 40, 40);
    GuessItem* e = entry("Teapot", "normal");
    rt::Image* scene = e->sceneGFX;
    e->found();
    // Drops the entry, so e is not touched after this. The fade still has to finish, which means
    // it cannot depend on the entry being on the stage.
    m_holder->removeChildren();
    run(1200);
    EXPECT_FLOAT_EQ(scene->alpha(), 0);
    EXPECT_EQ(plays("blink"), 0) << "the dropped entry never blinks";
}

// After 300 ms the 150 ms wait is over and the fade is under way. The picture's pointer is not
// read once the scene is emptied, so the check is that the remaining frames run through.
TEST_F(GuessItemTest, SceneDisposedMidFadeIsHarmless) {
    addPicture("Teapot", 40, 40);
    GuessItem* e = entry("Teapot", "normal");
    e->found();
    run(300);
    m_scene->removeChildren();
    run(1000);
    EXPECT_TRUE(e->alreadyFound);
}

TEST_F(GuessItemTest, MissingPictureLogsAndLeavesTheSlotEmpty) {
    std::vector<std::string> lines;
    GuessItem* e = nullptr;
    {
        rt::ScopedLogSink sink([&](const std::string& l) { lines.push_back(l); });
        e = entry("Ghost Ship", "normal");
    }
    EXPECT_EQ(e->img, nullptr);
    bool logged = false;
    // Searches all the lines for the message instead of expecting exactly one, so other messages
    // logged while the entry is built do not matter.
    for (const std::string& l : lines) logged = logged || l.find("GuessItem: no picture \"Ghost Ship\"") != std::string::npos;
    EXPECT_TRUE(logged);
    // With no picture to fade or blink, found() and the frames covering the whole sequence must
    // still run and leave the entry marked as found.
    e->found();
    run(1200);
    EXPECT_TRUE(e->alreadyFound);
}

}  // namespace
}  // namespace ho
