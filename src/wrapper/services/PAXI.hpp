#pragma once
// Facade of the partner's device-identifier extension. The context is made
// on first use; without the extension (as on this platform) every call
// answers its fallback at once, and an error of the native side gives the
// error fallback instead. Nothing here throws.

#include "wrapper/platform/NativeExtensions.hpp"

#include <string>
#include <vector>

namespace wr {

class PAXI final {
public:
    PAXI() = delete;

    static constexpr const char* EXTENSION_ID = "com.znq.paxi";
    static constexpr const char* CONTEXT_TYPE = "PAXIExtension";

    // The partner's device identifier: "unknown" without the extension, ""
    // on an extension error.
    static std::string getPAXI();
    // The app's package name, with the same fallbacks.
    static std::string getPackageName();
    // Hands its arguments to the native log; nothing without the extension.
    static void logcat(const std::vector<ExtValue>& args);

    // The extension context, made on first use; null without the extension.
    static ExtensionContext* context();
    // Forgets the context so that the next use asks the registry again (tests).
    static void resetForTests();
};

}  // namespace wr
