/*
 * Draws captions of points, turns them into textures and floats them over the scene. The gain
 * marks and the penalty mark share the same drawing path: caption text, surface with glow,
 * texture, then a cache for that kind, which is asked first so that equal points skip the drawing.
 * A gain mark is a new sprite that the container owns until its tween ends and removes it. The
 * penalty mark is a single image, reused for each miss and tracked in one static state, so
 * createPenaltyGFX() has to run for a level before showPenalty() can show anything there.
 */
#include "hidden_objects/ui/ScoreMark.hpp"

#include "hidden_objects/Engine.hpp"
#include "hidden_objects/ui/SceneItem.hpp"
#include "hidden_objects/utils/Animate.hpp"
#include "hidden_objects/utils/Garbage.hpp"
#include "runtime/Filters.hpp"
#include "runtime/Fonts.hpp"
#include "runtime/Image.hpp"
#include "runtime/IntCast.hpp"
#include "runtime/Log.hpp"
#include "runtime/TextLayout.hpp"
#include "runtime/Tween.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace ho {

namespace {

constexpr double GLOW_BLUR = 4;
constexpr double GLOW_STRENGTH = 10;

// A scale the marks can be sized by: a broken one falls back on 1.
double usableScale(double k, const char* kind) {
    // Callers divide sizes by this value, so zero, negative, infinite and NaN scales must not get
    // through.
    if (std::isfinite(k) && k > 0) return k;
    rt::log(std::string("[ScoreMark] ") + kind + " has no usable scene scale; marks are sized at scale 1");
    return 1;
}

// Null without a surface or a renderer. Callers store that null too; find() then reports a miss,
// so the next request tries the drawing again.
rt::TexturePtr upload(const rt::SurfacePtr& surface) {
    SDL_Renderer* renderer = Engine::renderer();
    if (!surface || !renderer) return nullptr;
    rt::TexturePtr texture = rt::Texture::fromSurface(renderer, surface.get());
    // Marks are scaled with the scene's zoom, so they are sampled smoothly.
    if (texture) SDL_SetTextureScaleMode(texture->sdlTexture(), SDL_ScaleModeLinear);
    return texture;
}

}  // namespace

std::string scoreMarkText(char sign, int value) {
    // Widened before taking the magnitude, because the lowest int has no positive counterpart in
    // int. With sign '-' both 25 and -25 give "-25".
    const long long magnitude = std::llabs(static_cast<long long>(value));
    return std::string(1, sign) + std::to_string(magnitude);
}

rt::SurfacePtr drawScoreMark(const std::string& text, std::uint32_t color, int w, int h, double blur) {
    w = std::max(1, w);
    h = std::max(1, h);
    rt::TextFormat format;
    format.font = rt::Fonts::CORBEL;
    format.bold = true;
    // The lower bound matters for tiny marks: at h = 1 the product is 0.7, less than one whole
    // unit.
    format.size = std::max(1, rt::toInt32(0.7 * h));
    format.color = color;
    format.align = rt::HAlign::Center;
    format.verticalAlign = rt::VAlign::Center;
    format.wordWrap = false;
    rt::SurfacePtr surface = rt::TextLayout(text, format, w, h).render();
    // A blank picture of the same size stands in when the layout renders nothing, so the filter
    // has a surface and w and h still describe the result.
    if (!surface) surface = rt::makeSurface(w, h);
    rt::GlowFilter glow;
    glow.color = 0xFFFFFF;
    glow.alpha = 1;
    glow.blurX = glow.blurY = blur;
    glow.strength = GLOW_STRENGTH;
    glow.quality = 1;
    rt::applyFilter(surface.get(), glow);
    return surface;
}

// ---------------------------------------------------------------- cache

rt::TexturePtr ScoreMarkCache::find(int value) const {
    // A texture belongs to the renderer that made it, so a changed renderer is a miss even for the
    // same points.
    if (!m_hasValue || value != m_value || m_renderer != Engine::renderer()) return nullptr;
    // A watching cache gets its picture only while some other owner still holds it; lock() gives
    // null after that.
    rt::TexturePtr kept = m_keeps ? m_strong : m_weak.lock();
    return kept && kept->valid() ? kept : nullptr;
}

void ScoreMarkCache::store(rt::TexturePtr texture, int value, int w, int h, std::string text, std::uint32_t color) {
    // m_renderer still names the old picture's renderer here, so this test must come before the
    // member is overwritten below. Moving the pointer into the list keeps the reset on the next
    // line from destroying that texture.
    if (m_strong && m_renderer != Engine::renderer()) m_abandoned.push_back(std::move(m_strong));
    m_strong.reset();
    // Set before the move below, which would leave nothing to watch.
    m_weak = texture;
    if (m_keeps) m_strong = std::move(texture);
    m_renderer = Engine::renderer();
    // Needed beside m_value because 0 is a possible number of points and also the member's initial
    // value.
    m_hasValue = true;
    m_value = value;
    m_w = w;
    m_h = h;
    m_text = std::move(text);
    m_color = color;
}

// Clearing m_hasValue is enough to make find() miss; size, text and colour keep their last values.
// A picture that was only watched lives on with its other owners, and m_abandoned is left alone.
void ScoreMarkCache::release() {
    m_strong.reset();
    m_weak.reset();
    m_hasValue = false;
}

// ---------------------------------------------------------------- rising marks

RisingScoreMark::~RisingScoreMark() { Engine::juggler().removeTweens(this); }

// Returns the texture and sets w and h to the size it was drawn at. On a cache hit itemSize is
// ignored, so a mark keeps its earlier size until the picture is drawn anew.
rt::TexturePtr RisingScoreMark::picture(const Kind& kind, int value, int itemSize, int& w, int& h) {
    ScoreMarkCache& cache = kind.cache;
    if (rt::TexturePtr cached = cache.find(value)) {
        // Same points: the same picture, at the size it was drawn.
        w = cache.width();
        h = cache.height();
        return cached;
    }
    // Screen pixels become scene units, which the container's scale later turns back: itemSize 60
    // at scale 0.5 gives h = 120 and w = 240, shown 60 pixels high.
    h = std::max(1, rt::toInt32(itemSize / kind.sceneScale));
    w = 2 * h;
    const std::string text = scoreMarkText('+', value);
    rt::SurfacePtr surface = drawScoreMark(text, SCORE_MARK_GAIN_COLOR, w, h, kind.glowBlur);
    rt::TexturePtr texture = upload(surface);
    // The drawing surface is not needed once the texture exists.
    if (kind.pictureToGarbage) Garbage::add(texture);
    cache.store(texture, value, w, h, text, SCORE_MARK_GAIN_COLOR);
    return texture;
}

template <class Mark>
Mark* RisingScoreMark::show(const Kind& kind, rt::DisplayObjectContainer& container, int value,
                            const SceneItem& item, int itemSize) {
    const rt::Image* gfx = item.gfx();
    if (!gfx) {
        rt::log("[ScoreMark] \"" + item.name + "\" has no picture in the scene; no mark is shown");
        return nullptr;
    }
    // Measured in the container's own space, the space in which the mark is positioned.
    const rt::Rectangle itemBounds = gfx->getBounds(&container);
    int w = 0;
    int h = 0;
    rt::TexturePtr texture = picture(kind, value, itemSize, w, h);
    // Plain new, because the marks' constructors are private and only their friend RisingScoreMark
    // can call them; std::make_unique could not.
    std::unique_ptr<Mark> mark(new Mark());
    // Read after picture() has run, so the cache describes this very caption on a hit as well as
    // after a new drawing.
    mark->m_text = kind.cache.text();
    mark->m_color = kind.cache.color();
    auto image = std::make_unique<rt::Image>(std::move(texture));
    image->setTouchable(false);
    mark->m_image = mark->add(std::move(image));
    mark->setTouchable(false);
    // The container takes ownership; `shown` is a plain pointer that dangles once the mark has
    // left the scene.
    Mark* shown = container.add(std::move(mark));
    if (shown) shown->start(itemBounds, w, h);
    return shown;
}

// Example: an item at (100, 200) sized 80 x 60 with a 100 x 50 mark has its centre at (140, 230),
// so a = 130 and b = 180. The mark starts at (90, 145), spanning 90 to 190 around x = 140, and
// rises to y = 90.
void RisingScoreMark::start(const rt::Rectangle& itemBounds, int w, int h) {
    const double gw = itemBounds.width;
    const double cx = itemBounds.x + gw / 2;
    const double cy = itemBounds.y + itemBounds.height / 2;
    const int a = rt::toInt32(cx + gw / 2 - w / 2.0);
    const int b = rt::toInt32(cy - h);
    // Centred on the item, 1.7 mark heights above its centre.
    setX(static_cast<float>(a - gw / 2));
    setY(static_cast<float>(b - 0.7 * h));
    setAlpha(1);
    const auto endY = static_cast<float>(b - 1.8 * h);
    // The callbacks hold a bare `this`. The destructor removes this mark's tweens, so a mark
    // dropped in mid-rise is not touched afterwards.
    anim::tween(*this, RISE_TIME, [this, endY](rt::Tween& t) {
        t.setTransition(rt::Transition::EaseOutQuint);
        t.animate([this] { return y(); }, [this](float v) { setY(v); }, endY);
        t.animate([this] { return alpha(); }, [this](float v) { setAlpha(v); }, 0.0f);
        // Taking itself off the scene drops the mark; the shared picture
        // stays with the cache.
        t.setOnComplete([this] { removeFromParent(); });
    });
}

ScoreMarkCache& PowerUp::cache() {
    // Never destroyed: the picture must not outlive its renderer in a
    // static destructor at exit.
    static ScoreMarkCache storage(true);
    static auto* c = &storage;
    return *c;
}

PowerUp* PowerUp::create(rt::DisplayObjectContainer& container, int value, const SceneItem& sceneItem, int itemSize) {
    const double k = usableScale(containerScale, "PowerUp");
    // Dividing the blur by the scale keeps the glow at 4 screen pixels: at scale 0.5 it is drawn 8
    // units wide.
    return show<PowerUp>(Kind{cache(), k, GLOW_BLUR / k, false}, container, value, sceneItem, itemSize);
}

// Built with false to match pictureToGarbage = true in create(): the disposal list holds the
// picture and the cache only watches it.
ScoreMarkCache& BonusPowerUp::cache() {
    static ScoreMarkCache storage(false);
    static auto* c = &storage;
    return *c;
}

BonusPowerUp* BonusPowerUp::create(rt::DisplayObjectContainer& container, int value, const SceneItem& sceneItem,
                                   int itemSize) {
    const double k = usableScale(containerScale, "BonusPowerUp");
    // The blur is passed undivided here, so this glow is 4 scene units wide and its width on
    // screen follows the scale.
    return show<BonusPowerUp>(Kind{cache(), k, GLOW_BLUR, true}, container, value, sceneItem, itemSize);
}

// ---------------------------------------------------------------- penalty

namespace {
// The scene owns both the image and the container, so each pointer is paired with a life token to
// check before later use.
struct PenaltyState {
    rt::Image* image = nullptr;
    rt::LifeToken imageLife;
    rt::DisplayObjectContainer* container = nullptr;
    rt::LifeToken containerLife;
    int w = 0;
    int h = 0;
    // The picture still to be drawn for the mark, and how.
    bool pictureDue = false;
    // Value and glow are filled in only when pictureDue is set; a cached picture needs neither.
    int value = 0;
    double glow = 0;
};

PenaltyState& penalty() {
    static PenaltyState s;
    return s;
}
}  // namespace

ScoreMarkCache& PenaltyPoint::cache() {
    static ScoreMarkCache storage(false);
    static auto* c = &storage;
    return *c;
}

rt::Image* PenaltyPoint::image() {
    const PenaltyState& s = penalty();
    return s.imageLife.expired() ? nullptr : s.image;
}

int PenaltyPoint::markWidth() { return penalty().w; }
int PenaltyPoint::markHeight() { return penalty().h; }

// Only the record is cleared. An image still in the scene stays with its container, but image() no
// longer finds it.
void PenaltyPoint::releaseCache() {
    cache().release();
    penalty() = PenaltyState{};
}

void PenaltyPoint::createPenaltyGFX(rt::DisplayObjectContainer* container, int itemsize, int value, bool drawNow) {
    PenaltyState& s = penalty();
    // One mark per level: a mark left from an earlier build goes.
    if (rt::Image* old = image()) {
        // Tweens go first: their callbacks hold the bare image pointer, and leaving the parent may
        // destroy the image.
        Engine::juggler().removeTweens(old);
        old->removeFromParent();
    }
    // Reset before the container check, so a null container leaves no mark behind from the
    // previous level.
    s = PenaltyState{};
    if (!container) {
        rt::log("[PenaltyPoint] no scene container; misses show no penalty mark");
        return;
    }
    s.container = container;
    s.containerLife = container->lifeToken();

    ScoreMarkCache& c = cache();
    rt::TexturePtr texture = c.find(value);
    if (texture) {
        s.w = c.width();
        s.h = c.height();
    } else {
        // The scale comes from the container itself. With itemsize 60 and scale 0.5 the box is 240
        // x 120 and the glow 8, all in scene units.
        const double k = usableScale(container->scaleX(), "PenaltyPoint");
        s.w = std::max(1, rt::toInt32(itemsize / k * 2));
        s.h = std::max(1, rt::toInt32(itemsize / k));
        s.glow = GLOW_BLUR / k;
        s.value = value;
        s.pictureDue = true;
    }
    // The mark takes its place in the scene now, so whatever is added to the
    // scene later stays above it, also when its picture comes later.
    auto mark = std::make_unique<rt::Image>(std::move(texture));
    mark->setTouchable(false);
    mark->setVisible(false);
    s.image = container->add(std::move(mark));
    if (s.image) s.imageLife = s.image->lifeToken();
    if (drawNow) drawPicture();
}

void PenaltyPoint::drawPicture() {
    PenaltyState& s = penalty();
    rt::Image* mark = image();
    if (!s.pictureDue || !mark) return;
    // Cleared before drawing, so a failed upload is not retried for this mark.
    s.pictureDue = false;
    const std::string text = scoreMarkText('-', s.value);
    rt::SurfacePtr surface = drawScoreMark(text, SCORE_MARK_LOSS_COLOR, s.w, s.h, s.glow);
    rt::TexturePtr texture = upload(surface);
    // Both the surface and the texture go on the disposal list; release() hands the surface over,
    // and the cache below only watches the texture.
    Garbage::add(makePicture(surface.release()), texture);
    cache().store(texture, s.value, s.w, s.h, text, SCORE_MARK_LOSS_COLOR);
    mark->setTexture(std::move(texture));
}

void PenaltyPoint::showPenalty(rt::Point location) {
    PenaltyState& s = penalty();
    // Covers a mark created without drawNow whose picture is still due; otherwise it returns at
    // once.
    drawPicture();
    rt::Image* mark = image();
    if (!mark || s.containerLife.expired()) {
        rt::log("[PenaltyPoint] no penalty mark in this level's scene; the penalty is not shown");
        return;
    }
    rt::DisplayObjectContainer& c = *s.container;
    // Screen point into the container's parent space (the same when the level
    // screen sits at the origin), then into scene units.
    const rt::Point p = c.parent() ? c.parent()->globalToLocal(location) : location;
    const double k = usableScale(c.scaleX(), "PenaltyPoint");
    // Example: container at (10, 20), scale 0.5, mark 240 x 120, p = (110, 170). The point is
    // (200, 300) in scene units, so left = 80, top = 180 and the rise ends at y = 60.
    const int left = rt::toInt32((p.x - c.x()) / k - s.w / 2.0);
    const int top = rt::toInt32((p.y - c.y()) / k - s.h);

    rt::Juggler& juggler = Engine::juggler();
    // Without this, the tween of an earlier miss would keep moving the mark and hide it in the
    // middle of the new rise.
    juggler.removeTweens(mark);
    mark->setPosition(static_cast<float>(left), static_cast<float>(top));
    mark->setAlpha(1);
    mark->setVisible(true);
    const auto endY = static_cast<float>(top - s.h);
    anim::tween(*mark, RISE_TIME, [mark, endY](rt::Tween& t) {
        t.setTransition(rt::Transition::EaseOutQuint);
        t.animate([mark] { return mark->y(); }, [mark](float v) { mark->setY(v); }, endY);
        t.animate([mark] { return mark->alpha(); }, [mark](float v) { mark->setAlpha(v); }, 0.0f);
        // Hidden rather than removed, because the next miss uses the same image.
        t.setOnComplete([mark] { mark->setVisible(false); });
    });
}

void releaseScoreMarkCaches() {
    PowerUp::releaseCache();
    BonusPowerUp::releaseCache();
    PenaltyPoint::releaseCache();
}

}  // namespace ho
