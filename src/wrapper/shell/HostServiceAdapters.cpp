/*
 * Implements the host's service interfaces on top of the static members of the wrapper's services.
 * On the way in, the game's values are reduced to texts, whole numbers or JSON; on the way back, a
 * function value is wrapped so that a service can call it with a JSON reply. The adapters hold no
 * state of their own, so two adapters of one kind see the same login and share one callback. The
 * classes are private to this unit and reached through the factory functions at the end.
 */
#include "wrapper/shell/HostServiceAdapters.hpp"

#include "runtime/Log.hpp"
#include "wrapper/ads/TrackingManager.hpp"
#include "wrapper/services/KTCoinsAPI.hpp"
#include "wrapper/services/KTGameDataAPI.hpp"
#include "wrapper/services/PAXI.hpp"
#include "wrapper/services/WrapperTools.hpp"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace wr {
namespace {

using dararevir::Value;

// A reply for a function the game handed over: the function runs only while
// the module that made it is loaded (the value answers null otherwise).
KTGameDataAPI::ReplyFn replyTo(const Value& fn) {
    // Null or any other value that is no function gives an empty ReplyFn, so a game may leave out
    // either callback.
    if (!fn.isFunction()) return {};
    // The value is captured by copy because the reply can arrive after the caller's own value has
    // gone.
    return [fn](const nlohmann::json& reply) {
        try {
            fn.call({Value(reply.dump())});
        } catch (const std::exception& e) {
            // The exception stops here, so a failing game function, or a reply that dump() rejects
            // for invalid UTF-8, does not unwind into the service that delivers the reply.
            rt::log(std::string("[wrapper] a game's reply function failed: ") + e.what());
        }
    };
}

// The bridge's values as the JSON the analytics facade sends.
nlohmann::json toJson(const Value& v) {
    switch (v.type()) {
        case Value::Type::Boolean: return v.asBool();
        case Value::Type::Number: return v.asNumber();
        case Value::Type::Text: return v.asText();
        case Value::Type::List: {
            nlohmann::json list = nlohmann::json::array();
            for (const Value& item : v.asList()) list.push_back(toJson(item));
            return list;
        }
        // Null, functions and whatever else has no JSON form here become JSON null, also inside a
        // list, so the other items keep their positions.
        default: return nullptr;
    }
}

// The game's parameters come as a list of alternating names and values.
nlohmann::json paramsFrom(const Value& params) {
    // Without a list there are no pairs to read: a plain text goes out as a JSON string, not as an
    // object.
    if (!params.isList()) return toJson(params);
    const auto& list = params.asList();
    nlohmann::json object = nlohmann::json::object();
    // The bound asks for a complete pair. With ["level", 3, "mode"] only i = 0 passes (1 < 3), i =
    // 2 fails (3 < 3), and the result holds just "level". An empty list gives an empty object.
    for (std::size_t i = 0; i + 1 < list.size(); i += 2) {
        // A pair whose name is no text is dropped as a whole, and a repeated name keeps its last
        // value.
        if (list[i].isText()) object[list[i].asText()] = toJson(list[i + 1]);
    }
    return object;
}

class GameDataAdapter final : public IGameDataService {
public:
    void logStat(int stat, const std::string& data, const Value& onSuccess, const Value& onFailed) override {
        KTGameDataAPI::logStat(stat, data, replyTo(onSuccess), replyTo(onFailed));
    }
    void subscribe(const std::string& email, const std::string& name, const Value& onSuccess,
                   const Value& onFailed) override {
        KTGameDataAPI::subscribe(email, name, replyTo(onSuccess), replyTo(onFailed));
    }
    void comboGameLoaded(const std::string& gameId) override { KTGameDataAPI::comboGameLoaded(gameId); }
    void unloadComboGame() override { KTGameDataAPI::unloadComboGame(); }
};

class TrackingAdapter final : public ITrackingService {
public:
    void trackCustomEvent(const std::string& event) override { TrackingManager::trackCustomEvent(event); }
    void trackCustomEventWithParams(const std::string& event, const Value& params) override {
        TrackingManager::trackCustomEventWithParams(event, paramsFrom(params));
    }
    void endSession() override { TrackingManager::endSession(); }
};

class DeviceIdentityAdapter final : public IDeviceIdentity {
public:
    std::string getPAXI() override { return PAXI::getPAXI(); }
};

class InstalledPackagesAdapter final : public IInstalledPackages {
public:
    std::vector<std::string> getInstalledPackageIDs() override {
        auto ids = WrapperTools::getInstalledPackageIDs();
        // The service reports failure by an empty result, the interface by an exception; a list
        // that was read but has no entries is returned as it is.
        if (!ids) throw std::runtime_error("the installed packages cannot be read on this device");
        return *ids;
    }
};

// The coin calls' arguments as the game gives them: texts, and a whole
// amount from a number or a numeric text (anything else is 0).
std::string coinText(const Value& v) { return v.isNull() ? "" : v.toText().value_or(""); }
// Fractions are cut towards zero: 12.9 gives 12 and -12.9 gives -12. NaN and infinity give 0. Of a
// text only the leading integer counts, so "15 coins" gives 15 and "abc" gives 0.
long long coinAmount(const Value& v) {
    if (v.isNumber()) {
        const double n = v.asNumber();
        return std::isfinite(n) ? static_cast<long long>(std::trunc(n)) : 0;
    }
    const std::string t = coinText(v);
    return std::strtoll(t.c_str(), nullptr, 10);
}

class CoinsAdapter final : public ICoinsService {
public:
    void getCurrencySchemas() override { KTCoinsAPI::getCurrencySchemas(); }
    void loginFromDevice(const std::string& deviceId, const Value& gameId) override {
        // The game id takes the same path as an amount, so the number 42 and the text "42" log in
        // to the same game.
        KTCoinsAPI::loginFromDevice(deviceId, static_cast<int>(coinAmount(gameId)));
    }
    // There is one callback for the whole process: setting another replaces the earlier one,
    // whichever adapter was used.
    void setOnAuth(std::function<void()> onAuth) override { KTCoinsAPI::onAuth = std::move(onAuth); }
    void grantAppInstall(const std::string& appId) override { KTCoinsAPI::grantAppInstall(appId); }
    bool loggedIn() const override { return KTCoinsAPI::loggedIn; }
    std::string username() const override { return KTCoinsAPI::username; }
    void grantCurrency(const Value& currency, const Value& amount, const Value& reason, const Value& trigger,
                       const Value& onSuccess, const Value& onFailed) override {
        KTCoinsAPI::grantCurrency(coinText(currency), coinAmount(amount), coinText(reason), coinText(trigger),
                                  replyTo(onSuccess), replyTo(onFailed));
    }
    void spendCurrency(const Value& currency, const Value& amount, const Value& reason, const Value& trigger,
                       const Value& onSuccess, const Value& onFailed) override {
        KTCoinsAPI::spendCurrency(coinText(currency), coinAmount(amount), coinText(reason), coinText(trigger),
                                  replyTo(onSuccess), replyTo(onFailed));
    }
};

}  // namespace

std::shared_ptr<ICoinsService> coinsServiceAdapter() { return std::make_shared<CoinsAdapter>(); }

std::shared_ptr<IGameDataService> gameDataServiceAdapter() { return std::make_shared<GameDataAdapter>(); }
std::shared_ptr<ITrackingService> trackingServiceAdapter() { return std::make_shared<TrackingAdapter>(); }
std::shared_ptr<IDeviceIdentity> deviceIdentityAdapter() { return std::make_shared<DeviceIdentityAdapter>(); }
std::shared_ptr<IInstalledPackages> installedPackagesAdapter() { return std::make_shared<InstalledPackagesAdapter>(); }

}  // namespace wr
