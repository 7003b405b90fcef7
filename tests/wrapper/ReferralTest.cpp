/*
 * Checks how the device identifiers and the referral report behave when the native extension is
 * missing, fails or answers. A launch reads its values from a fake extension, posts one form to
 * each of two services on a local test server, and the replies decide which destinations are
 * written to a JSON store. The next launch reads that store and skips the destinations already
 * marked. The extension classes and the storage directory are process-wide state, so tests that
 * run them reset the classes first and put the directory back afterwards.
 */
#include "fakes/PlatformFakes.hpp"
#include "fakes/ServiceServer.hpp"

#include "wrapper/platform/LocalSharedObject.hpp"
#include "wrapper/platform/ServiceAddresses.hpp"
#include "wrapper/platform/UriEncoding.hpp"
#include "wrapper/services/PAXI.hpp"
#include "wrapper/services/ReferralExtension.hpp"
#include "wrapper/shell/FileStorage.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

using wr::ReferralExtension;
using wr::ReferralTransmitter;
using wr::fakes::ScriptedReply;

// These paths serve both to script a reply and to pick out the posts that arrived. The maker's
// destination is stored as "znq", the partner's as "appebee".
constexpr const char* kMakerPath = "/api/logInstall";
constexpr const char* kPartnerPath = "/web_services/google_play_notification.php";

// Three stages share one test: no extension, an extension whose calls all fail, and one that
// answers. The fallback differs by cause, so a reported value tells which happened: a missing
// extension gives "unknown(1)" for the package name, a failing one "unknown(2)".
TEST(DeviceIdentifiers, FallbacksWithoutTheExtensionsAndOnTheirErrors) {
    wr::PAXI::resetForTests();
    ReferralExtension::resetForTests();
    // This platform: neither extension exists.
    EXPECT_EQ(wr::PAXI::getPAXI(), "unknown");
    EXPECT_EQ(wr::PAXI::getPackageName(), "unknown");
    EXPECT_EQ(ReferralExtension::getDeviceID(), "x0000000-00000000");
    EXPECT_EQ(ReferralExtension::getPackageName(), "unknown(1)");
    EXPECT_EQ(ReferralExtension::getReferralTag(), "");
    EXPECT_FALSE(ReferralExtension::getReferral().has_value());
    wr::PAXI::logcat({"x"});
    ReferralExtension::init();

    wr::fakes::ScopedFakeExtension paxi(wr::PAXI::EXTENSION_ID);
    wr::fakes::ScopedFakeExtension referral(ReferralExtension::EXTENSION_ID);
    // The reset has to follow the fakes' registration, because the calls above ran without an
    // extension and the context must be made again to reach the fakes.
    wr::PAXI::resetForTests();
    ReferralExtension::resetForTests();
    for (const char* call : {"getPAXI", "getPackageName", "log"}) paxi->errors[call] = "native failure";
    for (const char* call : {"getDeviceID", "getPackageName", "getReferralTag", "getReferral", "init"})
        referral->errors[call] = "native failure";
    EXPECT_EQ(wr::PAXI::getPAXI(), "");
    EXPECT_EQ(wr::PAXI::getPackageName(), "");
    wr::PAXI::logcat({"a", 1});
    EXPECT_EQ(ReferralExtension::getDeviceID(), "x100000-00000000");
    EXPECT_EQ(ReferralExtension::getPackageName(), "unknown(2)");
    EXPECT_EQ(ReferralExtension::getReferralTag(), "unknown(2)");
    // A failed read still yields one entry, which later travels in the form as the field
    // ref_transmitted.
    EXPECT_EQ(ReferralExtension::getReferral(), (std::map<std::string, std::string>{{"transmitted", "false"}}));
    ReferralExtension::init();
    EXPECT_EQ(paxi->contextType, "PAXIExtension");
    EXPECT_EQ(referral->contextType, "SampleExtension");
    // The call is recorded although it was scripted to fail, and its arguments keep their types: a
    // text and a number.
    EXPECT_EQ(paxi->calls.back().args, (std::vector<wr::ExtValue>{"a", 1}));

    // Answers as the native side gives them; a non-text answer counts as its error.
    paxi->errors.clear();
    referral->errors.clear();
    paxi->answers["getPAXI"] = "paxi-123";
    paxi->answers["getPackageName"] = 42;
    referral->answers["getReferralTag"] = nullptr;
    // The native list alternates names and values. Here "n" pairs with 3, which becomes the text
    // "3", and "dangling" has no value after it and is dropped.
    referral->answers["getReferral"] = wr::ExtValue::array({"raw_referrer", "utm=a b", "n", 3, "dangling"});
    EXPECT_EQ(wr::PAXI::getPAXI(), "paxi-123");
    EXPECT_EQ(wr::PAXI::getPackageName(), "");
    EXPECT_EQ(ReferralExtension::getReferralTag(), "");
    EXPECT_EQ(ReferralExtension::getReferral(), (std::map<std::string, std::string>{{"raw_referrer", "utm=a b"}, {"n", "3"}}));
    wr::PAXI::resetForTests();
    ReferralExtension::resetForTests();
}

TEST(ReferralLog, KeptOnlyWhileEnabledAndTruncatedForGood) {
    ReferralExtension::resetForTests();
    ReferralExtension::log({"not", "kept"});
    EXPECT_EQ(ReferralExtension::getLog(), "");
    ReferralExtension::setLoggingEnabled(true);
    for (int i = 1; i <= 4; ++i) ReferralExtension::log({"line", std::to_string(i)});
    EXPECT_EQ(ReferralExtension::getLog(2), "line 3\nline 4");
    EXPECT_EQ(ReferralExtension::getLog(), "line 3\nline 4");  // the dropped ones are gone
    ReferralExtension::resetForTests();
}

TEST(ReferralStore, FileNamesAreDerivedSafely) {
    // The store is one of the wrapper's local stores, named like any other.
    EXPECT_EQ(ReferralTransmitter::storeFileName(ReferralTransmitter::STORE_NAME),
              wr::LocalSharedObject::fileNameFor(ReferralTransmitter::STORE_NAME));
    // The two names differ only in their 1000th character, so cutting them to the length limit
    // alone would give both the same file.
    const std::string longA(1000, 'a');
    const std::string longB = std::string(999, 'a') + "b";
    // The explicit length of 5 keeps the zero byte inside the name; built from the literal alone,
    // the string would end at "nul".
    const std::vector<std::string> names = {"..", ".", "../../etc/passwd", "a/b\\c", std::string("nul\0x", 5),
                                            "line\nbreak", "", "../x", longA, longB, ".znqtrans", "znqtrans"};
    std::set<std::string> files;
    for (const std::string& name : names) {
        const std::string file = ReferralTransmitter::storeFileName(name);
        // The length 4 is needed here too: the set is slash, backslash, zero byte and newline, and
        // without it the newline would not be looked for.
        EXPECT_EQ(file.find_first_of(std::string("/\\\0\n", 4)), std::string::npos) << file;
        EXPECT_EQ(file.find(".."), std::string::npos) << file;
        EXPECT_LE(file.size(), 120u);
        EXPECT_EQ(std::filesystem::path(file).filename().string(), file);
        files.insert(file);
    }
    EXPECT_EQ(files.size(), names.size());  // long names and look-alikes stay distinct
}

// Gives each test its own storage folder, a local server that accepts both posts, and a fake
// extension with usable answers. Tests change single answers or replies and then call launch().
// The server is declared before the address override, whose initializer needs the server's base
// address, and so also outlives it.
class Referral : public ::testing::Test {
protected:
    Referral()
        : m_dir(std::filesystem::temp_directory_path() / ("cm_referral_" + std::to_string(::getpid()) + "_" +
                                                          ::testing::UnitTest::GetInstance()->current_test_info()->name())),
          m_addresses(addresses(server.base())) {
        // A store left in this folder would mark destinations as sent and suppress the posts the
        // tests count.
        std::filesystem::remove_all(m_dir);
        wr::FileStorage::setStorageDirectory(m_dir);
        ReferralExtension::resetForTests();
        ReferralExtension::setHttpClient(&client);
        ReferralExtension::setLoggingEnabled(true);
        // The space, slash, ampersand, equals and percent signs in these answers are there to make
        // single and double encoding distinguishable.
        referral->answers["getDeviceID"] = "ref id/1";
        referral->answers["getPackageName"] = "air.com.example.moths";
        referral->answers["getReferralTag"] = "appebee";
        referral->answers["getReferral"] = wr::ExtValue::array({"raw_referrer", "utm_source=a b&x=%1", "campaign", "spring sale"});
        server.reply(kMakerPath, {200, "true"});
        server.reply(kPartnerPath, {200, "ok"});
    }
    ~Referral() override {
        // This runs before the members are destroyed, so the static class is reset while the
        // client and the fake extension it was using still exist.
        ReferralExtension::resetForTests();
        wr::FileStorage::setStorageDirectory(std::nullopt);
        std::filesystem::remove_all(m_dir);
    }

    // Starts from the built-in addresses and redirects just the two that the report posts to. It
    // takes the base as a parameter so that a test can also point both at an address that refuses
    // connections.
    static wr::ServiceAddresses addresses(const std::string& base) {
        wr::ServiceAddresses a = wr::ServiceAddresses::builtIn();
        a.gameData = base;
        a.referralPartner = base;
        return a;
    }

    // One launch's report, until every post has been answered.
    void launch(const std::string& context = "googleplay") {
        ReferralExtension::resetForTests();  // a new process: the context is made again
        ReferralExtension::setHttpClient(&client);
        ReferralExtension::setLoggingEnabled(true);
        ReferralExtension::setRequestTimeoutMs(timeoutMs);
        // Afterwards the recorded calls belong to this launch alone, which lets a test check what
        // a repeated launch asked for.
        referral->calls.clear();
        ReferralExtension::run(context);
        // A fatal assertion leaves only this helper; the calling test goes on with its own checks.
        ASSERT_TRUE(wr::fakes::pumpUntilIdle(client));
    }
    std::set<std::string> stored() {
        std::set<std::string> out;
        for (const char* d : {"znq", "appebee"})
            if (ReferralTransmitter::transmitted(d)) out.insert(d);
        return out;
    }

    wr::fakes::ServiceServer server;
    wr::HttpClient client;
    long timeoutMs = ReferralExtension::kDefaultRequestTimeoutMs;
    wr::fakes::ScopedFakeExtension referral{ReferralExtension::EXTENSION_ID};
    std::filesystem::path m_dir;

private:
    wr::ScopedServiceAddresses m_addresses;
};

TEST_F(Referral, TheFormArrivesWithTheFirstFiveFieldsEncodedTwice) {
    launch("googleplay");
    EXPECT_EQ(referral->callNames().front(), "init");
    for (const char* path : {kMakerPath, kPartnerPath}) {
        const auto seen = server.seenAt(path);
        ASSERT_EQ(seen.size(), 1u) << path;
        const auto& s = seen[0];
        EXPECT_EQ(s.method, "POST");
        // The whole map is compared, so an extra or missing field fails too. The package name, tag
        // and context contain nothing to escape and look the same however often they are encoded.
        EXPECT_EQ(s.headers.find("Content-Type")->second, "application/x-www-form-urlencoded");
        // Decoded once by the server: the first encoding is still there.
        EXPECT_EQ(s.paramMap(), (std::map<std::string, std::string>{
                                    {"package_name", "air.com.example.moths"},
                                    {"device_id", "ref%20id%2F1"},
                                    {"referral_tag", "appebee"},
                                    {"referral_data", wr::encodeURIComponent("utm_source=a b&x=%1")},
                                    {"context", "googleplay"},
                                    {"ref_raw_referrer", "utm_source=a b&x=%1"},
                                    {"ref_campaign", "spring sale"},
                                }));
        // On the wire: a space of the referral data is "%2520", of a ref_ field "%20".
        EXPECT_NE(s.body.find("referral_data=utm_source%253Da%2520b%2526x%253D%25251"), std::string::npos) << s.body;
        EXPECT_NE(s.body.find("ref_campaign=spring%20sale"), std::string::npos) << s.body;
        // "ref id/1" is first encoded to "ref%20id%2F1"; the second pass turns each percent sign
        // into "%25", giving "ref%2520id%252F1".
        EXPECT_NE(s.body.find("device_id=ref%2520id%252F1"), std::string::npos) << s.body;
    }
    EXPECT_EQ(stored(), (std::set<std::string>{"znq", "appebee"}));
    EXPECT_NE(ReferralExtension::getLog().find("Succesful storage for znq"), std::string::npos);
}

TEST_F(Referral, SentForGoodSurvivesARestartAndIsNotSentAgain) {
    launch();
    ASSERT_EQ(server.seen().size(), 2u);
    // The store is a plain JSON file in its own folder of app storage.
    const std::filesystem::path file = ReferralTransmitter::storePath();
    EXPECT_EQ(file.parent_path(), m_dir / "localstores");  // shared with the other local stores
    std::ifstream in(file);
    EXPECT_EQ(nlohmann::json::parse(in), (nlohmann::json{{"znq", true}, {"appebee", true}}));

    // Without this the two posts of the first launch would still be counted below.
    server.clearSeen();
    launch();
    EXPECT_TRUE(server.seen().empty());
    EXPECT_EQ(referral->callNames(), (std::vector<std::string>{"init"}));  // only the store was opened
    EXPECT_NE(ReferralExtension::getLog().find("Already transmitted succesfully"), std::string::npos);
}

// The maker counts as reached only on status 200 with a body of exactly "true"; a trailing newline
// already fails. For the partner 200, 201 and 204 all count, whatever the body. Each destination
// is judged alone, so one can be stored while the other is retried.
TEST_F(Referral, OnlyAnExpectedTwoHundredReplyCountsAsSent) {
    // Keeps the case with held replies short, since its launch ends only when both requests time
    // out.
    timeoutMs = 300;
    const struct {
        const char* name;
        ScriptedReply maker;
        ScriptedReply partner;
        std::set<std::string> stored;
    } cases[] = {
        {"both as expected", {200, "true"}, {200, ""}, {"znq", "appebee"}},
        {"maker says false", {200, "false"}, {200, "anything"}, {"appebee"}},
        {"maker's true with a break", {200, "true\n"}, {201, "x"}, {"appebee"}},
        {"server errors", {500, "true"}, {503, "ok"}, {}},
        {"not found", {404, "true"}, {404, ""}, {}},
        {"empty", {200, ""}, {204, ""}, {"appebee"}},
        {"held past the time-out", {200, "true", true}, {200, "ok", true}, {}},
    };
    for (const auto& c : cases) {
        // Each case must start with nothing stored, or a destination marked by the case before
        // would not be posted to again.
        std::filesystem::remove_all(m_dir);
        server.reply(kMakerPath, c.maker);
        server.reply(kPartnerPath, c.partner);
        launch();
        EXPECT_EQ(stored(), c.stored) << c.name;
    }
    server.release();

    // Nothing listening: nothing stored, and the next launch tries again.
    std::filesystem::remove_all(m_dir);
    {
        // Overrides the fixture's addresses for this block only; when it ends, the launch below
        // reaches the test server again.
        wr::ScopedServiceAddresses away(addresses(wr::fakes::refusedBase()));
        launch();
        EXPECT_TRUE(stored().empty());
    }
    server.clearSeen();
    server.reply(kMakerPath, {200, "true"});
    server.reply(kPartnerPath, {200, "ok"});
    launch();
    EXPECT_EQ(server.seen().size(), 2u);
    EXPECT_EQ(stored(), (std::set<std::string>{"znq", "appebee"}));
}

TEST_F(Referral, ThePartnerGetsOnlyItsOwnInstalls) {
    // The partner's post depends on the tag being "appebee". A mismatch is not stored as sent, so
    // the second launch compares the tag again.
    referral->answers["getReferralTag"] = "other";
    launch();
    launch();
    EXPECT_TRUE(server.seenAt(kPartnerPath).empty());
    EXPECT_EQ(server.seenAt(kMakerPath).size(), 1u);  // sent once, then remembered
    EXPECT_EQ(stored(), (std::set<std::string>{"znq"}));
    EXPECT_NE(ReferralExtension::getLog().find("Referral tag mismatch: other vs appebee for appebee"), std::string::npos);

    // The text "null" is no tag at all.
    std::filesystem::remove_all(m_dir);
    server.clearSeen();
    referral->answers["getReferralTag"] = "null";
    launch();
    ASSERT_EQ(server.seenAt(kMakerPath).size(), 1u);
    EXPECT_EQ(server.seenAt(kMakerPath)[0].param("referral_tag"), "");
    EXPECT_TRUE(server.seenAt(kPartnerPath).empty());
}

TEST_F(Referral, AReferralErrorSendsOneTransmittedField) {
    referral->errors["getReferral"] = "native failure";
    launch();
    const auto seen = server.seenAt(kMakerPath);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].param("ref_transmitted"), "false");
    // The data field is empty because the fallback entry carries no raw_referrer to fill it.
    EXPECT_EQ(seen[0].param("referral_data"), "");
    std::size_t refFields = 0;
    // Adds one for each name that begins with "ref_". The fields referral_tag and referral_data do
    // not match, as their fourth character is "e".
    for (const auto& [k, v] : seen[0].params) refFields += k.rfind("ref_", 0) == 0;
    EXPECT_EQ(refFields, 1u);
}

TEST_F(Referral, AnUnreadableStoreCountsAsEmptyAndIsReplaced) {
    // The folder must be made first, because the constructor removed it and opening a file stream
    // does not create folders.
    std::filesystem::create_directories(ReferralTransmitter::storePath().parent_path());
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // launch reads them.
    std::ofstream(ReferralTransmitter::storePath()) << "{not json";
    launch();
    EXPECT_EQ(server.seen().size(), 2u);
    EXPECT_EQ(stored(), (std::set<std::string>{"znq", "appebee"}));
    // The unreadable bytes are kept beside it, not overwritten.
    std::size_t kept = 0;
    for (const auto& entry : std::filesystem::directory_iterator(ReferralTransmitter::storePath().parent_path())) {
        // Skips the newly written store and looks only at names made of the store's file name,
        // ".corrupt-" and a further suffix.
        if (entry.path().filename().string().rfind(ReferralTransmitter::storePath().filename().string() + ".corrupt-", 0) != 0)
            continue;
        ++kept;
        std::ifstream in(entry.path());
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "{not json");
    }
    EXPECT_EQ(kept, 1u);
}

// Stands outside the fixture because that would register the fake extension. With none present,
// run() must open no request and create no store.
TEST(ReferralWithoutExtension, RunDoesNothingAtAll) {
    wr::fakes::ServiceServer server;
    wr::HttpClient client;
    const auto dir = std::filesystem::temp_directory_path() / ("cm_referral_none_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    wr::FileStorage::setStorageDirectory(dir);
    ReferralExtension::resetForTests();
    ReferralExtension::setHttpClient(&client);
    ReferralExtension::run("googleplay");
    EXPECT_EQ(client.openCount(), 0u);
    EXPECT_FALSE(std::filesystem::exists(ReferralTransmitter::storePath()));
    // Done before the local client goes out of scope, since the class was given a pointer to it.
    ReferralExtension::resetForTests();
    wr::FileStorage::setStorageDirectory(std::nullopt);
}

}  // namespace
