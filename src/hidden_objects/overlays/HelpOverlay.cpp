/*
 * Draws the whole help page in the constructor: a dark veil, then text and icon glyphs laid over
 * it. The zoom mark and captions are placed by window height, while the three lower marks follow
 * the top of the panel rectangle passed in. Closing runs in a fixed order: fade out, clean up,
 * release the back key.
 */
#include "hidden_objects/overlays/HelpOverlay.hpp"

#include "hidden_objects/Config.hpp"
#include "hidden_objects/ui/ButtonBase.hpp"
#include "hidden_objects/utils/LocalStorage.hpp"
#include "hidden_objects/utils/NumberUtils.hpp"
#include "hidden_objects/utils/ShadowTextField.hpp"
#include "runtime/Fonts.hpp"
#include "runtime/Quad.hpp"
#include "runtime/TextField.hpp"

namespace ho {

HelpOverlay::HelpOverlay(rt::Rectangle gamePanelRect) {
    auto veil = std::make_unique<rt::Quad>(static_cast<float>(m_wid), static_cast<float>(m_hei), 0x000000);
    veil->setAlpha(0.75f);
    add(std::move(veil));

    addCloseGlyph([this] { closeHelp(); });
    addTitle(TITLE, closeGlyphY());

    const int zoomSize = cut(85 * m_scale);
    const int zoomY = cut(0.32 * m_hei);
    const int zoomBox = cut(1.3 * zoomSize);
    addGlyph(ZOOM_GLYPH, zoomSize, zoomBox, zoomY);

    const int captionSize = cut(28 * m_scale * m_config->menuLabelSize);
    addCaption(PINCH_TEXT, captionSize, cut(zoomY + zoomBox + m_margin / 2.0));
    addCaption(TAP_TEXT, captionSize, cut(0.62 * m_hei));

    // With a panel top of 600 and a scale of 1, the hand starts near 611, just inside the panel,
    // the chevron near 587, across its edge, and the square spans 528 to 600, resting on it.
    const double panelTop = gamePanelRect.y;
    const int s = cut(38 * m_scale);
    const int t = cut(72 * m_scale);
    addGlyph(HAND_GLYPH, s, cut(1.2 * s), cut(panelTop + 0.3 * s));
    addGlyph(CHEVRON_GLYPH, s, cut(0.7 * s), cut(panelTop - s / 3.0));
    addGlyph(SQUARE_GLYPH, t, t, static_cast<int>(panelTop - t));

    fadeIn(FADE_TIME);
}

HelpOverlay::~HelpOverlay() = default;

// The box spans the full window width, so centring the text centres the glyph on screen. y is the
// top of the box, not of the glyph.
void HelpOverlay::addGlyph(char32_t glyph, int size, int boxHeight, int y) {
    EngineText desc;
    desc.x = 0;
    desc.y = static_cast<float>(y);
    desc.width = static_cast<float>(m_wid);
    desc.height = static_cast<float>(boxHeight);
    desc.text = utf8(glyph);
    desc.font = rt::Fonts::FONT_AWESOME;
    desc.size = static_cast<float>(size);
    desc.color = MARK_COLOR;
    desc.hAlign = "center";
    desc.vAlign = "center";
    desc.touchable = false;
    desc.wordWrap = false;
    addEngineText(*this, desc);
}

void HelpOverlay::addCaption(const std::string& text, int size, int y) {
    EngineText desc;
    desc.x = 0;
    desc.y = static_cast<float>(y);
    desc.width = static_cast<float>(m_wid);
    desc.height = static_cast<float>(1.3 * size);
    desc.text = text;
    desc.font = rt::Fonts::CORBEL;
    desc.size = static_cast<float>(size);
    desc.color = 0xFFFFFF;
    desc.hAlign = "center";
    desc.vAlign = "center";
    desc.touchable = false;
    addEngineText(*this, desc);
}

// The flag keeps a second tap from starting another fade. Any fade-in still running is stopped
// first, so that two fades do not work against each other. Inside the configurator the help stays
// open.
void HelpOverlay::closeHelp() {
    if (m_gameInsideConfigurator || m_closing) return;
    m_closing = true;
    stopFades();
    fadeOut([this] {
        runCleanUp();
        // Emptied, the help has nothing left to answer the back key with.
        releaseBackHook();
    });
}

// The hint is turned off here and not in closeHelp(), so that help removed along with its level,
// without a tap on the close glyph, is recorded as well.
void HelpOverlay::cleanUp() {
    m_storage->turnOffPinchHint();
    stopFades();
    Overlay::cleanUp();
}

}  // namespace ho
