// The rewarded-video road with the real game inside the whole wrapper: the
// start-up makes the reward mediation, the real game module loads, and the
// game's own bridge calls (the availability question with the texts of its
// "Unlock next level" offer, then the request) go through the mediation's
// opt-in screen or the test adapter's overlay; the outcome reaches the
// game's root as "rewardVideoComplete" or "rewardVideoFail".
//
// The game makes these two calls from its result window after a won level
// whose next level is locked; winning a level from outside the module is not
// practical here, so the tests make the same calls through the host's
// direct-call table. The game answers only a completion it asked for, so
// what the tests read on its side is that its root heard the message.

#include "HostFixture.hpp"
#include "fakes/AdSdkFakes.hpp"
#include "fakes/RewardFakes.hpp"

#include "wrapper/ads/RewardAdManager.hpp"
#include "wrapper/platform/HttpClient.hpp"
#include "wrapper/platform/PlatformPump.hpp"
#include "wrapper/promo/AssetLibrary.hpp"
#include "wrapper/promo/MenuScreenManager.hpp"
#include "wrapper/promo/OverlayManager.hpp"
#include "wrapper/promo/XMLOverlay.hpp"
#include "wrapper/shell/Commands.hpp"
#include "wrapper/shell/DesktopStartupServices.hpp"
#include "wrapper/shell/RewardStartup.hpp"
#include "wrapper/shell/ScreenDocument.hpp"

#include <SDL.h>

namespace host_test {
namespace {

using Lines = std::vector<std::string>;
using Settings = std::vector<std::pair<std::string, std::string>>;

class RewardRoad : public HostFixture {
protected:
    void TearDown() override {
        adapter.reset();
        if (m_wrapper) m_wrapper->removeFromParent();
        m_wrapper = nullptr;
        services.reset();
        wr::resetRewardAdapters();
        wr::OverlayManager::reset();
        HostFixture::TearDown();
    }

    void start(const Settings& settings) {
        m_wrapper = startWholeWrapper(settings, services, sdks.sdks(), [this](const std::string& line) { text.push_back(line); });
    }
    // Runs frames until the game is loaded and bound and the start-up's web
    // requests (refused: no server) have their answers.
    bool gameBound() {
        for (int i = 0; i < 1800; ++i) {
            const auto& c = wr::KTGameWrapper::appController;
            if (c && c->gameWrapper->apiProxy()) {
                frames(10);
                for (int turn = 0; turn < 500 && wr::HttpClient::instance().openCount() > 0; ++turn) {
                    wr::pumpPlatform();
                    wr::HttpClient::instance().waitForActivity(5);
                }
                wr::pumpPlatform();
                return wr::HttpClient::instance().openCount() == 0;
            }
            frames(1);
        }
        return false;
    }
    wr::RewardAdManager* manager() const {
        return dynamic_cast<wr::RewardAdManager*>(wr::KTGameWrapper::rewardAdManager.get());
    }
    // The game's two calls, as its result window makes them.
    Value gameAsksAvailable() {
        return wr::KTGameWrapper::appController->gameWrapper->hostObject()->invoke(
            "isRewardedVideoAvailable",
            {Value("achievement"), Value("Level Complete"), Value("Unlock next level"), Value("Next Level Unlocked!")});
    }
    void gameRequests() {
        wr::KTGameWrapper::appController->gameWrapper->hostObject()->invoke("requestRewardedVideo", {});
    }
    // The container messages the game's bridge received since `from` (its
    // own log lines), reward outcomes only.
    Lines gameGot(std::size_t from) const {
        const std::string tag = "[DARareVIR] on container message:";
        Lines out;
        for (std::size_t i = from; i < runtimeLog.size(); ++i) {
            const auto at = runtimeLog[i].find(tag);
            if (at == std::string::npos) continue;
            const std::string message = runtimeLog[i].substr(at + tag.size());
            if (message.rfind("rewardVideo", 0) == 0) out.push_back(message.substr(0, message.find('/')));
        }
        return out;
    }
    // The game's root, not waiting for a video of its own, logs the
    // completion through the host: it heard it and opened nothing.
    bool rootHeardCompletion(std::size_t from) const {
        for (std::size_t i = from; i < text.size(); ++i)
            if (text[i].find("rewardVideoComplete without a pending request ignored") != std::string::npos) return true;
        return false;
    }
    // The player takes the opt-in screen's offer.
    void optIn(wr::RewardAdManager& own) {
        for (const char* part : {"sureButton", "btn_claimReward"}) {
            rt::DisplayObject* p = own.optInOverlay() ? own.optInOverlay()->findPart(part) : nullptr;
            ASSERT_NE(p, nullptr) << part;
            wr::dispatchClick(*p);
        }
    }
    void tapCentreOf(const rt::DisplayObject& target) {
        const rt::Rectangle r = target.getBounds(&app->stage());
        SDL_Event down{};
        down.type = SDL_MOUSEBUTTONDOWN;
        down.button.button = SDL_BUTTON_LEFT;
        down.button.x = static_cast<int>(r.x + r.width / 2);
        down.button.y = static_cast<int>(r.y + r.height / 2);
        app->handleEvent(down);
        SDL_Event up = down;
        up.type = SDL_MOUSEBUTTONUP;
        app->handleEvent(up);
    }

    wr::fakes::FakeAdSdks sdks;
    std::shared_ptr<wr::DesktopStartupServices> services;
    std::unique_ptr<wr::fakes::ScriptedRewardAdapter> adapter;
    Lines text;
    Lines runtimeLog;

private:
    rt::ScopedLogSink m_sink{[this](const std::string& line) { runtimeLog.push_back(line); }};
    wr::KTGameWrapper* m_wrapper = nullptr;
};

const Settings kBase = {{"ctx", "googleplay"},
                        {"dbg", "true"},
                        {"spl", "false"},
                        {"var", "showRewardedVideoButtons,true"}};

TEST_F(RewardRoad, TheGamesOfferRunsThroughTheOptInScreenOrFailsAtOnce) {
    start(kBase);
    ASSERT_TRUE(gameBound());
    wr::RewardAdManager* own = manager();
    ASSERT_NE(own, nullptr);
    adapter = std::make_unique<wr::fakes::ScriptedRewardAdapter>(*own, "testRewardVideoAd", true);

    // The offer's texts reach the network as the game wrote them.
    EXPECT_EQ(gameAsksAvailable(), Value(true));
    EXPECT_EQ(adapter->lastTexts,
              (Lines{"achievement", "Level Complete", "Unlock next level", "Next Level Unlocked!"}));

    adapter->onShow = [own] { own->videoSuccess(); };
    std::size_t from = runtimeLog.size();
    std::size_t fromText = text.size();
    gameRequests();
    ASSERT_TRUE(own->onStage(own->optInOverlay()));
    frames(2);
    EXPECT_TRUE(gameGot(from).empty()) << "nothing until the player answers";
    optIn(*own);
    EXPECT_EQ(adapter->shows, 1);
    frames(2);
    EXPECT_EQ(gameGot(from), Lines{"rewardVideoComplete"});
    EXPECT_TRUE(rootHeardCompletion(fromText));
    EXPECT_FALSE(own->attemptRunning());
    EXPECT_TRUE(own->onStage(own->rewardSuccessOverlay()));
    frames(1, wr::RewardAdManager::kResultScreenMs);
    EXPECT_FALSE(own->onStage(own->rewardSuccessOverlay()));

    // Nothing ready: the request fails at once, with no screen.
    adapter->ready = false;
    EXPECT_EQ(gameAsksAvailable(), Value(false));
    from = runtimeLog.size();
    gameRequests();
    EXPECT_EQ(gameGot(from), Lines{"rewardVideoFail"});
    EXPECT_FALSE(own->onStage(own->optInOverlay()));
    EXPECT_FALSE(own->attemptRunning());
    EXPECT_EQ(adapter->shows, 1);
}

// The test adapter's overlay stands in for the video; each of its buttons
// ends the attempt with its outcome.
struct OverlayCase {
    const char* name;
    const char* button;
    bool completes;
};

class RewardRoadOverlay : public RewardRoad, public ::testing::WithParamInterface<OverlayCase> {};

TEST_P(RewardRoadOverlay, TheTestOverlayEndsTheAttemptWithItsButton) {
    Settings settings = kBase;
    settings.emplace_back("trv", "true");
    settings.emplace_back("ovr", "rewardedVideoTesting");
    start(settings);
    ASSERT_TRUE(gameBound());
    wr::RewardAdManager* own = manager();
    ASSERT_NE(own, nullptr);
    ASSERT_EQ(own->adProviders().size(), 1u);
    EXPECT_EQ(own->adProviders().front()->networkName, "testRewardVideoAd");
    for (int i = 0; i < 60 && wr::AssetLibrary::busy(); ++i) frames(1);
    ASSERT_EQ(wr::OverlayManager::overlays().size(), 1u);
    wr::XMLOverlay& overlay = *wr::OverlayManager::overlays().front();

    EXPECT_EQ(gameAsksAvailable(), Value(true));
    const std::size_t from = runtimeLog.size();
    gameRequests();
    ASSERT_TRUE(own->onStage(own->optInOverlay()));
    optIn(*own);
    for (int i = 0; i < 60 && !overlay.onStage(); ++i) frames(1);
    ASSERT_TRUE(overlay.onStage());
    EXPECT_TRUE(own->attemptRunning());

    const wr::MenuItem* button = nullptr;
    for (wr::MenuItem* item : overlay.menuManager()->currentMenu()->menuList())
        if (item->name() == GetParam().button) button = item;
    ASSERT_NE(button, nullptr);
    tapCentreOf(*button);
    EXPECT_FALSE(overlay.onStage());

    frames(2);
    EXPECT_FALSE(own->attemptRunning());
    EXPECT_EQ(gameGot(from), Lines{GetParam().completes ? "rewardVideoComplete" : "rewardVideoFail"});
    EXPECT_TRUE(own->onStage(GetParam().completes ? own->rewardSuccessOverlay() : own->rewardFailureOverlay()));
}

INSTANTIATE_TEST_SUITE_P(Buttons, RewardRoadOverlay,
                         ::testing::Values(OverlayCase{"RewardEarned", "success", true},
                                           OverlayCase{"NoReward", "fail", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace host_test
