/*
 * Draws both lines of the win banner into a canvas, bakes the glow in and uploads the result as
 * one texture, shown by a single child image. show() adds the banner to the reel set before
 * animate() queues the alpha tween. The tween's completion looks up the parent again and removes
 * the banner from it, so callers have nothing to clean up.
 */
#include "hidden_objects/ui/slots/WonIndicator.hpp"

#include "hidden_objects/Engine.hpp"
#include "hidden_objects/ui/slots/Wheels.hpp"
#include "hidden_objects/utils/Animate.hpp"

#include "hidden_objects/utils/NumberUtils.hpp"
#include "runtime/Canvas.hpp"
#include "runtime/Filters.hpp"
#include "runtime/Image.hpp"
#include "runtime/TextLayout.hpp"
#include "runtime/Tween.hpp"

namespace ho {

WonIndicator::WonIndicator(const Wheels& container, int value, bool isTripleWin)
    : m_value(value), m_triple(isTripleWin), m_wid(container.wid), m_hei(container.hei) {
    setTouchable(false);
    // A reel set of zero width or height still gives a canvas of at least 1x1 and a font size of
    // at least 1.
    const int w = std::max(1, m_wid);
    const int h = std::max(1, m_hei);
    rt::TextFormat format;
    format.font = rt::Fonts::HARLOW;
    // Each line takes a quarter of the height: a reel set 200 high gives size 50.
    format.size = std::max(1, cut(h / 4.0));
    format.bold = true;
    format.color = TEXT_COLOR;
    format.align = rt::HAlign::Center;
    format.wordWrap = false;

    rt::Canvas canvas(w, h);
    const rt::TextLayout title(TITLE, format, w, 0);
    const rt::TextLayout prize(prizeText(value), format, w, 0);
    // "You won!" ends at the middle, the prize starts there.
    canvas.drawText(title, 0, cut(h / 2.0 - title.height()));
    canvas.drawText(prize, 0, cut(h / 2.0));
    rt::GlowFilter glow;
    glow.color = GLOW_COLOR;
    glow.alpha = 1;
    glow.blurX = glow.blurY = 4 * Engine::SCALE;
    glow.strength = 10;
    // The glow must come after both texts and before the upload, since the texture is a picture of
    // the finished canvas.
    rt::applyFilter(canvas.surface(), glow);
    // Without a renderer m_texture stays empty, and the image child is still added.
    if (SDL_Renderer* renderer = Engine::renderer()) m_texture = canvas.toTexture(renderer);
    // The picture goes with the canvas; only the texture is kept.
    auto image = std::make_unique<rt::Image>(m_texture);
    image->setTouchable(false);
    add(std::move(image));
}

WonIndicator::~WonIndicator() = default;

std::string WonIndicator::prizeText(int value) { return "*" + std::to_string(value) + "*"; }

// The container owns the banner; the returned pointer is only borrowed and must not be kept past
// the end of the animation.
WonIndicator* WonIndicator::show(Wheels& container, int value, bool isTripleWin) {
    WonIndicator* banner = container.add(std::make_unique<WonIndicator>(container, value, isTripleWin));
    if (banner) banner->animate();
    return banner;
}

void WonIndicator::animate() {
    rt::LifeToken life = lifeToken();
    // The token is tested before `this` is touched, because the callback holds only a bare pointer
    // to the banner.
    auto leave = [this, life] {
        if (life.expired()) return;
        if (rt::DisplayObjectContainer* p = parent()) p->removeChild(this);
    };
    anim::tween(*this, m_triple ? BLINK_SECONDS : FADE_SECONDS, [this, leave](rt::Tween& t) {
        t.animate([this] { return alpha(); }, [this](float v) { setAlpha(v); }, 0.0f);
        if (m_triple) {
            t.setTransition(rt::Transition::EaseInOutQuint);
            t.setReverse(true);
            // With reversing on, the odd runs fade out and the even ones fade back in, so the
            // count must stay odd for the banner to end invisible.
            t.setRepeatCount(BLINK_RUNS);
        } else {
            t.setTransition(rt::Transition::EaseOutQuint);
            t.setDelay(FADE_DELAY);
        }
        t.setOnComplete(leave);
    });
}

}  // namespace ho
