#pragma once
// Where an installed program finds its files: everything is found relative
// to the folder of the running executable, so an install can live under any
// prefix and be moved. The layout under the prefix:
//
//   bin/                    the game (and any program installed beside it)
//   lib/copper_moths/       the game module and the shared runtime
//   share/copper_moths/     the game's content
//
// A program run from the build tree finds the source tree's content instead
// (the build tree's own compile-time default); an installed one never looks
// at the source tree.

#include <filesystem>
#include <string>

namespace rt {

struct InstallPaths {
    std::filesystem::path executableDir;  // the running program's folder
    std::filesystem::path dataDir;        // the content folder of this install
    std::filesystem::path moduleDir;      // the folder of the game module
    bool inBuildTree = false;             // run from the build tree
};

// Relative to the install prefix.
inline constexpr const char* INSTALL_DATA_DIR = "share/copper_moths";
inline constexpr const char* INSTALL_MODULE_DIR = "lib/copper_moths";
inline constexpr const char* MODULE_FILE_NAME = "libhidden_objects_module.so";

// The folders for a program whose executable lies in `executableDir`.
// `buildDir`, `buildContentDir` and `buildModuleDir` describe the build
// tree (empty: none): a program under `buildDir` uses those instead.
InstallPaths installPathsFor(const std::filesystem::path& executableDir, const std::filesystem::path& buildDir = {},
                             const std::filesystem::path& buildContentDir = {},
                             const std::filesystem::path& buildModuleDir = {});

// The folders of the running program (SDL_GetBasePath), with this build's
// tree. Works before SDL_Init.
const InstallPaths& installPaths();

// True when `dir` holds the game's content (its scene list).
bool isContentFolder(const std::filesystem::path& dir);

}  // namespace rt
