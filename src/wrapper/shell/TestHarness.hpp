#pragma once
// The desktop test console: a window of its own with a log text and one
// button per test command. SimpleButton is the wrapper's own button (a
// command under a green rounded face); ButtonLayout sets buttons in one row.

#include "runtime/DisplayObjectContainer.hpp"
#include "runtime/Geometry.hpp"
#include "wrapper/shell/Commands.hpp"

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rt {
class InputRouter;
class Renderer;
class Stage;
class TextField;
}  // namespace rt

namespace wr {

struct TextFormat {
    std::string font;
    float size = 12;
    std::uint32_t color = 0x000000;
    bool bold = false;
};

class SimpleButton final : public rt::Sprite {
public:
    explicit SimpleButton(std::shared_ptr<ICommand> cmd);
    ~SimpleButton() override;

    const std::shared_ptr<ICommand>& command() const { return m_cmd; }
    // Removes the click listener.
    void dispose();
    std::string qualifiedClassName() const override { return "wr::SimpleButton"; }

private:
    std::shared_ptr<ICommand> m_cmd;
    rt::ListenerId m_click = 0;
};

class ButtonLayout final {
public:
    ButtonLayout(rt::Rectangle rect, float padding);

    // Appends the button; answers the new number of buttons.
    int addButton(std::unique_ptr<SimpleButton> btn);
    // Adds every button to `parent`, in list order.
    void attach(rt::DisplayObjectContainer* parent);
    // One row from the rectangle's left edge, `padding` before each button;
    // the rectangle's size bounds nothing.
    void layout();

    const std::vector<SimpleButton*>& buttons() const { return m_buttons; }
    rt::DisplayObjectContainer* parent() const { return m_parent; }

private:
    rt::Rectangle m_rect;
    float m_padding;
    std::vector<SimpleButton*> m_buttons;
    std::vector<std::unique_ptr<SimpleButton>> m_unattached;
    rt::DisplayObjectContainer* m_parent = nullptr;
};

class TestHarness final {
public:
    static const TextFormat INFO_FORMAT;
    static const TextFormat ERROR_FORMAT;

    TestHarness();
    ~TestHarness();
    TestHarness(const TestHarness&) = delete;
    TestHarness& operator=(const TestHarness&) = delete;

    void createConsole(const std::vector<std::shared_ptr<ICommand>>& commands);
    // Appends a line break and msg; a level other than 0 sets it in ERROR_FORMAT.
    void log(const std::string& msg, int level = 0);
    void dispose() {}

    struct Line {
        std::string text;
        bool error = false;
    };
    // The console text as lines with their formats ("[Sandbox Start]" first).
    const std::vector<Line>& consoleLines() const { return m_lines; }
    std::string consoleText() const;

    // The console window's parts; null until createConsole (the window parts
    // also when no window could be opened).
    rt::DisplayObjectContainer* txtConsole() const { return m_txtConsole; }
    rt::TextField* txtStatus() const { return m_txtStatus; }
    rt::DisplayObjectContainer* uiContainer() const { return m_uiContainer; }
    SDL_Window* winConsole() const { return m_window; }
    rt::Stage* consoleStage() const { return m_stage.get(); }
    const ButtonLayout* buttonLayout() const { return m_layout.get(); }

    // The loop hands every event to the open consoles: an event of a console
    // window goes to its stage (true), any other is left (false).
    static bool routeEvent(const SDL_Event& event);
    // Draws and presents every open console window.
    static void renderAll();

    bool handleEvent(const SDL_Event& event);
    void render();

    static constexpr int kWindowWidth = 600;
    static constexpr int kWindowHeight = 800;
    // Lines kept in the console; older ones are dropped.
    static constexpr std::size_t kMaxLines = 1000;

private:
    void openWindow();
    void relayoutLines();
    void setHandCursor(bool hand);

    std::vector<Line> m_lines;
    std::unique_ptr<rt::Sprite> m_detachedConsole;  // while no window shows it
    rt::Sprite* m_txtConsole = nullptr;
    rt::Sprite* m_lineHolder = nullptr;
    rt::TextField* m_txtStatus = nullptr;
    rt::Sprite* m_uiContainer = nullptr;
    std::unique_ptr<ButtonLayout> m_layout;
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_sdlRenderer = nullptr;
    std::unique_ptr<rt::Renderer> m_renderer;
    std::unique_ptr<rt::Stage> m_stage;
    std::unique_ptr<rt::InputRouter> m_input;
    std::unique_ptr<ClickRouter> m_clicks;
    SDL_Cursor* m_handCursor = nullptr;
    SDL_Cursor* m_arrowCursor = nullptr;
    bool m_handShown = false;
    bool m_videoInited = false;
};

}  // namespace wr
