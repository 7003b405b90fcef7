/*
 * Runs the HTTP client, the extension registry and the web views one after another, in this fixed
 * order.
 */
#include "wrapper/platform/PlatformPump.hpp"

#include "wrapper/platform/HttpClient.hpp"
#include "wrapper/platform/NativeExtensions.hpp"
#include "wrapper/platform/WebView.hpp"

namespace wr {

void pumpPlatform() {
    HttpClient::instance().pump();
    ExtensionRegistry::pump();
    pumpWebViews();
}

}  // namespace wr
