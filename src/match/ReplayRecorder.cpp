/*
 * Builds a Replay from a live match and holds the capture and restore of the starting state that
 * playback relies on too. The controller reports the match start, each step's input and the end,
 * while a fixed-step hook adds the trace byte once a step is done. Comparing the number of inputs
 * with the number of traces tells whether a step is still open, which decides when the match may
 * be finished. Finish fills in the result and hands the replay to the callback.
 */
#include "match/ReplayRecorder.h"

#include "arena/Food.h"
#include "arena/MapInfo.h"
#include "arena/MapRegion.h"
#include "arena/RegionItem.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "framework/StorageSnake.h"
#include "match/BuilderAI.h"
#include "match/SnakeCamera.h"
#include "match/SnakeData.h"
#include "match/SnakeGame.h"
#include "match/SnakeHead.h"
#include "match/SnakeObj.h"

namespace Arvella {

namespace {

// The arena's timers that a match reads against its clock, by name.
struct TimerRef {
    // Stored in the replay and matched on restore, so renaming an entry makes existing recordings
    // lose that timer with a warning.
    const char* name;
    // Looked up at each use and null while the owning object does not exist.
    int64_t* (*where)();
};
const TimerRef Timers[] = {
    {"BuilderAI.lastTopUpdate", [] { return BuilderAI::Ins() ? &BuilderAI::Ins()->lastTopUpdate : nullptr; }},
    {"BuilderAI.lastBuildCheck", [] { return BuilderAI::Ins() ? &BuilderAI::Ins()->lastBuildCheck : nullptr; }},
    {"MapRegion.lastActiveCheck", [] { return MapRegion::Ins() ? &MapRegion::Ins()->lastActiveCheck : nullptr; }},
    {"MapRegion.lastBuildCheck", [] { return MapRegion::Ins() ? &MapRegion::Ins()->lastBuildCheck : nullptr; }},
    {"MapRegion.lastSlotCompaction", [] { return MapRegion::Ins() ? &MapRegion::Ins()->lastSlotCompaction : nullptr; }},
    {"Food.lastFlyScore", [] { return &Food::lastFlyScore; }},
};

} // namespace

void ReplayStart::Capture(const SnakeGame& game, Replay& r) {
    r.simulationVersion = SimulationVersion;
    r.clockStartMillis = game.ClockStartMillis();
    r.randomState = engine::Random::Current().SaveState();
    r.viewHalfWidth = game.ViewHalfSize().x;
    r.viewHalfHeight = game.ViewHalfSize().y;
    r.skin = StorageSnake::GetCharacter();
    r.nick = StorageSnake::GetNick();
    for (size_t i = 0; i < ReplayBots.size(); ++i) r.botLevels[i] = StorageSnake::GetBotLvl(ReplayBots[i], 0);
    r.timers.clear();
    // A timer whose owner is absent is left out, so the list can be shorter than the table.
    for (const TimerRef& t : Timers)
        if (int64_t* v = t.where()) r.timers.emplace_back(t.name, *v);
    r.cameraX = r.cameraY = 0.0f;
    if (game.Camera) {
        const glm::vec3 p = game.Camera->GetNode().Position();
        r.cameraX = p.x;
        r.cameraY = p.y;
    }
    // The cells form one flat string in the order Restore walks them: with columns of 4 cells,
    // column 2, row 1 (both from 0) is character 9.
    r.shownCells.clear();
    if (MapRegion* region = MapRegion::Ins())
        for (const auto& column : region->items)
            for (const RegionItem* item : column) r.shownCells.push_back(item->GetNode().ActiveSelf() ? '1' : '0');
}

void ReplayStart::Restore(SnakeGame& game, const Replay& r) {
    // A failure here is only logged; the replay still runs, but on whatever random state is
    // current.
    if (!engine::Random::Current().LoadState(r.randomState))
        engine::Log().error("ReplayStart: the recorded random state does not read; the replay will differ");
    game.SetViewHalfSize({r.viewHalfWidth, r.viewHalfHeight});
    for (const auto& [name, value] : r.timers) {
        bool known = false;
        for (const TimerRef& t : Timers)
            if (name == t.name) {
                known = true;
                // A known timer whose owner does not exist now is skipped without a warning.
                if (int64_t* v = t.where()) *v = value;
            }
        if (!known) engine::Log().warn("ReplayStart: unknown timer '{}' ignored", name);
    }
    if (game.Camera) {
        engine::Node& cam = game.Camera->GetNode();
        // Only x and y are recorded, so the camera keeps its present depth.
        cam.SetPosition({r.cameraX, r.cameraY, cam.Position().z});
    }
    if (MapRegion* region = MapRegion::Ins()) {
        size_t i = 0;
        for (const auto& column : region->items)
            for (RegionItem* item : column) {
                // The index advances even past the recorded text, so a mismatch can be reported
                // below: 12 characters for 15 cells set the first 12, leave 3 as they are and log
                // a warning.
                if (i < r.shownCells.size()) item->GetNode().SetActive(r.shownCells[i] == '1');
                ++i;
            }
        if (i != r.shownCells.size())
            engine::Log().warn("ReplayStart: {} shown cells recorded for {} cells", r.shownCells.size(), i);
    }
}

uint8_t ReplayStart::TraceOf(const SnakeGame& game) {
    const SnakeObj* s = game.character;
    if (!s || !s->head()) return ReplayTrace::Of(false, 0, 0, 0, 0, 0);
    const glm::vec3 h = s->head()->GetPosition();
    return ReplayTrace::Of(true, h.x, h.y, s->TargetAngle(), s->SegmentCount(), s->score);
}

ReplayRecorder::ReplayRecorder(SnakeGame& game, std::function<void(Replay&&)> onFinished)
    : _game(game), _scene(game.GetNode().GetScene()), _onFinished(std::move(onFinished)) {
    _hook = _scene.AddHook(engine::FrameHook::FixedStep, [this] { AfterStep(); });
    _game.SetRecorder(this);
}

// The hook captures this and has to go with it. The recorder slot is cleared only if it still
// holds this object, so one installed later stays.
ReplayRecorder::~ReplayRecorder() {
    _scene.RemoveHook(_hook);
    if (_game.Recorder() == this) _game.SetRecorder(nullptr);
}

void ReplayRecorder::OnMatchStarting(SnakeGame& game, PlayMold mold) {
    _replay = Replay{};
    _replay.mode = mold;
    _replay.osVersion = MapInfo::OsVersion;
    ReplayStart::Capture(game, _replay);
    _replay.inputs.reserve(21100);
    _replay.trace.reserve(21100);
    _recording = true;
    _finishAfterStep = false;
    _hadSnake = true; // the match start builds the player's snake
    // Starting from false means that a match whose clock is already paused gets a ClockPause event
    // at step 1.
    _lastPause = false;
    _defeats = 0;
}

void ReplayRecorder::OnStep(SnakeGame& game, const SteeringInput& input) {
    if (!_recording) return;
    // The input is not stored yet, so with 500 inputs this is step 501, and the events below
    // belong before that step.
    const int64_t step = _replay.Steps() + 1;
    // A revive is inferred from the snake being back after a step that ended without one.
    if (!_hadSnake && game.character) {
        _replay.events.push_back({step, ReplayEvent::Kind::Revive});
        _hadSnake = true;
    }
    // Only the state at each step counts: a pause and resume between the same two steps leave no
    // event.
    if (game.isTimingPause != _lastPause) {
        _lastPause = game.isTimingPause;
        _replay.events.push_back({step, _lastPause ? ReplayEvent::Kind::ClockPause : ReplayEvent::Kind::ClockResume});
    }
    _replay.inputs.push_back(input);
}

void ReplayRecorder::AfterStep() {
    // The hook can also fire when no input was recorded; this keeps to one trace byte per input.
    if (!_recording || _replay.trace.size() >= _replay.inputs.size()) return;
    _replay.trace.push_back(ReplayStart::TraceOf(_game));
    const bool has = _game.character != nullptr;
    // Counted before Finish, so a defeat in the last step is included. OnStep has already set
    // _hadSnake for a revived snake, so losing it in its first step counts too.
    if (_hadSnake && !has) ++_defeats;
    _hadSnake = has;
    if (_finishAfterStep) Finish();
}

void ReplayRecorder::OnGameOver(SnakeGame&) {
    if (!_recording) return;
    // Inside a step whose trace is not taken yet: finish once the step is done.
    if (_replay.trace.size() < _replay.inputs.size()) {
        _finishAfterStep = true;
        return;
    }
    // Every recorded step is complete and no fixed step is running, so the game ended between
    // steps, which is stored as a decline before the next one.
    if (!engine::Time::State().inFixedStep)
        _replay.events.push_back({_replay.Steps() + 1, ReplayEvent::Kind::Decline});
    Finish();
}

void ReplayRecorder::OnMatchExit(SnakeGame&) {
    // After a game over the recording is already finished, so leaving then adds no Leave event.
    if (!_recording) return;
    // Closes an open step, so that inputs and trace end with equal length.
    if (_replay.trace.size() < _replay.inputs.size()) _replay.trace.push_back(ReplayStart::TraceOf(_game));
    _replay.events.push_back({_replay.Steps() + 1, ReplayEvent::Kind::Leave});
    Finish();
}

void ReplayRecorder::Finish() {
    _recording = false;
    _finishAfterStep = false;
    const SnakeData& data = SnakeData::Ins();
    // Filled before the move below, while the inputs can still be counted.
    _replay.result = {data.score, data.rank, _defeats, _replay.Steps()};
    if (_onFinished) _onFinished(std::move(_replay));
    // The moved-from replay has unspecified contents, so Current() gets a fresh one.
    _replay = Replay{};
}

} // namespace Arvella
