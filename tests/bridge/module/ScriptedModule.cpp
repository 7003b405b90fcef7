// A small loadable module for the host tests. It behaves like a game module:
// its root detects the host from its parent's class name, creates the bridge,
// starts on "ktwContainerReady" and records what it sees. A second class,
// "cm.test.BridgeScript", lets a test read that record and make the module
// call the bridge.
//
// Built twice: as is, and with CM_TEST_MODULE_WITHOUT_BRIDGE, as a module
// that never uses the bridge and has no bridge class.

#include "dararevir/DARareVIR.hpp"
#include "dararevir/Protocol.hpp"
#include "runtime/DisplayObjectContainer.hpp"

#include <memory>
#include <string>
#include <vector>

namespace {

using dararevir::DARareVIR;
using dararevir::KTGameEvent;
using dararevir::List;
using dararevir::Value;

constexpr const char* kScriptClass = "cm.test.BridgeScript";
// A constant, not conditional blocks, so the bridge code is compiled in both builds and merely
// skipped in the plain one.
constexpr bool kUsesBridge =
#ifdef CM_TEST_MODULE_WITHOUT_BRIDGE
    false;
#else
    true;
#endif

class ScriptedRoot;

// State shared by the root, the bridge listeners and the script class. It belongs to the loaded
// image, so each fresh load starts with an empty record.
struct ScriptState {
    std::vector<std::string> events;
    // Not owned. Null before a root is constructed and after it is destroyed.
    ScriptedRoot* root = nullptr;
};

ScriptState& script() {
    static ScriptState state;
    return state;
}

void record(std::string line) { script().events.push_back(std::move(line)); }

// Runs from the ready listener, when the bridge and its configuration exist. It packs what the
// game can see into one line, such as "start:googleplay:Guest:quit:more:noboard:video=true".
void onStart() {
    const dararevir::ConfigAPI* config = DARareVIR::config();
    record("start:" + DARareVIR::platform() + ":" + DARareVIR::playerName() +
           (config->showQuitButtons ? ":quit" : ":noquit") + (config->showMoreGamesButtons ? ":more" : ":nomore") +
           (config->showLeaderboardButtons ? ":board" : ":noboard") +
           ":video=" + DARareVIR::getConfigVariable("showRewardedVideoButtons").value_or("null"));
    // Tests compare the order of what follows: the variable was read above, then comes the log
    // command, then the game state.
    DARareVIR::log("module started");
    DARareVIR::reportGameState(DARareVIR::GAMESTATE_MAIN_MENU);
}

class ScriptedRoot final : public rt::Sprite {
public:
    ScriptedRoot() {
        script().root = this;
        addEventListener(rt::EventType::ADDED, [this](rt::Event& e) {
            // Only the root's own arrival counts; an event aimed at another object must not run
            // the set-up again.
            if (e.target() == this) onAdded();
        });
    }
    ~ScriptedRoot() override {
        // A newer root may have taken the place already, and its pointer must survive the end of
        // the older one.
        if (script().root == this) script().root = nullptr;
    }
    std::string qualifiedClassName() const override { return "cm.test.ScriptedRoot"; }

private:
    // Decides whether there is a host and, if so, creates the bridge, registers the listeners and
    // finally declares the game ready.
    void onAdded() {
        const std::string parentName = parent() ? parent()->qualifiedClassName() : "";
        const auto at = parentName.find("ktgamewrapper");
        // The marker must not be at the very start of the name. In "test.ktgamewrapper.TestLoader"
        // it is found at 5, so the root is hosted.
        const bool hosted = at != std::string::npos && at > 0;
        record(hosted ? "hosted" : "standalone");
        if (!hosted || !kUsesBridge) return;

        // A second creation throws while an instance exists, so only one hosted root at a time can
        // get past this line.
        DARareVIR& bridge = DARareVIR::create(stage(), "air.test.module");
        DARareVIR::setGameHandlesBackButton(true);
        bridge.addEventListener(KTGameEvent::CONTAINER_READY, [](rt::Event& e) {
            record(e.type());
            onStart();
        });
        // These listeners add the platform they see, for example "ktwGamePausing:googleplay".
        for (const char* type : {KTGameEvent::GAME_PAUSING, KTGameEvent::GAME_RESUMED, KTGameEvent::GAME_QUITTING,
                                 KTGameEvent::SETTING_PLATFORM, KTGameEvent::REWARD_VIDEO_COMPLETE,
                                 KTGameEvent::REWARD_VIDEO_FAIL})
            bridge.addEventListener(type, [](rt::Event& e) { record(e.type() + ":" + DARareVIR::platform()); });
        // The back key quits from inside the bridge's own dispatch.
        bridge.addEventListener(KTGameEvent::USER_PRESSED_BACK_BUTTON, [](rt::Event& e) {
            record(e.type());
            // The host notifies and disposes the bridge before this returns. The next line touches
            // only the module's own record, so it still works.
            DARareVIR::requestQuit();
            record("quit requested");
        });
        // Comes last: if the host is already ready, the ready event is dispatched inside this call
        // and would miss a listener added later.
        DARareVIR::gameReady();
    }
};

// What a test may ask the module to do.
Value run(const List& args) {
    // An empty list or a first argument that is not text gives an empty name, which ends in the
    // unknown-operation reply.
    const std::string op = !args.empty() && args[0].isText() ? args[0].asText() : "";
    // Exceptions become text for the caller, both those of the bridge and those args.at throws for
    // a missing argument.
    try {
        if (op == "log") {
            DARareVIR::log(args.at(1).asText());
            return {};
        }
        if (op == "showAd") {
            DARareVIR::showAd(args.at(1).asNumber(), args.at(2).asNumber());
            return {};
        }
        if (op == "isRewardedVideoAvailable") return Value(DARareVIR::isRewardedVideoAvailable(args.at(1).asText()));
        if (op == "requestRewardedVideo") {
            DARareVIR::requestRewardedVideo();
            return {};
        }
        if (op == "getConfigVariable") {
            auto answer = DARareVIR::getConfigVariable(args.at(1).asText());
            // A variable without an answer is passed on as null, distinct from an empty text.
            return answer ? Value(*answer) : Value();
        }
        if (op == "logStatWithReply") {
            // The reply function belongs to the root: it stops working when
            // the root is destroyed.
            const rt::LifeToken owner = script().root ? script().root->lifeToken() : rt::LifeToken{};
            // Without a root the token is a default one. The reply is the third argument; the text
            // before it is left empty.
            DARareVIR::gamedata()->logStat(static_cast<int>(args.at(1).asNumber()), "",
                                           Value::function(
                                               [](const List& reply) {
                                                   // Needs at least one argument; a value without a
                                                   // text form is recorded as "?".
                                                   record("stat reply:" + reply.at(0).toText().value_or("?"));
                                                   return Value(true);
                                               },
                                               owner));
            return {};
        }
        // The two sharing operations call the host object directly, so its absence is reported
        // before it is used.
        if ((op == "shareText" || op == "shareImage") && !DARareVIR::wrapperAPI()) return Value("error:no host");
        if (op == "shareText") {
            DARareVIR::wrapperAPI()->invoke("shareText", {args.at(1), args.at(2)});
            return {};
        }
        if (op == "shareImage") {
            // A solid picture of the given size, as the game's bitmaps
            // cross the bridge: width, height and A,R,G,B bytes.
            const int w = static_cast<int>(args.at(1).asNumber());
            const int h = static_cast<int>(args.at(2).asNumber());
            std::string pixels;
            // The length is given explicitly because these are raw bytes, not text. A picture of 2
            // by 2 yields 16 bytes.
            for (int i = 0; i < w * h; ++i) pixels += std::string("\xff\x20\xc0\x40", 4);
            // Its methods hold copies of the size and the pixels, as the host may call them after
            // this function has returned.
            auto bitmap = std::make_shared<dararevir::MethodTable>();
            bitmap->define("width", [w](const List&) { return Value(w); });
            bitmap->define("height", [h](const List&) { return Value(h); });
            bitmap->define("getPixels", [pixels](const List&) { return Value(pixels); });
            DARareVIR::wrapperAPI()->invoke(
                "shareImage", {Value(std::shared_ptr<dararevir::HostObject>(bitmap)), args.at(3), args.at(4)});
            return {};
        }
        if (op == "coinsInit") {
            DARareVIR::coins().init(args.at(1).asText(), static_cast<int>(args.at(2).asNumber()));
            return {};
        }
        if (op == "coinsState") {
            const dararevir::CoinsAPI& coins = DARareVIR::coins();
            return Value(std::string(coins.loggedIn() ? "in:" : "out:") + coins.username().value_or("null"));
        }
        if (op == "coinsGrant" || op == "coinsSpend") {
            // Both replies are recorded; they belong to the root, like the
            // statistic's.
            const rt::LifeToken owner = script().root ? script().root->lifeToken() : rt::LifeToken{};
            // Makes one function per outcome. The tag, such as "granted" or "grant failed", shows
            // in the record which of the two was called.
            const auto reply = [owner](std::string tag) {
                return Value::function(
                    [tag](const List& r) {
                        // A reply without arguments is accepted here and recorded as "?".
                        record(tag + ":" + (r.empty() ? std::string("?") : r.at(0).toText().value_or("?")));
                        return Value();
                    },
                    owner);
            };
            const std::string currency = args.at(1).asText();
            const int amount = static_cast<int>(args.at(2).asNumber());
            if (op == "coinsGrant")
                DARareVIR::coins().grantCurrency(currency, amount, "scripted", "test", reply("granted"),
                                                  reply("grant failed"));
            else
                DARareVIR::coins().spendCurrency(currency, amount, "scripted", "test", reply("spent"),
                                                  reply("spend failed"));
            return {};
        }
        if (op == "createAgain") {
            // With an instance in place this throws, and the handler below returns the bridge's
            // message as text.
            DARareVIR::create(nullptr, "again");
            return {};
        }
    } catch (const std::exception& e) {
        return Value(std::string("error:") + e.what());
    }
    return Value("error:unknown op " + op);
}

// The view a test has of the module: "events" can only be read and "run" can only be called. Other
// names, and every write, raise a MemberError.
class ScriptClass final : public dararevir::ClassHandle {
public:
    std::string_view qualifiedName() const override { return kScriptClass; }
    bool has(std::string_view m) const override { return m == "events" || m == "run"; }
    Value get(std::string_view m) const override {
        if (m != "events") throw dararevir::MemberError("no member " + std::string(m));
        // Builds a copy, so a value fetched earlier does not grow with later records.
        List events;
        for (const auto& e : script().events) events.emplace_back(e);
        return Value(std::move(events));
    }
    void set(std::string_view m, const Value&) override {
        throw dararevir::MemberError("no writable member " + std::string(m));
    }
    Value call(std::string_view m, const List& args) override {
        if (m != "run") throw dararevir::MemberError("no member " + std::string(m));
        return run(args);
    }
};

rt::DisplayObject* createRoot(rt::DisplayObjectContainer* parent) {
    // The parent owns the root; the host gets a plain pointer, to be handed back to destroyRoot.
    return parent->addChild(std::make_unique<ScriptedRoot>());
}

void destroyRoot(rt::DisplayObject* root) {
    // A root with a parent is released by taking it off that parent; deleting it directly would
    // leave the parent with a dead child. Only a root without a parent is deleted here.
    if (root->parent())
        root->removeFromParent();
    else
        delete root;
}

// Looks up the bridge's class first, then the script class. The plain build skips the bridge, so
// the host gets null for that name and runs the module unbound.
dararevir::ClassHandle* findClass(const char* name) {
    if (!name) return nullptr;
    if (kUsesBridge)
        if (dararevir::ClassHandle* bridge = DARareVIR::classHandleFor(name)) return bridge;
    // Static, so the handle stays valid for as long as the module is loaded.
    static ScriptClass scriptClass;
    return std::string_view(name) == kScriptClass ? &scriptClass : nullptr;
}

// The host compares the version before it uses anything else in the table.
const CmModuleEntry kEntry{CM_MODULE_ABI_VERSION, kUsesBridge ? "bridge_test" : "plain_test", 768, 1024, 30.0,
                           &createRoot, &destroyRoot, &findClass};

}  // namespace

// The symbol the host looks up by name. The table it returns is part of the module, so the pointer
// is worthless after the unload.
CM_MODULE_EXPORT const CmModuleEntry* cm_module_entry(void) { return &kEntry; }
