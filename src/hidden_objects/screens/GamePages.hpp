#pragma once
// Hooks the level screen into the screen flow.

namespace ho {

// Registers the level screen as the page "game": every show builds a new one.
void registerGamePage();

}  // namespace ho
