#include "hidden_objects/screens/GameDifficulty.hpp"

#include "hidden_objects/Config.hpp"
#include "hidden_objects/Engine.hpp"
#include "hidden_objects/Root.hpp"
#include "hidden_objects/ui/ButtonBase.hpp"
#include "hidden_objects/ui/SoundManager.hpp"
#include "hidden_objects/ui/colors/ColorScheme.hpp"
#include "hidden_objects/utils/Log.hpp"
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

int cut(double v) { return static_cast<int>(v); }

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

IconCache& iconCache() {
    static IconCache cache;
    if (!cache.stamp.isCurrent()) {
        cache.drawn.clear();
        cache.reported.clear();
        cache.stamp = RunStamp::current();
    }
    return cache;
}

struct SharedSkins {
    RunStamp stamp;
    rt::TexturePtr up;
    rt::TexturePtr down;
    int builds = 0;
};

SharedSkins& difficultySkins() {
    static SharedSkins skins;
    return skins;
}

}  // namespace

// ================================================================ shared art

rt::TexturePtr ChooserArt::drawSkin(int wid, int hei, int shadow, std::uint32_t fill) {
    const int t = Engine::inst ? Engine::inst->textureScaleFactor : 1;
    const Config& config = Config::getInstance();
    const int w = std::max(1, wid);
    const int h = std::max(1, hei);
    const double corner = cut(config.menuBtnBGCornerRadius * t);

    rt::Canvas shape(w, h);
    shape.fillRoundRect(shadow, shadow, std::max(1, w - 2 * shadow), std::max(1, h - 2 * shadow), corner, corner,
                        rt::Paint(fill, 1.0));
    rt::BevelFilter bevel;
    bevel.distance = 4;
    bevel.angle = 120;
    bevel.highlightColor = 0xFFFFFF;
    bevel.highlightAlpha = 0.75;
    bevel.shadowColor = 0x000000;
    bevel.shadowAlpha = 0.75;
    bevel.blurX = bevel.blurY = 2 * t;
    bevel.strength = 1;
    bevel.quality = 3;
    rt::DropShadowFilter drop;
    drop.distance = 0;
    drop.angle = 45;
    drop.color = 0x000000;
    drop.alpha = 1;
    drop.blurX = drop.blurY = shadow;
    drop.strength = 1;
    drop.quality = 3;
    rt::applyFilters(shape, {bevel, drop});

    // The whole drawing at the button alpha.
    rt::Canvas skin(w, h);
    skin.drawCanvas(shape, 0, 0, ColorScheme::menu_btn_bg_alpha);
    return skin.toTexture(Engine::renderer());
}

rt::TexturePtr ChooserArt::icon(const std::string& name) {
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
    if (!texture || texture->height() <= 0) return nullptr;
    const float h = static_cast<float>(hei * 0.7);
    const float w = h * static_cast<float>(texture->width()) / static_cast<float>(texture->height());
    auto image = std::make_unique<rt::Image>(texture);
    image->readjustSize(w, h);
    image->setPosition(static_cast<float>(wid - inset) - w, (static_cast<float>(hei) - h) / 2);
    image->setTouchable(false);
    return button.add(std::move(image));
}

void ChooserArt::enter(rt::DisplayObject& button, double delay) {
    rt::DisplayObject* target = &button;
    const float x = target->x();
    target->setX(x - 20);
    target->setAlpha(0);
    Engine::juggler().tween(target, 0.2, [target, x, delay](rt::Tween& t) {
        t.setDelay(delay);
        t.animate([target] { return target->x(); }, [target](float v) { target->setX(v); }, x);
        t.animate([target] { return target->alpha(); }, [target](float v) { target->setAlpha(v); }, 1.0f);
    }, target->lifeToken());
}

double ChooserArt::readableLeading(double leading, int fontSize, int lineHeight) {
    return std::max(leading, static_cast<double>(fontSize - lineHeight));
}

// ================================================================ button

double GameDifficultyButton::titleSize(double fontsize) {
    return fontsize * Config::getInstance().difficultyLabelSize;
}

int GameDifficultyButton::descriptionSize(double fontsize) { return cut(fontsize / 2); }

const rt::TexturePtr& GameDifficultyButton::sharedUpSkin() { return difficultySkins().up; }
const rt::TexturePtr& GameDifficultyButton::sharedDownSkin() { return difficultySkins().down; }
int GameDifficultyButton::skinBuilds() { return difficultySkins().builds; }

void GameDifficultyButton::disposeSharedSkins() {
    SharedSkins& skins = difficultySkins();
    skins.up.reset();
    skins.down.reset();
    skins.stamp = RunStamp{};
}

int GameDifficultyButton::shadowSize() const {
    const int t = Engine::inst ? Engine::inst->textureScaleFactor : 1;
    return cut(4 * t);
}

GameDifficultyButton::GameDifficultyButton(int wid, int hei, std::string txt, double fontsize, std::string tex_id,
                                           std::function<void(const std::string&)> onSelected, std::string selValue)
    : m_wid(wid),
      m_hei(hei),
      m_txt(std::move(txt)),
      m_fontsize(fontsize),
      m_selValue(std::move(selValue)),
      m_onSelected(std::move(onSelected)) {
    SharedSkins& skins = difficultySkins();
    const bool configurator = Engine::inst && Engine::inst->gameInsideConfigurator;
    if (!skins.up || !skins.stamp.isCurrent() || configurator) {
        skins.up = ChooserArt::drawSkin(wid, hei, shadowSize(), ColorScheme::menu_btn_bg_color);
        skins.down = ChooserArt::drawSkin(wid, hei, shadowSize(), ColorScheme::menu_btn_bg_down_color);
        skins.stamp = RunStamp::current();
        ++skins.builds;
    }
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
    m_icon = ChooserArt::addIcon(*this, tex_id, wid, hei, cut(fontsize / 2));
    drawText();
}

GameDifficultyButton::~GameDifficultyButton() = default;

void GameDifficultyButton::setLabel(const std::string& txt) {
    m_txt = txt;
    drawText();
}

void GameDifficultyButton::drawText() {
    if (m_text) {
        removeChild(m_text);
        m_text = nullptr;
    }
    const Config& config = Config::getInstance();
    const double scale = Engine::SCALE;
    const auto lineBreak = m_txt.find('\n');
    const std::string title = m_txt.substr(0, lineBreak);
    const std::string description = lineBreak == std::string::npos ? std::string() : m_txt.substr(lineBreak + 1);

    const int inset = cut(m_fontsize / 2);
    const int iconRoom = m_icon ? static_cast<int>(m_icon->width()) + inset : 0;
    const int availW = std::max(1, m_wid - 2 * inset - iconRoom);
    const int availH = std::max(1, m_hei - 2 * shadowSize());

    // The title over the description lines. Each is shrunk on its own when
    // it is wider than the room beside the icon, and both together when the
    // block is taller than the button.
    auto fitted = [availW](const std::string& text, rt::TextFormat format) {
        rt::TextLayout layout(text, format);
        if (layout.width() > availW && format.size > 1) {
            format.size = std::max(1, cut(format.size * 0.98 * availW / layout.width()));
            layout = rt::TextLayout(text, format);
        }
        return layout;
    };
    auto compose = [&](double k) {
        rt::TextFormat head;
        head.font = config.mainMenuFontName;
        head.size = std::max(1, cut(usableFontSize(titleSize(m_fontsize), m_fontsize) * k));
        head.bold = true;
        head.color = ColorScheme::menu_text_color;
        head.wordWrap = false;
        rt::TextLayout titleText = fitted(title, head);
        const double headLeading = ChooserArt::readableLeading(config.difficultyMainTextOffset * scale * k,
                                                               titleText.format().size, titleText.lineHeight());

        rt::TextFormat body;
        body.font = rt::Fonts::GABRIOLA;
        body.size = std::max(1, cut(descriptionSize(m_fontsize) * k));
        body.color = ColorScheme::menu_text_color_small;
        body.wordWrap = false;
        rt::TextLayout probe("Ag", body);
        body.leading =
            ChooserArt::readableLeading(config.difficultyDescriptionLeading * scale * k, body.size, probe.lineHeight());
        rt::TextLayout bodyText = fitted(description, body);

        const int bodyTop = cut(titleText.lineHeight() + headLeading);
        const int w = std::max(titleText.width(), bodyText.width());
        const int h = description.empty() ? titleText.height() : bodyTop + bodyText.height();
        rt::Canvas canvas(std::max(1, w), std::max(1, h));
        canvas.drawText(titleText, 0, 0);
        if (!description.empty()) canvas.drawText(bodyText, 0, bodyTop);
        return canvas;
    };
    rt::Canvas block = compose(1.0);
    if (block.height() > availH) block = compose(0.98 * availH / block.height());

    auto image = std::make_unique<rt::Image>(block.toTexture(Engine::renderer()));
    image->setPosition(static_cast<float>(inset), static_cast<float>(cut((m_hei - block.height()) / 2.0)));
    image->setTouchable(false);
    m_text = add(std::move(image));
}

// ================================================================ page

GameDifficulty::GameDifficulty() : MenuScreen(4, menuHeightFactor) {
    m_panelTop = cut(m_hei * 0.23);
    m_fontsize = cut(m_btnHeight * 0.28);
    if (m_rootInst)
        m_rootInst->createBG(true, m_panelTop, cut(m_hei * menuHeightFactor), m_margin,
                             ColorScheme::menuBgAlphaOr(0.5));
    if (m_assetsManager) m_config->addTrainingIconAsset(*m_assetsManager);

    struct Choice {
        const char* text;
        const char* icon;
        const char* value;
    };
    static const Choice choices[] = {
        {"Casual\nNo time limit\nUnlimited hints\nNo bonus rounds", "diff_easy", "easy"},
        {"Normal\nLimited time\nLimited hints\nExciting bonus rounds", "diff_normal", "normal"},
        {"Challenging\nRotated items\nMissing letters in words\nDouble points", "diff_hard", "hard"},
        {"Practice Mode\nA learning mode where each hidden\nitem is highlighted in turn.\n"
         "Learn to recognize pictures and names of items.",
         "training", "training"},
    };
    int y = m_panelTop + m_hMargin;
    for (const Choice& c : choices) {
        auto button = std::make_unique<GameDifficultyButton>(
            m_btnWidth, m_btnHeight, c.text, m_fontsize, c.icon, [this](const std::string& v) { onSelected(v); },
            c.value);
        button->setPosition(static_cast<float>(m_btnXpos), static_cast<float>(y));
        GameDifficultyButton* added = add(std::move(button));
        if (!added) continue;
        ChooserArt::enter(*added, m_delay);
        m_delay += 0.1;
        m_buttons.push_back(added);
        y += m_btnHeight + m_hMargin;
    }
}

GameDifficulty::~GameDifficulty() = default;

void GameDifficulty::onSelected(const std::string& value) {
    if (value == "training")
        dispatchEventWith("playGame", true, true);
    else
        dispatchEventWith(DIFFICULTY_SELECTED, true, value);
}

void GameDifficulty::cleanUp() {
    m_buttons.clear();
    MenuScreen::cleanUp();
    disposeChildren();
}

}  // namespace ho
