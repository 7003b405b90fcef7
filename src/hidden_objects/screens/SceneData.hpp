#pragma once
// The scene data (game/sceneData.xml) read into plain values, without a
// screen, a picture or a log line. The level screen builds its scene objects
// from this; the content pack's test and the scene fuzzer check the data
// through the very same rules, so a rule changes in one place only.
//
// The rules: the scene of a level is the first `scene` whose `name` is the
// level index as text; its `item`s are kept in file order, with the name
// trimmed of the space character at both ends. An item is skipped when its
// `multiLocation` is "true" and its `source` holds "location" after its
// first character (an alternate placement: the object is drawn at the entry
// that carries its own picture), or when its name is "Background_back".
// `x` and `y` are read as numbers and cut toward zero (rt::cut: defined for
// every value; not a number and text that is no number give 0).

#include <pugixml.hpp>

#include <string>
#include <vector>

namespace ho {

// One kept item of a scene: the values a scene object is made with.
struct SceneEntry {
    std::string name;  // trimmed
    std::string type;  // as the scene object reads it ("normal " is "normal",
                       // "Foreground_back" is always "foreground")
    int x = 0;         // top-left corner in the coordinates of the 2x art
    int y = 0;
    bool multiLocation = false;

    bool operator==(const SceneEntry&) const = default;
};

// The scene data as the level screen reads it for one level.
struct SceneParse {
    bool hasData = false;   // a document with a root element
    int levelCount = 0;     // its `scene` elements
    bool hasScene = false;  // one of them is named after the level
    std::vector<SceneEntry> entries;
};

// The name without the space characters at its ends.
std::string trimSceneName(const std::string& name);
// The kept items of one `scene` element, in file order.
std::vector<SceneEntry> sceneEntries(const pugi::xml_node& scene);
// The scene of `level` (0-based) in `data`; null is no scene data.
SceneParse parseScene(const pugi::xml_document* data, int level);

}  // namespace ho
