/*
 * Starts an SDK session on a supported platform and then reacts to game states, achievement ids
 * and button clicks. Those three entry points and the advert veto test m_sdk first, so they do
 * nothing while it is null. They share one counter of rewards closed unclaimed: the SDK listener
 * raises it, a claim or a portal opening sets it back to zero, and disableAds and grantAchievement
 * compare it with the limit.
 */
#include "wrapper/services/SessionMService.hpp"

#include "wrapper/ads/IInterstitialAdManager.hpp"
#include "wrapper/services/GameServicesManager.hpp"
#include "wrapper/shell/ALSettings.hpp"
#include "wrapper/shell/Debug.hpp"

#include <stdexcept>

namespace wr {

// The early return leaves both m_sdk and m_button null. m_sdk is assigned only after the button
// exists and the session has started, so a non-null m_sdk implies a button, and the other methods
// use m_button after testing m_sdk alone.
SessionMService::SessionMService(GameServiceEnv env) : m_env(std::move(env)) {
    textDebug("SessionM: Checking for support.");
    ISessionMPlatform& platform = Role<ISessionMPlatform>::get();
    if (!platform.isSupported()) {
        textDebug("SessionM:  is not supported on this platform!");
        return;
    }
    m_rewardsClosed = 0;
    m_button = std::make_unique<ServiceButton>(m_env.stage, m_env.pictureDir / BUTTON_PICTURE,
                                               [this] { onButtonClick(); });
    // Without the setting the key is empty and the session is still started with it.
    m_androidAppID = ALSettings::getSetting("sem").value_or("");
    std::shared_ptr<ISessionMSDK> sdk = platform.createSDK();  // may throw: the provider is not registered
    if (!sdk) throw std::runtime_error("the SessionM SDK could not be created");
    sdk->startSession(m_androidAppID);
    m_sdk = std::move(sdk);
    textDebug("SessionM: Supported, using version: " + m_sdk->version());
    listen();
    initialize();
}

SessionMService::~SessionMService() {
    // The SDK object is shared and may outlive this service, while one listener callback captures
    // this. Replacing the listener keeps that callback from reaching a destroyed object.
    if (m_sdk) m_sdk->setListener({});
}

std::shared_ptr<SessionMService> SessionMService::create(GameServiceEnv env) {
    auto service = std::make_shared<SessionMService>(std::move(env));
    // Registration waits until the shared pointer exists, because the manager is handed that
    // pointer. An unsupported service is still returned, so the caller gets an object either way.
    if (service->supported()) GameServicesManager::addProvider(service);
    return service;
}

void SessionMService::listen() {
    ISessionMSDK::Listener l;
    l.sessionStateChanged = [](const std::string& state) { textDebug("SessionM: Session state changed: " + state); };
    l.userUpdated = [](const SessionMUser& user) {
        textDebug("SessionM: User updated: " + std::to_string(user.pointBalance) + " mPOINTS, " +
                  std::to_string(user.unclaimedAchievementCount) + " unclaimed achievement(s)");
    };
    l.unclaimedAchievement = [](const SessionMAchievement& a) {
        textDebug("SessionM: Unclaimed achievement: " + a.name + " action: " + a.action +
                  (a.isCustom ? " (custom)" : "") + " message: " + a.message);
    };
    l.activityDismissed = [] { textDebug("SessionM: Activity dismissed."); };
    l.activityPresented = [] { textDebug("SessionM: Activity presented."); };
    l.activityUnavailable = [] { textDebug("SessionM: Activity unavailable."); };
    // The one callback that touches the service; the others only log. Closing three rewards in a
    // row brings the counter to 3, and one claim returns it to 0.
    l.userAction = [this](SessionMUserAction action) {
        if (action == SessionMUserAction::AchievementDismissed) {
            ++m_rewardsClosed;
            textDebug("SessionM: User closed achievement without claiming it.");
            textDebug("SessionM: Skipped rewards:" + std::to_string(m_rewardsClosed));
        } else if (action == SessionMUserAction::AchievementClaimed) {
            m_rewardsClosed = 0;
            textDebug("SessionM: User claimed achievement.  Ressetting close count.");
        } else {
            textDebug("SessionM: User action.");
        }
    };
    m_sdk->setListener(std::move(l));
}

void SessionMService::onButtonClick() {
    if (!m_sdk) return;
    // The click writes zero without asking the SDK; the next main_menu state puts the SDK's own
    // count back.
    m_button->setCount("0");
    m_rewardsClosed = 0;
    m_sdk->presentPortal();
}

bool SessionMService::disableAds() {
    if (!m_sdk) return false;
    // With a limit of 2, counts 0 to 2 keep the veto possible and 3 ends it, whatever the badge
    // says.
    if (m_rewardsClosed > MAX_REWARDS_CLOSED) return false;
    if (!m_sdk->shouldDisplayRewardsBadge()) return false;
    textDebug("SessionM: is telling game to skip the ad");
    return true;
}

void SessionMService::receiveGameState(const std::string& state) {
    if (!m_sdk) return;
    textDebug("SessionM: received game state: " + state);
    if (state != "main_menu") {
        m_button->hide();
        return;
    }
    const std::optional<SessionMUser> user = m_sdk->currentUser();
    // Without a current user the count stays empty.
    m_button->setCount(user ? std::to_string(user->unclaimedAchievementCount) : "");
    m_button->show();
    // The counter is not consulted here, so the main menu presents a waiting reward even when
    // in-play presentation is off.
    if (m_sdk->unclaimedAchievement()) {
        textDebug("SessionM: Found " + std::to_string(user ? user->unclaimedAchievementCount : 0) +
                  " unclaimed achievements.");
        m_sdk->presentAchievement();
    } else {
        textDebug("SessionM: No unclaimed achievements. Showing an ad instead.");
        // Both an empty function and a null manager mean that no advert is shown.
        IInterstitialAdManager* ads = m_env.interstitials ? m_env.interstitials() : nullptr;
        if (ads) ads->showAd("main_menu", true);
    }
}

void SessionMService::grantAchievement(const std::string& id) {
    if (!m_sdk) return;
    // This id is dropped before the SDK sees it, so it neither logs an action nor presents a
    // reward.
    if (id == "levelCompleted") return;
    textDebug("SessionM logging action:" + id);
    m_sdk->logAction(id);
    // The query follows logAction, so it reads the SDK's state after the action was handed over.
    if (!m_sdk->unclaimedAchievement()) {
        textDebug("SessionM: No unclaimed achievements.");
    } else if (m_rewardsClosed > MAX_REWARDS_CLOSED) {
        textDebug("SessionM: The user isn't claiming rewards so we will stop showing during game play.");
    } else {
        textDebug("SessionM: Presenting rewards to player.");
        m_sdk->presentAchievement();
    }
}

}  // namespace wr
