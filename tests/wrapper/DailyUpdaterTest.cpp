// The daily file updater against a loopback game-data host, with app
// storage in a scratch folder.
#include "fakes/ServiceServer.hpp"

#include "runtime/Application.hpp"
#include "runtime/AtomicFile.hpp"
#include "runtime/Quad.hpp"
#include "wrapper/platform/Md5.hpp"
#include "wrapper/platform/ServiceAddresses.hpp"
#include "wrapper/promo/DailyLevelUpdater.hpp"
#include "wrapper/shell/Commands.hpp"
#include "wrapper/shell/FileStorage.hpp"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <algorithm>
#include <map>
#include <set>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using wr::fakes::ServiceServer;

// Paths the test has not scripted are not found.
const wr::fakes::ScriptedReply kNotFound{404, "", false, "text/plain"};
using wr::fakes::readFile;
using wr::fakes::writeFile;

// md5Hex returns an optional, which is unwrapped here for use in manifests and sidecars.
std::string md5(const std::string& bytes) { return *wr::md5Hex(bytes); }

// The values are written as given, so a test can pair a name with an md5 that does not belong to
// the bytes the server sends.
struct FileEntry {
    std::string name;
    std::string md5;
    std::string size;  // written as given; empty: no attribute
};

// Builds the XML by joining strings without escaping, so names and values must not contain quotes
// or markup characters. The note element stands for content that the updater has to pass over.
std::string manifest(const std::vector<FileEntry>& files) {
    std::string xml = "<daily><note>ignored</note>";
    for (const FileEntry& f : files) {
        xml += "<file name=\"" + f.name + "\" md5=\"" + f.md5 + "\"";
        if (!f.size.empty()) xml += " size=\"" + f.size + "\"";
        xml += "/>";
    }
    return xml + "</daily>";
}

// Ties together a loopback server, an HTTP client that works only when pumped, and an application
// whose stage the updater covers. A test scripts the server, may place local files, calls start()
// and then runs turns until the callback count rises. Results are read from the storage folder,
// the log lines, the paths the server saw and the number of stage children. Nothing moves between
// turns, so a test can stop in the middle of a run and inspect it.
class DailyUpdater : public ::testing::Test {
protected:
    void SetUp() override {
        // The counter separates the tests of one process, and the process id separates processes
        // that run at the same time.
        static int n = 0;
        scratch = std::filesystem::temp_directory_path() /
                  ("daily_updater_" + std::to_string(::getpid()) + "_" + std::to_string(++n));
        // Clears what an earlier process with the same id may have left behind.
        std::filesystem::remove_all(scratch);
        storage = scratch / "storage";
        std::filesystem::create_directories(storage);
        wr::FileStorage::setStorageDirectory(storage);
        // Starts from the current addresses and changes the game-data one alone, so the other
        // services keep theirs.
        wr::ServiceAddresses addresses = wr::ServiceAddresses::current();
        addresses.gameData = server.base();
        m_addresses = std::make_unique<wr::ScopedServiceAddresses>(addresses);
        wr::DailyLevelUpdater::setLog([this](const std::string& l) { logLines.push_back(l); });

        rt::ApplicationOptions options;
        options.backend = rt::ApplicationOptions::Backend::Software;
        options.width = 600;
        options.height = 1024;
        app = std::make_unique<rt::Application>(options);
        // With this one child in place, screenUp() can tell the updater's screen by a count of 2.
        app->stage().addChild(std::make_unique<rt::Sprite>());  // what the screen covers
    }

    void TearDown() override {
        // The updater goes first because it was given the application's stage. The log function
        // captures this, so it is removed before the fixture ends.
        updater.reset();
        app.reset();
        wr::DailyLevelUpdater::setLog(nullptr);
        m_addresses.reset();
        wr::FileStorage::setStorageDirectory(std::nullopt);
        std::filesystem::remove_all(scratch);
    }

    // The updater gets a pointer to the fixture's client, so its requests advance only when the
    // test pumps. The callback just counts, which lets tests tell one completion from two.
    void start(long fileTimeoutMs = 5000) {
        wr::DailyUpdaterEnv env;
        env.installDir = CM_CONTENT_DIR "/wrapper";
        env.http = &http;
        env.fileTimeoutMs = fileTimeoutMs;
        updater = std::make_unique<wr::DailyLevelUpdater>(app->stage(), "lnf", [this] { ++callbacks; }, env);
    }
    // One turn of the loop: deliver what the network has, wait briefly for more, then advance the
    // application by one step.
    void turn() {
        http.pump();
        http.waitForActivity(2);
        app->advance(16);
    }
    template <class Cond>
    bool turnUntil(Cond cond, std::chrono::milliseconds limit = 5000ms) {
        // The limit is real time, since the server answers in real time. A condition that never
        // comes true gives false instead of a hang, and one that already holds runs no turn.
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!cond()) {
            if (std::chrono::steady_clock::now() > end) return false;
            turn();
        }
        return true;
    }
    bool screenUp() const { return app->stage().numChildren() == 2; }
    bool logged(const std::string& line) const {
        return std::find(logLines.begin(), logLines.end(), "[DailyUpdater] " + line) != logLines.end();
    }
    // A line that starts with the text (and says more after it).
    bool loggedStart(const std::string& line) const {
        return std::any_of(logLines.begin(), logLines.end(),
                           [&](const std::string& l) { return l.rfind("[DailyUpdater] " + line, 0) == 0; });
    }
    // File requests the server got (the manifest's path left out).
    std::vector<std::string> fileRequests() {
        std::vector<std::string> out;
        for (const std::string& p : server.paths())
            if (p != "/daily_level/lnf/") out.push_back(p);
        return out;
    }
    // Passing nullopt writes no sidecar at all, which is a different case from a sidecar with
    // other text in it.
    void local(const std::string& name, const std::string& bytes, std::optional<std::string> sidecar) {
        writeFile(storage / name, bytes);
        if (sidecar) writeFile(storage / (name + ".md5"), *sidecar);
    }
    // Returns nullopt for a missing sidecar, so a test can tell it from one that exists but is
    // empty.
    std::optional<std::string> sidecarOf(const std::string& name) const {
        if (!std::filesystem::exists(storage / (name + ".md5"))) return std::nullopt;
        return readFile(storage / (name + ".md5"));
    }

    std::filesystem::path scratch, storage;
    ServiceServer server{kNotFound};
    wr::HttpClient http;
    std::unique_ptr<wr::ScopedServiceAddresses> m_addresses;
    std::unique_ptr<rt::Application> app;
    std::unique_ptr<wr::DailyLevelUpdater> updater;
    std::vector<std::string> logLines;
    int callbacks = 0;
};

TEST(DailyUpdaterMd5, DigestsAsLowerCaseHex) {
    EXPECT_EQ(wr::md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(wr::md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    // The string has a zero byte in the middle and is built with an explicit length of 3. A digest
    // that stopped at the zero would be that of "a" alone.
    EXPECT_EQ(wr::md5Hex(std::string("a\0b", 3)), "70350f6027bce3713f6b76473084309b");
}

TEST_F(DailyUpdater, UnchangedFilesEndInTheTurnTheManifestArrives) {
    local("a.xml", "A", md5("A"));
    // The sidecar's text is compared with the manifest's text as it stands. It need not be a real
    // digest, and the file's own bytes are not hashed to decide whether it changed.
    local("b.xml", "B", "any text");
    server.reply("/daily_level/lnf/", manifest({{"a.xml", md5("A"), "1"}, {"b.xml", "any text", ""}, {"c.xml", "", ""}}));
    start();
    EXPECT_TRUE(screenUp());
    EXPECT_EQ(updater->baseURL(), server.base() + "/daily_level/lnf/");
    // Only the client is pumped: no frame is needed to finish.
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (callbacks == 0 && std::chrono::steady_clock::now() < end) {
        http.pump();
        http.waitForActivity(2);
    }
    EXPECT_EQ(callbacks, 1);
    EXPECT_TRUE(logged("No updates"));
    EXPECT_FALSE(screenUp());
    EXPECT_TRUE(fileRequests().empty());
    // A few more full turns, to show that the callback is not called a second time.
    for (int i = 0; i < 5; ++i) turn();
    EXPECT_EQ(callbacks, 1);
}

TEST_F(DailyUpdater, EachFileEndsOnItsOwnAndTheRunGoesOn) {
    const std::string fresh = "<level>new</level>";
    // Each case pairs the state before the run with what the server sends, and says whether the
    // new file should replace the old one.
    struct Case {
        std::string name;
        std::string manifestMd5;
        std::optional<std::string> sidecarBefore;  // nullopt: no sidecar, nor an old file
        std::string served;                        // "404": the server has none
        bool replaced;
    };
    const std::vector<Case> cases = {
        {"nosidecar.xml", md5(fresh), std::nullopt, fresh, true},
        {"changed.xml", md5(fresh), "old-md5", fresh, true},
        {"upper.xml", "", "old-md5", fresh, true},  // md5 set below in upper case
        {"wrongbytes.xml", md5(fresh), "old-md5", "tampered", false},
        {"missing.xml", md5(fresh), "old-md5", "404", false},
        {"emptymd5.xml", "", "old-md5", fresh, false},  // "" never matches real bytes
    };
    std::vector<FileEntry> entries;
    // Taken by value because the case list is const and the upper-case entry needs its md5
    // changed.
    for (Case c : cases) {
        if (c.name == "upper.xml") {
            c.manifestMd5 = md5(fresh);
            // The digest of the downloaded bytes is compared without regard to case, so this file
            // is accepted. Its sidecar still gets the upper-case text, as later runs compare that
            // with the manifest. The cast to unsigned char is needed because toupper is undefined
            // for negative values.
            for (char& ch : c.manifestMd5) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        }
        if (c.sidecarBefore) local(c.name, "old content", c.sidecarBefore);
        // A path without a script gets the server's 404 reply, so the missing file needs no entry.
        if (c.served != "404") server.reply("/daily_level/lnf/" + c.name, c.served);
        entries.push_back({c.name, c.manifestMd5, ""});
    }
    server.reply("/daily_level/lnf/", manifest(entries));
    start();
    ASSERT_TRUE(turnUntil([&] { return callbacks > 0; }));
    // Counts the files that are due, including those whose download goes on to fail.
    EXPECT_TRUE(logged("Need to update 6 files"));
    EXPECT_TRUE(logged("Load complete"));
    EXPECT_FALSE(screenUp());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        if (c.replaced) {
            EXPECT_EQ(readFile(storage / c.name), fresh);
            // Entries were added in the order of the cases, so the same index names the same file.
            EXPECT_EQ(sidecarOf(c.name), entries[i].md5);  // the manifest's text, exactly
        } else {
            // A failed file keeps both its old bytes and its old sidecar. As that sidecar still
            // differs from the manifest, the next run will try the file again.
            EXPECT_EQ(readFile(storage / c.name), "old content");
            EXPECT_EQ(sidecarOf(c.name), c.sidecarBefore);
        }
    }
    // Every request carried a fresh random number from [0, 1).
    std::set<std::string> queries;
    for (const auto& r : server.seen()) {
        if (r.path == "/daily_level/lnf/") continue;
        ASSERT_EQ(r.params.size(), 1u) << r.path;
        // The random number is the name of the single query parameter, not its value.
        const double v = std::stod(r.params.begin()->first);
        EXPECT_GE(v, 0.0);
        EXPECT_LT(v, 1.0);
        queries.insert(r.params.begin()->first);
    }
    // A set drops duplicates, so six entries mean that six different numbers were sent.
    EXPECT_EQ(queries.size(), cases.size());
    EXPECT_EQ(callbacks, 1);

    // The override now serves the downloaded copy to data readers.
    EXPECT_EQ(wr::FileStorage::getFilePath("changed.xml"), (storage / "changed.xml").string());
}

TEST_F(DailyUpdater, AChunkedReplyPastItsSizeDrawsTheBarBeyondItsBack) {
    const std::string first(3000, 'x');
    const std::string rest(1000, 'y');
    server.chunkedThenStall("/daily_level/lnf/big.bin", first, rest);
    // The manifest states 1000 bytes while the server sends 4000. Once the first 3000 have
    // arrived, progress is 3000 / 1000 = 3, and the bar's fill is three times the width of its
    // back.
    server.reply("/daily_level/lnf/", manifest({{"big.bin", md5(first + rest), "1000"}}));
    start();
    // The server holds back the rest, so the download stays in this state long enough to be looked
    // at.
    ASSERT_TRUE(turnUntil([&] { return !updater->loading().empty() && updater->loading()[0]->progress() > 1.0; }));
    turn();  // one more frame draws it
    wr::DailyLevelUpdaterUI* ui = updater->ui();
    ASSERT_NE(ui, nullptr);
    EXPECT_GT(ui->barFillWidth(), wr::DailyLevelUpdaterUI::PROGRESSBAR_W);
    EXPECT_NEAR(ui->barFillWidth(), wr::DailyLevelUpdaterUI::PROGRESSBAR_W * updater->loading()[0]->progress(), 1e-3);
    server.release();
    ASSERT_TRUE(turnUntil([&] { return callbacks > 0; }));
    // The stated size serves for progress only: the bytes match the md5, so the file is stored
    // although it is four times as long as announced.
    EXPECT_EQ(readFile(storage / "big.bin"), first + rest);
}

TEST_F(DailyUpdater, AStalledFileTimesOutAsFailed) {
    local("slow.xml", "old content", "old-md5");
    server.stall("/daily_level/lnf/slow.xml");
    server.reply("/daily_level/lnf/", manifest({{"slow.xml", md5("new"), "3"}}));
    start(300);
    // The limit lies well above the 300 ms given to the file but below start()'s default of 5000,
    // so passing shows that the shorter timeout was used.
    ASSERT_TRUE(turnUntil([&] { return callbacks > 0; }, 3000ms));
    // A file that times out counts as ended, and the run still completes in the normal way.
    EXPECT_TRUE(logged("Load complete"));
    EXPECT_EQ(readFile(storage / "slow.xml"), "old content");
    EXPECT_EQ(sidecarOf("slow.xml"), "old-md5");
}

TEST_F(DailyUpdater, SkipEndsAtOnceKeepingWhatFinished) {
    local("done.xml", "old done", "old-md5");
    local("slow.xml", "old slow", "old-md5");
    server.reply("/daily_level/lnf/done.xml", "new done");
    server.stall("/daily_level/lnf/slow.xml");
    server.reply("/daily_level/lnf/", manifest({{"done.xml", md5("new done"), ""}, {"slow.xml", md5("new slow"), ""}}));
    start();
    // Waits for the mixed state the test needs: the first file finished, the second still on its
    // way.
    ASSERT_TRUE(turnUntil([&] { return updater->loading().size() == 2 && updater->loading()[0]->complete(); }));
    ASSERT_TRUE(updater->loading()[1]->downloading());
    ASSERT_NE(updater->ui(), nullptr);
    // The click is handled inside this call, so the callback and the removal of the screen are
    // checked without another turn.
    wr::dispatchClick(*updater->ui()->skipButton());
    EXPECT_EQ(callbacks, 1);
    EXPECT_FALSE(screenUp());
    // Lets the held reply out and gives it 20 turns to arrive. Had skipping not dropped the
    // download, slow.xml would change here or a second callback would come.
    server.release();
    for (int i = 0; i < 20; ++i) turn();
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(readFile(storage / "done.xml"), "new done");
    EXPECT_EQ(sidecarOf("done.xml"), md5("new done"));
    EXPECT_EQ(readFile(storage / "slow.xml"), "old slow");
    EXPECT_EQ(sidecarOf("slow.xml"), "old-md5");
}

struct BadManifestCase {
    const char* name;
    int status;  // 0: the host refuses connections
    std::string body;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. It prints the case name in place of the raw bytes.
void PrintTo(const BadManifestCase& c, std::ostream* os) { *os << c.name; }

class DailyUpdaterBadManifest : public DailyUpdater, public ::testing::WithParamInterface<BadManifestCase> {};

TEST_P(DailyUpdaterBadManifest, EndsWithOneCallback) {
    const BadManifestCase& c = GetParam();
    if (c.status == 0) {
        wr::ServiceAddresses addresses = wr::ServiceAddresses::current();
        addresses.gameData = "http://127.0.0.1:1";
        // Replaces the address set up by the fixture, and must do so before start() creates the
        // updater that uses it.
        wr::ServiceAddresses::set(addresses);
    } else {
        server.reply("/daily_level/lnf/", c.body, c.status, "text/xml");
    }
    start();
    ASSERT_TRUE(turnUntil([&] { return callbacks > 0; }));
    // Refused connections, error statuses and unreadable XML end in the same way: one log line
    // with this beginning, no file requests and one callback.
    EXPECT_TRUE(loggedStart("XML Load error ("));
    EXPECT_FALSE(screenUp());
    EXPECT_TRUE(fileRequests().empty());
    for (int i = 0; i < 5; ++i) turn();
    EXPECT_EQ(callbacks, 1);
}

// ServerError has a well-formed body, so the status alone must make it fail, while Malformed and
// Empty arrive with status 200 and must fail in the parser. The case names become part of the test
// names, which may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, DailyUpdaterBadManifest,
                         ::testing::Values(BadManifestCase{"ServerError", 500, "<daily/>"},
                                           BadManifestCase{"NotFound", 404, ""},
                                           BadManifestCase{"Malformed", 200, "<daily><file name=\"a\""},
                                           BadManifestCase{"Empty", 200, ""},
                                           BadManifestCase{"Refused", 0, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DailyUpdater, OnlyPlainUniqueNamesAreFetched) {
    // Files a hostile manifest might reach for beside storage.
    writeFile(scratch / "x", "outside");
    writeFile(scratch / "x.md5", "");
    // Names with folders, hidden files and names that would clash with sidecars or temporary files
    // are passed over. A name listed twice is not fetched at all, not even once. One odd name does
    // not stop the run, as good.xml is still loaded.
    const std::vector<std::string> hostile = {"../x", "/abs", "sub/x", "x.md5", ".hidden", "a\\b", "x.tmp",
                                              "good.xml.tmp-1", "lib.so", "", "dup.xml", "dup.xml", "sp ace", "%2e%2e"};
    std::vector<FileEntry> entries;
    for (const std::string& n : hostile) entries.push_back({n, md5("evil"), ""});
    entries.push_back({"good.xml", md5("good"), ""});
    server.reply("/daily_level/lnf/good.xml", "good");
    server.reply("/daily_level/lnf/", manifest(entries));
    start();
    ASSERT_TRUE(turnUntil([&] { return callbacks > 0; }));
    EXPECT_EQ(fileRequests(), (std::vector<std::string>{"/daily_level/lnf/good.xml"}));
    // The file sits one level above storage, exactly where "../x" would have landed.
    EXPECT_EQ(readFile(scratch / "x"), "outside");
    std::vector<std::string> stored;
    for (const auto& e : std::filesystem::directory_iterator(storage)) stored.push_back(e.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted before comparing.
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(stored, (std::vector<std::string>{"good.xml", "good.xml.md5"}));

    // The check itself, without a server. The .md5 ending is refused in upper case too, and a name
    // of 201 characters is too long.
    for (const auto& [name, plain] : std::vector<std::pair<std::string, bool>>{
             {"level_3.xml", true}, {"A-b.c", true}, {"x.MD5", false}, {"..", false}, {"a/b", false}, {std::string(201, 'a'), false}})
        EXPECT_EQ(wr::DailyLevelUpdater::isPlainFileName(name), plain) << name;
}

// A writer killed between its create and its rename leaves a temporary
// file beside the file or its sidecar; the next run removes those of every
// file its manifest names, changed or not, and nothing else.
TEST_F(DailyUpdater, ARunRemovesTheTemporaryFilesOfKilledWrites) {
    // Its sidecar matches the manifest, so it is not downloaded, yet its leftovers must still go.
    local("kept.xml", "kept", md5("kept"));
    const std::vector<std::string> leftovers = {"kept.xml.tmp-1-2-3", "kept.xml.tmp", "kept.xml.md5.tmp-4-5-6",
                                                "new.xml.tmp-7-8-9", "new.xml.md5.tmp-1-1-1"};
    for (const std::string& n : leftovers) writeFile(storage / n, "half");
    writeFile(storage / "unlisted.xml.tmp-1-2-3", "another file's");
    // The name looks like a leftover of kept.xml, but this is a folder and has to stay.
    std::filesystem::create_directories(storage / "kept.xml.tmp-dir");
    server.reply("/daily_level/lnf/new.xml", "new");
    server.reply("/daily_level/lnf/", manifest({{"kept.xml", md5("kept"), ""}, {"new.xml", md5("new"), ""}}));
    start();
    ASSERT_TRUE(turnUntil([&] { return callbacks > 0; }));
    // The one request is for new.xml; cleaning up does not cause kept.xml to be fetched again.
    EXPECT_EQ(fileRequests().size(), 1u);
    std::vector<std::string> stored;
    for (const auto& e : std::filesystem::directory_iterator(storage)) stored.push_back(e.path().filename().string());
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(stored, (std::vector<std::string>{"kept.xml", "kept.xml.md5", "kept.xml.tmp-dir", "new.xml", "new.xml.md5",
                                                "unlisted.xml.tmp-1-2-3"}));
    EXPECT_EQ(readFile(storage / "new.xml"), "new");
}

TEST_F(DailyUpdater, AnUnreadableSidecarEndsTheRunAndDropsStartedDownloads) {
    // The order in the manifest matters: first.xml has to be under way, and held by the server,
    // when the sidecar of second.xml fails to read.
    server.stall("/daily_level/lnf/first.xml");
    std::filesystem::create_directories(storage / "second.xml.md5");  // a folder: cannot be read
    server.reply("/daily_level/lnf/",
                 manifest({{"first.xml", md5("first"), ""}, {"second.xml", md5("second"), ""}}));
    start();
    ASSERT_TRUE(turnUntil([&] { return callbacks > 0; }));
    // The failure is reported like a broken manifest and ends the whole run, not just the one
    // file.
    EXPECT_TRUE(loggedStart("XML Load error ("));
    EXPECT_FALSE(screenUp());
    // The held reply is let out after the run has ended; its bytes must not reach storage.
    server.release();
    for (int i = 0; i < 20; ++i) turn();
    EXPECT_FALSE(std::filesystem::exists(storage / "first.xml"));
    EXPECT_EQ(callbacks, 1);
}

TEST_F(DailyUpdater, TheContinuationMayThrowOrDestroyTheUpdater) {
    server.reply("/daily_level/lnf/", manifest({}));
    wr::DailyUpdaterEnv env;
    env.http = &http;
    int calls = 0;
    // The callback destroys the updater that is calling it, so the updater must not touch its own
    // members afterwards. The exception must not come out through turn() either, as it would end
    // the test.
    updater = std::make_unique<wr::DailyLevelUpdater>(app->stage(), "lnf", [&] {
        ++calls;
        updater.reset();
        throw std::runtime_error("continuation failed");
    }, env);
    ASSERT_TRUE(turnUntil([&] { return calls > 0; }));
    EXPECT_EQ(updater, nullptr);
    for (int i = 0; i < 5; ++i) turn();
    EXPECT_EQ(calls, 1);
}

TEST_F(DailyUpdater, ASecondStartWhileDownloadingDoesNothing) {
    server.stall("/daily_level/lnf/f.bin");
    // Uses the loader on its own, without an updater or a screen, so that it can be started twice
    // by hand.
    wr::DailyLevelFileLoader loader("f.bin", md5("late"), 4, http, 5000);
    loader.startDownload(server.url("/daily_level/lnf/f.bin"), storage / "f.bin");
    const std::string first = loader.remotePath();
    loader.startDownload(server.url("/daily_level/lnf/f.bin"), storage / "other.bin");
    // Neither the address nor the target moves to that of the second call; the download under way
    // keeps both.
    EXPECT_EQ(loader.remotePath(), first);
    EXPECT_EQ(loader.localFile(), storage / "f.bin");
    // Much shorter than the loader's 5000 ms timeout, so it must still be downloading when this
    // ends.
    const auto end = std::chrono::steady_clock::now() + 300ms;
    while (std::chrono::steady_clock::now() < end) {
        http.pump();
        http.waitForActivity(2);
    }
    EXPECT_TRUE(loader.downloading());
    // A cancelled download writes nothing, even once the server answers.
    loader.cancel();
    server.release();
    const auto answered = std::chrono::steady_clock::now() + 2s;
    // Waits until the server has really answered, or two seconds at most. Checking earlier would
    // say nothing about a reply that comes after the cancel.
    while (server.answeredPaths().empty() && std::chrono::steady_clock::now() < answered) {
        http.pump();
        http.waitForActivity(2);
    }
    EXPECT_FALSE(loader.complete());
    EXPECT_FALSE(std::filesystem::exists(storage / "f.bin"));
    // The server has answered the one request made.
    EXPECT_EQ(server.answeredPaths().size(), 1u);
    // Counts the requests received, so the second start did not send one of its own.
    EXPECT_EQ(server.paths().size(), 1u);
}

TEST_F(DailyUpdater, TheBarShowsThePlainProgress) {
    wr::DailyLevelUpdaterUI ui(app->sdlRenderer(), CM_CONTENT_DIR "/wrapper", 600, 1024);
    // The fill is 288 times the progress: 0.5 gives 144, and so does the mean of 1, 0.5 and 0.
    // Values above 1 are not cut off, so 1.25 gives 360, while negative ones stop at 0.
    for (const auto& [progress, width] : std::vector<std::pair<double, float>>{
             {0.0, 0.0f}, {0.5, 144.0f}, {(1 + 0.5 + 0) / 3.0, 144.0f}, {1.25, 360.0f}, {-1.0, 0.0f}}) {
        ui.setProgress(progress);
        EXPECT_FLOAT_EQ(ui.barFillWidth(), width) << progress;
        // The black back at 80 % stays 288 wide under it.
        auto* back = dynamic_cast<rt::Quad*>(ui.progressBar()->getChildAt(0));
        ASSERT_NE(back, nullptr);
        EXPECT_FLOAT_EQ(back->boxWidth(), 288.0f);
        EXPECT_FLOAT_EQ(back->alpha(), 0.8f);
        EXPECT_EQ(back->color(), 0x000000u);
    }
}

struct ScreenCase {
    int w, h;
};

void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.w << "x" << c.h; }

class DailyUpdaterScreen : public DailyUpdater, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(DailyUpdaterScreen, KeepsItsControlsInsideTheStage) {
    const ScreenCase c = GetParam();
    wr::DailyLevelUpdaterUI ui(app->sdlRenderer(), CM_CONTENT_DIR "/wrapper", c.w, c.h);
    ASSERT_NE(ui.backgroundImage(), nullptr);
    EXPECT_FLOAT_EQ(ui.backgroundImage()->x(), 0);
    const rt::Rectangle button = ui.skipButton()->bounds();
    const rt::Point bar = ui.progressBar()->position();
    // At 768 by 1280 the controls stand at the same coordinates as at 600 by 1024: a larger stage
    // neither scales nor centres them. Smaller stages move them, and for those only the limits
    // below apply.
    if (c.w >= 600 && c.h >= 1024) {
        // Where they fit, the authored places.
        EXPECT_FLOAT_EQ(button.x, 415);
        EXPECT_FLOAT_EQ(button.y, 748);
        EXPECT_FLOAT_EQ(bar.x, 117);
        EXPECT_FLOAT_EQ(bar.y, 753);
    }
    EXPECT_GE(button.x, 0);
    EXPECT_GE(button.y, 0);
    EXPECT_LE(button.x + button.width, static_cast<float>(c.w));
    EXPECT_LE(button.y + button.height, static_cast<float>(c.h));
    EXPECT_LE(bar.y + wr::DailyLevelUpdaterUI::PROGRESSBAR_H, static_cast<float>(c.h));
    // Button and bar keep their places to each other.
    EXPECT_FLOAT_EQ(button.x - bar.x, 415 - 117);
    // The button's top is 5 above the bar's at each size, so the two are moved together and not
    // fitted one by one.
    EXPECT_FLOAT_EQ(button.y - bar.y, 748 - 753);
}

INSTANTIATE_TEST_SUITE_P(Sizes, DailyUpdaterScreen,
                         ::testing::Values(ScreenCase{600, 1024}, ScreenCase{768, 1280}, ScreenCase{1024, 600},
                                           ScreenCase{480, 800}));

// A writer killed while it writes leaves the old file whole: the new bytes
// go to a temporary file that only a finished write renames into place.
TEST(DailyUpdaterFiles, AWriterKilledMidWriteLeavesTheOldFileWhole) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("daily_kill_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::filesystem::path target = dir / "level.xml";
    const std::string oldBytes = "<level>old</level>";
    // 48 MiB, so that the write lasts long enough to be caught in the middle.
    const std::string newBytes(48u * 1024u * 1024u, 'n');
    bool sawMidWrite = false;
    // The child may finish before the signal reaches it, and such an attempt proves nothing. Up to
    // five are made, stopping at the first one that was caught in time.
    for (int attempt = 0; attempt < 5 && !sawMidWrite; ++attempt) {
        // Written anew for each attempt, because an earlier child may have finished and put the
        // new bytes in place.
        ASSERT_TRUE(rt::writeFileAtomically(target, oldBytes));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child does nothing but write and then leaves through _exit, so it neither runs
            // on into the rest of the test nor runs the parent's exit handlers.
            rt::writeFileAtomically(target, newBytes);
            ::_exit(0);
        }
        // Kill it once its temporary file has started to fill.
        const auto end = std::chrono::steady_clock::now() + 5s;
        // Error codes are used instead of exceptions because the child may rename or remove its
        // file while the parent is listing the folder.
        std::error_code ec;
        // The temporary's name is unique to the writer: any level.xml.tmp-*.
        auto temporaryFilling = [&] {
            for (std::filesystem::directory_iterator it(dir, ec), stop; !ec && it != stop; it.increment(ec)) {
                if (it->path().filename().string().rfind("level.xml.tmp-", 0) != 0) continue;
                std::error_code sizeEc;
                // On failure file_size returns the largest possible value, which is above 0, so
                // the error code has to be checked as well.
                if (std::filesystem::file_size(it->path(), sizeEc) > 0 && !sizeEc) return true;
            }
            return false;
        };
        while (std::chrono::steady_clock::now() < end && !temporaryFilling()) std::this_thread::sleep_for(100us);
        ::kill(child, SIGKILL);
        // The child is waited for before the target is read, so no writer is left that could still
        // change it.
        int status = 0;
        ::waitpid(child, &status, 0);
        const std::string now = readFile(target);
        // New bytes are allowed too, as the child may have got as far as the rename. Anything else
        // would be a partly written file.
        EXPECT_TRUE(now == oldBytes || now == newBytes) << "a half-written file of " << now.size() << " bytes";
        // Counts only when the signal ended the child and the old bytes are still there, which
        // means the write was cut off before the rename.
        sawMidWrite = WIFSIGNALED(status) && now == oldBytes;
    }
    // Without this the test could pass with every child finishing normally, and an interrupted
    // write would never have been tried.
    EXPECT_TRUE(sawMidWrite);
    std::filesystem::remove_all(dir);
}

}  // namespace
