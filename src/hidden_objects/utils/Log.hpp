#pragma once
// The module's log function: inside a host the lines go to the host's log
// through the bridge, otherwise to the debug output.

#include <string>

namespace ho {

void log(const std::string& str);

}  // namespace ho
