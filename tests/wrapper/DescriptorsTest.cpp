// The descriptors shipped in the install folder: their shape, and the whole
// start-up run with each.
#include "runtime/Clock.hpp"
#include "runtime/Stage.hpp"
#include "wrapper/shell/ALSettings.hpp"
#include "wrapper/shell/AppContext.hpp"
#include "wrapper/shell/KTGameWrapper.hpp"
#include "wrapper/shell/StartupServices.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <string>

namespace {

const std::string kWrapperDir = std::string(CM_CONTENT_DIR) + "/wrapper/";

// A file that can't be opened gives an empty string rather than an error, so a wrong path shows up
// only in what the caller then does with the text.
std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Keys whose values are a vendor's ids and secrets.
const char* const kVendorKeys[] = {"adm", "adc", "ana", "apn", "aps", "cbi", "cbs", "eml", "flr", "fus", "gho",
                                   "goo", "hyp", "loo", "lts", "mbr", "sem", "ssa", "vun", "xpl", "zap"};

// Settings and game variables are static, so what one descriptor loads would still be there for
// the next; clearing both after each run lets the two parameters be tested in either order.
class ShippedDescriptor : public ::testing::TestWithParam<const char*> {
protected:
    void TearDown() override {
        wr::ALSettings::reset();
        wr::GameConfig::vars().clear();
    }
};

TEST_P(ShippedDescriptor, HoldsPlaceholdersForEveryVendorKey) {
    wr::ALSettings::loadXML(read(kWrapperDir + GetParam()));
    EXPECT_EQ(wr::ALSettings::applicationId(), "com.coppermoths.hiddenobjects");
    ASSERT_TRUE(wr::ALSettings::getSetting("var"));
    for (const char* key : kVendorKeys) {
        // The assertion below stops the test on a missing key, because the value is dereferenced
        // right after it.
        const auto value = wr::ALSettings::getSetting(key);
        ASSERT_TRUE(value) << key;
        std::string lower = *value;
        // The lambda takes unsigned char because std::tolower is undefined for negative values,
        // which a plain char can hold for bytes above 127.
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        const bool placeholder = lower.find("placeholder") != std::string::npos || lower == "ua-00000000-0";
        EXPECT_TRUE(placeholder) << key << " = " << *value;
    }
}

TEST_P(ShippedDescriptor, RunsTheWholeStartup) {
    rt::Stage stage(480, 800);
    rt::Clock clock;
    auto services = std::make_shared<wr::RecordingStartupServices>();
    wr::WrapperEnvironment env;
    env.descriptorPath = kWrapperDir + GetParam();
    env.installDir = CM_CONTENT_DIR;
    env.clock = &clock;
    env.services = services;
    env.trace = [](const std::string&) {};
    // The environment is moved into the wrapper, but the test keeps its own shared pointer to the
    // recorder and so can still read the calls. The stage owns the wrapper; root only points at
    // it.
    auto* root = stage.add(std::make_unique<wr::KTGameWrapper>(std::move(env)));
    clock.advance(1000);
    EXPECT_TRUE(root->delayedStartupDone());
    EXPECT_EQ(services->calls().back(), "startAppController()");
    EXPECT_EQ(wr::GameConfig::get("showQuitButtons"), "true");
    EXPECT_EQ(wr::GameConfig::get("channelName"), "Copper Moths News");
    const auto& calls = services->calls();
    const auto has = [&](const std::string& c) { return std::find(calls.begin(), calls.end(), c) != calls.end(); };
    if (std::string(GetParam()) == "application-dev.xml") {
        EXPECT_TRUE(wr::KTGameWrapper::ctx->testing);
        EXPECT_TRUE(root->debugConsoleVisible());
        EXPECT_TRUE(has("sizeFirstWindow(1024,600)"));
        EXPECT_TRUE(has("createAdNetworkAdapter(trv)"));
        EXPECT_TRUE(has("registerOverlay(quickLaunch,top,right)"));
    } else {
        EXPECT_EQ(wr::KTGameWrapper::ctx->getPlatformName(), "googleplay");
        EXPECT_FALSE(root->debugConsoleVisible());
        EXPECT_TRUE(has("prefetchDeviceSharedObject(,,googleplay)"));
        EXPECT_TRUE(has("checkPollService(news,googleplay)"));
        EXPECT_TRUE(has("registerOverlay(notifyDynamic)"));
    }
    // The stage is declared before the clock and so is destroyed after it. Emptying it here ends
    // the wrapper while the clock it was given still exists.
    stage.removeChildren();
}

INSTANTIATE_TEST_SUITE_P(Wrapper, ShippedDescriptor, ::testing::Values("application.xml", "application-dev.xml"),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so the file names, with their dots and hyphen, can't be used
                             // directly.
                             return std::string(info.param) == "application.xml" ? std::string("Player")
                                                                                 : std::string("Developer");
                         });

}  // namespace
