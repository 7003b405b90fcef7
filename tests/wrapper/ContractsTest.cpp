// The ad-network adapter base with its self-registration, and the
// game-services composite.

#include "HostFixture.hpp"

#include "wrapper/ads/AdNetworkBase.hpp"
#include "wrapper/services/GameServicesManager.hpp"

namespace host_test {
namespace {

using Lines = std::vector<std::string>;

class Contracts : public ::testing::Test {
protected:
    void SetUp() override {
        // The previous sink is kept for TearDown to put back. The new one captures this, so it
        // must not stay installed once the fixture is gone.
        m_previous = wr::setDebugSink([this](const std::string& l) { debug.push_back(l); });
        wr::KTGameWrapper::interstitialAdManager = interstitial;
        wr::KTGameWrapper::rewardAdManager = reward;
    }
    void TearDown() override {
        wr::setDebugSink(m_previous);
        // The static slots share ownership of the recorders, so without these resets the recorders
        // would outlive the journal they were built with.
        wr::KTGameWrapper::interstitialAdManager.reset();
        wr::KTGameWrapper::rewardAdManager.reset();
    }
    // Declared ahead of the recorders because members are initialised in declaration order and
    // both recorders take the journal.
    Journal journal;
    Lines debug;
    std::shared_ptr<RecInterstitial> interstitial = std::make_shared<RecInterstitial>(journal);
    std::shared_ptr<RecReward> reward = std::make_shared<RecReward>(journal);

private:
    wr::DebugSink m_previous;
};

// An interstitial network that names itself after the base has run, and
// registers from its constructor.
class LateNamedAd final : public wr::AdNetworkBase {
public:
    LateNamedAd() {
        // The base constructor has already logged its creation line by now, so that line cannot
        // carry this name. Messages written later, such as the one from showAd, do.
        networkName = "latenamed";
        wr::KTGameWrapper::interstitialAdManager->includeAdProvider(this);
    }
    void showAd(const std::string& location) override {
        // The base logs the location and the provider's name; the test reads that line back as the
        // last debug entry.
        AdNetworkBase::showAd(location);
        wr::KTGameWrapper::interstitialAdManager->showBackupAd();  // it could not show one
    }
};

// A rewarded network registering with both managers.
class BothAd final : public wr::AdNetworkBase {
public:
    // The name goes through the base constructor, so here the creation line already carries it,
    // unlike in LateNamedAd.
    BothAd() : AdNetworkBase("both") {
        supportsRewardedVideo = true;
        wr::KTGameWrapper::interstitialAdManager->includeAdProvider(this);
        wr::KTGameWrapper::rewardAdManager->includeAdProvider(this);
    }
    bool isRewardedVideoAvailable(const std::string&, const std::string&, const std::string&,
                                  const std::string&) override {
        return true;
    }
    // Reports success at once, without playing anything, so one call is enough to see the report
    // reach the reward manager.
    void showRewardedVideo() override { wr::KTGameWrapper::rewardAdManager->videoSuccess(); }
};

TEST_F(Contracts, AdaptersRegisterThemselvesAndReportBack) {
    LateNamedAd late;
    BothAd both;
    EXPECT_EQ(debug, (Lines{"Created Ad Provider:null", "Created Ad Provider:both"}));
    EXPECT_EQ(journal.lines,
              (Lines{"interstitial.includeAdProvider", "interstitial.includeAdProvider", "reward.includeAdProvider"}));
    // Drops the three registration lines, so the last comparison holds just what the two show
    // calls report.
    journal.lines.clear();
    late.showAd("pause");
    EXPECT_EQ(debug.back(), "Showing ad in location:pause using provider:latenamed");
    both.showRewardedVideo();
    EXPECT_EQ(journal.lines, (Lines{"interstitial.showBackupAd()", "reward.videoSuccess()"}));
}

// LateNamedAd overrides showAd alone, so the answers and the empty commands here come from the
// base. The journal still holding one registration line at the end shows that none of them reached
// a manager.
TEST_F(Contracts, TheBaseAnswersNoToEveryQuestion) {
    LateNamedAd ad;
    EXPECT_FALSE(ad.isRewardedVideoAvailable("standard", "replace", "replace", "replace"));
    EXPECT_FALSE(ad.includesRewardUI());
    EXPECT_FALSE(ad.isSupportsMoreGames());
    EXPECT_FALSE(ad.supportsRewardedVideo);
    ad.showRewardedVideo();
    ad.showMoreGames();
    ad.receiveGameState("playing");
    ad.pause();
    ad.resume();
    EXPECT_EQ(journal.lines, Lines{"interstitial.includeAdProvider"});
}

// ---------------------------------------------------------------- game services

class Provider final : public wr::IGameServicesAPI {
public:
    // The veto flag is the answer to both boolean queries. The journal is held by reference and
    // must outlive the provider.
    Provider(Journal& j, std::string name, bool veto = false) : m_j(j), m_name(std::move(name)), m_veto(veto) {}
    // May be switched during a test. The throw comes after the call is recorded, so a failing call
    // still appears in the journal.
    bool throwOnState = false;
    void initialize() override {}
    std::string getName() override { return m_name; }
    void openOverlay() override { m_j.add(m_name + ".openOverlay"); }
    void displayScoreboard(const std::string& id) override { m_j.add(m_name + ".displayScoreboard(" + id + ")"); }
    void hideScoreboard() override { m_j.add(m_name + ".hideScoreboard"); }
    // The third argument is left out of the recorded line, and the score is formatted as a number,
    // so 3 is written as "3".
    void submitScore(const std::string& id, double s, const std::string&) override {
        m_j.add(m_name + ".submitScore(" + id + "," + Value::formatNumber(s) + ")");
    }
    void displayAchievements() override { m_j.add(m_name + ".displayAchievements"); }
    void grantAchievement(const std::string& id) override { m_j.add(m_name + ".grantAchievement(" + id + ")"); }
    bool hasAchievement(const std::string& id) override {
        m_j.add(m_name + ".hasAchievement(" + id + ")");
        return m_veto;
    }
    void receiveGameState(const std::string& s) override {
        m_j.add(m_name + ".receiveGameState(" + s + ")");
        if (throwOnState) throw std::runtime_error("service down");
    }
    bool disableAds() override {
        m_j.add(m_name + ".disableAds");
        return m_veto;
    }

private:
    Journal& m_j;
    std::string m_name;
    bool m_veto;
};

class Composite : public ::testing::Test {
protected:
    // The reference is static and would carry over into the next test. The case that adds a
    // provider before any composite exists depends on starting from null.
    void TearDown() override { wr::GameServicesManager::REFERENCE = nullptr; }
    Journal journal;
};

TEST_F(Composite, WithoutProvidersNothingHappensAndQueriesAreFalse) {
    wr::GameServicesManager m;
    EXPECT_EQ(m.getName(), "Game Service Manager");
    EXPECT_FALSE(m.disableAds());
    EXPECT_FALSE(m.hasAchievement("any"));
    m.displayScoreboard("b");
    m.receiveGameState("playing");
    EXPECT_TRUE(m.activeServices().empty());
}

// Provider "a" answers false and "b" true, so a true result means one yes is enough. The journal
// shows "a" asked again after the yes from "b": the queries do not stop early, and providers may
// rely on seeing each call.
TEST_F(Composite, CommandsReachEveryProviderInOrderAndQueriesAskAll) {
    wr::GameServicesManager m;
    auto first = std::make_shared<Provider>(journal, "a");
    wr::GameServicesManager::addProvider(first);
    wr::GameServicesManager::addProvider(std::make_shared<Provider>(journal, "b", true));
    wr::GameServicesManager::addProvider(first);  // registered twice: called twice
    m.submitScore("board", 3);
    m.grantAchievement("x");
    EXPECT_TRUE(m.disableAds());
    EXPECT_TRUE(m.hasAchievement("y"));
    EXPECT_EQ(journal.lines, (Lines{"a.submitScore(board,3)", "b.submitScore(board,3)", "a.submitScore(board,3)",
                                    "a.grantAchievement(x)", "b.grantAchievement(x)", "a.grantAchievement(x)",
                                    "a.disableAds", "b.disableAds", "a.disableAds", "a.hasAchievement(y)",
                                    "b.hasAchievement(y)", "a.hasAchievement(y)"}));
}

TEST_F(Composite, AFailingProviderEndsThatPassOnly) {
    wr::GameServicesManager m;
    auto bad = std::make_shared<Provider>(journal, "a");
    bad->throwOnState = true;
    wr::GameServicesManager::addProvider(bad);
    wr::GameServicesManager::addProvider(std::make_shared<Provider>(journal, "b"));
    // The exception travels out to the caller and ends the loop, so "b" is not reached in this
    // pass. The composite keeps its providers, and the next pass gets as far as "b".
    EXPECT_THROW(m.receiveGameState("playing"), std::runtime_error);
    EXPECT_EQ(journal.lines, Lines{"a.receiveGameState(playing)"});
    bad->throwOnState = false;
    m.receiveGameState("game_end");
    EXPECT_EQ(journal.lines.back(), "b.receiveGameState(game_end)");
}

TEST_F(Composite, AddProviderBeforeAnyCompositeMakesOneAndALaterOneReplacesTheReference) {
    wr::GameServicesManager::addProvider(std::make_shared<Provider>(journal, "early"));
    wr::GameServicesManager* implicit = wr::GameServicesManager::getInstance();
    ASSERT_NE(implicit, nullptr);
    EXPECT_EQ(implicit->activeServices().size(), 1u);
    // Constructing a composite takes over the static reference but moves no providers: the new one
    // has 0 and the first keeps its 1. The first must also stay alive, as it is read again below.
    wr::GameServicesManager later;
    EXPECT_EQ(wr::GameServicesManager::getInstance(), &later);
    EXPECT_TRUE(later.activeServices().empty()) << "the early provider stays with the first composite";
    EXPECT_EQ(implicit->activeServices().size(), 1u);
}

}  // namespace
}  // namespace host_test
