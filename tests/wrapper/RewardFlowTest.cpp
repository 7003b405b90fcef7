// The rewarded-video road through the game host: a hosted module asks for
// a video, the player goes through the opt-in screen and the module gets
// "rewardVideoComplete"; with nothing available it gets "rewardVideoFail"
// at once.

#include "HostFixture.hpp"
#include "fakes/RewardFakes.hpp"

#include "wrapper/ads/RewardAdManager.hpp"
#include "wrapper/shell/Commands.hpp"
#include "wrapper/shell/ScreenDocument.hpp"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstring>

#ifdef CM_TEST_MODULE_DIR

namespace {

using dararevir::List;
using dararevir::Value;

// Runs rewarded-video requests from a hosted test module through the real reward manager and reads
// the answers back from the module's own event list. The fixture installs the manager, gives it a
// scripted adapter and loads the module; the tests then call the module's script, click through
// the overlays and advance frames. The script object is found through the module's entry symbol,
// so the module must already be loaded. A successful lookup leaves the caller with a library
// handle to close.
dararevir::ClassHandle* bridgeScript(const std::string& path, void*& handle) {
    // RTLD_NOLOAD only finds a library that is already in the process, so this cannot load a
    // second, unconnected module. Each successful dlopen adds a reference.
    handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle) return nullptr;
    void* symbol = dlsym(handle, CM_MODULE_ENTRY_SYMBOL);
    CmModuleEntryFunction fn = nullptr;
    // Copying the bytes avoids a direct cast from an object pointer to a function pointer, which
    // C++ supports only conditionally.
    std::memcpy(&fn, &symbol, sizeof symbol);
    return fn ? fn()->findClass("cm.test.BridgeScript") : nullptr;
}

class RewardFlow : public host_test::HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        env.modules = std::make_shared<wr::ModuleFolder>(CM_TEST_MODULE_DIR);
        wr::RewardAdManagerEnv r;
        r.clock = &app->timers();
        r.stage = &app->stage();
        r.screenDir = CM_CONTENT_DIR "/wrapper";
        r.orientation = "portrait";
        r.notifyGame = [this](const std::string& m) { host().notifyGame(m); };
        r.setGameInput = [this](bool on) { input.push_back(on); };
        r.requestOrder = false;
        auto own = std::make_shared<wr::RewardAdManager>(std::move(r));
        // The raw pointer stays usable only while the wrapper's static member or another owner
        // keeps the manager alive.
        manager = own.get();
        wr::KTGameWrapper::rewardAdManager = own;
        adapter = std::make_unique<wr::fakes::ScriptedRewardAdapter>(*manager, "testRewardVideoAd", true);
        makeController();
        host().loadGame("cm_bridge_test");
        frames(1);
        // The module's record outlives a test when its library stays loaded.
        m_baseline = rewardEvents().size();
    }
    void TearDown() override {
        if (m_handle) dlclose(m_handle);
        HostFixture::TearDown();
        adapter.reset();
    }
    // Without the module this returns the text "no module", so a test comparing the result fails
    // with a readable value.
    Value run(List args) {
        auto* script = bridgeScript(path(), m_handle);
        return script ? script->call("run", args) : Value("no module");
    }
    // Keeps the events that begin with "rewardVideo" and cuts each at its first colon, so
    // "rewardVideoFail:x" becomes "rewardVideoFail"; one without a colon is kept whole.
    std::vector<std::string> rewardEvents() {
        std::vector<std::string> out;
        void* h = nullptr;
        if (auto* script = bridgeScript(path(), h)) {
            const Value events = script->get("events");
            for (const Value& e : events.asList())
                if (e.asText().rfind("rewardVideo", 0) == 0) out.push_back(e.asText().substr(0, e.asText().find(':')));
        }
        // The values read from the module went out of scope with the block above, before this
        // reference is dropped.
        if (h) dlclose(h);
        // Removes what was recorded before this test: with a baseline of 2 and 3 events, only the
        // third remains. The minimum keeps the erase in range if the record has become shorter
        // than the baseline.
        out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(std::min(m_baseline, out.size())));
        return out;
    }
    std::string path() const { return wr::ModuleFolder(CM_TEST_MODULE_DIR).pathFor("cm_bridge_test").string(); }
    // A failed assertion here returns from this helper only; the calling test carries on.
    void click(const char* part) {
        auto* p = manager->optInOverlay()->findPart(part);
        ASSERT_NE(p, nullptr);
        wr::dispatchClick(*p);
    }

    wr::RewardAdManager* manager = nullptr;
    std::unique_ptr<wr::fakes::ScriptedRewardAdapter> adapter;
    std::vector<bool> input;

private:
    void* m_handle = nullptr;
    std::size_t m_baseline = 0;
};

TEST_F(RewardFlow, OptInThenVideoThenRewardVideoComplete) {
    ASSERT_TRUE(host().apiProxy());
    EXPECT_EQ(run({"isRewardedVideoAvailable", "achievement"}), Value(true));
    // The scripted video succeeds as soon as it is shown, so the claim click leads straight to the
    // outcome.
    adapter->onShow = [this] { manager->videoSuccess(); };
    EXPECT_EQ(run({"requestRewardedVideo"}), Value());
    ASSERT_TRUE(manager->onStage(manager->optInOverlay()));
    EXPECT_TRUE(rewardEvents().empty()) << "nothing until the player answers";
    click("sureButton");
    click("btn_claimReward");
    frames(2);
    EXPECT_EQ(rewardEvents(), (std::vector<std::string>{"rewardVideoComplete"}));
    EXPECT_TRUE(manager->onStage(manager->rewardSuccessOverlay()));
    // A single frame carrying the whole display time is enough to close the result screen.
    frames(1, wr::RewardAdManager::kResultScreenMs);
    EXPECT_FALSE(manager->onStage(manager->rewardSuccessOverlay()));
    // Blocked for the opt-in and the result; the timer closes and restores.
    EXPECT_EQ(input, (std::vector<bool>{false, false, true, true}));
}

TEST_F(RewardFlow, NothingAvailableFailsAtOnce) {
    adapter->ready = false;
    EXPECT_EQ(run({"isRewardedVideoAvailable", "achievement"}), Value(false));
    run({"requestRewardedVideo"});
    frames(1);
    EXPECT_EQ(rewardEvents(), (std::vector<std::string>{"rewardVideoFail"}));
    // The overlay is looked up only when the stage has children; an empty stage also gives the
    // expected false.
    EXPECT_EQ(app->stage().numChildren() > 0 && manager->onStage(manager->optInOverlay()), false);
}

}  // namespace

#endif
