/*
 * Enforces exclusivity over a list of handles to toggles, kept in registration order without
 * duplicates. Queries and changes go through Toggles(), which copies the live pointers into a new
 * list, and changes are made by calling SetIsOn on each toggle.
 */
#include "engine/ui/ToggleGroup.h"

#include "engine/ui/Toggle.h"

#include <algorithm>

namespace engine {

void ToggleGroup::RegisterToggle(Toggle* toggle) {
    if (!toggle) return;
    for (const auto& h : _toggles)
        if (h.Get() == toggle) return;
    _toggles.emplace_back(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) {
    _toggles.erase(std::remove_if(_toggles.begin(), _toggles.end(),
                                  [toggle](const Handle<Toggle>& h) { return h.Get() == toggle || !h; }),
                   _toggles.end());
}

std::vector<Toggle*> ToggleGroup::Toggles() const {
    std::vector<Toggle*> out;
    for (const auto& h : _toggles)
        if (Toggle* t = h.Get()) out.push_back(t);
    return out;
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool notify) {
    // Walks the copy, so a listener that registers or unregisters toggles doesn't disturb this
    // loop.
    for (Toggle* t : Toggles())
        if (t != toggle) t->SetIsOn(false, notify);
}

bool ToggleGroup::AnyTogglesOn() const {
    for (Toggle* t : Toggles())
        if (t->isOn()) return true;
    return false;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : Toggles())
        if (t->isOn()) out.push_back(t);
    return out;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    const bool old = allowSwitchOff;
    // Lifted for the loop so the last toggle may go off too, then restored.
    allowSwitchOff = true;
    for (Toggle* t : Toggles()) t->SetIsOn(false, notify);
    allowSwitchOff = old;
}

void ToggleGroup::EnsureValidState() {
    const std::vector<Toggle*> all = Toggles();
    const std::vector<Toggle*> on = ActiveToggles();
    if (!allowSwitchOff && on.empty() && !all.empty()) {
        all.front()->SetIsOn(true);
        return;
    }
    // With B and C on, in that order, B stays on and C goes off.
    if (on.size() > 1) NotifyToggleOn(on.front(), true);
}

void ToggleGroup::Start() { EnsureValidState(); }

} // namespace engine
