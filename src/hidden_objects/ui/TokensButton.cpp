/*
 * Shows the coin balance as a tappable badge whose texture is drawn by the game's root when there
 * is one and locally otherwise, both at construction and on update().
 */
#include "hidden_objects/ui/TokensButton.hpp"

#include "hidden_objects/Config.hpp"
#include "hidden_objects/Engine.hpp"
#include "hidden_objects/Root.hpp"
#include "hidden_objects/utils/Drawing.hpp"
#include "hidden_objects/utils/Garbage.hpp"
#include "hidden_objects/utils/NumberUtils.hpp"

namespace ho {

TokensButton::TokensButton(std::function<void()> onSelected) : ButtonBase(std::move(onSelected)), scale(Engine::SCALE) {
    auto control = std::make_unique<ButtonControl>(drawBadge());
    // The same expressions as in drawBadge(), so face and control agree in size; a scale of 1.5
    // gives 150 x 45. Change both together.
    control->setSize(static_cast<float>(cut(100 * scale)), static_cast<float>(cut(30 * scale)));
    control->setAlpha(0.75f);
    // Ownership passes to setControl(); btn is only a plain pointer for later skin changes.
    btn = setControl(std::move(control));
    stopListeningWhenRemovedFromStage();
}

TokensButton::~TokensButton() = default;

rt::TexturePtr TokensButton::drawBadge() const {
    const int w = cut(100 * scale);
    const int h = cut(30 * scale);
    if (Root::inst) return Root::inst->createTokenTex(w, h, true);
    // Without the game's root (a page shown on its own) the same badge is
    // drawn here, with the saved balance.
    PicturePtr picture = drawing::coinBadge(w, h, true, Root::numTokens(),
                                            drawing::embeddedPicture(Config::getInstance().embedded.tokenGFX));
    rt::TexturePtr texture = drawing::textureFromPicture(picture);
    Garbage::add(picture, texture);
    return texture;
}

void TokensButton::update() {
    // Only the skin is replaced; the control, its size and its alpha stay.
    if (btn) btn->setUpSkin(drawBadge());
}

void TokensButton::clean() { stopListening(); }

}  // namespace ho
