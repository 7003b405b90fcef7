/*
 * Works out the data and module folders from the executable's folder. installPaths does this once
 * per process, handing the compile-time build folders, when defined, to installPathsFor, which
 * uses isInside to choose between the build tree and the install layout. isContentFolder is a
 * separate check on the disk.
 */
#include "runtime/InstallPaths.hpp"

#include <SDL.h>

#include <algorithm>
#include <system_error>

namespace fs = std::filesystem;

namespace rt {

namespace {

// `path` lies inside `dir` (both made absolute and normal).
bool isInside(const fs::path& path, const fs::path& dir) {
    if (dir.empty()) return false;
    std::error_code ec;
    // Without a trailing separator, so that "/a/b/" and "/a/b" compare alike.
    auto normal = [&ec](const fs::path& x) {
        fs::path n = fs::weakly_canonical(x, ec).lexically_normal();
        return n.has_filename() ? n : n.parent_path();
    };
    const fs::path p = normal(path);
    if (ec) return false;
    const fs::path d = normal(dir);
    if (ec) return false;
    // Compares whole path components, not characters: with dir /a/b, both /a/b/c and /a/b itself
    // count as inside, but /a/bc does not.
    auto [end, unused] = std::mismatch(d.begin(), d.end(), p.begin(), p.end());
    (void)unused;
    return end == d.end();
}

}  // namespace

InstallPaths installPathsFor(const fs::path& executableDir, const fs::path& buildDir, const fs::path& buildContentDir,
                             const fs::path& buildModuleDir) {
    InstallPaths out;
    out.executableDir = executableDir;
    if (isInside(executableDir, buildDir)) {
        out.inBuildTree = true;
        out.dataDir = buildContentDir;
        out.moduleDir = buildModuleDir;
        return out;
    }
    // The executable lies in <prefix>/bin.
    fs::path bin = executableDir.lexically_normal();
    // Normalising keeps a trailing separator, and parent_path would strip only that, so
    // /opt/x/bin/ must first become /opt/x/bin for base to be /opt/x.
    if (!bin.has_filename()) bin = bin.parent_path();
    const fs::path base = bin.parent_path();
    out.dataDir = base / INSTALL_DATA_DIR;
    out.moduleDir = base / INSTALL_MODULE_DIR;
    return out;
}

const InstallPaths& installPaths() {
    static const InstallPaths paths = [] {
        fs::path dir;
        // The caller owns the returned string, so it is copied into dir before it is freed.
        if (char* base = SDL_GetBasePath()) {
            dir = base;
            SDL_free(base);
        } else {
            std::error_code ec;
            dir = fs::current_path(ec);
        }
#ifdef CM_BUILD_DIR
        return installPathsFor(dir, CM_BUILD_DIR, CM_BUILD_CONTENT_DIR, CM_BUILD_MODULE_DIR);
#else
        return installPathsFor(dir);
#endif
    }();
    return paths;
}

bool isContentFolder(const fs::path& dir) {
    std::error_code ec;
    return !dir.empty() && fs::is_regular_file(dir / "game" / "sceneData.xml", ec);
}

}  // namespace rt
