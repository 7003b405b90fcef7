#pragma once
// The button control under every game button, and the small base the game's
// button kinds share.
//
// ButtonControl shows a face picture (its up skin) and, while a touch that
// began on it stays over it, its pressed skin; without a pressed skin it
// shows the up skin at 0.9 of its size, shrunk about its centre. A touch
// that ends over the control dispatches "triggered" (rt::EventType::TRIGGERED,
// not bubbling) on it; a touch dragged off the control shows the up skin
// again and triggers nothing when it ends outside. A disabled control shows
// its up skin, at half alpha, and ignores touches.
//
// ButtonBase is the display container that holds one control and turns its
// "triggered" into the game's reaction to a tap: the click sound first, then
// the callback given at construction.

#include "runtime/DisplayObjectContainer.hpp"
#include "runtime/Texture.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace rt {
class Image;
class TextField;
}  // namespace rt

namespace ho {

// How the control draws its label (the text is laid over the skins).
struct ButtonLabelStyle {
    std::string font;            // a font role (rt::Fonts) or a font file
    float size = 12;             // pixels
    std::uint32_t color = 0xFFFFFF;
    bool bold = false;
    float rightMargin = 0;       // room kept free at the right edge
    float offsetY = 0;           // moves the label down
};

class ButtonControl final : public rt::Sprite {
public:
    // The shrink factor of the up skin while pressed, when there is no
    // pressed skin.
    static constexpr float kPressedScale = 0.9f;

    explicit ButtonControl(rt::TexturePtr upSkin, rt::TexturePtr downSkin = nullptr);
    ~ButtonControl() override;
    std::string qualifiedClassName() const override { return "hidden_objects::ui::ButtonControl"; }

    const rt::TexturePtr& upSkin() const { return m_upSkin; }
    const rt::TexturePtr& downSkin() const { return m_downSkin; }
    void setUpSkin(rt::TexturePtr skin);
    void setDownSkin(rt::TexturePtr skin);

    // The control's box; both skins are stretched to it. Until set, the box
    // is the up skin's size.
    float boxWidth() const { return m_width; }
    float boxHeight() const { return m_height; }
    void setSize(float width, float height);

    // A text laid over the skins, centred in the box.
    void setLabel(const std::string& text, const ButtonLabelStyle& style);
    void setLabelText(const std::string& text);
    const std::string& label() const;
    rt::TextField* labelField() const { return m_label; }

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool isPressed() const { return m_pressed; }

    // The skin shown now (for tests and for kinds that inspect their look).
    const rt::TexturePtr& shownSkin() const;

    rt::DisplayObject* hitTest(rt::Point localPoint) override;

protected:
    rt::Rectangle localBounds() const override { return {0, 0, m_width, m_height}; }

private:
    void onTouch(rt::Event& event);
    void setPressed(bool pressed);
    void layout();

    rt::TexturePtr m_upSkin;
    rt::TexturePtr m_downSkin;
    rt::Sprite* m_face = nullptr;    // holds the skin; scaled about the centre
    rt::Image* m_skin = nullptr;
    rt::TextField* m_label = nullptr;
    ButtonLabelStyle m_labelStyle;
    float m_width = 0;
    float m_height = 0;
    bool m_sizeSet = false;
    bool m_enabled = true;
    bool m_pressed = false;
    int m_touchId = -1;
};

class ButtonBase : public rt::Sprite {
public:
    ~ButtonBase() override;

    // The callback given at construction, with no arguments.
    std::function<void()> onSelected;

    ButtonControl* control() const { return m_control; }
    // Whether the tap listener is still attached.
    bool isListening() const { return m_tapListener != 0; }

protected:
    explicit ButtonBase(std::function<void()> onSelected);

    // Adds the control as this button's child and listens for its taps
    // (replacing an earlier control).
    ButtonControl* setControl(std::unique_ptr<ButtonControl> control);
    // What a tap does while the listener is attached; the default is click().
    virtual void onTriggered(rt::Event& event);
    // The click sound, then onSelected().
    void click();
    // Attaches the tap listener again when it is not attached.
    void listen();
    // Removes the tap listener; later taps do nothing.
    void stopListening();
    // Removes the tap listener when the button leaves the stage.
    void stopListeningWhenRemovedFromStage();

private:
    ButtonControl* m_control = nullptr;
    rt::ListenerId m_tapListener = 0;
    rt::ListenerId m_removedListener = 0;
};

// A label size to draw with: `size` when it is a positive number, else
// `fallback` (never below 1). A zero or missing size from the configuration
// must not make a label vanish.
double usableFontSize(double size, double fallback);

// UTF-8 for one code point (icon glyphs are given by code point).
std::string utf8(char32_t codePoint);

}  // namespace ho
