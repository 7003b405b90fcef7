/*
 * Writes the debug lines that an adapter leaves at its creation and, unless it overrides showAd,
 * at every show request.
 */
#include "wrapper/ads/AdNetworkBase.hpp"

#include "wrapper/shell/Debug.hpp"

namespace wr {

AdNetworkBase::AdNetworkBase(std::optional<std::string> name) : networkName(std::move(name)) {
    textDebug("Created Ad Provider:" + nameForLog());
}

void AdNetworkBase::showAd(const std::string& location) {
    textDebug("Showing ad in location:" + location + " using provider:" + nameForLog());
}

}  // namespace wr
