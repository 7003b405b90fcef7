#pragma once
// Hooks the overlays into the screen flow: Root builds its quit confirmation
// through the factory installed here. Root's constructor calls it once.

namespace ho {

void registerOverlays();

}  // namespace ho
