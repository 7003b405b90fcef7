// Broken or missing content: each case gives log lines and a game that still
// reaches its main menu and opens a level, never a crash.

#include "GameHarness.hpp"

#include "hidden_objects/screens/Pages.hpp"
#include "runtime/Log.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using ho::Root;

// A copy of the content pack made of symbolic links, so one file can be
// broken without touching the real pack.
test::TempDir linkedCopyOfContent() {
    const fs::path source = CM_CONTENT_DIR;
    test::TempDir copy("content");
    const fs::path& target = copy.path();
    // Folders are made for real and files as links. The iterator yields a folder before its
    // contents, so a link's parent exists by the time it is created.
    for (const auto& entry : fs::recursive_directory_iterator(source)) {
        const fs::path rel = fs::relative(entry.path(), source);
        if (entry.is_directory())
            fs::create_directories(target / rel);
        else
            fs::create_symlink(entry.path(), target / rel);
    }
    return copy;
}

// The old entry must go first. In the linked copy it is a symbolic link, and opening it for
// writing would follow it and overwrite the real pack. fs::remove deletes the link itself and does
// nothing if the path is absent, so the same call can also create a save file.
void replaceFile(const fs::path& file, const std::string& text) {
    fs::remove(file);
    std::ofstream(file, std::ios::binary) << text;
}

// Reads at most n bytes. A short file makes read fail, but gcount still tells how many bytes
// arrived, and the text is cut to that; a missing file gives an empty one.
std::string firstBytes(const fs::path& file, std::size_t n) {
    std::ifstream in(file, std::ios::binary);
    std::string s(n, '\0');
    in.read(s.data(), static_cast<std::streamsize>(n));
    s.resize(static_cast<std::size_t>(in.gcount()));
    return s;
}

// A JPEG header declaring w x h pixels, and nothing to decode.
std::string hugeJpeg(unsigned w, unsigned h) {
    // JPEG stores its sizes high byte first: 65500 is 0xFFDC and becomes the bytes FF DC.
    auto be16 = [](unsigned v) { return std::string{static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)}; };
    // The length of 17 counts itself: 2 bytes of length, 1 of precision, 2 each for height and
    // width, and the 10 after them. Height comes before width.
    return std::string("\xFF\xD8\xFF\xC0", 4) + be16(17) + std::string("\x08", 1) + be16(h) + be16(w) +
           std::string(10, '\x01') + std::string("\xFF\xD9", 2);
}

// The file with `extra` inserted right after its first element's start tag.
void insertAfterRootTag(const fs::path& file, const fs::path& original, const std::string& extra) {
    std::ifstream in(original, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Looking for the root by name passes over an XML declaration, whose own '>' comes earlier. If
    // the root is absent, the second search starts at npos and finds nothing either, so one
    // assertion covers both.
    const std::size_t root = text.find("<TextureAtlas");
    const std::size_t end = text.find('>', root);
    // ASSERT leaves only this helper; the calling test goes on, but is marked as failed.
    ASSERT_NE(end, std::string::npos) << original;
    text.insert(end + 1, extra);
    replaceFile(file, text);
}

// One way to damage the game's input. breakIt receives the root of the linked copy and may do
// nothing when the damage lies in the save alone.
struct BrokenCase {
    const char* name;
    std::function<void(const fs::path& content)> breakIt;
    const char* save = nullptr;  // the save store's file, when the case needs one
};

// GoogleTest finds this overload through the argument's namespace and prints the case's name in
// its messages, not the raw bytes of the struct.
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

class BrokenContent : public ::testing::TestWithParam<BrokenCase> {};

}  // namespace

// Content and save are damaged before the harness is built on them, and the log sink is set before
// that too, so lines from start-up are caught.
TEST_P(BrokenContent, GameReachesTheMenuAndALevelWithLogLines) {
    const test::TempDir copy = linkedCopyOfContent();
    const fs::path& content = copy.path();
    GetParam().breakIt(content);
    const fs::path saveDir = test::freshTempDir("broken-save");
    if (GetParam().save) replaceFile(saveDir / "copper_moths.json", GetParam().save);
    std::vector<std::string> lines;
    // The sink writes into lines, so it is declared after it and destroyed before it.
    rt::ScopedLogSink sink([&](const std::string& line) { lines.push_back(line); });
    {
        // The inner block ends the game before the log is judged and the folders are deleted.
        test::GameHarness game(480, 800, saveDir, content.string());
        game.startStandalone();
        // ASSERT, because the calls below go through Root::inst, which is null if the game did not
        // get this far.
        ASSERT_TRUE(game.runUntil([] { return Root::inst && Root::inst->ScreenClass == ho::PageId::MAIN_MENU; }))
            << GetParam().name;
        // Every page and the windows built from config and save values.
        for (const char* page : {ho::PageId::DIFFICULTY, ho::PageId::PLAY_MODE, ho::PageId::LEVELS,
                                 ho::PageId::GALLERY, ho::PageId::SLOTS, ho::PageId::CREDITS, "slotUnavail", "story",
                                 "unlock", "coinsInfo", ho::PageId::MAIN_MENU}) {
            Root::inst->loadPageByID(page);
            game.frames(30);
        }
        // Level 0 is the one whose pictures and atlas the cases below damage.
        Root::CURRENT_GAME_LEVEL = 0;
        Root::inst->loadPageByID(ho::PageId::GAME);
        game.frames(240);
        EXPECT_EQ(Root::inst->ScreenClass, ho::PageId::GAME);
        // Leaving again is as safe as coming.
        Root::inst->navigateBack();
        game.frames(10);
    }
    // Surviving is not enough: damage has to leave a trace in the log.
    EXPECT_FALSE(lines.empty()) << GetParam().name << " gave no log line";
    // With an error_code, remove_all does not throw, so a failed clean-up does not fail the test.
    // It deletes links without following them, and the real pack stays whole.
    std::error_code ec;
    fs::remove_all(content, ec);
    fs::remove_all(saveDir, ec);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenContent,
    ::testing::Values(
        BrokenCase{"level pictures missing",
                   [](const fs::path& c) {
                       for (const char* f : {"levels/other/1x/scene0.png", "game/1x/bg0.jpg", "game/1x/scene0.xml"})
                           fs::remove(c / f);
                   }},
        BrokenCase{"truncated scene data",
                   [](const fs::path& c) {
                       replaceFile(c / "game/sceneData.xml", firstBytes(CM_CONTENT_DIR "/game/sceneData.xml", 700));
                   }},
        BrokenCase{"empty audio folder",
                   [](const fs::path& c) {
                       // The folder itself stays, so the case is an empty folder and not a missing
                       // one.
                       for (const auto& e : fs::directory_iterator(c / "audio")) fs::remove(e.path());
                   }},
        BrokenCase{"config with garbage values",
                   [](const fs::path& c) {
                       // The XML is well formed, so parsing gets as far as the single values:
                       // words where a number or colour code belongs, a negative amount, and
                       // numbers too large for an int or a float.
                       replaceFile(c / "ui/config.xml",
                                   "<config><ui_colors><colorscheme type=\"custom\"><menu_btn_bg_color>purple"
                                   "</menu_btn_bg_color><menu_bg_alpha>-7e99</menu_bg_alpha></colorscheme>"
                                   "</ui_colors><ui_config><resolution>ultra</resolution><main_menu_size>big"
                                   "</main_menu_size><menu_btn_bg_corner_radius>1e300</menu_btn_bg_corner_radius>"
                                   "<video_awards_win_amount>-5</video_awards_win_amount></ui_config>"
                                   "<screens><credits include=\"true\"></credits></screens></config>");
                   }},
        BrokenCase{"config not XML at all",
                   [](const fs::path& c) { replaceFile(c / "ui/config.xml", "\x01\x02 not <xml"); }},
        BrokenCase{"config tunables far out of range",
                   [](const fs::path& c) {
                       // Each setting gets 1e9, a proper number that still fits a 32-bit int but
                       // is absurd as a size; the -1e300 further down fits neither int nor float.
                       std::string ui;
                       for (const char* e : {"video_awards_win_amount", "main_menu_size", "main_menu_y_offset",
                                             "menu_btn_bg_corner_radius", "difficulty_label_size",
                                             "difficulty_main_text_offset", "difficulty_description_leading",
                                             "playmode_label_size", "playmode_label_leading",
                                             "playmode_label_y_offset", "menu_label_size", "menu_label_leading",
                                             "credits_font_size", "story_corner_size", "story_modal_transparency",
                                             "story_button_text_size"})
                           ui += std::string("<") + e + ">1e9</" + e + ">";
                       replaceFile(c / "ui/config.xml",
                                   "<config><ui_config><resolution>all</resolution>" + ui +
                                       "<background_gradient><top>1e9</top><middle>-1e300</middle>"
                                       "</background_gradient></ui_config><screens><credits include=\"true\">"
                                       "<title>Credits</title><content>x</content></credits></screens></config>");
                   }},
        BrokenCase{"level atlas with numbers at the int limit",
                   [](const fs::path& c) {
                       // 2147483647 is the largest 32-bit int, so adding x and width, or y and
                       // height, overflows int arithmetic.
                       insertAfterRootTag(c / "game/1x/scene0.xml", CM_CONTENT_DIR "/game/1x/scene0.xml",
                                          "<SubTexture name=\"huge\" x=\"2147483647\" y=\"2147483647\" "
                                          "width=\"2147483647\" height=\"2147483647\"/>");
                   }},
        BrokenCase{"slot atlas with numbers at the int limit",
                   [](const fs::path& c) {
                       // Here y is only 1, yet y + height is 2147483648, one past the limit.
                       insertAfterRootTag(c / "ui/slots.xml", CM_CONTENT_DIR "/ui/slots.xml",
                                          "<SubTexture name=\"first\" x=\"2147483647\" y=\"1\" "
                                          "width=\"2147483647\" height=\"2147483647\"/>");
                   }},
        BrokenCase{"pictures declaring 65500 x 65500 pixels",
                   [](const fs::path& c) {
                       // Finding "startup" at position 0 means that the name begins with it. 65500
                       // x 65500 is about 4.29 billion pixels, past a signed 32-bit count and some
                       // 17 GB at four bytes each.
                       for (const auto& e : fs::directory_iterator(c / "game"))
                           if (e.path().filename().string().rfind("startup", 0) == 0)
                               replaceFile(e.path(), hugeJpeg(65500, 65500));
                       for (const auto& e : fs::directory_iterator(c / "gallery"))
                           replaceFile(e.path(), hugeJpeg(65500, 65500));
                       // 400 million pixels fit an int, but would take 1.6 GB at four bytes each.
                       replaceFile(c / "game/1x/bg0.jpg", hugeJpeg(20000, 20000));
                   }},
        BrokenCase{"saved counters at the int limit", [](const fs::path&) {},
                   R"({"levelsPlayed": 2147483647, "levelsUnlocked": 2147483647, "numTokens": 2147483647,
                       "numSpins": 2147483647, "loterryAvailDate": 1e308, "loterryTime": 1e308, "level0": 1e300})"},
        BrokenCase{"saved counters negative", [](const fs::path&) {},
                   R"({"levelsPlayed": -2147483648, "levelsUnlocked": -5, "numTokens": -1e300,
                       "numSpins": -9, "loterryAvailDate": -1e308, "level0": -1e300})"}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) {
        // Test names may hold only letters, digits and underscores, so "config not XML at all"
        // becomes config_not_XML_at_all. Names must still differ after this, since GoogleTest
        // rejects duplicates.
        std::string n = info.param.name;
        // isalnum is undefined for negative values, which a plain char can have; hence the cast.
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });
