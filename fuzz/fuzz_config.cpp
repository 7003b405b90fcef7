// ui/config.xml: the look-and-feel file, colour scheme included.
//
// The input goes the way the shipped file goes: when it is well-formed XML it
// becomes the asset "config" and applyLookAndFeel reads it (a broken file is
// never an asset, so the packaged settings stand in). Whatever pugixml makes
// of the input is also handed to applyXml directly, partial trees included.

#include "FuzzSupport.hpp"

#include "hidden_objects/Config.hpp"
#include "hidden_objects/Engine.hpp"
#include "hidden_objects/Root.hpp"
#include "hidden_objects/ui/colors/ColorScheme.hpp"
#include "runtime/AssetManager.hpp"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

void resetGameState() {
    ho::Config::resetForTests();
    ho::ColorScheme::resetToInitial();
    ho::Engine::inst = nullptr;
    ho::Engine::VIDEO_AWARDS_ON = false;
    ho::Engine::levelUnlockMode.clear();
    ho::Root::VIDEO_COINS_REWARD = 5;
}

// The colours every screen reads; reading them the way the screens do.
void useTheScheme(const ho::Config& config) {
    cm_fuzz::check(config.colorScheme != nullptr, "no colour scheme after reading the configuration");
    cm_fuzz::check(ho::ColorScheme::inst == config.colorScheme.get(), "the scheme in use is not the one just read");
    const std::uint32_t colours[] = {
        ho::ColorScheme::main_menu_text_color,       ho::ColorScheme::menu_btn_bg_color,
        ho::ColorScheme::menu_btn_bg_down_color,     ho::ColorScheme::hint_button_bg_down_color,
        ho::ColorScheme::game_hud_text_shadow_color, ho::ColorScheme::story_bg_color};
    for (std::uint32_t c : colours) {
        const std::string hex = ho::ColorScheme::getHEX(c);
        cm_fuzz::check(!hex.empty() && hex.size() <= 6, "colour " + hex + " is not 0xRRGGBB");
        (void)config.colorScheme->getDarkenedColor(c);
        (void)config.colorScheme->getDarkenedColor(c, static_cast<int>(c % 201) - 100);
    }
    (void)ho::ColorScheme::menuBgAlphaOr(1.0);
    const std::string& mode = ho::Engine::levelUnlockMode;
    cm_fuzz::check(mode == "locked" || mode == "unlocked", "level-opening mode \"" + mode + "\"");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    cm_fuzz::quietLogs();
    cm_fuzz::headlessSdl();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto doc = std::make_unique<pugi::xml_document>();
    const bool wellFormed = doc->load_buffer(data, size);

    // Straight reading of whatever tree came out.
    resetGameState();
    {
        ho::Config& config = ho::Config::getInstance();
        config.applyXml(*doc);
        useTheScheme(config);
    }

    // The start-up path through the assets.
    resetGameState();
    {
        rt::AssetManager assets;
        if (wellFormed) assets.addXml("config", std::move(doc));
        ho::Config& config = ho::Config::getInstance();
        int firstScreens = 0;
        config.applyLookAndFeel(&assets, [&] { ++firstScreens; });
        cm_fuzz::check(firstScreens == 1, "the first screen was shown " + std::to_string(firstScreens) + " times");
        useTheScheme(config);
        cm_fuzz::check(config.dimmned_bmp && config.dimmned_bmp->w == 1 && config.dimmned_bmp->h == 800,
                       "no 1 x 800 background gradient");
        config.createBGGradient();
    }
    resetGameState();
    return 0;
}
