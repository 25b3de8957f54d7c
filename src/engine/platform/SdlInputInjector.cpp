/*
 * Plays scripted input into a Scene by two routes that meet in Feed. Mouse, key, text and window
 * calls build an SDL event and feed it at once, so its effect is delivered before the call
 * returns. Pad calls only change the state of a virtual joystick; SDL turns that into queued
 * events, which Poll collects in the scene's input phase. Both routes share one SdlInput, so held
 * pointers and pause state carry over from call to call.
 */
#include "engine/platform/SdlInputInjector.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/InputFeed.h"
#include "engine/ui/EventSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// SDL's own names for these two are "Left Shift" and "Right Shift"; the short forms are accepted
// in addition. A name SDL does not know gives SDLK_UNKNOWN, which Key reports as an error.
SDL_Keycode KeyFromName(const std::string& name) {
    if (name == "LShift") return SDLK_LSHIFT;
    if (name == "RShift") return SDLK_RSHIFT;
    return SDL_GetKeyFromName(name.c_str());
}

// The match is exact, so "a" is not found. The table holds the same ten buttons that SdlInput
// passes on.
int PadButtonFromName(const std::string& name) {
    struct Entry {
        const char* name;
        int button;
    };
    static const Entry table[] = {
        {"A", SDL_CONTROLLER_BUTTON_A},           {"B", SDL_CONTROLLER_BUTTON_B},
        {"X", SDL_CONTROLLER_BUTTON_X},           {"Y", SDL_CONTROLLER_BUTTON_Y},
        {"START", SDL_CONTROLLER_BUTTON_START},   {"BACK", SDL_CONTROLLER_BUTTON_BACK},
        {"DPAD_UP", SDL_CONTROLLER_BUTTON_DPAD_UP}, {"DPAD_DOWN", SDL_CONTROLLER_BUTTON_DPAD_DOWN},
        {"DPAD_LEFT", SDL_CONTROLLER_BUTTON_DPAD_LEFT}, {"DPAD_RIGHT", SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
    };
    for (const Entry& e : table)
        if (name == e.name) return e.button;
    return SDL_CONTROLLER_BUTTON_INVALID;
}

// The reverse of SdlInput's AxisValue: 0.5 becomes 16384 and -1 becomes -32767. Clamping first
// keeps the result inside 16 bits.
Sint16 AxisOf(float v) { return static_cast<Sint16>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f)); }

} // namespace

SdlInputInjector::SdlInputInjector(Scene& scene) : _scene(scene) {
    // A run's hidden screenshot window never has the focus; SDL would drop the controller's
    // input for a program in the background.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // A failure is not fatal: Poll then does nothing, while input that is fed directly still works
    // because it never passes through SDL's queue.
    _sdlEvents = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
    if (!_sdlEvents) Log().warn("SdlInputInjector: no SDL events: {}", SDL_GetError());
    // The hook holds `this`, so the object has to stay where it is and remove the hook before it
    // goes.
    _hook = _scene.AddHook(FrameHook::Input, [this] { Poll(); });
    ConnectTextInput(_scene, _input);
}

// The hook goes first so that Poll cannot run during the teardown, and the joystick is closed
// before its device is detached. _input is destroyed after this body and closes its own controller
// handle then.
SdlInputInjector::~SdlInputInjector() {
    _scene.RemoveHook(_hook);
    if (_pad) SDL_JoystickClose(_pad);
    if (_padIndex >= 0) SDL_JoystickDetachVirtual(_padIndex);
    if (_sdlEvents) SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

// _events is a buffer reused between calls, and Translate only appends, hence the clear. A
// delivery must not call back into Feed, since that would change the list while this loop walks
// it.
void SdlInputInjector::Feed(const SDL_Event& e) {
    _events.clear();
    _input.Translate(e, _events);
    for (const InputEvent& ev : _events) {
        // A Back that DeliverInput does not take goes to the current EventSystem, if there is one;
        // other events not taken are dropped.
        if (DeliverInput(_scene, _input, ev)) continue;
        if (ev.type == InputEvent::Type::Back)
            if (EventSystem* es = EventSystem::Current()) es->BackKey();
    }
}

void SdlInputInjector::Poll() {
    if (!_sdlEvents) return;
    // The range spans axis, button, added, removed and remapped events; other types stay in SDL's
    // queue.
    SDL_Event e;
    // Only what the virtual controller sends; a scripted run has no window of its own.
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_CONTROLLERAXISMOTION, SDL_CONTROLLERDEVICEREMAPPED) > 0) Feed(e);
    // Pumping makes SDL read the joystick state and queue what changed. The first pass took what
    // was already waiting, and the second takes what this call adds, so a pad change arrives in
    // the same frame.
    SDL_PumpEvents();
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_CONTROLLERAXISMOTION, SDL_CONTROLLERDEVICEREMAPPED) > 0) Feed(e);
}

// SDL mouse positions are whole numbers, so 10.5 becomes 11. The rounded position is kept for
// MouseButton, which has none of its own.
bool SdlInputInjector::MouseMove(glm::vec2 screen, std::string&) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    _mouse = glm::ivec2(static_cast<int>(std::lround(screen.x)), static_cast<int>(std::lround(screen.y)));
    e.motion.x = _mouse.x;
    e.motion.y = _mouse.y;
    Feed(e);
    return true;
}

// Acts at the position of the last MouseMove, or at (0, 0) before the first one.
bool SdlInputInjector::MouseButton(bool left, bool down, std::string&) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = left ? SDL_BUTTON_LEFT : SDL_BUTTON_RIGHT;
    e.button.x = _mouse.x;
    e.button.y = _mouse.y;
    Feed(e);
    return true;
}

// Success means that SDL knows the name, not that the scene received something: a key SdlInput has
// no use for is fed and yields no event. `repeat` stays 0, so each call counts as a fresh press.
bool SdlInputInjector::Key(const std::string& name, bool down, std::string& error) {
    const SDL_Keycode key = KeyFromName(name);
    if (key == SDLK_UNKNOWN) {
        error = "no key named \"" + name + "\"";
        return false;
    }
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = key;
    Feed(e);
    return true;
}

bool SdlInputInjector::Text(const std::string& utf8, std::string&) {
    // As SDL does, a long text comes in several events, each of whole characters.
    size_t at = 0;
    while (at < utf8.size()) {
        // Zeroed on every pass, which also supplies the terminator after the copied bytes.
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        // The event's buffer holds 32 bytes, one of them for the terminator. Eleven three-byte
        // characters make 33 bytes: the cut at 31 falls inside the last character and moves back
        // to 30, so 30 bytes go first and 3 follow.
        size_t end = std::min(utf8.size(), at + sizeof(e.text.text) - 1);
        while (end < utf8.size() && end > at && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;
        std::copy(utf8.begin() + static_cast<std::ptrdiff_t>(at), utf8.begin() + static_cast<std::ptrdiff_t>(end),
                  e.text.text);
        Feed(e);
        at = end;
    }
    return true;
}

// On success the pad is attached, but the scene hears of it only when Poll reads the added event
// and _input opens its own handle. _pad is a separate handle, used to set the state.
bool SdlInputInjector::PadConnect(std::string& error) {
    if (_padIndex >= 0) {
        error = "a game controller is already connected";
        return false;
    }
    // Has to come before the attach, because it starts the SDL subsystem that virtual joysticks
    // belong to.
    if (!_input.EnableControllers()) {
        error = std::string("no game controller support: ") + SDL_GetError();
        return false;
    }
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    // Axes and buttons are laid out in SDL's controller numbering, so the SDL_CONTROLLER constants
    // serve directly as joystick indices in the pad calls below.
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Scripted game controller";
    _padIndex = SDL_JoystickAttachVirtualEx(&desc);
    if (_padIndex < 0) {
        error = std::string("cannot attach a virtual controller: ") + SDL_GetError();
        return false;
    }
    _pad = SDL_JoystickOpen(_padIndex);
    if (!_pad) {
        error = std::string("cannot open the virtual controller: ") + SDL_GetError();
        // The device is detached and the index reset, so that a later attempt is not refused as
        // already connected.
        SDL_JoystickDetachVirtual(_padIndex);
        _padIndex = -1;
        return false;
    }
    return true;
}

// _input still holds its handle after this; it closes it and sends PadRemoved once Poll reads the
// removed event.
bool SdlInputInjector::PadDisconnect(std::string& error) {
    if (_padIndex < 0) {
        error = "no game controller is connected";
        return false;
    }
    SDL_JoystickClose(_pad);
    _pad = nullptr;
    SDL_JoystickDetachVirtual(_padIndex);
    _padIndex = -1;
    return true;
}

// Both axes are set together, yet SDL reports them one by one, so a diagonal move can reach the
// scene as two PadStick events.
bool SdlInputInjector::PadStick(glm::vec2 stick, std::string& error) {
    if (!_pad) {
        error = "no game controller is connected";
        return false;
    }
    SDL_JoystickSetVirtualAxis(_pad, SDL_CONTROLLER_AXIS_LEFTX, AxisOf(stick.x));
    SDL_JoystickSetVirtualAxis(_pad, SDL_CONTROLLER_AXIS_LEFTY, AxisOf(stick.y));
    return true;
}

// Drives the right trigger, the only one ControllerEvent passes on.
bool SdlInputInjector::PadTrigger(float value, std::string& error) {
    if (!_pad) {
        error = "no game controller is connected";
        return false;
    }
    SDL_JoystickSetVirtualAxis(_pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, AxisOf(value));
    return true;
}

// The state lasts until the next call for that button, so a press needs its own release.
bool SdlInputInjector::PadButton(const std::string& name, bool down, std::string& error) {
    if (!_pad) {
        error = "no game controller is connected";
        return false;
    }
    const int b = PadButtonFromName(name);
    if (b == SDL_CONTROLLER_BUTTON_INVALID) {
        error = "no controller button named \"" + name + "\"";
        return false;
    }
    SDL_JoystickSetVirtualButton(_pad, b, down ? 1 : 0);
    return true;
}

// No real window changes. Going through Feed gives the full effect of the event: FocusLost also
// releases held pointers, and a second Minimised in a row sends no second Pause.
bool SdlInputInjector::Window(WindowChange change, std::string&) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    switch (change) {
    case WindowChange::FocusLost: e.window.event = SDL_WINDOWEVENT_FOCUS_LOST; break;
    case WindowChange::FocusGained: e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED; break;
    case WindowChange::Minimised: e.window.event = SDL_WINDOWEVENT_MINIMIZED; break;
    case WindowChange::Restored: e.window.event = SDL_WINDOWEVENT_RESTORED; break;
    }
    Feed(e);
    return true;
}

} // namespace engine
