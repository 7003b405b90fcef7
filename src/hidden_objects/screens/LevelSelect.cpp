/*
 * Lays out a paged grid of level cards and turns taps, arrows and swipes into level starts or page
 * changes. The constructor fixes the layout and sets timers; the cards are made later by
 * buildCards(), which adds arrows, dots and a swipe listener when the levels need more than one
 * page. The cards draw on one shared picture cache, redrawn when the run or the card size changes.
 * A tap goes from a card's thumbnail through its callback to onCardSelected(), while arrows and
 * swipes meet in showPreviousPage() and showNextPage(). Both change the static page index, from
 * which dots, arrows and the container's position are then derived.
 */
#include "hidden_objects/screens/LevelSelect.hpp"

#include "hidden_objects/Config.hpp"
#include "hidden_objects/Engine.hpp"
#include "hidden_objects/Root.hpp"
#include "hidden_objects/overlays/Overlay.hpp"
#include "hidden_objects/overlays/TokensUnlock.hpp"
#include "hidden_objects/screens/Game.hpp"
#include "hidden_objects/screens/SideEdges.hpp"
#include "hidden_objects/ui/ButtonBase.hpp"
#include "hidden_objects/ui/Hyphenation.hpp"
#include "hidden_objects/ui/IconButton.hpp"
#include "hidden_objects/ui/SoundManager.hpp"
#include "hidden_objects/ui/colors/ColorScheme.hpp"
#include "hidden_objects/utils/Animate.hpp"
#include "hidden_objects/utils/DrawUtils.hpp"
#include "hidden_objects/utils/Drawing.hpp"
#include "hidden_objects/utils/LevelThumbnails.hpp"
#include "hidden_objects/utils/Log.hpp"
#include "hidden_objects/utils/NumberUtils.hpp"
#include "hidden_objects/utils/ShadowTextField.hpp"
#include "runtime/AssetManager.hpp"
#include "runtime/Canvas.hpp"
#include "runtime/Filters.hpp"
#include "runtime/Image.hpp"
#include "runtime/Quad.hpp"
#include "runtime/TextField.hpp"
#include "runtime/TextLayout.hpp"
#include "runtime/TouchEvent.hpp"
#include "runtime/Tween.hpp"

#include <algorithm>
#include <cmath>
#include <set>

namespace ho {

namespace {

float distance(rt::Point a, rt::Point b) { return std::hypot(b.x - a.x, b.y - a.y); }

// The card pictures every card of the run shares, drawn at the size of the
// first card that needs them.
struct CardArt {
    // The run the pictures were drawn in. Once it is no longer current, artFor() draws them again.
    RunStamp stamp;
    // -1 matches no real card size, so the next artFor() call has to draw.
    int size = -1;
    rt::TexturePtr openBg;
    rt::TexturePtr greyBg;
    rt::TexturePtr padlock;
    rt::TexturePtr coin;
    // Thumbnail names already logged as missing, so that rebuilding the page does not log them
    // again in the same run.
    std::set<std::string> reported;
};

CardArt& cardArt() {
    static CardArt art;
    return art;
}

// A is the side of the square part and B the height of the strip below it. A margin of o pixels on
// all four sides leaves room for the shadow: A = 80 and B = 25 give o = 4 and a canvas of 88 x
// 113.
rt::TexturePtr drawCardBackground(int A, int B, std::uint32_t top, std::uint32_t bottom, bool grey) {
    const int o = cut(0.05 * A);
    rt::Canvas canvas(A + 2 * o, A + B + 2 * o);
    canvas.fillRect(o, o, A, A, rt::Paint(top, 1.0));
    canvas.fillRect(o, o + A, A, B, rt::Paint(bottom, 1.0));
    rt::DropShadowFilter shadow;
    shadow.distance = 0;
    // With distance 0 the shadow spreads evenly to all sides, which is why the margin is the same
    // all round.
    shadow.color = 0x000000;
    shadow.alpha = 0.75;
    shadow.blurX = shadow.blurY = 2 * o;
    shadow.strength = 1;
    shadow.quality = 2;
    rt::applyFilter(canvas.surface(), shadow);
    // Works on the finished pixels, so it has to follow the fills and the shadow and precede the
    // upload as a texture.
    if (grey) LevelButton::setGrayScale(canvas.surface());
    return canvas.toTexture(Engine::renderer());
}

// The picture goes at the card's origin, so the box width places the glyph: for T = 100 the box is
// 75 wide on a card 80 wide, and right alignment puts the lock near the card's right edge. The pad
// adds room for the glow at the right and bottom.
rt::TexturePtr drawPadlock(int T) {
    const double s = Engine::SCALE;
    const int pad = cut(2 * s);
    const int boxW = std::max(1, cut(0.75 * T));
    const int boxH = std::max(1, cut(0.3 * T));
    rt::TextFormat format;
    format.font = rt::Fonts::FONT_AWESOME;
    format.size = std::max(1, cut(0.3 * T));
    format.color = ColorScheme::level_select_lock_color;
    format.align = rt::HAlign::Right;
    format.wordWrap = false;
    rt::TextLayout glyph(utf8(0xF023), format, boxW, boxH);
    rt::Canvas canvas(boxW + pad, boxH + pad);
    canvas.drawText(glyph, 0, 0);
    rt::GlowFilter glow;
    glow.color = 0x565656;
    glow.alpha = 1;
    glow.blurX = glow.blurY = 2 * s;
    glow.strength = 5;
    glow.quality = 1;
    rt::applyFilter(canvas.surface(), glow);
    return canvas.toTexture(Engine::renderer());
}

// The asset manager's texture wins; with no assets or no such texture, the picture is made from
// the configuration.
rt::TexturePtr coinPicture() {
    if (Root::assets)
        if (rt::TexturePtr t = Root::assets->getTexture("token")) return t;
    log("[LevelButton] no texture \"token\"; the coin badge uses the configuration's coin picture");
    return drawing::textureFromPicture(drawing::embeddedPicture(Config::getInstance().embedded.tokenGFX));
}

// Returns the shared pictures, redrawing the whole set if the run, the size or the validity of a
// background no longer fits. Inside the configurator each call redraws, so a changed colour shows
// on the next card made.
const CardArt& artFor(int T) {
    CardArt& art = cardArt();
    const bool configurator = Engine::inst && Engine::inst->gameInsideConfigurator;
    const bool artAlive = art.openBg && art.openBg->valid() && art.greyBg && art.greyBg->valid();
    if (art.stamp.isCurrent() && art.size == T && !configurator && artAlive) return art;
    const int A = cut(0.8 * T);
    const int B = cut(0.25 * T);
    art.openBg = drawCardBackground(A, B, ColorScheme::level_select_bg_color,
                                    ColorScheme::level_select_bg_bottom_color, false);
    art.greyBg = drawCardBackground(A, B, 0x333333, ColorScheme::level_select_bg_bottom_color, true);
    art.padlock = drawPadlock(T);
    art.coin = coinPicture();
    art.size = T;
    // Has to run before the stamp is renewed: afterwards isCurrent() would hold and the names of
    // the previous run would stay.
    if (!art.stamp.isCurrent()) art.reported.clear();
    art.stamp = RunStamp::current();
    return art;
}

}  // namespace

// ================================================================ swipes

PageSwipe::PageSwipe(rt::DisplayObject& target, float minOffset, double maxDuration, Handler onSwipe)
    : m_target(&target),
      m_targetLife(target.lifeToken()),
      m_minOffset(minOffset),
      m_maxDuration(maxDuration),
      m_onSwipe(std::move(onSwipe)) {
    // The listener captures this object, so it must be removed before the object goes; the
    // destructor does that through dispose().
    m_listener = target.addEventListener(rt::EventType::TOUCH, [this](rt::Event& e) { onTouch(e); });
}

PageSwipe::~PageSwipe() { dispose(); }

void PageSwipe::dispose() {
    // m_target is a bare pointer. The life token tells whether the target still exists, and it is
    // checked before the pointer is used.
    if (m_listener && !m_targetLife.expired()) m_target->removeEventListener(rt::EventType::TOUCH, m_listener);
    m_listener = 0;
    m_onSwipe = nullptr;
}

// Follows one finger at a time; others are ignored until it lifts. With a minimum of 40 pixels and
// 0.6 seconds, a touch that is 35 pixels away after 0.2 seconds reports nothing, at 45 pixels
// after 0.3 seconds it reports once, and further movement is silent.
void PageSwipe::onTouch(rt::Event& event) {
    auto& te = static_cast<rt::TouchEvent&>(event);
    if (m_touchId < 0) {
        if (const rt::Touch* t = te.getTouch(m_target, rt::TouchPhase::Began)) {
            m_touchId = t->id();
            m_start = t->globalPosition();
            m_startTime = t->timestamp();
            m_recognised = false;
        }
        return;
    }
    const rt::Touch* t = te.getTouch(m_target, std::nullopt, m_touchId);
    if (!t) return;
    const bool ended = t->phase() == rt::TouchPhase::Ended;
    // The end of the touch is tested too, so a flick whose distance first shows when the finger
    // lifts still counts.
    if (!m_recognised && (ended || t->phase() == rt::TouchPhase::Moved)) {
        const rt::Point now = t->globalPosition();
        const bool farEnough = distance(m_start, now) >= m_minOffset;
        // Measured from the start of the touch, so a finger that has taken too long cannot become
        // a swipe later by moving further.
        const bool quickEnough = t->timestamp() - m_startTime <= m_maxDuration;
        if (farEnough && quickEnough) {
            m_recognised = true;
            // Calls a copy, because a handler that calls dispose() empties m_onSwipe while it is
            // still running.
            if (auto handler = m_onSwipe) handler({now.x - m_start.x, now.y - m_start.y});
        }
    }
    if (ended) {
        // Frees the slot, so the next touch that begins can be followed.
        m_touchId = -1;
        m_recognised = false;
    }
}

// ================================================================ cards

SDL_Surface* LevelButton::setGrayScale(SDL_Surface* bitmap) {
    if (!bitmap) return bitmap;
    rt::ColorMatrixFilter grey;
    // The three colour rows are equal, which gives red, green and blue the same value. Their
    // weights add up to 1, so brightness is kept and a pure grey such as 0x333333 stays as it is.
    // The last row leaves alpha alone.
    grey.matrix = {0.2225f, 0.7169f, 0.0606f, 0, 0,  //
                   0.2225f, 0.7169f, 0.0606f, 0, 0,  //
                   0.2225f, 0.7169f, 0.0606f, 0, 0,  //
                   0,       0,       0,       1, 0};
    rt::applyFilter(bitmap, grey);
    return bitmap;
}

// Refers to the cache's own pointer, so what the caller sees changes when the pictures are redrawn
// or disposed of.
const rt::TexturePtr& LevelButton::openBackground() { return cardArt().openBg; }
const rt::TexturePtr& LevelButton::greyBackground() { return cardArt().greyBg; }

void LevelButton::disposeSharedTextures() {
    CardArt& art = cardArt();
    art.openBg.reset();
    art.greyBg.reset();
    art.padlock.reset();
    art.coin.reset();
    // Size and stamp are reset with the pictures, so the next card made draws a new set.
    art.size = -1;
    art.stamp = RunStamp{};
}

// Children are added from back to front: background, thumbnail, number, then padlock or coin. A
// and B must be computed as in artFor(), or the parts no longer line up with the shared
// background; a size of 100 gives a picture of 80 and a strip of 25.
LevelButton::LevelButton(int size, int idx, std::string state, Selected onSelected)
    : m_size(size), m_idx(idx), m_state(std::move(state)), m_onSelected(std::move(onSelected)) {
    const CardArt& art = artFor(size);
    const int A = cut(0.8 * size);
    const int B = cut(0.25 * size);
    // Both locked states look grey, but just LOCKED gets the padlock further down.
    const bool grey = m_state == LOCKED || m_state == LOCKED_UNPLAYED;

    // The background's square lies under the thumbnail, its shadow margin
    // outside the card's origin, so the card's colours frame the picture
    // evenly instead of peeking out on two sides.
    auto bg = std::make_unique<rt::Image>(grey ? art.greyBg : art.openBg);
    // Must equal the margin o in drawCardBackground(); for A = 80 the image sits at (-4, -4).
    const float shadow = static_cast<float>(cut(0.05 * A));
    bg->setPosition(-shadow, -shadow);
    bg->setTouchable(false);
    add(std::move(bg));

    ensureLevelThumbnails(Root::assets);
    // Thumbnail names count from 0 while the printed number counts from 1: the card with "bg0"
    // shows 1.
    const std::string thumbName = "bg" + std::to_string(idx);
    rt::TexturePtr picture = Root::assets ? Root::assets->getTexture(thumbName) : nullptr;
    // insert() reports true just for a name not yet in the set, which limits the message to one
    // per name.
    if (!picture && cardArt().reported.insert(thumbName).second)
        log("[LevelButton] no thumbnail \"" + thumbName + "\"; the card shows its background only");
    auto thumb = std::make_unique<ButtonControl>(picture);
    thumb->setSize(static_cast<float>(A), static_cast<float>(A));
    // The faint thumbnail lets the grey background show through.
    if (grey) thumb->setAlpha(0.2f);
    m_thumb = add(std::move(thumb));
    // Ahead of the control's own handler, so a touch's travel is known when
    // the control reports the tap.
    m_thumb->addEventListener(rt::EventType::TOUCH, [this](rt::Event& e) { trackTouch(e); }, 1);
    // The id is kept because the handler for leaving the stage removes this listener by it.
    m_tapListener = m_thumb->addEventListener(rt::EventType::TRIGGERED, [this](rt::Event&) { onTapped(); });

    EngineText number;
    number.y = static_cast<float>(A);
    number.width = static_cast<float>(A);
    number.height = static_cast<float>(std::max(1, B));
    number.text = std::to_string(idx + 1);
    number.font = rt::Fonts::HARLOW;
    number.size = static_cast<float>(std::max(1, cut(0.8 * B)));
    number.color = ColorScheme::level_select_text_color;
    number.bold = true;
    number.hAlign = "center";
    number.vAlign = "top";
    number.touchable = false;
    number.wordWrap = false;
    m_number = addEngineText(*this, number);

    if (m_state == LOCKED && art.padlock) {
        auto lock = std::make_unique<rt::Image>(art.padlock);
        lock->setTouchable(false);
        m_padlock = add(std::move(lock));
    }
    // The height check guards the division below. A coin picture of 50 x 100 on a card with A = 80
    // becomes 12 x 24 and sits at (64, 4), 4 pixels from the top and right edges.
    if (m_state == CAN_BE_UNLOCKED && art.coin && art.coin->height() > 0) {
        const float h = static_cast<float>(0.3 * A);
        const float w = h * static_cast<float>(art.coin->width()) / static_cast<float>(art.coin->height());
        auto coin = std::make_unique<rt::Image>(art.coin);
        coin->readjustSize(w, h);
        coin->setPosition(static_cast<float>(A) - (w + static_cast<float>(cut(0.05 * A))),
                          static_cast<float>(cut(0.05 * A)));
        coin->setTouchable(false);
        m_coin = add(std::move(coin));
    }

    // Empties the card when it leaves the stage itself, so a card put back afterwards would have
    // no content. The null m_thumb makes a second removal do nothing, and the pointers are cleared
    // before the children they point to are released.
    addEventListener(rt::EventType::REMOVED_FROM_STAGE, [this](rt::Event& e) {
        if (e.target() != this || !m_thumb) return;
        m_thumb->removeEventListener(rt::EventType::TRIGGERED, m_tapListener);
        m_thumb = nullptr;
        m_padlock = m_coin = nullptr;
        m_number = nullptr;
        auto children = removeChildren();
        children.clear();
    });
}

LevelButton::~LevelButton() = default;

// Keeps the greatest distance reached, not the last one: a finger that moves 60 pixels away and
// comes back to 5 still counts as 60.
void LevelButton::trackTouch(rt::Event& event) {
    auto& te = static_cast<rt::TouchEvent&>(event);
    if (const rt::Touch* began = te.getTouch(m_thumb, rt::TouchPhase::Began)) {
        m_touchId = began->id();
        m_touchStart = began->globalPosition();
        m_touchTravel = 0;
        return;
    }
    if (m_touchId < 0) return;
    if (const rt::Touch* t = te.getTouch(m_thumb, std::nullopt, m_touchId))
        m_touchTravel = std::max(m_touchTravel, distance(m_touchStart, t->globalPosition()));
}

void LevelButton::onTapped() {
    // A negative limit switches the check off. Reaching the limit exactly already counts as
    // straying, matching the comparison in PageSwipe, so a touch long enough to turn the page does
    // not also select a card.
    const bool strayed = m_maxTapTravel >= 0 && m_touchTravel >= m_maxTapTravel;
    m_touchId = -1;
    m_touchTravel = 0;
    if (strayed) return;
    // Sounds for locked cards as well, although onCardSelected() then ignores them.
    SoundManager::getInstance().playClick();
    // Copies: the callback may replace the page and this card with it.
    auto callback = m_onSelected;
    const int idx = m_idx;
    const std::string state = m_state;
    if (callback) callback(idx, state);
}

// ================================================================ page

std::string LevelSelect::stateOf(int i, int P, int U, int levelsPlayed, bool useCoins) {
    // The level on sale is tested first, because P may already cover it when the authoring tool
    // raises P to the unlocked counter. With P = 3, U = 6, levelsPlayed = 3 and coins in use,
    // levels 0 to 3 are open, 4 is on sale, 5 is lockedUnplayed and 6 onwards are locked. Since P
    // itself is included, level 0 is open before anything was played.
    if (useCoins && i == levelsPlayed + 1) return LevelButton::CAN_BE_UNLOCKED;
    if (i <= P) return LevelButton::UNLOCKED_PLAYED;
    if (i < U) return LevelButton::LOCKED_UNPLAYED;
    return LevelButton::LOCKED;
}

std::string LevelSelect::levelState(int i) const {
    // The first counter was fixed when the page was made; the two from Root are read at the time
    // of the call.
    return stateOf(i, m_levelsPlayed, Root::NUM_LEVELS_UNLOCKED, Root::LEVELS_PLAYED, m_useCoins);
}

namespace {
// Used by both prepareBackground() and the constructor, so the two ask for the same rectangle. On
// a page 800 high the panel starts at 88 and is 680 high.
constexpr double kMenuTopShare = 0.11;
constexpr double kMenuHeightShare = 0.85;
}  // namespace

// Needs no page object, so it works out the margin itself. Its arguments must stay equal to those
// of createBG() in the constructor.
rt::TexturePtr LevelSelect::prepareBackground() {
    if (!Root::inst) return nullptr;
    const auto [wid, hei] = pageSize();
    const Metrics m = metricsFor(wid, hei, 4, kMenuHeightShare);
    return Root::inst->prepareBG(true, cut(kMenuTopShare * hei), cut(kMenuHeightShare * hei), m.margin,
                          ColorScheme::menuBgAlphaOr(0.5));
}

LevelSelect::LevelSelect() : MenuScreen(4, kMenuHeightShare) {
    const int W = m_wid;
    const int H = m_hei;
    m_menuTop = cut(kMenuTopShare * H);
    if (m_rootInst)
        m_rootInst->createBG(true, m_menuTop, cut(kMenuHeightShare * H), m_margin, ColorScheme::menuBgAlphaOr(0.5));

    // While the player chooses, the level's papers (its loading screen and
    // side strips) are drawn and the hyphenation patterns the panel's names
    // are broken with are read, so the level start does not wait for them.
    Engine::delayCall(PAPER_PREFETCH_SECONDS, lifeToken(), [] {
        Hyphenation::available();
        // The call runs later and captures nothing, so the engine is looked up again and may be
        // gone by then.
        if (!Engine::inst) return;
        const int ts = Game::textureScaleFor(Config::getInstance().resolution, Engine::inst->textureScaleFactor,
                                             Engine::inst->wid, Engine::inst->hei);
        prepareLevelPapers(Engine::inst->wid, Engine::inst->hei, ts);
        Game::prepareLoadingScreen(Engine::inst->wid, Engine::SCALE);
    });

    // Swipes register anywhere on the page, also between the cards.
    auto area = std::make_unique<rt::Quad>(static_cast<float>(W), static_cast<float>(H), 0x000000);
    // Invisible but still there to be touched. It is added before the container, so the cards lie
    // above it.
    area->setAlpha(0);
    m_touchArea = add(std::move(area));
    m_container = add(std::make_unique<rt::Sprite>());

    // The authoring tool shows every unlocked level as played.
    m_levelsPlayed = m_gameInsideConfigurator ? Root::NUM_LEVELS_UNLOCKED : Root::LEVELS_PLAYED;
    // A negative count becomes 0, which leaves an empty page without pagination.
    m_numLevels = std::max(0, Root::NUM_LEVELS);
    const bool iosTablet = m_main && m_main->platform == Engine::PLATFORM_IOS && Engine::isTablet;
    m_columns = iosTablet ? 5 : 4;
    m_thumbsPerScreen = m_columns * 5;
    // The cards share the page's height less its margins. Those margins
    // follow the width, so on a screen wider than 480:800 they would eat the
    // height and leave tiny cards: the cards take the margins of a page of
    // that shape there (on 480 x 800 and taller screens the page's own).
    const Metrics cards = metricsFor(std::min(W, cut(0.6 * H)), H, 4, kMenuHeightShare);
    m_cardMargin = cards.menuMargin;
    // Five rows share what is left of the height. With H = 800, a menu top of 88, a page margin of
    // 8 and a card margin of 10, that is (800 - 120 - 50) / 5 = 126.
    m_thumbSize = cut(static_cast<double>(H - (m_menuTop + 4 * cards.margin) - 5 * m_cardMargin) / 5);
    // Cells are a little taller than the cards: at size 100 a card is 80 x 105 in a cell of 80 x
    // 110.
    m_grid = Grid(5, m_columns, cut(0.8 * m_thumbSize), cut(1.1 * m_thumbSize), m_cardMargin);
    // A count that exactly fills one screen stays unpaged. Otherwise the division rounds up: 45
    // levels at 20 a screen make 3 pages, 40 make 2.
    m_usePagination = m_thumbsPerScreen < m_numLevels;
    m_numPaginationScreens =
        m_usePagination ? (m_numLevels + m_thumbsPerScreen - 1) / m_thumbsPerScreen : 1;
    m_paginationSize = cut(0.02 * H);

    reportLevelSelectScreen();

    // Both steps are cancelled when the page leaves; the owner token drops
    // them as well should the page be destroyed first.
    m_buildTimer = anim::setTimeout(*this, BUILD_DELAY_MS, [this] {
        // The timer has fired, so its id is dropped and cleanUp() and the destructor will not
        // clear it again.
        m_buildTimer = 0;
        buildCards();
    });
    if (m_useCoins)
        m_raiseTimer = anim::setTimeout(*this, RAISE_COINS_DELAY_MS, [this] {
            m_raiseTimer = 0;
            raiseCoinsButton();
        });
}

LevelSelect::~LevelSelect() {
    // cleanUp() sets both ids to 0, so this matters for a page destroyed without it.
    if (m_buildTimer) Engine::clearTimeout(m_buildTimer);
    if (m_raiseTimer) Engine::clearTimeout(m_raiseTimer);
}

// Makes the cards of all pages at once, side by side in one container that later slides. The flag
// set at the start keeps a second call from adding them twice.
void LevelSelect::buildCards() {
    if (cleanedUp() || m_cardsBuilt || !m_container) return;
    m_cardsBuilt = true;
    const int W = m_wid;
    const float maxTapTravel = static_cast<float>(SWIPE_MIN_OFFSET * m_scale);
    float firstPageLeft = 0;
    float firstPageRight = 0;
    for (m_levelIDX = 0; m_levelIDX < m_numLevels; ++m_levelIDX) {
        const int page = m_levelIDX / m_thumbsPerScreen;
        // The cell repeats on each page and the page moves it by whole screen widths: at 20 a
        // screen, level 23 takes cell 3 of page 1, at cell.x + W.
        const rt::Point cell = m_grid.getXYviaCols(m_levelIDX % m_thumbsPerScreen);
        auto card = std::make_unique<LevelButton>(m_thumbSize, m_levelIDX, levelState(m_levelIDX),
                                                  [this](int idx, const std::string& state) {
                                                      onCardSelected(idx, state);
                                                  });
        card->setMaxTapTravel(maxTapTravel);
        const float x = cell.x + static_cast<float>(page * W);
        const float y = cell.y;
        // Starts 20 pixels low and transparent; the tween below brings it to its place.
        card->setPosition(x, y + 20);
        card->setAlpha(0);
        LevelButton* added = m_container->add(std::move(card));
        if (!added) continue;
        if (page == 0) {
            // Later pages are left out of the measurement, as they would widen the extent and
            // spoil the centring.
            const rt::Rectangle b = added->getBounds(m_container);
            firstPageLeft = std::min(firstPageLeft, b.x);
            firstPageRight = std::max(firstPageRight, b.x + b.width);
        }
        // The delay is captured by value because m_delay grows by 0.02 for the next card; the
        // first two start after 0.2 and 0.22 seconds, in line with cardDelay().
        anim::tween(*added, 0.05, [added, y, delay = m_delay](rt::Tween& t) {
            t.setDelay(delay);
            t.animate([added] { return added->y(); }, [added](float v) { added->setY(v); }, y);
            t.animate([added] { return added->alpha(); }, [added](float v) { added->setAlpha(v); }, 1.0f);
        });
        m_delay += 0.02;
        m_cards.push_back(added);
    }

    m_container->setY(static_cast<float>(m_menuTop + m_cardMargin));
    // The first page centred, shadows included.
    m_defaultXPos = cut((W - (firstPageRight - firstPageLeft)) / 2 - firstPageLeft);
    m_container->setX(static_cast<float>(m_defaultXPos));

    if (!m_usePagination) return;
    if (currentScreenIDX < 0) currentScreenIDX = 0;
    // The index outlives the page, so it may point past the end if there are fewer pages now: 2
    // becomes 1 when two pages remain.
    currentScreenIDX = std::clamp(currentScreenIDX, 0, m_numPaginationScreens - 1);
    addPagination();
    drawDots();
    updateArrows();
    // Set without a tween, so a remembered page appears at once. For W = 480 and a default of 20,
    // page 1 puts the container at -460.
    m_container->setX(static_cast<float>(m_defaultXPos - currentScreenIDX * W));
}

void LevelSelect::raiseCoinsButton() {
    if (cleanedUp()) return;
    rt::DisplayObject* coins = getChildByName(COINS_BUTTON_NAME);
    if (!coins) return;
    // Above cards, arrows and dots, but under any window opened meanwhile.
    int top = numChildren() - 1;
    for (int i = 0; i < numChildren(); ++i)
        if (dynamic_cast<Overlay*>(getChildAt(i))) {
            // Moving the button out from below the window shifts the window down by one, hence the
            // correction: from index 2 with a window at 7 it goes to 6, and the window ends at 7
            // again. A button already above the window takes index 7 and pushes it up.
            top = i - (getChildIndex(coins) < i ? 1 : 0);
            break;
        }
    setChildIndex(coins, top);
}

void LevelSelect::addPagination() {
    const int W = m_wid;
    const int H = m_hei;
    const double arrowSize = 2 * m_margin;
    auto left = std::make_unique<IconButton>(arrowSize, IconButton::CHEVRON_CIRCLE_LEFT, [this] { showPreviousPage(); });
    left->setPosition(0, static_cast<float>(cut(H / 2.0)));
    m_leftArrow = add(std::move(left));
    auto right = std::make_unique<IconButton>(arrowSize, IconButton::CHEVRON_CIRCLE_RIGHT, [this] { showNextPage(); });
    // Placed by its own width, so the button has to be made first.
    right->setPosition(static_cast<float>(W) - right->width(), static_cast<float>(cut(H / 2.0)));
    m_rightArrow = add(std::move(right));
    m_dots = add(std::make_unique<rt::Sprite>());
    m_dots->setTouchable(false);
    // Listens on the page itself, so a swipe that starts on a card counts too.
    m_swipe = std::make_unique<PageSwipe>(
        *this, static_cast<float>(SWIPE_MIN_OFFSET * m_scale), SWIPE_MAX_DURATION, [this](rt::Point offset) {
            // A finger moving right brings the previous page; any other swipe the next.
            if (offset.x > 0)
                showPreviousPage();
            else
                showNextPage();
        });
}

void LevelSelect::drawDots() {
    if (!m_dots) return;
    // The dots are rebuilt on each page change, since the marked one is chosen when it is created.
    m_dots->removeChildren();
    const int S = m_paginationSize;
    for (int p = 0; p < m_numPaginationScreens; ++p) {
        rt::TextField* dot = DrawUtils::createPaginationCircle(*m_dots, S, p == currentScreenIDX);
        if (dot) dot->setX(static_cast<float>(2 * S * p));
    }
    // Centring needs the final width, so it comes after the dots are added. Dots stand 2 * S
    // apart.
    m_dots->setPosition(static_cast<float>(cut(m_wid / 2.0 - m_dots->width() / 2.0)),
                        static_cast<float>(cut(m_hei - 1.5 * S)));
}

void LevelSelect::updateArrows() {
    if (m_leftArrow) m_leftArrow->setVisible(currentScreenIDX > 0);
    if (m_rightArrow) m_rightArrow->setVisible(currentScreenIDX < m_numPaginationScreens - 1);
}

void LevelSelect::slideToCurrentPage() {
    rt::Sprite* container = m_container;
    if (!container) return;
    const float target = static_cast<float>(m_defaultXPos - currentScreenIDX * m_wid);
    // Stops a slide still under way, so two tweens do not pull the container to different places.
    // The new one starts from wherever it is now.
    Engine::juggler().removeTweens(container);
    anim::tween(*container, 1.0, [container, target](rt::Tween& t) {
        t.setTransition(rt::Transition::EaseOutQuint);
        t.animate([container] { return container->x(); }, [container](float v) { container->setX(v); }, target);
    });
}

void LevelSelect::showPreviousPage() {
    // Public, so it may be called before the cards exist or after clean-up; both cases do nothing.
    if (!m_usePagination || !m_cardsBuilt || cleanedUp()) return;
    // Stops at the first page instead of wrapping round; showNextPage() does the same at the last.
    currentScreenIDX = std::max(0, currentScreenIDX - 1);
    drawDots();
    updateArrows();
    slideToCurrentPage();
}

void LevelSelect::showNextPage() {
    if (!m_usePagination || !m_cardsBuilt || cleanedUp()) return;
    currentScreenIDX = std::min(m_numPaginationScreens - 1, currentScreenIDX + 1);
    drawDots();
    updateArrows();
    slideToCurrentPage();
}

void LevelSelect::onCardSelected(int idx, const std::string& state) {
    if (state == LevelButton::UNLOCKED_PLAYED) {
        // The event bubbles and carries the level's index, counted from 0.
        dispatchEventWith(GAME_LEVEL_SELECTED, true, idx);
    } else if (state == LevelButton::CAN_BE_UNLOCKED) {
        add(std::make_unique<TokensUnlock>([] { log("ON CLOSE CALLED"); }));
    }
}

// Stops whatever could still reach the children (timers, swipe, slide) and clears the bare
// pointers before disposeChildren() removes the objects behind them.
void LevelSelect::cleanUp() {
    if (m_buildTimer) Engine::clearTimeout(m_buildTimer);
    if (m_raiseTimer) Engine::clearTimeout(m_raiseTimer);
    m_buildTimer = m_raiseTimer = 0;
    if (m_swipe) m_swipe->dispose();
    m_swipe.reset();
    if (m_container) Engine::juggler().removeTweens(m_container);
    m_cards.clear();
    m_container = nullptr;
    m_dots = nullptr;
    m_leftArrow = m_rightArrow = nullptr;
    m_touchArea = nullptr;
    MenuScreen::cleanUp();
    disposeChildren();
}

}  // namespace ho
