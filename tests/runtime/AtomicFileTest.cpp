/*
 * Checks atomic replacement of files and the guarded reading of them, on real files in a temporary
 * folder. The write tests look at the target afterwards and count the entries in its folder, so a
 * temporary left behind shows up as one entry too many. The read test runs one table of names,
 * size limits and link policies through the reader and compares status, bytes and message.
 */
#include "runtime/AtomicFile.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

// Reads raw bytes, so whitespace and zero bytes survive. A file that cannot be opened gives an
// empty string.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class AtomicFileTest : public ::testing::Test {
protected:
    // The folder is only cleared here, not created. Tests that need it beforehand make it
    // themselves.
    AtomicFileTest() : dir(fs::temp_directory_path() / ("rt_atomic_" + std::to_string(::getpid()))) { fs::remove_all(dir); }
    ~AtomicFileTest() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(AtomicFileTest, ReplacesTheWholeFileAndLeavesNoTemporary) {
    const fs::path file = dir / "sub" / "store.json";
    ASSERT_TRUE(rt::writeFileAtomically(file, "a much longer first version"));
    // The explicit length keeps the zero byte in the middle. The text is also shorter than the
    // first version, so an overwrite in place would leave a tail behind.
    const std::string bytes("x\0y", 3);
    // The first write already had to create both missing folders above the file.
    ASSERT_TRUE(rt::writeFileAtomically(file, bytes));
    EXPECT_EQ(readAll(file), bytes);
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
}

TEST_F(AtomicFileTest, AFailedReplaceKeepsWhatWasThere) {
    // A non-empty folder cannot be renamed over, whatever the rights.
    const fs::path target = dir / "busy";
    fs::create_directories(target);
    std::ofstream(target / "inside") << "kept";
    std::string error;
    EXPECT_FALSE(rt::writeFileAtomically(target, "new", &error));
    // The message has to name the step that failed.
    EXPECT_NE(error.find("rename"), std::string::npos) << error;
    EXPECT_EQ(readAll(target / "inside"), "kept");
    // No temporary is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(AtomicFileTest, LinksPlantedAtTemporaryNamesDoNotRedirectTheWrite) {
    fs::create_directories(dir);
    const fs::path victim = dir / "victim";
    std::ofstream(victim) << "precious";
    const fs::path file = dir / "level.xml";
    for (const char* name : {"level.xml.tmp", "level.xml.tmp-0", "level.xml.tmp-1"}) fs::create_symlink(victim, dir / name);
    // Many writes in a row give the temporary names repeated chances to meet a planted link.
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(rt::writeFileAtomically(file, "version " + std::to_string(i)));
    EXPECT_EQ(readAll(victim), "precious");
    // symlink_status() does not follow links, so this checks the entry itself and not what it
    // might point to.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
    EXPECT_EQ(readAll(file), "version 19");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 5);  // victim, 3 links, file
}

// What the reader makes of each kind of thing at a name.
TEST_F(AtomicFileTest, ReadsOnlyARegularFileWithinTheLimit) {
    using Status = rt::FileRead::Status;
    fs::create_directories(dir);
    const fs::path regular = dir / "regular";
    std::ofstream(regular) << "0123456789";
    // Opening a pipe that has no writer normally blocks, so the reader must recognise it without
    // waiting.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    fs::create_directory(dir / "folder");
    fs::create_symlink(regular, dir / "toRegular");
    fs::create_symlink("/dev/zero", dir / "toDevice");
    fs::create_symlink(dir / "nothing", dir / "dangling");
    // The limit is inclusive: ten bytes pass with limit 10 and are too large with 9. A dangling
    // link counts as something present that is not a file, even when followed. A path below a
    // regular file counts as missing.
    const struct {
        const char* name;
        std::size_t limit;
        rt::Links links;
        Status status;
    } cases[] = {
        {"regular", 10, rt::Links::Refuse, Status::Read},
        {"regular", 9, rt::Links::Refuse, Status::TooLarge},
        {"missing", 10, rt::Links::Refuse, Status::Missing},
        {"fifo", 10, rt::Links::Refuse, Status::NotAFile},
        {"fifo", 10, rt::Links::Follow, Status::NotAFile},
        {"folder", 10, rt::Links::Refuse, Status::NotAFile},
        {"toRegular", 10, rt::Links::Refuse, Status::NotAFile},
        {"toRegular", 10, rt::Links::Follow, Status::Read},
        {"toDevice", 10, rt::Links::Follow, Status::NotAFile},
        {"dangling", 10, rt::Links::Refuse, Status::NotAFile},
        {"dangling", 10, rt::Links::Follow, Status::NotAFile},
        {"missing/below", 10, rt::Links::Refuse, Status::Missing},
        {"regular/below", 10, rt::Links::Refuse, Status::Missing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " limit " + std::to_string(c.limit));
        const rt::FileRead read = rt::readRegularFile(dir / c.name, c.limit, c.links);
        EXPECT_EQ(read.status, c.status);
        // Bytes are handed out only on success, and on any other status the reason must be filled
        // in instead.
        EXPECT_EQ(read.bytes, c.status == Status::Read ? "0123456789" : "");
        EXPECT_EQ(read.why.empty(), c.status == Status::Read) << read.why;
    }
}

}  // namespace
