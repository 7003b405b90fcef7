#pragma once
// The wrapper's own mediation of full-screen adverts. At creation it asks the
// game-data server once for a network mode and weighted network lists. Every
// request then runs the skip rules in a fixed order (start-up skip count,
// game-service veto unless forced, rating prompt, newsletter sign-up on the
// eighth counted request, the device's ad-disable flag), draws a registered
// adapter by weight and asks it to show. An adapter that cannot show asks for
// a backup; backups are bounded (five per request, 100 draws each, then the
// adapters in list order).

#include "wrapper/ads/IInterstitialAdManager.hpp"
#include "wrapper/platform/HttpClient.hpp"

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace wr {

// The rating prompt as the mediation counts with it.
class IRatingPrompt {
public:
    virtual ~IRatingPrompt() = default;
    // Whether the prompt's conditions for asking are met now.
    virtual bool ratingConditionsMet() = 0;
    virtual bool isSupported() = 0;
    virtual void incrementEventCount() = 0;
};

// What the mediation reads from the rest of the wrapper. An empty function
// takes the neutral answer noted beside it; fromWrapper() connects the parts
// that exist.
struct InterstitialAdEnv {
    // The store context's platform name and the root's orientation, for the
    // network request.
    std::string platformName;
    std::string orientation;
    std::string applicationId;
    // The partner's device identifier (empty).
    std::function<std::string()> deviceId;
    // The analytics facade's custom event (not sent).
    std::function<void(const std::string&)> trackCustomEvent;
    // The game-services composite's veto (false).
    std::function<bool()> gameServicesDisableAds;
    // Whether the start-up made the rating prompt (false), and the prompt (none).
    std::function<bool()> useRateBox;
    std::function<IRatingPrompt*()> ratingPrompt;
    // The newsletter sign-up: true when it has just shown its screen (false;
    // fromWrapper() asks the wrapper's RetentionManager).
    std::function<bool()> showEmailSignUpAd;
    // A value of the device shared object's data (none).
    std::function<std::optional<std::string>(const std::string&)> deviceValue;
    // The developer trace output (the runtime log).
    std::function<void(const std::string&)> trace;
    // The client for the network request; null takes the process's client.
    HttpClient* http = nullptr;

    // The root's context, orientation, rating flag, device shared object and
    // the game host's composite, as KTGameWrapper holds them.
    static InterstitialAdEnv fromWrapper();
};

class InterstitialAdManager final : public IInterstitialAdManager {
public:
    // Entries of one weight list taken from a reply; the rest is ignored, so
    // a hostile reply cannot grow the lists without bound.
    static constexpr std::size_t kMaxWeightEntries = 100;
    static constexpr double kMaxWeight = 100;
    static constexpr int kMaxBackups = 5;
    static constexpr int kMaxBackupDraws = 100;
    static constexpr std::size_t kMaxReplyBytes = 256u * 1024u;

    explicit InterstitialAdManager(InterstitialAdEnv env);
    ~InterstitialAdManager() override;
    InterstitialAdManager(const InterstitialAdManager&) = delete;
    InterstitialAdManager& operator=(const InterstitialAdManager&) = delete;

    void showAd(const std::string& location, bool forcedView = false) override;
    void receiveGameState(const std::string& gameState) override;
    void gameEnd() override {}
    void includeAdProvider(AdNetworkBase* adProvider) override;
    void showBackupAd() override;

    // The more-games lookup: only a network that supports a more-games page
    // answers true.
    bool isSupportsMoreGames();
    void showMoreGames();
    AdNetworkBase* getMoreGamesProvider();

    // The state, read by tests and the debug console.
    const std::string& networkMode() const { return m_networkMode; }
    bool weightsReady() const { return m_weightsReady; }
    const std::vector<std::string>& privateWeights() const { return m_privateWeights; }
    const std::vector<std::string>& defaultWeights() const { return m_defaultWeights; }
    int adCount() const { return m_adCount; }
    double adSkipCount() const { return m_adSkipCount; }
    int backupCount() const { return m_backupCount; }
    AdNetworkBase* currentNetwork() const { return m_currentNetwork; }
    AdNetworkBase* defaultProvider() const { return m_defaultProvider; }
    const std::vector<AdNetworkBase*>& adProviders() const { return m_adProviders; }
    // The network request's address, as sent.
    const std::string& requestUrl() const { return m_requestUrl; }

    // Networks recorded as failed for the latest request.
    std::vector<std::string> failedNetworks;

    // Takes in a reply's text; public so that a reply can be fed without a server.
    void jsonReady(const std::string& text);
    // One network name by weight.
    std::string selectNetwork();

private:
    void onJsonError(const std::string& error);
    std::vector<std::string> buildWeightArray(const nlohmann::json& list);
    bool networkActive(const std::string& name) const;
    AdNetworkBase* getNetworkByName(const std::string& name);
    void trace(const std::string& line);

    InterstitialAdEnv m_env;
    HttpClient* m_http = nullptr;
    HttpRequestId m_request = 0;
    std::string m_requestUrl;

    AdNetworkBase* m_defaultProvider = nullptr;
    std::string m_networkMode = "admob";
    bool m_weightsReady = false;
    std::string m_lastLocation;
    int m_backupCount = 0;
    int m_adCount = 0;
    double m_adSkipCount = 0;
    std::vector<std::string> m_privateWeights;
    std::vector<std::string> m_defaultWeights;
    bool m_usePackageWeights = false;
    bool m_useDefaultWeights = false;
    AdNetworkBase* m_currentNetwork = nullptr;
    AdNetworkBase* m_moreGamesProvider = nullptr;
    std::vector<AdNetworkBase*> m_adProviders;
};

}  // namespace wr
