// The interstitial mediation: the skip rules in their order and how the
// counters move, the weight lists, the draw, the bounded backup chain, the
// network request as a server sees it and what each failure leaves, the
// automatic adverts of "gta", the more-games lookup and the shuffle.

#include "AdTestSupport.hpp"

#include "vexmoor/core/Utility.hpp"
#include "wrapper/ads/InterstitialAdManager.hpp"
#include "wrapper/platform/HttpClient.hpp"
#include "wrapper/platform/ServiceAddresses.hpp"

#include <httplib.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace ad_test {
namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

// A rating prompt whose conditions are met once its count reaches threshold.
class CountingPrompt final : public wr::IRatingPrompt {
public:
    // The test is "at least", so threshold 0 is met with no event at all, while threshold 1 needs
    // one earlier incrementEventCount().
    bool ratingConditionsMet() override { return count >= threshold; }
    bool isSupported() override { return supported; }
    void incrementEventCount() override { ++count; }
    int threshold = 1;
    int count = 0;
    bool supported = true;
};

// Holds everything the manager reaches through its environment. The callbacks capture the fixture
// and read its flags when called, so a test can change veto, useRateBox, signUp or dso after
// make() and the next request sees the new value.
class Mediation : public AdFixture {
protected:
    // Members are destroyed in reverse order of declaration, which would end the adapters before
    // the manager that has raw pointers to them. Resetting the manager first keeps the adapters,
    // the client and the captured flags alive for as long as it exists.
    void TearDown() override {
        manager.reset();
        AdFixture::TearDown();
    }

    // Has to run before add(), request() and reply(), which all go through `manager`. A second
    // call replaces the manager, while adapters made earlier still carry the pointer to the
    // previous one.
    wr::InterstitialAdManager& make(const Settings& settings = {}) {
        loadSettings(settings);
        wr::InterstitialAdEnv env;
        env.platformName = "googleplay";
        env.orientation = "portrait";
        // Read after loadSettings(), so that the id belongs to the settings of this test.
        env.applicationId = wr::ALSettings::applicationId();
        env.deviceId = [] { return std::string("paxi-1"); };
        // A borrowed pointer: the client is declared before the manager and so outlives it.
        env.http = &client;
        env.trackCustomEvent = [this](const std::string& e) { tracked.push_back(e); };
        env.gameServicesDisableAds = [this] { return veto; };
        env.useRateBox = [this] { return useRateBox; };
        env.ratingPrompt = [this] { return &prompt; };
        env.showEmailSignUpAd = [this] { return signUp; };
        // A missing key gives nullopt and not an empty string, so the manager can tell "no such
        // value" from a stored one.
        env.deviceValue = [this](const std::string& key) -> std::optional<std::string> {
            const auto it = dso.find(key);
            if (it == dso.end()) return std::nullopt;
            return it->second;
        };
        env.trace = [this](const std::string& l) { traced.push_back(l); };
        manager = std::make_unique<wr::InterstitialAdManager>(std::move(env));
        return *manager;
    }

    // The fixture owns the adapter and the manager gets a raw pointer. The returned reference
    // stays valid when more adapters are added, because growing the vector moves only the
    // unique_ptrs. `fails` is set before registration, so the manager meets the adapter in its
    // final state.
    ScriptedAdapter& add(const std::string& name, bool fails = false) {
        adapters.push_back(std::make_unique<ScriptedAdapter>(name, shows, manager.get()));
        adapters.back()->fails = fails;
        manager->includeAdProvider(adapters.back().get());
        return *adapters.back();
    }

    // The debug lines one request writes.
    Lines request(const std::string& location = "level_end", bool forced = false) {
        // Remembering the size first cuts off the lines of earlier requests and of the start-up,
        // so back() and find() on the result speak of this request alone.
        const std::size_t from = debug.size();
        manager->showAd(location, forced);
        return Lines(debug.begin() + static_cast<std::ptrdiff_t>(from), debug.end());
    }

    // Hands the text straight to the manager, without a server or the client. Lists are built from
    // the adapters registered at that moment, so add() comes first.
    void reply(const std::string& json) { manager->jsonReady(json); }

    wr::HttpClient client;
    std::unique_ptr<wr::InterstitialAdManager> manager;
    // Held by pointer because the manager and the tests keep addresses of the adapters.
    std::vector<std::unique_ptr<ScriptedAdapter>> adapters;
    // Shared by all adapters, so it also records the order among them: "name@location" for an
    // advert tried, "name:state" for a game state, "name.moreGames" for the more-games page. A
    // failing adapter writes its attempt too.
    Lines shows;
    Lines tracked;
    Lines traced;
    bool veto = false;
    bool useRateBox = false;
    bool signUp = false;
    CountingPrompt prompt;
    std::map<std::string, std::string> dso;
};

// ---------------------------------------------------------------- skip rules

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
const std::string kShown = "Showing ad in location:level_end using provider:admob";

// One row of the skip table: the settings and switches in force, then what the last request must
// leave behind. The two counters show whether a rule stopped the request before or after it was
// counted.
struct SkipCase {
    const char* name;
    Settings settings;
    int requests;  // the last one is inspected
    bool veto;
    bool forced;
    int rateThreshold;  // < 0: no rating prompt
    bool signUp;
    bool dsoFlag;
    bool withAdapter;
    std::string lastLine;
    int adCount;
    // A double because a non-numeric "ask" leaves NaN here, which an integer could not hold.
    double skipCount;
};

// GoogleTest finds this overload through the namespace of SkipCase and prints the row's name in a
// failure instead of the raw bytes of the struct.
void PrintTo(const SkipCase& c, std::ostream* os) { *os << c.name; }

class SkipRules : public Mediation, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(SkipRules, LastLineAndCounters) {
    const SkipCase& c = GetParam();
    // The manager is made first, since add() passes its pointer on; the switches below can follow
    // because they are read per request.
    make(c.settings);
    if (c.withAdapter) add("admob");
    veto = c.veto;
    // A threshold of -1 would count as met at once, but with useRateBox off the prompt has no part
    // in the row.
    useRateBox = c.rateThreshold >= 0;
    prompt.threshold = c.rateThreshold;
    signUp = c.signUp;
    if (c.dsoFlag) dso["air.com.test.moths_disableAds"] = "true";
    Lines lines;
    // Each pass overwrites `lines`, so only the last request is inspected while the counters add
    // up over all of them.
    for (int i = 0; i < c.requests; ++i) lines = request("level_end", c.forced);
    // An assertion and not an expectation: back() on an empty vector below would be undefined.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), c.lastLine);
    EXPECT_EQ(manager->adCount(), c.adCount);
    // NaN is unequal to itself, so EXPECT_EQ could not succeed for the non-numeric row.
    if (std::isnan(c.skipCount)) {
        EXPECT_TRUE(std::isnan(manager->adSkipCount()));
    } else {
        EXPECT_EQ(manager->adSkipCount(), c.skipCount);
    }
}

// The number written is the count before it goes down. With "ask" 2 the first request writes 2 and
// leaves 1, the second writes 1 and leaves 0, and the third shows.
const std::string kSkip1 = "Skipping ad because of ad skip count:1";
const std::string kVeto = "Skipping ad because of game service said so.";
const std::string kRate = "incrementing rate box";
const std::string kSignUp = "IntersitialAdManager: Skipping ad because we are showing email sign up.";
const std::string kFlag = "Ads disabled by the power of the dragon!";

// The rows fix the order of the rules. A skip by count leaves adCount alone; the other rules act
// on a request already counted. The veto comes before the sign-up and the device's flag, the
// rating prompt before the sign-up, and the sign-up before the flag. Forcing passes only the veto.
// With "ask" 1, nine requests make one skip and eight counted ones, so the ninth meets the
// sign-up. Quick launch turns a count of 0 into one skip but leaves -1 and NaN as they are.
INSTANTIATE_TEST_SUITE_P(
    Table, SkipRules,
    ::testing::Values(
        SkipCase{"ask skips without counting", {{"ask", "2"}}, 1, false, false, -1, false, false, true,
                 "Skipping ad because of ad skip count:2", 0, 1},
        SkipCase{"ask two skips two", {{"ask", "2"}}, 2, false, false, -1, false, false, true, kSkip1, 0, 0},
        SkipCase{"the request after the skips shows", {{"ask", "2"}}, 3, false, false, -1, false, false, true, kShown,
                 1, 0},
        SkipCase{"quick launch skips the first", {{"qui", "true"}}, 1, false, false, -1, false, false, true, kSkip1, 0,
                 0},
        SkipCase{"quick launch with ask 0", {{"ask", "0"}, {"qui", "true"}}, 1, false, false, -1, false, false, true,
                 kSkip1, 0, 0},
        SkipCase{"quick launch other than true", {{"qui", "yes"}}, 1, false, false, -1, false, false, true, kShown, 1,
                 0},
        SkipCase{"a non-numeric ask skips nothing", {{"ask", "two"}, {"qui", "true"}}, 1, false, false, -1, false,
                 false, true, kShown, 1, kNaN},
        SkipCase{"a negative ask skips nothing", {{"ask", "-1"}, {"qui", "true"}}, 1, false, false, -1, false, false,
                 true, kShown, 1, -1},
        SkipCase{"the game-service veto", {}, 1, true, false, -1, false, false, true, kVeto, 1, 0},
        SkipCase{"a forced view passes the veto", {}, 1, true, true, -1, false, false, true, kShown, 1, 0},
        SkipCase{"a forced view obeys the skip count", {{"ask", "1"}}, 1, true, true, -1, false, false, true, kSkip1,
                 0, 0},
        SkipCase{"the rating prompt's turn", {}, 1, false, false, 1, false, false, true, kRate, 1, 0},
        SkipCase{"rating conditions met already", {}, 1, false, false, 0, false, false, true, kShown, 1, 0},
        SkipCase{"a forced view obeys the rating prompt", {}, 1, true, true, 1, false, false, true, kRate, 1, 0},
        SkipCase{"the eighth request with the sign-up", {}, 8, false, false, -1, true, false, true, kSignUp, 8, 0},
        SkipCase{"the eighth request with the sign-up off", {}, 8, false, false, -1, false, false, true, kShown, 8, 0},
        SkipCase{"the seventh request never asks", {}, 7, false, false, -1, true, false, true, kShown, 7, 0},
        SkipCase{"the ninth request never asks", {}, 9, false, false, -1, true, false, true, kShown, 9, 0},
        SkipCase{"skipped requests do not count toward the eighth", {{"ask", "1"}}, 9, false, false, -1, true, false,
                 true, kSignUp, 8, 0},
        SkipCase{"flagged requests count toward the eighth", {}, 8, false, false, -1, true, true, true, kSignUp, 8, 0},
        SkipCase{"vetoed requests count; the veto comes first", {}, 8, true, false, -1, true, false, true, kVeto, 8, 0},
        SkipCase{"the rating turn before the sign-up", {}, 8, false, false, 8, true, false, true, kRate, 8, 0},
        SkipCase{"the device's flag", {}, 1, false, false, -1, false, true, true, kFlag, 1, 0},
        SkipCase{"the veto before the device's flag", {}, 1, true, false, -1, false, true, true, kVeto, 1, 0},
        SkipCase{"a forced view obeys the device's flag", {}, 1, true, true, -1, false, true, true, kFlag, 1, 0},
        SkipCase{"no adapters", {}, 1, false, false, -1, false, false, false, "No Ad Providers Available", 1, 0},
        SkipCase{"the skip count before no adapters", {{"ask", "1"}}, 1, false, false, -1, false, false, false, kSkip1,
                 0, 0}));

// Neither entry stops the advert: the first has the right key but its value differs in case, the
// second has the right value under another application's key.
TEST_F(Mediation, TheDeviceFlagMustBeExactlyTrueAndUnderThisAppsKey) {
    make();
    add("admob");
    dso["air.com.test.moths_disableAds"] = "TRUE";
    dso["air.com.other.app_disableAds"] = "true";
    EXPECT_EQ(request().back(), kShown);
}

TEST_F(Mediation, AShownRequestWritesItsNumberTracksItsFirstChoiceOnly) {
    make();
    add("admob", true);
    add("heyzap");
    // Registering an adapter shuffles the list and so draws random numbers. The scripted values
    // are therefore set after the last add(), or the registrations would use them up.
    reply(R"({"network":"admob","packageNetworkWeights":[{"network":"admob","weight":1},{"network":"heyzap","weight":1}]})");
    random->values = {0.0, 0.99};  // the request draws admob, its backup heyzap
    const Lines lines = request();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "ShowAd Request. Ad Number:1"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "selecting network.  Trying for:admob"), lines.end());
    // admob failed and a backup showed; only the first choice is tracked.
    EXPECT_EQ(tracked, Lines{"AdCalled-admob"});
    // Two entries, because the failed admob attempt is recorded as well as the heyzap backup.
    EXPECT_EQ(shows.size(), 2u);
}

// ---------------------------------------------------------------- weights

struct WeightCase {
    const char* name;
    std::string reply;
    Lines privateWeights;
    Lines defaultWeights;
    // False as soon as the reply could not be taken in completely, even if its mode was already
    // accepted.
    bool ready;
    std::string mode;
};

void PrintTo(const WeightCase& c, std::ostream* os) { *os << c.name; }

class Weights : public Mediation, public ::testing::WithParamInterface<WeightCase> {};

// Parentheses pick the count-and-value constructor: times("heyzap", 3) is three copies of the
// name, the form in which the manager keeps a weight of 3.
Lines times(const std::string& name, int n) { return Lines(static_cast<std::size_t>(n), name); }
Lines operator+(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The comma goes before every entry but the first, which keeps the list valid JSON. Each entry has
// weight 1, so the length of the resulting list equals the number of entries taken.
std::string manyEntries(int n) {
    std::string list;
    for (int i = 0; i < n; ++i) list += std::string(i ? "," : "") + R"({"network":"heyzap","weight":1})";
    return R"({"network":"admob","packageNetworkWeights":[)" + list + "]}";
}

// Both adapters are registered before the reply because names without an adapter are dropped while
// the lists are built. That is why "vungle" and "nobody" vanish in the table.
TEST_P(Weights, BuiltFromTheReply) {
    const WeightCase& c = GetParam();
    make();
    add("admob");
    add("heyzap");
    reply(c.reply);
    EXPECT_EQ(manager->privateWeights(), c.privateWeights);
    EXPECT_EQ(manager->defaultWeights(), c.defaultWeights);
    EXPECT_EQ(manager->weightsReady(), c.ready);
    EXPECT_EQ(manager->networkMode(), c.mode);
}

// A weight becomes that many copies of the name: 2.5 gives 3, 250 gives 100, and the text "3"
// gives none. A list absent from the reply keeps its starting value of one "admob", whereas a list
// that is present but empty or all inactive becomes empty. Without a network mode even a present
// list is ignored. In the last row the mode "heyzap" stays although the second list fails, so the
// mode and readiness have to be checked separately.
INSTANTIATE_TEST_SUITE_P(
    Table, Weights,
    ::testing::Values(
        WeightCase{"copies by weight",
                   R"({"network":"admob","packageNetworkWeights":[{"network":"heyzap","weight":3},{"network":"admob","weight":1}]})",
                   times("heyzap", 3) + Lines{"admob"}, {"admob"}, true, "admob"},
        WeightCase{"above 100 counts as 100", R"({"network":"x","packageNetworkWeights":[{"network":"admob","weight":250}]})",
                   times("admob", 100), {"admob"}, true, "x"},
        WeightCase{"a fraction rounds up", R"({"network":"admob","defaultNetworkWeights":[{"network":"heyzap","weight":2.5}]})",
                   {"admob"}, times("heyzap", 3), true, "admob"},
        WeightCase{"zero, negative, missing and text weights add nothing",
                   R"({"network":"admob","packageNetworkWeights":[{"network":"admob","weight":0},{"network":"admob","weight":-2},{"network":"admob"},{"network":"heyzap","weight":"3"},{"network":"heyzap","weight":1}]})",
                   {"heyzap"}, {"admob"}, true, "admob"},
        WeightCase{"inactive names are dropped, default is kept",
                   R"({"network":"admob","packageNetworkWeights":[{"network":"vungle","weight":5},{"network":"default","weight":2},{"weight":4},7]})",
                   {"default", "default"}, {"admob"}, true, "admob"},
        WeightCase{"an all-inactive list is empty",
                   R"({"network":"all","packageNetworkWeights":[{"network":"nobody","weight":5}],"defaultNetworkWeights":[]})",
                   {}, {}, true, "all"},
        WeightCase{"only the first 100 entries count", manyEntries(150), times("heyzap", 100), {"admob"}, true,
                   "admob"},
        WeightCase{"no JSON", "<html>busy</html>", {"admob"}, {"admob"}, false, "admob"},
        WeightCase{"no network mode", R"({"packageNetworkWeights":[]})", {"admob"}, {"admob"}, false, "admob"},
        WeightCase{"a list of the wrong form stops where it fails",
                   R"({"network":"heyzap","packageNetworkWeights":[{"network":"admob","weight":1}],"defaultNetworkWeights":{"network":"admob"}})",
                   {"admob"}, {"admob"}, false, "heyzap"}));

TEST_F(Mediation, AReplyThatCannotBeTakenInTracesOneLine) {
    make();
    reply("not json");
    // The raw reply goes to the debug text, and the error goes to the separate trace text, exactly
    // once per reply.
    EXPECT_EQ(debug.back(), "Ad Network jsonReady.not json");
    EXPECT_EQ(std::count(traced.begin(), traced.end(), "error getting needed information from json data"), 1);
}

// ---------------------------------------------------------------- the draw

TEST_F(Mediation, SelectNetworkDrawsFromTheListsWithTheRandomSource) {
    make();
    add("admob");
    add("heyzap");
    // Before a reply arrives there is nothing to draw from but the starting value, so the answer
    // does not depend on the random source.
    EXPECT_EQ(manager->selectNetwork(), "admob");
    EXPECT_TRUE(debugged("We haven't gotten our network weights yet. We default to Admob."));

    reply(R"({"network":"admob","packageNetworkWeights":[{"network":"heyzap","weight":3},{"network":"admob","weight":1}]})");
    struct Draw {
        double random;
        const char* name;
    };
    // The list is heyzap three times, then admob, and the index is the random number times 4,
    // rounded down. 0.74 gives 2.96 and so index 2, the last heyzap; 0.75 gives exactly 3, the
    // admob entry. The pair marks the border between the two names.
    for (const Draw d : {Draw{0.0, "heyzap"}, Draw{0.74, "heyzap"}, Draw{0.75, "admob"}, Draw{0.999, "admob"}}) {
        random->values = {d.random};
        EXPECT_EQ(manager->selectNetwork(), d.name) << d.random;
    }
}

TEST_F(Mediation, ADrawOfDefaultFallsToTheDefaultListOrTheDefaultProvider) {
    make();
    auto& first = add("admob");
    add("heyzap");
    // The default provider is the adapter registered first, not the one at the front of the list,
    // which each registration reorders.
    ASSERT_EQ(manager->defaultProvider(), &first);

    // "default" with no default list: the name matches no adapter, so the
    // first adapter ever registered shows.
    reply(R"({"network":"heyzap","packageNetworkWeights":[{"network":"default","weight":1}]})");
    EXPECT_EQ(manager->selectNetwork(), "default");
    shows.clear();
    request();
    EXPECT_EQ(shows, Lines{"admob@level_end"});
    EXPECT_TRUE(debugged("network not found, using default"));

    // With a default list in the reply, drawing "default" leads to a second draw from that list,
    // and the name that comes back is a real adapter's.
    reply(R"({"network":"heyzap","packageNetworkWeights":[{"network":"default","weight":1}],"defaultNetworkWeights":[{"network":"heyzap","weight":1}]})");
    EXPECT_EQ(manager->selectNetwork(), "heyzap");
}

TEST_F(Mediation, AnEmptyPackageListGoesToTheDefaultListOrTheMode) {
    make();
    add("admob");
    add("heyzap");
    // "nobody" has no adapter, so the package list ends up empty, and the reply brings no default
    // list: the mode itself is the answer.
    reply(R"({"network":"heyzap","packageNetworkWeights":[{"network":"nobody","weight":1}]})");
    EXPECT_EQ(manager->selectNetwork(), "heyzap");
    reply(R"({"network":"heyzap","packageNetworkWeights":[],"defaultNetworkWeights":[{"network":"admob","weight":1}]})");
    EXPECT_EQ(manager->selectNetwork(), "admob");
    // Here the default list is present and empty, which is not the same as absent: the result is
    // an empty name and not the mode.
    reply(R"({"network":"heyzap","packageNetworkWeights":[],"defaultNetworkWeights":[]})");
    EXPECT_EQ(manager->selectNetwork(), "");
}

TEST_F(Mediation, ModeAllChoosesUniformlyAmongTheAdapters) {
    make();
    add("admob");
    add("heyzap");
    add("chartboost");
    reply(R"({"network":"all"})");
    for (std::size_t pick = 0; pick < 3; ++pick) {
        // The middle of each third, about 0.17, 0.5 and 0.83, becomes 0.5, 1.5 and 2.5 when
        // multiplied by 3, so rounding down gives 0, 1 and 2 with no risk from inexact thirds.
        random->values = {(static_cast<double>(pick) + 0.5) / 3.0};
        request();
        // Compared with the manager's own list, because the order after registration is shuffled
        // and differs from the order of the add() calls.
        EXPECT_EQ(manager->currentNetwork(), manager->adProviders()[pick]);
        EXPECT_TRUE(debugged("pick num:" + std::to_string(pick)));
    }
    EXPECT_TRUE(debugged("number of providers:3"));
}

// ---------------------------------------------------------------- backups

TEST_F(Mediation, TheSixthFailureOfOneRequestEndsIt) {
    make();
    add("admob", true);
    // "default" never stands in the failed list, so every backup draw brings
    // the failing default provider back.
    reply(R"({"network":"admob","packageNetworkWeights":[{"network":"default","weight":1}]})");
    request();
    // One first attempt and five backups. The sixth failure still raises the count to 6 but brings
    // no further show. The whole chain has run by the time request() returns.
    EXPECT_EQ(shows, times("admob@level_end", 6));
    EXPECT_EQ(debugCount("Unable to show an ad"), 1u);
    EXPECT_EQ(manager->backupCount(), 6);
    EXPECT_EQ(debug.back(), "Unable to show an ad");

    // The next request starts its own count.
    shows.clear();
    // The debug text is not cleared, so the closing message is counted over both requests, while
    // `shows` holds only the second one.
    request("main_menu");
    EXPECT_EQ(shows.size(), 6u);
    EXPECT_EQ(debugCount("Unable to show an ad"), 2u);
}

TEST_F(Mediation, AfterAHundredFailedDrawsTheAdaptersAreTriedInListOrder) {
    make();
    add("admob", true);
    add("heyzap", true);
    add("chartboost");
    // With a random source answering 0, three registrations leave the order
    // admob, chartboost, heyzap.
    ASSERT_EQ(manager->adProviders()[1]->nameForLog(), "chartboost");
    // The list holds nothing but admob, which has just failed, so each backup draw is rejected
    // until the limit of 100 is reached.
    reply(R"({"network":"admob","packageNetworkWeights":[{"network":"admob","weight":1}]})");
    request();
    EXPECT_EQ(debugCount("Network:admob has already failed.  Trying for another."), 100u);
    EXPECT_TRUE(debugged("selected:chartboost"));
    // The fallback begins at position 1, which is chartboost, and that one shows. heyzap at
    // position 2 would fail too but is not reached.
    EXPECT_EQ(shows, (Lines{"admob@level_end", "chartboost@level_end"}));
    // The list order does not move the current network.
    EXPECT_EQ(manager->currentNetwork()->nameForLog(), "admob");
}

TEST_F(Mediation, TheSequentialFallbackPassesOverThePrimaryNetwork) {
    make();
    add("admob", true);
    add("heyzap", true);
    // Order heyzap, admob: the fallback starts at position 1, the primary.
    ASSERT_EQ(manager->adProviders()[1]->nameForLog(), "admob");
    reply(R"({"network":"admob","packageNetworkWeights":[{"network":"admob","weight":1}]})");
    request();
    EXPECT_EQ(debugCount("This the primary network.  Selecting another."), 1u);
    // After admob is passed over the list has ended. heyzap at position 0 lies before the starting
    // point and gets no attempt.
    EXPECT_EQ(debug.back(), "no more backup ad providers.");
    EXPECT_EQ(shows, Lines{"admob@level_end"});
    // There was a single show, so the second "admob" comes from passing over the primary network
    // and not from another failed attempt.
    EXPECT_EQ(manager->failedNetworks, (Lines{"admob", "admob"}));
}

TEST_F(Mediation, ABackupWithoutARequestDoesNothingAndALaterFailureCountsAgainstTheNewerRequest) {
    make();
    add("admob");
    add("heyzap");
    // No request has been made yet, so there is no location to show a backup for.
    manager->showBackupAd();
    EXPECT_TRUE(shows.empty());
    EXPECT_FALSE(debugged("showing backup ad. provider count:0"));

    reply(R"({"network":"admob","packageNetworkWeights":[{"network":"admob","weight":1},{"network":"heyzap","weight":1}]})");
    // Three draws from the list admob, heyzap: 0.0 picks admob for each of the two requests, and
    // 0.99 times 2 is 1.98, index 1, so the backup is heyzap.
    random->values = {0.0, 0.0, 0.99};
    request("first");
    request("second");
    manager->showBackupAd();  // the first request's network reports late
    ASSERT_EQ(shows.size(), 3u);
    EXPECT_EQ(shows.back(), "heyzap@second");
    // The late report is counted once, on the newer request, whose location the backup also uses.
    EXPECT_EQ(manager->backupCount(), 1);
}

// ---------------------------------------------------------------- the request

// A loopback server answering /api/network with a scripted status and body.
class NetworkServer {
public:
    // The handler runs on the server's own threads and reads `status` and `body` when a request
    // comes in, so a test sets both before it makes the manager.
    NetworkServer() {
        m_server.Get("/api/network", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(m_mutex);
            params = {req.params.begin(), req.params.end()};
            target = req.target;
            ++hits;
            res.status = status;
            res.set_content(body, "application/json");
        });
        // One request per connection, so that stopping never waits for an
        // idle keep-alive connection.
        m_server.set_keep_alive_max_count(1);
        // Binding happens before the thread starts, so the port is known as soon as the
        // constructor returns, and a free port lets tests run side by side.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        // The constructor then waits until the server runs, since stop() has an effect only on a
        // running server; a destructor that came too early would wait in join() for a loop that
        // goes on.
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running()) std::this_thread::sleep_for(1ms);
    }
    // stop() makes the listening loop return, which join() needs. Destroying a thread that is
    // still joinable would end the program.
    ~NetworkServer() {
        m_server.stop();
        m_thread.join();
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(m_port); }

    std::multimap<std::string, std::string> params;
    std::string target;
    int hits = 0;
    int status = 200;
    std::string body;

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    std::mutex m_mutex;
};

class NetworkRequest : public Mediation {
protected:
    // Replies are delivered inside client.pump(), on the test's thread, so without this loop
    // nothing would arrive. The wait of 5 between turns avoids a busy loop, and the 5-second limit
    // turns a missing reply into a false result instead of a hang.
    bool pumpUntil(const std::function<bool()>& cond) {
        const auto end = std::chrono::steady_clock::now() + 5s;
        while (!cond()) {
            if (std::chrono::steady_clock::now() > end) return false;
            client.pump();
            client.waitForActivity(5);
        }
        return true;
    }
    // Starts from the built-in set and replaces only the game-data address, leaving the others as
    // they are.
    wr::ServiceAddresses at(const std::string& base) {
        wr::ServiceAddresses a = wr::ServiceAddresses::builtIn();
        a.gameData = base;
        return a;
    }
};

TEST_F(NetworkRequest, SendsTheFourKeysEncodedAndTakesTheReply) {
    NetworkServer server;
    server.body = R"({"network":"heyzap","packageNetworkWeights":[{"network":"heyzap","weight":2}]})";
    // Must be in force before the manager is made, because its constructor already opens the
    // request.
    wr::ScopedServiceAddresses addresses(at(server.base()));
    loadSettings({}, "com.test.moths");
    wr::InterstitialAdEnv env;
    env.platformName = "googleplay";
    env.orientation = "landscape";
    env.applicationId = "com.test.moths";
    // Holds a space and the characters that separate parts of a query. Unencoded, "&c=" would add
    // a second "c" key and "#" would cut the address short.
    env.deviceId = [] { return std::string("id&c=evil #1"); };
    env.http = &client;
    manager = std::make_unique<wr::InterstitialAdManager>(std::move(env));
    // Still in time although the request is already open: the reply is taken in only while
    // pumping, so heyzap counts as active when the lists are built.
    add("heyzap");
    ASSERT_TRUE(pumpUntil([&] { return manager->weightsReady(); }));

    using P = std::multimap<std::string, std::string>;
    // The multimap compares the decoded values sorted by key; the target below checks the order
    // and the encoding on the wire, where the device id comes last.
    EXPECT_EQ(server.params,
              (P{{"c", "googleplay"}, {"d", "id&c=evil #1"}, {"o", "landscape"}, {"p", "com.test.moths"}}));
    EXPECT_EQ(server.target, "/api/network?c=googleplay&o=landscape&p=com.test.moths&d=id%26c%3Devil%20%231");
    EXPECT_EQ(manager->networkMode(), "heyzap");
    EXPECT_EQ(manager->privateWeights(), (Lines{"heyzap", "heyzap"}));
    EXPECT_TRUE(debugged("Network mode is:heyzap"));
}

TEST_F(NetworkRequest, TheBuiltInAddressIsHttps) {
    EXPECT_EQ(wr::ServiceAddresses::builtIn().gameData.rfind("https://", 0), 0u);
}

TEST_F(NetworkRequest, AFailedOrUnreadableReplyLeavesTheModeWithoutWeights) {
    struct Case {
        const char* name;
        int status;
        const char* body;
        bool refused;
        const char* debugLine;
    };
    for (const Case c : {Case{"500", 500, R"({"network":"heyzap"})", false, "error receiving json data"},
                         Case{"refused", 200, "", true, "error receiving json data"},
                         Case{"non-JSON", 200, "<html>oops</html>", false, "Ad Network jsonReady.<html>oops</html>"}}) {
        SCOPED_TRACE(c.name);
        // debugged() looks through the whole text, and the first two cases wait for the same line.
        // Without clearing, the second would end its wait on the first one's message.
        debug.clear();
        // Optional, because the refused case must have no server. It is declared outside the block
        // so that the server lives until the end of the pass.
        std::optional<NetworkServer> server;
        std::string base = "http://127.0.0.1:1";  // nothing listens on port 1
        if (!c.refused) {
            server.emplace();
            server->status = c.status;
            server->body = c.body;
            base = server->base();
        }
        wr::ScopedServiceAddresses addresses(at(base));
        make();
        add("admob");
        add("heyzap");
        ASSERT_TRUE(pumpUntil([&] { return debugged(c.debugLine); }));
        EXPECT_FALSE(manager->weightsReady());
        // In the first case the body does name heyzap, so this also shows that the body of a 500
        // answer is not used.
        EXPECT_EQ(manager->networkMode(), "admob");
        shows.clear();
        request();
        EXPECT_EQ(shows, Lines{"admob@level_end"});
        // The manager goes before the adapters it points to, and before the server and the
        // addresses, which end with this pass of the loop.
        manager.reset();
        adapters.clear();
    }
}

TEST_F(NetworkRequest, TheManagerGoingAwayCancelsItsRequest) {
    NetworkServer server;
    wr::ScopedServiceAddresses addresses(at(server.base()));
    make();
    // Making the manager opens the request by itself, with no pumping or advert needed.
    EXPECT_EQ(client.openCount(), 1u);
    manager.reset();
    // The request is dropped at once, without a pump, so no reply can be delivered to a manager
    // that is gone.
    EXPECT_EQ(client.openCount(), 0u);
}

// ---------------------------------------------------------------- game states

TEST_F(Mediation, GtaStatesStartAnAutomaticAdvertAndEveryStateReachesTheAdapters) {
    make({{"gta", "level_select,game_end"}});
    add("admob");
    add("heyzap");
    // "game" is the beginning of "game_end" but is not listed itself, so it shows that states are
    // compared whole.
    for (const char* state : {"level_select", "playing", "game", "game_end"}) manager->receiveGameState(state);
    Lines autoAds;
    // Adverts carry "@" and state reports carry ":", which separates the two kinds in the shared
    // record.
    for (const auto& s : shows)
        if (s.find('@') != std::string::npos) autoAds.push_back(s);
    EXPECT_EQ(autoAds, (Lines{"admob@level_select_autoAd", "admob@game_end_autoAd"}));
    EXPECT_TRUE(debugged("IntersitialAdManager::receiveGameState : playing"));
    // Both adapters, each state, in the list's order.
    const std::string first = manager->adProviders()[0]->nameForLog();
    const std::string second = manager->adProviders()[1]->nameForLog();
    EXPECT_EQ(std::count(shows.begin(), shows.end(), first + ":playing"), 1);
    EXPECT_EQ(std::count(shows.begin(), shows.end(), second + ":playing"), 1);
    const auto firstAt = std::find(shows.begin(), shows.end(), first + ":game");
    const auto secondAt = std::find(shows.begin(), shows.end(), second + ":game");
    // Both iterators point into the same vector, so the smaller one is the earlier call; the
    // expected order is read from the manager because registration shuffles it.
    EXPECT_LT(firstAt, secondAt);
}

TEST_F(Mediation, WithoutGtaNoStateStartsAnAdvert) {
    make();
    add("admob");
    manager->receiveGameState("level_select");
    EXPECT_EQ(shows, Lines{"admob:level_select"});
}

// ---------------------------------------------------------------- more games

TEST_F(Mediation, TheMoreGamesLookupFindsOnlyANetworkThatSupportsIt) {
    make();
    add("admob");
    EXPECT_FALSE(manager->isSupportsMoreGames());
    manager->showMoreGames();
    EXPECT_TRUE(shows.empty());

    // The earlier lookup found nothing, and this adapter is still found afterwards, so a negative
    // result must not be remembered.
    add("xplode").moreGames = true;
    add("heyzap");
    EXPECT_TRUE(manager->isSupportsMoreGames());
    EXPECT_TRUE(debugged("found:xplode"));
    manager->showMoreGames();
    EXPECT_EQ(shows, Lines{"xplode.moreGames"});
}

// ---------------------------------------------------------------- shuffle

TEST_F(AdFixture, ShuffleKnuthSwapsBelowEachIndex) {
    // With two elements there is one step, i = 1, and j is the random number times 1 rounded down.
    // That is 0 for every value below 1, so the pair is swapped each time, even at 0.999999.
    for (const double r : {0.0, 0.5, 0.999999}) {
        random->rest = r;
        std::vector<std::string> two{"a", "b"};
        wr::Utility::shuffleKnuth(two);
        EXPECT_EQ(two, (std::vector<std::string>{"b", "a"})) << r;
    }
    // i = 2 with j = floor(0.6 x 2) = 1, then i = 1 with j = 0.
    random->values = {0.6, 0.3};
    std::vector<int> three{1, 2, 3};
    wr::Utility::shuffleKnuth(three);
    // The first step swaps positions 2 and 1, giving 1, 3, 2; the second swaps positions 1 and 0,
    // giving 3, 1, 2.
    EXPECT_EQ(three, (std::vector<int>{3, 1, 2}));

    // Lists with no pair to swap must come through unchanged; the empty one guards against an
    // index computed from size minus one.
    std::vector<int> none;
    wr::Utility::shuffleKnuth(none);
    std::vector<int> one{7};
    wr::Utility::shuffleKnuth(one);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(one, std::vector<int>{7});
}

}  // namespace
}  // namespace ad_test
