// The real game module under a test host: loaded from its file, placed on a
// stage under a loader of the wrapper's package, bound through the bridge
// class found by name, played to its main menu, and quit from inside.

#include "ModuleHost.hpp"

#include "runtime/Application.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace {

using bridge_test::ModuleHost;

bool hasCommand(const ModuleHost& host, const std::string& name) {
    return std::any_of(host.commands.begin(), host.commands.end(),
                       [&](const bridge_test::Command& c) { return c.command == name; });
}

bool hasCall(const ModuleHost& host, const std::string& name) {
    return std::any_of(host.hostObject->calls.begin(), host.hostObject->calls.end(),
                       [&](const bridge_test::Call& c) { return c.method == name; });
}

class GameModule : public ::testing::Test {
protected:
    void SetUp() override {
        // The module keeps its save store in the user's data folder.
        m_data = std::filesystem::temp_directory_path() / ("cm-module-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_data);
        ::setenv("XDG_DATA_HOME", m_data.c_str(), 1);
        rt::ApplicationOptions options;
        options.backend = rt::ApplicationOptions::Backend::Software;
        app = std::make_unique<rt::Application>(options);
        host = std::make_unique<ModuleHost>();
        host->hostObject->answer("getConfigVariable", dararevir::Value("true"));
        host->hostObject->answer("reportGameState");
        host->placeLoaderOn(app->stage());
    }
    void TearDown() override {
        host->shutdown();
        host.reset();
        app.reset();
        std::error_code ec;
        std::filesystem::remove_all(m_data, ec);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            app->advance(1000.0 / 60.0);
            host->runDeferred();
        }
    }

    std::unique_ptr<rt::Application> app;
    std::unique_ptr<ModuleHost> host;

private:
    std::filesystem::path m_data;
};

}  // namespace

TEST_F(GameModule, HandshakeStartsTheGameInsideTheHost) {
    ASSERT_TRUE(host->open(CM_GAME_MODULE));
    EXPECT_STREQ(host->entry()->name, "copper_moths");
    ASSERT_TRUE(host->createRoot());
    // The game has created its bridge and waits for the host.
    EXPECT_FALSE(hasCommand(*host, "ktGameReady"));
    ASSERT_EQ(host->bind(), ModuleHost::Binding::Bound);
    EXPECT_TRUE(hasCommand(*host, "ktGameReady"));
    // The start asked the host whether rewarded videos may be offered, and
    // told it that the game handles Back.
    EXPECT_TRUE(hasCall(*host, "getConfigVariable"));
    frames(60);
    EXPECT_EQ(host->bridge()->get(dararevir::member::GAME_HANDLES_BACK_BUTTON).asBool(), true);
    // The module's log lines reach the host.
    EXPECT_TRUE(std::any_of(host->hostLog.begin(), host->hostLog.end(), [](const std::string& l) {
        return l.find("gameInsideKTWrapper gameID : air.") != std::string::npos;
    }));
}

TEST_F(GameModule, BackOnTheMainMenuAndQuitGoThroughTheHost) {
    ASSERT_TRUE(host->open(CM_GAME_MODULE));
    ASSERT_TRUE(host->createRoot());
    ASSERT_EQ(host->bind(), ModuleHost::Binding::Bound);
    frames(120);
    // Back on the main menu opens the quit confirmation; its "Yes" asks the
    // host to quit, which unloads the module on a later turn.
    host->notifyGame("ktUserPressedBackButton");
    frames(2);
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 480 * 0.15 + 20;
    down.button.y = 800 * 0.45f + 20;
    app->handleEvent(down);
    SDL_Event up = down;
    up.type = SDL_MOUSEBUTTONUP;
    app->handleEvent(up);
    EXPECT_TRUE(hasCommand(*host, "ktRequestQuitGame"));
    frames(2);
    EXPECT_FALSE(host->loaded());
}
