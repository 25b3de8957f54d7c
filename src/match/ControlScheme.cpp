/*
 * Turns control schemes into stored names and back, and picks the default by whether the device
 * has a touch screen. Name is used for both writing and the fallback, so its texts must match
 * those Stored compares.
 */
#include "match/ControlScheme.h"

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "framework/StorageSnake.h"

namespace Arvella {

const char* ControlSchemes::Name(ControlScheme scheme) {
    return scheme == ControlScheme::Joystick ? "Joystick" : "Pointer";
}

ControlScheme ControlSchemes::Default() {
    return engine::Device::HasTouchScreen() ? ControlScheme::Joystick : ControlScheme::Pointer;
}

ControlScheme ControlSchemes::Stored() {
    const ControlScheme def = Default();
    // The default's name is the fallback, so an unset option takes the ordinary path without a
    // warning.
    const std::string name = StorageSnake::GetControls(Name(def));
    if (name == "Pointer") return ControlScheme::Pointer;
    if (name == "Joystick") return ControlScheme::Joystick;
    // Matching is exact, so "pointer" ends here; the stored text is left unchanged.
    engine::Log().warn("ControlSchemes: unknown stored scheme '{}', using {}", name, Name(def));
    return def;
}

void ControlSchemes::Store(ControlScheme scheme) { StorageSnake::SetControls(Name(scheme)); }

const char* ControlSchemes::Guide(ControlScheme scheme) {
    return scheme == ControlScheme::Joystick
               ? "Drag to steer - a second finger, the right button or Space speeds"
               : "Move the mouse to steer - hold the left button or Space to speed";
}

} // namespace Arvella
