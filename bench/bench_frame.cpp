// Frame cost of a busy scene: 2,000 nodes with a fixed-step behaviour plus 1,000 running
// tweens, heap allocations per warm frame (must be 0), world-position reads of a deep child
// and a pool spawn/return cycle.
#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/tween/TweenManager.h"
#include "framework/MonoPools.h"


#include "AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>


namespace {

using namespace engine;

constexpr int kNodes = 2000;
constexpr int kTweens = 1000;
constexpr float kStep = 0.02f; // one fixed step per frame

struct Drifter : Component {
    float speed = 0.01f;
    void FixedUpdate() override {
        glm::vec3 p = GetNode().LocalPosition();
        p.x += speed;
        if (p.x > 10.0f) p.x = -10.0f;
        GetNode().SetLocalPosition(p);
    }
};

void BuildBusyScene(Scene& scene, bool drifting, int tweens) {
    Node* root = scene.CreateNode("Arena");
    for (int i = 0; i < kNodes; ++i) {
        Node* n = scene.CreateNode("Piece", root);
        n->SetLocalPosition({static_cast<float>(i % 40) * 0.5f - 10.0f, static_cast<float>(i / 40) * 0.5f, 0.0f});
        if (drifting) n->AddComponent<Drifter>()->speed = 0.001f * static_cast<float>(1 + i % 7);
    }
    TweenManager& tm = scene.Tweens();
    tm.SetCapacity(1250, 625);
    for (int i = 0; i < tweens; ++i) {
        Node* target = root->Child(static_cast<size_t>(i));
        tm.To<float>([target] { return target->LocalScale().x; }, [target](float s) { target->SetLocalScale(s); }, 2.0f,
                     1.0f)
            .SetLoops(-1, LoopType::Yoyo)
            .SetId(target->InstanceId());
    }
}

// Arguments: whether the 2,000 nodes drift (a FixedUpdate each), and the number of tweens.
// per_node is reported for the nodes alone, per_tween for the tweens alone; the full scene
// shows the total and the allocations of a warm frame.
void BM_SceneFrame(benchmark::State& state) {
    const bool drifting = state.range(0) != 0;
    const int tweens = static_cast<int>(state.range(1));
    Scene scene;
    BuildBusyScene(scene, drifting, tweens);
    for (int i = 0; i < 120; ++i) scene.Frame(kStep); // warm: starts done, lists at capacity
    const long long before = bench::Allocations();
    for (auto _ : state) scene.Frame(kStep);
    const long long allocations = bench::Allocations() - before;
    const double frames = static_cast<double>(state.iterations());
    const auto perItem = benchmark::Counter::kIsRate | benchmark::Counter::kInvert;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    if (drifting && tweens == 0) state.counters["per_node"] = benchmark::Counter(frames * kNodes, perItem);
    if (!drifting && tweens > 0) state.counters["per_tween"] = benchmark::Counter(frames * tweens, perItem);
}
BENCHMARK(BM_SceneFrame)
    ->ArgNames({"drifting", "tweens"})
    ->Args({1, 0})
    ->Args({0, kTweens})
    ->Args({1, kTweens})
    ->Unit(benchmark::kMicrosecond);

// Reading the world position of a deep child: cached, so the depth does not matter
// while nothing above it moved.
void BM_DeepChildWorldPosition(benchmark::State& state) {
    Scene scene;
    Node* n = scene.CreateNode("Root");
    n->SetLocalPosition({1.0f, 0.0f, 0.0f});
    for (int d = 0; d < state.range(0); ++d) {
        n = scene.CreateNode("Child", n);
        n->SetLocalPosition({0.01f, 0.02f, 0.0f});
    }
    benchmark::DoNotOptimize(n->Position());
    for (auto _ : state) benchmark::DoNotOptimize(n->Position());
}
BENCHMARK(BM_DeepChildWorldPosition)->Arg(1)->Arg(16)->Arg(256);

// Taking a warm pooled piece and handing it back: no allocation.
void BM_PoolSpawnDeSpawn(benchmark::State& state) {
    Scene scene;
    scene.RegisterTemplate("Food", [](Node&) {});
    Node* poolNode = scene.CreateNode("Pools");
    poolNode->SetActive(false);
    auto* pools = poolNode->AddComponent<Arvella::MonoPools>();
    pools->objList = {"Food"};
    pools->originCount = 64;
    poolNode->SetActive(true);
    Node* cell = scene.CreateNode("Cell");
    for (int i = 0; i < 4; ++i) scene.Frame(kStep);
    for (int i = 0; i < 64; ++i) pools->DeSpawn(pools->Spawn("Food", cell), 0.0f); // warm the ring and child lists
    const long long before = bench::Allocations();
    for (auto _ : state) {
        Node* piece = pools->Spawn("Food", cell);
        pools->DeSpawn(piece, 0.0f);
    }
    state.counters["allocs_per_cycle"] =
        static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PoolSpawnDeSpawn);

} // namespace

BENCHMARK_MAIN();
