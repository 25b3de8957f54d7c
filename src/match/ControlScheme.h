#pragma once
// The match's control schemes: Pointer (the snake heads for the mouse cursor; the default on
// a computer) or Joystick (the drag joystick; the default on a touch screen). The keys and a
// game controller work alongside either. Stored under "OptControls" by its name.

namespace Arvella {

enum class ControlScheme { Pointer, Joystick };

class ControlSchemes {
public:
    ControlSchemes() = delete;

    static const char* Name(ControlScheme scheme);
    // The stored scheme; the device's default when none (or an unknown name) is stored.
    static ControlScheme Stored();
    static void Store(ControlScheme scheme);
    static ControlScheme Default();
    // The first-match guide's line for a scheme.
    static const char* Guide(ControlScheme scheme);
};

} // namespace Arvella
