/*
 * Turns a plain description of a text into a configured text field, and stacks two such fields to
 * make a face with a shadow behind it. Each engine text goes through makeEngineText, which settles
 * font, alignment, wrapping, position and touch; addEngineText then hands the field to a
 * container, which owns it from there. ShadowTextField fills one description, adds the shadow with
 * it, changes colour and position and adds the face. Its setters then write to both fields, so the
 * two layers stay in step.
 */
#include "hidden_objects/utils/ShadowTextField.hpp"

#include "hidden_objects/Engine.hpp"
#include "hidden_objects/ui/colors/ColorScheme.hpp"
#include "hidden_objects/utils/NumberUtils.hpp"
#include "runtime/DisplayObjectContainer.hpp"
#include "runtime/Fonts.hpp"
#include "runtime/Quad.hpp"
#include "runtime/TextField.hpp"

#include <cmath>

namespace ho {

namespace {

// Exact, case-sensitive match that also takes the spelling "centre".
rt::HAlign hAlignOf(std::string_view name) {
    if (name == "center" || name == "centre") return rt::HAlign::Center;
    if (name == "right") return rt::HAlign::Right;
    return rt::HAlign::Left;
}

rt::VAlign vAlignOf(std::string_view name) {
    // "middle" is accepted here only, not for the horizontal names.
    if (name == "center" || name == "centre" || name == "middle") return rt::VAlign::Center;
    if (name == "bottom") return rt::VAlign::Bottom;
    return rt::VAlign::Top;
}

// A role with a bold face of its own uses that file; the others are
// emboldened by the rasteriser.
void applyFont(rt::TextField& field, const std::string& font, bool bold) {
    // At most one kind of bold is applied: a font with its own bold file gets setBold(false), or
    // its strokes would be thickened a second time.
    const bool ownBoldFace = bold && rt::Fonts::hasBoldFace(font);
    field.setFontPath(rt::Fonts::path(font, bold));
    field.setBold(bold && !ownBoldFace);
}


}  // namespace

std::unique_ptr<rt::TextField> makeEngineText(const EngineText& desc) {
    auto field = std::make_unique<rt::TextField>(desc.width, desc.height, desc.text, rt::Fonts::path(desc.font),
                                                 desc.size, desc.color, false);
    // Replaces the regular path and the bold flag given to the constructor above.
    applyFont(*field, desc.font, desc.bold);
    setFieldAlign(*field, desc.hAlign, desc.vAlign);
    field->setWordWrap(desc.wordWrap);
    if (desc.growsDown) field->setAutoSize(rt::AutoSize::Vertical);
    field->setPosition(desc.x, desc.y);
    field->setAlpha(desc.alpha);
    field->setTouchable(desc.touchable);
    return field;
}

rt::TextField* addEngineText(rt::DisplayObjectContainer& container, const EngineText& desc) {
    return container.add(makeEngineText(desc));
}

void setFieldAlign(rt::TextField& field, std::string_view hAlign, std::string_view vAlign) {
    field.setHAlign(hAlignOf(hAlign));
    field.setVAlign(vAlignOf(vAlign));
}

ShadowTextField::ShadowTextField(rt::DisplayObjectContainer& container, int wid, int xPos, int yPos,
                                 const std::string& label, double fontSize, bool yellow, const std::string& hAlign,
                                 bool createBG)
    : scale(Engine::SCALE) {
    m_face = yellow ? YELLOW_FACE : ColorScheme::game_hud_text_color;
    m_shadow = yellow ? YELLOW_SHADOW : ColorScheme::game_hud_text_shadow_color;

    if (createBG) {
        // The backing is inset by a fifth of the width on each side: for wid 200, m is 40 and the
        // rectangle is 120 wide, starting at xPos + 40.
        const int m = cut(wid * 0.2);
        auto quad = std::make_unique<rt::Quad>(static_cast<float>(std::max(0, wid - 2 * m)),
                                               static_cast<float>(fontSize * 1.5), 0x000000);
        quad->setAlpha(0.9f);
        quad->setPosition(static_cast<float>(xPos + m), static_cast<float>(yPos));
        // Added before the texts so that it lies under both.
        bgQuad = container.add(std::move(quad));
    }

    EngineText desc;
    desc.width = static_cast<float>(wid);
    desc.height = static_cast<float>(fontSize * 1.6);
    desc.text = label;
    desc.font = rt::Fonts::HARLOW;
    desc.size = static_cast<float>(fontSize);
    desc.hAlign = hAlign;
    desc.vAlign = "top";
    desc.touchable = false;

    // The shadow must go in before the face, since later children are drawn on top. With scale
    // 1.5, a text at 10,20 gets its shadow at 11,23 (11.5 is cut).
    desc.color = m_shadow;
    desc.x = static_cast<float>(cut(xPos + 1 * scale));
    desc.y = static_cast<float>(cut(yPos + 2 * scale));
    txtShadow = addEngineText(container, desc);

    // The rest of the description is reused, so both layers share box, font, size and alignment.
    desc.color = m_face;
    desc.x = static_cast<float>(xPos);
    desc.y = static_cast<float>(yPos);
    txt = addEngineText(container, desc);
}

const std::string& ShadowTextField::text() const {
    // A static empty string gives the returned reference something lasting to refer to when there
    // is no face field.
    static const std::string none;
    return txt ? txt->text() : none;
}

void ShadowTextField::setText(const std::string& value) {
    if (txt) txt->setText(value);
    if (txtShadow) txtShadow->setText(value);
}

// Horizontal only: the vertical positions and the backing rectangle keep what the constructor gave
// them.
void ShadowTextField::setX(int x) {
    if (txt) txt->setX(static_cast<float>(x));
    if (txtShadow) txtShadow->setX(static_cast<float>(cut(x + 1 * scale)));
}

void ShadowTextField::setAlign(const std::string& hAlign, const std::string& vAlign) {
    if (txt) setFieldAlign(*txt, hAlign, vAlign);
    if (txtShadow) setFieldAlign(*txtShadow, hAlign, vAlign);
}

}  // namespace ho
