/*
 * Turns one level's part of the scene document into plain entries. parseScene() counts the scenes
 * and finds the level's own, and sceneEntries() filters and converts its items.
 */
#include "hidden_objects/screens/SceneData.hpp"

#include "hidden_objects/ui/SceneItem.hpp"
#include "runtime/IntCast.hpp"

namespace ho {

std::string trimSceneName(const std::string& name) {
    const auto first = name.find_first_not_of(' ');
    // An empty or all-space name has no first character, and substr() would throw on npos.
    if (first == std::string::npos) return {};
    const auto last = name.find_last_not_of(' ');
    return name.substr(first, last - first + 1);
}

std::vector<SceneEntry> sceneEntries(const pugi::xml_node& scene) {
    std::vector<SceneEntry> out;
    for (pugi::xml_node item : scene.children("item")) {
        SceneEntry entry;
        entry.name = trimSceneName(item.attribute("name").as_string());
        const std::string source = item.attribute("source").as_string();
        entry.multiLocation = std::string(item.attribute("multiLocation").as_string()) == "true";
        // The search starts at index 1, so "location_3" is kept while "a/location_3" is skipped.
        if (entry.multiLocation && source.find("location", 1) != std::string::npos) continue;
        if (entry.name == "Background_back") continue;
        entry.type = SceneItem::normaliseType(entry.name, item.attribute("type").as_string());
        entry.x = rt::cut(item.attribute("x").as_double());
        entry.y = rt::cut(item.attribute("y").as_double());
        out.push_back(std::move(entry));
    }
    return out;
}

SceneParse parseScene(const pugi::xml_document* data, int level) {
    SceneParse parse;
    if (!data || !data->document_element()) return parse;
    parse.hasData = true;
    const pugi::xml_node scenes = data->document_element();
    for (pugi::xml_node scene : scenes.children("scene")) {
        (void)scene;
        ++parse.levelCount;
    }
    // Names are compared as text: level 0 matches "0" but not "00".
    const std::string levelText = std::to_string(level);
    const pugi::xml_node scene = scenes.find_child_by_attribute("scene", "name", levelText.c_str());
    // levelCount is already filled in, so a level past the end still reports how many scenes there
    // are.
    if (!scene) return parse;
    parse.hasScene = true;
    parse.entries = sceneEntries(scene);
    return parse;
}

}  // namespace ho
