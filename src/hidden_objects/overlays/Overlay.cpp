#include "hidden_objects/overlays/Overlay.hpp"

#include "dararevir/DARareVIR.hpp"
#include "hidden_objects/Config.hpp"
#include "hidden_objects/Engine.hpp"
#include "hidden_objects/Root.hpp"
#include "hidden_objects/overlays/TokensOverlay.hpp"
#include "hidden_objects/ui/IconButton.hpp"
#include "hidden_objects/ui/MenuButton.hpp"
#include "hidden_objects/ui/SoundManager.hpp"
#include "hidden_objects/ui/colors/ColorScheme.hpp"
#include "hidden_objects/utils/Animate.hpp"
#include "hidden_objects/utils/DrawUtils.hpp"
#include "hidden_objects/utils/Drawing.hpp"
#include "hidden_objects/utils/LocalStorage.hpp"
#include "hidden_objects/utils/Log.hpp"
#include "hidden_objects/utils/NumberUtils.hpp"
#include "runtime/Canvas.hpp"
#include "runtime/Image.hpp"
#include "runtime/Quad.hpp"
#include "runtime/TextField.hpp"
#include "runtime/TextLayout.hpp"
#include "runtime/Tween.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <exception>

namespace ho {

namespace {

// The window picture every overlay of the run shows, stretched to its own
// size. Deliberately never destroyed by a static destructor: it is a texture
// of the run's renderer, which is gone by then.
struct SharedWindow {
    rt::TexturePtr texture;
    SDL_Renderer* renderer = nullptr;
};

SharedWindow& sharedWindow() {
    // Destroyed with the program or the unloaded module; textures outliving
    // their renderer are skipped safely by the texture layer.
    static SharedWindow storage;
    static SharedWindow* window = &storage;
    return *window;
}

// Lays `tile`, repeated from the top left corner, over `dst` with multiply
// blending at `alpha`: the paper's grain darkens the colour under it.
void multiplyTiled(SDL_Surface* dst, const SDL_Surface* tile, double alpha) {
    rt::SurfacePtr src = rt::toArgb(tile);
    if (!dst || !src || src->w <= 0 || src->h <= 0) return;
    const bool lockDst = SDL_MUSTLOCK(dst) && SDL_LockSurface(dst) == 0;
    const bool lockSrc = SDL_MUSTLOCK(src.get()) && SDL_LockSurface(src.get()) == 0;
    for (int y = 0; y < dst->h; ++y) {
        Uint32* d = rt::argb::row(dst, y);
        const Uint32* s = rt::argb::row(src.get(), y % src->h);
        for (int x = 0; x < dst->w; ++x) {
            rt::Rgba under = rt::argb::unpack(d[x]);
            const rt::Rgba paper = rt::argb::unpack(s[x % src->w]);
            const float a = static_cast<float>(paper.a * alpha);
            under.r = under.r * (1 - a) + under.r * paper.r * a;
            under.g = under.g * (1 - a) + under.g * paper.g * a;
            under.b = under.b * (1 - a) + under.b * paper.b * a;
            d[x] = rt::argb::pack(under);
        }
    }
    if (lockSrc) SDL_UnlockSurface(src.get());
    if (lockDst) SDL_UnlockSurface(dst);
}

}  // namespace

// ------------------------------------------------------------ construction

Overlay::Overlay() {
    m_main = Engine::inst;
    if (m_main) {
        m_wid = m_main->wid;
        m_hei = m_main->hei;
        m_gameInsideConfigurator = m_main->gameInsideConfigurator;
        m_gameInsideKTWrapper = m_main->gameInsideKTWrapper;
    }
    m_scale = Engine::SCALE;
    m_assetsManager = Root::assets;
    m_margin = cut(m_wid * 0.1);
    m_contentWid = m_wid - 2 * m_margin;
    m_config = &Config::getInstance();
    // A configuration without a label size still gets readable windows.
    const double labelSize = m_config->menuLabelSize > 0 ? m_config->menuLabelSize : 1.0;
    m_fontsize = cut(38 * m_scale * labelSize);
    m_rootInst = Root::inst;
    m_soundMgr = &SoundManager::getInstance();
    m_halfMargin = m_margin / 2;
    m_storage = &LocalStorage::getInstance(Root::GAME_ID);
    m_useCoins = m_rootInst && m_rootInst->useCoins;

    // Taken off its parent, or an ancestor taken off the stage: either way
    // the window is over.
    addEventListener(rt::EventType::REMOVED, [this](rt::Event& e) {
        if (e.target() == this) onLeftDisplayTree();
    });
    addEventListener(rt::EventType::REMOVED_FROM_STAGE, [this](rt::Event& e) {
        if (e.target() == this) onLeftDisplayTree();
    });

    // The newest overlay answers the back key.
    if (m_rootInst) m_rootInst->onBackButtonPressed = BackHook{this, lifeToken()};
}

Overlay::~Overlay() {
    // A hook that could only find a dead overlay would swallow the back key.
    if (Root::inst && holdsBackHook()) Root::inst->onBackButtonPressed = nullptr;
}

void Overlay::BackHook::operator()() const {
    if (overlay && !life.expired()) overlay->close();
}

bool Overlay::holdsBackHook() const {
    if (!Root::inst) return false;
    const BackHook* hook = Root::inst->onBackButtonPressed.target<BackHook>();
    return hook && hook->overlay == this && !hook->life.expired();
}

void Overlay::releaseBackHook() {
    if (holdsBackHook()) Root::inst->onBackButtonPressed = nullptr;
}

// ------------------------------------------------------------ leaving

void Overlay::onLeftDisplayTree() {
    // Taken off its parent, both removal events arrive; the first counts.
    if (m_left) return;
    m_left = true;
    // Whoever holds the hook loses it: from now on the back key has its
    // screen-level meaning until the next overlay is made.
    if (Root::inst) Root::inst->onBackButtonPressed = nullptr;
    runCleanUp();
}

void Overlay::runCleanUp() {
    if (m_cleanedUp) return;
    m_cleanedUp = true;
    cleanUp();
}

void Overlay::cleanUp() {
    if (m_bgSprite) m_bgSprite->removeChildren();
    m_bgSprite = nullptr;
    removeChildren();
}

void Overlay::removeAndDispose() {
    if (rt::DisplayObjectContainer* p = parent()) {
        // Dropping the detached overlay destroys it at the end of this scope.
        std::unique_ptr<rt::DisplayObject> self = p->removeChild(this);
        return;
    }
    runCleanUp();
}

// ------------------------------------------------------------ host

void Overlay::callBridge(const char* what, const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& e) {
        log(std::string("[Overlay] host call ") + what + " failed: " + e.what());
    }
}

void Overlay::reportLevelSelect() {
    if (!m_gameInsideKTWrapper) return;
    callBridge("reportGameState", [] {
        dararevir::DARareVIR::reportGameState(dararevir::DARareVIR::GAMESTATE_LEVEL_SELECT);
    });
}

void Overlay::show250Ad(int y) {
    if (!m_gameInsideKTWrapper) return;
    callBridge("showAd", [y] { dararevir::DARareVIR::showAd(150, y); });
}

void Overlay::remove250Ad() {
    if (m_gameInsideKTWrapper && !m_adRemoved) callBridge("removeAd", [] { dararevir::DARareVIR::removeAd(); });
    m_adRemoved = true;
}

// ------------------------------------------------------------ window

rt::TexturePtr Overlay::sharedWindowTexture() { return sharedWindow().texture; }

void Overlay::disposeSharedWindowTexture() {
    SharedWindow& window = sharedWindow();
    window.texture.reset();
    window.renderer = nullptr;
}

void Overlay::createBG(bool useHalfMargin) {
    auto veil = std::make_unique<rt::Quad>(static_cast<float>(m_wid), static_cast<float>(m_hei), 0x000000);
    veil->setAlpha(0.95f);
    add(std::move(veil));

    const int w = useHalfMargin ? m_contentWid + m_margin : m_contentWid;
    SharedWindow& window = sharedWindow();
    SDL_Renderer* renderer = Engine::renderer();
    if (window.texture && (window.renderer != renderer || !window.texture->valid())) {
        // Drawn for another renderer: drawn again for this one. A texture
        // whose renderer is gone is not freed twice by the texture layer.
        window.texture.reset();
    }
    if (!window.texture || m_gameInsideConfigurator) {
        const int h = cut(0.8 * m_hei);
        rt::Canvas canvas(w, h);
        canvas.fillRect(0, 0, w, h, rt::Paint(ColorScheme::overlay_bg_color, 1.0));
        if (!m_config->menuBGTex_bmp.empty())
            if (PicturePtr paper = drawing::embeddedPicture(m_config->menuBGTex_bmp))
                multiplyTiled(canvas.surface(), paper.get(), 0.9);
        window.texture = renderer ? canvas.toTexture(renderer) : nullptr;
        window.renderer = renderer;
    }

    auto image = std::make_unique<rt::Image>(window.texture);
    image->readjustSize(static_cast<float>(w), static_cast<float>(m_menuHeight));
    auto sprite = std::make_unique<rt::Sprite>();
    sprite->add(std::move(image));
    m_bgSprite = add(std::move(sprite));
    if (!m_bgSprite) return;
    m_bgSprite->setX(static_cast<float>(cut((m_wid - m_bgSprite->width()) * 0.5)));
    m_bgSprite->setY(static_cast<float>(m_menuY));
    m_bgSprite->setAlpha(static_cast<float>(ColorScheme::menuBgAlphaOr(1.0)));
    m_bgSprite->setTouchable(false);
}

void Overlay::showCoinsInfo(bool moveDown) { add(std::make_unique<TokensOverlay>(moveDown)); }

// ------------------------------------------------------------ shared pieces

int Overlay::closeGlyphY() const {
    const int s = cut(42 * m_scale);
    return cut(s / 4.0);
}

IconButton* Overlay::addCloseGlyph(std::function<void()> action) {
    const int s = cut(42 * m_scale);
    auto glyph = std::make_unique<IconButton>(s, IconButton::CLOSE, std::move(action));
    glyph->setName("close_glyph");
    glyph->setPosition(static_cast<float>(cut(m_wid - 1.25 * s)), static_cast<float>(closeGlyphY()));
    return add(std::move(glyph));
}

double Overlay::fittingSize(const std::string& text, const std::string& font, bool bold, double size, int width) {
    if (!(size > 1) || width <= 0 || text.empty()) return size;
    rt::TextFormat format;
    format.font = font;
    format.bold = bold;
    format.wordWrap = false;
    double fitted = size;
    // Each step scales by the overflow; a few steps absorb the rounding.
    for (int step = 0; step < 8; ++step) {
        format.size = static_cast<int>(fitted);
        const rt::TextLayout layout(text, format);
        if (!layout.valid() || layout.textWidth() <= width) break;
        const double next = std::floor(fitted * width / layout.textWidth());
        fitted = std::max(1.0, std::min(next, fitted - 1));
        if (fitted <= 1) break;
    }
    return fitted;
}

double Overlay::readableLeading(const std::string& font, double size, double leading) {
    rt::TextFormat format;
    format.font = font;
    format.size = cut(std::max(1.0, size));
    const rt::TextLayout layout("Ag", format);
    if (!layout.valid()) return leading;
    // Lines never come closer than the font size itself.
    return std::max(leading, format.size - static_cast<double>(layout.lineHeight()));
}

MenuButton* Overlay::addMenuButton(rt::DisplayObjectContainer& into, int x, int y, int w, int h,
                                   const std::string& label, double fontsize, std::function<void()> action) {
    auto button = std::make_unique<MenuButton>(w, h, label, fontsize, std::move(action));
    button->setPosition(static_cast<float>(x), static_cast<float>(y));
    // The first button of the run fixes the label size of all; a smaller
    // button must still show its whole label.
    if (button->button)
        if (rt::TextField* field = button->button->labelField()) field->setAutoScale(true);
    return into.add(std::move(button));
}

double Overlay::wrappedFittingSize(const std::string& text, double size, int width, int maxHeight) const {
    const std::string& font = m_config->mainMenuFontName;
    double fitted = size;
    while (fitted > 1) {
        rt::TextFormat format;
        format.font = font;
        format.size = static_cast<int>(fitted);
        format.leading = readableLeading(font, fitted, m_config->menuLabelLeading);
        const rt::TextLayout layout(text, format, std::max(1, width), 0);
        if (!layout.valid() || layout.textHeight() <= maxHeight) break;
        fitted = std::floor(fitted - 1);
    }
    return std::max(1.0, fitted);
}

void Overlay::addTitle(const std::string& text, int y) {
    const std::string& font = m_config->mainMenuFontName;
    int width = m_contentWid;
    if (y == closeGlyphY()) {
        // Centred, the title may reach as far right as the glyph's left edge.
        const int glyphX = cut(m_wid - 1.25 * static_cast<int>(42 * m_scale));
        width = std::min(width, 2 * (glyphX - m_wid / 2) - m_halfMargin);
    }
    DrawUtils::createMenuLabel(*this, m_margin, y, m_contentWid, text, fittingSize(text, font, true, m_fontsize, width),
                               font);
}

Label* Overlay::addText(const std::string& text, int x, int y, int width, int height, double size,
                        const std::string& hAlign, TextFit fit) {
    const std::string& font = m_config->mainMenuFontName;
    if (fit == TextFit::OwnLines) size = fittingSize(text, font, false, size, width);
    return DrawUtils::createMenuText(*this, x, y, width, height, text, size, font,
                                     readableLeading(font, size, m_config->menuLabelLeading), hAlign);
}

// ------------------------------------------------------------ fades

void Overlay::fadeIn(double seconds) {
    stopFades();
    setAlpha(0);
    anim::tween(*this, seconds, [this](rt::Tween& t) {
        t.setTransition(rt::Transition::EaseOutQuint);
        t.animate([this] { return alpha(); }, [this](float v) { setAlpha(v); }, 1.0f);
    });
}

void Overlay::fadeOut(std::function<void()> done) {
    rt::LifeToken life = lifeToken();
    anim::tween(*this, FADE_TIME, [this, life, done = std::move(done)](rt::Tween& t) {
        t.setTransition(rt::Transition::EaseOutQuint);
        t.animate([this] { return alpha(); }, [this](float v) { setAlpha(v); }, 0.0f);
        t.setOnComplete([life, done] {
            if (life.expired() || !done) return;
            auto call = done;  // the call may destroy this overlay and the tween
            call();
        });
    });
}

void Overlay::stopFades() { Engine::juggler().removeTweens(this); }

}  // namespace ho
