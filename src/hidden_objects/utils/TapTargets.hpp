#pragma once
// Where the player can tap now, for tests that drive the game from outside
// its process (a real window, synthetic taps). Only when the environment
// variable CM_REPORT_TAP_TARGETS is "1" does the engine log one line each
// time the set changes:
//
//   [tap-targets] Play@240,410|Options@240,470|find:Camera@512,233
//
// every enabled button that is shown and takes touches, named by its label
// (or its menu entry's id, or its own name), and every object still to find
// in a running level, as a stage pixel where a tap finds it. Nothing of it is
// drawn, and without the variable nothing is computed.

#include <string>

namespace rt {
class DisplayObject;
}

namespace ho {

bool tapTargetsRequested();
// The report's text for the tree under `root` (without the line's prefix).
std::string describeTapTargets(rt::DisplayObject& root);

}  // namespace ho
