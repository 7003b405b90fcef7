#include "hidden_objects/utils/LocalStorage.hpp"

#include "hidden_objects/utils/NumberUtils.hpp"
#include "runtime/AtomicFile.hpp"
#include "runtime/Log.hpp"

#include <SDL.h>

#include <chrono>
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <system_error>

namespace ho {

namespace {

void logLine(const std::string& message) { rt::log("[LocalStorage] " + message); }

std::function<double()>& clockOverride() {
    static std::function<double()> clock;
    return clock;
}

std::optional<std::filesystem::path>& chosenDirectory() {
    static std::optional<std::filesystem::path> dir;
    return dir;
}

std::unique_ptr<rt::FolderLock>& heldLock() {
    static std::unique_ptr<rt::FolderLock> lock;
    return lock;
}

std::string lockFileName() { return std::string(Root::GAME_ID) + ".lock"; }

std::unique_ptr<LocalStorage>& theStore() {
    static std::unique_ptr<LocalStorage> store;
    return store;
}

constexpr double kDayMs = 86400000.0;
// The largest values the game itself stores: level counters stay far below
// this, coins below it even after years of play, and a set has three spins.
constexpr int kMaxLevelCounter = 100000;
constexpr int kMaxTokens = 1000000000;
constexpr int kSpinsPerSet = 3;

// A stored best score as an int: cut toward zero, and held to the int range
// instead of wrapping, so a huge stored number never reads as a small one.
int storedScore(double value) {
    return cut(std::clamp(value, static_cast<double>(std::numeric_limits<int>::min()),
                          static_cast<double>(std::numeric_limits<int>::max())));
}

// Numbers are stored as integers when they are whole, so that a millisecond
// time reads back exactly and the file stays readable.
nlohmann::json numberJson(double value) {
    if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < 9.0e15) {
        return static_cast<std::int64_t>(value);
    }
    return value;
}

}  // namespace

// ---------------------------------------------------------------- WallClock

double WallClock::nowMs() {
    if (clockOverride()) return clockOverride()();
    using namespace std::chrono;
    return static_cast<double>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

void WallClock::set(std::function<double()> clock) { clockOverride() = std::move(clock); }

// ------------------------------------------------------------- LocalStorage

const LocalStorage::Blocker LocalStorage::s_key{};

LocalStorage::LocalStorage(const Blocker* blocker, bool viaGetInstance) {
    if (blocker != &s_key || !viaGetInstance) throw std::logic_error("use getInstance");
}

LocalStorage::~LocalStorage() = default;

LocalStorage& LocalStorage::getInstance(const std::string& gameID) {
    auto& store = theStore();
    if (!store) {
        auto created = std::make_unique<LocalStorage>(&s_key, true);
        created->open(gameID);
        store = std::move(created);
    }
    return *store;
}

void LocalStorage::setStorageDirectory(const std::filesystem::path& directory) { chosenDirectory() = directory; }

std::filesystem::path LocalStorage::storageDirectory() {
    if (chosenDirectory()) return *chosenDirectory();
    if (char* pref = SDL_GetPrefPath("", Root::GAME_ID)) {
        std::filesystem::path dir(pref);
        SDL_free(pref);
        chosenDirectory() = dir;
        return dir;
    }
    std::error_code ec;
    std::filesystem::path fallback = std::filesystem::temp_directory_path(ec) / Root::GAME_ID;
    logLine(std::string("no user data folder (") + SDL_GetError() + "); saving under " + fallback.string());
    chosenDirectory() = fallback;
    return fallback;
}

void LocalStorage::resetForTests() {
    theStore().reset();
    chosenDirectory().reset();
    heldLock().reset();
}

bool LocalStorage::lockStorageDirectory(bool* heldElsewhere, std::string* why) {
    if (heldElsewhere) *heldElsewhere = false;
    const std::filesystem::path dir = storageDirectory();
    if (heldLock() && heldLock()->directory() == dir) return true;
    heldLock().reset();
    rt::FolderLock::Attempt attempt = rt::FolderLock::tryAcquire(dir, lockFileName());
    if (attempt.lock) {
        heldLock() = std::move(attempt.lock);
        return true;
    }
    if (heldElsewhere) *heldElsewhere = attempt.heldElsewhere;
    if (why) *why = attempt.why;
    return false;
}

bool LocalStorage::mayWriteStorage() {
    bool elsewhere = false;
    return lockStorageDirectory(&elsewhere) || !elsewhere;
}

void LocalStorage::open(const std::string& name) {
    gameID = name;
    bool heldElsewhere = false;
    std::string why;
    SharedObjectFile::Mode mode = SharedObjectFile::Mode::ReadWrite;
    if (!lockStorageDirectory(&heldElsewhere, &why)) {
        if (heldElsewhere) {
            // Two writers of one store would each overwrite the other's
            // progress; the one that came second keeps its run in memory.
            logLine(why + "; this run's progress will not be saved");
            mode = SharedObjectFile::Mode::ReadOnly;
        } else {
            logLine("the save folder cannot be locked (" + why + "); saving without a lock");
        }
    }
    m_file = std::make_unique<SharedObjectFile>(storageDirectory(), name, "[LocalStorage]", mode);
    const nlohmann::json& data = m_file->data();

    // A value of the wrong kind is ignored (the field keeps its unset value)
    // so one bad entry never costs the rest of the progress.
    auto loadBool = [&](const char* key, bool& field) {
        auto it = data.find(key);
        if (it == data.end() || it->is_null()) return;
        if (!it->is_boolean()) {
            logLine(std::string("stored \"") + key + "\" is not a Boolean; using the default");
            return;
        }
        field = it->get<bool>();
    };
    // Numbers count only when non-zero: a stored 0 reads back as unset.
    auto storedNumber = [&](const char* key) -> std::optional<double> {
        auto it = data.find(key);
        if (it == data.end() || it->is_null()) return std::nullopt;
        if (!it->is_number()) {
            logLine(std::string("stored \"") + key + "\" is not a number; using the default");
            return std::nullopt;
        }
        const double value = it->get<double>();
        if (value == 0) return std::nullopt;
        return value;
    };
    // Counters are clamped to what the game can write: a negative one (which
    // would lock every level) reads as unset, and one above `max` as `max`
    // (a counter at the int limit would overflow at its next step).
    auto loadCounter = [&](const char* key, int& field, int max) {
        const std::optional<double> value = storedNumber(key);
        if (!value) return;
        if (*value < 0) {
            if (*value != -1) logLine(std::string("stored \"") + key + "\" is negative; treating it as unset");
            return;
        }
        if (*value > max) {
            logLine(std::string("stored \"") + key + "\" is above " + std::to_string(max) + "; using " +
                    std::to_string(max));
            field = max;
            return;
        }
        field = cut(*value);
    };

    loadBool("soundOn", soundOn);
    loadBool("musicOn", musicOn);
    loadBool("pinchHintSeen", pinchHintSeen);
    loadBool("coinsHintSeen", coinsHintSeen);
    loadCounter("levelsPlayed", levelsPlayed, kMaxLevelCounter);
    loadCounter("numTokens", numTokens, kMaxTokens);
    loadCounter("numSpins", numSpins, kSpinsPerSet);
    loadCounter("levelsUnlocked", levelsUnlocked, kMaxLevelCounter);
    if (const std::optional<double> time = storedNumber("loterryTime")) loterryTime = *time;
    if (auto it = data.find("loterryAvailDate"); it != data.end() && !it->is_null()) {
        if (it->is_number()) {
            // The game only ever stores a date at most one day ahead; one
            // further ahead (the clock went back, or the file was edited)
            // waits one day from now, not for ever.
            const double latest = WallClock::nowMs() + kDayMs;
            double date = it->get<double>();
            if (date > latest) {
                logLine("stored \"loterryAvailDate\" is more than a day ahead; using one day from now");
                date = latest;
            }
            loterryAvailDate = date;
        } else {
            logLine("stored \"loterryAvailDate\" is not a time; treating it as unset");
        }
    }
}

void LocalStorage::store(const char* key, nlohmann::json value) {
    m_file->data()[key] = std::move(value);
    m_deferred = false;
    m_lastFlushOk = m_file->flush();
}

void LocalStorage::cacheDefaultLevelsPlayed(int value) {
    levelsPlayed = value;
    m_file->data()["levelsPlayed"] = value;
    m_deferred = true;
}

void LocalStorage::cacheDefaultLevelsUnlocked(int value) {
    levelsUnlocked = value;
    m_file->data()["levelsUnlocked"] = value;
    m_deferred = true;
}

void LocalStorage::writeDeferred() {
    if (!m_deferred) return;
    m_deferred = false;
    m_lastFlushOk = m_file->flush();
}

void LocalStorage::cacheSoundSwitch(bool val) {
    soundOn = val;
    store("soundOn", val);
}

void LocalStorage::cacheMusicSwitch(bool val) {
    musicOn = val;
    store("musicOn", val);
}

void LocalStorage::cacheLevelsPlayed(int value) {
    levelsPlayed = value;
    store("levelsPlayed", value);
}

void LocalStorage::cacheLevelsUnlocked(int value) {
    levelsUnlocked = value;
    store("levelsUnlocked", value);
}

void LocalStorage::cacheNumTokens(int val) {
    numTokens = val;
    store("numTokens", val);
}

void LocalStorage::cacheNumSpins(int val) {
    numSpins = val;
    store("numSpins", val);
}

void LocalStorage::turnOffPinchHint() {
    pinchHintSeen = true;
    store("pinchHintSeen", true);
}

void LocalStorage::turnOffCoinsHint() {
    coinsHintSeen = true;
    store("coinsHintSeen", true);
}

void LocalStorage::recordLoterryTime() {
    loterryTime = WallClock::nowMs();
    store("loterryTime", numberJson(loterryTime));
}

void LocalStorage::recordLoterryAvailableDate() {
    loterryAvailDate = WallClock::nowMs() + kDayMs;
    store("loterryAvailDate", numberJson(*loterryAvailDate));
}

void LocalStorage::makeLoterryAvailable() {
    loterryAvailDate = WallClock::nowMs();
    store("loterryAvailDate", numberJson(*loterryAvailDate));
}

bool LocalStorage::isHighscore(int a_level, int a_score) {
    const std::string key = "level" + std::to_string(a_level);
    oldBestScore = 0;
    const nlohmann::json& data = m_file->data();
    if (auto it = data.find(key); it != data.end() && !it->is_null()) {
        if (it->is_number()) {
            oldBestScore = storedScore(it->get<double>());
        } else {
            logLine("stored \"" + key + "\" is not a number; treating the best score as 0");
        }
    }
    if (a_score > oldBestScore) {
        store(key.c_str(), a_score);
        return true;
    }
    return false;
}

void LocalStorage::resetSavedData() {
    m_file->data() = nlohmann::json::object();
    soundOn = true;
    musicOn = true;
    pinchHintSeen = false;
    coinsHintSeen = false;
    levelsPlayed = -1;
    levelsUnlocked = -1;
    numTokens = -1;
    loterryTime = -1;
    loterryAvailDate.reset();
    numSpins = 3;
    m_deferred = false;
    m_lastFlushOk = m_file->flush();
}

}  // namespace ho
