#include "hidden_objects/screens/Game.hpp"

#include "dararevir/DARareVIR.hpp"
#include "hidden_objects/Config.hpp"
#include "hidden_objects/Engine.hpp"
#include "hidden_objects/Root.hpp"
#include "hidden_objects/overlays/BonusModeOverlay.hpp"
#include "hidden_objects/overlays/HelpOverlay.hpp"
#include "hidden_objects/overlays/InGameMenuOverlay.hpp"
#include "hidden_objects/overlays/StoryOverlay.hpp"
#include "hidden_objects/screens/SideEdges.hpp"
#include "hidden_objects/ui/GamePanel.hpp"
#include "hidden_objects/ui/GuessItem.hpp"
#include "hidden_objects/ui/Particles.hpp"
#include "hidden_objects/ui/ProgressBar.hpp"
#include "hidden_objects/ui/SceneItem.hpp"
#include "hidden_objects/ui/ScoreMark.hpp"
#include "hidden_objects/ui/SoundManager.hpp"
#include "hidden_objects/ui/ZoomAndPanWrapper.hpp"
#include "hidden_objects/ui/colors/ColorScheme.hpp"
#include "hidden_objects/utils/Animate.hpp"
#include "hidden_objects/utils/ArrayUtils.hpp"
#include "hidden_objects/utils/Drawing.hpp"
#include "hidden_objects/utils/Garbage.hpp"
#include "hidden_objects/utils/LocalStorage.hpp"
#include "hidden_objects/utils/Log.hpp"
#include "hidden_objects/utils/NumberUtils.hpp"
#include "runtime/AssetManager.hpp"
#include "runtime/Canvas.hpp"
#include "runtime/Filters.hpp"
#include "runtime/Fonts.hpp"
#include "runtime/Image.hpp"
#include "runtime/Input.hpp"
#include "runtime/IntCast.hpp"
#include "runtime/Juggler.hpp"
#include "runtime/Quad.hpp"
#include "runtime/Random.hpp"
#include "runtime/Stage.hpp"
#include "runtime/TextField.hpp"
#include "runtime/TextureAtlas.hpp"
#include "runtime/TouchEvent.hpp"
#include "runtime/Transitions.hpp"
#include "runtime/Tween.hpp"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace ho {

namespace fs = std::filesystem;
using dararevir::DARareVIR;

namespace {

bool compressedTexturePlatform(const std::string& platform) {
    return platform == Engine::PLATFORM_ANDROID || platform == Engine::PLATFORM_IOS;
}

bool hasExtension(const std::string& path, const char* ext) {
    return fs::path(path).extension() == ext;
}

// Calls into the host, logging (never throwing) when the bridge is gone or
// the host fails.
template <class F>
void callHost(const char* what, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        log(std::string("[Game] host call ") + what + " skipped: " + e.what());
    }
}

// The extents the sub-textures of an atlas need of their sheet.
void atlasExtents(const pugi::xml_node& root, int& w, int& h) {
    const SDL_Point size = rt::TextureAtlas::extents(root);
    w = size.x;
    h = size.y;
}

// Owner of the delayed advert removal: it outlives the level on purpose.
rt::LifeToken moduleLife() {
    if (Engine::inst) return Engine::inst->lifeToken();
    static const std::shared_ptr<const int> life = std::make_shared<const int>(0);
    return life;
}

}  // namespace

// A level load in flight. When the screen is cleaned up before the load
// ends, the files it asked for are dropped from the shared assets as soon as
// the load is through, so an abandoned level leaves nothing behind.
struct Game::PendingLoad {
    rt::AssetManager* assets = nullptr;
    std::vector<std::string> names;
    bool done = false;
    bool abandoned = false;

    void releaseAssets() const {
        for (const std::string& n : names) assets->removeTexture(n);
    }
};

template <class T>
void Game::Handle<T>::set(T* p) {
    ptr = p;
    life = p ? p->lifeToken() : rt::LifeToken{};
}

// ====================================================================== rules

LevelFiles Game::levelFiles(const std::string& platform, int textureScale, int level) {
    const std::string t = std::to_string(textureScale) + "x/";
    const std::string n = std::to_string(level);
    LevelFiles f;
    if (compressedTexturePlatform(platform)) {
        f.sceneAtlasPicture = platform + "/" + t + "scene" + n + ".atf";
        f.foreground = platform + "/" + t + "fg" + n + ".atf";
    } else {
        f.sceneAtlasPicture = "levels/" + platform + "/" + t + "scene" + n + ".png";
        f.foreground = "levels/" + platform + "/" + t + "fg" + n + ".png";
    }
    f.sceneAtlasXml = "game/" + t + "scene" + n + ".xml";
    f.background = "game/" + t + "bg" + n + ".jpg";
    return f;
}

int Game::textureScaleFor(const std::string& resolution, int engineFactor) {
    if (resolution == Config::RESOLUTION_SD) return 1;
    if (resolution == Config::RESOLUTION_HD) return 2;
    return engineFactor == 2 ? 2 : 1;
}

int Game::textureScaleFor(const std::string& resolution, int engineFactor, int wid, int hei) {
    const int byWidth = textureScaleFor(resolution, engineFactor);
    if (resolution != Config::RESOLUTION_ALL || byWidth != 2 || wid <= 0 || hei <= 0) return byWidth;
    // The fit scale of a scene in the 1x art: it fills the width or the room
    // above the panel's reserve, whichever is smaller.
    const double room = hei - static_cast<int>(ZoomAndPanWrapper::PANEL_RESERVE * hei);
    const double fit = std::min(wid / static_cast<double>(SCENE_WIDTH_1X), room / SCENE_HEIGHT_1X);
    // The zoom limit is a scale of the scene container, so a scene in the 1x
    // art can be zoomed MAX_SCALE / fit times. At most 3/4 of the art's size
    // on screen, as on a 480-wide phone, the small art still allows the
    // phone's zoom range (8/3) before showing two screen pixels per art pixel.
    return fit <= SMALL_ART_FIT_LIMIT ? 1 : 2;
}

int Game::scoreIncrementFor(const std::string& difficulty, double multiplier, bool training) {
    if (training) return 50;
    const int base = difficulty == Root::DIFFICULTY_HARD ? 100 : 50;
    return cut(base * multiplier);
}

int Game::bonusValue(int bonusItemsPerScreen, int scoreIncrement) {
    return cut(bonusItemsPerScreen * scoreIncrement / 2.0);
}

std::string Game::trimName(const std::string& name) {
    const auto first = name.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    const auto last = name.find_last_not_of(' ');
    return name.substr(first, last - first + 1);
}

rt::Rectangle Game::hitBox(const rt::Rectangle& r) {
    rt::Rectangle box = r;
    if (box.width < MIN_HIT_SIZE) {
        const float grow = MIN_HIT_SIZE - box.width;
        box.x -= grow;
        box.width += 2 * grow;
    }
    if (box.height < MIN_HIT_SIZE) {
        const float grow = MIN_HIT_SIZE - box.height;
        box.y -= grow;
        box.height += 2 * grow;
    }
    return box;
}

std::string Game::scoreboardFor(const std::string& gameMode) {
    if (gameMode == Root::GAME_MODE_NORMAL) return "picture";
    if (gameMode == Root::GAME_MODE_TEXT) return "word";
    return gameMode;  // "silhouette" and "random" as they are
}

// ====================================================================== creation

Game::Game() {
    init();
    logGameState("start");
}

Game::~Game() {
    if (!m_cleaned && m_loadingStarted) clean();
    if (m_stage && !m_stageLife.expired()) m_stage->removeEventListenersOwnedBy(this);
    if (m_pendingLoad && !m_pendingLoad->done) m_pendingLoad->abandoned = true;
}

void Game::init() {
    m_currentLevel = Root::CURRENT_GAME_LEVEL;
    m_difficulty = Root::DIFFICULTY;
    m_gameMode = Root::GAME_PLAY_MODE;
    m_trainingMode = Root::TRAINING_MODE;
    Engine* engine = Engine::inst;
    m_scale = Engine::SCALE;
    m_wid = engine ? engine->wid : 480;
    m_hei = engine ? engine->hei : 800;
    m_textureScaleFactor =
        textureScaleFor(Config::getInstance().resolution, engine ? engine->textureScaleFactor : 1, m_wid, m_hei);
    m_gameInsideKTWrapper = engine && engine->gameInsideKTWrapper;

    lastLevel = m_currentLevel == Root::NUM_LEVELS - 1;
    m_useProgressBar = !m_trainingMode && m_difficulty != Root::DIFFICULTY_EASY;
    m_scoreIncrement = scoreIncrementFor(m_difficulty, Root::SCORE_MULTIPLIER, m_trainingMode);
    if (m_trainingMode) {
        Root::DIFFICULTY = Root::DIFFICULTY_EASY;
        m_difficulty = Root::DIFFICULTY_EASY;
    }
    m_penaltyDecrement = m_scoreIncrement / 2;
    m_seconds2findAll = TOTAL_GAME_TIME_IN_MINUTES * 60;
    m_lastScore = Root::GAME_SCORE;

    m_platform = engine ? engine->platform : std::string(Engine::PLATFORM_OTHER);
    m_files = levelFiles(m_platform, m_textureScaleFactor, m_currentLevel);
    const std::string appDir = engine ? engine->appDir : std::string(CM_DEFAULT_CONTENT_DIR);
    std::error_code ec;
    m_foregroundFileExist = fs::is_regular_file(fs::path(appDir) / m_files.foreground, ec);

    addEventListener(rt::EventType::ADDED_TO_STAGE, [this](rt::Event& e) {
        if (e.target() == this) onAddedToStage();
    });
    addEventListener(rt::EventType::REMOVED_FROM_STAGE, [this](rt::Event& e) {
        if (e.target() == this) clean();
    });
}

void Game::onAddedToStage() {
    if (m_loadingStarted || m_cleaned) return;
    m_loadingStarted = true;
    m_stage = stage();
    m_stageLife = m_stage ? m_stage->lifeToken() : rt::LifeToken{};
    const bool configurator = Engine::inst && Engine::inst->gameInsideConfigurator;
    if (m_stage && !configurator) {
        m_stage->addEventListener(rt::EventType::KEY_UP, [this](rt::Event& e) {
            if (auto* key = dynamic_cast<rt::KeyboardEvent*>(&e)) onKeyUp(key->keyCode());
        }, 0, this);
    }
    showLoadingScreen();
    startLoading();
}

void Game::showLoadingScreen() {
    if (Root::inst) Root::inst->clearBG();

    auto bg = std::make_unique<rt::Image>(paperTexture(m_wid, m_hei));
    bg->setBlendMode(rt::BlendMode::None);
    bg->setTouchable(false);
    m_screenBG = addAt(std::move(bg), 0);

    const auto textH = static_cast<float>(32 * m_scale);
    auto text = std::make_unique<rt::TextField>(static_cast<float>(m_wid), textH, "loading... please wait!",
                                                rt::Fonts::path(rt::Fonts::CORBEL, true),
                                                static_cast<float>(24 * m_scale), ColorScheme::menu_text_color, true);
    text->setHAlign(rt::HAlign::Center);
    text->setVAlign(rt::VAlign::Center);
    text->setY(static_cast<float>(0.44 * m_hei));
    text->setTouchable(false);
    m_loadingText = add(std::move(text));

    const int barW = cut(0.8 * m_wid);
    auto bar = std::make_unique<ProgressBar>(barW, cut(0.02 * m_hei));
    bar->setX(static_cast<float>((m_wid - barW) / 2));
    bar->setY(static_cast<float>(0.5 * m_hei));
    m_loadingBar = add(std::move(bar));
}

void Game::startLoading() {
    if (m_cleaned) return;
    rt::AssetManager* assets = Root::assets;
    if (!assets) {
        log("[Game] no asset manager; level " + std::to_string(m_currentLevel + 1) + " is built without pictures");
        onLoadProgress(1);
        return;
    }
    // One load at a time: a level abandoned during its load still holds the
    // loader; this one queues its files once the loader is free.
    if (assets->isLoading()) {
        if (!m_retryListener)
            m_retryListener = addEventListener(rt::EventType::ENTER_FRAME, [this](rt::Event&) { startLoading(); });
        return;
    }
    if (m_retryListener) {
        removeEventListener(m_retryListener);
        m_retryListener = 0;
    }
    queueLevelFiles();
    m_pendingLoad = std::make_shared<PendingLoad>();
    m_pendingLoad->assets = assets;
    m_pendingLoad->names = m_queuedNames;
    std::shared_ptr<PendingLoad> pending = m_pendingLoad;
    rt::LifeToken life = lifeToken();
    m_loadQueued = assets->loadQueue([this, pending, life](double ratio) {
        if (ratio >= 1) pending->done = true;
        if (life.expired() || pending->abandoned) {
            if (ratio >= 1) pending->releaseAssets();
            return;
        }
        onLoadProgress(ratio);
    });
    if (!m_loadQueued) {
        log("[Game] the asset loader refused the level's files");
        m_pendingLoad->done = true;
        onLoadProgress(1);
    }
}

void Game::queueLevelFiles() {
    rt::AssetManager* assets = Root::assets;
    const std::string appDir = Engine::inst ? Engine::inst->appDir : std::string(CM_DEFAULT_CONTENT_DIR);
    const std::string n = std::to_string(m_currentLevel);
    auto queue = [&](const std::string& path, const std::string& name) {
        assets->enqueueWithName((fs::path(appDir) / path).string(), name);
        m_queuedNames.push_back(name);
    };
    std::error_code ec;
    if (hasExtension(m_files.sceneAtlasPicture, ".atf")) {
        log("[Game] " + m_files.sceneAtlasPicture +
            ": compressed GPU textures cannot be decoded here; the level's objects show a placeholder");
    } else if (!fs::is_regular_file(fs::path(appDir) / m_files.sceneAtlasPicture, ec)) {
        log("[Game] missing scene picture " + m_files.sceneAtlasPicture + "; the level's objects show a placeholder");
    } else {
        queue(m_files.sceneAtlasPicture, "scene" + n);
        m_atlasPictureQueued = true;
    }
    queue(m_files.background, "bg" + n);
    if (m_foregroundFileExist) {
        if (hasExtension(m_files.foreground, ".atf"))
            log("[Game] " + m_files.foreground + ": compressed GPU textures cannot be decoded here; no foreground");
        else
            queue(m_files.foreground, "fg" + n);
    }
}

void Game::onLoadProgress(double ratio) {
    if (m_cleaned) return;
    if (m_loadingBar) m_loadingBar->setRatio(ratio);
    if (ratio < 1) return;
    // The short pause lets the full bar be seen; it runs on the display clock.
    anim::delayCall(*this, LOADING_PAUSE_SECONDS, [this] {
        if (m_cleaned || m_levelStarted) return;
        if (m_loadingBar) removeChild(m_loadingBar);
        if (m_loadingText) removeChild(m_loadingText);
        m_loadingBar = nullptr;
        m_loadingText = nullptr;
        buildSceneAtlas();
        startLevel();
    });
}

void Game::buildSceneAtlas() {
    rt::AssetManager* assets = Root::assets;
    if (!assets) return;
    const std::string appDir = Engine::inst ? Engine::inst->appDir : std::string(CM_DEFAULT_CONTENT_DIR);
    const std::string path = (fs::path(appDir) / m_files.sceneAtlasXml).string();
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_file(path.c_str());
    if (!parsed || !rt::TextureAtlas::isAtlasXml(doc)) {
        log("[Game] level atlas " + m_files.sceneAtlasXml + " unreadable (" +
            (parsed ? std::string("not an atlas") : std::string(parsed.description())) +
            "); the level's objects are not drawn");
        return;
    }
    const pugi::xml_node root = doc.document_element();
    rt::TexturePtr sheet =
        m_atlasPictureQueued ? assets->getTexture("scene" + std::to_string(m_currentLevel)) : nullptr;
    int needW = 0, needH = 0;
    atlasExtents(root, needW, needH);
    if (sheet && (sheet->width() < needW || sheet->height() < needH)) {
        log("[Game] scene picture " + m_files.sceneAtlasPicture + " is smaller than its atlas needs; the level's "
            "objects show a placeholder");
        sheet = nullptr;
    }
    if (sheet)
        m_atlas = std::make_unique<rt::TextureAtlas>(sheet, root, m_files.sceneAtlasXml);
    else
        m_atlas = std::make_unique<rt::TextureAtlas>(
            rt::TextureAtlas::withPlaceholder(rt::Texture::placeholder(Engine::renderer()), root, m_files.sceneAtlasXml));
    // The scene objects and panel entries find their pictures by name in the
    // shared assets, so the sub-textures go there for the level's life.
    for (const std::string& name : m_atlas->getNames()) {
        rt::TexturePtr previous = assets->getTexture(name);
        if (previous) log("[Game] the level picture \"" + name + "\" hides another picture of that name for now");
        assets->addTexture(name, m_atlas->getTexture(name));
        m_addedTextures.emplace_back(name, previous);
    }
}

void Game::releaseLevelAssets() {
    rt::AssetManager* assets = Root::assets;
    if (!assets) return;
    for (auto& [name, previous] : m_addedTextures) {
        assets->removeTexture(name);
        if (previous) assets->addTexture(name, previous);
    }
    m_addedTextures.clear();
    m_atlas.reset();
    for (const std::string& name : m_queuedNames) assets->removeTexture(name);
    m_queuedNames.clear();
}

// ====================================================================== building

void Game::startLevel() {
    if (m_cleaned || m_levelStarted) return;

    // 1. The host's in-game banner goes once the level is up; not cancelled
    // with the level, and harmless once the bridge is gone.
    if (m_gameInsideKTWrapper)
        Engine::setTimeout(REMOVE_AD_DELAY_MS, moduleLife(), [] { callHost("removeAd", [] { DARareVIR::removeAd(); }); });

    // 2. The scene container and its background holder.
    rt::Sprite* container = add(std::make_unique<rt::Sprite>());
    m_container.set(container);
    auto holder = std::make_unique<rt::Sprite>();
    holder->setName("gameBG");
    rt::Sprite* bgHolder = container->add(std::move(holder));
    m_gameBG.set(bgHolder);
    const std::string bgName = "bg" + std::to_string(m_currentLevel);
    rt::TexturePtr bgTexture = Root::assets ? Root::assets->getTexture(bgName) : nullptr;
    // A missing picture comes back as a tiny stand-in; fitted to the screen it
    // would blow the whole scene up many times over, so a plain backdrop of
    // the screen's size takes its place.
    constexpr int kMinBackground = 64;
    if (bgTexture && bgTexture->width() >= kMinBackground && bgTexture->height() >= kMinBackground) {
        m_bgWid = bgTexture->width();
        m_bgHei = bgTexture->height();
        auto bg = std::make_unique<rt::Image>(bgTexture);
        bg->setScale(static_cast<float>(m_textureScaleFactor));
        bg->setBlendMode(rt::BlendMode::None);
        bgHolder->add(std::move(bg));
    } else {
        log("[Game] no background \"" + bgName + "\"; a plain backdrop stands in");
        m_bgWid = std::max(1, static_cast<int>(m_wid / m_textureScaleFactor));
        m_bgHei = std::max(1, static_cast<int>(m_hei * 0.825 / m_textureScaleFactor));
        auto bg = std::make_unique<rt::Quad>(static_cast<float>(m_bgWid), static_cast<float>(m_bgHei), 0x30403c);
        bg->setScale(static_cast<float>(m_textureScaleFactor));
        bgHolder->add(std::move(bg));
    }
    m_tapListener = bgHolder->addEventListener(rt::EventType::TOUCH, [this, bgHolder](rt::Event& e) {
        auto& te = static_cast<rt::TouchEvent&>(e);
        const rt::Touch* t = te.getTouch(bgHolder, rt::TouchPhase::Ended);
        if (!t) return;
        // A release off the scene is no tap.
        if (!bgHolder->hitTest(t->getLocation(bgHolder))) return;
        onBGTap(t->globalPosition());
    });

    // 3. Fit the scene (the background alone at this moment).
    m_zoom = std::make_unique<ZoomAndPanWrapper>(stage(), container, m_wid, m_hei,
                                                 GamePanel::needBelowScene(m_wid, m_hei, ITEMS_PER_ROW));
    m_uiRect = m_zoom->ui_rect;
    m_contentPosRect = m_zoom->def_rect;

    // 4. The scene objects, in file order.
    parseSceneData();

    // 5. The enlarged preview, hidden.
    initScaledUpDisplay();

    // 6. The object panel.
    rt::Sprite* panelHolder = add(std::make_unique<rt::Sprite>());
    m_gamePanelGFX.set(panelHolder);
    m_gamePanel = std::make_unique<GamePanel>(
        panelHolder, m_uiRect, ITEMS_PER_ROW, m_gameMode, m_wid, m_hei, [this] { showHint(); }, [this] { showMenu(); },
        [this] { onTimeOut(); }, [this] { showGoodJobOverlay(); });
    m_gamePanel->toggleScaledUpDisplay = [this](GuessItem& item) { toggleScaledUpDisplay(item); };
    m_gamePanel->addGuessItems(m_sceneItemsArr);
    m_itemSize = m_gamePanel->itemSize;
    if (m_cleaned) return;

    // 7. Marks and particles over the scene.
    PenaltyPoint::createPenaltyGFX(container, m_itemSize, m_penaltyDecrement);
    PowerUp::containerScale = container->scaleX();
    BonusPowerUp::containerScale = container->scaleX();
    m_particles.set(ParticleAnim::create(*container));

    // 8. The application's activation pauses and resumes play.
    if (m_stage && !m_stageLife.expired()) {
        m_stage->addEventListener(rt::EventType::DEACTIVATE, [this](rt::Event&) { pauseGame(); }, 0, this);
        m_stage->addEventListener(rt::EventType::ACTIVATE, [this](rt::Event&) { resumeGame(); }, 0, this);
    }

    // 9. Side edges beside a scene narrower than the screen.
    if (container->x() > 0) createOverlayEdges();
    // The scene, its edges and the panel now cover the screen: the loading
    // screen's paper under them would only be drawn over on every frame.
    if (m_screenBG) {
        removeChild(m_screenBG);
        m_screenBG = nullptr;
    }

    m_levelStarted = true;
    m_isGameOver = false;

    // 10-11. First-run help, then the story (or play at once).
    showZoomHint();
    showStory();
}

void Game::parseSceneData() {
    const pugi::xml_document* data = Root::assets ? Root::assets->getXml("sceneData") : nullptr;
    if (!data || !data->document_element()) {
        log("[Game] no scene data; level " + std::to_string(m_currentLevel + 1) + " has no objects");
        return;
    }
    const pugi::xml_node scenes = data->document_element();
    NUM_LEVELS = 0;
    for (pugi::xml_node s : scenes.children("scene")) {
        (void)s;
        ++NUM_LEVELS;
    }
    const std::string levelText = std::to_string(m_currentLevel);
    const pugi::xml_node scene = scenes.find_child_by_attribute("scene", "name", levelText.c_str());
    if (!scene) {
        log("[Game] the scene data has no scene \"" + levelText + "\"");
        return;
    }
    rt::Sprite* container = m_container.get();
    for (pugi::xml_node item : scene.children("item")) {
        const std::string name = trimName(item.attribute("name").as_string());
        const std::string source = item.attribute("source").as_string();
        const bool multiLocation = std::string(item.attribute("multiLocation").as_string()) == "true";
        // An alternate placement: the object is drawn at the entry that
        // carries its own picture.
        if (multiLocation && source.find("location", 1) != std::string::npos) continue;
        if (name == "Background_back") continue;
        const int x = cut(item.attribute("x").as_double());
        const int y = cut(item.attribute("y").as_double());
        auto sceneItem = std::make_unique<SceneItem>(
            [this](SceneItem& found) { onItemSelected(found); }, container,
            [this](const SceneItem& candidate) { return isCorrectGuess(candidate); }, m_textureScaleFactor, name, x, y,
            item.attribute("type").as_string(), multiLocation);
        m_sceneItemsArr.push_back(sceneItem.get());
        m_sceneItems.push_back(std::move(sceneItem));
    }
}

void Game::initScaledUpDisplay() {
    auto preview = std::make_unique<rt::Sprite>();
    preview->setVisible(false);
    // Taps pass through to the scene, which hides the preview.
    preview->setTouchable(false);
    m_scaledUpGFX.set(add(std::move(preview)));
}

void Game::createOverlayEdges() {
    rt::Sprite* container = m_container.get();
    rt::Sprite* bg = m_gameBG.get();
    if (!container || !bg || m_bgHei <= 0) return;
    const double k = container->scaleX();
    const int ts = m_textureScaleFactor;
    SideEdgeLook look;
    int w = 0;
    if (!sideEdgeLookFor(container->x(), k, ts, m_bgHei, look, w)) return;
    auto strip = [&](double angle, float x) -> rt::Image* {
        look.angle = angle;
        auto image = std::make_unique<rt::Image>(sideEdgeTexture(look));
        image->setWidth(static_cast<float>(w * ts));
        image->setHeight(static_cast<float>(m_bgHei * ts));
        image->setX(x);
        image->setBlendMode(rt::BlendMode::None);
        image->setTouchable(false);
        return container->add(std::move(image));
    };
    m_leftEdge.set(strip(180, static_cast<float>(-w * ts)));
    m_rightEdge.set(strip(0, static_cast<float>(cut(bg->width()))));
}

void Game::showZoomHint() {
    if (LocalStorage::getInstance().pinchHintSeen) return;
    add(std::make_unique<HelpOverlay>(m_uiRect));
}

std::string Game::storyFor(int level) const {
    const pugi::xml_document* stories = Root::inst ? Root::inst->story_xml : nullptr;
    if (!stories) return {};
    const std::string wanted = std::to_string(level);
    for (pugi::xml_node story : stories->document_element().children("story"))
        if (wanted == story.attribute("level").as_string()) return story.child("content").text().as_string();
    return {};
}

std::string Game::nextFunFactLevel() {
    const pugi::xml_document* stories = Root::inst ? Root::inst->story_xml : nullptr;
    auto rebuild = [&] {
        funFactOrder.clear();
        if (!stories) return;
        for (pugi::xml_node story : stories->document_element().children("story"))
            funFactOrder.emplace_back(story.attribute("level").as_string());
        const std::size_t n = funFactOrder.size();
        for (std::size_t i = 0; n > 0 && i < 3 * n; ++i) {
            const auto at = std::min(n - 1, static_cast<std::size_t>(rt::random().next() * n));
            std::string moved = funFactOrder[at];
            funFactOrder.erase(funFactOrder.begin() + static_cast<std::ptrdiff_t>(at));
            funFactOrder.push_back(std::move(moved));
        }
    };
    if (funFactOrder.empty()) rebuild();
    if (funFactOrder.empty()) return {};
    std::string next = funFactOrder.back();
    funFactOrder.pop_back();
    if (next == m_currentFactIndex) {
        if (funFactOrder.empty()) rebuild();
        if (!funFactOrder.empty()) {
            next = funFactOrder.back();
            funFactOrder.pop_back();
        }
    }
    m_currentFactIndex = next;
    return next;
}

void Game::showStory() {
    if (!m_trainingMode && Root::inst && Root::inst->story_xml) {
        std::string text;
        if (funFactMode) {
            const std::string level = nextFunFactLevel();
            if (!level.empty()) text = storyFor(std::atoi(level.c_str()));
        } else {
            text = storyFor(m_currentLevel);
        }
        if (!text.empty()) {
            rt::LifeToken life = lifeToken();
            add(std::make_unique<StoryOverlay>(text, [this, life] {
                if (!life.expired()) startGame();
            }));
            return;
        }
    }
    startGame();
}

// ====================================================================== play

void Game::startGame() {
    if (m_cleaned || m_playStarted || !m_levelStarted) return;
    m_playStarted = true;
    if (m_useProgressBar && m_gamePanel) m_gamePanel->startTimerCountdow(m_seconds2findAll);
    reportGameState(DARareVIR::GAMESTATE_PLAYING);
}

void Game::onBGTap(rt::Point global) {
    rt::Sprite* container = m_container.get();
    if (m_cleaned || !m_levelStarted || !container) return;
    const rt::Point p = globalToLocal(global);
    // The object panel covers the scene below its top edge, also where it
    // shows nothing that takes touches.
    if (p.y >= m_uiRect.y) return;
    const double s = container->scaleX();
    if (s <= 0) return;
    const rt::Point q{static_cast<float>(cut((p.x - container->x()) / s)),
                      static_cast<float>(cut((p.y - container->y()) / s))};
    if (SceneItem* found = identifyClickedObjViaBounds(q)) {
        // Once the level's end has begun, a find no longer counts.
        if (!m_levelEnding) {
            SoundManager::getInstance().playPickupSFX();
            found->isOn = false;
            found->onSelected();
        }
    } else {
        showPenalty(global);
    }
    if (!m_cleaned) hideScaledUpItem();
}

SceneItem* Game::identifyClickedObjViaBounds(rt::Point q) const {
    for (SceneItem* item : m_sceneItemsArr) {
        if (!item->inScene()) continue;
        const rt::Rectangle box = hitBox(item->sceneBounds());
        if (item->isOn && box.contains(q) && item->isCorrect()) return item;
    }
    return nullptr;
}

bool Game::isCorrectGuess(const SceneItem& item) const { return m_gamePanel && m_gamePanel->isCorrect(item); }

void Game::showPenalty(rt::Point global) {
    SoundManager::getInstance().playPickupWrongSFX();
    ++m_wrongGuessNu;
    if (m_wrongGuessNu > 1) {
        PenaltyPoint::showPenalty(global);
        m_wrongGuessNu = 0;
        setScore(std::max(score() - m_penaltyDecrement, 0));
    }
}

int Game::score() const { return m_gamePanel ? m_gamePanel->score() : m_lastScore; }

void Game::setScore(int value) {
    if (m_gamePanel) m_gamePanel->setScore(value);
    m_lastScore = value;
}

void Game::onItemSelected(SceneItem& item) {
    GamePanel* panel = m_gamePanel.get();
    rt::Sprite* container = m_container.get();
    if (!panel || !container || m_levelEnding) return;

    if (m_trainingMode) {
        if (!panel->currentSceneItem || panel->currentSceneItem->name != item.name) return;
        setScore(score() + m_scoreIncrement);
        PowerUp::create(*container, m_scoreIncrement, item, m_itemSize);
        if (ParticleAnim* particles = m_particles.get()) particles->renderParticles(item);
        item.fadeOut();
        panel->renderGuessItems();
        return;
    }

    auto it = panel->items2guess_dict.find(item.name);
    if (it == panel->items2guess_dict.end() || !it->second) return;
    GuessItem* entry = it->second;
    entry->found();
    if (ParticleAnim* particles = m_particles.get()) particles->renderParticles(item);
    if (rt::DisplayObject* back = container->getChildByName(item.name + "_back")) container->removeChild(back);

    SceneItem& marked = entry->sceneItem ? *entry->sceneItem : item;
    if (m_bonusMode) {
        const int value = bonusValue(panel->bonusItemsPerScreen, m_scoreIncrement);
        setScore(score() + value);
        BonusPowerUp::create(*container, value, marked, m_itemSize);
        panel->onBonusItemFound(entry);
        return;
    }
    setScore(score() + m_scoreIncrement);
    PowerUp::create(*container, m_scoreIncrement, marked, m_itemSize);
    ArrayUtils::removeItem(panel->items2guess_arr, entry);
    if (!panel->items2guess_arr.empty()) return;

    // All nine found.
    item.stopAnim();
    unlockNextLevel();
    if (m_useProgressBar) {
        panel->pauseForBonusRound();
        scheduleStep(MENU_OVERLAY_DELAY, &Game::openBonusAnnouncement);
    } else {
        showGameOver(true);
    }
}

void Game::unlockNextLevel() {
    const int next = m_currentLevel + 1;
    const bool locked = next > Root::NUM_LEVELS_UNLOCKED;
    if (Root::LEVELS_PLAYED <= next && !locked) {
        Root::LEVELS_PLAYED = next;
        LocalStorage::getInstance().cacheLevelsPlayed(next);
    }
}

void Game::openBonusAnnouncement() {
    if (m_cleaned || m_levelEnding || m_bonusOverlay.get()) return;
    rt::LifeToken life = lifeToken();
    m_bonusOverlay.set(add(std::make_unique<BonusModeOverlay>([this, life] {
        if (!life.expired()) startBonusRound();
    })));
}

void Game::startBonusRound() {
    if (m_cleaned || m_levelEnding || m_bonusMode) return;
    if (BonusModeOverlay* announcement = m_bonusOverlay.get()) removeChild(announcement);
    m_bonusOverlay = {};
    m_bonusMode = true;
    if (m_gamePanel) m_gamePanel->startBonusRound();
}

void Game::onTimeOut() {
    SoundManager::getInstance().stopTicTac();
    if (m_bonusMode) {
        showGameOver(true);
        return;
    }
    if (showGameOver(false)) reportGameState(DARareVIR::GAMESTATE_GAME_END);
}

bool Game::showGameOver(bool won) {
    if (m_levelEnding || m_cleaned) return false;
    m_levelEnding = true;
    m_won = won;
    reportScore();
    pauseGame();
    scheduleStep(MENU_OVERLAY_DELAY, &Game::loadGameOver);
    logGameState(won ? "complete" : "failed");
    return true;
}

void Game::loadGameOver() {
    if (m_cleaned || m_isGameOver || m_gameOverOverlay.get()) return;
    rt::LifeToken life = lifeToken();
    m_gameOverOverlay.set(add(std::make_unique<GameOverOverlay>(
        [this, life](bool won) {
            if (!life.expired()) onGameOver(won);
        },
        [this, life] {
            if (!life.expired()) loadMainMenu();
        },
        score(), m_won, m_currentLevel)));
    m_isGameOver = true;
}

void Game::showGoodJobOverlay() {
    if (m_levelEnding || m_cleaned) return;
    m_levelEnding = true;
    m_won = true;
    reportScore();
    scheduleStep(MENU_OVERLAY_DELAY, &Game::loadGameOver);
}

void Game::reportScore() {
    if (!m_gameInsideKTWrapper) return;
    const std::string board = scoreboardFor(m_gameMode);
    const int value = score();
    callHost("submitScore", [&] { DARareVIR::submitScore(board, value, ""); });
}

void Game::reportGameState(const char* state) {
    if (!m_gameInsideKTWrapper) return;
    callHost("reportGameState", [state] { DARareVIR::reportGameState(state); });
}

void Game::showHint() {
    rt::Sprite* container = m_container.get();
    if (m_cleaned || !container || !m_zoom) return;
    if (!m_zoom->outOfFitBounds) {
        hintFollows();
        return;
    }
    // Back to the fitted view first, so the wobble is seen.
    const auto x = static_cast<float>(m_contentPosRect.x);
    const auto y = static_cast<float>(m_contentPosRect.y);
    const auto k = static_cast<float>(m_zoom->minScale);
    rt::LifeToken life = lifeToken();
    Engine::juggler().removeTweens(container);
    anim::tween(*container, HINT_ZOOM_OUT_SECONDS, [=, this](rt::Tween& t) {
        t.setTransition(rt::Transition::EaseOutQuint);
        t.animate([container] { return container->x(); }, [container](float v) { container->setX(v); }, x);
        t.animate([container] { return container->y(); }, [container](float v) { container->setY(v); }, y);
        t.animate([container] { return container->scaleX(); }, [container](float v) { container->setScale(v); }, k);
        t.setOnComplete([this, life] {
            if (!life.expired()) hintFollows();
        });
    });
}

void Game::hintFollows() {
    if (m_cleaned || !m_gamePanel) return;
    if (m_zoom) m_zoom->outOfFitBounds = false;
    if (m_trainingMode) {
        if (SceneItem* current = m_gamePanel->currentSceneItem) current->showHint();
        return;
    }
    std::vector<GuessItem*> candidates;
    for (GuessItem* entry : m_gamePanel->items2guess_arr)
        if (entry && !entry->alreadyFound && entry->sceneItem) candidates.push_back(entry);
    if (candidates.empty()) return;
    const auto at = std::min(candidates.size() - 1,
                             static_cast<std::size_t>(rt::random().next() * static_cast<double>(candidates.size())));
    candidates[at]->sceneItem->showHint();
}

void Game::pauseGame() {
    if (m_useProgressBar && m_gamePanel) m_gamePanel->pauseCountDown();
}

void Game::resumeGame() {
    if (!m_useProgressBar || !m_gamePanel || m_cleaned) return;
    // Nothing runs again once the level's end has begun.
    if (m_gamePanel->pausedToStartBonusRound || m_isGameOver || m_levelEnding) return;
    // The game says "paused" while its menu is up: regaining the focus behind
    // the menu must not let the time run out; closing the menu resumes.
    if (m_menuOverlay.get()) return;
    m_gamePanel->resumeCountDown();
}

void Game::showMenu() {
    if (m_cleaned || m_menuOverlay.get()) return;
    rt::LifeToken life = lifeToken();
    m_menuOverlay.set(add(std::make_unique<InGameMenuOverlay>(
        [this, life] {
            if (!life.expired()) loadMainMenuFromPanel();
        },
        [this, life] {
            if (!life.expired()) closeInGameMenuOverlay();
        })));
    pauseGame();
}

void Game::closeInGameMenuOverlay() {
    if (InGameMenuOverlay* menu = m_menuOverlay.get()) removeChild(menu);
    m_menuOverlay = {};
    resumeGame();
}

void Game::onKeyUp(int keyCode) {
    Root* root = Root::inst;
    if (!root || m_cleaned) return;
    if (keyCode == SDLK_n) {
        if (m_currentLevel + 1 < Root::NUM_LEVELS) root->DEBUG_loadNextLevel();
    } else if (keyCode == SDLK_p) {
        if (m_currentLevel > 0) root->DEBUG_loadPrevLevel();
    }
}

// ====================================================================== answers

void Game::onGameOver(bool won) {
    if (won)
        loadNextLevel();
    else
        leaveWith(GAME_RESTART);
}

void Game::loadNextLevel() {
    const int next = m_currentLevel + 1;
    const bool locked = next > Root::NUM_LEVELS_UNLOCKED || (Root::NUM_LEVELS > 0 && next >= Root::NUM_LEVELS);
    clean();
    leaveWith(locked ? LEVELS : NEXT_LEVEL);
}

void Game::loadMainMenu() {
    clean();
    Root::HINTS_NORMAL = 10;
    Root::HINTS_HARD = 10;
    if (Root::inst)
        Root::inst->resetScore();
    else
        Root::GAME_SCORE = 0;
    leaveWith(MAIN_MENU);
}

void Game::loadMainMenuFromPanel() {
    logGameState("exit (with menu button)");
    loadMainMenu();
}

void Game::leaveWith(const char* event) {
    // Root may replace (and destroy) this screen inside the dispatch.
    dispatchEventWith(event, true);
}

void Game::exitWithBackButton() {
    logGameState("exit (with back-button)");
    clean();
}

void Game::updateCoinsCount() {
    if (GameOverOverlay* result = m_gameOverOverlay.get()) result->updateCoinsCount();
}

void Game::logGameState(const std::string& state) {
    std::string line = "Game " + state + " " + std::to_string(m_currentLevel + 1) + " ";
    line += m_trainingMode ? std::string("training") : Root::DIFFICULTY + " " + Root::GAME_PLAY_MODE;
    log(line);
}

// ====================================================================== preview

void Game::toggleScaledUpDisplay(GuessItem& item) {
    rt::Sprite* preview = m_scaledUpGFX.get();
    if (m_cleaned || !preview) return;
    if (m_oldGuessItemClicked.get() == &item) {
        slidePreview(static_cast<float>(m_uiRect.y + preview->height() / 2), true);
        m_oldGuessItemClicked = {};
        return;
    }
    Engine::juggler().removeTweens(preview);
    preview->removeChildren();

    const double S = item.itemZoomSize * m_scale;
    const bool textMode = item.mode == GuessItem::MODE_TEXT;
    if (textMode) {
        std::unique_ptr<GuessItemTextField> field = item.buildTextfield(cut(S));
        field->setName("txt");
        field->setPosition(-field->width() / 2, -field->height() / 2);
        preview->add(std::move(field));
    } else {
        const std::string name = item.sceneItem ? item.sceneItem->name : item.name();
        if (rt::TexturePtr texture = Root::assets ? Root::assets->getTexture(name) : nullptr) {
            auto image = std::make_unique<rt::Image>(texture);
            image->setName("img");
            const int w = std::max(1, texture->width());
            const int h = std::max(1, texture->height());
            image->setPivot(w / 2.0f, h / 2.0f);
            image->setRotation(item.img ? item.img->rotation() : 0.0f);
            // A turned picture (on "hard") is fitted by its turned bounds, so
            // its corners stay inside the square.
            const rt::Rectangle turned = image->bounds();
            const int bw = std::max(1, cut(turned.width));
            const int bh = std::max(1, cut(turned.height));
            image->setScale(static_cast<float>(std::min(S / bw, S / bh)));
            if (item.mode == GuessItem::MODE_SILHOUETTE) {
                image->setColor(0x000000);
                image->setAlpha(0.8f);
            }
            preview->add(std::move(image));
        }
    }
    auto backdrop = [preview](const char* name, int side, std::uint32_t color, float alpha) {
        if (rt::DisplayObject* old = preview->getChildByName(name)) preview->removeChild(old);
        auto quad = std::make_unique<rt::Quad>(static_cast<float>(side), static_cast<float>(side), color);
        quad->setName(name);
        quad->setAlpha(alpha);
        quad->setPosition(-side / 2.0f, -side / 2.0f);
        preview->addAt(std::move(quad), 0);
    };
    if (textMode) backdrop("txtbgGFX", cut(S), 0xFFFFFF, 0.35f);
    backdrop("bgGFX", cut(S + 3 * item.padding), 0x333333, 0.95f);

    positionScaledUpDisplay(item);
    preview->setVisible(true);
    slidePreview(static_cast<float>(m_uiRect.y - preview->height() / 2), false);
    m_oldGuessItemClicked.set(&item);
}

void Game::positionScaledUpDisplay(GuessItem& item) {
    rt::Sprite* preview = m_scaledUpGFX.get();
    if (!preview) return;
    const float w = preview->width();
    float x = item.x() + item.width() / 2;
    if (x + w / 2 > m_wid) x = m_wid - w / 2 - item.padding;
    if (x - w / 2 < 0) x = w / 2 + item.padding;
    preview->setX(x);
    preview->setY(static_cast<float>(m_uiRect.y + preview->height() / 2));
}

void Game::slidePreview(float toY, bool hideAtEnd) {
    rt::Sprite* preview = m_scaledUpGFX.get();
    if (!preview) return;
    Engine::juggler().removeTweens(preview);
    anim::tween(*preview, PREVIEW_SLIDE_SECONDS, [preview, toY, hideAtEnd](rt::Tween& t) {
        t.setTransition(rt::Transition::EaseOutQuint);
        t.animate([preview] { return preview->y(); }, [preview](float v) { preview->setY(v); }, toY);
        if (hideAtEnd) t.setOnComplete([preview] { preview->setVisible(false); });
    });
}

void Game::hideScaledUpItem() {
    if (rt::Sprite* preview = m_scaledUpGFX.get()) {
        Engine::juggler().removeTweens(preview);
        preview->setVisible(false);
    }
    m_oldGuessItemClicked = {};
}

// ====================================================================== timing

void Game::scheduleStep(double ms, void (Game::*step)()) {
    cancelStep();
    m_timeOutID = anim::setTimeout(*this, ms, [this, step] {
        m_timeOutID = 0;
        (this->*step)();
    });
}

void Game::cancelStep() {
    if (m_timeOutID) Engine::clearTimeout(m_timeOutID);
    m_timeOutID = 0;
}

bool Game::delayedStepPending() const { return m_timeOutID != 0 && Engine::timers().isPending(m_timeOutID); }

// ====================================================================== tear-down

void Game::clean() {
    if (m_cleaned) return;
    m_cleaned = true;
    m_lastScore = score();

    // 1. Everything drawn for this level at run time.
    Garbage::empty();

    // 2. The countdown, the practice hint, the particles and the delayed step.
    if (m_gamePanel) {
        if (m_useProgressBar) m_gamePanel->stopTimerCountdown();
        m_gamePanel->clean();
    }
    if (ParticleAnim* particles = m_particles.get()) particles->clean();
    m_particles = {};
    cancelStep();

    // 3. The level's pictures; a load still running drops them when done.
    if (m_pendingLoad && !m_pendingLoad->done) {
        m_pendingLoad->abandoned = true;
        m_queuedNames.clear();
        m_addedTextures.clear();
    } else {
        releaseLevelAssets();
    }

    // 4. Input and the application's activation.
    if (rt::Sprite* bg = m_gameBG.get(); bg && m_tapListener) bg->removeEventListener(m_tapListener);
    m_tapListener = 0;
    if (m_stage && !m_stageLife.expired()) m_stage->removeEventListenersOwnedBy(this);
    if (m_retryListener) removeEventListener(m_retryListener);
    m_retryListener = 0;

    // Everything that still refers to the scene goes before the scene.
    if (rt::Sprite* container = m_container.get()) Engine::juggler().removeTweens(container);
    if (rt::Sprite* preview = m_scaledUpGFX.get()) Engine::juggler().removeTweens(preview);
    m_gamePanel.reset();
    m_zoom.reset();
    m_sceneItemsArr.clear();
    m_sceneItems.clear();

    // 5. Every display object of the level.
    if (rt::Sprite* holder = m_gamePanelGFX.get()) holder->removeChildren();
    if (rt::Sprite* bg = m_gameBG.get()) bg->removeChildren();
    if (rt::Sprite* container = m_container.get()) container->removeChildren();
    removeChildren();
    m_screenBG = nullptr;
    m_loadingText = nullptr;
    m_loadingBar = nullptr;
    m_menuOverlay = {};
    m_bonusOverlay = {};
    m_gameOverOverlay = {};
    m_oldGuessItemClicked = {};
}

// ====================================================================== inspection

rt::Sprite* Game::container() const { return m_container.get(); }
rt::Sprite* Game::gameBG() const { return m_gameBG.get(); }
rt::Sprite* Game::scaledUpGFX() const { return m_scaledUpGFX.get(); }
GuessItem* Game::previewedItem() const { return m_oldGuessItemClicked.get(); }
InGameMenuOverlay* Game::menuOverlay() const { return m_menuOverlay.get(); }
BonusModeOverlay* Game::bonusOverlay() const { return m_bonusOverlay.get(); }
GameOverOverlay* Game::gameOverOverlay() const { return m_gameOverOverlay.get(); }
rt::Image* Game::leftEdge() const { return m_leftEdge.get(); }
rt::Image* Game::rightEdge() const { return m_rightEdge.get(); }

}  // namespace ho
