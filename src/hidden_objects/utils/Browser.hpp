#pragma once
// Opens a web address in the system browser.
//
// Only absolute http and https addresses with a host are let through; any
// other scheme ("file:", "javascript:", "ftp:", a custom app scheme) or an
// address with blanks or control characters is refused with a log line.
// The address reaches the browser launcher as one argument, never through a
// shell, so nothing in it can be read as a command or an option.

#include <functional>
#include <string>

namespace ho {

class Browser final {
public:
    Browser() = delete;

    // Hands a checked address to the system; true when it was handed over.
    using Launcher = std::function<bool(const std::string& url)>;

    // True when the address was accepted and handed to the launcher.
    static bool open(const std::string& url);
    // Whether `open` would accept the address.
    static bool isAllowed(const std::string& url);

    // Replaces the system launcher (tests); an empty function restores it.
    static void setLauncher(Launcher launcher);
};

}  // namespace ho
