#pragma once
// The client of the maker's game-data web API: numbered statistics
// (logStat), newsletter subscriptions (subscribe), and in launcher mode the
// accounting of each game played inside the launcher. A static facade: the
// start-up calls init once, everybody else calls and forgets. Nothing waits
// for a reply; a request that fails is reported to its error callback when
// it has one and is otherwise lost. Every request has a time-out, and every
// reply (or failure) arrives through the loop, never inside the call.
//
// A reply counts as a success only when it is a JSON object without a
// member named "error" (whatever that member's value, null included); the
// success callback gets the object. Otherwise the error callback gets the
// whole reply when it is such an object, or an object whose one member
// "error" says what failed (no connection, time-out, HTTP status outside
// 2xx, a reply that is not a JSON object).

#include "wrapper/services/Statistics.hpp"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>

namespace rt {
class Clock;
}

namespace wr {

class HttpClient;

class KTGameDataAPI final {
public:
    KTGameDataAPI() = delete;

    static constexpr int STAT_APP_STARTED = 1;
    static constexpr int STAT_APP_ERROR = 2;
    static constexpr int STAT_MOREGAMES_OPEN = 3;
    static constexpr int STAT_MOREGAMES_FOLLOW_LINK = 4;
    static constexpr int STAT_ADVERT_FOLLOW = 5;
    static constexpr int STAT_HANDLE_URL = 6;
    static constexpr int STAT_OPEN_APP_PURCHASE_PAGE = 7;
    static constexpr int STAT_GAME_PLAY = 8;
    static constexpr int STAT_ADVERT_VIEW = 9;
    static constexpr int STAT_COMBOGAME_LOAD = 31;
    static constexpr int STAT_COMBOGAME_UNLOAD = 32;

    using ReplyFn = std::function<void(const nlohmann::json&)>;

    // Stores the four values; gameId is also the id a launcher game hands
    // back when it ends. A second call overwrites everything.
    static void init(const std::string& gameId, const std::string& deviceId, const std::string& context,
                     bool comboGame = false);
    static bool initialized();

    // Both throw std::logic_error("GameData API not initialized") before
    // init. Empty data (or name) sends no such parameter at all.
    static void logStat(int stat, const std::string& data = "", ReplyFn onSuccess = {}, ReplyFn onError = {});
    static void subscribe(const std::string& email, const std::string& name = "", ReplyFn onSuccess = {},
                          ReplyFn onError = {});

    // Launcher accounting; both act only in launcher mode. A loaded game
    // files statistic 31 (its id) under the current id and from then on
    // every statistic is filed under the game's id; its end files statistic
    // 32 ("id,seconds played") under the launcher's id again.
    static void comboGameLoaded(const std::string& gameId);
    static void unloadComboGame();

    static const std::string& gameId();
    static const std::string& deviceId();
    static const std::string& context();
    static bool comboGame();

    // The time base of the launcher accounting: the loop's clock (monotonic,
    // virtual in tests); without one, the process's steady clock.
    static void setClock(rt::Clock* clock);
    // The client requests go through; null is the process's shared client.
    static void setHttpClient(HttpClient* client);
    // The time-out of every request (milliseconds, at least 1).
    static void setRequestTimeoutMs(long ms);
    static constexpr long kDefaultRequestTimeoutMs = 30000;

    // Puts this client in the statistics role (IStatistics), so code that
    // files statistics through the role reaches the game-data service.
    static void installAsStatistics();

    // Back to the state before init, with the defaults above (tests).
    static void resetForTests();
};

// The statistics role answered by KTGameDataAPI::logStat.
class GameDataStatistics final : public IStatistics {
public:
    void logStat(int stat, const std::string& data) override;
};

}  // namespace wr
