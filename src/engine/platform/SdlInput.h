#pragma once
// Turns SDL events into the program's input: pointers with ids (mouse left = pointer 0,
// right button = pointer 1 at the mouse position, touch fingers in touch order), the mouse
// cursor, the playing keys, SDL game controllers (opened when plugged in, closed when
// pulled out), typed text, the back key (Escape, Backspace, Android back, a controller's B),
// focus and size changes, and the desktop keys (F11 fullscreen, F12 screenshot).
#include "engine/ui/InputDevices.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

union SDL_Event;
struct _SDL_GameController;

namespace engine {

struct InputEvent {
    enum class Type {
        PointerDown, PointerMove, PointerUp,
        Back, Focus, Pause, Resized, Quit, Wheel, ToggleFullscreen, Screenshot,
        Cursor, Key, PadAdded, PadRemoved, PadStick, PadTrigger, PadButton, Text,
    };
    InputEvent(Type t = Type::Quit, int id = 0, glm::vec2 pos = glm::vec2(0.0f), bool f = false, float w = 0.0f)
        : type(t), pointerId(id), position(pos), flag(f), wheel(w) {}

    Type type;
    int pointerId = 0;        // pointer events; PadAdded / PadRemoved: the controller's id
    glm::vec2 position{0.0f}; // screen pixels, origin top-left, y down; PadStick: the stick (-1..1, y down)
    bool flag = false;        // Focus: gained; Pause: paused; Key / PadButton: down
    float wheel = 0.0f;       // Wheel: notches, positive = away from the user (scroll up); PadTrigger: 0..1
    Key key = Key::Count;
    PadButton button = PadButton::Count;
    std::string text; // Text: UTF-8
};

class SdlInput {
public:
    static constexpr int MousePointer = 0;
    static constexpr int SecondPointer = 1;

    // Pixels per window point (mouse coordinates come in points).
    void SetPixelDensity(float density) { _density = density > 0.0f ? density : 1.0f; }
    // Drawable size in pixels (touch coordinates come normalised to 0..1).
    void SetScreenSize(glm::vec2 pixels) { _screen = pixels; }

    // Appends what `event` means to `out` (nothing for events of no interest).
    void Translate(const SDL_Event& event, std::vector<InputEvent>& out);
    // Releases every pointer that is held (focus lost), appending the up events.
    void ReleaseAll(std::vector<InputEvent>& out);

    bool IsDown(int pointerId) const;

    // Starts SDL's game controller support, so controllers plugged in now or later are
    // reported; false with a log line when SDL cannot. Closes what it opened on destruction.
    bool EnableControllers();
    ~SdlInput();
    // While text is typed, Backspace edits instead of being the back key.
    void SetTextInput(bool on) { _textInput = on; }

private:
    glm::vec2 MousePixels(int x, int y) const { return glm::vec2(static_cast<float>(x), static_cast<float>(y)) * _density; }
    void SecondPress(bool down, int source, std::vector<InputEvent>& out);
    int FreePointerId() const;
    void ControllerEvent(const SDL_Event& event, std::vector<InputEvent>& out);

    float _density = 1.0f;
    glm::vec2 _screen{720.0f, 1280.0f};
    glm::vec2 _mouse{0.0f};
    bool _leftDown = false;
    bool _paused = false;
    int _secondSources = 0; // bit 0: right button
    bool _textInput = false;
    bool _controllers = false;
    struct Pad {
        _SDL_GameController* controller = nullptr;
        glm::vec2 stick{0.0f};
    };
    std::map<int32_t, Pad> _pads; // SDL joystick instance id -> opened controller
    std::map<int64_t, int> _fingers; // SDL finger id -> pointer id
    std::map<int, glm::vec2> _down;  // pointer id -> last position, for every held pointer
};

} // namespace engine
