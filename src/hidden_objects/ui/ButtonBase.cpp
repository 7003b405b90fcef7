/*
 * Turns touches into a pressed look and a "triggered" event, and that event into the click sound
 * and a callback. The control follows one touch from its start to its end, and changes of skin,
 * size, label or state go through layout(), which works out the look afresh from the fields. The
 * button around it keeps a plain pointer to the control, which is its child, and a listener id
 * whose zero value means that taps are not heard.
 */
#include "hidden_objects/ui/ButtonBase.hpp"

#include "hidden_objects/ui/SoundManager.hpp"
#include "hidden_objects/utils/ShadowTextField.hpp"
#include "runtime/Image.hpp"
#include "runtime/TextField.hpp"
#include "runtime/TouchEvent.hpp"

#include <algorithm>
#include <cmath>

namespace ho {

// ---------------------------------------------------------------- control

ButtonControl::ButtonControl(rt::TexturePtr upSkin, rt::TexturePtr downSkin)
    : m_upSkin(std::move(upSkin)), m_downSkin(std::move(downSkin)) {
    // The face and skin must exist before layout() runs, since it uses both without a null check.
    m_face = add(std::make_unique<rt::Sprite>());
    m_skin = m_face->add(std::make_unique<rt::Image>(m_upSkin));
    addEventListener(rt::EventType::TOUCH, [this](rt::Event& e) { onTouch(e); });
    layout();
}

ButtonControl::~ButtonControl() = default;

void ButtonControl::setUpSkin(rt::TexturePtr skin) {
    m_upSkin = std::move(skin);
    layout();
}

void ButtonControl::setDownSkin(rt::TexturePtr skin) {
    m_downSkin = std::move(skin);
    layout();
}

void ButtonControl::setSize(float width, float height) {
    m_width = std::max(0.0f, width);
    m_height = std::max(0.0f, height);
    // From here on a new skin is stretched to this box instead of resizing it.
    m_sizeSet = true;
    layout();
}

// Replaces the text field as a whole, since the style is applied when the field is made. The style
// is also stored, because layout() reads its margin and offset each time.
void ButtonControl::setLabel(const std::string& text, const ButtonLabelStyle& style) {
    m_labelStyle = style;
    if (m_label) m_face->removeChild(m_label);
    EngineText desc;
    desc.text = text;
    desc.font = style.font;
    desc.size = style.size;
    desc.color = style.color;
    desc.bold = style.bold;
    desc.hAlign = "center";
    desc.vAlign = "center";
    desc.touchable = false;
    desc.wordWrap = false;
    m_label = m_face->add(makeEngineText(desc));
    layout();
}

void ButtonControl::setLabelText(const std::string& text) {
    if (m_label)
        m_label->setText(text);
    else
        setLabel(text, m_labelStyle);
}

const std::string& ButtonControl::label() const {
    // Static, so the returned reference stays valid when there is no label.
    static const std::string none;
    return m_label ? m_label->text() : none;
}

void ButtonControl::setEnabled(bool enabled) {
    if (enabled == m_enabled) return;
    m_enabled = enabled;
    if (!enabled) {
        // Forgetting the touch means a finger still down cannot trigger on release, even if the
        // control is enabled again first; it takes a new touch.
        m_touchId = -1;
        setPressed(false);
    }
    layout();
}

const rt::TexturePtr& ButtonControl::shownSkin() const {
    return m_pressed && m_downSkin ? m_downSkin : m_upSkin;
}

// Tests the full box and answers with the control itself, not a child, so the edges still respond
// while the face is shrunk. The far edges are excluded: a box 100 wide takes x from 0 to just
// under 100.
rt::DisplayObject* ButtonControl::hitTest(rt::Point p) {
    if (!visible() || !touchable()) return nullptr;
    return p.x >= 0 && p.y >= 0 && p.x < m_width && p.y < m_height ? this : nullptr;
}

void ButtonControl::layout() {
    if (!m_sizeSet) {
        // Without an up skin or a set size the box is empty, and hitTest() can't hit it.
        m_width = m_upSkin ? static_cast<float>(m_upSkin->width()) : 0;
        m_height = m_upSkin ? static_cast<float>(m_upSkin->height()) : 0;
    }
    m_skin->setTexture(shownSkin());
    m_skin->readjustSize(m_width, m_height);
    if (m_label) {
        m_label->setWidth(std::max(1.0f, m_width - m_labelStyle.rightMargin));
        m_label->setHeight(std::max(1.0f, m_height));
        m_label->setPosition(0, m_labelStyle.offsetY);
    }
    // Without a pressed skin the face shrinks about its centre.
    const bool shrink = m_pressed && !m_downSkin;
    // Pivot and position are both the centre, so scaling leaves the middle in place: at 0.9 a face
    // 100 wide spans 5 to 95.
    m_face->setPivot(m_width / 2, m_height / 2);
    m_face->setPosition(m_width / 2, m_height / 2);
    m_face->setScale(shrink ? kPressedScale : 1.0f);
    m_face->setAlpha(m_enabled ? 1.0f : 0.5f);
}

void ButtonControl::setPressed(bool pressed) {
    if (pressed == m_pressed) return;
    m_pressed = pressed;
    layout();
}

void ButtonControl::onTouch(rt::Event& event) {
    if (!m_enabled) return;
    auto& te = static_cast<rt::TouchEvent&>(event);
    // While one touch is followed, a second finger is ignored; the id goes back to -1 when the
    // touch ends or the control is disabled.
    if (m_touchId < 0) {
        if (const rt::Touch* t = te.getTouch(this, rt::TouchPhase::Began)) {
            m_touchId = t->id();
            setPressed(true);
        }
        return;
    }
    const rt::Touch* t = te.getTouch(this, std::nullopt, m_touchId);
    if (!t) return;
    const rt::Point p = t->getLocation(this);
    const bool inside = p.x >= 0 && p.y >= 0 && p.x < m_width && p.y < m_height;
    if (t->phase() == rt::TouchPhase::Moved) {
        setPressed(inside);
    } else if (t->phase() == rt::TouchPhase::Ended) {
        m_touchId = -1;
        setPressed(false);
        // Last: a handler may destroy this control.
        if (inside) dispatchEventWith(rt::EventType::TRIGGERED);
    }
}

// ------------------------------------------------------------------- base

ButtonBase::ButtonBase(std::function<void()> onSelected) : onSelected(std::move(onSelected)) {}

ButtonBase::~ButtonBase() = default;

ButtonControl* ButtonBase::setControl(std::unique_ptr<ButtonControl> control) {
    if (m_control) {
        // Must come before the pointer is replaced: it detaches from the old control and zeroes
        // the id, without which listen() would return early and the new control would stay deaf.
        stopListening();
        removeChild(m_control);
        m_control = nullptr;
    }
    m_control = add(std::move(control));
    listen();
    return m_control;
}

void ButtonBase::listen() {
    if (!m_control || m_tapListener) return;
    m_tapListener = m_control->addEventListener(rt::EventType::TRIGGERED, [this](rt::Event& e) { onTriggered(e); });
}

void ButtonBase::stopListening() {
    if (m_control && m_tapListener) m_control->removeEventListener(rt::EventType::TRIGGERED, m_tapListener);
    m_tapListener = 0;
}

void ButtonBase::stopListeningWhenRemovedFromStage() {
    if (m_removedListener) return;
    m_removedListener = addEventListener(rt::EventType::REMOVED_FROM_STAGE, [this](rt::Event& e) {
        // The target check skips removal events that concern some other object.
        if (e.target() == this) stopListening();
    });
}

void ButtonBase::onTriggered(rt::Event&) { click(); }

void ButtonBase::click() {
    SoundManager::getInstance().playClick();
    // A copy: the callback may destroy this button.
    if (auto fn = onSelected) fn();
}

// -------------------------------------------------------------------- text

double usableFontSize(double size, double fallback) {
    // The first test also rejects NaN and infinity. Size 0 with fallback 18 gives 18, and with
    // fallback 0.5 gives 1, but a positive size such as 0.5 is kept as it is.
    if (std::isfinite(size) && size > 0) return size;
    return std::isfinite(fallback) && fallback >= 1 ? fallback : 1.0;
}

// The lead byte carries the top bits and each following byte six more: 0xE9 becomes C3 A9. Values
// from 0x110000 up give an empty string.
std::string utf8(char32_t cp) {
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x110000) {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

}  // namespace ho
