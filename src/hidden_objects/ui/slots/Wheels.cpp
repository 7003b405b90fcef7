/*
 * Runs a spin of three reels as a chain of timed steps: the start sound, a delay, all reels
 * turning on one shared ticker, then the stops from left to right and the callback with the three
 * symbols. Only one step is pending at a time, because each step schedules the next into m_step.
 * m_spinning covers the whole chain, from the press to the last stop, and destroy breaks the chain
 * off at any point without calling back.
 */
#include "hidden_objects/ui/slots/Wheels.hpp"

#include "hidden_objects/Engine.hpp"
#include "hidden_objects/ui/SoundManager.hpp"
#include "hidden_objects/utils/NumberUtils.hpp"
#include "runtime/Canvas.hpp"
#include "runtime/Image.hpp"
#include "runtime/Quad.hpp"
#include "runtime/Random.hpp"

namespace ho {

namespace {

// A uniform random order: take a name at a random index of what is left
// until nothing is left.
std::vector<std::string> shuffled(std::vector<std::string> names) {
    std::vector<std::string> order;
    order.reserve(names.size());
    while (!names.empty()) {
        const auto i = static_cast<std::size_t>(rt::random().next() * static_cast<double>(names.size()));
        // Guards the index should the product round up to the size itself.
        const std::size_t at = std::min(i, names.size() - 1);
        order.push_back(names[at]);
        names.erase(names.begin() + static_cast<std::ptrdiff_t>(at));
    }
    return order;
}

// Null while there is no SoundManager, so each caller tests it and the reels run silently without
// one.
SoundManager* sounds() { return SoundManager::hasInstance() ? &SoundManager::getInstance() : nullptr; }

}  // namespace

Wheels::Wheels(std::vector<std::string> slotsNames, int w, int h, SpinFinished onSpinFinished)
    : wid(w), hei(h), m_onSpinFinished(std::move(onSpinFinished)) {
    setTouchable(false);
    m_gap = cut(0.01 * wid);
    m_cellSize = cut((wid + m_gap) / 3.0);
    m_midPoint = cut(hei / 2.0);
    Wheel** reels[] = {&wheel1, &wheel2, &wheel3};
    for (int i = 0; i < 3; ++i) {
        // Each reel shuffles its own copy of the names, so the three orders are independent.
        auto reel = std::make_unique<Wheel>(shuffled(slotsNames), m_cellSize);
        reel->setX(static_cast<float>(i * (m_cellSize + m_gap)));
        reel->setMidpoint(m_midPoint);
        // The last symbol of the reel's order sits centred on the midline.
        reel->setStartingPos(m_midPoint + m_cellSize / 2);
        *reels[i] = add(std::move(reel));
    }
    // The bar and the shading are added after the reels so that they lie over the symbols. The
    // clip then hides the parts of the strips that run past the window above and below.
    drawMidpoint();
    addShading();
    setClipRect(rt::Rectangle{0, 0, static_cast<float>(wid), static_cast<float>(hei)});
}

Wheels::~Wheels() { destroy(); }

void Wheels::drawMidpoint() {
    // Four pixels high and placed two above the midline, so the bar is centred on it.
    auto bar = std::make_unique<rt::Quad>(static_cast<float>(wid), 4.0f, MIDLINE_COLOR);
    bar->setY(static_cast<float>(static_cast<int>(m_midPoint - 2)));
    bar->setTouchable(false);
    add(std::move(bar));
}

void Wheels::addShading() {
    const int bandHeight = cut(hei / 4.0);
    // A set too small for a shade band goes without shading, as there would be nothing to paint
    // on.
    if (bandHeight <= 0 || wid <= 0) return;
    SDL_Renderer* renderer = Engine::renderer();
    for (bool top : {true, false}) {
        rt::Canvas band(wid, bandHeight);
        // Multiplying by a grey that runs from the shade colour at the outer
        // edge to white towards the midline is the shade laid on at an alpha
        // from 1 to 0, without relying on how the renderer treats alpha in
        // multiply mode.
        const std::uint32_t outer = SHADE_COLOR;
        const std::uint32_t inner = 0xFFFFFF;
        band.fillRect(0, 0, wid, bandHeight,
                      rt::Paint(rt::LinearGradient::vertical({{0, top ? outer : inner, 1.0},
                                                               {1, top ? inner : outer, 1.0}})));
        // Without a renderer the image has no texture but is still sized, placed and named.
        auto image = std::make_unique<rt::Image>(renderer ? band.toTexture(renderer) : nullptr);
        image->readjustSize(static_cast<float>(wid), static_cast<float>(bandHeight));
        image->setBlendMode(rt::BlendMode::Multiply);
        image->setTouchable(false);
        image->setY(top ? 0.0f : static_cast<float>(hei - bandHeight));
        image->setName(top ? "shadeTop" : "shadeBottom");
        add(std::move(image));
    }
}

void Wheels::schedule(double ms, std::function<void()> step) {
    rt::Clock& clock = Engine::timers();
    // Storing the new timer replaces the previous step's handle, so cancelling m_step is enough to
    // break off the chain.
    m_step = rt::ScopedTimer(clock, clock.setTimeout(ms, std::move(step), lifeToken()));
}

void Wheels::startWheels() {
    // A second press during a spin is ignored. The flag is set before the delay, so presses made
    // while waiting for the reels to move are ignored too.
    if (m_spinning) return;
    m_spinning = true;
    if (SoundManager* s = sounds()) s->playSFX("startButtonSFX", SoundManager::highVolume);
    schedule(START_DELAY_MS, [this] { startReels(); });
}

// The turning times must match the delays in stopWheels: the second reel stops one interval after
// the first, and the third two intervals after the second, so three in total. A reel stopped early
// makes up its remaining extra travel in one jump, which would show if the times drifted apart.
void Wheels::startReels() {
    // Each reel's extra travel is spread over the ticks it turns for.
    const double turns[] = {FIRST_STOP_MS, FIRST_STOP_MS + stopingInterval, FIRST_STOP_MS + 3 * stopingInterval};
    Wheel* reels[] = {wheel1, wheel2, wheel3};
    for (int i = 0; i < 3; ++i) reels[i]->start(static_cast<int>(turns[i] / TICK_MS));
    if (SoundManager* s = sounds()) {
        // Ends a rotation sound that may still be playing, so that two do not overlap.
        s->stopWheelRotationSFX();
        s->playWheelRotation();
        m_soundStarted = true;
    }
    rt::Clock& clock = Engine::timers();
    m_ticker = rt::ScopedTimer(clock, clock.setInterval(TICK_MS, [this] { tick(); }, lifeToken()));
    schedule(FIRST_STOP_MS, [this] { stopWheels(); });
}

void Wheels::tick() {
    // Reels that have stopped ignore the call, so one ticker can serve all three until the last
    // stop.
    for (Wheel* w : {wheel1, wheel2, wheel3}) w->update();
}

void Wheels::stopWheels() {
    auto stopOne = [](Wheel* w) {
        if (SoundManager* s = sounds()) s->playSFX("wheelStop_sfx", SoundManager::mediumVolume);
        w->stop();
    };
    stopOne(wheel1);
    schedule(stopingInterval, [this, stopOne] {
        stopOne(wheel2);
        schedule(2 * stopingInterval, [this, stopOne] {
            stopOne(wheel3);
            // Cancelled only now, since the third reel was still turning on it.
            m_ticker.cancel();
            if (SoundManager* s = sounds()) s->stopWheelRotationSFX();
            m_soundStarted = false;
            // Cleared before the callback, so the callback can start the next spin at once.
            m_spinning = false;
            // The callback may end this reel set's page; nothing of this
            // object is touched after it.
            SpinFinished done = m_onSpinFinished;
            // Local copies, because the reels that hold these names may be gone while the callback
            // is still using them.
            const std::string a = wheel1->midSlotID;
            const std::string b = wheel2->midSlotID;
            const std::string c = wheel3->midSlotID;
            if (done) done(a, b, c);
        });
    });
}

// Can be called again before the destructor does so: the flags are cleared, so the sound is not
// stopped a second time. Checking m_spinning as well covers a spin still in its start delay.
void Wheels::destroy() {
    m_step.cancel();
    m_ticker.cancel();
    if (m_soundStarted || m_spinning) {
        if (SoundManager* s = sounds()) s->stopWheelRotationSFX();
    }
    m_soundStarted = false;
    m_spinning = false;
}

}  // namespace ho
