#pragma once
// Hands translated input to a scene: pointers to its event system; the cursor, keys, game
// controllers and typed text to the event system's devices; focus and pause to every
// component. The desktop program and the scripted runs feed the scene through this one path.
#include "engine/platform/SdlInput.h"

namespace engine {

class Scene;

// True when the event was delivered; false for what the program handles itself (the back
// key, quit, resize, wheel, fullscreen, screenshot).
bool DeliverInput(Scene& scene, SdlInput& input, const InputEvent& event);

// Lets the scene's text fields start and stop SDL's text input (and Backspace's editing).
void ConnectTextInput(Scene& scene, SdlInput& input);

} // namespace engine
