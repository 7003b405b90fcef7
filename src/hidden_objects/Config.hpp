#pragma once
// The game's look-and-feel and tuning file, ui/config.xml (asset "config"):
// the colour scheme, the layout tunables the screens read, the optional
// main-menu pages, the level-opening mode and the video-award settings, the
// dimming gradient of the menu backgrounds and the main-menu font.

#include "hidden_objects/ui/colors/ColorScheme.hpp"
#include "runtime/Canvas.hpp"
#include "runtime/Texture.hpp"

#include <SDL.h>
#include <pugixml.hpp>

#include <functional>
#include <memory>
#include <string>

namespace rt {
class AssetManager;
}

namespace ho {

class Config final {
    struct Blocker;

public:
    static inline const char* RESOLUTION_ALL = "all";
    static inline const char* RESOLUTION_SD = "sd";
    static inline const char* RESOLUTION_HD = "hd";

    // Asset names of the pictures and particle files that ship with the
    // game (packaged under ui/, so they load with the shared assets).
    struct Embedded {
        std::string menuTex = "menuTex";                  // menu paper texture
        std::string gameBGTex = "gameBGTex";              // game background texture
        std::string tokenGFX = "tokenGFX";                // coin of the coin badge
        std::string facebookIcon = "facebookIcon";        // social-page button icon
        std::string particlesConfig = "particlesConfig";  // particle description (XML)
        std::string particleGFX = "particleGFX";          // particle picture
    };

    // Only getInstance can build the configuration; any other construction
    // throws std::logic_error("use getInstance").
    explicit Config(const Blocker* blocker = nullptr, bool viaGetInstance = false);
    ~Config();
    Config(const Config&) = delete;
    Config& operator=(const Config&) = delete;

    static Config& getInstance();
    static void resetForTests();

    // What the configuration calls on Root once the tunables are read:
    // updateFromConfig (the level counters for the level-opening mode) in
    // every host but the authoring tool, update in the authoring tool (falls
    // back to the updateFromConfig hook when not installed). configReady is
    // Engine's notice to the authoring and test tools.
    static void setUpdateFromConfigHook(std::function<void()> hook);
    static void setRootUpdateHook(std::function<void()> hook);
    static void setConfigReadyHook(std::function<void()> hook);

    // Reads the asset "config" from `assets` and applies it, then calls
    // `showFirstScreen`. A missing or malformed file is logged once and the
    // packaged settings are used instead.
    void applyLookAndFeel(rt::AssetManager* assets, std::function<void()> showFirstScreen);
    // The reading itself: colour scheme, optional pages, tunables and the
    // level-opening mode, from the document or its <config> element.
    void applyXml(const pugi::xml_node& root);
    // The built-in copy of the packaged ui/config.xml.
    static const char* packagedXml();

    // Rebuilds dimmned_bmp: 1 px wide, as high as the view is now.
    void createBGGradient();
    // Adds a "training" texture (the practice-mode icon) when `assets` has none.
    void addTrainingIconAsset(rt::AssetManager& a_assets);

    // Tunables.
    std::string resolution;
    std::string mainMenuFontName;
    double mainMenuSize = 0;
    double mainMenuYOffset = 0;
    int menuBtnBGCornerRadius = 0;
    double difficultyLabelSize = 0;
    double difficultyMainTextOffset = 0;
    double difficultyDescriptionLeading = 0;
    double playModeLabelSize = 0;
    double playModeLabelLeading = 0;
    double playModeLabelYOffset = 0;
    double menuLabelSize = 0;
    double menuLabelLeading = 0;
    double creditsFontSize = 0;
    double storyCornerSize = 2.6;
    double storyModalTransparency = 0.9;
    double storyButtonTextSize = 40;
    double bg_grad_top = 0;
    double bg_grad_mid_top = 0;
    double bg_grad_mid = 0;
    double bg_grad_mid_bottom = 0;
    double bg_grad_bottom = 0;

    // Optional main-menu pages.
    bool includeAboutGame = false;
    std::string aboutGameTitle;
    std::string aboutGameURL;
    bool includeLink = false;
    std::string linkTitle;
    std::string linkURL;
    bool includeCredits = false;
    std::string creditsTitle;
    std::string creditsContent;

    // The dimming veil of the menu backgrounds (ARGB8888, black with alpha).
    rt::SurfacePtr dimmned_bmp;
    Embedded embedded;
    // Asset names of the menu and game background textures.
    std::string menuBGTex_bmp;
    std::string gameBGTex_bmp;
    // The particle description and picture, found in the assets by name.
    const pugi::xml_document* psConfig = nullptr;
    rt::TexturePtr psTexture;
    std::unique_ptr<ColorScheme> colorScheme;

private:
    struct Blocker {};
    static const Blocker s_key;

    void init();
    void readScreens(const pugi::xml_node& screens);
    void readTunables(const pugi::xml_node& uiConfig);
    void applyMenuFont();

    rt::AssetManager* m_assets = nullptr;
    std::function<void()> m_showFirstScreen;
    bool m_insideWrapper = false;
    bool m_insideConfigurator = false;
    bool m_insideTester = false;
};

}  // namespace ho
