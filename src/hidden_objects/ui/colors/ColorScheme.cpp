/*
 * Holds the game's menu and play colours and fills them from the level file's XML, either by
 * copying a named preset or by reading each colour from its own element. Both ways end in
 * renderAuxColors(), which derives the pressed and shadow colours from the base colours and the
 * darkening percentage. The newest scheme registers itself in the static inst. A NaN in
 * menu_bg_alpha marks that alpha as not set, and menuBgAlphaOr() turns it into the caller's
 * fallback.
 */
#include "hidden_objects/ui/colors/ColorScheme.hpp"

#include "hidden_objects/ui/colors/ColorSchemePresets.hpp"
#include "hidden_objects/utils/Color.hpp"
#include "hidden_objects/utils/NumberUtils.hpp"
#include "runtime/Log.hpp"

#include <cmath>
#include <cstdio>
#include <memory>

namespace ho {

namespace {

std::uint32_t readColour(const pugi::xml_node& scheme, const char* name) {
    // Absent, empty or no number: 0.
    return NumberUtils::toUint32(NumberUtils::parseNumber(scheme.child(name).text().get()));
}

double readAlpha(const pugi::xml_node& scheme, const char* name) {
    // pugixml returns an empty node for a missing child and "" for its text, so no null check is
    // needed on the way.
    const double v = NumberUtils::parseNumber(scheme.child(name).text().get());
    // An alpha that is no number draws as fully transparent, like an absent one.
    return std::isnan(v) ? 0.0 : v;
}

// Names must match exactly, including case and spaces; any other name, the empty one included,
// gives nullptr.
std::unique_ptr<ColorSchemePreset> makePreset(const std::string& name) {
    if (name == "default") return std::make_unique<ColorSchemePresetDefault>();
    if (name == "Violet") return std::make_unique<ColorSchemePresetViolet>();
    if (name == "Winter Blue") return std::make_unique<ColorSchemePresetWinterBlue>();
    if (name == "Dark Brown") return std::make_unique<ColorSchemePresetDarkBrown>();
    return nullptr;
}

}  // namespace

ColorScheme::ColorScheme(const pugi::xml_node& colors_xml) {
    // Set before parsing, because applyColorPreset() refuses to work while inst is null.
    inst = this;
    if (colors_xml) parseColorXML(colors_xml);
}

ColorScheme::~ColorScheme() {
    // A scheme created later may have taken inst over; destroying the older one must not clear it.
    if (inst == this) inst = nullptr;
}

// Without a "colorscheme" child, or with a type other than these two, the colours stay as they
// were.
void ColorScheme::parseColorXML(const pugi::xml_node& colors_xml) {
    const pugi::xml_node scheme = colors_xml.child("colorscheme");
    if (!scheme) return;
    const std::string type = scheme.attribute("type").value();
    if (type == "preset") {
        applyColorPreset(scheme.attribute("preset_name").value());
    } else if (type == "custom") {
        parseCustomColorScheme(scheme);
    }
}

void ColorScheme::parseCustomColorScheme(const pugi::xml_node& scheme) {
    // The file's "menu_btn_bg_down_color" is deliberately not read: the
    // pressed face always follows the face colour and the darkening.
    down_color_darken_percent = readColour(scheme, "down_color_darken_percent");
    // An element missing from a custom scheme sets its colour to 0, unlike a preset, where a
    // missing key leaves the field alone.
    main_menu_text_color = readColour(scheme, "main_menu_text_color");
    main_menu_text_outline_color = readColour(scheme, "main_menu_text_outline_color");
    menu_text_color = readColour(scheme, "menu_text_color");
    menu_text_color_small = readColour(scheme, "menu_text_color_small");
    menu_btn_bg_color = readColour(scheme, "menu_btn_bg_color");
    menu_btn_bg_alpha = readAlpha(scheme, "menu_btn_bg_alpha");
    level_select_text_color = readColour(scheme, "level_select_text_color");
    level_select_lock_color = readColour(scheme, "level_select_lock_color");
    level_select_bg_color = readColour(scheme, "level_select_bg_color");
    level_select_bg_bottom_color = readColour(scheme, "level_select_bg_bottom_color");
    hint_button_bg_color = readColour(scheme, "hint_button_bg_color");
    game_hud_text_color = readColour(scheme, "game_hud_text_color");
    game_panel_color_overlay = readColour(scheme, "game_panel_color_overlay");
    game_prog_bar = readColour(scheme, "game_prog_bar");
    game_prog_bar_bg = readColour(scheme, "game_prog_bar_bg");
    game_bg_texture_color = readColour(scheme, "game_bg_texture_color");
    // readAlpha() never returns NaN, so after a custom scheme menuBgAlphaOr() no longer uses its
    // fallback: a missing element means 0, fully transparent.
    menu_bg_alpha = readAlpha(scheme, "menu_bg_alpha");
    overlay_bg_color = readColour(scheme, "overlay_bg_color");
    credits_text_color = readColour(scheme, "credits_text_color");
    story_bg_color = readColour(scheme, "story_bg_color");
    story_corner_color = readColour(scheme, "story_corner_color");
    // Has to come last, as it reads the percentage and base colours set above.
    renderAuxColors();
}

void ColorScheme::applyColorPreset(const std::string& preset_name) {
    if (!inst) {
        rt::log("[ColorScheme] no colour scheme exists to apply preset \"" + preset_name + "\" to");
        return;
    }
    // Looked up before the first copy, so an unknown name cannot leave a half-applied scheme.
    const std::unique_ptr<ColorSchemePreset> preset = makePreset(preset_name);
    if (!preset) {
        rt::log("[ColorScheme] unknown colour preset \"" + preset_name + "\"; colours left unchanged");
        return;
    }
    // An empty optional leaves the field as it is, while a key that is present with value 0 is
    // copied. The cast keeps the bits, so -1 becomes 0xFFFFFFFF.
    auto copy = [](const std::optional<std::int32_t>& key, std::uint32_t& field) {
        if (key) field = static_cast<std::uint32_t>(*key);
    };
    auto copyAlpha = [](const std::optional<double>& key, double& field) {
        if (key) field = *key;
    };
    copy(preset->DOWN_COLOR_DARKEN_PERCENT, down_color_darken_percent);
    copy(preset->MAIN_MENU_TEXT_COLOR, main_menu_text_color);
    copy(preset->MAIN_MENU_TEXT_OUTLINE_COLOR, main_menu_text_outline_color);
    copy(preset->MENU_TEXT_COLOR, menu_text_color);
    copy(preset->MENU_TEXT_COLOR_SMALL, menu_text_color_small);
    copy(preset->MENU_BTN_BG_COLOR, menu_btn_bg_color);
    copyAlpha(preset->MENU_BTN_BG_ALPHA, menu_btn_bg_alpha);
    copy(preset->LEVEL_SELECT_TEXT_COLOR, level_select_text_color);
    copy(preset->LEVEL_SELECT_LOCK_COLOR, level_select_lock_color);
    copy(preset->LEVEL_SELECT_BG_COLOR, level_select_bg_color);
    copy(preset->LEVEL_SELECT_BG_BOTTOM_COLOR, level_select_bg_bottom_color);
    copy(preset->HINT_BUTTON_BG_COLOR, hint_button_bg_color);
    copy(preset->GAME_HUD_TEXT_COLOR, game_hud_text_color);
    copy(preset->GAME_PANEL_COLOR_OVERLAY, game_panel_color_overlay);
    copy(preset->GAME_PROG_BAR, game_prog_bar);
    copy(preset->GAME_PROG_BAR_BG, game_prog_bar_bg);
    copy(preset->GAME_BG_TEXTURE_COLOR, game_bg_texture_color);
    copyAlpha(preset->MENU_BG_ALPHA, menu_bg_alpha);
    copy(preset->OVERLAY_BG_COLOR, overlay_bg_color);
    copy(preset->CREDITS_TEXT_COLOR, credits_text_color);
    // The story colours are not part of a preset and stay as they are.
    inst->renderAuxColors();
}

std::string ColorScheme::getHEX(std::uint32_t col) {
    char buffer[16];
    // Writes lowercase digits with no prefix and no leading zeros: 0x00FF80 comes out as "ff80"
    // and 0 as "0". Eight digits and the terminator fit the buffer easily.
    std::snprintf(buffer, sizeof buffer, "%x", static_cast<unsigned>(Color::fromHex(col).getHex()));
    return buffer;
}

double ColorScheme::menuBgAlphaOr(double fallback) { return std::isnan(menu_bg_alpha) ? fallback : menu_bg_alpha; }

// Writes the derived colours directly and does not call renderAuxColors(); a colour added to the
// class needs its own line here.
void ColorScheme::resetToInitial() {
    down_color_darken_percent = 0;
    main_menu_text_color = 0;
    main_menu_text_outline_color = 0;
    menu_text_color = 0;
    menu_text_color_small = 0;
    menu_btn_bg_color = 0xD992E2;
    menu_btn_bg_down_color = 0xC051D0;
    menu_btn_bg_alpha = 0.6;
    main_menu_text_down_color = 0;
    level_select_text_color = 0;
    level_select_lock_color = 0;
    level_select_bg_color = 0;
    level_select_bg_bottom_color = 0;
    hint_button_bg_color = 0;
    hint_button_bg_down_color = 0;
    game_hud_text_color = 0;
    game_hud_text_shadow_color = 0;
    game_panel_color_overlay = 0;
    game_prog_bar = 0;
    game_prog_bar_bg = 0;
    game_bg_texture_color = 0;
    overlay_bg_color = 0;
    credits_text_color = 0;
    story_corner_color = 0;
    story_bg_color = 0;
    // NaN rather than 0, because 0 is a valid alpha and would hide the caller's fallback.
    menu_bg_alpha = std::numeric_limits<double>::quiet_NaN();
}

// Must run again after any change to the percentage or to a base colour; nothing else keeps the
// derived colours in step.
void ColorScheme::renderAuxColors() {
    main_menu_text_down_color = getDarkenedColor(main_menu_text_color, static_cast<int>(down_color_darken_percent));
    menu_btn_bg_down_color = getDarkenedColor(menu_btn_bg_color, static_cast<int>(down_color_darken_percent));
    // The hint button darkens by the percentage divided by the coefficient, with the fraction cut.
    // With a coefficient of 2, 15 gives 7, while 1 gives 0 and falls back to the full 1.
    int halved = cut(std::trunc(static_cast<double>(down_color_darken_percent) /
                                             m_darkenButtonBackgroundCoef));
    if (halved == 0) halved = static_cast<int>(down_color_darken_percent);
    hint_button_bg_down_color = getDarkenedColor(hint_button_bg_color, halved);
    game_hud_text_shadow_color = getDarkenedColor(game_hud_text_color, m_shadowDarkenAmountPerc);
}

// An amount of 0 does not mean "no darkening": it selects the scheme's own percentage. The colour
// passed in is not changed; the darkened value is returned.
std::uint32_t ColorScheme::getDarkenedColor(std::uint32_t color2Darken, int darkenAmountPerc) const {
    const double amount =
        darkenAmountPerc == 0 ? static_cast<double>(down_color_darken_percent) : static_cast<double>(darkenAmountPerc);
    Color c = Color::fromHex(color2Darken);
    c.darken(amount);
    return c.getHex();
}

}  // namespace ho
