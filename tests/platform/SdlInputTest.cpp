/*
 * Checks how SdlInput turns SDL events into engine input events, using events built by hand
 * instead of real devices. Each STEP passes one event to Translate and compares the whole list
 * that comes out, order included. The input object remembers held pointers, finger ids and text
 * mode between calls, so the steps of a test build on the earlier ones and cannot be reordered
 * freely.
 */
#include "engine/platform/SdlInput.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

using engine::InputEvent;
using engine::SdlInput;
using T = InputEvent::Type;

// SDL_Event is a union, so the coordinates must go into the member that matches the type. The
// button argument is ignored for motion.
SDL_Event Mouse(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

SDL_Event Key(Uint32 type, SDL_Keycode key, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.repeat = repeat;
    return e;
}

// As in SDL, x and y are fractions of the window from 0 to 1, not pixels. The touch device is the
// same throughout, so only the finger id tells fingers apart.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 7;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Holds no key or flag, so a step expecting T::Key does not check which key it was or whether it
// went down.
struct Expect {
    T type;
    int pointer;
    glm::vec2 position;
};

void Check(SdlInput& input, const SDL_Event& e, std::vector<Expect> expected, int line) {
    std::vector<InputEvent> out;
    input.Translate(e, out);
    // Stops here on a different count, which keeps the loop from indexing past the end of the
    // expected list.
    ASSERT_EQ(out.size(), expected.size()) << "step at line " << line;
    for (size_t i = 0; i < out.size(); ++i) {
        EXPECT_EQ(out[i].type, expected[i].type) << "line " << line;
        EXPECT_EQ(out[i].pointerId, expected[i].pointer) << "line " << line;
        EXPECT_EQ(out[i].position, expected[i].position) << "line " << line;
    }
}
// Variadic because the preprocessor splits a braced list at its commas; the arguments are joined
// again here. The line passed on is that of the step, so a failure points at it and not at Check.
#define STEP(event, ...) Check(input, event, __VA_ARGS__, __LINE__)

TEST(SdlInput, MouseButtonsAreTheTwoFingersAndTheCursorIsAlwaysReported) {
    SdlInput input;
    input.SetPixelDensity(2.0f); // mouse points -> drawable pixels
    STEP(Mouse(SDL_MOUSEMOTION, 0, 10, 20), {{T::Cursor, 0, {20, 40}}});
    STEP(Mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20), {{T::PointerDown, 0, {20, 40}}});
    // With the left button held, one motion gives the cursor first and then a move of pointer 0.
    // At density 2, x = 15 becomes 30.
    STEP(Mouse(SDL_MOUSEMOTION, 0, 15, 20), {{T::Cursor, 0, {30, 40}}, {T::PointerMove, 0, {30, 40}}});
    STEP(Mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 15, 20), {{T::PointerDown, 1, {30, 40}}});
    STEP(Mouse(SDL_MOUSEMOTION, 0, 16, 21),
         {{T::Cursor, 0, {32, 42}}, {T::PointerMove, 0, {32, 42}}, {T::PointerMove, 1, {32, 42}}});
    STEP(Mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 16, 21), {{T::PointerUp, 1, {32, 42}}});
    STEP(Mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 16, 21), {{T::PointerUp, 0, {32, 42}}});
    EXPECT_FALSE(input.IsDown(0));
    EXPECT_FALSE(input.IsDown(1));
}

TEST(SdlInput, PlayingKeysAreReportedDownAndUpOnce) {
    SdlInput input;
    struct Case {
        SDL_Keycode sym;
        engine::Key key;
    };
    const Case cases[] = {{SDLK_LEFT, engine::Key::Left}, {SDLK_d, engine::Key::D},       {SDLK_SPACE, engine::Key::Space},
                          {SDLK_LSHIFT, engine::Key::LShift}, {SDLK_p, engine::Key::P}, {SDLK_RETURN, engine::Key::Return}};
    for (const Case& c : cases) {
        for (bool down : {true, false}) {
            std::vector<InputEvent> out;
            input.Translate(Key(down ? SDL_KEYDOWN : SDL_KEYUP, c.sym), out);
            ASSERT_EQ(out.size(), 1u) << c.sym;
            EXPECT_EQ(out[0].type, T::Key);
            EXPECT_EQ(out[0].key, c.key);
            EXPECT_EQ(out[0].flag, down);
        }
        // The key was released just above, so it is the repeat mark itself, not a key still held,
        // that keeps this press out.
        std::vector<InputEvent> out;
        input.Translate(Key(SDL_KEYDOWN, c.sym, 1), out);
        EXPECT_TRUE(out.empty()) << "key repeats are not new presses";
    }
    // Backspace is the back key, except while text is typed.
    std::vector<InputEvent> out;
    input.Translate(Key(SDL_KEYDOWN, SDLK_BACKSPACE), out);
    // The key event comes first and Back second; in text mode below only the key event remains.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1].type, T::Back);
    input.SetTextInput(true);
    out.clear();
    input.Translate(Key(SDL_KEYDOWN, SDLK_BACKSPACE), out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].key, engine::Key::Backspace);
}

TEST(SdlInput, FingersTakePointerIdsInTouchOrder) {
    SdlInput input;
    // Finger fractions are scaled by this size: (0.5, 0.5) becomes (50, 100).
    input.SetScreenSize({100.0f, 200.0f});
    STEP(Finger(SDL_FINGERDOWN, 42, 0.5f, 0.5f), {{T::PointerDown, 0, {50, 100}}});
    STEP(Finger(SDL_FINGERDOWN, 9, 0.1f, 0.1f), {{T::PointerDown, 1, {10, 20}}});
    STEP(Finger(SDL_FINGERMOTION, 9, 0.2f, 0.1f), {{T::PointerMove, 1, {20, 20}}});
    STEP(Finger(SDL_FINGERUP, 42, 0.5f, 0.5f), {{T::PointerUp, 0, {50, 100}}});
    STEP(Finger(SDL_FINGERDOWN, 5, 1.0f, 1.0f), {{T::PointerDown, 0, {100, 200}}}); // the free id again
    STEP(Finger(SDL_FINGERMOTION, 77, 0.3f, 0.3f), {});                              // never went down
    SDL_Event touchAsMouse = Mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 1);
    // SDL gives this id to mouse events it makes up from touches. They are dropped, since the
    // finger events already report the same touch.
    touchAsMouse.button.which = SDL_TOUCH_MOUSEID;
    STEP(touchAsMouse, {});
}

TEST(SdlInput, KeysAndWindowEvents) {
    SdlInput input;
    STEP(Key(SDL_KEYDOWN, SDLK_AC_BACK), {{T::Back, 0, {}}});
    // Unlike the AC_BACK key above, these two are reported as keys as well, ahead of Back.
    for (SDL_Keycode back : {SDLK_ESCAPE, SDLK_BACKSPACE}) STEP(Key(SDL_KEYDOWN, back), {{T::Key, 0, {}}, {T::Back, 0, {}}});
    // The release brings no second Back, so one press goes back once.
    STEP(Key(SDL_KEYUP, SDLK_ESCAPE), {{T::Key, 0, {}}});
    STEP(Key(SDL_KEYDOWN, SDLK_F11), {{T::ToggleFullscreen, 0, {}}});
    STEP(Key(SDL_KEYDOWN, SDLK_F12), {{T::Screenshot, 0, {}}});

    // Leaves pointer 0 held for the focus step below. No density was set, so the position passes
    // through unscaled.
    STEP(Mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 3, 4), {{T::PointerDown, 0, {3, 4}}});
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // Losing focus lets go of every held pointer first.
    STEP(focus, {{T::PointerUp, 0, {3, 4}}, {T::Focus, 0, {}}});
    focus.window.event = SDL_WINDOWEVENT_RESTORED;
    STEP(focus, {}); // restored without having been minimised: no resume
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    STEP(quit, {{T::Quit, 0, {}}});
}

} // namespace
