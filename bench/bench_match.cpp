// The match's fixed step: a full standard arena (30 snakes, about 1,331 food) after 60 s of
// play, heap allocations per warm step (goal: none), and the cost at 100, 300 and 1,000
// snakes on arenas enlarged at the standard density (goal: linear growth). The player's
// snake flies on the autopilot and is brought back whenever it is defeated, so the
// population stays full.
#include "arena/Food.h"
#include "arena/MapInfo.h"
#include "arena/MapRegion.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/prefs/PreferenceStore.h"
#include "match/BuilderAI.h"
#include "match/IMatchEndFlow.h"
#include "match/SnakeAI.h"
#include "match/SnakeGame.h"
#include "match/SnakeObj.h"
#include "scene/MatchScene.h"

#include "AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>


namespace {

constexpr float kStep = 0.02f;

// The player always comes back.
class ComeBack : public Arvella::IMatchEndFlow {
public:
    void ShowRevive(Arvella::SnakeGame& game) override { game.OnReviveOk(); }
    void ShowGameOver(Arvella::SnakeGame& game) override {
        if (!game.character) game.OnReviveOk();
    }
    void ShowExitConfirm(Arvella::SnakeGame&) override {}
};

struct Match {
    std::unique_ptr<engine::Clock> oldClock;
    std::unique_ptr<engine::PreferenceStore> oldStore;
    std::unique_ptr<engine::Scene> scene;
    ComeBack flow;
    Arvella::MatchWorld w;

    // area 0: the standard arena.
    Match(int area, int cap, int warmSteps = 3000, bool warmPools = false) {
        engine::Log().set_level(spdlog::level::critical);
        oldClock = engine::Clock::SetCurrent(std::make_unique<engine::SimulatedClock>());
        oldStore = engine::PreferenceStore::SetCurrent(nullptr);
        engine::Random::Current().Seed(1);
        // Every match restarts the simulated clock: the throttles of the last one must not
        // hold back this one's labels (which draw from the shared random numbers).
        Arvella::Food::lastFlyScore = 0;
        Arvella::Food::lastAudioCandy = 0;
        scene = std::make_unique<engine::Scene>();
        auto* pilot = scene->CreateNode("Autopilot")->AddComponent<Arvella::SnakeAI>();
        Arvella::MatchSceneOptions o;
        o.endFlow = &flow;
        o.startNow = false;
        o.arenaArea = area;
        o.maxSnake = cap;
        o.warmPools = warmPools;
        w = Arvella::BuildMatchScene(*scene, o);
        pilot->game = w.game;
        w.game->GameStart(Arvella::PlayMold::Endless);
        for (int i = 0; i < warmSteps; ++i) scene->Frame(kStep); // 60 s of play by default
    }
    ~Match() {
        scene.reset();
        Arvella::MapInfo::Init(34);
        engine::PreferenceStore::SetCurrent(std::move(oldStore));
        engine::Clock::SetCurrent(std::move(oldClock));
    }
};

void Run(benchmark::State& state, Match& m) {
    const long long allocs0 = bench::Allocations();
    for (auto _ : state) m.scene->Frame(kStep);
    const double steps = static_cast<double>(state.iterations());
    state.counters["allocs_per_step"] = static_cast<double>(bench::Allocations() - allocs0) / steps;
    state.counters["snakes"] = static_cast<double>(m.w.builder->snakes.size());
    state.counters["food"] = static_cast<double>(m.w.region->foodMap.Size());
    int segments = 0;
    for (const Arvella::SnakeObj* s : m.w.builder->snakes) segments += s->SegmentCount();
    state.counters["segments"] = segments;
    state.counters["per_segment"] =
        benchmark::Counter(steps * static_cast<double>(segments), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["us_per_snake"] =
        benchmark::Counter(steps * static_cast<double>(m.w.builder->snakes.size()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_StandardArenaStep(benchmark::State& state) {
    Match m(0, 0, 3000, true);
    Run(state, m);
}
// A fixed window (50 s of play) so that the figure belongs to a known stretch of the match;
// the counters describe the arena at the end of the window.
BENCHMARK(BM_StandardArenaStep)->Unit(benchmark::kMicrosecond)->Iterations(2500)->Repetitions(3);

// Ten minutes in, the snakes are longer (about 1,800 segments). Both standard runs start with
// pools warmed for a full arena, as the game does, so a step instantiates nothing.
void BM_StandardArenaStepTenMinutesIn(benchmark::State& state) {
    Match m(0, 0, 30000, true);
    Run(state, m);
}
BENCHMARK(BM_StandardArenaStepTenMinutesIn)->Unit(benchmark::kMicrosecond)->Iterations(2500)->Repetitions(3);

// Arena area A gives (2A + 1)^2 cells; the cap keeps 30 snakes per 121 cells. Each size is
// measured over the same 10 s of play after the same 60 s, with pools warmed for its arena
// as the standard runs are, so that no instantiation falls into the measured steps.
void BM_ScaledArenaStep(benchmark::State& state) {
    const int snakes = static_cast<int>(state.range(0));
    const int area = snakes <= 100 ? 10 : snakes <= 300 ? 17 : 31;
    Match m(area, snakes, 3000, true);
    state.SetLabel(std::to_string(2 * area + 1) + "x" + std::to_string(2 * area + 1) + " cells");
    Run(state, m);
}
BENCHMARK(BM_ScaledArenaStep)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond)->Iterations(500);

} // namespace

BENCHMARK_MAIN();
