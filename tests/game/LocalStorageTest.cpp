/*
 * Checks the game's saved progress against a real folder on disk: what a first start holds, what a
 * restart brings back, and what happens when the file is corrupt, out of range, unwritable or
 * locked. The fixture makes an empty folder for each test and points the one LocalStorage instance
 * at it. Tests change the store through its own methods, then either parse the JSON file directly
 * or drop the instance and load it again. The instance, its directory and the clock are shared by
 * the whole process, so they are reset both before and after each test. Where the number of log
 * lines matters, a scoped sink collects them.
 */
#include "hidden_objects/utils/LocalStorage.hpp"
#include "runtime/Log.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace ho {
namespace {

namespace fs = std::filesystem;

class LocalStorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Static, because gtest builds a new fixture object for each test. Together with the
        // process id it gives folder names that differ within a run and between test programs
        // running at once, such as ho_store_test_4711_1 and ho_store_test_4711_2.
        static int counter = 0;
        m_dir = fs::temp_directory_path() /
                ("ho_store_test_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
        // Process ids are reused, so a folder of this name may be left from an earlier run; a save
        // file in it would spoil the first-start tests.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        // The order is drop, name the folder, then getInstance. The file is read by the first
        // getInstance call and not here, which lets a test put its own file in place after SetUp.
        LocalStorage::resetForTests();
        LocalStorage::setStorageDirectory(m_dir);
        WallClock::set({});
    }
    void TearDown() override {
        LocalStorage::resetForTests();
        // Fake clocks capture locals of their test by reference, so one left installed would read
        // variables that no longer exist.
        WallClock::set({});
        // The error_code overload does not throw, so a folder that cannot be removed does not fail
        // the test.
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }

    // A new run: the instance is dropped and the file read again.
    LocalStorage& restart() {
        // A reference taken earlier belongs to the dropped instance; callers go on with the one
        // returned here.
        LocalStorage::resetForTests();
        LocalStorage::setStorageDirectory(m_dir);
        return LocalStorage::getInstance(Root::GAME_ID);
    }

    fs::path file() const { return m_dir / "copper_moths.json"; }

    // Reads the file through its own stream, so data still held in a buffer of the store would not
    // show up. A missing, empty or half-written file makes parse throw, which fails the calling
    // test.
    nlohmann::json onDisk() const {
        std::ifstream in(file());
        std::stringstream ss;
        ss << in.rdbuf();
        return nlohmann::json::parse(ss.str());
    }

    void writeFile(const std::string& text) const {
        // Binary mode keeps the bytes as given, which the corrupt-file cases compare afterwards.
        // The stream closes on return, so the text is on disk before the store loads it.
        std::ofstream out(file(), std::ios::binary | std::ios::trunc);
        out << text;
    }

    // The store's files; the folder's lock file is left out.
    std::vector<fs::path> filesInDir() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(m_dir)) {
            if (e.path().filename() != "copper_moths.lock") out.push_back(e.path().filename());
        }
        // The iteration order of a directory is unspecified; sorting lets tests compare with a
        // fixed list.
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path m_dir;
};

TEST_F(LocalStorageTest, ConstructionOutsideGetInstanceThrows) {
    try {
        LocalStorage direct;
        // FAIL records the failure and returns from the test; it throws nothing that the catch
        // below could take for the expected exception.
        FAIL() << "constructed without getInstance";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "use getInstance");
    }
    EXPECT_TRUE(filesInDir().empty());
}

TEST_F(LocalStorageTest, FirstStartHasTheUnsetValues) {
    LocalStorage& s = LocalStorage::getInstance(Root::GAME_ID);
    EXPECT_EQ(s.gameID, "copper_moths");
    EXPECT_TRUE(s.soundOn);
    EXPECT_TRUE(s.musicOn);
    EXPECT_FALSE(s.pinchHintSeen);
    EXPECT_FALSE(s.coinsHintSeen);
    // -1 stands for a count that is not known yet, which a run can tell apart from a real 0.
    EXPECT_EQ(s.levelsPlayed, -1);
    EXPECT_EQ(s.levelsUnlocked, -1);
    EXPECT_EQ(s.numTokens, -1);
    EXPECT_EQ(s.numSpins, -1);
    EXPECT_EQ(s.loterryTime, -1);
    EXPECT_FALSE(s.loterryAvailDate.has_value());
    EXPECT_EQ(s.oldBestScore, 0);
    // Later calls answer the same store whatever name they pass.
    EXPECT_EQ(&LocalStorage::getInstance("other"), &s);
}

// One write checked twice, because the two answers can differ: after cacheLevelsPlayed(0) the same
// run sees 0, while the next run sees -1.
struct ReadBackCase {
    const char* name;
    std::function<void(LocalStorage&)> write;
    std::function<void(const LocalStorage&)> expectSameRun;
    std::function<void(const LocalStorage&)> expectNextRun;
};

class LocalStorageReadBack : public LocalStorageTest, public ::testing::WithParamInterface<ReadBackCase> {};

TEST_P(LocalStorageReadBack, ValuesReadBackAsTheRulesSay) {
    const ReadBackCase& c = GetParam();
    LocalStorage& s = LocalStorage::getInstance(Root::GAME_ID);
    c.write(s);
    // Must come before restart(), which drops the instance that s refers to.
    c.expectSameRun(s);
    c.expectNextRun(restart());
}

// The lambda at the end makes each case name part of the test name, so names have to be unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Keys, LocalStorageReadBack,
    ::testing::Values(
        ReadBackCase{"SoundOffStaysOff", [](LocalStorage& s) { s.cacheSoundSwitch(false); },
                     [](const LocalStorage& s) { EXPECT_FALSE(s.soundOn); },
                     [](const LocalStorage& s) { EXPECT_FALSE(s.soundOn); }},
        ReadBackCase{"MusicOffStaysOff", [](LocalStorage& s) { s.cacheMusicSwitch(false); },
                     [](const LocalStorage& s) { EXPECT_FALSE(s.musicOn); },
                     [](const LocalStorage& s) {
                         EXPECT_FALSE(s.musicOn);
                         EXPECT_TRUE(s.soundOn);
                     }},
        ReadBackCase{"HintsSeen",
                     [](LocalStorage& s) {
                         s.turnOffPinchHint();
                         s.turnOffCoinsHint();
                     },
                     [](const LocalStorage& s) { EXPECT_TRUE(s.pinchHintSeen && s.coinsHintSeen); },
                     [](const LocalStorage& s) { EXPECT_TRUE(s.pinchHintSeen && s.coinsHintSeen); }},
        ReadBackCase{"LevelsPlayedZeroIsUnsetNextRun", [](LocalStorage& s) { s.cacheLevelsPlayed(0); },
                     [](const LocalStorage& s) { EXPECT_EQ(s.levelsPlayed, 0); },
                     [](const LocalStorage& s) { EXPECT_EQ(s.levelsPlayed, -1); }},
        ReadBackCase{"LevelsPlayedAndUnlocked",
                     [](LocalStorage& s) {
                         s.cacheLevelsPlayed(7);
                         s.cacheLevelsUnlocked(9);
                     },
                     [](const LocalStorage& s) { EXPECT_EQ(s.levelsUnlocked, 9); },
                     [](const LocalStorage& s) {
                         EXPECT_EQ(s.levelsPlayed, 7);
                         EXPECT_EQ(s.levelsUnlocked, 9);
                     }},
        ReadBackCase{"NoTokensIsUnsetNextRun", [](LocalStorage& s) { s.cacheNumTokens(0); },
                     [](const LocalStorage& s) { EXPECT_EQ(s.numTokens, 0); },
                     [](const LocalStorage& s) { EXPECT_EQ(s.numTokens, -1); }},
        ReadBackCase{"Tokens", [](LocalStorage& s) { s.cacheNumTokens(250); },
                     [](const LocalStorage& s) { EXPECT_EQ(s.numTokens, 250); },
                     [](const LocalStorage& s) { EXPECT_EQ(s.numTokens, 250); }},
        ReadBackCase{"SpinsUsedUpAreUnsetNextRun",
                     [](LocalStorage& s) {
                         // Counts down as a player using up spins would. The last value, 0, comes
                         // back as -1 in the next run.
                         s.cacheNumSpins(2);
                         s.cacheNumSpins(1);
                         s.cacheNumSpins(0);
                     },
                     [](const LocalStorage& s) { EXPECT_EQ(s.numSpins, 0); },
                     [](const LocalStorage& s) { EXPECT_EQ(s.numSpins, -1); }},
        // A negative counter would lock every level: it is written as
        // given, and reads back as unset.
        ReadBackCase{"NegativeCountsReadBackAsUnset", [](LocalStorage& s) { s.cacheLevelsUnlocked(-5); },
                     [](const LocalStorage& s) { EXPECT_EQ(s.levelsUnlocked, -5); },
                     [](const LocalStorage& s) { EXPECT_EQ(s.levelsUnlocked, -1); }}),
    [](const ::testing::TestParamInfo<ReadBackCase>& info) { return std::string(info.param.name); });

TEST_F(LocalStorageTest, EveryWriteIsOnDiskWhenTheCallReturns) {
    LocalStorage& s = LocalStorage::getInstance(Root::GAME_ID);
    s.cacheSoundSwitch(false);
    EXPECT_EQ(onDisk().at("soundOn"), false);
    s.cacheNumTokens(42);
    EXPECT_EQ(onDisk().at("numTokens"), 42);
    // isHighscore is a write as well as a question: a new best goes to the file under "level" plus
    // the index, here level3.
    s.isHighscore(3, 1200);
    EXPECT_EQ(onDisk().at("level3"), 1200);
    EXPECT_TRUE(s.lastFlushSucceeded());
    // Only the real file remains: the temporary one was renamed over it.
    EXPECT_EQ(filesInDir(), (std::vector<fs::path>{"copper_moths.json"}));
}

// The level counts a first start derives from the configuration wait for
// the next write; any write, or writeDeferred, takes them along.
TEST_F(LocalStorageTest, DerivedLevelCountsGoWithTheNextWrite) {
    LocalStorage& s = LocalStorage::getInstance(Root::GAME_ID);
    // Creates the file, so that the check below can parse it and show the derived counts are not
    // in it yet.
    s.cacheSoundSwitch(true);
    s.cacheDefaultLevelsPlayed(4);
    s.cacheDefaultLevelsUnlocked(20);
    EXPECT_EQ(s.levelsPlayed, 4);
    EXPECT_EQ(s.levelsUnlocked, 20);
    EXPECT_TRUE(s.hasDeferredWrite());
    EXPECT_FALSE(onDisk().contains("levelsPlayed"));
    s.writeDeferred();
    EXPECT_FALSE(s.hasDeferredWrite());
    EXPECT_EQ(onDisk().at("levelsPlayed"), 4);
    EXPECT_EQ(onDisk().at("levelsUnlocked"), 20);

    LocalStorage& again = restart();
    EXPECT_EQ(again.levelsUnlocked, 20);
    // The derived count replaces the loaded 20 although it is lower, and this time an ordinary
    // write, the token count, carries it to disk instead of writeDeferred.
    again.cacheDefaultLevelsUnlocked(7);
    again.cacheNumTokens(3);
    EXPECT_FALSE(again.hasDeferredWrite());
    EXPECT_EQ(onDisk().at("levelsUnlocked"), 7);
    EXPECT_EQ(onDisk().at("numTokens"), 3);
}

TEST_F(LocalStorageTest, HighscoreComparesWithTheStoredBestPerLevel) {
    LocalStorage& s = LocalStorage::getInstance(Root::GAME_ID);

    EXPECT_FALSE(s.isHighscore(0, 0));  // no best stored and a score of 0
    EXPECT_EQ(s.oldBestScore, 0);
    EXPECT_FALSE(fs::exists(file()));  // nothing was stored

    // oldBestScore holds the best as it was before the call. Storing 500 therefore leaves it at 0,
    // and it reads 500 from the next call on.
    EXPECT_TRUE(s.isHighscore(0, 500));
    EXPECT_EQ(s.oldBestScore, 0);
    EXPECT_FALSE(s.isHighscore(0, 500));  // equal is not a new best
    EXPECT_EQ(s.oldBestScore, 500);
    EXPECT_TRUE(s.isHighscore(0, 501));
    EXPECT_EQ(s.oldBestScore, 500);

    // Another level has its own best; the first level's stays after a restart.
    EXPECT_TRUE(s.isHighscore(1, 10));
    // From here the bests come from the file: 501 for level 0 and 10 for level 1.
    LocalStorage& next = restart();
    EXPECT_FALSE(next.isHighscore(0, 501));
    EXPECT_EQ(next.oldBestScore, 501);
    EXPECT_FALSE(next.isHighscore(1, 9));
    EXPECT_EQ(next.oldBestScore, 10);
    EXPECT_EQ(onDisk().at("level0"), 501);
}

TEST_F(LocalStorageTest, LotteryTimesUseTheClockReadOnce) {
    // Milliseconds in a double. Whole numbers of this size lie far below 2^53, so the sums are
    // exact and can be compared with EXPECT_EQ.
    double now = 1'700'000'000'123.0;
    WallClock::set([&] {
        const double t = now;
        now += 5000;  // the clock moves on between reads
        return t;
    });
    LocalStorage& s = LocalStorage::getInstance(Root::GAME_ID);
    s.recordLoterryAvailableDate();
    // The first read plus 86,400,000 ms, one day. A method that read the clock twice would push
    // the later values off by 5000.
    EXPECT_EQ(*s.loterryAvailDate, 1'700'000'000'123.0 + 86'400'000.0);
    s.recordLoterryTime();
    EXPECT_EQ(s.loterryTime, 1'700'000'005'123.0);
    EXPECT_EQ(onDisk().at("loterryAvailDate").get<double>(), 1'700'086'400'123.0);

    LocalStorage& next = restart();  // reads the clock once, to check the stored date
    EXPECT_EQ(*next.loterryAvailDate, 1'700'086'400'123.0);
    EXPECT_EQ(next.loterryTime, 1'700'000'005'123.0);
    next.makeLoterryAvailable();
    // The fourth read. The first two gave ...000'123 and ...005'123, and the restart used up
    // ...010'123; a second read while loading would make this ...020'123.
    EXPECT_EQ(*next.loterryAvailDate, 1'700'000'015'123.0);
}

TEST_F(LocalStorageTest, ResetForgetsEverythingAndSaves) {
    LocalStorage& s = LocalStorage::getInstance(Root::GAME_ID);
    s.cacheSoundSwitch(false);
    s.cacheNumSpins(1);
    s.recordLoterryAvailableDate();
    s.isHighscore(4, 99);
    s.resetSavedData();
    EXPECT_TRUE(s.soundOn);
    // Within the run a reset grants 3 spins, but that 3 is not in the file, so the restart at the
    // end finds the count unset again.
    EXPECT_EQ(s.numSpins, 3);
    EXPECT_FALSE(s.loterryAvailDate.has_value());
    EXPECT_EQ(onDisk(), nlohmann::json::object());
    EXPECT_FALSE(s.isHighscore(4, 0));
    // This is the line that shows the best is gone: a score of 0 would be refused with 99 still
    // stored too, but oldBestScore would then be 99.
    EXPECT_EQ(s.oldBestScore, 0);
    EXPECT_EQ(restart().numSpins, -1);
}

// The cases are C strings, so a sample containing a zero byte would be cut there.
class LocalStorageCorrupt : public LocalStorageTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LocalStorageCorrupt, FileIsKeptAsideAndDefaultsLoaded) {
    const std::string bad = GetParam();
    writeFile(bad);
    // Declared before the sink that writes to it, so that it is destroyed after it.
    std::vector<std::string> lines;
    rt::ScopedLogSink sink([&](const std::string& line) { lines.push_back(line); });

    LocalStorage& s = LocalStorage::getInstance(Root::GAME_ID);
    EXPECT_TRUE(s.soundOn);
    EXPECT_EQ(s.numTokens, -1);
    // Fatal, because the next line indexes the first entry.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("[LocalStorage]"), std::string::npos);

    // The bad file moved, byte for byte; nothing was written over it.
    std::vector<fs::path> files = filesInDir();
    ASSERT_EQ(files.size(), 1u);
    // rfind with position 0 looks for a match at the very start, so this tests the prefix and
    // leaves the rest of the name open.
    EXPECT_EQ(files[0].string().rfind("copper_moths.json.corrupt-", 0), 0u) << files[0];
    std::ifstream kept(m_dir / files[0], std::ios::binary);
    std::stringstream ss;
    ss << kept.rdbuf();
    EXPECT_EQ(ss.str(), bad);

    // Playing on writes a fresh store beside it.
    s.cacheNumTokens(10);
    EXPECT_EQ(onDisk().at("numTokens"), 10);
    EXPECT_EQ(filesInDir().size(), 2u);
    EXPECT_EQ(lines.size(), 1u);
    // The fresh store is the one loaded; the file kept aside plays no part in it.
    EXPECT_EQ(restart().numTokens, 10);
}

// Covers a cut-off object, an empty file and bytes that are not JSON, but also valid JSON whose
// root is an array, a string or null: the root has to be an object.
INSTANTIATE_TEST_SUITE_P(Contents, LocalStorageCorrupt,
                         ::testing::Values("{\"soundOn\": false, \"numTokens\": 5", "[1, 2, 3]", "", "\"text\"",
                                           "\x89PNG\r\n\x1a\n", "null"));

TEST_F(LocalStorageTest, ValueOfTheWrongKindReadsAsTheDefault) {
    writeFile(R"({"soundOn": "no", "musicOn": false, "levelsPlayed": "7", "numTokens": 12.9,
                 "numSpins": true, "loterryAvailDate": "tomorrow", "level2": "lots", "coinsHintSeen": null})");
    std::vector<std::string> lines;
    rt::ScopedLogSink sink([&](const std::string& line) { lines.push_back(line); });
    LocalStorage& s = LocalStorage::getInstance(Root::GAME_ID);
    EXPECT_TRUE(s.soundOn);
    EXPECT_FALSE(s.musicOn);  // the good values still count
    EXPECT_EQ(s.levelsPlayed, -1);
    EXPECT_EQ(s.numTokens, 12);  // an int field cuts a fraction toward zero
    EXPECT_EQ(s.numSpins, -1);
    EXPECT_FALSE(s.loterryAvailDate.has_value());
    EXPECT_FALSE(s.coinsHintSeen);
    // Counted before isHighscore looks at level2, so these are the lines from loading alone.
    EXPECT_EQ(lines.size(), 4u);
    // Text stored as a best counts as no best, so a score of 1 beats it.
    EXPECT_TRUE(s.isHighscore(2, 1));
    EXPECT_EQ(s.oldBestScore, 0);
}

TEST_F(LocalStorageTest, DeeplyNestedJunkIsDroppedSoSavesStaySmall) {
    // Written back indented, 2000 levels of nesting would make every save
    // hundreds of megabytes.
    writeFile("{\"numTokens\": 30, \"junk\": " + std::string(2000, '[') + std::string(2000, ']') + "}");
    LocalStorage& s = LocalStorage::getInstance(Root::GAME_ID);
    EXPECT_EQ(s.numTokens, 30);
    s.cacheNumTokens(31);
    // Kept and indented, the nesting would pass this limit even at one space per level: roughly
    // 4000 lines averaging 1000 spaces make about four million bytes.
    EXPECT_LT(std::filesystem::file_size(file()), 20000u);
    LocalStorage::resetForTests();
    LocalStorage::setStorageDirectory(file().parent_path());
    EXPECT_EQ(LocalStorage::getInstance(Root::GAME_ID).numTokens, 31);
}

TEST_F(LocalStorageTest, FailedWriteLeavesTheOldFileWhole) {
    LocalStorage& s = LocalStorage::getInstance(Root::GAME_ID);
    s.cacheNumTokens(100);
    const nlohmann::json before = onDisk();

    // A file where the save folder should be makes the write fail, for root
    // too; the folder itself waits beside it.
    const fs::path away = m_dir.string() + ".away";
    // The new name is a sibling in the same parent folder, so the rename stays within one
    // filesystem.
    fs::rename(m_dir, away);
    { std::ofstream blocker(m_dir); }
    std::vector<std::string> lines;
    rt::ScopedLogSink sink([&](const std::string& line) { lines.push_back(line); });
    s.cacheNumTokens(200);
    s.cacheNumTokens(300);
    EXPECT_FALSE(s.lastFlushSucceeded());
    EXPECT_EQ(s.numTokens, 300);   // the run goes on with the new value
    EXPECT_EQ(lines.size(), 1u);   // one line for the run of failures

    // The blocking file has to go first, since a directory cannot be renamed onto a regular file.
    fs::remove(m_dir);
    fs::rename(away, m_dir);
    EXPECT_EQ(onDisk(), before);   // the file is the last good one
    // A save writes the whole state and not just the changed value: this one changes the music
    // switch, yet it also brings the 300 that could not be saved before.
    s.cacheMusicSwitch(false);
    EXPECT_TRUE(s.lastFlushSucceeded());
    EXPECT_EQ(onDisk().at("numTokens"), 300);
    EXPECT_EQ(onDisk().at("musicOn"), false);
}

TEST_F(LocalStorageTest, ReadOnlyFolderKeepsTheOldFile) {
    // Two ways a save fails: a folder without write permission (which root
    // ignores), and a write cut short (a full disk; a file size limit stands
    // in for it and binds root too). Either way the old file stays whole and
    // no temporary file is left behind.
    struct Case {
        const char* name;
        std::function<void()> breakIt;
        std::function<void()> mendIt;
    };
    // Keeps the limits in force at the start, so that mendIt can put them back.
    struct rlimit saved {};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    void (*savedSignal)(int) = SIG_DFL;
    const Case cases[] = {
        {"read-only folder", [&] { fs::permissions(m_dir, fs::perms::owner_read | fs::perms::owner_exec); },
         [&] { fs::permissions(m_dir, fs::perms::owner_all); }},
        {"write cut short",
         [&] {
             savedSignal = std::signal(SIGXFSZ, SIG_IGN);  // a failed write, not a killed process
             struct rlimit tiny = saved;
             // Lowers the soft limit alone. The hard limit stays, so an ordinary user may raise
             // the soft one again afterwards.
             tiny.rlim_cur = 8;
             ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
         },
         [&] {
             ::setrlimit(RLIMIT_FSIZE, &saved);
             std::signal(SIGXFSZ, savedSignal);
         }},
    };
    LocalStorage& s = LocalStorage::getInstance(Root::GAME_ID);
    int tokens = 100;
    for (const Case& c : cases) {
        const bool root = ::geteuid() == 0;
        if (root && std::string(c.name) == "read-only folder") continue;  // root writes there anyway
        // Puts a known good value on disk before the fault. The first case run saves 100 and then
        // fails on 101; the next one uses 200 and 201.
        s.cacheNumTokens(tokens);
        ASSERT_TRUE(s.lastFlushSucceeded()) << c.name;
        c.breakIt();
        s.cacheNumTokens(tokens + 1);
        const bool ok = s.lastFlushSucceeded();
        // Mended before anything is asserted. The size limit holds for the whole process, so a
        // failure message going to a redirected output file could be cut short too, and a
        // read-only folder would hinder TearDown.
        c.mendIt();
        EXPECT_FALSE(ok) << c.name;
        EXPECT_EQ(onDisk().at("numTokens"), tokens) << c.name;
        EXPECT_EQ(filesInDir(), (std::vector<fs::path>{"copper_moths.json"})) << c.name;
        tokens += 100;
    }
    // Mended, the next save goes through.
    s.cacheNumTokens(7);
    EXPECT_TRUE(s.lastFlushSucceeded());
    EXPECT_EQ(onDisk().at("numTokens"), 7);
}

TEST_F(LocalStorageTest, MissingFolderIsCreated) {
    LocalStorage::resetForTests();
    // Two levels are missing, so creating the last one alone would not be enough.
    LocalStorage::setStorageDirectory(m_dir / "deeper" / "still");
    LocalStorage& s = LocalStorage::getInstance(Root::GAME_ID);
    s.cacheSoundSwitch(false);
    EXPECT_TRUE(fs::exists(m_dir / "deeper" / "still" / "copper_moths.json"));
}

// Stored values no run of the game writes are held to what it can write,
// so nothing built from them overflows.
struct StoredCase {
    // The complete content of the save file, with one value out of range, which is why the test
    // expects one log line.
    const char* json;
    std::function<void(const LocalStorage&)> expect;
};

class LocalStorageOutOfRange : public LocalStorageTest, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(LocalStorageOutOfRange, IsClampedWhenRead) {
    // A fixed clock makes the latest accepted lottery date exact: this moment plus one day.
    WallClock::set([] { return 1'700'000'000'000.0; });
    writeFile(GetParam().json);
    std::vector<std::string> lines;
    rt::ScopedLogSink sink([&](const std::string& line) { lines.push_back(line); });
    LocalStorage& s = LocalStorage::getInstance(Root::GAME_ID);
    GetParam().expect(s);
    EXPECT_EQ(lines.size(), 1u);
}

// Too large a value is held at a ceiling of 100000 levels, 1000000000 tokens or 3 spins. A
// negative count becomes -1, unset, however far below zero it is. 1e300 fits no int, so it has to
// be compared as a double before it is converted.
INSTANTIATE_TEST_SUITE_P(
    Values, LocalStorageOutOfRange,
    ::testing::Values(
        StoredCase{R"({"levelsPlayed": 2147483647})", [](const LocalStorage& s) { EXPECT_EQ(s.levelsPlayed, 100000); }},
        StoredCase{R"({"levelsUnlocked": 1e300})", [](const LocalStorage& s) { EXPECT_EQ(s.levelsUnlocked, 100000); }},
        StoredCase{R"({"levelsPlayed": -7})", [](const LocalStorage& s) { EXPECT_EQ(s.levelsPlayed, -1); }},
        StoredCase{R"({"levelsUnlocked": -2147483648})",
                   [](const LocalStorage& s) { EXPECT_EQ(s.levelsUnlocked, -1); }},
        StoredCase{R"({"numTokens": 2147483647})", [](const LocalStorage& s) { EXPECT_EQ(s.numTokens, 1000000000); }},
        StoredCase{R"({"numTokens": -40})", [](const LocalStorage& s) { EXPECT_EQ(s.numTokens, -1); }},
        StoredCase{R"({"numSpins": 2147483647})", [](const LocalStorage& s) { EXPECT_EQ(s.numSpins, 3); }},
        StoredCase{R"({"loterryAvailDate": 1e308})",
                   [](const LocalStorage& s) { EXPECT_EQ(*s.loterryAvailDate, 1'700'000'000'000.0 + 86'400'000.0); }}));

TEST_F(LocalStorageTest, HugeStoredBestScoreHoldsAtTheIntLimit) {
    writeFile(R"({"level0": 1e300, "level1": -1e300, "level2": 4294967396})");
    LocalStorage& s = LocalStorage::getInstance(Root::GAME_ID);
    EXPECT_FALSE(s.isHighscore(0, 2147483647));
    EXPECT_EQ(s.oldBestScore, 2147483647);
    EXPECT_TRUE(s.isHighscore(1, 0));
    // Spelled as a subtraction because 2147483648 does not fit an int, so the literal with a minus
    // sign would have a wider type.
    EXPECT_EQ(s.oldBestScore, -2147483647 - 1);
    // The stored number is 2^32 + 100. Keeping just its low 32 bits would give a best of 100,
    // which 1000 would beat; it is held at 2147483647 instead.
    EXPECT_FALSE(s.isHighscore(2, 1000));  // not wrapped to 100
    EXPECT_EQ(s.oldBestScore, 2147483647);
}

TEST_F(LocalStorageTest, SecondInstanceOnTheFolderRunsWithoutWriting) {
    {
        // The inner block ends the life of this reference before the instance is dropped.
        LocalStorage& first = LocalStorage::getInstance(Root::GAME_ID);
        first.cacheNumTokens(40);
        ASSERT_TRUE(first.isHighscore(0, 900));
    }
    // Raw bytes and not parsed JSON, so that a rewrite with equal values in another layout would
    // be noticed as well.
    const std::string before = [&] {
        std::ifstream in(file(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }();
    // Dropping the instance releases its lock on the folder, without which the attempt below could
    // not succeed.
    LocalStorage::resetForTests();

    // Another process holds the folder: the lock is its own open of the file.
    rt::FolderLock::Attempt other = rt::FolderLock::tryAcquire(m_dir, "copper_moths.lock");
    ASSERT_TRUE(other.lock) << other.why;

    std::vector<std::string> lines;
    rt::ScopedLogSink sink([&](const std::string& line) { lines.push_back(line); });
    LocalStorage::setStorageDirectory(m_dir);
    LocalStorage& second = LocalStorage::getInstance(Root::GAME_ID);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("another instance"), std::string::npos) << lines[0];
    EXPECT_FALSE(second.writesToDisk());
    EXPECT_FALSE(LocalStorage::mayWriteStorage());

    // It reads the progress and plays on in memory, never touching the file.
    EXPECT_EQ(second.numTokens, 40);
    second.cacheNumTokens(1);
    second.cacheLevelsPlayed(3);
    EXPECT_TRUE(second.isHighscore(0, 5000));
    // With the lock held a reset writes an empty object to the file; here it changes memory alone,
    // as the 3 spins below show.
    second.resetSavedData();
    EXPECT_EQ(second.numSpins, 3);
    // The one line came at the start; the writes skipped since then add none.
    EXPECT_EQ(lines.size(), 1u);
    std::ifstream in(file(), std::ios::binary);
    std::stringstream now;
    now << in.rdbuf();
    EXPECT_EQ(now.str(), before);

    // Once the other process is gone the folder is this game's again.
    other.lock.reset();
    EXPECT_TRUE(restart().writesToDisk());
}

TEST_F(LocalStorageTest, FolderThatCannotBeLockedStillSaves) {
    // A lock file that is not a file stands for a folder without locks.
    fs::create_directory(m_dir / "copper_moths.lock");
    std::vector<std::string> lines;
    rt::ScopedLogSink sink([&](const std::string& line) { lines.push_back(line); });
    LocalStorage& s = LocalStorage::getInstance(Root::GAME_ID);
    EXPECT_EQ(lines.size(), 1u);
    // A lock that another holder has turns saving off; a lock that cannot be made at all gives one
    // warning and leaves saving on.
    EXPECT_TRUE(s.writesToDisk());
    s.cacheNumTokens(12);
    EXPECT_EQ(onDisk().at("numTokens"), 12);
}

}  // namespace
}  // namespace ho
