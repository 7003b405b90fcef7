#include "wrapper/services/PAXI.hpp"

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

// A text answer of the native side; anything else counts as its error.
std::string textCall(const char* name, const char* missing, const char* failed) {
    ExtensionContext* ctx = PAXI::context();
    if (!ctx) return missing;
    try {
        const ExtValue answer = ctx->call(name, {});
        if (answer.is_string()) return answer.get<std::string>();
    } catch (...) {
    }
    return failed;
}

}  // namespace

ExtensionContext* PAXI::context() {
    State& s = state();
    if (!s.made) {
        s.made = true;
        s.context = ExtensionRegistry::create(EXTENSION_ID, CONTEXT_TYPE);
    }
    return s.context.get();
}

void PAXI::resetForTests() { state() = State{}; }

std::string PAXI::getPAXI() { return textCall("getPAXI", "unknown", ""); }

std::string PAXI::getPackageName() { return textCall("getPackageName", "unknown", ""); }

void PAXI::logcat(const std::vector<ExtValue>& args) {
    ExtensionContext* ctx = context();
    if (!ctx) return;
    try {
        ctx->call("log", args);
    } catch (...) {
    }
}

}  // namespace wr
