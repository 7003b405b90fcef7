#include "runtime/AtomicFile.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class AtomicFileTest : public ::testing::Test {
protected:
    AtomicFileTest() : dir(fs::temp_directory_path() / ("rt_atomic_" + std::to_string(::getpid()))) { fs::remove_all(dir); }
    ~AtomicFileTest() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(AtomicFileTest, ReplacesTheWholeFileAndLeavesNoTemporary) {
    const fs::path file = dir / "sub" / "store.json";
    ASSERT_TRUE(rt::writeFileAtomically(file, "a much longer first version"));
    const std::string bytes("x\0y", 3);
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
    EXPECT_NE(error.find("rename"), std::string::npos) << error;
    EXPECT_EQ(readAll(target / "inside"), "kept");
    EXPECT_FALSE(fs::exists(dir / "busy.tmp"));
}

}  // namespace
