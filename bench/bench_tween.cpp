// Tween update cost: 1,000 running float tweens per frame, and heap allocations per frame
// (global operator new is replaced here by a counting one).
#include "engine/tween/TweenManager.h"

#include "AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>


namespace {

constexpr int kTweens = 1000;

// 1,000 endless float tweens, each on its own value, updated once per iteration (one frame).
void BM_UpdateRunningTweens(benchmark::State& state) {
    engine::TweenManager tweens;
    tweens.SetCapacity(1250, 625);
    std::vector<float> values(kTweens, 0.0f);
    for (int i = 0; i < kTweens; ++i) {
        float* v = &values[static_cast<size_t>(i)];
        tweens.To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 0.5f + 0.001f * static_cast<float>(i))
            .SetLoops(-1, engine::LoopType::Yoyo);
    }
    for (int warm = 0; warm < 10; ++warm) tweens.Update(1.0f / 60.0f, 1.0f / 60.0f);

    const long long before = bench::Allocations();
    for (auto _ : state) {
        tweens.Update(1.0f / 60.0f, 1.0f / 60.0f);
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    const long long allocations = bench::Allocations() - before;
    state.counters["ns_per_tween"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kTweens,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_UpdateRunningTweens);

// Per frame: 50 short tweens and 50 two-step sequences are created and finish while 1,000 run.
// Captures are small (one pointer), so std::function stores them without allocating.
void BM_CreateAndFinishWithinCapacity(benchmark::State& state) {
    engine::TweenManager tweens;
    tweens.SetCapacity(1250, 625);
    std::vector<float> values(kTweens, 0.0f);
    for (int i = 0; i < kTweens; ++i) {
        float* v = &values[static_cast<size_t>(i)];
        tweens.To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 1.0f).SetLoops(-1);
    }
    float extra = 0.0f;
    float* e = &extra;
    int callbacks = 0;
    int* counter = &callbacks;
    auto frame = [&] {
        for (int i = 0; i < 50; ++i) {
            tweens.To([e] { return *e; }, [e](float x) { *e = x; }, 1.0f, 0.01f);
            tweens.CreateSequence()
                .Append(tweens.To([e] { return *e; }, [e](float x) { *e = x; }, 2.0f, 0.01f))
                .AppendCallback([counter] { ++*counter; });
        }
        tweens.Update(1.0f / 60.0f, 1.0f / 60.0f);
    };
    for (int warm = 0; warm < 10; ++warm) frame();

    const long long before = bench::Allocations();
    for (auto _ : state) {
        frame();
        benchmark::ClobberMemory();
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations());
    state.counters["live_tweens"] = tweens.TweenCount();
}
BENCHMARK(BM_CreateAndFinishWithinCapacity);

} // namespace

BENCHMARK_MAIN();
