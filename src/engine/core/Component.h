#pragma once
// Behaviour attached to a Node. The scene calls the lifecycle hooks:
// Awake (first time the node is active) -> OnEnable -> Start (once, before the first update)
// -> FixedUpdate / Update / LateUpdate -> OnDisable -> OnDestroy.
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <cstdint>
#include <functional>
#include <string>

namespace engine {

class Node;
class Scene;


class Component : public Object {
public:
    ~Component() override;

    Node& GetNode() const { return *_node; }
    Node* node() const { return _node; }

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled, on a node that is active in the hierarchy and not being destroyed.
    bool IsActiveAndEnabled() const;

    template <typename T>
    T* GetComponent() const;

    // Starts a routine owned by this component; it runs at once up to its first wait.
    // Returns 0 when the routine finished within that first run.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);

    // Registers a handler reached by Scene::SendMessage(nodeName, method, text) on this node.
    void RegisterMessage(const std::string& method, std::function<void(const std::string&)> handler);

    // Lifecycle hooks. Overrides are declared public, so the scene can tell which
    // update phases a component takes part in.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*focus*/) {}
    virtual void OnApplicationPause(bool /*pause*/) {}
    // Called on a node's world watcher (Node::SetWorldWatcher) when the node's world placement
    // changes for the first time since it was last computed, its own
    // or through an ancestor. It runs inside that change: it must not change nodes.
    virtual void OnWorldMoved() {}

protected:
    Component() = default;

private:
    friend class Node;
    friend class Scene;

    enum Phase : uint8_t { PhaseFixed = 0, PhaseUpdate = 1, PhaseLate = 2, PhaseCount = 3 };

    Node* _node = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _startQueued = false;
    bool _enabledNotified = false; // OnEnable ran and OnDisable has not yet
    uint8_t _phases = 0;           // bit per Phase the subclass overrides
    int _phaseIndex[PhaseCount] = {-1, -1, -1};
    int _routineCount = 0;
};

} // namespace engine

#include "engine/core/Node.h"

namespace engine {
template <typename T>
T* Component::GetComponent() const {
    return _node->GetComponent<T>();
}
} // namespace engine
