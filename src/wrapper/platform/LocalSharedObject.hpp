#pragma once
// A local store that keeps a JSON object on the device between launches:
// one file per store in a folder of app storage, kept by the runtime's
// rt::SharedObjectFile, which replaces it atomically on every flush (a crash
// or a full disk leaves either the old or the new content), reads only a
// regular file below a size limit and renames aside, with one log line, a
// file it cannot take (not JSON, not an object, too large, not a regular
// file), so its bytes stay on the disk and no flush overwrites them.
//
// Store names come from outside (device identifiers and the like), so a name
// never becomes a path by itself: fileNameFor() maps it to a file name that
// holds no separator, no "..", no control character and has a bounded
// length.

#include "runtime/SharedObjectFile.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace wr {

class LocalSharedObject final {
public:
    // Opens the store `name` in `folder` (nothing is created until the first
    // flush). Its data is an object: the file's, or an empty one.
    static std::unique_ptr<LocalSharedObject> open(const std::filesystem::path& folder, const std::string& name);

    // The file name (without folder) that stores `name`: the name itself
    // plus ".json" when it is 1..64 characters of A-Z a-z 0-9 "_" "-";
    // otherwise those characters of it (at most 40), "~" and a 64-bit hash
    // of the whole name, plus ".json". The "~" keeps the two forms apart.
    static std::string fileNameFor(const std::string& name);

    // The folder of app storage that holds the wrapper's local stores.
    static constexpr const char* kFolder = "localstores";

    // Files above this size are not read, and data above it is not written
    // (a file the next launch would refuse must not replace a good one).
    static constexpr std::uintmax_t kMaxFileBytes = rt::SharedObjectFile::kMaxFileBytes;

    ~LocalSharedObject();
    LocalSharedObject(const LocalSharedObject&) = delete;
    LocalSharedObject& operator=(const LocalSharedObject&) = delete;

    const std::string& name() const { return m_name; }
    const std::filesystem::path& path() const { return m_file->filePath(); }
    nlohmann::json& data() { return m_file->data(); }
    const nlohmann::json& data() const { return m_file->data(); }

    // Writes the data to the device; false (logged) when it could not.
    bool flush();

private:
    LocalSharedObject(std::string name, std::unique_ptr<rt::SharedObjectFile> file);

    std::string m_name;
    std::unique_ptr<rt::SharedObjectFile> m_file;
};

}  // namespace wr
