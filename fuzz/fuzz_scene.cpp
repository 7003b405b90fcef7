// game/sceneData.xml and the story document (ui/story.xml), read by the level
// screen. The input holds both: the scene data, then, after a NUL byte (which
// no XML text contains), the stories; without one the shipped stories stay.
//
// One headless game runs for the whole session (starting it loads the content
// pack, far too slow to repeat per input). For every input the two documents
// replace the loaded ones the way the asset manager would have them (a
// document that is not well-formed is no asset at all), the first level is
// opened and built, drawn for a few frames with its story, and left for the
// main menu again. The level's scene objects must be exactly the entries
// the scene parse (SceneData.hpp) reads from the same document, in order.

#include "FuzzSupport.hpp"

#include "dararevir/DARareVIR.hpp"
#include "hidden_objects/Config.hpp"
#include "hidden_objects/Engine.hpp"
#include "hidden_objects/EngineWrapper.hpp"
#include "hidden_objects/Root.hpp"
#include "hidden_objects/overlays/RegisterOverlays.hpp"
#include "hidden_objects/screens/Game.hpp"
#include "hidden_objects/screens/GamePages.hpp"
#include "hidden_objects/screens/Pages.hpp"
#include "hidden_objects/screens/SceneData.hpp"
#include "hidden_objects/ui/SceneItem.hpp"
#include "hidden_objects/ui/SoundBackend.hpp"
#include "hidden_objects/ui/SoundManager.hpp"
#include "hidden_objects/utils/LocalStorage.hpp"
#include "runtime/Application.hpp"
#include "runtime/AssetManager.hpp"
#include "runtime/Stage.hpp"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace {

// Never destroyed: the game lives until the process ends, and tearing it
// down among the other static objects at exit would race their destruction.
rt::Application* g_app = nullptr;
// The stories in use: the shipped ones until an input brings its own.
const pugi::xml_document* g_shippedStories = nullptr;
std::unique_ptr<pugi::xml_document> g_stories;

void frames(int n) {
    for (int i = 0; i < n; ++i) g_app->advance(1000.0 / 60.0);
}

template <class F>
bool runUntil(F done, int limit) {
    for (int i = 0; i < limit && !done(); ++i) g_app->advance(1000.0 / 60.0);
    return done();
}

ho::Game* currentLevel() { return ho::Root::inst ? dynamic_cast<ho::Game*>(ho::Root::inst->currentScreen) : nullptr; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    cm_fuzz::quietLogs();
    cm_fuzz::headlessSdl();
    ho::LocalStorage::setStorageDirectory(cm_fuzz::scratchFolder("scene"));
    ho::SoundManager::install(std::make_unique<ho::NullSoundBackend>(),
                              [](const std::string&) { return std::string(); });
    rt::ApplicationOptions options;
    options.backend = rt::ApplicationOptions::Backend::Software;
    // A small screen: the level's paper and panels are drawn on the CPU for
    // every input, and their size says nothing about the scene data.
    options.width = 240;
    options.height = 400;
    g_app = new rt::Application(options);
    ho::Environment env;
    env.renderer = g_app->sdlRenderer();
    env.timers = &g_app->timers();
    env.juggler = &g_app->juggler();
    env.appDir = CM_DEFAULT_CONTENT_DIR;
    env.osName = "Linux";
    env.dpi = 240;
    ho::Engine::setEnvironment(env);
    ho::registerOverlays();
    ho::registerGamePage();
    g_app->stage().add(std::make_unique<ho::EngineWrapper>());
    if (!runUntil([] { return ho::Root::inst && ho::Root::inst->appStarted() && ho::Root::inst->currentScreen; }, 3000))
        cm_fuzz::fail("the game did not start");
    // The first-run help has nothing to do with the scene data.
    ho::Root::inst->storage->turnOffPinchHint();
    g_shippedStories = ho::Root::inst->story_xml;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    const std::string_view sceneText = input.substr(0, split);

    ho::Root& root = *ho::Root::inst;
    rt::AssetManager& assets = *ho::Root::assets;
    auto scenes = std::make_unique<pugi::xml_document>();
    const bool scenesOk = scenes->load_buffer(sceneText.data(), sceneText.size());
    const ho::SceneParse parse = ho::parseScene(scenesOk ? scenes.get() : nullptr, 0);
    assets.removeXml("sceneData");
    if (scenesOk) assets.addXml("sceneData", std::move(scenes));

    root.story_xml = g_shippedStories;
    if (split != std::string_view::npos) {
        const std::string_view storyText = input.substr(split + 1);
        g_stories = std::make_unique<pugi::xml_document>();
        root.story_xml = g_stories->load_buffer(storyText.data(), storyText.size()) ? g_stories.get() : nullptr;
    }

    ho::Root::DIFFICULTY = size % 2 ? "normal" : "easy";
    ho::Root::GAME_PLAY_MODE = "normal";
    ho::Root::TRAINING_MODE = false;
    ho::Root::CURRENT_GAME_LEVEL = 0;
    root.loadPageByID(ho::PageId::GAME);
    if (!runUntil([] { return currentLevel() && currentLevel()->levelStarted(); }, 900))
        cm_fuzz::fail("the level was never built");
    const ho::Game& level = *currentLevel();
    cm_fuzz::check(level.sceneItems().size() == parse.entries.size(), "the scene objects are not the parsed entries");
    if (parse.hasData) cm_fuzz::check(ho::Game::NUM_LEVELS == parse.levelCount, "the level count differs");
    for (std::size_t i = 0; i < level.sceneItems().size() && i < parse.entries.size(); ++i) {
        const ho::SceneItem& item = *level.sceneItems()[i];
        const ho::SceneEntry& entry = parse.entries[i];
        cm_fuzz::check(item.name == entry.name && item.itemType == entry.type && item.x == entry.x &&
                           item.y == entry.y && item.multiLocation == entry.multiLocation,
                       "scene object " + std::to_string(i) + " \"" + item.name + "\" is not its parsed entry");
        cm_fuzz::check(entry.name == ho::trimSceneName(entry.name), "untrimmed object name \"" + entry.name + "\"");
    }
    frames(4);

    root.loadPageByID(ho::PageId::MAIN_MENU);
    frames(3);
    cm_fuzz::check(currentLevel() == nullptr, "the level screen stayed");
    root.story_xml = g_shippedStories;
    return 0;
}
