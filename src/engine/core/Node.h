#pragma once
// A scene node: name, active flag, parent and ordered children, local transform and components.
// Parents own their children; parentless nodes belong to the scene as roots.
#include "engine/core/Object.h"
#include "engine/core/Time.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace engine {

class Component;
class Scene;

// The dynamic type of a component (typeid of it, where Component is complete).
const std::type_info& ExactTypeOf(const Component& c);

class Node : public Object {
public:
    ~Node() override;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    Scene& GetScene() const { return *_scene; }

    // --- activity
    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);
    bool IsDestroyed() const { return _destroyed; }

    // --- hierarchy
    Node* Parent() const { return _placement.parent; }
    // nullptr makes the node a scene root. worldPositionStays keeps the world placement,
    // otherwise the local values are kept and the node moves with its new parent.
    void SetParent(Node* parent, bool worldPositionStays = true);
    size_t ChildCount() const { return _placement.children.size(); }
    // Room for `count` children, so that adding up to that many allocates nothing.
    void ReserveChildren(size_t count) { _placement.children.reserve(count); }
    Node* Child(size_t index) const { return _placement.children[index].get(); }
    int SiblingIndex() const;
    // Moves the node among its siblings (roots included); the index is clamped.
    void SetSiblingIndex(int index);
    // For a node whose children's order means nothing (a pool's idle pieces): a child that
    // leaves takes the last child's place instead of moving every one after it up.
    void SetChildOrderFree(bool free) { _placement.childOrderFree = free; }
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    Node* FindChild(std::string_view name) const;
    // Path of child names separated by '/', relative to this node.
    Node* Find(std::string_view path) const;
    bool IsChildOf(const Node* ancestor) const;
    // Names from the root down, joined by '/'.
    std::string Path() const;

    // --- transform (local values)
    const glm::vec3& LocalPosition() const { return _placement.localPosition; }
    void SetLocalPosition(const glm::vec3& p);
    void SetLocalPosition(float x, float y) { SetLocalPosition({x, y, _placement.localPosition.z}); }
    const glm::vec3& LocalEulerAngles() const {
        if (_placement.eulerZPending) ResolveEulerZ();
        return _placement.localEuler;
    }
    void SetLocalEulerAngles(const glm::vec3& degrees);
    // Turns the node about z (x and y rotation become 0) to the angle whose cosine and sine
    // are given (a unit vector), without trigonometry; the angle in degrees, in [-180, 180],
    // is worked out only when it is read.
    void SetLocalRotationZ(float cosZ, float sinZ);
    // SetLocalPosition and SetLocalRotationZ in one change.
    void SetLocalPositionRotationZ(const glm::vec3& p, float cosZ, float sinZ);
    const glm::vec3& LocalScale() const { return _placement.localScale; }
    void SetLocalScale(const glm::vec3& s);
    void SetLocalScale(float s) { SetLocalScale({s, s, s}); }

    // --- transform (world values; cached, recomputed only after something above moved)
    const glm::mat4& LocalToWorld() const {
        if (_placement.worldDirty) RecomputeWorld();
        return _placement.world;
    }
    glm::vec3 Position() const { return glm::vec3(LocalToWorld()[3]); }
    void SetPosition(const glm::vec3& world);
    glm::quat Rotation() const;
    // World rotation about z in degrees (the angle that matters for 2D drawing).
    float WorldAngleZ() const;
    glm::vec3 LossyScale() const;
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    // The component told (Component::OnWorldMoved) when this node's world placement next
    // changes after it was computed or stepped; one per node, nullptr for none. The watcher
    // clears it before it goes away.
    void SetWorldWatcher(Component* watcher) { _worldWatcher = watcher; }
    Component* WorldWatcher() const { return _worldWatcher; }
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;

    // --- interpolation for smooth drawing between fixed steps
    // An interpolated node keeps its world placement of the previous step while it is active
    // (the scene takes it before every fixed step); when it becomes active it starts from
    // where it stands.
    void SetInterpolated(bool on);
    // (cos, sin) of the local turn about z.
    glm::vec2 TurnZ() const {
        UpdateTurn();
        return {_placement.cosZ, _placement.sinZ};
    }
    // The z angle in degrees, in (-180, 180], that LocalEulerAngles gives for a turn (cos, sin).
    static float AngleOfTurn(float cosZ, float sinZ);
    // The world position blended between the last two fixed steps (alpha 0 = previous, 1 = now).
    glm::vec3 InterpolatedPosition(float alpha) const;
    float InterpolatedAngleZ(float alpha) const;
    // True when drawing blends (the node is interpolated).
    bool Blends() const { return _placement.interpolated; }
    // Takes the placement it has now as the previous step's (the scene does before every fixed
    // step; after a teleport, e.g. a pooled piece reused, it forgets the blend from before).
    void ResetInterpolation();

    // --- components
    template <typename T, typename... Args>
    T* AddComponent(Args&&... args);
    template <typename T>
    T* GetComponent() const;
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInParent() const;
    size_t ComponentCount() const { return _components.size(); }
    Component* ComponentAt(size_t i) const { return _components[i].get(); }

    // --- messages
    // Calls every handler registered for `method` on this node (Component::RegisterMessage);
    // false when there is none.
    bool HandleMessage(const std::string& method, const std::string& text);

private:
    friend class Scene;
    friend class Component;

    Node(Scene& scene, std::string name);
    Component* AttachComponent(std::unique_ptr<Component> component, uint8_t phases);
    void UpdateActiveInHierarchy(bool parentActive);
    // The node's world placement changed (its own local values, or an ancestor's): the
    // watcher hears of it, and the cached world matrices below are to be computed again.
    void MarkWorldDirty();
    // Marks every child's subtree world-dirty, unless they are all so already.
    void MarkChildrenDirty();
    void TellWatcher();
    void ResolveEulerZ() const;
    void RecomputeWorld() const;
    // Brings the cached cosine and sine of the z angle up to date.
    void UpdateTurn() const;
    // Enters or leaves the scene's snapshot list as the node is interpolated and active or not.
    void SyncInterpolationList();
    std::vector<std::unique_ptr<Node>>& SiblingList();
    void MarkDestroyed();

    // Fields ordered so that nothing pads: a node takes 256 bytes of the object arena.
    // Where SetParent last put this node in its sibling list; other changes to the list may
    // move it, so it is a hint, checked before use.
    int _siblingSlot = -1;
    Scene* _scene;
    std::string _name;
    std::vector<std::unique_ptr<Component>> _components;
    Component* _worldWatcher = nullptr;
    // Index in the scene's snapshot list (which keeps the previous step's placement) while
    // interpolated and active.
    int _interpolationSlot = -1;
    bool _activeSelf = true;
    bool _activeInHierarchy = false;
    bool _destroyed = false;
    bool _buildSuspended = false; // true while a template builds the node tree

    // What placement reads and writes, together, on the node's last cache lines: the flags of
    // the world cache, the parent and children, the local transform with its cached turn,
    // then the world matrix.
    struct Placement {
        bool eulerZPending = false; // cosZ/sinZ were set directly; localEuler.z is stale
        bool worldDirty = true;
        bool watcherArmed = false; // the watcher is to hear of the next change
        // Every child is world-dirty with its watcher unarmed, so marking them again would
        // change nothing: a change here need not visit them. A child computed clears it.
        bool childrenStale = false;
        bool interpolated = false;
        bool childOrderFree = false; // see SetChildOrderFree
        Node* parent = nullptr;
        std::vector<std::unique_ptr<Node>> children;
        glm::vec3 localPosition{0.0f};
        glm::vec3 localEuler{0.0f};
        glm::vec3 localScale{1.0f};
        float trigAngle = 0.0f; // z angle whose cosine and sine are cached below
        float cosZ = 1.0f, sinZ = 0.0f;
        glm::mat4 world{1.0f};
    };
    mutable Placement _placement;
};

// --- inline definitions

inline void Node::UpdateTurn() const {
    Placement& p = _placement;
    if (p.eulerZPending || p.localEuler.z == p.trigAngle) return;
    p.trigAngle = p.localEuler.z;
    const float r = glm::radians(p.trigAngle);
    p.cosZ = std::cos(r);
    p.sinZ = std::sin(r);
}

inline void Node::MarkChildrenDirty() {
    if (_placement.childrenStale) return;
    _placement.childrenStale = true; // first: a watcher that computes a child while told clears it again
    for (auto& c : _placement.children) c->MarkWorldDirty();
}

// --- template definitions

namespace detail {
template <typename T>
constexpr uint8_t PhasesOf() {
    // A hook counts as used when the class (or a base between it and Component) overrides it.
    uint8_t phases = 0;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) phases |= 1u << 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) phases |= 1u << 1;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) phases |= 1u << 2;
    return phases;
}
} // namespace detail

template <typename T, typename... Args>
T* Node::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
    auto component = std::unique_ptr<T>(new T(std::forward<Args>(args)...));
    T* raw = component.get();
    AttachComponent(std::move(component), detail::PhasesOf<T>());
    return raw;
}

template <typename T>
T* Node::GetComponent() const {
    for (const auto& c : _components) {
        if constexpr (std::is_final_v<T>) {
            // Nothing derives from T: its exact type answers, without a walk of the hierarchy.
            if (ExactTypeOf(*c) == typeid(T)) return static_cast<T*>(c.get());
        } else if (auto* t = dynamic_cast<T*>(c.get())) {
            return t;
        }
    }
    return nullptr;
}

template <typename T>
T* Node::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !_activeInHierarchy) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (const auto& child : _placement.children)
        if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <typename T>
void Node::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !_activeInHierarchy) return;
    for (const auto& c : _components)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (const auto& child : _placement.children) child->GetComponentsInChildren<T>(out, includeInactive);
}

template <typename T>
T* Node::GetComponentInParent() const {
    for (const Node* n = this; n; n = n->_placement.parent)
        if (auto* t = n->GetComponent<T>()) return t;
    return nullptr;
}

} // namespace engine
