#pragma once
// The "Hint!" button of the object panel. After each use it stays inert for
// a cool-down shown by a faint bar that fills the button from the left; the
// cool-down is counted in ticks of a 25 ms timer (199 of them), not in
// elapsed time. The panel switches it off for good when the hints run out.
// In practice mode every tap gives a hint at once, with no cool-down.

#include "hidden_objects/ui/SimpleButton.hpp"

#include <functional>
#include <memory>
#include <string>

namespace rt {
class Quad;
class Timer;
}  // namespace rt

namespace ho {

class HintButton final : public SimpleButton {
public:
    static constexpr int kMargin = 2;
    static constexpr double kScaleIncrement = 0.005;
    static constexpr double kRestScale = 0.01;
    static constexpr double kTickMs = 25;

    HintButton(int wid, int hei, std::string label, double fontsize, std::function<void()> onSelected,
               bool hintsButtonEnabled, bool trainingMode = false);
    ~HintButton() override;
    std::string qualifiedClassName() const override { return "hidden_objects::ui::HintButton"; }

    // Switches the button off for the rest of its life.
    void disable();

    // State, for the panel and for tests.
    bool coolingDown() const { return m_coolingDown; }
    bool disabledForGood() const { return m_disabled; }
    bool trainingMode() const { return m_trainingMode; }
    // The highlight's horizontal fill (0.01 at rest, about 1 when full).
    double highlightScale() const { return m_highlightScale; }
    const rt::Quad* highlight() const { return m_highlight; }
    const rt::Timer* timer() const { return m_timer.get(); }

protected:
    void init() override;
    void onButtonTriggered(rt::Event& event) override;

private:
    void startCooldown();
    void onTick();
    void stopTimer();

    bool m_hintsEnabled;
    bool m_trainingMode;
    rt::Quad* m_highlight = nullptr;
    std::unique_ptr<rt::Timer> m_timer;
    rt::ListenerId m_tickListener = 0;
    // Kept in double precision: the number of ticks a cool-down takes
    // depends on how the increments add up.
    double m_highlightScale = kRestScale;
    bool m_coolingDown = false;
    bool m_disabled = false;
};

}  // namespace ho
