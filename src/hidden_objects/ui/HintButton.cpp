/*
 * Runs the button's action on a press, then locks the button while a translucent bar widens across
 * it. The action comes first; startCooldown() then stops the listening and starts the timer, whose
 * ticks widen the bar until it is full and the button listens again. disable() ends that cycle at
 * any point, and training mode never enters it.
 */
#include "hidden_objects/ui/HintButton.hpp"

#include "hidden_objects/Engine.hpp"
#include "hidden_objects/ui/SoundManager.hpp"
#include "runtime/Clock.hpp"
#include "runtime/Quad.hpp"

#include <algorithm>

namespace ho {

HintButton::HintButton(int wid, int hei, std::string label, double fontsize, std::function<void()> onSelected,
                       bool hintsButtonEnabled, bool trainingMode)
    : SimpleButton(wid, hei, std::move(label), fontsize, std::move(onSelected), DeferInit{}),
      m_hintsEnabled(hintsButtonEnabled),
      m_trainingMode(trainingMode) {
    // The flags above are what init() reads, so it runs only now.
    init();
}

HintButton::~HintButton() { stopTimer(); }

void HintButton::init() {
    SimpleButton::init();
    // Training ignores m_hintsEnabled and leaves m_highlight and m_timer null, hence the null
    // tests in the methods below.
    if (m_trainingMode) {
        _enabled = true;
        return;
    }
    const float w = static_cast<float>(std::max(0, wid - 2 * kMargin));
    const float h = static_cast<float>(std::max(0, hei - 2 * kMargin));
    auto bar = std::make_unique<rt::Quad>(w, h, 0xFFFFFF);
    bar->setPosition(kMargin, kMargin);
    bar->setAlpha(0.1f);
    bar->setBlendMode(rt::BlendMode::Add);
    bar->setScaleX(static_cast<float>(kRestScale));
    bar->setVisible(false);
    // The bar lies over the control and must not take its taps.
    bar->setTouchable(false);
    m_highlight = add(std::move(bar));

    m_timer = std::make_unique<rt::Timer>(Engine::timers(), kTickMs, 0);

    _enabled = m_hintsEnabled;
    if (!_enabled) {
        m_disabled = true;
        if (btn) btn->setUpSkin(downTexture);
    }

    addEventListener(rt::EventType::REMOVED_FROM_STAGE, [this](rt::Event& e) {
        if (e.target() == this) stopTimer();
    });
}

void HintButton::onButtonTriggered(rt::Event&) {
    if (!_enabled) return;
    // The action may destroy this button, so the token is taken beforehand and tested before any
    // member is read again.
    const rt::LifeToken life = lifeToken();
    if (sound_mgr)
        sound_mgr->playClick();
    else
        SoundManager::getInstance().playClick();
    if (onSelected) onSelected();
    if (life.expired() || m_trainingMode) return;
    // The hint action may have used the last hint and disabled the button.
    if (_enabled) startCooldown();
}

// _enabled stays true during a cooldown; only the listening is dropped, which keeps a pause
// distinct from disable().
void HintButton::startCooldown() {
    if (!m_timer || m_coolingDown) return;
    m_coolingDown = true;
    stopListening();
    if (btn) btn->setUpSkin(downTexture);
    m_highlightScale = kRestScale;
    if (m_highlight) {
        m_highlight->setScaleX(static_cast<float>(m_highlightScale));
        m_highlight->setVisible(true);
    }
    // An id of 0 means no listener is attached, so repeated cooldowns never stack a second one.
    if (m_tickListener == 0) {
        m_tickListener = m_timer->addEventListener(rt::TimerEventType::TIMER, [this](rt::Event&) { onTick(); });
    }
    m_timer->start();
}

void HintButton::onTick() {
    // The scale is tested before it grows: the tick that brings it to 1 only draws the full bar,
    // and the next one ends the cooldown.
    if (m_highlightScale < 1) {
        m_highlightScale += kScaleIncrement;
        if (m_highlight) m_highlight->setScaleX(static_cast<float>(m_highlightScale));
        return;
    }
    // Full: the button is ready again.
    m_coolingDown = false;
    listen();
    if (btn) btn->setUpSkin(upTexture);
    m_highlightScale = kRestScale;
    if (m_highlight) {
        m_highlight->setVisible(false);
        m_highlight->setScaleX(static_cast<float>(kRestScale));
    }
    stopTimer();
}

void HintButton::stopTimer() {
    if (!m_timer) return;
    m_timer->stop();
    if (m_tickListener != 0) m_timer->removeEventListener(m_tickListener);
    m_tickListener = 0;
}

// Stopping the timer matters in mid-cooldown: a further tick could reach listen() and revive the
// button. Called from within the action, clearing _enabled also keeps onButtonTriggered() from
// starting a cooldown.
void HintButton::disable() {
    _enabled = false;
    m_disabled = true;
    m_coolingDown = false;
    stopListening();
    if (btn) btn->setUpSkin(downTexture);
    stopTimer();
    if (m_highlight) m_highlight->setVisible(false);
}

}  // namespace ho
