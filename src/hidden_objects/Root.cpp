/*
 * Carries the run from loading to leaving. start() loads the assets behind a progress bar,
 * appStart() counts the levels and applies the configuration, and from then on showPage() swaps
 * one page for the next. Pages send the player's choices up as events; the handlers here put them
 * into static fields and open the page that follows. Level progress and the coin balance are saved
 * through LocalStorage. Rewarded videos are requested over the bridge and answered by events, and
 * menu backgrounds are composed on demand and cached by their ingredients.
 */
#include "hidden_objects/Root.hpp"

#include "dararevir/DARareVIR.hpp"
#include "hidden_objects/Config.hpp"
#include "hidden_objects/Engine.hpp"
#include "hidden_objects/overlays/RegisterOverlays.hpp"
#include "hidden_objects/screens/ExtraPages.hpp"
#include "hidden_objects/screens/GamePages.hpp"
#include "hidden_objects/screens/MenuPages.hpp"
#include "hidden_objects/screens/Pages.hpp"
#include "hidden_objects/ui/ProgressBar.hpp"
#include "hidden_objects/ui/SoundManager.hpp"
#include "hidden_objects/ui/colors/ColorScheme.hpp"
#include "hidden_objects/utils/Animate.hpp"
#include "hidden_objects/utils/BackgroundImage.hpp"
#include "hidden_objects/utils/Drawing.hpp"
#include "hidden_objects/utils/Garbage.hpp"
#include "hidden_objects/utils/LocalStorage.hpp"
#include "hidden_objects/utils/Log.hpp"
#include "hidden_objects/utils/NumberUtils.hpp"
#include "runtime/AssetManager.hpp"
#include "runtime/Image.hpp"
#include "runtime/Input.hpp"
#include "runtime/Stage.hpp"

#include <pugixml.hpp>

namespace ho {

int Root::numTokens() { return s_numTokens; }

// Writes the balance through to the store in the same step. Being static, it fetches the store
// itself instead of using the storage member, so it works without a Root.
void Root::setNumTokens(int value) {
    s_numTokens = value;
    LocalStorage::getInstance(GAME_ID).cacheNumTokens(value);
}

Root::Root() {
    // 1-2: the save store first, then what the engine measured.
    storage = &LocalStorage::getInstance(GAME_ID);
    // Without an Engine the host flags keep their false defaults and assets keeps its earlier
    // value; start() copes with a null one.
    if (Engine::inst) {
        assets = Engine::inst->assets;
        gameInsideKTWrapper = Engine::inst->gameInsideKTWrapper;
        gameInsideConfigurator = Engine::inst->gameInsideConfigurator;
        gameInsideTester = Engine::inst->gameInsideTester;
    }
    isIOS = Engine::isIOS;
    sound_mgr = &SoundManager::getInstance();
    inst = this;
    registerOverlays();
    registerMenuPages();
    registerExtraPages();
    registerGamePage();

    // 3: the switches as saved; the music starts off outside the wrapper and
    // in the tools, in memory only.
    sound_mgr->loadSwitches(*storage, gameInsideConfigurator || gameInsideTester || !gameInsideKTWrapper);

    // 4: the stored balance, when one is stored.
    s_numTokens = storage->numTokens != -1 ? storage->numTokens : 0;

    // 5: the pages' choices bubble up to here.
    addEventListener("levels", [this](rt::Event&) { showPage(PageId::LEVELS); });
    addEventListener("nextLevel", [this](rt::Event&) { onNextLevel(); });
    addEventListener("gameRestart", [this](rt::Event&) { showPage(PageId::GAME); });
    addEventListener("mainMenu", [this](rt::Event&) { showPage(PageId::MAIN_MENU); });
    addEventListener("playGame", [this](rt::Event& e) {
        // The pointer form of any_cast yields null when the event carries no bool, so a bare
        // "playGame" starts a normal game, not a training one.
        const bool* training = std::any_cast<bool>(&e.data());
        onPlayGame(training && *training);
    });

    // 6-7 need the stage; they are bound when Root is shown.
    addEventListener(rt::EventType::ADDED_TO_STAGE, [this](rt::Event& e) {
        // Only Root's own arrival counts, not one reported for another object.
        if (e.target() != this) return;
        rt::Stage* s = stage();
        if (!s || m_listenStage) return;
        // Remembered so the listeners go with Root even after it left the
        // stage: a module's code must leave nothing behind on its host's stage.
        m_listenStage = s;
        m_listenStageLife = s->lifeToken();
        // Back has one source per host: the bridge inside the wrapper, the stage outside it. On
        // iOS and in the configurator no Back listener is bound outside the wrapper.
        if (gameInsideKTWrapper) {
            using dararevir::DARareVIR;
            DARareVIR::addEventListener(*this, "ktUserPressedBackButton", [this](rt::Event&) { navigateBack(); });
            DARareVIR::addEventListener(*this, "rewardVideoComplete", [this](rt::Event&) { onRewardVideoComplete(); });
            DARareVIR::addEventListener(*this, "rewardVideoFail", [this](rt::Event&) { onRewardVideoFail(); });
        } else if (!isIOS && !gameInsideConfigurator) {
            // The runtime turns Backspace, Escape and the device's Back key
            // into one "backKey" event.
            s->addEventListener(rt::EventType::BACK_KEY, [this](rt::Event&) { navigateBack(); }, 0, this);
        }
        // The last argument names Root as the owner; the destructor removes the stage listeners by
        // that owner.
        s->addEventListener(rt::EventType::DEACTIVATE, [this](rt::Event&) { sound_mgr->applicationDeactivated(); },
                            0, this);
        s->addEventListener(rt::EventType::ACTIVATE, [this](rt::Event&) { sound_mgr->applicationActivated(); }, 0,
                            this);
    });

    // 8: the background layer, first child.
    auto bg = std::make_unique<rt::Sprite>();
    // The layer is display only, so touches are not meant to end on it.
    bg->setTouchable(false);
    bgSprite = add(std::move(bg));
}

Root::~Root() {
    // The stage is held as a raw pointer and may be gone before Root is. The life token tells, and
    // an expired one means there is nothing left to unregister from.
    if (m_listenStage && !m_listenStageLife.expired()) m_listenStage->removeEventListenersOwnedBy(this);
    dararevir::DARareVIR::removeListenersOf(this);
    // A newer Root may have taken over inst already; its entry must stay.
    if (inst == this) inst = nullptr;
}

// ---------------------------------------------------------------- start-up

void Root::start() {
    if (m_started) return;
    m_started = true;
    // With the default arguments no panel is drawn, just the stretched start-up picture behind the
    // bar.
    createBG();
    // 480 by 800 stands in when there is no Engine to give the measured size.
    const int wid = Engine::inst ? Engine::inst->wid : 480;
    const int hei = Engine::inst ? Engine::inst->hei : 800;
    // The bar takes 80% of the width and is centred: at 480 by 800 it is 384 wide, starts at x =
    // (480 - 384) / 2 = 48 and sits at y = 680.
    auto bar = std::make_unique<ProgressBar>(cut(wid * 0.8), cut(hei * 0.02));
    bar->setX(static_cast<float>((wid - cut(wid * 0.8)) / 2));
    bar->setY(static_cast<float>(hei * 0.85));
    m_loadingBar = add(std::move(bar));
    // With nothing to load, full progress is reported directly, so the start still runs through
    // the same path.
    if (!assets) {
        onAssetsProgress(1);
        return;
    }
    assets->loadQueue([this](double ratio) { onAssetsProgress(ratio); });
}

void Root::onAssetsProgress(double ratio) {
    if (m_loadingBar) m_loadingBar->setRatio(ratio);
    if (ratio < 1) return;
    // The short pause lets the full bar be seen; it runs on the display clock.
    anim::delayCall(*this, 0.15, [this] {
        // The display list owns the bar; the pointer is cleared with the removal so that later
        // progress reports do not reach a deleted object.
        if (m_loadingBar) {
            removeChild(m_loadingBar);
            m_loadingBar = nullptr;
        }
        appStart();
    });
}

void Root::appStart() {
    // The counter is static and may hold a previous Root's total, so counting begins at zero.
    NUM_LEVELS = 0;
    if (assets) {
        if (const pugi::xml_document* scenes = assets->getXml("sceneData"))
            for (pugi::xml_node n : scenes->document_element().children("scene")) {
                (void)n;
                // The count is one more than the highest level index: three scene nodes give 3,
                // with levels 0 to 2.
                ++NUM_LEVELS;
            }
        // Root only borrows the story document from the asset manager.
        story_xml = assets->getXml("story");
    }
    Config& config = Config::getInstance();
    // Kept for the whole run, and made again when the renderer they were
    // made on has gone (a host may give the module a new one).
    if (!PAPER_TEX || !PAPER_TEX->valid())
        PAPER_TEX = drawing::textureFromPicture(drawing::embeddedPicture(config.embedded.gameBGTex));
    if (!GRANITE_TEX || !GRANITE_TEX->valid())
        GRANITE_TEX = drawing::textureFromPicture(drawing::embeddedPicture(config.embedded.menuTex));
    // The hooks are set before the look and feel is applied, so a hook that fires meanwhile
    // already finds its handler.
    Config::setUpdateFromConfigHook([this] { updateFromConfig(); });
    Config::setRootUpdateHook([this] { update(); });
    Config::setConfigReadyHook([] {
        if (Engine::inst) Engine::inst->configReady();
    });
    // The first page is shown by the callback. m_appStarted therefore means that loading has
    // ended, not that a page is visible; in the tester the page comes later still.
    config.applyLookAndFeel(assets, [this] { showFirstPage(); });
    m_appStarted = true;
    sound_mgr->playMenuMusic();
}

void Root::showFirstPage() {
    // The tester goes straight to the game page after a delay, at whatever level
    // CURRENT_GAME_LEVEL holds.
    if (gameInsideTester) {
        anim::setTimeout(*this, 3500, [this] { showPage(PageId::GAME); });
        return;
    }
    showPage(PageId::MAIN_MENU);
}

void Root::updateFromConfig() {
    // In "locked" mode levels are bought with coins or earned with videos; in other modes all
    // levels are open from the start.
    useCoins = Engine::levelUnlockMode == "locked";
    // -1 in the store means that no value was saved. With 20 levels and an empty store, "locked"
    // mode gives 4 played and 4 unlocked, other modes 0 played and 20 unlocked. NUM_LEVELS must be
    // counted before this runs.
    if (storage->levelsPlayed != -1) {
        LEVELS_PLAYED = storage->levelsPlayed;
    } else {
        LEVELS_PLAYED = useCoins ? 4 : 0;
        storage->cacheDefaultLevelsPlayed(LEVELS_PLAYED);
    }
    if (storage->levelsUnlocked != -1) {
        NUM_LEVELS_UNLOCKED = storage->levelsUnlocked;
    } else {
        NUM_LEVELS_UNLOCKED = useCoins ? 4 : NUM_LEVELS;
        storage->cacheDefaultLevelsUnlocked(NUM_LEVELS_UNLOCKED);
    }
    // A first start saves the counts it derived, after the frame it shows.
    if (storage->hasDeferredWrite() && !m_deferredWriteListener) {
        m_deferredWriteListener = addEventListener(rt::EventType::ENTER_FRAME, [this](rt::Event&) {
            // The listener takes itself off at its first frame and resets the id, so the write
            // happens once and a later default can schedule another.
            removeEventListener(m_deferredWriteListener);
            m_deferredWriteListener = 0;
            storage->writeDeferred();
        });
    }
}

void Root::update() {
    updateFromConfig();
    // The conditional yields a temporary string, not a reference to ScreenClass. showPage()
    // overwrites ScreenClass before it creates the page, so passing the field itself would change
    // the page ID under way.
    showPage(ScreenClass.empty() ? std::string(PageId::MAIN_MENU) : ScreenClass);
}

// ---------------------------------------------------------------- pages

void Root::loadPageByID(const std::string& pageID) { showPage(pageID); }

void Root::showPage(const std::string& pageID) {
    // The old page is only taken off the display; leaving the stage makes it
    // clean up after itself. It is destroyed once its handlers have run.
    if (currentScreen) {
        rt::DisplayObject* old = currentScreen;
        // Cleared before the removal, so code that runs while the old page leaves the stage does
        // not find it as the current one.
        currentScreen = nullptr;
        auto detached = removeChild(old);
        detached.reset();
    }
    // Set before the page is built and added, so code that runs during either step reads the new
    // page's class. Back handling relies on this value.
    ScreenClass = Pages::classOf(pageID);
    auto page = Pages::create(pageID);
    currentScreen = addChild(std::move(page));
}

void Root::listenOnce(const char* type, rt::ListenerId& id, std::function<void(rt::Event&)> fn) {
    // Zero stands for "not registered". Whoever removes such a listener must also reset its id, or
    // the next registration is silently skipped.
    if (id) return;  // each handler is registered at most once
    id = addEventListener(type, std::move(fn));
}

void Root::onPlayGame(bool training) {
    // A normal game asks for difficulty, play mode and level in turn, each answer opening the next
    // page. A listener left over from an abandoned round is dropped first, and a fresh one is
    // bound below.
    if (!training) {
        if (m_difficultyListener) removeEventListener("difficultySelected", m_difficultyListener);
        m_difficultyListener = 0;
        TRAINING_MODE = false;
        showPage(PageId::DIFFICULTY);
        listenOnce("difficultySelected", m_difficultyListener, [this](rt::Event& e) {
            if (const auto* d = std::any_cast<std::string>(&e.data())) onDifficultySelected(*d);
        });
        return;
    }
    // Training skips the first two questions and fixes their answers, so the player goes straight
    // to the level choice.
    TRAINING_MODE = true;
    DIFFICULTY = DIFFICULTY_EASY;
    GAME_PLAY_MODE = GAME_MODE_NORMAL;
    showPage(PageId::LEVELS);
    listenOnce("gameLevelSelected", m_levelListener, [this](rt::Event& e) {
        if (const auto* l = std::any_cast<int>(&e.data())) onGameLevelSelected(*l);
    });
}

void Root::onDifficultySelected(const std::string& difficulty) {
    DIFFICULTY = difficulty;
    // This listener serves one choice only; going back from the play mode page binds it again.
    if (m_difficultyListener) removeEventListener("difficultySelected", m_difficultyListener);
    m_difficultyListener = 0;
    listenOnce("gamePlayModeSelected", m_playModeListener, [this](rt::Event& e) {
        if (const auto* m = std::any_cast<std::string>(&e.data())) onGamePlayModeSelected(*m);
    });
    showPage(PageId::PLAY_MODE);
}

void Root::onGamePlayModeSelected(const std::string& mode) {
    GAME_PLAY_MODE = mode;
    // The comparison is by text, since mode is a std::string. An unknown mode scores like the
    // normal one.
    if (mode == GAME_MODE_NORMAL)
        SCORE_MULTIPLIER = 1;
    else if (mode == GAME_MODE_SILHOUETTE || mode == GAME_MODE_TEXT)
        SCORE_MULTIPLIER = 1.5;
    else if (mode == GAME_MODE_RANDOM)
        SCORE_MULTIPLIER = 2;
    else
        SCORE_MULTIPLIER = 1;
    // Training and normal games share this id and the listener stays bound, so after several
    // rounds a chosen level is still handled once.
    listenOnce("gameLevelSelected", m_levelListener, [this](rt::Event& e) {
        if (const auto* l = std::any_cast<int>(&e.data())) onGameLevelSelected(*l);
    });
    showPage(PageId::LEVELS);
}

void Root::onGameLevelSelected(int level) {
    CURRENT_GAME_LEVEL = level;
    showPage(PageId::GAME);
}

void Root::onNextLevel() {
    if (currentScreen) {
        // The finished level page reports the score shown at its end.
        ScoreSource* source = dynamic_cast<ScoreSource*>(currentScreen);
        // Read before showPage() destroys the page. A page that is no ScoreSource leaves the old
        // score in place.
        if (source) GAME_SCORE = source->finalScore();
    }
    // Never past the last level: the level page has nothing to build there.
    const int next = CURRENT_GAME_LEVEL + 1;
    // Levels count from 0: with 20 levels, finishing 18 opens 19, and finishing 19 gives min(20,
    // 19) = 19, the last level again. While no levels are known, the index is not limited.
    CURRENT_GAME_LEVEL = NUM_LEVELS > 0 ? std::min(next, NUM_LEVELS - 1) : next;
    // Progress only moves forward here. Replaying level 3 with 10 already reached opens level 4
    // and saves nothing.
    if (LEVELS_PLAYED < CURRENT_GAME_LEVEL) {
        LEVELS_PLAYED = CURRENT_GAME_LEVEL;
        storage->cacheLevelsPlayed(LEVELS_PLAYED);
    }
    showPage(PageId::GAME);
}

void Root::navigateBack() {
    // A set hook replaces the whole page navigation below for this press, and it stays in force
    // until someone clears it.
    if (onBackButtonPressed) {
        // Copy first: the hook may clear itself.
        auto hook = onBackButtonPressed;
        hook();
        return;
    }
    const std::string& page = ScreenClass;
    if (page == PageId::MAIN_MENU) {
        openQuitConfirmation();
    } else if (page == PageId::DIFFICULTY || page == PageId::GALLERY || page == PageId::CREDITS ||
               page == PageId::SLOTS) {
        showPage(PageId::MAIN_MENU);
    } else if (page == PageId::PLAY_MODE) {
        // Choosing a difficulty removed its listener, so it is bound again here; without it the
        // next choice on that page would have no effect.
        listenOnce("difficultySelected", m_difficultyListener, [this](rt::Event& e) {
            if (const auto* d = std::any_cast<std::string>(&e.data())) onDifficultySelected(*d);
        });
        showPage(PageId::DIFFICULTY);
    } else if (page == PageId::LEVELS) {
        // Training never showed the play mode page, so Back returns to the menu it came from.
        showPage(TRAINING_MODE ? PageId::MAIN_MENU : PageId::PLAY_MODE);
    } else if (page == PageId::GAME) {
        // The level gets its call while it still exists; the next line takes it off the display.
        if (auto* level = dynamic_cast<BackHandler*>(currentScreen)) level->exitWithBackButton();
        showPage(PageId::LEVELS);
    }
}

void Root::openQuitConfirmation() {
    auto onConfirm = [this] { quitApp(); };
    // Without a factory, Back on the main menu leaves only a log entry and the program goes on.
    if (!quitConfirmationFactory) {
        log("[Root] no quit confirmation registered");
        return;
    }
    addChild(quitConfirmationFactory(onConfirm));
}

void Root::DEBUG_loadNextLevel() {
    // With 20 levels, 18 moves on to 19 and 19 stays. Unlike onNextLevel(), this touches neither
    // the score nor the saved progress.
    if (CURRENT_GAME_LEVEL + 1 >= NUM_LEVELS) return;  // nothing after the last level
    ++CURRENT_GAME_LEVEL;
    showPage(PageId::GAME);
}

void Root::DEBUG_loadPrevLevel() {
    if (CURRENT_GAME_LEVEL <= 0) return;
    --CURRENT_GAME_LEVEL;
    showPage(PageId::GAME);
}

// ---------------------------------------------------------------- coins and videos

bool Root::unlockNextLevel() {
    // A refused purchase changes nothing. A balance equal to the price is enough: 50 coins buy a
    // level and leave 0, 60 leave 10.
    if (s_numTokens < LEVEL_PRICE) return false;
    ++NUM_LEVELS_UNLOCKED;
    ++LEVELS_PLAYED;
    storage->cacheLevelsUnlocked(NUM_LEVELS_UNLOCKED);
    storage->cacheLevelsPlayed(LEVELS_PLAYED);
    // Goes through the setter, not the field, so that the reduced balance is saved along with the
    // new counters.
    setNumTokens(s_numTokens - LEVEL_PRICE);
    return true;
}

void Root::unlockNextLevelReward() {
    // No counter goes past the number of levels.
    if (NUM_LEVELS > 0 && NUM_LEVELS_UNLOCKED >= NUM_LEVELS && LEVELS_PLAYED >= NUM_LEVELS) return;
    ++NUM_LEVELS_UNLOCKED;
    ++LEVELS_PLAYED;
    storage->cacheLevelsUnlocked(NUM_LEVELS_UNLOCKED);
    storage->cacheLevelsPlayed(LEVELS_PLAYED);
}

void Root::playRewardVideo(std::function<void()> onVideoClosed) {
    // Outside the wrapper no video is requested, and the callback is neither kept nor called.
    if (!gameInsideKTWrapper) return;
    m_onVideoClosed = std::move(onVideoClosed);
    // Marked before the request goes out, so that an answer arriving within the call already
    // counts as asked for.
    m_videoRequested = true;
    dararevir::DARareVIR::requestRewardedVideo();
}

void Root::onRewardVideoFail() {
    m_videoRequested = false;
    if (!m_onVideoClosed) return;
    // Moved out and cleared before the call, so the callback may request another video and
    // register a new callback without losing it afterwards.
    auto callback = std::move(m_onVideoClosed);
    m_onVideoClosed = nullptr;
    callback();
}

void Root::onRewardVideoComplete() {
    // A completion that nobody asked for (or a second one) opens nothing.
    if (!m_videoRequested) {
        log("rewardVideoComplete without a pending request ignored");
        return;
    }
    m_videoRequested = false;
    // The callback is meant for a failed video; after a completed one it is dropped uncalled and
    // the unlocked level takes its place.
    m_onVideoClosed = nullptr;
    unlockNextLevelReward();
    dontShowAd = true;
    // Updates the counter on the page in view; the announcement follows after a short wait on the
    // display clock.
    refreshCoins();
    anim::setTimeout(*this, 500, [this] { showLevelUnlockedVideoReward(); });
}

void Root::refreshCoins() {
    // Casting a null currentScreen gives null too, so neither a missing page nor one without a
    // counter needs a separate check.
    if (auto* counter = dynamic_cast<CoinsCounter*>(currentScreen)) counter->updateCoinsCount();
}

void Root::showLevelUnlockedVideoReward() { addRewardText("Next level unlocked!", false); }

void Root::showCoinsVideoAward() {
    // Shows the text only, "+5 Coins" for a reward of 5; the balance is not changed here.
    std::string text = "+";
    text += std::to_string(VIDEO_COINS_REWARD);
    text += " Coins";
    addRewardText(text, true);
}

void Root::addRewardText(const std::string& text, bool flyToCorner) {
    const int wid = Engine::inst ? Engine::inst->wid : 480;
    const int hei = Engine::inst ? Engine::inst->hei : 800;
    auto layer = drawing::rewardBand(text, wid);
    layer->setY(static_cast<float>(cut(hei * 0.5)));
    // Added fully transparent, so nothing flashes up before the fade begins.
    layer->setAlpha(0);
    rt::DisplayObject* shown = addChild(std::move(layer));
    if (!shown) return;
    // Root's display list owns the text; the callback removes it there when the fade reports its
    // end.
    Engine::fadeRewardText(shown, flyToCorner, [this, shown] { removeChild(shown); });
}

// ---------------------------------------------------------------- sound

void Root::toggleMusic(bool isOn) {
    sound_mgr->switchMusic(isOn, *storage);
}

void Root::toggleSoundFX(bool isOn) {
    sound_mgr->switchSoundFX(isOn, *storage);
}

void Root::resetScore() { GAME_SCORE = 0; }

void Root::quitApp() {
    // Inside the wrapper the host shuts the module down and ends the program;
    // the module never ends the process under its host's feet.
    if (gameInsideKTWrapper) {
        dararevir::DARareVIR::requestQuit();
        return;
    }
    // Outside the wrapper, leaving is up to the registered handler; without one the call does
    // nothing.
    if (onQuitRequested) onQuitRequested();
}

// ---------------------------------------------------------------- backgrounds

void Root::clearBG() {
    // Only the image goes. Its texture stays in m_bgCache when it was cached, so the same
    // background can return without being drawn again.
    if (m_bgImage) {
        bgSprite->removeChild(m_bgImage);
        m_bgImage = nullptr;
    }
}

void Root::createBG(bool dimm, int menuYpos, int menuHeight, int margin, double transparency) {
    clearBG();
    rt::TexturePtr texture = prepareBG(dimm, menuYpos, menuHeight, margin, transparency);
    const bool configurator = Engine::inst && Engine::inst->gameInsideConfigurator;
    // The configurator bypasses the cache and gets a new texture per call, so each one is handed
    // to Garbage instead.
    if (configurator) Garbage::add(texture);
    auto image = std::make_unique<rt::Image>(texture);
    // The background is the lowest layer, with nothing of Root's beneath it to blend with.
    image->setBlendMode(rt::BlendMode::None);
    image->setTouchable(false);
    m_bgImage = bgSprite->add(std::move(image));
}

rt::TexturePtr Root::prepareBG(bool dimm, int menuYpos, int menuHeight, int margin, double transparency) {
    const int wid = Engine::inst ? Engine::inst->wid : 480;
    const int hei = Engine::inst ? Engine::inst->hei : 800;
    Config& config = Config::getInstance();
    // The veil stays the configuration's; borrow it for this composition.
    PicturePtr veil;
    // The empty deleter keeps this pointer from freeing a surface that the configuration still
    // owns.
    if (dimm && config.dimmned_bmp) veil = PicturePtr(config.dimmned_bmp.get(), [](SDL_Surface*) {});
    const PicturePtr base = BackgroundImage::bitmapData();
    // Only a panel is tiled with the menu texture.
    const PicturePtr menuTexture = menuYpos > 0 ? drawing::embeddedPicture(config.embedded.menuTex) : nullptr;
    // The scene-configuration tool may change any of it between two calls.
    const bool configurator = Engine::inst && Engine::inst->gameInsideConfigurator;
    // Pictures enter the key by address, numbers by value: the same panel at menuYpos 200 and 300
    // makes two entries, and a replaced veil at another address makes a new one.
    const BackgroundKey key{base.get(), veil.get(), menuTexture.get(), wid, hei, menuYpos, menuHeight, margin,
                            transparency};
    if (auto it = m_bgCache.find(key); it != m_bgCache.end() && !configurator) return it->second;
    // The dimmed backdrop is the plain one with the veil over it: the
    // start-up picture is stretched once for both.
    auto kept = [&](const PicturePtr& withVeil, const auto& make) {
        // A null veil in the key marks the plain backdrop, so both versions of one size lie side
        // by side.
        const BackdropKey backdropKey{base.get(), withVeil.get(), wid, hei};
        if (auto it = m_backdrops.find(backdropKey); it != m_backdrops.end() && !configurator)
            return it->second.second;
        PicturePtr made = make();
        // The base picture is stored with the result to keep it alive; were it freed, a new
        // picture could get its address and match an old key.
        if (!configurator) m_backdrops[backdropKey] = {base, made};
        return made;
    };
    // Made first in either case, since the dimmed version is drawn from it.
    const PicturePtr plain = kept(nullptr, [&] {
        return drawing::scaledBackdrop(base, wid, hei, nullptr, BackgroundImage::bitmapOpaque());
    });
    const PicturePtr backdrop = veil ? kept(veil, [&] { return drawing::veiledBackdrop(plain, veil); }) : plain;
    // Without a panel the backdrop is the whole background.
    PicturePtr picture = menuYpos > 0 ? drawing::composeBackground(backdrop, menuYpos, menuHeight, margin,
                                                                   transparency, menuTexture)
                                      : backdrop;
    // Only the texture is kept: the CPU copy of a panel background goes
    // with this call.
    rt::TexturePtr texture = drawing::textureFromPicture(picture);
    // A failed, null texture is not remembered, so the next call with the same arguments tries
    // again.
    if (texture && !configurator) m_bgCache[key] = texture;
    return texture;
}

rt::TexturePtr Root::createTokenTex(int w, int h, bool useOutline, double tokensAmount) {
    // -1 asks for the current balance, while 0 is a real amount and is drawn as such.
    const double amount = tokensAmount == -1 ? s_numTokens : tokensAmount;
    PicturePtr picture = drawing::coinBadge(w, h, useOutline, amount, drawing::embeddedPicture(Config::getInstance().embedded.tokenGFX));
    rt::TexturePtr texture = drawing::textureFromPicture(picture);
    // Badges are not cached: each call draws a new one and hands both picture and texture to
    // Garbage.
    Garbage::add(picture, texture);
    return texture;
}

}  // namespace ho
