// The enlarged preview of a panel object: a square above the panel that
// shows the object's picture (or word) bigger, slides up when an object is
// tapped, swaps for another object and slides away when the same object is
// tapped again; every tap on the scene hides it at once.

#include "hidden_objects/screens/Game.hpp"

#include "hidden_objects/Root.hpp"
#include "hidden_objects/ui/GuessItem.hpp"
#include "hidden_objects/ui/SceneItem.hpp"
#include "hidden_objects/utils/Animate.hpp"
#include "hidden_objects/utils/NumberUtils.hpp"
#include "runtime/AssetManager.hpp"
#include "runtime/Image.hpp"
#include "runtime/Quad.hpp"
#include "runtime/Transitions.hpp"
#include "runtime/Tween.hpp"

#include <algorithm>

namespace ho {

void Game::initScaledUpDisplay() {
    auto preview = std::make_unique<rt::Sprite>();
    preview->setVisible(false);
    // Taps pass through to the scene, which hides the preview.
    preview->setTouchable(false);
    // Added before the panel's holder in startLevel(), so the preview lies beneath the panel and
    // rises from behind it.
    m_scaledUpGFX.set(add(std::move(preview)));
}

void Game::toggleScaledUpDisplay(GuessItem& item) {
    rt::Sprite* preview = m_scaledUpGFX.get();
    if (m_cleaned || !preview) return;
    if (m_oldGuessItemClicked.get() == &item) {
        // The content is centred on the sprite's origin, so half its height below the panel's top
        // hides it. With the panel at 600 and a height of 200, y 700 covers 600 to 800, while the
        // open position 500 covers 400 to 600.
        slidePreview(static_cast<float>(m_uiRect.y + preview->height() / 2), true);
        m_oldGuessItemClicked = {};
        return;
    }
    // A slide-away still running would go on moving the preview and hide it at its end, although
    // it now shows another object.
    anim::stopTweens(*preview);
    preview->removeChildren();

    const double S = item.itemZoomSize * m_scale;
    const bool textMode = item.mode == GuessItem::MODE_TEXT;
    if (textMode) {
        std::unique_ptr<GuessItemTextField> field = item.buildTextfield(cut(S));
        field->setName("txt");
        field->setPosition(-field->width() / 2, -field->height() / 2);
        preview->add(std::move(field));
    } else {
        const std::string name = item.sceneItem ? item.sceneItem->name : item.name();
        // Without a texture only the backdrop appears.
        if (rt::TexturePtr texture = Root::assets ? Root::assets->getTexture(name) : nullptr) {
            auto image = std::make_unique<rt::Image>(texture);
            image->setName("img");
            const int w = std::max(1, texture->width());
            const int h = std::max(1, texture->height());
            // The pivot in the middle makes the picture turn about its centre and sit on the
            // preview's origin.
            image->setPivot(w / 2.0f, h / 2.0f);
            image->setRotation(item.img ? item.img->rotation() : 0.0f);
            // A turned picture (on "hard") is fitted by its turned bounds, so
            // its corners stay inside the square.
            const rt::Rectangle turned = image->bounds();
            const int bw = std::max(1, cut(turned.width));
            const int bh = std::max(1, cut(turned.height));
            // The tighter side decides: for S 200 and turned bounds of 400 by 100, the smaller of
            // 0.5 and 2 is used.
            image->setScale(static_cast<float>(std::min(S / bw, S / bh)));
            if (item.mode == GuessItem::MODE_SILHOUETTE) {
                image->setColor(0x000000);
                image->setAlpha(0.8f);
            }
            preview->add(std::move(image));
        }
    }
    auto backdrop = [preview](const char* name, int side, std::uint32_t color, float alpha) {
        if (rt::DisplayObject* old = preview->getChildByName(name)) preview->removeChild(old);
        auto quad = std::make_unique<rt::Quad>(static_cast<float>(side), static_cast<float>(side), color);
        quad->setName(name);
        quad->setAlpha(alpha);
        quad->setPosition(-side / 2.0f, -side / 2.0f);
        // Each backdrop goes in at the very back, so the one added last lies lowest. The light
        // text ground must therefore come before the dark frame.
        preview->addAt(std::move(quad), 0);
    };
    if (textMode) backdrop("txtbgGFX", cut(S), 0xFFFFFF, 0.35f);
    // With S 200 and a padding of 10 the frame is 230 wide, leaving a rim of 15 on each side.
    backdrop("bgGFX", cut(S + 3 * item.padding), 0x333333, 0.95f);

    // Needs the finished content, because it reads the preview's width and height.
    positionScaledUpDisplay(item);
    preview->setVisible(true);
    slidePreview(static_cast<float>(m_uiRect.y - preview->height() / 2), false);
    m_oldGuessItemClicked.set(&item);
}

// Centres the preview over the item, then pulls it inside the screen. With a screen of 800, a
// width of 200 and a padding of 10, a centre at 750 moves to 690 and one at 50 to 110. The left
// edge is checked last and wins if both overflow.
void Game::positionScaledUpDisplay(GuessItem& item) {
    rt::Sprite* preview = m_scaledUpGFX.get();
    if (!preview) return;
    const float w = preview->width();
    float x = item.x() + item.width() / 2;
    if (x + w / 2 > m_wid) x = m_wid - w / 2 - item.padding;
    if (x - w / 2 < 0) x = w / 2 + item.padding;
    preview->setX(x);
    preview->setY(static_cast<float>(m_uiRect.y + preview->height() / 2));
}

void Game::slidePreview(float toY, bool hideAtEnd) {
    rt::Sprite* preview = m_scaledUpGFX.get();
    if (!preview) return;
    anim::stopTweens(*preview);
    anim::tween(*preview, PREVIEW_SLIDE_SECONDS, [preview, toY, hideAtEnd](rt::Tween& t) {
        t.setTransition(rt::Transition::EaseOutQuint);
        t.animate([preview] { return preview->y(); }, [preview](float v) { preview->setY(v); }, toY);
        // Hidden only when the slide has finished, so the way down stays visible.
        if (hideAtEnd) t.setOnComplete([preview] { preview->setVisible(false); });
    });
}

void Game::hideScaledUpItem() {
    if (rt::Sprite* preview = m_scaledUpGFX.get()) {
        // Stopped before hiding, so no slide keeps moving an invisible preview.
        anim::stopTweens(*preview);
        preview->setVisible(false);
    }
    // Forgetting the item makes the next tap on it open the preview again instead of sliding it
    // away.
    m_oldGuessItemClicked = {};
}

}  // namespace ho
