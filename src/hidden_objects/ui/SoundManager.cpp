/*
 * Turns named sounds into plays on the sound player, subject to two switches. A name goes through
 * the resolver to a path, then through the player's load and play; effects drop the returned
 * handle, while loops keep it so they can be stopped. The menu music starts silent, and its volume
 * is moved by tweens on a private juggler. advanceTime() drives everything that takes time,
 * delivering ended plays first and then moving the fade, so it must be called regularly. The
 * single manager is built on first use from whatever install() left behind.
 */
#include "hidden_objects/ui/SoundManager.hpp"

#include "hidden_objects/Engine.hpp"
#include "hidden_objects/utils/LocalStorage.hpp"
#include "runtime/AssetManager.hpp"
#include "runtime/Log.hpp"
#include "runtime/Tween.hpp"

#include <algorithm>
#include <stdexcept>

namespace ho {

namespace {

// Times in a row each kept sound plays before its channel ends.
constexpr int kMenuMusicPlays = 99999;
constexpr int kTicTacPlays = 999;
constexpr int kWheelRotationPlays = 30;
constexpr int kWinningLoopPlays = 2;

// Holds what install() gave until getInstance() moves it into a new manager. Either member may be
// empty, and initialise() then uses the default for that one.
struct Installed {
    std::unique_ptr<ISoundBackend> backend;
    SoundManager::PathResolver resolver;
};

Installed& installed() {
    static Installed value;
    return value;
}

std::unique_ptr<SoundManager>& theManager() {
    static std::unique_ptr<SoundManager> manager;
    return manager;
}

// Sounds are looked up in the engine's asset manager at the moment they are
// played, so sounds that finish loading after the manager was built are found.
SoundManager::PathResolver engineAssets() {
    return [](const std::string& name) -> std::string {
        // Without an engine or asset manager the answer is an empty path, which callers treat as
        // an unknown sound. The lookup runs again on the next play, so the name works once the
        // assets exist.
        if (Engine::inst == nullptr || Engine::inst->assets == nullptr) return {};
        return Engine::inst->assets->getSoundPath(name);
    };
}

}  // namespace

// What the game's frame juggler holds: it forwards the time to the manager
// for as long as the manager exists.
class SoundManager::Animator final : public rt::IAnimatable {
public:
    explicit Animator(SoundManager* manager) : m_manager(manager) {}
    void advanceTime(double seconds) override {
        if (m_manager != nullptr) m_manager->advanceTime(seconds);
    }
    // A juggler may hold this object longer than the manager lives. Clearing the pointer first
    // turns any later advanceTime into a no-op instead of a call on a destroyed manager.
    void detach() {
        m_manager = nullptr;
        removeFromJugglers();
    }

private:
    SoundManager* m_manager;
};

SoundManager::SoundManager(const Blocker* blocker) : m_fades(std::make_shared<rt::Juggler>()) {
    // Blocker is private, so outside code cannot make the key and ends up here with null.
    if (blocker == nullptr) throw std::logic_error("use getInstance");
}

SoundManager::~SoundManager() {
    if (m_animator) m_animator->detach();
    // The player may still report ends of plays while it closes.
    if (m_backend) m_backend->setFinishedListener({});
}

// Created on first request and then shared: later calls return the same object.
std::shared_ptr<rt::IAnimatable> SoundManager::animator() {
    if (!m_animator) m_animator = std::make_shared<Animator>(this);
    return m_animator;
}

SoundManager& SoundManager::getInstance() {
    std::unique_ptr<SoundManager>& manager = theManager();
    if (!manager) {
        static const Blocker key;
        // The manager is stored before initialise() runs, so hasInstance() is already true while
        // the player is being set up.
        manager = std::make_unique<SoundManager>(&key);
        Installed& given = installed();
        manager->initialise(std::move(given.backend), std::move(given.resolver));
        // Forgets what was installed, so a manager built after shutdown() gets the defaults unless
        // install() is called again.
        given = {};
    }
    return *manager;
}

bool SoundManager::hasInstance() { return theManager() != nullptr; }

// Replaces an earlier choice that has not been used yet. A manager that already exists keeps its
// player and lookup.
void SoundManager::install(std::unique_ptr<ISoundBackend> backend, PathResolver resolver) {
    installed().backend = std::move(backend);
    installed().resolver = std::move(resolver);
}

// References obtained from getInstance() dangle after this; the next getInstance() builds a new
// manager.
void SoundManager::shutdown() { theManager().reset(); }

void SoundManager::resetForTests() {
    shutdown();
    installed() = {};
}

void SoundManager::initialise(std::unique_ptr<ISoundBackend> backend, PathResolver resolver) {
    // Only worth a log line when the engine's lookup will be used; an installed resolver does not
    // need the asset manager.
    if (!resolver && (Engine::inst == nullptr || Engine::inst->assets == nullptr)) {
        rt::log("[Sound] the sound manager was built before the asset manager; sounds are silent until it exists");
    }
    m_assets = resolver ? std::move(resolver) : engineAssets();
    m_backend = backend ? std::move(backend) : createSoundBackend();
    // The listener captures this manager, which is why the destructor replaces it with an empty
    // one.
    m_backend->setFinishedListener([this](ChannelHandle channel) { onChannelFinished(channel); });
}

// ----------------------------------------------------------------- switches

void SoundManager::loadSwitches(const LocalStorage& store, bool forceMusicOff) {
    SOUND_ON = store.soundOn;
    // With a saved true and forceMusicOff set, MUSIC_ON becomes false while the store, which is
    // const here, still says true.
    MUSIC_ON = store.musicOn && !forceMusicOff;
}

void SoundManager::switchSoundFX(bool isOn, LocalStorage& store) {
    SOUND_ON = isOn;
    store.cacheSoundSwitch(isOn);
}

void SoundManager::switchMusic(bool isOn, LocalStorage& store) {
    MUSIC_ON = isOn;
    store.cacheMusicSwitch(isOn);
    if (isOn) {
        playMenuSound();
    } else {
        stopMenuSound();
    }
}

void SoundManager::applicationDeactivated() {
    if (MUSIC_ON) stopMenuSound();
}

void SoundManager::applicationActivated() {
    if (MUSIC_ON) playMenuSound();
}

// --------------------------------------------------------------------- music

void SoundManager::playMenuMusic() {
    // Started once per run; a second start would restart the loop from the top.
    if (!m_menuMusic) {
        // The flag stays false when the start fails, so a later call tries again. Starting at
        // volume 0 lets the fade rise from silence, and with MUSIC_ON false the loop simply runs
        // unheard.
        m_menuMusic = m_backend->playMusic(pathOf("menuLoop"), 0, kMenuMusicPlays);
    }
    if (MUSIC_ON) playMenuSound();
}

void SoundManager::playMenuSound() {
    if (!m_menuMusic) return;
    // The old fade has to go first, or two tweens would both write the music volume on every
    // advance.
    m_fades->removeByID(m_fadeId);
    // The callbacks capture the player directly. They run from m_fades, which this manager
    // advances, and the player is not replaced after initialise().
    ISoundBackend* backend = m_backend.get();
    m_fadeId = m_fades->tween(this, menuMusicFadeSeconds, [backend](rt::Tween& tween) {
        tween.setTransition(rt::Transition::EaseOutQuad);
        tween.animate([backend] { return static_cast<float>(backend->musicVolume()); },
                      [backend](float volume) { backend->setMusicVolume(volume); },
                      static_cast<float>(menuMusicVolume));
        // The tween works in floats; the music ends on the exact level.
        tween.setOnComplete([backend] { backend->setMusicVolume(menuMusicVolume); });
    });
}

void SoundManager::stopMenuSound() {
    if (!m_menuMusic) return;
    // Removing the fade before setting 0 matters: a tween left running would raise the volume
    // again on the next advance.
    m_fades->removeByID(m_fadeId);
    m_fadeId = 0;
    m_backend->setMusicVolume(0);
}

// The id is not reset when a fade completes by itself, so a nonzero id is not enough and the
// juggler is asked as well.
bool SoundManager::isMusicFading() const { return m_fadeId != 0 && m_fades->containsID(m_fadeId); }

// The player's stored music volume need not be 0 before any music starts (ChannelSoundBackend
// begins at 1), so 0 is answered until the menu music runs.
double SoundManager::menuMusicCurrentVolume() const { return m_menuMusic ? m_backend->musicVolume() : 0; }

void SoundManager::advanceTime(double seconds) {
    // Runs even when no time has passed, so ends of plays are delivered on a zero step too.
    m_backend->pump();
    if (seconds > 0) m_fades->advanceTime(seconds);
}

// ------------------------------------------------------------------- effects

std::string SoundManager::pathOf(const std::string& name) {
    std::string path = m_assets ? m_assets(name) : std::string();
    // insert() reports true only for a name not seen before, which gives one log line per name
    // however often it is asked for.
    if (path.empty() && m_reportedMissing.insert(name).second) {
        rt::log("[Sound] no sound named \"" + name + "\"; it stays silent");
    }
    return path;
}

ChannelHandle SoundManager::play(const std::string& name, double volume, int plays) {
    const std::string path = pathOf(name);
    if (path.empty()) return {};
    // Loading on every play is cheap with ChannelSoundBackend, which remembers ids by path. A file
    // that failed gives id 0, and play then returns an invalid handle.
    return m_backend->play(m_backend->load(path), volume, plays);
}

void SoundManager::playEffect(const std::string& name, double volume) {
    // The switch is tested before the lookup, so with effects off a missing sound is not logged
    // either.
    if (SOUND_ON) play(name, volume, 1);
}

void SoundManager::playClick() { playEffect("click", mediumVolume.volume); }
void SoundManager::playGameOverWon() { playEffect("gameOverWon", mediumVolume.volume); }
void SoundManager::playGameOverFail() { playEffect("gameOverFail", mediumVolume.volume); }
void SoundManager::playPickupSFX() { playEffect("pickup", lowVolume.volume); }
void SoundManager::playPickupWrongSFX() { playEffect("pickupWrong", lowVolume.volume); }
void SoundManager::playBlink() { playEffect("blink", lowVolume.volume); }

void SoundManager::playSFX(const std::string& id, std::optional<SoundVolume> vol) {
    playEffect(id, vol ? vol->volume : 1.0);
}

// --------------------------------------------------------------- kept loops

void SoundManager::startLoop(ChannelHandle& kept, const std::string& name, double volume, int plays) {
    // Returns before stopKept, so with effects off a loop that is already running keeps both its
    // channel and its handle.
    if (!SOUND_ON) return;
    // The stopped play holds its channel until its end is pumped, so the new one normally lands
    // elsewhere: an old tick on slot 0 gives way to a new one on slot 1.
    stopKept(kept);
    kept = play(name, volume, plays);
}

void SoundManager::stopKept(ChannelHandle& kept) {
    // A stale handle (its play ended and the channel was reused) stops nothing.
    m_backend->stop(kept);
    // Cleared at once rather than when the end arrives, so the inspection methods show no channel
    // straight after a stop.
    kept = {};
}

void SoundManager::playTicTac() { startLoop(m_tick, "tictac", 1.0, kTicTacPlays); }

void SoundManager::stopTicTac() {
    if (SOUND_ON) stopKept(m_tick);
}

void SoundManager::playWheelRotation() {
    startLoop(m_reel, "wheelRotation_sfx", lowVolume.volume, kWheelRotationPlays);
}

// Not tied to SOUND_ON, unlike the tick: reels started before effects were switched off can still
// be silenced.
void SoundManager::stopWheelRotationSFX() { stopKept(m_reel); }

void SoundManager::playWinningLoop() { startLoop(m_win, "winning_loop", highVolume.volume, kWinningLoopPlays); }

void SoundManager::stopWiningLoop() { stopKept(m_win); }

void SoundManager::onChannelFinished(ChannelHandle channel) {
    for (ChannelHandle* kept : {&m_tick, &m_reel, &m_win}) {
        // Slot and generation must both match. The late end of a loop that startLoop replaced
        // therefore leaves the new handle alone, and the end of a one-shot effect matches none of
        // the three.
        if (*kept == channel) *kept = {};
    }
}

}  // namespace ho
