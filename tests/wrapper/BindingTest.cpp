// Loading and binding against a module without a file: each step of the
// binding, each failure's log line, placement against the authored size,
// the splash and the shutdown paths.

#include "FakeModule.hpp"

#include "runtime/Quad.hpp"
#include "runtime/Stage.hpp"

namespace host_test {
namespace {

using Binding = FakeModuleFixture;

// Keeps the journal lines that begin with one of three prefixes, in their order; rfind with
// position 0 can match only at the start of a line. Comparing the result as a whole therefore
// catches a missing step, an extra one and a swap, while lines such as gamedata.comboGameLoaded
// drop out.
std::vector<std::string> bridgeSteps(const Journal& j) {
    std::vector<std::string> out;
    for (const auto& l : j.lines)
        if (l.rfind("bridge.", 0) == 0 || l.rfind("game<", 0) == 0 || l.rfind("gamedata.logStat(8", 0) == 0)
            out.push_back(l);
    return out;
}

TEST_F(Binding, WritesTheMembersThenHandsOverTheCallbackThenAnnouncesThePlatform) {
    wr::GameConfig::set("showMoreGamesButtons", "false");
    fake.bridge.onReady = [](const dararevir::CommandCallback& cb) { cb("ktGameReady", "air.fake", {}); };
    auto& c = makeController();
    c.start();
    EXPECT_FALSE(host().apiProxy()) << "the module opens on a later loop turn";
    frames(1);
    // The platform is written twice: once with the other members before __containerReady, and
    // again just before ktSetPlatform goes to the game.
    EXPECT_EQ(bridgeSteps(journal), (std::vector<std::string>{
                                        "bridge.set(platform,\"googleplay\")",
                                        "bridge.set(playerName,\"Guest\")",
                                        "bridge.set(wrapperAPI,<host>)",
                                        "bridge.set(config.showQuitButtons,true)",
                                        "bridge.set(config.showMoreGamesButtons,false)",
                                        "bridge.set(config.showLeaderboardButtons,false)",
                                        "bridge.__containerReady",
                                        "bridge.set(platform,\"googleplay\")",
                                        "game<ktSetPlatform",
                                        "gamedata.logStat(8,,null,null)",
                                    }));
    EXPECT_TRUE(journal.has("gamedata.comboGameLoaded(air.fake)"));
    EXPECT_TRUE(journal.has("platform.setFrameRate(30)"));
    EXPECT_TRUE(debugged("API created successfully."));
    EXPECT_TRUE(host().gameLoader()->visible());
    // find gives the index of the match, so this pins fourteen characters in front of
    // ktgamewrapper; a name without it gives npos and fails too.
    EXPECT_EQ(host().gameLoader()->qualifiedClassName().find("ktgamewrapper"), 14u);
    EXPECT_EQ(fake.bridge.wrapperApi, Value(host().hostObject()));
}

// One row makes one way for the binding to fail. The two flags stand apart from the log lines
// because some failures are only logged and the game is still bound, while others leave no proxy.
struct FailureCase {
    const char* name;
    std::function<void(FakeModuleState&)> arrange;
    std::vector<std::string> lines;  // in the host's log, in order
    bool bound;                      // the proxy exists afterwards
    bool statistic8;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name where it
// would otherwise dump the struct's bytes.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class BindingFailures : public Binding, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(BindingFailures, LogsItsLineAndGoesOn) {
    const FailureCase& fc = GetParam();
    fc.arrange(fake);
    auto& c = makeController();
    c.start();
    frames(1);
    std::vector<std::string> found;
    for (const auto& expected : fc.lines)
        if (logged(expected)) found.push_back(expected);
    EXPECT_EQ(found, fc.lines);
    EXPECT_EQ(host().apiProxy() != nullptr, fc.bound);
    EXPECT_EQ(journal.has("gamedata.logStat(8,,null,null)"), fc.statistic8);
    if (host().gameLoader()) {
        // Without a bridge class the game still runs and must be shown: NoBridgeClass has bound
        // false and withBridge false, so visible is expected. RootThrows has bound false and
        // withBridge true, so a loader that exists must stay hidden.
        EXPECT_EQ(host().gameLoader()->visible(), fc.bound || !fake.withBridge);
    }
}

// The row names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    EachStep, BindingFailures,
    ::testing::Values(
        FailureCase{"OutdatedClient", [](FakeModuleState& f) { f.bridge.failWrapperApi = true; },
                    {"Outdated Client API used"}, true, true},
        FailureCase{"NoConfigYet", [](FakeModuleState& f) { f.bridge.failConfig = true; },
                    {"This game is not using API v.2 or newer.  Configuration variables are not supported.",
                     "You may also get this error if you are not calling DARAreVIR.create within your games "
                     "constructor class.",
                     "Please see documentation for example."},
                    true, true},
        FailureCase{"GameStartThrows", [](FakeModuleState& f) { f.bridge.failContainerReady = true; },
                    {"E:Handing the command handler to the game failed: boom"}, true, true},
        FailureCase{"NoBridgeClass", [](FakeModuleState& f) { f.withBridge = false; },
                    {"E:The game module 'fake_game' has no class com.marrowfen.dararevir.DARareVIR; it runs without "
                     "the wrapper's services"},
                    false, false},
        FailureCase{"RootThrows", [](FakeModuleState& f) { f.createThrows = true; },
                    {"E:Creating the game's root failed: the game's constructor failed"}, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Binding, TheGpuEngineIsNotedWhenTheModuleHasIt) {
    fake.withGpu = true;
    makeController().start();
    frames(1);
    EXPECT_TRUE(root->gpu);
    EXPECT_EQ(root->gpuRoot, fake.root);

    fakeModule()->withGpu = false;
    // The second game is loaded into the same host, so the true left in root->gpu by the first
    // load has to be replaced. The frame after the shutdown gives the first game its later turn to
    // be destroyed.
    host().shutdownGame();
    frames(1);
    host().loadGame("fake");
    frames(1);
    EXPECT_FALSE(root->gpu);
    EXPECT_TRUE(debugged("The game does not use the GPU engine."));
}

TEST_F(Binding, GameStartAdvertAfterBinding) {
    root->gsa = true;
    makeController().start();
    frames(1);
    const auto steps = journal.lines;
    const auto stat = std::find(steps.begin(), steps.end(), "gamedata.logStat(8,,null,null)");
    const auto ad = std::find(steps.begin(), steps.end(), "interstitial.showAd(gameStart)");
    ASSERT_NE(ad, steps.end());
    // ad was asserted to be found, so a missing statistic fails here as well: stat would then
    // equal end(), which is not less than ad.
    EXPECT_LT(stat, ad);
}

struct PlacementCase {
    int stageW, stageH;
    int authoredW = 1024, authoredH = 600;
    std::vector<std::pair<std::string, std::string>> settings;
    float x, y, scaleX, scaleY;
    bool exact;
    int yOffset;
};

void PrintTo(const PlacementCase& c, std::ostream* os) {
    *os << c.stageW << "x" << c.stageH << " for " << c.authoredW << "x" << c.authoredH;
    for (const auto& [k, v] : c.settings) *os << " " << k << "=" << v;
}

class Placement : public Binding, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(Placement, AgainstTheAuthoredSize) {
    const PlacementCase& pc = GetParam();
    // Settings, stage size and authored size all stand before start(), because one frame later the
    // loader is already placed. The pairs are pasted into the XML unescaped, so a row's keys and
    // values must hold no markup characters.
    std::string xml = "<application><id>x</id><description>";
    for (const auto& [k, v] : pc.settings) xml += "<text lang=\"" + k + "\">" + v + "</text>";
    wr::ALSettings::loadXML(xml + "</description></application>");
    app->stage().setStageSize(pc.stageW, pc.stageH);
    fake.entry.authoredWidth = pc.authoredW;
    fake.entry.authoredHeight = pc.authoredH;
    makeController().start();
    frames(1);
    const auto* loader = host().gameLoader();
    EXPECT_FLOAT_EQ(loader->x(), pc.x);
    EXPECT_FLOAT_EQ(loader->y(), pc.y);
    EXPECT_FLOAT_EQ(loader->scaleX(), pc.scaleX);
    EXPECT_FLOAT_EQ(loader->scaleY(), pc.scaleY);
    EXPECT_EQ(root->exact, pc.exact);
    EXPECT_EQ(context->yOffset, pc.yOffset);
}

// Within the band the loader keeps scale 1 and is centred: 590 - 600 = -10, halved to -5, or the
// whole -10 with aln=top. At 579 the overhang is 21 and the game is stretched by 579/600. The
// 960x540 stage stretches both axes, unless stg=noScaleForced leaves the loader at 0,0 unscaled.
// For 480x800 on 600x1024 the margins are (600 - 480) / 2 = 60 and (1024 - 800) / 2 = 112.
INSTANTIATE_TEST_SUITE_P(
    StageSizes, Placement,
    ::testing::Values(PlacementCase{1024, 590, 1024, 600, {}, 0, -5, 1, 1, false, -5},
                      PlacementCase{1024, 590, 1024, 600, {{"aln", "top"}}, 0, -10, 1, 1, false, -10},
                      PlacementCase{1024, 600, 1024, 600, {}, 0, 0, 1, 1, false, 0},
                      PlacementCase{1024, 579, 1024, 600, {}, 0, 0, 1, 579.0f / 600.0f, true, 0},
                      PlacementCase{960, 540, 1024, 600, {}, 0, 0, 960.0f / 1024.0f, 540.0f / 600.0f, true, 0},
                      PlacementCase{960, 540, 1024, 600, {{"stg", "noScaleForced"}}, 0, 0, 1, 1, false, 0},
                      // A module smaller than the screen is centred whole.
                      PlacementCase{600, 1024, 480, 800, {}, 60, 112, 1, 1, false, 112},
                      // Twenty pixels of overhang are the band's own slack.
                      PlacementCase{1024, 580, 1024, 600, {}, 0, -10, 1, 1, false, -10},
                      // A portrait game on a landscape screen would lose its
                      // top and bottom: it is stretched instead.
                      PlacementCase{1024, 600, 480, 800, {}, 0, 0, 1024.0f / 480.0f, 600.0f / 800.0f, true, 0}));

// ---------------------------------------------------------------- splash

TEST_F(Binding, SplashRunsItsTimeThenTheModuleLoads) {
    context->skipSplash = false;
    settings({{"bgc", "0xFF0000"}});
    makeController().start();
    EXPECT_TRUE(logged("Init Container."));
    ASSERT_NE(host().splashBackground(), nullptr);
    EXPECT_EQ(static_cast<rt::Quad*>(host().splashBackground())->color(), 0xFF0000u);
    ASSERT_NE(host().splashPicture(), nullptr) << "the packaged splash picture";
    // Centred across: (480 - 320) / 2 puts the picture at x = 80.
    EXPECT_FLOAT_EQ(host().splashPicture()->x(), (480 - 320) / 2.0f);
    // Stops one step short of the splash's 3000, so the next single step shows the exact end. The
    // module itself is looked for only after a further frame.
    app->timers().advance(2999);
    EXPECT_FALSE(journal.has("library.open(hidden_objects)"));
    app->timers().advance(1);
    EXPECT_FALSE(host().showingSplash());
    EXPECT_EQ(host().splashBackground(), nullptr);
    EXPECT_TRUE(debugged("GameWrapper::onSplashComplete::"));
    frames(1);
    EXPECT_TRUE(journal.has("library.open(hidden_objects)"));
}

TEST_F(Binding, AnUnreadableSplashLeavesTheBackgroundForTheSameTime) {
    context->skipSplash = false;
    env.installDir = "/nonexistent-install";
    makeController().start();
    EXPECT_EQ(host().splashPicture(), nullptr);
    ASSERT_NE(host().splashBackground(), nullptr);
    EXPECT_EQ(static_cast<rt::Quad*>(host().splashBackground())->color(), 0x000000u) << "no bgc: black";
    EXPECT_EQ(std::count_if(logLines.begin(), logLines.end(),
                            [](const std::string& l) { return l.find("Splash picture") == 0; }),
              1);
    app->timers().advance(3000);
    frames(1);
    EXPECT_TRUE(journal.has("library.open(hidden_objects)"));
}

TEST_F(Binding, ShutdownDuringTheSplashLoadsNothing) {
    context->skipSplash = false;
    makeController().start();
    host().shutdownGame();
    EXPECT_FALSE(host().showingSplash());
    EXPECT_EQ(app->stage().numChildren(), 0);
    // Well past the splash's 3000, so a timer that survived the shutdown would fire here and open
    // the module within the two frames.
    app->timers().advance(5000);
    frames(2);
    EXPECT_FALSE(journal.has("library.open(hidden_objects)"));
}

// ---------------------------------------------------------------- shutdown

TEST_F(Binding, ShutdownTellsTheGameDisposesAndUnloadsOnALaterTurn) {
    boundGame();
    host().shutdownGame();
    // The whole journal is compared, so boundGame() has to leave it empty. The game hears
    // ktwGameQuitting while its bridge still exists, and only then is the bridge disposed.
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"game<ktwGameQuitting", "bridge.__dispose"}));
    EXPECT_EQ(fake.destroyed, 0) << "the root goes on a later turn";
    EXPECT_FALSE(host().apiProxy());
    EXPECT_FALSE(host().gameURL());
    // Sent between the shutdown and the destruction of the root, when the module is still loaded
    // but no longer bound; the last check shows that it did not reach the game.
    host().notifyGame("ktwGamePausing");
    frames(1);
    EXPECT_EQ(fake.destroyed, 1);
    EXPECT_EQ(journal.lines.back(), "library.close(hidden_objects)");
    host().shutdownGame();  // a second time: nothing
    frames(1);
    EXPECT_EQ(journal.count("library.close(hidden_objects)"), 1u);
    EXPECT_FALSE(journal.has("game<ktwGamePausing"));
}

TEST_F(Binding, ShutdownWhileLoadingSendsNothing) {
    makeController().start();
    // Comes before the loop turn on which the module would open, so the pending load has to be
    // dropped.
    host().shutdownGame();
    frames(2);
    EXPECT_FALSE(journal.has("library.open(hidden_objects)"));
    EXPECT_TRUE(journal.starting("game<").empty());
}

TEST_F(Binding, NotifyBeforeBindingDoesNothing) {
    makeController();
    host().notifyGame("ktwGamePausing");
    // The two calls differ without a bound game: notifyGame returns quietly, sendPlatformToGame
    // throws.
    EXPECT_THROW(host().sendPlatformToGame(*context), std::runtime_error);
    EXPECT_TRUE(journal.starting("game<").empty());
}

TEST_F(Binding, QuitInsideTheGamesOwnStartStopsTheBindingSafely) {
    // Starts at -1 so that the check for 0 also proves that the callback ran.
    int destroyedInsideTheCall = -1;
    fake.bridge.onReady = [&](const dararevir::CommandCallback& cb) {
        // The quit arrives while the host is still inside its call into the game. The host must
        // finish that call, then notice that the game was given up and skip the platform message
        // and statistic 8.
        cb("ktRequestQuitGame", "air.fake", {});
        destroyedInsideTheCall = fakeModule()->destroyed;
    };
    makeController().start();
    frames(1);
    EXPECT_EQ(destroyedInsideTheCall, 0) << "nothing of the module goes while its call runs";
    EXPECT_FALSE(journal.has("game<ktSetPlatform"));
    EXPECT_FALSE(journal.has("gamedata.logStat(8,,null,null)"));
    EXPECT_TRUE(journal.has("platform.quitApplication()"));
    EXPECT_EQ(fake.destroyed, 1) << "then, on a later timer turn, it is destroyed";
}

TEST_F(Binding, LoadingAnotherGameShutsTheHostedOneDownFirst) {
    boundGame();
    host().loadGame("second");
    // Read before any frame runs: loadGame itself tells the old game to quit, and leaves
    // destroying it and opening the second library to the next frame.
    EXPECT_EQ(journal.lines.front(), "game<ktwGameQuitting");
    frames(1);
    EXPECT_EQ(fake.destroyed, 1);
    EXPECT_TRUE(journal.has("library.close(hidden_objects)"));
    EXPECT_TRUE(journal.has("library.open(second)"));
    EXPECT_TRUE(host().apiProxy());
    EXPECT_EQ(app->stage().numChildren(), 1) << "one loader on the stage";
}

TEST_F(Binding, TheIosContextLoadsIntoTheSharedDomain) {
    context->platform = wr::PlatformType::IOS;
    makeController().start();
    EXPECT_TRUE(debugged("iOS platform"));
    frames(1);
    EXPECT_TRUE(journal.has("library.open(hidden_objects,shared)"));
}

}  // namespace
}  // namespace host_test
