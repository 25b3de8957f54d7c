#pragma once
// Plays a recorded match again on a match controller: puts back what the match started from,
// starts it in its mode at its clock, gives the controller the recorded input step by step,
// and takes the recorded decisions between the same steps (revive, decline, clock pauses).
//
// While it runs, the controller reads a scratch preference store that holds the recorded
// skin, name and power-up levels, the match's end records nothing in the profile, and the
// match-end screens are replaced by this player (no revive offer, no result, no coins), so
// watching never touches the player's stored values. Stop puts everything back.
#include "match/IMatchEndFlow.h"
#include "match/Replay.h"

#include <functional>
#include <memory>

namespace engine {
class PreferenceStore;
class Scene;
} // namespace engine

namespace Arvella {

class IMatchRecorder;
class SnakeGame;

class ReplayPlayer final : public ISteeringSource, public IMatchEndFlow {
public:
    ReplayPlayer(SnakeGame& game, Replay replay);
    ~ReplayPlayer() override;
    ReplayPlayer(const ReplayPlayer&) = delete;
    ReplayPlayer& operator=(const ReplayPlayer&) = delete;

    // Starts the recorded match. `observer` (may be null) records the replayed match in place
    // of the controller's recorder (which is set aside: a replay is not a new match).
    void Start(IMatchRecorder* observer = nullptr);
    // Tears the replayed match down (GameExit) and puts back everything Start replaced.
    void Stop();
    // The scene is going with the match in it: puts back only what outlives the scene (the
    // player's preference store, the random state) and touches neither the controller nor
    // the world, parts of which may be gone already.
    void Abandon();
    bool Running() const { return _running; }

    const Replay& Recording() const { return _replay; }
    // Steps of the replayed match so far.
    int64_t Step() const;
    // Every recorded step has been played (the match itself goes on behind, as it did).
    bool AtEnd() const { return Step() >= _replay.Steps(); }
    // The match's result was shown (the game-over dialog's moment).
    bool Over() const { return _over; }

    // The back button or key during the replay.
    std::function<void()> onLeave;

    SteeringInput NextStep() override;

    void ShowRevive(SnakeGame&) override {}
    void ShowGameOver(SnakeGame&) override { _over = true; }
    void ShowExitConfirm(SnakeGame&) override {
        if (onLeave) onLeave();
    }

private:
    void AfterStep();
    void PutBackProcessState();

    SnakeGame& _game;
    engine::Scene& _scene;
    Replay _replay;
    bool _running = false;
    bool _over = false;
    std::vector<ReplayEvent> _pauses, _decisions; // the events, split by who takes them
    size_t _nextPause = 0, _nextDecision = 0;
    int _hook = -1;
    // What Start replaced.
    std::unique_ptr<engine::PreferenceStore> _store;
    IMatchRecorder* _recorder = nullptr;
    IMatchEndFlow* _flow = nullptr;
    float _viewW = 0, _viewH = 0;
    std::string _random;
};

} // namespace Arvella
