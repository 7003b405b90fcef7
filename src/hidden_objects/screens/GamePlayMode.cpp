#include "hidden_objects/screens/GamePlayMode.hpp"

#include "hidden_objects/Config.hpp"
#include "hidden_objects/Engine.hpp"
#include "hidden_objects/Root.hpp"
#include "hidden_objects/screens/GameDifficulty.hpp"
#include "hidden_objects/ui/ButtonBase.hpp"
#include "hidden_objects/ui/SoundManager.hpp"
#include "hidden_objects/ui/colors/ColorScheme.hpp"
#include "runtime/Canvas.hpp"
#include "runtime/Image.hpp"
#include "runtime/TextLayout.hpp"

#include <algorithm>

namespace ho {

namespace {

int cut(double v) { return static_cast<int>(v); }

struct SharedSkins {
    RunStamp stamp;
    rt::TexturePtr up;
    rt::TexturePtr down;
    int builds = 0;
};

SharedSkins& playModeSkins() {
    static SharedSkins skins;
    return skins;
}

}  // namespace

// ================================================================ button

const rt::TexturePtr& GamePlayModeButton::sharedUpSkin() { return playModeSkins().up; }
const rt::TexturePtr& GamePlayModeButton::sharedDownSkin() { return playModeSkins().down; }
int GamePlayModeButton::skinBuilds() { return playModeSkins().builds; }

void GamePlayModeButton::disposeSharedSkins() {
    SharedSkins& skins = playModeSkins();
    skins.up.reset();
    skins.down.reset();
    skins.stamp = RunStamp{};
}

int GamePlayModeButton::shadowSize() const {
    const int t = Engine::inst ? Engine::inst->textureScaleFactor : 1;
    return cut(5 * t);
}

int GamePlayModeButton::labelWidth() const { return cut(0.7 * m_wid); }

GamePlayModeButton::GamePlayModeButton(int wid, int hei, std::string txt, double fontsize, std::string tex_id,
                                       std::function<void(const std::string&)> onSelected, std::string selValue)
    : m_wid(wid),
      m_hei(hei),
      m_txt(std::move(txt)),
      m_fontsize(fontsize),
      m_selValue(std::move(selValue)),
      m_onSelected(std::move(onSelected)) {
    SharedSkins& skins = playModeSkins();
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
    m_icon = ChooserArt::addIcon(*this, tex_id, wid, hei, cut(fontsize));
    drawText();
}

GamePlayModeButton::~GamePlayModeButton() = default;

void GamePlayModeButton::setLabel(const std::string& txt) {
    m_txt = txt;
    drawText();
}

void GamePlayModeButton::drawText() {
    if (m_text) {
        removeChild(m_text);
        m_text = nullptr;
    }
    const Config& config = Config::getInstance();
    const double scale = Engine::SCALE;
    const int inset = cut(m_fontsize);
    const int iconRoom = m_icon ? static_cast<int>(m_icon->width()) + inset : 0;
    const int availW = std::max(1, std::min(labelWidth(), m_wid - 2 * inset - iconRoom));
    const int availH = std::max(1, m_hei - 2 * inset);

    auto compose = [&](double k) {
        rt::TextFormat format;
        format.font = config.mainMenuFontName;
        format.size = std::max(1, cut(usableFontSize(m_fontsize * config.playModeLabelSize, m_fontsize) * k));
        format.color = ColorScheme::menu_text_color;
        format.wordWrap = false;
        rt::TextLayout probe("Ag", format);
        format.leading =
            ChooserArt::readableLeading(config.playModeLabelLeading * scale * k, format.size, probe.lineHeight());
        return rt::TextLayout(m_txt, format);
    };
    rt::TextLayout text = compose(1.0);
    const double fit = std::min({1.0, static_cast<double>(availW) / std::max(1, text.width()),
                                 static_cast<double>(availH) / std::max(1, text.height())});
    if (fit < 1.0) text = compose(fit * 0.98);

    rt::Canvas canvas(std::max(1, text.width()), std::max(1, text.height()));
    canvas.drawText(text, 0, 0);
    auto image = std::make_unique<rt::Image>(canvas.toTexture(Engine::renderer()));
    // Centred between the top and bottom insets, then moved by the
    // configured offset.
    const double top = inset + (availH - text.height()) / 2.0 + config.playModeLabelYOffset * scale;
    image->setPosition(static_cast<float>(inset), static_cast<float>(cut(top)));
    image->setTouchable(false);
    m_text = add(std::move(image));
}

// ================================================================ page

GamePlayMode::GamePlayMode() : MenuScreen(4, menuHeightFactor) {
    m_panelTop = cut(m_hei * 0.3);
    m_fontsize = cut(m_btnHeight * 0.3);
    if (m_rootInst)
        m_rootInst->createBG(true, m_panelTop, cut(m_hei * menuHeightFactor), m_margin,
                             ColorScheme::menuBgAlphaOr(0.5));

    struct Choice {
        const char* text;
        const char* icon;
        const char* value;
    };
    static const Choice choices[] = {
        {"Find by Picture\n1x points", "findByPic", "normal"},
        {"Find by Silhouette\n1.5x points", "findBySil", "silhouette"},
        {"Find by Word\n1.5x points", "findByWord", "text"},
        {"Find by Random\n2x points", "findByRand", "random"},
    };
    int y = m_panelTop + m_hMargin;
    for (const Choice& c : choices) {
        auto button = std::make_unique<GamePlayModeButton>(
            m_btnWidth, m_btnHeight, c.text, m_fontsize, c.icon,
            [this](const std::string& v) { dispatchEventWith(GAME_PLAY_MODE_SELECTED, true, v); }, c.value);
        button->setPosition(static_cast<float>(m_btnXpos), static_cast<float>(y));
        GamePlayModeButton* added = add(std::move(button));
        if (!added) continue;
        ChooserArt::enter(*added, m_delay);
        m_delay += 0.1;
        m_buttons.push_back(added);
        y += m_btnHeight + m_hMargin;
    }
}

GamePlayMode::~GamePlayMode() = default;

void GamePlayMode::cleanUp() {
    m_buttons.clear();
    MenuScreen::cleanUp();
    disposeChildren();
}

}  // namespace ho
