#include "hidden_objects/screens/ChooserButton.hpp"

#include "hidden_objects/Config.hpp"
#include "hidden_objects/Engine.hpp"
#include "hidden_objects/Root.hpp"
#include "hidden_objects/ui/ButtonBase.hpp"
#include "hidden_objects/ui/MenuButton.hpp"
#include "hidden_objects/ui/SoundManager.hpp"
#include "hidden_objects/ui/colors/ColorScheme.hpp"
#include "hidden_objects/utils/Animate.hpp"
#include "hidden_objects/utils/Drawing.hpp"
#include "hidden_objects/utils/Log.hpp"
#include "hidden_objects/utils/NumberUtils.hpp"
#include "runtime/AssetManager.hpp"
#include "runtime/Canvas.hpp"
#include "runtime/Filters.hpp"
#include "runtime/Image.hpp"
#include "runtime/TextLayout.hpp"
#include "runtime/Tween.hpp"

#include <algorithm>
#include <map>
#include <set>

namespace ho {

namespace {

// Glyphs that stand in for icon pictures a content pack lacks.
char32_t fallbackGlyph(const std::string& name) {
    static const std::map<std::string, char32_t> glyphs = {
        {"diff_easy", 0xF118},   // smiling face
        {"diff_normal", 0xF017}, // clock
        {"diff_hard", 0xF0E7},   // lightning bolt
        {"training", 0xF05B},    // crosshairs
        {"findByPic", 0xF03E},   // picture
        {"findBySil", 0xF007},   // person's silhouette
        {"findByWord", 0xF031},  // letter
        {"findByRand", 0xF074},  // shuffle arrows
    };
    auto it = glyphs.find(name);
    return it != glyphs.end() ? it->second : 0xF128;  // question mark
}

struct IconCache {
    RunStamp stamp;
    std::map<std::string, rt::TexturePtr> drawn;
    std::set<std::string> reported;
};

// Checks the stamp at each access, so a texture drawn in an earlier run is dropped before a caller
// can get it. The log memory goes with it, and a missing icon is reported again in the new run.
IconCache& iconCache() {
    static IconCache cache;
    if (!cache.stamp.isCurrent()) {
        cache.drawn.clear();
        cache.reported.clear();
        cache.stamp = RunStamp::current();
    }
    return cache;
}

int textureScale() { return Engine::inst ? Engine::inst->textureScaleFactor : 1; }

}  // namespace

// ================================================================ shared art

rt::TexturePtr ChooserArt::drawSkin(int wid, int hei, int shadow, std::uint32_t fill) {
    const int t = textureScale();
    const Config& config = Config::getInstance();
    const int w = std::max(1, wid);
    const int h = std::max(1, hei);
    const double corner = cut(config.menuBtnBGCornerRadius * t);

    const std::vector<rt::Filter> filters = MenuButton::skinFilters(t, shadow);
    // Away from its border a skin is the same in every row and column, so
    // only its border is painted and filtered, at the full button's offsets.
    rt::Canvas skin = drawing::stretchedFromCore(
        w, h, drawing::skinEdgeReach(shadow, corner, filters), [&](rt::Canvas& core) {
            // The canvas handed in may be smaller than the button, so the shape is measured from
            // it and not from w and h. The body is inset by the shadow on each side: a core 60
            // wide with a shadow of 8 gives a body 44 wide, and max() keeps a tiny one at 1 pixel.
            const int cw = core.width(), ch = core.height();
            rt::Canvas shape(cw, ch);
            shape.fillRoundRect(shadow, shadow, std::max(1, cw - 2 * shadow), std::max(1, ch - 2 * shadow), corner,
                                corner, rt::Paint(fill, 1.0));
            rt::applyFilters(shape, filters);
            // The whole drawing at the button alpha.
            core.drawCanvas(shape, 0, 0, ColorScheme::menu_btn_bg_alpha);
        });
    return skin.toTexture(Engine::renderer());
}

rt::TexturePtr ChooserArt::icon(const std::string& name) {
    // A real texture wins even when a glyph for that name is already cached, so art loaded later
    // takes over.
    if (Root::assets)
        if (rt::TexturePtr t = Root::assets->getTexture(name)) return t;
    IconCache& cache = iconCache();
    if (auto it = cache.drawn.find(name); it != cache.drawn.end()) return it->second;
    if (cache.reported.insert(name).second)
        log("[ChooserArt] no icon texture \"" + name + "\"; drawing a glyph in its place");
    rt::TextFormat format;
    format.font = rt::Fonts::FONT_AWESOME;
    format.size = 96;
    format.color = ColorScheme::menu_text_color;
    format.align = rt::HAlign::Center;
    format.verticalAlign = rt::VAlign::Center;
    format.wordWrap = false;
    rt::TextLayout glyph(utf8(fallbackGlyph(name)), format, 128, 128);
    rt::Canvas canvas(128, 128);
    canvas.drawText(glyph, 0, 0, 0.7);
    rt::TexturePtr texture = canvas.toTexture(Engine::renderer());
    cache.drawn[name] = texture;
    return texture;
}

rt::Image* ChooserArt::addIcon(rt::DisplayObjectContainer& button, const std::string& name, int wid, int hei,
                               int inset) {
    rt::TexturePtr texture = icon(name);
    // A height of zero would break the division below; the button then simply has no icon.
    if (!texture || texture->height() <= 0) return nullptr;
    const float h = static_cast<float>(hei * 0.7);
    const float w = h * static_cast<float>(texture->width()) / static_cast<float>(texture->height());
    auto image = std::make_unique<rt::Image>(texture);
    image->readjustSize(w, h);
    // In a 300 x 100 button with an inset of 20, a square texture becomes 70 x 70 and lands at x
    // 210, y 15.
    image->setPosition(static_cast<float>(wid - inset) - w, (static_cast<float>(hei) - h) / 2);
    image->setTouchable(false);
    return button.add(std::move(image));
}

void ChooserArt::enter(rt::DisplayObject& button, double delay) {
    rt::DisplayObject* target = &button;
    // The resting place is read here, so the button must already be positioned. Calling this again
    // halfway through an entrance would take the shifted x as the goal.
    const float x = target->x();
    target->setX(x - 20);
    target->setAlpha(0);
    anim::tween(*target, 0.2, [target, x, delay](rt::Tween& t) {
        t.setDelay(delay);
        t.animate([target] { return target->x(); }, [target](float v) { target->setX(v); }, x);
        t.animate([target] { return target->alpha(); }, [target](float v) { target->setAlpha(v); }, 1.0f);
    });
}

double ChooserArt::readableLeading(double leading, int fontSize, int lineHeight) {
    // A line's pitch is its height plus the leading, so this bound keeps the pitch at or above the
    // font size. With size 30, line height 36 and a leading of -12 the result is -6 and the pitch
    // 30.
    return std::max(leading, static_cast<double>(fontSize - lineHeight));
}

rt::TextLayout ChooserArt::fitLine(const std::string& line, rt::TextFormat format, int width) {
    format.wordWrap = false;
    rt::TextLayout layout(line, format);
    const int room = std::max(1, width);
    while (layout.valid() && layout.width() > room && format.size > 1) {
        // Scales the size by how far the line overshoots: size 30 at width 300 in a room of 200
        // gives 20. Taking at least one step off each time makes the loop end even when rounding
        // leaves the guess unchanged. At size 1 it stops, and the line may still be too wide.
        const int guess = cut(format.size * static_cast<double>(room) / std::max(1, layout.width()));
        format.size = std::max(1, std::min(format.size - 1, guess));
        layout = rt::TextLayout(line, format);
    }
    return layout;
}

// An empty text gives one empty line and a trailing line break gives an empty last one, so the
// result is never empty.
std::vector<std::string> ChooserArt::splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (true) {
        const std::size_t at = text.find('\n', from);
        lines.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) break;
        from = at + 1;
    }
    return lines;
}

ChooserArt::Lines ChooserArt::stack(const std::vector<std::string>& text, const rt::TextFormat& format,
                                    double leading, int width) {
    Lines out;
    int y = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        rt::TextLayout line = fitLine(text[i], format, width);
        // The gap goes above each line but the first and uses that line's own shrunk size. With
        // leading 4 and three lines of size 30 and line height 36 the tops are 0, 40 and 80.
        if (i > 0) y += cut(readableLeading(leading, line.format().size, line.lineHeight()));
        out.tops.push_back(y);
        out.width = std::max(out.width, line.width());
        // Overwritten on each pass, so the last line sets it and no leading is counted below that
        // line.
        out.height = y + line.height();
        y += line.lineHeight();
        out.lines.push_back(std::move(line));
    }
    return out;
}

rt::TexturePtr ChooserArt::draw(const std::vector<const Lines*>& blocks, const std::vector<int>& blockTops, int width,
                                int height) {
    rt::Canvas canvas(std::max(1, width), std::max(1, height));
    for (std::size_t b = 0; b < blocks.size(); ++b)
        for (std::size_t i = 0; i < blocks[b]->lines.size(); ++i)
            canvas.drawText(blocks[b]->lines[i], 0, blockTops[b] + blocks[b]->tops[i]);
    return canvas.toTexture(Engine::renderer());
}

// ================================================================ button

void ChooserSkins::dispose() {
    up.reset();
    down.reset();
    stamp = RunStamp{};
}

ChooserButton::ChooserButton(ChooserSkins& skins, int shadowPerScale, int iconInset, int wid, int hei,
                             std::string txt, double fontsize, const std::string& tex_id,
                             std::function<void(const std::string&)> onSelected, std::string selValue)
    : m_wid(wid),
      m_hei(hei),
      m_txt(std::move(txt)),
      m_fontsize(fontsize),
      m_shadowPerScale(shadowPerScale),
      m_selValue(std::move(selValue)),
      m_onSelected(std::move(onSelected)) {
    ensureSkins(skins, wid, hei, shadowSize());
    auto control = std::make_unique<ButtonControl>(skins.up, skins.down);
    control->setSize(static_cast<float>(wid), static_cast<float>(hei));
    m_btn = add(std::move(control));
    m_btn->addEventListener(rt::EventType::TRIGGERED, [this](rt::Event&) {
        SoundManager::getInstance().playClick();
        // Copies: the callback may replace the page and this button with it.
        auto callback = m_onSelected;
        const std::string value = m_selValue;
        if (callback) callback(value);
    });
    m_icon = ChooserArt::addIcon(*this, tex_id, wid, hei, iconInset);
}

ChooserButton::~ChooserButton() = default;

int ChooserButton::shadowSize() const { return shadowFor(m_shadowPerScale); }

// With 4 pixels per step and a texture scale of 2 the shadow is 8.
int ChooserButton::shadowFor(int shadowPerScale) { return cut(shadowPerScale * textureScale()); }

void ChooserButton::ensureSkins(ChooserSkins& skins, int wid, int hei, int shadow) {
    const bool configurator = Engine::inst && Engine::inst->gameInsideConfigurator;
    const bool skinsAlive = skins.up && skins.up->valid() && skins.down && skins.down->valid();
    // The size asked for is not compared: live skins of the current run are reused for a button of
    // another size, and the constructor sets the control's size itself.
    if (skinsAlive && skins.stamp.isCurrent() && !configurator) return;
    skins.up = ChooserArt::drawSkin(wid, hei, shadow, ColorScheme::menu_btn_bg_color);
    skins.down = ChooserArt::drawSkin(wid, hei, shadow, ColorScheme::menu_btn_bg_down_color);
    skins.stamp = RunStamp::current();
    ++skins.builds;
}

void ChooserButton::setLabel(const std::string& txt) {
    m_txt = txt;
    drawText();
}

void ChooserButton::drawText() {
    if (m_text) {
        removeChild(m_text);
        m_text = nullptr;
    }
    std::unique_ptr<rt::Image> image = makeText();
    image->setTouchable(false);
    m_text = add(std::move(image));
}

// ================================================================ page

ChooserPage::ChooserPage(double menuHeightFactor, double panelTopShare, double fontShare)
    : MenuScreen(4, menuHeightFactor) {
    // geometryFor() repeats these sums and the count of four buttons, and prepareBackground() the
    // alpha of 0.5. A change here must be made there too, or the background drawn ahead would not
    // match the page.
    m_panelTop = cut(m_hei * panelTopShare);
    m_fontsize = cut(m_btnHeight * fontShare);
    m_nextY = m_panelTop + m_hMargin;
    if (m_rootInst)
        m_rootInst->createBG(true, m_panelTop, cut(m_hei * menuHeightFactor), m_margin,
                             ColorScheme::menuBgAlphaOr(0.5));
}

ChooserPage::Geometry ChooserPage::geometryFor(double menuHeightFactor, double panelTopShare) {
    const auto [wid, hei] = MenuScreen::pageSize();
    const Metrics m = metricsFor(wid, hei, 4, menuHeightFactor);
    Geometry g;
    g.panelTop = cut(hei * panelTopShare);
    g.panelHeight = cut(hei * menuHeightFactor);
    g.margin = m.margin;
    g.btnWidth = m.btnWidth;
    g.btnHeight = m.btnHeight;
    return g;
}

rt::TexturePtr ChooserPage::prepareBackground(double menuHeightFactor, double panelTopShare) {
    if (!Root::inst) return nullptr;
    const Geometry g = geometryFor(menuHeightFactor, panelTopShare);
    return Root::inst->prepareBG(true, g.panelTop, g.panelHeight, g.margin, ColorScheme::menuBgAlphaOr(0.5));
}

// With a panel top of 100, a margin of 10 and buttons 80 high, four buttons get the tops 110, 200,
// 290 and 380 and the delays 0.5, 0.6, 0.7 and 0.8. A button that was not kept uses up neither a
// slot nor a delay.
ChooserButton* ChooserPage::place(std::unique_ptr<ChooserButton> button) {
    button->setPosition(static_cast<float>(m_btnXpos), static_cast<float>(m_nextY));
    ChooserButton* added = add(std::move(button));
    if (!added) return nullptr;
    ChooserArt::enter(*added, m_delay);
    m_delay += 0.1;
    m_nextY += m_btnHeight + m_hMargin;
    return added;
}

void ChooserPage::cleanUp() {
    MenuScreen::cleanUp();
    // ChooserPageOf clears its button list before it gets here, so no pointer there outlives the
    // children.
    disposeChildren();
}

}  // namespace ho
