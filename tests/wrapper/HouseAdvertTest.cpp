// House adverts against a loopback advert selector and a packaged feed in a
// scratch install folder.
#include "fakes/PlatformFakes.hpp"
#include "fakes/ServiceServer.hpp"

#include "runtime/Application.hpp"
#include "runtime/Image.hpp"
#include "wrapper/promo/InGameAd.hpp"
#include "wrapper/shell/ALSettings.hpp"
#include "wrapper/shell/AppContext.hpp"
#include "wrapper/shell/Commands.hpp"
#include "wrapper/shell/FileStorage.hpp"
#include "wrapper/shell/KTGameWrapper.hpp"
#include "wrapper/shell/URLHandlers.hpp"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using wr::fakes::ServiceServer;

// Paths the test has not scripted are not found.
const wr::fakes::ScriptedReply kNotFound{404, "", false, "text/plain"};

// Statistics and opened links in one journal, so their order shows.
struct Journal {
    // Holds "stat <number> <data>" and "url <protocol> | <rest>" entries; tests compare them as
    // whole strings, so a change of format breaks them.
    std::vector<std::string> lines;
};

// Keeps a reference to the journal, which must outlive it. Empty data still leaves the separating
// space, as in "stat 9 ".
class JournalStatistics final : public wr::IStatistics {
public:
    explicit JournalStatistics(Journal& j) : m_j(j) {}
    void logStat(int stat, const std::string& data) override { m_j.lines.push_back("stat " + std::to_string(stat) + " " + data); }

private:
    Journal& m_j;
};

class JournalURLHandler final : public wr::IURLHandler {
public:
    explicit JournalURLHandler(Journal& j) : m_j(j) {}
    void handleURL(const wr::SimpleURL& url) override {
        m_j.lines.push_back("url " + url.protocol.value_or("<none>") + " | " + url.rest);
    }

private:
    Journal& m_j;
};

// Builds a feed from id, image and link triples. The values go in unescaped, so one holding an
// ampersand, a less-than sign or a double quote would make the XML unreadable.
std::string feed(const std::vector<std::array<std::string, 3>>& adverts) {
    std::string xml = "<adverts>";
    for (const auto& [id, image, link] : adverts)
        xml += "<advert id=\"" + id + "\" imageUrl=\"" + image + "\" link=\"" + link + "\"/>";
    return xml + "</adverts>";
}

// Gives each test its own install and storage folders, loopback selector, software-rendered stage
// and HTTP client. A test scripts replies, calls makeAd(), starts loading and then takes loop
// turns, since nothing arrives without them. Several settings belong to the whole process, so
// TearDown() has to put them back.
class HouseAdvert : public ::testing::Test {
protected:
    void SetUp() override {
        // The counter with the process id keeps folders apart: the first test of process 812 uses
        // house_advert_812_1, the next house_advert_812_2.
        static int n = 0;
        scratch = std::filesystem::temp_directory_path() /
                  ("house_advert_" + std::to_string(::getpid()) + "_" + std::to_string(++n));
        std::filesystem::remove_all(scratch);
        install = scratch / "install";
        std::filesystem::create_directories(install / "ads");
        // Storage lies beside the install folder, not in it, so a stored feed and a packaged one
        // can exist under the same relative name.
        wr::FileStorage::setStorageDirectory(scratch / "storage");
        wr::ALSettings::reset();
        // ORIENTATION is static and would leak into later tests, so the value found here is
        // restored in TearDown().
        m_orientation = wr::KTGameWrapper::ORIENTATION;
        wr::KTGameWrapper::ORIENTATION = "landscape";

        rt::ApplicationOptions options;
        options.backend = rt::ApplicationOptions::Backend::Software;
        // At 1024 x 600 a forced landscape slot has scale 1; the placement cases measure other
        // stage sizes against this one.
        options.width = 1024;
        options.height = 600;
        app = std::make_unique<rt::Application>(options);
        // The game at the bottom of the stage and something above it.
        app->stage().addChild(std::make_unique<rt::Sprite>());
        // These two children are the baseline: a slot on the stage must sit at index 1, between
        // them, and a removed slot must leave a count of 2.
        app->stage().addChild(std::make_unique<rt::Sprite>());

        context = wr::AppContext::desktopContext(wr::ContextEnv{nullptr, install, "com.test.moths"});
        context->urlHandler = std::make_shared<JournalURLHandler>(journal);
        // The address already has a query, so the slot has to add its game id to that query and
        // keep the d parameter.
        context->inGameAdURL = server.url("/selector/ads/?d=desktop");

        // The 40 x 20 size matters: the hit test and the placement arithmetic below rely on it.
        redPng = wr::fakes::pngBytes(40, 20, 0xFF0000, scratch / "red.png");
        server.reply("/pics/a.png", redPng, 200, "image/png");
        server.reply("/pics/b.png", redPng, 200, "image/png");
        server.reply("/pics/c.png", redPng, 200, "image/png");
        wr::fakes::writeFile(install / "ads" / "local.png", redPng);
    }

    void TearDown() override {
        // The slot was built on the app's stage, so it goes before the app does.
        ad.reset();
        app.reset();
        wr::KTGameWrapper::ORIENTATION = m_orientation;
        wr::ALSettings::reset();
        wr::FileStorage::setStorageDirectory(std::nullopt);
        std::filesystem::remove_all(scratch);
    }

    // Builds the slot on the fixture's client and install folder, without loading anything. The
    // returned reference lasts until the next makeAd() or TearDown().
    wr::InGameAd& makeAd(const std::string& gameId = "com.test.moths") {
        wr::HouseAdvertEnv env;
        env.installDir = install;
        env.http = &http;
        ad = std::make_unique<wr::InGameAd>(app->stage(), *context, gameId, env);
        ad->log = [this](const std::string& text, int) { logLines.push_back(text); };
        return *ad;
    }

    // One loop turn: the client, then the timers and a frame.
    void turn() {
        // Replies are handed over in pump(), before the frame advances. The short wait keeps the
        // loops below from spinning at full speed.
        http.pump();
        http.waitForActivity(2);
        app->advance(1);
    }
    template <class Cond>
    bool turnUntil(Cond cond, std::chrono::milliseconds limit = 5000ms) {
        // The condition is tested before the deadline, so one that already holds takes no turn,
        // and one met in the last turn still counts.
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!cond()) {
            if (std::chrono::steady_clock::now() > end) return false;
            turn();
        }
        return true;
    }
    // Runs for the whole span. It serves checks that something does not happen, by giving a late
    // reply or a second load time to show up.
    void turnFor(std::chrono::milliseconds span) {
        const auto end = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < end) turn();
    }
    // A rotator alone is not enough: a hidden slot has one too, while its container is off the
    // stage.
    bool shown() const { return ad && ad->rotator() && ad->container() && ad->container()->parent() == &app->stage(); }
    // Stays false for good if one picture is refused, so it suits only feeds whose pictures all
    // load. It also holds for a rotator with no adverts, hence its pairing with shown().
    bool picturesIn() const {
        if (!ad || !ad->rotator()) return false;
        for (std::size_t i = 0; i < ad->rotator()->count(); ++i)
            if (!ad->rotator()->advertAt(i)->picture()) return false;
        return true;
    }
    // Ids in rotator order; empty when there is no slot or no rotator yet.
    std::vector<std::string> ids() const {
        std::vector<std::string> out;
        for (std::size_t i = 0; ad && ad->rotator() && i < ad->rotator()->count(); ++i) out.push_back(ad->rotator()->advertAt(i)->id());
        return out;
    }
    // The space after the number is part of the prefix, so counting statistic 5 does not pick up
    // 50.
    int statCount(int stat) const {
        int n = 0;
        for (const auto& l : journal.lines) n += l.rfind("stat " + std::to_string(stat) + " ", 0) == 0;
        return n;
    }
    // The "desktop" in the file name is the platform of the context made in SetUp(); under another
    // name the slot would not find the feed.
    void writeLocalFeed(const std::string& xml) { wr::fakes::writeFile(install / "ads" / "adverts-desktop.xml", xml); }

    std::filesystem::path scratch, install;
    ServiceServer server{kNotFound};
    // turn() pumps this client only. A slot that uses the shared client needs a loop of its own,
    // as in the factory test below.
    wr::HttpClient http;
    std::unique_ptr<rt::Application> app;
    std::unique_ptr<wr::AppContext> context;
    Journal journal;
    // Declared after the journal and so destroyed before it: the recorder's role ends while the
    // journal still exists.
    wr::ScopedRole<wr::IStatistics> stats{std::make_shared<JournalStatistics>(journal)};
    std::unique_ptr<wr::InGameAd> ad;
    std::vector<std::string> logLines;
    std::string redPng;
    std::string m_orientation;
};

TEST_F(HouseAdvert, SelectorFeedRotatesBothWaysAndCountsOneViewPerFeed) {
    server.reply("/selector/ads/", feed({{"1", server.url("/pics/a.png"), "https://store.example/a"},
                                         {"2", server.url("/pics/b.png"), "https://store.example/b"},
                                         {"3", server.url("/pics/c.png"), "https://store.example/c"}}),
                 200, "text/xml");
    // The space, ampersand and slash in the game id would split or change the query if it were not
    // encoded, and would arrive as escapes if it were encoded twice.
    makeAd("game & co/1").loadAndShowAd(10, 20);
    ASSERT_TRUE(turnUntil([&] { return shown() && picturesIn(); }));

    // The selector got the platform and the game id, encoded once.
    // (The fake server notes a request once its reply has gone out, so the
    // pictures' requests may be noted before the selector's.)
    const auto seen = server.seen();
    const auto selector =
        std::find_if(seen.begin(), seen.end(), [](const auto& request) { return request.path == "/selector/ads/"; });
    ASSERT_NE(selector, seen.end());
    // Comparing the whole map also rules out extra or repeated parameters.
    EXPECT_EQ(selector->params, (std::multimap<std::string, std::string>{{"d", "desktop"}, {"g", "game & co/1"}}));

    // Right above the game, at the slot's place, the first advert showing.
    EXPECT_EQ(app->stage().getChildIndex(ad->container()), 1);
    EXPECT_FLOAT_EQ(ad->container()->x(), 10);
    EXPECT_FLOAT_EQ(ad->container()->y(), 20);
    EXPECT_EQ(ids(), (std::vector<std::string>{"1", "2", "3"}));
    wr::AdvertRotator& r = *ad->rotator();
    ASSERT_EQ(r.currentIndex(), 0);
    // Only the advert on show is a child of the rotator; the other two exist but are detached.
    EXPECT_EQ(r.numChildren(), 1);
    EXPECT_EQ(r.getChildAt(0), r.advertAt(0));

    std::vector<int> order;
    for (int i = 0; i < 3; ++i) {
        ad->showNextAd();
        order.push_back(r.currentIndex());
        EXPECT_EQ(r.numChildren(), 1);
        EXPECT_EQ(r.getChildAt(0), r.currentAdvert());
    }
    // Three steps from index 0 go to 1, 2 and round to 0 again; stepping back from 0 then lands on
    // 2.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 0}));
    r.previousAdvert();
    EXPECT_EQ(r.currentIndex(), 2);
    // With three adverts, -5 must leave the last one, 2, on show, not the 1 that a plain modulo
    // would give.
    r.showAdvert(-5);
    EXPECT_EQ(r.currentIndex(), 2);
    // One past the end goes to the first advert.
    r.showAdvert(3);
    EXPECT_EQ(r.currentIndex(), 0);

    // Moving through the adverts adds no views: the count belongs to the feed, not to each advert
    // shown.
    EXPECT_EQ(statCount(wr::InGameAd::STAT_ADVERT_VIEW), 1);
    // Pins the number itself and the empty data; the trailing space is the journal's separator.
    EXPECT_EQ(journal.lines.front(), "stat 9 ");
}

TEST_F(HouseAdvert, OneAdvertKeepsShowingOnNext) {
    server.reply("/selector/ads/", feed({{"7", server.url("/pics/a.png"), "https://store.example/a"}}));
    makeAd().loadAndShowAd(0, 0);
    ASSERT_TRUE(turnUntil([&] { return shown(); }));
    // The pointer is compared later, so the test also fails if the same advert were rebuilt
    // instead of kept.
    wr::Advert* only = ad->rotator()->currentAdvert();
    ad->showNextAd();
    ad->showNextAd();
    EXPECT_EQ(ad->rotator()->currentAdvert(), only);
    EXPECT_EQ(ad->rotator()->numChildren(), 1);
}

TEST_F(HouseAdvert, ATapCountsTheFollowBeforeTheLinkOpens) {
    server.reply("/selector/ads/", feed({{"1", server.url("/pics/a.png"), "https://store.example/a"},
                                         {"42", server.url("/pics/b.png"), "nookdetails://2940000000001"},
                                         {"43", server.url("/pics/c.png"), ""}}));
    makeAd().loadAndShowAd(0, 0);
    ASSERT_TRUE(turnUntil([&] { return shown() && picturesIn(); }));
    // Drops the view counted while loading, so the comparison below covers the taps alone.
    journal.lines.clear();

    ad->showNextAd();
    // A click on the picture bubbles to its advert.
    wr::dispatchClick(*ad->rotator()->currentAdvert()->picture());
    // Advert 43 has an empty link. Its tap is still counted and still reaches the URL handler,
    // with no protocol and an empty rest.
    ad->showNextAd();
    wr::dispatchClick(*ad->rotator()->currentAdvert());
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"stat 5 42", "url nookdetails | 2940000000001", "stat 5 43",
                                                       "url <none> | "}));
}

TEST_F(HouseAdvert, FeedLinksReachThePlatformOnlyThroughTheAllowedSchemes) {
    auto opener = std::make_shared<wr::fakes::RecordingOpener>();
    wr::ScopedRole<wr::IPlatformOpener> openerRole(opener);
    // Replaces the journal handler with the real one, because the choice of allowed schemes is
    // what this test exercises.
    context->urlHandler = std::make_shared<wr::StandardURLHandler>();
    server.reply("/selector/ads/", feed({{"1", "ads/local.png", "javascript:alert(1)"},
                                         {"2", "ads/local.png", "file:///etc/passwd"},
                                         {"3", "ads/local.png", "https://store.example/ok"}}));
    makeAd().loadAndShowAd(0, 0);
    ASSERT_TRUE(turnUntil([&] { return shown(); }));
    // Taps adverts 0, 1 and 2 in turn; the last showNextAd() goes back to 0.
    for (int i = 0; i < 3; ++i) {
        wr::dispatchClick(*ad->rotator()->currentAdvert());
        ad->showNextAd();
    }
    EXPECT_EQ(opener->opened, (std::vector<std::string>{"https://store.example/ok"}));
    // All three taps count, although just one link was opened: the follow is logged whatever the
    // URL handler then does with the link.
    EXPECT_EQ(statCount(wr::Advert::STAT_ADVERT_FOLLOW), 3);
}

TEST_F(HouseAdvert, PicturesComeFromTheWebOrFromAdsOnly) {
    // Files a hostile feed might reach for.
    wr::fakes::writeFile(install / "secret.png", redPng);
    // These pictures exist on disk, so when one is not loaded the reason is the path rule and not
    // a missing file.
    wr::fakes::writeFile(install / "ads" / "sub" / "x.png", redPng);
    struct Case {
        std::string imageUrl;
        // The expected answer twice over: for the picture really loading and for
        // isAllowedPicture().
        bool loads;
    };
    // A local picture must be a plain file name directly under ads/. Parent steps, backslashes,
    // subfolders, absolute paths, a bare name and an empty name are refused, and so is an ftp
    // address.
    const std::vector<Case> cases = {
        {"ads/local.png", true},        {server.url("/pics/a.png"), true}, {"../secret.png", false},
        {"ads/../secret.png", false},   {"ads/sub/x.png", false},          {(install / "secret.png").string(), false},
        {"ads/..\\secret.png", false},  {"secret.png", false},             {"ads/", false},
        {"ftp://127.0.0.1/x.png", false}};
    std::vector<std::array<std::string, 3>> adverts;
    // The id and the position are both the case number, so advertAt(i) below belongs to cases[i].
    for (std::size_t i = 0; i < cases.size(); ++i) adverts.push_back({std::to_string(i), cases[i].imageUrl, ""});
    server.reply("/selector/ads/", feed(adverts));
    makeAd().loadAndShowAd(0, 0);
    ASSERT_TRUE(turnUntil([&] { return shown(); }));
    // picturesIn() would never hold here, as refused pictures do not arrive, so the wait is for no
    // advert to be loading any more.
    turnUntil([&] {
        for (std::size_t i = 0; i < cases.size(); ++i)
            if (ad->rotator()->advertAt(i)->loadingPicture()) return false;
        return true;
    });
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(ad->rotator()->advertAt(i)->picture() != nullptr, cases[i].loads) << cases[i].imageUrl;
        EXPECT_EQ(wr::Advert::isAllowedPicture(cases[i].imageUrl), cases[i].loads) << cases[i].imageUrl;
    }
    // An advert without a picture has nothing to tap.
    const rt::Point inside{5, 5};
    // Case 2 is a refused path and case 0 the packaged picture. The point (5, 5) lies inside 40 x
    // 20, so only the missing picture explains a null hit.
    ad->rotator()->showAdvert(2);
    EXPECT_EQ(ad->rotator()->currentAdvert()->hitTest(inside), nullptr);
    ad->rotator()->showAdvert(0);
    EXPECT_NE(ad->rotator()->currentAdvert()->hitTest(inside), nullptr);
}

// One way for the selector to fail or give nothing usable, with what the slot should show
// afterwards.
struct FallbackCase {
    const char* name;
    int selectorStatus;  // 0: the selector refuses connections
    std::string selectorBody;
    bool localFeedExists;
    // Ids of the adverts on show in the end; empty means that no rotator may be built at all.
    std::vector<std::string> expectIds;
};

// Lets a failed case print its name; without this GoogleTest would fall back to dumping the
// struct's bytes.
void PrintTo(const FallbackCase& c, std::ostream* os) { *os << c.name; }

class HouseAdvertFallback : public HouseAdvert, public ::testing::WithParamInterface<FallbackCase> {};

// Both kinds of outcome run through here: the packaged feed is shown, or there is none and the
// slot ends loading with nothing. In both, the selector may be asked once and the packaged file
// must be the last address requested.
TEST_P(HouseAdvertFallback, SwitchesToThePackagedFeedOnce) {
    const FallbackCase& c = GetParam();
    // A status of 0 points the context at loopback port 1 instead of scripting a reply, to get a
    // refused connection.
    if (c.selectorStatus)
        server.reply("/selector/ads/", c.selectorBody, c.selectorStatus, "text/xml");
    else
        context->inGameAdURL = "http://127.0.0.1:1/selector/ads/?d=desktop";
    if (c.localFeedExists) writeLocalFeed(feed({{"L1", "ads/local.png", "https://store.example/l1"}, {"L2", "ads/local.png", ""}}));

    makeAd().loadAndShowAd(0, 0);
    if (c.expectIds.empty()) {
        // Nothing will be shown in these cases, so the end of loading is the only event to wait
        // for.
        ASSERT_TRUE(turnUntil([&] { return !ad->loading(); }));
        turnFor(100ms);
        EXPECT_EQ(ad->rotator(), nullptr);
        EXPECT_EQ(statCount(wr::InGameAd::STAT_ADVERT_VIEW), 0);
    } else {
        ASSERT_TRUE(turnUntil([&] { return shown(); }));
        // Extra turns after the slot shows would reveal a second load or a second counted view.
        turnFor(50ms);
        EXPECT_EQ(ids(), c.expectIds);
        EXPECT_EQ(statCount(wr::InGameAd::STAT_ADVERT_VIEW), 1);
    }
    EXPECT_EQ(ad->requestedURL(), "ads/adverts-desktop.xml");
    // The selector was asked once; nothing went back to it.
    EXPECT_LE(server.paths().size(), 1u);
    // Only a refused connection or an error status counts as a switch. A reply of 200 with an
    // empty or broken feed also leads to the packaged file, but leaves switchedToLocal() false and
    // logs no error line.
    const bool failed = c.selectorStatus == 0 || c.selectorStatus >= 400;
    EXPECT_EQ(ad->switchedToLocal(), failed);
    int errorLines = 0;
    // Matches the start of the line only; what follows the colon differs with the error.
    for (const auto& l : logLines) errorLines += l.rfind("[ERROR] could not load ad from server. We will load local version.:", 0) == 0;
    EXPECT_EQ(errorLines, failed ? 1 : 0);
}

// The name becomes part of the test's name, so it must be unique and use only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, HouseAdvertFallback,
    ::testing::Values(FallbackCase{"ServerError", 500, "oops", true, {"L1", "L2"}},
                      FallbackCase{"Refused", 0, "", true, {"L1", "L2"}},
                      FallbackCase{"EmptyFeed", 200, "<adverts/>", true, {"L1", "L2"}},
                      FallbackCase{"NotXml", 200, "<adverts><advert", true, {"L1", "L2"}},
                      FallbackCase{"ServerErrorAndNoPackagedFeed", 500, "", false, {}},
                      FallbackCase{"EmptyFeedAndNoPackagedFeed", 200, "<adverts/>", false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HouseAdvert, WithoutMoreGamesThePackagedFeedIsRead) {
    context->useMoreGames = false;
    writeLocalFeed(feed({{"L1", "ads/local.png", ""}}));
    makeAd().loadAndShowAd(0, 0);
    // Checked before any turn: the line must be logged inside loadAndShowAd() itself.
    EXPECT_EQ(std::find(logLines.begin(), logLines.end(), "loading:ads/adverts-desktop.xml") != logLines.end(), true);
    ASSERT_TRUE(turnUntil([&] { return shown(); }));
    EXPECT_EQ(ids(), (std::vector<std::string>{"L1"}));
    // The selector is not asked at all, and the packaged picture needs no request either.
    EXPECT_TRUE(server.paths().empty());
}

TEST_F(HouseAdvert, ADownloadedFeedTakesThePlaceOfThePackagedOne) {
    context->useMoreGames = false;
    writeLocalFeed(feed({{"packaged", "ads/local.png", ""}}));
    // Stored under the same relative name as the packaged feed; the storage folder is looked at
    // first, so this copy wins.
    ASSERT_TRUE(wr::FileStorage::storeFile("ads/adverts-desktop.xml", feed({{"downloaded", "ads/local.png", ""}})));
    makeAd().loadAndShowAd(0, 0);
    ASSERT_TRUE(turnUntil([&] { return shown(); }));
    EXPECT_EQ(ids(), (std::vector<std::string>{"downloaded"}));
}

TEST_F(HouseAdvert, ShutdownBeforeTheReplyIgnoresIt) {
    server.reply("/selector/ads/", feed({{"1", "ads/local.png", ""}}));
    makeAd().loadAndShowAd(0, 0);
    // No turn has been taken since loading began, so the reply cannot have been delivered yet.
    ad->shutdownAd();
    EXPECT_TRUE(ad->isShutdown());
    // Long enough for the reply to come in if the request were still wired to the slot.
    turnFor(300ms);
    EXPECT_EQ(ad->rotator(), nullptr);
    EXPECT_EQ(ad->container(), nullptr);
    EXPECT_EQ(statCount(wr::InGameAd::STAT_ADVERT_VIEW), 0);
    EXPECT_EQ(app->stage().numChildren(), 2);

    // A shut-down slot stays shut.
    const std::size_t asked = server.paths().size();
    // Once shut down during or after loading, a slot cannot be started again: this must send no
    // request and add nothing to the stage.
    ad->loadAndShowAd(0, 0);
    ad->showNextAd();
    turnFor(100ms);
    EXPECT_EQ(server.paths().size(), asked);
    EXPECT_EQ(app->stage().numChildren(), 2);
}

TEST_F(HouseAdvert, ShutdownOfTheShowingSlotTakesItAway) {
    server.reply("/selector/ads/", feed({{"1", "ads/local.png", ""}, {"2", "ads/local.png", ""}}));
    makeAd().loadAndShowAd(0, 0);
    ASSERT_TRUE(turnUntil([&] { return shown(); }));
    ad->shutdownAd();
    EXPECT_EQ(app->stage().numChildren(), 2);
    EXPECT_EQ(ad->rotator(), nullptr);
    ad->showNextAd();  // nothing left to move
}

TEST_F(HouseAdvert, ShutdownBeforeLoadingLeavesTheSlotUsable) {
    server.reply("/selector/ads/", feed({{"1", "ads/local.png", ""}}));
    // With no load begun there is nothing to shut down, so the call must not mark the slot as
    // shut; the later load then works as usual.
    makeAd().shutdownAd();
    EXPECT_FALSE(ad->isShutdown());
    ad->showNextAd();
    ad->loadAndShowAd(0, 0);
    EXPECT_TRUE(turnUntil([&] { return shown(); }));
}

TEST_F(HouseAdvert, AHiddenSlotKeepsItsFeedUntilShown) {
    server.reply("/selector/ads/", feed({{"1", "ads/local.png", ""}}));
    makeAd().loadAndShowAd(0, 0);
    // Hides the slot while its feed is still on the way; the load goes on regardless.
    ad->hideAd();
    // shown() cannot hold for a hidden slot, so the wait is for the rotator that the arriving feed
    // creates.
    ASSERT_TRUE(turnUntil([&] { return ad->rotator() != nullptr; }));
    EXPECT_EQ(ad->container()->parent(), nullptr);
    EXPECT_EQ(ad->rotator()->parent(), nullptr);
    // The view is counted when the feed arrives, even though nothing is visible; showing the slot
    // later must not count it again.
    EXPECT_EQ(statCount(wr::InGameAd::STAT_ADVERT_VIEW), 1);

    // Attaches the waiting rotator and the container at once, without a loop turn.
    ad->showAd();
    EXPECT_TRUE(shown());
    EXPECT_EQ(ad->rotator()->parent(), ad->container());
    ad->hideAd();
    EXPECT_EQ(app->stage().numChildren(), 2);
    ad->showAd();
    // Shown again, the slot returns to its place right above the game and does not land on top of
    // the stage.
    EXPECT_EQ(app->stage().getChildIndex(ad->container()), 1);
    EXPECT_EQ(statCount(wr::InGameAd::STAT_ADVERT_VIEW), 1);
}

// Settings and stage size with the expected result for a slot asked for at (100, 200).
struct PlacementCase {
    const char* name;
    std::string stg;
    std::string adsScale;  // empty: no setting
    std::string orientation;
    int stageW, stageH;
    // The first four are the container's position and scale; pictureScale applies to the image
    // inside it, so on the stage the two multiply.
    float x, y, sx, sy, pictureScale;
};

void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }

class HouseAdvertPlacement : public HouseAdvert, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(HouseAdvertPlacement, PlacesAndScalesTheSlot) {
    const PlacementCase& c = GetParam();
    // The settings travel as text elements whose lang attribute is the key. An empty value leaves
    // the element out, which tests the default and not an empty setting.
    std::string xml = "<application><id>x</id><description>";
    if (!c.stg.empty()) xml += "<text lang=\"stg\">" + c.stg + "</text>";
    if (!c.adsScale.empty()) xml += "<text lang=\"ads\">" + c.adsScale + "</text>";
    wr::ALSettings::loadXML(xml + "</description></application>");
    // Mode, orientation and stage size are all set before the slot is made, so it finds them in
    // place when it works out its position.
    wr::KTGameWrapper::ORIENTATION = c.orientation;
    app->stage().setStageSize(c.stageW, c.stageH);
    server.reply("/selector/ads/", feed({{"1", "ads/local.png", ""}}));
    makeAd().loadAndShowAd(100, 200);
    ASSERT_TRUE(turnUntil([&] { return shown() && picturesIn(); }));
    rt::Sprite& box = *ad->container();
    EXPECT_FLOAT_EQ(box.x(), c.x);
    EXPECT_FLOAT_EQ(box.y(), c.y);
    EXPECT_FLOAT_EQ(box.scaleX(), c.sx);
    EXPECT_FLOAT_EQ(box.scaleY(), c.sy);
    rt::Image* picture = ad->rotator()->currentAdvert()->picture();
    EXPECT_FLOAT_EQ(picture->scaleX(), c.pictureScale);
    EXPECT_FLOAT_EQ(picture->scaleY(), c.pictureScale);
    // The 40 x 20 picture on the stage: both scales apply.
    const rt::Rectangle onStage = picture->getBounds(nullptr);
    // For ForcedAndHalf the width is 40 x 2 x 0.5 = 40; for Forced768x480 it is 40 x 0.75 = 30,
    // with a height of 20 x 0.8 = 16.
    EXPECT_NEAR(onStage.width, 40 * c.sx * c.pictureScale, 1e-3);
    EXPECT_NEAR(onStage.height, 20 * c.sy * c.pictureScale, 1e-3);
}

// Forced landscape measures against 1024 x 600: 768 / 1024 = 0.75 and 480 / 600 = 0.8, so (100,
// 200) moves to (75, 160). Portrait swaps the sides: 300 / 600 and 512 / 1024 both give 0.5. Any
// other mode keeps scale 1 whatever the stage size, and a picture scale that is not a number
// counts as 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, HouseAdvertPlacement,
    ::testing::Values(PlacementCase{"Forced768x480", "noScaleForced", "", "landscape", 768, 480, 75, 160, 0.75f, 0.8f, 1},
                      PlacementCase{"ForcedPortrait", "noScaleForced", "", "portrait", 300, 512, 50, 100, 0.5f, 0.5f, 1},
                      PlacementCase{"OtherModeKeepsScale", "noScale", "", "landscape", 768, 480, 100, 200, 1, 1, 1},
                      PlacementCase{"HalfPictures", "", "0.5", "landscape", 1024, 600, 100, 200, 1, 1, 0.5f},
                      PlacementCase{"BadPictureScale", "", "big", "landscape", 1024, 600, 100, 200, 1, 1, 1},
                      PlacementCase{"ForcedAndHalf", "noScaleForced", "0.5", "landscape", 2048, 1200, 200, 400, 2, 2, 0.5f}),
    [](const auto& info) { return std::string(info.param.name); });

// The desktop build's own path: the host's factory, the real advert
// selector (refused in a test build) and the shipped desktop feed.
TEST_F(HouseAdvert, TheShippedDesktopFeedShowsThroughTheHostsFactory) {
    auto shipped = wr::AppContext::desktopContext(wr::ContextEnv{nullptr, CM_CONTENT_DIR "/wrapper", "x"});
    shipped->urlHandler = std::make_shared<JournalURLHandler>(journal);
    // Declared before the slot, whose log callback refers to it, so it is destroyed after the
    // slot.
    std::vector<std::string> hostLog;
    auto slot = wr::InGameAd::factory(CM_CONTENT_DIR "/wrapper")(
        app->stage(), *shipped, "com.coppermoths.hiddenobjects",
        [&](const std::string& text, int) { hostLog.push_back(text); });
    // The factory returns the general slot type; the rotator and the container can be reached only
    // through the concrete class.
    auto* inGame = dynamic_cast<wr::InGameAd*>(slot.get());
    ASSERT_NE(inGame, nullptr);
    slot->loadAndShowAd(600, 300);
    // A slot from the factory uses the shared client, which turn() does not pump, hence the
    // separate loop here.
    auto& shared = wr::HttpClient::instance();
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (!(inGame->rotator() && inGame->container() && inGame->container()->parent()) &&
           std::chrono::steady_clock::now() < end) {
        shared.pump();
        shared.waitForActivity(2);
        app->advance(1);
    }
    ASSERT_NE(inGame->rotator(), nullptr);
    ASSERT_EQ(inGame->rotator()->count(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        wr::Advert* a = inGame->rotator()->advertAt(i);
        // Checked as soon as the slot shows, with no further wait, so packaged pictures must be in
        // by then.
        ASSERT_NE(a->picture(), nullptr) << a->imageUrl();
        EXPECT_EQ(a->link().rfind("https://", 0), 0u);
    }
    // The refused selector counts as a failure, so the feed on show is the packaged one.
    EXPECT_TRUE(inGame->switchedToLocal());
    EXPECT_NE(std::find(hostLog.begin(), hostLog.end(), "Ad Loaded successfully."), hostLog.end());
    wr::dispatchClick(*inGame->rotator()->currentAdvert());
    // The tap follows the link of the advert on show after loading, so an edit of the shipped
    // desktop feed can require a change here.
    EXPECT_EQ(journal.lines.back(), "url https | www.amazon.com/gp/mas/dl/android?p=air.example.maker.lanternhunt");
    slot->shutdownAd();
    EXPECT_EQ(app->stage().numChildren(), 2);
}

// A packaged feed is read under its context's platform name, so a file
// named otherwise is never shown.
TEST_F(HouseAdvert, EveryShippedFeedIsReadByAContextParsesAndNamesPackagedPictures) {
    // Platform ids run from 0 without gaps, and the first one past the end answers "unknown",
    // which ends the loop.
    std::set<std::string> platformNames;
    for (int id = 0; wr::PlatformType::platformToString(id) != "unknown"; ++id)
        platformNames.insert(wr::PlatformType::platformToString(id));
    std::set<std::string> shipped;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(CM_CONTENT_DIR) / "wrapper" / "ads")) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("adverts-", 0) != 0 || entry.path().extension() != ".xml") continue;
        // Cuts the 8 characters of "adverts-" and the 4 of ".xml": adverts-nook.xml has 16, which
        // leaves the 4 of "nook".
        const std::string platform = name.substr(8, name.size() - 8 - 4);
        EXPECT_EQ(platformNames.count(platform), 1u) << name << " is read by no store context";
        shipped.insert(platform);
    }
    // These five feeds must ship. Others may be added, as long as their names are known platforms.
    for (const char* platform : {"desktop", "appworld", "amazon", "googleplay", "nook"}) EXPECT_EQ(shipped.count(platform), 1u) << platform;
    for (const std::string& platform : shipped) {
        const std::filesystem::path file = std::filesystem::path(CM_CONTENT_DIR) / "wrapper" / "ads" / ("adverts-" + platform + ".xml");
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file(file.c_str())) << file;
        int n = 0;
        for (pugi::xml_node a : doc.document_element().children("advert")) {
            ++n;
            const std::string image = a.attribute("imageUrl").as_string();
            // The rule would also accept a web address; the file check that follows is what ties
            // each picture to the package.
            EXPECT_TRUE(wr::Advert::isAllowedPicture(image)) << image;
            EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(CM_CONTENT_DIR) / "wrapper" / image)) << image;
            EXPECT_FALSE(std::string(a.attribute("link").as_string()).empty());
        }
        // A feed that parses but lists no adverts would leave its platform with an empty slot.
        EXPECT_GE(n, 1) << platform;
    }
}

}  // namespace
