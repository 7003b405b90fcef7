// The reward screens as data documents: which files load, the download
// override, binding along the chain of first children, the opt-in frames,
// sizing under "noScaleForced", and documents that are broken or hostile.

#include "fakes/RewardFakes.hpp"

#include "runtime/Clock.hpp"
#include "runtime/Stage.hpp"
#include "runtime/TextField.hpp"
#include "wrapper/ads/RewardAdManager.hpp"
#include "wrapper/shell/ALSettings.hpp"
#include "wrapper/shell/Commands.hpp"
#include "wrapper/shell/Debug.hpp"
#include "wrapper/shell/FileStorage.hpp"
#include "wrapper/shell/ScreenDocument.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;
using wr::ScreenClip;
using wr::ScreenDocument;

// The screens folder make() uses unless a test passes its own. CM_CONTENT_DIR is a string literal
// set by the build, so the two literals join into one path at compile time.
const fs::path kShipped = CM_CONTENT_DIR "/wrapper";

// Creates the parent folders first, because an ofstream does not make them. The stream is a
// temporary, so it is flushed and closed at the end of the statement and the file is complete when
// write() returns. An existing file is replaced.
void write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// Gives a test a manual clock, a stage, a scratch folder and three records: messages to the game,
// input switches and debug lines. A test prepares files, settings and stage size first and calls
// make() last, because the overlays are read from the manager straight after it is built.
class RewardScreens : public ::testing::Test {
protected:
    RewardScreens() {
        m_sink = wr::setDebugSink([this](const std::string& l) { debug.push_back(l); });
        // The folder name ends in the process id, which the system can hand out again, so
        // leftovers of an earlier run are removed. A missing folder is no error for remove_all.
        fs::remove_all(dir);
        fs::create_directories(dir / "storage");
        wr::FileStorage::setStorageDirectory(dir / "storage");
        wr::ALSettings::reset();
    }
    ~RewardScreens() override {
        // The manager goes first. Its callbacks write to game and input, which are declared after
        // it and would otherwise be destroyed before it.
        manager.reset();
        wr::FileStorage::setStorageDirectory(std::nullopt);
        // The installed sink captures this fixture, so the former one must be back before the
        // fixture is gone.
        wr::setDebugSink(std::move(m_sink));
        wr::ALSettings::reset();
        fs::remove_all(dir);
    }
    // Builds the manager under test and keeps it in the fixture. The new one is constructed before
    // the assignment destroys the old one, so tests that build several call manager.reset() in
    // between to avoid two living side by side.
    wr::RewardAdManager& make(const std::string& orientation, const fs::path& screens = kShipped) {
        wr::RewardAdManagerEnv env;
        env.clock = &clock;
        env.stage = &stage;
        env.screenDir = screens;
        env.orientation = orientation;
        env.notifyGame = [this](const std::string& m) { game.push_back(m); };
        env.setGameInput = [this](bool on) { input.push_back(on ? "on" : "off"); };
        env.requestOrder = false;
        manager = std::make_unique<wr::RewardAdManager>(std::move(env));
        return *manager;
    }
    // Compares whole lines: a line with extra text around the wanted words does not count.
    bool logged(const std::string& line) const { return std::find(debug.begin(), debug.end(), line) != debug.end(); }

    fs::path dir = fs::temp_directory_path() / ("cm-reward-screens-" + std::to_string(::getpid()));
    rt::Clock clock;
    // The size equals the landscape design, so a landscape screen starts at scale 1 on both axes.
    rt::Stage stage{1024, 600};
    std::unique_ptr<wr::RewardAdManager> manager;
    Lines game, input, debug;

private:
    wr::DebugSink m_sink;
};

TEST_F(RewardScreens, OrientationPicksTheFilesAndEveryShippedScreenLoads) {
    for (const std::string o : {"landscape", "portrait", "unknown"}) {
        SCOPED_TRACE(o);
        debug.clear();
        make(o);
        // "unknown" is expected to give the same 600 wide screens as "portrait"; 1024 belongs to
        // "landscape" alone.
        const float w = o == "landscape" ? 1024 : 600;
        for (ScreenClip* s : {manager->optInOverlay(), manager->rewardSuccessOverlay(), manager->rewardFailureOverlay()}) {
            // ASSERT leaves the test on a null overlay, before the next line would dereference it.
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->designWidth(), w);
        }
        EXPECT_FALSE(logged("Error loading overlay"));
        EXPECT_EQ(manager->optInOverlay()->totalFrames(), 3);
        for (const char* part : {"achievementText", "rewardText", "btn_claimReward", "btn_cancel", "sureButton",
                                 "noThanksButton", "noThanksButton2", "waitButton", "brandLogo"})
            EXPECT_NE(manager->optInOverlay()->findPart(part), nullptr) << part;
        EXPECT_NE(manager->rewardSuccessOverlay()->findPart("btn_closeConfirmation"), nullptr);
        EXPECT_NE(manager->rewardFailureOverlay()->findPart("btn_closeFailure"), nullptr);
        manager.reset();
    }
}

TEST_F(RewardScreens, ADownloadedScreenWins) {
    // Stored before make(), under the name of the landscape success screen. The clip called
    // "downloaded" marks this copy, and its absence from the opt-in overlay below shows that the
    // override works file by file.
    ASSERT_TRUE(wr::FileStorage::storeFile("rewardSuccess-l.xml",
                                           "<screen width=\"1024\" height=\"600\"><clip><text name=\"finalRewardText\"/>"
                                           "<clip name=\"downloaded\"/></clip></screen>"));
    make("landscape");
    EXPECT_NE(manager->rewardSuccessOverlay()->findPart("downloaded"), nullptr);
    EXPECT_EQ(manager->optInOverlay()->findPart("downloaded"), nullptr);
}

TEST_F(RewardScreens, BindingFollowsTheChainOfFirstChildren) {
    // rewardText sits in the second child: never bound. The deep title in
    // the first child's first child is.
    write(dir / "s" / "brandOptIn-l.xml", R"(<screen>
      <clip name="a"><clip name="b"><text name="achievementText">x</text></clip></clip>
      <clip name="second"><text name="rewardText">untouched</text><clip name="btn_claimReward"/></clip>
      <clip name="btn_cancel"/>
    </screen>)");
    make("landscape", dir / "s");
    ASSERT_NE(manager->optInOverlay(), nullptr);
    // Called for its effect on the texts; the answer is not looked at. No ad adapter is needed for
    // the title to be filled in.
    manager->isRewardedVideoAvailable("achievement", "Level Complete", "Unlock", "Done");
    auto text = [&](const char* n) { return dynamic_cast<rt::TextField*>(manager->optInOverlay()->findPart(n))->text(); };
    EXPECT_EQ(text("achievementText"), "Level Complete");
    EXPECT_EQ(text("rewardText"), "untouched");
    // The two buttons show the limit of the search. btn_cancel is the third child of the root and
    // is bound, while btn_claimReward is inside the second child and is not: siblings on the chain
    // are found, but the search goes deeper through the first child alone.
    EXPECT_FALSE(manager->optInOverlay()->findPart("btn_claimReward")->hasEventListener(wr::ClickEventType::CLICK));
    EXPECT_TRUE(manager->optInOverlay()->findPart("btn_cancel")->hasEventListener(wr::ClickEventType::CLICK));
}

TEST_F(RewardScreens, OptInFramesLeadToClaimOrCancelWithoutDoubleListeners) {
    make("landscape");
    wr::fakes::ScriptedRewardAdapter a(*manager, "testRewardVideoAd", true);
    manager->isRewardedVideoAvailable("achievement", "replace", "replace", "replace");
    manager->requestRewardedVideo();
    ScreenClip& s = *manager->optInOverlay();
    auto visible = [&](const char* n) { return s.findPart(n)->visible(); };
    auto click = [&](const char* n) { wr::dispatchClick(*s.findPart(n)); };
    // A row holds the button to click and the state expected afterwards; the null button checks
    // the start. The path goes 1, 3, 2, 3, 2, 3, so frame 3 is entered three times and frame 2
    // twice, which would show up as extra listeners if entering a frame added them again.
    struct Step {
        const char* button;
        int frame;
        bool reward, claim, cancel;
    } path[] = {
        {nullptr, 1, false, false, false},        {"noThanksButton", 3, false, false, true},
        {"waitButton", 2, true, true, false},     {"noThanksButton2", 3, false, false, true},
        {"waitButton", 2, true, true, false},     {"noThanksButton2", 3, false, false, true},
    };
    for (const Step& st : path) {
        if (st.button) click(st.button);
        SCOPED_TRACE(st.button ? st.button : "start");
        EXPECT_EQ(s.currentFrame(), st.frame);
        EXPECT_EQ(visible("rewardText"), st.reward);
        EXPECT_EQ(visible("btn_claimReward"), st.claim);
        EXPECT_EQ(visible("btn_cancel"), st.cancel);
        EXPECT_TRUE(visible("achievementText"));
    }
    // Frames entered many times attached each button's listener once.
    EXPECT_EQ(s.frameListenerCount(), 4);
    click("btn_cancel");
    // The whole list is compared, so this also proves that none of the frame changes before the
    // cancel sent the game a message.
    EXPECT_EQ(game, (Lines{"rewardVideoFail"}));
    // Input goes off once for the request and comes back once with the cancel, however many frames
    // were visited between.
    EXPECT_EQ(input, (Lines{"off", "on"}));
    EXPECT_FALSE(manager->onStage(&s));
}

// The scale is stage size over design size, taken separately for each axis. With a 1024 by 600
// design, a 2048 by 600 stage gives 2048/1024 = 2 and 600/600 = 1. Without the exact value
// "noScaleForced" the scale stays 1, even on a stage twice as large.
TEST_F(RewardScreens, SizingUnderNoScaleForced) {
    struct Row {
        const char* stg;
        int w, h;
        const char* orientation;
        float sx, sy;
    } rows[] = {
        {"noScaleForced", 2048, 1200, "landscape", 2, 2},
        {"noScaleForced", 2048, 600, "landscape", 2, 1},
        {"noScaleForced", 1200, 1024, "portrait", 2, 1},
        {nullptr, 2048, 1200, "landscape", 1, 1},
        {"noScale", 2048, 1200, "landscape", 1, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.stg ? r.stg : "none") + " " + std::to_string(r.w));
        // Settings and stage size are in place before make(), so the new manager meets both. The
        // null row leaves the text element out altogether, which differs from a row with another
        // value.
        wr::ALSettings::loadXML(std::string("<application><description>") +
                                (r.stg ? std::string("<text lang=\"stg\">") + r.stg + "</text>" : "") +
                                "</description></application>");
        stage.setStageSize(r.w, r.h);
        make(r.orientation);
        EXPECT_FLOAT_EQ(manager->rewardFailureOverlay()->scaleX(), r.sx);
        EXPECT_FLOAT_EQ(manager->rewardFailureOverlay()->scaleY(), r.sy);
        manager.reset();
    }
}

TEST_F(RewardScreens, BrokenOrHostileDocumentsFailWithOneLine) {
    // The 40 levels are properly closed, so the document is valid XML and its depth is what gets
    // it refused. The 2100 clips further down are siblings for the same reason: they test the
    // number of parts without adding depth.
    std::string deep;
    for (int i = 0; i < 40; ++i) deep += "<clip>";
    for (int i = 0; i < 40; ++i) deep += "</clip>";
    std::string many;
    for (int i = 0; i < 2100; ++i) many += "<clip/>";
    const struct {
        const char* what;
        std::string text;
    } rows[] = {
        {"not XML", "<screen><clip>"},
        {"wrong root", "<html/>"},
        {"unknown kind", "<screen><script>run()</script></screen>"},
        {"too deep", "<screen>" + deep + "</screen>"},
        {"too many parts", "<screen>" + many + "</screen>"},
        {"too large", "<screen>" + std::string(300 * 1024, ' ') + "</screen>"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        debug.clear();
        game.clear();
        // The same path is overwritten for every row, so a row never sees the text of the one
        // before.
        write(dir / "bad" / "brandOptIn-l.xml", row.text);
        make("landscape", dir / "bad");
        EXPECT_EQ(manager->optInOverlay(), nullptr);
        EXPECT_TRUE(logged("Error loading overlay"));
        wr::fakes::ScriptedRewardAdapter a(*manager, "testRewardVideoAd", true);
        manager->isRewardedVideoAvailable("achievement", "replace", "replace", "replace");
        manager->requestRewardedVideo();
        // An adapter with a video is registered, yet without an opt-in screen the request ends in
        // a failure message at once, so the game is not left waiting for an answer.
        EXPECT_EQ(game, (Lines{"rewardVideoFail"}));
        manager.reset();
    }
}

TEST_F(RewardScreens, PicturesStayInsideTheScreensFolder) {
    write(dir / "secret.png", "not for screens");
    std::string error;
    for (const char* src : {"../secret.png", "/etc/passwd", "a\\b.png", "missing.png"}) {
        SCOPED_TRACE(src);
        debug.clear();
        // Parses directly, without a manager; the second argument is the folder that picture paths
        // are resolved against. The sources cover a parent path, an absolute path, a backslash and
        // a plain name with no file behind it.
        auto clip = ScreenDocument::parse(std::string("<screen><picture name=\"p\" src=\"") + src + "\"/></screen>",
                                          dir / "s", &error);
        ASSERT_NE(clip, nullptr) << "a bad picture leaves an empty one";
        // Exactly one line per picture; debug was cleared at the top of the loop.
        EXPECT_EQ(debug.size(), 1u);
    }
}

}  // namespace
