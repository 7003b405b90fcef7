#pragma once
// The announcement of the bonus round, shown when the ninth object of a timed
// level is found. Its one button hands over to the level screen, which
// removes the window and starts the waves.

#include "hidden_objects/overlays/Overlay.hpp"

#include <functional>

namespace ho {

class MenuButton;

class BonusModeOverlay final : public Overlay {
public:
    static constexpr const char* TITLE = "BONUS MODE!";
    static constexpr const char* TEXT = "Items are worth more points.\nTime runs faster so hurry up!";
    static constexpr const char* CONTINUE_LABEL = "Continue";

    explicit BonusModeOverlay(std::function<void()> onLoadStartBonusRound);
    ~BonusModeOverlay() override;
    std::string qualifiedClassName() const override { return "hidden_objects.overlays.BonusModeOverlay"; }

    MenuButton* continueButton() const { return m_continue; }

protected:
    void cleanUp() override;

private:
    void onContinue();

    MenuButton* m_continue = nullptr;
    bool m_continued = false;
};

}  // namespace ho
