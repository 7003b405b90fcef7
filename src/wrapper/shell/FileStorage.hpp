#pragma once
// Downloaded files that replace packaged ones. A data file stored in app
// storage under the "flattened" name (first "/" and then first "\" turned
// into "_") takes the place of the packaged file of that name. Only data is
// ever taken from storage: code (the game modules) loads from the install
// folder alone, so a name that looks like a code module is never
// overridden and never stored.
//
// Names come from outside (the game, manifests): a name that is empty,
// holds "..", a control character, or is absolute is refused, and the
// resolved path must lie inside app storage (symbolic links included).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace wr {

class FileStorage final {
public:
    FileStorage() = delete;

    // The wrapper's own folder from SDL_GetPrefPath (or the one a test set).
    static std::filesystem::path getStorageDirectory();
    // Tests point storage at a folder of their own; nullopt restores the
    // platform's.
    static void setStorageDirectory(std::optional<std::filesystem::path> dir);

    // The address to load for a packaged name: the storage file when one
    // exists under the flattened name, else the name unchanged. A refused
    // name gives the empty text (one log line), which no loader opens.
    static std::string getFilePath(const std::string& name);

    // Writes bytes to the flattened name in storage, replacing an older
    // copy atomically. False (one log line) for a refused name or a failed
    // write.
    static bool storeFile(const std::string& name, std::string_view bytes);

    static std::string flattenName(const std::string& name);
    // The name rule above, without looking at the disk.
    static bool isAcceptableName(const std::string& name);
    // Shared-library and executable suffixes.
    static bool isCodeFileName(const std::string& name);
    // The storage path for a name, or nullopt when the name is refused or
    // would resolve outside storage.
    static std::optional<std::filesystem::path> storagePathFor(const std::string& name);
};

}  // namespace wr
