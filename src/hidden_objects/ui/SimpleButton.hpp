#pragma once
// A flat text button with a drop shadow: a rounded face over a darker copy
// offset down and right. Pressed, the face moves onto its shadow in the
// pressed colours. The base of the hint button.
//
// Building: the public constructor stores its arguments and runs init(),
// which draws both faces and builds the control. A derived kind that needs
// its own fields set before init() runs, and its own init() run in place of
// this one, uses the protected constructor with DeferInit, sets its fields
// and then calls init() itself; its init() calls SimpleButton::init() first.
// init() runs once per button.

#include "hidden_objects/ui/ButtonBase.hpp"

#include <cstdint>
#include <functional>
#include <string>

namespace ho {

class SoundManager;

class SimpleButton : public ButtonBase {
public:
    SimpleButton(int wid, int hei, std::string label, double fontsize, std::function<void()> onSelected);
    ~SimpleButton() override;
    std::string qualifiedClassName() const override { return "hidden_objects::ui::SimpleButton"; }

    bool enabled() const { return _enabled; }
    // Sets _enabled and the control's own enabled state.
    void setEnabled(bool value);

    const std::string& label() const { return m_label; }
    double fontsize() const { return m_fontsize; }
    std::uint32_t labelColor() const { return m_labelColor; }
    std::uint32_t labelDownColor() const { return m_labelDownColor; }
    std::uint32_t shadowColor() const { return m_shadowColor; }
    int shadowOffsetX() const { return m_shadowDx; }
    int shadowOffsetY() const { return m_shadowDy; }
    const rt::TexturePtr& upFace() const { return upTexture; }
    const rt::TexturePtr& downFace() const { return downTexture; }
    ButtonControl* button() const { return btn; }

protected:
    struct DeferInit {};
    SimpleButton(int wid, int hei, std::string label, double fontsize, std::function<void()> onSelected, DeferInit);

    // Draws the faces and builds the control; see the file comment.
    virtual void init();
    // The tap handler: while _enabled, the click sound, then onSelected().
    virtual void onButtonTriggered(rt::Event& event);

    int wid = 0;
    int hei = 0;
    bool _enabled = true;
    ButtonControl* btn = nullptr;
    rt::TexturePtr upTexture;
    rt::TexturePtr downTexture;
    std::uint32_t upBGColor = 0;
    std::uint32_t downColor = 0;
    SoundManager* sound_mgr = nullptr;

private:
    void onTriggered(rt::Event& event) final { onButtonTriggered(event); }

    std::string m_label;
    double m_fontsize;
    std::uint32_t m_labelColor = 0;
    std::uint32_t m_labelDownColor = 0;
    std::uint32_t m_shadowColor = 0;
    int m_shadowDx = 1;
    int m_shadowDy = 2;
    bool m_initDone = false;
};

}  // namespace ho
