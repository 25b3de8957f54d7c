// Watching a replay draws the live match step for step (software renderer, offscreen; in the
// platform suite, whose leak check leaves out what Mesa and fontconfig keep past exit).
#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/platform/OffscreenShot.h"
#include "engine/prefs/PreferenceStore.h"
#include "framework/StorageSnake.h"
#include "match/IMatchEndFlow.h"
#include "match/PatternPilot.h"
#include "match/ReplayPlayer.h"
#include "match/ReplayRecorder.h"
#include "match/SnakeGame.h"
#include "scene/ReplayWorld.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Arvella;

namespace {

struct TakeRevive : IMatchEndFlow {
    void ShowRevive(SnakeGame& game) override { game.OnReviveOk(); }
    void ShowGameOver(SnakeGame&) override {}
    void ShowExitConfirm(SnakeGame&) override {}
};

// A simulated clock, a store in memory and a seed for the test's length.
class HeadlessRun {
public:
    HeadlessRun() {
        _clock = engine::Clock::SetCurrent(std::make_unique<engine::SimulatedClock>());
        _store = engine::PreferenceStore::SetCurrent(nullptr);
        engine::Random::Current().Seed(21);
    }
    ~HeadlessRun() {
        engine::PreferenceStore::SetCurrent(std::move(_store));
        engine::Clock::SetCurrent(std::move(_clock));
    }

private:
    std::unique_ptr<engine::Clock> _clock;
    std::unique_ptr<engine::PreferenceStore> _store;
};

} // namespace

TEST(ReplayLook, WatchingDrawsTheLiveMatchStepForStep) {
    HeadlessRun run;
    constexpr int64_t At = 260;
    engine::OffscreenShot::Pixels live, watched;
    std::optional<Replay> played;
    {
        // Each world is drawn by a renderer of its own: the renderer keeps what it drew
        // (exact picture sizes are made a few a frame), so both start from the same.
        engine::OffscreenShot shot;
        ReplayWorld world(34);
        SnakeGame& game = world.Game();
        TakeRevive flow;
        game.SetEndFlow(&flow);
        PatternPilot pilot(game, 8);
        game.SetSteeringSource(&pilot);
        ReplayRecorder recorder(game, [&played](Replay&& r) { played = std::move(r); });
        // The first match's guide is the player's, not the match's: a replay does not show it.
        StorageSnake::SetGuideShown(true);
        game.GameStart(PlayMold::Timing);
        while (game.MatchSteps() < At) world.Scene().Frame(0.02f);
        // Drawn twice, in both worlds: the first drawing of a frame fills the renderer's caches.
        if (!shot.Capture(world.Scene(), live) || !shot.Capture(world.Scene(), live))
            GTEST_SKIP() << "no offscreen window";
        for (int i = 0; i < 40000 && !played; ++i) world.Scene().Frame(0.02f);
        if (!played) game.GameExit();
        game.SetSteeringSource(nullptr);
    }
    ASSERT_TRUE(played.has_value());
    ASSERT_GT(played->Steps(), At);
    {
        engine::OffscreenShot shot;
        ReplayWorld world(34);
        ReplayPlayer player(world.Game(), *played);
        player.Start();
        while (world.Game().MatchSteps() < At) world.Scene().Frame(0.02f);
        ASSERT_TRUE(shot.Capture(world.Scene(), watched) && shot.Capture(world.Scene(), watched));
        player.Stop();
    }
    ASSERT_EQ(live.argb.size(), watched.argb.size());
    size_t differing = 0;
    int x0 = live.width, y0 = live.height, x1 = -1, y1 = -1;
    for (size_t i = 0; i < live.argb.size(); ++i)
        if (live.argb[i] != watched.argb[i]) {
            ++differing;
            const int x = static_cast<int>(i % static_cast<size_t>(live.width)), y = static_cast<int>(i / static_cast<size_t>(live.width));
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    EXPECT_EQ(differing, 0u) << "of " << live.argb.size() << " pixels, within (" << x0 << ", " << y0 << ") - (" << x1
                             << ", " << y1 << ")";
}
