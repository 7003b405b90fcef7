#include "wrapper/platform/PlatformPump.hpp"

#include "wrapper/platform/HttpClient.hpp"
#include "wrapper/platform/NativeExtensions.hpp"

namespace wr {

void pumpPlatform() {
    HttpClient::instance().pump();
    ExtensionRegistry::pump();
}

}  // namespace wr
