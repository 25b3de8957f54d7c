#pragma once
// Routes raw pointer input to UI handlers. The platform layer calls PointerDown / PointerMove /
// PointerUp (screen pixels, origin top-left, y down) and BackKey on EventSystem::Current().
//
// Hit testing finds the topmost raycast target: root canvases in draw order, the last drawn
// graphic under the point wins. Inactive nodes, disabled graphics, graphics with
// raycastTarget off and subtrees of a CanvasGroup with blocksRaycasts off are skipped.
// Each pointer id is tracked on its own: the node that took the press gets the release and
// the drag node gets the moves, even after the pointer left it.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/InputDevices.h"
#include "engine/ui/PointerEvents.h"

#include <functional>
#include <map>
#include <vector>

namespace engine {

class EventSystem : public Component {
public:
    // Moves shorter than this (pixels from the press point) do not start a drag.
    float dragThreshold = 10.0f;

    // The enabled event system registered last, or nullptr.
    static EventSystem* Current();

    void PointerDown(int pointerId, glm::vec2 screen);
    void PointerMove(int pointerId, glm::vec2 screen);
    void PointerUp(int pointerId, glm::vec2 screen);
    // Releases every pointer that is down (focus lost), sending up events to their targets.
    void CancelAllPointers();
    bool IsPointerDown(int pointerId) const;
    const PointerEventData* PointerData(int pointerId) const;

    // The back key: listeners run last registered first until one returns true (consumed).
    // Returns whether one consumed it.
    bool BackKey();
    int AddBackKeyListener(std::function<bool()> listener);
    void RemoveBackKeyListener(int id);

    // The topmost raycast target under the screen point in this scene, or nullptr.
    Node* Raycast(glm::vec2 screen) const;

    Node* CurrentSelected() const { return _selected.Get(); }
    void SetSelected(Node* node);

    // The keyboard, the cursor and the game controllers of this event system's scene.
    InputDevices& Devices() { return _devices; }

    void OnEnable() override;
    void OnDisable() override;

private:
    PointerEventData& Data(int pointerId);
    void UpdateHover(PointerEventData& data, Node* hit);

    std::map<int, PointerEventData> _pointers;
    Handle<Node> _selected;
    InputDevices _devices;
    struct BackEntry {
        int id;
        std::function<bool()> fn;
    };
    std::vector<BackEntry> _backListeners;
    int _nextBackId = 1;
};

// Finds the nearest node (the node itself, then its ancestors) with an enabled component
// implementing handler interface T.
template <typename T>
Node* FindEventHandler(Node* node) {
    for (Node* n = node; n; n = n->Parent()) {
        for (size_t i = 0; i < n->ComponentCount(); ++i) {
            Component* c = n->ComponentAt(i);
            if (c->IsActiveAndEnabled() && dynamic_cast<T*>(c)) return n;
        }
    }
    return nullptr;
}

// Calls `fn` on every enabled component of `node` implementing T; false when there is none.
template <typename T, typename Fn>
bool ExecuteEvent(Node* node, Fn&& fn) {
    if (!node) return false;
    std::vector<T*> targets;
    for (size_t i = 0; i < node->ComponentCount(); ++i) {
        Component* c = node->ComponentAt(i);
        if (c->IsActiveAndEnabled())
            if (auto* t = dynamic_cast<T*>(c)) targets.push_back(t);
    }
    for (T* t : targets) fn(*t);
    return !targets.empty();
}

} // namespace engine
