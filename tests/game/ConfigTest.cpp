/*
 * Checks how the game configuration is read from XML and applied. Tests load a small document
 * through applied() or the packaged file through appliedPackaged(), then compare fields of the
 * Config singleton and the statics of Engine, Root and ColorScheme that the same read writes. As
 * this state is shared by the process, the fixture resets it around each test and clears
 * Engine::inst; a test that needs an engine installs a local one. Other tests call
 * applyLookAndFeel() with an asset manager and hooks to check the order of steps, the fallback
 * settings and the particle files, while the gradient and the training icon are also made
 * directly.
 */
#include "hidden_objects/Config.hpp"
#include "hidden_objects/Engine.hpp"
#include "hidden_objects/Root.hpp"
#include "hidden_objects/ui/colors/ColorScheme.hpp"
#include "runtime/AssetManager.hpp"
#include "runtime/Fonts.hpp"
#include "runtime/Log.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace ho {
namespace {

const std::string kPackagedPath = std::string(CM_TEST_DATA_DIR) + "/config/packaged.xml";

class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        Config::resetForTests();
        ColorScheme::resetToInitial();
        // Kept only to be put back in TearDown. With no engine, Config behaves as it does outside
        // the wrapper and the authoring tool, and that is the state a test starts from.
        m_savedEngine = Engine::inst;
        Engine::inst = nullptr;
        Engine::VIDEO_AWARDS_ON = false;
        // The tests expect "locked" or "unlocked" after a read, so starting from an empty text
        // proves that the mode was really written.
        Engine::levelUnlockMode.clear();
        // A missing amount reads as 0, so starting from 5 makes that write visible.
        Root::VIDEO_COINS_REWARD = 5;
    }
    void TearDown() override {
        Config::resetForTests();
        ColorScheme::resetToInitial();
        // Put back after the two resets, which therefore run with whatever the test left in
        // Engine::inst. A local Engine is already destroyed by then, so a test that installs one
        // sets the pointer to null before it returns.
        Engine::inst = m_savedEngine;
        Engine::VIDEO_AWARDS_ON = false;
        Engine::levelUnlockMode.clear();
        Root::VIDEO_COINS_REWARD = 5;
    }

    // Reads the XML into the one Config instance and returns it. A second call in the same test
    // applies the new document over the fields of the first, which is how later reads are checked.
    Config& applied(const std::string& xml) {
        // The ASSERT macros need a function that returns void; this one returns a reference, so a
        // parse failure is recorded and the helper carries on.
        EXPECT_TRUE(m_doc.load_string(xml.c_str())) << xml;
        Config& config = Config::getInstance();
        config.applyXml(m_doc);
        return config;
    }

    Config& appliedPackaged() {
        EXPECT_TRUE(m_doc.load_file(kPackagedPath.c_str())) << kPackagedPath;
        Config& config = Config::getInstance();
        config.applyXml(m_doc);
        return config;
    }

    // The body is inserted as it stands, so callers pass finished elements and may pass none.
    static std::string uiConfig(const std::string& body) { return "<config><ui_config>" + body + "</ui_config></config>"; }

    // Shared by both helpers; each load replaces the document before it.
    pugi::xml_document m_doc;
    Engine* m_savedEngine = nullptr;
};

TEST_F(ConfigTest, ConstructionOutsideGetInstanceThrows) {
    try {
        // The constructor throws when it is called directly, so that a second set of settings
        // cannot arise beside the singleton.
        Config direct;
        FAIL() << "constructed without getInstance";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "use getInstance");
    }
    // One object for every call: tests hold a reference from getInstance() and expect a later
    // applied() to change that same object.
    EXPECT_EQ(&Config::getInstance(), &Config::getInstance());
}

TEST_F(ConfigTest, PackagedFileGivesPackagedTunables) {
    Config& c = appliedPackaged();
    EXPECT_EQ(c.resolution, Config::RESOLUTION_ALL);
    EXPECT_FALSE(Engine::VIDEO_AWARDS_ON);
    EXPECT_EQ(Root::VIDEO_COINS_REWARD, 5);
    EXPECT_EQ(c.mainMenuFontName, "Freestyle Script");  // replaced only by applyLookAndFeel
    EXPECT_DOUBLE_EQ(c.mainMenuSize, 1.53);
    EXPECT_DOUBLE_EQ(c.mainMenuYOffset, 0.8);
    EXPECT_EQ(c.menuBtnBGCornerRadius, 42);
    EXPECT_DOUBLE_EQ(c.difficultyLabelSize, 1.93);
    EXPECT_DOUBLE_EQ(c.difficultyMainTextOffset, -25.64);
    EXPECT_DOUBLE_EQ(c.difficultyDescriptionLeading, -16.73);
    EXPECT_DOUBLE_EQ(c.playModeLabelSize, 1.36);
    EXPECT_DOUBLE_EQ(c.playModeLabelLeading, -15.83);
    EXPECT_DOUBLE_EQ(c.playModeLabelYOffset, 1.45);
    EXPECT_DOUBLE_EQ(c.menuLabelSize, 1.23);
    EXPECT_DOUBLE_EQ(c.menuLabelLeading, -16.48);
    EXPECT_DOUBLE_EQ(c.creditsFontSize, 1.24);
    EXPECT_DOUBLE_EQ(c.bg_grad_top, 0.05);
    EXPECT_DOUBLE_EQ(c.bg_grad_mid_top, 0.22);
    EXPECT_DOUBLE_EQ(c.bg_grad_mid, 0.59);
    // This literal is the next double above 0.35. EXPECT_DOUBLE_EQ allows a difference of 4 units
    // in the last place, so the check does not hang on that last bit.
    EXPECT_DOUBLE_EQ(c.bg_grad_mid_bottom, 0.35000000000000003);
    EXPECT_DOUBLE_EQ(c.bg_grad_bottom, 0.21);
    EXPECT_EQ(Engine::levelUnlockMode, "locked");
    // The colour section went to the scheme.
    ASSERT_NE(c.colorScheme, nullptr);
    EXPECT_EQ(ColorScheme::inst, c.colorScheme.get());
    EXPECT_EQ(ColorScheme::menu_btn_bg_down_color, 0x63004Du);
    // No optional page is included, so none of their texts is read.
    EXPECT_FALSE(c.includeAboutGame || c.includeLink || c.includeCredits);
    // The joined text is empty only if each part is empty, so one check covers all six fields.
    EXPECT_EQ(c.aboutGameTitle + c.aboutGameURL + c.linkTitle + c.linkURL + c.creditsTitle + c.creditsContent, "");
}

TEST_F(ConfigTest, StoryFieldsKeepTheirStartValuesOnlyUntilRead) {
    Config& c = Config::getInstance();
    // The start values hold only before the first read. Applying the packaged file then turns all
    // three into 0, as for any missing number, so code that uses these fields cannot count on 2.6,
    // 0.9 and 40.
    EXPECT_DOUBLE_EQ(c.storyCornerSize, 2.6);
    EXPECT_DOUBLE_EQ(c.storyModalTransparency, 0.9);
    EXPECT_DOUBLE_EQ(c.storyButtonTextSize, 40);
    appliedPackaged();
    EXPECT_DOUBLE_EQ(c.storyCornerSize, 0);
    EXPECT_DOUBLE_EQ(c.storyModalTransparency, 0);
    EXPECT_DOUBLE_EQ(c.storyButtonTextSize, 0);
}

TEST_F(ConfigTest, MissingElementsGiveZeroEmptyAndFalse) {
    // Set to true first, so that the false expected below shows that a missing flag is written and
    // not skipped.
    Engine::VIDEO_AWARDS_ON = true;
    Config& c = applied("<config><ui_config/></config>");
    EXPECT_EQ(c.resolution, "");
    EXPECT_EQ(c.mainMenuFontName, "");
    EXPECT_DOUBLE_EQ(c.mainMenuSize, 0);
    EXPECT_EQ(c.menuBtnBGCornerRadius, 0);
    EXPECT_DOUBLE_EQ(c.storyCornerSize, 0);
    EXPECT_DOUBLE_EQ(c.storyButtonTextSize, 0);
    EXPECT_DOUBLE_EQ(c.bg_grad_mid, 0);
    EXPECT_EQ(Root::VIDEO_COINS_REWARD, 0);  // no coins shown for a missing amount
    EXPECT_FALSE(Engine::VIDEO_AWARDS_ON);
    EXPECT_EQ(Engine::levelUnlockMode, "unlocked");
    // No colour section: the scheme exists and applied nothing.
    ASSERT_NE(c.colorScheme, nullptr);
    // This is the initial colour, not 0: without a colour section the statics stay as they were,
    // unlike a custom scheme that lacks single elements.
    EXPECT_EQ(ColorScheme::menu_btn_bg_color, 0xD992E2u);
}

struct IntCase {
    const char* text;
    int expected;
};

// One text feeds two targets, a Config field and a static of Root, so both must follow the same
// rule.
class ConfigIntegerFields : public ConfigTest, public ::testing::WithParamInterface<IntCase> {};

TEST_P(ConfigIntegerFields, CutTowardZero) {
    const IntCase& ic = GetParam();
    Config& c = applied(uiConfig(std::string("<menu_btn_bg_corner_radius>") + ic.text +
                                 "</menu_btn_bg_corner_radius><video_awards_win_amount>" + ic.text +
                                 "</video_awards_win_amount>"));
    EXPECT_EQ(c.menuBtnBGCornerRadius, ic.expected) << ic.text;
    EXPECT_EQ(Root::VIDEO_COINS_REWARD, ic.expected) << ic.text;
}

INSTANTIATE_TEST_SUITE_P(Texts, ConfigIntegerFields,
                         ::testing::Values(IntCase{"42", 42}, IntCase{"42.9", 42}, IntCase{"3.7", 3},
                                           IntCase{" 7 ", 7}, IntCase{"0x10", 16}, IntCase{"", 0},
                                           IntCase{"many", 0}));

TEST_F(ConfigTest, NumberThatIsNoNumberReadsAsZeroWithOneLogLine) {
    std::vector<std::string> lines;
    // The sink writes into lines through a reference. It is declared after the vector and so
    // destroyed before it.
    rt::ScopedLogSink sink([&](const std::string& line) { lines.push_back(line); });
    Config& c = applied(uiConfig("<main_menu_size>big</main_menu_size><menu_label_size>1.5</menu_label_size>"));
    EXPECT_DOUBLE_EQ(c.mainMenuSize, 0);
    EXPECT_DOUBLE_EQ(c.menuLabelSize, 1.5);
    // Nearly all elements are missing here and yet one line is logged: missing numbers are silent,
    // and only text that cannot be used is reported.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("main_menu_size"), std::string::npos);
}

// Every number of "ui_config" with a value far out of any sane range: it
// counts as missing (0) with one log line, and the others stay as read.
struct RangeCase {
    const char* element;  // under ui_config; "background_gradient/x" for the gradient
    // A pointer to member lets the table name the field that its element fills; c.*rc.field then
    // reads it from the instance at hand.
    double Config::*field;
    double packaged;      // the packaged value, which must stay in range
};

class ConfigNumberRanges : public ConfigTest, public ::testing::WithParamInterface<RangeCase> {};

// Wraps a value in one element, or in two when the path has a slash: "background_gradient/top"
// with 0.05 gives <background_gradient><top>0.05</top></background_gradient>. Only the first slash
// splits, so deeper paths are not supported.
std::string elementXml(const std::string& path, const std::string& value) {
    const auto slash = path.find('/');
    if (slash == std::string::npos) return "<" + path + ">" + value + "</" + path + ">";
    const std::string outer = path.substr(0, slash);
    const std::string inner = path.substr(slash + 1);
    return "<" + outer + "><" + inner + ">" + value + "</" + inner + "></" + outer + ">";
}

TEST_P(ConfigNumberRanges, FarOutOfRangeCountsAsMissing) {
    const RangeCase& rc = GetParam();
    // Covers both signs, values just far too large as well as absurd ones, and a word for
    // infinity.
    for (const char* value : {"1e300", "-1e300", "1e9", "-1e9", "Infinity"}) {
        // A fresh Config and an empty log for each value, so that the count of one line belongs to
        // this value alone.
        Config::resetForTests();
        std::vector<std::string> lines;
        rt::ScopedLogSink sink([&](const std::string& line) { lines.push_back(line); });
        // The second element is a valid neighbour, there to show that one bad number does not
        // disturb the others.
        Config& c = applied(uiConfig(elementXml(rc.element, value) + "<menu_label_size>1.5</menu_label_size>"));
        EXPECT_EQ(c.*rc.field, 0) << rc.element << " = " << value;
        // When the row tests menu_label_size itself, the document holds that element twice. The
        // first one, with the bad value, is the one read, so the neighbour check would not hold.
        if (rc.field != &Config::menuLabelSize) {
            EXPECT_DOUBLE_EQ(c.menuLabelSize, 1.5);
        }
        ASSERT_EQ(lines.size(), 1u) << rc.element << " = " << value;
        // The log names the inner element only. For "background_gradient/mid_top" the slash is at
        // index 19 and substr(20) gives "mid_top"; without a slash, find returns npos, and npos +
        // 1 wraps to 0, which keeps the whole name.
        EXPECT_NE(lines[0].find(std::string(rc.element).substr(std::string(rc.element).find('/') + 1)),
                  std::string::npos)
            << lines[0];
    }
    // The packaged value is in range.
    Config::resetForTests();
    std::vector<std::string> lines;
    rt::ScopedLogSink sink([&](const std::string& line) { lines.push_back(line); });
    char text[64];
    // 17 significant digits are enough to bring a double back unchanged from its text.
    std::snprintf(text, sizeof text, "%.17g", rc.packaged);
    Config& c = applied(uiConfig(elementXml(rc.element, text)));
    EXPECT_DOUBLE_EQ(c.*rc.field, rc.packaged) << rc.element;
    // The streamed part is evaluated only when the check fails, and then lines has at least one
    // entry, so front() is valid.
    EXPECT_TRUE(lines.empty()) << lines.front();
}

INSTANTIATE_TEST_SUITE_P(
    Tunables, ConfigNumberRanges,
    ::testing::Values(RangeCase{"main_menu_size", &Config::mainMenuSize, 1.53},
                      RangeCase{"main_menu_y_offset", &Config::mainMenuYOffset, 0.8},
                      RangeCase{"difficulty_label_size", &Config::difficultyLabelSize, 1.93},
                      RangeCase{"difficulty_main_text_offset", &Config::difficultyMainTextOffset, -25.64},
                      RangeCase{"difficulty_description_leading", &Config::difficultyDescriptionLeading, -16.73},
                      RangeCase{"playmode_label_size", &Config::playModeLabelSize, 1.36},
                      RangeCase{"playmode_label_leading", &Config::playModeLabelLeading, -15.83},
                      RangeCase{"playmode_label_y_offset", &Config::playModeLabelYOffset, 1.45},
                      RangeCase{"menu_label_size", &Config::menuLabelSize, 1.23},
                      RangeCase{"menu_label_leading", &Config::menuLabelLeading, -16.48},
                      RangeCase{"credits_font_size", &Config::creditsFontSize, 1.24},
                      RangeCase{"story_corner_size", &Config::storyCornerSize, 2.6},
                      RangeCase{"story_modal_transparency", &Config::storyModalTransparency, 0.9},
                      RangeCase{"story_button_text_size", &Config::storyButtonTextSize, 40},
                      RangeCase{"background_gradient/top", &Config::bg_grad_top, 0.05},
                      RangeCase{"background_gradient/mid_top", &Config::bg_grad_mid_top, 0.22},
                      RangeCase{"background_gradient/middle", &Config::bg_grad_mid, 0.59},
                      RangeCase{"background_gradient/mid_bottom", &Config::bg_grad_mid_bottom, 0.35000000000000003},
                      RangeCase{"background_gradient/bottom", &Config::bg_grad_bottom, 0.21}),
    [](const ::testing::TestParamInfo<RangeCase>& info) {
        // Test names may hold only letters, digits and underscores, so the slash of the gradient
        // paths has to be replaced.
        std::string name = info.param.element;
        for (char& ch : name) {
            if (ch == '/') ch = '_';
        }
        return name;
    });

TEST_F(ConfigTest, IntegerTunablesOutOfRangeCountAsMissing) {
    // 2147483648 is one more than a 32-bit int can hold, while 1e9 would fit and is refused all
    // the same. The range has to be checked before the conversion, because converting a double
    // that does not fit into an int is undefined in C++.
    for (const char* value : {"1e300", "2147483648", "-1", "1e9"}) {
        Config::resetForTests();
        std::vector<std::string> lines;
        rt::ScopedLogSink sink([&](const std::string& line) { lines.push_back(line); });
        Config& c = applied(uiConfig(std::string("<menu_btn_bg_corner_radius>") + value +
                                     "</menu_btn_bg_corner_radius><video_awards_win_amount>" + value +
                                     "</video_awards_win_amount>"));
        EXPECT_EQ(c.menuBtnBGCornerRadius, 0) << value;
        EXPECT_EQ(Root::VIDEO_COINS_REWARD, 0) << value;
        // Two elements carry the bad value, and each is reported on its own line.
        EXPECT_EQ(lines.size(), 2u) << value;
    }
}

// The attribute text is compared as it stands, without trimming or folding case: " true" and
// "True" both leave the page out.
struct IncludeCase {
    const char* include;
    bool included;
};

class ConfigOptionalPages : public ConfigTest, public ::testing::WithParamInterface<IncludeCase> {};

TEST_P(ConfigOptionalPages, OnlyExactTrueIncludesAndReadsThePage) {
    const IncludeCase& ic = GetParam();
    const std::string inc = ic.include;
    Config& c = applied("<config><screens>"
                        "<about_game include=\"" + inc + "\"><title>About us</title><url>https://a.example</url></about_game>"
                        "<link_page include=\"" + inc + "\"><title>Blog</title><url>https://b.example</url></link_page>"
                        "<credits include=\"" + inc + "\"><title>Credits</title>"
                        "<content><![CDATA[Art: <b>us</b>\nCode: us]]></content></credits>"
                        "</screens></config>");
    EXPECT_EQ(c.includeAboutGame, ic.included);
    EXPECT_EQ(c.includeLink, ic.included);
    EXPECT_EQ(c.includeCredits, ic.included);
    if (ic.included) {
        EXPECT_EQ(c.aboutGameTitle, "About us");
        EXPECT_EQ(c.aboutGameURL, "https://a.example");
        EXPECT_EQ(c.linkTitle, "Blog");
        EXPECT_EQ(c.linkURL, "https://b.example");
        EXPECT_EQ(c.creditsTitle, "Credits");
        // The CDATA section makes the markup plain text, so the <b> tags and the line break arrive
        // unchanged instead of becoming child elements.
        EXPECT_EQ(c.creditsContent, "Art: <b>us</b>\nCode: us");
    } else {
        // The document does hold these texts; they stay empty because a page that is left out is
        // not read.
        EXPECT_EQ(c.aboutGameTitle + c.aboutGameURL + c.linkTitle + c.linkURL + c.creditsTitle + c.creditsContent, "");
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, ConfigOptionalPages,
                         ::testing::Values(IncludeCase{"true", true}, IncludeCase{"True", false},
                                           IncludeCase{"TRUE", false}, IncludeCase{"yes", false},
                                           IncludeCase{"1", false}, IncludeCase{" true", false},
                                           IncludeCase{"", false}));

TEST_F(ConfigTest, PagesLeftOutOnALaterReadLoseTheirTexts) {
    Config& c = applied("<config><screens><about_game include=\"true\"><title>T</title><url>U</url></about_game>"
                        "</screens></config>");
    EXPECT_EQ(c.aboutGameTitle, "T");
    // Applied to the same Config, so c shows the result. The title is still in the XML, but
    // leaving the page out empties the field rather than keeping the "T" of the first read.
    applied("<config><screens><about_game include=\"false\"><title>T</title></about_game></screens></config>");
    EXPECT_FALSE(c.includeAboutGame);
    EXPECT_EQ(c.aboutGameTitle, "");
}

// Outside the wrapper the flag becomes true for the exact text "true" and false for anything else,
// whatever it was before. Inside the wrapper the file is ignored, so before and after are equal.
struct FlagCase {
    const char* text;
    bool insideWrapper;
    bool before;
    bool after;
};

class ConfigVideoAwards : public ConfigTest, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(ConfigVideoAwards, ReadOnlyOutsideTheWrapperAndOnlyTrue) {
    const FlagCase& fc = GetParam();
    Engine engine;
    engine.gameInsideKTWrapper = fc.insideWrapper;
    Engine::inst = &engine;
    Engine::VIDEO_AWARDS_ON = fc.before;
    applied(uiConfig(std::string("<video_awards_on>") + fc.text + "</video_awards_on>"));
    EXPECT_EQ(Engine::VIDEO_AWARDS_ON, fc.after);
    // The engine is a local and is gone before TearDown runs, so the pointer must not outlive this
    // body.
    Engine::inst = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Cases, ConfigVideoAwards,
                         ::testing::Values(FlagCase{"true", false, false, true}, FlagCase{"True", false, false, false},
                                           FlagCase{"yes", false, true, false}, FlagCase{"false", false, true, false},
                                           FlagCase{"true", true, false, false}, FlagCase{"false", true, true, true}));

struct ModeCase {
    // A whole element rather than just its text, so that an empty string can stand for a missing
    // element.
    const char* element;
    const char* mode;
};

class ConfigLevelUnlockMode : public ConfigTest, public ::testing::WithParamInterface<ModeCase> {};

// Any text but the exact "locked" gives "unlocked", including "Locked" and a missing element, so a
// typing error in the file opens the levels.
TEST_P(ConfigLevelUnlockMode, OnlyLockedGivesTheCoinEconomy) {
    applied(uiConfig(GetParam().element));
    EXPECT_EQ(Engine::levelUnlockMode, GetParam().mode);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigLevelUnlockMode,
    ::testing::Values(ModeCase{"<buy_full_version_mode>locked</buy_full_version_mode>", "locked"},
                      ModeCase{"<buy_full_version_mode>unlocked</buy_full_version_mode>", "unlocked"},
                      ModeCase{"<buy_full_version_mode>Locked</buy_full_version_mode>", "unlocked"},
                      ModeCase{"<buy_full_version_mode>free</buy_full_version_mode>", "unlocked"},
                      ModeCase{"", "unlocked"}));

// Nothing is normalised or checked on reading: "HD" stays "HD", and code that compares the
// resolution has to deal with case itself.
TEST_F(ConfigTest, ResolutionTextIsKeptAsWritten) {
    for (const char* text : {"sd", "hd", "all", "HD"}) {
        Config& c = applied(uiConfig(std::string("<resolution>") + text + "</resolution>"));
        EXPECT_EQ(c.resolution, text);
    }
}

TEST_F(ConfigTest, ApplyLookAndFeelRunsItsStepsInOrder) {
    std::vector<std::string> calls;
    // The hook captures calls by reference, so it must not run once this test has returned.
    Config::setUpdateFromConfigHook([&] {
        calls.push_back("updateFromConfig");
        EXPECT_EQ(Engine::levelUnlockMode, "locked");  // the tunables are read first
    });
    // This hook and the next are set although they must stay silent here; the exact comparison of
    // calls would show them if they ran.
    Config::setRootUpdateHook([&] { calls.push_back("update"); });
    Config::setConfigReadyHook([&] { calls.push_back("configReady"); });

    rt::AssetManager assets;
    auto doc = std::make_unique<pugi::xml_document>();
    ASSERT_TRUE(doc->load_file(kPackagedPath.c_str()));
    // The manager takes over the document; doc is empty after the move.
    assets.addXml("config", std::move(doc));

    Config& c = Config::getInstance();
    c.applyLookAndFeel(&assets, [&] {
        calls.push_back("firstScreen");
        // The gradient must exist before the first screen is shown, so it is checked inside the
        // callback and not after the call.
        EXPECT_NE(c.dimmned_bmp, nullptr);
    });
    EXPECT_EQ(calls, (std::vector<std::string>{"updateFromConfig", "firstScreen"}));
    // Outside the tools the file's main_menu_font has no effect.
    EXPECT_EQ(c.mainMenuFontName, rt::Fonts::MAIN_MENU);
    EXPECT_DOUBLE_EQ(c.mainMenuSize, 1.53);
}

TEST_F(ConfigTest, MenuFontIgnoresTheFileOutsideTheTools) {
    rt::AssetManager assets;
    auto doc = std::make_unique<pugi::xml_document>();
    ASSERT_TRUE(doc->load_string("<config><ui_config><main_menu_font>Comic</main_menu_font></ui_config></config>"));
    assets.addXml("config", std::move(doc));
    Engine engine;
    // Running inside the wrapper does not count as running in the authoring tool, so "Comic" is
    // ignored here too.
    engine.gameInsideKTWrapper = true;
    Engine::inst = &engine;
    Config& c = Config::getInstance();
    // The callback is optional; null just means that no first screen is shown.
    c.applyLookAndFeel(&assets, nullptr);
    EXPECT_EQ(c.mainMenuFontName, rt::Fonts::MAIN_MENU);
    Engine::inst = nullptr;
}

TEST_F(ConfigTest, AuthoringToolUpdatesRootAndFallsBackToCorbel) {
    std::vector<std::string> calls;
    Config::setUpdateFromConfigHook([&] { calls.push_back("updateFromConfig"); });
    Config::setRootUpdateHook([&] { calls.push_back("update"); });
    Config::setConfigReadyHook([&] { calls.push_back("configReady"); });
    Engine engine;
    // This flag swaps the hooks: Root's update and configReady run instead of updateFromConfig,
    // and both come before the first screen.
    engine.gameInsideConfigurator = true;
    Engine::inst = &engine;

    rt::AssetManager assets;
    auto doc = std::make_unique<pugi::xml_document>();
    ASSERT_TRUE(doc->load_file(kPackagedPath.c_str()));
    assets.addXml("config", std::move(doc));
    Config& c = Config::getInstance();
    c.applyLookAndFeel(&assets, [&] { calls.push_back("firstScreen"); });
    EXPECT_EQ(calls, (std::vector<std::string>{"update", "configReady", "firstScreen"}));
    // The packaged file names "Freestyle Script", yet the menu font ends up as Corbel in the tool.
    EXPECT_EQ(c.mainMenuFontName, rt::Fonts::CORBEL);
    Engine::inst = nullptr;
}

TEST_F(ConfigTest, MissingConfigLogsOnceAndUsesThePackagedSettings) {
    std::vector<std::string> lines;
    rt::ScopedLogSink sink([&](const std::string& line) { lines.push_back(line); });
    rt::AssetManager assets;  // holds no "config"
    bool shown = false;
    Config& c = Config::getInstance();
    c.applyLookAndFeel(&assets, [&] { shown = true; });
    EXPECT_TRUE(shown);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("[Config]"), std::string::npos);
    // The same numbers are expected from the packaged file in PackagedFileGivesPackagedTunables,
    // so the built-in settings and that file have to be changed together.
    EXPECT_DOUBLE_EQ(c.mainMenuSize, 1.53);
    EXPECT_EQ(c.menuBtnBGCornerRadius, 42);
    EXPECT_EQ(ColorScheme::menu_btn_bg_down_color, 0x63004Du);
    EXPECT_NE(c.dimmned_bmp, nullptr);

    // Without any asset manager the same holds.
    lines.clear();
    // The message belongs to each call and not to the process: after clearing the list, this
    // second run logs one line again.
    c.applyLookAndFeel(nullptr, nullptr);
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_EQ(Engine::levelUnlockMode, "locked");
}

TEST_F(ConfigTest, WrongRootElementUsesThePackagedSettings) {
    std::vector<std::string> lines;
    rt::ScopedLogSink sink([&](const std::string& line) { lines.push_back(line); });
    // The value 9 must not get through: with another root element the whole document is set aside,
    // not just the parts that do not match.
    Config& c = applied("<settings><ui_config><main_menu_size>9</main_menu_size></ui_config></settings>");
    EXPECT_DOUBLE_EQ(c.mainMenuSize, 1.53);
    EXPECT_EQ(lines.size(), 1u);
}

// Alpha of row `y` of the veil, 0..255.
int veilAlpha(const SDL_Surface* s, int y) {
    // Rows are pitch bytes apart, which can be more than width * 4, so the offset is counted in
    // bytes before the cast to pixels.
    const auto* row =
        reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch);
    // In ARGB8888 the alpha is the top byte of the 32-bit value, whatever the byte order of the
    // machine. The veil is one pixel wide, so row[0] is the whole row.
    return static_cast<int>(row[0] >> 24);
}

TEST_F(ConfigTest, GradientRunsThroughTheFiveStopsAndFollowsTheViewHeight) {
    Engine engine;
    // At 800 rows, row 200 lies at about 200 / 799 * 255 = 64 on a 0 to 255 scale, the second
    // stop; its alpha is 0.22 * 255 = 56.
    engine.hei = 800;
    Engine::inst = &engine;
    Config& c = appliedPackaged();
    c.createBGGradient();
    ASSERT_NE(c.dimmned_bmp, nullptr);
    const SDL_Surface* s = c.dimmned_bmp.get();
    EXPECT_EQ(s->w, 1);
    EXPECT_EQ(s->h, 800);
    EXPECT_EQ(s->format->format, SDL_PIXELFORMAT_ARGB8888);
    EXPECT_NEAR(veilAlpha(s, 0), 13, 1);         // top 0.05
    EXPECT_NEAR(veilAlpha(s, 200), 56, 2);       // ratio 64: mid_top 0.22
    EXPECT_NEAR(veilAlpha(s, 398), 150, 2);      // ratio 127: middle 0.59
    EXPECT_NEAR(veilAlpha(s, 599), 89, 2);       // ratio 191: mid_bottom 0.35
    EXPECT_NEAR(veilAlpha(s, 799), 54, 1);       // bottom 0.21
    const auto* px = static_cast<const std::uint32_t*>(s->pixels);
    EXPECT_EQ(px[0] & 0xFFFFFFu, 0u);  // black

    // The darkest row is at the middle stop.
    int darkest = 0;
    for (int y = 0; y < s->h; ++y) {
        // A strict comparison keeps the topmost of equal rows. Above the middle the alpha climbs
        // by about 94 over 198 rows, so roughly two rows share a value; this is why the check
        // below allows 3 rows.
        if (veilAlpha(s, y) > veilAlpha(s, darkest)) darkest = y;
    }
    EXPECT_NEAR(darkest, 398, 3);

    engine.hei = 1024;
    // s and px belong to the veil made before this call, so from here on the surface is read
    // through c.dimmned_bmp again.
    c.createBGGradient();
    EXPECT_EQ(c.dimmned_bmp->h, 1024);
    Engine::inst = nullptr;
    c.createBGGradient();
    // With no engine to give a height, the veil is 800 rows high.
    EXPECT_EQ(c.dimmned_bmp->h, 800);
}

TEST_F(ConfigTest, ParticleFilesAreTakenFromTheAssetsByName) {
    rt::AssetManager assets;
    auto particles = std::make_unique<pugi::xml_document>();
    particles->load_string("<particleEmitterConfig/>");
    // Remembered before the move, so that the check below can compare addresses: psConfig has to
    // be the document held by the manager and not a copy. It is valid only as long as assets
    // lives.
    const pugi::xml_document* particlesPtr = particles.get();
    assets.addXml(Config::getInstance().embedded.particlesConfig, std::move(particles));
    Config& c = Config::getInstance();
    // The manager has no "config", so the built-in settings apply; the particle document is picked
    // up even then.
    c.applyLookAndFeel(&assets, nullptr);
    EXPECT_EQ(c.psConfig, particlesPtr);
    EXPECT_EQ(c.psTexture, nullptr);  // no picture packaged: none, and no crash
}

TEST_F(ConfigTest, TrainingIconIsDrawnOnceIntoTheAssets) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(target, nullptr);
    // A software renderer draws into the surface and needs no window, so the test can run without
    // a display.
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(renderer, nullptr);
    {
        // The inner block makes the manager and the icon let go of their textures before the
        // renderer is destroyed, because SDL_DestroyRenderer frees the textures that belong to it.
        rt::AssetManager assets(renderer);
        ColorScheme::menu_text_color = 0xFFFFFF;
        Config& c = Config::getInstance();
        c.addTrainingIconAsset(assets);
        const rt::TexturePtr icon = assets.getTexture("training");
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->width(), 128);
        EXPECT_EQ(icon->height(), 128);
        c.addTrainingIconAsset(assets);
        // Compares the pointers: the second call left the first texture in place instead of
        // drawing another.
        EXPECT_EQ(assets.getTexture("training"), icon);  // an existing icon is kept

        // Without a renderer nothing is added, and nothing breaks.
        rt::AssetManager headless;
        c.addTrainingIconAsset(headless);
        EXPECT_EQ(headless.getTexture("training"), nullptr);
    }
    // The renderer draws into target, so it has to go before the surface is freed.
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}

}  // namespace
}  // namespace ho
