/*
 * Replays a recording by standing in for the controller's steering source and end flow. Start
 * saves what it is about to replace, installs the recorded state and starts the match; from then
 * on NextStep supplies the input inside each step and AfterStep takes the decisions between steps.
 * Stop undoes all of it, while Abandon restores only the process-wide state, so when the scene is
 * going it has to run before the destructor, which calls Stop.
 */
#include "match/ReplayPlayer.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/prefs/PreferenceStore.h"
#include "framework/StorageSnake.h"
#include "match/IMatchRecorder.h"
#include "match/ReplayRecorder.h"
#include "match/SnakeGame.h"

namespace Arvella {

ReplayPlayer::ReplayPlayer(SnakeGame& game, Replay replay)
    : _game(game), _scene(game.GetNode().GetScene()), _replay(std::move(replay)) {}

ReplayPlayer::~ReplayPlayer() { Stop(); }

int64_t ReplayPlayer::Step() const { return _running ? _game.MatchSteps() : 0; }

void ReplayPlayer::Start(IMatchRecorder* observer) {
    Stop();
    // A match in progress ends while the controller's own recorder, end flow and store are still
    // in place.
    if (_game.IsPlaying()) _game.GameExit();
    _running = true;
    _over = false;
    _pauses.clear();
    _decisions.clear();
    // Each list keeps the step order, so one forward index per list is enough to consume it.
    for (const ReplayEvent& e : _replay.events)
        (e.kind == ReplayEvent::Kind::ClockPause || e.kind == ReplayEvent::Kind::ClockResume ? _pauses : _decisions)
            .push_back(e);
    _nextPause = _nextDecision = 0;
    _random = engine::Random::Current().SaveState();
    const glm::vec2 view = _game.ViewHalfSize();
    _viewW = view.x;
    _viewH = view.y;

    // The values the match reads from the store, and nothing of the player's.
    _store = engine::PreferenceStore::SetCurrent(nullptr);
    StorageSnake::SetCharacter(_replay.skin);
    engine::PreferenceStore::Current().SetString("OwnNick", _replay.nick); // StorageSnake::GetNick's key
    // A recorded level of 3 makes three AddBotLvl calls; the cap of 64 bounds the loop whatever
    // number the file holds.
    for (size_t i = 0; i < ReplayBots.size(); ++i)
        for (int k = 0; k < _replay.botLevels[i] && k < 64; ++k) StorageSnake::AddBotLvl(ReplayBots[i]);

    _recorder = _game.Recorder();
    _game.SetRecorder(observer);
    _flow = _game.EndFlow();
    _game.SetEndFlow(this);
    _game.SetReplaying(true);
    _game.SetSteeringSource(this);
    _hook = _scene.AddHook(engine::FrameHook::FixedStep, [this] { AfterStep(); });

    ReplayStart::Restore(_game, _replay);
    // Comes last, so that the match begins on the restored generator, timers and view with the
    // recorded steering already connected.
    _game.GameStart(_replay.mode, _replay.clockStartMillis);
}

void ReplayPlayer::Stop() {
    if (!_running) return;
    _running = false;
    _scene.RemoveHook(_hook);
    _hook = -1;
    // The replayed match ends before the controller's recorder and end flow return, so they are
    // not installed during its exit.
    if (_game.IsPlaying()) _game.GameExit();
    _game.SetSteeringSource(nullptr);
    _game.SetReplaying(false);
    _game.SetEndFlow(_flow);
    _game.SetRecorder(_recorder);
    _game.SetViewHalfSize({_viewW, _viewH});
    PutBackProcessState();
}

void ReplayPlayer::Abandon() {
    if (!_running) return;
    _running = false;
    _scene.RemoveHook(_hook); // the scene itself is still whole while its nodes go
    _hook = -1;
    PutBackProcessState();
}

// Must run once per Start, because _store is empty after the move; the _running check in both
// callers ensures that.
void ReplayPlayer::PutBackProcessState() {
    engine::PreferenceStore::SetCurrent(std::move(_store));
    engine::Random::Current().LoadState(_random);
}

SteeringInput ReplayPlayer::NextStep() {
    const int64_t step = _game.MatchSteps();
    // Clock pauses take effect in the step they were recorded before.
    for (; _nextPause < _pauses.size() && _pauses[_nextPause].step <= step; ++_nextPause)
        _game.isTimingPause = _pauses[_nextPause].kind == ReplayEvent::Kind::ClockPause;
    // Steps count from 1, so step 101 reads inputs[100]. Past the recording the snake gets default
    // input.
    if (step < 1 || step > _replay.Steps()) return {};
    return _replay.inputs[static_cast<size_t>(step - 1)];
}

void ReplayPlayer::AfterStep() {
    if (!_running || !_game.IsPlaying()) return;
    // Decisions recorded before the next step are taken now, between the two steps.
    const int64_t next = _game.MatchSteps() + 1;
    // A revive recorded for step 501 is taken here once step 500 is done, when next is 501.
    for (; _nextDecision < _decisions.size() && _decisions[_nextDecision].step <= next; ++_nextDecision) {
        switch (_decisions[_nextDecision].kind) {
        case ReplayEvent::Kind::Revive: _game.OnReviveOk(); break;
        case ReplayEvent::Kind::Decline: _game.GameOver(0.1f); break;
        default: break; // Leave: whoever plays the replay decides when to leave
        }
    }
}

} // namespace Arvella
