#pragma once
// What the keyboard, the mouse cursor and the game controllers are doing, as the platform
// layer reports it (the pointers and the back key go through EventSystem itself). Each
// EventSystem owns one (EventSystem::Devices()); the platform calls the setters, the game
// reads the state and listens to presses.
//
// Listeners run last added first until one returns true (consumed), like the back key's.
#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

enum class Key : uint8_t { Left, Right, Up, Down, A, D, W, S, Space, LShift, RShift, P, Escape, Return, Backspace, Count };
enum class PadButton : uint8_t { A, B, X, Y, Start, Back, DpadUp, DpadDown, DpadLeft, DpadRight, Count };
// The device that was used last.
enum class InputDevice : uint8_t { None, Mouse, Keyboard, Gamepad, Touch };

// A key's or a pad button's press or release, or typed text.
struct DeviceEvent {
    enum class Kind : uint8_t { Key, PadButton, Text };
    Kind kind = Kind::Key;
    Key key = Key::Count;
    PadButton button = PadButton::Count;
    bool down = false;
    std::string text; // Text: UTF-8
};

class InputDevices {
public:
    // Stick values below this length count as centred.
    static constexpr float StickDeadZone = 0.25f;

    // --- from the platform
    void KeyChanged(Key key, bool down);
    void CursorMoved(glm::vec2 screen);
    void MouseUsed() { _last = InputDevice::Mouse; }
    void TouchUsed() { _last = InputDevice::Touch; }
    void PadAdded(int id);
    void PadRemoved(int id);
    // Left stick in -1..1 (x right, y down the screen); right trigger in 0..1.
    void PadStick(glm::vec2 stick);
    void PadTrigger(float right);
    void PadButtonChanged(PadButton button, bool down);
    void TextTyped(const std::string& utf8);
    // Every key, button and stick is released (focus lost, controller gone).
    void ReleaseAll();

    // --- for the game
    bool IsKeyDown(Key key) const { return key < Key::Count && _keys[static_cast<size_t>(key)]; }
    // Where the mouse cursor is (screen pixels), once it has moved over the window.
    std::optional<glm::vec2> Cursor() const { return _cursor; }
    bool HasPad() const { return !_pads.empty(); }
    glm::vec2 Stick() const { return HasPad() ? _stick : glm::vec2(0.0f); }
    bool StickActive() const { return glm::length(Stick()) >= StickDeadZone; }
    float RightTrigger() const { return HasPad() ? _trigger : 0.0f; }
    bool IsPadDown(PadButton b) const { return HasPad() && b < PadButton::Count && _buttons[static_cast<size_t>(b)]; }
    InputDevice LastUsed() const { return _last; }
    // Counts every change reported by each device kind (for "the last device used leads").
    uint64_t CursorMoves() const { return _cursorMoves; }

    int AddListener(std::function<bool(const DeviceEvent&)> listener);
    void RemoveListener(int id);

    // Text input: a text field asks for it while it edits; the platform shows its input method.
    void WantTextInput(bool on);
    bool TextInputWanted() const { return _textWanted; }
    std::function<void(bool)> onTextInputWanted;

private:
    void Send(const DeviceEvent& e);

    std::array<bool, static_cast<size_t>(Key::Count)> _keys{};
    std::array<bool, static_cast<size_t>(PadButton::Count)> _buttons{};
    std::optional<glm::vec2> _cursor;
    uint64_t _cursorMoves = 0;
    std::vector<int> _pads;
    glm::vec2 _stick{0.0f};
    float _trigger = 0.0f;
    InputDevice _last = InputDevice::None;
    bool _textWanted = false;
    struct Entry {
        int id;
        std::function<bool(const DeviceEvent&)> fn;
    };
    std::vector<Entry> _listeners;
    int _nextId = 1;
};

} // namespace engine
