/*
 * Checks the order in which listeners run and what happens when a handler changes, stops or
 * destroys the dispatcher that is calling it. Each test appends to a list or counts runs and
 * compares the result after the dispatch.
 */
#include "runtime/EventDispatcher.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using rt::Event;
using rt::EventDispatcher;

TEST(EventDispatcher, PriorityThenInsertionOrder) {
    EventDispatcher d;
    std::vector<std::string> order;
    d.addEventListener("x", [&](Event&) { order.push_back("low"); }, -1);
    d.addEventListener("x", [&](Event&) { order.push_back("a"); });
    d.addEventListener("x", [&](Event&) { order.push_back("high"); }, 5);
    d.addEventListener("x", [&](Event&) { order.push_back("b"); });
    d.dispatchEventWith("x");
    EXPECT_EQ(order, (std::vector<std::string>{"high", "a", "b", "low"}));
}

TEST(EventDispatcher, ChangesDuringDispatch) {
    EventDispatcher d;
    std::vector<std::string> order;
    // The id is known only after the first listener is registered, so that listener reads it by
    // reference.
    rt::ListenerId second = 0;
    d.addEventListener("x", [&](Event&) {
        order.push_back("first");
        d.removeEventListener("x", second);  // removed before its turn: does not run
        d.addEventListener("x", [&](Event&) { order.push_back("added"); });  // next dispatch only
    });
    second = d.addEventListener("x", [&](Event&) { order.push_back("second"); });
    d.dispatchEventWith("x");
    EXPECT_EQ(order, (std::vector<std::string>{"first"}));
    order.clear();
    // The first handler adds another listener here too, but it has to wait, so "added" appears
    // once.
    d.dispatchEventWith("x");
    EXPECT_EQ(order, (std::vector<std::string>{"first", "added"}));
}

TEST(EventDispatcher, DestroyedInsideOwnHandler) {
    auto d = std::make_unique<EventDispatcher>();
    int after = 0;
    // The dispatcher dies while it walks its own list, so it must not read that list again, and
    // the second listener never runs.
    d->addEventListener("x", [&](Event&) { d.reset(); });
    d->addEventListener("x", [&](Event&) { ++after; });
    d->dispatchEventWith("x");
    EXPECT_EQ(d, nullptr);
    EXPECT_EQ(after, 0);
}

TEST(EventDispatcher, StopImmediateAndOwnerRemoval) {
    EventDispatcher d;
    int runs = 0;
    int owner = 0;
    d.addEventListener("x", [&](Event& e) { ++runs; e.stopImmediatePropagation(); }, 0, &owner);
    d.addEventListener("x", [&](Event&) { ++runs; });
    // The result is false for the stopped dispatch and true once the stopping listener has been
    // removed through its owner's address.
    EXPECT_FALSE(d.dispatchEventWith("x"));
    EXPECT_EQ(runs, 1);
    d.removeEventListenersOwnedBy(&owner);
    EXPECT_TRUE(d.dispatchEventWith("x"));
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(d.hasEventListener("x"));
    d.removeEventListeners();
    EXPECT_FALSE(d.hasEventListener("x"));
}
