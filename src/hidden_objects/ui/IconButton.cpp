#include "hidden_objects/ui/IconButton.hpp"

#include "hidden_objects/Engine.hpp"
#include "hidden_objects/ui/colors/ColorScheme.hpp"
#include "hidden_objects/utils/Drawing.hpp"
#include "hidden_objects/utils/Garbage.hpp"
#include "hidden_objects/utils/NumberUtils.hpp"
#include "runtime/Canvas.hpp"
#include "runtime/Filters.hpp"
#include "runtime/TextLayout.hpp"

#include <algorithm>

namespace ho {

IconButton::IconButton(double fontsize, char32_t glyph, std::function<void()> onSelected)
    : IconButton(fontsize, utf8(glyph), std::move(onSelected)) {}

IconButton::IconButton(double fontsize, std::string label, std::function<void()> onSelected)
    : ButtonBase(std::move(onSelected)), m_label(std::move(label)), m_fontsize(fontsize) {
    m_color = ColorScheme::main_menu_text_color;
    m_downColor = ColorScheme::main_menu_text_down_color;
    m_outlineColor = ColorScheme::main_menu_text_outline_color;
    const double scale = Engine::SCALE;
    m_outline = cut(3 * scale);
    m_dx = cut(1 * scale);
    m_dy = cut(2 * scale);

    rt::TextFormat format;
    format.font = rt::Fonts::FONT_AWESOME;
    format.size = cut(usableFontSize(fontsize, 32 * scale));
    // Both faces have one size: the glyph box, room for the outline on every
    // side, and the pressed offset, so neither the outline nor the moved
    // glyph is cut off.
    const int o = std::max(0, m_outline);
    rt::TextLayout probe(m_label, format);
    const int w = std::max(1, probe.width()) + 2 * o + m_dx;
    const int h = std::max(1, probe.height()) + 2 * o + m_dy;

    rt::GlowFilter outline;
    outline.color = m_outlineColor;
    outline.alpha = 1;
    outline.blurX = outline.blurY = o;
    outline.strength = 10;
    outline.quality = 1;

    auto face = [&](bool pressed) {
        format.color = pressed ? m_downColor : m_color;
        rt::TextLayout glyph(m_label, format);
        rt::Canvas canvas(w, h);
        canvas.drawText(glyph, o + (pressed ? m_dx : 0), o + (pressed ? m_dy : 0));
        if (o > 0) rt::applyFilter(canvas.surface(), outline);
        PicturePtr picture = makePicture(canvas.release().release());
        rt::TexturePtr texture = drawing::textureFromPicture(picture);
        Garbage::add(picture, texture);
        return texture;
    };
    m_upTexture = face(false);
    m_downTexture = face(true);

    auto control = std::make_unique<ButtonControl>(m_upTexture, m_downTexture);
    control->setSize(static_cast<float>(w), static_cast<float>(h));
    setControl(std::move(control));
}

IconButton::~IconButton() = default;

int IconButton::faceWidth(double fontsize, const std::string& label) {
    const double scale = Engine::SCALE;
    rt::TextFormat format;
    format.font = rt::Fonts::FONT_AWESOME;
    format.size = static_cast<int>(usableFontSize(fontsize, 32 * scale));
    rt::TextLayout probe(label, format);
    return std::max(1, probe.width()) + 2 * std::max(0, static_cast<int>(3 * scale)) + static_cast<int>(1 * scale);
}

}  // namespace ho
