// Every command and every direct call of the game host as a table of
// arguments, answers and what reached the services; the fan-out order per
// game state; house-advert pacing, store pages, packages, notifications and
// the desktop test messages.

#include "FakeModule.hpp"

namespace host_test {
namespace {

using Lines = std::vector<std::string>;

// One row of the direct-call table. An answer of {} stands for the empty Value a call without a
// result gives, and an empty journal means the host dealt with the call without any journalled
// service.
struct CallCase {
    const char* method;
    List args;
    Value answer;
    Lines services;  // the journal, exactly
};

// Readable names for the cases in test listings.
void PrintTo(const CallCase& c, std::ostream* os) { *os << c.method; }

// A host with a game bound to it. Rows compare the whole journal, so SetUp must leave it empty.
class BoundHost : public FakeModuleFixture {
protected:
    void SetUp() override {
        FakeModuleFixture::SetUp();
        settings({});
        // Read back by the getConfigVariable row for "set". The name "unset" is left out on
        // purpose of the config, and that row expects an empty Value.
        wr::GameConfig::set("set", "yes");
        boundGame();
    }
};

// The framework builds a fresh fixture for each row, so nothing one call leaves in the host or the
// journal reaches the next.
class DirectCalls : public BoundHost, public ::testing::WithParamInterface<CallCase> {};

// The journal writes a function as <function>, so one that does nothing is enough for the rows.
const Value kFn = Value::function([](const List&) { return Value(); });

TEST_P(DirectCalls, AnswerAndServiceCalls) {
    const CallCase& c = GetParam();
    auto api = host().hostObject();
    // Asserted first because invoking an unknown name also answers an empty Value, so a missing
    // call could pass for a row that expects {}.
    ASSERT_TRUE(api->has(c.method)) << c.method;
    const Value answer = api->invoke(c.method, c.args);
    if (c.answer.isFunction()) {
        EXPECT_TRUE(answer.isFunction());
    } else {
        EXPECT_EQ(answer, c.answer) << c.method;
    }
    // Compared as a whole: an extra service call fails the row just as a missing one does.
    EXPECT_EQ(journal.lines, c.services) << c.method;
}

// The rows also fix how loose arguments are treated. Missing ones are filled in:
// isRewardedVideoAvailable("help", "T") goes on as (help,T,replace,replace), and an omitted
// callback arrives as null. White space is taken out of achievement ids, so "level 1\n end\t"
// becomes "level1end". isPackageInstalled("empty") is true because the fake package list can't be
// read and the host falls back to its own. The index in the test name keeps names unique where a
// method has several rows.
INSTANTIATE_TEST_SUITE_P(
    Table, DirectCalls,
    ::testing::Values(
        CallCase{"usingGameServices", {}, true, {}},
        CallCase{"getGameServicesName", {}, "Game Service Manager", {}},
        CallCase{"displayScoreboard", {"b1"}, {}, {"services.displayScoreboard(b1)"}},
        CallCase{"hideScoreboard", {}, {}, {"services.hideScoreboard()"}},
        CallCase{"submitScore", {"b1", 12.5, "x"}, {}, {"services.submitScore(b1,12.5,x)"}},
        CallCase{"showAchievements", {}, {}, {"services.displayAchievements()"}},
        CallCase{"grantAchievement", {"level 1\n end\t"}, {}, {"services.grantAchievement(level1end)"}},
        CallCase{"hasAchievement", {"a1"}, false, {"services.hasAchievement(a1)"}},
        CallCase{"showAdvertisement", {"pause", "extra"}, {}, {"interstitial.showAd(pause)"}},
        CallCase{"showAdvertisement", {}, {}, {"interstitial.showAd()"}},
        CallCase{"chartBoostShowInterstitial", {"cb"}, {}, {"interstitial.showAd(cb)"}},
        CallCase{"initChartBoost", {"a", "b"}, {}, {}},
        CallCase{"chartBoostShowMoreApps", {}, {}, {}},
        CallCase{"isRewardedVideoAvailable", {}, true, {"reward.isRewardedVideoAvailable(replace,replace,replace,replace)"}},
        CallCase{"isRewardedVideoAvailable", {"help", "T"}, true, {"reward.isRewardedVideoAvailable(help,T,replace,replace)"}},
        CallCase{"isRewardedVideoAvailableFiltered", {"standard"}, true,
                 {"reward.isRewardedVideoAvailableFiltered(standard,null)"}},
        CallCase{"requestRewardedVideo", {}, {}, {"reward.requestRewardedVideo()"}},
        CallCase{"requestRewardedVideoFiltered", {"s", "f"}, {}, {"reward.requestRewardedVideoFiltered(s,\"f\")"}},
        CallCase{"customOptIn", {true}, {}, {"reward.customOptIn(true)"}},
        CallCase{"customOptInFiltered", {false, "f"}, {}, {"reward.customOptInFiltered(false,\"f\")"}},
        CallCase{"supplyRewardUI", {kFn}, {}, {"reward.supplyRewardUI(<function>)"}},
        CallCase{"listenForCurrencyEvent", {kFn}, {}, {"reward.listenForCurrencyEvent(<function>)"}},
        CallCase{"showCurrencyOffer", {}, {}, {"reward.showCurrencyOffer()"}},
        CallCase{"changeMediabrixZone", {"achievement", "t", "x", true, "z"}, {},
                 {"reward.changeMediabrixZone(achievement,t,x,true,z)"}},
        CallCase{"getFilePath", {"levels/a.xml"}, "stored/levels/a.xml", {}},
        CallCase{"getConfigVariable", {"set"}, "yes", {}},
        CallCase{"getConfigVariable", {"unset"}, {}, {}},
        CallCase{"isPackageInstalled", {"empty"}, true, {"packages.read()"}},
        CallCase{"isPackageInstalled", {"com.other"}, false, {"packages.read()"}},
        CallCase{"addFakePackageId", {"x"}, {}, {}},
        CallCase{"scheduleLocalNotification", {30, "T", "M"}, {}, {}},
        CallCase{"shareImage", {Value(), "t", "m"}, {}, {"sharing.shareImage(null,t,m)"}},
        CallCase{"shareText", {"t", "m"}, {}, {"sharing.shareText(t,m)"}},
        CallCase{"logEvent", {"ev", List{"p"}}, {}, {"tracking.trackCustomEventWithParams(ev,[\"p\"])"}},
        CallCase{"getDeviceId", {}, "paxi-1", {}},
        CallCase{"coinsInit", {"app", 7}, {},
                 {"coins.getCurrencySchemas()", "coins.loginFromDevice(paxi-1,7)", "coins.setOnAuth"}},
        CallCase{"coinsGetLoggedIn", {}, false, {}},
        CallCase{"coinsGetUsername", {}, "Guest", {}},
        CallCase{"coinsGrant", {"gold", 5, "r", "t"}, {}, {"coins.grantCurrency(\"gold\",5,\"r\",\"t\",null,null)"}},
        CallCase{"coinsSpend", {"gold", 5, "r", "t", kFn}, {},
                 {"coins.spendCurrency(\"gold\",5,\"r\",\"t\",<function>,null)"}},
        CallCase{"gamedataSubscribeEmail", {"a@b.c"}, {}, {"gamedata.subscribe(a@b.c,,null,null)"}},
        CallCase{"gamedataLogStat", {3, "d"}, {}, {"gamedata.logStat(3,d,null,null)"}},
        CallCase{"initPocketChange", {"x"}, {}, {}},
        CallCase{"showRewardScreen", {}, {}, {}},
        CallCase{"showShopScreen", {}, {}, {}},
        CallCase{"onDSOReady", {}, {}, {}},
        CallCase{"onDSOFailed", {}, {}, {}}),
    [](const auto& info) { return std::string(info.param.method) + "_" + std::to_string(info.index); });

// The names in this list belong to the host but must stay out of the game's reach, so a call by
// name has to be without effect.
TEST_F(BoundHost, TheLoadingHalfAndUnknownNamesAreNotInTheTable) {
    auto api = host().hostObject();
    for (const char* name : {"loadGame", "notifyGame", "sendPlatformToGame", "shutdownGame", "showRewardsOverlay",
                             "hideRewardsOverlay", "insightsIsABLoaded", "insightsGetABVariable", "finishPendingUnload"}) {
        EXPECT_FALSE(api->has(name)) << name;
        // An unknown name is not an error: it answers an empty Value. shutdownGame is among these
        // names, which is why the next check looks for a game that is still there.
        EXPECT_EQ(api->invoke(name, {"x"}), Value()) << name;
    }
    EXPECT_TRUE(host().apiProxy()) << "the game is still hosted";
    EXPECT_TRUE(journal.lines.empty());
    // Every name of the table answers has(); the table holds nothing else.
    for (const auto& name : wr::GameWrapper::directCallNames()) EXPECT_TRUE(api->has(name)) << name;
    // The count is fixed here, so a direct call added to or removed from the host needs this
    // number changed too.
    EXPECT_EQ(wr::GameWrapper::directCallNames().size(), 46u);
}

TEST_F(BoundHost, DsoNoticesAndDefaults) {
    auto api = host().hostObject();
    api->invoke("onDSOFailed", {});
    // The failure notice also sets dsoReady, so whatever waits for that flag goes on after a
    // failure.
    EXPECT_TRUE(host().dsoReady);
    EXPECT_TRUE(debugged("GameWrapper::onDSOFailed"));
    // From here on the test takes supports away. A failing identity gives "Unknown", and a host
    // without game services gives "none" and false instead of an error.
    identity->fails = true;
    EXPECT_EQ(api->invoke("getDeviceId", {}), Value("Unknown"));
    host().gameServicesAPI.reset();
    EXPECT_EQ(api->invoke("getGameServicesName", {}), Value("none"));
    EXPECT_EQ(api->invoke("usingGameServices", {}), Value(false));
    EXPECT_EQ(api->invoke("hasAchievement", {"a"}), Value(false));
}

// Follows a module's function from the moment it is handed to a service until the unload. A
// service may still hold a copy, yet neither the code nor its captures may be used once the module
// has gone.
TEST_F(BoundHost, FunctionsFromTheModuleStopWorkingAndAreDroppedBeforeItsUnload) {
    // The function captures this token, so the weak pointer expires exactly when the last copy of
    // the captures is destroyed.
    auto token = std::make_shared<int>(0);
    std::weak_ptr<int> watch = token;
    int calls = 0;
    host().hostObject()->invoke("supplyRewardUI", {Value::function([token, &calls](const List&) {
                                    ++calls;
                                    return Value(true);
                                })});
    // Gives up the test's own reference, leaving the captured one to keep the token alive.
    token.reset();
    // This copy stays in scope to the end of the test, and the token still expires below: holding
    // a Value does not keep the module's function alive.
    const Value kept = reward->showFunction;
    EXPECT_EQ(kept.call({"standard", "t"}), Value(true));
    EXPECT_EQ(calls, 1);
    host().shutdownGame();
    // shutdownGame() alone does not free the captures. That happens in the next frame, so the
    // frame must run before the check for expiry.
    EXPECT_FALSE(watch.expired());
    frames(1);
    EXPECT_TRUE(watch.expired()) << "the module's function went with the module";
    // A call on the dead function is harmless: it answers an empty Value, and the counter stays at
    // 1.
    EXPECT_EQ(kept.call({}), Value());
    EXPECT_FALSE(kept.isCallable());
    EXPECT_EQ(calls, 1);
}

TEST_F(BoundHost, CoinLoginGrantsTheAppInstall) {
    host().hostObject()->invoke("coinsInit", {"app-9", 3});
    // coinsInit sets this callback on the coin service. The test fires it by hand, as a finished
    // login would, and the application id kept from coinsInit comes out in the install grant.
    ASSERT_TRUE(coins->onAuth);
    coins->onAuth();
    EXPECT_EQ(journal.lines.back(), "coins.grantAppInstall(app-9)");
    // The name depends on the login flag: while it is false the answer is "Guest", even if the
    // service knows a name.
    coins->isLoggedIn = true;
    EXPECT_EQ(host().hostObject()->invoke("coinsGetUsername", {}), Value("moth"));
}

// ---------------------------------------------------------------- commands

struct CommandCase {
    // One row of the command table. An empty logLine means that no log line is checked, and lines
    // in the journal after the listed ones are not looked at.
    const char* command;
    List args;
    Lines services;  // the journal starts with these
    const char* logLine;
};

void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.command; }

class HostCommands : public BoundHost {};
class CommandTable : public BoundHost, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(CommandTable, HostActionThenBroadcast) {
    const CommandCase& c = GetParam();
    Lines heard;
    // The broadcast is written into the same journal as the service calls, so a row can show that
    // it comes after the host's own action.
    host().signaller.bind([&](const std::string& command) {
        heard.push_back(command);
        journal.add("signaller(" + command + ")");
    });
    fake.bridge.callback(c.command, "air.g", c.args);
    // Cuts the journal to the length of the expected list. The minimum covers a journal that is
    // too short: the head is then shorter as well, and the comparison fails without reading past
    // the end.
    Lines head(journal.lines.begin(), journal.lines.begin() + std::min(journal.lines.size(), c.services.size()));
    EXPECT_EQ(head, c.services) << c.command << ": " << ::testing::PrintToString(journal.lines);
    // Compares the full list, so a command that is broadcast twice fails too.
    EXPECT_EQ(heard, Lines{c.command}) << "every command reaches the controller";
    if (*c.logLine) {
        EXPECT_TRUE(logged(c.logLine)) << c.logLine << ::testing::PrintToString(logLines);
    }
}

// Many rows list just the broadcast, which shows that no journalled service was called before it.
// ktShowAd cuts its position to whole numbers, 10.7 and 20.2 becoming 10 and 20. The
// ktRequestQuitGame row fixes the longest order: the accounting is closed, the game is told while
// its bridge still exists, the bridge is disposed of, tracking ends its session, the platform is
// asked to quit, and the broadcast comes last.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandTable,
    ::testing::Values(
        CommandCase{"customCommand", {"show3rdpartyad"}, {"interstitial.showAd(gameEndScreen)"},
                    "API log:Custom Command:show3rdpartyad"},
        CommandCase{"customCommand", {"incrementRateBox"}, {"signaller(customCommand)"},
                    "API log:Custom Command:incrementRateBox"},
        CommandCase{"customCommand", {"other"}, {"signaller(customCommand)"}, "API log:Custom Command:other"},
        CommandCase{"ktLog", {"hello"}, {"signaller(ktLog)"}, "API log:hello"},
        CommandCase{"ktChangeProfile", {}, {"signaller(ktChangeProfile)"}, "onChangeProfile function"},
        CommandCase{"ktShowLeaderBoard", {"board"}, {"services.displayScoreboard(board)"},
                    "Show leaderboard command received for stat: board"},
        CommandCase{"ktUnlockAchievement", {"a"}, {"signaller(ktUnlockAchievement)"}, ""},
        CommandCase{"ktShowAd", {10.7, 20.2}, {"houseAd1.new(com.test.moths)", "houseAd1.loadAndShowAd(10,20)"}, ""},
        CommandCase{"ktRemoveAd", {}, {"signaller(ktRemoveAd)"}, ""},
        CommandCase{"ktShowNextAd", {}, {"signaller(ktShowNextAd)"}, ""},
        CommandCase{"ktReceiveStat", {"s", 5, true, "max"}, {"signaller(ktReceiveStat)"},
                    "Stat Received, Name:s value:5 statType:max"},
        CommandCase{"ktRequestPauseGame", {}, {"game<ktwGamePausing", "reward.pause()", "signaller(ktRequestPauseGame)"}, ""},
        CommandCase{"ktRequestResumeGame", {}, {"game<ktwGameResumed", "reward.resume()"}, ""},
        CommandCase{"ktRequestShowMoreGames", {}, {"game<ktwMoreGamesShowing", "retention.receiveGameState(more_games)"}, ""},
        CommandCase{"ktGetInstalledApps", {}, {"signaller(ktGetInstalledApps)"}, ""},
        CommandCase{"ktSetFrameRate", {30}, {"signaller(ktSetFrameRate)"}, ""},
        CommandCase{"ktSetStageQuality", {"low"}, {"signaller(ktSetStageQuality)"}, ""},
        CommandCase{"ktGameReady", {}, {"gamedata.comboGameLoaded(air.g)", "signaller(ktGameReady)"}, ""},
        CommandCase{"ktRequestQuitGame", {},
                    {"gamedata.unloadComboGame()", "game<ktwGameQuitting", "bridge.__dispose",
                     "tracking.trackCustomEvent(GameQuit)", "tracking.endSession()", "platform.quitApplication()",
                     "signaller(ktRequestQuitGame)"},
                    "Game Quit."}),
    [](const auto& info) { return std::string(info.param.command) + "_" + std::to_string(info.index); });

TEST_F(HostCommands, AFailingHandlerIsLoggedAndTheBroadcastStillRuns) {
    struct Throwing final : wr::IGameDataService {
        void logStat(int, const std::string&, const Value&, const Value&) override {}
        void subscribe(const std::string&, const std::string&, const Value&, const Value&) override {}
        void comboGameLoaded(const std::string&) override { throw std::runtime_error("accounting down"); }
        void unloadComboGame() override {}
    };
    // Swapped in after the game was bound. The host takes the service at the time of the command,
    // so the replacement is the one that throws.
    host().services().gameData = std::make_shared<Throwing>();
    bool heard = false;
    host().signaller.bind([&](const std::string&) { heard = true; });
    // The exception must stay inside the host, because the caller here is the bridge of the game.
    EXPECT_NO_THROW(fake.bridge.callback("ktGameReady", "air.g", {}));
    EXPECT_TRUE(logged("E:Command ktGameReady failed: accounting down"));
    EXPECT_TRUE(heard);
}

TEST_F(HostCommands, RatingPromptCountsOnlyWhereSupported) {
    // The fake starts as unsupported, which is why the same command in the table above shows
    // nothing but the broadcast.
    rateBox->supported = true;
    fake.bridge.callback("customCommand", "g", {"incrementRateBox"});
    EXPECT_TRUE(journal.has("rateBox.incrementEventCount()"));
}

// ---------------------------------------------------------------- house adverts

TEST_F(HostCommands, HouseAdvertsWithThePacedFullScreenCompanion) {
    // With gas set, a house advert also asks for a full-screen one, held to one in 45 seconds.
    root->gas = true;
    auto showAd = [&] { fake.bridge.callback("ktShowAd", "g", {1, 2}); };
    showAd();
    // The second advert comes 10 s after the first, within the 45 s, so it has no companion. The
    // third comes at 10 + 36 = 46 s and has one again. The house adverts themselves are not paced:
    // each call shuts down the previous one and makes a new one.
    app->timers().advance(10000);
    showAd();
    app->timers().advance(36000);  // 46 s after the first
    showAd();
    EXPECT_EQ(journal.lines,
              (Lines{"interstitial.showAd(synced with internall 300x250)", "houseAd1.new(com.test.moths)",
                     "houseAd1.loadAndShowAd(1,2)", "houseAd1.shutdownAd()", "houseAd2.new(com.test.moths)",
                     "houseAd2.loadAndShowAd(1,2)", "interstitial.showAd(synced with internall 300x250)",
                     "houseAd2.shutdownAd()", "houseAd3.new(com.test.moths)", "houseAd3.loadAndShowAd(1,2)"}));
    EXPECT_TRUE(debugged("Ad already shown within the last 45 seconds."));
    fake.bridge.callback("ktShowNextAd", "g", {});
    fake.bridge.callback("ktRemoveAd", "g", {});
    // The two commands add one line each, so the last two lines belong to them in that order.
    EXPECT_EQ(journal.lines[journal.lines.size() - 2], "houseAd3.showNextAd()");
    EXPECT_EQ(journal.lines.back(), "houseAd3.shutdownAd()");
    EXPECT_EQ(host().inGameAd(), nullptr);
}

TEST_F(HostCommands, WithoutGasOnlyHouseAdverts) {
    fake.bridge.callback("ktShowAd", "g", {1, 2});
    fake.bridge.callback("ktShowAd", "g", {1, 2});
    EXPECT_TRUE(journal.starting("interstitial.").empty());
    // Two adverts make five lines: new and show for the first, its shutdown, then new and show for
    // the second.
    EXPECT_EQ(journal.starting("houseAd").size(), 5u);
    // The advert is shut down within this call. No frame has to run first, unlike the release of
    // the module's functions.
    host().shutdownGame();
    EXPECT_TRUE(journal.has("houseAd2.shutdownAd()")) << "the advert goes with the game";
}

// ---------------------------------------------------------------- store pages

TEST_F(HostCommands, StorePageByLinkByDefaultLinkOrNone) {
    // A package with a link of its own: the link is opened as it stands, after the stat is logged.
    context->directLinks.emplace_back("com.other.game", "market://details?id=air.com.other.game");
    host().onOpenAppPurchasePage("com.other.game");
    EXPECT_EQ(journal.lines,
              (Lines{"gamedata.logStat(7,com.other.game,null,null)", "openLink(market://details?id=air.com.other.game)"}));
    EXPECT_TRUE(debugged("uri:market://details?id=air.com.other.game"));

    journal.lines.clear();
    settings({}, "com.test.moths");
    context->defaultDirectLink = "market://details?id=";
    host().onOpenAppPurchasePage("com.unlisted");
    EXPECT_EQ(journal.lines,
              (Lines{"openLink(market://details?id=air.com.unlisted&referrer=utm_source%3Dcom.test.moths)"}));
    EXPECT_TRUE(debugged("Adding air."));

    journal.lines.clear();
    debugLines.clear();
    logLines.clear();
    // "NA" counts as having no default link. Nothing is opened, and the same message goes to both
    // the log and the debug output.
    context->defaultDirectLink = "NA";
    host().onOpenAppPurchasePage("com.unlisted");
    EXPECT_TRUE(journal.lines.empty());
    const std::string unable = "Unable to determine link URL when trying to open app purchase page for: com.unlisted";
    EXPECT_TRUE(logged(unable));
    EXPECT_TRUE(debugged(unable));

    journal.lines.clear();
    // With this flag off, the command from the game doesn't lead to the store page first: the game
    // is told that more games are showing.
    context->useMoreGames = false;
    fake.bridge.callback("openAppPurchasePage", "g", {"com.other.game"});
    EXPECT_EQ(journal.lines.front(), "game<ktwMoreGamesShowing") << "the more-games page instead";
}

// ---------------------------------------------------------------- packages

TEST_F(HostCommands, PackagesAreReadOnceAndAgainAfterADeactivation) {
    // The fake list fails unless told otherwise, so this has to be set before the first question,
    // which is when the list is read.
    packages->fails = false;
    packages->ids = {"air.com.one", "com.two", wr::GameWrapper::PACKAGE_ALIAS_FROM};
    EXPECT_TRUE(host().isPackageInstalled("com.one")) << "listed with air.";
    EXPECT_TRUE(host().isPackageInstalled("com.two")) << "listed as it is";
    // The list holds the alias's source name, and asking for its target name still answers true.
    EXPECT_TRUE(host().isPackageInstalled(wr::GameWrapper::PACKAGE_ALIAS_TO)) << "the alias row";
    EXPECT_FALSE(host().isPackageInstalled("com.three"));
    EXPECT_EQ(journal.count("packages.read()"), 1u);
    // Added after the list was read, so the host can't know of it until it reads again.
    packages->ids.push_back("com.three");
    // A focus loss is how the host learns that the player left and may have installed something.
    // The event is built by hand and handed straight to the focus watcher; the frame after it lets
    // the host take notice.
    controller->focus().observe([] {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        return e;
    }());
    frames(1);
    EXPECT_TRUE(host().isPackageInstalled("com.three"));
    EXPECT_EQ(journal.count("packages.read()"), 2u);
}

// Here the fake keeps its default of failing. "empty" is an entry of the host's own list, which
// takes over.
TEST_F(HostCommands, AnUnreadableListFallsBackToTheHostsOwn) {
    EXPECT_TRUE(host().isPackageInstalled("empty"));
    EXPECT_TRUE(debugged("error getting package"));
    host().addFakePackageId("com.fake");
    EXPECT_TRUE(host().isPackageInstalled("com.fake"));
    EXPECT_TRUE(host().isPackageInstalled("com.fake"));
    // The failed read is remembered like a good one: four questions or additions later the count
    // is still 1.
    EXPECT_EQ(journal.count("packages.read()"), 1u);
}

// ---------------------------------------------------------------- notifications

TEST_F(HostCommands, LocalNotificationsByModeAndSupport) {
    host().scheduleLocalNotification(30, "T", "M");
    EXPECT_TRUE(journal.lines.empty()) << "neither partner mode nor support";
    // Support alone is enough to schedule on the device.
    notifications->supported = true;
    host().scheduleLocalNotification(30, "T", "M");
    EXPECT_EQ(journal.lines, Lines{"notifications.schedule(100,30,T,M)"});
    // The znq setting turns partner mode on. It wins over the device's own notifications, which
    // are still supported at this point, and the partner's call takes the delay last.
    settings({{"znq", ""}});
    host().scheduleLocalNotification(60, "T2", "M2");
    EXPECT_EQ(journal.lines.back(), "mopsel.enableLocalNotificationWithDelay(T2,M2,60)");
}

// ---------------------------------------------------------------- desktop test messages

TEST_F(HostCommands, TheDesktopShowsTestMessagesInsteadOfTheServices) {
    // On the desktop these four calls put a text in the config under testingMessage and have the
    // overlays show it. The exact journal shows that no service is called besides.
    context->platform = wr::PlatformType::DESKTOP;
    struct Case {
        std::function<void()> call;
        std::string message;
    };
    const std::vector<Case> cases = {
        {[&] { host().displayScoreboard("b"); },
         "Display Leaderboard with id:\nb\n\nThe actual leaderboard system used will vary by environment."},
        {[&] { host().submitScore("b", 42, ""); },
         "Submitting score of:42\n with leaderboard id:b\n\n If you want to display a leaderboard you must call "
         "displayScoreboard"},
        {[&] { host().grantAchievement("a 1"); },
         "Achievement granted with id:\na1\n\nThe actual achievement system used will vary by environment."},
        {[&] { host().showAdvertisement("pause"); },
         "Full screen ad called with location:\npause\n\nThe actual ad system used will change over time. We monitor "
         "and adjust to run the best performing networks."},
    };
    for (const auto& c : cases) {
        journal.lines.clear();
        c.call();
        EXPECT_EQ(wr::GameConfig::get("testingMessage"), c.message);
        EXPECT_EQ(journal.lines, Lines{"overlays.checkOverlaysWithGameLocation(message)"});
    }
    // The desktop message belongs to the host's method. The command from the game takes another
    // way and still reaches the services.
    journal.lines.clear();
    fake.bridge.callback("ktShowLeaderBoard", "g", {"b"});
    EXPECT_EQ(journal.lines.front(), "services.displayScoreboard(b)") << "the command still reaches the services";
}

// ---------------------------------------------------------------- fan-out

struct FanOutCase {
    const char* state;
    Lines sequence;
};

void PrintTo(const FanOutCase& c, std::ostream* os) { *os << c.state; }

class FanOut : public BoundHost, public ::testing::WithParamInterface<FanOutCase> {};

// Partner mode and the menu advert are switched on for every state, so the rows show which states
// react to them and which do not.
TEST_P(FanOut, FixedOrder) {
    settings({{"znq", ""}});
    wr::GameConfig::set("showAdOnMainMenu", "true");
    host().hostObject()->invoke("reportGameState", List{Value(GetParam().state)});
    EXPECT_EQ(journal.lines, GetParam().sequence);
    // Written after the last recipient, so it also shows that the fan-out ran to its end.
    EXPECT_EQ(debugLines.back(), "End of receive game state.");
}

// The recipients of a state in their fixed order. A change of order in the host has to be repeated
// here, and the partner must stay first because a later test removes it by position.
Lines recipients(const std::string& s) {
    return {"partnerReward.reportGameState(" + s + ")", "retention.receiveGameState(" + s + ")",
            "interstitial.receiveGameState(" + s + ")", "overlays.checkOverlaysWithGameLocation(" + s + ")",
            "quickLaunch.checkOverlaysWithGameLocation(" + s + ")", "services.receiveGameState(" + s + ")"};
}
// The head is taken by value, so it can be extended and returned without touching the caller's
// list.
Lines with(Lines head, const Lines& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// Three states do something before the recipients hear of them: main_menu shows an advert,
// game_end notifies the interstitials and level_end grants an achievement. Each of these has 1 + 6
// = 7 lines, the others have 6.
INSTANTIATE_TEST_SUITE_P(
    States, FanOut,
    ::testing::Values(FanOutCase{"main_menu", with({"interstitial.showAd(main_menu_auto_ad)"}, recipients("main_menu"))},
                      FanOutCase{"level_select", recipients("level_select")},
                      FanOutCase{"playing", recipients("playing")},
                      FanOutCase{"game_end", with({"interstitial.gameEnd()"}, recipients("game_end"))},
                      FanOutCase{"level_end", with({"services.grantAchievement(level_end)"}, recipients("level_end"))},
                      FanOutCase{"more_games", recipients("more_games")}),
    [](const auto& info) { return std::string(info.param.state); });

TEST_F(BoundHost, FanOutWithoutPartnerModeOrTheMenuAdvert) {
    host().reportGameState("main_menu");
    Lines expected = recipients("main_menu");
    // Takes away the partner's line, leaving five. The advert is missing too, because
    // showAdOnMainMenu is not set in this test.
    expected.erase(expected.begin());
    EXPECT_EQ(journal.lines, expected);
}

TEST_F(BoundHost, LevelEndOnTheDesktopShowsTheAchievementMessageFirst) {
    context->platform = wr::PlatformType::DESKTOP;
    host().reportGameState("level_end");
    // The message stands where the granted achievement is on other platforms, ahead of the
    // recipients.
    EXPECT_EQ(journal.lines.front(), "overlays.checkOverlaysWithGameLocation(message)");
    EXPECT_EQ(wr::GameConfig::get("testingMessage")->rfind("Achievement granted with id:\nlevel_end", 0), 0u);
    // Partner mode is off here, so retention is the first recipient, right after the message.
    EXPECT_EQ(journal.lines[1], "retention.receiveGameState(level_end)");
}

}  // namespace
}  // namespace host_test
