#pragma once
// The bridge's sub-objects, reached through DARareVIR::config(), coins(),
// gamedata() and insights(). Only the bridge makes them. The three call
// groups have no state: each operation is one direct call on the host
// object, and before a host object is set they answer like a host that
// lacks the method (false or null) instead of throwing.

#include "dararevir/Protocol.hpp"

#include <optional>
#include <stdexcept>
#include <string>

namespace dararevir {

class DARareVIR;

// An error of the game's author: a wrong use of the bridge.
class BridgeError final : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// The host's button switches, written by the host before it declares its
// side ready; all false until then.
class ConfigAPI final {
public:
    bool showQuitButtons = false;
    bool showMoreGamesButtons = false;
    bool showLeaderboardButtons = false;

private:
    friend class DARareVIR;
    ConfigAPI() = default;
};

// The maker's coin account. `onSuccess` and `onFailed` are function values
// (or null) handed to the host unchanged; its web client calls them back
// with the reply.
class CoinsAPI final {
public:
    void init(const std::string& appId, int gameId) const;
    bool loggedIn() const;
    std::optional<std::string> username() const;
    void grantCurrency(const std::string& currency, int amount, const std::string& reason,
                       const std::string& trigger, Value onSuccess = {}, Value onFailed = {}) const;
    void spendCurrency(const std::string& currency, int amount, const std::string& reason,
                       const std::string& trigger, Value onSuccess = {}, Value onFailed = {}) const;

private:
    friend class DARareVIR;
    CoinsAPI() = default;
};

// The maker's game-data service: newsletter subscription and statistics.
class GamedataAPI final {
public:
    void subscribe(const std::string& email, const std::string& name = "", Value onSuccess = {},
                   Value onFailed = {}) const;
    void logStat(int stat, const std::string& data = "", Value onSuccess = {}, Value onFailed = {}) const;

private:
    friend class DARareVIR;
    GamedataAPI() = default;
};

// Analytics and A/B variables.
class InsightsAPI final {
public:
    void init(const std::string& applicationKey, const std::string& privateKey) const;
    void loadAB(const std::string& projectName) const;
    void recordEvent(const std::string& event) const;
    bool isABLoaded(const std::string& projectName) const;
    // The host's answer; null (not the default) when the host has no answer.
    std::optional<std::string> getABVariable(const std::string& projectName, const std::string& variable,
                                             const std::string& defaultValue = "") const;

private:
    friend class DARareVIR;
    InsightsAPI() = default;
};

}  // namespace dararevir
