#include "wrapper/services/WrapperTools.hpp"

#include "wrapper/platform/DeviceLog.hpp"

namespace wr {
namespace {

struct State {
    bool made = false;
    std::shared_ptr<ExtensionContext> context;
};

State& state() {
    static State s;
    return s;
}

// One guarded call: an extension error is dropped.
void callQuietly(const char* name, std::vector<ExtValue> args) {
    ExtensionContext* ctx = WrapperTools::context();
    if (!ctx) return;
    try {
        ctx->call(name, args);
    } catch (...) {
    }
}

}  // namespace

ExtensionContext* WrapperTools::context() {
    State& s = state();
    if (!s.made) {
        s.made = true;
        s.context = ExtensionRegistry::create(EXTENSION_ID, CONTEXT_TYPE);
    }
    return s.context.get();
}

void WrapperTools::resetForTests() { state() = State{}; }

void WrapperTools::logDebug(const std::string& tag, const std::string& message) {
    if (!context()) {
        deviceLog().logDebug(tag, message);
        return;
    }
    callQuietly("logDebug", {tag, message});
}

void WrapperTools::logError(const std::string& tag, const std::string& message) {
    if (!context()) {
        deviceLog().logError(tag, message);
        return;
    }
    callQuietly("logError", {tag, message});
}

void WrapperTools::makeToast(const std::string& text) { callQuietly("makeToast", {text}); }

void WrapperTools::launchNabiStore(const std::string& appId) { callQuietly("launchNabiStore", {appId}); }

}  // namespace wr
