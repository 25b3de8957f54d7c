/*
 * Keeps click listeners under integer ids and runs them in order on a click, logging one that
 * throws so the rest still run.
 */
#include "engine/ui/Button.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"

#include <algorithm>
#include <exception>

namespace engine {

int Button::AddClickListener(Listener listener) {
    // Ids start at 1, so 0 can only mean that nothing was added.
    if (!listener) {
        Log().warn("Button '{}': empty click listener ignored", GetNode().Name());
        return 0;
    }
    const int id = _nextId++;
    _listeners.push_back({id, std::move(listener)});
    return id;
}

void Button::RemoveClickListener(int id) {
    _listeners.erase(std::remove_if(_listeners.begin(), _listeners.end(), [id](const Entry& e) { return e.id == id; }),
                     _listeners.end());
}

void Button::RemoveAllClickListeners() { _listeners.clear(); }

void Button::Press() {
    // A copy, so listeners may add or remove listeners while the click runs.
    const std::vector<Entry> listeners = _listeners;
    // A listener removed during this loop still runs this time; one added waits for the next
    // press.
    for (const Entry& e : listeners) {
        try {
            e.fn();
        } catch (const std::exception& ex) {
            Log().error("Button '{}': click listener threw: {}", GetNode().Name(), ex.what());
        }
    }
}

void Button::OnPointerClick(PointerEventData&) {
    // Only pointer clicks are filtered here; direct Press calls skip this check.
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    Press();
}

} // namespace engine
