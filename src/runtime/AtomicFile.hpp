#pragma once
// Writing and reading files that may sit in a folder others can also write
// to (app storage, save folders).
//
// Writing replaces a file so that a crash or a full disk never leaves it
// half written: the bytes go to a temporary file beside it, which is synced
// and then renamed over the old one (and the folder synced, so the rename
// itself is durable). Either the old or the new content survives.
//
// Reading takes only a regular file of bounded size, so a link, a pipe or a
// device planted at the name can neither redirect the read nor block it.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace rt {

// Creates the file's folder when needed. The temporary file is
// <file>.tmp-<unique>, created exclusively and never through a symlink, so
// nothing planted in the folder can redirect the write. False, with error
// filled when given, when the file could not be replaced; the old file is
// then left untouched and no temporary file remains.
bool writeFileAtomically(const std::filesystem::path& file, std::string_view bytes, std::string* error = nullptr);

// Removes the temporary files that writers of `file` killed between the
// create and the rename left beside it (<file>.tmp-*, and a bare
// <file>.tmp; files and links only, never what a link points at). A reader
// calls it when it loads the file; a live writer's temporary in that moment
// would go too, so the file's writers must be kept apart from its loader.
void removeLeftoverTemporaries(const std::filesystem::path& file);

// What readRegularFile found.
struct FileRead {
    enum class Status {
        Read,        // bytes holds the whole file
        Missing,     // nothing at the name (or its folder is missing)
        NotAFile,    // a symlink, a folder, a pipe, a device or a socket
        TooLarge,    // more than the limit
        Unreadable,  // a regular file that could not be opened or read
    };
    Status status = Status::Missing;
    std::string bytes;
    // When not Read: a few words that follow the file's name in a log line,
    // such as "is a pipe, not a file" or "is larger than 4 MB".
    std::string why;

    bool ok() const { return status == Status::Read; }
};

enum class Links {
    Refuse,  // a symlink at the name is NotAFile
    Follow,  // for trees whose files may be linked in (an install folder)
};

// Reads the whole file when it is a regular file of at most maxBytes. Never
// waits on a pipe and never opens a device; with Links::Refuse the name
// itself is never followed.
FileRead readRegularFile(const std::filesystem::path& file, std::size_t maxBytes, Links links = Links::Refuse);

}  // namespace rt
