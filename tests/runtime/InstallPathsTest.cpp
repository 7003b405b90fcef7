#include "runtime/InstallPaths.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

TEST(InstallPaths, FoldersFollowTheExecutableUnlessItRunsFromTheBuildTree) {
    struct Case {
        const char* exe;
        const char* data;
        const char* module;
        bool inBuild;
    };
    const Case cases[] = {
        // SDL_GetBasePath ends in a separator; a plain folder works alike.
        {"/opt/cm/bin/", "/opt/cm/share/copper_moths", "/opt/cm/lib/copper_moths", false},
        {"/usr/bin", "/usr/share/copper_moths", "/usr/lib/copper_moths", false},
        {"/home/p/games/cm/bin/../bin/", "/home/p/games/cm/share/copper_moths", "/home/p/games/cm/lib/copper_moths",
         false},
        // Under the build tree: the build's own folders.
        {"/src/build/src/hidden_objects/", "/src/content", "/src/build/src/hidden_objects", true},
        // A folder that only starts like the build tree is not in it.
        {"/src/build-other/bin/", "/src/build-other/share/copper_moths", "/src/build-other/lib/copper_moths", false},
    };
    for (const Case& c : cases) {
        const rt::InstallPaths p = rt::installPathsFor(c.exe, "/src/build", "/src/content", "/src/build/src/hidden_objects");
        EXPECT_EQ(p.dataDir, fs::path(c.data)) << c.exe;
        EXPECT_EQ(p.moduleDir, fs::path(c.module)) << c.exe;
        EXPECT_EQ(p.inBuildTree, c.inBuild) << c.exe;
    }
    // A build folder named with a trailing separator is the same folder.
    EXPECT_TRUE(rt::installPathsFor("/src/build/bin", "/src/build/").inBuildTree);
    // Without a build tree every program is an installed one.
    EXPECT_FALSE(rt::installPathsFor("/src/build/bin/").inBuildTree);
}

TEST(InstallPaths, TheTestsRunFromTheBuildTreeWithTheSourceContent) {
    const rt::InstallPaths& p = rt::installPaths();
    EXPECT_TRUE(p.inBuildTree);
    EXPECT_TRUE(rt::isContentFolder(p.dataDir)) << p.dataDir;
    EXPECT_FALSE(rt::isContentFolder(p.executableDir));
    EXPECT_FALSE(rt::isContentFolder({}));
}
