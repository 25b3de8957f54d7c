/*
 * Keeps the tree of nodes: who owns whom, where each stands and whether it is active. The local
 * setters only store values and mark world matrices dirty; RecomputeWorld later builds a matrix
 * from the parent's. Activity is instead worked out at once, from the changed node downwards, and
 * the scene is told of each switch. Active nodes that interpolate hold a slot in a list owned by
 * the scene, with the earlier placement they are blended from.
 */
#include "engine/core/Node.h"

#include "engine/core/Component.h"
#include "engine/core/Intrinsics.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

Node::Node(Scene& scene, std::string name) : _scene(&scene), _name(std::move(name)) {
    ++_scene->_liveNodes;
}

Node::~Node() {
    // Children go first so that every component is gone before its parent's.
    _placement.children.clear();
    // Every component is unregistered before the first is deleted, so no component's destructor
    // runs while a sibling is still registered.
    for (auto& c : _components) _scene->UnregisterComponent(c.get());
    _components.clear();
    // Clearing the flag makes the sync give up this node's slot, so the scene's list keeps no
    // pointer to a deleted node.
    _placement.interpolated = false;
    SyncInterpolationList();
    // Messages are keyed by the node's address, which a later node could be given again.
    if (!_scene->_messages.empty()) _scene->_messages.erase(this);
    --_scene->_liveNodes;
}

// ---------------------------------------------------------------- activity

void Node::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    const bool parentActive = _placement.parent ? _placement.parent->_activeInHierarchy : true;
    UpdateActiveInHierarchy(parentActive);
}

// Its own switch, a suspended build and destruction each keep a node inactive whatever its parent
// is. The scene hears only of a real change, but the walk goes on below either way.
void Node::UpdateActiveInHierarchy(bool parentActive) {
    const bool now = parentActive && _activeSelf && !_buildSuspended && !_destroyed;
    if (now != _activeInHierarchy) {
        _activeInHierarchy = now;
        if (_placement.interpolated) {
            // The sync must come first: it gives the node the slot that ResetInterpolation writes
            // to, and without a slot the reset does nothing.
            SyncInterpolationList();
            if (now) ResetInterpolation();
        }
        _scene->NotifyActivation(*this, now);
    }
    // Walk by index: hooks may add children, which are then handled by their own SetParent.
    for (size_t i = 0; i < _placement.children.size(); ++i) _placement.children[i]->UpdateActiveInHierarchy(_activeInHierarchy);
}

// ---------------------------------------------------------------- hierarchy

std::vector<std::unique_ptr<Node>>& Node::SiblingList() { return _placement.parent ? _placement.parent->_placement.children : _scene->Roots(); }

// Moves ownership of the node to the end of another sibling list; a null parent makes it a root.
// Placing it under itself or a descendant would cut a ring loose from the tree, so that is
// refused, and a destroyed node stays where it is.
void Node::SetParent(Node* parent, bool worldPositionStays) {
    if (parent == _placement.parent) return;
    if (parent && (parent == this || parent->IsChildOf(this))) {
        Log().error("SetParent: '{}' cannot be placed under itself or its descendant '{}'", _name, parent->_name);
        return;
    }
    if (_destroyed) return;

    glm::vec3 worldPos{}, worldScale{};
    glm::quat worldRot{};
    if (worldPositionStays) {
        worldPos = Position();
        worldRot = Rotation();
        worldScale = LossyScale();
    }

    auto& from = SiblingList();
    std::unique_ptr<Node> self;
    const auto slot = static_cast<size_t>(_siblingSlot);
    // The recorded slot can be out of date, since erasing or reordering siblings does not renumber
    // them. It is used only after checking that this node is really there; else the list is
    // searched and the order of the others kept.
    if (_placement.parent && _placement.parent->_placement.childOrderFree && _siblingSlot >= 0 && slot < from.size() && from[slot].get() == this) {
        // The last child takes this one's place.
        self = std::move(from[slot]);
        if (slot + 1 != from.size()) {
            from[slot] = std::move(from.back());
            from[slot]->_siblingSlot = _siblingSlot;
        }
        from.pop_back();
    } else {
        auto it = std::find_if(from.begin(), from.end(), [this](const auto& p) { return p.get() == this; });
        self = std::move(*it);
        from.erase(it);
    }
    // SiblingList goes by the parent, so the same call now gives the new list.
    _placement.parent = parent;
    auto& to = SiblingList();
    _siblingSlot = static_cast<int>(to.size());
    to.push_back(std::move(self));

    if (worldPositionStays) {
        glm::quat parentRot = _placement.parent ? _placement.parent->Rotation() : glm::quat(1, 0, 0, 0);
        glm::vec3 parentScale = _placement.parent ? _placement.parent->LossyScale() : glm::vec3(1.0f);
        _placement.localPosition = _placement.parent ? _placement.parent->InverseTransformPoint(worldPos) : worldPos;
        _placement.localEuler = glm::degrees(glm::eulerAngles(glm::inverse(parentRot) * worldRot));
        // A turn given earlier as cosine and sine would otherwise still count as pending and
        // override the angles just set.
        _placement.eulerZPending = false;
        // A world scale of 6 under a parent scale of 2 becomes 3. A parent scale of 0 cannot be
        // divided by, so the world scale is taken over unchanged.
        for (int a = 0; a < 3; ++a) _placement.localScale[a] = parentScale[a] != 0.0f ? worldScale[a] / parentScale[a] : worldScale[a];
    }
    MarkWorldDirty();
    UpdateActiveInHierarchy(_placement.parent ? _placement.parent->_activeInHierarchy : true);
}

int Node::SiblingIndex() const {
    const auto& list = const_cast<Node*>(this)->SiblingList();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return -1;
}

void Node::SetSiblingIndex(int index) {
    auto& list = SiblingList();
    const int last = static_cast<int>(list.size()) - 1;
    index = std::clamp(index, 0, std::max(last, 0));
    const int current = SiblingIndex();
    if (current < 0 || current == index) return;
    std::unique_ptr<Node> self = std::move(list[current]);
    list.erase(list.begin() + current);
    // The index counts in the list without this node: moving A to 2 in A B C D gives B C A D.
    list.insert(list.begin() + index, std::move(self));
}

Node* Node::FindChild(std::string_view name) const {
    for (const auto& c : _placement.children)
        if (c->_name == name) return c.get();
    return nullptr;
}

// Walks down one name per part. Empty parts are skipped, so "a//b" and "/a/b" lead to the same
// node as "a/b", and an empty path gives this node. A name not found gives null.
Node* Node::Find(std::string_view path) const {
    const Node* at = this;
    size_t start = 0;
    while (at && start <= path.size()) {
        const size_t slash = path.find('/', start);
        const std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (!part.empty()) at = at->FindChild(part);
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return const_cast<Node*>(at);
}

bool Node::IsChildOf(const Node* ancestor) const {
    for (const Node* n = _placement.parent; n; n = n->_placement.parent)
        if (n == ancestor) return true;
    return false;
}

std::string Node::Path() const { return _placement.parent ? _placement.parent->Path() + "/" + _name : _name; }

// ---------------------------------------------------------------- transform


// Invariants: a dirty node's descendants are all dirty, so the walks can stop early; and a
// node is armed (its watcher is to hear of the next change) only while its ancestors are
// clean, so the walk from a changed ancestor reaches every armed node below it.
void Node::TellWatcher() {
    if (!_placement.watcherArmed) return;
    // Disarmed before the call, so a change made inside OnWorldMoved does not call it again until
    // RecomputeWorld has armed the node anew.
    _placement.watcherArmed = false;
    if (_worldWatcher) _worldWatcher->OnWorldMoved();
}

void Node::MarkWorldDirty() {
    TellWatcher();
    if (_placement.worldDirty) return;
    _placement.worldDirty = true;
    MarkChildrenDirty();
}

void Node::SetLocalPosition(const glm::vec3& p) {
    _placement.localPosition = p;
    MarkWorldDirty();
}

void Node::SetLocalEulerAngles(const glm::vec3& degrees) {
    _placement.localEuler = degrees;
    _placement.eulerZPending = false;
    MarkWorldDirty();
}

// Keeps the turn as cosine and sine, leaving localEuler.z out of date until ResolveEulerZ works
// out the angle. Setting x and y to 0 leads RecomputeWorld into its 2D case.
void Node::SetLocalRotationZ(float cosZ, float sinZ) {
    _placement.localEuler.x = _placement.localEuler.y = 0.0f;
    _placement.cosZ = cosZ;
    _placement.sinZ = sinZ;
    _placement.eulerZPending = true;
    MarkWorldDirty();
}

void Node::SetLocalPositionRotationZ(const glm::vec3& p, float cosZ, float sinZ) {
    _placement.localPosition = p;
    SetLocalRotationZ(cosZ, sinZ);
}

const std::type_info& ExactTypeOf(const Component& c) { return typeid(c); }

float Node::AngleOfTurn(float cosZ, float sinZ) { return glm::degrees(std::atan2(sinZ, cosZ)); }

void Node::ResolveEulerZ() const {
    _placement.localEuler.z = AngleOfTurn(_placement.cosZ, _placement.sinZ);
    _placement.trigAngle = _placement.localEuler.z; // the cached cosine and sine stay the ones that were given
    _placement.eulerZPending = false;
}

void Node::SetLocalScale(const glm::vec3& s) {
    _placement.localScale = s;
    MarkWorldDirty();
}


void Node::RecomputeWorld() const {
    if (_placement.localEuler.x == 0.0f && _placement.localEuler.y == 0.0f) {
        // The 2D case (every game node): rotation about z only, built without a quaternion.
        UpdateTurn();
        // The local matrix's non-zero entries; only they take part in the product, written
        // out per component (glm's vector operators are not always inlined).
        const float a = _placement.cosZ * _placement.localScale.x, b = _placement.sinZ * _placement.localScale.x;
        // The pairs (a, b) and (c, d) are the turned and scaled axes: a quarter turn with scale
        // (2, 3) gives (0, 2) and (-3, 0).
        const float c = -_placement.sinZ * _placement.localScale.y, d = _placement.cosZ * _placement.localScale.y;
        const float sz = _placement.localScale.z;
        const float x = _placement.localPosition.x, y = _placement.localPosition.y, z = _placement.localPosition.z;
        if (_placement.parent) {
            // Column by column, four lanes at once (the same products and sums, in the same
            // order, as written out per component).
            const glm::mat4& p = _placement.parent->LocalToWorld();
            using simd::Load4;
            using simd::Store4;
            const simd::Float4 p0 = Load4(p[0]), p1 = Load4(p[1]), p2 = Load4(p[2]), p3 = Load4(p[3]);
            // Products with the local matrix's zeros are left out. Its last row is 0, 0, 0, 1,
            // which is why p3 is added in the position column alone.
            Store4(_placement.world[0], p0 * a + p1 * b);
            Store4(_placement.world[1], p0 * c + p1 * d);
            Store4(_placement.world[2], p2 * sz);
            Store4(_placement.world[3], p0 * x + p1 * y + p2 * z + p3);
        } else {
            _placement.world[0] = glm::vec4(a, b, 0.0f, 0.0f);
            _placement.world[1] = glm::vec4(c, d, 0.0f, 0.0f);
            _placement.world[2] = glm::vec4(0.0f, 0.0f, sz, 0.0f);
            _placement.world[3] = glm::vec4(x, y, z, 1.0f);
        }
    } else {
        // The rightmost factor acts first: a point is scaled, then turned, then moved.
        glm::mat4 local = glm::translate(glm::mat4(1.0f), _placement.localPosition) * glm::mat4_cast(glm::quat(glm::radians(_placement.localEuler)));
        local = glm::scale(local, _placement.localScale);
        _placement.world = _placement.parent ? _placement.parent->LocalToWorld() * local : local;
    }
    _placement.worldDirty = false;
    _placement.watcherArmed = true;
    // This child is clean now, so the parent may no longer count its children as all stale.
    if (_placement.parent) _placement.parent->_placement.childrenStale = false;
}


void Node::SetPosition(const glm::vec3& world) {
    SetLocalPosition(_placement.parent ? _placement.parent->InverseTransformPoint(world) : world);
}

// Multiplies the turns up the parent chain instead of reading them from the matrix, where scale is
// mixed in.
glm::quat Node::Rotation() const {
    glm::quat local = glm::quat(glm::radians(LocalEulerAngles()));
    return _placement.parent ? _placement.parent->Rotation() * local : local;
}

float Node::WorldAngleZ() const {
    const glm::mat4& m = LocalToWorld();
    // The direction of the world x axis. Its length does not matter, but a mirrored axis points
    // the other way and shifts the angle by half a turn.
    return glm::degrees(std::atan2(m[0][1], m[0][0]));
}

glm::vec3 Node::LossyScale() const {
    const glm::mat4& m = LocalToWorld();
    glm::vec3 s(glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2])));
    // Keep the sign of mirrored axes along the node's own scale.
    for (int a = 0; a < 3; ++a)
        if (_placement.localScale[a] < 0) s[a] = -s[a];
    return s;
}

glm::vec3 Node::TransformPoint(const glm::vec3& local) const { return glm::vec3(LocalToWorld() * glm::vec4(local, 1.0f)); }

glm::vec3 Node::InverseTransformPoint(const glm::vec3& world) const {
    // World matrices are affine: invert the 3x3 part and undo the translation.
    const glm::mat4& m = LocalToWorld();
    return glm::inverse(glm::mat3(m)) * (world - glm::vec3(m[3]));
}

// ---------------------------------------------------------------- interpolation

void Node::SetInterpolated(bool on) {
    if (on == _placement.interpolated) return;
    _placement.interpolated = on;
    SyncInterpolationList();
    if (on) ResetInterpolation();
}

void Node::SyncInterpolationList() {
    // Only nodes that can be drawn take snapshots: an inactive one starts again from where it
    // stands when it becomes active (pools hold thousands of idle pieces).
    auto& list = _scene->_interpolatedNodes;
    const bool listed = _placement.interpolated && _activeInHierarchy;
    if (listed && _interpolationSlot < 0) {
        _interpolationSlot = static_cast<int>(list.size());
        list.push_back({this});
    } else if (!listed && _interpolationSlot >= 0) {
        // The last entry fills the gap and its node learns the new slot. This node's own slot is
        // cleared afterwards, since it may itself be that last entry.
        list[static_cast<size_t>(_interpolationSlot)] = list.back();
        list.back().node->_interpolationSlot = _interpolationSlot;
        list.pop_back();
        _interpolationSlot = -1;
    }
}

void Node::ResetInterpolation() {
    if (_interpolationSlot < 0) return; // not drawn: it starts again from where it stands
    const glm::mat4& m = LocalToWorld();
    // The snapshot becomes the present placement, so the next blend does not glide in from an old
    // one.
    Scene::Snapshot& s = _scene->_interpolatedNodes[static_cast<size_t>(_interpolationSlot)];
    s.position = glm::vec3(m[3]);
    s.axis = {m[0][0], m[0][1]};
}

glm::vec3 Node::InterpolatedPosition(float alpha) const {
    if (_interpolationSlot < 0) return Position();
    return glm::mix(_scene->_interpolatedNodes[static_cast<size_t>(_interpolationSlot)].position, Position(), alpha);
}

float Node::InterpolatedAngleZ(float alpha) const {
    const float now = WorldAngleZ();
    if (_interpolationSlot < 0) return now;
    const glm::vec2 axis = _scene->_interpolatedNodes[static_cast<size_t>(_interpolationSlot)].axis;
    const float prevAngle = glm::degrees(std::atan2(axis.y, axis.x)); // as WorldAngleZ
    // From 170 to -170 the difference is -340; adding 540 gives 200, and taking off 180 leaves a
    // step of +20. The 540 also keeps the sum positive, as fmod keeps its input's sign.
    float delta = std::fmod(now - prevAngle + 540.0f, 360.0f) - 180.0f; // shortest way round
    return prevAngle + delta * alpha;
}

// ---------------------------------------------------------------- components and messages

Component* Node::AttachComponent(std::unique_ptr<Component> component, uint8_t phases) {
    Component* c = component.get();
    c->_node = this;
    c->_phases = phases;
    // Room for one more only: a node keeps its few components for its whole life.
    if (_components.size() == _components.capacity()) _components.reserve(_components.size() + 1);
    _components.push_back(std::move(component));
    _scene->RegisterComponent(c);
    if (_activeInHierarchy) {
        c->_awoken = true;
        c->Awake();
        // Awake may have disabled the component, deactivated the node or already led to OnEnable,
        // so all three are checked after it. The flag is set before OnEnable, so code run from
        // there finds it already marked.
        if (c->_enabled && _activeInHierarchy && !c->_enabledNotified) {
            c->_enabledNotified = true;
            _scene->UpdateRunnable(c);
            c->OnEnable();
        }
        _scene->QueueStart(c);
    }
    return c;
}

bool Node::HandleMessage(const std::string& method, const std::string& text) { return _scene->HandleMessage(*this, method, text); }

void Node::MarkDestroyed() {
    // Only marks the subtree and deletes nothing; from then on SetParent leaves these nodes in
    // place and UpdateActiveInHierarchy counts them as inactive.
    _destroyed = true;
    for (auto& c : _placement.children) c->MarkDestroyed();
}

} // namespace engine
