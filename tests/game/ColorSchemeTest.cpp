/*
 * Checks how a colour scheme fills the static colours of ColorScheme from an XML element or a
 * named preset, and how the pressed and shadow colours are derived from them. A test builds a
 * scheme through the fixture and then compares the statics, so the results live in state shared by
 * the whole process and not in the scheme object. That is why the fixture puts the initial values
 * back both before and after a test. Two parameterized suites walk through tables of inputs, one
 * for the pressed button faces and one for the way number texts are read.
 */
#include "hidden_objects/ui/colors/ColorScheme.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace ho {
namespace {

class ColorSchemeTest : public ::testing::Test {
protected:
    // Resetting here as well as in TearDown lets a test rely on the initial values even after code
    // outside this fixture has changed the statics.
    void SetUp() override { ColorScheme::resetToInitial(); }
    void TearDown() override {
        // The scheme goes first, because its destruction also touches shared state (it clears
        // ColorScheme::inst); the reset then has the last word.
        m_scheme.reset();
        ColorScheme::resetToInitial();
    }

    // Builds a scheme from the "ui_colors" element of `xml`.
    void build(const std::string& xml) {
        // load_string replaces what m_doc held, so build() can be called again, but node handles
        // into the earlier document are dead from then on. A failed ASSERT_TRUE leaves only
        // build(), not the test that called it.
        ASSERT_TRUE(m_doc.load_string(xml.c_str())) << xml;
        // The new scheme is constructed before the assignment destroys the old one, so during a
        // second build() two schemes exist for a moment.
        m_scheme = std::make_unique<ColorScheme>(m_doc.child("ui_colors"));
    }

    // The type stays in lower case because it is matched exactly: "Custom" applies nothing.
    static std::string custom(const std::string& elements) {
        return "<ui_colors><colorscheme type=\"custom\">" + elements + "</colorscheme></ui_colors>";
    }

    // The parameters are the inputs that the pressed faces might depend on. The hint button face
    // stays fixed at 0x990077, so its pressed colour moves with the percent alone. An empty
    // argument still writes its element, only without text.
    static std::string shippedElements(const std::string& percent = "21", const std::string& btnColour = "0x990077",
                                       const std::string& btnDown = "0x63004d") {
        return "<main_menu_text_color>0xffffff</main_menu_text_color>"
               "<main_menu_text_outline_color>0x000000</main_menu_text_outline_color>"
               "<menu_text_color>0xffffff</menu_text_color>"
               "<menu_text_color_small>0xffffff</menu_text_color_small>"
               "<menu_btn_bg_color>" + btnColour + "</menu_btn_bg_color>"
               "<menu_btn_bg_down_color>" + btnDown + "</menu_btn_bg_down_color>"
               "<menu_btn_bg_alpha>0.89</menu_btn_bg_alpha>"
               "<level_select_text_color>0xb6d7d7</level_select_text_color>"
               "<level_select_lock_color>0x7395b2</level_select_lock_color>"
               "<level_select_bg_color>0x384967</level_select_bg_color>"
               "<level_select_bg_bottom_color>0x990077</level_select_bg_bottom_color>"
               "<hint_button_bg_color>0x990077</hint_button_bg_color>"
               "<game_hud_text_color>0xffffff</game_hud_text_color>"
               "<game_panel_color_overlay>0x9cc9c9</game_panel_color_overlay>"
               "<game_prog_bar>0x829ebb</game_prog_bar>"
               "<game_prog_bar_bg>0x32505c</game_prog_bar_bg>"
               "<game_bg_texture_color>0x24423f</game_bg_texture_color>"
               "<overlay_bg_color>0x42796e</overlay_bg_color>"
               "<down_color_darken_percent>" + percent + "</down_color_darken_percent>"
               "<menu_bg_alpha>0.08</menu_bg_alpha>"
               "<credits_text_color>0xffffff</credits_text_color>"
               "<story_corner_color>0x000000</story_corner_color>"
               "<story_bg_color>0x000000</story_bg_color>";
    }

    static void expectInitialColours() {
        EXPECT_EQ(ColorScheme::menu_btn_bg_color, 0xD992E2u);
        EXPECT_EQ(ColorScheme::menu_btn_bg_down_color, 0xC051D0u);
        EXPECT_DOUBLE_EQ(ColorScheme::menu_btn_bg_alpha, 0.6);
        // NaN compares unequal to everything, itself included, so EXPECT_DOUBLE_EQ could not check
        // this value.
        EXPECT_TRUE(std::isnan(ColorScheme::menu_bg_alpha));
        // These derived colours start at 0 and not at a darkened face, since nothing is derived
        // until a scheme or preset applies.
        EXPECT_EQ(ColorScheme::main_menu_text_down_color, 0u);
        EXPECT_EQ(ColorScheme::hint_button_bg_down_color, 0u);
        EXPECT_EQ(ColorScheme::game_hud_text_shadow_color, 0u);
        EXPECT_EQ(ColorScheme::menu_text_color, 0u);
        EXPECT_EQ(ColorScheme::down_color_darken_percent, 0u);
    }

    pugi::xml_document m_doc;
    // Declared after m_doc, so it is destroyed before the document it was built from.
    std::unique_ptr<ColorScheme> m_scheme;
};

TEST_F(ColorSchemeTest, ShippedFileGivesFieldsAndDerivedColours) {
    build(custom(shippedElements()));
    EXPECT_EQ(ColorScheme::inst, m_scheme.get());
    EXPECT_EQ(ColorScheme::down_color_darken_percent, 21u);
    EXPECT_EQ(ColorScheme::menu_btn_bg_color, 0x990077u);
    EXPECT_DOUBLE_EQ(ColorScheme::menu_btn_bg_alpha, 0.89);
    EXPECT_EQ(ColorScheme::level_select_text_color, 0xB6D7D7u);
    EXPECT_EQ(ColorScheme::game_panel_color_overlay, 0x9CC9C9u);
    EXPECT_EQ(ColorScheme::overlay_bg_color, 0x42796Eu);
    EXPECT_DOUBLE_EQ(ColorScheme::menu_bg_alpha, 0.08);

    // White has brightness 100; 21 points less leave 79, and 0.79 * 255 = 201.45 is cut to 201,
    // which is 0xC9.
    EXPECT_EQ(ColorScheme::main_menu_text_down_color, 0xC9C9C9u);
    // The face has brightness 60, so 39 remains: red 99.45 is cut to 99 (0x63) and blue 77.35 to
    // 77 (0x4D).
    EXPECT_EQ(ColorScheme::menu_btn_bg_down_color, 0x63004Du);
    // The hint button takes half the percent in whole numbers, 21 / 2 = 10. Brightness falls from
    // 60 to 50, and red 127.5 is cut to 127 (0x7F).
    EXPECT_EQ(ColorScheme::hint_button_bg_down_color, 0x7F0063u);
    // The shadow takes 85 points whatever the percent is: 15 remain of white, and 38.25 is cut to
    // 38 (0x26).
    EXPECT_EQ(ColorScheme::game_hud_text_shadow_color, 0x262626u);
    // The text-button shadow of the shipped colours.
    EXPECT_EQ(m_scheme->getDarkenedColor(ColorScheme::hint_button_bg_color, 85), 0x000000u);
}

// One row holds the texts written into the shipped elements and the two pressed faces expected
// from them. The name becomes part of the test name, so it must be unique and hold only letters,
// digits and underscores.
struct PressedFaceCase {
    const char* name;
    std::string percent;
    std::string btnColour;
    std::string btnDownElement;
    std::uint32_t menuBtnDown;
    std::uint32_t hintDown;
};

// WithParamInterface adds just the parameter access. TestWithParam would bring in a second
// ::testing::Test base next to the one from the fixture.
class ColorSchemePressedFace : public ColorSchemeTest, public ::testing::WithParamInterface<PressedFaceCase> {};

// The pressed faces follow the face colour and the percent; the file's own
// menu_btn_bg_down_color never counts.
TEST_P(ColorSchemePressedFace, DerivedFromFaceAndPercent) {
    const PressedFaceCase& c = GetParam();
    build(custom(shippedElements(c.percent, c.btnColour, c.btnDownElement)));
    EXPECT_EQ(ColorScheme::menu_btn_bg_down_color, c.menuBtnDown) << std::hex << ColorScheme::menu_btn_bg_down_color;
    EXPECT_EQ(ColorScheme::hint_button_bg_down_color, c.hintDown) << std::hex << ColorScheme::hint_button_bg_down_color;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ColorSchemePressedFace,
    ::testing::Values(
        PressedFaceCase{"DownElementIgnored", "21", "0x990077", "0x123456", 0x63004D, 0x7F0063},
        PressedFaceCase{"DownElementAbsent", "21", "0x990077", "", 0x63004D, 0x7F0063},
        PressedFaceCase{"FaceColourCounts", "21", "0xffffff", "0x63004d", 0xC9C9C9, 0x7F0063},
        // 1 halves to 0, which falls back to the full percent: 60 -> 59 points.
        PressedFaceCase{"PercentOneDarkensHintByOne", "1", "0x990077", "0x63004d", 0x960075, 0x960075},
        // 0 darkens nothing, but the round trip through HSV still cuts channels.
        PressedFaceCase{"PercentZeroKeepsBrightness", "0", "0x3C5FD7", "0x63004d", 0x3B5ED7, 0x990076}),
    [](const ::testing::TestParamInfo<PressedFaceCase>& info) { return std::string(info.param.name); });

// The expected value is the number with its fraction cut and its low 32 bits kept: 0x1000000ff
// loses its top bit and gives 0xFF. Text that is no number gives 0.
struct NumberTextCase {
    const char* name;
    const char* text;
    std::uint32_t expected;
};

class ColorSchemeNumberText : public ColorSchemeTest, public ::testing::WithParamInterface<NumberTextCase> {};

TEST_P(ColorSchemeNumberText, ColourTextsReadAsNumbers) {
    const NumberTextCase& c = GetParam();
    // The text goes into the XML unescaped, so a row must not contain "<" or "&".
    build(custom(std::string("<menu_text_color>") + c.text + "</menu_text_color>"));
    EXPECT_EQ(ColorScheme::menu_text_color, c.expected) << '"' << c.text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ColorSchemeNumberText,
    ::testing::Values(NumberTextCase{"Hex", "0xB6D7D7", 0xB6D7D7}, NumberTextCase{"Decimal", "16777215", 0xFFFFFF},
                      NumberTextCase{"SpacesAround", "  0xff \n", 0xFF}, NumberTextCase{"Hash", "#ffffff", 0},
                      NumberTextCase{"Empty", "", 0}, NumberTextCase{"Word", "white", 0},
                      NumberTextCase{"FractionCut", "255.9", 255}, NumberTextCase{"WrapsTo32Bits", "0x1000000ff", 0xFF}),
    [](const ::testing::TestParamInfo<NumberTextCase>& info) { return std::string(info.param.name); });

TEST_F(ColorSchemeTest, MissingElementsReadAsZero) {
    build(custom("<menu_btn_bg_color>0x990077</menu_btn_bg_color>"));
    EXPECT_EQ(ColorScheme::menu_btn_bg_color, 0x990077u);
    EXPECT_EQ(ColorScheme::down_color_darken_percent, 0u);
    // A custom scheme writes 0 for a missing element instead of leaving the static alone: this one
    // falls from 0.6, and menu_bg_alpha changes from NaN to 0.
    EXPECT_DOUBLE_EQ(ColorScheme::menu_btn_bg_alpha, 0);
    EXPECT_DOUBLE_EQ(ColorScheme::menu_bg_alpha, 0);
    EXPECT_EQ(ColorScheme::credits_text_color, 0u);
    // Percent 0: the derived face is the face through the HSV round trip,
    // which cuts 118.99... to 118 in blue.
    EXPECT_EQ(ColorScheme::menu_btn_bg_down_color, 0x990076u);
}

TEST_F(ColorSchemeTest, UnknownTypeOrNoSchemeAppliesNothing) {
    // The rows are two types in the wrong case, a scheme without a type, and no scheme at all.
    // Where menu_text_color is given, applying it by mistake would show as 0xFF instead of 0.
    for (const std::string& xml :
         {std::string("<ui_colors><colorscheme type=\"Custom\"><menu_text_color>0xff</menu_text_color>"
                      "</colorscheme></ui_colors>"),
          std::string("<ui_colors><colorscheme type=\"Preset\" preset_name=\"Violet\"/></ui_colors>"),
          std::string("<ui_colors><colorscheme><menu_text_color>0xff</menu_text_color></colorscheme></ui_colors>"),
          std::string("<ui_colors/>")}) {
        SCOPED_TRACE(xml);
        // Reset for each row, so that a row which does apply something cannot spoil the next one.
        ColorScheme::resetToInitial();
        build(xml);
        expectInitialColours();
    }
}

TEST_F(ColorSchemeTest, NullElementBuildsAnEmptyScheme) {
    // Even without an element the object registers itself as ColorScheme::inst, and destroying it
    // clears that pointer.
    m_scheme = std::make_unique<ColorScheme>();
    EXPECT_EQ(ColorScheme::inst, m_scheme.get());
    expectInitialColours();
    m_scheme.reset();
    EXPECT_EQ(ColorScheme::inst, nullptr);
}

TEST_F(ColorSchemeTest, PresetSetsItsKeysAndDerives) {
    build("<ui_colors><colorscheme type=\"preset\" preset_name=\"Winter Blue\"/></ui_colors>");
    EXPECT_EQ(ColorScheme::down_color_darken_percent, 47u);
    EXPECT_EQ(ColorScheme::main_menu_text_color, 0x00B3E6u);
    EXPECT_EQ(ColorScheme::level_select_bg_bottom_color, 0x004357u);
    EXPECT_EQ(ColorScheme::overlay_bg_color, 0x005EB3u);
    EXPECT_DOUBLE_EQ(ColorScheme::menu_bg_alpha, 0.71);
    // Winter Blue carries no button face: it stays as it was.
    EXPECT_EQ(ColorScheme::menu_btn_bg_color, 0xD992E2u);
    EXPECT_DOUBLE_EQ(ColorScheme::menu_btn_bg_alpha, 0.6);
    // Derived from the preset's colours with its percent.
    EXPECT_EQ(ColorScheme::main_menu_text_down_color, m_scheme->getDarkenedColor(0x00B3E6, 47));
    // Half of 47 in whole numbers is 23.
    EXPECT_EQ(ColorScheme::hint_button_bg_down_color, m_scheme->getDarkenedColor(0x0040D1, 23));
    EXPECT_EQ(ColorScheme::game_hud_text_shadow_color, m_scheme->getDarkenedColor(0x3897FF, 85));
    // The expected values above come from getDarkenedColor itself, so this guards against a
    // darkening that changes nothing.
    EXPECT_NE(ColorScheme::main_menu_text_down_color, 0x00B3E6u);
}

TEST_F(ColorSchemeTest, PresetLeavesStoryColoursUntouched) {
    // The custom scheme comes first to give the preset something to replace or leave alone; a
    // preset is laid over the current statics without a reset.
    build(custom(shippedElements()));
    // Differs from the shipped 0x000000, so a preset that wrote black here would be noticed.
    ColorScheme::story_bg_color = 0x112233;
    ColorScheme::story_corner_color = 0x445566;
    ColorScheme::applyColorPreset("Violet");
    EXPECT_EQ(ColorScheme::story_bg_color, 0x112233u);
    EXPECT_EQ(ColorScheme::story_corner_color, 0x445566u);
    EXPECT_EQ(ColorScheme::main_menu_text_color, 0xAB55E9u);
    EXPECT_EQ(ColorScheme::down_color_darken_percent, 20u);
    // Violet has no credits colour: the custom value stays.
    EXPECT_EQ(ColorScheme::credits_text_color, 0xFFFFFFu);
}

TEST_F(ColorSchemeTest, PresetNamesAreExact) {
    // Gives a live scheme without changing a colour, so the names in the loop can all be checked
    // against the initial values.
    build("<ui_colors/>");
    for (const char* name : {"violet", "WinterBlue", "Default", "dark brown", ""}) {
        ColorScheme::applyColorPreset(name);
        expectInitialColours();
    }
    ColorScheme::applyColorPreset("default");
    // The initial value is 0xC051D0, so "default" is a preset with colours of its own and not a
    // way back to the initial state.
    EXPECT_EQ(ColorScheme::menu_btn_bg_down_color, 0x63004Du);
    ColorScheme::applyColorPreset("Dark Brown");
    EXPECT_NE(ColorScheme::menu_btn_bg_color, 0x990077u);
    // This alpha starts as NaN, so a real number shows that a preset has set it.
    EXPECT_FALSE(std::isnan(ColorScheme::menu_bg_alpha));
}

TEST_F(ColorSchemeTest, GetHexWritesLowerCaseWithoutLeadingZeros) {
    EXPECT_EQ(ColorScheme::getHEX(0x0000FF), "ff");
    EXPECT_EQ(ColorScheme::getHEX(0x990077), "990077");
    EXPECT_EQ(ColorScheme::getHEX(0), "0");
    // The low 24 bits are kept and leading zeros then dropped: 0xAB00CDEF becomes 0x00CDEF,
    // written as "cdef".
    EXPECT_EQ(ColorScheme::getHEX(0xAB00CDEF), "cdef");
}

TEST_F(ColorSchemeTest, DarkenedColourZeroAmountMeansThePercent) {
    build(custom(shippedElements()));
    // Without an amount the scheme's 21 percent applies, leaving brightness 39; the explicit 10
    // below overrides it and leaves 50.
    EXPECT_EQ(m_scheme->getDarkenedColor(0x990077), 0x63004Du);
    EXPECT_EQ(m_scheme->getDarkenedColor(0x990077, 10), 0x7F0063u);
}

}  // namespace
}  // namespace ho
