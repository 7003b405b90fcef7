#pragma once
// The hand cursor over a clickable object: while the mouse hovers over the
// object (or anything inside it) the system's hand cursor shows, and the
// arrow comes back when the pointer leaves or the object leaves the stage.

namespace rt {
class DisplayObject;
}

namespace wr {

// Adds the listeners to target; they live and die with it.
void useHandCursor(rt::DisplayObject& target);

}  // namespace wr
