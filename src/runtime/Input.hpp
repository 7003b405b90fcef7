#pragma once
// Turns SDL input events into display-tree events. Feed it every SDL_Event;
// it reads nothing from SDL's own state, so synthesised events behave exactly
// like real ones.
//
//  - mouse (left button) press, drag, release and hover: touch 0;
//  - finger down, motion, up: touches 1, 2, ... (SDL's mouse emulation of
//    fingers is ignored);
//  - two fingers down: "transformGesture" events (data: TransformGesture),
//    dispatched bubbling on the target of the first finger;
//  - wheel: "mouseWheel" (data: MouseWheel) on the object under the pointer,
//    bubbling up to the stage;
//  - the end of every touch: "release" on the object under the point;
//  - hover over an object with the hand cursor (or inside one): the system
//    hand cursor, the arrow elsewhere;
//  - keys: KeyboardEvent "keyDown"/"keyUp" on the stage; Backspace, Escape
//    and the Android back key also give "backKey" on the stage;
//  - text: a touch that begins on an editable TextField gives it the
//    keyboard ("focusIn" on it; SDL text input is started), a touch that
//    begins anywhere else takes it away again ("focusOut"). While a field
//    has the keyboard, typed text (SDL_TEXTINPUT) is appended to it and
//    Backspace removes its last character, each followed by "change" on
//    the field; Return ends the editing. Those two keys then reach the
//    field alone, never the stage.
//
// A "touch" event is dispatched on the target of the touch that changed and
// bubbles from there.

#include "runtime/Event.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/Geometry.hpp"
#include "runtime/TouchEvent.hpp"

#include <SDL.h>

#include <optional>
#include <vector>

namespace rt {

class DisplayObject;
class Stage;
class TextField;

namespace EventType {
inline constexpr const char* TRANSFORM_GESTURE = "transformGesture";
inline constexpr const char* MOUSE_WHEEL = "mouseWheel";
inline constexpr const char* BACK_KEY = "backKey";
// Bubbling, on the object under the pointer when a touch ends, whatever the
// touch began on (data: the release point in stage coordinates). Follows the
// touch's own "Ended" phase, which goes to the object it began on.
inline constexpr const char* RELEASE = "release";
// On an editable TextField when it gets and loses the keyboard.
inline constexpr const char* FOCUS_IN = "focusIn";
inline constexpr const char* FOCUS_OUT = "focusOut";
}  // namespace EventType

enum class GesturePhase { Began, Changed, Ended };

// One report of a two-finger transform, relative to the previous report.
struct TransformGesture {
    GesturePhase phase = GesturePhase::Began;
    Point pivot;            // the centre between the fingers, stage coordinates
    float scale = 1;        // change of the distance between the fingers
    float rotation = 0;     // change of their angle, radians
    Point translation;      // movement of the centre
};

struct MouseWheel {
    float delta = 0;        // > 0: away from the user (zoom in)
    Point position;         // the pointer, stage coordinates
};

class KeyboardEvent final : public Event {
public:
    KeyboardEvent(const char* type, SDL_Keycode key, SDL_Scancode scancode, Uint16 modifiers, bool repeat)
        : Event(type), m_key(key), m_scancode(scancode), m_modifiers(modifiers), m_repeat(repeat) {}
    SDL_Keycode keyCode() const { return m_key; }
    SDL_Scancode scanCode() const { return m_scancode; }
    Uint16 modifiers() const { return m_modifiers; }
    bool isRepeat() const { return m_repeat; }

private:
    SDL_Keycode m_key;
    SDL_Scancode m_scancode;
    Uint16 m_modifiers;
    bool m_repeat;
};

class InputRouter final {
public:
    explicit InputRouter(Stage& stage);
    ~InputRouter();
    InputRouter(const InputRouter&) = delete;
    InputRouter& operator=(const InputRouter&) = delete;

    // Mouse coordinates arrive in window pixels; with a window of another
    // size than the stage they are scaled. Fingers arrive normalised and are
    // spread over the stage.
    void setWindowSize(int width, int height);

    // Returns true when the event was an input event it handled.
    bool handle(const SDL_Event& event);

    // Touches currently down (mouse button held, fingers).
    int activeTouchCount() const { return static_cast<int>(m_touches.size()); }
    // True while the pointer hovers an object that asks for the hand cursor.
    bool handCursorShown() const { return m_handShown; }

    // The editable field that has the keyboard, or null.
    TextField* focus() const;
    // Gives the keyboard to `field` (null: to nobody). The field losing it
    // hears "focusOut" first, the new one "focusIn"; a field that is not
    // editable is refused (null is taken instead).
    void setFocus(TextField* field);

    // Taps closer than this in time and space count up tapCount.
    static constexpr double kMultiTapSeconds = 0.3;
    static constexpr float kMultiTapDistance = 25;

private:
    struct Active {
        int id = 0;
        SDL_FingerID finger = 0;
        bool isFinger = false;
        Point position;
        Point previous;
        int tapCount = 1;
        DisplayObject* target = nullptr;
        LifeToken life;
        DisplayObject* liveTarget() const { return life.expired() ? nullptr : target; }
    };
    struct Tap {
        Point position;
        double time = 0;
        int count = 0;
    };

    Point mousePoint(int x, int y) const;
    Point fingerPoint(float nx, float ny) const;
    void begin(int id, bool isFinger, SDL_FingerID finger, Point p, double time);
    void move(Active* touch, Point p, double time);
    void end(Active* touch, Point p, double time);
    void hover(Point p, double time);
    void hoverOut(double time);
    void updateCursor(DisplayObject* over);
    Active* findMouse();
    Active* findFinger(SDL_FingerID finger);
    // Dispatches a touch event on `on`, with `changed` in `phase` and every
    // other current touch stationary.
    void dispatchTouch(DisplayObject* on, const Active& changed, TouchPhase phase, double time,
                       DisplayObject* reportedTarget);
    void gestureAfterBegin();
    void gestureAfterMove(const Active& moved);
    void gestureAfterEnd(const Active& ended);
    void dispatchGesture(const TransformGesture& g);
    // Takes the keyboard from a field that is no longer shown.
    void dropHiddenFocus();
    bool handleTextKey(const SDL_Event& e);
    void typeText(const char* utf8);

    Stage& m_stage;
    int m_windowWidth = 0;
    int m_windowHeight = 0;
    std::vector<Active> m_touches;
    std::optional<Active> m_hover;
    std::vector<Tap> m_recentTaps;
    int m_nextFingerId = 1;
    Point m_pointer;
    bool m_handShown = false;
    SDL_Cursor* m_cursor = nullptr;
    bool m_gestureActive = false;
    int m_gestureIds[2] = {0, 0};
    DisplayObject* m_gestureTarget = nullptr;
    LifeToken m_gestureTargetLife;
    TextField* m_focus = nullptr;
    LifeToken m_focusLife;
    // SDL's text input was on before the first field took the keyboard.
    bool m_textInputWasActive = false;
};

}  // namespace rt
