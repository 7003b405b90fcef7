// The desktop start-up with every game-service setting on this platform,
// where no store service and no SessionM SDK exist: Lootsie (without its
// extension) and Google Play games register, SessionM and GameCircle do
// not, each with its one line, and the game's calls reach the composite.

#include "fakes/PlatformFakes.hpp"

#include "runtime/Application.hpp"
#include "runtime/Log.hpp"
#include "runtime/Stage.hpp"
#include "wrapper/services/GameServicesManager.hpp"
#include "wrapper/services/LootsieService.hpp"
#include "wrapper/shell/ALSettings.hpp"
#include "wrapper/shell/AppController.hpp"
#include "wrapper/shell/DesktopStartupServices.hpp"
#include "wrapper/shell/GameWrapper.hpp"
#include "wrapper/shell/KTGameWrapper.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

rt::ApplicationOptions offscreen() {
    rt::ApplicationOptions o;
    o.backend = rt::ApplicationOptions::Backend::Software;
    o.frameRate = 0;
    return o;
}

TEST(GameServicesStartup, OnThisPlatformEachProviderTakesItsOwnPath) {
    auto deviceLog = std::make_shared<wr::fakes::RecordingDeviceLog>();
    wr::ScopedRole<wr::IDeviceLog> logRole(deviceLog);
    std::vector<std::string> trace;
    rt::ScopedLogSink sink([&trace](const std::string& l) { trace.push_back(l); });
    rt::Application app(offscreen());
    wr::WrapperEnvironment env;
    env.descriptorText =
        R"(<application><id>com.example.moths</id><description><text lang="ctx">googleplay</text>)"
        R"(<text lang="dso">skip</text><text lang="dbg">logcat</text>)"
        R"(<text lang="lts">id,LTS-KEY-77;timer,5000</text><text lang="sem">SEM-KEY-88</text>)"
        R"(<text lang="goo">board1,CgkI_board</text><text lang="agc">achievements,leaderboards</text>)"
        R"(</description></application>)";
    env.clock = &app.timers();
    env.services = std::make_shared<wr::DesktopStartupServices>(app, wr::DesktopPaths{CM_CONTENT_DIR, {}});
    env.trace = [](const std::string&) {};
    auto* wrapper = app.stage().add(std::make_unique<wr::KTGameWrapper>(std::move(env)));
    app.timers().advance(1000);
    ASSERT_TRUE(wrapper->delayedStartupDone());

    const auto logged = [&](const std::string& line) {
        return std::count(deviceLog->lines.begin(), deviceLog->lines.end(), "KTGameWrapper|" + line);
    };
    ASSERT_TRUE(wr::KTGameWrapper::appController && wr::KTGameWrapper::appController->gameWrapper);
    wr::GameWrapper& host = *wr::KTGameWrapper::appController->gameWrapper;
    auto* composite = dynamic_cast<wr::GameServicesManager*>(host.gameServicesAPI.get());
    ASSERT_NE(composite, nullptr);
    std::vector<std::string> names;
    for (const auto& p : composite->activeServices()) names.push_back(p->getName());
    EXPECT_EQ(names, (std::vector<std::string>{"lootsie", "GooglePlayGameServices"}));
    EXPECT_EQ(logged("SessionM:  is not supported on this platform!"), 1);
    EXPECT_EQ(logged("GooglePlay Service Not Supported"), 1);
    EXPECT_EQ(logged("Error creating game service agc:GameCircle is not available on this platform"), 1);

    host.submitScore("board1", 12, "");
    host.grantAchievement("first");
    host.reportGameState("main_menu");
    EXPECT_EQ(logged("Submit Score, but GooglePlay service is not supported"), 1);
    EXPECT_EQ(logged("Grant Achievement, but GooglePlay service is not supported"), 1);
    EXPECT_EQ(logged("Lootsie:: grantAchievement - first"), 1);
    // Lootsie's button is on the stage at the main menu; its timer ticks.
    auto* lootsie = dynamic_cast<wr::LootsieService*>(composite->activeServices()[0].get());
    ASSERT_NE(lootsie, nullptr);
    EXPECT_TRUE(lootsie->button()->onStage());
    EXPECT_TRUE(lootsie->button()->hasPicture());
    app.timers().advance(5000);
    EXPECT_GE(logged("Lootsie:: onTimer - award achievement"), 1);

    // Neither application key reaches the device log or the trace.
    for (const auto* lines : {&deviceLog->lines, &trace})
        for (const std::string& line : *lines) {
            EXPECT_EQ(line.find("LTS-KEY-77"), std::string::npos) << line;
            EXPECT_EQ(line.find("SEM-KEY-88"), std::string::npos) << line;
        }
    // The wrapper (and with it the host) goes before the stage's other
    // children: the host still holds the game loader it put there.
    wrapper->removeFromParent();
    app.stage().removeChildren();
    wr::ALSettings::reset();
    wr::GameConfig::vars().clear();
}

}  // namespace
