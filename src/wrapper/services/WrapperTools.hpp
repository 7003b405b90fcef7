#pragma once
// Facade of the maker's device-tools extension. The context is made once,
// on first use; when the build has no such extension (as on this platform)
// the device log falls to the platform's own device log (IDeviceLog) and
// every other call does nothing.

#include "wrapper/platform/NativeExtensions.hpp"

#include <memory>
#include <string>

namespace wr {

class WrapperTools final {
public:
    WrapperTools() = delete;

    static constexpr const char* EXTENSION_ID = "com.quellon.wrappertools";
    static constexpr const char* CONTEXT_TYPE = "WrapperTools";

    // The device log. Errors of the extension are ignored.
    static void logDebug(const std::string& tag, const std::string& message);
    static void logError(const std::string& tag, const std::string& message);
    static void makeToast(const std::string& text);
    // Opens the Nabi store on the given app.
    static void launchNabiStore(const std::string& appId);

    // The extension context, made on first use; null without the extension.
    static ExtensionContext* context();
    // Forgets the context so that the next use asks the registry again (tests).
    static void resetForTests();
};

}  // namespace wr
