// Partner mode's ad managers over a recording partner extension: the set-up
// calls each set of sub-settings makes, readiness by kind and slot, the
// results the game is told, the opt-in routing, the zone vars, and the
// wrapper's start-up handing the game's requests to these managers.

#include "airconnector/Mopsel.hpp"
#include "airconnector/MopselEvent.hpp"
#include "runtime/Application.hpp"
#include "wrapper/ads/InterstitialAdManagerMopsel.hpp"
#include "wrapper/ads/RewardAdManagerMopsel.hpp"
#include "wrapper/shell/AppController.hpp"
#include "wrapper/shell/DesktopStartupServices.hpp"
#include "wrapper/shell/FileStorage.hpp"
#include "wrapper/shell/KTGameWrapper.hpp"

#include "fakes/PartnerFakes.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>

namespace {

using dararevir::List;
using dararevir::Value;
using wr::MopselEvent;
using wr::fakes::ScopedFakeExtension;
using Lines = std::vector<std::string>;

// The fake extension stands under the partner's id for the whole test, records the calls made to
// it and sends events back. The managers do not exist until make() runs, because their
// constructors read the settings and make the set-up calls.
class PartnerManagers : public ::testing::Test {
protected:
    void SetUp() override { wr::Mopsel::resetForTests(); }
    // The managers go before the shared partner object and the settings they were built on. Both
    // of those are static and would otherwise carry over into the next test.
    void TearDown() override {
        reward.reset();
        interstitial.reset();
        wr::Mopsel::resetForTests();
        wr::ALSettings::reset();
    }

    // Loads the sub-settings first, since the constructors read them, then builds both managers on
    // the same message list. The number of calls so far is noted so that later checks can leave
    // out the set-up.
    void make(const std::string& znq) {
        wr::ALSettings::loadXML(wr::fakes::descriptorWith({{"znq", znq}}));
        auto notify = [this](const std::string& m) { told.push_back(m); };
        interstitial = std::make_shared<wr::InterstitialAdManagerMopsel>(notify);
        reward = std::make_unique<wr::RewardAdManagerMopsel>(interstitial, notify,
                                                             [this](const std::string& e) { tracked.push_back(e); });
        setupCalls = fake->calls.size();
    }
    // The partner sends an event; it arrives on the next loop turn.
    void partner(const std::string& code, const std::string& level = "") {
        fake->queueStatus({code, level});
        wr::ExtensionRegistry::pump();
    }
    // Shows the calls made after make(), so a test need not repeat the set-up sequence.
    Lines callsSinceSetup() const { return wr::fakes::shownCalls(*fake, setupCalls); }

    // Declared before the managers, so it is destroyed after them and is there for calls they make
    // on their way out.
    ScopedFakeExtension fake{wr::Mopsel::EXTENSION_ID};
    std::shared_ptr<wr::InterstitialAdManagerMopsel> interstitial;
    std::unique_ptr<wr::RewardAdManagerMopsel> reward;
    // Messages from both managers land here in order of arrival; the reward manager's tracking
    // lines are kept apart in the next list.
    Lines told;
    Lines tracked;
    std::size_t setupCalls = 0;
};

// One string of sub-settings and the complete, ordered list of partner calls it has to cause.
struct SetupCase {
    std::string name;
    std::string znq;
    Lines calls;
};
// The test library finds this by argument lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const SetupCase& c, std::ostream* os) { *os << c.name; }

// Adds the parameter to the common fixture by a second base, because the same fixture also serves
// tests without parameters.
class Construction : public PartnerManagers, public ::testing::WithParamInterface<SetupCase> {};

TEST_P(Construction, CallsInOrder) {
    make(GetParam().znq);
    // Counts from the first call and not from setupCalls, as the set-up itself is what is being
    // tested.
    EXPECT_EQ(wr::fakes::shownCalls(*fake), GetParam().calls);
}

// Settings are "name,value" pairs parted by semicolons. In each case initialize() comes first and
// rewardedAdSetupComplete() last, with a kind's filter ahead of its auto mode. Missing titles and
// texts are passed as null, the helper's label and button fall back to "Reward:" and "OK", and the
// second neutral slot gets a filter call but no auto mode. Include flags must be exactly "true":
// "TRUE" and "yes" switch nothing on.
INSTANTIATE_TEST_SUITE_P(
    SubSettings, Construction,
    ::testing::Values(
        SetupCase{"Nothing", "", {"initialize()", "rewardedAdSetupComplete()"}},
        SetupCase{"SuccessWithGameUI",
                  "includeSuccess,true;customUI,true;successTitle,Well done;successText,Coins",
                  {"initialize()", R"(setSuccessAdsAutoMode("Well done","Coins",true))", "rewardedAdSetupComplete()"}},
        SetupCase{"EveryKindWithFilters",
                  "includeSuccess,true;successFilter,fast;includeHelper,true;helperFilter,hint;helperTitle,Help;"
                  "helperText,A clue;includeNeutral,true;neutralFilter,any;neutralTitle,Free;neutralText,Watch;"
                  "includeSecondNeutral,true;secondNeutralFilter,quiz;secondNeutralTitle,Other",
                  {"initialize()", R"(filterSuccessAds(null,"fast"))", "setSuccessAdsAutoMode(null,null,false)",
                   R"(filterHelperAds(null,"hint"))", R"(setHelperAdsAutoMode("Help","Reward:","A clue","OK",false))",
                   R"(filterNeutralAds("firstNeutral","any"))", R"(setNeutralAdsAutoMode("Free","Watch",false))",
                   R"(filterNeutralAds("secondNeutral","quiz"))", "rewardedAdSetupComplete()"}},
        SetupCase{"IncludeFlagsCompareExactly", "includeSuccess,TRUE;includeHelper,yes;customUI,1",
                  {"initialize()", "rewardedAdSetupComplete()"}}),
    [](const auto& info) { return info.param.name; });

TEST_F(PartnerManagers, ReadinessByKindAndSlot) {
    make("includeNeutral,true;includeSecondNeutral,true");
    // Including a kind does not make it ready; that takes an event from the partner.
    EXPECT_FALSE(reward->isRewardedVideoAvailable("standard", "Free", "", ""));
    // The event's level names the slot, so this one makes the second slot ready and leaves the
    // first as it was.
    partner(MopselEvent::MOPSEL_NEUTRAL_REWARDED_AD_READY, "secondNeutral");
    EXPECT_TRUE(reward->isRewardedVideoAvailableFiltered("standard", Value("secondNeutral")));
    EXPECT_FALSE(reward->isRewardedVideoAvailable("standard", "Free", "", ""));
    // A null filter means the first slot, which is still empty, although the second one is ready.
    EXPECT_FALSE(reward->isRewardedVideoAvailableFiltered("standard", Value()));
    partner(MopselEvent::MOPSEL_NEUTRAL_REWARDED_AD_READY, "firstNeutral");
    EXPECT_TRUE(reward->isRewardedVideoAvailable("standard", "Free", "", ""));
    EXPECT_TRUE(reward->isRewardedVideoAvailableFiltered("standard", Value("firstNeutral")));

    // These two kinds have a single slot, so their events carry no level.
    partner(MopselEvent::MOPSEL_SUCCESS_REWARDED_AD_READY);
    partner(MopselEvent::MOPSEL_HELPER_REWARDED_AD_READY);
    EXPECT_TRUE(reward->isRewardedVideoAvailable("achievement", "", "", ""));
    EXPECT_TRUE(reward->isRewardedVideoAvailable("help", "", "", ""));
    EXPECT_FALSE(reward->isRewardedVideoAvailable("bonus", "", "", "")) << "not a kind of the partner";
    // Readiness can be withdrawn without an advert having been shown.
    partner(MopselEvent::MOPSEL_HELPER_REWARDED_AD_UNAVAILABLE);
    EXPECT_FALSE(reward->isRewardedVideoAvailable("help", "", "", ""));

    // Showing a slot's advert clears that slot only.
    reward->requestRewardedVideoFiltered("standard", Value("secondNeutral"));
    EXPECT_FALSE(reward->readyStandard2);
    EXPECT_TRUE(reward->readyStandard);
    // Each question about readiness leaves a line, whatever the answer, even for the unknown
    // "bonus". The filtered form adds the slot's name, or "null" when no filter was given, and the
    // request at the end adds the last line.
    EXPECT_EQ(tracked, (Lines{"isRewardedVideoAvailable-standard", "isRewardedVideoAvailableFiltered-standard-secondNeutral",
                              "isRewardedVideoAvailable-standard", "isRewardedVideoAvailableFiltered-standard-null",
                              "isRewardedVideoAvailable-standard", "isRewardedVideoAvailableFiltered-standard-firstNeutral",
                              "isRewardedVideoAvailable-achievement", "isRewardedVideoAvailable-help",
                              "isRewardedVideoAvailable-bonus", "isRewardedVideoAvailable-help",
                              "requestRewardedVideoFiltered-standard-secondNeutral"}));
}

// The request is a function, so one table can hold both the plain form, which needs a question
// first, and the filtered form.
struct RequestCase {
    std::string name;
    std::function<void(wr::RewardAdManagerMopsel&)> request;
    Lines calls;  // the partner calls of the request, no opt-in supplied
};
void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.name; }

class Requests : public PartnerManagers, public ::testing::WithParamInterface<RequestCase> {};

// With no opt-in supplied, a request asks for the network's name, then whether it brings its own
// GUI, and then shows the advert at once.
TEST_P(Requests, AskTheNetworkTestItsUIAndShow) {
    make("");
    GetParam().request(*reward);
    EXPECT_EQ(callsSinceSetup(), GetParam().calls);
    // A request by itself tells the game nothing; messages come from the partner's events.
    EXPECT_TRUE(told.empty());
}

INSTANTIATE_TEST_SUITE_P(
    ByType, Requests,
    ::testing::Values(
        RequestCase{"Achievement",
                    [](auto& r) {
                        // This question is what sets the type for the request after it, which
                        // takes no arguments. No ready event was sent, so the show call does not
                        // wait for readiness.
                        r.isRewardedVideoAvailable("achievement", "T", "", "");
                        r.requestRewardedVideo();
                    },
                    {"getSuccessAdNetworkName(null)", "doesSuccessAdProvideGUI(null)", R"(showSuccessAd("success",null))"}},
        RequestCase{"Help",
                    [](auto& r) {
                        r.isRewardedVideoAvailable("help", "T", "", "");
                        r.requestRewardedVideo();
                    },
                    {"getHelperAdNetworkName(null)", "doesHelperAdProvideGUI(null)", R"(showHelperAd("helper",null))"}},
        RequestCase{"Standard",
                    [](auto& r) {
                        // The standard type maps to the neutral adverts. Without a filter the name
                        // and show calls use "firstNeutral", while the GUI question passes null.
                        r.isRewardedVideoAvailable("standard", "T", "", "");
                        r.requestRewardedVideo();
                    },
                    {R"(getNeutralAdNetworkName("firstNeutral"))", "doesNeutralAdProvideGUI(null)",
                     R"(showNeutralAd("neutral","firstNeutral"))"}},
        RequestCase{"FilteredAchievement", [](auto& r) { r.requestRewardedVideoFiltered("achievement", Value("f")); },
                    {"getSuccessAdNetworkName(null)", R"(doesSuccessAdProvideGUI("f"))", R"(showSuccessAd("success","f"))"}},
        RequestCase{"FilteredStandardWithoutFilter",
                    [](auto& r) { r.requestRewardedVideoFiltered("standard", Value()); },
                    {R"(getNeutralAdNetworkName("firstNeutral"))", R"(doesNeutralAdProvideGUI("firstNeutral"))",
                     R"(showNeutralAd("neutral","firstNeutral"))"}},
        RequestCase{"OtherTypeDoesNothing", [](auto& r) { r.requestRewardedVideoFiltered("bonus", Value("f")); }, {}}),
    [](const auto& info) { return info.param.name; });

// A list of short event words and the messages the game has to get for them, the same for the
// three kinds.
struct OutcomeCase {
    std::string name;
    Lines events;  // "grant", "dismiss", "fail", "request"
    Lines told;
};
void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.name; }

// Combines 3 kinds with 7 outcomes into 21 tests, so a rule that holds for one kind is checked for
// the others too.
class Outcomes : public PartnerManagers, public ::testing::WithParamInterface<std::tuple<std::string, OutcomeCase>> {};

TEST_P(Outcomes, EachAttemptEndsOnce) {
    const std::string kind = std::get<0>(GetParam());  // "Success", "Helper", "Neutral"
    const OutcomeCase& c = std::get<1>(GetParam());
    make("");
    // The partner's word for a kind differs from the game's: "Success" is "achievement", "Helper"
    // is "help" and "Neutral" is "standard".
    const std::string type = kind == "Success" ? "achievement" : kind == "Helper" ? "help" : "standard";
    // Opens the attempt the events below belong to; the null filter takes the default slot.
    reward->requestRewardedVideoFiltered(type, Value());
    for (const std::string& e : c.events) {
        if (e == "request") reward->requestRewardedVideo();
        // Builds the partner's event code from the kind: "on" + "Success" + "RewardGranted" gives
        // "onSuccessRewardGranted".
        if (e == "grant") partner("on" + kind + "RewardGranted");
        if (e == "dismiss") partner("on" + kind + "RewardedAdDismissed");
        if (e == "fail") partner("on" + kind + "RewardedAdFailed");
    }
    EXPECT_EQ(told, c.told);
}

// A grant is reported at once, and it decides how the end is read: a dismissal after it is
// "rewardVideoDismissed", one without it is "rewardVideoFail". After a grant or a failure, a
// further end event or second grant adds no second outcome. A new request forgets the old grant,
// so in the last case the second dismissal counts as a failure.
INSTANTIATE_TEST_SUITE_P(
    ByKind, Outcomes,
    ::testing::Combine(
        ::testing::Values("Success", "Helper", "Neutral"),
        ::testing::Values(
            OutcomeCase{"GrantedThenDismissed", {"grant", "dismiss"}, {"rewardVideoComplete", "rewardVideoDismissed"}},
            OutcomeCase{"DismissedWithoutGrant", {"dismiss"}, {"rewardVideoFail"}},
            OutcomeCase{"FailedAfterGrantIsNoSecondOutcome", {"grant", "fail"}, {"rewardVideoComplete"}},
            OutcomeCase{"Failed", {"fail"}, {"rewardVideoFail"}},
            OutcomeCase{"FailedThenDismissedFailsOnce", {"fail", "dismiss"}, {"rewardVideoFail"}},
            OutcomeCase{"TwoGrantsRewardOnce", {"grant", "grant", "dismiss"},
                        {"rewardVideoComplete", "rewardVideoDismissed"}},
            OutcomeCase{"ANewRequestClearsTheGrant", {"grant", "dismiss", "request", "dismiss"},
                        {"rewardVideoComplete", "rewardVideoDismissed", "rewardVideoFail"}})),
    [](const auto& info) { return std::get<0>(info.param) + "_" + std::get<1>(info.param).name; });

// No request is made here, so the tracking lines depend on the events alone. A failure after a
// dismissal is still tracked, although the game would not be told of a second outcome.
TEST_F(PartnerManagers, ResultNamesPerKind) {
    make("");
    for (const char* kind : {"Success", "Helper", "Neutral"}) {
        partner(std::string("on") + kind + "RewardGranted");
        partner(std::string("on") + kind + "RewardedAdDismissed");
        partner(std::string("on") + kind + "RewardedAdFailed");
    }
    // The names are compared as they stand: the helper's grant is tracked with "helper", its
    // dismissal and failure with "help".
    EXPECT_EQ(tracked, (Lines{"rewardComplete-mopsel-achieve", "rewardDismissed-mopsel-achieve", "rewardFail-mopsel-achieve",
                              "rewardComplete-mopsel-helper", "rewardDismissed-mopsel-help", "rewardFail-mopsel-help",
                              "rewardComplete-mopsel-standard", "rewardDismissed-mopsel-standard",
                              "rewardFail-mopsel-standard"}));
}

TEST_F(PartnerManagers, TheGamesOptInComesFirstUnlessTheNetworkBringsItsOwn) {
    // Set before the managers are built, so the fake names this network from the first question
    // on.
    fake->answers["getSuccessAdNetworkName"] = "mediabrix";
    make("");
    Lines asked;
    // The game's opt-in gets the type and the title. The function keeps a reference to the list,
    // which therefore has to live as long as the manager may call it.
    reward->supplyRewardUI(Value::function([&](const List& a) {
        asked.push_back(a.at(0).asText() + "|" + a.at(1).asText());
        return Value();
    }));
    partner(MopselEvent::MOPSEL_SUCCESS_REWARDED_AD_READY);
    // Besides the type, the question hands over the title that the opt-in shows later.
    reward->isRewardedVideoAvailable("achievement", "Double coins", "", "");
    reward->requestRewardedVideo();
    EXPECT_EQ(asked, Lines{"achievement|Double coins"});
    // The name is asked a second time for the tracking of the opt-in, and the show call is
    // missing.
    EXPECT_EQ(callsSinceSetup(), (Lines{"getSuccessAdNetworkName(null)", "doesSuccessAdProvideGUI(null)",
                                        "getSuccessAdNetworkName(null)"}))
        << "nothing is shown before the answer";
    // The advert is still unused, so its kind stays ready while the player decides.
    EXPECT_TRUE(reward->readyReward);

    // A refusal shows nothing and sends the game no failure. The offer is not used up by it: the
    // acceptance that follows still shows the advert.
    reward->customOptIn(false);
    EXPECT_TRUE(told.empty());
    reward->customOptIn(true);
    EXPECT_EQ(callsSinceSetup().back(), R"(showSuccessAd("success",null))");
    EXPECT_FALSE(reward->readyReward);
    // Offer, refusal and acceptance leave two lines apiece, one with the network alone and one
    // with the type in front of it.
    EXPECT_EQ(Lines(tracked.end() - 6, tracked.end()),
              (Lines{"rewardStats-showCustomOptIn-mediabrix", "rewardStats-showCustomOptIn-achievement-mediabrix",
                     "rewardStats-customOptOut-mediabrix", "rewardStats-customOptOut-achievement-mediabrix",
                     "rewardStats-customOptIn-mediabrix", "rewardStats-customOptIn-achievement-mediabrix"}));

    // A network with its own opt-in: shown at once, the game is not asked.
    fake->answers["doesHelperAdProvideGUI"] = true;
    reward->isRewardedVideoAvailable("help", "Hint", "", "");
    reward->requestRewardedVideo();
    // Still the one question from before, so the opt-in supplied by the game was passed over.
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(callsSinceSetup().back(), R"(showHelperAd("helper",null))");
}

TEST_F(PartnerManagers, AFilteredOptInShowsTheNamedSlot) {
    make("");
    int offered = 0;
    reward->supplyRewardUI(Value::function([&](const List&) {
        ++offered;
        return Value();
    }));
    // Sets the flags directly instead of sending events; both are on, so that clearing the wrong
    // slot would show.
    reward->readyStandard = reward->readyStandard2 = true;
    reward->requestRewardedVideoFiltered("standard", Value("secondNeutral"));
    // A filtered request goes through the game's opt-in as well, so nothing is shown until the
    // answer below.
    EXPECT_EQ(offered, 1);
    // The answer has to carry the filter again: it picks the slot that is shown and cleared.
    reward->customOptInFiltered(true, Value("secondNeutral"));
    EXPECT_EQ(callsSinceSetup().back(), R"(showNeutralAd("neutral","secondNeutral"))");
    EXPECT_FALSE(reward->readyStandard2);
    EXPECT_TRUE(reward->readyStandard);
    // The fake gives no network name in this test, so "null" stands in its place, followed by the
    // slot.
    EXPECT_EQ(tracked.back(), "rewardStats-customOptInFiltered-standard-null-secondNeutral");
}

TEST_F(PartnerManagers, AnotherOptInRouteTakesThePlaceOfTheGames) {
    // Accepts every offer and writes down what it was given, without ever answering, so no advert
    // follows from it.
    struct Route final : wr::IRewardOptInRoute {
        bool canOffer() const override { return true; }
        void offer(const std::string& type, const std::string& title) override { offers.push_back(type + "|" + title); }
        Lines offers;
    };
    make("");
    auto route = std::make_shared<Route>();
    // An installed route takes over the offer even though the game has supplied no opt-in of its
    // own.
    reward->setOptInRoute(route);
    reward->isRewardedVideoAvailable("help", "Hint", "", "");
    reward->requestRewardedVideo();
    EXPECT_EQ(route->offers, Lines{"help|Hint"});
    reward->setOptInRoute(nullptr);
    // The type is still "help" from the question above. With neither a route nor a game opt-in
    // left, the request goes straight to the show call.
    reward->requestRewardedVideo();
    EXPECT_EQ(callsSinceSetup().back(), R"(showHelperAd("helper",null))") << "no game opt-in: shown at once";
}

// A zone change sends two calls for its kind: the auto mode again with the new texts, then the
// vars with the zone as a bare number. Thus "12" for an achievement ends up as zone 12 in the
// success vars. The unknown kind "bonus" sends nothing.
TEST_F(PartnerManagers, MediabrixZoneVars) {
    make("");
    reward->changeMediabrixZone("achievement", "Well done", "Coins", true, "12");
    reward->changeMediabrixZone("bonus", "t", "x", false, "3");
    reward->changeMediabrixZone("help", "Stuck?", "A hint", false, "7");
    EXPECT_EQ(callsSinceSetup(),
              (Lines{R"(setSuccessAdsAutoMode("Well done","Coins",true))",
                     R"(setSuccessAdsVars("mediabrix","{ \"zone\": 12 } "))",
                     R"(setHelperAdsAutoMode("Stuck?","Reward:","A hint","OK",false))",
                     R"(setHelperAdsVars("mediabrix","{ \"zone\": 7 } "))"}));
}

TEST_F(PartnerManagers, CurrencyAmountsAreWholeNumbersOnly) {
    make("");
    partner(MopselEvent::MOPSEL_VIRTUAL_CURRENCY_GRANTED, "5");  // no function yet: dropped
    std::vector<double> amounts;
    reward->listenForCurrencyEvent(Value::function([&](const List& a) {
        amounts.push_back(a.at(0).asNumber());
        return Value();
    }));
    // The whole text has to be a number that fits: "25abc" has letters after it, " 7" a space
    // before it, "1e3" an exponent, and 99999999999 is too large. 2147483647 is the largest signed
    // 32-bit value and still passes.
    for (const char* amount : {"25", "-3", "25abc", "", "1e3", " 7", "99999999999", "2147483647"})
        partner(MopselEvent::MOPSEL_VIRTUAL_CURRENCY_GRANTED, amount);
    // The early 5 is missing too: an amount that arrives before there is a listener is not kept
    // for it.
    EXPECT_EQ(amounts, (std::vector<double>{25, -3, 2147483647}));
}

TEST_F(PartnerManagers, InterstitialsGameStatesAndTheRest) {
    make("");
    // Location and force flag make no difference here: an ordinary, a forced and an empty location
    // lead to the same call.
    for (const auto& [location, forced] :
         std::vector<std::pair<std::string, bool>>{{"level_end", false}, {"gameStart", true}, {"", false}})
        interstitial->showAd(location, forced);
    interstitial->receiveGameState("playing");
    interstitial->gameEnd();
    interstitial->showBackupAd();
    // Three calls for three adverts, so the game state, the game's end and the backup advert added
    // none.
    EXPECT_EQ(callsSinceSetup(), Lines(3, "showInterstitialAd()"));

    partner(MopselEvent::MOPSEL_INTERSTITIAL_ADS_AVAILABLE);
    partner(MopselEvent::MOPSEL_INTERSTITIAL_AD_DISMISSED);
    partner(MopselEvent::MOPSEL_INTERSTITIAL_AD_FAILED);
    // The availability event is not passed on to the game; dismissal and failure are.
    EXPECT_EQ(told, (Lines{"interstitialDismissed", "interstitialFailed"}));

    // Marks the place in the record, so that the check below sees just the reward manager's three
    // calls.
    const std::size_t before = fake->calls.size();
    reward->reportGameState("level_select");
    reward->registerForNotifications();
    reward->showCurrencyOffer();
    EXPECT_EQ(wr::fakes::shownCalls(*fake, before),
              (Lines{R"(enterGameScreen("level_select",true))", "enablePushNotifications()",
                     R"(reportAchievement("offer_wall"))"}));
}

// No fake is registered here, so the managers run without an extension behind them, as on a
// platform that does not have it.
TEST(PartnerManagersAlone, WithoutTheExtensionNothingIsEverReadyAndNothingBreaks) {
    wr::Mopsel::resetForTests();
    wr::ALSettings::loadXML(wr::fakes::descriptorWith({{"znq", "includeSuccess,true"}}));
    // Declared before the managers because their callback writes to it by reference.
    Lines told;
    auto notify = [&](const std::string& m) { told.push_back(m); };
    auto interstitial = std::make_shared<wr::InterstitialAdManagerMopsel>(notify);
    wr::RewardAdManagerMopsel reward(interstitial, notify, [](const std::string&) {});
    EXPECT_FALSE(wr::Mopsel::getInstance().hasExtension());
    EXPECT_FALSE(reward.isRewardedVideoAvailable("achievement", "", "", ""));
    EXPECT_NO_THROW(reward.requestRewardedVideo());
    EXPECT_NO_THROW(interstitial->showAd("level_end"));
    // Not even a failure is reported: the request ends silently, so the game cannot count on a
    // message in this state.
    EXPECT_TRUE(told.empty());
    wr::Mopsel::resetForTests();
    wr::ALSettings::reset();
}

// The whole wrapper with the partner setting and a store context other
// than the desktop's: partner mode from the start, and the game host's
// requests reach the partner.
TEST(PartnerStartup, TheWrapperRunsThePartnerManagers) {
    wr::Mopsel::resetForTests();
    // Has to be registered before the wrapper is built, because the managers make their set-up
    // calls during its construction.
    ScopedFakeExtension fake{wr::Mopsel::EXTENSION_ID};
    std::random_device rd;
    const auto storage = std::filesystem::temp_directory_path() / ("cm_partner_" + std::to_string(rd()));
    // Sends what the start-up stores to a folder of the test's own, away from real data.
    wr::FileStorage::setStorageDirectory(storage);
    {
        rt::ApplicationOptions options;
        options.backend = rt::ApplicationOptions::Backend::Software;
        // Declared ahead of the services, which take it by reference, so it is also destroyed
        // after them.
        rt::Application app(options);
        auto services = std::make_shared<wr::DesktopStartupServices>(app);
        wr::WrapperEnvironment env;
        env.descriptorText = wr::fakes::descriptorWith(
            {{"ctx", "amazon"}, {"dso", "skip"}, {"znq", "includeSuccess,true;successTitle,Well done"}});
        env.clock = &app.timers();
        env.services = services;
        app.stage().add(std::make_unique<wr::KTGameWrapper>(std::move(env)));

        // The static pointer has the interface's type, so the cast is what proves which class was
        // chosen. It gives null for another class as well as for an empty pointer.
        ASSERT_NE(dynamic_cast<wr::InterstitialAdManagerMopsel*>(wr::KTGameWrapper::interstitialAdManager.get()), nullptr);
        auto* reward = dynamic_cast<wr::RewardAdManagerMopsel*>(wr::KTGameWrapper::rewardAdManager.get());
        ASSERT_NE(reward, nullptr);
        // Checked before the timers move, so the set-up belongs to the wrapper's construction and
        // not to a later turn of the loop.
        EXPECT_EQ(wr::fakes::shownCalls(*fake),
                  (Lines{"initialize()", R"(setSuccessAdsAutoMode("Well done",null,false))", "rewardedAdSetupComplete()"}));

        // Gives the start-up's timers time to run, after which the controller and the game host
        // have to be there.
        app.timers().advance(1000);
        ASSERT_TRUE(wr::KTGameWrapper::appController && wr::KTGameWrapper::appController->gameWrapper);
        wr::GameWrapper& host = *wr::KTGameWrapper::appController->gameWrapper;
        const std::size_t before = fake->calls.size();
        host.showAdvertisement("level_end");
        host.reportGameState("playing");
        // The host takes the delay first, while the partner's call has it last; title and text
        // keep their order.
        host.scheduleLocalNotification(86400, "Come back", "Play more");
        EXPECT_EQ(wr::fakes::shownCalls(*fake, before),
                  (Lines{"showInterstitialAd()", R"(enterGameScreen("playing",true))",
                         R"(enableLocalNotificationWithDelay("Come back","Play more",86400))"}));
        // Takes the wrapper off the stage while the application and its timers still exist; the
        // end of the block then destroys the services and the application.
        app.stage().removeChildren();
    }
    // The static state is cleared after the block, once nothing built on it is left, and the
    // folder goes last, when storage no longer points to it.
    wr::Mopsel::resetForTests();
    wr::ALSettings::reset();
    wr::FileStorage::setStorageDirectory(std::nullopt);
    std::filesystem::remove_all(storage);
}

}  // namespace
