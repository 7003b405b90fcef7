#pragma once
// Replacing a file so that a crash or a full disk never leaves it half
// written: the bytes go to a temporary file beside it, which is synced and
// then renamed over the old one (and the folder synced, so the rename
// itself is durable). Either the old or the new content survives.

#include <filesystem>
#include <string>
#include <string_view>

namespace rt {

// Creates the file's folder when needed. False, with error filled when
// given, when the file could not be replaced; the old file is then left
// untouched and no temporary file remains.
bool writeFileAtomically(const std::filesystem::path& file, std::string_view bytes, std::string* error = nullptr);

}  // namespace rt
