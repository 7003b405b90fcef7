#pragma once
// One persistent key-value object kept as a JSON file, saved atomically. The
// game's save store and the wrapper's device stores sit on it.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>

namespace rt {

// One persistent key-value object kept as <directory>/<name>.json.
//
// Saving writes a temporary file in the same folder, syncs it and renames it
// over the real file, so a crash or a full disk leaves either the old or the
// new contents, never a partial file. A file that cannot be read or parsed is
// moved aside as <name>.json.corrupt-<ms> (logged once) and the store starts
// empty; when it cannot be moved aside the store refuses to save rather than
// overwrite it.
class SharedObjectFile final {
public:
    // `logTag` starts every log line of this store, e.g. "[LocalStorage]".
    SharedObjectFile(std::filesystem::path directory, std::string name, std::string logTag = "[SharedObjectFile]");

    // Always a JSON object.
    nlohmann::json& data() { return m_data; }
    const nlohmann::json& data() const { return m_data; }

    // Writes data() to disk. False (and one log line per run of failures)
    // when it could not be stored; the previous file is then left untouched.
    bool flush();

    const std::filesystem::path& filePath() const { return m_file; }
    // Where a corrupt file was moved, when one was found at load.
    const std::optional<std::filesystem::path>& setAsidePath() const { return m_setAside; }

private:
    void load();
    void setAside(const std::string& why);
    bool writeAtomically(const std::string& text);
    void logLine(const std::string& message) const;

    std::filesystem::path m_directory;
    std::string m_name;
    std::string m_logTag;
    std::filesystem::path m_file;
    nlohmann::json m_data = nlohmann::json::object();
    std::optional<std::filesystem::path> m_setAside;
    bool m_saveBlocked = false;
    bool m_failing = false;
};

}  // namespace rt
