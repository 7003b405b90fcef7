// Coordinate spaces, bounds and hit testing.
#include "runtime/DisplayObjectContainer.hpp"
#include "runtime/Image.hpp"
#include "runtime/Quad.hpp"
#include "runtime/Stage.hpp"
#include "runtime/TextField.hpp"

#include <gtest/gtest.h>

#include <numbers>

using namespace rt;

namespace {
constexpr float kHalfPi = std::numbers::pi_v<float> / 2;

// The 1e-3 tolerance is needed because the cosine of a float quarter turn is not exactly zero, so
// rotated edges land slightly off whole numbers.
void expectRect(const Rectangle& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.width, w, 1e-3f);
    EXPECT_NEAR(r.height, h, 1e-3f);
}
}  // namespace

TEST(Bounds, PivotScaleAndRotationInParentSpace) {
    Sprite parent;
    Quad* q = parent.add(std::make_unique<Quad>(40, 20));
    q->setPivot(20, 10);  // turns about its centre
    q->setPosition(100, 50);
    expectRect(q->bounds(), 80, 40, 40, 20);
    // The pivot stays at (100, 50) while the box turns, so the half extents 20 and 10 swap: x runs
    // 90 to 110 and y runs 30 to 70.
    q->setRotation(kHalfPi);
    expectRect(q->bounds(), 90, 30, 20, 40);
    q->setScale(2);
    expectRect(q->bounds(), 80, 10, 40, 80);
    // Width is measured along the parent's x axis after the turn: the quad's height of 20 times
    // scale 2 gives 40, not 80.
    EXPECT_NEAR(q->width(), 40, 1e-3f);
}

TEST(Bounds, InAnotherBranchesSpace) {
    Stage stage(800, 600);
    Sprite* a = stage.add(std::make_unique<Sprite>());
    a->setPosition(100, 100);
    a->setScale(2);
    Quad* q = a->add(std::make_unique<Quad>(10, 10));
    q->setPosition(5, 5);  // stage: (110,110)-(130,130)
    Sprite* b = stage.add(std::make_unique<Sprite>());
    b->setPosition(50, 0);
    b->setRotation(kHalfPi);  // b's +x points down the stage
    // A null target gives the same box as the stage, the root of this tree.
    expectRect(q->getBounds(nullptr), 110, 110, 20, 20);
    expectRect(q->getBounds(&stage), 110, 110, 20, 20);
    // Stage (x, y) is (y, 50 - x) in b's space.
    expectRect(q->getBounds(b), 110, -80, 20, 20);
    // The stage's content (q and b's origin point) seen from inside q.
    expectRect(stage.getBounds(q), -30, -55, 40, 65);
    // In its own space the quad's position and its ancestors' transforms drop out, leaving the
    // plain 10 x 10 box.
    expectRect(q->getBounds(q), 0, 0, 10, 10);
}

TEST(Bounds, ContainerUnitesChildrenAndClips) {
    Sprite s;
    s.add(std::make_unique<Quad>(10, 10))->setPosition(-5, 0);
    s.add(std::make_unique<Quad>(10, 10))->setPosition(20, 30);
    expectRect(s.getBounds(&s), -5, 0, 35, 40);
    // The clip cuts the united box (-5..30 by 0..40), not the children one by one. The second quad
    // lies wholly below the clip, yet the result still fills 25 x 25.
    s.setClipRect(Rectangle{0, 0, 25, 25});
    expectRect(s.getBounds(&s), 0, 0, 25, 25);
    Sprite empty;
    empty.setPosition(7, 8);
    Sprite holder;
    Sprite* e = holder.add(std::make_unique<Sprite>());
    e->setPosition(7, 8);
    // A sprite without children still has a place: a box of zero size at its position in the
    // parent.
    expectRect(e->bounds(), 7, 8, 0, 0);
}

TEST(Bounds, SettingWidthScalesExceptForTextBoxes) {
    Sprite parent;
    Quad* q = parent.add(std::make_unique<Quad>(50, 10));
    q->setWidth(100);
    EXPECT_FLOAT_EQ(q->scaleX(), 2);
    q->setScaleX(0);
    q->setWidth(25);  // recovers from a zero scale
    EXPECT_FLOAT_EQ(q->scaleX(), 0.5f);
    TextField* t = parent.add(std::make_unique<TextField>(100, 20, "", "none.ttf"));
    // A text box takes the new width as its layout width, so the scale stays 1 and the letters are
    // not stretched.
    t->setWidth(300);
    EXPECT_FLOAT_EQ(t->scaleX(), 1);
    EXPECT_FLOAT_EQ(t->width(), 300);
}

TEST(Bounds, LocalGlobalRoundTrip) {
    Stage stage(100, 100);
    Sprite* s = stage.add(std::make_unique<Sprite>());
    s->setPosition(30, 40);
    s->setRotation(0.4f);
    s->setScale(1.5f);
    s->setPivot(3, 4);
    const Point g = s->localToGlobal({10, 20});
    const Point back = s->globalToLocal(g);
    EXPECT_NEAR(back.x, 10, 1e-3f);
    EXPECT_NEAR(back.y, 20, 1e-3f);
}

TEST(Bounds, ImageSizeFollowsTextureFrame) {
    // Null stands in for the SDL texture because sizes come from the rectangles alone, so no
    // renderer is needed.
    auto base = std::make_shared<Texture>(nullptr, SDL_Rect{0, 0, 64, 64}, SDL_Rect{0, 0, 0, 0});
    // The 20 x 10 region sits inside a 30 x 16 frame, and the image reports the frame's size
    // rather than the region's.
    auto trimmed = Texture::fromRegion(base, {0, 0, 20, 10}, {-4, -2, 30, 16});
    Sprite holder;
    Image* img = holder.add(std::make_unique<Image>(trimmed));
    expectRect(img->bounds(), 0, 0, 30, 16);
    Image* blank = holder.add(std::make_unique<Image>());
    expectRect(blank->bounds(), 0, 0, 0, 0);
    blank->setTexture(trimmed);  // an unsized image takes the texture's size
    EXPECT_FLOAT_EQ(blank->width(), 30);
    blank->readjustSize(5, 5);
    blank->setTexture(base);  // a sized one keeps its box
    EXPECT_FLOAT_EQ(blank->width(), 5);
    // Without arguments the box is dropped and the size is taken from the current texture, here
    // 64.
    blank->readjustSize();
    EXPECT_FLOAT_EQ(blank->width(), 64);
}

TEST(HitTest, FrontToBackRespectingVisibilityAndTouchability) {
    Stage stage(200, 200);
    Quad* back = stage.add(std::make_unique<Quad>(100, 100));
    back->setName("back");
    Sprite* group = stage.add(std::make_unique<Sprite>());
    Quad* front = group->add(std::make_unique<Quad>(50, 50));
    front->setPosition(25, 25);
    front->setName("front");

    // One row of the table: `setup` changes the shared scene, then a hit at `at` must return
    // `expected`.
    struct Case {
        const char* what;
        std::function<void()> setup;
        Point at;
        DisplayObject* expected;
    };
    // The front quad covers 25..75 and the back one 0..100 on both axes, so (30, 30) lies in both.
    // The 28 x 28 clip is in the group's space, which matches the stage here: it leaves out (30,
    // 30) but keeps (26, 26).
    const std::vector<Case> cases = {
        {"front-most wins", [] {}, {30, 30}, front},
        {"only back there", [] {}, {5, 5}, back},
        {"nothing: the stage itself", [] {}, {150, 150}, &stage},
        {"outside the stage", [] {}, {-1, 5}, nullptr},
        {"invisible front", [&] { front->setVisible(false); }, {30, 30}, back},
        {"untouchable front", [&] { front->setTouchable(false); }, {30, 30}, back},
        {"untouchable group hides its subtree", [&] { group->setTouchable(false); }, {30, 30}, back},
        {"alpha 0 is still touchable", [&] { front->setAlpha(0); }, {30, 30}, front},
        {"touch group reports itself", [&] { group->setTouchGroup(true); }, {30, 30}, group},
        {"clip hides the outside", [&] { group->setClipRect(Rectangle{0, 0, 28, 28}); }, {30, 30}, back},
        {"clip keeps the inside", [&] { group->setClipRect(Rectangle{0, 0, 28, 28}); }, {26, 26}, front},
        {"zero scale is never hit", [&] { front->setScale(0); }, {30, 30}, back},
    };
    // The rows share one scene, so what a setup may have changed is put back first. A row that
    // alters another property needs its reset added here, or it leaks into the rows after it.
    for (const Case& c : cases) {
        front->setVisible(true);
        front->setTouchable(true);
        front->setAlpha(1);
        front->setScale(1);
        group->setTouchable(true);
        group->setTouchGroup(false);
        group->setClipRect(std::nullopt);
        c.setup();
        EXPECT_EQ(stage.hitTest(c.at), c.expected) << c.what;
    }
}

TEST(HitTest, RotatedAndPivotedChildInLocalSpace) {
    Stage stage(200, 200);
    Sprite* holder = stage.add(std::make_unique<Sprite>());
    holder->setPosition(100, 100);
    Quad* bar = holder->add(std::make_unique<Quad>(80, 10));
    bar->setPivot(40, 5);
    // The turned bar covers x 95..105 and y 60..140. (100, 65) is inside only because of the turn,
    // while (130, 100) would hit the unturned bar and now falls through to the stage.
    bar->setRotation(kHalfPi);  // now a vertical bar through (100, 100)
    EXPECT_EQ(stage.hitTest({100, 65}), bar);
    EXPECT_EQ(stage.hitTest({130, 100}), &stage);
}
