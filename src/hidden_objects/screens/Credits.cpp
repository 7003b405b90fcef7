/*
 * Builds a static page in its constructor: a panel drawn through the root, a close glyph, and one
 * centred label inside an untouchable sprite. The display tree owns these objects, and the page
 * keeps plain pointers to them until cleanUp clears those.
 */
#include "hidden_objects/screens/Credits.hpp"

#include "hidden_objects/Config.hpp"
#include "hidden_objects/Engine.hpp"
#include "hidden_objects/Root.hpp"
#include "hidden_objects/ui/IconButton.hpp"
#include "hidden_objects/ui/colors/ColorScheme.hpp"
#include "hidden_objects/utils/DrawUtils.hpp"
#include "hidden_objects/utils/NumberUtils.hpp"
#include "runtime/Fonts.hpp"

namespace ho {

Credits::Credits() {
    if (m_rootInst) {
        m_rootInst->createBG(true, cut(m_hei * 0.1), cut(m_hei * 0.8), m_margin, ColorScheme::menuBgAlphaOr(0.08));
    }

    const int glyph = cut(42 * Engine::SCALE);
    auto close = std::make_unique<IconButton>(glyph, IconButton::CLOSE, [this] { this->close(); });
    // With a glyph of 42 on a page 480 wide, x is cut(480 - 52.5) = 427 and y is 10, about a
    // quarter glyph from both edges.
    close->setPosition(static_cast<float>(cut(m_wid - 1.25 * glyph)), static_cast<float>(cut(glyph / 4.0)));
    close->setName("close_glyph");
    m_close = add(std::move(close));

    auto content = std::make_unique<rt::Sprite>();
    content->setTouchable(false);
    content->setName("staticContentGFX");
    // A missing size in the configuration still gives readable credits.
    const double factor = m_config->creditsFontSize > 0 ? m_config->creditsFontSize : 1.0;
    // SCALE 1.5 with a configured size of 1.5 gives 45. The floor of 1 keeps a tiny factor from
    // producing a zero text size.
    m_textSize = std::max(1, cut(20 * Engine::SCALE * factor));
    auto label = std::make_unique<Label>(m_wid - 3 * m_margin, cut(m_hei * 0.7), m_config->creditsContent,
                                         rt::Fonts::CORBEL, m_textSize, ColorScheme::credits_text_color,
                                         -0.1 * m_textSize, "center");
    label->setPosition(static_cast<float>(1.5 * m_margin), static_cast<float>(0.2 * m_hei));
    label->setTouchable(false);
    m_text = content->add(std::move(label));
    m_staticContentGFX = add(std::move(content));
}

Credits::~Credits() = default;

void Credits::close() {
    if (m_rootInst) m_rootInst->dontShowAd = true;
    loadPageByID(PageId::MAIN_MENU);
}

void Credits::cleanUp() {
    MenuScreen::cleanUp();
    // Cleared before the children go, so that the accessors return null instead of a stale
    // pointer.
    m_staticContentGFX = nullptr;
    m_text = nullptr;
    m_close = nullptr;
    disposeChildren();
}

}  // namespace ho
