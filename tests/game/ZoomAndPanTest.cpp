// Fitting the scene above the panel reserve, and zooming and panning it with
// pinches, drags and the mouse wheel, fed as SDL events through the
// application or as gesture events dispatched on the scene.
#include "hidden_objects/Engine.hpp"
#include "hidden_objects/ui/GamePanel.hpp"
#include "support/SdlEvents.hpp"
#include "hidden_objects/ui/ZoomAndPanWrapper.hpp"
#include "hidden_objects/utils/Tap.hpp"
#include "runtime/Application.hpp"
#include "runtime/Input.hpp"
#include "runtime/Log.hpp"
#include "runtime/Quad.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using ho::ZoomAndPanWrapper;

using test_support::mouseButton;
// Carries a position and no button state, so a drag depends on the press sent before it.
SDL_Event mouseMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}
// SDL reports a wheel step both as a whole number and as a precise value. The whole one is cut
// towards zero, so a step of 0.5 would have y 0 and preciseY 0.5.
SDL_Event wheel(float dy, int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = static_cast<Sint32>(dy);
    e.wheel.preciseY = dy;
    e.wheel.mouseX = x;
    e.wheel.mouseY = y;
    return e;
}

// A level screen's scene: a container on the stage holding the background
// holder "gameBG" with its picture, and a tap recogniser on the holder added
// before the wrapper, as the level screen does.
class ZoomAndPanTest : public ::testing::Test {
protected:
    // The wrapper goes first because it was given pointers to the stage and the container, then
    // the scene, then the application that owns the stage. Tests that loop over cases call this
    // themselves and the framework calls it once more, so it has to cope with members that are
    // already empty.
    void TearDown() override {
        wrapper.reset();
        if (m_app) m_app->stage().removeChildren();
        m_app.reset();
    }

    // The stage owns the container and the container owns the holder, so the two raw pointers are
    // good as long as the scene stays on the stage. The default need of {0, 0} asks for nothing
    // beyond the usual reserve. After an earlier build(), TearDown() has to run first, or the old
    // wrapper would outlast its stage.
    void build(int wid, int hei, float bgW, float bgH, ZoomAndPanWrapper::PanelNeed need = {0, 0}) {
        m_wid = wid;
        m_hei = hei;
        rt::ApplicationOptions options;
        options.backend = rt::ApplicationOptions::Backend::Software;
        options.width = wid;
        options.height = hei;
        m_app = std::make_unique<rt::Application>(options);
        container = m_app->stage().add(std::make_unique<rt::Sprite>());
        auto holder = std::make_unique<rt::Sprite>();
        holder->setName("gameBG");
        holder->addChild(std::make_unique<rt::Quad>(bgW, bgH, 0x224466));
        background = container->add(std::move(holder));
        ho::onTap(*background, [this] { ++taps; });
        wrapper = std::make_unique<ZoomAndPanWrapper>(&m_app->stage(), container, wid, hei, need);
    }

    void send(const SDL_Event& e) { m_app->handleEvent(e); }
    // The moves are cut to whole pixels and the last one lands exactly on the end point, so the
    // release adds no movement of its own. A drag of 60 in 4 steps passes 15, 30, 45 and 60.
    void drag(int x0, int y0, int x1, int y1, int steps = 4) {
        send(mouseButton(SDL_MOUSEBUTTONDOWN, x0, y0));
        for (int i = 1; i <= steps; ++i)
            send(mouseMotion(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps));
        send(mouseButton(SDL_MOUSEBUTTONUP, x1, y1));
    }
    // SDL gives touch positions as fractions of the window, so pixels are divided by the size
    // passed to build(): x 240 in a window 480 wide becomes 0.5. The sizes are 0 until build() has
    // run.
    void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x / static_cast<float>(m_wid);
        e.tfinger.y = y / static_cast<float>(m_hei);
        send(e);
    }
    // Skips the recognition of fingers and hands the scene a ready-made report, so a test can
    // choose the zoom, the pan and the pivot exactly.
    void gesture(float scale, rt::Point translation, rt::Point pivot) {
        rt::TransformGesture g;
        g.phase = rt::GesturePhase::Changed;
        g.scale = scale;
        g.translation = translation;
        g.pivot = pivot;
        rt::Event e(rt::EventType::TRANSFORM_GESTURE, true, g);
        background->dispatchEvent(e);
    }
    // Moves the container behind the wrapper's back: nothing is clamped and outOfFitBounds keeps
    // its value, so tests can start from a state of their choice.
    void place(float scale, float x, float y) {
        container->setScale(scale);
        container->setPosition(x, y);
    }
    // The scene still covers every pixel of the fitted rectangle.
    void expectCovers(const std::string& when) const {
        const rt::Rectangle fitted = wrapper->def_rect;
        const rt::Rectangle b = background->getBounds(&m_app->stage());
        EXPECT_LE(b.x, std::floor(fitted.x)) << when;
        EXPECT_LE(b.y, fitted.y) << when;
        // Whole-unit positions may leave the scene a fraction short.
        EXPECT_GE(b.right(), std::floor(fitted.right()) - 1) << when;
        // The small tolerance absorbs float rounding in the product of scale and height.
        EXPECT_GE(b.bottom(), fitted.bottom() - 1e-3) << when;
        EXPECT_LE(container->scaleX(), ZoomAndPanWrapper::MAX_SCALE) << when;
        EXPECT_GE(container->scaleX(), static_cast<float>(wrapper->minScale)) << when;
    }

    std::unique_ptr<rt::Application> m_app;
    rt::Sprite* container = nullptr;
    rt::Sprite* background = nullptr;
    std::unique_ptr<ZoomAndPanWrapper> wrapper;
    // build() and TearDown() leave this count alone, so a test that loops over cases sets it back
    // to 0 itself.
    int taps = 0;
    int m_wid = 0;
    int m_hei = 0;
};

TEST_F(ZoomAndPanTest, FitsTheSceneAboveThePanelReserve) {
    struct Case {
        int wid, hei;
        float bgW, bgH;
        double minScale;
        rt::Rectangle def, ui;
    };
    // The reserve is 17.5% of the height: 800 gives 140 and leaves 660. The scale is the smaller
    // of the width and height ratios. In the first row 660 / 1536 is 0.4296875, less than 480 /
    // 1024, so the scene is 440 wide and centred at x 20. In the third row 480 / 2048 is 0.234375,
    // the scene is 360 high and the panel gets the remaining 440.
    const Case cases[] = {
        // Portrait, too tall to fill the width: fills the height left above the reserve.
        {480, 800, 1024, 1536, 0.4296875, {20, 0, 440, 660}, {0, 660, 480, 140}},
        {720, 1280, 1024, 1536, 0.6875, {8, 0, 704, 1056}, {0, 1056, 720, 224}},
        // Portrait, wide scene: fills the width, the panel gets the rest.
        {480, 800, 2048, 1536, 0.234375, {0, 0, 480, 360}, {0, 360, 480, 440}},
        // Landscape.
        {1280, 800, 2048, 1536, 0.4296875, {200, 0, 880, 660}, {0, 660, 1280, 140}},
        {1024, 768, 2048, 1024, 0.5, {0, 0, 1024, 512}, {0, 512, 1024, 256}},
    };
    for (const Case& c : cases) {
        build(c.wid, c.hei, c.bgW, c.bgH);
        const std::string label = std::to_string(c.wid) + "x" + std::to_string(c.hei);
        EXPECT_DOUBLE_EQ(wrapper->minScale, c.minScale) << label;
        EXPECT_EQ(wrapper->def_rect, c.def) << label;
        EXPECT_EQ(wrapper->ui_rect, c.ui) << label;
        EXPECT_EQ(container->x(), c.def.x) << label;
        EXPECT_EQ(container->y(), 0.0f) << label;
        EXPECT_FALSE(wrapper->outOfFitBounds) << label;
        TearDown();
    }
}

// The panel's needs grow the reserve only where the usual 17.5% leaves the
// panel less than it needs at least; then the reserve becomes what it wants.
TEST_F(ZoomAndPanTest, APanelThatDoesNotFitTheReserveGrowsIt) {
    struct Case {
        int wid, hei;
        ZoomAndPanWrapper::PanelNeed need;
        int reserve;
        rt::Rectangle ui;
    };
    // For 768x1024 the usual reserve is 179. The panel can live with 157, so it stays at 179
    // although 202 is wanted. For 1280x800 the usual 140 is below the least of 222, so the reserve
    // becomes the wanted 257 and the panel starts at 800 - 257 = 543.
    const Case cases[] = {
        // The usual reserve holds the panel: nothing changes.
        {480, 800, {105, 140}, 140, {0, 660, 480, 140}},
        {768, 1024, {157, 202}, 179, {0, 845, 768, 179}},
        // A strip taller than the reserve: the reserve grows to what is wanted.
        {1280, 800, {222, 257}, 257, {0, 543, 1280, 257}},
        {1024, 600, {175, 201}, 201, {0, 399, 1024, 201}},
    };
    for (const Case& c : cases) {
        // A scene of 640 x 880 is limited by its height in these windows, so its lower edge meets
        // the panel without a gap.
        build(c.wid, c.hei, 640, 880, c.need);
        const std::string label = std::to_string(c.wid) + "x" + std::to_string(c.hei);
        EXPECT_EQ(wrapper->reserve(), c.reserve) << label;
        EXPECT_EQ(wrapper->ui_rect, c.ui) << label;
        EXPECT_EQ(wrapper->def_rect.y + wrapper->def_rect.height, c.ui.y) << label;
        TearDown();
    }
    // The level screen's own needs, from the panel's layout.
    EXPECT_EQ(ho::GamePanel::needBelowScene(480, 800).wanted, 140);
    // A least need within the usual reserve means that the level screen keeps that reserve at this
    // size; the two landscape sizes below must ask for the same heights as the rows above.
    EXPECT_LE(ho::GamePanel::needBelowScene(480, 800).least, 140);
    EXPECT_LE(ho::GamePanel::needBelowScene(768, 1024).least, 179);
    EXPECT_EQ(ho::GamePanel::needBelowScene(1280, 800).wanted, 257);
    EXPECT_EQ(ho::GamePanel::needBelowScene(1024, 600).wanted, 201);
}

TEST_F(ZoomAndPanTest, FittedHeightIsCutToWholeUnits) {
    build(480, 800, 2000, 1537);
    // 1537 x 0.24 = 368.88
    EXPECT_DOUBLE_EQ(wrapper->minScale, 0.24);
    EXPECT_EQ(wrapper->def_rect.height, 368.0f);
    // The panel starts where the cut height ends, so the lost 0.88 goes to it: 800 - 368 = 432.
    EXPECT_EQ(wrapper->ui_rect, (rt::Rectangle{0, 368, 480, 432}));
}

TEST_F(ZoomAndPanTest, WheelZoomsAboutThePointer) {
    build(480, 800, 2048, 1536);
    const rt::Point pointer{300, 200};
    // Taken before the zoom, in the container's own coordinates, so that it names the same spot of
    // the scene afterwards.
    const rt::Point underPointer = container->globalToLocal(pointer);
    send(wheel(1, 300, 200));
    EXPECT_FLOAT_EQ(container->scaleX(), 0.234375f * 1.1f);
    EXPECT_TRUE(wrapper->outOfFitBounds);
    const rt::Point now = container->localToGlobal(underPointer);
    // Positions are whole units: the point stays within a pixel.
    EXPECT_NEAR(now.x, pointer.x, 1.0);
    EXPECT_NEAR(now.y, pointer.y, 1.0);
    send(wheel(-1, 300, 200));
    EXPECT_FLOAT_EQ(container->scaleX(), 0.234375f) << "zooming out is held at the fit scale";
}

TEST_F(ZoomAndPanTest, WheelStepPastTheMaximumChangesNothing) {
    struct Case {
        float from;
        float expected;
    };
    // A step multiplies by 1.1. From 1.8 it reaches 1.98 and is accepted; from 1.9 it would reach
    // 2.09 and is dropped as a whole, not trimmed to the maximum.
    for (const Case c : {Case{1.9f, 1.9f}, Case{1.8f, 1.8f * 1.1f}, Case{2.0f, 2.0f}}) {
        build(480, 800, 2048, 1536);
        place(c.from, -300, -200);
        send(wheel(1, 240, 300));
        EXPECT_FLOAT_EQ(container->scaleX(), c.expected) << c.from;
        if (c.expected == c.from) {
            EXPECT_EQ(container->x(), -300.0f) << c.from;
            EXPECT_EQ(container->y(), -200.0f) << c.from;
            // A dropped step must not mark the scene as moved out of the fit either.
            EXPECT_FALSE(wrapper->outOfFitBounds);
        }
        TearDown();
    }
}

TEST_F(ZoomAndPanTest, PinchPastTheMaximumDropsTheWholeReportPanIncluded) {
    build(480, 800, 2048, 1536);
    place(1.95f, -500, -400);
    // 1.95 x 1.1 is 2.145, past the maximum, so the pan of (30, 20) is lost along with the zoom.
    gesture(1.1f, {30, 20}, {240, 300});
    EXPECT_EQ(container->scaleX(), 1.95f);
    EXPECT_EQ(container->x(), -500.0f);
    EXPECT_EQ(container->y(), -400.0f);
    // The same pan with a scale of 1 goes through: -500 + 30 = -470.
    gesture(1.0f, {30, 20}, {240, 300});
    EXPECT_EQ(container->x(), -470.0f) << "a report without zoom still pans";
}

TEST_F(ZoomAndPanTest, PinchFollowsTheTouchCentreOneToOne) {
    build(480, 800, 2048, 1536);
    place(1.0f, -500, -400);
    const rt::Point pivot{240, 300};
    const rt::Point underPivot = container->globalToLocal(pivot);
    gesture(1.25f, {17, -11}, pivot);
    EXPECT_FLOAT_EQ(container->scaleX(), 1.25f);
    const rt::Point now = container->localToGlobal(underPivot);
    // The scene point that was under the pivot has to follow the fingers' centre, from (240, 300)
    // to (257, 289), whatever the zoom does around it.
    EXPECT_NEAR(now.x, pivot.x + 17, 1.0);
    EXPECT_NEAR(now.y, pivot.y - 11, 1.0);
}

TEST_F(ZoomAndPanTest, FingerPinchZoomsAndNeitherFingerIsATap) {
    build(480, 800, 2048, 1536);
    place(1.0f, -500, -400);
    finger(SDL_FINGERDOWN, 1, 200, 300);
    finger(SDL_FINGERDOWN, 2, 280, 300);
    // An SDL touch event moves one finger, so the pinch arrives as eight small changes, and their
    // zooms have to multiply up to the full ratio.
    for (int i = 1; i <= 4; ++i) {
        finger(SDL_FINGERMOTION, 1, 200.0f - 5 * i, 300);
        finger(SDL_FINGERMOTION, 2, 280.0f + 5 * i, 300);
    }
    finger(SDL_FINGERUP, 1, 180, 300);
    finger(SDL_FINGERUP, 2, 300, 300);
    // The distance went from 80 to 120.
    EXPECT_NEAR(container->scaleX(), 1.5f, 1e-4);
    // Both fingers were lifted over the scene, which would count as taps if the pinch did not
    // cancel them.
    EXPECT_EQ(taps, 0);
    EXPECT_TRUE(wrapper->outOfFitBounds);
}

TEST_F(ZoomAndPanTest, TapReachesTheSceneButADragDoesNot) {
    struct Case {
        int move;
        bool tap;
    };
    // The limit between tap and drag lies between 9 and 11 pixels. Below it the scene must not
    // move at all.
    const Case cases[] = {{0, true}, {3, true}, {9, true}, {11, false}, {60, false}};
    for (const Case& c : cases) {
        build(480, 800, 2048, 1536);
        place(1.0f, -500, -400);
        drag(200, 200, 200 + c.move, 200);
        EXPECT_EQ(taps, c.tap ? 1 : 0) << "moved " << c.move;
        // Once a move counts as a drag the whole distance is applied, including the part before
        // the limit: 11 pixels take x from -500 to -489.
        EXPECT_EQ(container->x(), c.tap ? -500.0f : -500.0f + static_cast<float>(c.move)) << "moved " << c.move;
        taps = 0;
        TearDown();
    }
}

TEST_F(ZoomAndPanTest, OneFingerDragPansAndTapsStillCount) {
    build(480, 800, 2048, 1536);
    place(1.0f, -500, -400);
    finger(SDL_FINGERDOWN, 7, 100, 100);
    finger(SDL_FINGERMOTION, 7, 130, 80);
    finger(SDL_FINGERMOTION, 7, 160, 60);
    finger(SDL_FINGERUP, 7, 160, 60);
    // The finger goes 60 right and 40 up, so both coordinates end near -440. The tolerance allows
    // for rounding in the conversion to window fractions and back.
    EXPECT_NEAR(container->x(), -440.0f, 1.0f);
    EXPECT_NEAR(container->y(), -440.0f, 1.0f);
    EXPECT_EQ(taps, 0);
    finger(SDL_FINGERDOWN, 8, 100, 100);
    // A new finger lifted one pixel away is a tap again, so the earlier drag must leave nothing
    // behind that suppresses it.
    finger(SDL_FINGERUP, 8, 101, 100);
    EXPECT_EQ(taps, 1);
}

TEST_F(ZoomAndPanTest, DragAtTheFitScaleLeavesTheSceneWhereItIs) {
    build(480, 800, 1024, 1536);
    // At the fit scale the scene is exactly as large as the fitted rectangle, which leaves no room
    // to pan, so x stays at 20 and not at 0. The drags are still long enough not to count as taps.
    for (const auto& d : {std::pair{60, 0}, {-60, 0}, {0, 60}, {0, -60}, {-80, -80}}) {
        drag(240, 300, 240 + d.first, 300 + d.second);
        EXPECT_EQ(container->x(), 20.0f);
        EXPECT_EQ(container->y(), 0.0f);
    }
    EXPECT_EQ(taps, 0);
}

TEST_F(ZoomAndPanTest, PanIsClampedSoTheSceneCoversTheFittedView) {
    build(480, 800, 2048, 1536);
    place(1.0f, -300, -200);
    // Unclamped, this drag would put the container at (60, 400).
    drag(100, 100, 460, 700);  // far right and down: the left and top edges stop at the fit
    EXPECT_EQ(container->x(), 0.0f);
    EXPECT_EQ(container->y(), 0.0f);
    // Five drags of (-450, -340) add up to (-2250, -1700), more than the 1568 and 1176 needed to
    // reach the far edges.
    for (int i = 0; i < 5; ++i) drag(460, 350, 10, 10);
    // The right edge rests on the fitted right edge (480), the bottom on 360.
    EXPECT_EQ(container->x(), 480.0f - 2048.0f);
    EXPECT_EQ(container->y(), 360.0f - 1536.0f);
}

TEST_F(ZoomAndPanTest, AnyMixOfGesturesKeepsTheSceneCoveringTheFittedView) {
    build(480, 800, 1024, 1536);
    // The fixed seed makes a failing step repeatable with the same build.
    std::mt19937 rng(12345);
    std::uniform_real_distribution<float> pos(0.0f, 800.0f);
    std::uniform_real_distribution<float> move(-120.0f, 120.0f);
    // The range reaches both ways far enough to run into the fit scale and the maximum, so dropped
    // and held zooms are part of the mix.
    std::uniform_real_distribution<float> zoom(0.7f, 1.4f);
    for (int i = 0; i < 400; ++i) {
        switch (i % 3) {
            // The factor 0.6 brings the 0 to 800 range down to the window width of 480.
            case 0: gesture(zoom(rng), {move(rng), move(rng)}, {pos(rng) * 0.6f, pos(rng)}); break;
            case 1: send(wheel(move(rng) > 0 ? 1.0f : -1.0f, static_cast<int>(pos(rng) * 0.6f),
                               static_cast<int>(pos(rng) * 0.8f)));
                break;
            default: {
                const int x = static_cast<int>(pos(rng) * 0.6f), y = static_cast<int>(pos(rng) * 0.8f);
                drag(x, y, x + static_cast<int>(move(rng)), y + static_cast<int>(move(rng)));
            }
        }
        expectCovers("step " + std::to_string(i));
        // Later steps would start from a position that is already wrong, so their failures would
        // say nothing new.
        if (HasFailure()) break;
    }
}

TEST_F(ZoomAndPanTest, ZoomingOutFromAnywhereEndsInTheFittedView) {
    build(480, 800, 1024, 1536);
    for (const auto& p : {rt::Point{30, 40}, rt::Point{450, 600}, rt::Point{240, 10}}) {
        // Nine steps multiply the scale by about 2.36, from 0.43 to about 1.01, which is still
        // below the maximum, so none of them is dropped.
        for (int i = 0; i < 9; ++i) send(wheel(1, static_cast<int>(p.x), static_cast<int>(p.y)));
        drag(200, 300, 260, 250);
        // Thirty steps out are far more than the nine in. Swapping the coordinates makes them zoom
        // about another point, for instance (120, 450) after (450, 600), so the way back differs
        // from the way in.
        for (int i = 0; i < 30; ++i) send(wheel(-1, static_cast<int>(p.y) % 480, static_cast<int>(p.x)));
        EXPECT_FLOAT_EQ(container->scaleX(), static_cast<float>(wrapper->minScale));
        EXPECT_EQ(container->y(), wrapper->def_rect.y);
        // Whole-unit positions may leave x one unit to the left of the fit, but not to its right.
        EXPECT_GE(container->x(), wrapper->def_rect.x - 1);
        EXPECT_LE(container->x(), wrapper->def_rect.x);
    }
}

TEST_F(ZoomAndPanTest, ReleasedWrapperLeavesTheSceneAlone) {
    build(480, 800, 2048, 1536);
    place(1.0f, -500, -400);
    // Destroying the wrapper has to take its listeners off the stage and the scene, so the three
    // inputs below change neither scale nor position.
    wrapper.reset();
    send(wheel(1, 240, 300));
    gesture(1.2f, {10, 10}, {240, 300});
    drag(100, 100, 200, 200);
    EXPECT_EQ(container->scaleX(), 1.0f);
    EXPECT_EQ(container->x(), -500.0f);
    EXPECT_EQ(taps, 1) << "without the wrapper a drag that ends on the scene is a plain tap";
}

TEST_F(ZoomAndPanTest, WrapperOutlivingItsSceneIsHarmless) {
    build(480, 800, 2048, 1536);
    // Shows that the listener is there to begin with, which gives the check for its absence at the
    // end its meaning.
    ASSERT_TRUE(m_app->stage().hasEventListener(rt::EventType::MOUSE_WHEEL));
    // From here on the container and background pointers must not be used; the test goes through
    // the stage, the wrapper and the new sprite instead.
    m_app->stage().removeChildren();
    // A scene put in the old one's place is not the wrapper's: the wheel
    // zooms nothing.
    auto* other = m_app->stage().add(std::make_unique<rt::Sprite>());
    other->addChild(std::make_unique<rt::Quad>(2048, 1536));
    send(wheel(1, 240, 300));
    EXPECT_FALSE(wrapper->outOfFitBounds);
    EXPECT_FLOAT_EQ(other->scaleX(), 1.0f);
    // The wrapper has to take its listener off the stage although the scene it was made for has
    // gone.
    wrapper.reset();
    // Nothing of it stays on the stage.
    EXPECT_FALSE(m_app->stage().hasEventListener(rt::EventType::MOUSE_WHEEL));
    send(wheel(1, 240, 300));
    EXPECT_FLOAT_EQ(other->scaleX(), 1.0f);
}

// Sets the scene up by hand because build() gives the holder the name the wrapper looks for. m_wid
// and m_hei stay 0, so finger() is of no use in this test.
TEST_F(ZoomAndPanTest, SceneWithoutBackgroundHolderFallsBackOnTheContainer) {
    rt::ApplicationOptions options;
    options.backend = rt::ApplicationOptions::Backend::Software;
    m_app = std::make_unique<rt::Application>(options);
    container = m_app->stage().add(std::make_unique<rt::Sprite>());
    container->addChild(std::make_unique<rt::Quad>(1024, 1536));
    std::vector<std::string> lines;
    // In place before the wrapper is made, since the missing holder is reported during
    // construction.
    rt::ScopedLogSink sink([&](const std::string& line) { lines.push_back(line); });
    wrapper = std::make_unique<ZoomAndPanWrapper>(&m_app->stage(), container, 480, 800);
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_DOUBLE_EQ(wrapper->minScale, 0.4296875);
    m_app->handleEvent(wheel(1, 240, 300));
    // One step in gives 0.4296875 x 1.1, about 0.473, so the wheel works on the container itself.
    EXPECT_GT(container->scaleX(), 0.43f);
}

}  // namespace
