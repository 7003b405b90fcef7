#pragma once
// The store game services and the loyalty network as platform roles. On a
// phone each is a vendor SDK behind a native extension; on this platform
// none exists: Google Play games reports itself unsupported, GameCircle
// refuses to be created and SessionM reports the platform unsupported, which
// sends each provider down its own "no service" path. Tests install
// recording fakes.
//
// Events of a service (sign-in results, readiness, user actions) reach the
// listener its provider sets; a service delivers them from the loop, never
// from inside one of its calls.

#include "wrapper/platform/Role.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace wr {

// Google Play games. Leaderboard and achievement ids are Google's; a game id
// without a pair reaches the service as no id (nullopt).
class IGooglePlayGames {
public:
    struct Listener {
        std::function<void()> signInSucceeded;
        std::function<void()> signInFailed;
        std::function<void()> scoreSubmitted;
        std::function<void()> scoreSubmitFailed;
    };

    virtual ~IGooglePlayGames() = default;
    virtual bool isSupported() = 0;
    virtual void create() = 0;
    virtual void setListener(Listener listener) = 0;
    virtual void signIn() = 0;
    virtual bool isSignedIn() = 0;
    virtual void showLeaderboard(const std::optional<std::string>& leaderboardId) = 0;
    virtual void showAchievements() = 0;
    virtual void submitScore(const std::optional<std::string>& leaderboardId, double score) = 0;
    virtual void unlockAchievement(const std::optional<std::string>& achievementId) = 0;

    static std::shared_ptr<IGooglePlayGames> platformDefault();
};

// Amazon GameCircle. Ids are the game's own.
class IGameCircle {
public:
    struct Listener {
        std::function<void(const std::string& text)> serviceReady;
        std::function<void(const std::string& text)> serviceNotReady;
    };

    virtual ~IGameCircle() = default;
    // Creates the service with feature names ("Achievements", "Leaderboards",
    // "Whispersync"); throws for a list the service refuses, and on a
    // platform without the service.
    virtual void create(const std::vector<std::string>& features) = 0;
    virtual void setListener(Listener listener) = 0;
    virtual void showLeaderboards() = 0;
    virtual void showAchievements() = 0;
    virtual void submitScore(const std::string& leaderboardId, std::int32_t score) = 0;
    virtual void submitAchievement(const std::string& achievementId, double percentComplete) = 0;

    static std::shared_ptr<IGameCircle> platformDefault();
};

// The SessionM loyalty network's SDK.
struct SessionMUser {
    int pointBalance = 0;
    int unclaimedAchievementCount = 0;
};
struct SessionMAchievement {
    std::string name;
    std::string action;
    bool isCustom = false;
    std::string message;
};
enum class SessionMUserAction { Other, AchievementDismissed, AchievementClaimed };

class ISessionMSDK {
public:
    struct Listener {
        std::function<void(const std::string& state)> sessionStateChanged;
        std::function<void(const SessionMUser& user)> userUpdated;
        std::function<void(const SessionMAchievement& achievement)> unclaimedAchievement;
        std::function<void()> activityDismissed;
        std::function<void()> activityPresented;
        std::function<void()> activityUnavailable;
        std::function<void(SessionMUserAction action)> userAction;
    };

    virtual ~ISessionMSDK() = default;
    virtual void setListener(Listener listener) = 0;
    virtual void startSession(const std::string& appKey) = 0;
    virtual std::string version() = 0;
    // nullopt while the SDK has no current user.
    virtual std::optional<SessionMUser> currentUser() = 0;
    virtual std::optional<SessionMAchievement> unclaimedAchievement() = 0;
    virtual bool shouldDisplayRewardsBadge() = 0;
    virtual void logAction(const std::string& action) = 0;
    virtual void presentPortal() = 0;
    virtual void presentAchievement() = 0;
};

// Where the SessionM SDK comes from: whether the platform supports it, and
// the SDK object (throws when it cannot be made).
class ISessionMPlatform {
public:
    virtual ~ISessionMPlatform() = default;
    virtual bool isSupported() = 0;
    virtual std::shared_ptr<ISessionMSDK> createSDK() = 0;

    static std::shared_ptr<ISessionMPlatform> platformDefault();
};

}  // namespace wr
