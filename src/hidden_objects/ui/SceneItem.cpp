#include "hidden_objects/ui/SceneItem.hpp"

#include "hidden_objects/Engine.hpp"
#include "hidden_objects/Root.hpp"
#include "hidden_objects/utils/Animate.hpp"
#include "runtime/AssetManager.hpp"
#include "runtime/Image.hpp"
#include "runtime/IntCast.hpp"
#include "runtime/Log.hpp"
#include "runtime/Random.hpp"
#include "runtime/Tween.hpp"

#include <utility>

namespace ho {

namespace {
constexpr const char* FOREGROUND_LAYER = "Foreground_back";
constexpr const char* COMPANION_SUFFIX = "_back";

void animateAlpha(rt::Tween& t, rt::Image* image, float to) {
    t.animate([image] { return image->alpha(); }, [image](float v) { image->setAlpha(v); }, to);
}
}  // namespace

std::string SceneItem::normaliseType(const std::string& itemName, const std::string& type) {
    if (itemName == FOREGROUND_LAYER) return ITEM_TYPE_FOREGROUND;
    if (type == "normal ") return ITEM_TYPE_NORMAL;
    return type;
}

int SceneItem::sceneCoordinate(double dataValue, double textureScaleFactor) {
    // Scene data is authored on the double-resolution art: the 1x scene is
    // half of it, the 2x scene is that art drawn at twice its size.
    return textureScaleFactor >= 2 ? rt::toInt32(dataValue * 2) : rt::toInt32(dataValue / 2);
}

SceneItem::SceneItem(SelectedFn onSelected, rt::DisplayObjectContainer* container, CorrectFn isCorrect,
                     double textureScaleFactor, std::string itemName, double px, double py, std::string type,
                     bool isMultiLocation)
    : name(std::move(itemName)),
      x(px),
      y(py),
      itemType(normaliseType(name, type)),
      multiLocation(isMultiLocation),
      m_onSelected(std::move(onSelected)),
      m_isCorrect(std::move(isCorrect)),
      m_container(container),
      m_textureScaleFactor(textureScaleFactor >= 2 ? 2.0 : 1.0) {
    if (m_container) m_containerLife = m_container->lifeToken();
    build();
}

SceneItem::~SceneItem() {
    // The picture may outlive the item (the scene container owns it); its
    // animations must not call back into state that is gone.
    if (rt::Image* image = gfx()) Engine::juggler().removeTweens(image);
}

rt::Image* SceneItem::gfx() const { return m_gfxLife.expired() ? nullptr : m_gfx; }

bool SceneItem::inScene() const {
    rt::Image* image = gfx();
    return image && !m_containerLife.expired() && image->parent() == m_container;
}

rt::Rectangle SceneItem::sceneBounds() const {
    rt::Image* image = gfx();
    return image ? image->bounds() : rt::Rectangle{};
}

void SceneItem::build() {
    const std::string textureName =
        itemType == ITEM_TYPE_FOREGROUND ? "fg" + std::to_string(Root::CURRENT_GAME_LEVEL) : name;
    rt::TexturePtr texture = Root::assets ? Root::assets->getTexture(textureName) : nullptr;
    if (!texture || !m_container || m_containerLife.expired()) {
        m_missing = true;
        rt::log("[SceneItem] no picture \"" + textureName + "\" for the scene object \"" + name +
                "\"; it is not drawn");
        return;
    }

    auto image = std::make_unique<rt::Image>(texture);
    const int left = sceneCoordinate(x, m_textureScaleFactor);
    const int top = sceneCoordinate(y, m_textureScaleFactor);
    const int w = rt::toInt32(image->width());
    const int h = rt::toInt32(image->height());
    const auto f = static_cast<float>(m_textureScaleFactor);
    // Centred pivot, so the wiggle turns the picture about its middle; the
    // corner still lands on (left, top).
    image->setPivot(static_cast<float>(w) / 2.0f, static_cast<float>(h) / 2.0f);
    image->setScale(f);
    image->setPosition(static_cast<float>(left) + static_cast<float>(w) * f / 2.0f,
                       static_cast<float>(top) + static_cast<float>(h) * f / 2.0f);
    image->setTouchable(false);
    image->setName(name);
    if (itemType == ITEM_TYPE_GHOST) image->setAlpha(0);

    m_gfx = m_container->add(std::move(image));
    if (!m_gfx) return;
    m_gfxLife = m_gfx->lifeToken();
    if (itemType == ITEM_TYPE_GHOST) ghostFadeIn(m_gfx, m_gfxLife);
}

// The ghost cycle hangs on the picture alone: it runs for as long as the
// picture exists and stops silently when the picture is disposed.
void SceneItem::ghostFadeIn(rt::Image* image, rt::LifeToken life) {
    anim::tween(*image, GHOST_FADE_IN, [image, life](rt::Tween& t) {
        t.setTransition(rt::Transition::EaseOutBounce);
        t.setDelay(GHOST_MIN_WAIT + GHOST_RANDOM_WAIT * rt::random().next());
        animateAlpha(t, image, 1.0f);
        t.setOnComplete([image, life] {
            if (!life.expired()) ghostFadeOut(image, life);
        });
    });
}

void SceneItem::ghostFadeOut(rt::Image* image, rt::LifeToken life) {
    anim::tween(*image, GHOST_FADE_OUT, [image, life](rt::Tween& t) {
        t.setTransition(rt::Transition::EaseInBounce);
        t.setDelay(GHOST_MIN_WAIT + GHOST_RANDOM_WAIT * rt::random().next());
        animateAlpha(t, image, 0.0f);
        t.setOnComplete([image, life] {
            if (!life.expired()) ghostFadeIn(image, life);
        });
    });
}

void SceneItem::showHint() {
    rt::Image* image = gfx();
    if (!image) return;
    rt::Juggler& juggler = Engine::juggler();
    // A second hint during a wiggle starts over from the resting pose, so
    // the picture never ends up stuck half-turned.
    if (juggler.containsID(m_hintTween)) {
        juggler.removeByID(m_hintTween);
        image->setRotation(m_hintBaseRotation);
        image->setAlpha(m_hintBaseAlpha);
    } else {
        m_hintBaseRotation = image->rotation();
        m_hintBaseAlpha = image->alpha();
    }
    m_hintTween = anim::tween(*image, HINT_LEG, [image](rt::Tween& t) {
        t.setTransition(rt::Transition::EaseInOutSine);
        t.animate([image] { return image->rotation(); }, [image](float v) { image->setRotation(v); }, HINT_ROTATION);
        animateAlpha(t, image, HINT_ALPHA);
        t.setRepeatCount(HINT_LEGS);
        t.setReverse(true);
    });
}

void SceneItem::fadeOut() {
    rt::Image* image = gfx();
    if (!image) return;
    if (!m_containerLife.expired()) {
        if (rt::DisplayObject* companion = m_container->getChildByName(name + COMPANION_SUFFIX)) {
            m_container->removeChild(companion);  // dropped at once: disposed
        }
    }
    // The fade owns the alpha from here on.
    Engine::juggler().removeByID(m_hintTween);
    m_hintTween = 0;
    rt::LifeToken life = m_gfxLife;
    anim::tween(*image, FADE_OUT_TIME, [image, life](rt::Tween& t) {
        t.setTransition(rt::Transition::EaseOutExpo);
        animateAlpha(t, image, 0.0f);
        t.setOnComplete([image, life] {
            if (!life.expired()) image->removeFromParent();
        });
    });
}

void SceneItem::stopAnim() { Engine::juggler().removeTweens(this); }

}  // namespace ho
