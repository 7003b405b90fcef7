/*
 * Makes the interstitial and reward managers for partner mode, and an adapter that passes local
 * notifications to the Mopsel connector with a delay it can take.
 */
#include "wrapper/ads/PartnerMode.hpp"

#include "airconnector/Mopsel.hpp"
#include "wrapper/ads/InterstitialAdManagerMopsel.hpp"
#include "wrapper/ads/RewardAdManagerMopsel.hpp"

#include <cmath>
#include <cstdint>
#include <limits>

namespace wr {
namespace {

class MopselConnector final : public IPartnerConnector {
public:
    void enableLocalNotificationWithDelay(const std::string& title, const std::string& message,
                                          double seconds) override {
        // The extension takes whole seconds in 32 bits.
        double s = std::isfinite(seconds) ? std::round(seconds) : 0;
        // Limited before the cast, because converting a double outside the 32-bit range is
        // undefined: 2.6 becomes 3, -5 and NaN become 0, and 1e12 becomes 2147483647.
        s = std::fmin(std::fmax(s, 0.0), static_cast<double>(std::numeric_limits<std::int32_t>::max()));
        Mopsel::getInstance().enableLocalNotificationWithDelay(title, message, static_cast<std::int32_t>(s));
    }
};

}  // namespace

AdManagers createPartnerAdManagers() {
    auto interstitial = std::make_shared<InterstitialAdManagerMopsel>();
    // The reward manager takes the interstitial one, so that must exist first.
    auto reward = std::make_shared<RewardAdManagerMopsel>(interstitial);
    return {interstitial, reward};
}

std::shared_ptr<IPartnerConnector> partnerConnectorAdapter() { return std::make_shared<MopselConnector>(); }

}  // namespace wr
