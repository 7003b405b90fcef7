#pragma once
// The base addresses of every outside service the wrapper talks to, in one
// place. The built-in values come from the build (CMake cache variables
// WR_*_URL, https by default); tests replace them in-process to point the
// services at their own loopback servers.

#include <string>

namespace wr {

struct ServiceAddresses {
    // Game-data API: statistics, subscriptions, install log, ad-network
    // weights, rewarded order, newsfeed, daily files (no trailing "/").
    std::string gameData;
    // Coin-account API (no trailing "/").
    std::string coins;
    // Device-shared-object server (ends in "/").
    std::string deviceSharedObject;
    // More-games web root (ends in "/").
    std::string moreGames;
    // Advert selector (no trailing "/"; "/selector/ads/" is appended).
    std::string adSelector;
    // The install-referral partner's host (no trailing "/").
    std::string referralPartner;
    // Web hosts of the stores whose pages open as web links (no trailing "/").
    std::string amazonStore;
    std::string googlePlayStore;
    std::string operaStore;
    std::string synapsyStore;
    // The publisher's own web host, for its pages such as the privacy
    // policy (no trailing "/").
    std::string publisherWeb;

    // The addresses the build was made with.
    static ServiceAddresses builtIn();
    // The addresses in use: the built-in ones unless a test replaced them.
    static const ServiceAddresses& current();
    static void set(ServiceAddresses addresses);
    static void reset();
};

// Replaces the addresses for its lifetime (tests).
class ScopedServiceAddresses final {
public:
    explicit ScopedServiceAddresses(ServiceAddresses addresses) : m_previous(ServiceAddresses::current()) {
        ServiceAddresses::set(std::move(addresses));
    }
    ~ScopedServiceAddresses() { ServiceAddresses::set(std::move(m_previous)); }
    ScopedServiceAddresses(const ScopedServiceAddresses&) = delete;
    ScopedServiceAddresses& operator=(const ScopedServiceAddresses&) = delete;

private:
    ServiceAddresses m_previous;
};

}  // namespace wr
