/*
 * Draws the level's bottom panel into a holder it does not own, and runs the countdown, the hints,
 * the practice sequence and the bonus waves shown there. Construction goes through init, which
 * works out the layout, draws the fixed layer, then adds the progress bar and the lower bar on
 * top, in that order because later steps read positions that earlier ones set. Pieces belong to
 * the holder and are reached through life tokens, so a piece that has gone is skipped.
 * addGuessItems fills the search list; bonus waves and practice steps then walk along it by index.
 * Strips and texts can be prepared ahead in a cache shared by the panels, which works only while
 * prepareAhead and the drawing code compute the same sizes.
 */
#include "hidden_objects/ui/GamePanel.hpp"
#include "runtime/Renderer.hpp"

#include "hidden_objects/Engine.hpp"
#include "hidden_objects/Root.hpp"
#include "hidden_objects/screens/MenuScreen.hpp"
#include "hidden_objects/ui/GuessItem.hpp"
#include "hidden_objects/ui/HintButton.hpp"
#include "hidden_objects/ui/IconButton.hpp"
#include "hidden_objects/ui/ProgressBar.hpp"
#include "hidden_objects/ui/SceneItem.hpp"
#include "hidden_objects/ui/colors/ColorScheme.hpp"
#include "hidden_objects/utils/ArrayUtils.hpp"
#include "hidden_objects/utils/DrawUtils.hpp"
#include "hidden_objects/utils/NumberUtils.hpp"
#include "hidden_objects/utils/ShadowTextField.hpp"
#include "runtime/Clock.hpp"
#include "runtime/DisplayObjectContainer.hpp"
#include "runtime/Image.hpp"
#include "runtime/IntCast.hpp"
#include "runtime/Quad.hpp"
#include "runtime/Random.hpp"
#include "runtime/TextField.hpp"
#include "runtime/TextLayout.hpp"

#include <algorithm>
#include <tuple>

namespace ho {

namespace {

// The panel's two strips look the same on every level of one screen size
// and difficulty: each is drawn once, tinted, into a texture of its own and
// copied on every frame, rather than tiled and tinted texel by texel.
struct StripCache {
    // Tells whether the cached strips were made in the present run; bakedStrip drops them when the
    // stamp is no longer current.
    RunStamp stamp;
    // The paper the strips were baked from. Holding it lets bakedStrip notice that Root::PAPER_TEX
    // has been replaced, and keeps the old texture alive so the comparison stays meaningful.
    rt::TexturePtr paper;
    // Keyed by tint, width and height, so a strip is reused only when all three match exactly; a
    // height one pixel off bakes a new one.
    std::map<std::tuple<std::uint32_t, int, int>, rt::TexturePtr> strips;
    // The lower bar's fixed texts, rasterized ahead: kept here, their
    // rasters are the ones the level's text fields start with.
    std::vector<rt::TexturePtr> texts;
};

StripCache& stripCache() {
    static StripCache c;
    return c;
}

// Returns the cached strip or bakes it on first use. The result can be null when baking fails, and
// callers have to allow for that.
rt::TexturePtr bakedStrip(std::uint32_t tint, int w, int h) {
    StripCache& c = stripCache();
    // The check comes before the lookup, so a strip from an earlier run or from another paper
    // texture is not handed out.
    if (!c.stamp.isCurrent() || c.paper != Root::PAPER_TEX) {
        c.strips.clear();
        c.stamp = RunStamp::current();
        c.paper = Root::PAPER_TEX;
    }
    const auto key = std::make_tuple(tint, w, h);
    // An entry whose texture is no longer valid counts as missing; the new bake then overwrites it
    // under the same key.
    if (auto it = c.strips.find(key); it != c.strips.end() && it->second->valid()) return it->second;
    rt::TexturePtr baked = DrawUtils::bakeTintedTexturedBackground(Root::PAPER_TEX, tint, w, h);
    // A failed bake is not stored, so the next call tries again instead of finding a null entry,
    // which the lookup above would dereference.
    if (baked) c.strips[key] = baked;
    return baked;
}

// One of the panel's strips: the paper texture tinted, or a plain band of
// the tint when there is no paper texture.
void drawStrip(rt::DisplayObjectContainer& layer, std::uint32_t tint, int x, int y, int w, int h) {
    // Short screens can leave a strip no height at all; nothing is drawn or baked then.
    if (h <= 0 || w <= 0) return;
    if (!Root::PAPER_TEX) {
        DrawUtils::drawLine(layer, x, y, w, h, tint);
    } else if (rt::TexturePtr baked = bakedStrip(tint, w, h)) {
        auto image = std::make_unique<rt::Image>(baked);
        image->setPosition(static_cast<float>(x), static_cast<float>(y));
        layer.add(std::move(image));
    } else {
        // Reached only when there is a paper texture but the bake failed: the strip is tiled
        // directly, which costs more per frame.
        DrawUtils::drawTintedTexturedBackground(layer, Root::PAPER_TEX, tint, x, y, w, h);
    }
}

// The mask keeps only the overlay's red, green and blue. prepareAhead and drawStatic both shade
// through this function, so the tints they use as cache keys agree.
std::uint32_t panelShade(std::uint32_t c) {
    return rt::Renderer::multiplyColors(c, ColorScheme::game_panel_color_overlay & 0xFFFFFF);
}

constexpr std::uint32_t kUpperStripColor = 0x6C6C6C;
constexpr std::uint32_t kLowerStripColor = 0x2D2D2D;

}  // namespace

// The life token is taken from the holder here, while it is known to exist; later access goes
// through holder(), which checks that token. At least two items per row are enforced because the
// column width is divided by itemsPerRow - 1.
GamePanel::GamePanel(rt::DisplayObjectContainer* gfx, rt::Rectangle ui_rect, int itemsPerRow, std::string gameMode,
                     int wid, int hei, Callback onShowHint, Callback onShowMenu, Callback onTimeOut,
                     Callback onShowGoodJob)
    : m_gfx(gfx),
      m_gfxLife(gfx ? gfx->lifeToken() : rt::LifeToken{}),
      m_uiRect(ui_rect),
      m_itemsPerRow(std::max(2, itemsPerRow)),
      m_gameMode(std::move(gameMode)),
      m_wid(wid),
      m_hei(hei),
      m_onShowHint(std::move(onShowHint)),
      m_onShowMenu(std::move(onShowMenu)),
      m_onTimeOut(std::move(onTimeOut)),
      m_onShowGoodJob(std::move(onShowGoodJob)) {
    init(wid, hei);
}

// The holder may outlive the panel, and its removal listener captures this, so the listener has to
// be taken off here. The practice timer and the countdown are stopped first, as their callbacks
// use the panel too.
GamePanel::~GamePanel() {
    clean();
    stopTimerCountdown();
    timeCounter.reset();
    if (rt::DisplayObjectContainer* g = holder()) {
        if (m_removedListener) g->removeEventListener(m_removedListener);
    }
}

// The raw pointer must not be used directly elsewhere: it dangles once the holder is destroyed,
// and this is where that is turned into null.
rt::DisplayObjectContainer* GamePanel::holder() const { return m_gfxLife.expired() ? nullptr : m_gfx; }

rt::DisplayObjectContainer* GamePanel::game() const {
    rt::DisplayObjectContainer* g = holder();
    return g ? g->parent() : nullptr;
}

HintButton* GamePanel::hintButton() const { return m_hintBtn.get(); }
IconButton* GamePanel::gearButton() const { return m_gear.get(); }
ProgressBar* GamePanel::progressBar() const { return m_progressBar.get(); }
rt::Sprite* GamePanel::staticLayer() const { return m_static.get(); }

// A non-zero id alone is not enough, since the timer may have ended without clean() resetting the
// id; the timer queue is asked as well.
bool GamePanel::practiceHintPending() const { return m_timeOutID != 0 && Engine::timers().isPending(m_timeOutID); }

std::vector<GuessItem*> GamePanel::shownItems() const {
    std::vector<GuessItem*> out;
    for (const auto& h : m_shown)
        if (GuessItem* g = h.get()) out.push_back(g);
    return out;
}

// ------------------------------------------------------------------ layout

int GamePanel::heightAboveLowerBar(double W, int itemsPerRow) {
    // The same arithmetic stands in init and prepareAhead and must change together. With W 480 and
    // 9 per row, fractions dropped: margins 57, column space 423 / 8 = 52, offset 57 / 9 = 6, size
    // 46, so the result is 46 + 12 + 1 + 10 + 1 = 70.
    const int perRow = std::max(2, itemsPerRow);
    const int margins = cut(0.12 * W);
    const int columnSpace = cut((W - margins) / (perRow - 1));
    const int offset = cut(margins / static_cast<double>(perRow));
    const int size = columnSpace - offset;
    // Strip, the line under it, the countdown row and the line under that.
    return size + 2 * offset + 1 + cut(0.23 * size) + 1;
}

ZoomAndPanWrapper::PanelNeed GamePanel::needBelowScene(int wid, int hei, int itemsPerRow) {
    // On screens much wider than tall the object strip, sized by the width,
    // can fill the usual reserve and push the lower bar (score, hints,
    // level, "Hint!", gear) off the screen. Where the lower bar would keep
    // less than half of the share of the height it has on a 480 x 800
    // screen (half the usual reserve), the reserve grows to give it that
    // share whole; everywhere else the usual reserve stands.
    const int usual = cut(ZoomAndPanWrapper::PANEL_RESERVE * hei);
    const int above = heightAboveLowerBar(wid, itemsPerRow);
    // The first figure leaves the lower bar a quarter of the usual reserve, the second a half.
    // With a usual reserve of 160 and 70 above the bar, this gives 110 and 150.
    return {above + usual / 4, above + usual / 2};
}

// Font sizes follow H, while the value boxes follow the screen scale alone. At H 100 labels are 24
// and values 50. Because the boxes do not grow with H, lowerBarFits has to test the texts against
// them.
GamePanel::LowerBarText GamePanel::lowerBarText(double H) {
    return {cut(0.24 * H), cut(0.5 * H), cut(100 * Engine::SCALE), cut(120 * Engine::SCALE)};
}

// Any difficulty other than hard reads the normal budget, easy included. These are the same Root
// counters that showHint lowers, so hints spent in one level are missing in the next unless they
// are refilled elsewhere.
int GamePanel::hintsAtStart(const std::string& difficulty) {
    return difficulty == Root::DIFFICULTY_HARD ? Root::HINTS_HARD : Root::HINTS_NORMAL;
}

// Repeats the layout of init and drawStatic without a holder. A mismatch does not break the
// picture, but the strips baked here would then miss in the cache and be baked again while the
// level is built.
void GamePanel::prepareAhead(int wid, int hei, int uiTop, int itemsPerRow) {
    if (!Root::PAPER_TEX || wid <= 0 || uiTop >= hei) return;
    // The strips' sizes as init and drawStatic lay them out below uiTop.
    const int perRow = std::max(2, itemsPerRow);
    const double W = wid;
    const int margins = cut(0.12 * W);
    const int columnSpace = cut((W - margins) / (perRow - 1));
    const int offset = cut(margins / static_cast<double>(perRow));
    const int size = columnSpace - offset;
    const int progBarY = cut(uiTop + size + 2 * offset);
    const bool training = Root::TRAINING_MODE;
    const bool easy = training || Root::DIFFICULTY == Root::DIFFICULTY_EASY;
    // With a countdown row, drawStatic adds one pixel for the line above it and one for the line
    // below; without it, the two-pixel separator takes the same 2.
    const int lowerTop = !easy ? progBarY + cut(0.23 * size) + 2 : progBarY + 2;
    auto prepare = [wid](std::uint32_t color, int h) {
        const std::uint32_t t = panelShade(color);
        // A tint shaded down to black is drawn by drawStatic as a plain line and not as a strip,
        // so there is nothing to bake for it.
        if (t != 0 && h > 0) bakedStrip(t, wid, h);
    };
    // The upper strip starts 4 pixels down, below the 3-pixel and 1-pixel lines along the panel's
    // top edge.
    prepare(kUpperStripColor, progBarY - (uiTop + 4));
    prepare(kLowerStripColor, hei - lowerTop);

    // The last level's counter stands in for the widest one: with 12 levels the bar is fitted to
    // "12/12", whichever level is opened.
    const std::string levels = std::to_string(Root::NUM_LEVELS);
    const LowerBarInputs bar{wid, hei, lowerTop, offset, !easy && !training, !training, Root::GAME_SCORE,
                            levels + "/" + levels};
    const int H = fitLowerBarContent(bar);
    IconButton gear(cut(0.7 * H), IconButton::GEAR, [] {});
    GuessItem::prepareFaces(size);

    // The labels and the first values, made as drawStatic and buildLowerBar
    // make them (where they stand plays no part in their pixels).
    std::vector<rt::TexturePtr>& kept = stripCache().texts;
    // Cleared before the renderer is checked, so without a renderer no texts from an earlier call
    // remain.
    kept.clear();
    SDL_Renderer* sdl = Engine::renderer();
    if (!sdl) return;
    // A throwaway parent: the labels and values are built in it only to be rasterized, and the
    // textures moved into the cache outlive it.
    rt::Sprite scratch;
    const LowerBarText text = lowerBarText(H);
    DrawUtils::createTextLabelwShadow(scratch, 0, 0, "SCORE", text.labelSize, Engine::SCALE);
    ShadowTextField score(scratch, text.valueBox, 0, 0, std::to_string(Root::GAME_SCORE), text.valueSize);
    if (bar.hintCounter) {
        DrawUtils::createTextLabelwShadow(scratch, 0, 0, "HINTS", text.labelSize, Engine::SCALE);
        const int hintsLeft = hintsAtStart(Root::DIFFICULTY);
        ShadowTextField hints(scratch, text.valueBox, 0, 0, std::to_string(std::max(0, hintsLeft)), text.valueSize);
    }
    DrawUtils::createTextLabelwShadow(scratch, 0, 0, "LEVEL", text.labelSize, Engine::SCALE);
    for (int i = 0; i < scratch.numChildren(); ++i)
        if (auto* field = dynamic_cast<rt::TextField*>(scratch.getChildAt(i)))
            if (rt::TexturePtr raster = field->prepareTexture(sdl)) kept.push_back(std::move(raster));
}

std::size_t GamePanel::bakedStripCount() { return stripCache().strips.size(); }

// Assigning a fresh cache drops the strips, the texts, the paper reference and the stamp together,
// so nothing of the old state can be matched afterwards.
void GamePanel::disposePrepared() { stripCache() = StripCache{}; }

// Reads the Root settings once, so a later change of difficulty or mode does not affect a panel
// already built. Without a holder the sizes above the lower bar are still computed, but nothing is
// drawn and the lower bar's position stays 0.
void GamePanel::init(int wid, int hei) {
    m_trainingMode = Root::TRAINING_MODE;
    // Practice is treated as easy whatever difficulty is chosen, which also removes the countdown
    // bar and the hint counter.
    m_difficulty = m_trainingMode ? std::string(Root::DIFFICULTY_EASY) : Root::DIFFICULTY;
    const bool easy = m_difficulty == Root::DIFFICULTY_EASY;
    m_useProgressBar = !easy && !m_trainingMode;
    m_showHintCounter = !easy && !m_trainingMode;
    m_showHintButton = !m_trainingMode;
    m_score = Root::GAME_SCORE;

    const double W = m_uiRect.width;
    const double Y = m_uiRect.y;
    m_margins = cut(0.12 * W);
    m_columnSpace = cut((W - m_margins) / (m_itemsPerRow - 1));
    m_offset = cut(m_margins / static_cast<double>(m_itemsPerRow));
    itemSize = m_columnSpace - m_offset;
    m_progBarY = cut(Y + itemSize + 2 * m_offset);
    m_progBarHei = cut(0.23 * itemSize);

    rt::DisplayObjectContainer* g = holder();
    if (!g) return;
    // Has to run before the progress bar and the lower bar are made: it moves m_progBarY down by
    // one when there is a countdown row, and sets m_lowerBarTop and m_barH.
    drawStatic(wid, hei);

    if (m_useProgressBar) {
        auto bar = std::make_unique<ProgressBar>(static_cast<int>(W), m_progBarHei, false, false, false,
                                                 ColorScheme::game_prog_bar_bg, 1.0, ColorScheme::game_prog_bar);
        bar->setPosition(0, static_cast<float>(m_progBarY));
        bar->useAlarms();
        ProgressBar* shown = g->add(std::move(bar));
        // The holder owns the bar; the panel keeps the pointer with its life token, so get() gives
        // null once the bar is destroyed.
        m_progressBar = {shown, shown->lifeToken()};
    }
    buildLowerBar(wid);

    // The countdown and the practice hints end when the level leaves the stage.
    m_removedListener = g->addEventListener(
        rt::EventType::REMOVED_FROM_STAGE,
        [this, g](rt::Event& e) {
            // A removal reported for some other object must not end this level's countdown.
            if (e.target() != g) return;
            stopTimerCountdown();
            clean();
        },
        0, this);
}

// Builds the parts that do not change during the level as one sprite. It also completes the
// layout, so it is not free to be skipped or called twice: with a progress bar, each call would
// shift m_progBarY by another pixel.
void GamePanel::drawStatic(int wid, int hei) {
    rt::DisplayObjectContainer* g = holder();
    auto layer = std::make_unique<rt::Sprite>();
    // The layer takes no touches itself, as it only holds the background and labels.
    layer->setTouchable(false);
    rt::Sprite& s = *layer;
    const int W = static_cast<int>(m_uiRect.width);
    const int Y = cut(m_uiRect.y);

    // The panel's tint is multiplied into the colours of the static layer as
    // they are drawn, rather than laid over the whole panel in multiply mode
    // on every frame: the same picture for a fraction of the cost.
    auto shade = panelShade;
    auto line = [&](int x, int y, int w, int h, std::uint32_t c) { DrawUtils::drawLine(s, x, y, w, h, shade(c)); };
    auto strip = [&](std::uint32_t tint, int x, int y, int w, int h) {
        // A tint of 0 means "untinted" to the tiled picture; black stays black.
        const std::uint32_t t = shade(tint);
        if (t == 0 && Root::PAPER_TEX) {
            if (h > 0 && w > 0) DrawUtils::drawLine(s, x, y, w, h, 0x000000);
            return;
        }
        drawStrip(s, t, x, y, w, h);
    };

    line(0, Y, W, 3, 0x676767);
    line(0, Y + 3, W, 1, 0x3A3A3A);
    strip(kUpperStripColor, 0, Y + 4, W, m_progBarY - (Y + 4));
    if (m_useProgressBar) {
        line(0, m_progBarY, W, 1, 0x373737);
        m_progBarY += 1;  // the countdown row starts under that line
        line(0, m_progBarY + m_progBarHei, W, 1, 0x656565);
        m_lowerBarTop = m_progBarY + m_progBarHei + 1;
    } else {
        // Two pixels of grey, of which the second is at once covered by the black line below,
        // leaving one grey and one black row.
        line(0, m_progBarY, W, 2, 0x676767);
        line(0, m_progBarY + 1, W, 1, 0x000000);
        m_lowerBarTop = m_progBarY + 2;
    }
    strip(kLowerStripColor, 0, m_lowerBarTop, W, hei - m_lowerBarTop);

    // Depends on m_lowerBarTop, set just above, and so cannot move earlier. The text sizes and
    // positions below and in buildLowerBar follow from it.
    m_barH = fitLowerBarContent(lowerBarInputs(wid, hei));
    const double H = m_barH;
    const double T = m_lowerBarTop;
    const int labelY = cut(T + 0.05 * H);
    const double labelSize = lowerBarText(H).labelSize;
    const int scoreX = cut(0.03 * wid);
    const int hintsX = cut(0.22 * wid);
    const int levelX = m_showHintCounter ? cut(0.40 * wid) : hintsX;
    DrawUtils::createTextLabelwShadow(s, scoreX, labelY, "SCORE", labelSize, Engine::SCALE);
    if (m_showHintCounter) DrawUtils::createTextLabelwShadow(s, hintsX, labelY, "HINTS", labelSize, Engine::SCALE);
    DrawUtils::createTextLabelwShadow(s, levelX, labelY, "LEVEL", labelSize, Engine::SCALE);

    // Added before the other pieces, so they lie over the strips.
    rt::Sprite* shown = g->add(std::move(layer));
    m_static = {shown, shown->lifeToken()};
}

// The level counter reads the number of levels of the scene data.
std::string GamePanel::levelCounterText() {
    // The current level is counted from 0 and shown from 1: level index 0 of 12 reads "1/12".
    return std::to_string(Root::CURRENT_GAME_LEVEL + 1) + "/" + std::to_string(Root::NUM_LEVELS);
}

namespace {

// The right edge of a one-line text drawn as the panel's texts are drawn.
float textRight(const std::string& text, const std::string& font, double size, bool bold) {
    // The very wide field, with wrapping off, keeps the text on one line, so its natural width is
    // measured and not a width cut down by a box.
    EngineText desc;
    desc.width = 100000;
    desc.height = static_cast<float>(size * 2 + 1);
    desc.text = text;
    desc.font = font;
    desc.size = static_cast<float>(size);
    desc.bold = bold;
    desc.wordWrap = false;
    const rt::Rectangle ink = makeEngineText(desc)->textBounds();
    // The ink's left offset is included, since text may start a little inside its field; the width
    // alone would put the right edge too far left.
    return ink.x + ink.width;
}

}  // namespace

// Tests one candidate height without drawing anything. The column positions repeat those of
// drawStatic and buildLowerBar and must be changed with them, or the fit is checked against places
// the texts do not have.
bool GamePanel::lowerBarFits(const LowerBarInputs& bar, int H) {
    const int wid = bar.wid;
    const double scale = Engine::SCALE;
    const LowerBarText text = lowerBarText(H);
    const double labelSize = text.labelSize;
    const double valueSize = text.valueSize;
    const double shift = bar.offset / 2.0;
    const int scoreX = cut(0.03 * wid);
    const int hintsX = cut(0.22 * wid);
    const int levelX = bar.hintCounter ? cut(0.40 * wid) : hintsX;
    const int hintX = cut(0.64 * wid);
    const int gearX = cut(0.87 * wid);
    struct Column {
        int x;
        const char* label;
        std::string value;
        int valueBox;
    };
    // The widest values a run shows: a five-digit score, the full hint
    // budget, this level's counter.
    const std::size_t scoreDigits = std::max<std::size_t>(5, std::to_string(bar.score).size());
    // The score is measured as a row of 8s, at least five of them, so the size does not depend on
    // which digits it happens to hold.
    std::vector<Column> columns = {{scoreX, "SCORE", std::string(scoreDigits, '8'), text.valueBox}};
    if (bar.hintCounter) columns.push_back({hintsX, "HINTS", "10", text.valueBox});
    columns.push_back({levelX, "LEVEL", bar.levelText, text.levelBox});
    // The shadow reaches beyond the measured ink, so its offset is added before comparing with the
    // next column.
    const int labelShadow = cut(2 * scale);
    const int valueShadow = cut(1 * scale);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const Column& c = columns[i];
        // The next column starts where its value does; after LEVEL comes
        // the "Hint!" button (or the gear without it).
        const double next = i + 1 < columns.size() ? columns[i + 1].x - shift : (bar.hintButton ? hintX : gearX);
        const float label = textRight(c.label, rt::Fonts::CORBEL, labelSize, true);
        // Two limits apply: the label with its shadow must end before the next column, and the
        // label must fit its own box, where it would otherwise wrap or be cut.
        if (c.x + label + labelShadow > next || label > text.valueBox) return false;
        const float value = textRight(c.value, rt::Fonts::HARLOW, valueSize, false);
        // Values start half an offset left of their label, as buildLowerBar places them, hence the
        // shift on this side of the comparison.
        if (c.x - shift + value + valueShadow > next || value > c.valueBox) return false;
    }
    if (bar.hintButton) {
        const int w = std::max(1, cut(90 * scale));
        rt::TextFormat format;
        format.font = rt::Fonts::CORBEL;
        format.size = static_cast<int>(0.4 * H);
        rt::TextLayout hint("Hint!", format, w, std::max(1, cut(0.7 * H)));
        if (hint.lineCount() != 1 || hint.textWidth() > w) return false;
    }
    return gearX + IconButton::faceWidth(cut(0.7 * H), utf8(IconButton::GEAR)) <= wid;
}

GamePanel::LowerBarInputs GamePanel::lowerBarInputs(int wid, int hei) const {
    return {wid, hei, m_lowerBarTop, m_offset, m_showHintCounter, m_showHintButton, m_score, levelCounterText()};
}

// Returns a height of at least 1, even when the bar has no room or no height fits.
int GamePanel::fitLowerBarContent(const LowerBarInputs& bar) {
    // The bar's contents are sized by its height, which grows on screens
    // taller than 5:3; they may grow only as far as the columns, the "Hint!"
    // button and the screen's width hold them.
    const int most = cut(0.9 * (bar.hei - bar.lowerBarTop));
    if (most <= 1 || lowerBarFits(bar, most)) return std::max(1, most);
    int lo = 1, hi = most;  // lo fits (or is the floor), hi does not
    while (hi - lo > 1) {
        // The search relies on smaller contents fitting wherever larger ones do. If most is 100
        // and 60 is the largest that fits, it tries 50, 75, 62, 56, 59, 60 and 61, and returns 60.
        const int mid = lo + (hi - lo) / 2;
        (lowerBarFits(bar, mid) ? lo : hi) = mid;
    }
    return lo;
}

// Adds the parts that change or can be tapped, using the m_barH and m_lowerBarTop left by
// drawStatic. The holder is used without a null check, because init calls this only after making
// sure there is one.
void GamePanel::buildLowerBar(int wid) {
    rt::DisplayObjectContainer* g = holder();
    const double H = m_barH;
    const double T = m_lowerBarTop;
    const int valueY = cut(T + 0.3 * H);
    const LowerBarText text = lowerBarText(H);
    const double valueSize = text.valueSize;
    const double shift = m_offset / 2.0;
    const int scoreX = cut(0.03 * wid);
    const int hintsX = cut(0.22 * wid);
    const int levelX = m_showHintCounter ? cut(0.40 * wid) : hintsX;

    m_scoreTxt = std::make_unique<ShadowTextField>(*g, text.valueBox, cut(scoreX - shift), valueY,
                                                   std::to_string(m_score), valueSize);
    // The text field object belongs to the panel but the displayed text to the holder, so the
    // text's own token is kept for setText to check.
    m_scoreLife = m_scoreTxt->txt ? m_scoreTxt->txt->lifeToken() : rt::LifeToken{};

    const int hintsLeft = hintsAtStart(m_difficulty);
    if (m_showHintCounter) {
        m_hintsTxt = std::make_unique<ShadowTextField>(*g, text.valueBox, cut(hintsX - shift), valueY,
                                                       std::to_string(std::max(0, hintsLeft)), valueSize);
        m_hintsLife = m_hintsTxt->txt ? m_hintsTxt->txt->lifeToken() : rt::LifeToken{};
    }
    const std::string levelText = levelCounterText();
    m_levelsTxt = std::make_unique<ShadowTextField>(*g, text.levelBox, cut(levelX - shift), valueY,
                                                    levelText, valueSize);
    m_levelsLife = m_levelsTxt->txt ? m_levelsTxt->txt->lifeToken() : rt::LifeToken{};

    if (m_showHintButton) {
        // On easy the hints are not counted, so the button starts enabled whatever the budget
        // says.
        const bool enabled = m_difficulty == Root::DIFFICULTY_EASY || hintsLeft > 0;
        auto button = std::make_unique<HintButton>(cut(90 * Engine::SCALE), cut(0.7 * H), "Hint!", 0.4 * H,
                                                   [this] { showHint(); }, enabled);
        button->setPosition(static_cast<float>(cut(0.64 * wid)), static_cast<float>(T + 0.15 * H));
        HintButton* shown = g->add(std::move(button));
        m_hintBtn = {shown, shown->lifeToken()};
    }

    auto gear = std::make_unique<IconButton>(cut(0.7 * H), IconButton::GEAR, [this] { showMenu(); });
    const float gearH = gear->height();
    // Centred by the height the gear really has after it is built, which need not equal the size
    // asked for.
    gear->setPosition(static_cast<float>(cut(0.87 * wid)), static_cast<float>(T + (H - gearH) / 2));
    IconButton* shownGear = g->add(std::move(gear));
    m_gear = {shownGear, shownGear->lifeToken()};
}

void GamePanel::setText(const std::unique_ptr<ShadowTextField>& field, const rt::LifeToken& life,
                        const std::string& text) {
    // Covers both a counter that was not built in this mode and one whose displayed text is
    // already gone.
    if (field && !life.expired()) field->setText(text);
}

void GamePanel::setScore(int value) {
    m_score = value;
    setText(m_scoreTxt, m_scoreLife, std::to_string(value));
}

// ------------------------------------------------------------------ objects

std::string GamePanel::modeForEntry() const {
    // A fixed mode applies to each entry alike; in random mode every call draws afresh, so
    // neighbouring entries can differ.
    if (m_gameMode != Root::GAME_MODE_RANDOM) return m_gameMode;
    auto i = static_cast<std::size_t>(rt::random().next() * 3);
    // A draw of 0.5 gives 1.5, cut to index 1, "silhouette". The upper limit of 2 keeps the index
    // inside the three modes even if the product reached 3.
    return gameModes_arr[std::min<std::size_t>(i, 2)];
}

// Shared by the first row, the bonus waves and practice. Returns null without a holder or an item,
// and callers skip such an entry; the position is left to them.
GuessItem* GamePanel::addEntry(SceneItem* item, const std::string& mode) {
    rt::DisplayObjectContainer* g = holder();
    if (!g || !item) return nullptr;
    // Entries can outlive the panel in the holder. The weak reference lets the tap callback see
    // that the panel is gone before it touches a member.
    std::weak_ptr<const int> panelLife = m_life;
    auto entry = std::make_unique<GuessItem>(item, itemSize, mode, [this, panelLife](GuessItem& tapped) {
        if (!panelLife.expired() && toggleScaledUpDisplay) toggleScaledUpDisplay(tapped);
    });
    GuessItem* shown = g->add(std::move(entry));
    if (shown) m_shown.push_back({shown, shown->lifeToken()});
    return shown;
}

void GamePanel::retireShown() {
    rt::DisplayObjectContainer* g = holder();
    for (const auto& h : m_shown) {
        GuessItem* entry = h.get();
        if (!entry || !g) continue;
        // removeChild hands back ownership, and keeping it in m_retired is what keeps the entry
        // alive after it leaves the display.
        if (auto removed = g->removeChild(entry)) m_retired.push_back(std::move(removed));
    }
    m_shown.clear();
}

// Replaces the whole list. Null items and those of another type are dropped, and the random order
// settled here decides the first row, the bonus waves and the practice sequence alike.
void GamePanel::addGuessItems(const std::vector<SceneItem*>& sceneItems) {
    m_sceneItems.clear();
    for (SceneItem* item : ArrayUtils::randomize(sceneItems)) {
        if (item && item->itemType == SceneItem::ITEM_TYPE_NORMAL) m_sceneItems.push_back(item);
    }
    if (m_trainingMode) {
        m_currentItemIDX = 0;
        renderGuessItems();
        return;
    }
    items2guess_arr.clear();
    items2guess_dict.clear();
    // A scene with fewer objects than the row holds simply gives a shorter row.
    const int count = std::min<int>(m_itemsPerRow, static_cast<int>(m_sceneItems.size()));
    for (int i = 0; i < count; ++i) {
        GuessItem* entry = addEntry(m_sceneItems[static_cast<std::size_t>(i)], modeForEntry());
        if (!entry) continue;
        // With offset 6 and size 46 the entries stand at 6, 58, 110 and so on, leaving one offset
        // between them.
        entry->setPosition(static_cast<float>(cut(m_offset + i * (itemSize + m_offset))),
                           static_cast<float>(cut(m_uiRect.y + m_offset)));
        items2guess_arr.push_back(entry);
        // The map is keyed by name, so of two entries with the same name the later one is kept
        // here, while both stay in items2guess_arr.
        items2guess_dict[entry->sceneItem->name] = entry;
    }
}

// Objects are compared by name and not by identity, so another object with the same name counts as
// correct too.
bool GamePanel::isCorrect(const SceneItem& item) const {
    if (m_trainingMode) return currentSceneItem && item.name == currentSceneItem->name;
    return items2guess_dict.count(item.name) != 0;
}

// ------------------------------------------------------------------ hints and gear

void GamePanel::showHint() {
    // Practice and easy give hints without counting them, so no Root counter is touched.
    if (m_trainingMode || m_difficulty == Root::DIFFICULTY_EASY) {
        if (m_onShowHint) m_onShowHint();
        return;
    }
    // A reference, so that spending a hint changes the shared budget itself and the next level
    // starts with what is left.
    int& hints = m_difficulty == Root::DIFFICULTY_HARD ? Root::HINTS_HARD : Root::HINTS_NORMAL;
    HintButton* button = m_hintBtn.get();
    if (hints <= 0) {
        // None left: the counter stays at 0 for the following levels.
        hints = 0;
        if (button) button->disable();
        return;
    }
    --hints;
    setText(m_hintsTxt, m_hintsLife, std::to_string(hints));
    // The last hint is still given: the button is disabled once the count reaches 0, and the
    // callback below runs all the same.
    if (hints == 0 && button) button->disable();
    if (m_onShowHint) m_onShowHint();
}

// Opening the menu cancels the automatic practice hint but does not pause the countdown; that is
// left to the callback's owner.
void GamePanel::showMenu() {
    clean();
    if (m_onShowMenu) m_onShowMenu();
}

// Resetting the id makes repeated calls harmless, which matters because the destructor, the menu,
// the timeout and each practice step all come through here.
void GamePanel::clean() {
    if (m_timeOutID) Engine::timers().cancel(m_timeOutID);
    m_timeOutID = 0;
}

// ------------------------------------------------------------------ countdown

void GamePanel::startTimerCountdow(double seconds) {
    // An earlier countdown is ended first, so its listeners are gone before the timer is replaced.
    stopTimerCountdown();
    m_seconds2findAll = seconds;
    m_countdownStopped = false;
    // Ten ticks of 100 ms make a second, so 300 seconds give 3000 ticks.
    timeCounter = std::make_unique<rt::Timer>(Engine::timers(), COUNTDOWN_TICK_MS, cut(seconds * 10));
    timeCounter->addEventListener(rt::TimerEventType::TIMER, [this](rt::Event&) { updateCountdown(); });
    timeCounter->addEventListener(rt::TimerEventType::TIMER_COMPLETE, [this](rt::Event&) { timeout(); });
    timeCounter->start();
    if (ProgressBar* bar = m_progressBar.get()) bar->setRatio(1);
}

void GamePanel::updateCountdown() {
    // The repeat count is the divisor below, so a countdown of no length is left alone.
    if (!timeCounter || timeCounter->repeatCount() <= 0) return;
    const double f = static_cast<double>(timeCounter->currentCount()) / timeCounter->repeatCount();
    ProgressBar* bar = m_progressBar.get();
    if (!m_bonusMode) {
        if (bar) bar->setRatio(1 - f);
        return;
    }
    // In the bonus round each tick costs an extra 1/500 of the bar on top of the normal share. At
    // tick 1500 of 3000 with 100 bonus ticks, the bar stands at 1 - (0.5 + 0.2) = 0.3.
    ++m_speedUpCounter;
    const double r = 1 - (f + static_cast<double>(m_speedUpCounter) / BONUS_SPEED_UP_DIVISOR);
    if (bar) bar->setRatio(r);
    // The extra cost can empty the bar before the timer has run all its ticks, so the end is
    // called from here and not left to TIMER_COMPLETE.
    if (r <= 0) timeout();
}

// The countdown and the practice timer are stopped before the callback, so neither can fire again
// while the level screen reacts.
void GamePanel::timeout() {
    stopTimerCountdown();
    clean();
    if (m_onTimeOut) m_onTimeOut();
}

void GamePanel::stopTimerCountdown() {
    // The timer is stopped but kept, since this may be running inside one of its own listeners;
    // m_countdownStopped is what marks it as ended from now on.
    if (!timeCounter) return;
    m_countdownStopped = true;
    timeCounter->stop();
    timeCounter->removeEventListeners(rt::TimerEventType::TIMER);
    timeCounter->removeEventListeners(rt::TimerEventType::TIMER_COMPLETE);
    if (ProgressBar* bar = m_progressBar.get()) bar->stopCountdown();
}

// Switching touch off on the holder blocks the whole panel at once, gear and hint button included.
void GamePanel::freeze(bool frozen) {
    if (rt::DisplayObjectContainer* g = holder()) g->setTouchable(!frozen);
}

// Unlike stopTimerCountdown, this keeps the listeners and leaves m_countdownStopped alone, so
// resumeCountDown can carry on from the same tick.
void GamePanel::pauseCountDown() {
    if (!timeCounter) return;
    timeCounter->stop();
    if (ProgressBar* bar = m_progressBar.get()) bar->stopCountdown();
    freeze(true);
}

void GamePanel::resumeCountDown() {
    // A countdown that has ended stays ended.
    if (!timeCounter || m_countdownStopped) return;
    timeCounter->start();
    if (ProgressBar* bar = m_progressBar.get()) bar->resumeCountdown();
    freeze(false);
}

// ------------------------------------------------------------------ bonus round

void GamePanel::pauseForBonusRound() {
    pauseCountDown();
    // Until startBonusRound clears this flag, onBonusItemFound does nothing, so no wave is drawn
    // before the round begins.
    pausedToStartBonusRound = true;
    m_bonusMode = true;
    if (ProgressBar* bar = m_progressBar.get()) bar->clearAlarms();
}

void GamePanel::startBonusRound() {
    if (!timeCounter || m_countdownStopped) return;
    bonusItemsPerScreen = 1;
    // The first row used the list up to this index, so the waves begin with the object after it.
    m_bonusIDXOffset = m_itemsPerRow;
    pausedToStartBonusRound = false;
    m_bonusMode = true;
    // On an empty list this has already stopped the countdown and called back, so going on would
    // add time to a finished level.
    if (!renderBonusItems()) return;  // nothing left to find: the level has ended

    // Seconds are counted as ten ticks each. With 300 seconds and 2900 ticks gone, (3000 - 2900) /
    // 10 = 10 is under 15, and 150 ticks are added.
    const int secondsLeft = cut((m_seconds2findAll * 10 - timeCounter->currentCount()) / 10);
    if (secondsLeft < minimumBonusRoundSeconds) {
        timeCounter->setRepeatCount(timeCounter->repeatCount() + minimumBonusRoundSeconds * 10);
        if (ProgressBar* bar = m_progressBar.get()) bar->resetForBonusRound();
    }
    // Undoes the pause made by pauseForBonusRound, including the touch lock on the panel.
    resumeCountDown();
}

// Shows the next wave and prepares the one after it; false means the list was used up and the
// level has been ended.
bool GamePanel::renderBonusItems() {
    retireShown();
    items2guess_arr.clear();
    items2guess_dict.clear();
    m_bonusItems2guess.clear();

    const int waveSize = bonusItemsPerScreen;
    // The width is split into one part more than there are entries, and each is centred on a
    // division. On a 480-wide screen a wave of 2 has centres at 160 and 320; with size 46 the
    // first starts at 137.
    const int d = cut(m_wid / static_cast<double>(waveSize + 1));
    int count = 0;
    for (int i = 0; i < waveSize; ++i) {
        const auto index = static_cast<std::size_t>(m_bonusIDXOffset + i);
        // The last wave may be smaller than planned; it is still played as long as it has one
        // entry.
        if (index >= m_sceneItems.size()) break;
        GuessItem* entry = addEntry(m_sceneItems[index], modeForEntry());
        if (!entry) continue;
        entry->setPosition(static_cast<float>(cut(d * (i + 1) - itemSize / 2.0)),
                           static_cast<float>(cut(m_uiRect.y + m_offset)));
        items2guess_arr.push_back(entry);
        items2guess_dict[entry->sceneItem->name] = entry;
        m_bonusItems2guess.push_back(entry);
        ++count;
    }
    if (count == 0) {
        // The search list is used up: the round, and the level, are won.
        stopTimerCountdown();
        clean();
        // The same callback as for a countdown that ran out, so the level screen has to tell a win
        // from a loss by other means.
        if (m_onTimeOut) m_onTimeOut();
        return false;
    }
    m_bonusIDXOffset += count;
    // Waves grow by one: 1, 2, 3 objects and so on, taking list positions 9, then 10 and 11, then
    // 12 to 14 when a row holds nine.
    bonusItemsPerScreen = waveSize + 1;
    if (timeCounter)
        timeCounter->setDelay(std::max(MIN_BONUS_TICK_MS, timeCounter->delay() - BONUS_TICK_STEP_MS));
    return true;
}

void GamePanel::onBonusItemFound(GuessItem* item) {
    if (!m_bonusMode || pausedToStartBonusRound) return;
    ArrayUtils::removeItem(m_bonusItems2guess, item);
    // The next wave comes only when the whole present one is found. If the list is used up, this
    // call ends the level, so the return value needs no handling here.
    if (m_bonusItems2guess.empty()) renderBonusItems();
}

// ------------------------------------------------------------------ practice

void GamePanel::renderGuessItems() {
    const auto index = static_cast<std::size_t>(m_currentItemIDX);
    // An index past the end gives null, which marks the end of the practice sequence and also
    // makes isCorrect refuse any object from then on.
    currentSceneItem = index < m_sceneItems.size() ? m_sceneItems[index] : nullptr;
    // Done before the end check, so the last object's three forms are off the panel when the
    // closing callback runs.
    retireShown();
    if (!currentSceneItem) {
        clean();
        if (m_onShowGoodJob) m_onShowGoodJob();
        return;
    }
    // Three entries are centred on the quarter points. With width 480 and offset 6, q is 468 / 4 =
    // 117, so the centres are 117, 234 and 351.
    const int q = cut((m_wid - 2 * m_offset) / 4.0);
    for (int i = 0; i < 3; ++i) {
        GuessItem* entry = addEntry(currentSceneItem, gameModes_arr[static_cast<std::size_t>(i)]);
        if (!entry) continue;
        entry->setPosition(static_cast<float>(cut(q * (i + 1) - entry->width() / 2)),
                           static_cast<float>(cut(m_uiRect.y + m_offset)));
    }
    // Moves on already now, so the next call shows the following object; currentItemIDX() is
    // therefore one ahead of the object on show.
    ++m_currentItemIDX;
    // The previous object's interval is cancelled before a new one is set; otherwise its id would
    // be overwritten and it would keep firing. The new object thus gets its full 3500 ms before
    // the first automatic hint.
    clean();
    m_timeOutID = Engine::timers().setInterval(
        TRAINING_MODE_HINT_INTERVAL,
        [this] {
            if (m_onShowHint) m_onShowHint();
        },
        m_life);
}

}  // namespace ho
