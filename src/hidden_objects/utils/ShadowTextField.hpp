#pragma once
// A text with a drop shadow: two stacked engine text fields, the shadow one
// offset 1 across and 2 down (times SCALE), with an optional black backing
// rectangle under both. Used for the numbers of the level HUD, the slot
// machine's counters, the gallery's counter and the large reward captions.
//
// ShadowTextField is a plain helper, not a display object: it adds its
// pieces to the container it is given, keeps pointers to them and never
// removes them; the pieces live as long as that container keeps them.
//
// Also here: the one place that builds the game's engine text fields
// (addEngineText), shared by the drawing helpers and the buttons.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace rt {
class DisplayObjectContainer;
class Quad;
class TextField;
}  // namespace rt

namespace ho {

// What an engine text field is made of. Alignments are the names "left",
// "center", "right" and "top", "center", "bottom" (anything else: left, top).
struct EngineText {
    float x = 0, y = 0;
    float width = 100, height = 20;
    std::string text;
    std::string font;          // a font role (rt::Fonts) or a font file
    float size = 12;
    std::uint32_t color = 0xFFFFFF;
    bool bold = false;
    std::string hAlign = "left";
    std::string vAlign = "top";
    float alpha = 1;
    bool touchable = true;
    bool growsDown = false;    // the box grows in height to fit its text
    bool wordWrap = true;
};

// Builds the text field without adding it anywhere.
std::unique_ptr<rt::TextField> makeEngineText(const EngineText& desc);
// Builds it and adds it on top of `container`.
rt::TextField* addEngineText(rt::DisplayObjectContainer& container, const EngineText& desc);
// Alignment names as the text fields take them.
void setFieldAlign(rt::TextField& field, std::string_view hAlign, std::string_view vAlign);

class ShadowTextField final {
public:
    // The coin colours, used with `yellow`.
    static constexpr std::uint32_t YELLOW_FACE = 0xFEDF39;
    static constexpr std::uint32_t YELLOW_SHADOW = 0xA47900;

    ShadowTextField(rt::DisplayObjectContainer& container, int wid, int xPos, int yPos, const std::string& label,
                    double fontSize = 38, bool yellow = false, const std::string& hAlign = "left",
                    bool createBG = false);

    const std::string& text() const;
    void setText(const std::string& value);
    // Moves the face to x and the shadow to int(x + 1 x SCALE).
    void setX(int x);
    void setAlign(const std::string& hAlign, const std::string& vAlign);

    rt::TextField* txt = nullptr;
    rt::TextField* txtShadow = nullptr;
    rt::Quad* bgQuad = nullptr;
    double scale = 1;

    std::uint32_t faceColor() const { return m_face; }
    std::uint32_t shadowColor() const { return m_shadow; }

private:
    std::uint32_t m_face = 0;
    std::uint32_t m_shadow = 0;
};

}  // namespace ho
