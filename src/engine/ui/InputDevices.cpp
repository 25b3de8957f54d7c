/*
 * Turns device reports into held state and, for keys, pad buttons and text, into events offered to
 * listeners. A key or button report that matches the stored state sends nothing, while cursor,
 * stick and trigger reports only update values to be polled. ReleaseAll and PadRemoved go through
 * the same change methods, so a listener hears those releases like real ones.
 */
#include "engine/ui/InputDevices.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <exception>

namespace engine {

void InputDevices::Send(const DeviceEvent& e) {
    // A copy: a listener may add or remove listeners.
    const std::vector<Entry> listeners = _listeners;
    // Runs over the copy, so a listener removed during this event may still get it and one added
    // waits for the next. One that throws counts as not having consumed the event, and older ones
    // still run.
    for (auto it = listeners.rbegin(); it != listeners.rend(); ++it) {
        try {
            if (it->fn && it->fn(e)) return;
        } catch (const std::exception& ex) {
            Log().error("InputDevices: a listener threw: {}", ex.what());
        }
    }
}

void InputDevices::KeyChanged(Key key, bool down) {
    // Count is the size of the array, so this keeps the index in range.
    if (key >= Key::Count) return;
    _last = InputDevice::Keyboard;
    bool& held = _keys[static_cast<size_t>(key)];
    if (held == down) return;
    // Stored before Send, so a listener that asks IsKeyDown sees the new state.
    held = down;
    DeviceEvent e;
    e.kind = DeviceEvent::Kind::Key;
    e.key = key;
    e.down = down;
    Send(e);
}

void InputDevices::CursorMoved(glm::vec2 screen) {
    _cursor = screen;
    ++_cursorMoves;
    _last = InputDevice::Mouse;
}

void InputDevices::PadAdded(int id) {
    if (std::find(_pads.begin(), _pads.end(), id) == _pads.end()) _pads.push_back(id);
    Log().info("InputDevices: game controller {} connected", id);
}

void InputDevices::PadRemoved(int id) {
    _pads.erase(std::remove(_pads.begin(), _pads.end(), id), _pads.end());
    Log().info("InputDevices: game controller {} disconnected", id);
    // What it held is let go (a controller still plugged in reports its own at its next change).
    _stick = glm::vec2(0.0f);
    _trigger = 0.0f;
    for (size_t i = 0; i < _buttons.size(); ++i)
        if (_buttons[i]) PadButtonChanged(static_cast<PadButton>(i), false);
    if (_pads.empty() && _last == InputDevice::Gamepad) _last = InputDevice::None;
}

void InputDevices::PadStick(glm::vec2 stick) {
    _stick = stick;
    // A small drift is stored but does not take over as the last device: (0.2, 0.1) has length
    // 0.22, below 0.25.
    if (glm::length(stick) >= StickDeadZone) _last = InputDevice::Gamepad;
}

void InputDevices::PadTrigger(float right) {
    _trigger = std::clamp(right, 0.0f, 1.0f);
    if (_trigger > 0.5f) _last = InputDevice::Gamepad;
}

void InputDevices::PadButtonChanged(PadButton button, bool down) {
    if (button >= PadButton::Count) return;
    bool& held = _buttons[static_cast<size_t>(button)];
    if (held == down) return;
    held = down;
    // Only a press counts as use; otherwise the releases made by ReleaseAll would mark the pad as
    // used last.
    if (down) _last = InputDevice::Gamepad;
    DeviceEvent e;
    e.kind = DeviceEvent::Kind::PadButton;
    e.button = button;
    e.down = down;
    Send(e);
}

void InputDevices::TextTyped(const std::string& utf8) {
    if (utf8.empty()) return;
    _last = InputDevice::Keyboard;
    DeviceEvent e;
    e.kind = DeviceEvent::Kind::Text;
    e.text = utf8;
    Send(e);
}

void InputDevices::ReleaseAll() {
    for (size_t i = 0; i < _keys.size(); ++i)
        if (_keys[i]) KeyChanged(static_cast<Key>(i), false);
    for (size_t i = 0; i < _buttons.size(); ++i)
        if (_buttons[i]) PadButtonChanged(static_cast<PadButton>(i), false);
    _stick = glm::vec2(0.0f);
    _trigger = 0.0f;
}

int InputDevices::AddListener(std::function<bool(const DeviceEvent&)> listener) {
    const int id = _nextId++;
    _listeners.push_back({id, std::move(listener)});
    return id;
}

void InputDevices::RemoveListener(int id) {
    _listeners.erase(std::remove_if(_listeners.begin(), _listeners.end(), [id](const Entry& e) { return e.id == id; }),
                     _listeners.end());
}

void InputDevices::WantTextInput(bool on) {
    // The callback runs on changes only, so repeated requests are harmless to repeat.
    if (_textWanted == on) return;
    _textWanted = on;
    if (onTextInputWanted) onTextInputWanted(on);
}

} // namespace engine
