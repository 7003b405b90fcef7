// Parent/child bookkeeping and the add/remove event sequences, including
// handlers that rearrange or destroy the tree while those events run.
#include "runtime/DisplayObjectContainer.hpp"
#include "runtime/Quad.hpp"
#include "runtime/Stage.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace rt;

namespace {

// The caller owns the sprite until add or addChild takes it over, so a test that needs the object
// afterwards keeps a raw pointer or the one add returns.
std::unique_ptr<Sprite> named(const std::string& n) {
    auto s = std::make_unique<Sprite>();
    s->setName(n);
    return s;
}

// Records every add/remove event that reaches the objects it watches.
struct Recorder {
    std::vector<std::string> log;
    // The listeners keep this and o by reference, so the recorder and the watched object must stay
    // alive and in place for as long as events can still arrive. type is copied because the loop
    // variable changes on each pass.
    void watch(DisplayObject& o) {
        for (const char* type : {EventType::ADDED, EventType::ADDED_TO_STAGE, EventType::REMOVED,
                                 EventType::REMOVED_FROM_STAGE}) {
            o.addEventListener(type, [this, &o, type](Event& e) {
                // Bubbled events are recorded only at their target.
                if (e.target() == &o) log.push_back(std::string(type) + ":" + o.name());
            });
        }
    }
};

}  // namespace

TEST(DisplayTree, AddToStageTellsEveryDescendantInPreOrder) {
    Stage stage(100, 100);
    auto branch = named("branch");
    Sprite* leafA = branch->add(named("a"));
    Sprite* leafB = branch->add(named("b"));
    Sprite* deep = leafA->add(named("deep"));
    Recorder rec;
    // Watching starts only once the branch is built, so the added events of a, b and deep are not
    // in the log.
    for (DisplayObject* o : std::vector<DisplayObject*>{branch.get(), leafA, leafB, deep}) rec.watch(*o);

    Sprite* b = stage.add(std::move(branch));
    // Only branch gets a new parent, so there is one added event, but all four objects reach the
    // stage. Pre-order puts deep before b because a's whole subtree is finished before a's
    // sibling.
    EXPECT_EQ(rec.log, (std::vector<std::string>{"added:branch", "addedToStage:branch", "addedToStage:a",
                                                 "addedToStage:deep", "addedToStage:b"}));
    EXPECT_TRUE(deep->isOnStage());
    EXPECT_EQ(deep->stage(), &stage);
    EXPECT_EQ(deep->root(), leafA->parent());  // the stage's child holding it
    EXPECT_EQ(deep->base(), &stage);

    rec.log.clear();
    // The returned pointer owns the branch and must live to the end of the test, since b and deep
    // are still read below.
    auto removed = stage.removeChild(b);
    ASSERT_EQ(removed.get(), b);
    EXPECT_EQ(rec.log, (std::vector<std::string>{"removed:branch", "removedFromStage:branch", "removedFromStage:a",
                                                 "removedFromStage:deep", "removedFromStage:b"}));
    EXPECT_FALSE(deep->isOnStage());
    EXPECT_EQ(deep->root(), nullptr);
    // Off the stage root is null, while base still answers with the topmost ancestor, which is now
    // the branch itself.
    EXPECT_EQ(deep->base(), b);
    EXPECT_EQ(b->parent(), nullptr);
}

// The parent is a plain Sprite with no Stage above it, so neither stage event may be sent even
// though the parent link is made and cut.
TEST(DisplayTree, OffStageContainerSendsOnlyAddedAndRemoved) {
    Sprite loose;
    Recorder rec;
    auto child = named("c");
    rec.watch(*child);
    DisplayObject* c = loose.addChild(std::move(child));
    auto back = loose.removeChild(c);
    EXPECT_EQ(rec.log, (std::vector<std::string>{"added:c", "removed:c"}));
}

TEST(DisplayTree, RemovedFromStageHandlersStillSeeTheStage) {
    Stage stage(10, 10);
    Sprite* page = stage.add(named("page"));
    Stage* seen = nullptr;
    DisplayObject* parentSeen = nullptr;
    // Both pointers are copied while the handler runs. They show that the event goes out before
    // the link to the parent is cut, so cleanup code can still reach the stage.
    page->addEventListener(EventType::REMOVED_FROM_STAGE, [&](Event&) {
        seen = page->stage();
        parentSeen = page->parent();
    });
    // The returned owner is dropped here, which destroys page. The checks below therefore use only
    // the copied pointers.
    page->removeFromParent();
    EXPECT_EQ(seen, &stage);
    EXPECT_EQ(parentSeen, &stage);
}

TEST(DisplayTree, HandlerRemovingASiblingDuringRemovalKeepsIndicesRight) {
    Stage stage(10, 10);
    Sprite* a = stage.add(named("a"));
    Sprite* b = stage.add(named("b"));
    Sprite* c = stage.add(named("c"));
    bool bDestroyed = false;
    // The token tells whether b still exists without touching b, whose raw pointer dangles once
    // the handler has run.
    const LifeToken bLife = b->lifeToken();
    // c starts at index 2. Removing a moves it to 1 and removing b moves it to 0, so an index
    // taken before the event would point past the end of a list that holds one child.
    c->addEventListener(EventType::REMOVED_FROM_STAGE, [&](Event&) {
        // The removed child's index shifts while its own removal runs.
        stage.removeChild(a);  // dropped: destroyed
        stage.removeChild(b);
        // Reading the token inside the handler shows that b dies at once and not only when the
        // outer removal ends.
        bDestroyed = bLife.expired();
    });
    auto out = stage.removeChild(c);
    EXPECT_EQ(out.get(), c);
    EXPECT_TRUE(bDestroyed);
    EXPECT_EQ(stage.numChildren(), 0);
}

TEST(DisplayTree, HandlerDestroyingTheParentDuringRemoval) {
    Stage stage(10, 10);
    Sprite* parent = stage.add(named("parent"));
    Sprite* child = parent->add(named("child"));
    const LifeToken parentLife = parent->lifeToken();
    // Dropping the result frees parent and, with it, child, while child's own listener is still
    // running and parent->removeChild is still on the call stack.
    child->addEventListener(EventType::REMOVED, [&](Event&) { stage.removeChild(parent); });
    auto out = parent->removeChild(child);  // must not touch the freed parent afterwards
    // There is no child left to hand over because it died with its parent, so the outer call has
    // to report null.
    EXPECT_EQ(out, nullptr);
    EXPECT_TRUE(parentLife.expired());
    EXPECT_EQ(stage.numChildren(), 0);
}

TEST(DisplayTree, ReentrantRemovalOfTheSameChildIsRefused) {
    Stage stage(10, 10);
    Sprite* child = stage.add(named("child"));
    int removedEvents = 0;
    std::unique_ptr<DisplayObject> inner;
    // The nested call finds the removal already under way. It returns null and sends no second
    // event, so ownership goes only to the outer caller; two owners of one child would free it
    // twice.
    child->addEventListener(EventType::REMOVED, [&](Event&) {
        ++removedEvents;
        inner = child->removeFromParent();
    });
    auto outer = stage.removeChild(child);
    EXPECT_EQ(removedEvents, 1);
    EXPECT_EQ(inner, nullptr);
    EXPECT_EQ(outer.get(), child);
}

TEST(DisplayTree, HandlerDestroyingTheChildDuringAddedYieldsNull) {
    Stage stage(10, 10);
    // The stage hears of its new child because added bubbles up from the child. For doomed the
    // handler drops the owner, so addChild must return null and not a pointer to a freed object.
    stage.addEventListener(EventType::ADDED, [&](Event& e) {
        auto* target = static_cast<DisplayObject*>(e.target());
        if (target->name() == "doomed") stage.removeChild(target);
    });
    EXPECT_EQ(stage.addChild(named("doomed")), nullptr);
    EXPECT_NE(stage.addChild(named("fine")), nullptr);
    EXPECT_EQ(stage.numChildren(), 1);
}

TEST(DisplayTree, ChildRemovedDuringAddedGetsNoStageEvents) {
    Stage stage(10, 10);
    auto kept = std::make_shared<std::unique_ptr<DisplayObject>>();
    auto child = named("c");
    Recorder rec;
    rec.watch(*child);
    DisplayObject* c = child.get();
    // The handler parks the owner in kept, which keeps the child alive after it has left. The
    // recorder was attached first and so logs added before this handler causes removed. addChild
    // must then notice that the child is gone and skip addedToStage.
    c->addEventListener(EventType::ADDED, [&](Event&) { *kept = c->removeFromParent(); });
    stage.addChild(std::move(child));
    EXPECT_EQ(rec.log, (std::vector<std::string>{"added:c", "removed:c"}));
    EXPECT_EQ(kept->get(), c);
}

TEST(DisplayTree, AddingDuringAddedToStageNotifiesEveryObjectOnce) {
    Stage stage(10, 10);
    int notified = 0;
    auto page = named("page");
    Sprite* p = page.get();
    // The kid could be told twice: by its own addChild, since page is already on the stage, and by
    // the walk through page's descendants that is still going on. The count of 2 is one for page
    // and one for kid.
    p->addEventListener(EventType::ADDED_TO_STAGE, [&](Event&) {
        ++notified;
        auto kid = named("kid");
        kid->addEventListener(EventType::ADDED_TO_STAGE, [&](Event&) { ++notified; });
        p->addChild(std::move(kid));
    });
    stage.addChild(std::move(page));
    EXPECT_EQ(notified, 2);
    ASSERT_EQ(p->numChildren(), 1);
    EXPECT_TRUE(p->getChildAt(0)->isOnStage());
}

TEST(DisplayTree, DescendantRemovedBeforeItsTurnIsNeverToldItLeft) {
    // Every addedToStage pairs with exactly one removedFromStage.
    Stage stage(10, 10);
    auto branch = named("branch");
    Sprite* first = branch->add(named("first"));
    Sprite* second = branch->add(named("second"));
    std::vector<std::string> secondLog;
    second->addEventListener(EventType::ADDED_TO_STAGE, [&](Event&) { secondLog.push_back("on"); });
    second->addEventListener(EventType::REMOVED_FROM_STAGE, [&](Event&) { secondLog.push_back("off"); });
    std::unique_ptr<DisplayObject> parked;
    // first comes before second in pre-order, so second leaves the branch before the walk gets to
    // it. It was never told that it arrived, so it must not be told that it left. parked keeps it
    // alive for the last check.
    first->addEventListener(EventType::ADDED_TO_STAGE, [&](Event&) { parked = second->removeFromParent(); });
    stage.addChild(std::move(branch));
    EXPECT_TRUE(secondLog.empty());
    ASSERT_NE(parked, nullptr);
}

TEST(DisplayTree, AddingIntoALeavingSubtreeStillPairsStageEvents) {
    Stage stage(10, 10);
    Sprite* page = stage.add(named("page"));
    int on = 0, off = 0;
    // page still counts as on the stage while this handler runs, so late is told that it arrived.
    // The removal in progress then has to include late as well, or its on count would have no
    // matching off.
    page->addEventListener(EventType::REMOVED_FROM_STAGE, [&](Event&) {
        auto late = named("late");
        late->addEventListener(EventType::ADDED_TO_STAGE, [&](Event&) { ++on; });
        late->addEventListener(EventType::REMOVED_FROM_STAGE, [&](Event&) { ++off; });
        page->addChild(std::move(late));
    });
    auto out = stage.removeChild(page);
    EXPECT_EQ(on, 1);
    EXPECT_EQ(off, 1);
}

TEST(DisplayTree, BubblingReachesAncestorsUntilStopped) {
    Stage stage(10, 10);
    Sprite* outer = stage.add(named("outer"));
    Sprite* inner = outer->add(named("inner"));
    std::vector<std::string> seen;
    inner->addEventListener("ping", [&](Event& e) {
        seen.push_back("inner");
        EXPECT_EQ(e.currentTarget(), inner);
    });
    outer->addEventListener("ping", [&](Event& e) {
        seen.push_back("outer");
        EXPECT_EQ(e.target(), inner);
        e.stopPropagation();
    });
    // stopPropagation keeps the event from going further up but lets the remaining listeners of
    // the current object run, so outer-2 is logged and stage is not.
    outer->addEventListener("ping", [&](Event&) { seen.push_back("outer-2"); });
    stage.addEventListener("ping", [&](Event&) { seen.push_back("stage"); });
    inner->dispatchEventWith("ping", true);
    EXPECT_EQ(seen, (std::vector<std::string>{"inner", "outer", "outer-2"}));
    seen.clear();
    // Without bubbling only the target's own listeners run, although outer and stage listen for
    // the same type.
    inner->dispatchEventWith("ping", false);
    EXPECT_EQ(seen, (std::vector<std::string>{"inner"}));
}

TEST(DisplayTree, ChildOrderOperations) {
    Sprite s;
    DisplayObject* a = s.addChild(named("a"));
    DisplayObject* b = s.addChild(named("b"));
    DisplayObject* c = s.addChildAt(named("c"), 0);
    auto order = [&] {
        std::string out;
        for (const auto& ch : s.children()) out += ch->name();
        return out;
    };
    EXPECT_EQ(order(), "cab");
    // A negative index counts from the end, so -1 is b in "cab". Index 3 is one past the last
    // child and gives null.
    EXPECT_EQ(s.getChildAt(-1), b);
    EXPECT_EQ(s.getChildAt(3), nullptr);
    EXPECT_EQ(s.getChildByName("a"), a);
    // The index is the child's final place: c goes from 0 to 2 and the others close up, so "cab"
    // becomes "abc".
    s.setChildIndex(c, 2);
    EXPECT_EQ(order(), "abc");
    s.swapChildren(a, c);
    EXPECT_EQ(order(), "cba");
    s.addChildAt(named("z"), 99);  // clamped to the end
    EXPECT_EQ(order(), "cbaz");
    EXPECT_EQ(s.getChildIndex(b), 1);
    EXPECT_TRUE(s.contains(b));
    EXPECT_TRUE(s.contains(&s));
    EXPECT_FALSE(a->parent() == nullptr);
    // Both ends are included: 1 to 2 takes b and a out of "cbaz" and leaves "cz". The result holds
    // their owners in child order.
    auto removed = s.removeChildren(1, 2);
    ASSERT_EQ(removed.size(), 2u);
    EXPECT_EQ(order(), "cz");
    EXPECT_EQ(removed[0]->parent(), nullptr);
}

// top owns mid, so accepting top as a child of mid would make each the owner of the other.
TEST(DisplayTree, RefusesToAddAnAncestor) {
    auto top = named("top");
    Sprite* mid = top->add(named("mid"));
    EXPECT_EQ(mid->addChild(std::move(top)), nullptr);  // logged, never a cycle
    EXPECT_EQ(mid->numChildren(), 0);
}

TEST(DisplayTree, BroadcastSkipsObjectsThatLeftTheStage) {
    Stage stage(10, 10);
    Sprite* a = stage.add(named("a"));
    Sprite* b = stage.add(named("b"));
    int aFrames = 0, bFrames = 0;
    a->addEventListener(EventType::ENTER_FRAME, [&](Event&) {
        ++aFrames;
        // a was added first and gets the frame first. The result is dropped, so b is destroyed
        // before its turn, and the broadcast must not reach it through a pointer collected
        // earlier.
        stage.removeChild(b);
    });
    b->addEventListener(EventType::ENTER_FRAME, [&](Event&) { ++bFrames; });
    Event frame(EventType::ENTER_FRAME, false, 0.016);
    stage.broadcastEvent(frame);
    EXPECT_EQ(aFrames, 1);
    EXPECT_EQ(bFrames, 0);
}

TEST(DisplayTree, QualifiedClassNames) {
    Stage stage(1, 1);
    Sprite s;
    Quad q(1, 1);
    EXPECT_EQ(stage.qualifiedClassName(), "rt::Stage");
    EXPECT_EQ(s.qualifiedClassName(), "rt::Sprite");
    EXPECT_EQ(q.qualifiedClassName(), "rt::Quad");
    struct Loader final : Sprite {
        std::string qualifiedClassName() const override { return "host.loader::Loader"; }
    };
    Loader l;
    // The call goes through the base type to show that the override is what names a class defined
    // outside the runtime.
    EXPECT_EQ(static_cast<DisplayObject&>(l).qualifiedClassName(), "host.loader::Loader");
}
