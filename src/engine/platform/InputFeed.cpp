/*
 * Routes one translated event at a time to the scene's event system, to that system's devices or
 * to the scene itself, and tells the caller whether the event belonged here. It also ties the wish
 * of text fields for typed input to SDL's text input.
 */
#include "engine/platform/InputFeed.h"

#include "engine/core/Scene.h"
#include "engine/ui/EventSystem.h"

#include <SDL.h>

namespace engine {

namespace {

// The current event system is global and may belong to another scene; it then counts as absent, so
// input cannot leak across scenes.
EventSystem* EventsOf(Scene& scene) {
    EventSystem* es = EventSystem::Current();
    return es && &es->GetNode().GetScene() == &scene ? es : nullptr;
}

} // namespace

// True means the kind of event is handled here, even if the scene has no event system and the
// event is dropped.
bool DeliverInput(Scene& scene, SdlInput& input, const InputEvent& ev) {
    EventSystem* es = EventsOf(scene);
    InputDevices* dev = es ? &es->Devices() : nullptr;
    using T = InputEvent::Type;
    switch (ev.type) {
    case T::PointerDown:
        if (es) es->PointerDown(ev.pointerId, ev.position);
        return true;
    case T::PointerMove:
        if (es) es->PointerMove(ev.pointerId, ev.position);
        return true;
    case T::PointerUp:
        if (es) es->PointerUp(ev.pointerId, ev.position);
        return true;
    case T::Cursor:
        if (dev) dev->CursorMoved(ev.position);
        return true;
    case T::Key:
        if (dev) dev->KeyChanged(ev.key, ev.flag);
        return true;
    case T::PadAdded:
        if (dev) dev->PadAdded(ev.pointerId);
        return true;
    case T::PadRemoved:
        if (dev) dev->PadRemoved(ev.pointerId);
        return true;
    case T::PadStick:
        if (dev) dev->PadStick(ev.position);
        return true;
    case T::PadTrigger:
        if (dev) dev->PadTrigger(ev.wheel);
        return true;
    case T::PadButton:
        if (dev) dev->PadButtonChanged(ev.button, ev.flag);
        return true;
    case T::Text:
        if (dev) dev->TextTyped(ev.text);
        return true;
    case T::Focus:
        // When focus is lost, held keys and buttons are let go before the components hear of it,
        // as their release may go to another window.
        if (!ev.flag && dev) dev->ReleaseAll();
        scene.SendApplicationFocus(ev.flag);
        return true;
    case T::Pause:
        scene.SendApplicationPause(ev.flag);
        return true;
    default:
        (void)input;
        return false;
    }
}

void ConnectTextInput(Scene& scene, SdlInput& input) {
    EventSystem* es = EventsOf(scene);
    if (!es) return;
    SDL_StopTextInput(); // on only while a text field edits
    input.SetTextInput(false);
    // The callback keeps a reference to input, which must therefore outlive it.
    es->Devices().onTextInputWanted = [&input](bool on) {
        input.SetTextInput(on);
        if (on) SDL_StartTextInput();
        else SDL_StopTextInput();
    };
}

} // namespace engine
