// Building the level once its files are loaded: the scene container and its
// background, the scene objects from the scene data (SceneData.hpp holds the
// rules), the fit above the panel, the panel, the side edges, and the
// first-run help and the story that come before play.

#include "hidden_objects/screens/Game.hpp"

#include "hidden_objects/Engine.hpp"
#include "hidden_objects/Root.hpp"
#include "hidden_objects/overlays/HelpOverlay.hpp"
#include "hidden_objects/overlays/StoryOverlay.hpp"
#include "hidden_objects/screens/SceneData.hpp"
#include "hidden_objects/screens/SideEdges.hpp"
#include "hidden_objects/ui/GamePanel.hpp"
#include "hidden_objects/ui/GuessItem.hpp"
#include "hidden_objects/ui/Particles.hpp"
#include "hidden_objects/ui/SceneItem.hpp"
#include "hidden_objects/ui/ScoreMark.hpp"
#include "hidden_objects/ui/ZoomAndPanWrapper.hpp"
#include "hidden_objects/utils/LocalStorage.hpp"
#include "hidden_objects/utils/Log.hpp"
#include "hidden_objects/utils/NumberUtils.hpp"
#include "runtime/AssetManager.hpp"
#include "runtime/Image.hpp"
#include "runtime/Quad.hpp"
#include "runtime/Random.hpp"
#include "runtime/Stage.hpp"
#include "runtime/TouchEvent.hpp"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdlib>

namespace ho {

std::string Game::trimName(const std::string& name) { return trimSceneName(name); }

// ====================================================================== building

void Game::startLevel() {
    if (m_cleaned || m_levelStarted) return;

    // 1. The host's in-game banner goes once the level is up; not cancelled
    // with the level, and harmless once the bridge is gone.
    if (m_gameInsideKTWrapper) scheduleAdRemoval();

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
        m_bgWid = std::max(1, m_wid / m_textureScaleFactor);
        m_bgHei = std::max(1, cut(m_hei * 0.825 / m_textureScaleFactor));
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
    // The penalty mark stays hidden until a miss: its picture is drawn in the
    // frame after the level's first one (or at the first miss, if sooner).
    PenaltyPoint::createPenaltyGFX(container, m_itemSize, m_penaltyDecrement, false);
    Engine::setTimeout(0, lifeToken(), [] { PenaltyPoint::drawPicture(); });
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
    const SceneParse parse = parseScene(Root::assets ? Root::assets->getXml("sceneData") : nullptr, m_currentLevel);
    if (!parse.hasData) {
        log("[Game] no scene data; level " + std::to_string(m_currentLevel + 1) + " has no objects");
        return;
    }
    NUM_LEVELS = parse.levelCount;
    if (!parse.hasScene) {
        log("[Game] the scene data has no scene \"" + std::to_string(m_currentLevel) + "\"");
        return;
    }
    rt::Sprite* container = m_container.get();
    for (const SceneEntry& entry : parse.entries) {
        auto sceneItem = std::make_unique<SceneItem>(
            [this](SceneItem& found) { onItemSelected(found); }, container,
            [this](const SceneItem& candidate) { return isCorrectGuess(candidate); }, m_textureScaleFactor, entry.name,
            entry.x, entry.y, entry.type, entry.multiLocation);
        m_sceneItemsArr.push_back(sceneItem.get());
        m_sceneItems.push_back(std::move(sceneItem));
    }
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

}  // namespace ho
