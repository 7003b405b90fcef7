// The frame loop on the off-screen software surface.
#include "runtime/Application.hpp"
#include "runtime/Image.hpp"
#include "runtime/Quad.hpp"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

using namespace rt;

namespace {

// The small default surface lets the picture tests name pixel coordinates by hand. The window test
// starts from these same options and overrides only the backend.
ApplicationOptions offscreen(int w = 64, int h = 48) {
    ApplicationOptions o;
    o.backend = ApplicationOptions::Backend::Software;
    o.width = w;
    o.height = h;
    o.frameRate = 0;
    return o;
}

SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

struct Pixel {
    int r, g, b;
};
// The surface must be in ARGB8888, so callers convert it first. The pitch counts bytes, which is
// why the row is found on a byte pointer before the cast to 32-bit pixels. Alpha is dropped:
// 0xFF203040 gives {0x20, 0x30, 0x40}. The coordinates are not checked against the surface size.
Pixel pixelAt(SDL_Surface* s, int x, int y) {
    const auto* row = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch;
    const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(row)[x];
    return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF)};
}
// Returns the largest difference in a single channel rather than a sum, so one tolerance bounds
// red, green and blue alike. {255, 128, 128} against {255, 127, 130} gives 2.
int channelDistance(Pixel a, Pixel b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

}  // namespace

TEST(Application, AdvanceDrivesBothClocksFrameEventsAndDrawing) {
    Application app(offscreen());
    EXPECT_TRUE(app.isHeadless());
    EXPECT_EQ(app.stage().stageWidth(), 64);
    std::vector<double> frames;
    app.stage().addEventListener(EventType::ENTER_FRAME,
                                 [&](Event& e) { frames.push_back(std::any_cast<double>(e.data())); });
    int timerCalls = 0, jugglerCalls = 0;
    app.timers().setInterval(100, [&] { ++timerCalls; });
    // The juggler takes its delay in seconds and the timers take milliseconds, so both callbacks
    // are due every 100 ms.
    app.juggler().repeatCall([&] { ++jugglerCalls; }, 0.1);

    // 250 ms covers the calls due at 100 and 200 on each clock and leaves 50 ms towards the next
    // one. The frame event carries the same step in seconds, 0.25.
    app.advance(250);
    EXPECT_EQ(frames, (std::vector<double>{0.25}));
    EXPECT_EQ(timerCalls, 2);
    EXPECT_EQ(jugglerCalls, 2);
    EXPECT_EQ(app.frameCount(), 1u);

    app.pause();
    // The timers add 300 ms to the 50 left over, and 350 ms gives three more calls, 2 + 3 = 5. The
    // juggler and the frame count must not move at all.
    app.advance(300);
    EXPECT_EQ(timerCalls, 5);  // timers keep running while paused
    EXPECT_EQ(jugglerCalls, 2);
    EXPECT_EQ(frames.size(), 1u);
    EXPECT_EQ(app.frameCount(), 1u);

    app.resume();
    // The juggler still holds its 50 ms from before the pause, so 50 + 100 gives exactly one more
    // call. Had the paused 300 ms counted, there would be several.
    app.advance(100);
    EXPECT_EQ(jugglerCalls, 3);  // the display clock resumes where it stood
    EXPECT_EQ(frames.size(), 2u);
}

TEST(Application, FrameListenersOnChildrenAndNegativeTime) {
    Application app(offscreen());
    Quad* q = app.stage().add(std::make_unique<Quad>(4, 4));
    std::vector<double> got;
    // The listener sits on a child and not on the stage, so the frame event has to reach display
    // objects below the stage too.
    q->addEventListener(EventType::ENTER_FRAME, [&](Event& e) { got.push_back(std::any_cast<double>(e.data())); });
    // A negative or NaN step counts as no time passed, but the frame still runs. That is why two
    // events arrive, each carrying 0.
    app.advance(-5);
    app.advance(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(got, (std::vector<double>{0, 0}));
}

TEST(Application, FocusEventsBecomeActivateAndDeactivate) {
    Application app(offscreen());
    std::vector<std::string> seen;
    // The loop variable is captured by value because the listeners run long after the loop has
    // ended, and each must report its own type.
    for (const char* type : {EventType::ACTIVATE, EventType::DEACTIVATE})
        app.stage().addEventListener(type, [&seen, type](Event&) { seen.emplace_back(type); });
    // The application starts out active, so the first loss of focus is already a change and is
    // reported.
    app.handleEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    app.handleEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));  // no change, no event
    EXPECT_FALSE(app.isActive());
    app.handleEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_EQ(seen, (std::vector<std::string>{"deactivate", "activate"}));
}

TEST(Application, RunStopsWhenQuitIsRequested) {
    Application app(offscreen());
    int frames = 0;
    app.stage().addEventListener(EventType::ENTER_FRAME, [&](Event&) {
        // The quit request comes from inside the third frame. The loop must end after that frame
        // without starting a fourth.
        if (++frames == 3) app.quit();
    });
    app.run();
    EXPECT_EQ(frames, 3);

    Application closing(offscreen());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // The quit event only has to record the request. run() is never called on this application.
    closing.handleEvent(quit);
    EXPECT_TRUE(closing.quitRequested());
}

TEST(Application, QueuedSdlEventsReachTheStage) {
    Application app(offscreen());
    Quad* button = app.stage().add(std::make_unique<Quad>(20, 20));
    std::vector<TouchPhase> phases;
    button->addEventListener(EventType::TOUCH, [&](Event& e) {
        for (const Touch* t : static_cast<TouchEvent&>(e).getTouches(button)) phases.push_back(t->phase());
    });
    // SDL's event queue is shared by the whole process, so events left by start-up or by another
    // test would otherwise mix with the two pushed below.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = 5;
        e.button.y = 5;
        // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a
        // negative value on error, so only 1 will do.
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    // Press and release are taken from the queue in a single poll. They must still reach the
    // button as two phases in order and not be merged into one.
    app.pollEvents();
    EXPECT_EQ(phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Ended}));
}

TEST(Application, SavedFrameMatchesTheExpectedPicture) {
    Application app(offscreen(64, 48));
    Stage& stage = app.stage();
    stage.setBackgroundColor(0x203040);
    Quad* red = stage.add(std::make_unique<Quad>(24, 16, 0xFF0000));
    red->setPosition(4, 4);
    Quad* glass = stage.add(std::make_unique<Quad>(24, 16, 0xFFFFFF));
    glass->setPosition(16, 12);
    glass->setAlpha(0.5f);
    // A white-to-black gradient picture, tinted yellow and turned a little.
    SDL_Surface* g = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Runs from 255 at x = 0 down to 15 at x = 15, since 15 * 16 = 240, so the value never
            // drops below zero.
            const std::uint32_t v = 255 - static_cast<std::uint32_t>(x) * 16;
            reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(g->pixels) + y * g->pitch)[x] =
                0xFF000000u | (v << 16) | (v << 8) | v;
        }
    Image* img = stage.add(std::make_unique<Image>(Texture::fromSurface(app.sdlRenderer(), g)));
    // The surface is released before anything is drawn, so by now the texture must hold the
    // picture itself.
    SDL_FreeSurface(g);
    img->setColor(0xFFFF00);
    img->setPosition(48, 32);
    // 8, 8 is the middle of the 16x16 picture, so the position 48, 32 names its centre and the
    // rotation turns it in place.
    img->setPivot(8, 8);
    img->setRotation(0.3f);

    const std::filesystem::path out = std::filesystem::path(CM_BINARY_DIR) / "runtime-frame.png";
    // A picture left by an earlier run would let the existence check below pass without a new
    // file.
    std::filesystem::remove(out);
    // No advance() comes before this, so saving has to draw the stage itself.
    ASSERT_TRUE(app.saveFramePng(out.string()));
    ASSERT_TRUE(std::filesystem::exists(out));
    SDL_Surface* loaded = IMG_Load(out.string().c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // The loader picks a pixel format to suit the file, while pixelAt() reads ARGB8888 only.
    SDL_Surface* shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_EQ(shot->w, 64);

    // The expected colours follow from the scene. Half white over red gives (0 + 255) / 2, about
    // 128, in green and blue; over the background, red is (32 + 255) / 2, about 0x90. The
    // gradient's centre is column 8, 255 - 128 = 127, with blue removed by the yellow tint. Five
    // pixels to the left is column 3, 255 - 48 = 207.
    struct Probe {
        int x, y;
        Pixel expected;
        int tolerance;
    };
    // The gradient falls by 16 per texel; rotated sampling may land one
    // texel off.
    const Probe probes[] = {
        {1, 1, {0x20, 0x30, 0x40}, 4},     // background
        {8, 8, {255, 0, 0}, 4},            // red quad
        {20, 14, {255, 128, 128}, 4},      // half white over red
        {34, 24, {0x90, 0x98, 0xA0}, 4},   // half white over background
        {48, 32, {127, 127, 0}, 20},       // centre of the tinted gradient
        {43, 32, {207, 207, 0}, 20},       // its lighter left side
        {60, 44, {0x20, 0x30, 0x40}, 4},   // past the turned picture's corner
    };
    for (const Probe& p : probes) {
        const Pixel got = pixelAt(shot, p.x, p.y);
        EXPECT_LE(channelDistance(got, p.expected), p.tolerance)
            << "at " << p.x << "," << p.y << ": " << got.r << "," << got.g << "," << got.b;
    }

    // The whole frame against the reviewed picture.
    const std::filesystem::path golden = std::filesystem::path(CM_TEST_DATA_DIR) / "runtime" / "frame-software.png";
    SDL_Surface* expectedRaw = IMG_Load(golden.string().c_str());
    ASSERT_NE(expectedRaw, nullptr) << golden;
    SDL_Surface* expected = SDL_ConvertSurfaceFormat(expectedRaw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(expectedRaw);
    int off = 0;
    // Each pixel adds 0 or 1, the result of the comparison. The loop runs over the size of the
    // shot, so the stored picture must be at least as large.
    for (int y = 0; y < shot->h; ++y)
        for (int x = 0; x < shot->w; ++x) off += channelDistance(pixelAt(shot, x, y), pixelAt(expected, x, y)) > 8;
    // Two per cent of the frame may differ: 64 * 48 / 50 = 61 pixels.
    EXPECT_LE(off, shot->w * shot->h / 50) << off << " pixels differ";
    SDL_FreeSurface(expected);
    SDL_FreeSurface(shot);
}

TEST(Application, WindowBackendDrawsThroughTheVideoDriver) {
    // Under SDL_VIDEODRIVER=dummy the window gets SDL's software renderer; a
    // driver that cannot open a window falls back on the off-screen surface.
    ApplicationOptions o = offscreen(40, 30);
    o.backend = ApplicationOptions::Backend::Window;
    Application app(o);
    // Either outcome, a window or the fallback, must leave a renderer, so the test does not ask
    // which of the two it got.
    ASSERT_NE(app.sdlRenderer(), nullptr);
    app.stage().setBackgroundColor(0x00FF00);
    app.advance(16);
    const std::filesystem::path out = std::filesystem::path(CM_BINARY_DIR) / "runtime-window-frame.png";
    ASSERT_TRUE(app.saveFramePng(out.string()));
    SDL_Surface* loaded = IMG_Load(out.string().c_str());
    ASSERT_NE(loaded, nullptr);
    SDL_Surface* shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    EXPECT_EQ(shot->w, 40);
    EXPECT_LE(channelDistance(pixelAt(shot, 20, 15), Pixel{0, 255, 0}), 2);
    SDL_FreeSurface(shot);
}

TEST(Application, ATextureOutlivingItsRendererAnswersNoSdlTexture) {
    // Both are declared outside the inner block so that they outlive the application and its
    // renderer.
    TexturePtr kept;
    TexturePtr region;
    {
        Application app(offscreen());
        kept = Texture::placeholder(app.sdlRenderer());
        ASSERT_NE(kept, nullptr);
        region = Texture::fromRegion(kept, SDL_Rect{0, 0, 4, 4});
        EXPECT_NE(kept->sdlTexture(), nullptr);
        EXPECT_NE(region->sdlTexture(), nullptr);
    }
    // SDL freed both with the renderer: nothing may hand the pointer out.
    EXPECT_FALSE(kept->valid());
    EXPECT_EQ(kept->sdlTexture(), nullptr);
    EXPECT_EQ(region->sdlTexture(), nullptr);
    // Cutting a region from a dead texture still returns an object, which is dereferenced here. It
    // just has no SDL texture to give.
    EXPECT_EQ(Texture::fromRegion(kept, SDL_Rect{0, 0, 2, 2})->sdlTexture(), nullptr);
    // A new renderer's textures are alive, and drawing the dead one with
    // the new renderer draws nothing instead of touching freed memory.
    Application next(offscreen());
    TexturePtr fresh = Texture::placeholder(next.sdlRenderer());
    EXPECT_TRUE(fresh->valid());
    next.stage().add(std::make_unique<Image>(kept));
    next.advance(16);
    // Drawing the dead texture must not harm the live ones of the same renderer.
    EXPECT_TRUE(fresh->valid());
}
