/*
 * Sets up SDL, a renderer and the stage, then drives them frame by frame until quit is requested.
 * Each pass of run() drains the event queue, measures the time since the last pass and hands it to
 * advance(), which moves the timers, the frame event, the juggler and the drawing in that order.
 * If no window opens, the same loop draws into a memory surface; if that fails as well, the
 * drawing calls do nothing. The destructor takes things down in dependency order, with the SDL
 * objects last.
 */
#include "runtime/Application.hpp"

#include "runtime/Log.hpp"
#include "runtime/Services.hpp"
#include "runtime/Texture.hpp"

#include <SDL_image.h>

#include <algorithm>

namespace rt {

Application::Application(ApplicationOptions options) : m_options(std::move(options)) {
    // A width or height of 0 or less becomes 1, so window, surface and stage get a positive size.
    m_options.width = std::max(1, m_options.width);
    m_options.height = std::max(1, m_options.height);
    // Events are needed in both modes (tests push synthetic ones).
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) == 0) m_initedSubsystems |= SDL_INIT_EVENTS;
    bool opened = false;
    if (m_options.backend == ApplicationOptions::Backend::Window) {
        opened = openWindow();
        if (!opened) log(std::string("application: no window (") + SDL_GetError() + "), drawing off-screen");
    }
    // openSurface() is tried only when no window opened. If it fails too, construction goes on
    // with a null renderer, which render(), present() and saveFramePng() check for.
    if (!opened && !openSurface()) log(std::string("application: no renderer at all: ") + SDL_GetError());

    m_renderer = std::make_unique<Renderer>(m_sdlRenderer);
    m_stage = std::make_unique<Stage>(m_options.width, m_options.height, m_options.stageColor);
    m_input = std::make_unique<InputRouter>(*m_stage);
    m_timers = std::make_unique<Clock>();
    m_juggler = std::make_shared<Juggler>();
    // Registers plain pointers, so this comes after the objects exist and is undone before they
    // are destroyed.
    registerServices(m_stage.get(), Services{m_sdlRenderer, m_timers.get(), m_juggler.get()});
}

Application::~Application() {
    // Callbacks and tweens may refer to display objects: they go first; the
    // display tree (holding textures) goes before the SDL renderer.
    unregisterServices(m_stage.get());
    // Drops this object's share only; a holder of a copied jugglerPtr() keeps the juggler alive.
    m_juggler.reset();
    m_timers.reset();
    m_input.reset();
    m_stage.reset();
    m_renderer.reset();
    if (m_sdlRenderer) {
        // Textures still held elsewhere die with the renderer.
        Texture::rendererDestroyed();
        SDL_DestroyRenderer(m_sdlRenderer);
    }
    // The software renderer draws into this surface, so the surface must outlive it.
    if (m_surface) SDL_FreeSurface(m_surface);
    if (m_window) SDL_DestroyWindow(m_window);
    if (m_initedSubsystems) SDL_QuitSubSystem(m_initedSubsystems);
}

bool Application::openWindow() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    m_initedSubsystems |= SDL_INIT_VIDEO;
    Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI;
    if (m_options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    m_window = SDL_CreateWindow(m_options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                m_options.width, m_options.height, flags);
    if (!m_window) return false;
    const Uint32 vsync = m_options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    // Three tries, each asking for less: accelerated with the vsync choice, any renderer with that
    // choice, any renderer without vsync.
    m_sdlRenderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_ACCELERATED | vsync);
    if (!m_sdlRenderer) m_sdlRenderer = SDL_CreateRenderer(m_window, -1, vsync);
    if (!m_sdlRenderer) m_sdlRenderer = SDL_CreateRenderer(m_window, -1, 0);
    if (!m_sdlRenderer) {
        // Clearing the window makes isHeadless() true and lets the caller fall back on the
        // surface.
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
        return false;
    }
    // Draw in stage units even on a high-density display.
    SDL_RenderSetLogicalSize(m_sdlRenderer, m_options.width, m_options.height);
    return true;
}

bool Application::openSurface() {
    m_surface = SDL_CreateRGBSurfaceWithFormat(0, m_options.width, m_options.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!m_surface) return false;
    m_sdlRenderer = SDL_CreateSoftwareRenderer(m_surface);
    return m_sdlRenderer != nullptr;
}

void Application::setActive(bool active) {
    // Focus and background notices can both report the same change; only a real change dispatches
    // an event.
    if (active == m_active) return;
    m_active = active;
    m_stage->dispatchEventWith(active ? EventType::ACTIVATE : EventType::DEACTIVATE);
}

void Application::handleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT: quit(); return;
        case SDL_APP_WILLENTERBACKGROUND: setActive(false); return;
        case SDL_APP_DIDENTERFOREGROUND: setActive(true); return;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED: setActive(true); return;
                case SDL_WINDOWEVENT_FOCUS_LOST: setActive(false); return;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    // Pointer positions stay in stage units: the renderer's
                    // logical size maps them.
                    m_stage->dispatchEventWith(EventType::RESIZE, false,
                                               Point{static_cast<float>(e.window.data1),
                                                     static_cast<float>(e.window.data2)});
                    return;
                case SDL_WINDOWEVENT_CLOSE: quit(); return;
                default: break;
            }
            break;
        default: break;
    }
    // Whatever did not return above, including other window events, goes on to the router.
    m_input->handle(e);
}

void Application::pollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handleEvent(e);
}

void Application::advance(double ms) {
    if (!(ms > 0)) ms = 0;  // also rejects NaN
    // The timers run before the pause test, so they advance while paused, and a timer callback
    // that pauses or resumes takes effect in this same call.
    m_timers->advance(ms);
    if (m_paused) return;
    const double seconds = ms / 1000.0;
    Event frame(EventType::ENTER_FRAME, false, seconds);
    m_stage->broadcastEvent(frame);
    m_juggler->advanceTime(seconds);
    if (m_paused) return;  // a frame handler may have paused the view
    render();
    present();
}

void Application::render() {
    if (!m_sdlRenderer) return;
    m_renderer->renderStage(*m_stage);
    // Counts every drawing of the stage, including the one saveFramePng() makes.
    ++m_frames;
}

void Application::present() {
    if (m_sdlRenderer) SDL_RenderPresent(m_sdlRenderer);
}

bool Application::saveFramePng(const std::string& path) {
    if (!m_sdlRenderer) {
        log("saveFramePng: no renderer");
        return false;
    }
    // Draws afresh, because the back buffer's content is not dependable after a present.
    render();
    int w = 0, h = 0;
    // The size is in output pixels, which may exceed the stage size on a high-density display.
    SDL_GetRendererOutputSize(m_sdlRenderer, &w, &h);
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    bool ok = shot && SDL_RenderReadPixels(m_sdlRenderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels,
                                           shot->pitch) == 0;
    // The && chain stops at the first failure, so a null surface is never read into or saved.
    ok = ok && IMG_SavePNG(shot, path.c_str()) == 0;
    if (!ok) log("saveFramePng: cannot write '" + path + "': " + SDL_GetError());
    if (shot) SDL_FreeSurface(shot);
    present();
    return ok;
}

void Application::run() {
    Uint64 last = SDL_GetTicks64();
    while (!m_quit) {
        pollEvents();
        // Leaves at once, without running a last frame after the quit event.
        if (m_quit) break;
        const Uint64 now = SDL_GetTicks64();
        advance(static_cast<double>(now - last));
        // Keeps the time from before advance(), so the work and the sleep of this pass count
        // towards the next step.
        last = now;
        // Hold the frame rate; a paused view only needs to keep the timers
        // and the event queue going.
        const int fps = m_paused ? 30 : m_options.frameRate;
        if (fps > 0) {
            // Whole milliseconds: at 60 frames a second the budget is 16 ms, so a pass that took
            // 10 ms sleeps for 6. A pass over budget does not sleep, and a rate above 1000 gives a
            // budget of 0.
            const Uint64 frameMs = 1000 / static_cast<Uint64>(fps);
            const Uint64 spent = SDL_GetTicks64() - now;
            if (spent < frameMs) SDL_Delay(static_cast<Uint32>(frameMs - spent));
        }
    }
}

}  // namespace rt
