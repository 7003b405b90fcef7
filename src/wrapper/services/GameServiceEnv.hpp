#pragma once
// What a game-service provider reaches beyond its own service: the stage its
// main-menu button goes on, the loop's timers, the folder of the packaged
// pictures, the hosted game (for its container messages) and the
// full-screen advert manager. The start-up fills it; tests give their own.

#include <filesystem>
#include <functional>
#include <string>

namespace rt {
class Clock;
class Stage;
}  // namespace rt

namespace wr {

class IInterstitialAdManager;

struct GameServiceEnv {
    rt::Stage* stage = nullptr;
    rt::Clock* clock = nullptr;
    // The install's wrapper folder, where the buttons' pictures lie.
    std::filesystem::path pictureDir;
    // A container message for the hosted game (nothing while none is bound).
    std::function<void(const std::string& message)> notifyGame;
    // The run's full-screen advert manager; empty or null: none.
    std::function<IInterstitialAdManager*()> interstitials;
};

}  // namespace wr
