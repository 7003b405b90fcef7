/*
 * Moves one display object between its own unique_ptr and a stage's child list, so that exactly
 * one side owns it at a time. A filled m_offStage means the item owns the object; once that is
 * empty, the raw pointer may be used only while the object's life token holds. The button factory
 * builds an object that such an item can carry.
 */
#include "wrapper/promo/StageItem.hpp"

#include "runtime/Clock.hpp"
#include "runtime/PictureFile.hpp"
#include "runtime/Stage.hpp"
#include "wrapper/promo/OverlayPicture.hpp"
#include "wrapper/shell/Commands.hpp"
#include "wrapper/shell/Debug.hpp"

namespace wr {

StageItem::StageItem(rt::Stage* stage, std::unique_ptr<rt::DisplayObject> object)
    : m_stage(stage),
      m_stageLife(stage ? stage->lifeToken() : rt::LifeToken{}),
      m_offStage(std::move(object)),
      m_object(m_offStage.get()),
      m_objectLife(m_object ? m_object->lifeToken() : rt::LifeToken{}) {}

StageItem::~StageItem() { remove(); }

// Tests ownership first, then the token, so m_object is never followed after the stage has
// destroyed it.
bool StageItem::alive() const { return m_offStage || (m_object && !rt::isExpired(m_objectLife)); }

rt::DisplayObject* StageItem::object() const { return alive() ? m_object : nullptr; }

bool StageItem::onStage() const { return !m_offStage && alive() && m_object->parent() != nullptr; }

void StageItem::showOnTop() {
    if (!m_stage || rt::isExpired(m_stageLife) || !alive()) return;
    if (onStage()) {
        // The object is itself counted among the children, so the top index is the count less one.
        // Under any other parent it stays where it is.
        if (m_object->parent() == m_stage) m_stage->setChildIndex(m_object, m_stage->numChildren() - 1);
        return;
    }
    if (m_offStage) m_stage->addChild(std::move(m_offStage));
}

bool StageItem::remove() {
    if (!onStage()) return false;
    m_offStage = m_object->removeFromParent();
    return true;
}

std::unique_ptr<rt::Sprite> makePictureButton(const std::filesystem::path& picture, std::function<void()> onClick) {
    auto button = std::make_unique<rt::Sprite>();
    button->setName(picture.stem().string());
    std::string why;
    SDL_Surface* surface = rt::loadPictureFile(picture.string(), why);
    if (surface) {
        button->add(std::make_unique<OverlayPicture>(rt::SurfacePtr(surface)));
    } else {
        textDebug("Button picture " + picture.filename().string() + " not loaded: " + why);
    }
    if (onClick) addClickListener(*button, [fn = std::move(onClick)](rt::Event&) { fn(); });
    return button;
}

}  // namespace wr
