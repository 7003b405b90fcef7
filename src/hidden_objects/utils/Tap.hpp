#pragma once
// Calls a function when a touch that began on an object ends on it again.

#include "runtime/DisplayObject.hpp"

#include <functional>

namespace ho {

rt::ListenerId onTap(rt::DisplayObject& object, std::function<void()> fn);

}  // namespace ho
