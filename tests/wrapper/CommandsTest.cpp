/*
 * Checks how clicks run commands, from a single command up to the console window that offers them
 * as buttons. A command pairs a label with a handler; an adapter or a button ties it to a display
 * element, and a click there runs it, without the parents hearing the click if the command
 * succeeds. Commands that write their labels into a journal let a test compare order and repeats
 * at once. The console fixture needs SDL's video subsystem, and the last test changes the SDL
 * driver variable and has to set it again.
 */
#include "runtime/Application.hpp"
#include "runtime/Log.hpp"
#include "runtime/Quad.hpp"
#include "runtime/Stage.hpp"
#include "runtime/TextField.hpp"
#include "wrapper/shell/Commands.hpp"
#include "wrapper/shell/TestHarness.hpp"

#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Journal = std::vector<std::string>;

// Holds the journal by reference, so the journal must outlive any click that can still reach the
// command; the label is copied.
std::shared_ptr<wr::ICommand> recording(Journal& journal, const std::string& label) {
    return std::make_shared<wr::InlineCommand>(label, [&journal, label](const wr::InlineCommand::Args&) {
        journal.push_back(label);
    });
}

// A screen with one button inside a panel, the panel listening to clicks too.
struct Screen {
    rt::Sprite root;
    rt::Sprite* panel = nullptr;
    rt::Sprite* button = nullptr;
    Journal heard;

    // The tree owns the sprites, and panel and button only point into it. The listener captures
    // this, so a Screen must not be copied or moved.
    Screen() {
        panel = root.add(std::make_unique<rt::Sprite>());
        button = panel->add(std::make_unique<rt::Sprite>());
        button->add(std::make_unique<rt::Quad>(50, 20));
        panel->addEventListener(wr::ClickEventType::CLICK, [this](rt::Event&) { heard.push_back("panel"); });
    }
};

TEST(Commands, InlineCommandPassesTheVeryArgumentList) {
    std::vector<int> received;
    auto args = std::make_shared<wr::InlineCommand::Args>(wr::InlineCommand::Args{1, 2});
    wr::InlineCommand cmd("Sum", [&](const wr::InlineCommand::Args& a) {
        received.clear();
        for (const auto& v : a) received.push_back(std::any_cast<int>(v));
    }, args);
    EXPECT_EQ(cmd.getLabel(), "Sum");
    cmd.execute();
    EXPECT_EQ(received, (std::vector<int>{1, 2}));
    args->push_back(3);  // held, not copied
    cmd.execute();
    EXPECT_EQ(received, (std::vector<int>{1, 2, 3}));

    int calls = 0;
    // Starts at a value the handler cannot leave in place, so 0 shows that it ran with an empty
    // list.
    std::size_t count = 99;
    wr::InlineCommand none("None", [&](const wr::InlineCommand::Args& a) {
        ++calls;
        count = a.size();
    }, wr::InlineCommand::Args{});
    none.execute();
    none.execute();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(count, 0u);
}

TEST(Commands, AdapterRunsItsCommandAndStopsTheClick) {
    Screen screen;
    Journal ran;
    wr::StageButtonAdapter first(screen.button, recording(ran, "first"));
    wr::StageButtonAdapter second(screen.button, recording(ran, "second"));
    EXPECT_EQ(first.button(), screen.button);
    EXPECT_EQ(second.button(), nullptr);  // the button already listens
    EXPECT_EQ(second.cmd(), nullptr);
    wr::dispatchClick(*screen.button);
    wr::dispatchClick(*screen.button);
    EXPECT_EQ(ran, (Journal{"first", "first"}));
    EXPECT_TRUE(screen.heard.empty());  // no parent hears the click
}

TEST(Commands, AdapterLeavesAnElementWithItsOwnListener) {
    Screen screen;
    Journal ran;
    screen.button->addEventListener(wr::ClickEventType::CLICK, [&](rt::Event&) { ran.push_back("own"); });
    {
        wr::StageButtonAdapter adapter(screen.button, recording(ran, "command"));
        EXPECT_EQ(adapter.button(), nullptr);
        // Disposing a bound adapter takes its element out of the parent; here that would remove a
        // button the adapter never bound, hence the parent check at the end.
        adapter.dispose();  // nothing for an adapter that did not bind
    }
    wr::dispatchClick(*screen.button);
    EXPECT_EQ(ran, (Journal{"own"}));
    EXPECT_EQ(screen.heard, (Journal{"panel"}));
    EXPECT_EQ(screen.button->parent(), screen.panel);
}

TEST(Commands, BindingOutlivesTheAdapterObjectUntilDisposed) {
    Screen screen;
    Journal ran;
    { wr::StageButtonAdapter dropped(screen.button, recording(ran, "kept")); }
    wr::dispatchClick(*screen.button);
    EXPECT_EQ(ran, (Journal{"kept"}));

    Screen other;
    wr::StageButtonAdapter adapter(other.button, recording(ran, "gone"));
    adapter.dispose();
    EXPECT_EQ(adapter.button(), nullptr);
    EXPECT_EQ(adapter.cmd(), nullptr);
    EXPECT_EQ(other.panel->numChildren(), 0);  // taken out of its parent
}

TEST(Commands, ThrowingCommandIsLoggedAndTheClickGoesOn) {
    Screen screen;
    wr::StageButtonAdapter adapter(
        screen.button, std::make_shared<wr::InlineCommand>("Boom", [](const wr::InlineCommand::Args&) {
            throw std::runtime_error("boom");
        }));
    std::vector<std::string> lines;
    {
        // The sink covers the dispatch alone, so the single line counted below is the report of
        // the throw.
        rt::ScopedLogSink sink([&](const std::string& l) { lines.push_back(l); });
        wr::dispatchClick(*screen.button);
    }
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("boom"), std::string::npos);
    EXPECT_EQ(screen.heard, (Journal{"panel"}));  // propagation not stopped
}

TEST(Commands, ButtonLayoutSetsOneRow) {
    Journal ran;
    wr::ButtonLayout layout(rt::Rectangle{0, 30, 1024, 90}, 4);
    std::vector<wr::SimpleButton*> buttons;
    const float widths[] = {100, 80, 120};
    for (float w : widths) {
        auto btn = std::make_unique<wr::SimpleButton>(recording(ran, "b"));
        // width() includes the scale, so dividing the wanted width by the natural one gives the
        // factor: 100 wanted over 50 natural would set 2.
        btn->setScaleX(w / btn->width());  // a button exactly this wide
        buttons.push_back(btn.get());
        layout.addButton(std::move(btn));
    }
    rt::Sprite bar;
    layout.attach(&bar);
    layout.layout();
    ASSERT_EQ(bar.numChildren(), 3);
    // Each x is the previous x plus that button's width plus the padding of 4: first 4, then 4 +
    // 100 + 4 = 108, then 108 + 80 + 4 = 192. The y below is the rectangle's 30 plus 4.
    const float xs[] = {4, 108, 192};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(bar.getChildAt(i), buttons[static_cast<std::size_t>(i)]);
        EXPECT_NEAR(buttons[static_cast<std::size_t>(i)]->x(), xs[i], 0.01);
        EXPECT_EQ(buttons[static_cast<std::size_t>(i)]->y(), 34);
    }
}

TEST(Commands, SimpleButtonRunsItsCommandUntilDisposed) {
    Journal ran;
    wr::SimpleButton button(recording(ran, "Simulate Back Button"));
    EXPECT_GT(button.width(), 0);
    wr::dispatchClick(button);
    button.dispose();
    // The button object still exists after dispose(), so it can be clicked; the single journal
    // entry shows that the command is gone from it.
    wr::dispatchClick(button);
    EXPECT_EQ(ran, (Journal{"Simulate Back Button"}));
}

class Console : public ::testing::Test {
protected:
    // A fatal failure here skips the test body, which could open no window.
    void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
};

TEST_F(Console, OpensItsOwnWindowUnderTheDummyDriver) {
    Journal ran;
    wr::TestHarness harness;
    // Logged before there is a window: the text is kept and shows after the start line.
    harness.log("before the console");
    harness.createConsole({recording(ran, "Simulate Back Button"), recording(ran, "Second")});
    ASSERT_NE(harness.winConsole(), nullptr);
    int w = 0, h = 0;
    SDL_GetWindowSize(harness.winConsole(), &w, &h);
    EXPECT_EQ(w, 600);
    EXPECT_EQ(h, 800);
    EXPECT_EQ(harness.consoleText(), "[Sandbox Start]\nbefore the console");
    EXPECT_EQ(harness.txtStatus()->text(), "Ready");
    ASSERT_NE(harness.uiContainer(), nullptr);
    EXPECT_EQ(harness.uiContainer()->y(), 580);
    EXPECT_EQ(harness.txtConsole()->position(), (rt::Point{10, 10}));
    const auto& buttons = harness.buttonLayout()->buttons();
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->x(), 4);
    EXPECT_EQ(buttons[0]->y(), harness.txtStatus()->height() + 4);
    EXPECT_NEAR(buttons[1]->x(), 4 + buttons[0]->width() + 4, 0.01);

    harness.log("plain");
    harness.log("failed", 1);
    const auto& lines = harness.consoleLines();
    // The start line and the one from before the console come first, so plain is at index 2 and
    // failed at 3.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_FALSE(lines[2].error);
    EXPECT_TRUE(lines[3].error);  // only the new line is red and bold

    // A real click in the console window reaches the button's command; the
    // same click in another window does not.
    const rt::Point centre = buttons[1]->localToGlobal({buttons[1]->width() / (2 * buttons[1]->scaleX()), 10});
    // The centre above divides by scaleX because localToGlobal takes unscaled coordinates while
    // width() is scaled: width 120 at scale 2 gives 120 / (2 * 2) = 30. A click is a press
    // followed by a release, both carrying the window id by which routeEvent tells windows apart.
    const auto click = [&](Uint32 windowId) {
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.windowID = windowId;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = static_cast<Sint32>(centre.x);
            e.button.y = static_cast<Sint32>(centre.y);
            wr::TestHarness::routeEvent(e);
        }
    };
    // An id other than the console's; it goes first, so the empty journal can only mean that the
    // event was not taken.
    click(SDL_GetWindowID(harness.winConsole()) + 1000);
    EXPECT_TRUE(ran.empty());
    click(SDL_GetWindowID(harness.winConsole()));
    EXPECT_EQ(ran, (Journal{"Second"}));
    wr::TestHarness::renderAll();  // draws without a fault
}

TEST(ConsoleWithoutWindows, KeepsItsTextWhenNoWindowOpens) {
    // No video at all: the console text exists and still takes lines.
    SDL_setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    std::vector<std::string> lines;
    {
        rt::ScopedLogSink sink([&](const std::string& l) { lines.push_back(l); });
        wr::TestHarness harness;
        harness.createConsole({});
        EXPECT_EQ(harness.winConsole(), nullptr);
        ASSERT_NE(harness.txtConsole(), nullptr);
        harness.log("still here", 1);
        EXPECT_EQ(harness.consoleText(), "[Sandbox Start]\nstill here");
    }
    // The variable belongs to the whole process, so a later test would find no video driver if it
    // stayed changed.
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    EXPECT_EQ(lines.size(), 1u);
}

}  // namespace
