#pragma once
// Facade of the notification-polling extension. The start-up asks it once
// per configured channel to make sure that the poll service for that
// channel runs; what the native side polls and shows is its own affair.
// One extension context per process, made by the first construction that
// finds the extension (a failed attempt is tried again by the next one).

#include "wrapper/platform/NativeExtensions.hpp"

#include <memory>
#include <string>

namespace wr {

class KTNotifyExtension final {
public:
    static constexpr const char* EXTENSION_ID = "com.marrowfen.ktnotifyservice";
    static constexpr const char* CONTEXT_TYPE = "KTNotifyExtension";
    static constexpr const char* INVALID_CHANNEL = "Channel must be alphanumeric, no spaces, periods, symbols, etc.";

    KTNotifyExtension();

    // Throws std::invalid_argument(INVALID_CHANNEL) for a channel holding
    // anything but letters, digits and "_" (an empty one passes), before the
    // extension is asked; throws when there is no extension, and passes the
    // extension's own errors on.
    void checkPollService(const std::string& channel, const std::string& context);

    static bool isValidChannel(const std::string& channel);
    // Forgets the process's context (tests).
    static void resetForTests();
};

}  // namespace wr
