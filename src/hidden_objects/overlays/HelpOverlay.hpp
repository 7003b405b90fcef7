#pragma once
// The first-run help over a level: how to zoom the picture and where the
// objects to find are shown, with marks pointing at the object panel. Closing
// it (its close glyph) fades it out and empties it; the emptied overlay stays
// attached until the level screen goes, but gives the back key back at once.
// Either way the help counts as seen.

#include "hidden_objects/overlays/Overlay.hpp"
#include "runtime/Geometry.hpp"

namespace ho {

class HelpOverlay final : public Overlay {
public:
    static constexpr const char* TITLE = "Game Help";
    static constexpr const char* PINCH_TEXT = "pinch to zoom the image";
    static constexpr const char* TAP_TEXT = "Tap the items to enlarge them";
    static constexpr char32_t ZOOM_GLYPH = 0xF065;    // four outward arrows
    static constexpr char32_t HAND_GLYPH = 0xF0A6;    // a pointing hand
    static constexpr char32_t CHEVRON_GLYPH = 0xF106; // an upward chevron
    static constexpr char32_t SQUARE_GLYPH = 0xF096;  // an empty square
    static constexpr std::uint32_t MARK_COLOR = 0xCCCCCC;

    explicit HelpOverlay(rt::Rectangle gamePanelRect);
    ~HelpOverlay() override;
    std::string qualifiedClassName() const override { return "hidden_objects.overlays.HelpOverlay"; }

    bool closing() const { return m_closing; }

protected:
    void cleanUp() override;

private:
    void closeHelp();
    void addGlyph(char32_t glyph, int size, int boxHeight, int y);
    void addCaption(const std::string& text, int size, int y);

    bool m_closing = false;
};

}  // namespace ho
