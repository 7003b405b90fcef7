#include "wrapper/services/ServiceButton.hpp"

#include "runtime/Clock.hpp"
#include "runtime/Fonts.hpp"
#include "runtime/Image.hpp"
#include "runtime/Services.hpp"
#include "runtime/Stage.hpp"
#include "runtime/TextField.hpp"
#include "wrapper/shell/Commands.hpp"
#include "wrapper/shell/Debug.hpp"

#include <SDL_image.h>

namespace wr {

ServiceButton::ServiceButton(rt::Stage* stage, const std::filesystem::path& picture, std::function<void()> onClick)
    : m_stage(stage), m_stageLife(stage ? stage->lifeToken() : rt::LifeToken{}) {
    auto sprite = std::make_unique<rt::Sprite>();
    sprite->setName(picture.stem().string());
    const rt::Services* services = rt::servicesOf(stage);
    SDL_Surface* surface = IMG_Load(picture.c_str());
    if (!surface) {
        textDebug("Button picture " + picture.string() + " could not be read (" + IMG_GetError() +
                  "); the button shows its count only");
    } else if (services && services->renderer) {
        rt::TexturePtr texture = rt::Texture::fromSurface(services->renderer, surface);
        // Drawn smoothed: the stage may scale the button.
        if (texture && texture->sdlTexture()) SDL_SetTextureScaleMode(texture->sdlTexture(), SDL_ScaleModeLinear);
        sprite->add(std::make_unique<rt::Image>(texture));
        m_hasPicture = true;
    }
    if (surface) SDL_FreeSurface(surface);

    auto count = std::make_unique<rt::TextField>(COUNT_WIDTH, static_cast<float>(COUNT_FONT_SIZE) * 1.4f, "",
                                                 rt::Fonts::path(rt::Fonts::COOPER_BLACK), COUNT_FONT_SIZE,
                                                 COUNT_COLOR);
    count->setHAlign(rt::HAlign::Center);
    count->setVAlign(rt::VAlign::Top);
    count->setX(COUNT_X);
    count->setY(COUNT_Y);
    // Not selectable: a touch on the count is a touch on the button.
    count->setTouchable(false);
    m_count = sprite->add(std::move(count));
    if (onClick) addClickListener(*sprite, [fn = std::move(onClick)](rt::Event&) { fn(); });
    m_sprite = sprite.get();
    m_spriteLife = sprite->lifeToken();
    m_offStage = std::move(sprite);
}

ServiceButton::~ServiceButton() { hide(); }

// Whoever destroyed the button while it was on the stage (the stage going
// down with its children) leaves it gone for good.
bool ServiceButton::alive() const { return m_offStage || !rt::isExpired(m_spriteLife); }

void ServiceButton::setCount(const std::string& text) {
    m_countText = text;
    if (alive()) m_count->setText(text);
}

bool ServiceButton::onStage() const { return !m_offStage && alive() && m_sprite->parent() != nullptr; }

void ServiceButton::show() {
    if (!m_stage || rt::isExpired(m_stageLife) || !alive()) return;
    if (onStage()) {
        m_stage->setChildIndex(m_sprite, m_stage->numChildren() - 1);
        return;
    }
    if (!m_offStage) return;
    m_sprite->setX(0);
    m_sprite->setY(0);
    m_stage->addChild(std::move(m_offStage));
}

void ServiceButton::hide() {
    if (m_offStage || !alive()) return;
    if (m_sprite->parent()) {
        std::unique_ptr<rt::DisplayObject> taken = m_sprite->removeFromParent();
        m_offStage.reset(static_cast<rt::Sprite*>(taken.release()));
    }
}

}  // namespace wr
