#pragma once
// The match controller: starts a match in either mode, runs the 7-minute clock of Timing
// matches, applies the player's steering input to the player's snake once per fixed step,
// offers the one revive or ends the match after a defeat, records the match in the
// profile, shows the power-up timer rings and tears the match down. The simulation itself
// is driven by the AI population's fixed step while IsPlaying() is true.
#include "arena/ISnakeGame.h"
#include "engine/core/Component.h"
#include "framework/FoodId.h"
#include "match/LiveSteering.h"
#include "match/PlayMold.h"
#include "match/SteeringInput.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <optional>

namespace engine {
class Node;
}

namespace Arvella {

class IMatchEndFlow;
class IMatchRecorder;
class MinMap;
class SnakeCamera;
class SnakeGameUiFlyScore;
class SnakeTopPlayers;
class UIAtlas;
class UIJoystick;

class SnakeGame : public engine::Component, public ISnakeGame {
public:
    static constexpr float TimingSeconds = 420.0f;

    // Scene references, set once by the scene.
    SnakeCamera* Camera = nullptr;
    engine::Node* ai = nullptr;
    engine::Node* ui = nullptr;
    UIJoystick* joystick = nullptr;
    engine::Node* bottles = nullptr;
    MinMap* minMap = nullptr;
    SnakeGameUiFlyScore* flyScore = nullptr;
    SnakeTopPlayers* topPlayers = nullptr;
    UIAtlas* timing = nullptr;

    SnakeObj* character = nullptr;
    int64_t beginTime = 0;
    bool isTimingPause = false;

    static SnakeGame* Ins() { return _ins; }

    // Once, by the screen that owns the controller: the match-end screens and the joystick.
    void OnCreate(IMatchEndFlow* flow);

    // The live controls (the joystick and the desktop's schemes write here).
    LiveSteering& Live() { return _live; }
    // Where the player's input is read from at each fixed step; nullptr goes back to the
    // live controls. The source is read once per fixed step while a match is in play.
    void SetSteeringSource(ISteeringSource* source) { _steering = source ? source : &_live; }
    // What one step of input does to the player's snake: the wanted heading through the
    // snake's turn, and a change of speeding through its speed change (only when the asked
    // speeding changed, so a held button does not undo a speed set elsewhere).
    void ApplySteering(const SteeringInput& in);
    IMatchEndFlow* EndFlow() const { return _flow; }
    // Another match-end flow (a replay being watched); OnCreate sets the front end's.
    void SetEndFlow(IMatchEndFlow* flow) { _flow = flow; }

    // Starts a match; a replay passes the clock reading its recording started at.
    void GameStart(PlayMold mold, std::optional<int64_t> clockStartMillis = std::nullopt);
    void UIOnGameStart();
    void GameRevive();
    void GameOver(float delay);
    // The player took the revive: a new snake with the match score at (-3, 0).
    void OnReviveOk();
    void OnBotShowHide(FoodId bot, bool show);
    void OnBtnBack();
    // The player leaves the match (as the fade home starts, before GameExit tears it down):
    // whatever the match still had due after a delay (its result, a revive offer) is dropped,
    // as it belongs to a match that is no longer on the screen. True when that was the
    // result of an ended match, which the caller then settles without showing it.
    bool Leave();
    void GameExit();

    // Fixed steps of the current match so far (inside a step: that step's number, from 1).
    int64_t MatchSteps() const;
    int64_t ClockStartMillis() const { return _clockStart; }
    // Told of the match's start, every step's input and its end (the replay recorder).
    void SetRecorder(IMatchRecorder* recorder) { _recorder = recorder; }
    IMatchRecorder* Recorder() const { return _recorder; }
    // A replay being watched or verified: its end records nothing in the profile.
    void SetReplaying(bool replaying) { _replaying = replaying; }
    bool IsReplaying() const { return _replaying; }
    // The screen's half size, in arena units at the normal zoom, that the view test uses.
    glm::vec2 ViewHalfSize() const { return {widthHalf, heightHalf}; }
    void SetViewHalfSize(glm::vec2 half) {
        widthHalf = half.x;
        heightHalf = half.y;
    }

    // True from the end of the match (a result is due) until the next start: the match is
    // counted and its result shown once, whichever of the clock, a defeat or the revive offer
    // ends it first.
    bool IsOver() const { return _over; }
    // The best score stored when this match started (the match's end may store a new one).
    int BestBefore() const { return _bestBefore; }
    bool IsTiming() const { return isTiming; }
    double TimeLast() const { return timeLast; }
    int TimeLastSec() const { return timeLastSec; }

    // --- ISnakeGame
    bool IsPlaying() const override { return _isPlaying; }
    // The match clock: the clock's reading at the start plus the fixed steps run since, so
    // every timer of the match moves with the steps whatever the frame rate, and a replay
    // reads what the recorded match read. Outside a match: the clock.
    int64_t MatchMillis() const override;
    bool IsOutCamera(const engine::Node& node, float radius) const override;
    SnakeObj* Character() const override { return character; }
    void SetCharacter(SnakeObj* snake) override { character = snake; }
    void CheckRevive() override;
    void ShowBot(Food& bot) override;
    void OrthoBotStart() override;
    void OrthoBotOver() override;
    void SetTargetSpace(float space) override;
    engine::Node* BuildMinPoint(SnakeObj& snake) override;
    void DestroyMinPoint(engine::Node* dot) override;
    void ShowFlyScore(Food& food, SnakeHead& head) override;

    void Awake() override;
    void OnDestroy() override;
    // The player's input for this step. The controller's node comes before the population's
    // in the scene, so the input is applied before the snakes move in the same step.
    void FixedUpdate() override;

private:
    // After every fixed step of a match: the Timing clock and the power-up rings move by the
    // step, so their ends fall between the same two steps at any frame rate.
    void AfterStep();
    void StepTimingClock(float dt);

    // Runs `task` after `delay` seconds of game time on the application object (on this
    // component when there is none), unless the match was left or another started meanwhile.
    void Delayed(float delay, std::function<void()> task);
    void LayoutRings();

    static inline SnakeGame* _ins = nullptr;
    IMatchEndFlow* _flow = nullptr;
    bool _isPlaying = false;
    bool _replaying = false;
    IMatchRecorder* _recorder = nullptr;
    int64_t _clockStart = 0;
    int64_t _stepAtStart = 0;
    int _afterStepHook = -1;
    bool _over = false;
    // The match's result is scheduled and not yet shown.
    bool _resultDue = false;
    // Bumped at every start and leave: a delayed task of an earlier one is stale.
    uint64_t _matchSerial = 0;
    int _bestBefore = 0;
    LiveSteering _live;
    ISteeringSource* _steering = &_live;
    // The speeding asked for by the last step read; false at every match start.
    bool _speedingAsked = false;
    float widthHalf = 3.6f;
    float heightHalf = 6.4f;
    bool isTiming = false;
    // Seconds left on the clock, summed in double so 21,000 frames do not drift by a second.
    double timeLast = 360.0;
    int timeLastSec = 360;
};

} // namespace Arvella
