/*
 * Supplies the game-service and loyalty roles where none of the services exists. Google Play games
 * and SessionM answer a support query with false; GameCircle has no such query and throws from
 * create instead. The other calls do nothing, except that asking SessionM for its SDK throws.
 */
#include "wrapper/platform/GameServiceSDKs.hpp"

#include <stdexcept>

namespace wr {
namespace {

class NoGooglePlayGames final : public IGooglePlayGames {
public:
    bool isSupported() override { return false; }
    void create() override {}
    void setListener(Listener) override {}
    void signIn() override {}
    bool isSignedIn() override { return false; }
    void showLeaderboard(const std::optional<std::string>&) override {}
    void showAchievements() override {}
    void submitScore(const std::optional<std::string>&, double) override {}
    void unlockAchievement(const std::optional<std::string>&) override {}
};

// create throws for every feature list. The listener is dropped, so neither readiness callback
// ever runs.
class NoGameCircle final : public IGameCircle {
public:
    void create(const std::vector<std::string>&) override {
        throw std::runtime_error("GameCircle is not available on this platform");
    }
    void setListener(Listener) override {}
    void showLeaderboards() override {}
    void showAchievements() override {}
    void submitScore(const std::string&, std::int32_t) override {}
    void submitAchievement(const std::string&, double) override {}
};

class NoSessionM final : public ISessionMPlatform {
public:
    bool isSupported() override { return false; }
    // Throws rather than returning null, so a caller that skips isSupported still never holds an
    // empty SDK pointer.
    std::shared_ptr<ISessionMSDK> createSDK() override {
        throw std::runtime_error("SessionM is not available on this platform");
    }
};

}  // namespace

std::shared_ptr<IGooglePlayGames> IGooglePlayGames::platformDefault() { return std::make_shared<NoGooglePlayGames>(); }
std::shared_ptr<IGameCircle> IGameCircle::platformDefault() { return std::make_shared<NoGameCircle>(); }
std::shared_ptr<ISessionMPlatform> ISessionMPlatform::platformDefault() { return std::make_shared<NoSessionM>(); }

}  // namespace wr
