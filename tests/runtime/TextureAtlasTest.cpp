/*
 * Drives rt::TextureAtlas with small XML strings against a 64x32 sheet and checks which entries
 * are kept, what geometry they get and how many log lines come out. The fixture renders in memory,
 * builds the sheet in SetUp and collects log output through a scoped sink. Some tests go through
 * parse(), which wraps bare entries in a root element; those concerned with the root, a sub-region
 * sheet or a placeholder build their atlas directly. The log list is shared by everything within
 * one test, so loops that count lines clear it on each round.
 */
#include "runtime/Log.hpp"
#include "runtime/TextureAtlas.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Gives SDL a renderer without a window: the software renderer draws into a surface held in
// memory.
struct SoftwareTarget {
    SoftwareTarget() {
        surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
    }
    ~SoftwareTarget() {
        // The renderer goes first because it draws into the surface, which SDL does not free along
        // with it.
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
};

class TextureAtlasTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so the tests use the renderer
        // and the sheet without checking them again.
        ASSERT_NE(target.renderer, nullptr);
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_ARGB8888);
        sheet = rt::Texture::fromSurface(target.renderer, s);
        // The surface is only the source of the pixels; the texture has to stand on its own once
        // this is freed.
        SDL_FreeSurface(s);
        ASSERT_NE(sheet, nullptr);
    }
    rt::TextureAtlas parse(const std::string& entries) {
        return rt::TextureAtlas::fromString(sheet, "<TextureAtlas imagePath=\"sheet.png\">" + entries + "</TextureAtlas>",
                                            "test");
    }

    // Declaration order matters: members are destroyed in reverse, so the sheet reference is
    // dropped before the renderer goes, and the sink goes before the list it writes to.
    SoftwareTarget target;
    rt::TexturePtr sheet;
    std::vector<std::string> logged;
    rt::ScopedLogSink sink{[this](const std::string& l) { logged.push_back(l); }};
};

// region and frame are compared only when kept is true. A frame of all zeros stands for an
// untrimmed entry.
struct EntryCase {
    const char* label;
    const char* entry;
    bool kept;
    SDL_Rect region;
    SDL_Rect frame;
};

// Bounds are measured against the 64x32 sheet: 54 + 10 = 64 and 22 + 10 = 32 still fit, while 60 +
// 10 = 70 and 30 + 8 = 38 do not. Decimals are rounded to the nearest integer, so 3.4 gives 3 and
// 9.6 gives 10. A frame without a size counts as no frame, and its offsets are dropped with it.
const EntryCase kEntries[] = {
    {"plain", R"(<SubTexture name="a" x="1" y="2" width="10" height="5"/>)", true, {1, 2, 10, 5}, {0, 0, 0, 0}},
    {"trimmed", R"(<SubTexture name="a" x="4" y="0" width="12" height="8" frameX="-3" frameY="-2" frameWidth="20" frameHeight="12"/>)",
     true, {4, 0, 12, 8}, {-3, -2, 20, 12}},
    {"decimals", R"(<SubTexture name="a" x="2.0" y="3.4" width="9.6" height="4"/>)", true, {2, 3, 10, 4}, {0, 0, 0, 0}},
    {"frame without size", R"(<SubTexture name="a" x="0" y="0" width="8" height="8" frameX="-1" frameY="-1" frameWidth="0" frameHeight="0"/>)",
     true, {0, 0, 8, 8}, {0, 0, 0, 0}},
    {"touches the far edges", R"(<SubTexture name="a" x="54" y="22" width="10" height="10"/>)", true, {54, 22, 10, 10}, {0, 0, 0, 0}},
    {"no name", R"(<SubTexture x="0" y="0" width="8" height="8"/>)", false, {}, {}},
    {"empty name", R"(<SubTexture name="" x="0" y="0" width="8" height="8"/>)", false, {}, {}},
    {"missing x", R"(<SubTexture name="a" y="0" width="8" height="8"/>)", false, {}, {}},
    {"non-numeric width", R"(<SubTexture name="a" x="0" y="0" width="ten" height="8"/>)", false, {}, {}},
    {"trailing junk", R"(<SubTexture name="a" x="0" y="0" width="8px" height="8"/>)", false, {}, {}},
    {"past the right edge", R"(<SubTexture name="a" x="60" y="0" width="10" height="8"/>)", false, {}, {}},
    {"past the bottom edge", R"(<SubTexture name="a" x="0" y="30" width="8" height="8"/>)", false, {}, {}},
    {"negative x", R"(<SubTexture name="a" x="-1" y="0" width="8" height="8"/>)", false, {}, {}},
    {"zero width", R"(<SubTexture name="a" x="0" y="0" width="0" height="8"/>)", false, {}, {}},
    {"non-numeric frame", R"(<SubTexture name="a" x="0" y="0" width="8" height="8" frameX="left" frameWidth="9" frameHeight="9"/>)",
     false, {}, {}},
};

TEST_F(TextureAtlasTest, EntriesAreReadOrSkippedWithOneLogLine) {
    for (const EntryCase& c : kEntries) {
        SCOPED_TRACE(c.label);
        logged.clear();
        // The good entry comes after the one under test, so it is found only if parsing carries on
        // past a bad entry.
        rt::TextureAtlas atlas = parse(std::string(c.entry) + R"(<SubTexture name="ok" x="0" y="0" width="2" height="2"/>)");
        // A bad entry never takes its neighbours down with it.
        EXPECT_TRUE(atlas.hasTexture("ok"));
        EXPECT_EQ(atlas.hasTexture("a"), c.kept);
        EXPECT_EQ(logged.size(), c.kept ? 0u : 1u);
        if (!c.kept) continue;
        rt::TexturePtr t = atlas.getTexture("a");
        ASSERT_NE(t, nullptr);
        // Atlas textures are views: they share the sheet's SDL texture instead of copying pixels.
        EXPECT_EQ(t->sdlTexture(), sheet->sdlTexture());
        const SDL_Rect r = t->region();
        // SDL_Rect has no operator==, so the fields are compared as vectors, which also print in
        // full on a mismatch.
        EXPECT_EQ((std::vector<int>{r.x, r.y, r.w, r.h}), (std::vector<int>{c.region.x, c.region.y, c.region.w, c.region.h}));
        const SDL_Rect f = t->frame();
        EXPECT_EQ((std::vector<int>{f.x, f.y, f.w, f.h}), (std::vector<int>{c.frame.x, c.frame.y, c.frame.w, c.frame.h}));
        // The logical size is the frame's when trimmed.
        EXPECT_EQ(t->width(), c.frame.w > 0 ? c.frame.w : c.region.w);
    }
}

TEST_F(TextureAtlasTest, RegionsOfASubRegionSheetAreOffsetIntoTheParent) {
    // The page is the right half of the sheet. Entry a fills it exactly to the edge, 2 + 30 = 32,
    // and its x is reported in whole-sheet coordinates: 32 + 2 = 34.
    rt::TexturePtr page = rt::Texture::fromRegion(sheet, SDL_Rect{32, 0, 32, 32});
    rt::TextureAtlas atlas = rt::TextureAtlas::fromString(
        page, R"(<TextureAtlas><SubTexture name="a" x="2" y="3" width="30" height="4"/><SubTexture name="b" x="20" y="0" width="16" height="4"/></TextureAtlas>)");
    ASSERT_TRUE(atlas.hasTexture("a"));
    EXPECT_EQ(atlas.getTexture("a")->region().x, 34);
    // 20 + 16 reaches past the 32-wide page even though the whole sheet is wider.
    EXPECT_FALSE(atlas.hasTexture("b"));
}

TEST_F(TextureAtlasTest, NamesAndTexturesByPrefixAreSortedByName) {
    rt::TextureAtlas atlas = parse(R"(
        <SubTexture name="walk_2" x="0" y="0" width="4" height="4"/>
        <SubTexture name="idle" x="4" y="0" width="4" height="4"/>
        <SubTexture name="walk_10" x="8" y="0" width="4" height="4"/>
        <SubTexture name="walk_1" x="12" y="0" width="4" height="4"/>)");
    // The order is plain string order, not numeric: walk_10 comes before walk_2 because '1' sorts
    // before '2'.
    EXPECT_EQ(atlas.getNames("walk_"), (std::vector<std::string>{"walk_1", "walk_10", "walk_2"}));
    EXPECT_EQ(atlas.getNames().size(), 4u);
    std::vector<rt::TexturePtr> walk = atlas.getTextures("walk_");
    ASSERT_EQ(walk.size(), 3u);
    // The x offsets identify the entries: 12, 8 and 0 belong to walk_1, walk_10 and walk_2, the
    // order of getNames and not of the document.
    EXPECT_EQ(walk[0]->region().x, 12);
    EXPECT_EQ(walk[1]->region().x, 8);
    EXPECT_EQ(walk[2]->region().x, 0);
    EXPECT_TRUE(atlas.getTextures("run").empty());
    EXPECT_EQ(atlas.getTexture("run"), nullptr);
}

TEST_F(TextureAtlasTest, RotatedFlagAndRepeatedNames) {
    rt::TextureAtlas atlas = parse(R"(
        <SubTexture name="r" x="0" y="0" width="4" height="8" rotated="true"/>
        <SubTexture name="d" x="0" y="0" width="4" height="4"/>
        <SubTexture name="d" x="8" y="0" width="4" height="4"/>)");
    EXPECT_TRUE(atlas.isRotated("r"));
    EXPECT_FALSE(atlas.isRotated("d"));
    // The later d wins, so x is 8 and not 0. All three entries together cause a single log line.
    EXPECT_EQ(atlas.getTexture("d")->region().x, 8);
    EXPECT_EQ(logged.size(), 1u);
}

TEST_F(TextureAtlasTest, BrokenDocumentsGiveAnEmptyAtlasAndOneLogLine) {
    // Three ways to fail: a document cut off inside a tag, no content at all, and well-formed XML
    // under the wrong root.
    const char* docs[] = {"<TextureAtlas imagePath='x.png'><SubTexture name='a'", "", "<Sprites><SubTexture name='a' x='0' y='0' width='2' height='2'/></Sprites>"};
    for (const char* doc : docs) {
        SCOPED_TRACE(doc);
        logged.clear();
        rt::TextureAtlas atlas = rt::TextureAtlas::fromString(sheet, doc);
        EXPECT_TRUE(atlas.empty());
        EXPECT_EQ(logged.size(), 1u);
    }
}

TEST_F(TextureAtlasTest, PlaceholderAtlasAnswersEveryNameWithThePlaceholder) {
    pugi::xml_document doc;
    // Neither entry could be cut from a real sheet here: a starts at x = 900 and b has no
    // geometry. Both names must still resolve.
    ASSERT_TRUE(doc.load_string(R"(<TextureAtlas imagePath="gone.png"><SubTexture name="a" x="900" y="0" width="8" height="8"/><SubTexture name="b"/></TextureAtlas>)"));
    EXPECT_TRUE(rt::TextureAtlas::isAtlasXml(doc));
    EXPECT_EQ(rt::TextureAtlas::imagePath(doc), "gone.png");
    rt::TexturePtr ph = rt::Texture::placeholder(target.renderer);
    rt::TextureAtlas atlas = rt::TextureAtlas::withPlaceholder(ph, doc);
    // This compares pointers: the placeholder object handed in comes back itself, not a region
    // made from it.
    EXPECT_EQ(atlas.getTexture("a"), ph);
    EXPECT_EQ(atlas.getTexture("b"), ph);
}

}  // namespace
