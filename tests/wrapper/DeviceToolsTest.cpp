#include "runtime/Log.hpp"
#include "wrapper/services/KTNotifyExtension.hpp"
#include "wrapper/services/WrapperTools.hpp"
#include "wrapper/shell/FileStorage.hpp"

#include "fakes/PlatformFakes.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using wr::WrapperTools;
using wr::fakes::ScopedFakeExtension;
using Strings = std::vector<std::string>;

class DeviceTools : public ::testing::Test {
protected:
    void SetUp() override { WrapperTools::resetForTests(); }
    void TearDown() override {
        WrapperTools::resetForTests();
        WrapperTools::setHardwareAddressSource({});
    }
};

// Rows under 10 characters are skipped; a row without a tab has no label, an
// empty label is listed among the ids only; further pieces are ignored.
constexpr const char* kInstalled =
    "a\tb\n"
    "com.example.moths\tCopper Moths\textra\n"
    "com.nolabel.app\n"
    "com.empty.label\t\n"
    "\n"
    "short\tx\n"
    "org.last.one\tLast";

TEST_F(DeviceTools, InstalledAppsFromTheExtensionText) {
    ScopedFakeExtension tools(WrapperTools::EXTENSION_ID);
    tools->answers["getInstalledPackages"] = kInstalled;
    EXPECT_EQ(WrapperTools::getInstalledPackageIDs(),
              (Strings{"com.example.moths", "com.nolabel.app", "com.empty.label", "org.last.one"}));
    EXPECT_EQ(WrapperTools::getInstalledPackageLabels(), (Strings{"Copper Moths", "Last"}));
    const auto packages = WrapperTools::getInstalledPackages();
    ASSERT_TRUE(packages);
    ASSERT_EQ(packages->size(), 4u);
    EXPECT_EQ((*packages)[1].label, std::nullopt);
    EXPECT_EQ((*packages)[2].label, "");
    EXPECT_EQ(tools->contextType, "WrapperTools");
}

TEST_F(DeviceTools, InstalledAppsErrorsReachTheCaller) {
    {
        // No extension on this platform: no list at all.
        EXPECT_EQ(WrapperTools::getInstalledPackageIDs(), std::nullopt);
        EXPECT_EQ(WrapperTools::getInstalledPackageLabels(), std::nullopt);
    }
    WrapperTools::resetForTests();
    ScopedFakeExtension tools(WrapperTools::EXTENSION_ID);
    tools->errors["getInstalledPackages"] = "native side failed";
    EXPECT_THROW(WrapperTools::getInstalledPackageIDs(), wr::ExtensionError);
    EXPECT_THROW(WrapperTools::getInstalledPackageLabels(), wr::ExtensionError);
    EXPECT_THROW(WrapperTools::getInstalledPackages(), wr::ExtensionError);
    tools->errors.clear();
    tools->answers["getInstalledPackages"] = 42;  // not a text
    EXPECT_THROW(WrapperTools::getInstalledPackageIDs(), wr::ExtensionError);
    // The guarded calls swallow the same failures.
    tools->errors["getMouseX"] = "boom";
    EXPECT_EQ(WrapperTools::getMouseX(), -1);
    tools->answers["getMouseY"] = 12.5;
    EXPECT_EQ(WrapperTools::getMouseY(), 12.5);
}

TEST_F(DeviceTools, CallFormsOfTheGuardedOperations) {
    ScopedFakeExtension tools(WrapperTools::EXTENSION_ID);
    WrapperTools::chartBoostShowInterstitial();
    WrapperTools::chartBoostShowInterstitial("level");
    tools->errors["chartBoostShowInterstitial"] = "no ad";
    WrapperTools::chartBoostShowInterstitial();
    WrapperTools::submitGameCircleScore("board", 7, "u");
    ASSERT_EQ(tools->calls.size(), 8u);
    EXPECT_EQ(tools->callNames(),
              (Strings{"logDebug", "chartBoostShowInterstitial", "logDebug", "chartBoostShowInterstitial", "logDebug",
                       "chartBoostShowInterstitial", "logDebug", "submitGameCircleScore"}));
    EXPECT_TRUE(tools->calls[1].args.empty());
    EXPECT_EQ(tools->calls[3].args, (std::vector<wr::ExtValue>{"level"}));
    EXPECT_EQ(tools->calls[6].args, (std::vector<wr::ExtValue>{"WrapperTools", "chartBoostShowInterstitial Error"}));
    EXPECT_EQ(tools->calls[7].args, (std::vector<wr::ExtValue>{"board", 7, "u"}));

    // Status events of the ads SDK reach the device log on a loop turn.
    tools->calls.clear();
    WrapperTools::initChartBoost("app", "sig");
    tools->queueStatus({"didCacheInterstitial", "status"});
    EXPECT_EQ(tools->callNames(), Strings{"initChartBoost"});
    tools->deliverStatusEvents();
    ASSERT_EQ(tools->calls.size(), 2u);
    EXPECT_EQ(tools->calls[1].args, (std::vector<wr::ExtValue>{"EVENT", "didCacheInterstitial"}));
}

TEST(DeviceHash, CrcAndAdlerAsZlibComputesThem) {
    EXPECT_EQ(wr::deviceHash("hello"), "3610A686-062C0215");
    EXPECT_EQ(wr::deviceHash(""), "00000000-00000001");
    wr::CRC32 crc;
    crc.writeString("hel");
    crc.writeString("lo");
    EXPECT_EQ(crc.getValue(), 0x3610A686u);
    crc.reset();
    EXPECT_EQ(crc.getValue(), 0u);
    const std::vector<std::uint8_t> bytes = {'h', 'e', 'l', 'l', 'o'};
    EXPECT_EQ(wr::Adler::checkSum(bytes), 0x062C0215u);
    EXPECT_EQ(wr::Adler::checkSum(bytes, 2), 0x028E0148u);      // "llo": 0 means to the end
    EXPECT_EQ(wr::Adler::checkSum(bytes, 2, 99), 0x028E0148u);  // clipped
    EXPECT_EQ(wr::Adler::checkSum(bytes, 1, 2), 0x013800D2u);   // "el"
    EXPECT_EQ(wr::Adler::checkSum(bytes, 9), 1u);
}

class UniqueId : public DeviceTools {
protected:
    void SetUp() override {
        DeviceTools::SetUp();
        std::random_device rd;
        m_dir = fs::temp_directory_path() / ("cm_uniqid_" + std::to_string(rd()));
        fs::create_directories(m_dir);
        wr::FileStorage::setStorageDirectory(m_dir);
    }
    void TearDown() override {
        wr::FileStorage::setStorageDirectory(std::nullopt);
        fs::remove_all(m_dir);
        DeviceTools::TearDown();
    }
    std::string stored() const {
        std::ifstream in(m_dir / ".uniqid", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    fs::path m_dir;
};

TEST_F(UniqueId, MadeOnceKeptAcrossLaunches) {
    const std::string id = WrapperTools::getUniqueID();
    EXPECT_GE(id.size(), 128u);
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9-]+"))) << id;
    EXPECT_EQ(stored(), id);
    EXPECT_EQ(WrapperTools::getUniqueID(), id);
    EXPECT_EQ(WrapperTools::getDeviceID(), wr::deviceHash(id));  // no extension

    // Two characters are no id: a new one replaces them.
    std::ofstream(m_dir / ".uniqid", std::ios::binary) << "ab";
    const std::string fresh = WrapperTools::getUniqueID();
    EXPECT_NE(fresh, "ab");
    EXPECT_EQ(stored(), fresh);
}

TEST_F(UniqueId, ReadingRemovesTheTemporaryFilesOfAKilledWrite) {
    const std::string id(130, '7');
    std::ofstream(m_dir / ".uniqid", std::ios::binary) << id;
    for (const char* name : {".uniqid.tmp-12-3-456", ".uniqid.tmp", "other.tmp-1", ".uniqid.tmpl"})
        std::ofstream(m_dir / name, std::ios::binary) << "half";
    fs::create_directory(m_dir / ".uniqid.tmp-dir");
    EXPECT_EQ(WrapperTools::getUniqueID(), id);
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(m_dir)) left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{".uniqid", ".uniqid.tmp-dir", ".uniqid.tmpl", "other.tmp-1"}));
}

TEST_F(UniqueId, NetworkAddressAndExtensionComeFirst) {
    WrapperTools::setHardwareAddressSource([] { return std::optional<std::string>("00:11:22:33:44:55"); });
    EXPECT_EQ(WrapperTools::getUniqueID(), "00:11:22:33:44:55");
    EXPECT_FALSE(fs::exists(m_dir / ".uniqid"));

    ScopedFakeExtension tools(WrapperTools::EXTENSION_ID);
    tools->answers["getAndroidID"] = "android-1";
    EXPECT_EQ(WrapperTools::getDeviceID(), wr::deviceHash("android-1"));
    tools->errors["getAndroidID"] = "gone";
    EXPECT_EQ(WrapperTools::getDeviceID(), wr::deviceHash("00:11:22:33:44:55"));
}

class PollService : public ::testing::Test {
protected:
    void SetUp() override { wr::KTNotifyExtension::resetForTests(); }
    void TearDown() override { wr::KTNotifyExtension::resetForTests(); }
};

TEST_F(PollService, ChannelRuleBeforeTheExtension) {
    ScopedFakeExtension notify(wr::KTNotifyExtension::EXTENSION_ID);
    wr::KTNotifyExtension ext;
    EXPECT_EQ(notify->callNames(), Strings{"initExtension"});
    EXPECT_EQ(notify->contextType, "KTNotifyExtension");
    struct Case {
        std::string channel;
        bool accepted;
    };
    for (const Case& c : std::vector<Case>{{"news_01", true}, {"", true}, {"a-b", false}, {"a b", false},
                                           {"a.b", false}, {"caf\xc3\xa9", false}}) {
        SCOPED_TRACE(c.channel);
        notify->calls.clear();
        if (c.accepted) {
            ext.checkPollService(c.channel, "googleplay");
            ASSERT_EQ(notify->calls.size(), 1u);
            EXPECT_EQ(notify->calls[0].name, "checkPollService");
            EXPECT_EQ(notify->calls[0].args, (std::vector<wr::ExtValue>{c.channel, "googleplay"}));
        } else {
            try {
                ext.checkPollService(c.channel, "googleplay");
                ADD_FAILURE() << "accepted";
            } catch (const std::invalid_argument& e) {
                EXPECT_STREQ(e.what(), "Channel must be alphanumeric, no spaces, periods, symbols, etc.");
            }
            EXPECT_TRUE(notify->calls.empty());
        }
    }
    // The native side's own failure reaches the caller too.
    notify->errors["checkPollService"] = "service refused";
    EXPECT_THROW(ext.checkPollService("news", "amazon"), wr::ExtensionError);
}

TEST_F(PollService, WithoutTheExtensionTheCallFailsAndTheNextConstructionTriesAgain) {
    Strings log;
    rt::ScopedLogSink sink([&](const std::string& l) { log.push_back(l); });
    wr::KTNotifyExtension missing;
    EXPECT_EQ(log, (Strings{"Creating extension context.", "Failed to create extension context."}));
    EXPECT_THROW(missing.checkPollService("news", "googleplay"), std::exception);
    EXPECT_THROW(missing.checkPollService("bad channel", "googleplay"), std::invalid_argument);

    ScopedFakeExtension notify(wr::KTNotifyExtension::EXTENSION_ID);
    wr::KTNotifyExtension found;
    found.checkPollService("news", "googleplay");
    EXPECT_EQ(notify->callNames(), (Strings{"initExtension", "checkPollService"}));
    wr::KTNotifyExtension again;  // one context per process
    EXPECT_EQ(notify->callNames().size(), 2u);
}

}  // namespace
