/*
 * Creates the reward manager and, one per call, the rewarded-video adapter that a settings key
 * selects. Every adapter gets an environment filled from the application and from the managers
 * held by KTGameWrapper, and is then kept in a list private to this code. Those manager pointers
 * are read when the adapter is made, so the managers have to be in place first.
 */
#include "wrapper/shell/RewardStartup.hpp"

#include "runtime/Application.hpp"
#include "wrapper/ads/RewardAdManager.hpp"
#include "wrapper/ads/RewardAdapters.hpp"
#include "wrapper/shell/AppController.hpp"
#include "wrapper/shell/KTGameWrapper.hpp"

#include <vector>

namespace wr {

namespace {

// Built on first use, so no other static initialiser can meet an unconstructed list. It owns the
// adapters until it is cleared or the program ends.
std::vector<std::unique_ptr<AdNetworkBase>>& adapters() {
    static std::vector<std::unique_ptr<AdNetworkBase>> v;
    return v;
}

RewardAdapterEnv adapterEnv(rt::Application& app, std::function<bool(const std::string&)> showOverlays) {
    RewardAdapterEnv env;
    env.reward = KTGameWrapper::rewardAdManager.get();
    env.interstitial = KTGameWrapper::interstitialAdManager.get();
    env.clock = &app.timers();
    env.activation = &app.stage();
    env.showOverlays = std::move(showOverlays);
    // A network with its own screens tells the game through the manager, so
    // its outcome too ends the attempt once.
    env.gameMessage = [](const std::string& message) {
        // Looked up again for each message, unlike the pointers copied above. With another kind of
        // manager, or none, the message goes straight to the app controller, and with no
        // controller either it is dropped.
        if (auto* own = dynamic_cast<RewardAdManager*>(KTGameWrapper::rewardAdManager.get())) {
            own->passOwnScreenOutcome(message);
        } else if (KTGameWrapper::appController) {
            KTGameWrapper::appController->notifyGame(message);
        }
    };
    return env;
}

}  // namespace

std::shared_ptr<IRewardAdManager> createRewardAdManager(rt::Application& app,
                                                        const std::filesystem::path& wrapperDataDir) {
    RewardAdManagerEnv env;
    env.clock = &app.timers();
    env.stage = &app.stage();
    env.screenDir = wrapperDataDir;
    return std::make_shared<RewardAdManager>(std::move(env));
}

bool createRewardAdapter(const std::string& key, rt::Application& app,
                         std::function<bool(const std::string&)> showOverlays) {
    RewardAdapterEnv env = adapterEnv(app, std::move(showOverlays));
    std::unique_ptr<AdNetworkBase> made;
    if (key == "mbr") {
        auto mbr = std::make_unique<MediaBrixAd>(env);
        // Stays valid after the move below: the list takes over ownership without relocating the
        // object.
        MediaBrixAd* raw = mbr.get();
        adapters().push_back(std::move(mbr));  // registered already: kept even if init throws
        raw->init();
        return true;
    }
    if (key == "adc") made = std::make_unique<AdColonyAd>(env);
    else if (key == "hyp") made = std::make_unique<HyprMX>(env);
    else if (key == "ssa") made = std::make_unique<SupersonicAd>(env);
    else if (key == "trv") made = std::make_unique<TestRewardVideoAd>(env);
    else if (key == "vun") made = std::make_unique<VungleAd>(env);
    else if (key == "lov") made = std::make_unique<ApplovinAd>(env);
    else return false;
    // Reached only when construction succeeded. Repeating a key adds a second adapter beside the
    // first.
    adapters().push_back(std::move(made));
    return true;
}

void resetRewardAdapters() { adapters().clear(); }

}  // namespace wr
