// Input synthesised as SDL events, routed into the display tree.
#include "runtime/Input.hpp"
#include "support/SdlEvents.hpp"
#include "runtime/Quad.hpp"
#include "runtime/Stage.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace rt;

namespace {

using test_support::mouseButton;
SDL_Event mouseMotion(int x, int y, Uint32 ms) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.timestamp = ms;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}
// SDL gives finger positions as fractions of the window, so on this 200x200 stage 0.25 means 50.
SDL_Event finger(Uint32 type, SDL_FingerID id, float nx, float ny, Uint32 ms) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.timestamp = ms;
    e.tfinger.fingerId = id;
    e.tfinger.x = nx;
    e.tfinger.y = ny;
    return e;
}
SDL_Event key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}
SDL_Event wheel(float dy, int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = static_cast<Sint32>(dy);
    e.wheel.preciseY = dy;
    e.wheel.mouseX = x;
    e.wheel.mouseY = y;
    return e;
}

// The switch has no default, so a compiler can warn about a phase that is missing here. The last
// return serves only values outside the enum.
const char* phaseName(TouchPhase p) {
    switch (p) {
        case TouchPhase::Began: return "began";
        case TouchPhase::Moved: return "moved";
        case TouchPhase::Stationary: return "stationary";
        case TouchPhase::Ended: return "ended";
        case TouchPhase::Hover: return "hover";
    }
    return "?";
}

// The two quads lie side by side and fill the stage: left covers x from 0 to 100 and right from
// 100 to 200. The router refers to the stage, so it is declared after it and destroyed before it.
// left and right are plain pointers to objects that the stage owns.
class Input : public ::testing::Test {
protected:
    Stage stage{200, 200};
    InputRouter router{stage};
    Quad* left = nullptr;
    Quad* right = nullptr;
    std::vector<std::string> log;

    void SetUp() override {
        left = stage.add(std::make_unique<Quad>(100, 200));
        left->setName("left");
        right = stage.add(std::make_unique<Quad>(100, 200));
        right->setName("right");
        right->setX(100);
        for (Quad* q : {left, right}) {
            // q is captured by value because the loop variable is gone by the time an event
            // arrives.
            q->addEventListener(EventType::TOUCH, [this, q](Event& e) {
                auto& te = static_cast<TouchEvent&>(e);
                // A null result means that the event has no touch on q any more, which is how a
                // quad learns that the pointer has left it.
                if (const Touch* t = te.getTouch(q)) {
                    // The location is in q's own coordinates, so stage x 150 is logged as 50 for
                    // the right quad.
                    const Point p = t->getLocation(q);
                    log.push_back(q->name() + ":" + phaseName(t->phase()) + "@" +
                                  std::to_string(static_cast<int>(p.x)) + "," +
                                  std::to_string(static_cast<int>(p.y)));
                } else {
                    log.push_back(q->name() + ":out");
                }
            });
        }
    }
};

}  // namespace

TEST_F(Input, MouseTapReachesTheObjectUnderItWithEveryPhase) {
    router.handle(mouseMotion(150, 20, 0));
    router.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 150, 20, 10));
    // Stage x 60 is 40 to the left of the right quad's edge, hence -40 in its coordinates. A
    // pressed touch keeps the target it began on, whatever lies under it later.
    router.handle(mouseMotion(60, 30, 20));  // dragged onto the other quad: stays with its target
    router.handle(mouseButton(SDL_MOUSEBUTTONUP, 60, 30, 30));
    EXPECT_EQ(log, (std::vector<std::string>{"right:hover@50,20", "right:began@50,20", "right:moved@-40,30",
                                             "right:ended@-40,30"}));
}

TEST_F(Input, HoverMovingOffATargetTellsTheOldTarget) {
    router.handle(mouseMotion(10, 10, 0));
    router.handle(mouseMotion(110, 10, 5));
    // The old target hears "out" before the new one hears its first hover.
    EXPECT_EQ(log, (std::vector<std::string>{"left:hover@10,10", "left:out", "right:hover@10,10"}));
}

TEST_F(Input, TouchBubblesToTheStageAndOnlyLeftButtonTouches) {
    int stageTouches = 0;
    stage.addEventListener(EventType::TOUCH, [&](Event& e) {
        EXPECT_EQ(e.target(), left);
        ++stageTouches;
    });
    // The right button makes no touch, so only the second press is counted. The target is still
    // left when the event arrives at the stage.
    router.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, 0, SDL_BUTTON_RIGHT));
    router.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, 0));
    EXPECT_EQ(stageTouches, 1);
}

TEST_F(Input, UntouchableObjectsLetTouchesThrough) {
    right->setTouchable(false);
    DisplayObject* target = nullptr;
    stage.addEventListener(EventType::TOUCH, [&](Event& e) { target = static_cast<DisplayObject*>(e.target()); });
    router.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 150, 10, 0));
    // With right out of the hit test nothing else covers x 150, so the stage itself becomes the
    // target.
    EXPECT_EQ(target, &stage);
}

TEST_F(Input, QuickSecondTapCountsUp) {
    std::vector<int> counts;
    left->addEventListener(EventType::TOUCH, [&](Event& e) {
        if (const Touch* t = static_cast<TouchEvent&>(e).getTouch(left, TouchPhase::Ended)) counts.push_back(t->tapCount());
    });
    auto tap = [&](int x, Uint32 ms) {
        router.handle(mouseButton(SDL_MOUSEBUTTONDOWN, x, 10, ms));
        router.handle(mouseButton(SDL_MOUSEBUTTONUP, x, 10, ms + 50));
    };
    // The second tap comes 150 ms after the first release and 2 pixels away, so it counts as 2.
    // The third starts 1750 ms after the last release and begins a new series at 1. The fourth is
    // quick enough but 68 pixels away, so it is 1 again.
    tap(10, 0);
    tap(12, 200);   // close in time and space
    tap(12, 2000);  // too late
    tap(80, 2100);  // too far
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 1, 1}));
}

TEST_F(Input, TargetDestroyedMidTouchIsDroppedSafely) {
    router.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, 0));
    // The touch has lost its target but the router still tracks it. Later events are not passed on
    // to the stage in its place, and the release must still clear the entry, or the active count
    // would stay at 1.
    stage.removeChild(left);  // destroyed while the button is still down
    left = nullptr;
    int stageEvents = 0;
    stage.addEventListener(EventType::TOUCH, [&](Event&) { ++stageEvents; });
    router.handle(mouseMotion(20, 20, 10));
    router.handle(mouseButton(SDL_MOUSEBUTTONUP, 20, 20, 20));
    EXPECT_EQ(stageEvents, 0);
    EXPECT_EQ(router.activeTouchCount(), 0);
}

TEST_F(Input, HandlerDestroyingItsTargetDuringTheTouch) {
    // The fixture's listener was added first and so still sees a living left. This one then frees
    // the target in the middle of the dispatch, and the release that follows has to cope with a
    // touch without a target.
    left->addEventListener(EventType::TOUCH, [&](Event&) { stage.removeChild(left); });
    router.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, 0));
    router.handle(mouseButton(SDL_MOUSEBUTTONUP, 10, 10, 5));
    EXPECT_EQ(stage.numChildren(), 1);
}

TEST_F(Input, FingersAreTouchesAndEmulatedMouseIsIgnored) {
    std::vector<int> ids;
    stage.addEventListener(EventType::TOUCH, [&](Event& e) {
        for (const Touch& t : static_cast<TouchEvent&>(e).touches())
            if (t.phase() == TouchPhase::Began) ids.push_back(t.id());
    });
    router.handle(finger(SDL_FINGERDOWN, 77, 0.25f, 0.5f, 0));
    SDL_Event emulated = mouseButton(SDL_MOUSEBUTTONDOWN, 50, 100, 0);
    // SDL can send mouse events made from finger input and marks them with this id. Handling them
    // as well would count each finger twice.
    emulated.button.which = SDL_TOUCH_MOUSEID;
    EXPECT_FALSE(router.handle(emulated));
    router.handle(finger(SDL_FINGERDOWN, 78, 0.75f, 0.5f, 1));
    // The ids are the router's own numbers in order of arrival and not SDL's finger ids 77 and 78.
    EXPECT_EQ(ids, (std::vector<int>{1, 2}));
    EXPECT_EQ(log, (std::vector<std::string>{"left:began@50,100", "right:began@50,100"}));
    EXPECT_EQ(router.activeTouchCount(), 2);
}

TEST_F(Input, TwoFingersGiveATransformGesture) {
    std::vector<TransformGesture> reports;
    // any_cast to a value throws when the event carries another type, so a wrong payload fails the
    // test.
    left->addEventListener(EventType::TRANSFORM_GESTURE,
                           [&](Event& e) { reports.push_back(std::any_cast<TransformGesture>(e.data())); });
    // Fingers at (20,100) and (60,100) on a 200x200 stage.
    router.handle(finger(SDL_FINGERDOWN, 1, 0.1f, 0.5f, 0));
    // The gesture begins with the second finger, as both are on left. The pivot is their midpoint,
    // (20 + 60) / 2 = 40.
    router.handle(finger(SDL_FINGERDOWN, 2, 0.3f, 0.5f, 0));
    // The second finger moves to (100, 100): distance 40 -> 80.
    router.handle(finger(SDL_FINGERMOTION, 2, 0.5f, 0.5f, 10));
    // The first one circles a quarter turn around the second one: (100, 20).
    router.handle(finger(SDL_FINGERMOTION, 1, 0.5f, 0.1f, 20));
    router.handle(finger(SDL_FINGERUP, 1, 0.5f, 0.1f, 30));
    ASSERT_EQ(reports.size(), 4u);
    EXPECT_EQ(reports[0].phase, GesturePhase::Began);
    EXPECT_FLOAT_EQ(reports[0].pivot.x, 40);
    EXPECT_EQ(reports[1].phase, GesturePhase::Changed);
    EXPECT_NEAR(reports[1].scale, 2, 1e-4);
    EXPECT_NEAR(reports[1].rotation, 0, 1e-4);
    // The midpoint goes from x 40 to 60, hence a translation of 20.
    EXPECT_NEAR(reports[1].translation.x, 20, 1e-3);
    // Each report is relative to the one before, not to the start of the gesture. The distance
    // stays 80, so the scale is 1 and not 2, and the midpoint moves from (60,100) to (100,60),
    // which gives -40 in y. Only the size of the rotation is checked, not its sign.
    EXPECT_NEAR(reports[2].scale, 1, 1e-4);
    EXPECT_NEAR(std::fabs(reports[2].rotation), std::numbers::pi / 2, 1e-4);
    EXPECT_NEAR(reports[2].translation.y, -40, 1e-3);
    EXPECT_EQ(reports[3].phase, GesturePhase::Ended);
    // A lone finger left behind makes no more reports.
    router.handle(finger(SDL_FINGERMOTION, 2, 0.6f, 0.5f, 40));
    EXPECT_EQ(reports.size(), 4u);
}

TEST_F(Input, WheelGoesToTheObjectUnderThePointerAndBubbles) {
    std::vector<std::string> seen;
    right->addEventListener(EventType::MOUSE_WHEEL, [&](Event& e) {
        const auto w = std::any_cast<MouseWheel>(e.data());
        seen.push_back("right " + std::to_string(static_cast<int>(w.delta)));
    });
    stage.addEventListener(EventType::MOUSE_WHEEL, [&](Event& e) {
        const auto w = std::any_cast<MouseWheel>(e.data());
        seen.push_back("stage @" + std::to_string(static_cast<int>(w.position.x)));
    });
    router.handle(wheel(1, 150, 30));
    // x 20 lies over left, which has no wheel listener, so only the stage logs this one.
    SDL_Event flipped = wheel(1, 20, 30);
    flipped.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    router.handle(flipped);
    // Without a position in the event the last pointer position counts.
    router.handle(mouseMotion(120, 5, 0));
    router.handle(wheel(-2, 0, 0));
    EXPECT_EQ(seen, (std::vector<std::string>{"right 1", "stage @150", "stage @20", "right -2", "stage @120"}));
}

TEST_F(Input, KeysAndTheBackKey) {
    std::vector<std::string> seen;
    // type is copied because it changes with each pass, while seen has to be the shared list.
    for (const char* type : {EventType::KEY_DOWN, EventType::KEY_UP})
        stage.addEventListener(type, [&seen, type](Event& e) {
            seen.push_back(std::string(type) + " " + std::to_string(static_cast<KeyboardEvent&>(e).keyCode()));
        });
    stage.addEventListener(EventType::BACK_KEY, [&](Event&) { seen.push_back("back"); });
    router.handle(key(SDL_KEYDOWN, SDLK_a));
    router.handle(key(SDL_KEYDOWN, SDLK_BACKSPACE));
    router.handle(key(SDL_KEYDOWN, SDLK_BACKSPACE, true));  // auto-repeat: no second back
    router.handle(key(SDL_KEYUP, SDLK_BACKSPACE));
    router.handle(key(SDL_KEYDOWN, SDLK_ESCAPE));
    // Backspace (8) and Escape (27) both act as the back key. Its event follows the keyDown, and a
    // repeated keyDown is still reported without another back.
    EXPECT_EQ(seen, (std::vector<std::string>{"keyDown 97", "keyDown 8", "back", "keyDown 8", "keyUp 8", "keyDown 27",
                                              "back"}));
}

TEST_F(Input, ReleaseGoesToTheObjectUnderThePointerWhereverThePressBegan) {
    std::vector<std::string> releases;
    for (Quad* q : {left, right})
        q->addEventListener(EventType::RELEASE, [&releases, q](Event&) { releases.push_back(q->name()); });
    int stageReleases = 0;
    stage.addEventListener(EventType::RELEASE, [&](Event&) { ++stageReleases; });
    router.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 150, 20, 0));
    router.handle(mouseMotion(60, 30, 10));
    // RELEASE follows the pointer and goes to left, whereas the touch that began on right also
    // ends there.
    router.handle(mouseButton(SDL_MOUSEBUTTONUP, 60, 30, 20));  // pressed on the right, released on the left
    router.handle(finger(SDL_FINGERDOWN, 7, 0.9f, 0.5f, 30));
    router.handle(finger(SDL_FINGERUP, 7, 0.9f, 0.5f, 40));
    EXPECT_EQ(releases, (std::vector<std::string>{"left", "right"}));
    EXPECT_EQ(stageReleases, 2);  // it bubbles
    // Finger x 0.9 is 180 on the stage and 80 inside the right quad.
    EXPECT_EQ(log.back(), "right:ended@80,100");  // the touch's own end still goes where it began
}

TEST_F(Input, HandCursorFollowsObjectsThatAskForIt) {
    auto* box = stage.add(std::make_unique<Sprite>());
    box->setHandCursor(true);
    auto* inner = box->add(std::make_unique<Quad>(50, 50));
    inner->setPosition(0, 0);
    box->setPosition(100, 100);
    router.handle(mouseMotion(10, 10, 0));
    EXPECT_FALSE(router.handCursorShown());
    // The hit object is the inner quad, which did not ask for the cursor itself, so its parents
    // have to be looked at too.
    router.handle(mouseMotion(120, 120, 5));  // over the child of a hand-cursor object
    EXPECT_TRUE(router.handCursorShown());
    // The box has content only from 100 to 150. At 190 the pointer hits the right quad behind it,
    // and the cursor goes back.
    router.handle(mouseMotion(190, 190, 10));
    EXPECT_FALSE(router.handCursorShown());
}
