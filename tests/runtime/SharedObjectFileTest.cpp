/*
 * Runs a JSON store, kept as one file in a folder, and the lock file for such a folder against a
 * real temporary directory. The fixture gives each test its own empty save folder; the test plants
 * files, links or pipes there, opens a store and checks what was loaded, logged and left on disk.
 * Stores are often closed by an inner scope, so that the next one has to get its data from the
 * file. Log lines are caught by a sink that must be in place before the call whose lines are
 * counted.
 */
#include "runtime/SharedObjectFile.hpp"

#include "runtime/Log.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace rt {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as given, so files can be compared exactly. The stream closes on
// return, so the whole text is in the file before a store opens it.
void write(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

class SharedObjectFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps parallel test runs apart and the counter keeps the tests of one
        // process apart: the third fixture of process 812 works in rt_sof_812_3.
        static int counter = 0;
        m_root = fs::temp_directory_path() /
                 ("rt_sof_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
        // Process ids are reused, so a killed run may have left a folder of this name behind.
        fs::remove_all(m_root);
        // The save folder lies one level below the root, so files placed in the root are out of
        // its reach and do not show up in namesInDir().
        m_dir = m_root / "save";
        fs::create_directories(m_dir);
    }
    void TearDown() override {
        // With an error_code a failed removal does not throw out of the teardown.
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }

    fs::path file() const { return m_dir / "store.json"; }

    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    // Directory iteration has no fixed order, so the names are sorted before tests compare them
    // with a list. Links and folders are listed too, by their own names.
    std::vector<std::string> namesInDir() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(m_dir)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path m_root;
    fs::path m_dir;
};

TEST_F(SharedObjectFileTest, SavesAnyObjectAtomically) {
    {
        SharedObjectFile store(m_dir, "uniqueIDs");
        EXPECT_TRUE(store.data().empty());
        store.data()["ids"] = {1, 2, 3};
        EXPECT_TRUE(store.flush());
    }
    SharedObjectFile again(m_dir, "uniqueIDs");
    EXPECT_EQ(again.data().at("ids"), nlohmann::json({1, 2, 3}));
    EXPECT_EQ(again.filePath(), m_dir / "uniqueIDs.json");
    EXPECT_FALSE(again.setAsidePath().has_value());
    EXPECT_EQ(namesInDir(), (std::vector<std::string>{"uniqueIDs.json"}));
}

TEST_F(SharedObjectFileTest, AStringThatIsNotUtf8IsSavedNotThrown) {
    {
        SharedObjectFile store(m_dir, "store");
        // The bytes FF and FE never occur in UTF-8, and nlohmann::json throws on them by default
        // when it dumps a string, so flush() has to replace them.
        store.data()["name"] = std::string("ok\xff\xfe");
        store.data()["n"] = 2;
        EXPECT_TRUE(store.flush());
    }
    SharedObjectFile again(m_dir, "store");
    EXPECT_EQ(again.data().at("n"), 2);
    EXPECT_EQ(again.data().at("name"), "ok\xEF\xBF\xBD\xEF\xBF\xBD");  // each bad byte as U+FFFD
}

// Whatever stands at the store's name that is not a regular file of a sane
// size is set aside like a corrupt file, quickly: never read through, never
// waited on, never loaded whole into memory.
struct Planted {
    // Also becomes the end of the test's name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    // Puts the odd entry at `file`; `outside` is an ordinary file beyond the save folder that a
    // link can point at.
    std::function<void(const fs::path& file, const fs::path& outside)> plant;
};

// GoogleTest finds this by argument lookup and prints the name instead of the raw bytes of the
// struct.
void PrintTo(const Planted& planted, std::ostream* os) { *os << planted.name; }

class SharedObjectFileNotAFile : public SharedObjectFileTest, public ::testing::WithParamInterface<Planted> {};

TEST_P(SharedObjectFileNotAFile, IsSetAsideAndTheStoreStartsEmpty) {
    const fs::path outside = m_root / "outside.json";
    write(outside, R"({"numTokens": 5})");
    // The constructor does the loading, so the entry has to be in place before the store is made.
    GetParam().plant(file(), outside);

    std::vector<std::string> lines;
    ScopedLogSink sink([&](const std::string& line) { lines.push_back(line); });
    // Opening a pipe for reading waits for a writer, and /dev/zero has no end, so a constructor
    // that did either would hang here and not even reach the time check.
    const auto started = std::chrono::steady_clock::now();
    SharedObjectFile store(m_dir, "store", "[Test]");
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));

    EXPECT_TRUE(store.data().empty());
    ASSERT_EQ(lines.size(), 1u);
    // rfind with position 0 can only match at the very start, which makes this a prefix test.
    EXPECT_EQ(lines[0].rfind("[Test] store file", 0), 0u) << lines[0];
    ASSERT_TRUE(store.setAsidePath().has_value());
    // symlink_status looks at the name itself. Plain exists() follows links and would call a
    // dangling link gone while it still stood there.
    EXPECT_FALSE(fs::exists(fs::symlink_status(file())));

    // Saving writes a fresh regular file and leaves whatever was outside alone.
    store.data()["numTokens"] = 9;
    ASSERT_TRUE(store.flush());
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file())));
    EXPECT_EQ(nlohmann::json::parse(read(file())).at("numTokens"), 9);
    // For the link to a file this shows that the save did not write through the link.
    EXPECT_EQ(read(outside), R"({"numTokens": 5})");
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SharedObjectFileNotAFile,
    ::testing::Values(
        Planted{"SymlinkToDevZero", [](const fs::path& f, const fs::path&) { fs::create_symlink("/dev/zero", f); }},
        Planted{"SymlinkToAFile", [](const fs::path& f, const fs::path& outside) { fs::create_symlink(outside, f); }},
        Planted{"DanglingSymlink", [](const fs::path& f, const fs::path&) { fs::create_symlink("/nonexistent/x", f); }},
        Planted{"Fifo", [](const fs::path& f, const fs::path&) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); }},
        Planted{"Folder", [](const fs::path& f, const fs::path&) { fs::create_directory(f); }},
        Planted{"JustOverTheCap",
                [](const fs::path& f, const fs::path&) {
                    // Valid JSON, one byte too long.
                    const std::size_t pad = SharedObjectFile::kMaxFileBytes + 1 - std::string(R"({"a":""})").size();
                    // The wrapper {"a":""} takes 8 bytes, so pad is the cap minus 7 and the whole
                    // file is the cap plus 1.
                    write(f, R"({"a":")" + std::string(pad, 'x') + R"("})");
                }},
        Planted{"HundredMegabytes",
                [](const fs::path& f, const fs::path&) {
                    // Written in 1 MiB pieces, so the test does not hold the whole text in memory
                    // either.
                    std::ofstream out(f, std::ios::binary);
                    out << R"({"a":")";
                    const std::string chunk(1 << 20, 'x');
                    for (int i = 0; i < 100; ++i) out << chunk;
                    out << R"("})";
                }}),
    [](const ::testing::TestParamInfo<Planted>& info) { return std::string(info.param.name); });

TEST_F(SharedObjectFileTest, AFileAtTheCapStillLoads) {
    // Here pad is the cap minus the 8 bytes of the wrapper, so the file is exactly as long as the
    // cap, which is still allowed.
    const std::size_t pad = SharedObjectFile::kMaxFileBytes - std::string(R"({"a":""})").size();
    write(file(), R"({"a":")" + std::string(pad, 'x') + R"("})");
    SharedObjectFile store(m_dir, "store");
    EXPECT_FALSE(store.setAsidePath().has_value());
    EXPECT_EQ(store.data().at("a").get<std::string>().size(), pad);
}

TEST_F(SharedObjectFileTest, AStoreOverTheCapIsNotWritten) {
    SharedObjectFile store(m_dir, "store");
    store.data()["numTokens"] = 3;
    ASSERT_TRUE(store.flush());
    // This value alone is as long as the cap; its key, quotes and braces push the text over it.
    store.data()["junk"] = std::string(SharedObjectFile::kMaxFileBytes, 'x');
    std::vector<std::string> lines;
    ScopedLogSink sink([&](const std::string& line) { lines.push_back(line); });
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(lines.size(), 1u);
    // A refused save leaves the last good file in place, without the junk entry.
    EXPECT_EQ(nlohmann::json::parse(read(file())), nlohmann::json({{"numTokens", 3}}));
}

TEST_F(SharedObjectFileTest, LinksPlantedAtTemporaryNamesDoNotRedirectTheWrite) {
    const fs::path outside = m_root / "victim";
    write(outside, "precious");
    // The name a save used to go through, and a few more of that family.
    for (const char* name : {"store.json.tmp", "store.json.tmp-1", "store.json.tmp-0"}) {
        // The links have to be there before the store opens, because opening is when leftovers are
        // cleared.
        fs::create_symlink(outside, m_dir / name);
    }
    {
        SharedObjectFile store(m_dir, "store");
        for (int i = 0; i < 20; ++i) {
            store.data()["n"] = i;
            ASSERT_TRUE(store.flush());
        }
    }
    EXPECT_EQ(read(outside), "precious");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file())));
    EXPECT_EQ(nlohmann::json::parse(read(file())).at("n"), 19);
    // The links were leftovers of the store's own names: opening a writable
    // store clears them away (the links, not what they point at).
    EXPECT_EQ(namesInDir(), (std::vector<std::string>{"store.json"}));
}

TEST_F(SharedObjectFileTest, LeftoverTemporariesGoWhenAWritableStoreOpens) {
    write(m_dir / "store.json.tmp", "{\"half");
    write(m_dir / "store.json.tmp-123-4-5", "{\"half");
    write(m_dir / "other.json.tmp-1", "not ours");
    // A folder stays even though its name matches; files and links are what gets cleared.
    fs::create_directory(m_dir / "store.json.tmp-dir");
    {
        // The inner scope closes this store before a writable one opens the same folder.
        SharedObjectFile readOnly(m_dir, "store", "[Test]", SharedObjectFile::Mode::ReadOnly);
        EXPECT_EQ(namesInDir().size(), 4u);
    }
    SharedObjectFile store(m_dir, "store");
    EXPECT_EQ(namesInDir(), (std::vector<std::string>{"other.json.tmp-1", "store.json.tmp-dir"}));
}

TEST_F(SharedObjectFileTest, ReadOnlyStoreNeverChangesTheFolder) {
    write(file(), R"({"numTokens": 4})");
    {
        SharedObjectFile store(m_dir, "store", "[Test]", SharedObjectFile::Mode::ReadOnly);
        EXPECT_EQ(store.data().at("numTokens"), 4);
        EXPECT_FALSE(store.writable());
        // The data in memory can still be changed; it is flush() that refuses.
        store.data()["numTokens"] = 5;
        EXPECT_FALSE(store.flush());
    }
    EXPECT_EQ(read(file()), R"({"numTokens": 4})");

    // A corrupt file is reported but left where it is for its owner.
    write(file(), "{broken");
    std::vector<std::string> lines;
    ScopedLogSink sink([&](const std::string& line) { lines.push_back(line); });
    SharedObjectFile store(m_dir, "store", "[Test]", SharedObjectFile::Mode::ReadOnly);
    EXPECT_TRUE(store.data().empty());
    EXPECT_EQ(lines.size(), 1u);
    // No path is reported because nothing was moved, unlike a writable store, which sets a bad
    // file aside.
    EXPECT_FALSE(store.setAsidePath().has_value());
    EXPECT_EQ(namesInDir(), (std::vector<std::string>{"store.json"}));
}

TEST_F(SharedObjectFileTest, FolderLockIsExclusiveUntilReleased) {
    FolderLock::Attempt first = FolderLock::tryAcquire(m_dir, "store.lock");
    ASSERT_TRUE(first.lock) << first.why;
    EXPECT_EQ(first.lock->lockFile(), m_dir / "store.lock");

    // A second open of the lock file, in this process as in any other.
    FolderLock::Attempt second = FolderLock::tryAcquire(m_dir, "store.lock");
    // The first lock is still held on this same thread, so tryAcquire has to return with a reason;
    // waiting would never end.
    EXPECT_FALSE(second.lock);
    EXPECT_TRUE(second.heldElsewhere);
    EXPECT_NE(second.why.find("another instance"), std::string::npos) << second.why;

    first.lock.reset();
    // The attempt is a temporary, so its lock is let go at the end of the statement.
    EXPECT_TRUE(FolderLock::tryAcquire(m_dir, "store.lock").lock);
}

TEST_F(SharedObjectFileTest, FolderLockNeverFollowsALink) {
    const fs::path outside = m_root / "elsewhere";
    // The target does not exist. Opening the lock file through the link with creation allowed
    // would make it, which the last check would notice.
    fs::create_symlink(outside, m_dir / "store.lock");
    FolderLock::Attempt attempt = FolderLock::tryAcquire(m_dir, "store.lock");
    EXPECT_FALSE(attempt.lock);
    // Kept apart from the case of a held lock, so a caller can tell a failure from another holder.
    EXPECT_FALSE(attempt.heldElsewhere);
    EXPECT_FALSE(fs::exists(outside));
}

}  // namespace
}  // namespace rt
