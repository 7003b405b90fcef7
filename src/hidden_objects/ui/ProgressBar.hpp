#pragma once
// A horizontal bar that fills from the left: the loading bar of every
// loading screen and, with alarms on, the level's countdown bar, which turns
// orange and pulses below 40% and red with a ticking sound below 20%.

#include "runtime/DisplayObjectContainer.hpp"
#include "runtime/Texture.hpp"

#include <cstdint>

namespace rt {
class Image;
class Quad;
}  // namespace rt

namespace ho {

class ProgressBar final : public rt::Sprite {
public:
    static constexpr std::uint32_t ORANGE = 0xFF8000;
    static constexpr std::uint32_t RED = 0xEE3F04;

    ProgressBar(int width, int height, bool roundedCorners = true, bool useGradient = true, bool usePadding = true,
                std::uint32_t bgColor = 0, double bgAlpha = 0.6, std::uint32_t barCol = 0xEEEEEE,
                std::uint32_t gradColor = 0xAAAAAA);
    ~ProgressBar() override;
    // Drops the pictures bars of one size and colour share for the run.
    static void disposeSharedPictures();
    std::string qualifiedClassName() const override { return "hidden_objects::ui::ProgressBar"; }

    double ratio() const;
    void setRatio(double value);

    void useAlarms();
    void clearAlarms();
    void resetForBonusRound();
    void stopCountdown();
    void resumeCountdown();

    bool orangeAlertStarted() const { return m_orange; }
    bool redAlertStarted() const { return m_red; }
    std::uint32_t barColor() const;
    const rt::Image* alarmOverlay() const { return m_overlay; }

private:
    void checkAlarms(double ratio);
    void startPulse();
    void stopPulse();

    rt::Quad* m_bar = nullptr;              // the plain bar, when it is one
    rt::DisplayObject* m_barObject = nullptr;  // the bar, plain or gradient
    rt::Image* m_overlay = nullptr;
    rt::TexturePtr m_bgTexture;
    double m_padding = 0;
    std::uint32_t m_barColor;
    bool m_alarms = false;
    bool m_orange = false;
    bool m_red = false;
    std::uint32_t m_pulseTween = 0;
};

}  // namespace ho
