#pragma once
// One persistent key-value object kept as a JSON file, saved atomically, and
// the folder lock that keeps two processes from writing the same stores. The
// game's save store and the wrapper's device stores sit on these.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace rt {

// One persistent key-value object kept as <directory>/<name>.json.
//
// Saving writes a temporary file of its own (<name>.json.tmp-<unique>,
// created exclusively and never through a symlink) in the same folder, syncs
// it and renames it over the real file, so a crash or a full disk leaves
// either the old or the new contents, never a partial file, and nothing
// planted in the folder can redirect the write. Temporary files left by a
// writer that died are removed when a writable store is opened; writers of
// one store must therefore be kept apart, by a FolderLock.
//
// Only a regular file of at most kMaxFileBytes is read. A file that is
// anything else (a symlink, a FIFO, a device, a folder), is larger, cannot be
// read or is not a JSON object is moved aside as <name>.json.corrupt-<ms>
// (logged once) and the store starts empty; when it cannot be moved aside the
// store refuses to save rather than overwrite it.
class SharedObjectFile final {
public:
    static constexpr std::size_t kMaxFileBytes = 4u * 1024u * 1024u;

    enum class Mode {
        ReadWrite,
        // Loads the file but never changes the folder: nothing is set aside or
        // cleaned up, and flush() writes nothing and answers false. For a
        // process that does not hold the folder's lock.
        ReadOnly,
    };

    // `logTag` starts every log line of this store, e.g. "[LocalStorage]".
    SharedObjectFile(std::filesystem::path directory, std::string name, std::string logTag = "[SharedObjectFile]",
                     Mode mode = Mode::ReadWrite);

    // Always a JSON object.
    nlohmann::json& data() { return m_data; }
    const nlohmann::json& data() const { return m_data; }

    // Writes data() to disk. False (and one log line per run of failures)
    // when it could not be stored; the previous file is then left untouched.
    // A store that would exceed kMaxFileBytes is not written.
    bool flush();

    bool writable() const { return m_mode == Mode::ReadWrite && !m_saveBlocked; }
    const std::filesystem::path& filePath() const { return m_file; }
    // Where a corrupt file was moved, when one was found at load.
    const std::optional<std::filesystem::path>& setAsidePath() const { return m_setAside; }

private:
    void load();
    void removeLeftoverTemporaries();
    void setAside(const std::string& why);
    void logLine(const std::string& message) const;

    std::filesystem::path m_directory;
    std::string m_name;
    std::string m_logTag;
    Mode m_mode;
    std::filesystem::path m_file;
    nlohmann::json m_data = nlohmann::json::object();
    std::optional<std::filesystem::path> m_setAside;
    bool m_saveBlocked = false;
    bool m_failing = false;
};

// An exclusive lock on a folder of stores, held for the object's lifetime:
// flock on a lock file in the folder. Any other open of the same lock file
// fails to take it while this one lives, in another process or in this one.
// The lock goes with the process, so a crash never leaves a folder locked.
class FolderLock final {
public:
    struct Attempt {
        std::unique_ptr<FolderLock> lock;  // null when it was not taken
        bool heldElsewhere = false;        // another open holds it (not an error of the folder)
        std::string why;                   // a few words on why it was not taken
    };
    // Takes the lock on <directory>/<lockName> without waiting (the folder
    // and file are made when missing; a symlink there is not followed).
    static Attempt tryAcquire(const std::filesystem::path& directory, const std::string& lockName);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    const std::filesystem::path& directory() const { return m_directory; }
    const std::filesystem::path& lockFile() const { return m_lockFile; }

private:
    FolderLock(int fd, std::filesystem::path directory, std::filesystem::path lockFile);

    int m_fd;
    std::filesystem::path m_directory;
    std::filesystem::path m_lockFile;
};

}  // namespace rt
