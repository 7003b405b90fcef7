#pragma once
// The game's save store: one JSON file per named store in the user's data
// folder, mirrored in public fields and written through (every change is on
// disk, atomically, before the call that made it returns; only defaults a
// start derives again may wait for the next write).

#include "hidden_objects/Root.hpp"
#include "runtime/SharedObjectFile.hpp"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ho {

// Wall-clock time in milliseconds since 1970-01-01 UTC. Tests install their
// own clock; an empty function restores the system clock.
class WallClock final {
public:
    static double nowMs();
    static void set(std::function<double()> clock);
};

// The atomic JSON file every store of the game is kept in.
using rt::SharedObjectFile;

class LocalStorage final {
    struct Blocker;

public:
    // Only getInstance can build the store; any other construction throws
    // std::logic_error("use getInstance").
    explicit LocalStorage(const Blocker* blocker = nullptr, bool viaGetInstance = false);
    ~LocalStorage();
    LocalStorage(const LocalStorage&) = delete;
    LocalStorage& operator=(const LocalStorage&) = delete;

    // The one store; the first call opens the store named `gameID`, later
    // calls return it whatever name they pass.
    static LocalStorage& getInstance(const std::string& gameID = Root::GAME_ID);

    // The folder the stores live in. The game sets it at start-up; when it
    // was never set, the platform's per-user data folder for "copper_moths"
    // is used. Takes effect for stores opened afterwards.
    static void setStorageDirectory(const std::filesystem::path& directory);
    static std::filesystem::path storageDirectory();
    // Drops the instance (without touching the file) and the chosen folder,
    // so the next getInstance reads the store again as at a fresh start.
    static void resetForTests();

    // Takes (or keeps) this process's exclusive lock on storageDirectory(),
    // held until the process ends or the folder changes; while another
    // process holds it, nothing of the folder may be written. False when it
    // is not held; `heldElsewhere` then tells whether another instance has it
    // (rather than the folder refusing a lock at all) and `why` says why.
    static bool lockStorageDirectory(bool* heldElsewhere = nullptr, std::string* why = nullptr);
    // Whether stores of storageDirectory() may be written by this process:
    // it holds the lock, or the folder cannot be locked by anyone.
    static bool mayWriteStorage();

    void cacheSoundSwitch(bool val);
    void cacheMusicSwitch(bool val);
    void cacheLevelsPlayed(int levelsPlayed);
    void cacheLevelsUnlocked(int levelsUnlocked);
    // The level counts a start derives from the configuration when none are
    // stored. A later start derives the same again, so they are not written
    // through: they go to disk with the next write, or writeDeferred().
    void cacheDefaultLevelsPlayed(int levelsPlayed);
    void cacheDefaultLevelsUnlocked(int levelsUnlocked);
    // Writes what the calls above left in memory only (nothing if nothing).
    void writeDeferred();
    bool hasDeferredWrite() const { return m_deferred; }
    void cacheNumTokens(int val);
    void cacheNumSpins(int val);
    void turnOffPinchHint();
    void turnOffCoinsHint();
    void recordLoterryTime();
    void recordLoterryAvailableDate();
    void makeLoterryAvailable();

    // True, and the score stored, when `a_score` beats the stored best of
    // level `a_level` (0-based); `oldBestScore` holds the previous best.
    bool isHighscore(int a_level, int a_score);

    // Forgets everything, best scores included, and saves the empty store.
    void resetSavedData();

    // False when another instance holds the save folder: this run keeps its
    // progress in memory only and never writes the store.
    bool writesToDisk() const { return m_file && m_file->writable(); }

    // Whether the latest write reached the disk.
    bool lastFlushSucceeded() const { return m_lastFlushOk; }

    std::string gameID;
    bool soundOn = true;
    bool musicOn = true;
    bool pinchHintSeen = false;
    bool coinsHintSeen = false;
    int levelsPlayed = -1;
    int levelsUnlocked = -1;
    int numTokens = -1;
    int numSpins = -1;
    double loterryTime = -1;                  // ms since 1970-01-01 UTC
    std::optional<double> loterryAvailDate;   // ms since 1970-01-01 UTC
    int oldBestScore = 0;

private:
    struct Blocker {};
    static const Blocker s_key;

    void open(const std::string& name);
    void store(const char* key, nlohmann::json value);

    std::unique_ptr<SharedObjectFile> m_file;
    bool m_lastFlushOk = true;
    bool m_deferred = false;
};

}  // namespace ho
