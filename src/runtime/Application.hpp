#pragma once
// The frame loop: owns the SDL window or off-screen surface, the renderer,
// the stage, the input router and the two time bases.
//
//  - timers(): a Clock that always runs, also while the view is paused;
//  - juggler(): the display clock for tweens and delayed calls, which stands
//    still while paused, like "enterFrame" and rendering.
//
// A frame is: SDL events -> input; advance(ms): timers, then (unless paused)
// "enterFrame" to every listening object on the stage (data: the passed
// seconds as a double), the juggler, render and present. Tests call
// advance() directly and feed events through handleEvent().

#include "runtime/Clock.hpp"
#include "runtime/Input.hpp"
#include "runtime/Juggler.hpp"
#include "runtime/Renderer.hpp"
#include "runtime/Stage.hpp"

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

namespace rt {

struct ApplicationOptions {
    enum class Backend {
        Window,    // a real window (the driver SDL picks, or SDL_VIDEODRIVER)
        Software,  // an off-screen ARGB8888 surface; needs no video subsystem
    };
    Backend backend = Backend::Window;
    std::string title = "Application";
    int width = 480;
    int height = 800;
    bool resizable = false;
    bool vsync = true;
    std::uint32_t stageColor = 0x000000;
    // The real loop sleeps to hold this rate (0: as fast as it goes).
    int frameRate = 60;
};

class Application final {
public:
    // Falls back on the software surface (with a log line) when no window
    // can be opened.
    explicit Application(ApplicationOptions options = {});
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    Stage& stage() { return *m_stage; }
    InputRouter& input() { return *m_input; }
    Renderer& renderer() { return *m_renderer; }
    SDL_Renderer* sdlRenderer() const { return m_sdlRenderer; }
    SDL_Window* window() const { return m_window; }
    bool isHeadless() const { return m_window == nullptr; }
    Clock& timers() { return *m_timers; }
    Juggler& juggler() { return *m_juggler; }
    const std::shared_ptr<Juggler>& jugglerPtr() const { return m_juggler; }

    // One SDL event: quit and window events are handled here, the rest goes
    // to the input router.
    void handleEvent(const SDL_Event& event);
    // Drains SDL's queue through handleEvent.
    void pollEvents();
    // Moves both time bases on by `ms` and, unless paused, runs a frame.
    void advance(double ms);
    // Draws the stage (without presenting).
    void render();
    void present();
    // Renders the current frame and writes it as PNG; false (logged) on failure.
    bool saveFramePng(const std::string& path);

    // Runs frames until quit() is called or the window is closed.
    void run();
    void quit() { m_quit = true; }
    bool quitRequested() const { return m_quit; }

    // While paused only the timers run: no display clock, no "enterFrame",
    // no drawing.
    void pause() { m_paused = true; }
    void resume() { m_paused = false; }
    bool isPaused() const { return m_paused; }
    // Whether the window has focus ("activate"/"deactivate" on the stage
    // report changes).
    bool isActive() const { return m_active; }

    int frameRate() const { return m_options.frameRate; }
    void setFrameRate(int fps) { m_options.frameRate = fps; }
    // Frames drawn so far.
    std::uint64_t frameCount() const { return m_frames; }

private:
    bool openWindow();
    bool openSurface();
    void setActive(bool active);

    ApplicationOptions m_options;
    Uint32 m_initedSubsystems = 0;
    SDL_Window* m_window = nullptr;
    SDL_Surface* m_surface = nullptr;
    SDL_Renderer* m_sdlRenderer = nullptr;
    std::unique_ptr<Renderer> m_renderer;
    std::unique_ptr<Stage> m_stage;
    std::unique_ptr<InputRouter> m_input;
    std::unique_ptr<Clock> m_timers;
    std::shared_ptr<Juggler> m_juggler;
    bool m_quit = false;
    bool m_paused = false;
    bool m_active = true;
    std::uint64_t m_frames = 0;
};

}  // namespace rt
