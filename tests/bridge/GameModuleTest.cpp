// The real game module under a test host: loaded from its file, placed on a
// stage under a loader of the wrapper's package, bound through the bridge
// class found by name, played to its main menu, and quit from inside.

#include "ModuleHost.hpp"

#include "runtime/Application.hpp"
#include "runtime/Log.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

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

bool anyLine(const std::vector<std::string>& lines, const std::string& text) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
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

// Every message the game listens to, and some it does not.
void sendEveryMessage(ModuleHost& host) {
    for (const char* message : {"ktwGamePausing", "ktwGameResumed", "ktUserPressedBackButton", "rewardVideoComplete",
                                "rewardVideoFail", "ktSetPlatform", "ktwGameQuitting"})
        host.notifyGame(message);
}

TEST_F(GameModule, TheGamesObjectsAndTheBridgeLeaveInAnyOrder) {
    // The game's objects listen on the bridge; the host may destroy them
    // before it disposes the bridge, or after, and send messages in between.
    // Under AddressSanitizer a listener left behind is a use-after-free.
    enum class Step { Destroy, Dispose, Messages };
    const std::vector<std::vector<Step>> orders = {
        {Step::Destroy, Step::Messages, Step::Dispose, Step::Messages},
        {Step::Destroy, Step::Dispose, Step::Messages},
        {Step::Dispose, Step::Messages, Step::Destroy, Step::Messages},
        {Step::Messages, Step::Destroy, Step::Messages},
    };
    for (std::size_t i = 0; i < orders.size(); ++i) {
        SCOPED_TRACE("order " + std::to_string(i));
        ModuleHost run;
        run.placeLoaderOn(app->stage());
        ASSERT_TRUE(run.open(CM_GAME_MODULE));
        ASSERT_TRUE(run.createRoot());
        ASSERT_EQ(run.bind(), ModuleHost::Binding::Bound);
        for (int f = 0; f < 90; ++f) app->advance(1000.0 / 60.0);
        for (Step step : orders[i]) {
            if (step == Step::Destroy) run.destroyRoot();
            if (step == Step::Dispose) run.dispose();
            if (step == Step::Messages) sendEveryMessage(run);
            app->advance(1000.0 / 60.0);
        }
        EXPECT_EQ(run.loader().numChildren(), 0);
        run.shutdown();
        EXPECT_FALSE(run.loaded());
        EXPECT_FALSE(anyLine(run.hostLog, "failed")) << run.hostLog.back();
        app->advance(1000.0 / 60.0);
    }
}

TEST_F(GameModule, ASecondRootInOneLoadIsRefusedCleanly) {
    std::vector<std::string> lines;
    rt::ScopedLogSink sink([&](const std::string& l) { lines.push_back(l); });
    ASSERT_TRUE(host->open(CM_GAME_MODULE));
    ASSERT_TRUE(host->createRoot());
    ASSERT_EQ(host->bind(), ModuleHost::Binding::Bound);
    frames(30);
    // Refused with one log line and a null answer: nothing crosses the entry
    // point and nothing half-built stays in the host's loader.
    EXPECT_FALSE(host->createRoot());
    EXPECT_FALSE(anyLine(host->hostLog, "createRoot failed")) << host->hostLog.back();
    EXPECT_TRUE(anyLine(lines, "a second root is refused"));
    EXPECT_EQ(host->loader().numChildren(), 1);
    // The first root plays on.
    host->notifyGame("ktwGamePausing");
    host->notifyGame("ktwGameResumed");
    frames(30);
    // Even once the first root is gone, this load makes no other.
    host->destroyRoot();
    EXPECT_FALSE(host->createRoot());
    EXPECT_EQ(host->loader().numChildren(), 0);
    host->shutdown();
    EXPECT_FALSE(host->loaded());
    frames(2);
    // A fresh load makes a root again.
    host->commands.clear();
    ASSERT_TRUE(host->open(CM_GAME_MODULE));
    EXPECT_TRUE(host->createRoot());
    EXPECT_EQ(host->bind(), ModuleHost::Binding::Bound);
    EXPECT_TRUE(hasCommand(*host, "ktGameReady"));
    host->shutdown();
    EXPECT_EQ(host->loader().numChildren(), 0);
}

TEST_F(GameModule, DestroyRootIgnoresWhatItDidNotMake) {
    ASSERT_TRUE(host->open(CM_GAME_MODULE));
    rt::Sprite stranger;
    // Not the module's root: left alone (deleting it would free the host's
    // object), with no exception across the entry point.
    host->entry()->destroyRoot(&stranger);
    host->entry()->destroyRoot(nullptr);
    EXPECT_EQ(host->entry()->createRoot(nullptr), nullptr);
    EXPECT_EQ(stranger.parent(), nullptr);
    host->shutdown();
}

TEST_F(GameModule, AFailingStartIsRolledBackInsideCreateRoot) {
    // A loader whose class name cannot be read makes the root's start throw
    // while it is being added: the entry point answers null, logs, and takes
    // the half-built root out of the host's tree again.
    class BrokenLoader final : public rt::Sprite {
    public:
        std::string qualifiedClassName() const override { throw std::runtime_error("no class name"); }
    };
    std::vector<std::string> lines;
    rt::ScopedLogSink sink([&](const std::string& l) { lines.push_back(l); });
    ASSERT_TRUE(host->open(CM_GAME_MODULE));
    auto* loader = app->stage().add(std::make_unique<BrokenLoader>());
    rt::DisplayObject* root = nullptr;
    EXPECT_NO_THROW(root = host->entry()->createRoot(loader));
    EXPECT_EQ(root, nullptr);
    EXPECT_EQ(loader->numChildren(), 0);
    EXPECT_TRUE(anyLine(lines, "createRoot failed: no class name"));
    // The load is spent; the module unloads cleanly and nothing of it is
    // left behind on the stage.
    EXPECT_EQ(host->entry()->createRoot(loader), nullptr);
    host->shutdown();
    frames(2);
    EXPECT_EQ(loader->numChildren(), 0);
}
