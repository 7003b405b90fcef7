// Broken or missing content: each case gives log lines and a game that still
// reaches its main menu and opens a level, never a crash.

#include "GameHarness.hpp"

#include "hidden_objects/screens/Pages.hpp"
#include "runtime/Log.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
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
    for (const auto& entry : fs::recursive_directory_iterator(source)) {
        const fs::path rel = fs::relative(entry.path(), source);
        if (entry.is_directory())
            fs::create_directories(target / rel);
        else
            fs::create_symlink(entry.path(), target / rel);
    }
    return copy;
}

void replaceFile(const fs::path& file, const std::string& text) {
    fs::remove(file);
    std::ofstream(file, std::ios::binary) << text;
}

std::string firstBytes(const fs::path& file, std::size_t n) {
    std::ifstream in(file, std::ios::binary);
    std::string s(n, '\0');
    in.read(s.data(), static_cast<std::streamsize>(n));
    s.resize(static_cast<std::size_t>(in.gcount()));
    return s;
}

struct BrokenCase {
    const char* name;
    std::function<void(const fs::path& content)> breakIt;
};

class BrokenContent : public ::testing::TestWithParam<BrokenCase> {};

}  // namespace

TEST_P(BrokenContent, GameReachesTheMenuAndALevelWithLogLines) {
    const test::TempDir copy = linkedCopyOfContent();
    const fs::path& content = copy.path();
    GetParam().breakIt(content);
    std::vector<std::string> lines;
    rt::ScopedLogSink sink([&](const std::string& line) { lines.push_back(line); });
    {
        test::GameHarness game(480, 800, {}, content.string());
        game.startStandalone();
        ASSERT_TRUE(game.runUntil([] { return Root::inst && Root::inst->ScreenClass == ho::PageId::MAIN_MENU; }))
            << GetParam().name;
        Root::CURRENT_GAME_LEVEL = 0;
        Root::inst->loadPageByID(ho::PageId::GAME);
        game.frames(240);
        EXPECT_EQ(Root::inst->ScreenClass, ho::PageId::GAME);
        // Leaving again is as safe as coming.
        Root::inst->navigateBack();
        game.frames(10);
    }
    EXPECT_FALSE(lines.empty()) << GetParam().name << " gave no log line";
    std::error_code ec;
    fs::remove_all(content, ec);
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
                       for (const auto& e : fs::directory_iterator(c / "audio")) fs::remove(e.path());
                   }},
        BrokenCase{"config with garbage values",
                   [](const fs::path& c) {
                       replaceFile(c / "ui/config.xml",
                                   "<config><ui_colors><colorscheme type=\"custom\"><menu_btn_bg_color>purple"
                                   "</menu_btn_bg_color><menu_bg_alpha>-7e99</menu_bg_alpha></colorscheme>"
                                   "</ui_colors><ui_config><resolution>ultra</resolution><main_menu_size>big"
                                   "</main_menu_size><menu_btn_bg_corner_radius>1e300</menu_btn_bg_corner_radius>"
                                   "<video_awards_win_amount>-5</video_awards_win_amount></ui_config>"
                                   "<screens><credits include=\"true\"></credits></screens></config>");
                   }},
        BrokenCase{"config not XML at all",
                   [](const fs::path& c) { replaceFile(c / "ui/config.xml", "\x01\x02 not <xml"); }}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });
