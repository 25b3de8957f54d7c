/*
 * Translate turns each SDL event into zero or more InputEvents, appended to the caller's vector,
 * and keeps enough state between calls to drop repeats and unmatched releases. The left button,
 * the right button and the fingers share one table of held pointers, _down, so an id taken by one
 * of them is not free for another. Controller events are passed on to ControllerEvent, which works
 * from its own table of opened pads, _pads. Positions are converted to pixels as they arrive, so
 * the density and screen size have to be set before the events they apply to.
 */
#include "engine/platform/SdlInput.h"

#include "engine/core/Log.h"

#include <SDL.h>

#include <cmath>

namespace engine {

using T = InputEvent::Type;

namespace {

// The remaining fields keep their defaults: pointer 0, position (0, 0), flag false, Key::Count and
// PadButton::Count.
InputEvent Of(T type) {
    InputEvent e;
    e.type = type;
    return e;
}

// The playing keys the game reads (SDL key names: Left, Right, Up, A, D, W, Space, ...).
Key KeyOf(SDL_Keycode k) {
    // Key::Count stands for a key that is not a playing key, and Translate then sends no Key
    // event. Both Enter keys become Return, so holding the two together gives two downs and two
    // ups of the same Key.
    switch (k) {
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_a: return Key::A;
    case SDLK_d: return Key::D;
    case SDLK_w: return Key::W;
    case SDLK_s: return Key::S;
    case SDLK_SPACE: return Key::Space;
    case SDLK_LSHIFT: return Key::LShift;
    case SDLK_RSHIFT: return Key::RShift;
    case SDLK_p: return Key::P;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Return;
    case SDLK_BACKSPACE: return Key::Backspace;
    default: return Key::Count;
    }
}

// Buttons without a case, such as the shoulder buttons, come back as PadButton::Count, which
// ControllerEvent drops.
PadButton PadButtonOf(int b) {
    switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return PadButton::A;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::B;
    case SDL_CONTROLLER_BUTTON_X: return PadButton::X;
    case SDL_CONTROLLER_BUTTON_Y: return PadButton::Y;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::DpadRight;
    default: return PadButton::Count;
    }
}

// The 16-bit range is lopsided: 32767 gives exactly 1, but -32768 would give about -1.00003, so
// the lower end is cut to -1.
float AxisValue(int16_t v) { return std::fmax(-1.0f, static_cast<float>(v) / 32767.0f); }

} // namespace

// Takes at most one reference on the SDL subsystem per object, to match the single quit in the
// destructor. After a failure _controllers stays false, so a later call tries again.
bool SdlInput::EnableControllers() {
    if (_controllers) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log().warn("SdlInput: no game controller support: {}", SDL_GetError());
        return false;
    }
    _controllers = true;
    return true;
}

// The controllers are closed while the subsystem is still running, since their handles do not
// outlive it. The flag makes sure that only a reference taken by EnableControllers is given back.
SdlInput::~SdlInput() {
    for (auto& [id, pad] : _pads)
        if (pad.controller) SDL_GameControllerClose(pad.controller);
    _pads.clear();
    if (_controllers) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Events from a controller that is not in _pads are dropped. Stick, trigger and button events
// leave pointerId at 0, so with several pads the receiver cannot tell which one sent them.
void SdlInput::ControllerEvent(const SDL_Event& e, std::vector<InputEvent>& out) {
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
        // For this event alone `which` is a device index; the other controller events carry the
        // instance id. The id is therefore asked from the opened controller and used as the key in
        // _pads.
        SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
        if (!c) {
            Log().warn("SdlInput: cannot open game controller {}: {}", e.cdevice.which, SDL_GetError());
            break;
        }
        const int32_t id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
        // Opening a device a second time returns the same handle with a higher reference count, so
        // the close gives back just the extra reference and the stored handle stays usable.
        if (_pads.count(id)) {
            SDL_GameControllerClose(c); // already open (reported twice)
            break;
        }
        _pads[id].controller = c;
        InputEvent ev = Of(T::PadAdded);
        ev.pointerId = id;
        out.push_back(ev);
        break;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
        // An id that was never opened produces nothing, so every PadRemoved follows a PadAdded
        // with the same id.
        auto it = _pads.find(e.cdevice.which);
        if (it == _pads.end()) break;
        if (it->second.controller) SDL_GameControllerClose(it->second.controller);
        _pads.erase(it);
        InputEvent ev = Of(T::PadRemoved);
        ev.pointerId = e.cdevice.which;
        out.push_back(ev);
        break;
    }
    case SDL_CONTROLLERAXISMOTION: {
        auto it = _pads.find(e.caxis.which);
        if (it == _pads.end()) break;
        const float v = AxisValue(e.caxis.value);
        // SDL reports one axis per event, so the pad remembers the other one and each PadStick
        // carries both. From rest, X at 32767 and then Y at -32768 give (1, 0) and then (1, -1).
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
            (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ? it->second.stick.x : it->second.stick.y) = v;
            InputEvent ev = Of(T::PadStick);
            ev.position = it->second.stick;
            out.push_back(ev);
        } else if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
            InputEvent ev = Of(T::PadTrigger);
            ev.wheel = std::fmax(0.0f, v);
            out.push_back(ev);
        }
        break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        if (!_pads.count(e.cbutton.which)) break;
        const PadButton b = PadButtonOf(e.cbutton.button);
        if (b == PadButton::Count) break;
        InputEvent ev = Of(T::PadButton);
        ev.button = b;
        ev.flag = e.type == SDL_CONTROLLERBUTTONDOWN;
        out.push_back(ev);
        // Pressing B sends PadButton and then Back; letting it go sends only PadButton.
        if (b == PadButton::B && ev.flag) out.push_back(Of(T::Back));
        break;
    }
    default:
        break;
    }
}

bool SdlInput::IsDown(int pointerId) const { return _down.count(pointerId) != 0; }

// Picks the lowest id that is not held. With the mouse holding 0 the first finger gets 1; once a
// pointer is released its id is handed out again.
int SdlInput::FreePointerId() const {
    int id = 0;
    while (_down.count(id) != 0) ++id;
    return id;
}

// _secondSources is a bit mask of what is holding the second pointer. A down goes out only when
// the mask leaves 0 and an up only when it returns to 0, so repeated presses, or several sources
// at once, act as one press.
void SdlInput::SecondPress(bool down, int source, std::vector<InputEvent>& out) {
    const int before = _secondSources;
    if (down) _secondSources |= source;
    else _secondSources &= ~source;
    if (before == 0 && _secondSources != 0 && !IsDown(SecondPointer)) {
        _down[SecondPointer] = _mouse;
        out.push_back({T::PointerDown, SecondPointer, _mouse});
    } else if (before != 0 && _secondSources == 0 && IsDown(SecondPointer)) {
        _down.erase(SecondPointer);
        out.push_back({T::PointerUp, SecondPointer, _mouse});
    }
}

// Each up is sent at the pointer's last recorded position. The finger table and button state are
// cleared too, so the real release, when it arrives later, finds nothing held and does not send a
// second PointerUp.
void SdlInput::ReleaseAll(std::vector<InputEvent>& out) {
    for (const auto& [id, pos] : _down) out.push_back({T::PointerUp, id, pos});
    _down.clear();
    _fingers.clear();
    _leftDown = false;
    _secondSources = 0;
}

// `out` is only appended to, so the caller clears it between events if it wants them apart.
void SdlInput::Translate(const SDL_Event& e, std::vector<InputEvent>& out) {
    switch (e.type) {
    case SDL_QUIT:
        out.push_back({T::Quit});
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // SDL also makes mouse events out of touches and marks them with this id; let through, one
        // finger would act as two pointers.
        if (e.button.which == SDL_TOUCH_MOUSEID) break; // fingers are read as fingers
        _mouse = MousePixels(e.button.x, e.button.y);
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        if (e.button.button == SDL_BUTTON_LEFT) {
            // _leftDown records that the mouse, not a finger, owns pointer 0. A click while a
            // finger holds that id is dropped, and because the flag stays false its release is
            // dropped as well.
            if (down && !_leftDown && !IsDown(MousePointer)) {
                _leftDown = true;
                _down[MousePointer] = _mouse;
                out.push_back({T::PointerDown, MousePointer, _mouse});
            } else if (!down && _leftDown) {
                _leftDown = false;
                _down.erase(MousePointer);
                out.push_back({T::PointerUp, MousePointer, _mouse});
            }
        } else if (e.button.button == SDL_BUTTON_RIGHT) {
            SecondPress(down, 1, out);
        }
        break;
    }
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        _mouse = MousePixels(e.motion.x, e.motion.y);
        {
            // The cursor is reported for every mouse motion, held button or not, so a drag gives
            // Cursor first and then PointerMove.
            InputEvent cursor = Of(T::Cursor);
            cursor.position = _mouse;
            out.push_back(cursor);
        }
        // _down is kept current during a drag so that ReleaseAll can send the up where the pointer
        // really was.
        if (_leftDown) {
            _down[MousePointer] = _mouse;
            out.push_back({T::PointerMove, MousePointer, _mouse});
        }
        if (_secondSources != 0 && IsDown(SecondPointer)) {
            _down[SecondPointer] = _mouse;
            out.push_back({T::PointerMove, SecondPointer, _mouse});
        }
        break;
    case SDL_MOUSEWHEEL: {
        // preciseY can hold fractions of a notch. With a flipped direction SDL's sign is reversed,
        // so -1 becomes 1 here. A purely horizontal scroll leaves 0 and sends nothing.
        float dy = e.wheel.preciseY;
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) dy = -dy;
        if (dy != 0.0f) out.push_back({T::Wheel, 0, _mouse, false, dy});
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break; // the mouse is read as the mouse
        // Touches arrive as fractions of the window: (0.5, 0.25) on a 720 x 1280 screen is pixel
        // (360, 320).
        const glm::vec2 pos(e.tfinger.x * _screen.x, e.tfinger.y * _screen.y);
        const int64_t finger = e.tfinger.fingerId;
        auto it = _fingers.find(finger);
        if (e.type == SDL_FINGERDOWN) {
            if (it != _fingers.end()) break;
            // The finger keeps this id until it lifts, whatever other pointers do in the meantime.
            const int id = FreePointerId();
            _fingers[finger] = id;
            _down[id] = pos;
            out.push_back({T::PointerDown, id, pos});
        } else if (it != _fingers.end()) {
            // Copied out because the up branch erases the map entry before the id is used for the
            // last time.
            const int id = it->second;
            if (e.type == SDL_FINGERMOTION) {
                _down[id] = pos;
                out.push_back({T::PointerMove, id, pos});
            } else {
                _fingers.erase(it);
                _down.erase(id);
                out.push_back({T::PointerUp, id, pos});
            }
        }
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const bool down = e.type == SDL_KEYDOWN;
        const SDL_Keycode key = e.key.keysym.sym;
        // Auto-repeat is skipped, so a held key gives one down and Back does not fire again and
        // again.
        if (e.key.repeat != 0) break;
        const Key k = KeyOf(key);
        if (k != Key::Count) {
            InputEvent ev = Of(T::Key);
            ev.key = k;
            ev.flag = down;
            out.push_back(ev);
        }
        // Back, fullscreen and screenshot act on the press only. Escape thus sends a Key event and
        // then Back, while its release sends just the Key event.
        if (!down) break;
        // During text input Backspace still goes out as a Key event; only its Back meaning is
        // withheld.
        const bool back = key == SDLK_ESCAPE || key == SDLK_AC_BACK || (key == SDLK_BACKSPACE && !_textInput);
        if (back) out.push_back({T::Back});
        else if (key == SDLK_F11) out.push_back({T::ToggleFullscreen});
        else if (key == SDLK_F12) out.push_back({T::Screenshot});
        break;
    }
    case SDL_TEXTINPUT: {
        InputEvent ev = Of(T::Text);
        ev.text = e.text.text;
        if (!ev.text.empty()) out.push_back(ev);
        break;
    }
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERAXISMOTION:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        ControllerEvent(e, out);
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            out.push_back({T::Focus, 0, {}, true});
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // The ups go out before the focus change, so a receiver sees every pointer released by
            // the time it learns that focus is gone.
            ReleaseAll(out);
            out.push_back({T::Focus, 0, {}, false});
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            // _paused is shared with the app background events below, so a minimise followed by a
            // background event gives one Pause. It also filters the restore SDL sends when a
            // maximised window returns to normal size, which no pause came before.
            if (!_paused) out.push_back({T::Pause, 0, {}, true});
            _paused = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
            if (_paused) out.push_back({T::Pause, 0, {}, false});
            _paused = false;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // Carries no size, and _screen is not changed here: touches are scaled by the old size
            // until SetScreenSize is called.
            out.push_back({T::Resized});
            break;
        default:
            break;
        }
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        if (!_paused) out.push_back({T::Pause, 0, {}, true});
        _paused = true;
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        if (_paused) out.push_back({T::Pause, 0, {}, false});
        _paused = false;
        break;
    default:
        break;
    }
}

} // namespace engine
