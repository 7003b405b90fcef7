#pragma once
// The bridge's event: a plain runtime event under the bridge's type names.
// The bridge dispatches every one of them with bubbles and cancelable false
// and without data.

#include "runtime/Event.hpp"

#include <memory>
#include <string>

namespace dararevir {

class KTGameEvent final : public rt::Event {
public:
    // Both sides are ready; the game starts on it.
    static constexpr const char* CONTAINER_READY = "ktwContainerReady";
    static constexpr const char* GAME_PAUSING = "ktwGamePausing";
    static constexpr const char* GAME_RESUMED = "ktwGameResumed";
    static constexpr const char* GAME_QUITTING = "ktwGameQuitting";
    static constexpr const char* MORE_GAMES_SHOWING = "ktwMoreGamesShowing";
    static constexpr const char* MORE_GAMES_DISMISSED = "ktwMoreGamesDismissed";
    // Arrives as the message "ktSetPlatform"; `platform` is already updated.
    static constexpr const char* SETTING_PLATFORM = "ktwSetPlatform";
    // The back key, sent instead of the host's own action while the game
    // handles it.
    static constexpr const char* USER_PRESSED_BACK_BUTTON = "ktUserPressedBackButton";
    static constexpr const char* PROFILE_CHANGED = "ktProfileChanged";
    static constexpr const char* REWARD_VIDEO_COMPLETE = "rewardVideoComplete";
    static constexpr const char* REWARD_VIDEO_FAIL = "rewardVideoFail";
    // Types that exist, but messages of these types never reach the game.
    static constexpr const char* SCORE_SUBMIT_SUCCESS = "ktScoreSubmitSuccess";
    static constexpr const char* SCORE_SUBMIT_FAILED = "ktScoreSubmitFailed";

    explicit KTGameEvent(std::string type, bool bubbles = false, bool cancelable = false)
        : rt::Event(std::move(type), bubbles), m_cancelable(cancelable) {}

    bool cancelable() const { return m_cancelable; }

    std::unique_ptr<KTGameEvent> clone() const {
        return std::make_unique<KTGameEvent>(type(), bubbles(), m_cancelable);
    }

    // 1 capturing (never here), 2 at the target, 3 bubbling.
    int eventPhase() const { return currentTarget() != nullptr && currentTarget() != target() ? 3 : 2; }

    std::string toString() const {
        return "[KTGameEvent type=\"" + type() + "\" bubbles=" + (bubbles() ? "true" : "false") +
               " cancelable=" + (m_cancelable ? "true" : "false") +
               " eventPhase=" + std::to_string(eventPhase()) + "]";
    }

private:
    bool m_cancelable = false;
};

}  // namespace dararevir
