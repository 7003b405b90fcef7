/*
 * Forwards each operation as a one-argument call to a single extension context, which all callers
 * share and which is looked up at most once until reset.
 */
#include "wrapper/shell/AndroidOS.hpp"

#include <memory>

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

void callQuietly(const char* name, const std::string& argument) {
    // Goes through context(), so whichever operation runs first also triggers the creation
    // attempt; a null context ends the call here.
    ExtensionContext* ctx = AndroidOS::context();
    if (!ctx) return;
    try {
        ctx->call(name, {argument});
    } catch (...) {
    }
}

}  // namespace

ExtensionContext* AndroidOS::context() {
    State& s = state();
    if (!s.made) {
        // Set before the attempt, so a missing extension is remembered too: a null result is
        // returned from then on without asking the registry again.
        s.made = true;
        s.context = ExtensionRegistry::create(EXTENSION_ID, CONTEXT_TYPE);
    }
    return s.context.get();
}

void AndroidOS::resetForTests() { state() = State{}; }

void AndroidOS::launchViewIntent(const std::string& url) { callQuietly("launchViewIntent", url); }
void AndroidOS::logDebug(const std::string& text) { callQuietly("logDebug", text); }
void AndroidOS::logError(const std::string& text) { callQuietly("logError", text); }
void AndroidOS::makeToast(const std::string& text) { callQuietly("makeToast", text); }

}  // namespace wr
