#include "wrapper/services/KTNotifyExtension.hpp"

#include "runtime/Log.hpp"

#include <stdexcept>

namespace wr {
namespace {

std::shared_ptr<ExtensionContext>& processContext() {
    static std::shared_ptr<ExtensionContext> c;
    return c;
}

}  // namespace

KTNotifyExtension::KTNotifyExtension() {
    if (processContext()) return;
    rt::log("Creating extension context.");
    processContext() = ExtensionRegistry::create(EXTENSION_ID, CONTEXT_TYPE);
    if (!processContext()) {
        rt::log("Failed to create extension context.");
        return;
    }
    try {
        processContext()->call("initExtension", {});
    } catch (const std::exception& e) {
        rt::log(std::string("[KTNotifyExtension] initExtension failed: ") + e.what());
    }
}

bool KTNotifyExtension::isValidChannel(const std::string& channel) {
    for (const char ch : channel) {
        const bool ok = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_';
        if (!ok) return false;
    }
    return true;
}

void KTNotifyExtension::checkPollService(const std::string& channel, const std::string& context) {
    if (!isValidChannel(channel)) throw std::invalid_argument(INVALID_CHANNEL);
    ExtensionContext* ctx = processContext().get();
    if (!ctx) throw ExtensionError("the notification extension is not available");
    ctx->call("checkPollService", {channel, context});
}

void KTNotifyExtension::resetForTests() { processContext().reset(); }

}  // namespace wr
