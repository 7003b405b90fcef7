/*
 * Registers a factory under PageId::GAME that ignores its string argument and returns a new Game.
 */
#include "hidden_objects/screens/GamePages.hpp"

#include "hidden_objects/screens/Game.hpp"
#include "hidden_objects/screens/Pages.hpp"

namespace ho {

void registerGamePage() {
    Pages::registerPage(PageId::GAME, [](const std::string&) { return std::make_unique<Game>(); });
}

}  // namespace ho
