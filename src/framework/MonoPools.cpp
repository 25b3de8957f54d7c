/*
 * Keeps idle copies of scene templates for reuse. Awake registers the listed names and starts a
 * routine that fills their pools over several frames; Spawn takes the oldest entry in the queue or
 * makes a copy, and DeSpawn puts a node at the back. A node finds its pool again by its name, so a
 * spawned copy must not be renamed. Queues hold handles, which lets Spawn skip pieces destroyed
 * while idle.
 */
#include "framework/MonoPools.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

#include <algorithm>
#include <climits>

namespace Arvella {

// ---------------------------------------------------------------- idle queue

void MonoPools::IdleQueue::Grow(size_t room) {
    // The size starts at 16 and only doubles, because the index masks in PushBack and PopFront
    // need a power of two. Room for 17 gives 32.
    size_t size = _ring.empty() ? 16 : _ring.size();
    while (size < room) size *= 2;
    if (size == _ring.size()) return;
    std::vector<engine::Handle<engine::Node>> grown(size);
    // Entries are copied in queue order to the start of the new ring, which is why the head
    // returns to 0.
    for (size_t i = 0; i < _count; ++i) grown[i] = At(i);
    _ring.swap(grown);
    _head = 0;
}

// Counts a newly made copy and reserves its slot, even if it goes straight into use, so that
// returning it later need not enlarge the ring.
void MonoPools::IdleQueue::NotePiece() {
    ++_pieces;
    if (_pieces > _ring.size()) Grow(_pieces);
}

void MonoPools::IdleQueue::PushBack(engine::Handle<engine::Node> node) {
    if (_count == _ring.size()) Grow(_count + 1);
    // The mask wraps the index: with 16 slots, head 14 and 3 entries, 17 & 15 puts the node in
    // slot 1.
    _ring[(_head + _count) & (_ring.size() - 1)] = node;
    ++_count;
}

engine::Handle<engine::Node> MonoPools::IdleQueue::PopFront() {
    if (_count == 0) return {};
    engine::Handle<engine::Node> front = _ring[_head];
    _ring[_head].Reset();
    _head = (_head + 1) & (_ring.size() - 1);
    --_count;
    return front;
}

void MonoPools::IdleQueue::SortByCreation() {
    std::vector<engine::Handle<engine::Node>> pieces;
    pieces.reserve(_count);
    while (!Empty()) pieces.push_back(PopFront());
    const auto made = [](const engine::Handle<engine::Node>& h) {
        const engine::Node* n = h.Get();
        return n ? n->InstanceId() : INT_MAX; // a lost piece goes last (Spawn skips it)
    };
    // Lost pieces all compare equal at INT_MAX, and the stable sort keeps their relative order.
    std::stable_sort(pieces.begin(), pieces.end(), [&](const auto& a, const auto& b) { return made(a) < made(b); });
    for (auto& h : pieces) PushBack(h);
}

// ---------------------------------------------------------------- registration and fill

void MonoPools::Awake() {
    MonoSingleton<MonoPools>::Awake();
    GetNode().SetChildOrderFree(true); // idle pieces come and go in any order
    if (originCount < 0) {
        engine::Log().error("MonoPools: originCount {} is negative; no idle copies are made", originCount);
        originCount = 0;
    }
    std::vector<std::string> keys;
    keys.reserve(objList.size());
    for (const std::string& name : objList) {
        // Names registered before the duplicate keep their empty pools, and Spawn still makes
        // copies for them on demand.
        if (originCache.count(name)) {
            engine::Log().error("MonoPools: template name '{}' is listed twice; registration stops here", name);
            return; // the fill does not start either
        }
        if (!GetNode().GetScene().HasTemplate(name)) {
            engine::Log().error("MonoPools: no template named '{}' in the scene; it gets no pool", name);
            continue;
        }
        originCache[name] = name;
        objCache[name] = IdleQueue();
        keys.push_back(name);
    }
    StartRoutine(Fill(std::move(keys)));
}

engine::Routine MonoPools::Fill(std::vector<std::string> keys) {
    for (const std::string& key : keys) {
        // One template is filled per frame, which spreads the cost: three names with originCount
        // 10 make 10 copies in each of three frames.
        for (int i = 0; i < originCount; ++i) AddIdleCopy(key);
        co_await engine::WaitFrames(1);
    }
    _fillDone = true;
}

bool MonoPools::AddIdleCopy(const std::string& key) {
    // operator[] would insert an empty entry for an unknown key, so callers pass registered names
    // only.
    engine::Node* copy = GetNode().GetScene().Instantiate(originCache[key], nullptr);
    if (!copy) return false;
    copy->SetName(key);
    copy->SetParent(&GetNode(), true);
    copy->SetActive(false);
    IdleQueue& idle = objCache[key];
    idle.NotePiece();
    idle.PushBack(copy);
    return true;
}

void MonoPools::RestoreCreationOrder() {
    for (auto& [key, idle] : objCache) idle.SortByCreation();
}

// The count is a target for idle copies, not a number to add: with 3 idle, a count of 5 makes 2.
// The result is below the target if a copy cannot be made.
size_t MonoPools::Warm(std::string_view name, size_t count) {
    auto it = objCache.find(name);
    if (it == objCache.end() || !originCache.count(it->first)) {
        engine::Log().warn("MonoPools: no pool '{}' to warm", name);
        return 0;
    }
    while (it->second.Size() < count)
        if (!AddIdleCopy(it->first)) break;
    return it->second.Size();
}

// ---------------------------------------------------------------- spawn and return

engine::Node* MonoPools::MakeCopy(const std::string& key, engine::Node* parent) {
    // Both map lookups are used unchecked, so the key must be registered.
    engine::Node* copy = GetNode().GetScene().Instantiate(originCache.find(key)->second, nullptr);
    if (!copy) return nullptr;
    copy->SetName(key);
    // Position and rotation are cleared before the copy gets its parent, and the move keeps world
    // placement, so it starts at the world's origin and not at its parent's.
    copy->SetLocalPosition(glm::vec3(0.0f));
    copy->SetLocalEulerAngles(glm::vec3(0.0f));
    copy->SetParent(parent, true);
    objCache.find(key)->second.NotePiece();
    return copy;
}

engine::Node* MonoPools::Spawn(std::string_view name, engine::Node* parent) {
    auto it = objCache.find(name);
    // An unknown name gives null without a log line, so callers must test the result.
    if (it == objCache.end()) return nullptr;
    IdleQueue& idle = it->second;
    while (!idle.Empty()) {
        engine::Node* piece = idle.PopFront().Get();
        if (!piece || piece->IsDestroyed()) continue; // destroyed by someone while idle
        // Activation first: the piece's enable hooks run while it is still under the pool node.
        piece->SetActive(true);
        // A reused piece keeps its world placement from the pool; unlike a new copy it is not
        // reset, so the caller should position it.
        piece->SetParent(parent, true);
        return piece;
    }
    return MakeCopy(it->first, parent);
}

void MonoPools::DeSpawn(engine::Node* obj, float delay) {
    if (!obj || obj->IsDestroyed()) {
        engine::Log().warn("MonoPools: DeSpawn of a missing or destroyed node ignored");
        return;
    }
    auto it = objCache.find(obj->Name());
    if (it == objCache.end()) {
        // The delay applies only to nodes whose name has no pool; pooled ones go back at once.
        if (delay <= 0.0f) {
            obj->GetScene().Destroy(obj);
        } else {
            StartRoutine(DestroyLater(obj, delay));
        }
        return;
    }
    // Without this test the node would be queued twice, and two Spawn calls could hand out the
    // same one.
    if (IsIdle(*obj)) {
        engine::Log().warn("MonoPools: '{}' is already idle in its pool; the second return is ignored", obj->Name());
        return;
    }
    // (A node made elsewhere that carries a pool's name joins the pool here; the queue
    // makes room for it.)
    it->second.PushBack(obj);
    obj->SetParent(&GetNode(), false);
    obj->SetActive(false);
}

// Takes a handle because the node may be destroyed by other means during the wait.
engine::Routine MonoPools::DestroyLater(engine::Handle<engine::Node> node, float delay) {
    co_await engine::WaitSeconds(delay);
    if (engine::Node* n = node.Get(); n && !n->IsDestroyed()) n->GetScene().Destroy(n);
}

size_t MonoPools::IdleCount(std::string_view name) const {
    auto it = objCache.find(name);
    return it == objCache.end() ? 0 : it->second.Size();
}

} // namespace Arvella
