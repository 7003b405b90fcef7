// Real loading: the scripted test modules, loaded with SDL_LoadObject, found
// by name, bound, talked to, quit and unloaded.

#include "ModuleHost.hpp"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bridge_test {
namespace {

using dararevir::ClassHandle;
namespace member = dararevir::member;

// Both paths are supplied by the build as macros.
const std::string kBridgeModule = CM_BRIDGE_TEST_MODULE;
const std::string kPlainModule = CM_PLAIN_TEST_MODULE;

// True while the dynamic loader still has the file mapped.
bool stillMapped(const std::string& path) {
    // RTLD_NOLOAD never maps the file; it yields a handle only if the file is already resident.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle) return false;
    // A successful dlopen adds a reference. Without this call the check itself would keep the
    // module mapped.
    dlclose(handle);
    return true;
}

// Gives each test a reset bridge in the test program and a captured runtime log. The helpers reach
// the module only through its class handles, so they need a host whose module is loaded.
class ModuleLoading : public ::testing::Test {
protected:
    void SetUp() override { DARareVIR::resetForTesting(); }

    static ClassHandle& script(ModuleHost& host) {
        ClassHandle* cls = host.findClass("cm.test.BridgeScript");
        // Thrown instead of dereferencing null, so a wrong module fails the test with a readable
        // message.
        if (!cls) throw std::logic_error("test module without its script class");
        return *cls;
    }
    static std::vector<std::string> events(ModuleHost& host) {
        // The record lives in the module, not in its root: it can still be read after destroyRoot,
        // but not after the unload.
        std::vector<std::string> out;
        const Value recorded = script(host).get("events");  // keep it alive through the loop
        for (const Value& v : recorded.asList()) out.push_back(v.asText());
        return out;
    }
    // The first argument names the operation, the rest are its parameters. Errors raised in the
    // operation come back as text starting with "error:".
    static Value run(ModuleHost& host, List args) { return script(host).call("run", args); }
    static std::vector<std::string> commandNames(const ModuleHost& host) {
        std::vector<std::string> out;
        for (const auto& c : host.commands) out.push_back(c.command);
        return out;
    }
    bool logged(const std::string& text) const {
        for (const auto& l : logLines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

    // Declared before the sink, so it exists before the first line arrives and is destroyed after
    // the sink.
    std::vector<std::string> logLines;
    rt::ScopedLogSink sink{[this](const std::string& line) { logLines.push_back(line); }};
};

// Walks one module through its whole life in the usual order: open, create the root, bind,
// exchange calls both ways, shut down.
TEST_F(ModuleLoading, LoadsBindsAndTalksAcrossTheBoundary) {
    ModuleHost host;
    ASSERT_TRUE(host.open(kBridgeModule));
    EXPECT_TRUE(stillMapped(kBridgeModule));
    EXPECT_EQ(std::string(host.entry()->name), "bridge_test");
    EXPECT_EQ(host.entry()->authoredWidth, 768);
    EXPECT_EQ(host.entry()->authoredHeight, 1024);
    EXPECT_EQ(host.entry()->frameRate, 30.0);
    EXPECT_EQ(host.findClass("com.marrowfen.dararevir.Nothing"), nullptr);

    ASSERT_TRUE(host.createRoot());
    // The loader's class name contains "ktgamewrapper" after its first character, which is how the
    // root recognises a host.
    EXPECT_EQ(events(host), std::vector<std::string>{"hosted"});
    ASSERT_EQ(host.bind(), ModuleHost::Binding::Bound);

    // The game started inside __containerReady, saw the host's fields, and
    // its start-up ran before the host heard ktGameReady.
    EXPECT_EQ(events(host), (std::vector<std::string>{"hosted", "ktwContainerReady",
                                                      "start:googleplay:Guest:quit:more:noboard:video=true",
                                                      "ktwSetPlatform:googleplay"}));
    // The log command comes first because the module's start routine runs while the ready event is
    // being dispatched.
    EXPECT_EQ(commandNames(host), (std::vector<std::string>{"ktLog", "ktGameReady"}));
    EXPECT_EQ(host.commands[1].gameId, "air.test.module");
    // The start routine reads its configuration variable before it reports the game state, hence
    // this order.
    ASSERT_EQ(host.hostObject->calls.size(), 2u);
    EXPECT_EQ(host.hostObject->calls[0].method, "getConfigVariable");
    EXPECT_EQ(host.hostObject->calls[1].method, "reportGameState");
    EXPECT_EQ(host.hostObject->calls[1].args, (List{Value("main_menu")}));
    EXPECT_EQ(host.bridge()->get(member::GAME_HANDLES_BACK_BUTTON), Value(true));
    // Binding the module leaves the bridge compiled into the test program without an instance.
    EXPECT_THROW(DARareVIR::getInstance(), dararevir::BridgeError) << "the module's bridge is its own copy";

    host.notifyGame("ktwGamePausing");
    host.notifyGame("interstitialDismissed");
    // The second message has no matching event, so the pause is still the last entry.
    EXPECT_EQ(events(host).back(), "ktwGamePausing:googleplay");

    host.commands.clear();
    run(host, {Value("showAd"), Value(150), Value(200)});
    ASSERT_EQ(host.commands.size(), 1u);
    EXPECT_EQ(host.commands[0].command, "ktShowAd");
    EXPECT_EQ(host.commands[0].args, (List{Value(150), Value(200)}));

    // A host method that throws: the module gets false, the host one report.
    host.commands.clear();
    EXPECT_EQ(run(host, {Value("isRewardedVideoAvailable"), Value("help")}), Value(false));
    ASSERT_EQ(host.commands.size(), 1u);
    // The report carries "failed" where other commands carry the game id. Its text below joins the
    // method name with the message and the number 2007 thrown by the host object.
    EXPECT_EQ(host.commands[0].gameId, "failed");
    EXPECT_EQ(host.commands[0].args,
              (List{Value("failed api call of:isRewardedVideoAvailable message:no video provider error id:2007")}));

    // The bridge's own errors reach the module's code.
    EXPECT_EQ(run(host, {Value("createAgain")}), Value("error:DARareVIR Already Initialized."));
    // rfind with position 0 can match only at the start, so a result of 0 means the text has this
    // prefix.
    EXPECT_EQ(run(host, {Value("isRewardedVideoAvailable"), Value("bonus")}).asText().rfind("error:Vide type:bonus", 0),
              0u);

    host.shutdown();
    EXPECT_FALSE(stillMapped(kBridgeModule)) << "the module really unloads";
    EXPECT_TRUE(logged("on container message:ktwGameQuitting/1"));
}

// Reverses the usual order: the host binds while no root, and so no bridge instance, exists yet.
TEST_F(ModuleLoading, HostReadyBeforeTheGameCreatedItsBridge) {
    ModuleHost host;
    ASSERT_TRUE(host.open(kBridgeModule));
    ASSERT_EQ(host.bind(), ModuleHost::Binding::Bound);
    ASSERT_FALSE(host.hostLog.empty());
    // Being the last line, it also shows that neither the ready call nor the platform message
    // failed after it.
    EXPECT_EQ(host.hostLog.back(),
              "This game is not using API v.2 or newer.  Configuration variables are not supported.");
    EXPECT_TRUE(host.commands.empty());

    ASSERT_TRUE(host.createRoot());  // the handshake completes inside the game's gameReady
    // The player name written during bind is kept, while the platform reads as a placeholder. The
    // platform message sent by bind came too early and was not queued, so no such event follows.
    EXPECT_EQ(events(host), (std::vector<std::string>{
                                "hosted", "ktwContainerReady",
                                "start:willBeSetAfterAPIReadyEvent:Guest:noquit:nomore:noboard:video=true"}));
    // The ready callback given before the bridge existed is used all the same.
    EXPECT_EQ(commandNames(host), (std::vector<std::string>{"ktLog", "ktGameReady"}));
}

TEST_F(ModuleLoading, QuitFromInsideTheGamesOwnListener) {
    ModuleHost host;
    ASSERT_TRUE(host.open(kBridgeModule));
    ASSERT_TRUE(host.createRoot());
    ASSERT_EQ(host.bind(), ModuleHost::Binding::Bound);

    host.notifyGame("ktUserPressedBackButton");
    // The host disposed the bridge inside the game's listener and left the
    // module loaded until that listener had returned.
    const auto seen = events(host);
    // The comparison below steps back three entries from the end, which needs at least three.
    ASSERT_GE(seen.size(), 3u);
    ASSERT_FALSE(host.commands.empty());
    // The quitting event sits between the two lines of the back-button listener, so the host's
    // whole reaction ran inside requestQuit.
    EXPECT_EQ(std::vector<std::string>(seen.end() - 3, seen.end()),
              (std::vector<std::string>{"ktUserPressedBackButton", "ktwGameQuitting:googleplay", "quit requested"}));
    EXPECT_EQ(host.commands.back().command, "ktRequestQuitGame");
    EXPECT_EQ(host.bridge(), nullptr);
    host.notifyGame("ktwGameResumed");  // nothing: the game is no longer bound
    EXPECT_TRUE(host.loaded());

    // Called from outside the module, where no frame of its code is left on the stack.
    host.runDeferred();
    EXPECT_FALSE(host.loaded());
    EXPECT_FALSE(stillMapped(kBridgeModule));
}

// The first host goes out of scope at the end of the block, and its destructor unloads the module.
TEST_F(ModuleLoading, EachLoadStartsWithFreshClassLevelState) {
    {
        ModuleHost first;
        ASSERT_TRUE(first.open(kBridgeModule));
        ASSERT_TRUE(first.createRoot());
        ASSERT_EQ(first.bind(), ModuleHost::Binding::Bound);
        EXPECT_EQ(first.bridge()->get(member::PLAYER_NAME), Value("Guest"));
    }
    // Must hold before the second load: a file still mapped would be reused together with its old
    // static data.
    ASSERT_FALSE(stillMapped(kBridgeModule));

    ModuleHost second;
    // Set before bind, which copies it into the bridge.
    second.platform = "amazon";
    ASSERT_TRUE(second.open(kBridgeModule));
    ClassHandle* bridge = second.findClass(dararevir::BRIDGE_CLASS_NAME);
    ASSERT_NE(bridge, nullptr);
    // The first load had set "Guest"; the default is back because the statics were created anew.
    EXPECT_EQ(bridge->get(member::PLAYER_NAME), Value("NotSet"));
    EXPECT_EQ(bridge->get(member::GAME_HANDLES_BACK_BUTTON), Value(false));
    ASSERT_TRUE(second.createRoot());
    EXPECT_EQ(events(second), std::vector<std::string>{"hosted"});
    ASSERT_EQ(second.bind(), ModuleHost::Binding::Bound);
    EXPECT_EQ(commandNames(second), (std::vector<std::string>{"ktLog", "ktGameReady"}));
    EXPECT_EQ(events(second).back(), "ktwSetPlatform:amazon");
}

// The reply function is tied to the module's root through a life token, so it has to go dead with
// the root even though the host still holds it.
TEST_F(ModuleLoading, FunctionsHandedToTheHostStopWithTheirOwner) {
    ModuleHost host;
    ASSERT_TRUE(host.open(kBridgeModule));
    ASSERT_TRUE(host.createRoot());
    ASSERT_EQ(host.bind(), ModuleHost::Binding::Bound);
    run(host, {Value("logStatWithReply"), Value(8)});
    ASSERT_FALSE(host.hostObject->calls.empty());
    {
        // References into the recorded calls stay inside this block, because shutdown clears that
        // list.
        const Call& call = host.hostObject->calls.back();
        ASSERT_EQ(call.method, "gamedataLogStat");
        // The reply is the third argument, after the number and an empty text.
        ASSERT_EQ(call.args.size(), 4u);
        EXPECT_EQ(call.args[0], Value(8));
        const Value& reply = call.args[2];
        EXPECT_EQ(reply.call({Value("ok")}), Value(true));
        EXPECT_EQ(events(host).back(), "stat reply:ok");

        host.destroyRoot();
        EXPECT_FALSE(reply.isCallable());
        // A call on a dead function returns a null value and does not run the body, so "late" is
        // not recorded.
        EXPECT_EQ(reply.call({Value("late")}), Value());
        EXPECT_EQ(events(host).back(), "stat reply:ok");
    }
    host.shutdown();  // drops the function before the module goes
    EXPECT_FALSE(stillMapped(kBridgeModule));
}

TEST_F(ModuleLoading, ModuleWithoutTheBridgeClassRunsUnbound) {
    ModuleHost host;
    ASSERT_TRUE(host.open(kPlainModule));
    ASSERT_TRUE(host.createRoot());
    // Not an error: the root exists and runs, but the host has nothing to talk to, so the message
    // below goes nowhere.
    EXPECT_EQ(host.bind(), ModuleHost::Binding::NoBridge);
    ASSERT_FALSE(host.hostLog.empty());
    EXPECT_EQ(host.hostLog.back(),
              "module plain_test has no class com.marrowfen.dararevir.DARareVIR; it runs unbound");
    EXPECT_TRUE(logged("has no class com.marrowfen.dararevir.DARareVIR"));
    host.notifyGame("ktwGamePausing");
    // The root records its parent before it checks whether it uses the bridge, so this entry
    // appears here too.
    EXPECT_EQ(events(host), std::vector<std::string>{"hosted"});
    EXPECT_TRUE(host.commands.empty());
    host.shutdown();
    EXPECT_FALSE(stillMapped(kPlainModule));
}

TEST_F(ModuleLoading, FilesThatAreNoModulesAreReported) {
    // One host serves all three attempts, as a failed open leaves no handle behind.
    ModuleHost host;
    EXPECT_FALSE(host.open(CM_TEST_DATA_DIR "/bridge/no-such-module.so"));
    EXPECT_TRUE(logged("could not load module"));
    EXPECT_FALSE(host.open(CM_TEST_DATA_DIR "/bridge/not-a-module.so"));  // not an object file at all
    // This file does load, so open has to unload it again after finding no entry point.
    EXPECT_FALSE(host.open(CM_RUNTIME_LIBRARY));  // a shared library without the entry point
    EXPECT_TRUE(logged("not a game module"));
    EXPECT_FALSE(host.loaded());
    EXPECT_EQ(host.bind(), ModuleHost::Binding::NotLoaded);
}

}  // namespace
}  // namespace bridge_test
