#pragma once
// The built-in colour schemes a ui/config.xml can name instead of listing
// colours. A key a preset leaves empty is not changed when it is applied.

#include <cstdint>
#include <optional>

namespace ho {

class ColorSchemePreset {
public:
    virtual ~ColorSchemePreset() = default;

    std::optional<std::int32_t> DOWN_COLOR_DARKEN_PERCENT;
    std::optional<std::int32_t> MAIN_MENU_TEXT_COLOR;
    std::optional<std::int32_t> MAIN_MENU_TEXT_OUTLINE_COLOR;
    std::optional<std::int32_t> MENU_TEXT_COLOR;
    std::optional<std::int32_t> MENU_TEXT_COLOR_SMALL;
    std::optional<std::int32_t> MENU_BTN_BG_COLOR;
    std::optional<double> MENU_BTN_BG_ALPHA;
    std::optional<std::int32_t> LEVEL_SELECT_TEXT_COLOR;
    std::optional<std::int32_t> LEVEL_SELECT_LOCK_COLOR;
    std::optional<std::int32_t> LEVEL_SELECT_BG_COLOR;
    std::optional<std::int32_t> LEVEL_SELECT_BG_BOTTOM_COLOR;
    std::optional<std::int32_t> HINT_BUTTON_BG_COLOR;
    std::optional<std::int32_t> GAME_HUD_TEXT_COLOR;
    std::optional<std::int32_t> GAME_PANEL_COLOR_OVERLAY;
    std::optional<std::int32_t> GAME_PROG_BAR;
    std::optional<std::int32_t> GAME_PROG_BAR_BG;
    std::optional<std::int32_t> GAME_BG_TEXTURE_COLOR;
    std::optional<double> MENU_BG_ALPHA;
    std::optional<std::int32_t> OVERLAY_BG_COLOR;
    std::optional<std::int32_t> CREDITS_TEXT_COLOR;

protected:
    ColorSchemePreset() = default;
};

// The colours of the packaged ui/config.xml.
class ColorSchemePresetDefault final : public ColorSchemePreset {
public:
    ColorSchemePresetDefault();
};

class ColorSchemePresetViolet final : public ColorSchemePreset {
public:
    ColorSchemePresetViolet();
};

class ColorSchemePresetWinterBlue final : public ColorSchemePreset {
public:
    ColorSchemePresetWinterBlue();
};

// Warm browns with cream text.
class ColorSchemePresetDarkBrown final : public ColorSchemePreset {
public:
    ColorSchemePresetDarkBrown();
};

}  // namespace ho
