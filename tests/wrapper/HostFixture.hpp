#pragma once
// The game host and its controller on a headless application, with every
// service behind it replaced by a recording stand-in that writes one line per
// call into a shared journal, so a test can read the order of everything the
// host did.

#include "support/Clicks.hpp"
#include "support/Process.hpp"
#include "runtime/Application.hpp"
#include "runtime/Log.hpp"
#include "wrapper/ads/IInterstitialAdManager.hpp"
#include "wrapper/ads/IRewardAdManager.hpp"
#include "wrapper/services/IGameServicesAPI.hpp"
#include "wrapper/shell/ALSettings.hpp"
#include "wrapper/shell/AppContext.hpp"
#include "wrapper/shell/AppController.hpp"
#include "wrapper/shell/Debug.hpp"
#include "wrapper/shell/DesktopStartupServices.hpp"
#include "wrapper/shell/GameWrapper.hpp"
#include "wrapper/shell/KTGameWrapper.hpp"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace host_test {

using dararevir::List;
using dararevir::Value;

// Lines are kept in call order and duplicates stay, so a test can compare positions as well as
// presence. Nothing clears the journal by itself; a test interested in one phase can clear lines
// first.
struct Journal {
    std::vector<std::string> lines;
    void add(std::string line) { lines.push_back(std::move(line)); }
    // Matches the whole line, arguments and closing parenthesis included; use starting() when only
    // the beginning is known.
    bool has(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
    std::size_t count(const std::string& line) const {
        return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
    }
    // Lines that start with prefix, in order.
    std::vector<std::string> starting(const std::string& prefix) const {
        std::vector<std::string> out;
        // Searching backwards from position 0 can only match at the very start, so this is a
        // prefix test. The prefix "houseAd1." picks "houseAd1.showNextAd()" but not
        // "houseAd12.showNextAd()", and an empty prefix returns all lines.
        for (const auto& l : lines)
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        return out;
    }
};

// Whether the shared library at `path` is loaded in this process.
inline bool residentInProcess(const std::string& path) {
    // RTLD_NOLOAD makes dlopen return a handle only if the library is already loaded, so asking
    // the question does not load it.
    void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!h) return false;
    // A successful dlopen adds a reference even with RTLD_NOLOAD. Without this release the probe
    // itself would keep the module resident, and a later check for unloading would fail.
    dlclose(h);
    return true;
}

// The real game module's file, as the host's module folder names it.
inline std::string gameModulePath() {
    // Uses the same directory that SetUp gives env.modules, and leaves the file name to
    // ModuleFolder, so tests do not spell it out.
    return wr::ModuleFolder(CM_GAME_MODULE_DIR).pathFor("hidden_objects").string();
}

using test_support::clickAt;

using test_support::residentKb;

// Goes through the stream operator of Value, so the expected text in a test must follow the form
// that operator prints.
inline std::string show(const Value& v) {
    std::ostringstream os;
    os << v;
    return os.str();
}

class Recorded {
public:
    explicit Recorded(Journal& j) : m_journal(j) {}

protected:
    void rec(std::string line) const { m_journal.add(std::move(line)); }
    Journal& m_journal;
};

class RecInterstitial final : public wr::IInterstitialAdManager, Recorded {
public:
    using Recorded::Recorded;
    // The flag shows only when set: showAd("menu", true) gives "interstitial.showAd(menu,forced)"
    // and showAd("menu", false) gives "interstitial.showAd(menu)".
    void showAd(const std::string& l, bool forced) override { rec("interstitial.showAd(" + l + (forced ? ",forced)" : ")")); }
    void receiveGameState(const std::string& s) override { rec("interstitial.receiveGameState(" + s + ")"); }
    void gameEnd() override { rec("interstitial.gameEnd()"); }
    // Only the fact of the call is recorded, without parentheses, because a pointer value would
    // differ between runs.
    void includeAdProvider(wr::AdNetworkBase*) override { rec("interstitial.includeAdProvider"); }
    void showBackupAd() override { rec("interstitial.showBackupAd()"); }
};

class RecReward final : public wr::IRewardAdManager, Recorded {
public:
    using Recorded::Recorded;
    // Answer to both availability questions. A test sets it to false to follow the path without a
    // video; the question is journaled either way.
    bool available = true;
    bool isRewardedVideoAvailable(const std::string& a, const std::string& b, const std::string& c,
                                  const std::string& d) override {
        rec("reward.isRewardedVideoAvailable(" + a + "," + b + "," + c + "," + d + ")");
        return available;
    }
    bool isRewardedVideoAvailableFiltered(const std::string& a, const Value& f) override {
        rec("reward.isRewardedVideoAvailableFiltered(" + a + "," + show(f) + ")");
        return available;
    }
    void pause() override { rec("reward.pause()"); }
    void resume() override { rec("reward.resume()"); }
    void requestRewardedVideo() override { rec("reward.requestRewardedVideo()"); }
    void requestRewardedVideoFiltered(const std::string& a, const Value& f) override {
        rec("reward.requestRewardedVideoFiltered(" + a + "," + show(f) + ")");
    }
    void supplyRewardUI(const Value& f) override {
        // Kept as a value because the journal holds only its printed text; a test needs the value
        // itself to act as the reward manager and use the supplied function.
        showFunction = f;
        rec("reward.supplyRewardUI(" + show(f) + ")");
    }
    void listenForCurrencyEvent(const Value& f) override { rec("reward.listenForCurrencyEvent(" + show(f) + ")"); }
    void customOptIn(bool o) override { rec(std::string("reward.customOptIn(") + (o ? "true" : "false") + ")"); }
    void customOptInFiltered(bool o, const Value& f) override {
        rec(std::string("reward.customOptInFiltered(") + (o ? "true" : "false") + "," + show(f) + ")");
    }
    void includeAdProvider(wr::AdNetworkBase*) override { rec("reward.includeAdProvider"); }
    void videoSuccess() override { rec("reward.videoSuccess()"); }
    void videoFail() override { rec("reward.videoFail()"); }
    void showCurrencyOffer() override { rec("reward.showCurrencyOffer()"); }
    void changeMediabrixZone(const std::string& p, const std::string& t, const std::string& x, bool c,
                             const std::string& z) override {
        rec("reward.changeMediabrixZone(" + p + "," + t + "," + x + "," + (c ? "true" : "false") + "," + z + ")");
    }
    Value showFunction;
};

class RecGameServices final : public wr::IGameServicesAPI, Recorded {
public:
    using Recorded::Recorded;
    // Answer given by hasAchievement for any id. Granting an achievement does not change it, so a
    // test sets it by hand.
    bool achievement = false;
    void initialize() override {}
    std::string getName() override { return "Game Service Manager"; }
    void openOverlay() override { rec("services.openOverlay()"); }
    void displayScoreboard(const std::string& id) override { rec("services.displayScoreboard(" + id + ")"); }
    void hideScoreboard() override { rec("services.hideScoreboard()"); }
    void submitScore(const std::string& id, double s, const std::string& e) override {
        // Uses the number format of Value; std::to_string would print 1500 as 1500.000000.
        rec("services.submitScore(" + id + "," + Value::formatNumber(s) + "," + e + ")");
    }
    void displayAchievements() override { rec("services.displayAchievements()"); }
    void grantAchievement(const std::string& id) override { rec("services.grantAchievement(" + id + ")"); }
    bool hasAchievement(const std::string& id) override {
        rec("services.hasAchievement(" + id + ")");
        return achievement;
    }
    void receiveGameState(const std::string& s) override { rec("services.receiveGameState(" + s + ")"); }
    bool disableAds() override { return false; }
};

class RecGameData final : public wr::IGameDataService, Recorded {
public:
    using Recorded::Recorded;
    void logStat(int s, const std::string& d, const Value& ok, const Value& failed) override {
        // Only the latest success callback is kept, and each call overwrites the one before. The
        // failure callback, and both callbacks of subscribe, survive only as text.
        onSuccess = ok;
        rec("gamedata.logStat(" + std::to_string(s) + "," + d + "," + show(ok) + "," + show(failed) + ")");
    }
    void subscribe(const std::string& e, const std::string& n, const Value& ok, const Value& failed) override {
        rec("gamedata.subscribe(" + e + "," + n + "," + show(ok) + "," + show(failed) + ")");
    }
    void comboGameLoaded(const std::string& id) override { rec("gamedata.comboGameLoaded(" + id + ")"); }
    void unloadComboGame() override { rec("gamedata.unloadComboGame()"); }
    Value onSuccess;
};

class RecCoins final : public wr::ICoinsService, Recorded {
public:
    using Recorded::Recorded;
    // Plain switch for loggedIn(); calling loginFromDevice does not flip it. To play a finished
    // login, a test sets this and then runs onAuth.
    bool isLoggedIn = false;
    std::function<void()> onAuth;
    void getCurrencySchemas() override { rec("coins.getCurrencySchemas()"); }
    void loginFromDevice(const std::string& d, const Value& g) override {
        rec("coins.loginFromDevice(" + d + "," + show(g) + ")");
    }
    void setOnAuth(std::function<void()> f) override {
        // Stored so a test can fire the login event when it chooses. It stays empty until the host
        // registers a callback, and calling an empty std::function throws.
        onAuth = std::move(f);
        rec("coins.setOnAuth");
    }
    void grantAppInstall(const std::string& a) override { rec("coins.grantAppInstall(" + a + ")"); }
    // Neither this query nor username() is journaled, so how often the host asks does not affect
    // the expected lines. The name is returned even while logged out.
    bool loggedIn() const override { return isLoggedIn; }
    std::string username() const override { return "moth"; }
    void grantCurrency(const Value& c, const Value& a, const Value& r, const Value& t, const Value& s,
                       const Value& f) override {
        rec("coins.grantCurrency(" + show(c) + "," + show(a) + "," + show(r) + "," + show(t) + "," + show(s) + "," +
            show(f) + ")");
    }
    void spendCurrency(const Value& c, const Value& a, const Value& r, const Value& t, const Value& s,
                       const Value& f) override {
        rec("coins.spendCurrency(" + show(c) + "," + show(a) + "," + show(r) + "," + show(t) + "," + show(s) + "," +
            show(f) + ")");
    }
};

class RecTracking final : public wr::ITrackingService, Recorded {
public:
    using Recorded::Recorded;
    void trackCustomEvent(const std::string& e) override { rec("tracking.trackCustomEvent(" + e + ")"); }
    void trackCustomEventWithParams(const std::string& e, const Value& p) override {
        rec("tracking.trackCustomEventWithParams(" + e + "," + show(p) + ")");
    }
    void endSession() override { rec("tracking.endSession()"); }
};

class RecPartnerReward final : public wr::IPartnerRewardManager, Recorded {
public:
    using Recorded::Recorded;
    void reportGameState(const std::string& s) override { rec("partnerReward.reportGameState(" + s + ")"); }
};
class RecRetention final : public wr::IRetentionManager, Recorded {
public:
    using Recorded::Recorded;
    void receiveGameState(const std::string& s) override { rec("retention.receiveGameState(" + s + ")"); }
};
class RecOverlays final : public wr::IOverlayRegistry, Recorded {
public:
    using Recorded::Recorded;
    void checkOverlaysWithGameLocation(const std::string& l) override {
        rec("overlays.checkOverlaysWithGameLocation(" + l + ")");
    }
    void onActivate() override { rec("overlays.onActivate()"); }
};
class RecQuickLaunch final : public wr::IQuickLaunchManager, Recorded {
public:
    using Recorded::Recorded;
    void checkOverlaysWithGameLocation(const std::string& l) override {
        rec("quickLaunch.checkOverlaysWithGameLocation(" + l + ")");
    }
};
class RecSharing final : public wr::ISharingService, Recorded {
public:
    using Recorded::Recorded;
    void shareImage(const Value& i, const std::string& t, const std::string& m) override {
        rec("sharing.shareImage(" + show(i) + "," + t + "," + m + ")");
    }
    void shareText(const std::string& t, const std::string& m) override { rec("sharing.shareText(" + t + "," + m + ")"); }
};
class RecIdentity final : public wr::IDeviceIdentity, Recorded {
public:
    using Recorded::Recorded;
    // Makes getPAXI throw, to exercise the path without an identifier. The call leaves no journal
    // line in either case.
    bool fails = false;
    std::string getPAXI() override {
        if (fails) throw std::runtime_error("no identifier");
        return "paxi-1";
    }
};
class RecPackages final : public wr::IInstalledPackages, Recorded {
public:
    using Recorded::Recorded;
    bool fails = true;  // as on a desktop
    std::vector<std::string> ids;
    std::vector<std::string> getInstalledPackageIDs() override {
        // Written before the possible throw, so a failed attempt still shows in the journal. With
        // the default settings a read records the line and then throws; set fails to false for ids
        // to be returned.
        rec("packages.read()");
        if (fails) throw std::runtime_error("not on this platform");
        return ids;
    }
};
class RecNotifications final : public wr::ILocalNotifications, Recorded {
public:
    using Recorded::Recorded;
    bool supported = false;
    // The question is not journaled, but schedule() records regardless of the answer. A schedule
    // line while supported is false therefore shows that the caller went ahead anyway.
    bool isSupported() override { return supported; }
    void schedule(int id, double s, const std::string& t, const std::string& m) override {
        rec("notifications.schedule(" + std::to_string(id) + "," + Value::formatNumber(s) + "," + t + "," + m + ")");
    }
};
class RecPartnerConnector final : public wr::IPartnerConnector, Recorded {
public:
    using Recorded::Recorded;
    void enableLocalNotificationWithDelay(const std::string& t, const std::string& m, double s) override {
        // The number comes last here, whereas RecNotifications prints it right after the id; mind
        // the order when writing expected lines.
        rec("mopsel.enableLocalNotificationWithDelay(" + t + "," + m + "," + Value::formatNumber(s) + ")");
    }
};
class RecRateBox final : public wr::IRateBox, Recorded {
public:
    using Recorded::Recorded;
    bool supported = false;
    bool isSupported() override { return supported; }
    void incrementEventCount() override { rec("rateBox.incrementEventCount()"); }
};
class RecNetworkMoreGames final : public wr::INetworkMoreGames, Recorded {
public:
    using Recorded::Recorded;
    bool fails = false;
    void showMoreGames() override {
        // Recorded ahead of the throw, so a test can tell a failed attempt from no attempt.
        rec("huale.showMoreGames()");
        if (fails) throw std::runtime_error("not active");
    }
};
class RecPlatform final : public wr::IAppPlatform, Recorded {
public:
    using Recorded::Recorded;
    void quitApplication() override { rec("platform.quitApplication()"); }
    void setKeepAwake(bool k) override { rec(std::string("platform.setKeepAwake(") + (k ? "true" : "false") + ")"); }
    void defaultBackAction() override { rec("platform.defaultBackAction()"); }
    void setFrameRate(double f) override { rec("platform.setFrameRate(" + Value::formatNumber(f) + ")"); }
};
// Several adverts can exist in one test, so each carries a number in its line prefix. The second
// one writes "houseAd2.shutdownAd()", which keeps its calls apart from those of the first.
class RecHouseAdvert final : public wr::IHouseAdvert, Recorded {
public:
    RecHouseAdvert(Journal& j, int n) : Recorded(j), m_n(std::to_string(n)) {}
    void loadAndShowAd(int x, int y) override {
        rec("houseAd" + m_n + ".loadAndShowAd(" + std::to_string(x) + "," + std::to_string(y) + ")");
    }
    void showNextAd() override { rec("houseAd" + m_n + ".showNextAd()"); }
    void shutdownAd() override { rec("houseAd" + m_n + ".shutdownAd()"); }

private:
    std::string m_n;
};
class RecConsole final : public wr::ITestConsole, Recorded {
public:
    using Recorded::Recorded;
    // The text follows the parenthesised level: log("ready", 1) gives "console(1):ready".
    void log(const std::string& t, int level) override { rec("console(" + std::to_string(level) + "):" + t); }
    std::vector<wr::TestConsoleCommand> commands;
};

// Root flags as the start-up sets them from the settings.
class RecRoot final : public wr::IWrapperRoot {
public:
    bool gsa = false, gas = false, exact = false, gpu = false;
    // Borrowed pointer from the last setGpuEngine call; it does not keep the display object alive.
    rt::DisplayObject* gpuRoot = nullptr;
    bool showGameStartAd() const override { return gsa; }
    bool show3rdPartyWithInternal() const override { return gas; }
    bool useExactScale() const override { return exact; }
    void setUseExactScale(bool e) override { exact = e; }
    void setGpuEngine(bool u, rt::DisplayObject* r) override {
        gpu = u;
        gpuRoot = r;
    }
};

class HostFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's data. Tests
        // within one process reuse the same path, which is why TearDown removes the folder.
        m_data = std::filesystem::temp_directory_path() / ("cm-wrapper-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_data);
        ::setenv("XDG_DATA_HOME", m_data.c_str(), 1);
        // Settings and game variables are static and outlive a fixture, so they are cleared both
        // here and in TearDown; otherwise a value from one test could steer the next.
        wr::ALSettings::reset();
        wr::GameConfig::vars().clear();
        rt::ApplicationOptions options;
        options.backend = rt::ApplicationOptions::Backend::Software;
        // Must exist before env is filled, since env.clock points into it.
        app = std::make_unique<rt::Application>(options);
        context = std::make_unique<wr::AppContext>();
        context->platform = wr::PlatformType::GOOGLEPLAY;
        context->skipSplash = true;
        // Static members, not part of env: the host reaches the ad managers through KTGameWrapper,
        // so these have to be set separately and reset afterwards.
        wr::KTGameWrapper::interstitialAdManager = interstitial;
        wr::KTGameWrapper::rewardAdManager = reward;
        // The sink captures this fixture, so it must not stay installed after the test. The
        // previous sink is kept to be put back.
        m_previousDebug = wr::setDebugSink([this](const std::string& l) { debugLines.push_back(l); });

        env.clock = &app->timers();
        env.installDir = CM_CONTENT_DIR;
        env.modules = std::make_shared<wr::ModuleFolder>(CM_GAME_MODULE_DIR);
        env.root = root;
        env.watchSdlFocus = false;
        // A reference, so the assignments below fill env itself and not a copy.
        auto& s = env.services;
        s.gameData = gameData;
        s.coins = coins;
        s.tracking = std::make_shared<RecTracking>(journal);
        s.partnerRewardManager = std::make_shared<RecPartnerReward>(journal);
        s.retention = std::make_shared<RecRetention>(journal);
        s.overlays = std::make_shared<RecOverlays>(journal);
        s.quickLaunch = std::make_shared<RecQuickLaunch>(journal);
        s.sharing = std::make_shared<RecSharing>(journal);
        s.deviceIdentity = identity;
        s.installedPackages = packages;
        s.localNotifications = notifications;
        s.partnerConnector = std::make_shared<RecPartnerConnector>(journal);
        s.rateBox = rateBox;
        s.networkMoreGames = networkMoreGames;
        s.platform = platform;
        s.makeHouseAdvert = [this](rt::Stage&, const wr::AppContext&, const std::string& id,
                                   std::function<void(const std::string&, int)>) {
            journal.add("houseAd" + std::to_string(++m_ads) + ".new(" + id + ")");
            return std::make_unique<RecHouseAdvert>(journal, m_ads);
        };
        // Links are written down instead of opened, so no browser starts during a test.
        s.openLink = [this](const std::string& link) { journal.add("openLink(" + link + ")"); };
        // A pure text mapping with no disk access: "a.png" becomes "stored/a.png".
        s.getFilePath = [](const std::string& f) { return "stored/" + f; };
    }
    void TearDown() override {
        // Goes first because it was built on the stage of the application and an env whose clock
        // belongs to that application; both must still be alive while it is destroyed. Resetting
        // is harmless if no controller was made.
        controller.reset();
        wr::KTGameWrapper::interstitialAdManager.reset();
        wr::KTGameWrapper::rewardAdManager.reset();
        wr::KTGameWrapper::ORIENTATION = "unknown";
        wr::setDebugSink(m_previousDebug);
        app.reset();
        wr::ALSettings::reset();
        wr::GameConfig::vars().clear();
        // With an error code, remove_all reports a failure here instead of throwing out of
        // TearDown; a leftover folder does not fail the test.
        std::error_code ec;
        std::filesystem::remove_all(m_data, ec);
    }

    // Settings as a descriptor holds them: key, value pairs.
    void settings(std::initializer_list<std::pair<std::string, std::string>> kv, const std::string& id = "com.test.moths") {
        std::string xml = "<application><id>" + id + "</id><description>";
        // Keys and values go into the XML unescaped, so a value containing & or < must be passed
        // already escaped. The pair {"a", "1"} becomes <text lang="a">1</text>.
        for (const auto& [k, v] : kv) xml += "<text lang=\"" + k + "\">" + v + "</text>";
        wr::ALSettings::loadXML(xml + "</description></application>");
    }

    // Anything in context, env or the settings that construction should see has to be in place
    // before this call. On a second call the new controller is built before the old one is
    // destroyed, so the journal can hold lines of both around that point.
    wr::SingleAppController& makeController() {
        controller = std::make_unique<wr::SingleAppController>(app->stage(), rt::Rectangle{0, 0, 480, 800}, *context,
                                                               env);
        // Attached after construction, so messages logged inside the constructor do not reach
        // logLines. Levels from 2 up get a prefix: ("boom", 2) is stored as "E:boom", ("boom", 1)
        // as "boom".
        controller->log = [this](const std::string& t, int level) {
            logLines.push_back((level >= 2 ? "E:" : "") + t);
        };
        // The host gets the same function, so messages of controller and host land in one list in
        // the order they were logged.
        host().log = controller->log;
        host().gameServicesAPI = gameServices;
        return *controller;
    }
    // Valid only after makeController; startWholeWrapper does not set controller, so this would
    // dereference null there.
    wr::GameWrapper& host() { return *controller->gameWrapper; }

    // Steps the application by hand, without waiting for real time. At the default step frames(60)
    // advances about 1000 ms. Timers that must be seen at separate frames need several small
    // steps, not one large one.
    void frames(int n, double ms = 1000.0 / 60.0) {
        for (int i = 0; i < n; ++i) app->advance(ms);
    }
    // The whole wrapper on this application: the desktop start-up services
    // (made with `sdks`, kept in `services`), the packaged content and the
    // real game module, with a descriptor holding `settings`.
    wr::KTGameWrapper* startWholeWrapper(const std::vector<std::pair<std::string, std::string>>& settings,
                                         std::shared_ptr<wr::DesktopStartupServices>& services, wr::AdNetworkSdks sdks,
                                         std::function<void(const std::string&)> trace) {
        // Same form as in settings(), but the text is passed on through the environment and not
        // loaded into ALSettings here. The same rule about escaping applies.
        std::string xml = "<application><id>com.test.moths</id><description>";
        for (const auto& [k, v] : settings) xml += "<text lang=\"" + k + "\">" + v + "</text>";
        xml += "</description></application>";
        services = std::make_shared<wr::DesktopStartupServices>(*app, wr::DesktopPaths{CM_CONTENT_DIR, CM_GAME_MODULE_DIR});
        // Done before the wrapper is constructed, so the networks are already in place when it
        // first uses the services.
        services->setAdNetworkSdks(std::move(sdks));
        wr::WrapperEnvironment wenv;
        wenv.descriptorText = xml;
        wenv.installDir = CM_CONTENT_DIR;
        wenv.clock = &app->timers();
        // Shared with the caller through the out parameter, so a test can inspect the services
        // while the wrapper runs. They were built with a reference to app, so they must not be
        // used once TearDown has destroyed it.
        wenv.services = services;
        wenv.trace = std::move(trace);
        // The stage takes ownership; the returned pointer is borrowed and must not be deleted by
        // the test.
        return app->stage().add(std::make_unique<wr::KTGameWrapper>(std::move(wenv)));
    }
    // Compares the stored form, so an error has to be asked for with its "E:" prefix. The list is
    // fed only by a controller from makeController.
    bool logged(const std::string& line) const {
        return std::find(logLines.begin(), logLines.end(), line) != logLines.end();
    }
    // Covers what reached the debug sink since SetUp, including lines written while a controller
    // is being constructed.
    bool debugged(const std::string& line) const {
        return std::find(debugLines.begin(), debugLines.end(), line) != debugLines.end();
    }
    // The container messages the game was sent, as the journal holds them.
    Journal journal;
    std::vector<std::string> logLines;
    std::vector<std::string> debugLines;
    std::unique_ptr<rt::Application> app;
    std::unique_ptr<wr::AppContext> context;
    wr::HostEnv env;
    std::unique_ptr<wr::SingleAppController> controller;

    std::shared_ptr<RecInterstitial> interstitial = std::make_shared<RecInterstitial>(journal);
    std::shared_ptr<RecReward> reward = std::make_shared<RecReward>(journal);
    std::shared_ptr<RecGameServices> gameServices = std::make_shared<RecGameServices>(journal);
    std::shared_ptr<RecGameData> gameData = std::make_shared<RecGameData>(journal);
    std::shared_ptr<RecCoins> coins = std::make_shared<RecCoins>(journal);
    std::shared_ptr<RecIdentity> identity = std::make_shared<RecIdentity>(journal);
    std::shared_ptr<RecPackages> packages = std::make_shared<RecPackages>(journal);
    std::shared_ptr<RecNotifications> notifications = std::make_shared<RecNotifications>(journal);
    std::shared_ptr<RecRateBox> rateBox = std::make_shared<RecRateBox>(journal);
    std::shared_ptr<RecNetworkMoreGames> networkMoreGames = std::make_shared<RecNetworkMoreGames>(journal);
    std::shared_ptr<RecPlatform> platform = std::make_shared<RecPlatform>(journal);
    std::shared_ptr<RecRoot> root = std::make_shared<RecRoot>();

private:
    std::filesystem::path m_data;
    wr::DebugSink m_previousDebug;
    // GoogleTest creates a new fixture object for each test, so advert numbers start at 1 every
    // time.
    int m_ads = 0;
};

}  // namespace host_test
