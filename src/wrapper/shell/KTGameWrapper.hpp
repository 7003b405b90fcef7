#pragma once
// The wrapper's root display object. It runs the start-up in its fixed
// order, holds the process-wide objects the rest of the wrapper reaches
// directly (store context, controller, the two ad managers) and is the sink
// of the wrapper's debug text.

#include "runtime/DisplayObjectContainer.hpp"
#include "runtime/Geometry.hpp"

#include <memory>
#include <string>

namespace wr {

class AppContext;
class AppController;
class IInterstitialAdManager;
class IRewardAdManager;

class KTGameWrapper final : public rt::Sprite {
public:
    KTGameWrapper();
    ~KTGameWrapper() override;

    std::string qualifiedClassName() const override { return "wr::KTGameWrapper"; }

    // The debug sink of all wrapper code.
    void textDebug(const std::string& t);

    // Process-wide objects, set during start-up (see the start-up code for
    // when each becomes valid).
    static KTGameWrapper* instance;
    static std::unique_ptr<AppContext> ctx;
    static std::shared_ptr<AppController> appController;
    static std::shared_ptr<IInterstitialAdManager> interstitialAdManager;
    static std::shared_ptr<IRewardAdManager> rewardAdManager;
    static std::string ORIENTATION;        // "unknown", "landscape" or "portrait"
    static rt::Rectangle originalScreenRect;  // the authored stage size
    static std::string renderMode;         // "cpu" until the delayed start-up

    bool useRateBox = false;
    bool showGameStartAd = false;
    bool show3rdPartyWithInternal = false;
    bool useExactScale = false;
    std::string initialOrientation;
    bool usesGpuEngine = false;
    // The game's GPU engine entry, taken from the loaded game by the game host.
    rt::DisplayObject* gpuEngineRoot = nullptr;
};

}  // namespace wr
