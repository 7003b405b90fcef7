#pragma once
// The wrapper's debug text. Every part of the wrapper writes its debug lines
// through textDebug(); the application root installs the real sink (the
// on-screen console and the device log) once it exists. Until then, and in
// tests that install none, lines go to the runtime log prefixed "[DEBUG]".

#include <functional>
#include <string>

namespace wr {

void textDebug(const std::string& line);

using DebugSink = std::function<void(const std::string&)>;
// Installs the sink and answers the one it replaced; an empty sink restores
// the default.
DebugSink setDebugSink(DebugSink sink);

}  // namespace wr
