#include "engine/core/Node.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

Node::Node(Scene& scene, std::string name) : _scene(&scene), _name(std::move(name)), _stepTime(&scene.GetTime()) {
    ++_scene->_liveNodes;
}

Node::~Node() {
    // Children go first so that every component is gone before its parent's.
    _children.clear();
    for (auto& c : _components) _scene->UnregisterComponent(c.get());
    _components.clear();
    _interpolated = false;
    SyncInterpolationList();
    --_scene->_liveNodes;
}

// ---------------------------------------------------------------- activity

void Node::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    const bool parentActive = _parent ? _parent->_activeInHierarchy : true;
    UpdateActiveInHierarchy(parentActive);
}

void Node::UpdateActiveInHierarchy(bool parentActive) {
    const bool now = parentActive && _activeSelf && !_buildSuspended && !_destroyed;
    if (now != _activeInHierarchy) {
        _activeInHierarchy = now;
        if (_interpolated) {
            SyncInterpolationList();
            if (now) ResetInterpolation();
        }
        _scene->NotifyActivation(*this, now);
    }
    // Walk by index: hooks may add children, which are then handled by their own SetParent.
    for (size_t i = 0; i < _children.size(); ++i) _children[i]->UpdateActiveInHierarchy(_activeInHierarchy);
}

// ---------------------------------------------------------------- hierarchy

std::vector<std::unique_ptr<Node>>& Node::SiblingList() { return _parent ? _parent->_children : _scene->Roots(); }

void Node::SetParent(Node* parent, bool worldPositionStays) {
    if (parent == _parent) return;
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
    if (_parent && _parent->_childOrderFree && _siblingSlot >= 0 && slot < from.size() && from[slot].get() == this) {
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
    _parent = parent;
    auto& to = SiblingList();
    _siblingSlot = static_cast<int>(to.size());
    to.push_back(std::move(self));

    if (worldPositionStays) {
        glm::quat parentRot = _parent ? _parent->Rotation() : glm::quat(1, 0, 0, 0);
        glm::vec3 parentScale = _parent ? _parent->LossyScale() : glm::vec3(1.0f);
        _localPosition = _parent ? _parent->InverseTransformPoint(worldPos) : worldPos;
        _localEuler = glm::degrees(glm::eulerAngles(glm::inverse(parentRot) * worldRot));
        _eulerZPending = false;
        for (int a = 0; a < 3; ++a) _localScale[a] = parentScale[a] != 0.0f ? worldScale[a] / parentScale[a] : worldScale[a];
    }
    MarkWorldDirty();
    UpdateActiveInHierarchy(_parent ? _parent->_activeInHierarchy : true);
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
    list.insert(list.begin() + index, std::move(self));
}

Node* Node::FindChild(std::string_view name) const {
    for (const auto& c : _children)
        if (c->_name == name) return c.get();
    return nullptr;
}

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
    for (const Node* n = _parent; n; n = n->_parent)
        if (n == ancestor) return true;
    return false;
}

std::string Node::Path() const { return _parent ? _parent->Path() + "/" + _name : _name; }

// ---------------------------------------------------------------- transform


// Invariants: a dirty node's descendants are all dirty, so the walks can stop early; and a
// node is armed (its watcher is to hear of the next change) only while its ancestors are
// clean, so the walk from a changed ancestor reaches every armed node below it.
void Node::TellWatcher() {
    if (!_watcherArmed) return;
    _watcherArmed = false;
    if (_worldWatcher) _worldWatcher->OnWorldMoved();
}

void Node::MarkWorldDirty() {
    TellWatcher();
    if (_worldDirty) return;
    _worldDirty = true;
    MarkChildrenDirty();
}

void Node::OnLocalChanged() {
    TellWatcher();
    if (_worldDirty) return;
    _worldDirty = true;
    MarkChildrenDirty();
}

void Node::SetLocalPosition(const glm::vec3& p) {
    _localPosition = p;
    OnLocalChanged();
}

void Node::SetLocalEulerAngles(const glm::vec3& degrees) {
    _localEuler = degrees;
    _eulerZPending = false;
    OnLocalChanged();
}

void Node::SetLocalRotationZ(float cosZ, float sinZ) {
    _localEuler.x = _localEuler.y = 0.0f;
    _cosZ = cosZ;
    _sinZ = sinZ;
    _eulerZPending = true;
    OnLocalChanged();
}

void Node::SetLocalPositionRotationZ(const glm::vec3& p, float cosZ, float sinZ) {
    _localPosition = p;
    _localEuler.x = _localEuler.y = 0.0f;
    _cosZ = cosZ;
    _sinZ = sinZ;
    _eulerZPending = true;
    OnLocalChanged();
}

const std::type_info& ExactTypeOf(const Component& c) { return typeid(c); }

float Node::AngleOfTurn(float cosZ, float sinZ) { return glm::degrees(std::atan2(sinZ, cosZ)); }

void Node::ResolveEulerZ() const {
    _localEuler.z = AngleOfTurn(_cosZ, _sinZ);
    _trigAngle = _localEuler.z; // the cached cosine and sine stay the ones that were given
    _eulerZPending = false;
}

void Node::SetLocalScale(const glm::vec3& s) {
    _localScale = s;
    OnLocalChanged();
}

namespace {
// A matrix column as a GCC/Clang vector, which both compile to the target's SIMD registers.
using Column4 = float __attribute__((vector_size(16)));
Column4 LoadColumn(const glm::vec4& v) {
    Column4 c;
    std::memcpy(&c, &v, sizeof c);
    return c;
}
void StoreColumn(glm::vec4& v, Column4 c) { std::memcpy(&v, &c, sizeof c); }
} // namespace

void Node::RecomputeWorld() const {
    if (_localEuler.x == 0.0f && _localEuler.y == 0.0f) {
        // The 2D case (every game node): rotation about z only, built without a quaternion.
        UpdateTurn();
        // The local matrix's non-zero entries; only they take part in the product, written
        // out per component (glm's vector operators are not always inlined).
        const float a = _cosZ * _localScale.x, b = _sinZ * _localScale.x;
        const float c = -_sinZ * _localScale.y, d = _cosZ * _localScale.y;
        const float sz = _localScale.z;
        const float x = _localPosition.x, y = _localPosition.y, z = _localPosition.z;
        if (_parent) {
            // Column by column, four lanes at once (the same products and sums, in the same
            // order, as written out per component).
            const glm::mat4& p = _parent->LocalToWorld();
            const Column4 p0 = LoadColumn(p[0]), p1 = LoadColumn(p[1]), p2 = LoadColumn(p[2]), p3 = LoadColumn(p[3]);
            StoreColumn(_world[0], p0 * a + p1 * b);
            StoreColumn(_world[1], p0 * c + p1 * d);
            StoreColumn(_world[2], p2 * sz);
            StoreColumn(_world[3], p0 * x + p1 * y + p2 * z + p3);
        } else {
            _world[0] = glm::vec4(a, b, 0.0f, 0.0f);
            _world[1] = glm::vec4(c, d, 0.0f, 0.0f);
            _world[2] = glm::vec4(0.0f, 0.0f, sz, 0.0f);
            _world[3] = glm::vec4(x, y, z, 1.0f);
        }
    } else {
        glm::mat4 local = glm::translate(glm::mat4(1.0f), _localPosition) * glm::mat4_cast(glm::quat(glm::radians(_localEuler)));
        local = glm::scale(local, _localScale);
        _world = _parent ? _parent->LocalToWorld() * local : local;
    }
    _worldDirty = false;
    _inverseValid = false;
    _watcherArmed = true;
    if (_parent) _parent->_childrenStale = false;
}


void Node::SetPosition(const glm::vec3& world) {
    SetLocalPosition(_parent ? _parent->InverseTransformPoint(world) : world);
}

glm::quat Node::Rotation() const {
    glm::quat local = glm::quat(glm::radians(LocalEulerAngles()));
    return _parent ? _parent->Rotation() * local : local;
}

float Node::WorldAngleZ() const {
    const glm::mat4& m = LocalToWorld();
    return glm::degrees(std::atan2(m[0][1], m[0][0]));
}

void Node::SetWorldAngleZ(float degrees) {
    const float parentAngle = _parent ? _parent->WorldAngleZ() : 0.0f;
    const glm::vec3& e = LocalEulerAngles();
    SetLocalEulerAngles({e.x, e.y, degrees - parentAngle});
}

glm::vec3 Node::LossyScale() const {
    const glm::mat4& m = LocalToWorld();
    glm::vec3 s(glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2])));
    // Keep the sign of mirrored axes along the node's own scale.
    for (int a = 0; a < 3; ++a)
        if (_localScale[a] < 0) s[a] = -s[a];
    return s;
}

glm::vec3 Node::TransformPoint(const glm::vec3& local) const { return glm::vec3(LocalToWorld() * glm::vec4(local, 1.0f)); }

glm::vec3 Node::InverseTransformPoint(const glm::vec3& world) const {
    // World matrices are affine: invert the 3x3 part and undo the translation.
    const glm::mat4& m = LocalToWorld();
    if (!_inverseValid) {
        _inverseLinear = glm::inverse(glm::mat3(m));
        _inverseValid = true;
    }
    return _inverseLinear * (world - glm::vec3(m[3]));
}

// ---------------------------------------------------------------- interpolation

void Node::SetInterpolated(bool on, Snapshots by) {
    const bool byOwner = by == Snapshots::ByOwner;
    if (on == _interpolated && byOwner == _snapshotsByOwner) return;
    _interpolated = on;
    _snapshotsByOwner = byOwner;
    SyncInterpolationList();
    if (on) ResetInterpolation();
}

void Node::SyncInterpolationList() {
    // Only nodes that can be drawn take snapshots: an inactive one starts again from where it
    // stands when it becomes active (pools hold thousands of idle pieces).
    auto& list = _scene->_interpolatedNodes;
    const bool listed = _interpolated && _activeInHierarchy && !_snapshotsByOwner;
    if (listed && _interpolationSlot < 0) {
        _interpolationSlot = static_cast<int>(list.size());
        list.push_back(this);
    } else if (!listed && _interpolationSlot >= 0) {
        Node* last = list.back();
        list[static_cast<size_t>(_interpolationSlot)] = last;
        last->_interpolationSlot = _interpolationSlot;
        list.pop_back();
        _interpolationSlot = -1;
    }
}


void Node::SnapshotForInterpolation() {
    if (_snapshotsByOwner) {
        SnapshotInParent();
        return;
    }
    const glm::mat4& m = LocalToWorld();
    _prevPosition = glm::vec3(m[3]);
    _prevAxis = {m[0][0], m[0][1]};
    _snapshotStep = _stepTime->fixedStepCount;
}

void Node::PreviousWorld(glm::vec3& position, glm::vec2& axis) const {
    if (!_snapshotsByOwner) {
        position = _prevPosition;
        axis = _prevAxis;
        return;
    }
    // Under the parent as it stands now (a stepped node's parent is not expected to move).
    const float a = _prevAxis.x * _localScale.x, b = _prevAxis.y * _localScale.x;
    if (!_parent) {
        position = _prevPosition;
        axis = {a, b};
        return;
    }
    const glm::mat4& m = _parent->LocalToWorld();
    position = glm::vec3(m * glm::vec4(_prevPosition, 1.0f));
    axis = {m[0][0] * a + m[1][0] * b, m[0][1] * a + m[1][1] * b};
}

void Node::ResetInterpolation() { SnapshotForInterpolation(); }


bool Node::Blends() const {
    return _interpolated && (!_snapshotsByOwner || _snapshotStep == _stepTime->fixedStepCount);
}

glm::vec3 Node::InterpolatedPosition(float alpha) const {
    if (!Blends()) return Position();
    glm::vec3 prev;
    glm::vec2 axis;
    PreviousWorld(prev, axis);
    return glm::mix(prev, Position(), alpha);
}

float Node::InterpolatedAngleZ(float alpha) const {
    const float now = WorldAngleZ();
    if (!Blends()) return now;
    glm::vec3 prev;
    glm::vec2 axis;
    PreviousWorld(prev, axis);
    const float prevAngle = glm::degrees(std::atan2(axis.y, axis.x)); // as WorldAngleZ
    float delta = std::fmod(now - prevAngle + 540.0f, 360.0f) - 180.0f; // shortest way round
    return prevAngle + delta * alpha;
}

// ---------------------------------------------------------------- components and messages

Component* Node::AttachComponent(std::unique_ptr<Component> component, uint8_t phases) {
    Component* c = component.get();
    c->_node = this;
    c->_phases = phases;
    _components.push_back(std::move(component));
    _scene->RegisterComponent(c);
    if (_activeInHierarchy) {
        c->_awoken = true;
        c->Awake();
        if (c->_enabled && _activeInHierarchy && !c->_enabledNotified) {
            c->_enabledNotified = true;
            _scene->UpdateRunnable(c);
            c->OnEnable();
        }
        _scene->QueueStart(c);
    }
    return c;
}

bool Node::HandleMessage(const std::string& method, const std::string& text) {
    auto it = _messages.find(method);
    if (it == _messages.end() || it->second.empty()) return false;
    auto handlers = it->second; // a handler may register or remove others
    for (auto& [owner, fn] : handlers) fn(text);
    return true;
}

void Node::MarkDestroyed() {
    _destroyed = true;
    for (auto& c : _children) c->MarkDestroyed();
}

} // namespace engine
