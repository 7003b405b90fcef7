#pragma once
// Facade of the maker's Android extension (view intents, device log,
// toasts). The context is made once, on first use; without the extension
// every operation does nothing, and an error of a call is swallowed.

#include "wrapper/platform/NativeExtensions.hpp"

#include <string>

namespace wr {

class AndroidOS final {
public:
    AndroidOS() = delete;

    static constexpr const char* EXTENSION_ID = "com.marrowfen.android";
    static constexpr const char* CONTEXT_TYPE = "OSExtension";

    static void launchViewIntent(const std::string& url);
    static void logDebug(const std::string& text);
    static void logError(const std::string& text);
    static void makeToast(const std::string& text);

    static ExtensionContext* context();
    static void resetForTests();
};

}  // namespace wr
