// Checks the packaged game data in the install directory against the rules
// the loaders rely on: the scene data and every picture it names at both art
// scales, the level thumbnails, the sounds, the asset names of the start-up
// queue and the UI configuration file. Also how the levels play: every find
// big enough and seen enough, easy and hard finds in every level, and the
// levels growing harder.

#include "hidden_objects/screens/SceneData.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// CM_CONTENT_DIR has to be defined by the build. The paths the tests open are joined onto it, so
// the suite reads the packaged files and not a copy beside the sources.
const fs::path kContent = CM_CONTENT_DIR;
constexpr const char* kPlatform = "other";  // desktop builds read levels/other/<t>x/

// Width and height in pixels, as read from a picture's header.
struct Size {
    int w = 0;
    int h = 0;
};

// Returns at most n bytes. A shorter file gives a shorter buffer and one that cannot be opened
// gives an empty buffer, because gcount() is then 0. Callers therefore check the size or compare
// the whole result before indexing.
std::vector<unsigned char> readHead(const fs::path& p, std::size_t n) {
    std::ifstream in(p, std::ios::binary);
    std::vector<unsigned char> buf(n);
    in.read(reinterpret_cast<char*>(buf.data()), static_cast<std::streamsize>(n));
    buf.resize(static_cast<std::size_t>(in.gcount()));
    return buf;
}

// Reads the size from the fixed start of a PNG: 8 signature bytes, the first chunk's length and
// type (4 bytes each), then width at offset 16 and height at 20. Nothing past byte 24 is read, so
// a result speaks for the header and not for the pixel data.
std::optional<Size> pngSize(const fs::path& p) {
    const auto b = readHead(p, 24);
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (b.size() < 24 || !std::equal(sig, sig + 8, b.begin())) return std::nullopt;
    // PNG stores numbers with the high byte first: the bytes 00 00 04 00 give 4 << 8 = 1024.
    auto be32 = [&](std::size_t o) { return int(b[o]) << 24 | int(b[o + 1]) << 16 | int(b[o + 2]) << 8 | int(b[o + 3]); };
    return Size{be32(16), be32(20)};
}

// A JPEG's size has no fixed offset, so this walks the segments from the start until it meets a
// frame header. It gives nullopt for a file without the FF D8 start, for a segment that does not
// begin with FF, and when the data ends before a frame header.
std::optional<Size> jpegSize(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) return std::nullopt;
    // The two bytes of the start marker carry no length, so the walk begins just behind them.
    std::size_t i = 2;
    // The furthest byte read below is i + 8, so this bound keeps each access inside the buffer.
    while (i + 9 < b.size()) {
        if (b[i] != 0xFF) return std::nullopt;
        const unsigned char m = b[i + 1];
        const std::size_t len = std::size_t(b[i + 2]) << 8 | b[i + 3];
        // Markers C0 to CF announce a frame, except C4 (Huffman tables), C8 (reserved) and CC
        // (arithmetic coding conditioning). Behind the marker come two length bytes and one
        // precision byte, then the height at i + 5 and the width at i + 7, in that order.
        if (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC)
            return Size{int(b[i + 7]) << 8 | b[i + 8], int(b[i + 5]) << 8 | b[i + 6]};
        // The stored length counts its own two bytes but not the marker's two. A segment at 2 with
        // length 16 is followed by one at 2 + 2 + 16 = 20.
        i += 2 + len;
    }
    return std::nullopt;
}

// A parsed sheet description: the picture it belongs to and the named rectangles in it.
struct Atlas {
    std::string imagePath;
    // Each rectangle is x, y, width, height in sheet pixels; users unpack it by position, so the
    // order matters. A name that occurs twice in the XML keeps the later rectangle.
    std::map<std::string, std::array<int, 4>> regions;
};

// Gives nullopt when the file does not parse or lacks a TextureAtlas root. Missing attributes are
// no error here: they read as an empty string or 0, and the callers' checks for a positive width
// and height catch such regions.
std::optional<Atlas> loadAtlas(const fs::path& p) {
    pugi::xml_document doc;
    if (!doc.load_file(p.c_str())) return std::nullopt;
    const auto root = doc.child("TextureAtlas");
    if (!root) return std::nullopt;
    Atlas a;
    a.imagePath = root.attribute("imagePath").as_string();
    for (auto st : root.children("SubTexture"))
        a.regions[st.attribute("name").as_string()] = {st.attribute("x").as_int(), st.attribute("y").as_int(),
                                                       st.attribute("width").as_int(), st.attribute("height").as_int()};
    return a;
}

// Looks a region up without adding it, which operator[] on the map would do. The rectangle is
// returned by value, so it does not depend on the atlas living on.
std::optional<std::array<int, 4>> atlas_find(const Atlas& a, const std::string& name) {
    const auto it = a.regions.find(name);
    if (it == a.regions.end()) return std::nullopt;
    return it->second;
}

// Parses the scene data once for the whole suite and shares it through static members. A failed
// parse does not stop the set-up; the tests that use the data assert s_loaded themselves.
class ContentPack : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_loaded = s_sceneData.load_file((kContent / "game" / "sceneData.xml").c_str());
    }
    // After a failed load this is a null node, over which the loops run zero times. Without the
    // check of s_loaded a test could then pass having looked at nothing.
    static pugi::xml_node scenes() { return s_sceneData.child("scenes"); }
    // Walks all scene nodes on each call, as the XML tree keeps no count of them.
    static int levelCount() {
        return static_cast<int>(std::distance(scenes().children("scene").begin(), scenes().children("scene").end()));
    }

    static inline pugi::xml_document s_sceneData;
    static inline pugi::xml_parse_result s_loaded;
};

// The other tests number levels by position and build file names such as scene3.xml from that
// number. This test ties the two together: the scene at position 3 must also be named "3".
TEST_F(ContentPack, SceneDataListsTheLevelsInOrder) {
    ASSERT_TRUE(s_loaded) << s_loaded.description();
    // A lower bound, so further levels can be added without touching the test.
    ASSERT_GE(levelCount(), 24);
    int n = 0;
    for (auto scene : scenes().children("scene")) {
        EXPECT_EQ(std::string(scene.attribute("name").as_string()), std::to_string(n)) << "scene " << n;
        ++n;
    }
}

// Names must be unique within a level because pictures are looked up in the atlas by item name;
// two items of one name would share one region. The same name may occur in different levels, since
// the set starts afresh for each scene.
TEST_F(ContentPack, EveryLevelHasEnoughUniquelyNamedObjects) {
    ASSERT_TRUE(s_loaded);
    int n = 0;
    for (auto scene : scenes().children("scene")) {
        std::set<std::string> names;
        int findable = 0;
        // Goes through sceneEntries and not the raw XML, so the rules apply to the entries that
        // function yields.
        for (const auto& item : ho::sceneEntries(scene)) {
            EXPECT_FALSE(item.name.empty()) << "level " << n;
            // insert() reports false in .second when the name is already in the set.
            EXPECT_TRUE(names.insert(item.name).second) << "level " << n << " names '" << item.name << "' twice";
            EXPECT_TRUE(item.type == "normal" || item.type == "background" || item.type == "foreground" ||
                        item.type == "ghost")
                << "level " << n << " item " << item.name << " has type '" << item.type << "'";
            // The comparison adds 1 or 0, so only "normal" entries count towards the minimum of
            // 20.
            findable += item.type == "normal";
        }
        EXPECT_GE(findable, 20) << "level " << n;
        ++n;
    }
}

// Every picture a kept item asks for exists at both art scales, with the 2x
// picture twice the size of the 1x one, inside its sheet and inside the scene.
TEST_F(ContentPack, EveryItemHasItsPictureInBothArtScales) {
    ASSERT_TRUE(s_loaded);
    int n = 0;
    for (auto scene : scenes().children("scene")) {
        const std::string level = std::to_string(n);
        // Keyed by art scale, 1 or 2, so that the checks below can compare the two scales of one
        // level.
        std::map<int, Atlas> atlases;
        std::map<int, Size> sheets, backgrounds;
        // Loads both scales before looking at any item. The ASSERTs end the whole test at the
        // first missing file, because the comparisons below need all three values for both scales.
        for (int t : {1, 2}) {
            const std::string tx = std::to_string(t) + "x";
            const auto atlas = loadAtlas(kContent / "game" / tx / ("scene" + level + ".xml"));
            ASSERT_TRUE(atlas) << "game/" << tx << "/scene" << level << ".xml";
            // The atlas XML lies under game/ and its sheet under levels/, so imagePath is compared
            // as a bare file name and the sheet's path is built separately.
            EXPECT_EQ(atlas->imagePath, "scene" + level + ".png");
            const auto sheet = pngSize(kContent / "levels" / kPlatform / tx / ("scene" + level + ".png"));
            ASSERT_TRUE(sheet) << "levels/" << kPlatform << "/" << tx << "/scene" << level << ".png";
            const auto bg = jpegSize(kContent / "game" / tx / ("bg" + level + ".jpg"));
            ASSERT_TRUE(bg) << "game/" << tx << "/bg" << level << ".jpg";
            atlases[t] = *atlas;
            sheets[t] = *sheet;
            backgrounds[t] = *bg;
        }
        EXPECT_EQ(backgrounds[2].w, 2 * backgrounds[1].w) << "level " << n;
        EXPECT_EQ(backgrounds[2].h, 2 * backgrounds[1].h) << "level " << n;
        for (const auto& item : ho::sceneEntries(scene)) {
            // A foreground entry is drawn from a picture of its own, fg plus the level number, and
            // has no atlas region. It skips the region checks below.
            if (item.type == "foreground") {
                for (int t : {1, 2})
                    EXPECT_TRUE(pngSize(kContent / "levels" / kPlatform / (std::to_string(t) + "x") / ("fg" + level + ".png")))
                        << "level " << n << " has a foreground entry but no fg picture at " << t << "x";
                continue;
            }
            for (int t : {1, 2}) {
                const auto it = atlas_find(atlases[t], item.name);
                // Has to be an ASSERT: the next line and the two lookups after the loop
                // dereference the result.
                ASSERT_TRUE(it) << "level " << n << ": '" << item.name << "' missing from the " << t << "x atlas";
                const auto [rx, ry, rw, rh] = *it;
                EXPECT_TRUE(rx >= 0 && ry >= 0 && rw > 0 && rh > 0 && rx + rw <= sheets[t].w && ry + rh <= sheets[t].h)
                    << "level " << n << ": '" << item.name << "' lies outside its " << t << "x sheet";
            }
            const auto r1 = *atlas_find(atlases[1], item.name);
            const auto r2 = *atlas_find(atlases[2], item.name);
            // One pixel of slack allows for rounding at odd sizes: a 1x width of 50 accepts 99 to
            // 101 at 2x.
            EXPECT_NEAR(r2[2], 2 * r1[2], 1) << "level " << n << " " << item.name;
            EXPECT_NEAR(r2[3], 2 * r1[3], 1) << "level " << n << " " << item.name;
            // Held against the 2x background because the item's position is in 2x pixels. Other
            // types are not held to this and may hang over the edge.
            if (item.type == "normal") {
                // a findable object lies wholly inside the scene (scene units are 2x pixels)
                EXPECT_TRUE(item.x >= 0 && item.y >= 0 && item.x + r2[2] <= backgrounds[2].w &&
                            item.y + r2[3] <= backgrounds[2].h)
                    << "level " << n << ": '" << item.name << "' reaches outside the scene";
            }
        }
        ++n;
    }
}

// The pack uses every loose spot of the scene format somewhere, so the loader
// meets each rule with real data.
TEST_F(ContentPack, SceneDataExercisesEveryParseRule) {
    ASSERT_TRUE(s_loaded);
    std::set<std::string> kinds;
    int padded = 0, typoNormal = 0, skippedAlternates = 0, backgroundBack = 0, companions = 0, foregroundByName = 0;
    for (auto scene : scenes().children("scene")) {
        // Names that sceneEntries keeps for this scene, gathered first so that the raw items below
        // can be compared with them.
        std::set<std::string> kept;
        for (const auto& it : ho::sceneEntries(scene)) {
            kinds.insert(it.type);
            kept.insert(it.name);
        }
        // The second pass reads the raw XML, since the irregular spellings being counted are to be
        // seen as they stand in the file.
        for (auto item : scene.children("item")) {
            const std::string raw = item.attribute("name").as_string();
            const std::string name = ho::trimSceneName(raw);
            // Counts names that trimming changes. Names that are blank after trimming are left
            // out.
            padded += raw != name && !name.empty();
            // The trailing blank is intended. The set of kinds checked at the end has no room for
            // "normal " with the blank, so sceneEntries must not pass that spelling on.
            typoNormal += std::string(item.attribute("type").as_string()) == "normal ";
            backgroundBack += name == "Background_back";
            // An item that has the foreground layer's name but not the foreground type.
            foregroundByName += name == "Foreground_back" && std::string(item.attribute("type").as_string()) != "foreground";
            const std::string source = item.attribute("source").as_string();
            // Both marks are needed: the multiLocation flag and "_location" in the source. An item
            // with just one of them is not counted.
            if (std::string(item.attribute("multiLocation").as_string()) == "true" &&
                source.find("_location") != std::string::npos)
                ++skippedAlternates;
            // The length check leaves a non-empty name once the five characters of "_back" are cut
            // off. "Lamp_back" becomes "Lamp" and counts if the scene also keeps an item "Lamp";
            // the two layer names end the same way but are no companions.
            if (name.size() > 5 && name.ends_with("_back") && name != "Background_back" && name != "Foreground_back")
                companions += kept.count(name.substr(0, name.size() - 5)) > 0;
        }
    }
    // Set equality fails both ways: when a kind no longer occurs in the pack and when an
    // unexpected one turns up.
    EXPECT_EQ(kinds, (std::set<std::string>{"normal", "background", "foreground", "ghost"}));
    EXPECT_GT(padded, 0);
    EXPECT_GT(typoNormal, 0);
    EXPECT_GT(skippedAlternates, 0);
    EXPECT_EQ(backgroundBack, levelCount());
    EXPECT_GT(companions, 0);
    EXPECT_GT(foregroundByName, 0);
}

// ================================================================ how the levels play

// A picture's alpha as an opaque/clear mask: a pixel counts from alpha 128.
struct Mask {
    int w = 0;
    int h = 0;
    // One byte per pixel, row after row, w * h in all.
    std::vector<unsigned char> on;
    // Does no range check; x must be below w and y below h. With w = 10, the pixel (3, 2) is at 2
    // * 10 + 3 = 23.
    bool at(int x, int y) const { return on[static_cast<std::size_t>(y) * w + x] != 0; }
};

// Builds the mask of one atlas region, or of the whole picture when no region is given. A picture
// that does not load or convert, or a region that is empty or leaves the sheet, gives nullopt.
std::optional<Mask> alphaMask(const fs::path& file, std::optional<std::array<int, 4>> region = std::nullopt) {
    // The deleter frees the surface on each way out, including the early returns.
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> raw(IMG_Load(file.c_str()), SDL_FreeSurface);
    if (!raw) return std::nullopt;
    // RGBA32 fixes the byte order as R, G, B, A on any machine, whatever format the file had. The
    // alpha lookup below relies on it: 4 bytes per pixel, alpha at offset 3.
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> rgba(
        SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
    if (!rgba) return std::nullopt;
    const auto [rx, ry, rw, rh] = region.value_or(std::array<int, 4>{0, 0, rgba->w, rgba->h});
    // Must come before the pixel loop, which reads the surface by plain offsets.
    if (rx < 0 || ry < 0 || rw <= 0 || rh <= 0 || rx + rw > rgba->w || ry + rh > rgba->h) return std::nullopt;
    Mask m{rw, rh, std::vector<unsigned char>(static_cast<std::size_t>(rw) * rh)};
    const auto* pixels = static_cast<const unsigned char*>(rgba->pixels);
    // Rows are stepped by pitch and not by width * 4, since a surface may pad its rows.
    for (int y = 0; y < rh; ++y)
        for (int x = 0; x < rw; ++x)
            m.on[static_cast<std::size_t>(y) * rw + x] = pixels[(ry + y) * rgba->pitch + (rx + x) * 4 + 3] >= 128;
    return m;
}

// The measurement of one findable object, which the play tests judge.
struct Find {
    std::string name;
    int opaque = 0;       // opaque pixels at 1x
    // From 0 to 1: with 400 opaque pixels of which 100 are covered, it is 0.75.
    double shown = 0;     // share of them that nothing drawn later covers
};

// The findable objects of one level at 1x, measured against everything the
// scene draws after each of them: later objects, scenery, the ghost at full
// strength and the foreground layer.
std::vector<Find> measureLevel(const pugi::xml_node& scene, int n) {
    const std::string level = std::to_string(n);
    const auto atlas = loadAtlas(kContent / "game" / "1x" / ("scene" + level + ".xml"));
    const auto bg = jpegSize(kContent / "game" / "1x" / ("bg" + level + ".jpg"));
    // The level then has an empty list, which the minimum of 20 finds per level reports.
    if (!atlas || !bg) return {};
    const fs::path sheet = kContent / "levels" / kPlatform / "1x" / ("scene" + level + ".png");
    struct Drawn {
        ho::SceneEntry item;
        Mask mask;
        int x = 0;
        int y = 0;
    };
    // Keeps the order of sceneEntries, which is taken as the drawing order: a later element lies
    // on top of an earlier one.
    std::vector<Drawn> drawn;
    for (const auto& item : ho::sceneEntries(scene)) {
        std::optional<Mask> mask;
        if (item.type == "foreground")
            mask = alphaMask(kContent / "levels" / kPlatform / "1x" / ("fg" + level + ".png"));
        else if (const auto region = atlas_find(*atlas, item.name))
            mask = alphaMask(sheet, region);
        if (!mask) {
            // Records a failure but goes on, so one missing picture does not hide the results of
            // the other items.
            ADD_FAILURE() << "level " << n << ": no picture for '" << item.name << "'";
            continue;
        }
        // Positions are in 2x pixels while the masks are 1x, so they are halved; integer division
        // turns 101 into 50.
        drawn.push_back({item, std::move(*mask), item.x / 2, item.y / 2});
    }
    // walk from the top of the drawing down, keeping what already covers
    std::vector<unsigned char> covered(static_cast<std::size_t>(bg->w) * bg->h, 0);
    std::vector<Find> finds;
    // Going backwards means that when an item's turn comes, covered holds just what is drawn after
    // it. One pass over the items is then enough, with no comparison of pairs.
    for (auto it = drawn.rbegin(); it != drawn.rend(); ++it) {
        Find f{it->item.name};
        int seen = 0;
        for (int y = 0; y < it->mask.h; ++y)
            for (int x = 0; x < it->mask.w; ++x) {
                // Clear pixels neither count as part of the find nor cover anything beneath.
                if (!it->mask.at(x, y)) continue;
                const int sx = it->x + x;
                const int sy = it->y + y;
                const bool inside = sx >= 0 && sy >= 0 && sx < bg->w && sy < bg->h;
                // The 0 for a pixel outside the scene is only a filler; both uses of the index
                // test inside first.
                const std::size_t at = inside ? static_cast<std::size_t>(sy) * bg->w + sx : 0;
                if (it->item.type == "normal") {
                    // Pixels beyond the scene's edge count as opaque but not as seen, so an object
                    // reaching outside loses some of its shown share.
                    ++f.opaque;
                    seen += inside && !covered[at];
                }
                // Marked after the test above; the other way round each find would cover itself.
                // Items of all types mark their pixels, not just the findable ones.
                if (inside) covered[at] = 1;
            }
        if (it->item.type == "normal") {
            // A fully clear picture would divide by zero, so it gets 0 and fails the minimum
            // share.
            f.shown = f.opaque > 0 ? static_cast<double>(seen) / f.opaque : 0;
            finds.push_back(f);
        }
    }
    // The walk collected the finds from the top down; this restores the scene's order.
    std::reverse(finds.begin(), finds.end());
    return finds;
}

// Adds the measured levels to the shared scene data. Decoding and measuring the pictures is
// costly, so it is done once in the suite's set-up and the tests only read the result.
class ContentPackPlay : public ContentPack {
protected:
    // This hides the base class's function of the same name, so the base has to be called
    // explicitly, and first: the loop below needs the parsed document.
    static void SetUpTestSuite() {
        ContentPack::SetUpTestSuite();
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        int n = 0;
        // A level that could not be measured still adds its empty list, which keeps the index in
        // s_levels equal to the level number.
        for (auto scene : scenes().children("scene")) s_levels.push_back(measureLevel(scene, n++));
    }
    // Static data outlives the suite. If the tests are repeated in one process, a new set-up would
    // otherwise append to the old levels and the count would no longer match.
    static void TearDownTestSuite() { s_levels.clear(); }

    // The mean of the covered shares, each find weighing the same whatever its size. Finds shown
    // at 1.0, 0.8 and 0.6 give (0 + 0.2 + 0.4) / 3 = 0.2; an empty level gives 0.
    static double hiddenShare(const std::vector<Find>& finds) {
        double sum = 0;
        for (const auto& f : finds) sum += 1 - f.shown;
        return finds.empty() ? 0 : sum / static_cast<double>(finds.size());
    }

    static inline std::vector<std::vector<Find>> s_levels;
};

// Counted at 1x; a solid block of 15 by 20 pixels just reaches it.
constexpr int kMinOpaquePixels = 300;
constexpr double kMinShown = 0.5;
constexpr double kEasy = 0.85;  // a find at least this much in view is easy
// Finds from 0.75 up to but not including 0.85 are neither easy nor hard, so a level cannot meet
// both minimums with finds that barely differ.
constexpr double kHard = 0.75;  // one below this is hard

// Every find has enough pixels to be seen, told apart as a silhouette and
// tapped, and at least half of them in view: hidden, but findable.
TEST_F(ContentPackPlay, EveryFindIsBigEnoughAndAtLeastHalfInView) {
    ASSERT_TRUE(s_loaded);
    // Guards the loop below: with no measured levels it would run zero times and pass.
    ASSERT_EQ(static_cast<int>(s_levels.size()), levelCount());
    for (std::size_t n = 0; n < s_levels.size(); ++n) {
        // The same minimum as for the entries in the scene data, but here an item whose picture
        // could not be read is missing from the list.
        EXPECT_GE(s_levels[n].size(), 20u) << "level " << n;
        for (const auto& f : s_levels[n]) {
            EXPECT_GE(f.opaque, kMinOpaquePixels) << "level " << n << ": '" << f.name << "' is too thin or small";
            EXPECT_GE(f.shown, kMinShown) << "level " << n << ": '" << f.name << "' is hidden too far";
        }
    }
}

// A level is a mix: some finds lie in plain view, others are tucked away.
TEST_F(ContentPackPlay, EveryLevelMixesEasyAndHardFinds) {
    ASSERT_TRUE(s_loaded);
    for (std::size_t n = 0; n < s_levels.size(); ++n) {
        const auto& finds = s_levels[n];
        const auto easy = std::count_if(finds.begin(), finds.end(), [](const Find& f) { return f.shown >= kEasy; });
        const auto hard = std::count_if(finds.begin(), finds.end(), [](const Find& f) { return f.shown < kHard; });
        EXPECT_GE(easy, 3) << "level " << n << " has too few easy finds";
        EXPECT_GE(hard, 3) << "level " << n << " has too few hard finds";
    }
}

// The later levels hide their finds further: the hidden share per level
// rises along the levels (a least-squares slope above zero) and the last
// third of the levels hides clearly more than the first third.
TEST_F(ContentPackPlay, LaterLevelsHideTheirFindsFurther) {
    ASSERT_TRUE(s_loaded);
    // Six levels put at least two into each third and keep sxx and the divisions by third away
    // from zero.
    ASSERT_GE(s_levels.size(), 6u);
    std::vector<double> hidden;
    for (const auto& finds : s_levels) hidden.push_back(hiddenShare(finds));
    const double count = static_cast<double>(hidden.size());
    // The mean of the level numbers 0 to count - 1; for 24 levels it is 11.5.
    const double meanX = (count - 1) / 2;
    const double meanY = std::accumulate(hidden.begin(), hidden.end(), 0.0) / count;
    // The slope is sxy / sxx. Hidden shares of 0.1, 0.2 and 0.3 give sxy = 0.1 + 0 + 0.1 = 0.2 and
    // sxx = 1 + 0 + 1 = 2, a rise of 0.1 per level.
    double sxy = 0, sxx = 0;
    for (std::size_t i = 0; i < hidden.size(); ++i) {
        sxy += (static_cast<double>(i) - meanX) * (hidden[i] - meanY);
        sxx += (static_cast<double>(i) - meanX) * (static_cast<double>(i) - meanX);
    }
    EXPECT_GT(sxy / sxx, 0.0);
    // Rounds down, and the remainder goes to the middle: 25 levels compare the first 8 with the
    // last 8 and leave 9 out.
    const std::size_t third = hidden.size() / 3;
    const double first = std::accumulate(hidden.begin(), hidden.begin() + static_cast<long>(third), 0.0) / third;
    const double last = std::accumulate(hidden.end() - static_cast<long>(third), hidden.end(), 0.0) / third;
    // The slope alone could be positive by a hair, so the ends must also differ by five percentage
    // points.
    EXPECT_GE(last - first, 0.05) << "first third hides " << first << ", last third " << last;
}

// The choice pages' icons are pictures of the pack, not glyph stand-ins.
TEST(ContentPackAssets, ChoiceIconsArePictures) {
    for (const char* name : {"diff_easy", "diff_normal", "diff_hard", "findByPic", "findBySil", "findByWord",
                             "findByRand"}) {
        const auto size = pngSize(kContent / "ui" / (std::string(name) + ".png"));
        ASSERT_TRUE(size) << name;
        EXPECT_TRUE(size->w >= 128 && size->h >= 128) << name;
    }
}

// The menus lie over the start-up picture stretched to the screen: the main
// menu's entries take the middle (26% to 88% of the height, 8% to 82% of the
// width, at every screen shape the game supports) and the level pages' dots
// the bottom middle. The title and the busy details stay out of both, so
// those places are calm: almost no sharp edges.
TEST(ContentPackAssets, StartupPicturesKeepTheMenuAndDotPlacesCalm) {
    // This test has no fixture and can run on its own, so it cannot count on the set-up of the
    // play tests.
    IMG_Init(IMG_INIT_JPG);
    // Corners as fractions of the picture's width and height, measured from the top left, so one
    // table fits pictures of any size.
    struct Region {
        const char* what;
        double x0, y0, x1, y1;
    };
    const Region regions[] = {{"menu entries", 0.08, 0.27, 0.82, 0.88}, {"page dots", 0.35, 0.94, 0.65, 1.0}};
    for (const char* name : {"startup", "startupHD", "startupIOS", "startupHDIOS", "startupPadIOS", "startupHDPadIOS"}) {
        const fs::path file = kContent / "game" / (std::string(name) + ".jpg");
        std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> raw(IMG_Load(file.c_str()), SDL_FreeSurface);
        ASSERT_TRUE(raw) << file;
        std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> rgba(
            SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
        ASSERT_TRUE(rgba);
        const auto* px = static_cast<const unsigned char*>(rgba->pixels);
        // Brightness from 0 to 255, with green weighing most and blue least. Rows are found
        // through pitch, as they may be padded.
        auto luma = [&](int x, int y) {
            const unsigned char* p = px + y * rgba->pitch + x * 4;
            return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
        };
        for (const Region& r : regions) {
            // The extra - 1 leaves room for the neighbour to the right and below. For a region
            // reaching the bottom of a picture 100 high, y1 is 99, y stops at 98 and y + 1 reads
            // row 99, the last one.
            const int x0 = static_cast<int>(r.x0 * rgba->w), x1 = static_cast<int>(r.x1 * rgba->w) - 1;
            const int y0 = static_cast<int>(r.y0 * rgba->h), y1 = static_cast<int>(r.y1 * rgba->h) - 1;
            int edges = 0, all = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    // Adds the brightness steps to the right and downwards. A pixel of 100 with
                    // neighbours of 110 and 120 gives 10 + 20 = 30 and counts as an edge, being
                    // above 24.
                    const double g = std::abs(luma(x + 1, y) - luma(x, y)) + std::abs(luma(x, y + 1) - luma(x, y));
                    edges += g > 24;
                    ++all;
                }
            // Fewer than one pixel in a hundred may be an edge: in a region of 10,000 pixels, 99
            // pass and 100 fail.
            EXPECT_LT(static_cast<double>(edges) / all, 0.01) << name << ": the place of the " << r.what << " is busy";
        }
    }
}

TEST_F(ContentPack, EveryLevelHasItsThumbnail) {
    ASSERT_TRUE(s_loaded);
    const auto atlas = loadAtlas(kContent / "game" / "levelsThumbs.xml");
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->imagePath, "levelsThumbs.png");
    const auto sheet = pngSize(kContent / "game" / "levelsThumbs.png");
    ASSERT_TRUE(sheet);
    for (int n = 0; n < levelCount(); ++n) {
        const auto it = atlas->regions.find("bg" + std::to_string(n));
        // An ASSERT, because the next line dereferences the iterator.
        ASSERT_NE(it, atlas->regions.end()) << "no thumbnail bg" << n;
        const auto [x, y, w, h] = it->second;
        EXPECT_TRUE(w > 0 && w == h && x + w <= sheet->w && y + h <= sheet->h) << "bg" << n;
    }
}

// The start-up queue names every file of "audio" and "ui" by its file name
// without extension: two files with one base name would shadow each other.
// The one pairing allowed is an atlas: its XML and the picture it names.
TEST(ContentPackAssets, QueuedFoldersShareNoBaseName) {
    // One map for both folders, so a sound and a picture of the same base name clash just as two
    // files in one folder do.
    std::map<std::string, std::vector<fs::path>> byBase;
    for (const char* folder : {"audio", "ui"}) {
        // Checked first because directory_iterator throws for a folder that does not exist.
        ASSERT_TRUE(fs::is_directory(kContent / folder)) << folder;
        for (const auto& e : fs::directory_iterator(kContent / folder))
            if (e.is_regular_file()) byBase[e.path().stem().string()].push_back(e.path());
    }
    for (const auto& [base, files] : byBase) {
        if (files.size() == 1) continue;
        bool atlasPair = false;
        if (files.size() == 2) {
            // A directory is listed in no fixed order, so the XML may be either of the two. If
            // neither is one, files[1] is taken and the extension check below turns the pair down.
            const auto xml = files[0].extension() == ".xml" ? files[0] : files[1];
            const auto pic = xml == files[0] ? files[1] : files[0];
            const auto atlas = loadAtlas(xml);
            // The XML must parse, lie in the picture's folder and name that very file; sharing a
            // base name is not enough.
            atlasPair = xml.extension() == ".xml" && atlas && xml.parent_path() == pic.parent_path() &&
                        atlas->imagePath == pic.filename().string();
        }
        EXPECT_TRUE(atlasPair) << files.size() << " files share the asset name '" << base << "', first "
                               << files[0];
    }
}

TEST(ContentPackAssets, EveryNamedSoundExists) {
    const std::vector<std::string> sounds = {"menuLoop", "click", "gameOverWon", "gameOverFail", "pickup",
                                             "pickupWrong", "blink", "tictac", "wheelRotation_sfx", "winning_loop",
                                             "coinsWonSFX", "startButtonSFX", "wheelStop_sfx"};
    for (const auto& s : sounds) {
        bool found = false;
        // Either format will do. Having both would break the rule that queued files share no base
        // name.
        for (const char* ext : {".ogg", ".wav"}) {
            const auto p = kContent / "audio" / (s + ext);
            if (fs::is_regular_file(p)) {
                found = true;
                // An Ogg file begins with "OggS" and a WAV file with "RIFF". A file shorter than
                // four bytes gives a shorter string and fails the comparison.
                const auto head = readHead(p, 4);
                const std::string magic(head.begin(), head.end());
                EXPECT_TRUE(magic == "OggS" || magic == "RIFF") << p;
            }
        }
        EXPECT_TRUE(found) << "sound '" << s << "' is missing from audio/";
    }
}

TEST(ContentPackAssets, SharedPicturesAndDocumentsExist) {
    for (const char* name : {"startup", "startupHD", "startupIOS", "startupHDIOS", "startupPadIOS", "startupHDPadIOS"})
        EXPECT_TRUE(jpegSize(kContent / "game" / (std::string(name) + ".jpg"))) << name;
    const auto slots = loadAtlas(kContent / "ui" / "slots.xml");
    ASSERT_TRUE(slots);
    // The picture's name is taken from the atlas itself, so this also checks that the XML points
    // to a real PNG.
    EXPECT_TRUE(pngSize(kContent / "ui" / slots->imagePath));
    for (const char* sym : {"first", "second", "third", "fourth"}) EXPECT_TRUE(slots->regions.count(sym)) << sym;
    // pictures asked for by asset name: the coin, the story corner, and what
    // the configuration embeds
    for (const char* pic : {"token", "storyCorner", "tokenGFX", "particleGFX", "menuTex", "gameBGTex", "facebookIcon"})
        EXPECT_TRUE(pngSize(kContent / "ui" / (std::string(pic) + ".png"))) << pic;
    pugi::xml_document particles;
    ASSERT_TRUE(particles.load_file((kContent / "ui" / "particlesConfig.xml").c_str()));
    // If the root element is missing, this is a null node whose children are null too, so each key
    // below is reported as absent.
    const auto emitter = particles.child("particleEmitterConfig");
    for (const char* key : {"maxParticles", "particleLifeSpan", "speed", "startParticleSize", "startParticleSizeVariance",
                            "finishParticleSize", "finishParticleSizeVariance", "startColor", "finishColor"})
        EXPECT_TRUE(emitter.child(key)) << key;
    int pictures = 0;
    // Other files in the folder are passed over; what counts is a ".jpg" in lower case whose size
    // can be read.
    for (const auto& e : fs::directory_iterator(kContent / "gallery"))
        pictures += e.path().extension() == ".jpg" && jpegSize(e.path()).has_value();
    EXPECT_GT(pictures, 0);
}

TEST_F(ContentPack, StoriesBelongToExistingLevels) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((kContent / "ui" / "story.xml").c_str()));
    int count = 0;
    for (auto story : doc.first_child().children("story")) {
        // The default of -1 makes a story without a level attribute fail the range check; the
        // usual default of 0 would pass it off as a story for level 0.
        const int level = story.attribute("level").as_int(-1);
        EXPECT_TRUE(level >= 0 && level < levelCount()) << "story for level " << story.attribute("level").as_string();
        EXPECT_FALSE(std::string(story.child("content").text().as_string()).empty());
        ++count;
    }
    EXPECT_GT(count, 0);
    EXPECT_LT(count, levelCount()) << "some levels start without a story";
}

// ui/config.xml carries every key with the packaged value.
TEST(ContentPackConfig, HasEveryKeyWithItsPackagedValue) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((kContent / "ui" / "config.xml").c_str()));
    const auto config = doc.child("config");
    // A missing parent gives a null node here, and its values read as empty strings. The test then
    // reports each key that differs and does not crash.
    const auto scheme = config.child("ui_colors").child("colorscheme");
    EXPECT_EQ(std::string(scheme.attribute("type").as_string()), "custom");
    const std::vector<std::pair<const char*, const char*>> colors = {
        {"main_menu_text_color", "0xffffff"}, {"main_menu_text_outline_color", "0x000000"},
        {"menu_text_color", "0xffffff"}, {"menu_text_color_small", "0xffffff"}, {"menu_btn_bg_color", "0x990077"},
        {"menu_btn_bg_down_color", "0x63004d"}, {"menu_btn_bg_alpha", "0.89"},
        {"level_select_text_color", "0xb6d7d7"}, {"level_select_lock_color", "0x7395b2"},
        {"level_select_bg_color", "0x384967"}, {"level_select_bg_bottom_color", "0x990077"},
        {"hint_button_bg_color", "0x990077"}, {"game_hud_text_color", "0xffffff"},
        {"game_panel_color_overlay", "0x9cc9c9"}, {"game_prog_bar", "0x829ebb"}, {"game_prog_bar_bg", "0x32505c"},
        {"game_bg_texture_color", "0x24423f"}, {"overlay_bg_color", "0x42796e"},
        {"down_color_darken_percent", "21"}, {"menu_bg_alpha", "0.08"}, {"credits_text_color", "0xffffff"},
        {"story_corner_color", "0x000000"}, {"story_bg_color", "0x000000"}};
    // Values are compared as text, not as numbers: "0xFFFFFF" would not match "0xffffff", nor
    // "0.890" match "0.89".
    for (const auto& [key, value] : colors) EXPECT_EQ(std::string(scheme.child(key).text().as_string()), value) << key;
    const auto ui = config.child("ui_config");
    const std::vector<std::pair<const char*, const char*>> tunables = {
        {"resolution", "all"}, {"video_awards_on", "false"}, {"video_awards_win_amount", "5"},
        {"main_menu_font", "Freestyle Script"}, {"main_menu_size", "1.53"}, {"main_menu_y_offset", "0.8"},
        {"menu_btn_bg_corner_radius", "42"}, {"difficulty_label_size", "1.93"},
        {"difficulty_main_text_offset", "-25.64"}, {"difficulty_description_leading", "-16.73"},
        {"playmode_label_size", "1.36"}, {"playmode_label_leading", "-15.83"}, {"playmode_label_y_offset", "1.45"},
        {"menu_label_size", "1.23"}, {"menu_label_leading", "-16.48"}, {"credits_font_size", "1.24"},
        {"story_corner_size", "0"}, {"story_modal_transparency", "0"}, {"story_button_text_size", "0"},
        {"buy_full_version_mode", "locked"}};
    for (const auto& [key, value] : tunables) EXPECT_EQ(std::string(ui.child(key).text().as_string()), value) << key;
    const auto gradient = ui.child("background_gradient");
    // Here too the text must match to the last digit, so 0.35 would not do for the mid_bottom
    // stop.
    const std::vector<std::pair<const char*, const char*>> stops = {
        {"top", "0.05"}, {"mid_top", "0.22"}, {"middle", "0.59"}, {"mid_bottom", "0.35000000000000003"}, {"bottom", "0.21"}};
    for (const auto& [key, value] : stops) EXPECT_EQ(std::string(gradient.child(key).text().as_string()), value) << key;
    const auto screens = config.child("screens");
    for (const char* page : {"about_game", "link_page", "credits"}) {
        const auto node = screens.child(page);
        ASSERT_TRUE(node) << page;
        // The fallback "missing" makes the failure message tell an absent attribute from an empty
        // one.
        EXPECT_EQ(std::string(node.attribute("include").as_string("missing")), "false") << page;
        EXPECT_TRUE(node.child("title")) << page;
    }
    // The page links and the credits text need only be present; their contents are not compared.
    EXPECT_TRUE(screens.child("about_game").child("url"));
    EXPECT_TRUE(screens.child("link_page").child("url"));
    EXPECT_TRUE(screens.child("credits").child("content"));
}

}  // namespace
