/*
 * Folds window focus and background events into one active flag and reports it through onChange
 * only when it differs from the last reported state. observe() just updates the state and
 * schedules a zero-delay settle() on the clock; the comparison is made there, once the events seen
 * in the meantime have been counted.
 */
#include "wrapper/shell/ApplicationFocus.hpp"

namespace wr {

ApplicationFocus::ApplicationFocus(rt::Clock& clock, bool watchSdl) : m_clock(clock) {
    if (watchSdl) {
        SDL_AddEventWatch(&ApplicationFocus::watch, this);
        m_watching = true;
    }
}

ApplicationFocus::~ApplicationFocus() {
    if (m_watching) SDL_DelEventWatch(&ApplicationFocus::watch, this);
}

int ApplicationFocus::watch(void* self, SDL_Event* event) {
    static_cast<ApplicationFocus*>(self)->observe(*event);
    return 0;
}

void ApplicationFocus::observe(const SDL_Event& e) {
    switch (e.type) {
        case SDL_APP_WILLENTERBACKGROUND: m_background = true; break;
        case SDL_APP_DIDENTERFOREGROUND: m_background = false; break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                m_focused.insert(e.window.windowID);
            else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                m_focused.erase(e.window.windowID);
            else if (e.window.event == SDL_WINDOWEVENT_CLOSE)
                m_focused.erase(e.window.windowID);
            else
                return;
            break;
        default: return;
    }
    // One pending timer covers a whole burst: with window 1 focused, losing 1 and gaining 2 takes
    // the set from {1} through empty to {2}, and settle() then finds nothing to report.
    if (!m_settle.isPending())
        m_settle = rt::ScopedTimer(m_clock, m_clock.setTimeout(0, [this] { settle(); }, m_life));
}

void ApplicationFocus::settle() {
    const bool active = !m_background && !m_focused.empty();
    if (active == m_reported) return;
    m_reported = active;
    if (onChange) onChange(active);
}

}  // namespace wr
