/*
 * Ties four menu page ids to factories, each of which builds a fresh page on every call. The
 * factories ignore the string handed to them, so a page that needs it must get it some other way.
 */
#include "hidden_objects/screens/MenuPages.hpp"

#include "hidden_objects/screens/GameDifficulty.hpp"
#include "hidden_objects/screens/GamePlayMode.hpp"
#include "hidden_objects/screens/LevelSelect.hpp"
#include "hidden_objects/screens/MainMenu.hpp"
#include "hidden_objects/screens/Pages.hpp"

namespace ho {

void registerMenuPages() {
    Pages::registerPage(PageId::MAIN_MENU, [](const std::string&) { return std::make_unique<MainMenu>(); });
    Pages::registerPage(PageId::DIFFICULTY, [](const std::string&) { return std::make_unique<GameDifficulty>(); });
    Pages::registerPage(PageId::PLAY_MODE, [](const std::string&) { return std::make_unique<GamePlayMode>(); });
    Pages::registerPage(PageId::LEVELS, [](const std::string&) { return std::make_unique<LevelSelect>(); });
}

}  // namespace ho
