#pragma once
// Registers the gallery, the slot machine, the credits page and the overlay
// preview page with the screen flow. Call once at start-up, before the
// first page is shown.

namespace ho {

void registerExtraPages();

}  // namespace ho
