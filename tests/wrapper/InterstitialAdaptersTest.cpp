// The interstitial adapters on scripted SDKs: which triggers ask for a
// backup (exactly one per recognised failure), the FuseBox, MobileCore,
// GameHouse, AdMob and Huale sequences, this platform's not-available paths,
// and that no vendor secret ever reaches an output.

#include "AdTestSupport.hpp"
#include "fakes/AdSdkFakes.hpp"

#include "runtime/Input.hpp"
#include "wrapper/ads/InterstitialAdapters.hpp"

#include <SDL.h>

#include <functional>
#include <stdexcept>

namespace ad_test {
namespace {

using Lines = std::vector<std::string>;
using wr::fakes::FakeAdSdks;

class CountingManager final : public wr::IInterstitialAdManager {
public:
    void showAd(const std::string&, bool) override {}
    void receiveGameState(const std::string&) override {}
    void gameEnd() override {}
    void includeAdProvider(wr::AdNetworkBase* a) override { registered.push_back(a); }
    void showBackupAd() override { ++backups; }
    // Raw pointers without ownership. The adapters belong to the fixture's `made`, so entries
    // dangle once that is cleared and must not be followed afterwards.
    std::vector<wr::AdNetworkBase*> registered;
    int backups = 0;
};

// Every vendor key with a value no output may hold.
const Settings kAllKeys = {
    {"pmp", ""},
    {"adm", "SECRET-admob-unit"},
    {"aps", "SECRET-appsponsor-zone"},
    {"apn", "SECRET-appnext-app"},
    {"loo", "SECRET-loopme-key"},
    {"hua", ""},
    {"xpl", "appHandle,public-handle;appSecret,SECRET-xplode"},
    {"adb", ""},
    {"fus", "SECRET-fusebox-key"},
    {"gho", "SECRET-gamehouse-app"},
    {"cbi", "SECRET-chartboost-app"},
    {"cbs", "SECRET-chartboost-signature"},
    {"zap", "SECRET-heyzap-publisher"},
    {"mco", "any"},
};

// Builds adapters on fake SDKs and hands them one manager, one key dispatcher and one tracking
// list. All adapters made within a test share these, so counters and call lists add up across
// several calls of `make`.
class Adapters : public AdFixture {
protected:
    void TearDown() override {
        // Adapters go before the base fixture is torn down, while the manager, the fakes and the
        // key dispatcher they were given still exist.
        made.clear();
        AdFixture::TearDown();
    }

    // The adapter of one key on the fakes, registered with `manager`.
    wr::AdNetworkBase* make(const std::string& key, const Settings& settings = kAllKeys) {
        // Settings have to be loaded before the adapter is created, because adapters pass their
        // keys to the SDK during construction: the start call is already recorded when `make`
        // returns.
        loadSettings(settings);
        wr::InterstitialAdapterEnv env;
        env.manager = &manager;
        env.trackCustomEvent = [this](const std::string& e) { tracked.push_back(e); };
        env.keyTarget = &keys;
        // The owner stays in `made`, and the caller gets a plain pointer that is good until `made`
        // is cleared. A second call for the same key adds another adapter and leaves the first one
        // alive.
        made.push_back(wr::createInterstitialAdapter(key, env, fakes.sdks()));
        return static_cast<wr::AdNetworkBase*>(made.back().get());
    }

    FakeAdSdks fakes;
    CountingManager manager;
    rt::EventDispatcher keys;
    Lines tracked;
    // A shared_ptr<void> remembers the deleter it was created with, so adapters of different
    // classes can share one list and still be destroyed correctly. Being declared last, it is also
    // destroyed before the objects its adapters point to.
    std::vector<std::shared_ptr<void>> made;
};

// ---------------------------------------------------------------- triggers

struct TriggerCase {
    const char* name;
    const char* key;
    // Runs after the adapter has been built, so it can change a fake's state, post an event or ask
    // for an ad. It gets the running test's own fakes and adapter as arguments.
    std::function<void(FakeAdSdks&, wr::AdNetworkBase&)> trigger;
    int backups;
};

// GoogleTest finds this by argument lookup and prints the case name on a failure instead of the
// raw bytes of the struct.
void PrintTo(const TriggerCase& c, std::ostream* os) { *os << c.name; }

class Triggers : public Adapters, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(Triggers, BackupsAsked) {
    const TriggerCase& c = GetParam();
    wr::AdNetworkBase* adapter = make(c.key);
    c.trigger(fakes, *adapter);
    // Posted events wait in the fakes until delivered, so the count is read only after this step.
    // Some backups, such as that for an ad which is not ready, are already counted during the
    // trigger itself.
    fakes.deliverAll();
    EXPECT_EQ(manager.backups, c.backups);
}

// A trigger that posts one SDK event.
template <class Fake>
std::function<void(FakeAdSdks&, wr::AdNetworkBase&)> event(std::shared_ptr<Fake> FakeAdSdks::*fake,
                                                            std::string type, std::string text = "") {
    // Copies the pointer to member, not a fake, because the table is built before any fixture
    // exists. Each run then picks the matching fake out of its own `FakeAdSdks`.
    return [=](FakeAdSdks& f, wr::AdNetworkBase&) { (f.*fake)->post(type, text); };
}
void show(FakeAdSdks&, wr::AdNetworkBase& a) { a.showAd("level_end"); }

using F = FakeAdSdks;

// The rows expecting 0 matter as much as those expecting 1: a failed fetch or load in the
// background is not a failed show, so it must not ask for a backup. For example, heyzap's
// SHOW_FAILED counts 1 and its FETCH_FAILED counts 0.
INSTANTIATE_TEST_SUITE_P(
    Table, Triggers,
    ::testing::Values(
        TriggerCase{"admob show", "adm", show, 0},
        TriggerCase{"admob failed to receive", "adm", event(&F::admob, wr::IAdMobSdk::FAILED_TO_RECEIVE, "No fill"), 1},
        TriggerCase{"admob received", "adm", event(&F::admob, wr::IAdMobSdk::RECEIVED), 0},
        TriggerCase{"admob dismissed", "adm", event(&F::admob, wr::IAdMobSdk::DISMISSED), 0},
        TriggerCase{"heyzap show", "zap", show, 0},
        TriggerCase{"heyzap failed to show", "zap", event(&F::heyzap, wr::IHeyzapSdk::SHOW_FAILED), 1},
        TriggerCase{"heyzap failed to fetch", "zap", event(&F::heyzap, wr::IHeyzapSdk::FETCH_FAILED), 0},
        TriggerCase{"fusebox before its start", "fus", show, 1},
        TriggerCase{"fusebox not-available report without a request", "fus",
                    event(&F::fusebox, wr::IFuseBoxSdk::NOT_AVAILABLE), 0},
        TriggerCase{"adbuddiz show", "adb", show, 0},
        TriggerCase{"adbuddiz failed to show", "adb", event(&F::adbuddiz, wr::IAdBuddizSdk::SHOW_FAILED, "no ad"), 1},
        TriggerCase{"huale show", "hua", show, 0},
        TriggerCase{"chartboost show", "cbi", show, 0},
        TriggerCase{"chartboost failed", "cbi", event(&F::chartboost, wr::IChartBoostSdk::INTERSTITIAL_FAILED, "x"), 1},
        TriggerCase{"chartboost shown", "cbi", event(&F::chartboost, wr::IChartBoostSdk::INTERSTITIAL_SHOWN, "x"), 0},
        TriggerCase{"xplode show", "xpl", show, 0},
        TriggerCase{"appsponsor not ready", "aps", show, 1},
        TriggerCase{"appsponsor ready",
                    "aps",
                    [](FakeAdSdks& f, wr::AdNetworkBase& a) {
                        // Set after construction and before the show, so this row also proves that
                        // readiness is read at show time and not remembered from when the adapter
                        // was created.
                        f.appsponsor->ready = true;
                        a.showAd("level_end");
                    },
                    0},
        TriggerCase{"appsponsor load failed", "aps", event(&F::appsponsor, "loadFailed"), 0},
        TriggerCase{"mobilecore show", "mco", show, 0},
        TriggerCase{"mobilecore offer-wall show error", "mco",
                    event(&F::mobilecore, wr::IMobileCoreSdk::OFFERWALL_SHOW_ERROR, "ERROR"), 1},
        TriggerCase{"mobilecore no connection", "mco", event(&F::mobilecore, wr::IMobileCoreSdk::NO_CONNECTION), 0},
        TriggerCase{"mobilecore not ready", "mco", event(&F::mobilecore, wr::IMobileCoreSdk::NOT_READY), 0},
        TriggerCase{"mobilecore already showing", "mco", event(&F::mobilecore, wr::IMobileCoreSdk::ALREADY_SHOWING),
                    0},
        TriggerCase{"gamehouse presented", "gho", show, 0},
        TriggerCase{"gamehouse any other answer",
                    "gho",
                    [](FakeAdSdks& f, wr::AdNetworkBase& a) {
                        // The answer must be in place before `showAd`, since GameHouse replies
                        // within the call and the adapter decides on a backup there, with no event
                        // involved.
                        f.gamehouse->answer = "noFill";
                        a.showAd("level_end");
                    },
                    1},
        TriggerCase{"gamehouse ad failed event", "gho", event(&F::gamehouse, "adFailed"), 0},
        TriggerCase{"appnext show", "apn", show, 0},
        TriggerCase{"loopme not ready", "loo", show, 1},
        TriggerCase{"loopme ready",
                    "loo",
                    [](FakeAdSdks& f, wr::AdNetworkBase& a) {
                        f.loopme->ready = true;
                        a.showAd("level_end");
                    },
                    0},
        TriggerCase{"loopme load failed", "loo", event(&F::loopme, "loadFailed"), 0}));

// ---------------------------------------------------------------- construction

TEST_F(Adapters, EachStartsItsSdkFromItsSettingAndRegistersOnce) {
    struct Case {
        const char* key;
        const char* name;
        // A function rather than a list, because the calls have to be read after `make` has run; a
        // copy taken while this table is built would hold nothing from the adapter.
        std::function<Lines()> calls;
        Lines expected;
    };
    // Each list must match exactly, order included. Chartboost joins two settings into one call,
    // and Xplode takes its single setting apart: "appHandle,public-handle;appSecret,..." becomes
    // the two arguments of `init`. Huale expects no call at all on creation.
    const Case cases[] = {
        {"adm", "admob", [&] { return fakes.admob->calls; }, {"init(SECRET-admob-unit)"}},
        {"zap", "heyzap", [&] { return fakes.heyzap->calls; }, {"start(SECRET-heyzap-publisher)"}},
        {"fus", "fusebox", [&] { return fakes.fusebox->calls; }, {"start(SECRET-fusebox-key)"}},
        {"adb", "adbudiz", [&] { return fakes.adbuddiz->calls; }, {"cacheAds()", "setPublisherKey(air.com.test.moths)"}},
        {"hua", "huale", [&] { return fakes.huale->calls; }, {}},
        {"cbi", "chartboost", [&] { return fakes.chartboost->calls; },
         {"init(SECRET-chartboost-app,SECRET-chartboost-signature)"}},
        {"xpl", "xplode", [&] { return fakes.xplode->calls; }, {"init(public-handle,SECRET-xplode)"}},
        {"aps", "appsponsor", [&] { return fakes.appsponsor->calls; },
         {"createInterstitial(SECRET-appsponsor-zone)", "load()"}},
        {"mco", "mobilecore", [&] { return fakes.mobilecore->calls; }, {"init(H4TQ8WN2VMC6PZ0LJY3RB7KXFD9SA,true)"}},
        {"gho", "gamehouse", [&] { return fakes.gamehouse->calls; },
         {"create(SECRET-gamehouse-app)", "beginRequestingInterstitials()"}},
        {"apn", "appnext", [&] { return fakes.appnext->calls; }, {"init(SECRET-appnext-app)", "setEmailOfferEnabled(false)"}},
        {"loo", "appnext", [&] { return fakes.loopme->calls; }, {"createInterstitial(SECRET-loopme-key)", "load()"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Emptied on each round so that the comparison below sees just this adapter's
        // registrations; a second registration, or one of a different pointer, would fail it.
        manager.registered.clear();
        wr::AdNetworkBase* a = make(c.key);
        EXPECT_EQ(a->nameForLog(), c.name);
        EXPECT_EQ(c.calls(), c.expected);
        EXPECT_EQ(manager.registered, std::vector<wr::AdNetworkBase*>{a});
        EXPECT_FALSE(a->isRewardedVideoAvailable("a", "b", "c", "d"));
    }
    // A known key gives an object even with a default environment, while an unknown one gives null
    // instead of throwing. Callers therefore have to test the result for null.
    EXPECT_NE(wr::createInterstitialAdapter("pmp", {}, fakes.sdks()), nullptr);
    EXPECT_EQ(wr::createInterstitialAdapter("vun", {}, fakes.sdks()), nullptr);
}

// Builds the environment by hand because `make` would use the fakes. It separates three outcomes:
// AdMob is created and registered but unsupported, GameHouse is created but not registered, and
// the remaining networks throw.
TEST_F(Adapters, OnThisPlatformAdMobIsUnsupportedGameHouseStaysOutAndTheRestAreMissing) {
    loadSettings(kAllKeys);
    wr::InterstitialAdapterEnv env;
    env.manager = &manager;
    const wr::AdNetworkSdks platform = wr::AdNetworkSdks::platform();

    made.push_back(wr::createInterstitialAdapter("adm", env, platform));
    EXPECT_TRUE(debugged("admob is not supported."));
    made.push_back(wr::createInterstitialAdapter("gho", env, platform));
    // An ASSERT and not an EXPECT, because the next line indexes the list and must not run on an
    // empty one.
    ASSERT_EQ(manager.registered.size(), 1u);
    EXPECT_EQ(manager.registered[0]->nameForLog(), "admob");
    EXPECT_FALSE(static_cast<wr::GameHouseAd*>(made.back().get())->active());

    for (const char* key : {"pmp", "aps", "apn", "loo", "hua", "xpl", "adb", "fus", "cbi", "zap", "mco"}) {
        // Covers the adapter keys not handled above. "cbs" is left out because it is only the
        // signature belonging to "cbi".
        EXPECT_THROW(wr::createInterstitialAdapter(key, env, platform), std::runtime_error) << key;
    }
    // A constructor that throws must not have registered itself first: the manager keeps raw
    // pointers, and such an entry would point to an object that no longer exists. The one entry
    // left is AdMob's.
    EXPECT_EQ(manager.registered.size(), 1u);
    // AdMob's show reaches the unsupported SDK and nothing more happens.
    manager.registered[0]->showAd("level_end");
    EXPECT_EQ(manager.backups, 0);
}

// ---------------------------------------------------------------- sequences

TEST_F(Adapters, FuseBoxChecksAvailabilityInTwoStepsWithOneBackupPerRequest) {
    // Cast to the concrete class to read `isReady` and `adRequested`. The backup count runs on
    // through the whole test, 1, 2, 3, 4, with one step for each request.
    auto* fuse = static_cast<wr::FuseBoxAd*>(make("fus"));

    fuse->showAd("level_end");
    EXPECT_EQ(manager.backups, 1);
    EXPECT_TRUE(debugged("Fusebox, hasn't been initialized yet. Showing backup ad."));
    // Before the session starts, the backup is asked for at once and the SDK hears nothing of the
    // request, so `start` is still its only call.
    EXPECT_EQ(fakes.fusebox->calls, Lines{"start(SECRET-fusebox-key)"});

    fakes.fusebox->post(wr::IFuseBoxSdk::SESSION_STARTED);
    fakes.fusebox->deliver();
    EXPECT_TRUE(fuse->isReady);

    // A negative answer, then the not-available report: one backup.
    fuse->showAd("level_end");
    // The request flag is what limits backups to one. The negative answer uses it up, so the
    // not-available report delivered right after it finds no open request and only writes a debug
    // line: the count goes from 1 to 2, not 3.
    EXPECT_TRUE(fuse->adRequested);
    fakes.fusebox->post(wr::IFuseBoxSdk::AVAILABILITY, "", 5, false);
    fakes.fusebox->post(wr::IFuseBoxSdk::NOT_AVAILABLE);
    fakes.fusebox->deliver();
    EXPECT_EQ(manager.backups, 2);
    EXPECT_TRUE(debugged("Fusebox is not available. Error:5"));
    EXPECT_TRUE(debugged("Fusebox, An ad was not requested so we don't to a backup"));

    // A positive answer shows; the request stays open, so a later
    // not-available report still asks for one backup.
    debug.clear();
    fuse->showAd("level_end");
    fakes.fusebox->post(wr::IFuseBoxSdk::AVAILABILITY, "", 0, true);
    fakes.fusebox->post(wr::IFuseBoxSdk::SHOW_COMPLETED);
    fakes.fusebox->post(wr::IFuseBoxSdk::LOG, "hello");
    fakes.fusebox->deliver();
    // The whole list is compared, which is why `debug` was cleared before the request. It fixes
    // the order of the two steps: the availability check first, the show only once the positive
    // answer has been delivered.
    EXPECT_EQ(debug, (Lines{"Fuse, showAd(), checking if one is available.", "Fusebox is availble, showing it.",
                            "Showing ad in location:fuseCallBack using provider:fusebox", "Fusebox completed.",
                            "Fusebox log:hello"}));
    EXPECT_EQ(manager.backups, 2);
    // The flag was left set by the successful show, so this report counts as a failure of that
    // request and takes the count from 2 to 3.
    fakes.fusebox->post(wr::IFuseBoxSdk::NOT_AVAILABLE);
    fakes.fusebox->deliver();
    EXPECT_EQ(manager.backups, 3);
    // An error code with the flag set is no answer to show on.
    fuse->showAd("level_end");
    // Both conditions must hold for a show: the flag true and the error code 0. Here the code is
    // 3, so the request ends in a backup.
    fakes.fusebox->post(wr::IFuseBoxSdk::AVAILABILITY, "", 3, true);
    fakes.fusebox->deliver();
    EXPECT_EQ(manager.backups, 4);
    // Four requests were made of the adapter, yet only the one answered with code 0 and a true
    // flag reached the SDK as a show.
    EXPECT_EQ(std::count(fakes.fusebox->calls.begin(), fakes.fusebox->calls.end(), "showAd()"), 1);
}

// The adapter remembers whether a stickee is showing, so the hide call is sent once and not on
// every later state.
TEST_F(Adapters, MobileCoreShowsTheStickeeAtGameEndAndHidesItOnTheNextState) {
    wr::AdNetworkBase* core = make("mco");
    core->receiveGameState("game_end");
    core->receiveGameState("main_menu");
    core->receiveGameState("playing");  // nothing showing any more
    EXPECT_EQ(fakes.mobilecore->calls,
              (Lines{"init(H4TQ8WN2VMC6PZ0LJY3RB7KXFD9SA,true)", "showStickee()", "hideStickee()"}));
    // Three states lead to two checks but a single hide: the second check finds nothing left to
    // hide.
    EXPECT_EQ(debugCount("Checking for visible stickeze"), 2u);
    EXPECT_EQ(debugCount("Hiding the Stickeez"), 1u);

    core->showAd("level_end");
    EXPECT_EQ(fakes.mobilecore->calls.back(), "showOfferWall()");
    // The event type and its text each get their own status line, and the backup message follows
    // them.
    fakes.mobilecore->post(wr::IMobileCoreSdk::OFFERWALL_SHOW_ERROR, "ERROR");
    fakes.mobilecore->deliver();
    EXPECT_TRUE(debugged("Mobilecore Status:offerwallShowError"));
    EXPECT_TRUE(debugged("Mobilecore Status:ERROR"));
    EXPECT_TRUE(debugged("Mobilecore failed.  Showing backup."));
}

TEST_F(Adapters, TheDeveloperHashIsADescriptorSettingWithTheBuildsDefault) {
    Settings withHash = kAllKeys;
    withHash.emplace_back("mch", "ZZZZ1111ZZZZ1111ZZZZ1111ZZZZ1");
    make("mco", withHash);
    EXPECT_EQ(fakes.mobilecore->calls, Lines{"init(ZZZZ1111ZZZZ1111ZZZZ1111ZZZZ1,true)"});
    // Loading empty settings brings the default back, which shows that the hash is looked up in
    // the current settings and not kept from the earlier load.
    loadSettings({});
    EXPECT_EQ(wr::mobileCoreDeveloperHash(), "H4TQ8WN2VMC6PZ0LJY3RB7KXFD9SA");
}

TEST_F(Adapters, GameHouseRegistersOnlyWithSupportAndBacksUpAnythingButPresented) {
    // Support is read while the adapter is constructed, so it has to be changed before `make`.
    // Without it the object still exists, but it is inactive, unregistered and has made no SDK
    // call.
    fakes.gamehouse->supported = false;
    auto* off = static_cast<wr::GameHouseAd*>(make("gho"));
    EXPECT_FALSE(off->active());
    EXPECT_TRUE(manager.registered.empty());
    EXPECT_TRUE(fakes.gamehouse->calls.empty());

    fakes.gamehouse->supported = true;
    wr::AdNetworkBase* on = make("gho");
    // The inactive adapter is still alive in `made`, so this also confirms that it did not
    // register itself later.
    EXPECT_EQ(manager.registered, std::vector<wr::AdNetworkBase*>{on});
    on->showAd("level_end");
    EXPECT_TRUE(debugged("Show AdResult from gamehouse Adapter:presented"));
    EXPECT_TRUE(debugged("Ad displayed!"));
    EXPECT_EQ(manager.backups, 0);
    // The same adapter gets a new answer, so the result is judged afresh on each show. The count
    // goes from 0 to 1 without any event being delivered.
    fakes.gamehouse->answer = "failed";
    on->showAd("level_end");
    EXPECT_TRUE(debugged("Ad failed for:gamehouse"));
    EXPECT_EQ(manager.backups, 1);
    EXPECT_EQ(fakes.gamehouse->calls.back(), "present(interstitial)");
    fakes.gamehouse->post("adOpened");
    fakes.gamehouse->deliver();
    EXPECT_TRUE(debugged("gamehouse onAdEvent:adOpened"));
}

TEST_F(Adapters, AdMobTracksItsFailureTwiceThenAsksForOneBackup) {
    wr::AdNetworkBase* admob = make("adm");
    admob->showAd("level_end");
    EXPECT_TRUE(debugged("Calling admob intersitial."));
    EXPECT_EQ(fakes.admob->calls.back(), "loadAndShowInterstitial(SECRET-admob-unit)");
    fakes.admob->post(wr::IAdMobSdk::FAILED_TO_RECEIVE, "No fill");
    fakes.admob->deliver();
    // One failure is tracked as two events, the general one first and then the one with the SDK's
    // reason appended. The backup is still asked for only once.
    EXPECT_EQ(tracked, (Lines{"adFailed-admob", "adFailed-admob-No fill"}));
    EXPECT_TRUE(debugged("ERROR receiving ad, reason: 'No fill'"));
    EXPECT_EQ(manager.backups, 1);

    fakes.admob->supported = false;
    make("adm");
    EXPECT_TRUE(debugged("admob is not supported."));
    // The fake is shared by both adapters, so the single `init` comes from the first one; the
    // unsupported adapter never started the SDK. Unlike GameHouse it registers all the same, hence
    // two entries in the manager.
    EXPECT_EQ(std::count(fakes.admob->calls.begin(), fakes.admob->calls.end(), "init(SECRET-admob-unit)"), 1);
    EXPECT_EQ(manager.registered.size(), 2u);
}

// Events are identified by key code alone here; the scancode is left unknown.
rt::KeyboardEvent keyDown(SDL_Keycode key, bool repeat = false) {
    return rt::KeyboardEvent(rt::EventType::KEY_DOWN, key, SDL_SCANCODE_UNKNOWN, 0, repeat);
}

TEST_F(Adapters, HualeTakesTheBackKeyBeforeEveryOtherListener) {
    int reachedOthers = 0;
    // Added before the adapter exists, so plain registration order would let this listener run
    // first. A count of 0 after the back key shows that Huale's listener comes ahead of it and
    // stops the event.
    keys.addEventListener(rt::EventType::KEY_DOWN, [&](rt::Event&) { ++reachedOthers; });
    {
        wr::AdNetworkBase* huale = make("hua");
        EXPECT_TRUE(debugged("Huale Ad System Created"));
        auto back = keyDown(SDLK_ESCAPE);
        keys.dispatchEvent(back);
        EXPECT_EQ(fakes.huale->calls, Lines{"quit()"});
        EXPECT_EQ(reachedOthers, 0);

        // Only the back key is held back. Any listener change that swallowed other keys as well
        // would leave this count at 0.
        auto other = keyDown(SDLK_a);
        keys.dispatchEvent(other);
        EXPECT_EQ(reachedOthers, 1);

        huale->showAd("level_end");
        EXPECT_EQ(fakes.huale->calls.back(), "show(2,102)");
        EXPECT_EQ(manager.backups, 0);
        // Destroying the adapter has to take its listener off the dispatcher, which lives on. From
        // here `huale` and the manager's entry for it are dangling and must not be used.
        made.clear();
    }
    // Without the network the back key reaches the wrapper again.
    auto back = keyDown(SDLK_ESCAPE);
    keys.dispatchEvent(back);
    // The count went 0 after the first back key, 1 after the letter and 2 now. The SDK still has
    // two calls, `quit` and `show`, so no leftover listener answered the key.
    EXPECT_EQ(reachedOthers, 2);
    EXPECT_EQ(fakes.huale->calls.size(), 2u);
}

TEST_F(Adapters, XplodeIsTheMoreGamesNetworkAndOthersAreNot) {
    wr::AdNetworkBase* xplode = make("xpl");
    EXPECT_TRUE(debugged("Starting Xplode instance with appHandle:public-handle"));
    EXPECT_TRUE(xplode->isSupportsMoreGames());
    xplode->showMoreGames();
    xplode->showAd("level_end");
    // The two entry points share one SDK call and differ only in the placement name. The spelling
    // "intersitial" is part of the expected argument, so changing it in the adapter alone fails
    // this test.
    EXPECT_EQ(fakes.xplode->calls,
              (Lines{"init(public-handle,SECRET-xplode)", "presentPromotion(moregames)", "presentPromotion(intersitial)"}));
    EXPECT_FALSE(make("apn")->isSupportsMoreGames());
}

TEST_F(Adapters, AppNextAndLoopMeShareOneName) {
    // Without this LoopMe would ask for a backup instead of calling `show()`.
    fakes.loopme->ready = true;
    wr::AdNetworkBase* appnext = make("apn");
    wr::AdNetworkBase* loopme = make("loo");
    EXPECT_EQ(appnext->nameForLog(), loopme->nameForLog());
    appnext->showAd("x");
    loopme->showAd("x");
    // Since both adapters give the same name, log text cannot tell them apart; the call lists of
    // the two fakes can.
    EXPECT_EQ(fakes.appnext->calls.back(), "showPopup()");
    EXPECT_EQ(fakes.loopme->calls.back(), "show()");
}

// ---------------------------------------------------------------- secrets

TEST_F(Adapters, NoVendorSecretReachesTheDebugTextOrTheLog) {
    // Makes these two networks take their real show path, so the text written there is checked as
    // well as that of the backup path.
    fakes.appsponsor->ready = true;
    fakes.loopme->ready = true;
    for (const auto& [key, value] : kAllKeys) {
        // "cbs" has no adapter of its own; its value is still exercised, because the Chartboost
        // adapter reads it together with "cbi".
        if (key != "cbs") make(key);
    }
    // Sends every registered adapter through a show, a game end and the more-games call, to
    // collect as much output as possible before searching it.
    for (wr::AdNetworkBase* a : manager.registered) {
        a->showAd("level_end");
        a->receiveGameState("game_end");
        a->showMoreGames();
    }
    fakes.admob->post(wr::IAdMobSdk::FAILED_TO_RECEIVE, "r");
    fakes.fusebox->post(wr::IFuseBoxSdk::SESSION_STARTED);
    fakes.xplode->post(wr::IXplodeSdk::INIT_COMPLETE);
    fakes.mobilecore->post(wr::IMobileCoreSdk::NOT_READY, "1");
    fakes.deliverAll();
    // And the not-available paths of this platform.
    for (const auto& [key, value] : kAllKeys) {
        try {
            wr::createInterstitialAdapter(key, {}, wr::AdNetworkSdks::platform());
        } catch (const std::exception& e) {
            // Exception texts can end up in front of a reader too, so they are added to the log
            // lines and searched with them.
            logLines.push_back(e.what());
        }
    }
    // Guards against an empty pass: with no debug text collected, the search below would succeed
    // without having checked anything.
    ASSERT_FALSE(debug.empty());
    // The marker "SECRET" is part of each confidential value in the settings table, so one search
    // covers them all. The default developer hash lacks the marker and needs its own entry.
    // Xplode's public handle has no marker either, as the adapter is allowed to print it.
    const Lines secrets = {"SECRET", "H4TQ8WN2VMC6PZ0LJY3RB7KXFD9SA"};
    for (const Lines* out : {&debug, &logLines}) {
        for (const std::string& line : *out) {
            // Searches for a substring, so a secret inside a longer message is found too, and the
            // offending line is printed with the failure.
            for (const std::string& s : secrets) EXPECT_EQ(line.find(s), std::string::npos) << line;
        }
    }
}

}  // namespace
}  // namespace ad_test
