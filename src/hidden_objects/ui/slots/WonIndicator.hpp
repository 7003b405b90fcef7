#pragma once
// The banner over the reels that announces a spin's prize: "You won!" above
// the prize written between two asterisks, drawn once into one texture.
// Three of a kind blink (five fades of 0.7 s, ending invisible); any other
// prize waits 1 s and fades out over 2 s. Either way the banner then takes
// itself off the reel set.

#include "runtime/DisplayObjectContainer.hpp"
#include "runtime/Texture.hpp"

#include <string>

namespace rt {
class Image;
}

namespace ho {

class Wheels;

class WonIndicator final : public rt::Sprite {
public:
    static constexpr const char* TITLE = "You won!";
    static constexpr std::uint32_t TEXT_COLOR = 0xF26E23;
    static constexpr std::uint32_t GLOW_COLOR = 0xFEDF39;
    static constexpr double BLINK_SECONDS = 0.7;
    static constexpr int BLINK_RUNS = 5;
    static constexpr double FADE_DELAY = 1.0;
    static constexpr double FADE_SECONDS = 2.0;

    // Sized for the reel set; call show() to put it up.
    WonIndicator(const Wheels& container, int value, bool isTripleWin = false);
    ~WonIndicator() override;
    std::string qualifiedClassName() const override { return "hidden_objects.ui.slots.WonIndicator"; }

    // Builds a banner, adds it on top of `container` and starts its animation.
    static WonIndicator* show(Wheels& container, int value, bool isTripleWin = false);

    // The prize line, "*" + value + "*".
    static std::string prizeText(int value);

    int value() const { return m_value; }
    bool isTripleWin() const { return m_triple; }
    const rt::TexturePtr& texture() const { return m_texture; }

private:
    void animate();

    int m_value;
    bool m_triple;
    int m_wid;
    int m_hei;
    rt::TexturePtr m_texture;
};

}  // namespace ho
