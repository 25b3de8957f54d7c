#include "engine/platform/SdlInput.h"

#include <SDL.h>

namespace engine {

using T = InputEvent::Type;

bool SdlInput::IsDown(int pointerId) const { return _down.count(pointerId) != 0; }

int SdlInput::FreePointerId() const {
    int id = 0;
    while (_down.count(id) != 0) ++id;
    return id;
}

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

void SdlInput::ReleaseAll(std::vector<InputEvent>& out) {
    for (const auto& [id, pos] : _down) out.push_back({T::PointerUp, id, pos});
    _down.clear();
    _fingers.clear();
    _leftDown = false;
    _secondSources = 0;
}

void SdlInput::Translate(const SDL_Event& e, std::vector<InputEvent>& out) {
    switch (e.type) {
    case SDL_QUIT:
        out.push_back({T::Quit});
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break; // fingers are read as fingers
        _mouse = MousePixels(e.button.x, e.button.y);
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        if (e.button.button == SDL_BUTTON_LEFT) {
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
        float dy = e.wheel.preciseY;
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) dy = -dy;
        if (dy != 0.0f) out.push_back({T::Wheel, 0, _mouse, false, dy});
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break; // the mouse is read as the mouse
        const glm::vec2 pos(e.tfinger.x * _screen.x, e.tfinger.y * _screen.y);
        const int64_t finger = e.tfinger.fingerId;
        auto it = _fingers.find(finger);
        if (e.type == SDL_FINGERDOWN) {
            if (it != _fingers.end()) break;
            const int id = FreePointerId();
            _fingers[finger] = id;
            _down[id] = pos;
            out.push_back({T::PointerDown, id, pos});
        } else if (it != _fingers.end()) {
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
        if (key == SDLK_SPACE) {
            if (e.key.repeat == 0) SecondPress(down, 2, out);
            break;
        }
        if (!down || e.key.repeat != 0) break;
        if (key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK) out.push_back({T::Back});
        else if (key == SDLK_F11) out.push_back({T::ToggleFullscreen});
        else if (key == SDLK_F12) out.push_back({T::Screenshot});
        break;
    }
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            out.push_back({T::Focus, 0, {}, true});
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            ReleaseAll(out);
            out.push_back({T::Focus, 0, {}, false});
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            if (!_paused) out.push_back({T::Pause, 0, {}, true});
            _paused = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
            if (_paused) out.push_back({T::Pause, 0, {}, false});
            _paused = false;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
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
