#pragma once
// The coins-status window: the balance as a coin badge and how coins are
// earned and spent. Opened by the coins button of the menu pages, by the
// slot machine, and over the first coin-economy result (moved down then, so
// that the result's lines stay readable above it). Opening it counts the
// coins help as seen.

#include "hidden_objects/overlays/Overlay.hpp"

namespace rt {
class Image;
}

namespace ho {

class TokensOverlay final : public Overlay {
public:
    static constexpr const char* TITLE = "COINS STATUS";
    static constexpr const char* BALANCE_TEXT = "Your coins:";
    static constexpr const char* EARN_TEXT = "Earn coins by playing levels!";
    static constexpr const char* SPEND_TEXT = "Use coins to unlock new levels!";

    explicit TokensOverlay(bool moveDown = false);
    ~TokensOverlay() override;
    std::string qualifiedClassName() const override { return "hidden_objects.overlays.TokensOverlay"; }

    bool movedDown() const { return m_moveDown; }
    rt::Image* badge() const { return m_badge; }

protected:
    void close() override;
    void cleanUp() override;

private:
    bool m_moveDown;
    bool m_closing = false;
    rt::Image* m_badge = nullptr;
};

}  // namespace ho
