#pragma once
// The wrapper's own rewarded-video service. The game first asks whether a
// video of a kind is available: the manager walks its fixed priority list
// of network names over the registered adapters (registration order within
// a name), holds the first adapter that is ready and answers. A request then
// lets the player opt in (the game's own opt-in function, the manager's
// opt-in screen, or the network's own screen), has the held adapter play its
// video and tells the game "rewardVideoComplete" or "rewardVideoFail",
// followed by the manager's success or failure screen for up to ten seconds.
// While one of its screens is up the game's touch input is switched off.
//
// One attempt at a time, ending exactly once: outcomes from adapters (and
// from the test overlay's verbs) count only while a video is running, so a
// late or repeated report can neither grant a reward nor give the game a
// second outcome for the same attempt. A request that cannot go anywhere
// (no adapter held, no opt-in screen to show) fails at once instead of
// waiting for ever.

#include "wrapper/ads/IRewardAdManager.hpp"
#include "wrapper/platform/HttpClient.hpp"

#include "runtime/Clock.hpp"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rt {
class DisplayObjectContainer;
class Stage;
class TextField;
}  // namespace rt

namespace wr {

class ScreenClip;

// What the manager needs from the wrapper around it. Unset functions take
// the wrapper's own: the controller's game host, KTGameWrapper's GPU-engine
// root, KTGameWrapper::ORIENTATION and FileStorage over installDir.
struct RewardAdManagerEnv {
    rt::Clock* clock = nullptr;
    // The wrapper's display stage; null shows no screen.
    rt::Stage* stage = nullptr;
    // The packaged wrapper data (the screen documents and their pictures).
    std::filesystem::path screenDir;
    // "landscape" picks the "-l" screens, anything else the "-p" ones.
    std::optional<std::string> orientation;
    std::function<void(const std::string&)> notifyGame;
    // false blocks the game's touch input, true restores it.
    std::function<void(bool)> setGameInput;
    // Ask the game-data host for its rewarded order at construction.
    bool requestOrder = true;
};

class RewardAdManager final : public IRewardAdManager {
public:
    explicit RewardAdManager(RewardAdManagerEnv env);
    ~RewardAdManager() override;
    RewardAdManager(const RewardAdManager&) = delete;
    RewardAdManager& operator=(const RewardAdManager&) = delete;

    static constexpr double kResultScreenMs = 10000;
    static constexpr float kDesignLong = 1024, kDesignShort = 600;
    static constexpr const char* OPT_IN_SCREEN = "brandOptIn";
    static constexpr const char* SUCCESS_SCREEN = "rewardSuccess";
    static constexpr const char* FAILURE_SCREEN = "rewardFailure";
    static constexpr const char* SCREEN_EXTENSION = ".xml";
    // Without an order from the server this is the order it stands for.
    static std::vector<std::string> defaultServerOrder();

    bool isRewardedVideoAvailable(const std::string& videoType, const std::string& videoTitle,
                                  const std::string& bonusOffer, const std::string& bonusConfirmation) override;
    bool isRewardedVideoAvailableFiltered(const std::string& videoType, const dararevir::Value& filterName) override;
    void pause() override;
    void resume() override;
    void requestRewardedVideo() override;
    void requestRewardedVideoFiltered(const std::string& videoType, const dararevir::Value& filterName) override;
    void supplyRewardUI(const dararevir::Value& showFunction) override;
    void listenForCurrencyEvent(const dararevir::Value& cFunction) override;
    void customOptIn(bool optIn) override;
    void customOptInFiltered(bool optIn, const dararevir::Value& filterName) override;
    void includeAdProvider(AdNetworkBase* adProvider) override;
    void videoSuccess() override;
    void videoFail() override;
    void showCurrencyOffer() override;
    void changeMediabrixZone(const std::string& placement, const std::string& rewardTitle,
                             const std::string& rewardText, bool useCustomUI, const std::string& zone) override;

    // A network that shows its own screens and tells the game its outcome
    // itself sends that message through here, so it too ends the attempt
    // exactly once. Answers whether the message went to the game.
    bool passOwnScreenOutcome(const std::string& message);

    // The buttons' handlers (also reachable for the desktop test console).
    void userOptIn();
    void userCancel();
    void closeConfirmation();
    void closeFailure();

    enum class State { Idle, Offered, OptInShown, GameOptIn, VideoRunning };
    State state() const;
    bool attemptRunning() const { return m_attempt != Attempt::None; }

    const std::vector<std::string>& rewardedAdPriorityList() const { return m_priority; }
    const std::vector<AdNetworkBase*>& adProviders() const { return m_providers; }
    AdNetworkBase* rewardedVideoProvider() const { return m_held; }
    const std::string& videoType() const { return m_videoType; }
    const std::string& videoTitle() const { return m_videoTitle; }
    const std::string& bonusOffer() const { return m_bonusOffer; }
    const std::string& bonusConfirmation() const { return m_bonusConfirmation; }
    // The order the server sent (its default when the reply did not parse);
    // empty until a reply arrived. It is kept for reporting: the choice
    // walks the fixed priority list.
    const std::vector<std::string>& serverOrder() const { return m_serverOrder; }
    // Names of the server's order past this many are dropped.
    static constexpr std::size_t kMaxServerOrderNames = 64;

    ScreenClip* optInOverlay() const { return m_optIn.ptr; }
    ScreenClip* rewardSuccessOverlay() const { return m_success.ptr; }
    ScreenClip* rewardFailureOverlay() const { return m_failure.ptr; }
    bool onStage(const ScreenClip* screen) const;

private:
    struct Screen {
        std::unique_ptr<ScreenClip> owned;  // while off the stage
        ScreenClip* ptr = nullptr;          // null: absent
    };
    enum class Attempt { None, OptIn, GameOptIn, Video };

    void loadOverlays();
    void loadScreen(Screen& screen, const std::string& baseName);
    void parseChildren(rt::DisplayObjectContainer& container);
    void sizeOverlay(ScreenClip& screen);
    void show(Screen& screen);
    bool remove(Screen& screen);
    void applyTextDefaults();
    AdNetworkBase* getRewardedVideoProvider();
    void showRewardVideo();
    void endAttempt(bool success);
    void showResult(bool success);
    void closeFromTimer();
    void stopInput();
    void resumeInput();
    void sendGame(const std::string& message);
    void requestOrder();
    std::string network() const;

    RewardAdManagerEnv m_env;
    std::vector<std::string> m_priority;
    std::vector<AdNetworkBase*> m_providers;
    AdNetworkBase* m_held = nullptr;
    // The adapter of the running attempt (for its analytics names).
    std::string m_attemptNetwork;
    Attempt m_attempt = Attempt::None;
    std::string m_videoType;
    std::string m_videoTitle = "initial";
    std::string m_bonusOffer = "initial";
    std::string m_bonusConfirmation = "initial";
    dararevir::Value m_showOptInFunction;
    Screen m_optIn, m_success, m_failure;
    rt::TextField* m_titleTextField = nullptr;
    rt::TextField* m_rewardTextField = nullptr;
    rt::TextField* m_finalRewardText = nullptr;
    std::vector<std::string> m_serverOrder;
    HttpRequestId m_orderRequest = 0;
    std::shared_ptr<const int> m_life = std::make_shared<const int>(0);
};

}  // namespace wr
