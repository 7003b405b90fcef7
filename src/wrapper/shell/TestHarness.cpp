/*
 * Opens a second SDL window with a log box, a status line and a row of command buttons, driven by
 * the program's main loop. log() stores lines whether or not a window exists; createConsole()
 * builds the log box, opens the window, fills its stage and finally enters the console in a static
 * list. From then on routeEvent() and renderAll() reach the console through that list until the
 * destructor takes it out. The stage owns what is shown, while the console and its ButtonLayout
 * keep plain pointers into that tree, so those pointers are good only as long as the stage lives.
 */
#include "wrapper/shell/TestHarness.hpp"

#include "runtime/Canvas.hpp"
#include "runtime/Fonts.hpp"
#include "runtime/Input.hpp"
#include "runtime/Log.hpp"
#include "runtime/Quad.hpp"
#include "runtime/Renderer.hpp"
#include "runtime/Stage.hpp"
#include "runtime/TextField.hpp"
#include "runtime/Texture.hpp"
#include "runtime/TouchEvent.hpp"

#include <algorithm>
#include <cmath>

namespace wr {
namespace {

constexpr float kConsoleX = 10;
constexpr float kConsoleY = 10;
constexpr float kConsoleSize = 570;
constexpr float kConsoleFontSize = 10;
// The bar starts where the log box ends: 10 + 570 = 580. With its height of 120 it ends at 700,
// inside the window's 800.
constexpr float kBarY = 580;
constexpr float kBarWidth = 1024;
constexpr float kBarHeight = 120;
constexpr float kButtonPadding = 4;
// Only the newest lines have fields; the box shows fewer than these.
constexpr std::size_t kShownLines = 80;

// Built on first use and owning nothing: createConsole() adds a console, its destructor removes
// it.
std::vector<TestHarness*>& openConsoles() {
    static std::vector<TestHarness*> s_consoles;
    return s_consoles;
}

// The size 0 x 0 is only a start: with auto-size on both axes the field takes the size of its
// text, which callers read as soon as they get it.
std::unique_ptr<rt::TextField> label(const std::string& text, const TextFormat& format) {
    auto field = std::make_unique<rt::TextField>(0, 0, text, rt::Fonts::path(format.font, format.bold), format.size,
                                                 format.color, format.bold);
    field->setAutoSize(rt::AutoSize::Both);
    field->setHAlign(rt::HAlign::Left);
    field->setVAlign(rt::VAlign::Top);
    return field;
}

// A CPU-drawn picture shown at its own size; uploaded on first draw.
class CanvasPicture final : public rt::DisplayObject {
public:
    // Takes the finished canvas and needs no renderer yet, so a button can be built before
    // anything is drawn.
    explicit CanvasPicture(rt::Canvas canvas) : m_canvas(std::move(canvas)) {}

    void render(rt::Renderer& renderer, float parentAlpha) override {
        SDL_Renderer* sdl = renderer.sdlRenderer();
        // A texture belongs to the SDL renderer that made it, so another renderer means a new
        // upload from the kept canvas. If the upload gives none, nothing is drawn and the next
        // render tries again.
        if (!m_texture || m_owner != sdl) {
            m_texture = rt::Texture::fromSurface(sdl, m_canvas.surface());
            m_owner = sdl;
        }
        if (m_texture) renderer.drawTexture(*m_texture, localBounds(), 0xFFFFFF, parentAlpha * alpha());
    }

protected:
    rt::Rectangle localBounds() const override {
        return {0, 0, static_cast<float>(m_canvas.width()), static_cast<float>(m_canvas.height())};
    }

private:
    rt::Canvas m_canvas;
    rt::TexturePtr m_texture;
    SDL_Renderer* m_owner = nullptr;
};

// The window an event belongs to. Types not listed give 0, which matches no window because SDL
// numbers its windows from 1; handleEvent() therefore leaves them to others.
Uint32 windowIdOf(const SDL_Event& e) {
    switch (e.type) {
        case SDL_WINDOWEVENT: return e.window.windowID;
        case SDL_MOUSEMOTION: return e.motion.windowID;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: return e.button.windowID;
        case SDL_MOUSEWHEEL: return e.wheel.windowID;
        case SDL_KEYDOWN:
        case SDL_KEYUP: return e.key.windowID;
        case SDL_TEXTINPUT: return e.text.windowID;
        default: return 0;
    }
}

}  // namespace

const TextFormat TestHarness::INFO_FORMAT{"Arial", 16, 0x000000, true};
const TextFormat TestHarness::ERROR_FORMAT{"Arial", 16, 0xFF0000, true};

// Everything is sized from the measured label: the body is 1.2 times the text and the text sits
// 0.1 of its size in. A label of 100 x 20 gives a body of 120 x 24 on a canvas of 122 x 26, corner
// ellipses of 8, the face at (10, 2) and its shadow at (8, 4). A null command gives an empty label
// and a click that does nothing.
SimpleButton::SimpleButton(std::shared_ptr<ICommand> cmd) : m_cmd(std::move(cmd)) {
    const std::string text = m_cmd ? m_cmd->getLabel() : std::string();
    const TextFormat format{"Arial", 20, 0xFFFFFF, false};
    auto face = label(text, format);
    auto shadow = label(text, TextFormat{"Arial", 20, 0x2D2D2D, false});
    const float w = face->width();
    const float h = face->height();

    // An empty label may measure 0, and the lower limit of 1 still leaves a canvas with a real
    // size. The 2 added below is one pixel of outline on each side.
    const double bodyW = std::max(1.0, std::ceil(1.2 * w));
    const double bodyH = std::max(1.0, std::ceil(1.2 * h));
    rt::Canvas body(static_cast<int>(bodyW) + 2, static_cast<int>(bodyH) + 2);
    const double ellipse = 0.4 * h;
    const rt::LinearGradient gradient = rt::LinearGradient::vertical({{0.0, 0x3DA745, 1.0},
                                                                     {15.0 / 255, 0xC6E8C4, 1.0},
                                                                     {130.0 / 255, 0xB4E1B3, 1.0},
                                                                     {135.0 / 255, 0x40913C, 1.0},
                                                                     {1.0, 0x276128, 1.0}});
    // Drawn one pixel in so that the outline, centred on the edge, stays whole.
    body.fillRoundRect(1, 1, 1.2 * w, 1.2 * h, ellipse, ellipse, gradient);
    body.strokeRoundRect(1, 1, 1.2 * w, 1.2 * h, ellipse, ellipse, 2, rt::Paint(0x1C501B));
    auto picture = std::make_unique<CanvasPicture>(std::move(body));
    // Takes back the one-pixel inset, so the body's corner lies at the button's own origin, from
    // which the text offsets count.
    picture->setPosition(-1, -1);

    face->setPosition(0.1f * w, 0.1f * h);
    shadow->setPosition(0.1f * w - 2, 0.1f * h + 2);
    face->setTouchable(false);
    shadow->setTouchable(false);
    // Children draw in the order they are added: body, then shadow, then face on top.
    add(std::move(picture));
    add(std::move(shadow));
    add(std::move(face));
    // The button is hit as a whole, never one of its parts.
    setTouchGroup(true);
    m_click = addClickListener(*this, [this](rt::Event&) {
        if (m_cmd) m_cmd->execute();
    });
}

SimpleButton::~SimpleButton() = default;

// Clearing the id makes a second call do nothing.
void SimpleButton::dispose() {
    if (m_click) removeEventListener(m_click);
    m_click = 0;
}

ButtonLayout::ButtonLayout(rt::Rectangle rect, float padding) : m_rect(rect), m_padding(padding) {}

// The layout keeps a plain pointer for positioning, while ownership goes to the parent or, before
// attach(), to the waiting list. A null button is not added and the count comes back unchanged.
int ButtonLayout::addButton(std::unique_ptr<SimpleButton> btn) {
    if (!btn) return static_cast<int>(m_buttons.size());
    // Taken before the move below, which leaves btn empty.
    m_buttons.push_back(btn.get());
    if (m_parent) {
        m_parent->addChild(std::move(btn));
    } else {
        m_unattached.push_back(std::move(btn));
    }
    return static_cast<int>(m_buttons.size());
}

// Hands over only the buttons still waiting; those given to an earlier parent stay there. With
// null, later buttons wait again until the next attach().
void ButtonLayout::attach(rt::DisplayObjectContainer* parent) {
    m_parent = parent;
    if (!parent) return;
    for (auto& btn : m_unattached) parent->addChild(std::move(btn));
    m_unattached.clear();
}

// With x 0, padding 4 and widths 100 and 50, the buttons land at x 4 and 108. Positions are set
// only here, so a button added later needs another call.
void ButtonLayout::layout() {
    float x = m_rect.x;
    const float y = m_rect.y + m_padding;
    for (SimpleButton* btn : m_buttons) {
        x += m_padding;
        btn->setPosition(x, y);
        x += btn->width();
    }
}

TestHarness::TestHarness() = default;

// Teardown runs against the order of creation. The console leaves the list first, so the loop
// can't reach it half destroyed; both routers were built on the stage and go before it; the SDL
// renderer goes before its window.
TestHarness::~TestHarness() {
    std::erase(openConsoles(), this);
    m_clicks.reset();
    m_input.reset();
    // The display tree holds textures of the console's renderer: it goes first.
    m_stage.reset();
    m_detachedConsole.reset();
    m_renderer.reset();
    // The hand may be the cursor in use, so the arrow replaces it before it is freed.
    if (m_handShown && m_arrowCursor) SDL_SetCursor(m_arrowCursor);
    if (m_handCursor) SDL_FreeCursor(m_handCursor);
    if (m_arrowCursor) SDL_FreeCursor(m_arrowCursor);
    if (m_sdlRenderer) SDL_DestroyRenderer(m_sdlRenderer);
    if (m_window) SDL_DestroyWindow(m_window);
    // Only a console that started the video subsystem itself gives it back.
    if (m_videoInited) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Joins all stored lines, not just those with fields. The first line is recognised by its address,
// so empty or repeated texts still get their line break.
std::string TestHarness::consoleText() const {
    std::string text;
    for (const Line& line : m_lines) {
        if (&line != &m_lines.front()) text += '\n';
        text += line.text;
    }
    return text;
}

// Works before createConsole() too: the lines are stored and appear once the box is built.
void TestHarness::log(const std::string& msg, int level) {
    m_lines.push_back({msg, level != 0});
    // The surplus can be more than one. createConsole() adds its start line without trimming, so
    // 1000 stored lines become 1001, and the next log() makes 1002 and drops two.
    if (m_lines.size() > kMaxLines) m_lines.erase(m_lines.begin(), m_lines.begin() + (m_lines.size() - kMaxLines));
    relayoutLines();
}

// Rebuilds the fields from m_lines on each call; without a holder there is nothing to fill yet.
void TestHarness::relayoutLines() {
    if (!m_lineHolder) return;
    m_lineHolder->removeChildren();
    // With 100 stored lines the fields start at index 20.
    const std::size_t first = m_lines.size() > kShownLines ? m_lines.size() - kShownLines : 0;
    float y = 0;
    for (std::size_t i = first; i < m_lines.size(); ++i) {
        const Line& line = m_lines[i];
        const TextFormat format = line.error ? ERROR_FORMAT : TextFormat{"Arial", kConsoleFontSize, 0x000000, false};
        // A width of 566 placed at x 2 leaves 2 pixels free on each side of the box. Long text
        // wraps and the field grows downwards, so the next line's y comes from the measured
        // height.
        auto field = std::make_unique<rt::TextField>(kConsoleSize - 4, 0, line.text,
                                                     rt::Fonts::path(format.font, format.bold), format.size,
                                                     format.color, format.bold);
        field->setAutoSize(rt::AutoSize::Vertical);
        field->setHAlign(rt::HAlign::Left);
        field->setVAlign(rt::VAlign::Top);
        field->setTouchable(false);
        field->setName(line.error ? "error" : "info");
        field->setPosition(2, y);
        y += field->height();
        m_lineHolder->addChild(std::move(field));
    }
    // The newest line stays in view.
    const float overflow = y - (kConsoleSize - 2);
    // Lines reaching down to 700 overflow the 568 available by 132, so the holder moves up to y
    // -132 and the clip rectangle cuts what sticks out above.
    m_lineHolder->setY(overflow > 0 ? -overflow : 0);
}

// Runs once: a later call returns at once and its commands are ignored. The log box is built
// before the window, so logging fills it even when no window can be opened.
void TestHarness::createConsole(const std::vector<std::shared_ptr<ICommand>>& commands) {
    if (m_txtConsole) return;
    // Goes ahead of anything logged before the console existed.
    m_lines.insert(m_lines.begin(), Line{"[Sandbox Start]", false});

    auto console = std::make_unique<rt::Sprite>();
    console->setName("txtConsole");
    console->setPosition(kConsoleX, kConsoleY);
    console->setClipRect(rt::Rectangle{0, 0, kConsoleSize, kConsoleSize});
    console->add(std::make_unique<rt::Quad>(kConsoleSize, kConsoleSize, 0xFFFFFF));
    m_lineHolder = console->add(std::make_unique<rt::Sprite>());
    // Four one-pixel quads form the frame. Added after the line holder, they stay visible over the
    // text.
    for (const rt::Rectangle& edge : {rt::Rectangle{0, 0, kConsoleSize, 1}, rt::Rectangle{0, kConsoleSize - 1, kConsoleSize, 1},
                                      rt::Rectangle{0, 0, 1, kConsoleSize}, rt::Rectangle{kConsoleSize - 1, 0, 1, kConsoleSize}}) {
        auto line = std::make_unique<rt::Quad>(edge.width, edge.height, 0x000000);
        line->setPosition(edge.x, edge.y);
        console->add(std::move(line));
    }
    // Stays valid when ownership moves on to m_detachedConsole and later to the stage, since the
    // sprite itself does not move.
    m_txtConsole = console.get();
    m_detachedConsole = std::move(console);
    relayoutLines();

    openWindow();
    // Without a window the box stays in m_detachedConsole and the console never enters the list.
    if (!m_window) return;

    auto bar = std::make_unique<rt::Sprite>();
    bar->setName("uiContainer");
    auto status = label("Ready", INFO_FORMAT);
    // Width must stop following the text before it is set to the bar's; the height read next
    // places the button row below the status line.
    status->setAutoSize(rt::AutoSize::Vertical);
    status->setWidth(kBarWidth);
    const float statusHeight = status->height();
    m_txtStatus = bar->add(std::move(status));
    m_layout = std::make_unique<ButtonLayout>(rt::Rectangle{0, statusHeight, kBarWidth, kBarHeight - statusHeight},
                                              kButtonPadding);
    for (const auto& command : commands) m_layout->addButton(std::make_unique<SimpleButton>(command));
    m_layout->attach(bar.get());
    m_layout->layout();
    bar->setPosition(0, kBarY);

    m_uiContainer = m_stage->add(std::move(bar));
    m_stage->addChild(std::move(m_detachedConsole));
    SDL_ShowWindow(m_window);
    SDL_RaiseWindow(m_window);
    // Last, so the loop meets only consoles whose window and stage are complete.
    openConsoles().push_back(this);
}

// Leaves either a window with its renderer, stage and routers, or none of them, so callers need to
// test only m_window. The window is created hidden and createConsole() shows it once filled.
void TestHarness::openWindow() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            rt::log(std::string("[wrapper] test console: no video (") + SDL_GetError() + "); console not shown");
            return;
        }
        m_videoInited = true;
    }
    m_window = SDL_CreateWindow("Test Console", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWindowWidth,
                                kWindowHeight, SDL_WINDOW_UTILITY | SDL_WINDOW_HIDDEN);
    if (m_window) {
        m_sdlRenderer = SDL_CreateRenderer(m_window, -1, 0);
        if (!m_sdlRenderer) {
            SDL_DestroyWindow(m_window);
            m_window = nullptr;
        }
    }
    if (!m_window) {
        rt::log(std::string("[wrapper] test console: cannot open its window (") + SDL_GetError() + ")");
        return;
    }
    m_renderer = std::make_unique<rt::Renderer>(m_sdlRenderer);
    m_stage = std::make_unique<rt::Stage>(kWindowWidth, kWindowHeight, 0xFFFFFF);
    // Both routers take the stage by reference, so it has to exist first.
    m_input = std::make_unique<rt::InputRouter>(*m_stage);
    m_input->setWindowSize(kWindowWidth, kWindowHeight);
    m_clicks = std::make_unique<ClickRouter>(*m_stage);
    // The hand cursor over a button, the arrow elsewhere.
    m_stage->addEventListener(rt::EventType::TOUCH, [this](rt::Event& e) {
        auto* touchEvent = dynamic_cast<rt::TouchEvent*>(&e);
        if (!touchEvent || touchEvent->touches().empty()) return;
        bool overButton = false;
        // Climbs from the touched object to the root, so a hit on a button's child counts as well.
        // Without a target the arrow returns.
        for (rt::DisplayObject* o = touchEvent->touches().front().target(); o; o = o->parent()) {
            if (dynamic_cast<SimpleButton*>(o)) overButton = true;
        }
        setHandCursor(overButton);
    });
}

void TestHarness::setHandCursor(bool hand) {
    // Touch events come often; SDL is called only when the state changes. Both cursors are made at
    // the first change.
    if (hand == m_handShown) return;
    if (!m_handCursor) m_handCursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    if (!m_arrowCursor) m_arrowCursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    SDL_Cursor* cursor = hand ? m_handCursor : m_arrowCursor;
    if (cursor) SDL_SetCursor(cursor);
    // Noted even if no cursor could be made, so the attempt is not repeated until the state
    // changes again.
    m_handShown = hand;
}

// True means the event was this window's and nobody else should get it. Window events end here and
// do not reach the input router.
bool TestHarness::handleEvent(const SDL_Event& event) {
    if (!m_window || windowIdOf(event) != SDL_GetWindowID(m_window)) return false;
    if (event.type == SDL_WINDOWEVENT) {
        // Closing the console only hides it; the run goes on.
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) SDL_HideWindow(m_window);
        return true;
    }
    m_input->handle(event);
    return true;
}

void TestHarness::render() {
    // No renderer means no window and no stage either.
    if (!m_renderer) return;
    m_renderer->renderStage(*m_stage);
    SDL_RenderPresent(m_sdlRenderer);
}

bool TestHarness::routeEvent(const SDL_Event& event) {
    // Copied: a command run by this event may open or close a console.
    const std::vector<TestHarness*> consoles = openConsoles();
    for (TestHarness* console : consoles) {
        // Returning straight away matters: the command may have destroyed a console whose pointer
        // is still in the copy.
        if (console->handleEvent(event)) return true;
    }
    return false;
}

void TestHarness::renderAll() {
    // Walks the live list, so nothing drawn here may open or close a console.
    for (TestHarness* console : openConsoles()) console->render();
}

}  // namespace wr
