/*
 * Pins down the order in which a Scene calls component hooks and when changes to the node tree
 * take effect. Recorder writes its hooks to a shared event list, which the fixture's tests read
 * and empty with Take() after each step. Further tests cover handles to destroyed objects,
 * order-free child lists, fixed time steps, templates and messages. Destroyed nodes leave the tree
 * at once but stay allocated until the end of a frame.
 */
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Points to the running fixture's list and is null at other times, in which case Recorder drops
// its events.
std::vector<std::string>* g_events = nullptr;

struct Recorder : Component {
    std::string tag;
    explicit Recorder(std::string t) : tag(std::move(t)) {}
    void Log(const char* what) {
        if (g_events) g_events->push_back(tag + ":" + what);
    }
    void Awake() override { Log("Awake"); }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void FixedUpdate() override { Log("FixedUpdate"); }
    void Update() override { Log("Update"); }
    void LateUpdate() override { Log("LateUpdate"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }
};

struct LifecycleTest : ::testing::Test {
    std::vector<std::string> events;
    Scene scene;
    LifecycleTest() { g_events = &events; }
    // The body runs before the members are destroyed, so hooks called while the scene is torn down
    // find a null pointer and are not recorded.
    ~LifecycleTest() override { g_events = nullptr; }
    // Returns the events since the last call and leaves the list empty, so each expectation covers
    // one step.
    std::vector<std::string> Take() { return std::exchange(events, {}); }
};

using Events = std::vector<std::string>;

TEST_F(LifecycleTest, HooksRunInOrderAcrossFrames) {
    Node* n = scene.CreateNode("a");
    n->AddComponent<Recorder>("a");
    EXPECT_EQ(Take(), (Events{"a:Awake", "a:OnEnable"}));

    // 0.02 s is exactly one fixed step, which is why FixedUpdate appears once. Start comes before
    // it, so a component is started before its first update of either kind.
    scene.Frame(0.02f);
    EXPECT_EQ(Take(), (Events{"a:Start", "a:FixedUpdate", "a:Update", "a:LateUpdate"}));

    scene.Destroy(n);
    EXPECT_TRUE(Take().empty()) << "destroying is deferred to the end of the frame";
    // The node is already marked for destruction, so this frame gives it no further updates before
    // the final two hooks.
    scene.Frame(0.02f);
    EXPECT_EQ(Take(), (Events{"a:OnDisable", "a:OnDestroy"}));
}

TEST_F(LifecycleTest, InactiveNodeWakesOnFirstActivation) {
    Node* parent = scene.CreateNode("p");
    parent->SetActive(false);
    Node* child = scene.CreateNode("c", parent);
    // Added below an inactive parent, the component does not wake yet, and neither does the frame
    // that follows start it.
    child->AddComponent<Recorder>("c");
    scene.Frame(0.02f);
    EXPECT_TRUE(Take().empty());

    parent->SetActive(true);
    EXPECT_EQ(Take(), (Events{"c:Awake", "c:OnEnable"}));
    // A frame of zero length runs no fixed step, so FixedUpdate is missing from the list.
    scene.Frame(0.0f);
    EXPECT_EQ(Take(), (Events{"c:Start", "c:Update", "c:LateUpdate"}));
}

TEST_F(LifecycleTest, ActivationCascadesAndRespectsOwnFlags) {
    Node* root = scene.CreateNode("root");
    Node* a = scene.CreateNode("a", root);
    Node* b = scene.CreateNode("b", root);
    a->AddComponent<Recorder>("a");
    b->AddComponent<Recorder>("b");
    b->SetActive(false);
    Take();

    // b was already inactive, so the change at the root produces no second OnDisable for it.
    root->SetActive(false);
    EXPECT_EQ(Take(), (Events{"a:OnDisable"}));
    EXPECT_FALSE(a->ActiveInHierarchy());
    // A node's own flag and its effective state are separate: a is still marked active but is
    // hidden by its root.
    EXPECT_TRUE(a->ActiveSelf());

    root->SetActive(true);
    EXPECT_EQ(Take(), (Events{"a:OnEnable"})) << "b keeps its own inactive flag";
    EXPECT_FALSE(b->ActiveInHierarchy());

    // Moving an active node under an inactive parent disables it.
    Node* hidden = scene.CreateNode("hidden");
    hidden->SetActive(false);
    a->SetParent(hidden);
    EXPECT_EQ(Take(), (Events{"a:OnDisable"}));
}

TEST_F(LifecycleTest, DisabledComponentSkipsUpdatesButNodeStaysActive) {
    Node* n = scene.CreateNode("n");
    auto* r = n->AddComponent<Recorder>("r");
    scene.Frame(0.0f);
    Take();
    r->SetEnabled(false);
    EXPECT_EQ(Take(), (Events{"r:OnDisable"}));
    scene.Frame(0.02f);
    EXPECT_TRUE(Take().empty());
    r->SetEnabled(true);
    scene.Frame(0.0f);
    // Start does not run again, since it belongs to the first activation and not to each enabling.
    EXPECT_EQ(Take(), (Events{"r:OnEnable", "r:Update", "r:LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyDetachesAtOnceAndHandlesEmptyAfterFlush) {
    Node* parent = scene.CreateNode("parent");
    Node* child = scene.CreateNode("child", parent);
    auto* rec = child->AddComponent<Recorder>("c");
    Handle<Node> nodeHandle(child);
    Handle<Recorder> compHandle(rec);

    scene.Destroy(child);
    // The child has left its parent although the object is still alive, so code that walks the
    // tree no longer meets it.
    EXPECT_EQ(parent->ChildCount(), 0u);
    EXPECT_EQ(child->Parent(), nullptr);
    EXPECT_TRUE(nodeHandle) << "still alive until the end of the frame";
    scene.Frame(0.0f);
    EXPECT_FALSE(nodeHandle);
    EXPECT_FALSE(compHandle);
    // Just the parent remains. The handles became empty by themselves, without being reset.
    EXPECT_EQ(scene.LiveNodeCount(), 1u);
}

// A destroyed object's slot goes to the next object made: handles to the old one stay empty
// and handles to the new one resolve, in every chunk of the slot table.
TEST_F(LifecycleTest, HandlesToAReusedSlotNeverReachTheNewObject) {
    Node* first = scene.CreateNode("first");
    const Handle<Node> old(first);
    // Copied now because first may not be read after the frame that frees it.
    const uint32_t slot = first->Slot();
    const uint32_t generation = first->Generation();
    scene.Destroy(first);
    scene.Frame(0.0f);
    Node* second = scene.CreateNode("second");
    ASSERT_EQ(second->Slot(), slot) << "the freed slot is taken again";
    // Slot and generation together identify an object. The higher generation is what tells the new
    // node from the old one in the same slot.
    EXPECT_GT(second->Generation(), generation);
    EXPECT_FALSE(old);
    EXPECT_EQ(Handle<Node>(second).Get(), second);

    std::vector<Node*> nodes;
    std::vector<Handle<Node>> handles;
    // Enough nodes to reach past a single chunk of the slot table.
    for (int i = 0; i < 9000; ++i) {
        nodes.push_back(scene.CreateNode("n"));
        handles.emplace_back(nodes.back());
    }
    // Destroying the even indices leaves freed and live slots side by side, so a handle that
    // looked up a neighbour's slot would show up below.
    for (size_t i = 0; i < nodes.size(); i += 2) scene.Destroy(nodes[i]);
    scene.Frame(0.0f);
    for (size_t i = 0; i < nodes.size(); ++i) EXPECT_EQ(handles[i].Get(), i % 2 ? nodes[i] : nullptr) << i;
}

// Changes the scene from inside its own first Update. The counter keeps later frames from
// destroying the victim twice or adding another component.
struct Spawner : Component {
    Scene* scene = nullptr;
    Node* victim = nullptr;
    Node* target = nullptr;
    int updates = 0;
    void Update() override {
        if (++updates == 1) {
            scene->Destroy(victim);
            target->AddComponent<Recorder>("late");
        }
    }
};

TEST_F(LifecycleTest, RemovalAndAdditionDuringTheWalk) {
    Node* s = scene.CreateNode("s");
    auto* spawner = s->AddComponent<Spawner>();
    Node* victim = scene.CreateNode("victim");
    victim->AddComponent<Recorder>("victim");
    Node* target = scene.CreateNode("target");
    // The pointers must be set before the first frame, because Update uses them without a check.
    spawner->scene = &scene;
    spawner->victim = victim;
    spawner->target = target;
    // Drops the victim's Awake and OnEnable, which came when its component was added.
    Take();

    scene.Frame(0.0f);
    // The victim was created after the spawner, so it comes later in the walk: it must be skipped.
    // The new component wakes at once but updates only from the next frame.
    EXPECT_EQ(Take(), (Events{"victim:Start", "late:Awake", "late:OnEnable", "victim:OnDisable", "victim:OnDestroy"}));
    scene.Frame(0.0f);
    // The component added during the last frame now gets its Start, followed by its first updates.
    EXPECT_EQ(Take(), (Events{"late:Start", "late:Update", "late:LateUpdate"}));
}

// Counts fixed steps and keeps the delta time seen inside the last one.
struct Counter : Component {
    int fixed = 0;
    float seenDelta = 0;
    void FixedUpdate() override {
        ++fixed;
        seenDelta = Time::DeltaTime();
    }
};

// A node whose children's order means nothing (a pool) lets them go in any order, also after
// its list was changed behind the slots SetParent keeps (a destroyed child, a reordering).
TEST(Hierarchy, AnOrderFreeParentKeepsExactlyTheChildrenThatStay) {
    Scene scene;
    Node* pool = scene.CreateNode("pool");
    pool->SetChildOrderFree(true);
    Node* away = scene.CreateNode("away");
    std::vector<Node*> pieces;
    for (int i = 0; i < 8; ++i) {
        pieces.push_back(scene.CreateNode("piece" + std::to_string(i)));
        pieces.back()->SetParent(pool, false);
    }
    // Sorts both lists by address before comparing, since an order-free parent promises which
    // children it has but not their order. The wanted list is taken by value so that it can be
    // sorted.
    auto expectChildren = [&](std::vector<Node*> want) {
        std::vector<Node*> have;
        for (size_t i = 0; i < pool->ChildCount(); ++i) have.push_back(pool->Child(i));
        std::sort(have.begin(), have.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(have, want);
    };
    pieces[2]->SetParent(away, false);
    pieces[0]->SetParent(away, false);
    pieces[7]->SetParent(nullptr, false);
    expectChildren({pieces[1], pieces[3], pieces[4], pieces[5], pieces[6]});
    scene.Destroy(pieces[4]); // leaves the list behind the slots' back
    // Reorders the list as well, so the removals that follow cannot rely on a remembered position
    // without checking it.
    pieces[6]->SetSiblingIndex(0);
    pieces[6]->SetParent(away, false);
    pieces[3]->SetParent(away, false);
    expectChildren({pieces[1], pieces[5]});
    // Brings back a piece that left earlier, so its remembered position comes from a former stay.
    pieces[0]->SetParent(pool, false);
    pieces[1]->SetParent(away, false);
    expectChildren({pieces[0], pieces[5]});
    // Pieces 2, 6, 3 and 1 are here: piece 0 has gone back to the pool and piece 7 went to no
    // parent.
    EXPECT_EQ(away->ChildCount(), 4u);
    EXPECT_EQ(pieces[0]->Parent(), pool);
}

TEST(FrameLoop, FixedStepsAccumulateUnevenFrameTimes) {
    Scene scene;
    auto* c = scene.CreateNode("c")->AddComponent<Counter>();
    const float frames[] = {0.013f, 0.027f, 0.05f, 0.001f, 0.009f, 0.1f};
    float total = 0;
    for (float dt : frames) {
        scene.Frame(dt);
        total += dt;
    }
    // The frames add up to 0.2 s, which is ten steps of 0.02 s. The small addend keeps a quotient
    // of 9.9999 from being cut to 9.
    EXPECT_EQ(c->fixed, static_cast<int>(total / 0.02f + 1e-4));
    EXPECT_FLOAT_EQ(c->seenDelta, 0.02f) << "DeltaTime reads the step length inside FixedUpdate";
    // The alpha is the time left over after the last fixed step, as a fraction of a step, here
    // close to zero.
    EXPECT_NEAR(scene.GetTime().fixedAlpha, (total - 0.2f) / 0.02f, 1e-3);
}

TEST(FrameLoop, TimeScaleZeroStopsFixedStepsButNotUnscaledTime) {
    Scene scene;
    auto* c = scene.CreateNode("c")->AddComponent<Counter>();
    Time::SetTimeScale(0.0f);
    for (int i = 0; i < 10; ++i) scene.Frame(0.05f);
    EXPECT_EQ(c->fixed, 0);
    // Ten frames of 0.05 s still count in unscaled time, while the scaled clock has not moved at
    // all.
    EXPECT_NEAR(Time::UnscaledNow(), 0.5, 1e-5);
    EXPECT_EQ(Time::Now(), 0.0);
}

TEST(FrameLoop, LongFrameIsClamped) {
    Scene scene;
    auto* c = scene.CreateNode("c")->AddComponent<Counter>();
    scene.Frame(5.0f);
    // 5 s are cut to 0.25 s, and 0.25 / 0.02 = 12.5 leaves 12 whole steps. This bounds the work
    // done after a long stall.
    EXPECT_EQ(c->fixed, 12) << "0.25 s at most per frame";
}

struct BuildProbe : Component {
    // 99 cannot be mistaken for a real count here, so an Awake that never ran is told apart from
    // one that saw no children.
    size_t childrenAtAwake = 99;
    void Awake() override { childrenAtAwake = GetNode().ChildCount(); }
};

TEST(Templates, InstantiateWakesAfterTheWholeTreeIsBuilt) {
    Scene scene;
    scene.RegisterTemplate("Thing", [&scene](Node& root) {
        // The probe is added before the children on purpose. Waking it at once would make it see 0
        // children instead of 2.
        root.AddComponent<BuildProbe>();
        scene.CreateNode("Left", &root);
        scene.CreateNode("Right", &root);
    });
    Node* parent = scene.CreateNode("parent");
    Node* a = scene.Instantiate("Thing", parent);
    Node* b = scene.Instantiate("Thing", parent);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->Name(), "Thing");
    EXPECT_EQ(a->GetComponent<BuildProbe>()->childrenAtAwake, 2u);
    // Both instances are called Thing, and the path resolves to the first one made.
    EXPECT_EQ(scene.FindPath("parent/Thing/Right"), a->FindChild("Right"));

    LogCapture log;
    EXPECT_EQ(scene.Instantiate("Missing"), nullptr);
    EXPECT_TRUE(log.Contains("Missing"));
}

struct Listener : Component {
    std::string got;
    void Awake() override {
        // The handler captures this and is registered in Awake, so the node can receive the
        // message once its component has woken.
        RegisterMessage("OnPing", [this](const std::string& text) { got = text; });
    }
};

TEST(Messages, SendMessageReachesTheNamedNode) {
    Scene scene;
    // The receiver sits below another node, yet SendMessage finds it by its plain name rather than
    // by a path.
    Node* bridge = scene.CreateNode("Bridge", scene.CreateNode("Root"));
    auto* l = bridge->AddComponent<Listener>();
    EXPECT_TRUE(scene.SendMessage("Bridge", "OnPing", "hello"));
    EXPECT_EQ(l->got, "hello");

    LogCapture log;
    EXPECT_FALSE(scene.SendMessage("Bridge", "OnUnknown", "x"));
    EXPECT_FALSE(scene.SendMessage("Nobody", "OnPing", "x"));
    // An unknown message and an unknown node each return false and log one line.
    EXPECT_EQ(log.Lines().size(), 2u);
}

} // namespace
