/*
 * Checks the sound manager's effects, kept loops, fading menu music and saved switches, then the
 * channel rules of the players beneath it. The manager tests install a recording player, act
 * through the manager, and compare the calls the player logged with the expected path, volume and
 * count. Time moves when a test advances the manager, its animator or the player's pump, so ends
 * reported by the audio side stay queued until then. The last tests run a real SDL_mixer player on
 * SDL's disk driver and check what happens when no audio driver can be opened. The manager and the
 * store are process-wide, so fixtures reset them around each test.
 */
#include "hidden_objects/ui/SoundBackend.hpp"
#include "hidden_objects/ui/SoundManager.hpp"
#include "hidden_objects/ui/SoundMixerBackend.hpp"
#include "hidden_objects/utils/LocalStorage.hpp"
#include "runtime/Juggler.hpp"
#include "runtime/Log.hpp"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace ho {
namespace {

namespace fs = std::filesystem;
using Call = NullSoundBackend::Call;

// The resolver installed in SetUp and the expectations both use this mapping, so they cannot drift
// apart: "click" becomes /content/audio/click.ogg in both places.
std::string soundPath(const std::string& name) { return "/content/audio/" + name + ".ogg"; }

// A manager over a recording player whose sounds are all found, except the
// names listed in m_missing.
class SoundManagerTest : public ::testing::Test {
protected:
    // The order matters: the old manager goes first, the recording player is installed next, and
    // getInstance then hands out a manager built on it. The raw pointer is taken before the move,
    // because the unique_ptr is empty afterwards.
    void SetUp() override {
        SoundManager::resetForTests();
        auto backend = std::make_unique<NullSoundBackend>();
        m_player = backend.get();
        // The lambda captures the fixture and looks into m_missing at each lookup, so a test can
        // still add a name after SetUp, provided it does so before playing that sound.
        SoundManager::install(std::move(backend), [this](const std::string& name) {
            return m_missing.count(name) != 0 ? std::string() : soundPath(name);
        });
        m_sound = &SoundManager::getInstance();
    }
    // The installed lambda points into this fixture, so the manager must not outlive the test.
    void TearDown() override { SoundManager::resetForTests(); }

    std::vector<Call> plays() const { return m_player->callsOf(Call::Kind::Play); }
    std::vector<Call> stops() const { return m_player->callsOf(Call::Kind::Stop); }

    // Advances frame by frame, the way the game's frame clock does. Frames of
    // 1/64 s add up to whole seconds exactly.
    void runFor(double seconds) {
        // Rounds to whole frames: 2.0 seconds give 128 calls of 1/64 s. A time that is no multiple
        // of 1/64 is moved to the nearest frame.
        const int frames = static_cast<int>(std::lround(seconds * 64));
        for (int i = 0; i < frames; ++i) m_sound->advanceTime(1.0 / 64);
    }

    // Borrowed: ownership went to install() in SetUp. After a resetForTests() in the middle of a
    // test, neither this pointer nor m_sound may be used.
    NullSoundBackend* m_player = nullptr;
    SoundManager* m_sound = nullptr;
    std::set<std::string> m_missing;
};

TEST_F(SoundManagerTest, OnlyGetInstanceBuildsTheManager) {
    try {
        // The constructor has to throw. FAIL() is reached when it returns normally, and an
        // exception of another type escapes the catch and fails the test as well.
        SoundManager direct;
        FAIL() << "a manager was built outside getInstance";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "use getInstance");
    }
    EXPECT_EQ(&SoundManager::getInstance(), m_sound);
    EXPECT_TRUE(m_sound->SOUND_ON);
    EXPECT_TRUE(m_sound->MUSIC_ON);
}

// ------------------------------------------------------------ sound table

struct EffectCase {
    // Also becomes the test name suffix, so it must be unique and hold nothing but letters, digits
    // or underscores, as GoogleTest demands.
    const char* what;
    std::function<void(SoundManager&)> play;
    const char* asset;
    double volume;
    // Total number of rounds handed to the player, not the repeats after the first: 1 is a single
    // play, 2 is the win loop heard twice.
    int plays;
};

// Volumes are written out as numbers even where the call passes a named constant, so changing
// highVolume from 0.7 makes the sfxHigh row fail instead of silently following along.
std::vector<EffectCase> soundTable() {
    return {
        {"click", [](SoundManager& s) { s.playClick(); }, "click", 0.5, 1},
        {"won", [](SoundManager& s) { s.playGameOverWon(); }, "gameOverWon", 0.5, 1},
        {"failed", [](SoundManager& s) { s.playGameOverFail(); }, "gameOverFail", 0.5, 1},
        {"pickup", [](SoundManager& s) { s.playPickupSFX(); }, "pickup", 0.3, 1},
        {"wrongPickup", [](SoundManager& s) { s.playPickupWrongSFX(); }, "pickupWrong", 0.3, 1},
        {"blink", [](SoundManager& s) { s.playBlink(); }, "blink", 0.3, 1},
        {"tick", [](SoundManager& s) { s.playTicTac(); }, "tictac", 1.0, 999},
        {"reels", [](SoundManager& s) { s.playWheelRotation(); }, "wheelRotation_sfx", 0.3, 30},
        {"win", [](SoundManager& s) { s.playWinningLoop(); }, "winning_loop", 0.7, 2},
        {"sfxFullVolume", [](SoundManager& s) { s.playSFX("coinsWonSFX"); }, "coinsWonSFX", 1.0, 1},
        {"sfxHigh", [](SoundManager& s) { s.playSFX("startButtonSFX", SoundManager::highVolume); },
         "startButtonSFX", 0.7, 1},
        {"sfxMedium", [](SoundManager& s) { s.playSFX("wheelStop_sfx", SoundManager::mediumVolume); },
         "wheelStop_sfx", 0.5, 1},
    };
}

// GoogleTest finds this by argument lookup and shows the row's name in messages; without it the
// struct would be printed as raw bytes.
void PrintTo(const EffectCase& c, std::ostream* os) { *os << c.what; }

// Combines the manager fixture with a table row, so each row starts with a fresh manager and an
// empty call log.
class SoundTable : public SoundManagerTest, public ::testing::WithParamInterface<EffectCase> {};

TEST_P(SoundTable, PlaysItsAssetAtItsVolumeAndCount) {
    const EffectCase& c = GetParam();
    c.play(*m_sound);
    // Fatal on purpose: the lines below index the first play.
    ASSERT_EQ(plays().size(), 1u);
    EXPECT_EQ(plays()[0].path, soundPath(c.asset));
    EXPECT_DOUBLE_EQ(plays()[0].volume, c.volume);
    EXPECT_EQ(plays()[0].plays, c.plays);
}

// The three kept channels are checked for every row, though they matter for tick, reels and win: a
// gated start must not leave a handle behind that a later stop would act on.
TEST_P(SoundTable, EffectsSwitchedOffPlayNothing) {
    m_sound->SOUND_ON = false;
    GetParam().play(*m_sound);
    EXPECT_TRUE(plays().empty());
    EXPECT_FALSE(m_sound->tickChannel().valid());
    EXPECT_FALSE(m_sound->reelChannel().valid());
    EXPECT_FALSE(m_sound->winChannel().valid());
}

// The name is withheld before the first play. Two attempts must give one log line, so a sound
// triggered again and again does not flood the log.
TEST_P(SoundTable, AMissingSoundPlaysNothingAndIsLoggedOnce) {
    std::vector<std::string> lines;
    rt::ScopedLogSink sink([&](const std::string& line) { lines.push_back(line); });
    m_missing.insert(GetParam().asset);
    GetParam().play(*m_sound);
    GetParam().play(*m_sound);
    EXPECT_TRUE(plays().empty());
    EXPECT_EQ(lines.size(), 1u);
}

// Twelve rows times the three table tests above give 36 tests, each named after its row.
INSTANTIATE_TEST_SUITE_P(EverySound, SoundTable, ::testing::ValuesIn(soundTable()),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(SoundManagerTest, AnUnreadableSoundFileIsLoggedOnceAndStaysSilent) {
    std::vector<std::string> lines;
    rt::ScopedLogSink sink([&](const std::string& line) { lines.push_back(line); });
    // Unlike a missing sound, this one resolves to a path and fails in the player's load. The
    // failure stays with that one file: the blink played afterwards is still heard.
    m_player->failLoading(soundPath("click"));
    m_sound->playClick();
    m_sound->playClick();
    m_sound->playBlink();
    ASSERT_EQ(plays().size(), 1u);
    EXPECT_EQ(plays()[0].path, soundPath("blink"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(soundPath("click")), std::string::npos);
}

// ------------------------------------------------------------- kept loops

TEST_F(SoundManagerTest, TheTickIsKeptAndStoppedOnce) {
    m_sound->playTicTac();
    const ChannelHandle tick = m_sound->tickChannel();
    ASSERT_TRUE(m_player->isPlaying(tick));

    m_sound->stopTicTac();
    ASSERT_EQ(stops().size(), 1u);
    EXPECT_EQ(stops()[0].slot, tick.slot);
    EXPECT_FALSE(m_sound->tickChannel().valid());

    // Two more stops, one before and one after the frame that delivers the channel's end. Neither
    // may reach the player, so the count stays at one.
    m_sound->stopTicTac();
    m_sound->advanceTime(0.1);
    m_sound->stopTicTac();
    EXPECT_EQ(stops().size(), 1u);
}

// stopTicTac obeys SOUND_ON: with effects off it neither stops the channel nor forgets the handle.
// Code that wants the tick silent has to stop it before clearing the switch.
TEST_F(SoundManagerTest, WithEffectsOffStopTicTacLeavesARunningTickAlone) {
    m_sound->playTicTac();
    const ChannelHandle tick = m_sound->tickChannel();
    m_sound->SOUND_ON = false;
    m_sound->stopTicTac();
    EXPECT_TRUE(stops().empty());
    EXPECT_TRUE(m_player->isPlaying(tick));
    EXPECT_EQ(m_sound->tickChannel(), tick);
}

// In contrast to the tick, these two stops ignore SOUND_ON, so a loop begun before the switch was
// cleared can still be ended.
TEST_F(SoundManagerTest, TheReelAndWinLoopsStopWhateverTheSwitch) {
    m_sound->playWheelRotation();
    m_sound->playWinningLoop();
    const ChannelHandle reel = m_sound->reelChannel();
    const ChannelHandle win = m_sound->winChannel();
    m_sound->SOUND_ON = false;
    m_sound->stopWheelRotationSFX();
    m_sound->stopWiningLoop();
    EXPECT_FALSE(m_player->isPlaying(reel));
    EXPECT_FALSE(m_player->isPlaying(win));
    EXPECT_EQ(stops().size(), 2u);
}

// One tick at a time: the second start stops the first channel and replaces the kept handle.
// Otherwise the older tick would play on with no handle left to stop it.
TEST_F(SoundManagerTest, StartingATickAgainStopsTheOlderOne) {
    m_sound->playTicTac();
    const ChannelHandle first = m_sound->tickChannel();
    m_sound->playTicTac();
    EXPECT_FALSE(m_player->isPlaying(first));
    EXPECT_TRUE(m_player->isPlaying(m_sound->tickChannel()));
    EXPECT_NE(m_sound->tickChannel(), first);
}

TEST_F(SoundManagerTest, AKeptChannelThatEndedAndWasReusedIsNeverStopped) {
    m_sound->playWinningLoop();
    const int slot = m_sound->winChannel().slot;

    // The win loop plays out its two rounds; the audio side reports it.
    m_player->finishFromAudioThread(slot);
    // The reported end is merely queued; this frame delivers it, and the manager then drops its
    // win handle.
    m_sound->advanceTime(1.0 / 60);
    EXPECT_FALSE(m_sound->winChannel().valid());

    // The click now gets the very same channel.
    m_sound->playClick();
    // Guards the premise: if the click had landed on another channel, the stop below would prove
    // nothing about reuse.
    ASSERT_EQ(plays().back().slot, slot);

    m_sound->stopWiningLoop();
    EXPECT_TRUE(stops().empty());
}

// --------------------------------------------------------------- the music

double musicVolumeAfterFade(double from, double seconds) {
    // Expected volume of a fade that is fast at first and flattens out. From 0 with a two-second
    // fade to 0.4, one second gives t = 0.5, the factor 0.5 * 1.5 = 0.75 and a volume of 0.3. It
    // holds for times from 0 to the fade's length; past that the factor would sink again.
    const double t = seconds / SoundManager::menuMusicFadeSeconds;
    return from + (SoundManager::menuMusicVolume - from) * t * (2 - t);
}

TEST_F(SoundManagerTest, MenuMusicStartsSilentAndFadesInToItsLevelInTwoSeconds) {
    m_sound->playMenuMusic();
    const auto started = m_player->callsOf(Call::Kind::PlayMusic);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].path, soundPath("menuLoop"));
    EXPECT_EQ(started[0].volume, 0);
    EXPECT_EQ(started[0].plays, 99999);

    runFor(1.0);
    // Halfway the volume is compared within a tolerance, about 0.3 here, while the end must be
    // exactly 0.4: the fade has to land on its target.
    EXPECT_NEAR(m_sound->menuMusicCurrentVolume(), musicVolumeAfterFade(0, 1.0), 1e-3);
    EXPECT_TRUE(m_sound->isMusicFading());
    runFor(1.0);
    EXPECT_DOUBLE_EQ(m_sound->menuMusicCurrentVolume(), 0.4);
    EXPECT_FALSE(m_sound->isMusicFading());
    // Time past the end must not carry the volume beyond its level.
    runFor(3.0);
    EXPECT_DOUBLE_EQ(m_sound->menuMusicCurrentVolume(), 0.4);
}

TEST_F(SoundManagerTest, WithMusicOffTheLoopRunsSilentlyUntilSwitchedOn) {
    const fs::path dir = fs::temp_directory_path() / ("ho_sound_music_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // switchMusic below writes to the store, so the store is pointed at a scratch directory first,
    // named by process id to keep parallel runs apart. The reset comes before the directory is
    // set, so that getInstance starts from it.
    LocalStorage::resetForTests();
    LocalStorage::setStorageDirectory(dir);
    LocalStorage& store = LocalStorage::getInstance();

    m_sound->MUSIC_ON = false;
    m_sound->playMenuMusic();
    // Longer than a whole fade, so a fade started despite the switch would show up as a volume
    // above 0.
    runFor(3.0);
    EXPECT_TRUE(m_sound->hasMenuMusic());
    EXPECT_EQ(m_sound->menuMusicCurrentVolume(), 0);

    m_sound->switchMusic(true, store);
    runFor(2.0);
    EXPECT_DOUBLE_EQ(m_sound->menuMusicCurrentVolume(), 0.4);
    // The loop was never restarted: it goes on where it stands.
    EXPECT_EQ(m_player->callsOf(Call::Kind::PlayMusic).size(), 1u);
    EXPECT_TRUE(m_player->callsOf(Call::Kind::StopMusic).empty());

    LocalStorage::resetForTests();
    fs::remove_all(dir);
}

TEST_F(SoundManagerTest, SilencingMidFadeEndsTheFadeAtOnce) {
    m_sound->playMenuMusic();
    runFor(1.0);
    m_sound->stopMenuSound();
    EXPECT_EQ(m_sound->menuMusicCurrentVolume(), 0);
    EXPECT_FALSE(m_sound->isMusicFading());
    // A fade that was merely paused or left registered would raise the volume again during these
    // two seconds.
    runFor(2.0);
    EXPECT_EQ(m_sound->menuMusicCurrentVolume(), 0);
}

// The restarted fade takes its full two seconds from where the volume stands. About 0.3 is reached
// after the first second; one second later it is 0.3 + 0.1 * 0.75 = 0.375, and after another it is
// 0.4.
TEST_F(SoundManagerTest, FadingInMidFadeRestartsFromTheCurrentVolume) {
    m_sound->playMenuMusic();
    runFor(1.0);
    const double reached = m_sound->menuMusicCurrentVolume();
    m_sound->playMenuSound();
    runFor(1.0);
    EXPECT_NEAR(m_sound->menuMusicCurrentVolume(), musicVolumeAfterFade(reached, 1.0), 1e-3);
    runFor(1.0);
    EXPECT_DOUBLE_EQ(m_sound->menuMusicCurrentVolume(), 0.4);
}

TEST_F(SoundManagerTest, GoingToTheBackgroundSilencesTheMusicOnlyWhileItIsOn) {
    m_sound->playMenuMusic();
    runFor(2.0);
    m_sound->applicationDeactivated();
    EXPECT_EQ(m_sound->menuMusicCurrentVolume(), 0);
    m_sound->applicationActivated();
    runFor(2.0);
    EXPECT_DOUBLE_EQ(m_sound->menuMusicCurrentVolume(), 0.4);

    // Assigning MUSIC_ON does not touch the volume, so the music is silenced by hand first. Coming
    // back to the foreground must then leave it at 0.
    m_sound->stopMenuSound();
    m_sound->MUSIC_ON = false;
    m_sound->applicationActivated();
    runFor(2.0);
    EXPECT_EQ(m_sound->menuMusicCurrentVolume(), 0);
}

// The missing loop means no stream was started, so fading in and silencing must neither register a
// fade nor send a volume to the player.
TEST_F(SoundManagerTest, WithoutMenuMusicTheFadeOperationsDoNothing) {
    m_missing.insert("menuLoop");
    m_sound->playMenuMusic();
    m_sound->playMenuSound();
    runFor(2.0);
    m_sound->stopMenuSound();
    EXPECT_FALSE(m_sound->hasMenuMusic());
    EXPECT_FALSE(m_sound->isMusicFading());
    EXPECT_TRUE(m_player->callsOf(Call::Kind::SetMusicVolume).empty());
}

TEST_F(SoundManagerTest, TheFrameJugglerDrivesTheFadeThroughTheAnimator) {
    rt::Juggler frames;
    // Here the fade is driven through the animator alone, without calling the manager's
    // advanceTime: 128 frames of 1/64 s make the two seconds.
    frames.add(m_sound->animator());
    m_sound->playMenuMusic();
    for (int i = 0; i < 128; ++i) frames.advanceTime(1.0 / 64);
    EXPECT_DOUBLE_EQ(m_sound->menuMusicCurrentVolume(), 0.4);

    // A juggler that outlives the manager no longer reaches it.
    SoundManager::resetForTests();
    // The juggler lets go of the dead manager's animator during its next advance, which is why one
    // more frame runs before the count is checked.
    frames.advanceTime(1.0 / 60);
    EXPECT_EQ(frames.objectCount(), 0u);
}

// ---------------------------------------------------- switches and saving

class SoundSwitchesTest : public SoundManagerTest {
protected:
    // The process id keeps parallel runs apart and the counter keeps the tests of one run apart.
    // The directory is wiped before use, since an earlier process with the same id may have left
    // files there.
    void SetUp() override {
        SoundManagerTest::SetUp();
        static int counter = 0;
        m_dir = fs::temp_directory_path() /
                ("ho_sound_store_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        LocalStorage::resetForTests();
        LocalStorage::setStorageDirectory(m_dir);
    }
    // The store is dropped before its directory goes, and the base fixture is torn down last. The
    // error_code overload keeps a failed removal from throwing.
    void TearDown() override {
        LocalStorage::resetForTests();
        std::error_code ec;
        fs::remove_all(m_dir, ec);
        SoundManagerTest::TearDown();
    }
    // The next run of the game: the store read again from disk.
    LocalStorage& nextRun() {
        // Discarding the instance forces the next one to read the files again, so values held
        // merely in memory would be lost here. References taken before this call must not be used
        // afterwards.
        LocalStorage::resetForTests();
        LocalStorage::setStorageDirectory(m_dir);
        return LocalStorage::getInstance();
    }

    fs::path m_dir;
};

// One round trip: the first two flags are saved, forceMusicOff is given to loadSwitches, and the
// last two are what the manager must then hold. In the rows, music is expected on when it was
// saved on and is not forced off; effects follow their saved value.
struct SavedSwitchCase {
    const char* what;
    bool soundOn;
    bool musicOn;
    bool forceMusicOff;
    bool expectSound;
    bool expectMusic;
};

void PrintTo(const SavedSwitchCase& c, std::ostream* os) { *os << c.what; }

class SavedSwitches : public SoundSwitchesTest, public ::testing::WithParamInterface<SavedSwitchCase> {};

TEST_P(SavedSwitches, ReadBackAtTheNextStart) {
    const SavedSwitchCase& c = GetParam();
    LocalStorage& store = LocalStorage::getInstance();
    m_sound->switchSoundFX(c.soundOn, store);
    m_sound->switchMusic(c.musicOn, store);

    LocalStorage& reread = nextRun();
    EXPECT_EQ(reread.soundOn, c.soundOn);
    EXPECT_EQ(reread.musicOn, c.musicOn);

    // Both switches are set to the opposite of what is expected, so the test passes only if
    // loadSwitches really writes them.
    m_sound->SOUND_ON = !c.expectSound;
    m_sound->MUSIC_ON = !c.expectMusic;
    m_sound->loadSwitches(reread, c.forceMusicOff);
    EXPECT_EQ(m_sound->SOUND_ON, c.expectSound);
    EXPECT_EQ(m_sound->MUSIC_ON, c.expectMusic);
    // Forcing the music off is for this run only.
    EXPECT_EQ(nextRun().musicOn, c.musicOn);
}

INSTANTIATE_TEST_SUITE_P(Switches, SavedSwitches,
                         ::testing::Values(SavedSwitchCase{"bothOn", true, true, false, true, true},
                                           SavedSwitchCase{"bothOff", false, false, false, false, false},
                                           SavedSwitchCase{"effectsOff", false, true, false, false, true},
                                           SavedSwitchCase{"musicForcedOff", true, true, true, true, false},
                                           SavedSwitchCase{"musicOffAndForced", true, false, true, true, false}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(SoundSwitchesTest, AFreshStoreGivesBothSwitchesOn) {
    m_sound->SOUND_ON = false;
    m_sound->MUSIC_ON = false;
    m_sound->loadSwitches(LocalStorage::getInstance(), false);
    EXPECT_TRUE(m_sound->SOUND_ON);
    EXPECT_TRUE(m_sound->MUSIC_ON);
}

TEST_F(SoundSwitchesTest, SwitchingEffectsOffGatesLaterSoundsOnly) {
    LocalStorage& store = LocalStorage::getInstance();
    m_sound->playWinningLoop();
    const ChannelHandle win = m_sound->winChannel();
    m_sound->switchSoundFX(false, store);
    m_sound->playClick();
    EXPECT_TRUE(m_player->isPlaying(win));
    // The one play is the win loop; the click after the switch left no record.
    EXPECT_EQ(plays().size(), 1u);
}

TEST_F(SoundSwitchesTest, SwitchingMusicSilencesAtOnceAndFadesBackIn) {
    LocalStorage& store = LocalStorage::getInstance();
    m_sound->playMenuMusic();
    runFor(2.0);
    m_sound->switchMusic(false, store);
    EXPECT_EQ(m_sound->menuMusicCurrentVolume(), 0);
    EXPECT_FALSE(store.musicOn);
    m_sound->switchMusic(true, store);
    // Switching on starts the fade but does not raise the volume by itself; that takes the frames
    // that follow.
    EXPECT_EQ(m_sound->menuMusicCurrentVolume(), 0);
    runFor(2.0);
    EXPECT_DOUBLE_EQ(m_sound->menuMusicCurrentVolume(), 0.4);
    EXPECT_TRUE(store.musicOn);
}

// ------------------------------------------------- channels and their ends

TEST(SoundChannels, AStaleHandleNeitherStopsNorChangesTheNewPlay) {
    NullSoundBackend player;
    const SoundId a = player.load("a.ogg");
    const SoundId b = player.load("b.ogg");
    const ChannelHandle first = player.play(a, 1, 1);
    player.finishFromAudioThread(first.slot);
    player.pump();
    const ChannelHandle second = player.play(b, 0.5, 1);
    // Both handles name the same channel now, so what separates them must be more than the slot
    // number.
    ASSERT_EQ(second.slot, first.slot);

    EXPECT_FALSE(player.stop(first));
    EXPECT_FALSE(player.setVolume(first, 0));
    EXPECT_FALSE(player.isPlaying(first));
    EXPECT_TRUE(player.isPlaying(second));
    EXPECT_DOUBLE_EQ(player.volume(second), 0.5);
    EXPECT_TRUE(player.callsOf(Call::Kind::Stop).empty());
}

// Stopping ends the play at once, yet the channel stays reserved until pump() delivers its end. If
// it were reused earlier, that pending end could be taken for the end of the new play.
TEST(SoundChannels, AChannelIsStoppedOnceAndNotReusedBeforeItsEndIsDelivered) {
    NullSoundBackend player;
    const SoundId a = player.load("a.ogg");
    const ChannelHandle h = player.play(a, 1, 5);
    EXPECT_TRUE(player.stop(h));
    EXPECT_FALSE(player.stop(h));
    EXPECT_EQ(player.callsOf(Call::Kind::Stop).size(), 1u);

    // Its end is still on the way: a new play must take another channel.
    const ChannelHandle other = player.play(a, 1, 1);
    EXPECT_NE(other.slot, h.slot);
    player.pump();
    EXPECT_EQ(player.play(a, 1, 1).slot, h.slot);
}

TEST(SoundChannels, AnEndReportedLateIsNotTakenForTheNextPlaysEnd) {
    // One channel to begin with, and its end is still queued, so the second play can go nowhere
    // but to an added channel.
    NullSoundBackend player(NullSoundBackend::Mode::Recording, 1);
    const SoundId a = player.load("a.ogg");
    const ChannelHandle first = player.play(a, 1, 1);
    player.finishFromAudioThread(first.slot);  // queued, not yet delivered
    const ChannelHandle second = player.play(a, 1, 1);
    EXPECT_NE(second.slot, first.slot);
    player.pump();
    EXPECT_TRUE(player.isPlaying(second));
}

TEST(SoundChannels, EndsAreDeliveredOnTheLoopThreadAtPumpOnly) {
    NullSoundBackend player;
    const SoundId a = player.load("a.ogg");
    const ChannelHandle h = player.play(a, 1, 1);
    std::vector<std::thread::id> heardOn;
    std::vector<ChannelHandle> heard;
    player.setFinishedListener([&](ChannelHandle ended) {
        heardOn.push_back(std::this_thread::get_id());
        heard.push_back(ended);
    });

    // Reports the end from another thread. The join makes sure the report is complete, so the
    // empty list afterwards shows that delivery waits for pump() and not that the thread was late.
    std::thread audio([&] { player.finishFromAudioThread(h.slot); });
    audio.join();
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(player.isPlaying(h));

    player.pump();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], h);
    EXPECT_EQ(heardOn[0], std::this_thread::get_id());
    // A second pump must not deliver the same end again.
    player.pump();
    EXPECT_EQ(heard.size(), 1u);
}

TEST(SoundChannels, TheSilentPlayerNeverRunsOutOfChannels) {
    NullSoundBackend player(NullSoundBackend::Mode::Silent, 4);
    const SoundId a = player.load("a.ogg");
    // Each silent play, though asked for 999 rounds, is over by the next pump. Its channel comes
    // free every time, and 500 plays fit into the original four.
    for (int i = 0; i < 500; ++i) {
        ASSERT_TRUE(player.play(a, 1, 999).valid()) << "play " << i;
        player.pump();
    }
    EXPECT_EQ(player.channelCount(), 4);
}

TEST(SoundChannels, AMusicEndReportedLateDoesNotEndTheNextMusic) {
    NullSoundBackend player;
    ASSERT_TRUE(player.playMusic("a.ogg", 0.2, 3));
    ASSERT_TRUE(player.playMusic("b.ogg", 0.2, 3));  // ends the first stream
    player.pump();
    EXPECT_TRUE(player.isMusicPlaying());
    player.stopMusic();
    EXPECT_FALSE(player.isMusicPlaying());
    player.stopMusic();
    // Both explicit stops are logged, even the one with nothing playing, whereas replacing the
    // first music by the second logs none.
    EXPECT_EQ(player.callsOf(Call::Kind::StopMusic).size(), 2u);
}

// ----------------------------------------------------- the SDL_mixer player

// Sets environment variables for one test and puts the old values back.
class ScopedEnv final {
public:
    // The old value is copied before setenv, which may invalidate the pointer getenv returned. A
    // variable that was not set is remembered as nullopt, so that it can be removed again instead
    // of being left empty.
    void set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        m_saved.push_back({name, old != nullptr ? std::optional<std::string>(old) : std::nullopt});
        ::setenv(name, value, 1);
    }
    // Restores backwards: if one name was set twice, its first saved entry, the value from before
    // the test, is written last and wins.
    ~ScopedEnv() {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->second) {
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            } else {
                ::unsetenv(it->first.c_str());
            }
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

// A short mono 16-bit tone as a WAV file.
void writeTone(const fs::path& file, int samples) {
    // Writes the plain 44-byte PCM header and then the samples. 2205 samples are 0.1 s at this
    // rate and take 4410 bytes, so the RIFF size is 36 + 4410 = 4446, the file length without its
    // first eight bytes. Integers go out in the machine's byte order, which is WAV's own on a
    // little-endian host.
    const std::uint32_t rate = 22050;
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples) * 2;
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    // The detour through a signed type matters: converting a negative double straight to an
    // unsigned integer is undefined, while signed to unsigned keeps the bit pattern.
    for (int i = 0; i < samples; ++i) u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(i * 0.1))));
}

class MixerPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The disk driver plays at once into /dev/null, so plays end quickly.
        m_env.set("SDL_AUDIODRIVER", "disk");
        m_env.set("SDL_DISKAUDIOFILE", "/dev/null");
        m_env.set("SDL_DISKAUDIODELAY", "0");
        m_dir = fs::temp_directory_path() / ("ho_sound_wav_" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
        writeTone(m_dir / "short.wav", 2205);
        writeTone(m_dir / "long.wav", 22050);
        // The variables above must be set by now, because SDL reads them when the device is
        // opened. The two tones last 0.1 s and 1 s.
        m_player = SdlMixerBackend::open();
        // A skip ends SetUp early, but TearDown still runs, so it has to cope with a null player.
        if (!m_player) GTEST_SKIP() << "SDL_mixer cannot open the disk audio driver here";
    }
    void TearDown() override {
        m_player.reset();
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }

    // Pumps until `done` holds or two seconds pass.
    bool pumpUntil(const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (std::chrono::steady_clock::now() < until) {
            // Pumps before asking, since the conditions depend on ends that pump() delivers. The
            // short sleep gives the audio thread time to report them; false means the time ran
            // out.
            m_player->pump();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    // Declared first and therefore destroyed last, so the old environment returns after the player
    // is gone.
    ScopedEnv m_env;
    fs::path m_dir;
    std::unique_ptr<SdlMixerBackend> m_player;
};

TEST_F(MixerPlayerTest, AFinishedPlayIsHeardOnTheLoopThreadAndItsHandleGoesStale) {
    std::vector<std::thread::id> heardOn;
    m_player->setFinishedListener([&](ChannelHandle) { heardOn.push_back(std::this_thread::get_id()); });
    const SoundId tone = m_player->load((m_dir / "short.wav").string());
    ASSERT_NE(tone, 0);
    const ChannelHandle first = m_player->play(tone, 0.5, 2);
    ASSERT_TRUE(first.valid());

    ASSERT_TRUE(pumpUntil([&] { return !heardOn.empty(); }));
    EXPECT_EQ(heardOn[0], std::this_thread::get_id());

    const SoundId longer = m_player->load((m_dir / "long.wav").string());
    const ChannelHandle second = m_player->play(longer, 1, 999);
    // The old handle can only be tested as stale if the new play took the same channel.
    ASSERT_EQ(second.slot, first.slot);
    EXPECT_FALSE(m_player->stop(first));
    EXPECT_TRUE(m_player->isPlaying(second));
    EXPECT_TRUE(m_player->stop(second));
    // A play cut short by stop() reports its end through the listener too, which makes it the
    // second one heard.
    ASSERT_TRUE(pumpUntil([&] { return heardOn.size() == 2; }));
    EXPECT_FALSE(m_player->isPlaying(second));
}

TEST_F(MixerPlayerTest, ABrokenFileLoadsAsNothing) {
    std::vector<std::string> lines;
    rt::ScopedLogSink sink([&](const std::string& line) { lines.push_back(line); });
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // load.
    std::ofstream(m_dir / "broken.wav") << "not a sound";
    EXPECT_EQ(m_player->load((m_dir / "broken.wav").string()), 0);
    EXPECT_EQ(m_player->load((m_dir / "broken.wav").string()), 0);
    // 0 is the id a failed load returns. Playing it gives an invalid handle and adds no line to
    // the log, and the second load of the broken file adds none either.
    EXPECT_FALSE(m_player->play(0, 1, 1).valid());
    EXPECT_EQ(lines.size(), 1u);
}

TEST(SoundBackendChoice, WithoutASoundDeviceThePlayerIsSilent) {
    ScopedEnv env;
    // SDL refuses an unknown driver name, which forces createSoundBackend onto its fallback on any
    // machine, with or without audio hardware.
    env.set("SDL_AUDIODRIVER", "no_such_driver");
    std::vector<std::string> lines;
    rt::ScopedLogSink sink([&](const std::string& line) { lines.push_back(line); });
    std::unique_ptr<ISoundBackend> player = createSoundBackend();
    ASSERT_NE(dynamic_cast<NullSoundBackend*>(player.get()), nullptr);
    EXPECT_EQ(lines.size(), 1u);
    // It still takes plays and hands their channels back.
    const SoundId a = player->load("a.ogg");
    EXPECT_TRUE(player->play(a, 1, 3).valid());
}

}  // namespace
}  // namespace ho
