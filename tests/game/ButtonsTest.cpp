/*
 * Sends made-up SDL mouse events to buttons on a real stage and checks what comes back: callbacks,
 * recorded click sounds, skins and pixels. The fixture builds a new game for each test, and its
 * press, drag and release helpers feed the application's event handler directly. Behaviour that
 * several kinds share is written once and run over tables of factories, while the other tests look
 * at one kind. Some pictures and settings are static and outlive a button, so the order in which a
 * test sets the scale and creates its buttons matters.
 */
#include "GameHarness.hpp"

#include "hidden_objects/Config.hpp"
#include "hidden_objects/Engine.hpp"
#include "hidden_objects/ui/FacebookButton.hpp"
#include "hidden_objects/ui/IconButton.hpp"
#include "hidden_objects/ui/MenuButton.hpp"
#include "hidden_objects/ui/ProgressBar.hpp"
#include "hidden_objects/ui/SimpleButton.hpp"
#include "hidden_objects/ui/SoundBackend.hpp"
#include "hidden_objects/ui/SoundManager.hpp"
#include "hidden_objects/ui/TokensButton.hpp"
#include "hidden_objects/ui/colors/ColorScheme.hpp"
#include "hidden_objects/utils/Garbage.hpp"
#include "runtime/Image.hpp"
#include "runtime/Quad.hpp"
#include "runtime/TextField.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace ho {
namespace {

using Call = NullSoundBackend::Call;

// A started-looking game without its screens: a software stage, the packaged
// look-and-feel, and a sound player that records what it is asked to play.
class ButtonsTest : public ::testing::Test {
protected:
    // The game comes first because the stage the tests draw on belongs to it. The sound player and
    // the look are set before a test makes its first button.
    void SetUp() override {
        m_game = std::make_unique<test::GameHarness>(480, 800);
        SoundManager::resetForTests();
        auto player = std::make_unique<NullSoundBackend>();
        // The plain pointer is taken before the player is moved into SoundManager, which owns it
        // afterwards. It serves only to read the recorded calls.
        m_player = player.get();
        // Maps a sound name such as click to /sounds/click.ogg. clicks() compares with that path,
        // so the two have to change together.
        SoundManager::install(std::move(player), [](const std::string& name) { return "/sounds/" + name + ".ogg"; });
        Config::getInstance().applyLookAndFeel(nullptr, {});
        // Starts each test with an empty disposal list, since several tests expect its size to be
        // 0 at the end.
        Garbage::empty();
    }

    // The stage is reached through m_game, so the buttons and the disposal list are cleared while
    // the game still exists.
    void TearDown() override {
        stage().removeChildren();
        Garbage::empty();
        m_game.reset();
    }

    rt::Stage& stage() { return m_game->app->stage(); }

    // The stage takes ownership and the test keeps a plain pointer, valid until the button is
    // removed and destroyed. Some tests tap fixed points that rest on the default position: a 200
    // x 60 button at (40, 40) has its centre at (140, 70).
    template <class T>
    T* show(std::unique_ptr<T> button, float x = 40, float y = 40) {
        button->setPosition(x, y);
        return stage().add(std::move(button));
    }

    // Motion events carry the held left button in their state, which makes them a drag and not
    // mere hovering. Any other type is filled in as a single left-button event.
    void mouse(Uint32 type, float x, float y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = static_cast<int>(x);
            e.motion.y = static_cast<int>(y);
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = static_cast<int>(x);
            e.button.y = static_cast<int>(y);
            e.button.clicks = 1;
        }
        // Each event comes 200 ms after the one before, the first at 1200, so time runs forward as
        // it would with a real mouse.
        e.common.timestamp = m_time += 200;
        m_game->app->handleEvent(e);
    }
    void press(float x, float y) { mouse(SDL_MOUSEBUTTONDOWN, x, y); }
    void drag(float x, float y) { mouse(SDL_MOUSEMOTION, x, y); }
    void release(float x, float y) { mouse(SDL_MOUSEBUTTONUP, x, y); }
    // Taps the centre of the object's bounds. They are read once, before the press, so the object
    // is not touched again after a callback that may have destroyed it.
    void tapOn(const rt::DisplayObject& o) {
        const rt::Rectangle r = o.getBounds(nullptr);
        press(r.x + r.width / 2, r.y + r.height / 2);
        release(r.x + r.width / 2, r.y + r.height / 2);
    }

    int clicks() const {
        int n = 0;
        // The comparison adds 1 for the click's path and 0 for other sounds.
        for (const Call& c : m_player->callsOf(Call::Kind::Play)) n += c.path == "/sounds/click.ogg";
        return n;
    }

    // The colour on screen at a stage point, as 0xRRGGBB.
    std::uint32_t pixelAt(int x, int y) {
        // Draws a fresh frame first, so the pixel shows the state after the latest event. The mask
        // drops the alpha byte, which ARGB8888 keeps at the top.
        m_game->app->render();
        Uint32 p = 0;
        SDL_Rect r{x, y, 1, 1};
        SDL_RenderReadPixels(m_game->app->sdlRenderer(), &r, SDL_PIXELFORMAT_ARGB8888, &p, 4);
        return p & 0xFFFFFF;
    }

    std::unique_ptr<test::GameHarness> m_game;
    NullSoundBackend* m_player = nullptr;
    Uint32 m_time = 1000;
};

// --------------------------------------------------------- every kind

struct KindCase {
    // A kind's name and a factory that takes the callback. Returning the base type lets one test
    // body serve every row.
    const char* name;
    std::function<std::unique_ptr<ButtonBase>(std::function<void()>)> make;
};

class EveryKind : public ButtonsTest, public ::testing::WithParamInterface<KindCase> {};

// The callback notes how many clicks were recorded when it ran, which proves the order and not
// just the totals. Starting at -1 keeps "never called" apart from "called before the click".
TEST_P(EveryKind, ATapPlaysTheClickBeforeCallingBack) {
    int calls = 0;
    int clicksSeenByCallback = -1;
    ButtonBase* button = show(GetParam().make([&] {
        ++calls;
        clicksSeenByCallback = clicks();
    }));
    tapOn(*button->control());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(clicksSeenByCallback, 1) << "the click must already be playing when the callback runs";
    EXPECT_EQ(clicks(), 1);
}

// Two gestures on one button: released 30 pixels past the right edge, then dragged out and back in
// before the release. Only the second may call back, so the count of 1 at the end covers both.
TEST_P(EveryKind, DraggingOffCancelsAndDraggingBackRestoresThePress) {
    int calls = 0;
    ButtonBase* button = show(GetParam().make([&] { ++calls; }));
    ButtonControl* control = button->control();
    const rt::Rectangle r = control->getBounds(nullptr);
    const float cx = r.x + r.width / 2, cy = r.y + r.height / 2;

    press(cx, cy);
    EXPECT_TRUE(control->isPressed());
    drag(r.right() + 30, cy);
    EXPECT_FALSE(control->isPressed()) << "off the button it shows its up face";
    release(r.right() + 30, cy);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(clicks(), 0);

    press(cx, cy);
    drag(r.right() + 30, cy);
    drag(cx, cy);
    EXPECT_TRUE(control->isPressed());
    release(cx, cy);
    EXPECT_EQ(calls, 1);
}

// The flag silences the sound only; the tap itself must still go through.
TEST_P(EveryKind, WithEffectsOffTheCallbackStillRuns) {
    SoundManager::getInstance().SOUND_ON = false;
    int calls = 0;
    ButtonBase* button = show(GetParam().make([&] { ++calls; }));
    tapOn(*button->control());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(clicks(), 0);
}

// removeFromParent returns the owning pointer, which is dropped here, so the button dies while its
// own tap is still being handled. The variable is declared before the button is made because the
// callback captures it by reference and reads it only at the tap.
TEST_P(EveryKind, TheCallbackMayDestroyTheButton) {
    ButtonBase* button = nullptr;
    button = show(GetParam().make([&] { button->removeFromParent(); }));
    tapOn(*button->control());
    EXPECT_EQ(stage().numChildren(), 0);
}

// A row added here runs through all the EveryKind tests above. The row's name becomes part of the
// test name, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Buttons, EveryKind,
    ::testing::Values(
        KindCase{"MenuButton", [](auto fn) { return std::make_unique<MenuButton>(200, 60, "Play", 24, fn); }},
        KindCase{"SimpleButton", [](auto fn) { return std::make_unique<SimpleButton>(90, 40, "Hint!", 20, fn); }},
        KindCase{"IconButton", [](auto fn) { return std::make_unique<IconButton>(40, IconButton::CLOSE, fn); }},
        KindCase{"TokensButton", [](auto fn) { return std::make_unique<TokensButton>(fn); }},
        KindCase{"FacebookButton", [](auto fn) { return std::make_unique<FacebookButton>(fn); }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------- MenuButton

TEST_F(ButtonsTest, MenuButtonsShareTheFirstButtonsLook) {
    // Earlier tests may already have raised this counter, so the checks look at its growth and not
    // its value.
    const int builds = MenuButton::sharedLookBuilds();
    auto* first = show(std::make_unique<MenuButton>(200, 60, "Resume", 24, [] {}), 20, 20);
    const rt::TexturePtr up = MenuButton::bgTex();
    const rt::TexturePtr down = MenuButton::bgDownTex();
    ASSERT_TRUE(up && down);
    EXPECT_EQ(up->width(), 200);
    EXPECT_EQ(up->height(), 60);

    // Asks for another size and font. The size is honoured by stretching the 200 x 60 skins, while
    // the font size of 40 gives way to the first button's 24.
    auto* second = show(std::make_unique<MenuButton>(320, 90, "Main menu", 40, [] {}), 20, 200);
    EXPECT_EQ(MenuButton::sharedLookBuilds(), builds + 1) << "built once, by the first button";
    EXPECT_EQ(MenuButton::bgTex(), up) << "a later button reuses the skins";
    EXPECT_EQ(second->button->upSkin(), up);
    EXPECT_EQ(second->button->downSkin(), down);
    EXPECT_FLOAT_EQ(second->button->boxWidth(), 320) << "stretched to its own size";
    EXPECT_FLOAT_EQ(second->button->boxHeight(), 90);
    EXPECT_FLOAT_EQ(second->button->labelField()->fontSize(), 24) << "at the first button's font size";
    EXPECT_FLOAT_EQ(first->button->labelField()->fontSize(), 24);
    EXPECT_EQ(MenuButton::txtFormat().color, ColorScheme::menu_text_color);
    EXPECT_TRUE(MenuButton::txtFormat().bold);
    EXPECT_EQ(Garbage::size(), 0u) << "the shared skins are kept for the run, not disposed with a page";
}

// Inside the configurator sharing is off: the second button draws its own 300-wide skins and sets
// its own font size. One build for the first button and one for the second make builds + 2.
TEST_F(ButtonsTest, MenuButtonsBuildTheirLookAgainInsideTheConfigurator) {
    const int builds = MenuButton::sharedLookBuilds();
    show(std::make_unique<MenuButton>(200, 60, "A", 24, [] {}));
    MenuButton* second = nullptr;
    {
        Engine engine;  // becomes Engine::inst while it lives
        engine.gameInsideConfigurator = true;
        second = show(std::make_unique<MenuButton>(300, 80, "B", 30, [] {}));
    }
    EXPECT_EQ(MenuButton::sharedLookBuilds(), builds + 2);
    EXPECT_EQ(MenuButton::bgTex()->width(), 300);
    EXPECT_FLOAT_EQ(second->button->labelField()->fontSize(), 30);
}

class UnusableLabelSize : public ButtonsTest, public ::testing::WithParamInterface<double> {};

TEST_P(UnusableLabelSize, FallsBackToASizeThatShowsTheLabel) {
    // The first button of the run fixes the size for all later ones; a story
    // window's packaged text size of 0 must not blank every label after it,
    // and gives the size every other window passes: int(38 x scale x the
    // menu label size), 46 on a 480-wide screen.
    ASSERT_DOUBLE_EQ(Engine::SCALE, 1.0);
    // Has to be the first button of the test, because it fixes the font size that the later one
    // takes over in place of its own 24.
    show(std::make_unique<MenuButton>(200, 60, "Continue", GetParam(), [] {}), 20, 20);
    auto* later = show(std::make_unique<MenuButton>(200, 60, "Play", 24, [] {}), 20, 200);
    const float size = later->button->labelField()->fontSize();
    // The inner cast drops the fraction, as the rule above does; the next check pins the result at
    // 46 and with it the packaged label size.
    EXPECT_FLOAT_EQ(size, static_cast<float>(static_cast<int>(38 * Config::getInstance().menuLabelSize)));
    EXPECT_FLOAT_EQ(size, 46.0f);
    // A sensible font size alone does not show that the text was laid out, so its measured extent
    // is checked as well.
    const rt::Rectangle text = later->button->labelField()->textBounds();
    EXPECT_GT(text.width, 10.0f);
    EXPECT_GT(text.height, 10.0f);
}

// NaN is a case of its own: each comparison with it is false, so a plain "size <= 0" would let it
// through.
INSTANTIATE_TEST_SUITE_P(Buttons, UnusableLabelSize,
                         ::testing::Values(0.0, -12.0, std::numeric_limits<double>::quiet_NaN()));

// The constructor adds two blanks to its text, while setLabel stores its text as given. Code that
// compares label() with the constructor's text has to allow for them.
TEST_F(ButtonsTest, MenuButtonLabelCarriesTwoBlanksUntilReplaced) {
    auto* button = show(std::make_unique<MenuButton>(200, 60, "Retry", 24, [] {}));
    EXPECT_EQ(button->label(), "Retry  ");
    button->setLabel("Next level");
    EXPECT_EQ(button->label(), "Next level");
    EXPECT_EQ(button->button->labelField()->text(), "Next level");
}

TEST_F(ButtonsTest, MenuButtonLabelMovesDownByTheConfiguredOffset) {
    // Scale and offset are set before the button is made; 3 x 2 puts the label at y = 6.
    Engine::SCALE = 2;
    Config::getInstance().playModeLabelYOffset = 3;
    auto* button = show(std::make_unique<MenuButton>(200, 60, "Play", 24, [] {}));
    EXPECT_FLOAT_EQ(button->button->labelField()->y(), 6);
}

TEST_F(ButtonsTest, DisabledMenuButtonShowsItsPressedSkinButDoesNothing) {
    int calls = 0;
    auto* button = show(std::make_unique<MenuButton>(200, 60, "Buy", 24, [&] { ++calls; }));
    // Turning the button off does not stop its skin from following the mouse. What is missing is
    // the callback and the click sound.
    button->enabled = false;
    press(140, 70);
    EXPECT_EQ(button->button->shownSkin(), MenuButton::bgDownTex());
    release(140, 70);
    EXPECT_EQ(button->button->shownSkin(), MenuButton::bgTex());
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(clicks(), 0);
    button->enabled = true;
    tapOn(*button->button);
    EXPECT_EQ(calls, 1);
}

TEST_F(ButtonsTest, MenuButtonSkinIsTheBevelledBackgroundColour) {
    // The empty label keeps glyphs away from the sampled point, the centre of a 200 x 60 button
    // placed at the origin.
    auto* button = show(std::make_unique<MenuButton>(200, 60, "", 24, [] {}), 0, 0);
    (void)button;
    // The middle of the face, away from the bevel's edges: the background
    // colour at its alpha over the black stage.
    const std::uint32_t c = pixelAt(100, 30);
    const double a = ColorScheme::menu_btn_bg_alpha;
    // Over black, blending leaves colour times alpha in each channel; for instance, 200 at alpha
    // 0.5 gives 100. Red and blue are compared this way, each within 12 levels.
    const int r = static_cast<int>((ColorScheme::menu_btn_bg_color >> 16 & 0xFF) * a);
    EXPECT_NEAR(static_cast<int>(c >> 16 & 0xFF), r, 12);
    EXPECT_NEAR(static_cast<int>(c & 0xFF), static_cast<int>((ColorScheme::menu_btn_bg_color & 0xFF) * a), 12);
}

// -------------------------------------------------------- clean-up kinds

struct CleanCase {
    // A factory, as in KindCase, and the step after which the button must no longer react: a call
    // of clean() or leaving the stage.
    const char* name;
    std::function<std::unique_ptr<ButtonBase>(std::function<void()>)> make;
    std::function<void(ButtonBase&)> stop;
};

class StopsListening : public ButtonsTest, public ::testing::WithParamInterface<CleanCase> {};

TEST_P(StopsListening, AfterwardsATapDoesNothing) {
    int calls = 0;
    ButtonBase* button = show(GetParam().make([&] { ++calls; }));
    GetParam().stop(*button);
    // leaveStage released the button from its owner, so this plain pointer is the only hold on it.
    // Wrapping it again gives it back to the stage, where the tap can reach it. Rows that call
    // clean() are still on the stage and skip this.
    if (!button->stage()) button = show(std::unique_ptr<ButtonBase>(button));
    EXPECT_FALSE(button->isListening());
    tapOn(*button->control());
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(clicks(), 0);
}

// Takes the button off the stage and hands it back, the way a page that
// leaves and comes back would.
void leaveStage(ButtonBase& b) { b.removeFromParent().release(); }

// Each static_cast relies on the factory in the same row making that type. MenuButton is listed
// with clean() only, since leaving the stage does not stop it, as the next test shows.
INSTANTIATE_TEST_SUITE_P(
    Buttons, StopsListening,
    ::testing::Values(
        CleanCase{"MenuButtonClean", [](auto fn) { return std::make_unique<MenuButton>(200, 60, "X", 24, fn); },
                  [](ButtonBase& b) { static_cast<MenuButton&>(b).clean(); }},
        CleanCase{"TokensButtonClean", [](auto fn) { return std::make_unique<TokensButton>(fn); },
                  [](ButtonBase& b) { static_cast<TokensButton&>(b).clean(); }},
        CleanCase{"TokensButtonLeftStage", [](auto fn) { return std::make_unique<TokensButton>(fn); }, leaveStage},
        CleanCase{"FacebookButtonClean", [](auto fn) { return std::make_unique<FacebookButton>(fn); },
                  [](ButtonBase& b) { static_cast<FacebookButton&>(b).clean(); }},
        CleanCase{"FacebookButtonLeftStage", [](auto fn) { return std::make_unique<FacebookButton>(fn); },
                  leaveStage}),
    [](const auto& info) { return std::string(info.param.name); });

// Unlike the tokens and Facebook buttons, a menu button keeps reacting after it has left the stage
// and come back. The plain pointer stays good throughout, because only the ownership moves,
// through held, and not the object.
TEST_F(ButtonsTest, MenuButtonKeepsListeningOffStageUntilCleaned) {
    int calls = 0;
    auto* button = show(std::make_unique<MenuButton>(200, 60, "Y", 24, [&] { ++calls; }));
    auto held = button->removeFromParent();
    show(std::move(held));
    tapOn(*button->button);
    EXPECT_EQ(calls, 1);
}

// --------------------------------------------------------- SimpleButton

TEST_F(ButtonsTest, DisabledSimpleButtonIgnoresTapsSilently) {
    int calls = 0;
    auto* button = show(std::make_unique<SimpleButton>(90, 40, "Hint!", 20, [&] { ++calls; }));
    // setEnabled reaches the inner button as well, as isEnabled shows. After it is turned on
    // again, the same object must take taps.
    button->setEnabled(false);
    EXPECT_FALSE(button->button()->isEnabled());
    tapOn(*button->button());
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(clicks(), 0);
    button->setEnabled(true);
    tapOn(*button->button());
    EXPECT_EQ(calls, 1);
}

TEST_F(ButtonsTest, SimpleButtonFaceMovesOntoItsShadowWhenPressed) {
    // Set before the button is made, since the picture's size depends on it.
    Engine::SCALE = 3;  // shadow offsets 3 across and 6 down
    auto* button = show(std::make_unique<SimpleButton>(90, 40, "", 20, [] {}), 0, 0);
    EXPECT_EQ(button->shadowOffsetX(), 3);
    EXPECT_EQ(button->shadowOffsetY(), 6);
    // The picture has to hold both face and shadow: 90 + 3 across and 40 + 6 down.
    EXPECT_EQ(button->upFace()->width(), 93);
    EXPECT_EQ(button->upFace()->height(), 46);
    // The next line calls through this pointer, so a null has to end the test here.
    ASSERT_NE(ColorScheme::inst, nullptr);
    EXPECT_EQ(button->shadowColor(), ColorScheme::inst->getDarkenedColor(ColorScheme::hint_button_bg_color, 85));

    // Up: face at the top left, its shadow showing below its bottom edge.
    EXPECT_EQ(pixelAt(45, 5), ColorScheme::hint_button_bg_color);
    // The face ends at y = 40 and the shadow reaches 46, so y = 43 shows shadow only.
    EXPECT_EQ(pixelAt(45, 43), button->shadowColor());
    // Pressed: the shadow stays at the top left, the face moves over it.
    press(45, 20);
    // The pressed face starts at x = 3 and y = 6. So x = 1 now lies beside it on the shadow, and y
    // = 43, shadow a moment ago, is covered by the face.
    EXPECT_EQ(pixelAt(1, 20), button->shadowColor());
    EXPECT_EQ(pixelAt(45, 43), ColorScheme::hint_button_bg_down_color);
    release(45, 20);
}

// A kind built on SimpleButton that sets its own state before the base's
// building step and extends it, as the hint button does.
class ExtendedButton final : public SimpleButton {
public:
    // DeferInit leaves the building step to this constructor. A virtual call made while the base
    // is being constructed would run the base's own init() and not the override, and
    // m_startEnabled would not be set yet. Here init() runs once the members are ready.
    ExtendedButton(bool startEnabled, std::function<void()> fn)
        : SimpleButton(90, 40, "Hint!", 20, std::move(fn), DeferInit{}), m_startEnabled(startEnabled) {
        init();
    }
    int inits = 0;

protected:
    void init() override {
        // The base step comes first, because the lines below use the button and the textures that
        // belong to it.
        SimpleButton::init();
        ++inits;
        _enabled = m_startEnabled;
        // Shows the pressed picture as the resting one, so the button looks held down for as long
        // as it is off.
        if (!_enabled) btn->setUpSkin(downTexture);
    }

private:
    bool m_startEnabled;
};

// The starting state alone, with no later setEnabled call, must be enough to stop taps.
TEST_F(ButtonsTest, DerivedKindsExtendTheBuildingStepOnce) {
    int calls = 0;
    auto* button = show(std::make_unique<ExtendedButton>(false, [&] { ++calls; }));
    EXPECT_EQ(button->inits, 1);
    EXPECT_EQ(button->button()->upSkin(), button->downFace()) << "looks pressed while off";
    tapOn(*button->button());
    EXPECT_EQ(calls, 0);
}

// ----------------------------------------------------------- IconButton

TEST_F(ButtonsTest, IconButtonFacesAreDrawnOncePerGlyphAndSize) {
    // Glyph and size together decide which faces a button gets. The second gear of size 40 shares
    // the first one's pictures; another size or another glyph brings its own.
    auto* gear = show(std::make_unique<IconButton>(40, IconButton::GEAR, [] {}));
    auto* again = show(std::make_unique<IconButton>(40, IconButton::GEAR, [] {}));
    auto* larger = show(std::make_unique<IconButton>(60, IconButton::GEAR, [] {}));
    auto* close = show(std::make_unique<IconButton>(40, IconButton::CLOSE, [] {}));
    // The label is the glyph encoded as UTF-8: 0xF013 splits into the bits 1111, 000000 and
    // 010011, which give the bytes EF, 80 and 93.
    EXPECT_EQ(gear->label(), "\xEF\x80\x93");  // U+F013 in UTF-8
    EXPECT_EQ(again->upFace(), gear->upFace());
    EXPECT_EQ(again->downFace(), gear->downFace());
    EXPECT_NE(larger->upFace(), gear->upFace());
    EXPECT_GT(larger->upFace()->width(), gear->upFace()->width());
    EXPECT_NE(close->upFace(), gear->upFace());
    // Nothing of theirs is on a page's disposal list; emptying it leaves
    // every button its faces.
    EXPECT_EQ(Garbage::size(), 0u);
    Garbage::empty();
    EXPECT_TRUE(gear->control()->upSkin());
    EXPECT_TRUE(gear->upFace()->valid());
    // Dropped for a new run, they are drawn again.
    IconButton::disposeSharedFaces();
    // The gear button still holds its old face, so comparing with it shows that the new one is
    // another picture of the same width.
    auto* fresh = show(std::make_unique<IconButton>(40, IconButton::GEAR, [] {}));
    EXPECT_NE(fresh->upFace(), gear->upFace());
    EXPECT_EQ(fresh->upFace()->width(), gear->upFace()->width());
}

// Pictures are shared between bars that agree in size and colours, so a bar must not change a
// shared picture to suit itself. The last part checks this through the alarm colour.
TEST_F(ButtonsTest, BarsOfOneSizeAndColourShareTheirPictures) {
    // The picture under the bar, and the gradient fill, of each bar.
    auto pictures = [](ProgressBar& bar) {
        // Only direct children that are images count, collected in child order. That order lets
        // the checks below compare entry by entry.
        std::vector<rt::TexturePtr> out;
        for (int i = 0; i < bar.numChildren(); ++i)
            if (auto* image = dynamic_cast<rt::Image*>(bar.getChildAt(i))) out.push_back(image->texture());
        return out;
    };
    auto* loading = show(std::make_unique<ProgressBar>(300, 20));
    auto* next = show(std::make_unique<ProgressBar>(300, 20));
    auto* wider = show(std::make_unique<ProgressBar>(320, 20));
    // As tall and wide as the first bar, but with its flags off and colours of its own. It has no
    // gradient image, so one picture is left, and that one is not shared.
    auto* countdown = show(std::make_unique<ProgressBar>(300, 20, false, false, false, 0x202020, 1.0, 0x30C030));
    const auto a = pictures(*loading), b = pictures(*next), c = pictures(*wider), d = pictures(*countdown);
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a, b);
    EXPECT_EQ(c.size(), 2u);
    EXPECT_NE(c[0], a[0]);
    EXPECT_NE(c[1], a[1]);
    EXPECT_EQ(c[0]->width(), 320);
    ASSERT_EQ(d.size(), 1u);  // a plain bar over its own background
    EXPECT_NE(d[0], a[0]);
    // Alarms recolour one bar only.
    const std::uint32_t before = loading->barColor();
    countdown->useAlarms();
    // With alarms on, a tenth of the bar is low enough to turn it red. The loading bar has the
    // same size but no alarms, and must keep its colour.
    countdown->setRatio(0.1);
    EXPECT_EQ(countdown->barColor(), ProgressBar::RED);
    EXPECT_EQ(loading->barColor(), before);
    EXPECT_EQ(Garbage::size(), 0u);
}

TEST_F(ButtonsTest, IconButtonDrawsAnOutlinedGlyphThatShiftsWhenPressed) {
    Engine::SCALE = 2;
    auto* icon = show(std::make_unique<IconButton>(60, IconButton::CHEVRON_CIRCLE_RIGHT, [] {}), 0, 0);
    EXPECT_EQ(icon->outlineSize(), 6);
    // Equal sizes mean that swapping the faces on a press does not change the button's extent.
    EXPECT_EQ(icon->upFace()->width(), icon->downFace()->width());
    EXPECT_EQ(icon->upFace()->height(), icon->downFace()->height());
    // Something of the glyph colour and something of the outline colour.
    m_game->app->render();
    const int w = icon->upFace()->width(), h = icon->upFace()->height();
    // Room for w x h pixels of four bytes each, which is why the read below passes w * 4 as the
    // length of a row.
    std::vector<Uint32> px(static_cast<std::size_t>(w * h));
    SDL_Rect r{0, 0, w, h};
    ASSERT_EQ(SDL_RenderReadPixels(m_game->app->sdlRenderer(), &r, SDL_PIXELFORMAT_ARGB8888, px.data(), w * 4), 0);
    int glyph = 0;
    // Only exact matches count, so smoothed edge pixels, which mix two colours, are left out. More
    // than 100 of them mean that the body of the glyph was really drawn.
    for (Uint32 p : px) glyph += (p & 0xFFFFFF) == ColorScheme::main_menu_text_color;
    EXPECT_GT(glyph, 100);
}

// ---------------------------------------------------------- TokensButton

TEST_F(ButtonsTest, TokensButtonShowsTheBalanceBadgeAndRedrawsOnUpdate) {
    // At scale 1.5 the badge measures 150 x 45, which makes it 100 x 30 at scale 1.
    Engine::SCALE = 1.5;
    auto* tokens = show(std::make_unique<TokensButton>([] {}));
    EXPECT_FLOAT_EQ(tokens->btn->alpha(), 0.75f);
    EXPECT_EQ(tokens->btn->upSkin()->width(), 150);
    EXPECT_EQ(tokens->btn->upSkin()->height(), 45);
    // With no skin for the pressed state, a press does not show in the picture, so the test asks
    // isPressed instead.
    EXPECT_EQ(tokens->btn->downSkin(), nullptr);
    const rt::TexturePtr before = tokens->btn->upSkin();
    // The balance has not changed here, yet update() still puts a new picture in place of the old
    // one.
    tokens->update();
    EXPECT_NE(tokens->btn->upSkin(), before);
    EXPECT_FALSE(tokens->btn->isPressed());
    // The point 20 pixels in from the corner lies inside the 150 x 45 badge.
    press(tokens->x() + 20, tokens->y() + 20);
    EXPECT_TRUE(tokens->btn->isPressed());
    release(tokens->x() + 20, tokens->y() + 20);
}

// ---------------------------------------------------------- the sheet

// Every kind on one picture, to look at (written to the build folder).
TEST_F(ButtonsTest, SheetOfEveryKind) {
    Engine::SCALE = 1;
    stage().setBackgroundColor(0x42796E);
    // Added before the buttons, so it lies beneath them.
    auto bg = std::make_unique<rt::Quad>(480, 800, 0x42796E);
    stage().add(std::move(bg));
    show(std::make_unique<MenuButton>(300, 70, "Resume", 30, [] {}), 90, 30);
    auto* pressed = show(std::make_unique<MenuButton>(300, 70, "Main Menu", 30, [] {}), 90, 120);
    show(std::make_unique<MenuButton>(220, 56, "Retry", 30, [] {}), 130, 210);
    show(std::make_unique<SimpleButton>(90, 40, "Hint!", 24, [] {}), 60, 300);
    auto* hint = show(std::make_unique<SimpleButton>(90, 40, "Hint!", 24, [] {}), 180, 300);
    show(std::make_unique<TokensButton>([] {}), 320, 305);
    const char32_t glyphs[] = {IconButton::GEAR, IconButton::CLOSE, IconButton::ANGLE_LEFT, IconButton::ANGLE_RIGHT,
                               IconButton::BARS, IconButton::CHEVRON_CIRCLE_LEFT, IconButton::CHEVRON_CIRCLE_RIGHT};
    float x = 30;
    for (char32_t g : glyphs) {
        show(std::make_unique<IconButton>(44, g, [] {}), x, 380);
        // Steps of 62 put the seven icons at x = 30 to 402, within the 480-wide stage.
        x += 62;
    }
    auto* fb = show(std::make_unique<FacebookButton>([] {}), 190, 470);
    // Scales the button to 12 percent of the screen width, 57.6 pixels, whatever its natural width
    // is.
    fb->setScale(static_cast<float>(480 * 0.12 / fb->width()));

    // One of each pressable kind held down, to see the pressed faces.
    press(pressed->x() + 150, pressed->y() + 35);
    const std::string path = std::string(CM_BINARY_DIR) + "/buttons_sheet.png";
    // The frame is saved between press and release, while the button is still held. The test
    // checks only that the picture could be written; how it looks is left to the eye.
    ASSERT_TRUE(m_game->app->saveFramePng(path));
    release(pressed->x() + 150, pressed->y() + 35);
    // There is one mouse, so one button can be held at a time, and the pressed hint button needs a
    // second picture.
    press(hint->x() + 45, hint->y() + 20);
    ASSERT_TRUE(m_game->app->saveFramePng(std::string(CM_BINARY_DIR) + "/buttons_sheet_hint_down.png"));
    release(hint->x() + 45, hint->y() + 20);
}

}  // namespace
}  // namespace ho
