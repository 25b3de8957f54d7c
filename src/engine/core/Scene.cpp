/*
 * Runs a tree of nodes: drives component hooks, timed routines and tweens once per frame and
 * deletes what was destroyed. Frame is the main path: input hooks, pending Starts, zero or more
 * fixed steps, Update, routines, tweens, LateUpdate, render hooks, then deletion. Hooks may add,
 * stop or destroy things while a list is being walked, so removal usually marks or nulls an entry
 * and a later pass compacts the list. A component goes through Awake, OnEnable and the start queue
 * before the flag beside its phase entry lets it run.
 */
#include "engine/core/Scene.h"

#include "engine/core/Clock.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cstring>

namespace engine {
namespace {
// Not owning; the destructor clears it if the dying scene is still the current one.
Scene* g_current = nullptr;
constexpr int kMaxFixedStepsPerFrame = 64;
// Absorbs rounding in the summed deltas: with a step of 0.02, an accumulator of 0.01999995 still
// counts as a full step.
constexpr double kStepEpsilon = 1e-7;

// Keeps one failing hook from ending the walk that called it. The component must outlive the call,
// because its node's name is read for the log.
template <typename Fn>
void Guarded(const char* what, Component* c, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log().error("{} of a component on '{}' threw: {}", what, c->GetNode().Name(), e.what());
    } catch (...) {
        Log().error("{} of a component on '{}' threw an unknown error", what, c->GetNode().Name());
    }
}
} // namespace

Scene::Scene() : _tweens(std::make_unique<TweenManager>()) {
    for (auto& list : _phaseLists) list.reserve(1024);
    _pendingStarts.reserve(PendingStartRoom);
    _routines.reserve(64);
    MakeCurrent();
}

Scene::~Scene() {
    // OnDestroy hooks run below, and they must find this scene's time and tweens as the current
    // ones.
    MakeCurrent();
    while (!_roots.empty()) {
        // One root at a time, asking for the list again each round, since an OnDestroy hook may
        // create or destroy other roots.
        std::unique_ptr<Node> root = std::move(_roots.back());
        _roots.pop_back();
        root->MarkDestroyed();
        _doomed.push_back(std::move(root));
        FlushDestroyed();
    }
    // Needed when there were no roots to loop over but earlier Destroy calls left nodes waiting.
    FlushDestroyed();
    _routines.clear();
    _newRoutines.clear();
    // A hook may have made another scene current; its bindings are then left alone.
    if (g_current == this) {
        g_current = nullptr;
        Time::Bind(nullptr);
        TweenManager::SetCurrent(nullptr);
    }
}

Scene* Scene::Current() { return g_current; }

void Scene::MakeCurrent() {
    // The scene, its time and its tweens change together, or hooks would mix the state of two
    // scenes.
    g_current = this;
    Time::Bind(&_time);
    TweenManager::SetCurrent(_tweens.get());
}

// ---------------------------------------------------------------- nodes

Node* Scene::CreateNode(std::string name, Node* parent) {
    // Node's constructor is private and open to Scene as a friend, which std::make_unique could
    // not use.
    auto owned = std::unique_ptr<Node>(new Node(*this, std::move(name)));
    Node* node = owned.get();
    node->_placement.parent = parent;
    (parent ? parent->_placement.children : _roots).push_back(std::move(owned));
    // The node is linked to its parent by now, as hooks may look at the tree. A root counts as
    // having an active parent.
    node->UpdateActiveInHierarchy(parent ? parent->_activeInHierarchy : true);
    return node;
}

// Takes the node out of the tree at once but defers hooks and deletion to FlushDestroyed, so
// pointers to it stay valid until then. Null or an already destroyed node is ignored.
void Scene::Destroy(Node* node) {
    if (!node || node->_destroyed) return;
    auto& list = node->SiblingList();
    auto it = std::find_if(list.begin(), list.end(), [node](const auto& p) { return p.get() == node; });
    if (it == list.end()) return;
    // Ownership moves out first; erasing the entry while it still held the node would delete it
    // here.
    std::unique_ptr<Node> owned = std::move(*it);
    list.erase(it);
    node->_placement.parent = nullptr;
    node->MarkDestroyed();
    // Its components run no more, though they stay active until the node goes.
    std::vector<Node*> stack{node};
    // Runs after MarkDestroyed, because UpdateRunnable reads the destroyed flag of each
    // component's node.
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        for (auto& c : n->_components) UpdateRunnable(c.get());
        for (auto& child : n->_placement.children) stack.push_back(child.get());
    }
    // Without its parent the node has a different world placement.
    node->MarkWorldDirty();
    _doomed.push_back(std::move(owned));
}

void Scene::DestroyNow(Node* node) {
    // Leave the active hierarchy first (OnDisable, routines stop), then OnDestroy, then delete.
    if (node->_activeInHierarchy) node->UpdateActiveInHierarchy(false);
    std::vector<Node*> stack{node};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        // By index, since a hook may add components and so move the vector's storage.
        for (size_t i = 0; i < n->_components.size(); ++i) {
            Component* c = n->_components[i].get();
            // A component that never woke gets no OnDestroy, so the hook is paired with Awake.
            if (c->_awoken) Guarded("OnDestroy", c, [c] { c->OnDestroy(); });
        }
        for (auto& child : n->_placement.children) stack.push_back(child.get());
    }
}

void Scene::FlushDestroyed() {
    while (!_doomed.empty()) {
        std::vector<std::unique_ptr<Node>> batch;
        // Nodes destroyed by the hooks below land in the emptied _doomed and are handled in the
        // next round, without disturbing this batch.
        batch.swap(_doomed);
        // Every hook of the batch runs before the first deletion, so a hook can still reach the
        // other nodes of the batch.
        for (auto& node : batch) DestroyNow(node.get());
        batch.clear(); // deletes; OnDestroy hooks may have queued more
    }
}

void Scene::NotifyActivation(Node& node, bool active) {
    for (size_t i = 0; i < node._components.size(); ++i) {
        Component* c = node._components[i].get();
        if (active) {
            if (!c->_awoken) {
                // Set before the call, so that a nested activation caused by Awake does not wake
                // the component twice.
                c->_awoken = true;
                Guarded("Awake", c, [c] { c->Awake(); });
            }
            // Tested after Awake, which may have disabled the component or deactivated its node.
            // _enabledNotified pairs each OnEnable with one OnDisable.
            if (c->_enabled && !c->_enabledNotified && node._activeInHierarchy) {
                c->_enabledNotified = true;
                UpdateRunnable(c);
                Guarded("OnEnable", c, [c] { c->OnEnable(); });
                // Does nothing for a component that has started before: it is merely runnable
                // again.
                QueueStart(c);
            }
        } else if (c->_enabledNotified) {
            // Flag and runnable state change before OnDisable runs, and routines are already
            // stopped by then.
            c->_enabledNotified = false;
            UpdateRunnable(c);
            if (c->_routineCount > 0) StopRoutinesOf(c);
            Guarded("OnDisable", c, [c] { c->OnDisable(); });
        }
    }
}

// ---------------------------------------------------------------- components

void Scene::RegisterComponent(Component* c) {
    for (int p = 0; p < Component::PhaseCount; ++p) {
        // One bit per phase: a component with _phases 6 (binary 110) joins lists 1 and 2 and stays
        // out of list 0.
        if (c->_phases & (1u << p)) {
            // The index is the component's place in both parallel lists, which must grow and
            // shrink together.
            c->_phaseIndex[p] = static_cast<int>(_phaseLists[p].size());
            _phaseLists[p].push_back(c);
            _phaseRunnable[p].push_back(c->_started && c->_enabledNotified);
        }
    }
}

// Has to be called after a change to any of the values it reads, because RunPhase looks only at
// the stored flag.
void Scene::UpdateRunnable(Component* c) {
    const uint8_t runnable = c->_started && c->_enabledNotified && !(c->_node && c->_node->_destroyed);
    for (int p = 0; p < Component::PhaseCount; ++p)
        if (c->_phaseIndex[p] >= 0) _phaseRunnable[p][static_cast<size_t>(c->_phaseIndex[p])] = runnable;
}

void Scene::UnregisterComponent(Component* c) {
    for (int p = 0; p < Component::PhaseCount; ++p) {
        if (c->_phaseIndex[p] >= 0) {
            // Nulled rather than erased, so the indices of other components and a walk in progress
            // stay right. RunPhase squeezes the gaps out later.
            _phaseLists[p][c->_phaseIndex[p]] = nullptr;
            _phaseRunnable[p][c->_phaseIndex[p]] = 0;
            c->_phaseIndex[p] = -1;
            ++_phaseNulls[p];
        }
    }
    if (c->_startQueued) {
        auto it = std::find(_pendingStarts.begin(), _pendingStarts.end(), c);
        // Nulled for the same reason: RunPendingStarts may be walking this queue by index.
        if (it != _pendingStarts.end()) *it = nullptr;
        c->_startQueued = false;
    }
    if (c->_routineCount > 0) StopRoutinesOf(c);
}

void Scene::QueueStart(Component* c) {
    // A component starts once in its life and waits in the queue at most once.
    if (c->_started || c->_startQueued) return;
    c->_startQueued = true;
    _pendingStarts.push_back(c);
}

void Scene::RunPendingStarts() {
    // Starts may queue further starts; those run in this same pass, as they are appended.
    for (size_t i = 0; i < _pendingStarts.size(); ++i) {
        Component* c = _pendingStarts[i];
        if (!c) continue;
        c->_startQueued = false;
        _pendingStarts[i] = nullptr;
        // A component that is inactive now drops out of the queue unstarted; NotifyActivation
        // queues it again when it is next enabled.
        if (c->_started || !c->IsActiveAndEnabled() || c->_node->_destroyed) continue;
        // Set before the call, so a Start that throws is not tried again and the component still
        // runs in its phases.
        c->_started = true;
        UpdateRunnable(c);
        Guarded("Start", c, [c] { c->Start(); });
    }
    _pendingStarts.clear();
    // A burst (a pool warmed with thousands of pieces) leaves no room behind it.
    if (_pendingStarts.capacity() > PendingStartRoom * 16) {
        // clear() keeps the capacity; swapping with an empty vector gives the memory back.
        std::vector<Component*>().swap(_pendingStarts);
        _pendingStarts.reserve(PendingStartRoom);
    }
}

void Scene::RunPhase(int phase) {
    auto& list = _phaseLists[phase];
    // Compacts only outside any walk, whose indices would shift, and only once more than 64
    // entries and over a quarter of the list are null. Of 300 entries, 70 nulls stay (280 is not
    // above 300) and 80 are removed (320 is).
    if (_walkDepth == 0 && _phaseNulls[phase] > 64 && _phaseNulls[phase] * 4 > static_cast<int>(list.size())) {
        auto& runnable = _phaseRunnable[phase];
        size_t out = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            Component* c = list[i];
            if (!c) continue;
            // Index, flag and pointer move together and the order is kept; a stale index would
            // make UpdateRunnable write another component's flag.
            c->_phaseIndex[phase] = static_cast<int>(out);
            runnable[out] = runnable[i];
            list[out++] = c;
        }
        list.resize(out);
        runnable.resize(out);
        _phaseNulls[phase] = 0;
    }
    // A depth and not a flag, since a hook may cause a nested walk.
    ++_walkDepth;
    // Components added during the walk are appended past `count` and wait for the next pass.
    const size_t count = list.size();
    // A reference to the vector and not a pointer into it, because components added by a hook may
    // move its storage. Flags are read afresh, so a component disabled by an earlier hook is
    // skipped in this same pass.
    const auto& runnable = _phaseRunnable[phase];
    for (size_t i = 0; i < count; ++i) {
        // Eight flags at a time where none is set (nothing runs in between that could set one).
        if (i + 8 <= count) {
            uint64_t eight;
            std::memcpy(&eight, runnable.data() + i, sizeof eight);
            if (eight == 0) {
                // The loop adds the eighth: from i = 16 the next entry looked at is 24.
                i += 7;
                continue;
            }
        }
        // The flag is the whole test: started, enabled and notified so, in a node that is
        // active and not destroyed (UpdateRunnable).
        if (!runnable[i]) continue;
        Component* c = list[i];
        if (!c) continue;
        switch (phase) {
        case Component::PhaseFixed: Guarded("FixedUpdate", c, [c] { c->FixedUpdate(); }); break;
        case Component::PhaseUpdate: Guarded("Update", c, [c] { c->Update(); }); break;
        default: Guarded("LateUpdate", c, [c] { c->LateUpdate(); }); break;
        }
    }
    --_walkDepth;
}

// ---------------------------------------------------------------- frame

void Scene::SnapshotInterpolated() {
    // The placement before the step becomes the "previous" one that drawing blends from.
    const size_t count = _interpolatedNodes.size();
    for (size_t i = 0; i < count; ++i) _interpolatedNodes[i].node->ResetInterpolation();
}

void Scene::Frame(float unscaledDeltaSeconds) {
    if (g_current != this) MakeCurrent();
    // A negative delta becomes 0 and a long stall is cut to maximumDeltaTime; the unscaled time
    // and the Clock advance by this clamped value too.
    float dt = std::clamp(unscaledDeltaSeconds, 0.0f, _time.maximumDeltaTime);
    _time.unscaledDeltaTime = dt;
    _time.deltaTime = dt * _time.timeScale;
    _time.unscaledTime += dt;
    _time.time += _time.deltaTime;
    ++_time.frameCount;
    Clock::Current().Advance(dt);

    RunHooks(FrameHook::Input);
    // Before the fixed steps, so that components queued so far get Start ahead of their first
    // FixedUpdate.
    RunPendingStarts();

    const double step = _time.fixedDeltaTime;
    // Time not used up by whole steps carries over: with a step of 0.02 and an empty accumulator,
    // a delta of 0.05 gives two steps, leaves 0.01 and sets fixedAlpha to 0.5.
    _accumulator += _time.deltaTime;
    int steps = 0;
    while (step > 0 && _accumulator + kStepEpsilon >= step && steps < kMaxFixedStepsPerFrame) {
        SnapshotInterpolated();
        _time.inFixedStep = true;
        ++_time.fixedStepCount;
        RunPhase(Component::PhaseFixed);
        RunHooks(FrameHook::FixedStep);
        _time.inFixedStep = false;
        _accumulator -= step;
        ++steps;
    }
    if (steps == kMaxFixedStepsPerFrame) _accumulator = std::min(_accumulator, step); // drop a backlog
    // A step taken thanks to kStepEpsilon can leave a tiny negative rest.
    if (_accumulator < 0) _accumulator = 0;
    // With no valid step there is nothing to blend, so 1 shows the current placement.
    _time.fixedAlpha = step > 0 ? static_cast<float>(std::clamp(_accumulator / step, 0.0, 1.0)) : 1.0f;

    // Components made during the fixed steps start before this frame's Update.
    RunPendingStarts();
    RunPhase(Component::PhaseUpdate);
    RunRoutines();
    _tweens->Update(_time.deltaTime, _time.unscaledDeltaTime);
    RunPhase(Component::PhaseLate);
    RunHooks(FrameHook::Render);
    // Last, so nodes destroyed during the frame remain valid memory through the render hooks.
    FlushDestroyed();
}

int Scene::AddHook(FrameHook hook, std::function<void()> fn) {
    _hooks[static_cast<size_t>(hook)].push_back({_nextHookId, std::move(fn)});
    return _nextHookId++;
}

// Empties the function and leaves the entry, because RunHooks may be walking the list; that method
// erases empty entries afterwards.
void Scene::RemoveHook(int id) {
    for (auto& list : _hooks)
        for (auto& h : list)
            if (h.id == id) h.fn = nullptr;
}

void Scene::RunHooks(FrameHook hook) {
    std::vector<HookEntry>& list = _hooks[static_cast<size_t>(hook)];
    // Hooks added during the run wait for the next one.
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i)
        if (list[i].fn) {
            // The copy also keeps the callable alive when the hook removes itself.
            auto fn = list[i].fn; // a hook may add hooks, which can move the list
            fn();
        }
    // If hooks were added meanwhile, the empty entries stay until a later run.
    if (count == list.size())
        list.erase(std::remove_if(list.begin(), list.end(), [](const HookEntry& h) { return !h.fn; }), list.end());
}

// ---------------------------------------------------------------- routines

void Scene::AcceptWait(RoutineEntry& e) {
    // Turns the wait stored by the last co_await into a countdown that begins next frame:
    // WaitFrames(1) asked for in frame 10 is over in frame 11.
    const WaitRequest& w = e.routine.Wait();
    e.kind = w.kind;
    e.remaining = w.amount;
    e.startFrame = _time.frameCount;
}

// Returns 0 when nothing is left to run: an invalid routine, an inactive owner, an error, or a
// body that ended without waiting.
RoutineId Scene::StartRoutine(Component* owner, Routine routine) {
    if (!routine.Valid() || !owner) return 0;
    if (!owner->IsActiveAndEnabled()) {
        Log().warn("StartRoutine on '{}' ignored: the component is not active", owner->GetNode().Name());
        return 0;
    }
    try {
        // Runs in the caller's own call, before the routine has an entry or an id.
        routine.Resume();
    } catch (const std::exception& e) {
        Log().error("A routine on '{}' threw: {}", owner->GetNode().Name(), e.what());
        return 0;
    }
    if (routine.Done()) return 0;
    RoutineEntry entry;
    entry.id = _nextRoutineId++;
    entry.routine = std::move(routine);
    // The raw pointer is only compared when stopping; the handle tells RunRoutines whether the
    // owner still lives.
    entry.owner = owner;
    entry.ownerHandle = owner;
    AcceptWait(entry);
    ++owner->_routineCount;
    const RoutineId id = entry.id;
    (_inRoutinePass ? _newRoutines : _routines).push_back(std::move(entry));
    return id;
}

void Scene::StopRoutine(Component* owner, RoutineId id) {
    for (auto* list : {&_routines, &_newRoutines})
        for (auto& e : *list)
            if (!e.dead && e.id == id && e.owner == owner) {
                // Only marked, so a routine may stop itself or another during the pass; its
                // coroutine is destroyed when RunRoutines erases the entry.
                e.dead = true;
                --owner->_routineCount;
            }
}

void Scene::StopRoutinesOf(Component* owner) {
    for (auto* list : {&_routines, &_newRoutines})
        for (auto& e : *list)
            if (!e.dead && e.owner == owner) e.dead = true;
    owner->_routineCount = 0;
}

void Scene::RunRoutines() {
    // Sends routines started from now on to _newRoutines, so _routines does not grow and move
    // while a body from it is running.
    _inRoutinePass = true;
    for (size_t i = 0; i < _routines.size(); ++i) {
        RoutineEntry& e = _routines[i];
        if (e.dead) continue;
        Component* owner = e.ownerHandle.Get();
        if (!owner || !owner->IsActiveAndEnabled() || owner->GetNode().IsDestroyed()) {
            e.dead = true;
            // An owner that is gone has no count to keep; a living one must match its entries that
            // are not dead.
            if (owner) --owner->_routineCount;
            continue;
        }
        if (e.startFrame == _time.frameCount) continue; // started this frame: its wait begins now
        switch (e.kind) {
        case WaitKind::Seconds: e.remaining -= _time.deltaTime; break;
        case WaitKind::UnscaledSeconds: e.remaining -= _time.unscaledDeltaTime; break;
        case WaitKind::Frames: e.remaining -= 1.0; break;
        case WaitKind::None: e.remaining = 0; break;
        }
        // The small margin stops rounding from costing an extra frame.
        if (e.remaining > 1e-6) continue;
        try {
            e.routine.Resume();
        } catch (const std::exception& ex) {
            Log().error("A routine on '{}' threw: {}", owner->GetNode().Name(), ex.what());
            // An empty routine reports Done, so the code below retires it like one that ended
            // normally.
            e.routine = Routine();
        }
        RoutineEntry& again = _routines[i]; // the body may have started routines (they wait in _newRoutines)
        // Stopped by its own body: the count was already lowered when it was marked.
        if (again.dead) continue;
        if (again.routine.Done()) {
            again.dead = true;
            // Asks the handle again, as the body may have run code that ended the owner.
            if (Component* o = again.ownerHandle.Get()) --o->_routineCount;
        } else {
            AcceptWait(again);
        }
    }
    _routines.erase(std::remove_if(_routines.begin(), _routines.end(), [](const RoutineEntry& e) { return e.dead; }),
                    _routines.end());
    // Joined after the pass; those stopped in the meantime are left out and destroyed by the
    // clear.
    for (auto& e : _newRoutines)
        if (!e.dead) _routines.push_back(std::move(e));
    _newRoutines.clear();
    _inRoutinePass = false;
}

size_t Scene::RunningRoutineCount() const {
    size_t n = 0;
    // Counts both lists, so routines started during a pass are included.
    for (auto* list : {&_routines, &_newRoutines})
        for (auto& e : *list)
            if (!e.dead) ++n;
    return n;
}

// ---------------------------------------------------------------- templates, lookup, messages

void Scene::RegisterTemplate(const std::string& name, TemplateBuilder builder) { _templates[name] = std::move(builder); }

bool Scene::HasTemplate(const std::string& name) const { return _templates.count(name) > 0; }

// Builds a named template under the parent, or as a root when parent is null; the new node takes
// the template's name.
Node* Scene::Instantiate(const std::string& name, Node* parent) {
    auto it = _templates.find(name);
    if (it == _templates.end()) {
        Log().error("Instantiate: no template named '{}'", name);
        return nullptr;
    }
    auto owned = std::unique_ptr<Node>(new Node(*this, name));
    Node* root = owned.get();
    root->_placement.parent = parent;
    root->_buildSuspended = true; // nothing wakes until the whole tree exists
    (parent ? parent->_placement.children : _roots).push_back(std::move(owned));
    // The root is already linked to its parent here, so the builder can look upwards.
    it->second(*root);
    root->_buildSuspended = false;
    // Activity is worked out once for the finished tree, so an Awake can find the nodes and
    // components the builder made.
    root->UpdateActiveInHierarchy(parent ? parent->_activeInHierarchy : true);
    return root;
}

namespace {
Node* FindActiveByName(Node* n, const std::string& name) {
    // An inactive node hides its whole subtree from the search.
    if (!n->ActiveInHierarchy()) return nullptr;
    if (n->Name() == name) return n;
    for (size_t i = 0; i < n->ChildCount(); ++i)
        if (Node* hit = FindActiveByName(n->Child(i), name)) return hit;
    return nullptr;
}
} // namespace

Node* Scene::FindNode(const std::string& name) const {
    // Depth first, in root and child order; the first match wins when names repeat.
    for (const auto& root : _roots)
        if (Node* hit = FindActiveByName(root.get(), name)) return hit;
    return nullptr;
}

Node* Scene::FindPath(const std::string& path) const {
    const size_t slash = path.find('/');
    // For "ui/panel/ok" the root must be "ui" and "panel/ok" is searched below it. Without a slash
    // the whole path is the root's name.
    const std::string first = path.substr(0, slash);
    for (const auto& root : _roots) {
        // Unlike FindNode, this does not require the root to be active, and roots sharing a name
        // are tried in turn.
        if (root->Name() != first) continue;
        if (slash == std::string::npos) return root.get();
        if (Node* hit = root->Find(std::string_view(path).substr(slash + 1))) return hit;
    }
    return nullptr;
}

bool Scene::SendMessage(const std::string& nodeName, const std::string& method, const std::string& text) {
    Node* node = FindNode(nodeName);
    if (!node) {
        Log().warn("SendMessage: no active node named '{}' for '{}'", nodeName, method);
        return false;
    }
    if (!node->HandleMessage(method, text)) {
        Log().warn("SendMessage: '{}' has no handler for '{}'", nodeName, method);
        return false;
    }
    return true;
}

void Scene::RegisterMessage(Node& node, const std::string& method, std::function<void(const std::string&)> handler) {
    // Handlers for the same method add up and are called in the order they were registered.
    _messages[&node][method].push_back(std::move(handler));
}

bool Scene::HandleMessage(Node& node, const std::string& method, const std::string& text) {
    const auto table = _messages.find(&node);
    if (table == _messages.end()) return false;
    const auto it = table->second.find(method);
    if (it == table->second.end() || it->second.empty()) return false;
    const std::vector<MessageHandler> handlers = it->second; // a handler may register or remove others
    // Works on the copy, so a handler removed by an earlier one is still called in this round.
    for (const MessageHandler& h : handlers) h(text);
    return true;
}

void Scene::SendApplicationFocus(bool focus) {
    std::vector<Component*> all;
    // Gathered before any hook runs, so hooks can change the tree freely. Inactive nodes are left
    // out, disabled components on active ones are not; nodes given to Destroy meanwhile stay
    // allocated until the next flush.
    for (const auto& root : _roots) root->GetComponentsInChildren<Component>(all);
    for (Component* c : all) Guarded("OnApplicationFocus", c, [c, focus] { c->OnApplicationFocus(focus); });
}

void Scene::SendApplicationPause(bool pause) {
    std::vector<Component*> all;
    // The same gather-then-call order as for focus.
    for (const auto& root : _roots) root->GetComponentsInChildren<Component>(all);
    for (Component* c : all) Guarded("OnApplicationPause", c, [c, pause] { c->OnApplicationPause(pause); });
}

} // namespace engine
