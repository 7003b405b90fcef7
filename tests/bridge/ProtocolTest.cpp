// The values, host objects and callbacks that cross the bridge.

#include "dararevir/Protocol.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using dararevir::List;
using dararevir::Value;

// Truth and text are independent readings. NaN counts as false yet has a text, an empty list
// counts as true and has none, and the text "false" is true because it is not empty.
TEST(ValueTest, BooleanAndTextReadings) {
    struct Case {
        Value value;
        bool truthy;
        std::optional<std::string> text;
    };
    // A null C string becomes the null value, unlike an empty string, which stays text.
    const std::vector<Case> cases = {
        {Value(), false, std::nullopt},
        {Value(nullptr), false, std::nullopt},
        {Value(static_cast<const char*>(nullptr)), false, std::nullopt},
        {Value(false), false, "false"},
        {Value(true), true, "true"},
        {Value(0), false, "0"},
        {Value(std::nan("")), false, "NaN"},
        {Value(-2.5), true, "-2.5"},
        {Value(86400), true, "86400"},
        {Value(0.1), true, "0.1"},
        {Value(""), false, ""},
        {Value("false"), true, "false"},
        {Value(List{}), true, std::nullopt},
        {Value::function([](const List&) { return Value(); }), true, std::nullopt},
    };
    for (const auto& c : cases) {
        // The value is printed on failure, since the loop alone would not tell which row failed.
        EXPECT_EQ(c.value.truthy(), c.truthy) << c.value;
        EXPECT_EQ(c.value.toText(), c.text) << c.value;
    }
}

TEST(ValueTest, TypedAccessAndEquality) {
    const Value list(List{Value(1), Value("a"), Value(List{Value(true)})});
    // Integers and floating-point numbers compare as one kind, so 1 equals 1.0, and lists compare
    // element by element.
    EXPECT_EQ(list, Value(List{Value(1.0), Value("a"), Value(List{Value(true)})}));
    EXPECT_NE(list, Value(List{Value(1), Value("a")}));
    // Equality does not convert between kinds: the number 1 is not the text "1", and null is not
    // false.
    EXPECT_NE(Value(1), Value("1"));
    EXPECT_NE(Value(), Value(false));
    EXPECT_EQ(list.asList()[1].asText(), "a");
    EXPECT_THROW(list.asText(), std::invalid_argument);
    EXPECT_THROW(Value(1).call(), std::invalid_argument);

    const Value f = Value::function([](const List&) { return Value(); });
    const Value copy = f;  // NOLINT: the copy is the point
    Value assigned;
    assigned = copy;
    EXPECT_EQ(copy, f) << "a function equals its copies";
    EXPECT_EQ(assigned, f);
    EXPECT_EQ(Value(List{copy}), Value(List{f}));
    // Functions compare by identity. Two made separately differ even with the same body.
    EXPECT_NE(f, Value::function([](const List&) { return Value(); }));
    auto host = std::make_shared<dararevir::MethodTable>();
    // The pointer to the derived class and the one to its base refer to one object and so give
    // equal values.
    EXPECT_EQ(Value(host), Value(std::shared_ptr<dararevir::HostObject>(host)));
    EXPECT_TRUE(Value(std::shared_ptr<dararevir::HostObject>()).isNull());
}

TEST(ValueTest, FunctionsRunOnlyWhileTheirOwnerLives) {
    // Only the lifetime of this object matters, not its content.
    auto owner = std::make_shared<const int>(0);
    int runs = 0;
    const Value f = Value::function(
        [&](const List& args) {
            ++runs;
            return Value(args.size());
        },
        owner);
    EXPECT_TRUE(f.isCallable());
    EXPECT_EQ(f.call({Value(1), Value(2)}), Value(2));
    // Drops the last reference. The function value must not hold one itself, or it would stay
    // callable.
    owner.reset();
    EXPECT_FALSE(f.isCallable());
    EXPECT_EQ(f.call({Value(1)}), Value());
    EXPECT_EQ(runs, 1);
}

TEST(MethodTableTest, MissingNullAndDefinedMethods) {
    dararevir::MethodTable table;
    table.define("answer", [](const List& args) { return Value(args.at(0).asNumber() * 2); });
    // A null function counts as not defined: has denies it, and invoke returns null just as for an
    // absent name.
    table.define("nullMethod", nullptr);
    EXPECT_TRUE(table.has("answer"));
    EXPECT_FALSE(table.has("nullMethod"));
    EXPECT_FALSE(table.has("absent"));
    EXPECT_EQ(table.invoke("answer", {Value(21)}), Value(42));
    EXPECT_EQ(table.invoke("nullMethod", {}), Value());
    EXPECT_EQ(table.invoke("absent", {}), Value());

    // A method that redefines itself while it runs finishes its own call.
    table.define("once", [&table](const List&) {
        // Removes the entry whose body is running, so invoke must keep the function alive until it
        // returns.
        table.undefine("once");
        return Value("done");
    });
    EXPECT_EQ(table.invoke("once", {}), Value("done"));
    EXPECT_FALSE(table.has("once"));
}

TEST(CommandCallbackTest, RoundTripsThroughAFunctionValue) {
    std::vector<std::string> seen;
    const Value fn = dararevir::commandCallbackValue(
        [&](const std::string& command, const std::string& gameId, const List& args) {
            seen.push_back(command + "|" + gameId + "|" + std::to_string(args.size()));
        });
    const dararevir::CommandCallback back = dararevir::commandCallbackFromValue(fn);
    back("ktShowAd", "air.g", {Value(150), Value(200)});
    // One argument fills only the command. The id becomes empty and the list has no elements,
    // giving "ktLog||0".
    fn.call({Value("ktLog")});  // missing parts read as empty
    EXPECT_EQ(seen, (std::vector<std::string>{"ktShowAd|air.g|2", "ktLog||0"}));
    // A value that is no function is refused at conversion, not at the first call.
    EXPECT_THROW(dararevir::commandCallbackFromValue(Value("x")), std::invalid_argument);
}

}  // namespace
