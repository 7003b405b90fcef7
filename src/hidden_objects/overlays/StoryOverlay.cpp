#include "hidden_objects/overlays/StoryOverlay.hpp"

#include "hidden_objects/Config.hpp"
#include "hidden_objects/Engine.hpp"
#include "hidden_objects/ui/MenuButton.hpp"
#include "hidden_objects/ui/colors/ColorScheme.hpp"
#include "hidden_objects/utils/Animate.hpp"
#include "hidden_objects/utils/DrawUtils.hpp"
#include "hidden_objects/utils/Log.hpp"
#include "hidden_objects/utils/NumberUtils.hpp"
#include "runtime/AssetManager.hpp"
#include "runtime/Image.hpp"
#include "runtime/Quad.hpp"
#include "runtime/TextLayout.hpp"
#include "runtime/Tween.hpp"

#include <algorithm>
#include <cmath>

namespace ho {

StoryOverlay::StoryOverlay(std::string story_str, std::function<void()> onContinue)
    : m_story(story_str.empty() ? std::string(PLACEHOLDER) : std::move(story_str)),
      m_onContinue(std::move(onContinue)) {
    auto veil = std::make_unique<rt::Quad>(static_cast<float>(m_wid), static_cast<float>(m_hei), 0x000000);
    veil->setAlpha(static_cast<float>(m_config->storyModalTransparency));
    add(std::move(veil));

    // The text is laid out at once, so the window is built around it here.
    buildWindow();
    reportLevelSelect();
}

StoryOverlay::~StoryOverlay() = default;

void StoryOverlay::buildWindow() {
    const int labelWidth = m_wid - 4 * m_margin;
    const double size = storyTextSize(m_story);
    m_textSize = size;
    auto label = std::make_unique<Label>(labelWidth, 1, m_story, m_config->mainMenuFontName, size,
                                         ColorScheme::menu_text_color, storyLeading(size), "center");
    label->setTouchable(false);
    const int L = label->textHeight();
    const int labelY = cut((m_hei - L) * 0.5);
    label->setPosition(static_cast<float>(2 * m_margin), static_cast<float>(labelY));

    m_window = add(std::make_unique<rt::Sprite>());
    const int W = m_wid - 2 * m_margin;
    const int H = L + 3 * m_margin;
    const int wx = m_margin;
    const int wy = labelY - m_margin;
    auto panel = std::make_unique<rt::Quad>(static_cast<float>(W), static_cast<float>(H), ColorScheme::story_bg_color);
    panel->setPosition(static_cast<float>(wx), static_cast<float>(wy));
    m_window->add(std::move(panel));

    // The ornament is drawn for the bottom right corner; the other three are
    // its mirror images.
    const int c = cut(m_margin * m_config->storyCornerSize);
    rt::TexturePtr corner = m_assetsManager ? m_assetsManager->getTexture("storyCorner") : nullptr;
    if (c > 0 && !corner) log("[StoryOverlay] no \"storyCorner\" picture; the window has no corner ornaments");
    if (c > 0 && corner) {
        struct Placement {
            float x, y, sx, sy;
        };
        const float fc = static_cast<float>(c);
        const Placement placements[] = {
            {static_cast<float>(wx + W - c), static_cast<float>(wy + H - c), 1, 1},  // bottom right
            {static_cast<float>(wx) + fc, static_cast<float>(wy) + fc, -1, -1},      // top left
            {static_cast<float>(wx + W - c), static_cast<float>(wy) + fc, 1, -1},    // top right
            {static_cast<float>(wx) + fc, static_cast<float>(wy + H - c), -1, 1},    // bottom left
        };
        for (const Placement& p : placements) {
            auto image = std::make_unique<rt::Image>(corner);
            image->readjustSize(fc, fc);
            image->setColor(ColorScheme::story_corner_color);
            image->setScaleX(p.sx);
            image->setScaleY(p.sy);
            image->setPosition(p.x, p.y);
            image->setTouchable(false);
            m_window->add(std::move(image));
            ++m_corners;
        }
    }

    const int buttonWidth = cut(W / 2);
    const int buttonHeight = cut(60 * m_scale);
    m_continue = addMenuButton(*m_window, cut((m_wid - buttonWidth) / 2.0),
                               cut(wy + H - (60 * m_scale + m_margin / 3.0)), buttonWidth, buttonHeight,
                               CONTINUE_LABEL, m_config->storyButtonTextSize * m_scale,
                               [this] { onContinueTapped(); });
    m_label = m_window->add(std::move(label));

    m_window->setY(WINDOW_ENTRY_DROP);
    m_window->setAlpha(0);
    rt::Sprite* window = m_window;
    anim::tween(*window, WINDOW_ENTRY_TIME, [window](rt::Tween& t) {
        t.setTransition(rt::Transition::EaseOutQuint);
        t.animate([window] { return window->y(); }, [window](float v) { window->setY(v); }, 0.0f);
        t.animate([window] { return window->alpha(); }, [window](float v) { window->setAlpha(v); }, 1.0f);
    });
}

double StoryOverlay::storyLeading(double size) const {
    // The leading shrinks with the text, so a smaller story keeps its look.
    const double full = 38 * m_scale * m_config->menuLabelSize;
    const double leading = full > 0 ? m_config->menuLabelLeading * size / full : m_config->menuLabelLeading;
    return readableLeading(m_config->mainMenuFontName, size, leading);
}

double StoryOverlay::storyTextSize(const std::string& story) const {
    const double full = 38 * m_scale * m_config->menuLabelSize;
    const int labelWidth = std::max(1, m_wid - 4 * m_margin);
    // The window reaches a margin above the text and two below it, and is
    // centred on the text: it lies inside the screen while the text is at
    // most the screen height less four margins.
    const int most = m_hei - 4 * m_margin;
    auto fits = [&](double size) {
        rt::TextFormat format;
        format.font = m_config->mainMenuFontName;
        format.size = static_cast<int>(std::max(1.0, size));
        format.leading = storyLeading(size);
        format.wordWrap = true;
        const rt::TextLayout layout(story, format, labelWidth, 0);
        return !layout.valid() || layout.textHeight() <= most;
    };
    if (fits(full)) return full;
    // A long story at a size that pushes "Continue" off the screen: the
    // largest whole size at which the window fits.
    for (double size = std::floor(full); size > 1; size -= 1)
        if (size < full && fits(size)) return size;
    return 1;
}

void StoryOverlay::close() { onContinueTapped(); }

void StoryOverlay::onContinueTapped() {
    if (m_gameInsideConfigurator || m_continuing) return;
    m_continuing = true;
    stopFades();
    fadeOut([this] {
        // Kept first: the level starts after this page is gone.
        std::function<void()> onContinue = m_onContinue;
        removeAndDispose();
        if (onContinue) onContinue();
    });
}

void StoryOverlay::cleanUp() {
    stopFades();
    if (m_window) Engine::juggler().removeTweens(m_window);
    m_window = nullptr;
    m_label = nullptr;
    m_continue = nullptr;
    Overlay::cleanUp();
}

}  // namespace ho
