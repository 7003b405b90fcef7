#pragma once
// The slot machine's three reels with their midline, shading and clipping,
// and the timeline of one spin: the reels start 350 ms after the tap, turn
// with a 20 ms ticker, and stop one after the other 1000, 600 and 1200 ms
// apart; then the result callback gets the three symbols on the midline.
//
// Only one delayed step is pending at any moment, and each step schedules
// the next, so cancelling it (destroy) ends the sequence. The steps and the
// ticker are owned here: destroying the reel set cancels them and silences
// the reel sound, whatever way its page goes.

#include "hidden_objects/ui/slots/Wheel.hpp"
#include "runtime/Clock.hpp"
#include "runtime/DisplayObjectContainer.hpp"

#include <functional>
#include <string>
#include <vector>

namespace ho {

class Wheels final : public rt::Sprite {
public:
    using SpinFinished = std::function<void(const std::string&, const std::string&, const std::string&)>;

    static constexpr double START_DELAY_MS = 350;
    static constexpr double FIRST_STOP_MS = 1000;
    static constexpr double stopingInterval = 600;
    static constexpr double TICK_MS = 20;
    static constexpr std::uint32_t MIDLINE_COLOR = 0xD4D4D4;
    static constexpr std::uint32_t SHADE_COLOR = 0x333333;

    Wheels(std::vector<std::string> slotsNames, int wid, int hei, SpinFinished onSpinFinished);
    ~Wheels() override;
    std::string qualifiedClassName() const override { return "hidden_objects.ui.slots.Wheels"; }

    // Starts one spin (ignored while one runs).
    void startWheels();
    // The stop sequence; the spin runs it by itself.
    void stopWheels();
    // Stops everything: the pending step, the ticker and the reel sound.
    void destroy();
    // The midline bar over the reels.
    void drawMidpoint();

    int wid;
    int hei;
    Wheel* wheel1 = nullptr;
    Wheel* wheel2 = nullptr;
    Wheel* wheel3 = nullptr;

    int midPoint() const { return m_midPoint; }
    int cellSize() const { return m_cellSize; }
    int gap() const { return m_gap; }
    bool spinning() const { return m_spinning; }
    bool tickerRunning() const { return m_ticker.isPending(); }
    bool stepPending() const { return m_step.isPending(); }

private:
    void startReels();
    void tick();
    void schedule(double ms, std::function<void()> step);
    void addShading();

    SpinFinished m_onSpinFinished;
    int m_midPoint = 0;
    int m_cellSize = 0;
    int m_gap = 0;
    bool m_spinning = false;
    bool m_soundStarted = false;
    rt::ScopedTimer m_ticker;
    rt::ScopedTimer m_step;
};

}  // namespace ho
