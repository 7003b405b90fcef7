// The game host's service half: the command handler, the direct calls the
// game makes by name, the game-state fan-out, house adverts, store pages,
// installed packages, local notifications and the desktop test messages.

#include "runtime/Log.hpp"
#include "wrapper/ads/IInterstitialAdManager.hpp"
#include "wrapper/ads/IRewardAdManager.hpp"
#include "wrapper/services/IGameServicesAPI.hpp"
#include "wrapper/shell/ALSettings.hpp"
#include "wrapper/shell/AppContext.hpp"
#include "wrapper/shell/AppController.hpp"
#include "wrapper/shell/Debug.hpp"
#include "wrapper/shell/GameWrapper.hpp"
#include "wrapper/shell/KTGameWrapper.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

namespace wr {

using dararevir::List;
using dararevir::Value;

namespace {

// Arguments of a direct call, with the defaults of the operation.
std::string text(const List& a, std::size_t i, const std::string& def = "") {
    if (i >= a.size() || a[i].isNull()) return def;
    return a[i].toText().value_or(def);
}
double number(const List& a, std::size_t i, double def = 0) {
    if (i >= a.size() || a[i].isNull()) return def;
    if (a[i].isNumber()) return a[i].asNumber();
    if (auto t = a[i].toText()) {
        try {
            return std::stod(*t);
        } catch (const std::exception&) {
        }
    }
    return def;
}
bool boolean(const List& a, std::size_t i) { return i < a.size() && a[i].truthy(); }
Value value(const List& a, std::size_t i) { return i < a.size() ? a[i] : Value(); }
Value text(const std::optional<std::string>& t) { return t ? Value(*t) : Value(); }

IInterstitialAdManager* interstitials() { return KTGameWrapper::interstitialAdManager.get(); }
IRewardAdManager* rewards() { return KTGameWrapper::rewardAdManager.get(); }

}  // namespace

// The host object the game's direct calls reach. The table is explicit: the
// loading half (loadGame, notifyGame, sendPlatformToGame, shutdownGame) is not
// in it, so a game can neither unload itself under its own call nor load a
// file of its choosing as code. A call that arrives after the host is gone
// answers null.
class GameWrapperApi final : public dararevir::HostObject {
public:
    using Method = std::function<Value(GameWrapper&, const List&)>;

    GameWrapperApi(GameWrapper& host, std::weak_ptr<const int> life) : m_host(host), m_life(std::move(life)) {}

    static const std::map<std::string, Method, std::less<>>& table();

    bool has(std::string_view method) const override { return table().count(method) > 0; }
    Value invoke(std::string_view method, const List& args) override {
        if (m_life.expired()) return {};
        const auto& t = table();
        auto it = t.find(method);
        if (it == t.end()) return {};
        return it->second(m_host, args);
    }

private:
    GameWrapper& m_host;
    std::weak_ptr<const int> m_life;
};

const std::map<std::string, GameWrapperApi::Method, std::less<>>& GameWrapperApi::table() {
    using G = GameWrapper;
    auto rewardCall = [](const char* name, auto fn) {
        return [name, fn](G& g, const List& a) -> Value {
            textDebug(std::string("GameWrapper:") + name);
            IRewardAdManager* m = rewards();
            if (!m) return Value();
            return fn(g, *m, a);
        };
    };
    static const std::map<std::string, Method, std::less<>> s_table = {
        // Game services and the desktop test messages.
        {"usingGameServices", [](G& g, const List&) { return Value(g.usingGameServices()); }},
        {"getGameServicesName", [](G& g, const List&) { return Value(g.getGameServicesName()); }},
        {"displayScoreboard", [](G& g, const List& a) { g.displayScoreboard(text(a, 0)); return Value(); }},
        {"hideScoreboard", [](G& g, const List&) { g.hideScoreboard(); return Value(); }},
        {"submitScore",
         [](G& g, const List& a) { g.submitScore(text(a, 0), number(a, 1), text(a, 2)); return Value(); }},
        {"showAchievements", [](G& g, const List&) { g.showAchievements(); return Value(); }},
        {"grantAchievement", [](G& g, const List& a) { g.grantAchievement(text(a, 0)); return Value(); }},
        {"hasAchievement", [](G& g, const List& a) { return Value(g.hasAchievement(text(a, 0))); }},
        // Full-screen adverts.
        {"showAdvertisement",
         [](G& g, const List& a) { g.showAdvertisement(text(a, 0), text(a, 1)); return Value(); }},
        {"chartBoostShowInterstitial",
         [](G& g, const List& a) { g.showAdvertisement(text(a, 0)); return Value(); }},
        {"initChartBoost", [](G&, const List&) { return Value(); }},
        {"chartBoostShowMoreApps", [](G&, const List&) { return Value(); }},
        // Rewarded video: passed on unchanged to the reward manager.
        {"isRewardedVideoAvailable", rewardCall("isRewardedVideoAvailable", [](G&, IRewardAdManager& m, const List& a) {
             return Value(m.isRewardedVideoAvailable(text(a, 0, "replace"), text(a, 1, "replace"),
                                                     text(a, 2, "replace"), text(a, 3, "replace")));
         })},
        {"isRewardedVideoAvailableFiltered",
         rewardCall("isRewardedVideoAvailableFiltered", [](G&, IRewardAdManager& m, const List& a) {
             return Value(m.isRewardedVideoAvailableFiltered(text(a, 0), value(a, 1)));
         })},
        {"requestRewardedVideo", rewardCall("requestRewardedVideo", [](G&, IRewardAdManager& m, const List&) {
             m.requestRewardedVideo();
             return Value();
         })},
        {"requestRewardedVideoFiltered",
         rewardCall("requestRewardedVideoFiltered", [](G&, IRewardAdManager& m, const List& a) {
             m.requestRewardedVideoFiltered(text(a, 0), value(a, 1));
             return Value();
         })},
        {"customOptIn", rewardCall("customOptIn", [](G&, IRewardAdManager& m, const List& a) {
             m.customOptIn(boolean(a, 0));
             return Value();
         })},
        {"customOptInFiltered", rewardCall("customOptInFiltered", [](G&, IRewardAdManager& m, const List& a) {
             m.customOptInFiltered(boolean(a, 0), value(a, 1));
             return Value();
         })},
        {"supplyRewardUI", rewardCall("supplyRewardUI", [](G& g, IRewardAdManager& m, const List& a) {
             m.supplyRewardUI(g.adopt(value(a, 0)));
             return Value();
         })},
        {"listenForCurrencyEvent", rewardCall("listenForCurrencyEvent", [](G& g, IRewardAdManager& m, const List& a) {
             m.listenForCurrencyEvent(g.adopt(value(a, 0)));
             return Value();
         })},
        {"showCurrencyOffer", rewardCall("showCurrencyOffer", [](G&, IRewardAdManager& m, const List&) {
             m.showCurrencyOffer();
             return Value();
         })},
        {"changeMediabrixZone", rewardCall("changeMediabrixZone", [](G&, IRewardAdManager& m, const List& a) {
             m.changeMediabrixZone(text(a, 0), text(a, 1), text(a, 2), boolean(a, 3), text(a, 4));
             return Value();
         })},
        // Files, variables, packages and store pages.
        {"getFilePath", [](G& g, const List& a) { return Value(g.getFilePath(text(a, 0))); }},
        {"getConfigVariable", [](G& g, const List& a) { return text(g.getConfigVariable(text(a, 0))); }},
        {"isPackageInstalled", [](G& g, const List& a) { return Value(g.isPackageInstalled(text(a, 0))); }},
        {"addFakePackageId", [](G& g, const List& a) { g.addFakePackageId(text(a, 0)); return Value(); }},
        {"onOpenAppPurchasePage", [](G& g, const List& a) { g.onOpenAppPurchasePage(text(a, 0)); return Value(); }},
        // Notifications, sharing, analytics, identity.
        {"scheduleLocalNotification",
         [](G& g, const List& a) {
             g.scheduleLocalNotification(number(a, 0), text(a, 1), text(a, 2));
             return Value();
         }},
        {"shareImage",
         [](G& g, const List& a) { g.shareImage(value(a, 0), text(a, 1), text(a, 2)); return Value(); }},
        {"shareText", [](G& g, const List& a) { g.shareText(text(a, 0), text(a, 1)); return Value(); }},
        {"logEvent", [](G& g, const List& a) { g.logEvent(text(a, 0), value(a, 1)); return Value(); }},
        {"getDeviceId", [](G& g, const List&) { return Value(g.getDeviceId()); }},
        // Coin account and game data.
        {"coinsInit", [](G& g, const List& a) { g.coinsInit(text(a, 0), value(a, 1)); return Value(); }},
        {"coinsGetLoggedIn", [](G& g, const List&) { return Value(g.coinsGetLoggedIn()); }},
        {"coinsGetUsername", [](G& g, const List&) { return Value(g.coinsGetUsername()); }},
        {"coinsGrant",
         [](G& g, const List& a) {
             if (auto& c = g.services().coins)
                 c->grantCurrency(value(a, 0), value(a, 1), value(a, 2), value(a, 3), g.adopt(value(a, 4)),
                                  g.adopt(value(a, 5)));
             return Value();
         }},
        {"coinsSpend",
         [](G& g, const List& a) {
             if (auto& c = g.services().coins)
                 c->spendCurrency(value(a, 0), value(a, 1), value(a, 2), value(a, 3), g.adopt(value(a, 4)),
                                  g.adopt(value(a, 5)));
             return Value();
         }},
        {"gamedataSubscribeEmail",
         [](G& g, const List& a) {
             if (auto& d = g.services().gameData)
                 d->subscribe(text(a, 0), text(a, 1), g.adopt(value(a, 2)), g.adopt(value(a, 3)));
             return Value();
         }},
        {"gamedataLogStat",
         [](G& g, const List& a) {
             if (auto& d = g.services().gameData)
                 d->logStat(static_cast<int>(number(a, 0)), text(a, 1), g.adopt(value(a, 2)), g.adopt(value(a, 3)));
             return Value();
         }},
        // Rewards network and the rest.
        {"initPocketChange", [](G&, const List&) { return Value(); }},
        {"showRewardScreen", [](G&, const List&) { return Value(); }},
        {"showShopScreen", [](G&, const List&) { return Value(); }},
        {"showMorePocketChangeGames", [](G& g, const List&) { g.showMorePocketChangeGames(); return Value(); }},
        {"reportGameState", [](G& g, const List& a) { g.reportGameState(text(a, 0)); return Value(); }},
        {"onDSOReady", [](G& g, const List&) { g.onDSOReady(); return Value(); }},
        {"onDSOFailed", [](G& g, const List&) { g.onDSOFailed(); return Value(); }},
    };
    return s_table;
}

std::shared_ptr<dararevir::HostObject> GameWrapper::makeHostObject() {
    return std::make_shared<GameWrapperApi>(*this, m_life);
}

std::vector<std::string> GameWrapper::directCallNames() {
    std::vector<std::string> names;
    for (const auto& [name, fn] : GameWrapperApi::table()) names.push_back(name);
    return names;
}

// ---------------------------------------------------------------- commands

void GameWrapper::apiLog(const std::string& t) {
    debug("Log From API:" + t);
    log("API log:" + t, 0);
}

void GameWrapper::onGameApiEvent(const std::string& command, const std::string& gameId, const List& args) {
    // A handler's error must not travel back into the game's call.
    guarded("Command " + command, [&] {
        if (command == "customCommand") {
            const std::string c = text(args, 0);
            apiLog("Custom Command:" + c);
            if (c == "show3rdpartyad") {
                showAdvertisement("gameEndScreen");
            } else if (c == "incrementRateBox") {
                if (m_env.services.rateBox && m_env.services.rateBox->isSupported())
                    m_env.services.rateBox->incrementEventCount();
            }
        } else if (command == CMD_LOG) {
            apiLog(text(args, 0));
        } else if (command == CMD_CHANGE_PROFILE) {
            log("onChangeProfile function", 0);
        } else if (command == CMD_SHOW_LEADERBOARD) {
            const std::string name = text(args, 0);
            log("Show leaderboard command received for stat: " + name, 0);
            if (gameServicesAPI) gameServicesAPI->displayScoreboard(name);
        } else if (command == CMD_OPEN_APP_PURCHASE_PAGE) {
            const std::string name = text(args, 0);
            log(name, 0);
            onOpenAppPurchasePage(name);
        } else if (command == CMD_SHOW_AD) {
            showHouseAdvert(number(args, 0), number(args, 1));
        } else if (command == CMD_REMOVE_AD) {
            if (m_inGameAd) {
                m_inGameAd->shutdownAd();
                m_inGameAd.reset();
            }
        } else if (command == CMD_SHOW_NEXT_AD) {
            if (m_inGameAd) m_inGameAd->showNextAd();
        } else if (command == CMD_RECEIVE_STAT) {
            log("Stat Received, Name:" + text(args, 0) + " value:" + text(args, 1) + " statType:" + text(args, 3), 0);
        } else if (command == CMD_PAUSE_GAME) {
            notifyGame(CONTAINER_GAME_PAUSING);
            if (rewards()) rewards()->pause();
        } else if (command == CMD_RESUME_GAME) {
            notifyGame(CONTAINER_GAME_RESUMED);
            if (rewards()) rewards()->resume();
        } else if (command == CMD_GAME_READY) {
            if (m_env.services.gameData) m_env.services.gameData->comboGameLoaded(gameId);
        } else if (command == CMD_QUIT_GAME) {
            if (m_env.services.gameData) m_env.services.gameData->unloadComboGame();
            log("Game Quit.", 0);
        }
    });
    // Every command, known or not, goes on to the controller.
    guarded("Command " + command + " in the controller", [&] { signaller.dispatch(command); });
}

// ---------------------------------------------------------------- game services
// The composite passes a provider's error on; it stops here, logged, so a
// failing provider never ends the game's call.

bool GameWrapper::isDesktop() const { return context->getPlatformName() == "desktop"; }

void GameWrapper::testMessage(const std::string& t) {
    GameConfig::set("testingMessage", t);
    if (m_env.services.overlays) m_env.services.overlays->checkOverlaysWithGameLocation("message");
}

std::string GameWrapper::getGameServicesName() { return gameServicesAPI ? gameServicesAPI->getName() : "none"; }

void GameWrapper::displayScoreboard(const std::string& id) {
    log("DisplayScoreboard: " + id, 0);
    debug("DisplayScoreboard: " + id);
    if (isDesktop())
        testMessage("Display Leaderboard with id:\n" + id +
                    "\n\nThe actual leaderboard system used will vary by environment.");
    else if (gameServicesAPI)
        guarded("Game services displayScoreboard", [&] { gameServicesAPI->displayScoreboard(id); });
}

void GameWrapper::hideScoreboard() {
    if (gameServicesAPI) guarded("Game services hideScoreboard", [&] { gameServicesAPI->hideScoreboard(); });
}

void GameWrapper::submitScore(const std::string& id, double score, const std::string& extra) {
    const std::string s = Value::formatNumber(score);
    log("Submitting score of:" + s + "\n with leaderboard id:\n" + id +
            "\nIf you want to display a leaderboard you must call displayScoreboard",
        0);
    if (isDesktop())
        testMessage("Submitting score of:" + s + "\n with leaderboard id:" + id +
                    "\n\n If you want to display a leaderboard you must call displayScoreboard");
    else if (gameServicesAPI)
        guarded("Game services submitScore", [&] { gameServicesAPI->submitScore(id, score, extra); });
}

void GameWrapper::showAchievements() {
    if (gameServicesAPI)
        guarded("Game services displayAchievements", [&] { gameServicesAPI->displayAchievements(); });
}

void GameWrapper::grantAchievement(const std::string& rawId) {
    std::string id;
    for (const char c : rawId)
        if (!std::isspace(static_cast<unsigned char>(c))) id += c;
    log("achievement granted:" + id, 0);
    debug("achievement granted:" + id);
    if (isDesktop())
        testMessage("Achievement granted with id:\n" + id +
                    "\n\nThe actual achievement system used will vary by environment.");
    else if (gameServicesAPI)
        guarded("Game services grantAchievement", [&] { gameServicesAPI->grantAchievement(id); });
}

bool GameWrapper::hasAchievement(const std::string& id) {
    bool has = false;
    if (gameServicesAPI) guarded("Game services hasAchievement", [&] { has = gameServicesAPI->hasAchievement(id); });
    return has;
}

// ---------------------------------------------------------------- adverts

void GameWrapper::showAdvertisement(const std::string& location, const std::string&) {
    debug("show advertisement:" + location);
    log("Calling show advertisment with location: " + location, 0);
    if (isDesktop())
        testMessage("Full screen ad called with location:\n" + location +
                    "\n\nThe actual ad system used will change over time. We monitor and adjust to run the best "
                    "performing networks.");
    else if (interstitials())
        interstitials()->showAd(location, false);
}

void GameWrapper::showHouseAdvert(double x, double y) {
    if (m_env.root->show3rdPartyWithInternal()) {
        if (m_clock.now() > lastAdShown + HOUSE_AD_INTERVAL) {
            showAdvertisement("synced with internall 300x250");
            lastAdShown = m_clock.now();
        } else {
            debug("Ad already shown within the last 45 seconds.");
        }
    }
    if (m_inGameAd) {
        m_inGameAd->shutdownAd();
        m_inGameAd.reset();
    }
    if (m_env.services.makeHouseAdvert)
        m_inGameAd = m_env.services.makeHouseAdvert(stage, *context, ALSettings::applicationId(), log);
    debug("showing ad");
    if (!m_inGameAd) return;
    const float mx = m_loader ? m_loader->x() : 0.0f;
    const float my = m_loader ? m_loader->y() : 0.0f;
    const auto whole = [](double v) { return std::isfinite(v) ? static_cast<int>(std::trunc(v)) : 0; };
    m_inGameAd->loadAndShowAd(whole(x) + static_cast<int>(std::lround(mx)),
                              whole(y) + static_cast<int>(std::lround(my)));
}

// ---------------------------------------------------------------- files, packages, store pages

std::string GameWrapper::getFilePath(const std::string& filename) {
    return m_env.services.getFilePath ? m_env.services.getFilePath(filename) : filename;
}

std::optional<std::string> GameWrapper::getConfigVariable(const std::string& varName) {
    return GameConfig::get(varName);
}

std::vector<std::string> GameWrapper::installedPackageList() {
    if (!checkForPackages) return m_usingInternalList ? m_internalPackageIds : m_installedPackages;
    checkForPackages = false;
    std::vector<std::string> ids;
    try {
        if (m_env.services.installedPackages) ids = m_env.services.installedPackages->getInstalledPackageIDs();
    } catch (const std::exception&) {
        ids.clear();
    }
    if (ids.empty()) {
        debug("error getting package");
        // The host's own list stands in until the next read, ids added to it
        // meanwhile included.
        m_usingInternalList = true;
        return m_internalPackageIds;
    }
    if (std::find(ids.begin(), ids.end(), PACKAGE_ALIAS_FROM) != ids.end()) ids.emplace_back(PACKAGE_ALIAS_TO);
    m_usingInternalList = false;
    m_installedPackages = ids;
    return m_installedPackages;
}

bool GameWrapper::isPackageInstalled(const std::string& id) {
    debug("Looking for package:" + id);
    const auto list = installedPackageList();
    const bool found = std::find(list.begin(), list.end(), id) != list.end() ||
                       std::find(list.begin(), list.end(), "air." + id) != list.end();
    debug(found ? "found it" : "not found");
    return found;
}

void GameWrapper::addFakePackageId(const std::string& id) {
    m_internalPackageIds.push_back(id);
}

void GameWrapper::onOpenAppPurchasePage(const std::string& name) {
    log("open app purchase with:" + name, 0);
    debug("open app purchase with:" + name);
    if (!context->useMoreGames) {
        if (appController) appController->showMoreGames();
        return;
    }
    auto open = [this](const std::string& link) {
        if (m_env.services.openLink) m_env.services.openLink(link);
    };
    if (const AppPurchasePageLinks* link = context->findDirectLink(name)) {
        if (m_env.services.gameData) m_env.services.gameData->logStat(7, name, Value(), Value());
        debug("uri:" + link->url);
        open(link->url);
        return;
    }
    const std::string unable = "Unable to determine link URL when trying to open app purchase page for: " + name;
    log(unable, 0);
    debug(unable);
    if (context->defaultDirectLink == "NA") return;
    std::string id = name;
    if (!id.empty() && id[0] == 'c') {
        id = "air." + id;
        debug("Adding air.");
    }
    debug("Trying the default:" + context->defaultDirectLink + id);
    open(context->defaultDirectLink + id + "&referrer=utm_source%3D" + ALSettings::applicationId());
}

// ---------------------------------------------------------------- notifications, sharing, identity

void GameWrapper::scheduleLocalNotification(double seconds, const std::string& title, const std::string& message) {
    const std::string line =
        "Scheduling local notification:" + title + " in " + Value::formatNumber(seconds) + " seconds";
    if (ALSettings::getSetting("znq") && m_env.services.partnerConnector) {
        debug(line);
        m_env.services.partnerConnector->enableLocalNotificationWithDelay(title, message, seconds);
    } else if (m_env.services.localNotifications && m_env.services.localNotifications->isSupported()) {
        debug(line);
        m_env.services.localNotifications->schedule(LOCAL_NOTIFICATION_ID, seconds, title, message);
    }
}

void GameWrapper::shareImage(const Value& imageData, const std::string& title, const std::string& message) {
    debug("GameWrapper: Sharing Image");
    if (m_env.services.sharing) m_env.services.sharing->shareImage(imageData, title, message);
}

void GameWrapper::shareText(const std::string& title, const std::string& message) {
    debug("GameWrapper: Sharing Text");
    if (m_env.services.sharing) m_env.services.sharing->shareText(title, message);
}

void GameWrapper::logEvent(const std::string& event, const Value& params) {
    debug("GameWrapper::logEvent:: " + event);
    if (m_env.services.tracking) m_env.services.tracking->trackCustomEventWithParams(event, params);
}

std::string GameWrapper::getDeviceId() {
    if (!m_env.services.deviceIdentity) return "Unknown";
    try {
        return m_env.services.deviceIdentity->getPAXI();
    } catch (const std::exception&) {
        return "Unknown";
    }
}

// ---------------------------------------------------------------- coins

void GameWrapper::coinsInit(const std::string& appId, const Value& gameId) {
    auto& coins = m_env.services.coins;
    if (!coins) return;
    coins->getCurrencySchemas();
    coins->loginFromDevice(getDeviceId(), gameId);
    std::weak_ptr<const int> life = m_life;
    coins->setOnAuth([this, life] {
        if (life.expired() || !m_env.services.coins) return;
        m_env.services.coins->grantAppInstall(m_coinsAppId);
    });
    m_coinsAppId = appId;
}

bool GameWrapper::coinsGetLoggedIn() { return m_env.services.coins && m_env.services.coins->loggedIn(); }

std::string GameWrapper::coinsGetUsername() {
    return coinsGetLoggedIn() ? m_env.services.coins->username() : "Guest";
}

// ---------------------------------------------------------------- the rest

void GameWrapper::showMorePocketChangeGames() {
    // The rewards network's more-games page: a page on the maker's site,
    // given by the setting "pcm" (the context's more-games root without it).
    if (appController) appController->showMoreGames("", ALSettings::getSetting("pcm").value_or(""));
}

void GameWrapper::reportGameState(const std::string& state) {
    log("Game state is:" + state, 0);
    debug("Game state is:" + state);
    if (state == "main_menu" && GameConfig::get("showAdOnMainMenu").value_or("") == "true")
        showAdvertisement("main_menu_auto_ad");
    if (state == "game_end" && interstitials()) interstitials()->gameEnd();
    if (state == "level_end") grantAchievement("level_end");
    auto& s = m_env.services;
    if (ALSettings::getSetting("znq") && s.partnerRewardManager) s.partnerRewardManager->reportGameState(state);
    if (s.retention) s.retention->receiveGameState(state);
    if (interstitials()) interstitials()->receiveGameState(state);
    if (s.overlays) s.overlays->checkOverlaysWithGameLocation(state);
    debug("Checking Quicklaunch Manager");
    if (s.quickLaunch) s.quickLaunch->checkOverlaysWithGameLocation(state);
    if (gameServicesAPI) {
        debug("Passing the game state to GameServices of:" + gameServicesAPI->getName());
        guarded("Game services receiveGameState", [&] { gameServicesAPI->receiveGameState(state); });
    }
    debug("End of receive game state.");
}

void GameWrapper::onDSOReady() {
    dsoReady = true;
    debug("GameWrapper::onDSOReady");
}

void GameWrapper::onDSOFailed() {
    dsoReady = true;
    debug("GameWrapper::onDSOFailed");
}

}  // namespace wr
