/*
 * Plays a recorded match again in a private world and compares the outcome with the recording. A
 * ReplayPlayer drives the game from the replay while a ReplayRecorder captures the same match
 * anew; the new recording is then held against the old one, trace first and result second. The
 * current clock and preference store are replaced for the run, so they must be put back on the way
 * out, after the world is gone.
 */
#include "scene/ReplayVerifier.h"

#include "engine/core/Clock.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/prefs/PreferenceStore.h"
#include "match/ReplayPlayer.h"
#include "match/ReplayRecorder.h"
#include "match/SnakeGame.h"
#include "scene/ReplayWorld.h"

#include <fmt/format.h>
#include <optional>

namespace Arvella {

namespace {


std::string ResultText(const ReplayResult& r) {
    return fmt::format("score {}, rank {}, {} defeats, {} steps", r.score, r.rank, r.defeats, r.steps);
}

} // namespace

ReplayVerdict ReplayVerifier::Verify(const Replay& replay) {
    ReplayVerdict v;
    // Checked before the clock and store are swapped, so this early return has nothing to restore.
    if (replay.simulationVersion != SimulationVersion) {
        v.outcome = ReplayVerdict::Outcome::Incompatible;
        v.detail = fmt::format("the replay was recorded by simulation version {}; this build simulates version {}, "
                               "so it cannot be re-simulated",
                               replay.simulationVersion, SimulationVersion);
        return v;
    }
    auto previousClock = engine::Clock::SetCurrent(std::make_unique<engine::SimulatedClock>(replay.clockStartMillis));
    auto previousStore = engine::PreferenceStore::SetCurrent(nullptr);
    // Empty until the recorder hands over a finished match, which makes it both the stop signal of
    // the loop and the test after it.
    std::optional<Replay> again;
    {
        // The inner block destroys the player, the recorder and then the world while the simulated
        // clock and the scratch store are still current.
        ReplayWorld world(replay.osVersion);
        engine::Scene& scene = world.Scene();
        SnakeGame& game = world.Game();
        const float step = engine::Time::FixedDeltaTime();
        ReplayRecorder recorder(game, [&again](Replay&& r) { again = std::move(r); });
        ReplayPlayer player(game, replay);
        player.Start(&recorder);
        while (!again && game.MatchSteps() < replay.Steps()) scene.Frame(step);
        v.steps = game.MatchSteps();
        // A match that ended because the player left may still be running when its steps are used
        // up, so the exit is made here, while the recorder is listening.
        const bool left = !replay.events.empty() && replay.events.back().kind == ReplayEvent::Kind::Leave;
        if (!again && left) game.GameExit();
        player.Stop();
    }
    engine::PreferenceStore::SetCurrent(std::move(previousStore));
    engine::Clock::SetCurrent(std::move(previousClock));

    if (!again) {
        v.outcome = ReplayVerdict::Outcome::Differs;
        v.divergenceStep = replay.Steps();
        v.detail = fmt::format("the recorded match was over after step {}; the re-simulated one was not", replay.Steps());
        return v;
    }
    v.replayed = again->result;
    const size_t common = std::min(again->trace.size(), replay.trace.size());
    for (size_t i = 0; i < common; ++i)
        if (again->trace[i] != replay.trace[i]) {
            v.outcome = ReplayVerdict::Outcome::Differs;
            // Index 0 is step 1: a first mismatch at index 41 is reported as step 42.
            v.divergenceStep = static_cast<int64_t>(i) + 1;
            v.detail = fmt::format("the player's snake diverges at step {} of {} (recorded {}; re-simulated {})",
                                   v.divergenceStep, replay.Steps(), ResultText(replay.result), ResultText(v.replayed));
            return v;
        }
    // Reached only when the traces agree over their common length.
    if (!(again->result == replay.result)) {
        v.outcome = ReplayVerdict::Outcome::Differs;
        v.divergenceStep = static_cast<int64_t>(common);
        v.detail = fmt::format("the result differs after step {}: recorded {}; re-simulated {}", common,
                               ResultText(replay.result), ResultText(v.replayed));
        return v;
    }
    v.detail = fmt::format("the re-simulated match is the recorded one: {}", ResultText(v.replayed));
    return v;
}

} // namespace Arvella
