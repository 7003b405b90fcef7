// Scene objects of a level: placement, kinds, the ghost cycle, the hint
// wiggle and the fade-out of a found object, and their safety when the scene
// or the item goes away while an animation runs.
#include "hidden_objects/Engine.hpp"
#include "hidden_objects/Root.hpp"
#include "hidden_objects/ui/SceneItem.hpp"
#include "runtime/Application.hpp"
#include "runtime/AssetManager.hpp"
#include "runtime/Canvas.hpp"
#include "runtime/Image.hpp"
#include "runtime/Log.hpp"
#include "runtime/Random.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using ho::SceneItem;

// Random numbers chosen by the test.
class ScriptedRandom final : public rt::Random {
public:
    // The value is fixed for the object's life, so every draw gives the same number and every
    // random wait in a test has the same length.
    explicit ScriptedRandom(double value) : m_value(value) {}
    double next() override { return m_value; }

private:
    double m_value;
};

// A scene container on a software-rendered stage, the shared assets holding
// a few pictures, and the display clock driven by hand.
class SceneItemTest : public ::testing::Test {
protected:
    // The application comes first, because the renderer, juggler and timers put in the environment
    // are its own. Each global is saved before it is replaced, so that TearDown can hand the next
    // test the state this one found.
    void SetUp() override {
        rt::ApplicationOptions options;
        options.backend = rt::ApplicationOptions::Backend::Software;
        m_app = std::make_unique<rt::Application>(options);
        m_savedEnv = ho::Engine::environment();
        ho::Environment env;
        env.renderer = m_app->sdlRenderer();
        env.juggler = &m_app->juggler();
        env.timers = &m_app->timers();
        ho::Engine::setEnvironment(env);
        m_savedAssets = ho::Root::assets;
        m_savedLevel = ho::Root::CURRENT_GAME_LEVEL;
        m_assets = std::make_unique<rt::AssetManager>(m_app->sdlRenderer());
        ho::Root::assets = m_assets.get();
        // setRandom gives back the generator it replaces. Keeping it here is what allows TearDown
        // to put it back, however often a test calls useRandom in between.
        m_savedRandom = rt::setRandom(std::make_unique<ScriptedRandom>(0.0));
        // The stage owns the container and the fixture keeps only a plain pointer, which is valid
        // until the stage drops it.
        container = m_app->stage().add(std::make_unique<rt::Sprite>());
        addPicture("Cup", 40, 30);
        addPicture("Cup_back", 44, 34);
        addPicture("Lamp", 20, 60);
        addPicture("fg3", 400, 300);
    }
    // The stage is emptied while the juggler and the assets still exist. The assets are freed
    // after the global pointer has left them and before the application, whose renderer their
    // textures were made with.
    void TearDown() override {
        m_app->stage().removeChildren();
        rt::setRandom(std::move(m_savedRandom));
        ho::Root::assets = m_savedAssets;
        ho::Root::CURRENT_GAME_LEVEL = m_savedLevel;
        m_assets.reset();
        ho::Engine::setEnvironment(m_savedEnv);
        m_app.reset();
    }

    // The pictures are one flat colour because the tests look at size, position, turn and alpha,
    // not at pixels.
    void addPicture(const std::string& name, int w, int h) {
        rt::Canvas canvas(w, h);
        canvas.clear(0x336699, 1);
        m_assets->addTexture(name, canvas.toTexture(m_app->sdlRenderer()));
    }
    // The caller owns the item, but its picture belongs to the container and stays there when the
    // item is destroyed. A test that makes several items must clear the container itself if
    // leftovers would matter.
    std::unique_ptr<SceneItem> item(const std::string& name, double x, double y, const std::string& type = "normal",
                                    double factor = 1) {
        return std::make_unique<SceneItem>(nullptr, container, nullptr, factor, name, x, y, type);
    }
    // Frames of 1/64 s add up to whole seconds exactly.
    void runFor(double seconds) {
        // Rounds to whole frames, so times that are no multiple of 1/64 shift a little: 0.1 s is 6
        // frames (0.09375 s), 0.7 s is 45 frames (0.703125 s), just past the nominal end.
        const int frames = static_cast<int>(std::lround(seconds * 64));
        for (int i = 0; i < frames; ++i) m_app->juggler().advanceTime(1.0 / 64);
    }
    // A single step of the given length, for checks at an exact moment such as 0.2 s, which whole
    // frames of 1/64 s cannot hit.
    void advance(double seconds) { m_app->juggler().advanceTime(seconds); }
    // The replaced generator is dropped on purpose: the one from before the test is already held
    // in `m_savedRandom`.
    void useRandom(double r) { rt::setRandom(std::make_unique<ScriptedRandom>(r)); }
    // The pointer is cleared along with the scene, since the container is gone once the stage lets
    // go of it.
    void disposeScene() {
        m_app->stage().removeChild(container);
        container = nullptr;
    }

    rt::Sprite* container = nullptr;
    // Declared before `m_assets`, so that the assets are destroyed first even when TearDown has
    // not released them.
    std::unique_ptr<rt::Application> m_app;
    std::unique_ptr<rt::AssetManager> m_assets;

private:
    ho::Environment m_savedEnv;
    rt::AssetManager* m_savedAssets = nullptr;
    int m_savedLevel = 0;
    std::unique_ptr<rt::Random> m_savedRandom;
};

TEST_F(SceneItemTest, CornerComesFromTheDoubleResolutionDataCutTowardZero) {
    struct Case {
        double x, y, factor;
        float left, top, width, height;
    };
    // With factor 1 the corner is half the data: 331 / 2 = 165.5 is cut to 165. With factor 2 it
    // is 662, not 4 x 165 = 660, so the half is not cut before the factor is applied. Cutting goes
    // toward zero: -77 gives -38 and -3 gives -1, where rounding down would give -39 and -2.
    const Case cases[] = {
        {331, 1082, 1, 165, 541, 40, 30},
        {331, 1082, 2, 662, 2164, 80, 60},
        {202, 1082, 2, 404, 2164, 80, 60},
        {-77, -3, 1, -38, -1, 40, 30},
        {0, 0, 1, 0, 0, 40, 30},
    };
    for (const Case& c : cases) {
        auto cup = item("Cup", c.x, c.y, "normal", c.factor);
        ASSERT_NE(cup->gfx(), nullptr);
        const rt::Rectangle b = cup->sceneBounds();
        EXPECT_FLOAT_EQ(b.x, c.left) << c.x << " at " << c.factor;
        EXPECT_FLOAT_EQ(b.y, c.top) << c.y << " at " << c.factor;
        EXPECT_FLOAT_EQ(b.width, c.width);
        EXPECT_FLOAT_EQ(b.height, c.height);
        EXPECT_FALSE(cup->gfx()->touchable());
        EXPECT_EQ(cup->gfx()->name(), "Cup");
        // The item would leave its picture behind, so the container is cleared before the next
        // row.
        container->removeChildren();
    }
}

TEST_F(SceneItemTest, PictureTurnsAboutItsCentre) {
    auto cup = item("Cup", 100, 100);
    const rt::Rectangle before = cup->sceneBounds();
    // Turning widens the bounding box but leaves its middle in place only if the pivot is the
    // centre. The middles are therefore compared, not the corners.
    cup->gfx()->setRotation(0.5f);
    const rt::Rectangle turned = cup->sceneBounds();
    EXPECT_NEAR(turned.x + turned.width / 2, before.x + before.width / 2, 1e-3);
    EXPECT_NEAR(turned.y + turned.height / 2, before.y + before.height / 2, 1e-3);
}

TEST_F(SceneItemTest, TypesAreNormalisedAndTheForegroundLayerUsesTheLevelPicture) {
    // The level number picks the foreground picture: level 3 reads "fg3", which SetUp has added.
    ho::Root::CURRENT_GAME_LEVEL = 3;
    struct Case {
        const char* name;
        const char* type;
        const char* expected;
    };
    // The name outranks the type: "Foreground_back" becomes "foreground" whether its data says
    // "background" or "normal". A single trailing space after "normal" is dropped.
    const Case cases[] = {
        {"Cup", "normal ", "normal"},
        {"Cup", "normal", "normal"},
        {"Foreground_back", "background", "foreground"},
        {"Foreground_back", "normal", "foreground"},
        {"Cup", "background", "background"},
        {"Lamp", "ghost", "ghost"},
    };
    for (const Case& c : cases) EXPECT_EQ(item(c.name, 0, 0, c.type)->itemType, c.expected) << c.name;

    auto fg = item("Foreground_back", 0, 0, "background");
    ASSERT_NE(fg->gfx(), nullptr);
    EXPECT_EQ(fg->gfx()->texture(), m_assets->getTexture("fg3"));
}

TEST_F(SceneItemTest, ItemsAreDrawnInTheOrderTheyAreMade) {
    auto a = item("Cup", 0, 0);
    auto b = item("Lamp", 0, 0);
    // The index in the container is the drawing order, so the second item lies over the first.
    EXPECT_EQ(container->getChildIndex(a->gfx()), 0);
    EXPECT_EQ(container->getChildIndex(b->gfx()), 1);
}

TEST_F(SceneItemTest, MissingPictureDrawsNothingAndIgnoresHintsAndFades) {
    std::vector<std::string> lines;
    // Collects the log lines for as long as `sink` lives, so the missing pictures can be counted
    // at the end.
    rt::ScopedLogSink sink([&](const std::string& line) { lines.push_back(line); });
    ho::Root::CURRENT_GAME_LEVEL = 7;  // no "fg7"
    auto missing = item("Teapot", 10, 10);
    auto noForeground = item("Foreground_back", 0, 0, "foreground");
    // Each call must do nothing on an item without a picture. A tween started here would show in
    // the object count below.
    for (SceneItem* it : {missing.get(), noForeground.get()}) {
        EXPECT_EQ(it->gfx(), nullptr);
        EXPECT_TRUE(it->textureMissing());
        EXPECT_FALSE(it->inScene());
        it->turnOn();
        it->showHint();
        it->fadeOut();
    }
    EXPECT_EQ(container->numChildren(), 0);
    EXPECT_EQ(m_app->juggler().objectCount(), 0u);
    // One line for each missing picture, from making the two items; the calls in the loop add
    // none.
    EXPECT_EQ(lines.size(), 2u);
}

TEST_F(SceneItemTest, CallbacksSeeTheItem) {
    std::vector<std::string> selected;
    // The first callback runs on onSelected and the other answers isCorrect. Both get the item
    // itself, so a change to `isOn` is seen at the next call.
    SceneItem cup([&](SceneItem& it) { selected.push_back(it.name); }, container,
                  [](const SceneItem& it) { return it.isOn; }, 1, "Cup", 0, 0, "normal");
    EXPECT_TRUE(cup.isCorrect());
    cup.isOn = false;
    EXPECT_FALSE(cup.isCorrect());
    cup.onSelected();
    EXPECT_EQ(selected, std::vector<std::string>{"Cup"});
}

// r is the random number drawn for each wait: the waits last 5 + 5r seconds.
TEST_F(SceneItemTest, GhostHidesForTheWaitThenFadesInAndOutForever) {
    for (double r : {0.0, 0.5, 0.75}) {
        // Set before the ghost is made, so that its first wait already uses this number.
        useRandom(r);
        auto ghost = item("Lamp", 0, 0, "ghost");
        rt::Image* img = ghost->gfx();
        // For r = 0.5 the wait is 7.5 s: hidden until 7.5, fully shown at 10.5, shown until 18,
        // gone at 20 and fully shown again at 30.5. The waits 5, 7.5 and 8.75 are whole numbers of
        // frames, so the checks one frame before and at each border are exact.
        const double wait = 5 + 5 * r;
        EXPECT_EQ(img->alpha(), 0.0f);
        runFor(wait - 1.0 / 64);
        EXPECT_EQ(img->alpha(), 0.0f) << "still waiting, r=" << r;
        // The first 1/64 finishes the wait; the rest stops one frame short of the 3 s fade-in.
        runFor(1.0 / 64 + 3 - 1.0 / 64);
        EXPECT_LT(img->alpha(), 1.0f) << "fading in until 3 s after the wait, r=" << r;
        runFor(1.0 / 64);
        EXPECT_EQ(img->alpha(), 1.0f) << "fully shown at wait + 3 s, r=" << r;
        runFor(wait - 1.0 / 64);
        EXPECT_EQ(img->alpha(), 1.0f) << "shown for a second wait, r=" << r;
        runFor(1.0 / 64 + 2);
        EXPECT_EQ(img->alpha(), 0.0f) << "faded out over 2 s, r=" << r;
        // And round again.
        runFor(wait + 3);
        EXPECT_EQ(img->alpha(), 1.0f) << "second cycle, r=" << r;
        // The item goes before its picture, which ends the cycle, and the next round starts with
        // an empty container.
        ghost.reset();
        container->removeChildren();
    }
}

TEST_F(SceneItemTest, GhostCycleEndsSafelyWhenTheSceneIsDisposedMidFade) {
    auto ghost = item("Lamp", 0, 0, "ghost");
    runFor(6);  // one second into the fade-in
    ASSERT_GT(ghost->gfx()->alpha(), 0.0f);
    disposeScene();
    // The item must notice that its picture is gone and answer null, as the container destroyed it
    // without asking the item.
    EXPECT_EQ(ghost->gfx(), nullptr);
    EXPECT_FALSE(ghost->inScene());
    // With r = 0 a full cycle takes 5 + 3 + 5 + 2 = 15 s, so 30 s would expose any step that
    // starts the cycle again.
    runFor(30);
    EXPECT_EQ(m_app->juggler().objectCount(), 0u);
    // Late calls on an item whose scene has gone must be harmless, and so must its destruction
    // after the scene.
    ghost->showHint();
    ghost->fadeOut();
    ghost.reset();
    runFor(1);
}

TEST_F(SceneItemTest, DestroyedItemStopsTheAnimationsOfItsPicture) {
    auto ghost = item("Lamp", 0, 0, "ghost");
    auto cup = item("Cup", 0, 0);
    runFor(6);
    cup->showHint();
    runFor(0.1);
    // These plain pointers outlive the items because the container still holds the pictures; they
    // are valid until disposeScene.
    rt::Image* ghostImg = ghost->gfx();
    rt::Image* cupImg = cup->gfx();
    const float ghostAlpha = ghostImg->alpha();
    const float cupRotation = cupImg->rotation();
    ghost.reset();
    cup.reset();
    runFor(20);
    // Both the ghost cycle and the wiggle have to leave the juggler, and the pictures stay as they
    // were at that moment, with no jump back to rest.
    EXPECT_EQ(m_app->juggler().objectCount(), 0u);
    EXPECT_EQ(ghostImg->alpha(), ghostAlpha);
    EXPECT_EQ(cupImg->rotation(), cupRotation);
    // The scene goes last, as at the level's clean-up.
    disposeScene();
    runFor(1);
}

TEST_F(SceneItemTest, HintWiggleLastsEightLegsAndEndsWhereItBegan) {
    auto cup = item("Cup", 60, 60);
    rt::Image* img = cup->gfx();
    // A resting pose other than 0 and 1 tells a return to the starting values from a reset to the
    // defaults.
    img->setRotation(0.1f);
    img->setAlpha(0.9f);
    const rt::Rectangle rest = cup->sceneBounds();
    cup->showHint();
    // One leg lasts 0.2 s: rotation goes from 0.1 to 0.5 and alpha from 0.9 to 0.5; the next leg
    // brings them back.
    advance(0.2);
    EXPECT_NEAR(img->rotation(), 0.5f, 1e-5);
    EXPECT_NEAR(img->alpha(), 0.5f, 1e-5);
    const rt::Rectangle turned = cup->sceneBounds();
    EXPECT_NEAR(turned.x + turned.width / 2, rest.x + rest.width / 2, 1e-3);
    advance(0.2);
    EXPECT_NEAR(img->rotation(), 0.1f, 1e-5);
    // The clock is now at 0.2 + 0.2 + 1.15 = 1.55 s, inside the eighth leg; the next step takes it
    // to 1.65 s, past 8 x 0.2 = 1.6 s.
    advance(1.15);
    EXPECT_TRUE(m_app->juggler().containsTweens(img)) << "still wiggling before 1.6 s";
    advance(0.1);
    EXPECT_FALSE(m_app->juggler().containsTweens(img));
    // Compared exactly, not nearly: the last leg must land on the stored pose without rounding
    // left over from the legs before.
    EXPECT_EQ(img->rotation(), 0.1f);
    EXPECT_EQ(img->alpha(), 0.9f);
}

TEST_F(SceneItemTest, HintDuringAHintStillEndsAtTheRestingPose) {
    auto cup = item("Cup", 60, 60);
    rt::Image* img = cup->gfx();
    cup->showHint();
    // 19 frames, about 0.297 s, is in the second leg, so the picture is off its rest pose when the
    // second hint comes. Taking that pose as the new rest would leave it tilted and faded for
    // good.
    runFor(0.3);
    cup->showHint();
    runFor(1.7);
    EXPECT_EQ(img->rotation(), 0.0f);
    EXPECT_EQ(img->alpha(), 1.0f);
}

TEST_F(SceneItemTest, FadeOutRemovesTheCompanionAtOnceAndThePictureAfterSevenTenths) {
    // The companion is found by name, the item's own name with "_back" added, so it has to be in
    // the same container.
    auto back = item("Cup_back", 0, 0, "background");
    auto cup = item("Cup", 0, 0);
    // A life token tells whether the picture still exists without touching it, which a plain
    // pointer could not do after the removal.
    rt::LifeToken backLife = back->gfx()->lifeToken();
    rt::LifeToken cupLife = cup->gfx()->lifeToken();
    cup->fadeOut();
    EXPECT_TRUE(backLife.expired()) << "companion disposed when the fade starts";
    EXPECT_EQ(container->getChildByName("Cup_back"), nullptr);
    // 44 frames, or 0.6875 s, are still short of 0.7 s; the one frame after them reaches 0.703125
    // s and ends the fade.
    runFor(0.7 - 1.0 / 64);
    ASSERT_FALSE(cupLife.expired());
    EXPECT_LT(cup->gfx()->alpha(), 0.05f);
    runFor(1.0 / 64);
    EXPECT_TRUE(cupLife.expired());
    EXPECT_EQ(cup->gfx(), nullptr);
    EXPECT_EQ(container->numChildren(), 0);
}

TEST_F(SceneItemTest, FadeOutWithoutCompanionAndStopAnimLeavesItRunning) {
    auto lamp = item("Lamp", 0, 0);
    auto cup = item("Cup", 0, 0);
    rt::LifeToken cupLife = cup->gfx()->lifeToken();
    cup->fadeOut();
    // stopAnim must not cancel a running fade, or a found object would stay half visible in the
    // scene.
    cup->stopAnim();
    EXPECT_NE(lamp->gfx(), nullptr);
    runFor(0.7);
    EXPECT_TRUE(cupLife.expired());
    EXPECT_TRUE(lamp->inScene());
}

TEST_F(SceneItemTest, FadeOutOfAWigglingPictureStillEndsTheFade) {
    auto cup = item("Cup", 0, 0);
    rt::LifeToken cupLife = cup->gfx()->lifeToken();
    cup->showHint();
    runFor(0.1);
    // The wiggle and the fade both drive alpha. The fade has to win, and the 2 s afterwards
    // outlast the 1.6 s wiggle, so legs left over would show in the object count.
    cup->fadeOut();
    runFor(0.7);
    EXPECT_TRUE(cupLife.expired());
    runFor(2);
    EXPECT_EQ(m_app->juggler().objectCount(), 0u);
}

}  // namespace
