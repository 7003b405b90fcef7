/*
 * Builds a text button by drawing its raised and pressed faces once as textures and handing both
 * to a control that it owns through the base class. init() does all the drawing from the colour
 * scheme's values at that moment, so later changes to the scheme do not reach an existing button.
 * After that only the enabled state changes, kept both here and in the control.
 */
#include "hidden_objects/ui/SimpleButton.hpp"

#include "hidden_objects/Engine.hpp"
#include "hidden_objects/ui/SoundManager.hpp"
#include "hidden_objects/ui/colors/ColorScheme.hpp"
#include "hidden_objects/utils/Color.hpp"
#include "hidden_objects/utils/Drawing.hpp"
#include "hidden_objects/utils/NumberUtils.hpp"
#include "runtime/Canvas.hpp"
#include "runtime/TextLayout.hpp"

#include <algorithm>

namespace ho {

namespace {

// How much darker the shadow under the face is, in brightness points.
constexpr int kShadowDarkening = 85;

// Works without a ColorScheme instance too, by darkening the colour directly.
std::uint32_t darkened(std::uint32_t color, int amount) {
    if (ColorScheme::inst) return ColorScheme::inst->getDarkenedColor(color, amount);
    Color c = Color::fromHex(color);
    c.darken(amount);
    return c.getHex();
}

}  // namespace

// A virtual call in a constructor reaches only this class's init(), even when a derived object is
// being built; the DeferInit constructor exists for that case.
SimpleButton::SimpleButton(int wid, int hei, std::string label, double fontsize, std::function<void()> onSelected)
    : SimpleButton(wid, hei, std::move(label), fontsize, std::move(onSelected), DeferInit{}) {
    init();
}

SimpleButton::SimpleButton(int wid_, int hei_, std::string label, double fontsize, std::function<void()> onSelected,
                           DeferInit)
    : ButtonBase(std::move(onSelected)), wid(wid_), hei(hei_), m_label(std::move(label)), m_fontsize(fontsize) {}

SimpleButton::~SimpleButton() = default;

void SimpleButton::init() {
    if (m_initDone) return;
    // Set before any work, so a second call cannot replace the control and textures.
    m_initDone = true;

    sound_mgr = &SoundManager::getInstance();
    m_labelColor = ColorScheme::main_menu_text_color;
    m_labelDownColor = ColorScheme::main_menu_text_down_color;
    upBGColor = ColorScheme::hint_button_bg_color;
    downColor = ColorScheme::hint_button_bg_down_color;
    m_shadowColor = darkened(ColorScheme::hint_button_bg_color, kShadowDarkening);

    const double scale = Engine::SCALE;
    const int corner = cut(6 * scale);
    m_shadowDx = cut(1 * scale);
    m_shadowDy = cut(2 * scale);
    const int w = std::max(1, wid);
    const int h = std::max(1, hei);
    const int dx = m_shadowDx, dy = m_shadowDy;
    const double size = usableFontSize(m_fontsize, h * 0.5);
    // The text is aligned to the top, so this offset of a fifth of the font size sets its height
    // on the face.
    const int labelY = cut(size * 0.2);

    rt::TextFormat format;
    format.font = rt::Fonts::CORBEL;
    format.size = static_cast<int>(size);
    format.align = rt::HAlign::Center;
    format.verticalAlign = rt::VAlign::Top;

    // Both faces use a canvas enlarged by the shadow offset, so swapping them does not shift the
    // button. For a 100 x 40 button with offset (1, 2) the canvas is 101 x 42: raised, the face is
    // at (0, 0) and the shadow at (1, 2); pressed, they trade places.
    auto face = [&](bool pressed) {
        rt::Canvas canvas(w + dx, h + dy);
        const double faceX = pressed ? dx : 0, faceY = pressed ? dy : 0;
        const double shadowX = pressed ? 0 : dx, shadowY = pressed ? 0 : dy;
        // The shadow is drawn first, so the face covers all but its edge.
        canvas.fillRoundRect(shadowX, shadowY, w, h, corner, corner, rt::Paint(m_shadowColor, 1));
        canvas.fillRoundRect(faceX, faceY, w, h, corner, corner, rt::Paint(pressed ? downColor : upBGColor, 1));
        // `format` is shared by both calls through the reference capture, so the colour is set
        // anew each time.
        format.color = pressed ? m_labelDownColor : m_labelColor;
        rt::TextLayout text(m_label, format, w, h);
        canvas.drawText(text, static_cast<int>(faceX), labelY + static_cast<int>(faceY));
        // The first release() takes the surface out of the canvas, the second gives up its
        // ownership to the picture.
        return makePicture(canvas.release().release());
    };
    upTexture = drawing::textureFromPicture(face(false));
    downTexture = drawing::textureFromPicture(face(true));

    auto control = std::make_unique<ButtonControl>(upTexture, downTexture);
    control->setSize(static_cast<float>(w + dx), static_cast<float>(h + dy));
    // setEnabled() may have run before a deferred init(), when there was no control to tell.
    control->setEnabled(_enabled);
    // The base takes ownership; btn is a plain pointer for later calls.
    btn = setControl(std::move(control));
}

void SimpleButton::setEnabled(bool value) {
    _enabled = value;
    if (btn) btn->setEnabled(value);
}

void SimpleButton::onButtonTriggered(rt::Event&) {
    // Checked here as well, so a trigger that still arrives while disabled does nothing.
    if (!_enabled) return;
    click();
}

}  // namespace ho
