#pragma once
// The game host's view of the services the wrapper runs: each adapter turns
// one of the host's seams into calls of the service that does the work.

#include "wrapper/shell/HostSeams.hpp"

#include <memory>

namespace wr {

// The game-data API; replies reach the game's functions as their JSON text.
std::shared_ptr<IGameDataService> gameDataServiceAdapter();
// The analytics facade.
std::shared_ptr<ITrackingService> trackingServiceAdapter();
// The partner's device identifier.
std::shared_ptr<IDeviceIdentity> deviceIdentityAdapter();
// The device tools' list of installed packages (throws when it cannot be read).
std::shared_ptr<IInstalledPackages> installedPackagesAdapter();
// The coin account (KTCoinsAPI); replies reach the game's functions as
// their JSON text.
std::shared_ptr<ICoinsService> coinsServiceAdapter();

}  // namespace wr
