/*
 * Tests how the wrapper finds its platform pieces and how a test can replace them: extension
 * contexts created by id, the device log, a role with a default implementation, and font families.
 * Replacements are mostly held by scoped objects, so the platform's own answer comes back when the
 * scope ends. Status events take a slower path than calls: a fake queues them, and listeners hear
 * them only on a later pump. The extension registry, WrapperTools and the font table are reached
 * through static functions, so tests that change them undo their changes before they end.
 */
#include "runtime/Fonts.hpp"
#include "wrapper/fakes/PlatformFakes.hpp"
#include "wrapper/platform/PlatformPump.hpp"
#include "wrapper/platform/WrapperFonts.hpp"
#include "wrapper/services/WrapperTools.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace wr;
using fakes::FakeExtension;
using fakes::RecordingDeviceLog;
using fakes::ScopedFakeExtension;

TEST(ExtensionRegistry, NoExtensionExistsOnThisPlatform) {
    for (const char* id : {"com.quellon.wrappertools", "com.marrowfen.android", "com.marrowfen.ktnotifyservice", "com.znq.paxi",
                           "com.znq.extensions.referral", "com.znq.airconnector", "com.znq.HyprMX", "com.znq.LootsieExtension"})
        EXPECT_EQ(ExtensionRegistry::create(id, "any"), nullptr) << id;
}

TEST(ExtensionRegistry, FakesAnswerThrowAndQueueStatusEventsForTheLoop) {
    ScopedFakeExtension ext("com.example.ext");
    ext->answers["getMouseX"] = 42;
    ext->errors["getLocaleCountry"] = "native failure";
    const auto ctx = ExtensionRegistry::create("com.example.ext", "Tools");
    ASSERT_TRUE(ctx);
    EXPECT_EQ(ext->contextType, "Tools");
    EXPECT_EQ(ctx->call("getMouseX", {}), 42);
    // A method with neither an answer nor an error gives a null value instead of throwing, so a
    // test needs to script only the calls it cares about.
    EXPECT_TRUE(ctx->call("unscripted", {"a", 1}).is_null());
    EXPECT_THROW(ctx->call("getLocaleCountry", {}), ExtensionError);
    // The call that threw is recorded as well: getMouseX, unscripted and getLocaleCountry make
    // three, which puts the unscripted one at index 1.
    ASSERT_EQ(ext->calls.size(), 3u);
    EXPECT_EQ(ext->calls[1].args, (std::vector<ExtValue>{"a", 1}));

    std::vector<std::string> heard;
    const auto first = ctx->addStatusListener([&](const ExtStatusEvent& e) { heard.push_back("1:" + e.code + "/" + e.level); });
    ctx->addStatusListener([&](const ExtStatusEvent& e) {
        heard.push_back("2:" + e.code);
        // Queuing from inside a listener must not extend the pump that is running. The list
        // checked after the first pump therefore has four entries and no "from-listener".
        if (e.code == "a") ext->queueStatus({"from-listener", ""});  // waits for the next turn
        // The push above runs before the throw, so "2:b" is still heard, and the exception must
        // not escape from the pump.
        if (e.code == "b") throw std::runtime_error("listener fault");
    });
    ext->queueStatus({"a", "status"});
    ext->queueStatus({"b", "error"});
    EXPECT_TRUE(heard.empty());  // nothing inside the queueing call
    ExtensionRegistry::pump();
    EXPECT_EQ(heard, (std::vector<std::string>{"1:a/status", "2:a", "1:b/error", "2:b"}));
    // Removing the first listener by its handle leaves the second in place, so the event left over
    // from the last pump is heard once, with the prefix "2:".
    ctx->removeStatusListener(first);
    heard.clear();
    pumpPlatform();  // the loop's turn
    EXPECT_EQ(heard, std::vector<std::string>{"2:from-listener"});
}

TEST(ExtensionRegistry, AFactoryThatThrowsCountsAsNoExtension) {
    ExtensionRegistry::registerFactory("com.example.broken", [](const std::string&) -> std::shared_ptr<ExtensionContext> {
        throw std::runtime_error("unsupported");
    });
    EXPECT_EQ(ExtensionRegistry::create("com.example.broken", "X"), nullptr);
    // The registration has no scoped owner here, so it is removed by hand to keep it out of later
    // tests.
    ExtensionRegistry::unregisterFactory("com.example.broken");
}

TEST(WrapperTools, TheDeviceLogIsThePlatformsWithoutTheExtensionAndTheExtensionsWithIt) {
    ScopedRole<IDeviceLog> log(std::make_shared<RecordingDeviceLog>());
    // The cast relies on the role holding the recorder installed on the line above. The reference
    // stays usable because log lives to the end of the test.
    auto& lines = static_cast<RecordingDeviceLog&>(*log).lines;
    WrapperTools::resetForTests();
    WrapperTools::logDebug("KTGameWrapper", "Fully Initialized.");
    WrapperTools::logError("KTGameWrapper", "bad");
    WrapperTools::launchNabiStore("x");  // nothing, no error
    EXPECT_EQ(lines, (std::vector<std::string>{"KTGameWrapper|Fully Initialized.", "E KTGameWrapper|bad"}));

    ScopedFakeExtension ext(WrapperTools::EXTENSION_ID);
    ext->errors["logDebug"] = "native failure";
    // The reset follows the registration of the fake, so the next log call looks for the extension
    // afresh and finds it.
    WrapperTools::resetForTests();
    lines.clear();
    WrapperTools::logDebug("KTGameWrapper", "line");  // the error is ignored
    // A failing extension does not fall back to the platform log: the call reached the extension,
    // as the count of one shows, and the line is then dropped.
    EXPECT_TRUE(lines.empty());
    ASSERT_EQ(ext->calls.size(), 1u);
    EXPECT_EQ(ext->contextType, "WrapperTools");
    EXPECT_EQ(ext->calls[0].args, (std::vector<ExtValue>{"KTGameWrapper", "line"}));
    WrapperTools::resetForTests();
}

struct Probe {
    virtual ~Probe() = default;
    virtual std::string name() = 0;
    static std::shared_ptr<Probe> platformDefault();
};
struct PlatformProbe final : Probe {
    std::string name() override { return "platform"; }
};
struct FakeProbe final : Probe {
    std::string name() override { return "fake"; }
};
// Defined outside the class because PlatformProbe derives from Probe and is complete only at this
// point. The role answers with this object while nothing is installed.
std::shared_ptr<Probe> Probe::platformDefault() { return std::make_shared<PlatformProbe>(); }

TEST(Role, AnInstalledImplementationAnswersUntilItsScopeEnds) {
    EXPECT_EQ(Role<Probe>::get().name(), "platform");
    {
        ScopedRole<Probe> fake(std::make_shared<FakeProbe>());
        EXPECT_EQ(Role<Probe>::get().name(), "fake");
    }
    EXPECT_EQ(Role<Probe>::get().name(), "platform");
}

TEST(WrapperFonts, TheTwoFamiliesMapToTheirStandIns) {
    const std::string bookman = "/usr/share/fonts/opentype/urw-base35/URWBookman-Demi.otf";
    const std::string sans = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
    const std::string sansBold = "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf";
    if (!std::filesystem::exists(bookman) || !std::filesystem::exists(sans)) GTEST_SKIP() << "font packages missing";
    registerWrapperFonts();
    EXPECT_EQ(rt::Fonts::path(FONT_COOPER_BLACK), bookman);
    EXPECT_EQ(rt::Fonts::path(FONT_ARIAL), sans);
    EXPECT_EQ(rt::Fonts::path(FONT_ARIAL, true), sansBold);
    EXPECT_TRUE(rt::Fonts::hasBoldFace(FONT_ARIAL));
    // Cooper Black is registered with a single face, whereas Arial has a separate bold file.
    EXPECT_FALSE(rt::Fonts::hasBoldFace(FONT_COOPER_BLACK));
    EXPECT_NE(rt::Fonts::get(rt::Fonts::path(FONT_ARIAL), 16), nullptr);
    // A registration whose file is missing leaves the runtime's own choice.
    rt::Fonts::registerFamily("Arial", "/nonexistent/font.ttf");
    EXPECT_EQ(rt::Fonts::path(FONT_ARIAL), rt::Fonts::fallbackPath());
    // The font table outlives the test, so both families are taken out again, and the cache is
    // cleared of the face loaded at size 16.
    rt::Fonts::unregisterFamily("Arial");
    rt::Fonts::unregisterFamily("Cooper Black");
    rt::Fonts::clearCache();
}

}  // namespace
