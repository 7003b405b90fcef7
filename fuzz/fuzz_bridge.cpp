// The bridge as a host drives it: members written, read and called through
// the class handle with values built from the input (numbers of every kind,
// texts, nested lists, functions and host objects that answer anything or
// throw), container messages of any type and length, and the game's own
// commands and direct calls answered by such a host, in any order. Host
// callbacks and game listeners may dispose the bridge or call back in from
// inside a call, as a quitting host does.
//
// Any call may throw a std::exception (a wrong member or type, a call before
// the bridge exists, a host callback that fails); that is the protocol. A
// crash, a sanitizer report, a leak or a broken invariant is a finding.

#include "FuzzSupport.hpp"

#include "dararevir/DARareVIR.hpp"
#include "dararevir/Protocol.hpp"

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using dararevir::ClassHandle;
using dararevir::DARareVIR;
using dararevir::KTGameEvent;
using dararevir::List;
using dararevir::Value;
namespace member = dararevir::member;

// Names memberName() draws from seven times in eight. The draw takes its range from std::size, so
// a new entry is picked up by itself, but adding or moving one changes which member a saved input
// reaches.
const char* const kMembers[] = {
    member::VERSION,
    member::PLATFORM,
    member::PLAYER_NAME,
    member::WRAPPER_API,
    member::GAME_HANDLES_BACK_BUTTON,
    member::CONFIG_SHOW_QUIT_BUTTONS,
    member::CONFIG_SHOW_MORE_GAMES_BUTTONS,
    member::CONFIG_SHOW_LEADERBOARD_BUTTONS,
    member::CONTAINER_READY,
    member::ON_CONTAINER_MESSAGE,
    member::DISPOSE,
    "config",
    "",
};

// First arguments for the container messages hostStep sends. pick() swaps in free text about one
// time in eight, so unknown types are sent too.
const char* const kMessages[] = {
    "ktSetPlatform",           "ktProfileChanged", "rewardVideoComplete",  "rewardVideoFail",
    "ktUserPressedBackButton", "ktwGamePausing",   "ktwGameResumed",       "ktwMoreGamesShowing",
    "ktwMoreGamesDismissed",   "ktwGameQuitting",  "ktScoreSubmitSuccess", "ktwContainerReady",
};

// Event types gameStep registers listeners for, again with an occasional free text from pick().
const char* const kEvents[] = {
    KTGameEvent::CONTAINER_READY,    KTGameEvent::GAME_PAUSING,
    KTGameEvent::GAME_RESUMED,       KTGameEvent::GAME_QUITTING,
    KTGameEvent::MORE_GAMES_SHOWING, KTGameEvent::MORE_GAMES_DISMISSED,
    KTGameEvent::SETTING_PLATFORM,   KTGameEvent::USER_PRESSED_BACK_BUTTON,
    KTGameEvent::PROFILE_CHANGED,    KTGameEvent::REWARD_VIDEO_COMPLETE,
    KTGameEvent::REWARD_VIDEO_FAIL,
};

// Method names hostObject() gives its fake hosts, so that the game's direct calls have something
// to find. gameStep also borrows them as plain texts for isRewardedVideoAvailable.
const char* const kHostMethods[] = {
    "isPackageInstalled", "usingGameServices",        "getGameServicesName", "getConfigVariable",
    "getFilePath",        "isRewardedVideoAvailable", "hasAchievement",      "coinsGetUsername",
    "coinsGetLoggedIn",   "insightsGetABVariable",    "insightsIsABLoaded",  "submitScore",
};

// What a host function or game listener does when it runs: the re-entrant
// ones are what a quitting host does from inside a call.
enum class Action : std::uint8_t { Answer, Throw, ThrowHostError, Dispose, Quit, Message, Log, Count };

// Calls back into the bridge only a few levels deep: a host that answers
// every command with another command never ends, in any implementation.
int g_reentry = 0;

// Counts one level of runAction for as long as it lives. The destructor takes the level back even
// when the action throws, so g_reentry is 0 again between inputs. A copy would decrement twice for
// one increment, hence the deleted copies.
struct Reentry {
    Reentry() { ++g_reentry; }
    ~Reentry() { --g_reentry; }
    Reentry(const Reentry&) = delete;
    Reentry& operator=(const Reentry&) = delete;
};

// Runs one step and drops any std::exception. Anything thrown that is not a std::exception passes
// through and ends the run.
template <class Fn>
void swallow(Fn&& fn) {
    try {
        fn();
    } catch (const std::exception&) {
        // Refusals are the protocol's answer; only crashes count.
    }
}

// The body behind every generated host function, command callback and listener. The guard counts
// this call first, so the outermost action sees g_reentry at 1. Levels 1 to 3 may call back into
// the bridge; at level 4 the re-entrant actions just return the answer, which ends the recursion.
Value runAction(Action action, const Value& answer) {
    Reentry guard;
    const bool mayReenter = g_reentry <= 3;
    switch (action) {
        case Action::Answer: return answer;
        case Action::Throw: throw std::runtime_error("host failure");
        case Action::ThrowHostError: throw dararevir::HostError("host refused", 7);
        case Action::Dispose:
            // Not swallowed, unlike Quit and Log: an exception from this nested call travels on to
            // whoever invoked the host function, as a failing host's would. The same holds for
            // Message below.
            if (mayReenter) DARareVIR::classHandle().call(member::DISPOSE, {});
            return answer;
        case Action::Quit:
            if (mayReenter) swallow([] { DARareVIR::requestQuit(); });
            return answer;
        case Action::Message:
            if (mayReenter)
                DARareVIR::classHandle().call(member::ON_CONTAINER_MESSAGE,
                                              {Value("ktwGameQuitting"), Value(List{Value(0)})});
            return answer;
        case Action::Log:
            if (mayReenter) swallow([] { DARareVIR::log("from inside"); });
            return answer;
        case Action::Count: break;
    }
    // Reached only through Count, which action() never draws; it gives the function a result on
    // that path too.
    return answer;
}

// Turns input bytes into actions, texts, numbers and bridge values. It shares one provider with
// the step functions, by reference, so every draw moves the same stream on: adding, dropping or
// reordering a draw changes the meaning of all that follows in a saved input. The provider must
// outlive the builder.
class Builder final {
public:
    explicit Builder(FuzzedDataProvider& in) : m_in(in) {}

    Action action() { return static_cast<Action>(m_in.ConsumeIntegralInRange<int>(0, int(Action::Count) - 1)); }

    // Half the draws come from the table, because ConsumeFloatingPoint stays between lowest and
    // max and so never yields NaN or an infinity. The last two entries lie just outside 32 bits:
    // one below the smallest signed value, and just above 2 to the 32nd with a fraction.
    double number() {
        static const double special[] = {std::numeric_limits<double>::quiet_NaN(),
                                         std::numeric_limits<double>::infinity(),
                                         -std::numeric_limits<double>::infinity(),
                                         0.0,
                                         -0.0,
                                         std::numeric_limits<double>::max(),
                                         std::numeric_limits<double>::lowest(),
                                         std::numeric_limits<double>::denorm_min(),
                                         1e21,
                                         -2147483649.0,
                                         4294967296.5};
        if (m_in.ConsumeBool()) return special[m_in.ConsumeIntegralInRange<std::size_t>(0, std::size(special) - 1)];
        return m_in.ConsumeFloatingPoint<double>();
    }

    // At most 48 bytes, possibly none, and of any value, so neither valid UTF-8 nor the absence of
    // NUL bytes can be assumed.
    std::string text() { return m_in.ConsumeRandomLengthString(48); }

    // Draws one of eight kinds; 7 falls to the default, a command callback. Once the input has run
    // out the provider returns the lowest of the range, so the draw is 0 and the result a null
    // value, which also stops the recursion.
    Value value(int depth = 0) {
        switch (m_in.ConsumeIntegralInRange<int>(0, 7)) {
            case 0: return Value();
            case 1: return Value(m_in.ConsumeBool());
            case 2: return Value(number());
            case 3: return Value(text());
            case 4: {
                List list;
                // Lists at depths 0 to 3 hold up to four values each and one at depth 4 stays
                // empty, so a single value holds at most 256 items at its deepest level.
                if (depth < 4) {
                    const int n = m_in.ConsumeIntegralInRange<int>(0, 4);
                    for (int i = 0; i < n; ++i) list.push_back(value(depth + 1));
                }
                return Value(std::move(list));
            }
            case 5: return function(depth);
            case 6: return hostObject(depth);
            default: {
                // Drawn now and captured by copy: the callback may run in a later step, and must
                // not read from the input then.
                const Action a = action();
                return dararevir::commandCallbackValue(
                    [a](const std::string&, const std::string&, const List&) { runAction(a, {}); });
            }
        }
    }

    // The answer is built once, up front, so each call of the function returns the same value and
    // consumes no input. At depth 4 the answer is null instead of a further nested value.
    Value function(int depth) {
        const Action a = action();
        Value answer = depth < 4 ? value(depth + 1) : Value();
        return Value::function([a, answer](const List&) { return runAction(a, answer); });
    }

    // Builds a host with up to four methods. Names may repeat, and about half of them are free
    // text the game never asks for.
    Value hostObject(int depth) {
        auto host = std::make_shared<dararevir::MethodTable>();
        const int n = m_in.ConsumeIntegralInRange<int>(0, 4);
        for (int i = 0; i < n; ++i) {
            const std::string name =
                m_in.ConsumeBool()
                    ? kHostMethods[m_in.ConsumeIntegralInRange<std::size_t>(0, std::size(kHostMethods) - 1)]
                    : text();
            if (m_in.ConsumeBool()) {
                host->define(name, {});  // declared but null
                continue;
            }
            const Action a = action();
            Value answer = depth < 4 ? value(depth + 1) : Value();
            host->define(name, [a, answer](const List&) { return runAction(a, answer); });
        }
        return Value(std::shared_ptr<dararevir::HostObject>(std::move(host)));
    }

    // Each argument starts again at depth 0, so nesting is limited per argument and not for the
    // list as a whole.
    List args(int most) {
        List list;
        const int n = m_in.ConsumeIntegralInRange<int>(0, most);
        for (int i = 0; i < n; ++i) list.push_back(value());
        return list;
    }

    std::string memberName() {
        if (m_in.ConsumeIntegralInRange<int>(0, 7) == 0) return text();
        return kMembers[m_in.ConsumeIntegralInRange<std::size_t>(0, std::size(kMembers) - 1)];
    }

    // Taking the array by reference lets N come from the table itself, so the index cannot run
    // past its end.
    template <std::size_t N>
    std::string pick(const char* const (&names)[N]) {
        if (m_in.ConsumeIntegralInRange<int>(0, 7) == 0) return text();
        return names[m_in.ConsumeIntegralInRange<std::size_t>(0, N - 1)];
    }

private:
    FuzzedDataProvider& m_in;
};

// A member just written reads back as written.
void checkReadBack(ClassHandle& bridge, const std::string& name, const Value& written) {
    // Called only after a set that did not throw. A null written to platform or player name must
    // come back as empty text. Members that read back as neither of the named ones nor a bool are
    // left unchecked.
    const Value read = bridge.get(name);
    if (name == member::PLATFORM || name == member::PLAYER_NAME) {
        cm_fuzz::check(read.isText() && read.asText() == (written.isNull() ? "" : written.asText()),
                       name + " does not read back as written");
    } else if (name == member::WRAPPER_API) {
        cm_fuzz::check(read == written, "wrapperAPI does not read back as written");
    } else if (read.isBool()) {
        cm_fuzz::check(written.isBool() && read.asBool() == written.asBool(), name + " does not read back as written");
    }
}

// One step from the host's side, through the class handle alone. Nothing ensures that a bridge
// exists at this point; a refusal is swallowed like any other.
void hostStep(Builder& b, FuzzedDataProvider& in) {
    ClassHandle& bridge = DARareVIR::classHandle();
    switch (in.ConsumeIntegralInRange<int>(0, 4)) {
        case 0: {
            const std::string name = b.memberName();
            const Value v = b.value();
            // Stays false when set throws, so a refused write is not compared with what the member
            // still holds.
            bool written = false;
            swallow([&] {
                bridge.set(name, v);
                written = true;
            });
            if (written) swallow([&] { checkReadBack(bridge, name, v); });
            break;
        }
        case 1: {
            const std::string name = b.memberName();
            swallow([&] {
                const Value v = bridge.get(name);
                std::ostringstream out;
                out << v;
                (void)v.toText();
            });
            break;
        }
        case 2: {
            // A handshake, the way a host declares its side ready.
            List args{in.ConsumeBool() ? b.function(0) : b.value()};
            swallow([&] { bridge.call(member::CONTAINER_READY, args); });
            break;
        }
        case 3: {
            List args{Value(b.pick(kMessages))};
            // The second argument is a list about half the time, a single value of any kind a
            // quarter of the time, and absent otherwise.
            if (in.ConsumeBool())
                args.push_back(Value(b.args(4)));
            else if (in.ConsumeBool())
                args.push_back(b.value());
            swallow([&] { bridge.call(member::ON_CONTAINER_MESSAGE, args); });
            break;
        }
        default: {
            const std::string name = b.memberName();
            List args = b.args(3);
            swallow([&] { bridge.call(name, args); });
            if (name == member::DISPOSE) {
                // Whether the dispose call returned or threw, getInstance must now refuse with
                // BridgeError. Only that type is caught here, so another exception would leave the
                // step and end the run.
                bool gone = false;
                try {
                    DARareVIR::getInstance();
                } catch (const dararevir::BridgeError&) {
                    gone = true;
                }
                cm_fuzz::check(gone, "the bridge is still there after __dispose");
            }
            break;
        }
    }
}

// One step from the game's side, through the static functions. The draws inside the lambdas happen
// only if the call gets that far, so an earlier throw leaves those bytes to the next step.
void gameStep(Builder& b, FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange<int>(0, 5)) {
        case 0: swallow([&] { DARareVIR::create(nullptr, b.text()); }); break;
        case 1: swallow([] { DARareVIR::gameReady(); }); break;
        case 2: {
            const std::string type = b.pick(kEvents);
            const Action a = b.action();
            // The inner swallow keeps a throwing action from leaving the listener, whereas
            // exceptions from host functions do reach the bridge. The outer one covers the
            // registration itself.
            swallow(
                [&] { DARareVIR::addEventListener(type, [a](rt::Event&) { swallow([a] { runAction(a, {}); }); }); });
            break;
        }
        case 3:
            // Commands the game sends.
            swallow([&] {
                switch (in.ConsumeIntegralInRange<int>(0, 5)) {
                    case 0: DARareVIR::log(b.text()); break;
                    case 1: DARareVIR::requestQuit(); break;
                    case 2:
                        DARareVIR::getInstance().submitStat(b.text(), in.ConsumeIntegral<int>(), in.ConsumeBool(),
                                                            b.text());
                        break;
                    case 3: DARareVIR::showAd(b.number(), b.number()); break;
                    case 4: DARareVIR::setFrameRate(b.number()); break;
                    default: DARareVIR::customCommand(b.text()); break;
                }
            });
            break;
        case 4:
            // Direct calls: whatever the host answered is read as the game reads it.
            swallow([&] {
                // Results are discarded: the host may have answered with any kind of value, and
                // the call has only to return or throw a std::exception.
                switch (in.ConsumeIntegralInRange<int>(0, 7)) {
                    case 0: (void)DARareVIR::getGameServicesName(); break;
                    case 1: (void)DARareVIR::getConfigVariable(b.text()); break;
                    case 2: (void)DARareVIR::isRewardedVideoAvailable(b.pick(kHostMethods)); break;
                    case 3: (void)DARareVIR::isPackageInstalled(b.text()); break;
                    case 4: (void)DARareVIR::coins().username(); break;
                    case 5: (void)DARareVIR::insights().getABVariable(b.text(), b.text(), b.text()); break;
                    case 6:
                        DARareVIR::coins().grantCurrency(b.text(), in.ConsumeIntegral<int>(), b.text(), b.text(),
                                                         b.function(0), b.value());
                        break;
                    default: DARareVIR::submitScore(b.text(), b.number(), b.text()); break;
                }
            });
            break;
        default: {
            // Values as the game reads them.
            const Value v = b.value();
            const Value w = v;
            // Compared as printed: a number that is not a number never equals itself.
            std::ostringstream out, copied;
            out << v;
            copied << w;
            // With NaN, v == w would be false for a perfect copy, while both print the same text.
            cm_fuzz::check(out.str() == copied.str(), "a value differs from its copy");
            (void)v.truthy();
            (void)v.toText();
            if (v.isNumber()) (void)Value::formatNumber(v.asNumber());
            // The call may run any action, so it can dispose the bridge or re-enter it from here.
            if (v.isCallable()) swallow([&] { (void)v.call(b.args(2)); });
            break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    cm_fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    Builder b(in);
    // The bridge is static, so without this an input would start from the state the previous one
    // left, and a finding could not be replayed from its input alone.
    DARareVIR::resetForTesting();
    // Stops at 64 steps or when the bytes run out, since an empty provider would only repeat the
    // same lowest-value step.
    for (int steps = 0; steps < 64 && in.remaining_bytes() > 0; ++steps) {
        if (in.ConsumeBool())
            hostStep(b, in);
        else
            gameStep(b, in);
    }
    DARareVIR::resetForTesting();
    return 0;
}
