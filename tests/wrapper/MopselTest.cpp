// The partner's mediation connector: one instance, every operation reaching
// the extension under its own name with its arguments in order and typed,
// status events only after a dispatcher was given and only on a loop turn,
// and the neutral answers without the extension or when it fails.

#include "airconnector/Mopsel.hpp"
#include "airconnector/MopselEvent.hpp"
#include "runtime/Log.hpp"

#include "fakes/PartnerFakes.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using wr::Mopsel;
using wr::MopselEvent;
using wr::fakes::ScopedFakeExtension;
using Json = nlohmann::json;

class MopselFixture : public ::testing::Test {
protected:
    // The connector is one instance for the whole process, so it is dropped on both sides of a
    // test. Members of a derived fixture are built before SetUp() and destroyed after TearDown(),
    // so the fake extension is still there when the connector is reset.
    void SetUp() override { Mopsel::resetForTests(); }
    void TearDown() override { Mopsel::resetForTests(); }
};

// The fake exists before the test body first calls getInstance(), which is when the connector
// looks for its extension. Tests that need the extension to be absent use MopselFixture directly.
class WithExtension : public MopselFixture {
protected:
    ScopedFakeExtension fake{Mopsel::EXTENSION_ID};
};

TEST_F(WithExtension, OneInstanceInitializedOnceAndTheConstructorRefusesASecond) {
    Mopsel& a = Mopsel::getInstance();
    Mopsel& b = Mopsel::getInstance();
    EXPECT_EQ(&a, &b);
    // The list is compared whole: two getInstance() calls leave a single "initialize", made with
    // no arguments.
    EXPECT_EQ(fake->callNames(), std::vector<std::string>{"initialize"});
    EXPECT_EQ(fake->contextType, "");
    EXPECT_TRUE(fake->calls[0].args.empty());
    try {
        // The instance already exists here, so the constructor has to throw. FAIL() leaves the
        // test if it does not, and an exception of another type is not caught below and fails the
        // test as well.
        Mopsel direct;
        FAIL() << "a second connector was made";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "This is a singleton, use getInstance(), do not call the constructor directly.");
    }
}

// One row of the operation table. The call returns nothing, so a query's answer is discarded and
// only the request that reached the extension is compared.
struct OperationCase {
    std::function<void(Mopsel&)> call;
    std::string expected;  // name(args as JSON): texts quoted, flags and numbers as their JSON types
};

TEST_F(WithExtension, EveryOperationPassesItsArgumentsInOrderWithTheirTypes) {
    using T = Mopsel::Text;
    // An absent text has to arrive as an explicit null in its own position:
    // showSuccessAd("success", n) is expected as showSuccessAd("success",null), not as a call with
    // one argument.
    const T n = std::nullopt;
    // The expected texts pin the types as well as the order. A price of 3.0 must stay a floating
    // number and print as 3.0, while 24 hours prints as 24; flags appear as bare true or false,
    // and texts keep their quotes, so "{}" is passed on as a string and not as an object.
    const std::vector<OperationCase> table = {
        {[](Mopsel& m) { m.showInterstitialAd(); }, "showInterstitialAd()"},
        {[](Mopsel& m) { m.setSuccessAdsVars("mediabrix", "{}"); }, R"(setSuccessAdsVars("mediabrix","{}"))"},
        {[](Mopsel& m) { m.setHelperAdsVars("net", "{1}"); }, R"(setHelperAdsVars("net","{1}"))"},
        {[](Mopsel& m) { m.setNeutralAdsVars("net", "{2}"); }, R"(setNeutralAdsVars("net","{2}"))"},
        {[](Mopsel& m) { m.loadSuccessAd("ach", "rew", true); }, R"(loadSuccessAd("ach","rew",true))"},
        {[](Mopsel& m) { m.loadHelperAd("c", "e", "r", "b", false); }, R"(loadHelperAd("c","e","r","b",false))"},
        {[](Mopsel& m) { m.loadNeutralAd("c", "b", true); }, R"(loadNeutralAd("c","b",true))"},
        {[n](Mopsel& m) { m.showSuccessAd("success", n); }, R"(showSuccessAd("success",null))"},
        {[](Mopsel& m) { m.showHelperAd("helper", "f"); }, R"(showHelperAd("helper","f"))"},
        {[](Mopsel& m) { m.showNeutralAd("neutral", "firstNeutral"); }, R"(showNeutralAd("neutral","firstNeutral"))"},
        {[n](Mopsel& m) { m.filterSuccessAds(n, "a,b"); }, R"(filterSuccessAds(null,"a,b"))"},
        {[](Mopsel& m) { m.filterHelperAds("f", "k"); }, R"(filterHelperAds("f","k"))"},
        {[](Mopsel& m) { m.filterNeutralAds("secondNeutral", "k"); }, R"(filterNeutralAds("secondNeutral","k"))"},
        {[n](Mopsel& m) { m.getSuccessAdNetworkName(n); }, "getSuccessAdNetworkName(null)"},
        {[](Mopsel& m) { m.getHelperAdNetworkName("f"); }, R"(getHelperAdNetworkName("f"))"},
        {[](Mopsel& m) { m.getNeutralAdNetworkName("f"); }, R"(getNeutralAdNetworkName("f"))"},
        {[](Mopsel& m) { m.getSuccessAdNetworkType("f"); }, R"(getSuccessAdNetworkType("f"))"},
        {[](Mopsel& m) { m.getHelperAdNetworkType("f"); }, R"(getHelperAdNetworkType("f"))"},
        {[](Mopsel& m) { m.getNeutralAdNetworkType("f"); }, R"(getNeutralAdNetworkType("f"))"},
        {[](Mopsel& m) { m.getSuccessAdNetworkTags("f"); }, R"(getSuccessAdNetworkTags("f"))"},
        {[](Mopsel& m) { m.getHelperAdNetworkTags("f"); }, R"(getHelperAdNetworkTags("f"))"},
        {[](Mopsel& m) { m.getNeutralAdNetworkTags("f"); }, R"(getNeutralAdNetworkTags("f"))"},
        {[](Mopsel& m) { m.doesSuccessAdProvideGUI("f"); }, R"(doesSuccessAdProvideGUI("f"))"},
        {[](Mopsel& m) { m.doesHelperAdProvideGUI("f"); }, R"(doesHelperAdProvideGUI("f"))"},
        {[n](Mopsel& m) { m.doesNeutralAdProvideGUI(n); }, "doesNeutralAdProvideGUI(null)"},
        {[](Mopsel& m) { m.reportAchievement("offer_wall"); }, R"(reportAchievement("offer_wall"))"},
        {[](Mopsel& m) { m.promptIncentive("i", "t"); }, R"(promptIncentive("i","t"))"},
        {[](Mopsel& m) { m.isIncentiveRewardGranted("i"); }, R"(isIncentiveRewardGranted("i"))"},
        {[](Mopsel& m) { m.reportPurchase("coins", 3.0); }, R"(reportPurchase("coins",3.0))"},
        {[](Mopsel& m) { m.reportAttribution("v", "u"); }, R"(reportAttribution("v","u"))"},
        {[](Mopsel& m) { m.showMoreGames(); }, "showMoreGames()"},
        {[](Mopsel& m) { m.showNewsletter(); }, "showNewsletter()"},
        {[](Mopsel& m) { m.showFreeGames(); }, "showFreeGames()"},
        {[](Mopsel& m) { m.suspendAdsForHours(24); }, "suspendAdsForHours(24)"},
        {[](Mopsel& m) { m.enableLocalNotification("hi"); }, R"(enableLocalNotification("hi"))"},
        {[](Mopsel& m) { m.enableLocalNotificationWithDelay("Come back", "Play more", 86400); },
         R"(enableLocalNotificationWithDelay("Come back","Play more",86400))"},
        {[](Mopsel& m) { m.disableLocalNotification(); }, "disableLocalNotification()"},
        {[](Mopsel& m) { m.arePushNotificationsAvailable(); }, "arePushNotificationsAvailable()"},
        {[](Mopsel& m) { m.arePushNotificationsEnabled(); }, "arePushNotificationsEnabled()"},
        {[](Mopsel& m) { m.setPushNotificationsChannel("news"); }, R"(setPushNotificationsChannel("news"))"},
        {[](Mopsel& m) { m.enablePushNotifications(); }, "enablePushNotifications()"},
        {[](Mopsel& m) { m.disablePushNotifications(); }, "disablePushNotifications()"},
        {[](Mopsel& m) { m.enterGameScreen("main_menu", true); }, R"(enterGameScreen("main_menu",true))"},
        {[](Mopsel& m) { m.leaveGameScreen(); }, "leaveGameScreen()"},
        {[](Mopsel& m) { m.showMultiplayerWall(); }, "showMultiplayerWall()"},
        {[](Mopsel& m) { m.cancelMultiplayerGame(); }, "cancelMultiplayerGame()"},
        {[](Mopsel& m) { m.updateMultiplayerScore(-5); }, "updateMultiplayerScore(-5)"},
        {[](Mopsel& m) { m.completeMultiplayerGame(700); }, "completeMultiplayerGame(700)"},
        {[n](Mopsel& m) { m.setSuccessAdsAutoMode("t", n, true); }, R"(setSuccessAdsAutoMode("t",null,true))"},
        {[](Mopsel& m) { m.setHelperAdsAutoMode("c", "Reward:", "r", "OK", false); },
         R"(setHelperAdsAutoMode("c","Reward:","r","OK",false))"},
        {[](Mopsel& m) { m.setNeutralAdsAutoMode("c", "b", true); }, R"(setNeutralAdsAutoMode("c","b",true))"},
        {[](Mopsel& m) { m.rewardedAdSetupComplete(); }, "rewardedAdSetupComplete()"},
    };
    // The count catches a row lost from the table. An operation added to the connector needs a row
    // here and a higher number.
    EXPECT_EQ(table.size(), 52u) << "the connector's whole vocabulary";
    Mopsel& m = Mopsel::getInstance();
    for (const OperationCase& c : table) {
        // Taken after getInstance(), so "initialize" is not counted. Requiring exactly one more
        // call shows that an operation neither goes missing nor is sent twice, and it guarantees
        // that back() is the call just made.
        const std::size_t before = fake->calls.size();
        c.call(m);
        ASSERT_EQ(fake->calls.size(), before + 1) << c.expected;
        EXPECT_EQ(wr::fakes::shown(fake->calls.back()), c.expected);
    }
}

TEST_F(WithExtension, QueriesReadTheExtensionsAnswers) {
    fake->answers["getNeutralAdNetworkName"] = "vungle";
    // A null answer has to come back as an absent text, not as an empty string or the word "null".
    fake->answers["getSuccessAdNetworkName"] = nullptr;
    fake->answers["doesHelperAdProvideGUI"] = true;
    // A flag query accepts only a real boolean. The text "yes" is not converted, so the query
    // below answers false.
    fake->answers["doesNeutralAdProvideGUI"] = "yes";  // not a flag
    Mopsel& m = Mopsel::getInstance();
    EXPECT_EQ(m.getNeutralAdNetworkName("firstNeutral"), "vungle");
    EXPECT_EQ(m.getSuccessAdNetworkName(std::nullopt), std::nullopt);
    EXPECT_TRUE(m.doesHelperAdProvideGUI(std::nullopt));
    EXPECT_FALSE(m.doesNeutralAdProvideGUI("firstNeutral"));
}

TEST_F(WithExtension, AFailingCallIsLoggedAndAnswersNeutrally) {
    // Each entry makes the named call fail with this text. The three cover the three kinds of
    // result: a text, a flag and nothing.
    fake->errors["getHelperAdNetworkName"] = "native crash";
    fake->errors["doesSuccessAdProvideGUI"] = "native crash";
    fake->errors["showInterstitialAd"] = "native crash";
    std::vector<std::string> log;
    // The sink is installed before getInstance(), so a line logged during initialization would
    // also be counted. It refers to log and is declared after it, so it is removed before the
    // vector is destroyed.
    rt::ScopedLogSink sink([&](const std::string& l) { log.push_back(l); });
    Mopsel& m = Mopsel::getInstance();
    EXPECT_EQ(m.getHelperAdNetworkName("f"), std::nullopt);
    EXPECT_FALSE(m.doesSuccessAdProvideGUI("f"));
    EXPECT_NO_THROW(m.showInterstitialAd());
    // One line for each failed call, in call order. The assertion stops the test before log[2]
    // could read past the end.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_NE(log[2].find("showInterstitialAd failed: native crash"), std::string::npos);
}

TEST_F(WithExtension, StatusEventsReachOnlyTheNewestDispatcherAndOnlyOnALoopTurn) {
    Mopsel& m = Mopsel::getInstance();
    auto first = std::make_shared<rt::EventDispatcher>();
    auto second = std::make_shared<rt::EventDispatcher>();
    std::vector<std::string> seen;
    // Both dispatchers listen for the same two types, so the prefix in seen tells which of them
    // was reached. The second type is a plain string, which shows that a status name without
    // special handling is still passed on under its own name.
    auto listen = [&](rt::EventDispatcher& d, const std::string& who) {
        for (const char* type : {MopselEvent::MOPSEL_NEUTRAL_REWARDED_AD_READY, "onSomethingNew"})
            d.addEventListener(type, [&seen, who](rt::Event& e) {
                // The listener receives the base event type, so the cast proves that a MopselEvent
                // was sent. On failure ASSERT_NE leaves only this lambda, and the test continues.
                const auto* me = dynamic_cast<MopselEvent*>(&e);
                ASSERT_NE(me, nullptr);
                EXPECT_FALSE(me->bubbles());
                seen.push_back(who + ":" + me->type() + ":" + me->param);
            });
    };
    listen(*first, "first");
    listen(*second, "second");

    // Before any dispatcher: dropped.
    fake->queueStatus({MopselEvent::MOPSEL_NEUTRAL_REWARDED_AD_READY, "firstNeutral"});
    // pump() stands for one turn of the loop. The status is consumed here and not kept for later:
    // "firstNeutral" must not show up once a dispatcher is set, which the full comparison of seen
    // confirms further down.
    wr::ExtensionRegistry::pump();
    EXPECT_TRUE(seen.empty());

    m.setEventDispatcher(first);
    fake->queueStatus({MopselEvent::MOPSEL_NEUTRAL_REWARDED_AD_READY, "secondNeutral"});
    EXPECT_TRUE(seen.empty()) << "nothing is delivered inside the call that queued it";
    wr::ExtensionRegistry::pump();
    // Setting a dispatcher replaces the earlier one. The first is still alive and still listening
    // for "onSomethingNew", yet "7" must be recorded once, by the second alone.
    m.setEventDispatcher(second);
    fake->queueStatus({"onSomethingNew", "7"});
    wr::ExtensionRegistry::pump();
    EXPECT_EQ(seen, (std::vector<std::string>{"first:onNeutralRewardedAdReady:secondNeutral",
                                              "second:onSomethingNew:7"}));

    // A dispatcher that is gone receives nothing, and nothing breaks.
    second.reset();
    // The reset above gave up the test's own reference, so the connector must not be keeping the
    // dispatcher alive. If it were, the listener would still run and seen would grow from 2
    // entries to 3.
    fake->queueStatus({MopselEvent::MOPSEL_NEUTRAL_REWARDED_AD_READY, "firstNeutral"});
    EXPECT_NO_THROW(wr::ExtensionRegistry::pump());
    EXPECT_EQ(seen.size(), 2u);
}

// This uses the base fixture, so no fake is registered and getInstance() still has to return a
// usable object. Flags answer false, texts answer nothing, and operations without a result return
// quietly, with or without arguments.
TEST_F(MopselFixture, WithoutTheExtensionEverythingAnswersNeutrally) {
    Mopsel& m = Mopsel::getInstance();
    EXPECT_FALSE(m.hasExtension());
    EXPECT_FALSE(m.doesNeutralAdProvideGUI("firstNeutral"));
    EXPECT_EQ(m.getNeutralAdNetworkName("firstNeutral"), std::nullopt);
    EXPECT_FALSE(m.arePushNotificationsAvailable());
    EXPECT_NO_THROW(m.showInterstitialAd());
    EXPECT_NO_THROW(m.enableLocalNotificationWithDelay("t", "m", 86400));
}

}  // namespace
