// Choosing and loading a level's files: the files and the art scale for the
// platform and screen, the loading screen, the load through the shared asset
// manager (one at a time; an abandoned load cleans up after itself) and the
// level atlas whose sub-textures the scene objects find by name.

#include "hidden_objects/screens/Game.hpp"

#include "hidden_objects/Config.hpp"
#include "hidden_objects/Engine.hpp"
#include "hidden_objects/Root.hpp"
#include "hidden_objects/screens/SideEdges.hpp"
#include "hidden_objects/ui/ProgressBar.hpp"
#include "hidden_objects/ui/ZoomAndPanWrapper.hpp"
#include "hidden_objects/ui/colors/ColorScheme.hpp"
#include "hidden_objects/utils/Animate.hpp"
#include "hidden_objects/utils/Log.hpp"
#include "hidden_objects/utils/NumberUtils.hpp"
#include "runtime/AssetManager.hpp"
#include "runtime/Fonts.hpp"
#include "runtime/Image.hpp"
#include "runtime/TextField.hpp"
#include "runtime/TextureAtlas.hpp"

#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>

namespace ho {

namespace fs = std::filesystem;

namespace {

bool compressedTexturePlatform(const std::string& platform) {
    return platform == Engine::PLATFORM_ANDROID || platform == Engine::PLATFORM_IOS;
}

bool hasExtension(const std::string& path, const char* ext) {
    return fs::path(path).extension() == ext;
}

// The extents the sub-textures of an atlas need of their sheet.
void atlasExtents(const pugi::xml_node& root, int& w, int& h) {
    const SDL_Point size = rt::TextureAtlas::extents(root);
    w = size.x;
    h = size.y;
}

}  // namespace

void Game::PendingLoad::releaseAssets() const {
    for (const std::string& n : names) assets->removeTexture(n);
}

// ====================================================================== the files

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
    const double room = hei - cut(ZoomAndPanWrapper::PANEL_RESERVE * hei);
    const double fit = std::min(wid / static_cast<double>(SCENE_WIDTH_1X), room / SCENE_HEIGHT_1X);
    // The zoom limit is a scale of the scene container, so a scene in the 1x
    // art can be zoomed MAX_SCALE / fit times. At most 3/4 of the art's size
    // on screen, as on a 480-wide phone, the small art still allows the
    // phone's zoom range (8/3) before showing two screen pixels per art pixel.
    return fit <= SMALL_ART_FIT_LIMIT ? 1 : 2;
}

// ====================================================================== loading

namespace {

std::unique_ptr<rt::TextField> loadingText(int wid, double scale) {
    return std::make_unique<rt::TextField>(static_cast<float>(wid), static_cast<float>(32 * scale),
                                           "loading... please wait!", rt::Fonts::path(rt::Fonts::CORBEL, true),
                                           static_cast<float>(24 * scale), ColorScheme::menu_text_color, true);
}

// The loading text's raster, made ahead on the level page: the loading
// screen's text starts with it while it is kept.
rt::TexturePtr& preparedLoadingText() {
    static rt::TexturePtr raster;
    return raster;
}
}  // namespace

void Game::prepareLoadingScreen(int wid, double scale) {
    // Rasterizing lays the text out, which opens its face at its size.
    preparedLoadingText() = loadingText(wid, scale)->prepareTexture(Engine::renderer());
}

void Game::disposePreparedLoadingScreen() { preparedLoadingText().reset(); }

void Game::showLoadingScreen() {
    if (Root::inst) Root::inst->clearBG();

    auto bg = std::make_unique<rt::Image>(paperTexture(m_wid, m_hei));
    bg->setBlendMode(rt::BlendMode::None);
    bg->setTouchable(false);
    m_screenBG = addAt(std::move(bg), 0);

    auto text = loadingText(m_wid, m_scale);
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

}  // namespace ho
