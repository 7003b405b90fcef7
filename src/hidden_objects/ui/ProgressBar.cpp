/*
 * Builds a bar from a background picture and an inner bar whose horizontal scale is the ratio, so
 * setting a ratio redraws nothing. Pictures come from a cache keyed by size and colours. Once
 * useAlarms() has been called, every setRatio() also runs the threshold checks, which recolour the
 * bar, start a pulsing overlay and start the ticking sound. The orange and red flags remember
 * which alarms have fired, and pausing, resuming and destruction consult the red one before
 * touching the sound.
 */
#include "hidden_objects/ui/ProgressBar.hpp"

#include "hidden_objects/Engine.hpp"
#include "hidden_objects/screens/MenuScreen.hpp"
#include "hidden_objects/ui/SoundManager.hpp"
#include "hidden_objects/utils/Animate.hpp"
#include "hidden_objects/utils/Drawing.hpp"
#include "hidden_objects/utils/Garbage.hpp"
#include "runtime/Canvas.hpp"
#include "runtime/Image.hpp"
#include "runtime/Quad.hpp"
#include "runtime/Tween.hpp"

#include <algorithm>
#include <map>
#include <tuple>

namespace ho {

namespace {

// A bar's pictures depend only on its size and colours: the start-up bar,
// every level's loading bar and the gallery's share them, drawn once a run.
struct BarPictures {
    RunStamp stamp;
    std::map<std::tuple<int, int, double, std::uint32_t, double>, rt::TexturePtr> backs;
    std::map<std::tuple<int, int, std::uint32_t, std::uint32_t>, rt::TexturePtr> fills;
};

BarPictures& barPictures() {
    static BarPictures c;
    // A stamp from an earlier run empties both maps, so textures are not carried over into a new
    // run.
    if (!c.stamp.isCurrent()) c = BarPictures{RunStamp::current(), {}, {}};
    return c;
}

template <class Key, class Draw>
rt::TexturePtr cachedPicture(std::map<Key, rt::TexturePtr>& cache, const Key& key, Draw draw) {
    // An entry whose texture is no longer valid counts as a miss and is overwritten below; a
    // failed drawing is not stored, so the next bar tries again.
    if (auto it = cache.find(key); it != cache.end() && it->second && it->second->valid()) return it->second;
    rt::TexturePtr texture = drawing::textureFromPicture(makePicture(draw().release()));
    if (texture) cache[key] = texture;
    return texture;
}

}  // namespace

ProgressBar::ProgressBar(int width, int height, bool roundedCorners, bool useGradient, bool usePadding,
                         std::uint32_t bgColor, double bgAlpha, std::uint32_t barCol, std::uint32_t gradColor)
    : m_barColor(barCol) {
    const int w = std::max(1, width);
    const int h = std::max(1, height);
    // Height 20 gives padding 4, corner radius 8 and an inner bar 12 high. Without padding the
    // corners are square even if rounded ones were asked for.
    m_padding = usePadding ? 0.2 * h : 0;
    const double corner = roundedCorners ? 2 * m_padding : 0;

    BarPictures& pictures = barPictures();
    m_bgTexture = cachedPicture(pictures.backs, std::make_tuple(w, h, corner, bgColor, bgAlpha), [&] {
        rt::Canvas background(w, h);
        if (corner > 0)
            background.fillRoundRect(0, 0, w, h, corner, corner, rt::Paint(bgColor, bgAlpha));
        else
            background.fillRect(0, 0, w, h, rt::Paint(bgColor, bgAlpha));
        return background.release();
    });
    addChild(std::make_unique<rt::Image>(m_bgTexture));

    const float bw = static_cast<float>(std::max(0.0, w - 2 * m_padding));
    const float bh = static_cast<float>(std::max(0.0, h - 2 * m_padding));
    std::unique_ptr<rt::DisplayObject> bar;
    // An inner bar under one pixel would truncate to an empty canvas, so it becomes a plain quad.
    if (useGradient && bw >= 1 && bh >= 1) {
        // Top in the bar colour, bottom in the gradient colour; drawn white to
        // grey-ish ratio so that a tint still recolours it.
        const int fw = static_cast<int>(bw), fh = static_cast<int>(bh);
        rt::TexturePtr barTexture =
            cachedPicture(pictures.fills, std::make_tuple(fw, fh, barCol, gradColor), [&] {
                rt::Canvas fill(fw, fh);
                fill.fillRect(0, 0, bw, bh,
                              rt::Paint(rt::LinearGradient::vertical({{0, barCol, 1}, {1, gradColor, 1}})));
                return fill.release();
            });
        bar = std::make_unique<rt::Image>(barTexture);
    } else {
        bar = std::make_unique<rt::Quad>(bw, bh, barCol);
    }
    rt::DisplayObject* shown = addChild(std::move(bar));
    shown->setPosition(static_cast<float>(m_padding), static_cast<float>(m_padding));
    shown->setScaleX(0);
    m_bar = dynamic_cast<rt::Quad*>(shown);
    m_barObject = shown;
}

ProgressBar::~ProgressBar() {
    if (m_red) SoundManager::getInstance().stopTicTac();
    Engine::juggler().removeTweens(this);
}

double ProgressBar::ratio() const { return m_barObject ? m_barObject->scaleX() : 0; }

// NaN is turned into 0 first because clamp would pass it through; 1.7 becomes 1. The overlay is
// scaled along so that it keeps to the filled part.
void ProgressBar::setRatio(double value) {
    const double clamped = std::clamp(std::isnan(value) ? 0.0 : value, 0.0, 1.0);
    m_barObject->setScaleX(static_cast<float>(clamped));
    if (m_overlay) m_overlay->setScaleX(static_cast<float>(clamped));
    if (m_alarms) checkAlarms(clamped);
}

std::uint32_t ProgressBar::barColor() const {
    return m_bar ? m_bar->color() : m_barObject->color();
}

// A repeated call must not add a second overlay. It starts transparent, and no threshold is tested
// until the next setRatio().
void ProgressBar::useAlarms() {
    if (m_alarms) return;
    m_alarms = true;
    auto overlay = std::make_unique<rt::Image>(m_bgTexture);
    overlay->setColor(ORANGE);
    overlay->setAlpha(0);
    overlay->setPosition(static_cast<float>(m_padding), static_cast<float>(m_padding));
    overlay->setScaleX(m_barObject->scaleX());
    m_overlay = add(std::move(overlay));
}

// Each alarm fires once and stays set if the ratio rises again. Exactly 0.4 or 0.2 does not
// trigger; a jump from 0.5 to 0.1 fires both in this one call, ending in red.
void ProgressBar::checkAlarms(double ratio) {
    if (ratio < 0.4 && !m_orange) {
        m_orange = true;
        m_barObject->setColor(ORANGE);
        startPulse();
    }
    if (ratio < 0.2 && !m_red) {
        m_red = true;
        m_barObject->setColor(RED);
        if (m_overlay) m_overlay->setColor(RED);
        SoundManager::getInstance().playTicTac();
    }
}

void ProgressBar::startPulse() {
    if (!m_overlay) return;
    stopPulse();
    rt::Image* overlay = m_overlay;
    m_pulseTween = anim::tween(*this, 1.0, [overlay](rt::Tween& t) {
        t.setTransition(rt::Transition::EaseOutQuad);
        t.animate([overlay] { return overlay->alpha(); }, [overlay](float v) { overlay->setAlpha(v); }, 0.4f);
        // 1000 legs: the first and 999 repeats, each reversing direction.
        t.setRepeatCount(1000);
        t.setReverse(true);
    });
}

// Leaves the overlay at whatever alpha the pulse had reached; an id of 0 means no pulse.
void ProgressBar::stopPulse() {
    if (m_pulseTween) Engine::juggler().removeByID(m_pulseTween);
    m_pulseTween = 0;
}

// The flags, bar colour and ticking stay as they are, so a later low ratio does not restart the
// pulse.
void ProgressBar::clearAlarms() {
    stopPulse();
    if (m_overlay) m_overlay->setAlpha(0);
}

void ProgressBar::resetForBonusRound() {
    // White leaves a gradient picture's own colours untinted.
    m_barObject->setColor(m_bar ? m_barColor : 0xFFFFFF);
    if (m_overlay) m_overlay->setColor(ORANGE);
    SoundManager::getInstance().stopTicTac();
    // Clearing the flags lets both alarms fire again.
    m_orange = false;
    m_red = false;
}

// The red flag is kept, which is how resumeCountdown() knows to tick again.
void ProgressBar::stopCountdown() {
    if (m_red) SoundManager::getInstance().stopTicTac();
}

void ProgressBar::resumeCountdown() {
    if (m_red) SoundManager::getInstance().playTicTac();
}

void ProgressBar::disposeSharedPictures() { barPictures() = BarPictures{}; }

}  // namespace ho
