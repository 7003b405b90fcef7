#pragma once
// The game's colour theme: public static colour and alpha fields that every
// screen reads when it draws. Filled once at start-up from the "ui_colors"
// section of ui/config.xml, either from colours written there ("custom") or
// from a named preset ("preset"). The four pressed and shadow colours are
// never read from the file: they are derived by darkening in HSV space.

#include <pugixml.hpp>

#include <cstdint>
#include <limits>
#include <string>

namespace ho {

class ColorScheme final {
public:
    // The scheme built last.
    static inline ColorScheme* inst = nullptr;

    // Colours are 0xRRGGBB, alphas reals from 0 to 1.
    static inline std::uint32_t down_color_darken_percent = 0;
    static inline std::uint32_t main_menu_text_color = 0;
    static inline std::uint32_t main_menu_text_outline_color = 0;
    static inline std::uint32_t menu_text_color = 0;
    static inline std::uint32_t menu_text_color_small = 0;
    static inline std::uint32_t menu_btn_bg_color = 0xD992E2;
    static inline std::uint32_t menu_btn_bg_down_color = 0xC051D0;
    static inline double menu_btn_bg_alpha = 0.6;
    static inline std::uint32_t main_menu_text_down_color = 0;
    static inline std::uint32_t level_select_text_color = 0;
    static inline std::uint32_t level_select_lock_color = 0;
    static inline std::uint32_t level_select_bg_color = 0;
    static inline std::uint32_t level_select_bg_bottom_color = 0;
    static inline std::uint32_t hint_button_bg_color = 0;
    static inline std::uint32_t hint_button_bg_down_color = 0;
    static inline std::uint32_t game_hud_text_color = 0;
    static inline std::uint32_t game_hud_text_shadow_color = 0;
    static inline std::uint32_t game_panel_color_overlay = 0;
    static inline std::uint32_t game_prog_bar = 0;
    static inline std::uint32_t game_prog_bar_bg = 0;
    static inline std::uint32_t game_bg_texture_color = 0;
    static inline std::uint32_t overlay_bg_color = 0;
    static inline std::uint32_t credits_text_color = 0;
    static inline std::uint32_t story_corner_color = 0;
    static inline std::uint32_t story_bg_color = 0;
    // Not a number until a scheme sets it; readers treat that as opaque
    // (see menuBgAlphaOr).
    static inline double menu_bg_alpha = std::numeric_limits<double>::quiet_NaN();

    // Takes the "ui_colors" element; a null node applies nothing.
    explicit ColorScheme(const pugi::xml_node& colors_xml = pugi::xml_node());
    ~ColorScheme();
    ColorScheme(const ColorScheme&) = delete;
    ColorScheme& operator=(const ColorScheme&) = delete;

    // Applies "default", "Violet", "Winter Blue" or "Dark Brown" (exact
    // names), then derives the four colours. An unknown name, or no scheme
    // built yet, changes nothing (logged).
    static void applyColorPreset(const std::string& preset_name);

    // Lower-case hexadecimal digits without prefix or leading zeros.
    static std::string getHEX(std::uint32_t col);

    // menu_bg_alpha, or `fallback` while it is unset.
    static double menuBgAlphaOr(double fallback);

    // Puts every field back to its value before any scheme (tests).
    static void resetToInitial();

    void renderAuxColors();
    // `color2Darken` with its brightness lowered by the given points; 0 stands
    // for down_color_darken_percent.
    std::uint32_t getDarkenedColor(std::uint32_t color2Darken, int darkenAmountPerc = 0) const;

private:
    void parseColorXML(const pugi::xml_node& colors_xml);
    void parseCustomColorScheme(const pugi::xml_node& scheme);

    // Halves the darkening of the text-button pressed face.
    double m_darkenButtonBackgroundCoef = 2;
    // Darkening of the HUD text shadow.
    int m_shadowDarkenAmountPerc = 85;
};

}  // namespace ho
