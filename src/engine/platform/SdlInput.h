#pragma once
// Turns SDL events into the program's input: pointers with ids (mouse left = pointer 0,
// right button or Space = pointer 1 at the mouse position, touch fingers in touch order),
// the back key (Escape, Backspace, Android back), focus and size changes, and the desktop
// keys (F11 fullscreen, F12 screenshot).
#include <glm/glm.hpp>

#include <cstdint>
#include <map>
#include <vector>

union SDL_Event;

namespace engine {

struct InputEvent {
    enum class Type {
        PointerDown, PointerMove, PointerUp,
        Back, Focus, Pause, Resized, Quit, Wheel, ToggleFullscreen, Screenshot,
    };
    Type type;
    int pointerId = 0;
    glm::vec2 position{0.0f}; // screen pixels, origin top-left, y down
    bool flag = false;        // Focus: gained; Pause: paused
    float wheel = 0.0f;       // Wheel: notches, positive = away from the user (scroll up)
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

private:
    glm::vec2 MousePixels(int x, int y) const { return glm::vec2(static_cast<float>(x), static_cast<float>(y)) * _density; }
    void SecondPress(bool down, int source, std::vector<InputEvent>& out);
    int FreePointerId() const;

    float _density = 1.0f;
    glm::vec2 _screen{720.0f, 1280.0f};
    glm::vec2 _mouse{0.0f};
    bool _leftDown = false;
    bool _paused = false;
    int _secondSources = 0; // bit 0: right button, bit 1: Space
    std::map<int64_t, int> _fingers; // SDL finger id -> pointer id
    std::map<int, glm::vec2> _down;  // pointer id -> last position, for every held pointer
};

} // namespace engine
