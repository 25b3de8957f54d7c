#pragma once
// The scene: owns the root nodes, runs the frame loop and the lifecycle, keeps the
// templates, the routines and the deferred destroy list.
//
// One frame: input hooks -> fixed steps (accumulator of scaled frame time) -> Update ->
// routines -> tweens -> LateUpdate -> render hooks -> destroy flush.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Node.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Component;
class TweenManager;

// Input, FixedStep and Render hooks run in every frame at their places; PrepareDraw hooks run
// when a renderer is about to read the scene (see Scene::PrepareDraw), so only in drawn frames.
enum class FrameHook { Input, FixedStep, Render, PrepareDraw };
inline constexpr size_t FrameHookKinds = 4;

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The scene that new nodes, Time and SendMessage use. A new scene becomes current.
    static Scene* Current();
    void MakeCurrent();

    Node* CreateNode(std::string name, Node* parent = nullptr);
    // Detaches the node at once; deletes it (with OnDisable/OnDestroy) at the end of the frame.
    void Destroy(Node* node);

    // --- templates: named factories that fill a fresh root node
    using TemplateBuilder = std::function<void(Node& root)>;
    void RegisterTemplate(const std::string& name, TemplateBuilder builder);
    bool HasTemplate(const std::string& name) const;
    // Builds a fresh copy named `name` under `parent`. Awake/OnEnable run after the whole
    // tree is built. Returns nullptr (with a log line) for an unknown name.
    Node* Instantiate(const std::string& name, Node* parent = nullptr);

    // --- frame loop
    void Frame(float unscaledDeltaSeconds);
    TimeState& GetTime() { return _time; }
    TweenManager& Tweens() { return *_tweens; }

    int AddHook(FrameHook hook, std::function<void()> fn);
    void RemoveHook(int id);
    // Runs the PrepareDraw hooks: owners that keep what their nodes show elsewhere hand it to
    // the nodes. A renderer calls this before it reads the scene.
    void PrepareDraw() { RunHooks(FrameHook::PrepareDraw); }

    // --- lookup and messages
    size_t RootCount() const { return _roots.size(); }
    Node* Root(size_t i) const { return _roots[i].get(); }
    // First active node with this name, depth first over the roots in order.
    Node* FindNode(const std::string& name) const;
    // A path of names from a root, e.g. "Canvas/Home/BtnEndless" (inactive nodes included).
    Node* FindPath(const std::string& path) const;
    bool SendMessage(const std::string& nodeName, const std::string& method, const std::string& text);
    // The message handlers of the scene's nodes (Component::RegisterMessage adds them): every
    // handler of `method` on `node` is called; false when there is none.
    void RegisterMessage(Node& node, const std::string& method, std::function<void(const std::string&)> handler);
    bool HandleMessage(Node& node, const std::string& method, const std::string& text);
    void SendApplicationFocus(bool focus);
    void SendApplicationPause(bool pause);

    size_t LiveNodeCount() const { return _liveNodes; }
    size_t RunningRoutineCount() const;

private:
    friend class Node;
    friend class Component;

    struct RoutineEntry {
        RoutineId id = 0;
        Routine routine;
        Component* owner = nullptr;
        Handle<Component> ownerHandle;
        WaitKind kind = WaitKind::None;
        double remaining = 0.0;
        int64_t startFrame = 0;
        bool dead = false;
    };
    struct HookEntry {
        int id;
        std::function<void()> fn;
    };

    void RegisterComponent(Component* c);
    void UnregisterComponent(Component* c);
    void QueueStart(Component* c);
    void RunPendingStarts();
    void RunPhase(int phase);
    // Renews the component's runnable flags after its start or enable state changed.
    void UpdateRunnable(Component* c);
    // Every active interpolated node keeps its world placement as the previous step's.
    void SnapshotInterpolated();
    void RunRoutines();
    void RunHooks(FrameHook hook);
    void FlushDestroyed();
    void DestroyNow(Node* node);
    void NotifyActivation(Node& node, bool active);
    RoutineId StartRoutine(Component* owner, Routine routine);
    void StopRoutine(Component* owner, RoutineId id);
    void StopRoutinesOf(Component* owner);
    void AcceptWait(RoutineEntry& entry);
    std::vector<std::unique_ptr<Node>>& Roots() { return _roots; }

    using MessageHandler = std::function<void(const std::string&)>;
    using MessageTable = std::unordered_map<std::string, std::vector<MessageHandler>>;

    TimeState _time;
    double _accumulator = 0.0;
    // By node; few nodes have any. Before the roots: a node going away leaves its entry.
    std::unordered_map<const Node*, MessageTable> _messages;
    std::unique_ptr<TweenManager> _tweens;
    std::vector<std::unique_ptr<Node>> _roots;
    std::vector<std::unique_ptr<Node>> _doomed;
    std::vector<Component*> _phaseLists[3];
    // Per list entry: the component has started and is enabled in an active node, so the walk
    // passes over the others (most food lies in hidden cells) without reading them.
    std::vector<uint8_t> _phaseRunnable[3];
    int _phaseNulls[3] = {0, 0, 0};
    int _walkDepth = 0;
    static constexpr size_t PendingStartRoom = 4096;
    std::vector<Component*> _pendingStarts;
    // An interpolated, active node and its placement of the previous step: world position
    // and x axis of the world matrix (its angle is taken only when drawn).
    struct Snapshot {
        Node* node;
        glm::vec3 position{0.0f};
        glm::vec2 axis{1.0f, 0.0f};
    };
    std::vector<Snapshot> _interpolatedNodes;
    std::vector<RoutineEntry> _routines;
    std::vector<RoutineEntry> _newRoutines;
    bool _inRoutinePass = false;
    RoutineId _nextRoutineId = 1;
    std::map<std::string, TemplateBuilder> _templates;
    std::vector<HookEntry> _hooks[FrameHookKinds]; // by kind: a frame passes over the others
    int _nextHookId = 1;
    size_t _liveNodes = 0;
};

} // namespace engine
