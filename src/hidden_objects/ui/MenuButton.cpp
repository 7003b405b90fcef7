#include "hidden_objects/ui/MenuButton.hpp"

#include "hidden_objects/Config.hpp"
#include "hidden_objects/Engine.hpp"
#include "hidden_objects/ui/colors/ColorScheme.hpp"
#include "hidden_objects/utils/Drawing.hpp"
#include "hidden_objects/utils/NumberUtils.hpp"
#include "runtime/Canvas.hpp"
#include "runtime/Filters.hpp"
#include "runtime/Fonts.hpp"
#include "runtime/Log.hpp"

#include <algorithm>

namespace ho {

namespace {

struct SharedLook {
    rt::TexturePtr bgTex;
    rt::TexturePtr bgDownTex;
    ButtonLabelStyle txtFormat;
    SDL_Renderer* renderer = nullptr;
    bool built = false;
    int builds = 0;
};

// Deliberately never destroyed: the skins are textures of the run's
// renderer, which is gone by the time static destructors would run.
SharedLook& shared() {
    static SharedLook storage;
    static SharedLook* look = &storage;
    return *look;
}

// The label size, as a share of the button's height, when neither the
// button nor the configuration gives a usable one.
constexpr double kFallbackLabelShare = 0.4;

}  // namespace

MenuButton::MenuButton(int wid_, int hei_, std::string txt_, double fontsize_, std::function<void()> onSelected)
    : ButtonBase(std::move(onSelected)), wid(wid_), hei(hei_), txt(std::move(txt_)), fontsize(fontsize_) {
    init();
}

MenuButton::~MenuButton() = default;

const rt::TexturePtr& MenuButton::bgTex() { return shared().bgTex; }
const rt::TexturePtr& MenuButton::bgDownTex() { return shared().bgDownTex; }
const ButtonLabelStyle& MenuButton::txtFormat() { return shared().txtFormat; }
int MenuButton::sharedLookBuilds() { return shared().builds; }

void MenuButton::disposeSharedSkins() {
    SharedLook& look = shared();
    look.bgTex.reset();
    look.bgDownTex.reset();
    look.renderer = nullptr;
    look.built = false;
}

std::vector<rt::Filter> MenuButton::skinFilters(int textureScale, int shadow) {
    rt::BevelFilter bevel;
    bevel.distance = 4;
    bevel.angle = 120;
    bevel.highlightColor = 0xFFFFFF;
    bevel.highlightAlpha = 0.75;
    bevel.shadowColor = 0x000000;
    bevel.shadowAlpha = 0.75;
    bevel.blurX = bevel.blurY = 2 * textureScale;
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
    return {bevel, drop};
}

void MenuButton::buildSharedLook(int wid, int hei, double fontsize) {
    SharedLook& look = shared();
    const int t = Engine::inst ? std::max(1, Engine::inst->textureScaleFactor) : 1;
    const Config& cfg = Config::getInstance();

    ButtonLabelStyle format;
    format.font = cfg.mainMenuFontName.empty() ? std::string(rt::Fonts::MAIN_MENU) : cfg.mainMenuFontName;
    // Without a usable size of its own (the story window's packaged size is
    // 0) the button takes the windows' text size, which every other window
    // passes: the labels then look as they would had any other window's
    // button come first.
    const double windowSize = static_cast<int>(38 * Engine::SCALE * cfg.menuLabelSize);
    const double fallback = windowSize >= 1 ? windowSize : std::max(1, hei) * kFallbackLabelShare;
    if (!(fontsize > 0))
        rt::log("[MenuButton] label size " + drawing::formatNumber(fontsize) + " is not usable; using " +
                drawing::formatNumber(fallback));
    format.size = static_cast<float>(usableFontSize(fontsize, fallback));
    format.color = ColorScheme::menu_text_color;
    format.bold = true;
    format.rightMargin = 10;

    const int w = std::max(1, wid);
    const int h = std::max(1, hei);
    const int s = 5 * t;
    const int c = cut(cfg.menuBtnBGCornerRadius * t);
    const double rw = std::max(0, w - 2 * s), rh = std::max(0, h - 2 * s);

    const std::vector<rt::Filter> filters = skinFilters(t, s);

    // Away from its border a skin is the same in every row and column, so
    // only its border is painted and filtered, at the full button's offsets.
    const int edge = drawing::skinEdgeReach(s, c, filters);
    auto skin = [&](bool pressed) {
        rt::Canvas out = drawing::stretchedFromCore(w, h, edge, [&](rt::Canvas& core) {
            const int cw = core.width(), ch = core.height();
            const double crw = w == cw ? rw : std::max(0, cw - 2 * s), crh = h == ch ? rh : std::max(0, ch - 2 * s);
            rt::Canvas shape(cw, ch);
            shape.fillRoundRect(s, s, crw, crh, c, c, rt::Paint(ColorScheme::menu_btn_bg_color, 1));
            if (pressed)
                shape.fillRoundRect(s, s, crw, crh, c, c, rt::Paint(ColorScheme::menu_btn_bg_down_color, 1));
            rt::applyFilters(shape, filters);
            core.drawCanvas(shape, 0, 0, ColorScheme::menu_btn_bg_alpha);
        });
        return makePicture(out.release().release());
    };

    look.bgTex = drawing::textureFromPicture(skin(false));
    look.bgDownTex = drawing::textureFromPicture(skin(true));
    look.txtFormat = format;
    look.renderer = Engine::renderer();
    look.built = true;
    ++look.builds;
}

void MenuButton::init() {
    config = &Config::getInstance();
    SharedLook& look = shared();
    const bool inConfigurator = Engine::inst && Engine::inst->gameInsideConfigurator;
    // A look drawn for another renderer cannot be shown by this one.
    const bool lookAlive = look.bgTex && look.bgTex->valid() && look.bgDownTex && look.bgDownTex->valid();
    if (!look.built || inConfigurator || look.renderer != Engine::renderer() || !lookAlive)
        buildSharedLook(wid, hei, fontsize);

    auto control = std::make_unique<ButtonControl>(look.bgTex, look.bgDownTex);
    ButtonLabelStyle style = look.txtFormat;
    style.offsetY = static_cast<float>(config->playModeLabelYOffset * Engine::SCALE);
    control->setSize(static_cast<float>(std::max(0, wid)), static_cast<float>(std::max(0, hei)));
    control->setLabel(txt + "  ", style);
    button = setControl(std::move(control));
}

const std::string& MenuButton::label() const { return button->label(); }

void MenuButton::setLabel(const std::string& text) { button->setLabelText(text); }

void MenuButton::clean() { stopListening(); }

void MenuButton::onTriggered(rt::Event&) {
    if (!enabled) return;
    click();
}

}  // namespace ho
