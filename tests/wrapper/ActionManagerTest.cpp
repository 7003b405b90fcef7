/*
 * Tests the text commands of wr::ActionManager: how a string is split into actions and fields,
 * which handlers run and in what order, and what happens to unknown verbs and wrong argument
 * counts. Handlers made by recorder() append to calls, and a log sink collects the traced lines,
 * so a test compares plain string lists. ActionManager is used through static functions and its
 * registrations outlive a test, so the fixture clears them before and after each one.
 */
#include "runtime/Log.hpp"
#include "wrapper/promo/ActionManager.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using wr::ActionArgs;
using wr::ActionManager;

// Joins arguments with bars so that empty ones stay visible: {"a", ""} becomes (a|). No arguments
// and one empty argument both give ().
std::string joined(const ActionArgs& args) {
    std::string out = "(";
    for (std::size_t i = 0; i < args.size(); ++i) out += (i ? "|" : "") + args[i];
    return out + ")";
}

class ActionManagerTest : public ::testing::Test {
protected:
    ActionManagerTest() : sink([this](const std::string& l) { logLines.push_back(l); }) { ActionManager::clear(); }
    // Registered handlers capture this, so they have to be dropped while the fixture still exists.
    ~ActionManagerTest() override { ActionManager::clear(); }

    // A handler that records its verb and arguments.
    wr::ActionHandler recorder(const std::string& tag, std::size_t arity) {
        // The tag is copied because the handler outlives this call. Each call makes a distinct
        // handler, even for an equal tag and arity.
        return ActionManager::handler(arity, [this, tag](const ActionArgs& a) { calls.push_back(tag + joined(a)); });
    }
    // Filters by prefix so that other log lines do not disturb the comparison.
    std::vector<std::string> unhandled() const {
        std::vector<std::string> out;
        for (const auto& l : logLines)
            if (l.rfind("Unhandled action:", 0) == 0) out.push_back(l);
        return out;
    }

    rt::ScopedLogSink sink;
    std::vector<std::string> logLines;
    std::vector<std::string> calls;
};

TEST_F(ActionManagerTest, GrammarSplitsAtSemicolonsThenCommasAndKeepsEveryField) {
    struct Case {
        std::string text;
        std::vector<std::vector<std::string>> actions;  // verb then arguments
    };
    // Nothing is trimmed or dropped: blanks stay in their field, a trailing comma adds an empty
    // argument, and an empty string is still one action with an empty verb. A lone semicolon
    // separates two of those.
    const Case cases[] = {
        {"showMenu,102", {{"showMenu", "102"}}},
        {"setVar, name,false", {{"setVar", " name", "false"}}},
        {"a,,b", {{"a", "", "b"}}},
        {"a,", {{"a", ""}}},
        {"", {{""}}},
        {";", {{""}, {""}}},
        {" a ;b", {{" a "}, {"b"}}},
        {"showMenu,102;setVar,x,false", {{"showMenu", "102"}, {"setVar", "x", "false"}}},
    };
    for (const Case& c : cases) {
        std::vector<std::vector<std::string>> got;
        for (const std::string& piece : ActionManager::splitList(c.text)) got.push_back(ActionManager::splitFields(piece));
        EXPECT_EQ(got, c.actions) << '"' << c.text << '"';
    }
}

TEST_F(ActionManagerTest, HandlersRunInRegistrationOrderAndUnregisterTakesTheFirstOccurrence) {
    auto first = recorder("first", 1);
    auto second = recorder("second", 1);
    ActionManager::registerAction("go", first);
    ActionManager::registerAction("go", second);
    ActionManager::registerAction("go", first);
    ActionManager::doAction("go,7");
    EXPECT_EQ(calls, (std::vector<std::string>{"first(7)", "second(7)", "first(7)"}));

    calls.clear();
    // The list is first, second, first; removing the earliest match leaves second, first. Removing
    // the last match or every match would give a different order below.
    ActionManager::unregisterAction("go", first);
    ActionManager::unregisterAction("go", recorder("stranger", 1));  // not in the list: nothing
    ActionManager::unregisterAction("nothing", first);               // no list: nothing
    ActionManager::doAction("go,8");
    EXPECT_EQ(calls, (std::vector<std::string>{"second(8)", "first(8)"}));
}

TEST_F(ActionManagerTest, ListsRunInOrderAndABlankBelongsToTheArgument) {
    ActionManager::registerAction("showMenunotifyHiddenObject", recorder("menu", 1));
    ActionManager::registerAction("setVar", recorder("set", 2));
    ActionManager::doAction("showMenunotifyHiddenObject,102;setVar,notifyHiddenObject,false;setVar, x,true");
    EXPECT_EQ(calls, (std::vector<std::string>{"menu(102)", "set(notifyHiddenObject|false)", "set( x|true)"}));
    EXPECT_TRUE(unhandled().empty());
}

TEST_F(ActionManagerTest, UnknownVerbsAreTracedAndGoToDefaultHandlersAsWritten) {
    ActionManager::doAction("");
    ActionManager::doAction(";");
    ActionManager::doAction("showQuickLaunchSettings");
    // The empty string gives one line and the lone semicolon two, one for each empty action,
    // before the named verb.
    EXPECT_EQ(unhandled(), (std::vector<std::string>{"Unhandled action: ", "Unhandled action: ", "Unhandled action: ",
                                                     "Unhandled action: showQuickLaunchSettings"}));
    EXPECT_TRUE(calls.empty());

    ActionManager::registerAction(ActionManager::DEFAULT, recorder("d1", 1));
    ActionManager::registerAction(ActionManager::DEFAULT, recorder("d2", 1));
    // A default handler gets the whole action as one argument, commas included, which is why arity
    // 1 fits a text of four fields.
    ActionManager::doAction("openSomething,a,,b");
    EXPECT_EQ(calls, (std::vector<std::string>{"d1(openSomething,a,,b)", "d2(openSomething,a,,b)"}));

    // clear() drops the handlers but not the flag: nothing is left to call.
    ActionManager::clear();
    calls.clear();
    // The flag belongs to ActionManager and not to the fixture, so it is still set for whatever
    // runs later in the same process.
    EXPECT_TRUE(ActionManager::defaultFlag());
    ActionManager::doAction("other");
    EXPECT_TRUE(calls.empty());
}

TEST_F(ActionManagerTest, AWrongArgumentCountPerformsNothingAndStopsTheRestOfTheList) {
    ActionManager::registerAction("closeOverlay", recorder("close", 1));
    ActionManager::registerAction("setVar", recorder("set", 2));
    ActionManager::registerAction("setVar", recorder("set0", 0));  // a second handler of another contract
    // closeOverlay comes with no argument where its handler takes 1. The exception leaves
    // doAction, so the valid setVar after it is not reached.
    EXPECT_THROW(ActionManager::doAction("closeOverlay;setVar,a,b"), wr::ActionArityError);
    EXPECT_TRUE(calls.empty());
    // A mismatch with any handler of the verb performs none of them.
    EXPECT_THROW(ActionManager::doAction("setVar,a,b"), wr::ActionArityError);
    EXPECT_TRUE(calls.empty());
    // Actions before the bad one are not undone: x is recorded, the two-argument call throws, and
    // y is never reached.
    EXPECT_THROW(ActionManager::doAction("closeOverlay,x;closeOverlay,a,b;closeOverlay,y"), wr::ActionArityError);
    EXPECT_EQ(calls, (std::vector<std::string>{"close(x)"}));
}

TEST_F(ActionManagerTest, AHandlerMayDispatchAndRegisterWhileItRuns) {
    ActionManager::registerAction("outer", ActionManager::handler0([this] {
        calls.push_back("outer");
        // This changes the handler list of a verb that is being dispatched, so the running
        // dispatch must not be affected by the addition. The nested doAction completes before the
        // outer handler returns.
        ActionManager::registerAction("outer", recorder("late", 0));  // first runs next time
        ActionManager::doAction("inner,1");
    }));
    ActionManager::registerAction("inner", recorder("inner", 1));
    ActionManager::doAction("outer");
    EXPECT_EQ(calls, (std::vector<std::string>{"outer", "inner(1)"}));
}

}  // namespace
