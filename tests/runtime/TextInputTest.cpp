// Editable text fields: the keyboard follows touches, typing and Backspace
// edit the field in focus and tell it so, and those keys never reach the
// stage while a field is being edited.
#include "runtime/Fonts.hpp"
#include "runtime/Input.hpp"
#include "runtime/Quad.hpp"
#include "runtime/Stage.hpp"
#include "runtime/TextField.hpp"
#include "support/SdlEvents.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace rt;

namespace {

using test_support::mouseButton;
// The event's text is a fixed array, so SDL_strlcpy cuts what does not fit and always ends it with
// a zero.
SDL_Event typed(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, text, sizeof e.text.text);
    return e;
}
// Only the type and key code are filled in; the modifiers stay zero, as for a key pressed alone.
SDL_Event key(SDL_Keycode k, Uint32 type = SDL_KEYDOWN) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    return e;
}

class TextInput : public ::testing::Test {
protected:
    void SetUp() override {
        // The field covers x 10 to 210 and y 10 to 50, so tap(20, 20) lands on it. The quad starts
        // at 300, so tap(320, 320) hits something that takes no typing.
        auto f = std::make_unique<TextField>(200.f, 40.f, "Ann", Fonts::path("Arial"), 20.f);
        f->setEditable(true);
        f->setPosition(10, 10);
        field = static_cast<TextField*>(stage.addChild(std::move(f)));
        auto q = std::make_unique<Quad>(100.f, 100.f, 0xFFFFFF);
        q->setPosition(300, 300);
        stage.addChild(std::move(q));
        // Each entry records the text as it is when the event fires, so the log checks both the
        // order of events and that the edit was already made.
        for (const char* type : {EventType::FOCUS_IN, EventType::FOCUS_OUT, EventType::CHANGE})
            field->addEventListener(type, [this, type](Event&) { events.push_back(std::string(type) + ":" + field->text()); });
        // The stage's entries show which keys got past the field in focus.
        stage.addEventListener(EventType::KEY_DOWN, [this](Event&) { events.push_back("stage keyDown"); });
        stage.addEventListener(EventType::BACK_KEY, [this](Event&) { events.push_back("stage backKey"); });
    }
    void tap(int x, int y) {
        input.handle(mouseButton(SDL_MOUSEBUTTONDOWN, x, y));
        input.handle(mouseButton(SDL_MOUSEBUTTONUP, x, y));
    }

    Stage stage{800, 600};
    // The router is built on the stage, so it must be declared after it, and is destroyed before
    // it.
    InputRouter input{stage};
    // Owned by the stage; a test that removes the field must not use this pointer afterwards.
    TextField* field = nullptr;
    std::vector<std::string> events;
};

TEST_F(TextInput, TheKeyboardFollowsTouchesAndEditsTheFieldInFocus) {
    EXPECT_FALSE(input.handle(typed("x"))) << "nobody has the keyboard yet";
    tap(20, 20);
    ASSERT_EQ(input.focus(), field);
    input.handle(typed("a\xC3\xA9"));  // "a" and a two-byte letter
    // Takes away the whole two-byte letter, not just its last byte. The release that follows must
    // not delete again.
    input.handle(key(SDLK_BACKSPACE));
    input.handle(key(SDLK_BACKSPACE, SDL_KEYUP));
    input.handle(key(SDLK_a));  // a plain key still reaches the stage
    tap(320, 320);
    EXPECT_EQ(input.focus(), nullptr);
    // With no field in focus, Backspace goes to the stage as a key and then as the back key, the
    // last two entries expected.
    input.handle(key(SDLK_BACKSPACE));
    const std::vector<std::string> expected = {"focusIn:Ann",    "change:Anna\xC3\xA9", "change:Anna", "stage keyDown",
                                               "focusOut:Anna", "stage keyDown",       "stage backKey"};
    EXPECT_EQ(events, expected);
}

TEST_F(TextInput, ReturnEndsTheEditingAndLimitsAndControlsAreKept) {
    field->setMaxChars(5);
    field->setText("");
    tap(20, 20);
    // The tab is dropped and does not count towards the limit of 5, so "abcde" is kept and "fg" is
    // cut off.
    input.handle(typed("ab\tcdefg"));
    EXPECT_EQ(field->text(), "abcde");
    input.handle(key(SDLK_RETURN));
    EXPECT_EQ(input.focus(), nullptr);
    for (int i = 0; i < 3; ++i) input.handle(key(SDLK_BACKSPACE));
    tap(20, 20);
    // Five of these empty the field and the other two find nothing, so just one change is logged
    // with no text after the colon.
    for (int i = 0; i < 7; ++i) input.handle(key(SDLK_BACKSPACE));
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(std::count(events.begin(), events.end(), "change:"), 1) << "an empty field has nothing to remove";
}

TEST_F(TextInput, FieldsThatAreNotEditableOrGoneNeverHoldTheKeyboard) {
    field->setEditable(false);
    tap(20, 20);
    EXPECT_EQ(input.focus(), nullptr);
    input.setFocus(field);
    EXPECT_EQ(input.focus(), nullptr);

    field->setEditable(true);
    input.setFocus(field);
    ASSERT_EQ(input.focus(), field);
    // The returned owner is thrown away here, so the router must not be left holding a dead
    // pointer.
    field->removeFromParent();  // destroys it
    field = nullptr;
    EXPECT_EQ(input.focus(), nullptr);
    EXPECT_FALSE(input.handle(typed("x")));
}

TEST_F(TextInput, AFieldHiddenOrTakenOffTheStageLosesTheKeyboardBeforeTheNextKey) {
    tap(20, 20);
    ASSERT_EQ(input.focus(), field);
    field->setVisible(false);
    EXPECT_FALSE(input.handle(typed("x")));
    EXPECT_EQ(input.focus(), nullptr);
    EXPECT_EQ(field->text(), "Ann");

    field->setVisible(true);
    tap(20, 20);
    // This time the owner is kept, so the field is alive but off the stage, and the router has to
    // notice that by itself.
    auto kept = field->removeFromParent();
    input.handle(key(SDLK_BACKSPACE));
    EXPECT_EQ(input.focus(), nullptr);
    EXPECT_EQ(static_cast<TextField*>(kept.get())->text(), "Ann");
    const std::vector<std::string> expected = {"focusIn:Ann", "focusOut:Ann", "focusIn:Ann", "focusOut:Ann",
                                               "stage keyDown", "stage backKey"};
    EXPECT_EQ(events, expected);
}

}  // namespace
