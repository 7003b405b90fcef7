/*
 * Holds one process-wide choice between the addresses compiled in and a replacement set at run
 * time. The macros feed builtIn(), current() picks the replacement when there is one, and set()
 * and reset() fill and empty it. A replacement counts as a whole: a field left empty in it stays
 * empty and does not fall back to the built-in value.
 */
#include "wrapper/platform/ServiceAddresses.hpp"

#include <optional>

// Set by the build (src/wrapper/CMakeLists.txt); the fallbacks keep a build
// without them pointing at hosts that cannot exist.
#ifndef WR_GAMEDATA_URL
#define WR_GAMEDATA_URL "https://gamedata.maker.example"
#endif
#ifndef WR_COINS_URL
#define WR_COINS_URL "https://coins.maker.example"
#endif
#ifndef WR_DSO_URL
#define WR_DSO_URL "https://dso.maker.example/"
#endif
#ifndef WR_MOREGAMES_URL
#define WR_MOREGAMES_URL "https://moregames.maker.example/"
#endif
#ifndef WR_ADSELECTOR_URL
#define WR_ADSELECTOR_URL "https://ads.maker.example"
#endif
#ifndef WR_REFERRAL_URL
#define WR_REFERRAL_URL "https://referral.partner.example"
#endif
#ifndef WR_STORE_AMAZON_URL
#define WR_STORE_AMAZON_URL "https://www.amazon.com"
#endif
#ifndef WR_STORE_GOOGLEPLAY_URL
#define WR_STORE_GOOGLEPLAY_URL "https://play.google.com"
#endif
#ifndef WR_STORE_OPERA_URL
#define WR_STORE_OPERA_URL "https://apps.opera.com"
#endif
#ifndef WR_STORE_SYNAPSY_URL
#define WR_STORE_SYNAPSY_URL "https://downloads.synapsy.example"
#endif
#ifndef WR_PUBLISHER_URL
#define WR_PUBLISHER_URL "https://www.maker.example"
#endif

namespace wr {
namespace {

std::optional<ServiceAddresses>& replaced() {
    static std::optional<ServiceAddresses> a;
    return a;
}

}  // namespace

ServiceAddresses ServiceAddresses::builtIn() {
    ServiceAddresses a;
    a.gameData = WR_GAMEDATA_URL;
    a.coins = WR_COINS_URL;
    a.deviceSharedObject = WR_DSO_URL;
    a.moreGames = WR_MOREGAMES_URL;
    a.adSelector = WR_ADSELECTOR_URL;
    a.referralPartner = WR_REFERRAL_URL;
    a.amazonStore = WR_STORE_AMAZON_URL;
    a.googlePlayStore = WR_STORE_GOOGLEPLAY_URL;
    a.operaStore = WR_STORE_OPERA_URL;
    a.synapsyStore = WR_STORE_SYNAPSY_URL;
    a.publisherWeb = WR_PUBLISHER_URL;
    return a;
}

// While a replacement is in place the reference points into its slot, so a later set() changes
// what it shows and reset() ends its life. Copy the value to keep it across either call.
const ServiceAddresses& ServiceAddresses::current() {
    static const ServiceAddresses built = builtIn();
    return replaced() ? *replaced() : built;
}

void ServiceAddresses::set(ServiceAddresses addresses) { replaced() = std::move(addresses); }

// Only drops the replacement; the built-in set lives in its own static and is not computed again.
void ServiceAddresses::reset() { replaced().reset(); }

}  // namespace wr
