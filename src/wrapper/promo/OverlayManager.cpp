/*
 * Keeps the promotion overlays in one process-wide list and passes each reported location along
 * it. Two function-local statics hold the state: the settings, which can be filled at any time,
 * and a slot for the registry, which is filled on demand by a registration, a location or a close.
 * Making the registry also registers its action verbs, so menu actions come back into the static
 * handlers here. reset() undoes both, after which the next use starts afresh.
 */
#include "wrapper/promo/OverlayManager.hpp"

#include "wrapper/ads/IRewardAdManager.hpp"
#include "wrapper/promo/ActionManager.hpp"
#include "wrapper/shell/AppController.hpp"
#include "wrapper/shell/Debug.hpp"
#include "wrapper/shell/GameWrapper.hpp"
#include "wrapper/shell/HostSeams.hpp"
#include "wrapper/shell/KTGameWrapper.hpp"
#include "wrapper/shell/StartupServices.hpp"

namespace wr {
namespace {

struct Verb {
    const char* name;
    ActionHandler handler;
};

struct Registry {
    std::vector<std::unique_ptr<XMLOverlay>> overlays;
    std::vector<Verb> verbs;
};

// Settings outlive the registry: the start-up may give them before the
// first registration or location makes it.
struct Settings {
    OverlayHost host;
    std::function<void(const std::string&)> appOpener;
    std::function<bool()> rewardedAttemptRunning;
};

Settings& settings() {
    static Settings s;
    return s;
}

// The slot is separate from registry() so that exists(), overlays() and reset() can look at it
// without making a registry.
std::unique_ptr<Registry>& registrySlot() {
    static std::unique_ptr<Registry> r;
    return r;
}

// The one registry, made (with its verbs) at the first use.
Registry& registry() {
    std::unique_ptr<Registry>& r = registrySlot();
    if (r) return *r;
    r = std::make_unique<Registry>();
    // The handlers are kept beside their names because reset() must give the dispatcher the same
    // pairs again to take them out.
    r->verbs = {
        {"setVar", ActionManager::handler2(&OverlayManager::setVar)},
        {"openApp", ActionManager::handler1(&OverlayManager::openApp)},
        {"closeOverlay", ActionManager::handler1(&OverlayManager::closeOverlay)},
        {"close", ActionManager::handler1(&OverlayManager::closeOverlay)},
        {"rewardedVideoSuccess", ActionManager::handler0(&OverlayManager::simulateRewardedVideoSuccess)},
        {"rewardedVideoFail", ActionManager::handler0(&OverlayManager::simulateRewardedVideoFail)},
    };
    for (const Verb& v : r->verbs) ActionManager::registerAction(v.name, v.handler);
    return *r;
}

// The reward manager whose attempt the test overlay may end, or null (and a
// debug line) when no attempt is running.
IRewardAdManager* runningAttempt(const char* verb) {
    // The answer is a borrowed pointer; KTGameWrapper::rewardAdManager keeps ownership. An unset
    // query counts as no running attempt, so both reward verbs are then ignored.
    const auto& running = settings().rewardedAttemptRunning;
    if (!running || !running()) {
        textDebug(std::string(verb) + " ignored: no rewarded video is running");
        return nullptr;
    }
    if (!KTGameWrapper::rewardAdManager) {
        textDebug(std::string(verb) + " ignored: there is no reward manager");
        return nullptr;
    }
    return KTGameWrapper::rewardAdManager.get();
}

// Holds no state and forwards to the static functions, so several seams share the one registry. A
// seam kept past reset() makes a new registry at its next location.
class HostSeam final : public IOverlayRegistry {
public:
    void checkOverlaysWithGameLocation(const std::string& location) override {
        OverlayManager::checkOverlaysWithGameLocation(location);
    }
    void onActivate() override { OverlayManager::onActivate(); }
};

}  // namespace

void OverlayManager::setHost(OverlayHost host) { settings().host = std::move(host); }
const OverlayHost& OverlayManager::host() { return settings().host; }

void OverlayManager::setAppOpener(std::function<void(const std::string&)> opener) {
    settings().appOpener = std::move(opener);
}

void OverlayManager::setRewardedAttemptRunning(std::function<bool()> running) {
    settings().rewardedAttemptRunning = std::move(running);
}

// The entry gives the vertical alignment first, while setAlign takes the horizontal one first.
// "promo,top,right" becomes setAlign("right", "top"), "promo,top" becomes setAlign("none", "top"),
// and "promo" alone makes no setAlign call, which leaves the placing to the document.
void OverlayManager::registerOverlay(const std::string& oName) {
    Registry& r = registry();
    textDebug("registering overlay:" + oName);
    const std::vector<std::string> pieces = ActionManager::splitFields(oName);
    auto overlay = std::make_unique<XMLOverlay>(pieces.empty() ? std::string() : pieces.front(), settings().host);
    // The reference stays good after the move below: the vector takes over the pointer, and the
    // overlay itself stays where it is on the heap.
    XMLOverlay& added = *overlay;
    r.overlays.push_back(std::move(overlay));
    // A vertical alignment alone leaves no horizontal one: the left edge,
    // whatever the document's alignX.
    if (pieces.size() >= 2) added.setAlign(pieces.size() >= 3 ? pieces[2] : "none", pieces[1]);
}

void OverlayManager::checkOverlaysWithGameLocation(const std::string& gameLocation) {
    Registry& r = registry();
    textDebug("Check overlay with location of:" + gameLocation);
    // An overlay's menu may dispatch actions while it shows; the list only
    // grows, so indices stay valid even if one registers another.
    for (std::size_t i = 0; i < r.overlays.size(); ++i) r.overlays[i]->checkOverlay(gameLocation);
}

void OverlayManager::onActivate() {}

void OverlayManager::setVar(const std::string& name, const std::string& value) {
    IDeviceSharedObject* dso = settings().host.dso;
    if (!dso) {
        textDebug("setVar " + name + " not stored: no device shared object");
        return;
    }
    // The flush follows each store, so a value is not left waiting for a later write.
    dso->setValue(name, value);
    dso->flush();
}

void OverlayManager::openApp(const std::string& packageId) {
    textDebug("Opening app:" + packageId);
    if (settings().appOpener) {
        settings().appOpener(packageId);
        return;
    }
    // The local shared_ptr keeps the controller alive through the call, even if the global one is
    // replaced meanwhile.
    const std::shared_ptr<AppController> controller = KTGameWrapper::appController;
    if (controller && controller->gameWrapper) controller->gameWrapper->onOpenAppPurchasePage(packageId);
}

void OverlayManager::closeOverlay(const std::string& overlayName) {
    // The loop does not stop at the first match, because the same name may have been registered
    // more than once. closedByUser is set before close(), so it already holds while the overlay
    // closes.
    for (const auto& o : registry().overlays) {
        if (o->overlayName != overlayName) continue;
        o->closedByUser = true;
        o->close();
    }
}

void OverlayManager::simulateRewardedVideoSuccess() {
    if (IRewardAdManager* manager = runningAttempt("rewardedVideoSuccess")) manager->videoSuccess();
}

void OverlayManager::simulateRewardedVideoFail() {
    if (IRewardAdManager* manager = runningAttempt("rewardedVideoFail")) manager->videoFail();
}

bool OverlayManager::exists() { return registrySlot() != nullptr; }

const std::vector<std::unique_ptr<XMLOverlay>>& OverlayManager::overlays() {
    // Stands in while there is no registry, so callers get a valid empty list and asking creates
    // nothing.
    static const std::vector<std::unique_ptr<XMLOverlay>> none;
    return registrySlot() ? registrySlot()->overlays : none;
}

std::shared_ptr<IOverlayRegistry> OverlayManager::hostSeam() { return std::make_shared<HostSeam>(); }

void OverlayManager::reset() {
    if (std::unique_ptr<Registry>& r = registrySlot()) {
        // The verbs go first, since their names and handlers live in the registry that is released
        // next.
        for (const Verb& v : r->verbs) ActionManager::unregisterAction(v.name, v.handler);
        r.reset();
    }
    settings() = Settings{};
}

}  // namespace wr
