#pragma once
// Whether the application as a whole has the focus. The wrapper has windows
// of its own besides the game's (the test console, web views): focus moving
// between them is no deactivation. Focus changes are settled on the next
// loop turn, so the loss of one own window followed by the gain of another
// reports nothing.

#include "runtime/Clock.hpp"

#include <SDL.h>

#include <functional>
#include <set>

namespace wr {

class ApplicationFocus final {
public:
    // With watchSdl, SDL's events are observed as they are queued.
    ApplicationFocus(rt::Clock& clock, bool watchSdl);
    ~ApplicationFocus();
    ApplicationFocus(const ApplicationFocus&) = delete;
    ApplicationFocus& operator=(const ApplicationFocus&) = delete;

    void observe(const SDL_Event& event);
    bool isActive() const { return m_reported; }

    // Called with the new state when it has changed.
    std::function<void(bool active)> onChange;

private:
    static int watch(void* self, SDL_Event* event);
    void settle();

    rt::Clock& m_clock;
    bool m_watching = false;
    std::set<Uint32> m_focused;
    bool m_background = false;
    bool m_reported = true;  // the application starts in front
    rt::ScopedTimer m_settle;
    std::shared_ptr<const int> m_life = std::make_shared<const int>(0);
};

}  // namespace wr
