#pragma once
// The window that sells the first locked level for coins: it names the
// level, shows its thumbnail and the balance, and opens the level when the
// player can pay. Opened from the level select (tap on the level with the
// coin badge) and from the result overlay ("Next Level" on a locked level).
//
// A successful purchase takes the window away at once; too few coins turn
// it into a notice with only "Close". onClosed runs once when the window
// goes, whatever the outcome, also when its parent leaves the display tree.

#include "hidden_objects/overlays/Overlay.hpp"

#include <functional>
#include <string>

namespace rt {
class Image;
}

namespace ho {

class Label;
class MenuButton;

class TokensUnlock final : public Overlay {
public:
    static constexpr const char* TITLE = "UNLOCK LEVEL?";
    static constexpr const char* BALANCE_TEXT = "Available coins:";
    static constexpr const char* UNLOCK_LABEL = "Unlock";
    static constexpr const char* CANCEL_LABEL = "Cancel";
    static constexpr const char* CLOSE_LABEL = "Close";
    static constexpr const char* NOT_ENOUGH_TEXT = "You don't have enough coins to unlock this level!";
    static constexpr const char* EARN_MORE_TEXT = "Earn more coins by playing more levels!";
    static constexpr const char* UNLOCK_BUTTON_NAME = "unlck_btn";
    static constexpr const char* CLOSE_BUTTON_NAME = "close_btn";

    explicit TokensUnlock(std::function<void()> onClosed = {});
    ~TokensUnlock() override;
    std::string qualifiedClassName() const override { return "hidden_objects.overlays.TokensUnlock"; }

    // "Unlock level <n> for 50 coins?", n counted from 1.
    static std::string offerText(int levelIndex);

    // The 0-based index of the level on offer.
    int levelOnOffer() const { return m_level; }
    bool notEnoughCoins() const { return m_notEnough; }
    rt::Image* thumbnail() const { return m_thumbnail; }

protected:
    void close() override;
    void cleanUp() override;

private:
    void onUnlockTapped();
    void showNotEnough();

    std::function<void()> m_onClosed;
    int m_level = 0;
    int m_buttonHeight = 0;
    int m_buttonGap = 0;
    rt::Image* m_thumbnail = nullptr;
    bool m_notEnough = false;
    bool m_purchased = false;
    bool m_closing = false;
};

}  // namespace ho
