#pragma once
// The runtime's one log line function. Everything the runtime wants to tell a
// developer (a missing asset, a malformed file) goes through rt::log, so that
// a host can route the lines wherever its own log goes.

#include <functional>
#include <string>

namespace rt {

using LogSink = std::function<void(const std::string& line)>;

// Hands one line to the current sink. The default sink writes it to stderr
// with a "[cm]" tag.
void log(const std::string& line);

// Replaces the sink; an empty function restores the default. Returns the
// sink that was in place before.
LogSink setLogSink(LogSink sink);

// Installs a sink for the lifetime of the object and puts the previous one
// back afterwards (tests use it to collect lines).
class ScopedLogSink final {
public:
    explicit ScopedLogSink(LogSink sink) : m_previous(setLogSink(std::move(sink))) {}
    ~ScopedLogSink() { setLogSink(std::move(m_previous)); }
    ScopedLogSink(const ScopedLogSink&) = delete;
    ScopedLogSink& operator=(const ScopedLogSink&) = delete;

private:
    LogSink m_previous;
};

}  // namespace rt
