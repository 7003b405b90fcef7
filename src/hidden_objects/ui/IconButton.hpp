#pragma once
// A button made of one icon-font glyph (or a few) with a hard outline: close,
// back, arrows, pause. Pressed, the glyph takes the pressed colour and moves
// down and right. It always reacts to taps; it has no disabled state.
//
// Its two faces are drawn once a run for each glyph, size and colour, and
// shared by every button that shows them.

#include "hidden_objects/ui/ButtonBase.hpp"

#include <cstdint>
#include <functional>
#include <string>

namespace ho {

class IconButton final : public ButtonBase {
public:
    // The glyphs the pages use.
    static constexpr char32_t GEAR = 0xF013;                  // pause menu of a level
    static constexpr char32_t CLOSE = 0xF057;                 // cross in a circle
    static constexpr char32_t ANGLE_LEFT = 0xF104;
    static constexpr char32_t ANGLE_RIGHT = 0xF105;
    static constexpr char32_t BARS = 0xF0C9;                  // back to the menu
    static constexpr char32_t CHEVRON_CIRCLE_LEFT = 0xF137;
    static constexpr char32_t CHEVRON_CIRCLE_RIGHT = 0xF138;

    // `label` is UTF-8 text in the icon font.
    IconButton(double fontsize, std::string label, std::function<void()> onSelected);
    // One glyph by code point.
    IconButton(double fontsize, char32_t glyph, std::function<void()> onSelected);
    ~IconButton() override;
    std::string qualifiedClassName() const override { return "hidden_objects::ui::IconButton"; }

    // The width a button of `label` at `fontsize` takes, without building it.
    static int faceWidth(double fontsize, const std::string& label);
    // Drops the faces buttons share for the run.
    static void disposeSharedFaces();
    // Glyph, size and colour combinations drawn so far (tests).
    static std::size_t sharedFaceCount();

    const std::string& label() const { return m_label; }
    std::uint32_t glyphColor() const { return m_color; }
    std::uint32_t glyphDownColor() const { return m_downColor; }
    std::uint32_t outlineColor() const { return m_outlineColor; }
    int outlineSize() const { return m_outline; }
    int shadowOffsetX() const { return m_dx; }
    int shadowOffsetY() const { return m_dy; }
    const rt::TexturePtr& upFace() const { return m_upTexture; }
    const rt::TexturePtr& downFace() const { return m_downTexture; }

private:
    std::string m_label;
    double m_fontsize;
    std::uint32_t m_color = 0;
    std::uint32_t m_downColor = 0;
    std::uint32_t m_outlineColor = 0;
    int m_outline = 3;
    int m_dx = 1;
    int m_dy = 2;
    rt::TexturePtr m_upTexture;
    rt::TexturePtr m_downTexture;
};

}  // namespace ho
