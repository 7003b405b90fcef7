#pragma once
// The operating system's share sheet: a text with a title, or a file with a
// title and a text. The desktop stand-in puts the text on the clipboard and
// logs the file's path; its outcome (shared, cancelled) is never reported.

#include "wrapper/platform/Role.hpp"

#include <filesystem>
#include <memory>
#include <string>

namespace wr {

class IShareSheet {
public:
    virtual ~IShareSheet() = default;
    virtual void shareText(const std::string& title, const std::string& message) = 0;
    virtual void shareFile(const std::filesystem::path& file, const std::string& title, const std::string& text) = 0;

    static std::shared_ptr<IShareSheet> platformDefault();
};

}  // namespace wr
