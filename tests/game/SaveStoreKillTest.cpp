// The save store under a writer that dies at any moment. A child process
// rewrites the store in a loop, every write changing many keys at once, and
// is killed with SIGKILL after a random delay, hundreds of times over the
// same folder. After every kill the store must load with exactly the state
// of one whole write (the last one acknowledged, or the one in flight), never
// a mix of two, never nothing, and never as a file it has to set aside; and
// whatever the dead writer left behind must not stop the next writer.

#include "hidden_objects/Root.hpp"
#include "hidden_objects/utils/LocalStorage.hpp"
#include "runtime/Log.hpp"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace ho {
namespace {

namespace fs = std::filesystem;

constexpr int kLevels = 40;

std::string levelKey(int level) { return "level" + std::to_string(level); }

// The whole store as the writer leaves it after its write number `g`: every
// key depends on `g`, so two writes mixed show as keys that disagree.
void fillGeneration(nlohmann::json& data, int g) {
    data["generation"] = g;
    data["numTokens"] = g;
    data["levelsPlayed"] = g;
    data["levelsUnlocked"] = g % 26 + 1;
    data["soundOn"] = g % 2 == 0;
    data["musicOn"] = g % 3 == 0;
    for (int level = 0; level < kLevels; ++level) data[levelKey(level)] = g * 100 + level;
    // Some bulk, so that a write takes long enough to be cut in the middle.
    data["history"] = std::string(static_cast<std::size_t>(2000 + g % 500), static_cast<char>('a' + g % 26));
}

// The writer: carries on from what is in the store and reports every write
// that has returned on `ackFd`. It never returns; the parent kills it.
[[noreturn]] void runWriter(const fs::path& dir, int ackFd) {
    try {
        rt::setLogSink([](const std::string&) {});
        SharedObjectFile file(dir, Root::GAME_ID);
        int g = file.data().value("generation", 0);
        for (int i = 0; i < 1000000; ++i) {
            fillGeneration(file.data(), ++g);
            if (!file.flush()) ::_exit(3);
            if (::write(ackFd, &g, sizeof g) != static_cast<ssize_t>(sizeof g)) ::_exit(4);
        }
        ::_exit(0);
    } catch (...) {
        ::_exit(5);
    }
}

class SaveStoreKillTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("ho_store_kill_" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        LocalStorage::resetForTests();
    }
    void TearDown() override {
        LocalStorage::resetForTests();
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }

    fs::path storeFile() const { return m_dir / (std::string(Root::GAME_ID) + ".json"); }
    fs::path tempFile() const { return m_dir / (std::string(Root::GAME_ID) + ".json.tmp"); }
    // Any temporary file of the store (each write has its own name).
    bool temporaryLeft() const {
        const std::string prefix = std::string(Root::GAME_ID) + ".json.tmp";
        for (const auto& e : fs::directory_iterator(m_dir)) {
            if (e.path().filename().string().rfind(prefix, 0) == 0) return true;
        }
        return false;
    }

    std::vector<std::string> setAsideFiles() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(m_dir)) {
            const std::string name = e.path().filename().string();
            if (name.find(".corrupt-") != std::string::npos) out.push_back(name);
        }
        return out;
    }

    // Starts a writer, waits until it has acknowledged `writes` writes, lets
    // it go on for `extra` more (part of a write, most often), kills it and
    // answers the last write it acknowledged (`before` when none).
    int killWriter(int writes, std::chrono::microseconds extra, int before) {
        int fds[2];
        if (::pipe(fds) != 0) {
            ADD_FAILURE() << "pipe failed";
            return before;
        }
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(fds[0]);
            runWriter(m_dir, fds[1]);
        }
        ::close(fds[1]);
        if (child < 0) {
            ::close(fds[0]);
            ADD_FAILURE() << "fork failed";
            return before;
        }
        int acked = before;
        int g = 0;
        for (int seen = 0; seen < writes; ++seen) {
            pollfd p{fds[0], POLLIN, 0};
            // A writer that stops answering is killed like any other.
            if (::poll(&p, 1, 5000) <= 0 || ::read(fds[0], &g, sizeof g) != static_cast<ssize_t>(sizeof g)) break;
            acked = g;
        }
        std::this_thread::sleep_for(extra);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer ended by itself (exit " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1) << ")";
        while (::read(fds[0], &g, sizeof g) == static_cast<ssize_t>(sizeof g)) acked = g;
        ::close(fds[0]);
        return acked;
    }

    // The store's state as the game loads it, checked to be one whole write;
    // answers its generation.
    int loadedGeneration() {
        std::vector<std::string> lines;
        rt::ScopedLogSink sink([&](const std::string& line) { lines.push_back(line); });

        // The raw store, every key.
        const SharedObjectFile raw(m_dir, Root::GAME_ID);
        const nlohmann::json& data = raw.data();
        const int g = data.value("generation", 0);
        nlohmann::json expected = nlohmann::json::object();
        if (g > 0) fillGeneration(expected, g);
        EXPECT_EQ(data, expected) << "the store holds no single write's state (generation " << g << ")";

        // The fields the game reads at start-up.
        LocalStorage::resetForTests();
        LocalStorage::setStorageDirectory(m_dir);
        LocalStorage& store = LocalStorage::getInstance(Root::GAME_ID);
        if (g > 0) {
            EXPECT_EQ(store.numTokens, g);
            EXPECT_EQ(store.levelsPlayed, g);
            EXPECT_EQ(store.levelsUnlocked, g % 26 + 1);
            EXPECT_EQ(store.soundOn, g % 2 == 0);
            EXPECT_EQ(store.musicOn, g % 3 == 0);
            EXPECT_FALSE(store.isHighscore(kLevels - 1, std::numeric_limits<int>::min()));
            EXPECT_EQ(store.oldBestScore, g * 100 + kLevels - 1);
        }
        LocalStorage::resetForTests();
        EXPECT_TRUE(lines.empty()) << "loading logged: " << lines.front();
        return g;
    }

    fs::path m_dir;
};

TEST_F(SaveStoreKillTest, EveryKillLeavesOneWholeWrite) {
    std::mt19937 rng(20240613u);
    // Kills land while a writer starts (no write yet) or after a few writes,
    // at a random moment of the write then in progress: the extra delay
    // spans one write as long as writes take on this machine right now.
    std::uniform_int_distribution<int> writesFirst(0, 3);
    std::uniform_real_distribution<double> withinWrite(0.0, 1.2);
    double writeUs = 2000;  // running estimate of one write

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(12);
    int generation = 0;
    int kills = 0;
    int awaited = 0;         // writes the test waited for before killing
    int cutMidWrite = 0;     // a temporary file was left behind
    int inFlightLanded = 0;  // the write in flight had been renamed into place
    while (kills < 600 && (kills < 150 || std::chrono::steady_clock::now() < deadline)) {
        const int writes = writesFirst(rng);
        const auto extra = std::chrono::microseconds(static_cast<int>(withinWrite(rng) * writeUs));
        const auto started = std::chrono::steady_clock::now();
        const int acked = killWriter(writes, extra, generation);
        const double tookUs =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started).count();
        if (acked - generation > 0) writeUs = 0.8 * writeUs + 0.2 * (tookUs / (acked - generation + 1));
        ++kills;
        awaited += writes;
        if (temporaryLeft()) ++cutMidWrite;

        const int loaded = loadedGeneration();
        ASSERT_TRUE(loaded == acked || loaded == acked + 1)
            << "after kill " << kills << ": loaded write " << loaded << ", last acknowledged " << acked;
        ASSERT_GE(loaded, generation) << "the store went back in time";
        if (loaded == acked + 1) ++inFlightLanded;
        ASSERT_TRUE(setAsideFiles().empty()) << "a kill left a file the store had to set aside";
        generation = loaded;
        if (HasFailure()) return;
    }
    RecordProperty("kills", kills);
    RecordProperty("cut_mid_write", cutMidWrite);
    std::printf("[ kills ] %d kills, %d writes, %d cut mid-write, %d in flight landed\n", kills, generation,
                cutMidWrite, inFlightLanded);
    EXPECT_GE(kills, 150);
    EXPECT_GE(generation, awaited) << "writers were killed before the writes the test waited for";
    EXPECT_GT(cutMidWrite, 0) << "no kill landed inside a write";
}

TEST_F(SaveStoreKillTest, LeftoverTemporaryFileNeverBreaksTheNextStart) {
    // What a writer killed in the middle leaves: a half-written temporary file
    // beside an intact store.
    {
        SharedObjectFile file(m_dir, Root::GAME_ID);
        fillGeneration(file.data(), 7);
        ASSERT_TRUE(file.flush());
    }
    {
        std::ofstream partial(tempFile(), std::ios::binary | std::ios::trunc);
        partial << "{\"generation\": 8, \"numTok";
    }
    EXPECT_EQ(loadedGeneration(), 7);

    LocalStorage::setStorageDirectory(m_dir);
    LocalStorage& store = LocalStorage::getInstance(Root::GAME_ID);
    store.cacheNumTokens(99);
    EXPECT_TRUE(store.lastFlushSucceeded());
    LocalStorage::resetForTests();
    LocalStorage::setStorageDirectory(m_dir);
    EXPECT_EQ(LocalStorage::getInstance(Root::GAME_ID).numTokens, 99);
    EXPECT_FALSE(temporaryLeft()) << "the temporary file outlived a successful write";
    EXPECT_TRUE(setAsideFiles().empty());
}

}  // namespace
}  // namespace ho
