#pragma once
// Hooks the menu pages into the screen flow: after registerMenuPages() Root
// builds the main menu, the difficulty and play-mode pages and the level
// select for their page ids. Safe to call more than once.

namespace ho {

void registerMenuPages();

}  // namespace ho
