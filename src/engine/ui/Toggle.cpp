/*
 * Holds an on/off value whose changes all pass through SetIsOn, clicks included. There the group
 * may refuse a switch-off, then is told of a switch-on, before the graphic fades and the listeners
 * run.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/ToggleGroup.h"

#include <algorithm>
#include <exception>

namespace engine {

ToggleGroup* Toggle::Group() const { return _group.Get(); }

void Toggle::SetGroup(ToggleGroup* group) {
    if (ToggleGroup* old = _group.Get()) old->UnregisterToggle(this);
    _group = group;
    if (!group) return;
    group->RegisterToggle(this);
    // A toggle that joins while already on is announced like one just switched on.
    if (_isOn && IsActiveAndEnabled()) group->NotifyToggleOn(this, true);
}

void Toggle::SetIsOn(bool value, bool notify) {
    if (_isOn == value) return;
    ToggleGroup* group = _group.Get();
    // The group's rules apply only while both it and this toggle are active.
    const bool grouped = group && group->IsActiveAndEnabled() && IsActiveAndEnabled();
    if (grouped && !value && !group->allowSwitchOff) {
        // The last toggle on in a group that needs one stays on.
        bool otherOn = false;
        for (Toggle* t : group->Toggles())
            if (t != this && t->isOn()) otherOn = true;
        if (!otherOn) return;
    }
    // Set before the group and listeners are called, so they read the new value and a nested call
    // with the same value returns at once.
    _isOn = value;
    if (grouped && _isOn) group->NotifyToggleOn(this, notify);
    PlayEffect(false);
    // A silent change still fades the graphic.
    if (!notify) return;
    const std::vector<Entry> listeners = _listeners;
    for (const Entry& e : listeners) {
        try {
            e.fn(_isOn);
        } catch (const std::exception& ex) {
            Log().error("Toggle '{}': listener threw: {}", GetNode().Name(), ex.what());
        }
    }
}

int Toggle::AddValueChangedListener(Listener listener) {
    // Refusing empty functions here lets SetIsOn call each entry unchecked.
    if (!listener) return 0;
    const int id = _nextId++;
    _listeners.push_back({id, std::move(listener)});
    return id;
}

void Toggle::RemoveValueChangedListener(int id) {
    _listeners.erase(std::remove_if(_listeners.begin(), _listeners.end(), [id](const Entry& e) { return e.id == id; }),
                     _listeners.end());
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!_isOn);
}

void Toggle::PlayEffect(bool instant) {
    if (Graphic* g = graphic.Get()) g->CrossFadeAlpha(_isOn ? 1.0f : 0.0f, instant ? 0.0f : graphicFadeDuration, true);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    // Without a fade, so the graphic shows the current value immediately.
    PlayEffect(true);
}

void Toggle::OnDestroy() {
    // The group hands out plain Toggle pointers, so this one must leave before it is gone.
    if (ToggleGroup* g = _group.Get()) g->UnregisterToggle(this);
}

} // namespace engine
