#pragma once
// Records the matches of one match controller: at the start what the match starts from
// (ReplayStart), then every step's input, the decisions taken between steps, the player's
// trace after every step, and the result when the game is over (or the player left).
#include "match/IMatchRecorder.h"
#include "match/Replay.h"

#include <functional>

namespace engine {
class Scene;
}

namespace Arvella {

// What a match starts from, beyond its mode and seed: taken from the live world when a match
// starts, put back before a replay starts.
class ReplayStart {
public:
    static void Capture(const SnakeGame& game, Replay& into);
    // The generator, the arena's timers, the view and the shown cells; the stored values
    // (skin, name, power-up levels) are the player's business (ReplayPlayer).
    static void Restore(SnakeGame& game, const Replay& from);
    // The trace byte of the player's snake as it stands.
    static uint8_t TraceOf(const SnakeGame& game);
};

class ReplayRecorder final : public IMatchRecorder {
public:
    // Records the matches of `game` until destroyed; `onFinished` gets each finished match.
    ReplayRecorder(SnakeGame& game, std::function<void(Replay&&)> onFinished);
    ~ReplayRecorder() override;
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    bool Recording() const { return _recording; }
    // The match being recorded so far.
    const Replay& Current() const { return _replay; }

    void OnMatchStarting(SnakeGame& game, PlayMold mold) override;
    void OnStep(SnakeGame& game, const SteeringInput& input) override;
    void OnGameOver(SnakeGame& game) override;
    void OnMatchExit(SnakeGame& game) override;

private:
    void AfterStep();
    void Finish();

    SnakeGame& _game;
    engine::Scene& _scene;
    std::function<void(Replay&&)> _onFinished;
    int _hook = -1;
    Replay _replay;
    bool _recording = false;
    bool _finishAfterStep = false; // the game was over inside a step: finish when it is done
    bool _hadSnake = false;
    bool _lastPause = false;
    int _defeats = 0;
};

} // namespace Arvella
