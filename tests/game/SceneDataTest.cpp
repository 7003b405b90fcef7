// The scene data's rules as the level screen applies them: which scene a
// level reads, which items are kept, and how names, types, coordinates and
// the alternate-placement flag are read, hostile values included.

#include "hidden_objects/screens/SceneData.hpp"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <optional>
#include <string>
#include <vector>

namespace ho {
namespace {

// The brackets keep entries apart and make an empty name visible: names "a" and "" give "[a][]",
// while an empty list gives "". Every expected `items` text in the tables below is written in this
// form.
std::string itemsOf(const std::vector<SceneEntry>& entries) {
    std::string out;
    for (const SceneEntry& e : entries) out += "[" + e.name + "]";
    return out;
}

// Which scene a level reads, and how many levels the data holds.
TEST(SceneData, TheLevelsSceneIsTheFirstNamedAfterIt) {
    // `hasData`, `hasScene` and `items` are checked apart because they fail apart: a document can
    // have a root and scenes but none for this level, and a scene that is found can still hold no
    // kept items, which also gives "".
    struct Case {
        const char* label;
        const char* xml;
        int level;
        bool hasData;
        int levelCount;
        bool hasScene;
        const char* items;
    };
    // The level number is matched as plain text against the scene's name, so level 1 finds "1" but
    // not "01", and level 0 does not find " 0". `levelCount` counts the root's direct `scene`
    // children whatever their names: with scenes "0" and "1", level 2 has no scene while the count
    // stays 2.
    const Case cases[] = {
        {"no root element", "<!-- nothing -->", 0, false, 0, false, ""},
        {"no scenes", "<scenes/>", 0, true, 0, false, ""},
        {"second level", "<scenes><scene name='0'><item name='a'/></scene><scene name='1'><item name='b'/></scene></scenes>",
         1, true, 2, true, "[b]"},
        {"past the last level", "<scenes><scene name='0'/><scene name='1'/></scenes>", 2, true, 2, false, ""},
        {"names are compared as they are", "<scenes><scene name=' 0'><item name='a'/></scene></scenes>", 0, true, 1,
         false, ""},
        {"a leading zero is another name", "<scenes><scene name='01'/><scene name='1'><item name='b'/></scene></scenes>",
         1, true, 2, true, "[b]"},
        {"a negative level", "<scenes><scene name='-1'><item name='m'/></scene></scenes>", -1, true, 1, true, "[m]"},
        {"the first of two with one name",
         "<scenes><scene name='0'><item name='first'/></scene><scene name='0'><item name='second'/></scene></scenes>",
         0, true, 2, true, "[first]"},
        {"scenes in any order", "<scenes><scene name='1'/><scene name='0'><item name='z'/></scene></scenes>", 0, true, 2,
         true, "[z]"},
        {"only scene elements count as levels",
         "<scenes><level name='0'/><scene name='0'/><!-- x --><scene name='1'/></scenes>", 0, true, 2, true, ""},
        {"nested scenes are no levels", "<scenes><group><scene name='0'><item name='a'/></scene></group></scenes>", 0,
         true, 0, false, ""},
        {"items below a scene's items are not read",
         "<scenes><scene name='0'><item name='a'><item name='inner'/></item></scene></scenes>", 0, true, 1, true, "[a]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        pugi::xml_document doc;
        // The load result is left unasserted because the first row holds only a comment, which
        // pugixml reports as a failed parse for want of a document element. The document object
        // stays usable and parseScene has to report it as no data.
        doc.load_string(c.xml);
        const SceneParse parse = parseScene(&doc, c.level);
        EXPECT_EQ(parse.hasData, c.hasData);
        EXPECT_EQ(parse.levelCount, c.levelCount);
        EXPECT_EQ(parse.hasScene, c.hasScene);
        EXPECT_EQ(itemsOf(parse.entries), c.items);
    }
    // A null document must give the same answer as one without a root element: no data, zero
    // levels, no entries.
    const SceneParse none = parseScene(nullptr, 0);
    EXPECT_FALSE(none.hasData);
    EXPECT_EQ(none.levelCount, 0);
    EXPECT_TRUE(none.entries.empty());
}

// One item's attributes as the scene object is made with them; nullopt is
// an item that is skipped.
TEST(SceneData, ItemsAreReadByTheSceneRules) {
    // An empty `expected` stands for an item that must be left out. That differs from an entry
    // with an empty name, which is kept.
    struct Case {
        const char* label;
        const char* item;
        std::optional<SceneEntry> expected;
    };
    // `multi` defaults to false, so only rows whose item has multiLocation='true' exactly, and
    // which are still kept, need to name it.
    auto entry = [](const char* name, const char* type, int x, int y, bool multi = false) {
        return std::optional<SceneEntry>(SceneEntry{name, type, x, y, multi});
    };
    // An alternate placement needs the flag and "location" somewhere past position 0 of the
    // source: "location.png" has it only at 0 and is kept, "location_location2.png" has it again
    // at 9 and is skipped. Whole numbers past the int range wrap by 2^32, so 2147483648 becomes
    // the lowest int and 4294967296 becomes 0. The lowest int is written -2147483647 - 1 because
    // the literal 2147483648 does not fit an int.
    const Case cases[] = {
        // Names: only the space character, at both ends.
        {"padded name", "<item name='  Teacup ' type='normal' x='464' y='722'/>", entry("Teacup", "normal", 464, 722)},
        {"a tab is no space", "<item name='&#9;Cup' type='normal'/>", entry("\tCup", "normal", 0, 0)},
        {"inner spaces stay", "<item name=' Video  Camera ' type='normal'/>", entry("Video  Camera", "normal", 0, 0)},
        {"a blank name is kept empty", "<item name='   ' type='normal'/>", entry("", "normal", 0, 0)},
        {"no name at all", "<item type='ghost' x='5'/>", entry("", "ghost", 5, 0)},
        {"an entity in the name", "<item name='Salt &amp; Pepper' type='normal'/>",
         entry("Salt & Pepper", "normal", 0, 0)},
        // Skipped entries.
        {"the background entry", "<item name='Background_back' type='background'/>", std::nullopt},
        {"the background entry padded", "<item name=' Background_back  ' type='background'/>", std::nullopt},
        {"the background entry in other case", "<item name='background_back' type='background'/>",
         entry("background_back", "background", 0, 0)},
        {"an alternate placement",
         "<item name='Socks' multiLocation='true' source='images/scenes/0/Socks_location1.png' type='normal'/>",
         std::nullopt},
        {"\"location\" at the very start is no alternate",
         "<item name='Map' multiLocation='true' source='location.png' type='normal'/>",
         entry("Map", "normal", 0, 0, true)},
        {"\"location\" at the start and again later",
         "<item name='Map' multiLocation='true' source='location_location2.png' type='normal'/>", std::nullopt},
        {"the placement that carries the picture",
         "<item name='Socks' multiLocation='true' source='images/scenes/0/Socks.png' type='normal' x='800'/>",
         entry("Socks", "normal", 800, 0, true)},
        {"only \"true\" is true",
         "<item name='Socks' multiLocation='TRUE' source='Socks_location1.png' type='normal'/>",
         entry("Socks", "normal", 0, 0, false)},
        {"the flag without a source", "<item name='Socks' multiLocation='true' type='normal'/>",
         entry("Socks", "normal", 0, 0, true)},
        // Types.
        {"one trailing space is normal", "<item name='Muffin' type='normal '/>", entry("Muffin", "normal", 0, 0)},
        {"two trailing spaces are not", "<item name='Muffin' type='normal  '/>", entry("Muffin", "normal  ", 0, 0)},
        {"the foreground layer by its name", "<item name=' Foreground_back' type='ghost'/>",
         entry("Foreground_back", "foreground", 0, 0)},
        {"no type", "<item name='Cup'/>", entry("Cup", "", 0, 0)},
        // Coordinates: read as numbers, cut toward zero, defined for any text.
        {"an exponent", "<item name='a' type='normal' x='1e3' y='2.5e2'/>", entry("a", "normal", 1000, 250)},
        {"fractions toward zero", "<item name='a' type='normal' x='12.9' y='-12.9'/>", entry("a", "normal", 12, -12)},
        {"negative corners", "<item name='a' type='normal' x='-40' y='-0.5'/>", entry("a", "normal", -40, 0)},
        {"leading blanks and trailing text", "<item name='a' type='normal' x=' 7' y='9px'/>",
         entry("a", "normal", 7, 9)},
        {"no number", "<item name='a' type='normal' x='abc' y=''/>", entry("a", "normal", 0, 0)},
        {"not a number", "<item name='a' type='normal' x='nan' y='-nan'/>", entry("a", "normal", 0, 0)},
        {"infinities", "<item name='a' type='normal' x='inf' y='-infinity'/>", entry("a", "normal", 0, 0)},
        {"far out of range", "<item name='a' type='normal' x='1e300' y='-1e300'/>", entry("a", "normal", 0, 0)},
        {"past the integer range", "<item name='a' type='normal' x='2147483648' y='4294967296'/>",
         entry("a", "normal", -2147483647 - 1, 0)},
        {"the integer limits", "<item name='a' type='normal' x='2147483647' y='-2147483648'/>",
         entry("a", "normal", 2147483647, -2147483647 - 1)},
    };
    for (const Case& c : cases) {
        // The label is attached to each failure below, since the checks themselves are the same
        // lines for every row.
        SCOPED_TRACE(c.label);
        pugi::xml_document doc;
        // The item is wrapped in a scene because sceneEntries takes the scene element and walks
        // its children. The parse is asserted: a row with broken XML could yield no entries and so
        // pass as "skipped" for the wrong reason.
        ASSERT_TRUE(doc.load_string((std::string("<scene name='0'>") + c.item + "</scene>").c_str()));
        const std::vector<SceneEntry> entries = sceneEntries(doc.document_element());
        // Rows for skipped items end here, as there is no entry to compare. On failure the message
        // lists what was kept instead.
        if (!c.expected) {
            EXPECT_TRUE(entries.empty()) << itemsOf(entries);
            continue;
        }
        // The size must be asserted before entries[0] is read. A failed ASSERT leaves the whole
        // test, so the rows after it are not run.
        ASSERT_EQ(entries.size(), 1u);
        const SceneEntry& e = entries[0];
        // Comparing field by field lets a failure name the attribute that was misread, which one
        // comparison of whole entries would not.
        EXPECT_EQ(e.name, c.expected->name);
        EXPECT_EQ(e.type, c.expected->type);
        EXPECT_EQ(e.x, c.expected->x);
        EXPECT_EQ(e.y, c.expected->y);
        EXPECT_EQ(e.multiLocation, c.expected->multiLocation);
    }
}

// Kept items stay in file order (the drawing order), skipped ones leave no
// gap, and only `item` children are read.
TEST(SceneData, KeptItemsKeepTheFileOrder) {
    // The seven children mix every reason for leaving one out: the background entry, an alternate
    // placement and an element of another name. They stand between kept items, so a gap or a
    // changed order would show in the result.
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<scenes><scene name='0'>"
                                "<item name='Background_back' type='background'/>"
                                "<item name='Rug' type='background'/>"
                                "<item name='Socks' multiLocation='true' source='Socks_location1.png' type='normal'/>"
                                "<thing name='Not an item'/>"
                                "<item name=' Cup' type='normal ' x='10' y='20'/>"
                                "<item name='Socks' multiLocation='true' source='Socks.png' type='normal'/>"
                                "<item name='Foreground_back' type='foreground'/>"
                                "</scene></scenes>"));
    const SceneParse parse = parseScene(&doc, 0);
    // " Cup" appears here with its space cut off, and "Socks" once, from the element whose source
    // has no "location" in it. The order matters because later entries are drawn over earlier
    // ones.
    EXPECT_EQ(itemsOf(parse.entries), "[Rug][Cup][Socks][Foreground_back]");
    // Guards the index below: with fewer than two entries, entries[1] would read past the end.
    ASSERT_EQ(parse.entries.size(), 4u);
    // Compares a whole entry to show that skipped neighbours leave nothing behind in it: its own
    // 10 and 20, the type without its trailing space, and the flag false although the items around
    // it set it.
    EXPECT_EQ(parse.entries[1], (SceneEntry{"Cup", "normal", 10, 20, false}));
}

}  // namespace
}  // namespace ho
