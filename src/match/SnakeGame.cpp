/*
 * Runs a match through a few flags: GameStart sets _isPlaying, GameOver sets _over while the steps
 * keep running, and GameExit clears _isPlaying and empties the arena. In a fixed step, FixedUpdate
 * feeds the input to the snake, and the FixedStep hook then moves the countdown and the rings. A
 * defeat enters through CheckRevive, which leads to a revive offer or to GameOver; the countdown
 * calls GameOver directly. Screens due after a pause go through Delayed, which compares
 * _matchSerial so that a new start or Leave cancels them.
 */
#include "match/SnakeGame.h"

#include "arena/Food.h"
#include "arena/MapRegion.h"
#include "arena/MonoPoolSnake.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/device/Device.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Image.h"
#include "framework/CommUtil.h"
#include "framework/GameApp.h"
#include "framework/StorageSnake.h"
#include "framework/UIAtlas.h"
#include "match/BotProgress.h"
#include "match/BuilderAI.h"
#include "match/IMatchEndFlow.h"
#include "match/IMatchRecorder.h"
#include "match/MinMap.h"
#include "match/SnakeCamera.h"
#include "match/SnakeAssembly.h"
#include "match/SnakeData.h"
#include "match/SnakeGameUiFlyScore.h"
#include "match/SnakeObj.h"
#include "match/SnakeTopPlayers.h"
#include "match/UIJoystick.h"

#include <string>

namespace Arvella {

namespace {

int64_t NowMillis() { return engine::Clock::Current().NowMillis(); }

engine::Routine DelayedCall(float delay, std::function<void()> task) {
    co_await engine::WaitSeconds(delay);
    if (task) task();
}

constexpr float RingSpacing = 110.0f;

} // namespace

void SnakeGame::Awake() {
    _ins = this;
    _afterStepHook = GetNode().GetScene().AddHook(engine::FrameHook::FixedStep, [this] { AfterStep(); });
}

// _ins is cleared only while it still points here, so destroying an older controller does not
// unset one that woke after it.
void SnakeGame::OnDestroy() {
    if (_ins == this) _ins = nullptr;
    if (_afterStepHook >= 0) GetNode().GetScene().RemoveHook(_afterStepHook);
    _afterStepHook = -1;
}

int64_t SnakeGame::MatchSteps() const { return _isPlaying ? engine::Time::State().fixedStepCount - _stepAtStart : 0; }

int64_t SnakeGame::MatchMillis() const {
    if (!_isPlaying) return NowMillis();
    // The 0.5 rounds to whole milliseconds: a 0.02 s step held as a float comes out just under 20
    // and would otherwise truncate to 19, losing 50 ms in every second of play.
    const auto stepMillis = static_cast<int64_t>(engine::Time::FixedDeltaTime() * 1000.0 + 0.5);
    return _clockStart + MatchSteps() * stepMillis;
}

void SnakeGame::OnCreate(IMatchEndFlow* flow) {
    _flow = flow;
    if (joystick) {
        joystick->game = this;
        joystick->steering = &_live;
    }
    widthHalf = static_cast<float>(engine::Device::ScreenWidth()) / 200.0f;
    heightHalf = static_cast<float>(engine::Device::ScreenHeight()) / 200.0f;
}

void SnakeGame::GameStart(PlayMold mold, std::optional<int64_t> clockStartMillis) {
    _clockStart = clockStartMillis ? *clockStartMillis : NowMillis();
    _stepAtStart = engine::Time::State().fixedStepCount;
    // Before anything of the match is drawn or built: what it starts from.
    if (_recorder) _recorder->OnMatchStarting(*this, mold);
    if (minMap) minMap->ClearItems();
    // MatchMillis depends on this flag, so it has to be set before beginTime is computed;
    // otherwise a replay would count from the current clock instead of the recorded start.
    _isPlaying = true;
    _over = false;
    _resultDue = false;
    ++_matchSerial;
    _bestBefore = StorageSnake::GetMaxScore(0);
    _live.Reset();
    _speedingAsked = false;
    beginTime = MatchMillis() + 1000;
    // Has to precede UIOnGameStart, which reads the mode back from SnakeData to decide whether the
    // countdown runs.
    SnakeData::Ins().OnGameStart(mold);
    UIOnGameStart();
    if (MapRegion* region = MapRegion::Ins()) region->BuildOriginal();
    if (BuilderAI* builder = BuilderAI::Ins()) builder->OnGameStart();
    SnakeObj::HardScoreMul = 1.2f;
    if (Camera) Camera->OrthoPlayStart();
}

void SnakeGame::UIOnGameStart() {
    if (ui) ui->SetActive(true);
    // Walking down from the last child keeps the remaining indices valid if DeSpawn takes a ring
    // out of bottles.
    if (bottles)
        for (size_t i = bottles->ChildCount(); i-- > 0;) MonoPoolSnake::DeSpawn(bottles->Child(i));
    if (flyScore) flyScore->ClearScores();
    isTiming = SnakeData::Ins().mold == PlayMold::Timing;
    if (timing) timing->GetNode().SetActive(isTiming);
    if (isTiming) {
        isTimingPause = false;
        timeLast = static_cast<double>(TimingSeconds);
        timeLastSec = static_cast<int>(TimingSeconds);
    }
}

void SnakeGame::AfterStep() {
    if (!_isPlaying) return;
    const float dt = engine::Time::FixedDeltaTime();
    StepTimingClock(dt);
    if (bottles)
        for (size_t i = bottles->ChildCount(); i-- > 0;)
            if (auto* ring = bottles->Child(i)->GetComponent<BotProgress>()) ring->Step(dt);
}

// The cast truncates, so the first step takes 420 to 419.98 and shows 419, and the match ends as
// soon as timeLast falls below 1. timeLastSec is then 0, and the guard at the top keeps the clock
// stopped.
void SnakeGame::StepTimingClock(float dt) {
    if (!isTiming || isTimingPause || timeLastSec < 1 || _over) return;
    timeLast -= dt;
    const int s = static_cast<int>(timeLast);
    if (s == timeLastSec) return;
    timeLastSec = s;
    if (timing) timing->SetText(CommUtil::TimerToMMSS(s, false));
    if (s > 0) return;
    GameOver(0.5f);
    // CheckRevive returns early for values above 10, so a snake that dies after time is up neither
    // opens an offer nor asks for a second end.
    SnakeData::Ins().revive = 100;
    if (character) character->IsShield = true;
}

void SnakeGame::FixedUpdate() {
    if (!_isPlaying) return;
    const SteeringInput in = _steering->NextStep();
    if (_recorder) _recorder->OnStep(*this, in);
    ApplySteering(in);
}

// For speeding false, true, true, false over four steps from a fresh start, ChangeSpeed is called
// twice: with 7.0 on the second step and 3.5 on the fourth.
void SnakeGame::ApplySteering(const SteeringInput& in) {
    const bool speedingChanged = in.speeding != _speedingAsked;
    _speedingAsked = in.speeding;
    if (!character) return;
    if (in.hasHeading) character->TurnDir(in.heading);
    if (speedingChanged) character->ChangeSpeed(in.speeding ? 7.0f : 3.5f);
}

// The revive value selects the outcome: 0 or less makes the offer, 1 to 10 ends the match, and
// more than 10 is ignored. GameRevive sets it to 1 when the offer is scheduled, not when it is
// accepted, so the next defeat goes to GameOver.
void SnakeGame::CheckRevive() {
    SnakeData& data = SnakeData::Ins();
    // The player's snake is gone, and with it an enlarge power-up it may have had.
    if (Camera) Camera->OrthoBotOver();
    if (data.revive > 10 || _over) return;
    if (Camera) Camera->follower = nullptr;
    if (data.revive <= 0) GameRevive();
    else GameOver(1.0f);
}

void SnakeGame::GameRevive() {
    SnakeData::Ins().revive = 1;
    Delayed(1.0f, [this] {
        // The clock may have ended the match during the delay.
        if (_over) {
            engine::Log().info("SnakeGame: the match ended before the revive offer; no offer");
            return;
        }
        if (_flow) _flow->ShowRevive(*this);
    });
}

// _isPlaying stays true here, so the steps go on behind the result until GameExit, and MatchMillis
// still reads the match clock for the survival time.
void SnakeGame::GameOver(float delay) {
    if (_over) {
        engine::Log().warn("SnakeGame: the match has ended already; not counted again");
        return;
    }
    _over = true;
    if (_recorder) _recorder->OnGameOver(*this);
    // A replay's end is no match of the player's: no play count, no best, no upload.
    if (!_replaying) {
        // beginTime lies 1000 ms after the start, so an end at 61,500 ms counts as 60 s. An end at
        // 400 ms gives -600 / 1000, which integer division truncates to 0.
        const int survival = static_cast<int>((MatchMillis() - beginTime) / 1000);
        StorageSnake::SetMaxSurvival(survival);
        StorageSnake::AddPlayTime(survival);
        StorageSnake::AddPlayNum(1);
        StorageSnake::SetMaxScore(SnakeData::Ins().score);
    }
    _resultDue = true;
    Delayed(delay, [this] {
        _resultDue = false;
        if (_flow) _flow->ShowGameOver(*this);
    });
}

void SnakeGame::OnReviveOk() {
    if (BuilderAI* builder = BuilderAI::Ins()) builder->BuildCharacter();
}

void SnakeGame::Delayed(float delay, std::function<void()> task) {
    engine::Component* host = GameApp::Instance && GameApp::Instance->IsActiveAndEnabled()
                                  ? static_cast<engine::Component*>(GameApp::Instance)
                                  : this;
    // The serial is copied when the task is scheduled and compared when the delay ends: a task
    // scheduled under serial 4 is dropped once Leave or a new start has made it 5. GameExit alone
    // does not change it.
    host->StartRoutine(DelayedCall(delay, [this, serial = _matchSerial, task = std::move(task)] {
        if (serial != _matchSerial) {
            engine::Log().info("SnakeGame: the match was left; its delayed step is dropped");
            return;
        }
        if (task) task();
    }));
}

bool SnakeGame::Leave() {
    ++_matchSerial;
    const bool resultDropped = _resultDue;
    _resultDue = false;
    return resultDropped;
}

// A kind that already has a ring under bottles reuses it, so taking the same power-up twice fills
// one place in the row.
void SnakeGame::ShowBot(Food& bot) {
    if (!bottles) return;
    BotProgress* ring = nullptr;
    for (size_t i = 0; i < bottles->ChildCount() && !ring; ++i) {
        auto* r = bottles->Child(i)->GetComponent<BotProgress>();
        if (r && r->id == bot.fid) ring = r;
    }
    if (!ring) {
        MonoPools* pools = MonoPoolSnake::Pools();
        engine::Node* piece = pools ? pools->Spawn("BottleMin", bottles) : nullptr;
        ring = piece ? piece->GetComponent<BotProgress>() : nullptr;
        if (!ring) {
            engine::Log().warn("ShowBot: no BottleMin ring for {}", FoodIdName(bot.fid));
            // A piece without a BotProgress would never be stepped or laid out, so it goes back at
            // once.
            if (piece) MonoPoolSnake::DeSpawn(piece);
            return;
        }
        piece->SetLocalScale({1.0f, 1.0f, 1.0f});
        if (ring->ico) {
            const std::string name = std::string("bottles/") + FoodIdName(bot.fid);
            engine::SpriteLibrary& lib = engine::SpriteLibrary::Current();
            if (lib.Has(name)) ring->ico->sprite = lib.Get(name);
        }
    }
    ring->ShowBot(bot.fid, [this](FoodId id, bool show) { OnBotShowHide(id, show); });
    LayoutRings();
}

// The running rings side by side from the left, in child order; a ring that has just
// completed (about to go back to its pool) leaves its place to the next.
void SnakeGame::LayoutRings() {
    if (!bottles) return;
    int place = 0;
    for (size_t i = 0; i < bottles->ChildCount(); ++i) {
        engine::Node* child = bottles->Child(i);
        const BotProgress* ring = child->GetComponent<BotProgress>();
        if (!ring || !ring->Running()) continue;
        // place advances for running rings only: three rings sit at x 0, 110 and 220, and when the
        // middle one completes the last moves to 110.
        child->SetLocalPosition({static_cast<float>(place++) * RingSpacing, 0.0f, 0.0f});
    }
}

void SnakeGame::OnBotShowHide(FoodId bot, bool show) {
    // Done before the character check, so the row closes up even when the player has no snake.
    if (!show) LayoutRings();
    if (!character) return;
    switch (bot) {
    case FoodId::BotMagnetic: character->botMagnetic = show; break;
    case FoodId::BotMultiply5: character->botMultiply5 = show; break;
    case FoodId::BotRadar: character->botRadar = show; break;
    case FoodId::BotAccelerate: character->botAccelerate = show; break;
    case FoodId::BotAgility: character->botAgility = show; break;
    case FoodId::BotEnlarge: character->botEnlarge = show; break;
    default: break;
    }
}

// The view's half size scales with the zoom, but the margin of radius plus 2.5 does not: with
// widthHalf 3.6 and radius 0.5, bx is 6.6 at an orthographicSize of 3.6 and 10.2 at 7.2. A point
// exactly on a bound counts as inside, and without a camera nothing is out.
bool SnakeGame::IsOutCamera(const engine::Node& node, float radius) const {
    if (!Camera) return false;
    const glm::vec3 c = Camera->GetNode().Position();
    const float size = Camera->Camera ? Camera->Camera->orthographicSize : SnakeCamera::NormalOrtho;
    const float f = size / 3.6f;
    const float bx = widthHalf * f + radius + 2.5f;
    const float by = heightHalf * f + radius + 2.5f;
    const glm::vec3 p = node.Position();
    return p.x < c.x - bx || p.x > c.x + bx || p.y < c.y - by || p.y > c.y + by;
}

void SnakeGame::OnBtnBack() {
    if (_flow) _flow->ShowExitConfirm(*this);
}

void SnakeGame::GameExit() {
    // Told while _isPlaying still holds, because MatchSteps would return 0 afterwards. A repeated
    // GameExit does not reach the recorder.
    if (_recorder && _isPlaying) _recorder->OnMatchExit(*this);
    _isPlaying = false;
    if (ui) ui->SetActive(false);
    MapRegion* region = MapRegion::Ins();
    if (region) region->FoodReset();
    if (BuilderAI* builder = BuilderAI::Ins()) builder->AIReset();
    if (region) region->EntityReset();
    if (MonoPools* pools = MonoPools::Ins) MonoPoolSnake::RestoreFreshPools(*pools);
    if (Camera) {
        Camera->follower = nullptr;
        const glm::vec3 p = Camera->GetNode().Position();
        Camera->GetNode().SetPosition({0.0f, 0.0f, p.z});
    }
    character = nullptr;
}

void SnakeGame::OrthoBotStart() {
    if (Camera) Camera->OrthoBotStart();
}
void SnakeGame::OrthoBotOver() {
    if (Camera) Camera->OrthoBotOver();
}
void SnakeGame::SetTargetSpace(float space) {
    if (Camera) Camera->TargetSpace = space;
}
// Returns null when there is no mini map, so callers have to accept a snake without a dot.
engine::Node* SnakeGame::BuildMinPoint(SnakeObj& snake) { return minMap ? minMap->BuildItem(snake) : nullptr; }
void SnakeGame::DestroyMinPoint(engine::Node* dot) {
    if (minMap) minMap->DestroyItem(dot);
}
void SnakeGame::ShowFlyScore(Food& food, SnakeHead& head) {
    if (flyScore) flyScore->ShowScore(food, head);
}

} // namespace Arvella
