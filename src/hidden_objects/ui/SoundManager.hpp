#pragma once
// The one place where the game makes sound: the short effects, the kept loops
// (countdown tick, turning reels, slot win), the menu music with its fade,
// and the two switches the player controls, SOUND_ON for effects and
// MUSIC_ON for the music.

#include "hidden_objects/ui/SoundBackend.hpp"
#include "runtime/Juggler.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace ho {

class LocalStorage;

// A volume between 0 and 1 to play an effect at.
struct SoundVolume {
    double volume = 1;
};

class SoundManager final {
    struct Blocker;

public:
    // Answers the file path of the sound asset `name` (its file name without
    // the extension), or an empty string when there is no such sound.
    using PathResolver = std::function<std::string(const std::string& name)>;

    static inline const SoundVolume highVolume{0.7};
    static inline const SoundVolume mediumVolume{0.5};
    static inline const SoundVolume lowVolume{0.3};
    // What the menu music fades to, and how long the fade takes.
    static constexpr double menuMusicVolume = 0.4;
    static constexpr double menuMusicFadeSeconds = 2.0;

    // Only getInstance can build the manager; any other construction throws
    // std::logic_error("use getInstance").
    explicit SoundManager(const Blocker* blocker = nullptr);
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // The one manager. The first call builds it with what install() gave, or
    // else with the platform's player and the engine's asset manager.
    static SoundManager& getInstance();
    static bool hasInstance();
    // Chooses the player and the sound lookup of the manager that the next
    // first getInstance builds (the game's start-up and tests call it).
    static void install(std::unique_ptr<ISoundBackend> backend, PathResolver resolver);
    // Closes the player and drops the manager; a host calls it before it
    // unloads the game or shuts SDL down.
    static void shutdown();
    // shutdown(), and forgets what install() gave.
    static void resetForTests();

    // The switches. Only the game's root writes them, through the operations
    // below, which also save them.
    bool SOUND_ON = true;
    bool MUSIC_ON = true;

    // Start-up: both switches from the save store; `forceMusicOff` then turns
    // the music off in memory only (the saved value is kept).
    void loadSwitches(const LocalStorage& store, bool forceMusicOff);
    // Sets the effects switch and saves it. Sounds already playing go on.
    void switchSoundFX(bool isOn, LocalStorage& store);
    // Sets the music switch, saves it, then fades the music in or silences it.
    void switchMusic(bool isOn, LocalStorage& store);
    // The application going to the background and coming back: the music is
    // silenced and faded in again, both only while MUSIC_ON.
    void applicationDeactivated();
    void applicationActivated();

    // Menu music: started once per run at volume 0, faded in when MUSIC_ON.
    void playMenuMusic();
    // Fades the music from where it stands to menuMusicVolume, replacing any
    // fade under way.
    void playMenuSound();
    // Ends any fade and sets the music's volume to 0 at once; the loop keeps
    // running silently.
    void stopMenuSound();

    // One-shot effects, each gated by SOUND_ON.
    void playClick();
    void playGameOverWon();
    void playGameOverFail();
    void playPickupSFX();
    void playPickupWrongSFX();
    void playBlink();
    // The sound named `id`, once, at `vol` (full volume without one).
    void playSFX(const std::string& id, std::optional<SoundVolume> vol = std::nullopt);

    // Kept loops. Starting one while the previous one still runs stops the
    // previous one first, so no loop is ever left running unreachable.
    void playTicTac();
    // Only while SOUND_ON; with effects off a running tick is left alone.
    void stopTicTac();
    void playWheelRotation();
    void stopWheelRotationSFX();
    void playWinningLoop();
    void stopWiningLoop();

    // Hands the ends of plays over from the audio side and runs the music
    // fade. The game adds animator() to its frame juggler, which stands still
    // while the view is paused; tests call advanceTime directly.
    void advanceTime(double seconds);
    std::shared_ptr<rt::IAnimatable> animator();

    // Inspection.
    bool hasMenuMusic() const { return m_menuMusic; }
    double menuMusicCurrentVolume() const;
    bool isMusicFading() const;
    ChannelHandle tickChannel() const { return m_tick; }
    ChannelHandle reelChannel() const { return m_reel; }
    ChannelHandle winChannel() const { return m_win; }
    ISoundBackend& backend() { return *m_backend; }

private:
    struct Blocker {};
    class Animator;

    void initialise(std::unique_ptr<ISoundBackend> backend, PathResolver resolver);
    // The path of a sound by name; empty (logged once per name) when unknown.
    std::string pathOf(const std::string& name);
    ChannelHandle play(const std::string& name, double volume, int plays);
    void playEffect(const std::string& name, double volume);
    void startLoop(ChannelHandle& kept, const std::string& name, double volume, int plays);
    void stopKept(ChannelHandle& kept);
    void onChannelFinished(ChannelHandle channel);

    std::unique_ptr<ISoundBackend> m_backend;
    PathResolver m_assets;
    std::set<std::string> m_reportedMissing;
    bool m_menuMusic = false;
    // The manager's own clock for its fades, advanced by advanceTime.
    std::shared_ptr<rt::Juggler> m_fades;
    std::uint32_t m_fadeId = 0;
    std::shared_ptr<Animator> m_animator;
    ChannelHandle m_tick;
    ChannelHandle m_reel;
    ChannelHandle m_win;
};

}  // namespace ho
