/*
 * Connects a component to the scene that runs it: enabling, routines and messages are all
 * forwarded through its node. These forwarding calls need a node to be attached already.
 */
#include "engine/core/Component.h"

#include "engine/core/Scene.h"

namespace engine {

Component::~Component() = default;

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    // Before Awake or on an inactive node only the flag is stored, and no hook runs.
    if (!_node || !_awoken || !_node->ActiveInHierarchy()) return;
    if (enabled && !_enabledNotified) {
        // Set before the hook, so a SetEnabled call from inside OnEnable or OnDisable sees the new
        // state and the two hooks stay paired.
        _enabledNotified = true;
        _node->GetScene().UpdateRunnable(this);
        OnEnable();
        _node->GetScene().QueueStart(this);
    } else if (!enabled && _enabledNotified) {
        _enabledNotified = false;
        _node->GetScene().UpdateRunnable(this);
        if (_routineCount > 0) _node->GetScene().StopRoutinesOf(this);
        OnDisable();
    }
}

bool Component::IsActiveAndEnabled() const {
    return _enabled && _node && _node->ActiveInHierarchy();
}

RoutineId Component::StartRoutine(Routine routine) { return _node->GetScene().StartRoutine(this, std::move(routine)); }

void Component::StopRoutine(RoutineId id) { _node->GetScene().StopRoutine(this, id); }

void Component::RegisterMessage(const std::string& method, std::function<void(const std::string&)> handler) {
    _node->GetScene().RegisterMessage(*_node, method, std::move(handler));
}

} // namespace engine
