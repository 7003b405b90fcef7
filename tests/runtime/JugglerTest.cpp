/*
 * Drives jugglers with hand-picked time steps and checks which objects get time, how much of it,
 * and when they leave. Most tests change the juggler from inside one of its own advances, where
 * objects run in the order they were added. Removals must take effect at once, while additions
 * wait for the next advance. Delayed calls and tweens are tested through the same juggler, since
 * it is what gives them time.
 */
#include "runtime/DelayedCall.hpp"
#include "runtime/Juggler.hpp"
#include "runtime/Tween.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using rt::Juggler;

namespace {

// Records how much time it was given; runs an optional action on each advance.
class Probe final : public rt::IAnimatable {
public:
    explicit Probe(std::function<void()> onAdvance = {}) : m_onAdvance(std::move(onAdvance)) {}
    void advanceTime(double seconds) override {
        total += seconds;
        ++calls;
        if (m_onAdvance) m_onAdvance();
    }
    double total = 0.0;
    int calls = 0;

private:
    std::function<void()> m_onAdvance;
};

}  // namespace

TEST(Juggler, ObjectAddedDuringAdvanceStartsOnTheNextOne) {
    Juggler juggler;
    auto late = std::make_shared<Probe>();
    // The action runs on the second advance too, but late is already in the juggler by then, so
    // that add changes nothing.
    auto adder = std::make_shared<Probe>([&] { juggler.add(late); });
    juggler.add(adder);
    juggler.advanceTime(0.5);
    EXPECT_EQ(late->calls, 0);
    EXPECT_TRUE(juggler.contains(late));
    juggler.advanceTime(0.25);
    EXPECT_EQ(late->total, 0.25);
    EXPECT_EQ(juggler.elapsedTime(), 0.75);
}

TEST(Juggler, ObjectsRemovedDuringAdvanceAreNotAdvanced) {
    // Each way of removing, applied by the first object to the ones after it.
    struct Case {
        const char* name;
        std::function<void(Juggler&, const std::shared_ptr<Probe>&, std::uint32_t)> remove;
    };
    const std::vector<Case> cases = {
        {"by object", [](Juggler& j, const std::shared_ptr<Probe>& p, std::uint32_t) { j.remove(p.get()); }},
        {"by id", [](Juggler& j, const std::shared_ptr<Probe>&, std::uint32_t id) { j.removeByID(id); }},
        {"purge", [](Juggler& j, const std::shared_ptr<Probe>&, std::uint32_t) { j.purge(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Juggler juggler;
        auto victim = std::make_shared<Probe>();
        std::uint32_t victimId = 0;
        // victimId is read through a reference because the id exists only after victim is added,
        // and victim has to be added second to still be waiting for its turn.
        auto remover = std::make_shared<Probe>([&] { c.remove(juggler, victim, victimId); });
        juggler.add(remover);
        victimId = juggler.add(victim);
        juggler.advanceTime(1);
        EXPECT_EQ(victim->calls, 0);
        EXPECT_FALSE(juggler.contains(victim));
        EXPECT_FALSE(juggler.containsID(victimId));
    }
}

TEST(Juggler, AddingTwiceOrNullGivesNoId) {
    Juggler juggler;
    auto p = std::make_shared<Probe>();
    EXPECT_NE(juggler.add(p), 0u);
    EXPECT_EQ(juggler.add(p), 0u);
    EXPECT_EQ(juggler.add(nullptr), 0u);
    juggler.advanceTime(1);
    EXPECT_EQ(p->calls, 1);
}

TEST(Juggler, RemovesTweensByTargetDuringAdvance) {
    Juggler juggler;
    float a = 0, b = 0;
    // A tween of `a` removes every tween of `b`, including one that runs after it.
    juggler.tween(&a, 1, [&](rt::Tween& t) {
        t.animate(&a, 1.0f);
        // This runs during the first object's turn. Both tweens of b are dropped before theirs, so
        // b stays at 0 while a gets to 0.5 halfway through its second.
        t.setOnUpdate([&] { juggler.removeTweens(&b); });
    });
    juggler.tween(&b, 1, [&](rt::Tween& t) { t.animate(&b, 1.0f); });
    juggler.tween(&b, 2, [&](rt::Tween& t) { t.animate(&b, 5.0f); });
    EXPECT_TRUE(juggler.containsTweens(&b));
    juggler.advanceTime(0.5);
    EXPECT_FALSE(juggler.containsTweens(&b));
    EXPECT_TRUE(juggler.containsTweens(&a));
    EXPECT_EQ(b, 0.0f);
    EXPECT_EQ(a, 0.5f);
}

TEST(Juggler, NestedJugglerAndTimeScale) {
    Juggler outer;
    auto inner = std::make_shared<Juggler>();
    auto p = std::make_shared<Probe>();
    inner->add(p);
    inner->setTimeScale(0.5);
    outer.add(inner);
    // The inner juggler passes on 1 * 0.5 = 0.5 seconds. At scale 0 it passes on nothing, while
    // the outer clock runs on to 2.
    outer.advanceTime(1);
    EXPECT_EQ(p->total, 0.5);
    inner->setTimeScale(0);  // paused
    outer.advanceTime(1);
    EXPECT_EQ(p->total, 0.5);
    EXPECT_EQ(outer.elapsedTime(), 2.0);
}

TEST(Juggler, DestroyedByOneOfItsObjects) {
    auto juggler = std::make_unique<Juggler>();
    auto after = std::make_shared<Probe>();
    // The juggler holds the only lasting reference to this probe, so the probe's action frees its
    // own container while it is being run.
    juggler->add(std::make_shared<Probe>([&] { juggler.reset(); }));
    juggler->add(after);
    juggler->advanceTime(1);
    EXPECT_EQ(juggler, nullptr);
    EXPECT_EQ(after->calls, 0);
}

TEST(DelayedCall, RepeatsExactlyNTimesAndMayBeCancelledById) {
    // A step of 100 is cut to 10 by the min below, so one advance has to make all 20 repeats. The
    // small steps reach the same total bit by bit.
    for (const double step : {100.0, 0.01, 0.3, 1.0 / 60.0}) {
        SCOPED_TRACE(step);
        Juggler juggler;
        int limited = 0;
        int once = 0;
        int forever = 0;
        juggler.repeatCall([&] { ++limited; }, 0.5, 4);
        juggler.delayCall([&] { ++once; }, 0.5);
        const std::uint32_t foreverId = juggler.repeatCall([&] { ++forever; }, 0.5);
        double done = 0;
        // The margin stops rounding in the sum from causing one more tiny step.
        while (done < 10.0 - 1e-9) {
            juggler.advanceTime(std::min(step, 10.0 - done));
            done += step;
        }
        EXPECT_EQ(limited, 4);
        EXPECT_EQ(once, 1);
        EXPECT_NEAR(forever, 20, 1);  // float sums of small steps may fall just short of 10
        EXPECT_TRUE(juggler.removeByID(foreverId));
        const int before = forever;
        juggler.advanceTime(5);
        EXPECT_EQ(forever, before);
        EXPECT_EQ(juggler.objectCount(), 0u);
    }
}

TEST(DelayedCall, LeavesJugglerBeforeItsLastCallAndMayBeRestartedThere) {
    Juggler juggler;
    // The callback starts out null because body needs call to exist first.
    auto call = std::make_shared<rt::DelayedCall>(nullptr, 1.0);
    int runs = 0;
    std::function<void()> body = [&] {
        ++runs;
        EXPECT_FALSE(juggler.contains(call));
        if (runs < 3) {
            call->reset(body, 1.0);
            juggler.add(call);
        }
    };
    call->reset(body, 1.0);
    juggler.add(call);
    // Five seconds would be enough for five runs, but the restarted call counts as newly added, so
    // there is only one. The next two advances bring runs to 3, and the last finds nothing left.
    juggler.advanceTime(5);  // restarted calls wait for the next advance
    EXPECT_EQ(runs, 1);
    juggler.advanceTime(1);
    juggler.advanceTime(1);
    juggler.advanceTime(1);
    EXPECT_EQ(runs, 3);
    EXPECT_FALSE(juggler.contains(call));
}

TEST(DelayedCall, OwnerDeathDropsTheCall) {
    Juggler juggler;
    auto owner = std::make_shared<const int>(0);
    int runs = 0;
    juggler.delayCall([&] { ++runs; }, 1, owner);
    juggler.advanceTime(0.5);
    // This drops the test's only reference halfway through the delay. The call must not keep its
    // owner alive, and when it falls due it leaves the juggler without running.
    owner.reset();
    juggler.advanceTime(1);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(juggler.objectCount(), 0u);
}
