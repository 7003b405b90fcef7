#pragma once
// Handing a link to the platform (the system browser, or the app that owns
// the link's scheme). Links go to SDL_OpenURL, which starts the desktop's
// opener with the link as one argument and never through a shell.
//
// openPlatformLink() is the one way in: it refuses a link holding a control
// character or whose scheme is not in the allowed set (web, mail and the
// store schemes), with one log line, before the platform sees it.

#include "wrapper/platform/Role.hpp"

#include <memory>
#include <string>

namespace wr {

class IPlatformOpener {
public:
    virtual ~IPlatformOpener() = default;
    // Asks the platform to open url; false when it could not.
    virtual bool openURL(const std::string& url) = 0;

    static std::shared_ptr<IPlatformOpener> platformDefault();
};

// The scheme of a link (letters, digits, "+", "-", "." before the first
// ":", starting with a letter), lower-cased; empty when it has none.
std::string linkScheme(const std::string& url);
// http, https, mailto and the store schemes.
bool isAllowedLinkScheme(const std::string& schemeLowerCase);

// Checks and opens; false when the link was refused or the platform could
// not open it. Nothing is thrown.
bool openPlatformLink(const std::string& url);

}  // namespace wr
