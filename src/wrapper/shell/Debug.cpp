#include "wrapper/shell/Debug.hpp"

#include "runtime/Log.hpp"

#include <utility>

namespace wr {
namespace {

DebugSink& sink() {
    static DebugSink s_sink;
    return s_sink;
}

}  // namespace

void textDebug(const std::string& line) {
    // Copied so that a sink which replaces itself while it runs stays alive.
    const DebugSink current = sink();
    if (current) {
        current(line);
    } else {
        rt::log("[DEBUG]" + line);
    }
}

DebugSink setDebugSink(DebugSink next) {
    return std::exchange(sink(), std::move(next));
}

}  // namespace wr
