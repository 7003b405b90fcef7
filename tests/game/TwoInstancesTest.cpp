// Two games on one save folder. The first one holds the folder while it
// runs; a second standalone game refuses to start, a second hosted one plays
// without writing, and the first one's progress stays whole either way.

#include "GameHarness.hpp"

#include "hidden_objects/screens/Pages.hpp"
#include "runtime/Log.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using ho::LocalStorage;
using ho::Root;
namespace fs = std::filesystem;

namespace {

// Reads the raw bytes, so that two states of the save file can be compared exactly. A file that
// cannot be opened gives an empty string.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct ProcessResult {
    // Stays -1 when the pipe or the fork fails, or when the child is ended by a signal instead of
    // exiting.
    int exitCode = -1;
    std::string err;
};

// Runs the standalone game headless for a few frames on `saveDir`.
ProcessResult runStandaloneGame(const fs::path& saveDir) {
    ProcessResult result;
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return result;
    const pid_t child = ::fork();
    // The child must not return into the test runner: either execl replaces it with the game, or
    // _exit ends it with 127 without running the exit handlers copied from the parent.
    if (child == 0) {
        ::dup2(pipeFds[1], STDERR_FILENO);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::execl(CM_GAME_EXECUTABLE, CM_GAME_EXECUTABLE, "--headless", "--frames", "600", "--save-dir",
                saveDir.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    // Reading ends once no write end of the pipe is open, which is why the parent closes its own
    // copy first. It also has to come before waitpid, since a child that filled the pipe would
    // block while the parent waited for it.
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) result.err.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    // The test for a positive pid matters: after a failed fork the value is -1, and waitpid would
    // take that as any child.
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    return result;
}

bool onMainMenu() { return Root::inst && Root::inst->ScreenClass == ho::PageId::MAIN_MENU; }

}  // namespace

TEST(TwoInstances, SecondStandaloneGameRefusesAndTheFirstKeepsItsProgress) {
    const fs::path saveDir = test::freshTempDir("two-instances");
    {
        // Lives in an inner block so that the folder is released before the last run of the
        // executable.
        test::GameHarness first(480, 800, saveDir);
        first.startStandalone();
        ASSERT_TRUE(first.runUntil(onMainMenu));
        LocalStorage& store = *Root::inst->storage;
        store.cacheNumTokens(77);
        // The call records the score as well as judging it: 1234 is read back from "level0" at the
        // end.
        ASSERT_TRUE(store.isHighscore(0, 1234));
        store.cacheLevelsPlayed(5);
        const std::string before = readFile(saveDir / "copper_moths.json");

        const ProcessResult second = runStandaloneGame(saveDir);
        EXPECT_NE(second.exitCode, 0);
        // 127 is what the child returns when execl fails, and without this check a missing
        // executable would look like a refusal.
        EXPECT_NE(second.exitCode, 127) << "the game executable did not start";
        EXPECT_NE(second.err.find("already running"), std::string::npos) << second.err;
        // One newline in the whole error output means the refusal is a single line.
        EXPECT_EQ(std::count(second.err.begin(), second.err.end(), '\n'), 1) << second.err;
        EXPECT_EQ(readFile(saveDir / "copper_moths.json"), before);

        // The first game plays on and saves as before.
        store.cacheNumTokens(78);
        EXPECT_TRUE(store.lastFlushSucceeded());
    }
    const nlohmann::json saved = nlohmann::json::parse(readFile(saveDir / "copper_moths.json"));
    EXPECT_EQ(saved.at("numTokens"), 78);
    EXPECT_EQ(saved.at("level0"), 1234);
    EXPECT_EQ(saved.at("levelsPlayed"), 5);

    // With the first game gone, a standalone game starts on the folder.
    const ProcessResult later = runStandaloneGame(saveDir);
    EXPECT_EQ(later.exitCode, 0) << later.err;
    fs::remove_all(saveDir);
}

TEST(TwoInstances, SecondHostedGameRunsWithoutWritingTheStore) {
    const fs::path saveDir = test::freshTempDir("two-hosted");
    {
        // This game leaves 31 tokens and a score of 400 for level 2 in the file, then ends and
        // gives up the folder.
        test::GameHarness first(480, 800, saveDir);
        first.startStandalone();
        ASSERT_TRUE(first.runUntil(onMainMenu));
        Root::inst->storage->cacheNumTokens(31);
        ASSERT_TRUE(Root::inst->storage->isHighscore(2, 400));
    }
    const std::string before = readFile(saveDir / "copper_moths.json");

    // The first game, now in another process, holds the folder.
    rt::FolderLock::Attempt other = rt::FolderLock::tryAcquire(saveDir, "copper_moths.lock");
    // `other` keeps the lock until the test ends, so the second game finds the folder taken from
    // its start to its last frame.
    ASSERT_TRUE(other.lock) << other.why;

    std::vector<std::string> lines;
    // Installed before the second game starts so that a message logged during startup is caught
    // too. Lines from other parts of the program are left out of the count.
    rt::ScopedLogSink sink([&](const std::string& line) {
        if (line.find("[LocalStorage]") != std::string::npos) lines.push_back(line);
    });
    test::GameHarness second(480, 800, saveDir);
    second.startStandalone();
    ASSERT_TRUE(second.runUntil(onMainMenu));
    EXPECT_EQ(Root::numTokens(), 31);  // it reads the progress
    Root::inst->storage->cacheNumTokens(2);
    Root::inst->storage->cacheMusicSwitch(false);
    // 9000 beats the stored 400, so the game still sees a new highscore although nothing reaches
    // the file.
    EXPECT_TRUE(Root::inst->storage->isHighscore(2, 9000));
    second.frames(30);
    // Three changes and 30 frames may produce one line between them: the notice is not repeated
    // for each change that goes unwritten.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("another instance"), std::string::npos) << lines[0];
    EXPECT_EQ(readFile(saveDir / "copper_moths.json"), before);
    fs::remove_all(saveDir);
}
