/*
 * Keeps a map from page ids to factories and builds pages from it. create() first reduces the id
 * to its class, then looks up that factory.
 */
#include "hidden_objects/screens/Pages.hpp"

#include "hidden_objects/utils/Log.hpp"
#include "runtime/DisplayObjectContainer.hpp"

#include <map>

namespace ho {

namespace {
// Built on first use, so a page may register from a static initialiser whatever order the files
// are initialised in.
std::map<std::string, PageFactory>& registry() {
    static std::map<std::string, PageFactory> factories;
    return factories;
}

bool isKnownPage(const std::string& id) {
    static const char* known[] = {PageId::MAIN_MENU, PageId::GAME,    PageId::DIFFICULTY, PageId::PLAY_MODE,
                                  PageId::LEVELS,    PageId::GALLERY, PageId::SLOTS,      PageId::CREDITS};
    for (const char* k : known)
        if (id == k) return true;
    return false;
}
}  // namespace

void Pages::registerPage(const std::string& id, PageFactory factory) { registry()[id] = std::move(factory); }

std::string Pages::classOf(const std::string& id) { return isKnownPage(id) ? id : PageId::OVERLAY_PREVIEW; }

std::unique_ptr<rt::DisplayObject> Pages::create(const std::string& id) {
    auto it = registry().find(classOf(id));
    // The factory gets the original id: "quit" is looked up as "overlayPreview" but still arrives
    // as "quit".
    if (it != registry().end() && it->second) return it->second(id);
    // Every page registers itself at start-up; an empty page keeps the flow
    // going should one be missing.
    log("[Pages] no page registered for \"" + id + "\"");
    return std::make_unique<rt::Sprite>();
}

}  // namespace ho
