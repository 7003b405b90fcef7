#pragma once
// One object of the panel's list of objects to find, shown as its picture
// ("normal"), as a black silhouette of it ("silhouette") or as its name
// ("text"). On the hard difficulty pictures are turned and made smaller and
// one letter of a name is masked. A tap asks the level screen for its
// enlarged preview; once the object is found, its picture in the scene fades
// out and the entry shows its found look, blinks and vanishes.
//
// GuessItemTextField is the square text box of a name, in an entry and in
// the level screen's preview: names longer than seven characters wrap and
// are hyphenated with English patterns, shorter ones stay on one line and
// shrink until they fit.

#include "runtime/DisplayObjectContainer.hpp"
#include "runtime/Texture.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rt {
class Image;
class Quad;
}  // namespace rt

namespace ho {

class SceneItem;

class GuessItemTextField final : public rt::Sprite {
public:
    // Room left free inside the border on every side.
    static constexpr float kGutter = 2;

    GuessItemTextField(int width, int height, std::string text, std::string fontName = "Verdana",
                       double fontSize = 12, std::uint32_t color = 0, bool bold = false, bool hyphenate = false);
    ~GuessItemTextField() override;
    std::string qualifiedClassName() const override { return "hidden_objects::ui::GuessItemTextField"; }

    const std::string& text() const { return m_text; }
    std::uint32_t textColor() const { return color(); }
    // The colour of the letters and the border.
    void setTextColor(std::uint32_t rgb) { setColor(rgb); }
    bool hyphenate() const { return m_hyphenate; }
    // The size asked for, and the size drawn: smaller when a one-line text
    // had to shrink to fit, or when a wrapped word fitted no line even
    // hyphenated (then down to 70% of the size asked for, before the word
    // is cut between letters).
    double fontSize() const { return m_fontSize; }
    int effectiveFontSize() const { return m_effectiveSize; }
    // Line spacing of the drawn text: -0.4 x the size with hyphenation.
    double leading() const { return m_leading; }
    // The lines as drawn; a hyphenated break ends its line with "-".
    const std::vector<std::string>& lines() const { return m_lines; }
    int boxWidth() const { return m_width; }
    int boxHeight() const { return m_height; }
    const rt::Image* textImage() const { return m_image; }

    // The size a text is drawn at in a box of usable width x height, and its
    // lines: the largest size from `asked` down at which the wrapped text
    // breaks no word between letters (down to 70% of `asked`), or, on one
    // line, at which it fits the box (down to 1).
    struct Fit {
        int size = 0;
        std::vector<std::string> lines;
    };
    static Fit fitText(const std::string& text, const std::string& font, bool bold, int asked, bool hyphenate,
                       double usableW, double usableH);

protected:
    rt::Rectangle localBounds() const override;

private:
    // The formatting step: lays the text out and draws it.
    void format();

    std::string m_text;
    std::string m_font;
    double m_fontSize;
    bool m_bold;
    bool m_hyphenate;
    int m_width;
    int m_height;
    int m_effectiveSize = 0;
    double m_leading = 0;
    std::vector<std::string> m_lines;
    rt::Image* m_image = nullptr;
};

class GuessItem final : public rt::Sprite {
public:
    static constexpr const char* MODE_NORMAL = "normal";
    static constexpr const char* MODE_SILHOUETTE = "silhouette";
    static constexpr const char* MODE_TEXT = "text";
    // The turns of a picture on hard: 45 to 315 degrees in steps of 45.
    static constexpr double HARD_ROTATIONS[7] = {0.78539, 1.57079, 2.35619, 3.14159, 3.92699, 4.71238, 5.49778};
    static constexpr std::uint32_t TEXT_COLOR = 0x221212;
    static constexpr std::uint32_t FOUND_TEXT_COLOR = 0x333333;

    using ShowScaledUpFn = std::function<void(GuessItem&)>;

    GuessItem(SceneItem* sceneItem, int itemSize, std::string mode, ShowScaledUpFn onShowScaledUpItem);
    ~GuessItem() override;
    std::string qualifiedClassName() const override { return "hidden_objects::ui::GuessItem"; }

    // A new text field showing this entry's label (masked on hard, exactly as
    // in the entry) in a square of side `itemSize`; the caller adds it.
    std::unique_ptr<GuessItemTextField> buildTextfield(int itemSize) const;
    // Opens the faces the names of entries of side `itemSize` are set in
    // and loads their letters, so that a level's first names are laid out
    // without waiting for the font files.
    static void prepareFaces(int itemSize);
    // The found sequence; later calls do nothing.
    void found();

    // The name with one distinct character replaced by "*" wherever it
    // occurs: a character drawn uniformly among the name's characters (code
    // points), blanks drawn again. A name without a non-blank character is
    // returned as it is.
    static std::string maskLetter(const std::string& name);

    SceneItem* sceneItem = nullptr;
    std::string mode;
    int itemZoomSize = 120;
    int padding = 0;
    rt::Image* img = nullptr;        // the picture (null in text mode)
    rt::Image* sceneGFX = nullptr;   // the scene item's picture in the scene
    bool alreadyFound = false;

    const std::string& label() const { return m_label; }
    bool hyphenates() const { return m_hyphenate; }
    bool hardMode() const { return m_hard; }
    int itemSize() const { return m_itemSize; }
    GuessItemTextField* textField() const { return m_textField; }
    rt::Quad* background() const { return m_background; }
    bool tappable() const { return m_tapListener != 0; }

private:
    void buildText();
    void buildPicture();
    void removeTap();
    void showFoundLook();
    void blinkStep();

    int m_itemSize;
    ShowScaledUpFn m_onShowScaledUpItem;
    std::string m_label;
    bool m_hard = false;
    bool m_hyphenate = false;
    GuessItemTextField* m_textField = nullptr;
    rt::Quad* m_background = nullptr;
    rt::ListenerId m_tapListener = 0;
    rt::LifeToken m_sceneGfxLife;
    rt::DisplayObject* m_blinkTarget = nullptr;
    float m_blinkAlpha = 1;
    int m_blinkStep = 0;
};

}  // namespace ho
