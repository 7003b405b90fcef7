#pragma once
// The start-up's rewarded-video half: the own reward manager and the
// rewarded-video adapters (MediaBrix, AdColony, HyprMX, Supersonic, the
// test adapter, Vungle, AppLovin), made for the desktop build's start-up
// services. The adapters live for the whole run.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace rt {
class Application;
}

namespace wr {

class IRewardAdManager;

// The own mediation's reward manager on the application's stage and clock,
// its screens read from `wrapperDataDir`.
std::shared_ptr<IRewardAdManager> createRewardAdManager(rt::Application& app,
                                                        const std::filesystem::path& wrapperDataDir);

// Makes the adapter of a setting key when the key is one of the rewarded
// networks ("mbr" includes its init step) and answers true; false for any
// other key. Throws what the adapter's construction throws.
// `showOverlays` shows the overlays of a game location and answers whether
// one showed (empty: the overlay registry is not part of this build).
bool createRewardAdapter(const std::string& key, rt::Application& app,
                         std::function<bool(const std::string&)> showOverlays = {});

// Drops the adapters made so far (tests).
void resetRewardAdapters();

}  // namespace wr
