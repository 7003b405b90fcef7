#include "hidden_objects/screens/MainMenu.hpp"
#include "hidden_objects/screens/MenuWarmUp.hpp"

#include "dararevir/DARareVIR.hpp"
#include "hidden_objects/Config.hpp"
#include "hidden_objects/Engine.hpp"
#include "hidden_objects/Root.hpp"
#include "hidden_objects/ui/ButtonBase.hpp"
#include "hidden_objects/ui/FacebookButton.hpp"
#include "hidden_objects/ui/SoundManager.hpp"
#include "hidden_objects/ui/colors/ColorScheme.hpp"
#include "hidden_objects/ui/slots/LotteryUnavailable.hpp"
#include "hidden_objects/utils/Animate.hpp"
#include "hidden_objects/utils/Browser.hpp"
#include "hidden_objects/utils/Drawing.hpp"
#include "hidden_objects/utils/Garbage.hpp"
#include "hidden_objects/utils/LocalStorage.hpp"
#include "hidden_objects/utils/LevelThumbnails.hpp"
#include "hidden_objects/utils/Log.hpp"
#include "hidden_objects/utils/NumberUtils.hpp"
#include "runtime/Canvas.hpp"
#include "runtime/Filters.hpp"
#include "runtime/Image.hpp"
#include "runtime/Log.hpp"
#include "runtime/TextLayout.hpp"
#include "runtime/Tween.hpp"


#include <algorithm>

namespace ho {

std::map<std::string, rt::TexturePtr> MainMenu::MENU_TEXTURES_DIC;
std::map<std::string, float> MainMenu::MENU_TEXTURES_PIVOTX_DIC;

namespace {

// The run the cached faces were drawn in.
RunStamp& faceCacheStamp() {
    static RunStamp stamp;
    return stamp;
}

// Slides `target` in from `dx`, `dy` pixels away while it fades in.
void slideIn(rt::DisplayObject* target, float dx, float dy, double delay) {
    const float x = target->x();
    const float y = target->y();
    target->setPosition(x + dx, y + dy);
    target->setAlpha(0);
    anim::tween(*target, 0.2, [target, x, y, delay](rt::Tween& t) {
        t.setDelay(delay);
        t.animate([target] { return target->x(); }, [target](float v) { target->setX(v); }, x);
        t.animate([target] { return target->y(); }, [target](float v) { target->setY(v); }, y);
        t.animate([target] { return target->alpha(); }, [target](float v) { target->setAlpha(v); }, 1.0f);
    });
}

rt::TexturePtr upload(rt::Canvas& canvas) { return canvas.toTexture(Engine::renderer()); }

// A text in one format; shrunk, when it is wider than `maxWidth`, until it
// fits. The menu font here runs wider than the face the sizes were chosen
// for, and a label must not run off its entry.
rt::TextLayout fittedText(const std::string& text, rt::TextFormat format, int maxWidth, int boxHeight = 0) {
    format.wordWrap = false;
    rt::TextLayout layout(text, format, 0, boxHeight);
    if (maxWidth > 0 && layout.textWidth() > maxWidth && format.size > 1) {
        format.size = std::max(1, cut(format.size * static_cast<double>(maxWidth) / layout.textWidth()));
        return rt::TextLayout(text, format, 0, boxHeight);
    }
    return layout;
}

}  // namespace

// ================================================================ entries

MainMenuButton::FaceMetrics MainMenuButton::faceMetrics(const MainMenuItem& item) {
    // The rows are sized by the screen's height and the labels with them;
    // the icons keep the proportion to their rows they have on 480 x 800, so
    // on screens wider than that (where the width's scale runs ahead of the
    // height's) an icon neither outgrows its row nor runs into the next.
    const double byHeight = Engine::inst && Engine::inst->hei > 0 ? Engine::inst->hei / 800.0 : Engine::SCALE;
    const double s = std::min(Engine::SCALE, byHeight) * 0.9;
    FaceMetrics m;
    m.glyphSize = cut(item.iconSize * s);
    m.labelSize = item.fontize * Config::getInstance().mainMenuSize;
    m.labelX = cut(item.labelX * s);
    m.pressedDx = cut(s);
    m.pressedDy = cut(2 * s);
    m.outline = cut(3 * s);
    return m;
}

namespace {
bool faceAlive(const std::string& key) {
    auto& faces = MainMenu::MENU_TEXTURES_DIC;
    auto it = faces.find(key);
    return it != faces.end() && it->second && it->second->valid();
}
}  // namespace

MainMenuButton::MainMenuButton(const MainMenuItem& item, bool drawFacesNow)
    : isAvailable(item.available), m_item(item), m_id(item.id), m_onSelected(item.handler) {
    m_item.handler = nullptr;  // the entry keeps its own
    auto control = std::make_unique<ButtonControl>(nullptr, nullptr);
    m_btn = add(std::move(control));
    m_tapListener = m_btn->addEventListener(rt::EventType::TRIGGERED, [this](rt::Event&) { onTriggered(); });
    if (drawFacesNow || hasFaces()) drawFaces();

    addEventListener(rt::EventType::REMOVED_FROM_STAGE, [this](rt::Event& e) {
        if (e.target() == this) clean();
    });
}

bool MainMenuButton::hasFaces() const { return faceAlive(m_id) && faceAlive(m_id + "_d"); }

void MainMenuButton::drawFaces() {
    if (!m_btn) return;
    const MainMenuItem& item = m_item;
    Config& config = Config::getInstance();
    auto& faces = MainMenu::MENU_TEXTURES_DIC;
    auto& pivots = MainMenu::MENU_TEXTURES_PIVOTX_DIC;
    if (!hasFaces()) {
        const FaceMetrics m = faceMetrics(item);
        const int rowH = cut(item.hei);
        const int faceW = std::max(1, item.wid);
        const int faceH = std::max(1, cut(1.2 * item.hei));

        // The outline comes with the text from the font's own stroker: a
        // ring as wide as the reach of a strong glow of `outline`, at a
        // fraction of a filter's cost.
        const int ring = m.outline > 0 ? std::max(1, m.outline / 2) : 0;
        const std::uint32_t ringColor = ColorScheme::main_menu_text_outline_color;
        auto drawOutlined = [&](rt::Canvas& canvas, const rt::TextLayout& text, int x, int y) {
            rt::SurfacePtr picture = text.renderOutlined(ring, ringColor);
            canvas.drawSurface(picture.get(), x - ring, y - ring);
        };

        float pivot = 0;
        auto drawFace = [&](std::uint32_t color, int dx, int dy) {
            rt::TextFormat glyphFormat;
            glyphFormat.font = rt::Fonts::FONT_AWESOME;
            glyphFormat.size = std::max(1, m.glyphSize);
            glyphFormat.color = color;
            rt::TextLayout glyph(utf8(item.icon), glyphFormat);
            pivot = static_cast<float>(glyph.width()) / 2;

            rt::TextFormat labelFormat;
            labelFormat.font = config.mainMenuFontName;
            labelFormat.size = std::max(1, cut(usableFontSize(m.labelSize, item.fontize)));
            labelFormat.bold = true;
            labelFormat.color = color;
            const int labelBox = cut(0.85 * item.wid);
            const int room = std::min(labelBox, faceW - m.labelX - m.outline - dx);
            rt::TextLayout label = fittedText(item.label, labelFormat, room, rowH);

            rt::Canvas canvas(faceW, faceH);
            drawOutlined(canvas, glyph, dx, cut(rowH / 2.0 - glyph.height() / 2.0) + dy);
            drawOutlined(canvas, label, m.labelX + dx, cut(config.mainMenuYOffset) + dy);
            return upload(canvas);
        };
        faces[m_id] = drawFace(ColorScheme::main_menu_text_color, 0, 0);
        faces[m_id + "_d"] = drawFace(ColorScheme::main_menu_text_down_color, m.pressedDx, m.pressedDy);
        pivots[m_id] = pivot;
    }

    m_btn->setUpSkin(faces[m_id]);
    m_btn->setDownSkin(faces[m_id + "_d"]);
    m_btn->setPivotX(pivots[m_id]);
}

MainMenuButton::~MainMenuButton() = default;

void MainMenuButton::onTriggered() {
    rt::log("MENU BUTTON TRIGGERED " + m_id);
    SoundManager::getInstance().playClick();
    // Copies: the handler may replace the page, and this entry with it.
    auto handler = m_onSelected;
    const std::string id = m_id;
    if (handler) handler(id);
}

void MainMenuButton::clean() {
    if (!m_btn) return;
    Engine::juggler().removeTweens(m_btn);
    if (m_tapListener) m_btn->removeEventListener(rt::EventType::TRIGGERED, m_tapListener);
    m_tapListener = 0;
    m_btn = nullptr;
    auto children = removeChildren();
    children.clear();
}

// ================================================================ sound panel

SoundButton::SoundButton(const Desc& desc) : m_id(desc.id), m_isOn(desc.isOn), m_onSelected(desc.handler) {
    const int iconSize = std::max(1, cut(desc.hei * 0.46));
    const int labelSize = std::max(1, cut(desc.hei * 0.31));

    auto face = [&](char32_t glyphCode, std::uint32_t color, int& width) {
        rt::TextFormat labelFormat;
        labelFormat.font = rt::Fonts::CORBEL;
        labelFormat.bold = true;
        labelFormat.size = labelSize;
        labelFormat.color = color;
        labelFormat.wordWrap = false;
        rt::TextLayout label(desc.label, labelFormat);
        // A label wider than the button widens the button, glyph field too.
        width = std::max(desc.wid, label.width());

        rt::TextFormat glyphFormat;
        glyphFormat.font = rt::Fonts::FONT_AWESOME;
        glyphFormat.size = iconSize;
        glyphFormat.color = color;
        glyphFormat.align = rt::HAlign::Center;
        glyphFormat.wordWrap = false;
        rt::TextLayout glyph(utf8(glyphCode), glyphFormat, width, iconSize);

        rt::Canvas canvas(std::max(1, width), std::max(1, desc.hei));
        canvas.drawText(glyph, 0, 0);
        canvas.drawText(label, 0, iconSize);
        return upload(canvas);
    };
    int width = desc.wid;
    m_onTexture = face(desc.icon, ColorScheme::main_menu_text_color, width);
    m_offTexture = face(desc.iconDown, ColorScheme::main_menu_text_down_color, width);

    m_btn = add(std::make_unique<ButtonControl>(m_onTexture, m_offTexture));
    m_btn->setSize(static_cast<float>(width), static_cast<float>(std::max(1, desc.hei)));
    applyState();
    m_btn->addEventListener(rt::EventType::TRIGGERED, [this](rt::Event&) {
        m_isOn = !m_isOn;
        applyState();
        auto handler = m_onSelected;
        if (handler) handler(m_id, m_isOn);
    });
}

SoundButton::~SoundButton() = default;

void SoundButton::applyState() {
    // Pressing shows what a release will switch to.
    m_btn->setUpSkin(m_isOn ? m_onTexture : m_offTexture);
    m_btn->setDownSkin(m_isOn ? m_offTexture : m_onTexture);
}

SoundPanel::SoundPanel(int wid, int hei, bool drawNow) : m_wid(wid), m_hei(hei) {
    m_width = std::max(1, cut(wid - hei / 2.0));
    if (drawNow) draw();
}

void SoundPanel::draw() {
    if (m_sfx) return;
    const int wid = m_wid, hei = m_hei;
    rt::Canvas pill(m_width, std::max(1, hei));
    pill.fillRoundRect(0, 0, wid, hei, hei, hei, rt::Paint(0x000000, 0.5));
    PicturePtr picture = makePicture(pill.release().release());
    rt::TexturePtr texture = drawing::textureFromPicture(picture);
    Garbage::add(picture, texture);
    auto bg = std::make_unique<rt::Image>(texture);
    bg->setTouchable(false);
    add(std::move(bg));

    auto onToggle = [](const std::string& id, bool isOn) {
        if (Root* root = Root::inst) {
            if (id == "sfx") root->toggleSoundFX(isOn);
            if (id == "music") root->toggleMusic(isOn);
        }
        // After the switch: turning effects off is silent, turning them on clicks.
        SoundManager::getInstance().playClick();
    };
    SoundManager& sound = SoundManager::getInstance();
    const int toggleW = cut(m_width * 0.38);
    SoundButton::Desc sfx{"Sound ", 0xF027, 0xF026, toggleW, hei, onToggle, "sfx", sound.SOUND_ON};
    m_sfx = add(std::make_unique<SoundButton>(sfx));
    m_sfx->setX(static_cast<float>(m_width * 0.1));
    SoundButton::Desc music{"Music", 0xF001, 0xF00D, toggleW, hei, onToggle, "music", sound.MUSIC_ON};
    m_music = add(std::make_unique<SoundButton>(music));
    m_music->setX(static_cast<float>(m_width * 0.55));
}

SoundPanel::~SoundPanel() = default;

// ================================================================ page

void MainMenu::disposeFaceCache() {
    MENU_TEXTURES_DIC.clear();
    MENU_TEXTURES_PIVOTX_DIC.clear();
    faceCacheStamp() = RunStamp{};
}

MainMenu::MainMenu() {
    // The faces belong to the run that drew them; the configuration tool
    // draws them again on every visit so colour changes show.
    if (!faceCacheStamp().isCurrent() || m_gameInsideConfigurator) {
        disposeFaceCache();
        faceCacheStamp() = RunStamp::current();
    }

    if (m_gameInsideKTWrapper && m_rootInst) {
        if (!m_rootInst->dontShowAd)
            callHost("show3rdPartyAd", [] { dararevir::DARareVIR::show3rdPartyAd("main_menu"); });
        callHost("reportGameState", [] {
            dararevir::DARareVIR::reportGameState(dararevir::DARareVIR::GAMESTATE_MAIN_MENU);
        });
        m_rootInst->dontShowAd = false;
    }

    addEventListener(rt::EventType::ADDED_TO_STAGE, [this](rt::Event& e) {
        if (e.target() == this) build();
    });
}

MainMenu::~MainMenu() = default;

MainMenuButton* MainMenu::entry(const std::string& id) const {
    for (MainMenuButton* e : m_entries)
        if (e->id() == id) return e;
    return nullptr;
}

void MainMenu::build() {
    if (m_built || cleanedUp()) return;
    m_built = true;
    if (m_rootInst) m_rootInst->createBG(true);
    // The level pages' thumbnails are decoded while the menu sits idle, after
    // its first frames, so neither the start-up nor the first visit of the
    // level page waits for them.
    Engine::delayCall(THUMBNAIL_PREFETCH_SECONDS, lifeToken(), [] { ensureLevelThumbnails(Root::assets); });
    // The other menu pages' art is drawn ahead the same way.
    MenuWarmUp::schedule();

    // The main menu's own, wider margin; the coins button keeps its place.
    m_margin = cut(m_wid * 0.15);
    m_itemHei = cut(m_hei * 0.08);
    m_menuYOffset = cut(m_hei * 0.3);
    const int entryWid = m_wid - 2 * m_margin;
    const int playFont = cut(m_itemHei * 0.9);
    const int otherFont = cut(m_itemHei * 0.5);

    const std::optional<double>& nextSpins = m_storage->loterryAvailDate;
    m_lotteryAvailable = !nextSpins || WallClock::nowMs() > *nextSpins;

    auto handler = [this](const std::string& id) { onSelected(id); };
    auto item = [&](std::string label, char32_t icon, double iconSize, std::string id, bool isPlay = false) {
        MainMenuItem i;
        i.label = std::move(label);
        i.icon = icon;
        i.fontize = isPlay ? playFont : otherFont;
        i.iconSize = iconSize;
        i.hei = isPlay ? 1.5 * m_itemHei : m_itemHei;
        i.wid = entryWid;
        i.labelX = isPlay ? 80 : 70;
        i.handler = handler;
        i.id = std::move(id);
        return i;
    };

    addEntry(item("Play", 0xF01D, 80, "play", true));
    if (m_config->includeAboutGame) addEntry(item(m_config->aboutGameTitle, 0xF059, 52, "about_us"));
    if (Engine::SHOW_MORE_GAMES_BUTTON) {
        addEntry(item("Lanternfold", 0xF0AC, 55, "lanternfold"));
        addEntry(item("More Games", 0xF00A, 48, "more_games"));
    }
    addEntry(item("Art Gallery", 0xF030, 48, "gallery"));
    if (Engine::SHOW_SCORE_BUTTON) addEntry(item("Show Scores", 0xF091, 48, "scores"));
    if (Engine::levelUnlockMode == "locked") {
        MainMenuItem lottery = item("Daily Reward", 0xF006, 48, "lottery");
        lottery.available = m_lotteryAvailable;
        addEntry(std::move(lottery));
    }
    if (m_config->includeCredits) addEntry(item(m_config->creditsTitle, 0xF05A, 52, "credits"));
    if (m_config->includeLink) addEntry(item(m_config->linkTitle, 0xF045, 52, "link"));
    if (Engine::SHOW_QUIT_BUTTON) addEntry(item("Quit", 0xF011, 48, "quit"));

    // The sound switches, flush with the right edge, and the follow-us
    // button above their right end.
    const int panelW = cut(m_wid * 0.38);
    auto panel = std::make_unique<SoundPanel>(panelW, m_itemHei, false);
    const int panelY = cut(m_hei - m_itemHei - 10 * m_scale);
    panel->setPosition(static_cast<float>(cut(m_wid - panelW + m_itemHei / 2.0)), static_cast<float>(panelY));
    m_soundPanel = add(std::move(panel));
    if (m_soundPanel) slideIn(m_soundPanel, 20, 0, 1.0);

    const float side = static_cast<float>(m_wid * 0.12);
    auto follow = std::make_unique<FacebookButton>([] { Browser::open(FOLLOW_US_URL); });
    if (follow->btn) follow->btn->setSize(side, side);
    follow->setPosition(static_cast<float>(m_wid - 15 * m_scale - side),
                        static_cast<float>(panelY - 15 * m_scale - side));
    m_followUs = add(std::move(follow));
    if (m_followUs) slideIn(m_followUs, 20, 0, 1.1);

    // The entries and the sound switches fade in from half a second on: the
    // page's first frame shows none of them, so what this run has not drawn
    // yet of them is drawn in the frame after it.
    m_drawLaterListener = addEventListener(rt::EventType::ENTER_FRAME, [this](rt::Event&) {
        removeEventListener(m_drawLaterListener);
        m_drawLaterListener = 0;
        for (MainMenuButton* e : m_entries) e->drawFaces();
        if (m_soundPanel) m_soundPanel->draw();
    });
}

void MainMenu::addEntry(MainMenuItem item) {
    const double rowHeight = item.hei;
    auto button = std::make_unique<MainMenuButton>(item, false);
    MainMenuButton* entry = button.get();
    entry->setPosition(static_cast<float>(m_margin), static_cast<float>(m_menuYOffset));
    if (!add(std::move(button))) return;
    m_rowTops.push_back(m_menuYOffset);
    m_menuYOffset += cut(rowHeight);
    slideIn(entry, 0, 20, 0.5 + 0.1 * static_cast<double>(m_entries.size()));
    m_entries.push_back(entry);

    if (entry->id() == "lottery") {
        ButtonControl* face = entry->button();
        if (entry->isAvailable) {
            // 1 to 0.5 and back, 0.7 s each way, 1000 runs: 700 s, ending at 1.
            anim::tween(*face, 0.7, [face](rt::Tween& t) {
                t.animate([face] { return face->alpha(); }, [face](float v) { face->setAlpha(v); }, 0.5f);
                t.setRepeatCount(1000);
                t.setReverse(true);
            });
        } else {
            face->setAlpha(0.5f);
        }
    }
}

void MainMenu::onSelected(const std::string& id) {
    if (m_gameInsideConfigurator) return;
    using dararevir::DARareVIR;
    const bool hosted = m_gameInsideKTWrapper;
    if (id == "play") {
        dispatchEventWith(PLAY_GAME, true, false);
    } else if (id == "about_us") {
        Browser::open(m_config->aboutGameURL);
    } else if (id == "lanternfold") {
        if (hosted) callHost("openAppPurchasePage", [] { DARareVIR::openAppPurchasePage(HUB_APP_PACKAGE); });
    } else if (id == "more_games") {
        if (hosted) callHost("showMoreGames", [] { DARareVIR::showMoreGames(); });
    } else if (id == "gallery") {
        loadPageByID(PageId::GALLERY);
    } else if (id == "scores") {
        const std::string board = m_main ? m_main->gameID : std::string();
        if (hosted) callHost("displayScoreboard", [board] { DARareVIR::displayScoreboard(board); });
    } else if (id == "lottery") {
        MainMenuButton* lottery = entry("lottery");
        if (lottery && lottery->isAvailable) {
            loadPageByID(PageId::SLOTS);
        } else {
            add(std::make_unique<LotteryUnavailable>());
        }
    } else if (id == "credits") {
        loadPageByID(PageId::CREDITS);
    } else if (id == "link") {
        Browser::open(m_config->linkURL);
    } else if (id == "quit") {
        // Inside the host the host shuts the game down; on its own the
        // program is asked to end, never killed from here.
        if (hosted) {
            callHost("requestQuit", [] { DARareVIR::requestQuit(); });
        } else if (auto quit = Root::onQuitRequested) {
            quit();
        }
    }
}

void MainMenu::cleanUp() {
    // The entries have stopped their pulses as they left the stage.
    for (MainMenuButton* e : m_entries) e->clean();
    m_entries.clear();
    m_soundPanel = nullptr;
    m_followUs = nullptr;
    MenuScreen::cleanUp();
    disposeChildren();
}

}  // namespace ho
