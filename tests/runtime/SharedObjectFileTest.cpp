#include "runtime/SharedObjectFile.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace rt {
namespace {

namespace fs = std::filesystem;

TEST(SharedObjectFile, SavesAnyObjectAtomically) {
    const fs::path dir = fs::temp_directory_path() / ("rt_sof_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    {
        SharedObjectFile store(dir, "uniqueIDs");
        EXPECT_TRUE(store.data().empty());
        store.data()["ids"] = {1, 2, 3};
        EXPECT_TRUE(store.flush());
    }
    SharedObjectFile again(dir, "uniqueIDs");
    EXPECT_EQ(again.data().at("ids"), nlohmann::json({1, 2, 3}));
    EXPECT_EQ(again.filePath(), dir / "uniqueIDs.json");
    EXPECT_FALSE(again.setAsidePath().has_value());
    fs::remove_all(dir);
}

}  // namespace
}  // namespace rt
