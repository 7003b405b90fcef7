#include "runtime/Log.hpp"
#include "wrapper/shell/FileStorage.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;
using wr::FileStorage;

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FileStorageTest : public ::testing::Test {
protected:
    FileStorageTest() : logs([this](const std::string& l) { logLines.push_back(l); }) {
        base = fs::temp_directory_path() / ("wr_fs_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(base);
        storage = base / "storage";
        outside = base / "outside";
        fs::create_directories(storage);
        fs::create_directories(outside);
        FileStorage::setStorageDirectory(storage);
    }
    ~FileStorageTest() override {
        FileStorage::setStorageDirectory(std::nullopt);
        fs::remove_all(base);
    }

    void put(const fs::path& rel, const std::string& text) {
        fs::create_directories((storage / rel).parent_path());
        std::ofstream(storage / rel, std::ios::binary) << text;
    }

    rt::ScopedLogSink logs;
    std::vector<std::string> logLines;
    fs::path base;
    fs::path storage;
    fs::path outside;
};

TEST_F(FileStorageTest, FlatteningReplacesTheFirstSlashAndTheFirstBackslash) {
    const std::pair<std::string, std::string> cases[] = {
        {"combopicker", "combopicker"},
        {"ui/a.xml", "ui_a.xml"},
        {"a/b/c.xml", "a_b/c.xml"},
        {"a\\b.xml", "a_b.xml"},
        {"a/b\\c\\d", "a_b_c\\d"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(FileStorage::flattenName(in), out) << in;
}

TEST_F(FileStorageTest, AStoredFileTakesThePlaceOfThePackagedOne) {
    EXPECT_EQ(FileStorage::getFilePath("combopicker"), "combopicker");
    EXPECT_EQ(FileStorage::getFilePath("ui/a.xml"), "ui/a.xml");

    put("combopicker", "new");
    EXPECT_EQ(fs::path(FileStorage::getFilePath("combopicker")), fs::weakly_canonical(storage / "combopicker"));

    // Only the flattened name counts: a file in a storage folder "ui" is not found.
    put("ui/a.xml", "nested");
    EXPECT_EQ(FileStorage::getFilePath("ui/a.xml"), "ui/a.xml");
    put("ui_a.xml", "flat");
    EXPECT_EQ(readAll(FileStorage::getFilePath("ui/a.xml")), "flat");

    // A colon alone is an ordinary character here.
    put("level:1.xml", "colon");
    EXPECT_EQ(readAll(FileStorage::getFilePath("level:1.xml")), "colon");

    // A folder is not a data file.
    fs::create_directories(storage / "folder");
    EXPECT_EQ(FileStorage::getFilePath("folder"), "folder");
    EXPECT_TRUE(logLines.empty());
}

TEST_F(FileStorageTest, StoreFileWritesTheFlattenedNameAtomically) {
    const std::string bytes("a\0b\xff", 4);
    ASSERT_TRUE(FileStorage::storeFile("rewardSuccess-l", "old"));
    ASSERT_TRUE(FileStorage::storeFile("rewardSuccess-l", bytes));
    EXPECT_EQ(readAll(storage / "rewardSuccess-l"), bytes);
    ASSERT_TRUE(FileStorage::storeFile("a/b/c.xml", "deep"));
    EXPECT_EQ(readAll(storage / "a_b" / "c.xml"), "deep");
    EXPECT_EQ(readAll(FileStorage::getFilePath("a/b/c.xml")), "deep");
    for (const auto& entry : fs::recursive_directory_iterator(storage)) EXPECT_NE(entry.path().extension(), ".tmp");
}

TEST_F(FileStorageTest, HostileNamesAreRefusedWithOneLineAndTouchNothingOutside) {
    std::ofstream(outside / "victim") << "keep";
    put("inner", "x");
    fs::create_directory_symlink(outside, storage / "link_dir");
    const std::string hostile[] = {
        "../outside/victim",
        "a/../../outside/victim",
        "..",
        "ok..name",
        "/etc/passwd",
        "\\etc\\passwd",
        "C:\\Windows\\x",
        "c:/x",
        "a\nb",
        std::string("a\0b", 3),
        "tab\there",
        "",
        "link/dir/victim",  // flattened "link_dir/victim": through a symlink to outside
    };
    for (const std::string& name : hostile) {
        logLines.clear();
        EXPECT_EQ(FileStorage::getFilePath(name), "") << name;
        EXPECT_FALSE(FileStorage::storeFile(name, "overwritten")) << name;
        EXPECT_EQ(logLines.size(), 2u) << name;  // one per refused call
        for (const auto& l : logLines) EXPECT_EQ(l.find('\n'), std::string::npos);
    }
    EXPECT_EQ(readAll(outside / "victim"), "keep");
    EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1);
}

TEST_F(FileStorageTest, CodeIsNeverTakenFromOrStoredInStorage) {
    put("hidden_objects_module.so", "not code");
    put("libgame.so.1", "not code");
    EXPECT_EQ(FileStorage::getFilePath("hidden_objects_module.so"), "hidden_objects_module.so");
    EXPECT_EQ(FileStorage::getFilePath("libgame.so.1"), "libgame.so.1");
    EXPECT_FALSE(FileStorage::storeFile("evil.so", "x"));
    EXPECT_FALSE(FileStorage::storeFile("Evil.DLL", "x"));
    EXPECT_FALSE(fs::exists(storage / "evil.so"));
}

TEST(FileStorageDefault, AppStorageIsTheWrappersOwnPrefFolder) {
    const fs::path home = fs::temp_directory_path() / ("wr_pref_" + std::to_string(::getpid()));
    fs::remove_all(home);
    const char* previous = std::getenv("XDG_DATA_HOME");
    const std::string saved = previous ? previous : "";
    ::setenv("XDG_DATA_HOME", home.c_str(), 1);
    FileStorage::setStorageDirectory(std::nullopt);
    const fs::path dir = FileStorage::getStorageDirectory();
    EXPECT_EQ(fs::weakly_canonical(dir), fs::weakly_canonical(home / "copper_moths_wrapper"));
    EXPECT_TRUE(fs::is_directory(dir));
    FileStorage::setStorageDirectory(std::nullopt);
    if (previous) ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else ::unsetenv("XDG_DATA_HOME");
    fs::remove_all(home);
}

}  // namespace
