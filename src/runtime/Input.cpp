/*
 * Turns SDL events into touch, hover, wheel, key and gesture events on the stage's display
 * objects. handle() converts positions to stage coordinates and passes presses through begin(),
 * move() and end(), which keep the active touches in m_touches and feed the two-finger gesture. A
 * press also decides which text field has the keyboard, and key events go to that field before the
 * stage. Handlers can change the display tree during a dispatch, so stored targets are paired with
 * life tokens and touches are copied before they are sent.
 */
#include "runtime/Input.hpp"

#include "runtime/Stage.hpp"
#include "runtime/TextField.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rt {

namespace {

double seconds(Uint32 timestampMs) { return static_cast<double>(timestampMs) / 1000.0; }

float angleOf(Point v) { return std::atan2(v.y, v.x); }

// Brings an angle into (-pi, pi], so that a small turn across the seam stays small: from 3.0 to
// -3.0 the difference is -6.0, which becomes about 0.28.
float normaliseAngle(float a) {
    constexpr float pi = std::numbers::pi_v<float>;
    while (a > pi) a -= 2 * pi;
    while (a <= -pi) a += 2 * pi;
    return a;
}

}  // namespace

InputRouter::InputRouter(Stage& stage) : m_stage(stage) {}

void InputRouter::setWindowSize(int width, int height) {
    m_windowWidth = width;
    m_windowHeight = height;
}

// Mouse positions arrive in window units: with a window 1600 wide and a stage 800 wide, x = 400
// becomes 200. Until a window size is known the scale is 1.
Point InputRouter::mousePoint(int x, int y) const {
    const float sx = m_windowWidth > 0 ? static_cast<float>(m_stage.stageWidth()) / static_cast<float>(m_windowWidth) : 1.f;
    const float sy =
        m_windowHeight > 0 ? static_cast<float>(m_stage.stageHeight()) / static_cast<float>(m_windowHeight) : 1.f;
    return {static_cast<float>(x) * sx, static_cast<float>(y) * sy};
}

// SDL gives finger positions as fractions of the window, so the window size is not needed here.
Point InputRouter::fingerPoint(float nx, float ny) const {
    return {nx * static_cast<float>(m_stage.stageWidth()), ny * static_cast<float>(m_stage.stageHeight())};
}

InputRouter::Active* InputRouter::findMouse() {
    for (Active& a : m_touches)
        if (!a.isFinger) return &a;
    return nullptr;
}

InputRouter::Active* InputRouter::findFinger(SDL_FingerID finger) {
    for (Active& a : m_touches)
        if (a.isFinger && a.finger == finger) return &a;
    return nullptr;
}

// Returns true when the event was used up here, false when the router had no interest in it.
bool InputRouter::handle(const SDL_Event& e) {
    const double t = seconds(e.common.timestamp);
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            // SDL can also report a finger as a mouse under SDL_TOUCH_MOUSEID; without this test
            // one touch would be handled twice.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
            m_pointer = mousePoint(e.button.x, e.button.y);
            if (Active* m = findMouse()) {
                end(m, m_pointer, t);  // a lost release
            }
            begin(0, false, 0, m_pointer, t);
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
            m_pointer = mousePoint(e.motion.x, e.motion.y);
            if (Active* m = findMouse())
                move(m, m_pointer, t);
            else
                hover(m_pointer, t);
            return true;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
            m_pointer = mousePoint(e.button.x, e.button.y);
            if (Active* m = findMouse()) end(m, m_pointer, t);
            return true;
        case SDL_FINGERDOWN: {
            // A finger id that is still listed as down missed its release, so the old touch is
            // ended where it was last seen. The new press then gets a fresh id of its own, as SDL
            // may use finger ids again.
            if (Active* stale = findFinger(e.tfinger.fingerId)) end(stale, stale->position, t);
            begin(m_nextFingerId++, true, e.tfinger.fingerId, fingerPoint(e.tfinger.x, e.tfinger.y), t);
            return true;
        }
        case SDL_FINGERMOTION:
            if (Active* f = findFinger(e.tfinger.fingerId)) move(f, fingerPoint(e.tfinger.x, e.tfinger.y), t);
            return true;
        case SDL_FINGERUP:
            if (Active* f = findFinger(e.tfinger.fingerId)) end(f, fingerPoint(e.tfinger.x, e.tfinger.y), t);
            return true;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return false;
            float delta = e.wheel.preciseY != 0 ? e.wheel.preciseY : static_cast<float>(e.wheel.y);
            // A flipped wheel reports the opposite sign; negating it gives handlers one direction
            // to deal with.
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) delta = -delta;
            if (delta == 0) return true;
            // SDL reports the pointer with the wheel; synthesised events may
            // leave it out, so fall back on the last motion seen.
            const Point pos =
                (e.wheel.mouseX != 0 || e.wheel.mouseY != 0) ? mousePoint(e.wheel.mouseX, e.wheel.mouseY) : m_pointer;
            DisplayObject* target = m_stage.hitTest(pos);
            EventDispatcher* on = target ? static_cast<EventDispatcher*>(target) : &m_stage;
            Event ev(EventType::MOUSE_WHEEL, true, MouseWheel{delta, pos});
            on->dispatchEvent(ev);
            return true;
        }
        case SDL_TEXTINPUT:
            dropHiddenFocus();
            if (!focus()) return false;
            typeText(e.text.text);
            return true;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // A key taken by the focused field stops here, so Backspace deletes a character
            // instead of also sending BACK_KEY.
            if (handleTextKey(e)) return true;
            const bool down = e.type == SDL_KEYDOWN;
            KeyboardEvent ev(down ? EventType::KEY_DOWN : EventType::KEY_UP, e.key.keysym.sym, e.key.keysym.scancode,
                             e.key.keysym.mod, e.key.repeat != 0);
            m_stage.dispatchEvent(ev);
            const SDL_Keycode k = e.key.keysym.sym;
            // Key repeats are left out, so holding the key down goes back one step only.
            if (down && e.key.repeat == 0 && (k == SDLK_BACKSPACE || k == SDLK_ESCAPE || k == SDLK_AC_BACK))
                m_stage.dispatchEventWith(EventType::BACK_KEY);
            return true;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_LEAVE) {
                hoverOut(t);
                return true;
            }
            return false;
        default: return false;
    }
}

void InputRouter::begin(int id, bool isFinger, SDL_FingerID finger, Point p, double time) {
    if (!isFinger) m_hover.reset();
    // The time runs from the release of the earlier tap to this press. The new count is one more
    // than the highest among recent taps close by: after nearby taps counted 1 and 2, this one is
    // 3.
    std::erase_if(m_recentTaps, [&](const Tap& tap) { return time - tap.time > kMultiTapSeconds; });
    int tapCount = 1;
    for (const Tap& tap : m_recentTaps)
        if (Point::distance(tap.position, p) <= kMultiTapDistance) tapCount = std::max(tapCount, tap.count + 1);

    Active a;
    a.id = id;
    a.isFinger = isFinger;
    a.finger = finger;
    a.position = a.previous = p;
    a.tapCount = tapCount;
    a.target = m_stage.hitTest(p);
    // The token is taken with the target because the focus change below runs handlers before the
    // touch is dispatched.
    if (a.target) a.life = a.target->lifeToken();
    // The keyboard follows the touch: to the field it began on, else away.
    auto* field = dynamic_cast<TextField*>(a.target);
    if (field && field->editable())
        setFocus(field);
    else if (focus())
        setFocus(nullptr);
    m_touches.push_back(a);
    dispatchTouch(a.liveTarget(), a, TouchPhase::Began, time, a.liveTarget());
    if (isFinger) gestureAfterBegin();
}

void InputRouter::move(Active* touch, Point p, double time) {
    touch->previous = touch->position;
    touch->position = p;
    // Handlers run during the dispatch and may change m_touches, which would leave the pointer
    // dangling; from here on the copy is used.
    const Active copy = *touch;
    dispatchTouch(copy.liveTarget(), copy, TouchPhase::Moved, time, copy.liveTarget());
    if (copy.isFinger) gestureAfterMove(copy);
}

void InputRouter::end(Active* touch, Point p, double time) {
    touch->previous = touch->position;
    touch->position = p;
    const Active copy = *touch;
    m_recentTaps.push_back({copy.position, time, copy.tapCount});
    // Dispatched while the touch is still listed; dispatchTouch() skips it by id, so it is not
    // reported a second time as stationary.
    dispatchTouch(copy.liveTarget(), copy, TouchPhase::Ended, time, copy.liveTarget());
    // Removed by id, since the pointer may no longer be valid, and before the gesture step, which
    // looks for the finger that remains.
    std::erase_if(m_touches, [&](const Active& a) { return a.id == copy.id; });
    if (copy.isFinger) gestureAfterEnd(copy);
    // RELEASE goes to whatever lies under the pointer now, not to where the press began: press on
    // A and let go over B, and A gets the Ended touch while B gets RELEASE.
    if (DisplayObject* under = m_stage.hitTest(copy.position)) {
        Event release(EventType::RELEASE, true, copy.position);
        under->dispatchEvent(release);
    }
}

void InputRouter::hover(Point p, double time) {
    DisplayObject* target = m_stage.hitTest(p);
    Active h;
    h.id = 0;
    // The first hover has no earlier position, so previous equals the current one and the movement
    // is zero.
    h.previous = m_hover ? m_hover->position : p;
    h.position = p;
    h.target = target;
    if (target) h.life = target->lifeToken();
    if (m_hover) {
        DisplayObject* old = m_hover->liveTarget();
        // The old target learns that the pointer now hovers elsewhere.
        if (old && old != target) dispatchTouch(old, h, TouchPhase::Hover, time, target);
    }
    m_hover = h;
    updateCursor(target);
    if (target) dispatchTouch(target, h, TouchPhase::Hover, time, target);
}

void InputRouter::updateCursor(DisplayObject* over) {
    bool hand = false;
    // An object inside a button shows the hand as well, because the search climbs through its
    // parents until one asks for it.
    for (DisplayObject* o = over; o && !hand; o = o->parent()) hand = o->handCursor();
    if (hand == m_handShown) return;
    m_handShown = hand;
    // Without a video back end (headless runs) there is no cursor to change.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    SDL_Cursor* next = SDL_CreateSystemCursor(hand ? SDL_SYSTEM_CURSOR_HAND : SDL_SYSTEM_CURSOR_ARROW);
    if (!next) return;
    // The new cursor is set before the old one is freed, so the one in use is never the one
    // released.
    SDL_SetCursor(next);
    // SDL ignores a cursor it no longer knows (after a video restart).
    if (m_cursor) SDL_FreeCursor(m_cursor);
    m_cursor = next;
}

TextField* InputRouter::focus() const { return m_focusLife.expired() ? nullptr : m_focus; }

// Moves the keyboard to the field, or takes it away on null or a field that is not editable. The
// old focus is cleared before FOCUS_OUT goes out, so a handler sees no focus and may set one
// itself; that choice then wins.
void InputRouter::setFocus(TextField* field) {
    if (field && !field->editable()) field = nullptr;
    TextField* old = focus();
    if (old == field) return;
    // Taken before FOCUS_OUT is sent, because its handler may destroy the new field and the raw
    // pointer alone could not tell.
    const LifeToken fieldLife = field ? field->lifeToken() : LifeToken{};
    // Remembered only when the keyboard comes from nowhere. Moving from field A to field B would
    // otherwise record the input that A itself had started, and it would not be stopped
    // afterwards.
    if (!old) m_textInputWasActive = SDL_IsTextInputActive() == SDL_TRUE;
    m_focus = nullptr;
    m_focusLife.reset();
    if (old) old->dispatchEventWith(EventType::FOCUS_OUT);
    // A focus-out handler may have moved the keyboard on, or removed the field.
    if (focus()) return;
    if (field && !fieldLife.expired()) {
        SDL_StartTextInput();
        m_focus = field;
        m_focusLife = fieldLife;
        field->dispatchEventWith(EventType::FOCUS_IN);
        return;
    }
    if (!m_textInputWasActive) SDL_StopTextInput();
}

// Checked when a key or text arrives, not when a field is hidden, so focus() can still name a
// hidden field until then. One invisible ancestor is enough to lose the keyboard.
void InputRouter::dropHiddenFocus() {
    TextField* field = focus();
    if (!field) return;
    // A field taken off the stage, or hidden with its screen, keeps no
    // keyboard: typing would change a text nobody sees.
    bool shown = field->stage() == &m_stage;
    for (const DisplayObject* o = field; shown && o; o = o->parent()) shown = o->visible();
    if (!shown) setFocus(nullptr);
}

// True means the key belongs to the focused field and does not reach the stage. Only Backspace and
// the two Enter keys are taken; Enter ends the editing.
bool InputRouter::handleTextKey(const SDL_Event& e) {
    dropHiddenFocus();
    TextField* field = focus();
    if (!field) return false;
    const SDL_Keycode k = e.key.keysym.sym;
    const bool ends = k == SDLK_RETURN || k == SDLK_KP_ENTER;
    if (k != SDLK_BACKSPACE && !ends) return false;
    // While the field has focus the release is taken too, so the stage does not see a key-up
    // without its key-down.
    if (e.type != SDL_KEYDOWN) return true;
    if (ends) {
        setFocus(nullptr);
        return true;
    }
    std::string text = field->text();
    // Still counts as handled: Backspace in an empty field must not turn into BACK_KEY.
    if (text.empty()) return true;
    // One code point: its continuation bytes, then its lead byte.
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0u) == 0x80u) text.pop_back();
    if (!text.empty()) text.pop_back();
    field->setText(std::move(text));
    field->dispatchEventWith(EventType::CHANGE);
    return true;
}

// Appends typed text at the end and sends one CHANGE for the whole input, or none if nothing was
// added. Control characters are skipped.
void InputRouter::typeText(const char* utf8) {
    TextField* field = focus();
    if (!field || !utf8) return;
    std::string text = field->text();
    auto codePoints = [](const std::string& t) {
        std::size_t n = 0;
        for (const char c : t)
            if ((static_cast<unsigned char>(c) & 0xC0u) != 0x80u) ++n;
        return n;
    };
    std::size_t count = codePoints(text);
    bool changed = false;
    for (const char* p = utf8; *p;) {
        // One code point at a time, so the limit never splits one.
        std::size_t len = 1;
        while (p[len] && (static_cast<unsigned char>(p[len]) & 0xC0u) == 0x80u) ++len;
        const auto lead = static_cast<unsigned char>(*p);
        const bool control = lead < 0x20u || lead == 0x7Fu;
        if (!control) {
            // The limit counts code points, not bytes, and 0 means no limit. With a limit of 5 and
            // "abcd" in the field, typing "xy" adds the x and drops the y.
            if (field->maxChars() != 0 && count >= field->maxChars()) break;
            text.append(p, len);
            ++count;
            changed = true;
        }
        p += len;
    }
    if (!changed) return;
    field->setText(std::move(text));
    field->dispatchEventWith(EventType::CHANGE);
}

InputRouter::~InputRouter() {
    // Shutting down SDL's video part frees its cursors, so the pointer may be released only while
    // that part is running.
    if (m_cursor && SDL_WasInit(SDL_INIT_VIDEO)) SDL_FreeCursor(m_cursor);
}

void InputRouter::hoverOut(double time) {
    if (!m_hover) return;
    // The hover is copied and cleared first, so a handler of the last event finds no hover left.
    // The null target tells the old object that the pointer is over nothing.
    const Active h = *m_hover;
    m_hover.reset();
    updateCursor(nullptr);
    if (DisplayObject* old = h.liveTarget()) dispatchTouch(old, h, TouchPhase::Hover, time, nullptr);
}

// The touch that changed comes first in the list; the other active ones follow as stationary, with
// equal current and previous positions.
void InputRouter::dispatchTouch(DisplayObject* on, const Active& changed, TouchPhase phase, double time,
                                DisplayObject* reportedTarget) {
    if (!on) return;
    std::vector<Touch> touches;
    touches.emplace_back(changed.id, phase, changed.position, changed.previous, changed.tapCount, time,
                         reportedTarget);
    for (const Active& a : m_touches)
        if (a.id != changed.id)
            touches.emplace_back(a.id, TouchPhase::Stationary, a.position, a.position, a.tapCount, time,
                                 a.liveTarget());
    TouchEvent ev(std::move(touches));
    on->dispatchEvent(ev);
}

void InputRouter::gestureAfterBegin() {
    // A third finger does not disturb a running gesture, and a new one starts only when a press
    // makes exactly two fingers.
    if (m_gestureActive) return;
    std::vector<const Active*> fingers;
    for (const Active& a : m_touches)
        if (a.isFinger) fingers.push_back(&a);
    if (fingers.size() != 2) return;
    m_gestureActive = true;
    // Ids are stored rather than the pointers, which are valid only until m_touches next changes.
    m_gestureIds[0] = fingers[0]->id;
    m_gestureIds[1] = fingers[1]->id;
    m_gestureTarget = fingers[0]->liveTarget();
    m_gestureTargetLife = m_gestureTarget ? m_gestureTarget->lifeToken() : LifeToken{};
    TransformGesture g;
    g.phase = GesturePhase::Began;
    g.pivot = Point{(fingers[0]->position.x + fingers[1]->position.x) / 2,
                    (fingers[0]->position.y + fingers[1]->position.y) / 2};
    dispatchGesture(g);
}

// Reports the change since the previous move, not since the start. With one finger at (0, 0) and
// the other going from (100, 0) to (110, 0), scale is 1.1, pivot (55, 0), translation (5, 0) and
// rotation 0.
void InputRouter::gestureAfterMove(const Active& moved) {
    if (!m_gestureActive || (moved.id != m_gestureIds[0] && moved.id != m_gestureIds[1])) return;
    const Active* a = nullptr;
    const Active* b = nullptr;
    for (const Active& t : m_touches) {
        if (t.id == m_gestureIds[0]) a = &t;
        if (t.id == m_gestureIds[1]) b = &t;
    }
    if (!a || !b) return;
    // Only the moved finger has a previous position of its own; the other
    // one stood still.
    const Point aPrev = a->id == moved.id ? moved.previous : a->position;
    const Point bPrev = b->id == moved.id ? moved.previous : b->position;
    const Point prevCentre{(aPrev.x + bPrev.x) / 2, (aPrev.y + bPrev.y) / 2};
    const Point centre{(a->position.x + b->position.x) / 2, (a->position.y + b->position.y) / 2};
    const float prevDist = Point::distance(aPrev, bPrev);
    const float dist = Point::distance(a->position, b->position);
    TransformGesture g;
    g.phase = GesturePhase::Changed;
    g.pivot = centre;
    // Fingers on the same spot give no distance to divide by and no direction, so scale stays 1
    // and rotation 0.
    g.scale = prevDist > 0 ? dist / prevDist : 1.f;
    g.rotation = (prevDist > 0 && dist > 0) ? normaliseAngle(angleOf(b->position - a->position) - angleOf(bPrev - aPrev))
                                            : 0.f;
    g.translation = centre - prevCentre;
    dispatchGesture(g);
}

void InputRouter::gestureAfterEnd(const Active& ended) {
    if (!m_gestureActive || (ended.id != m_gestureIds[0] && ended.id != m_gestureIds[1])) return;
    m_gestureActive = false;
    TransformGesture g;
    g.phase = GesturePhase::Ended;
    // Used when the partner finger is no longer listed; otherwise the loop replaces it with the
    // midpoint of the two.
    g.pivot = ended.position;
    for (const Active& t : m_touches)
        if (t.id == m_gestureIds[0] || t.id == m_gestureIds[1])
            g.pivot = Point{(t.position.x + ended.position.x) / 2, (t.position.y + ended.position.y) / 2};
    dispatchGesture(g);
    // Cleared after the dispatch, which still needs the target to deliver the final event.
    m_gestureTarget = nullptr;
    m_gestureTargetLife.reset();
}

// If the object the gesture began on has been destroyed, the rest of the gesture goes to the
// stage.
void InputRouter::dispatchGesture(const TransformGesture& g) {
    EventDispatcher* on = (m_gestureTarget && !m_gestureTargetLife.expired())
                              ? static_cast<EventDispatcher*>(m_gestureTarget)
                              : static_cast<EventDispatcher*>(&m_stage);
    Event ev(EventType::TRANSFORM_GESTURE, true, g);
    on->dispatchEvent(ev);
}

}  // namespace rt
