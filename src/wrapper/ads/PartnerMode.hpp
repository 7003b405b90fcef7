#pragma once
// Partner mode (setting "znq") as the start-up and the game host reach it:
// the two partner ad managers, made in their fixed order, and the
// connector's local notifications for the host.

#include "wrapper/shell/HostSeams.hpp"
#include "wrapper/shell/StartupServices.hpp"

#include <memory>

namespace wr {

// The interstitial manager first (its construction makes the connector),
// then the reward manager, which sets the partner up and takes its events.
AdManagers createPartnerAdManagers();

// The host's local notifications through the connector; the connector is
// made on the first call, so a run outside partner mode never makes one.
std::shared_ptr<IPartnerConnector> partnerConnectorAdapter();

}  // namespace wr
