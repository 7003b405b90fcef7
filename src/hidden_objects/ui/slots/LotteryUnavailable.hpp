#pragma once
// The notice that no spins are left, with the time until the next set of
// three (computed once, when it opens). Opened over the slot machine, over
// the main menu while the daily reward is not due, and by the preview page.

#include "hidden_objects/overlays/Overlay.hpp"

#include <optional>
#include <string>

namespace ho {

class LotteryUnavailable final : public Overlay {
public:
    static constexpr const char* TITLE = "You have no spins to play!";
    static constexpr const char* AWARDED_TEXT = "Three free spins awarded in:";

    LotteryUnavailable();
    ~LotteryUnavailable() override;
    std::string qualifiedClassName() const override { return "hidden_objects.ui.slots.LotteryUnavailable"; }

    // "<h> hour(s) and <m> minute(s)" until `targetMs` (no target: now). The
    // plural only above 1; a target already passed reads as 0 hour and 0
    // minute, never as a negative time.
    static std::string countdownText(std::optional<double> targetMs, double nowMs);

    const std::string& shownCountdown() const { return m_countdown; }
    bool closing() const { return m_closing; }

    // The close glyph's and the back key's action.
    void close() override;

protected:
    void cleanUp() override;

private:
    std::string m_countdown;
    bool m_closing = false;
};

}  // namespace ho
