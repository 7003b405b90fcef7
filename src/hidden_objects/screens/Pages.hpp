#pragma once
// Page ids and the factories that build a fresh page for each id. Root never
// reuses a page: every change builds a new instance.

#include "runtime/DisplayObject.hpp"

#include <functional>
#include <memory>
#include <string>

namespace ho {

namespace PageId {
inline constexpr const char* MAIN_MENU = "mainMenu";
inline constexpr const char* GAME = "game";
inline constexpr const char* DIFFICULTY = "difficulty";
inline constexpr const char* PLAY_MODE = "playMode";
inline constexpr const char* LEVELS = "levels";
inline constexpr const char* GALLERY = "gallery";
inline constexpr const char* SLOTS = "slots";
inline constexpr const char* CREDITS = "credits";
// Any id outside the list above opens the overlay preview page for it.
inline constexpr const char* OVERLAY_PREVIEW = "overlayPreview";
}  // namespace PageId

// What Root asks of the page it shows, where the page offers it.
class ScoreSource {
public:
    virtual ~ScoreSource() = default;
    // The running score shown when the level ended.
    virtual int finalScore() const = 0;
};
class BackHandler {
public:
    virtual ~BackHandler() = default;
    // Back left the page: it logs and cleans up before the next page shows.
    virtual void exitWithBackButton() = 0;
};
class CoinsCounter {
public:
    virtual ~CoinsCounter() = default;
    virtual void updateCoinsCount() = 0;
};

using PageFactory = std::function<std::unique_ptr<rt::DisplayObject>(const std::string& id)>;

class Pages final {
public:
    Pages() = delete;
    // Replaces the factory of a page id (the overlay preview page is
    // registered under PageId::OVERLAY_PREVIEW).
    static void registerPage(const std::string& id, PageFactory factory);
    // The page for `id`; unknown ids map to the overlay preview page.
    static std::unique_ptr<rt::DisplayObject> create(const std::string& id);
    // The class a page id is shown with: the id itself for the known pages,
    // PageId::OVERLAY_PREVIEW for everything else.
    static std::string classOf(const std::string& id);
};

}  // namespace ho
