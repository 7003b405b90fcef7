/*
 * Sends each line to one process-wide sink, or to stderr while that sink is empty.
 */
#include "runtime/Log.hpp"

#include <cstdio>
#include <utility>

namespace rt {

namespace {
LogSink& currentSink() {
    // Built on first use, so logging during static initialisation finds it ready.
    static LogSink sink;
    return sink;
}
}  // namespace

void log(const std::string& line) {
    const LogSink& sink = currentSink();
    if (sink) {
        sink(line);
        return;
    }
    std::fprintf(stderr, "[cm] %s\n", line.c_str());
}

LogSink setLogSink(LogSink sink) {
    LogSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

}  // namespace rt
