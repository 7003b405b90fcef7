/*
 * Loads the game's look and settings from an XML configuration into one shared settings object,
 * with a packaged copy of the XML standing in when the file is missing or has no usable root.
 * Applying the look runs in a fixed order: read the XML, run a registered hook, draw the
 * background gradient, settle the menu font, then show the first screen, so each step finds the
 * values of the ones before it. Numbers pass through range-checked readers that turn bad input
 * into 0 instead of failing. Some results are stored on Engine and Root as class-level values, so
 * they outlive the settings object. A separate step draws the training icon and registers it as a
 * texture.
 */
#include "hidden_objects/Config.hpp"

#include "hidden_objects/Engine.hpp"
#include "hidden_objects/Root.hpp"
#include "hidden_objects/utils/NumberUtils.hpp"
#include "runtime/AssetManager.hpp"
#include "runtime/Fonts.hpp"
#include "runtime/Log.hpp"

#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace ho {

namespace {

void logLine(const std::string& message) { rt::log("[Config] " + message); }

// Holds the single instance. The slot is empty until the first getInstance and again after
// resetForTests.
std::unique_ptr<Config>& theConfig() {
    static std::unique_ptr<Config> config;
    return config;
}

// The hooks live apart from the Config instance, so setting one neither needs nor creates an
// instance.
struct Hooks {
    std::function<void()> updateFromConfig;
    std::function<void()> rootUpdate;
    std::function<void()> configReady;
};

Hooks& hooks() {
    static Hooks h;
    return h;
}

// The packaged ui/config.xml, used when the shipped file is missing or broken
// so the game still looks as designed.
constexpr const char* kPackagedXml = R"(<?xml version="1.0" encoding="utf-8"?>
<config>
  <ui_colors>
    <colorscheme type="custom">
      <main_menu_text_color>0xffffff</main_menu_text_color>
      <main_menu_text_outline_color>0x000000</main_menu_text_outline_color>
      <menu_text_color>0xffffff</menu_text_color>
      <menu_text_color_small>0xffffff</menu_text_color_small>
      <menu_btn_bg_color>0x990077</menu_btn_bg_color>
      <menu_btn_bg_down_color>0x63004d</menu_btn_bg_down_color>
      <menu_btn_bg_alpha>0.89</menu_btn_bg_alpha>
      <level_select_text_color>0xb6d7d7</level_select_text_color>
      <level_select_lock_color>0x7395b2</level_select_lock_color>
      <level_select_bg_color>0x384967</level_select_bg_color>
      <level_select_bg_bottom_color>0x990077</level_select_bg_bottom_color>
      <hint_button_bg_color>0x990077</hint_button_bg_color>
      <game_hud_text_color>0xffffff</game_hud_text_color>
      <game_panel_color_overlay>0x9cc9c9</game_panel_color_overlay>
      <game_prog_bar>0x829ebb</game_prog_bar>
      <game_prog_bar_bg>0x32505c</game_prog_bar_bg>
      <game_bg_texture_color>0x24423f</game_bg_texture_color>
      <overlay_bg_color>0x42796e</overlay_bg_color>
      <down_color_darken_percent>21</down_color_darken_percent>
      <menu_bg_alpha>0.08</menu_bg_alpha>
      <credits_text_color>0xffffff</credits_text_color>
      <story_corner_color>0x000000</story_corner_color>
      <story_bg_color>0x000000</story_bg_color>
    </colorscheme>
  </ui_colors>
  <ui_config>
    <resolution>all</resolution>
    <buy_full_version_mode>locked</buy_full_version_mode>
    <video_awards_on>false</video_awards_on>
    <video_awards_win_amount>5</video_awards_win_amount>
    <main_menu_font>Freestyle Script</main_menu_font>
    <main_menu_size>1.53</main_menu_size>
    <main_menu_y_offset>0.8</main_menu_y_offset>
    <menu_btn_bg_corner_radius>42</menu_btn_bg_corner_radius>
    <difficulty_label_size>1.93</difficulty_label_size>
    <difficulty_main_text_offset>-25.64</difficulty_main_text_offset>
    <difficulty_description_leading>-16.73</difficulty_description_leading>
    <playmode_label_size>1.36</playmode_label_size>
    <playmode_label_leading>-15.83</playmode_label_leading>
    <playmode_label_y_offset>1.45</playmode_label_y_offset>
    <menu_label_size>1.23</menu_label_size>
    <menu_label_leading>-16.48</menu_label_leading>
    <credits_font_size>1.24</credits_font_size>
    <story_corner_size>0</story_corner_size>
    <story_modal_transparency>0</story_modal_transparency>
    <story_button_text_size>0</story_button_text_size>
    <background_gradient>
      <top>0.05</top>
      <mid_top>0.22</mid_top>
      <middle>0.59</middle>
      <mid_bottom>0.35000000000000003</mid_bottom>
      <bottom>0.21</bottom>
    </background_gradient>
  </ui_config>
  <screens>
    <about_game include="false"><title></title><url></url></about_game>
    <link_page include="false"><title></title><url></url></link_page>
    <credits include="false"><title></title><content><![CDATA[]]></content></credits>
  </screens>
</config>
)";

// The range a tunable may take. A value outside it counts as missing (0),
// with one log line: the screens multiply these into pixel sizes, and a
// number such as 1e300 would make no size at all. The ranges are wide
// enough for any look a designer may want (the packaged leadings are
// negative, e.g. -25.64).
struct Range {
    // Both ends are inclusive.
    double min;
    double max;
};
constexpr Range kFactor{0, 10};          // font size factors
constexpr Range kOffset{-100, 100};      // label offsets in pixels at 1x
constexpr Range kLeading{-200, 200};     // text leadings in pixels at 1x
constexpr Range kPixels{0, 500};         // sizes in pixels at 1x
constexpr Range kAlpha{0, 1};            // alphas
constexpr Range kCoins{0, 1000000};      // coin amounts

// A missing element reads as 0; a text that is no number, or a number out
// of its range, as 0 too, logged.
double readNumber(const pugi::xml_node& parent, const char* name, Range range) {
    // A null parent yields a null child in pugixml, so a whole missing section reads as zeros
    // without a log line.
    const pugi::xml_node node = parent.child(name);
    if (!node) return 0;
    const char* text = node.text().get();
    const double v = NumberUtils::parseNumber(text);
    if (std::isnan(v)) {
        logLine(std::string(name) + " \"" + text + "\" is not a number; using 0");
        return 0;
    }
    // A number out of range is dropped, not clamped: a story_modal_transparency of 1.2 against 0
    // to 1 reads as 0, not as 1.
    if (!(v >= range.min && v <= range.max)) {
        char bounds[96];
        std::snprintf(bounds, sizeof bounds, "%g to %g", range.min, range.max);
        logLine(std::string(name) + " \"" + text + "\" is outside " + bounds + "; using 0");
        return 0;
    }
    return v;
}

// Integer fields cut toward zero, never round.
int readInt(const pugi::xml_node& parent, const char* name, Range range) {
    // The range check comes before the cut, so the value is known to fit an int: 42.9 becomes 42,
    // while 2000000 coins is already 0 here.
    return cut(readNumber(parent, name, range));
}

// pugixml answers an empty string, not null, for a missing element, so the string can be built
// without a check.
std::string readText(const pugi::xml_node& parent, const char* name) { return parent.child(name).text().get(); }

// Only the exact text "true" switches a flag on.
bool readFlag(const pugi::xml_node& node) { return std::strcmp(node.text().get(), "true") == 0; }

// Accepts either a document, whose own name is empty, or the <config> element itself, so callers
// may pass both. Answers a null node when neither fits.
pugi::xml_node configElement(const pugi::xml_node& root) {
    if (!root) return {};
    if (std::strcmp(root.name(), "config") == 0) return root;
    return root.child("config");
}

}  // namespace

// The constructor compares this object's address, not its content, so another Blocker does not
// open it.
const Config::Blocker Config::s_key{};

Config::Config(const Blocker* blocker, bool viaGetInstance) {
    if (blocker != &s_key || !viaGetInstance) throw std::logic_error("use getInstance");
}

Config::~Config() = default;

// The instance is stored only after init has finished. If init throws, the slot stays empty and
// the next call starts over. For the same reason init must not call getInstance: it would find the
// slot empty and recurse.
Config& Config::getInstance() {
    auto& config = theConfig();
    if (!config) {
        auto created = std::make_unique<Config>(&s_key, true);
        created->init();
        config = std::move(created);
    }
    return *config;
}

// References from getInstance dangle after this. The values that readTunables stored on Engine and
// Root are not reset and carry over until the next XML is applied.
void Config::resetForTests() {
    theConfig().reset();
    hooks() = Hooks{};
}

// Each setter replaces the earlier hook. An empty function switches the hook off, because hooks
// are tested before they are called.
void Config::setUpdateFromConfigHook(std::function<void()> hook) { hooks().updateFromConfig = std::move(hook); }
void Config::setRootUpdateHook(std::function<void()> hook) { hooks().rootUpdate = std::move(hook); }
void Config::setConfigReadyHook(std::function<void()> hook) { hooks().configReady = std::move(hook); }

const char* Config::packagedXml() { return kPackagedXml; }

// The three flags are copied once, when the instance is created. Engine::inst has to be set before
// the first getInstance, or they keep their initial values.
void Config::init() {
    if (Engine::inst) {
        m_insideWrapper = Engine::inst->gameInsideKTWrapper;
        m_insideConfigurator = Engine::inst->gameInsideConfigurator;
        m_insideTester = Engine::inst->gameInsideTester;
    }
    if (m_insideConfigurator) {
        // The authoring tool loads its menu font from a separately loaded
        // code module; running code from a file is not supported here.
        logLine("loadMainMenuViaFontLoader | font modules are not supported; the menu font stays the built-in one");
    }
    menuBGTex_bmp = embedded.menuTex;
    gameBGTex_bmp = embedded.gameBGTex;
}

// Null assets are allowed: the particle settings are then left untouched and the packaged XML is
// applied.
void Config::applyLookAndFeel(rt::AssetManager* assets, std::function<void()> showFirstScreen) {
    m_assets = assets;
    m_showFirstScreen = std::move(showFirstScreen);

    if (m_assets) {
        psConfig = m_assets->getXml(embedded.particlesConfig);
        psTexture = m_assets->getTexture(embedded.particleGFX);
    }

    // Points either at the asset manager's document or at the local fallback, which is declared
    // here so that it outlives the applyXml call.
    const pugi::xml_document* doc = m_assets ? m_assets->getXml("config") : nullptr;
    pugi::xml_document fallback;
    if (!doc || !configElement(*doc)) {
        logLine(doc ? "ui/config.xml has no <config> root; using the packaged settings"
                    : "ui/config.xml is missing or not well-formed; using the packaged settings");
        fallback.load_string(kPackagedXml);
        doc = &fallback;
    }
    // Has to precede the hooks and the gradient, since both work on the values it reads.
    applyXml(*doc);

    // At most one of the two hooks runs. In the configurator the root hook takes precedence and
    // the other serves as its substitute; elsewhere the root hook is ignored.
    if (m_insideConfigurator) {
        if (hooks().rootUpdate) {
            hooks().rootUpdate();
        } else if (hooks().updateFromConfig) {
            hooks().updateFromConfig();
        }
    } else if (hooks().updateFromConfig) {
        hooks().updateFromConfig();
    }

    createBGGradient();
    applyMenuFont();
    // Comes last so that the screen is built with the colours, gradient and font already in place.
    if (m_showFirstScreen) m_showFirstScreen();
}

// Can be called directly with other XML. It refreshes the values only; the gradient, the font
// choice and the hooks belong to applyLookAndFeel.
void Config::applyXml(const pugi::xml_node& root) {
    // Nodes are mere handles into their document, so this one sits at function scope to stay alive
    // through the reads below.
    pugi::xml_document fallback;
    pugi::xml_node config = configElement(root);
    if (!config) {
        logLine("configuration has no <config> element; using the packaged settings");
        fallback.load_string(kPackagedXml);
        config = fallback.child("config");
    }
    colorScheme = std::make_unique<ColorScheme>(config.child("ui_colors"));
    readScreens(config.child("screens"));
    readTunables(config.child("ui_config"));
}

// Each call overwrites every page field, so a page switched off by newer XML also loses its
// earlier texts. With no <screens> section all three pages are off.
void Config::readScreens(const pugi::xml_node& screens) {
    // A page is read only when its "include" is exactly "true"; otherwise its
    // texts stay empty.
    auto included = [&](const char* name) {
        // The comparison is case-sensitive: "True" or "1" leaves the page out, and so does a
        // missing attribute.
        return std::strcmp(screens.child(name).attribute("include").value(), "true") == 0;
    };
    includeAboutGame = included("about_game");
    aboutGameTitle = includeAboutGame ? readText(screens.child("about_game"), "title") : "";
    aboutGameURL = includeAboutGame ? readText(screens.child("about_game"), "url") : "";
    includeLink = included("link_page");
    linkTitle = includeLink ? readText(screens.child("link_page"), "title") : "";
    linkURL = includeLink ? readText(screens.child("link_page"), "url") : "";
    includeCredits = included("credits");
    creditsTitle = includeCredits ? readText(screens.child("credits"), "title") : "";
    creditsContent = includeCredits ? readText(screens.child("credits"), "content") : "";
}

// With no <ui_config> section the numbers become 0, the texts empty and the unlock mode
// "unlocked"; the packaged values are not merged in field by field.
void Config::readTunables(const pugi::xml_node& ui) {
    resolution = readText(ui, "resolution");
    // Inside the wrapper the host decides about video awards.
    const bool insideWrapper = Engine::inst ? Engine::inst->gameInsideKTWrapper : m_insideWrapper;
    // Asks the live Engine flag first and the copy from init only without an Engine. Inside the
    // wrapper VIDEO_AWARDS_ON keeps its current value, yet the reward amount below is still taken
    // from the file.
    if (!insideWrapper) Engine::VIDEO_AWARDS_ON = readFlag(ui.child("video_awards_on"));
    Root::VIDEO_COINS_REWARD = readInt(ui, "video_awards_win_amount", kCoins);
    mainMenuFontName = readText(ui, "main_menu_font");
    mainMenuSize = readNumber(ui, "main_menu_size", kFactor);
    mainMenuYOffset = readNumber(ui, "main_menu_y_offset", kOffset);
    menuBtnBGCornerRadius = readInt(ui, "menu_btn_bg_corner_radius", kPixels);
    difficultyLabelSize = readNumber(ui, "difficulty_label_size", kFactor);
    // This offset uses the wider leading range: -150 is kept here, whereas -150 for
    // playmode_label_y_offset reads as 0.
    difficultyMainTextOffset = readNumber(ui, "difficulty_main_text_offset", kLeading);
    difficultyDescriptionLeading = readNumber(ui, "difficulty_description_leading", kLeading);
    playModeLabelSize = readNumber(ui, "playmode_label_size", kFactor);
    playModeLabelLeading = readNumber(ui, "playmode_label_leading", kLeading);
    playModeLabelYOffset = readNumber(ui, "playmode_label_y_offset", kOffset);
    menuLabelSize = readNumber(ui, "menu_label_size", kFactor);
    menuLabelLeading = readNumber(ui, "menu_label_leading", kLeading);
    creditsFontSize = readNumber(ui, "credits_font_size", kFactor);
    storyCornerSize = readNumber(ui, "story_corner_size", kFactor);
    storyModalTransparency = readNumber(ui, "story_modal_transparency", kAlpha);
    storyButtonTextSize = readNumber(ui, "story_button_text_size", kPixels);
    // Without this element all five alphas are 0 and the gradient is fully transparent.
    const pugi::xml_node gradient = ui.child("background_gradient");
    bg_grad_top = readNumber(gradient, "top", kAlpha);
    bg_grad_mid_top = readNumber(gradient, "mid_top", kAlpha);
    bg_grad_mid = readNumber(gradient, "middle", kAlpha);
    bg_grad_mid_bottom = readNumber(gradient, "mid_bottom", kAlpha);
    bg_grad_bottom = readNumber(gradient, "bottom", kAlpha);
    // Only "locked" turns the coin economy on; anything else, or nothing,
    // opens levels as they are won.
    Engine::levelUnlockMode = std::strcmp(ui.child("buy_full_version_mode").text().get(), "locked") == 0
                                  ? "locked"
                                  : "unlocked";
}

// Overwrites the name that readTunables stored, so it must run after it. The ready hook fires only
// in the tools' branch, after the name has been changed, so it sees the final font.
void Config::applyMenuFont() {
    if (m_insideConfigurator || m_insideTester) {
        // The tools would load the named font from a font module; that is not
        // supported, which is the tools' failure case: fall back to Corbel.
        logLine("menu font \"" + mainMenuFontName + "\" cannot be loaded from a font module; using Corbel");
        mainMenuFontName = rt::Fonts::CORBEL;
        if (hooks().configReady) hooks().configReady();
        return;
    }
    // Everywhere else the embedded menu font is used, whatever the file names.
    mainMenuFontName = rt::Fonts::MAIN_MENU;
}

// Builds a strip one pixel wide, because the alpha changes only from row to row.
void Config::createBGGradient() {
    // At least one row, so the division by hei below is valid; 800 stands in when there is no
    // Engine.
    const int hei = std::max(1, Engine::inst ? Engine::inst->hei : 800);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1, hei, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        logLine(std::string("cannot create the background gradient: ") + SDL_GetError());
        // Drops any earlier gradient, so a failure leaves none instead of one with outdated
        // alphas.
        dimmned_bmp.reset();
        return;
    }
    // Five black stops at the ratios 0, 64, 127, 191 and 255 (of 255), each
    // pixel row sampled at its centre and interpolated linearly between stops.
    const std::array<double, 5> ratio = {0, 64, 127, 191, 255};
    // Must stay in the same order as the ratios, since both arrays share one index.
    const std::array<double, 5> alpha = {bg_grad_top, bg_grad_mid_top, bg_grad_mid, bg_grad_mid_bottom,
                                         bg_grad_bottom};
    auto alphaAt = [&](double r) {
        if (r <= ratio[0]) return alpha[0];
        for (std::size_t i = 1; i < ratio.size(); ++i) {
            if (r <= ratio[i]) {
                // With the packaged alphas and 800 rows, row 200 has r = 200.5 / 800 * 255 =
                // 63.91, so t = 0.9986 between the stops 0.05 and 0.22. That gives alpha 0.2198,
                // stored as 56.
                const double t = (r - ratio[i - 1]) / (ratio[i] - ratio[i - 1]);
                return alpha[i - 1] + (alpha[i] - alpha[i - 1]) * t;
            }
        }
        // Row centres stay below 255, so this only completes the function for larger arguments.
        return alpha.back();
    };
    SDL_LockSurface(surface);
    for (int y = 0; y < hei; ++y) {
        const double r = (y + 0.5) / hei * 255.0;
        // The byte must not exceed 255: an alpha of 1.01 would round to 258, and the shift would
        // leave just 2 in the top byte.
        const double a = std::clamp(alphaAt(r), 0.0, 1.0);
        const auto a8 = static_cast<std::uint32_t>(std::lround(a * 255.0));
        // The pitch counts bytes and may include padding, so the row is found by byte arithmetic
        // before the cast to pixels.
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) +
                                                     static_cast<std::ptrdiff_t>(y) * surface->pitch);
        row[0] = a8 << 24;  // black
    }
    SDL_UnlockSurface(surface);
    // Hands the surface over and releases the previous gradient.
    dimmned_bmp.reset(surface);
}

// Draws the icon once: when "training" already exists nothing happens, even if the text colour has
// changed since. A failed attempt registers nothing, so a later call tries again.
void Config::addTrainingIconAsset(rt::AssetManager& a_assets) {
    if (a_assets.getTexture("training")) return;
    if (!a_assets.renderer()) {
        logLine("no renderer to draw the training icon with");
        return;
    }
    TTF_Font* font = rt::Fonts::get(rt::Fonts::path(rt::Fonts::FONT_AWESOME), 128);
    if (!font) {
        logLine("no icon font for the training icon");
        return;
    }
    // White is only a carrier: the glyph's colour is discarded below and just its alpha is used.
    SDL_Surface* glyph = TTF_RenderGlyph32_Blended(font, 0xF05B, SDL_Color{255, 255, 255, 255});
    if (!glyph) {
        logLine(std::string("cannot draw the training icon: ") + TTF_GetError());
        return;
    }
    // Fixes the pixel layout so that the coverage can be read from the top eight bits.
    SDL_Surface* argbGlyph = SDL_ConvertSurfaceFormat(glyph, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(glyph);
    rt::SurfacePtr icon(SDL_CreateRGBSurfaceWithFormat(0, 128, 128, 32, SDL_PIXELFORMAT_ARGB8888));
    // The icon frees itself, but the converted glyph is a plain pointer and must be freed by hand
    // on each way out.
    if (!argbGlyph || !icon) {
        if (argbGlyph) SDL_FreeSurface(argbGlyph);
        logLine(std::string("cannot draw the training icon: ") + SDL_GetError());
        return;
    }
    // The glyph's coverage becomes the alpha (times 0.7) of a solid
    // menu-text-coloured icon, centred in the square.
    const std::uint32_t rgb = ColorScheme::menu_text_color & 0xFFFFFFu;
    // Offsets go negative for a glyph larger than the square, and the bounds checks below then
    // crop it. A height of 140 gives oy = -6, so rows 0 to 5 and 134 to 139 are skipped.
    const int ox = (128 - argbGlyph->w) / 2;
    const int oy = (128 - argbGlyph->h) / 2;
    SDL_LockSurface(argbGlyph);
    SDL_LockSurface(icon.get());
    for (int y = 0; y < argbGlyph->h; ++y) {
        const int ty = y + oy;
        if (ty < 0 || ty >= 128) continue;
        const auto* src = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argbGlyph->pixels) +
                                                                 static_cast<std::ptrdiff_t>(y) * argbGlyph->pitch);
        auto* dst = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(icon->pixels) +
                                                     static_cast<std::ptrdiff_t>(ty) * icon->pitch);
        for (int x = 0; x < argbGlyph->w; ++x) {
            const int tx = x + ox;
            if (tx < 0 || tx >= 128) continue;
            const std::uint32_t coverage = src[x] >> 24;
            // A coverage of 200 gives alpha 140. The colour is not multiplied by the alpha, which
            // suits the blend mode set below. Pixels the glyph does not reach keep the new
            // surface's zero and stay transparent.
            const auto a = static_cast<std::uint32_t>(std::lround(coverage * 0.7));
            dst[tx] = (a << 24) | rgb;
        }
    }
    SDL_UnlockSurface(icon.get());
    SDL_UnlockSurface(argbGlyph);
    SDL_FreeSurface(argbGlyph);
    if (rt::TexturePtr texture = rt::Texture::fromSurface(a_assets.renderer(), icon.get())) {
        SDL_SetTextureBlendMode(texture->sdlTexture(), SDL_BLENDMODE_BLEND);
        // Registers under the name tested at the top, which is what makes later calls return
        // early.
        a_assets.addTexture("training", texture);
    }
}

}  // namespace ho
