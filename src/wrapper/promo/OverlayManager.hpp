#pragma once
// The entry point of the promotion overlays: one registry for the process,
// made at its first use (the first registration or the first location) and
// kept for the run. The start-up registers the overlays the build names
// (the setting "ovr"); from then on every part of the wrapper that has
// something to show reports a location (a game state or one of a few wrapper
// events), which the registry passes unchanged to every overlay in
// registration order. Each overlay decides from its document whether it
// shows there (XMLOverlay).
//
// Registration entry: the overlay's name, or the name, the vertical and the
// horizontal alignment separated by ","; pieces after the third are
// ignored. A vertical alignment without a horizontal one places the overlay
// at the left edge whatever its document says.
//
// The registry owns the verbs that reach beyond the overlays, registered
// with the action dispatcher when it is made:
//   "setVar,name,value"        stores the text in the device shared object, flushes
//   "openApp,packageId"        the game host opens the app's store page
//   "closeOverlay,name" and "close,name"
//                              every overlay of that name is closed by the user
//   "rewardedVideoSuccess", "rewardedVideoFail"
//                              end the running rewarded attempt (the test overlay's
//                              buttons); outside a running attempt they are
//                              ignored, so no overlay can hand out a reward
//                              nobody watched for.

#include "wrapper/promo/XMLOverlay.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace wr {

class IOverlayRegistry;

class OverlayManager final {
public:
    OverlayManager() = delete;

    // The wrapper around the overlays (stage, device shared object,
    // orientation, stage mode); overlays registered later are made with it,
    // "setVar" stores into its device shared object.
    static void setHost(OverlayHost host);
    static const OverlayHost& host();

    // Opens an app's store page. Unset: the game host of the wrapper's
    // controller (KTGameWrapper::appController).
    static void setAppOpener(std::function<void(const std::string& packageId)> opener);

    // Whether a rewarded attempt has a video running now: the rewarded-video
    // mediation answers it. Unset, no attempt ever runs. While one runs,
    // the two reward verbs report to KTGameWrapper::rewardAdManager.
    static void setRewardedAttemptRunning(std::function<bool()> running);

    static void registerOverlay(const std::string& oName);
    static void checkOverlaysWithGameLocation(const std::string& gameLocation);
    // The application came back; nothing to do for the overlays.
    static void onActivate();

    // The verbs' handlers.
    static void setVar(const std::string& name, const std::string& value);
    static void openApp(const std::string& packageId);
    static void closeOverlay(const std::string& overlayName);
    static void simulateRewardedVideoSuccess();
    static void simulateRewardedVideoFail();

    // The registry exists; its overlays in registration order.
    static bool exists();
    static const std::vector<std::unique_ptr<XMLOverlay>>& overlays();

    // The registry as the game host and the controller reach it.
    static std::shared_ptr<IOverlayRegistry> hostSeam();

    // Forgets the registry, its overlays, its verbs and every setting above
    // (the end of a run, tests).
    static void reset();
};

}  // namespace wr
