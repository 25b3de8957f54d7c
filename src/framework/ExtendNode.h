#pragma once
// Scene-node helpers. Where a helper takes a component, the node that carries it is meant.
// A missing node or component is logged and the helper does nothing (getters give 0/false).
#include "engine/core/Component.h"
#include "engine/core/Node.h"

#include <glm/glm.hpp>

namespace engine {
class Graphic;
}

namespace Arvella {

class ExtendNode {
public:
    ExtendNode() = delete;

    // Puts `child` under `parent`. Without worldPositionStays the child's local position
    // first becomes (0, 0) with its depth kept, and the local values are kept through the
    // move; with it, the world placement is kept. Either way the local scale ends as 1.
    static void AddActor(engine::Node* parent, engine::Node* child, bool worldPositionStays);
    static void AddActor(engine::Component* parent, engine::Node* child, bool worldPositionStays);
    static void AddActor(engine::Node* parent, engine::Component* child, bool worldPositionStays);
    static void AddActor(engine::Component* parent, engine::Component* child, bool worldPositionStays);

    // Stops every tween keyed by `ui`; with `complete` each first jumps to its end and runs
    // its completion callbacks.
    static void ClearActions(const engine::Component* ui, bool complete);

    // Detaches the children, last to first (they become scene roots); with `cleanUp` each
    // is then destroyed.
    static void ClearChildren(engine::Node* ui, bool cleanUp);
    static void ClearChildren(engine::Component* ui, bool cleanUp);

    // The node's UI rectangle.
    static float GetWidth(const engine::Component* ui);
    static float GetHeight(const engine::Component* ui);
    static void SetWidth(engine::Component* ui, float x);

    static void SetAlpha(engine::Graphic* graphic, float alpha);

    // Local position (x, y) with the depth kept, or the whole vector; returns `ui`.
    template <typename T>
    static T* SetPosition(T* ui, float x, float y) {
        if (engine::Node* n = NodeOf(ui, "SetPosition")) n->SetLocalPosition(x, y);
        return ui;
    }
    template <typename T>
    static T* SetPosition(T* ui, const glm::vec3& position) {
        if (engine::Node* n = NodeOf(ui, "SetPosition")) n->SetLocalPosition(position);
        return ui;
    }

    static void SetScale(engine::Node* ui, float sxy);
    static void SetScale(const engine::Component* ui, float sxy);

    // The node's own active flag (its parents' are not considered).
    static bool IsVisible(const engine::Node* ui);
    static bool IsVisible(const engine::Component* ui);
    static void SetVisible(engine::Node* ui, bool visible);
    static void SetVisible(const engine::Component* ui, bool visible);

    // Moves the node to `index` among its siblings, clamped to the first and last place;
    // later siblings draw above earlier ones. A node without a parent is left alone.
    static void SetZIndex(engine::Node* ui, int index);
    static void SetZIndex(const engine::Component* ui, int index);
    static int GetZIndex(const engine::Node* ui);
    static int GetZIndex(const engine::Component* ui);

private:
    static engine::Node* NodeOf(engine::Node* node, const char* what);
    static engine::Node* NodeOf(const engine::Component* component, const char* what);
};

} // namespace Arvella
