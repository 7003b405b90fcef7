// The whole road of a full-screen advert inside the wrapper: the start-up
// with a store context that is not "desktop" makes the own mediation and the
// adapters (on scripted SDKs), the real game module loads and reports its
// main menu, and the game's level end, main menu and the "gta" states reach
// the mediation at their locations; an SDK failure brings a backup, and the
// skip count and the device's flag stop requests.

#include "AdTestSupport.hpp"
#include "HostFixture.hpp"
#include "fakes/AdSdkFakes.hpp"

#include "wrapper/ads/InterstitialAdManager.hpp"
#include "wrapper/platform/HttpClient.hpp"
#include "wrapper/platform/PlatformPump.hpp"
#include "wrapper/shell/DesktopStartupServices.hpp"

namespace host_test {
namespace {

using Lines = std::vector<std::string>;

class AdvertsInTheWrapper : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        auto source = std::make_unique<ad_test::ScriptedRandom>();
        m_previousRandom = rt::setRandom(std::move(source));
    }
    void TearDown() override {
        if (m_wrapper) m_wrapper->removeFromParent();
        m_wrapper = nullptr;
        services.reset();
        HostFixture::TearDown();
        rt::setRandom(std::move(m_previousRandom));
    }

    void start(const ad_test::Settings& settings) {
        m_wrapper = startWholeWrapper(settings, services, sdks.sdks(), [this](const std::string& line) {
            if (line.rfind("[DEBUG]", 0) == 0) text.push_back(line.substr(7));
        });
    }
    // Runs frames until the game is loaded and bound (false after 30 s of run time).
    // The start-up's web requests (refused here: no loopback server) have
    // their answers by then, so none arrives in the middle of a later step.
    bool gameBound() {
        for (int i = 0; i < 1800; ++i) {
            const auto& c = wr::KTGameWrapper::appController;
            if (c && c->gameWrapper->apiProxy()) {
                // The game's first screens report their states once its
                // pictures have loaded, which takes real time.
                for (int wait = 0; wait < 3000 && !wrote("Game state is:main_menu"); ++wait) {
                    frames(1);
                    SDL_Delay(1);
                }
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
    // The debug text written since `from`.
    Lines since(std::size_t from) const { return Lines(text.begin() + static_cast<std::ptrdiff_t>(from), text.end()); }
    bool wrote(const std::string& line, std::size_t from = 0) const {
        const Lines l = since(from);
        return std::find(l.begin(), l.end(), line) != l.end();
    }
    void gameCalls(const std::string& method, const std::string& arg) {
        ASSERT_TRUE(wr::KTGameWrapper::appController);
        wr::KTGameWrapper::appController->gameWrapper->hostObject()->invoke(method, {Value(arg)});
    }

    wr::fakes::FakeAdSdks sdks;
    std::shared_ptr<wr::DesktopStartupServices> services;
    Lines text;

private:
    wr::KTGameWrapper* m_wrapper = nullptr;
    std::unique_ptr<rt::Random> m_previousRandom;
};

TEST_F(AdvertsInTheWrapper, TheGamesLocationsReachTheMediationWithBackupsAndSkipRules) {
    start({{"ctx", "googleplay"},
           {"dbg", "true"},
           {"spl", "false"},
           {"ask", "1"},
           {"gta", "level_select"},
           {"var", "showAdOnMainMenu,true"},
           {"adm", "unit-1"},
           {"aps", "zone-1"},
           {"zap", "pub-1"}});
    ASSERT_TRUE(wr::KTGameWrapper::interstitialAdManager);
    EXPECT_TRUE(wrote("Intersitial Ad Manager Created"));
    EXPECT_EQ(sdks.admob->calls, Lines{"init(unit-1)"});

    // The delayed start-up makes the controller, which loads the real game.
    // The game asks for its own advert at "main_menu" (the one the skip
    // count takes) and reports its main menu, whose automatic advert is the
    // first counted request.
    ASSERT_TRUE(gameBound());
    const Lines menu = {"show advertisement:main_menu", "Skipping ad because of ad skip count:1",
                        "Game state is:main_menu", "show advertisement:main_menu_auto_ad",
                        "ShowAd Request. Ad Number:1"};
    auto at = std::search(text.begin(), text.end(), menu.begin(), menu.end());
    EXPECT_NE(at, text.end()) << ::testing::PrintToString(text);
    EXPECT_TRUE(wrote("IntersitialAdManager::receiveGameState : main_menu"));
    EXPECT_EQ(sdks.admob->calls.back(), "loadAndShowInterstitial(unit-1)");

    // The level's end: AdMob is asked and fails; a backup shows.
    std::size_t from = text.size();
    gameCalls("showAdvertisement", "level_end");
    EXPECT_TRUE(wrote("ShowAd Request. Ad Number:2", from));
    EXPECT_TRUE(wrote("selecting network.  Trying for:admob", from));
    EXPECT_TRUE(wrote("Calling admob intersitial.", from));
    sdks.admob->post(wr::IAdMobSdk::FAILED_TO_RECEIVE, "No fill");
    sdks.admob->deliver();
    EXPECT_TRUE(wrote("showing backup ad. provider count:0", from));
    EXPECT_TRUE(wrote("Showing ad in location:level_end using provider:heyzap", from));
    EXPECT_EQ(sdks.heyzap->calls.back(), "showInterstitial()");

    // A state of "gta" starts its automatic advert.
    from = text.size();
    gameCalls("reportGameState", "level_select");
    EXPECT_TRUE(wrote("ShowAd Request. Ad Number:3", from));
    EXPECT_EQ(sdks.admob->calls.back(), "loadAndShowInterstitial(unit-1)");

    // The device's ad-disable flag stops the next request.
    wr::IDeviceSharedObject* dso = wr::KTGameWrapper::instance->deviceSharedObject();
    ASSERT_TRUE(dso);
    dso->setValue("air.com.test.moths_disableAds", "true");
    from = text.size();
    gameCalls("showAdvertisement", "level_end");
    EXPECT_EQ(since(from).back(), "Ads disabled by the power of the dragon!");
}

TEST_F(AdvertsInTheWrapper, TheDesktopContextShowsItsTestMessageInsteadOfAnAdvert) {
    start({{"ctx", "desktop"}, {"dbg", "true"}, {"spl", "false"}, {"adm", "unit-1"}});
    ASSERT_TRUE(gameBound());
    const std::size_t from = text.size();
    gameCalls("showAdvertisement", "level_end");
    EXPECT_TRUE(wrote("show advertisement:level_end", from));
    EXPECT_FALSE(wrote("ShowAd Request. Ad Number:1"));
    EXPECT_EQ(sdks.admob->calls, Lines{"init(unit-1)"});
}

}  // namespace
}  // namespace host_test
