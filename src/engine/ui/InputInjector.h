#pragma once
// Device input made up by a test or a scripted run and handed to the platform layer as if
// the devices had sent it, so it takes the program's own event translation (the SDL
// implementation is engine_platform's SdlInputInjector). Every call returns false with
// `error` when the input cannot be made.
#include <glm/glm.hpp>

#include <string>

namespace engine {

class InputInjector {
public:
    enum class WindowChange { FocusLost, FocusGained, Minimised, Restored };

    virtual ~InputInjector() = default;

    // The mouse cursor moves to screen pixels (of the 720 x 1280 reference window).
    virtual bool MouseMove(glm::vec2 screen, std::string& error) = 0;
    virtual bool MouseButton(bool left, bool down, std::string& error) = 0;
    // A key by its SDL name (Left, Right, Up, A, D, W, Space, LShift, P, Escape, Return, ...).
    virtual bool Key(const std::string& name, bool down, std::string& error) = 0;
    // Text typed on the keyboard (UTF-8).
    virtual bool Text(const std::string& utf8, std::string& error) = 0;
    // A game controller is plugged in or pulled out; its stick (x right, y down, -1..1) and
    // buttons by name (A, B, START, DPAD_UP, DPAD_DOWN, DPAD_LEFT, DPAD_RIGHT).
    virtual bool PadConnect(std::string& error) = 0;
    virtual bool PadDisconnect(std::string& error) = 0;
    virtual bool PadStick(glm::vec2 stick, std::string& error) = 0;
    // The right trigger, 0 (released) to 1 (fully pressed).
    virtual bool PadTrigger(float value, std::string& error) = 0;
    virtual bool PadButton(const std::string& name, bool down, std::string& error) = 0;
    virtual bool Window(WindowChange change, std::string& error) = 0;
};

} // namespace engine
