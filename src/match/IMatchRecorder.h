#pragma once
// What the match controller tells the one who records its matches (the replay recorder).
#include "match/PlayMold.h"
#include "match/SteeringInput.h"

namespace Arvella {

class SnakeGame;

class IMatchRecorder {
public:
    virtual ~IMatchRecorder() = default;
    // First thing in GameStart, before anything of the match is drawn or built.
    virtual void OnMatchStarting(SnakeGame& game, PlayMold mold) = 0;
    // Every fixed step of a match in play, with the input read for it (before it acts).
    virtual void OnStep(SnakeGame& game, const SteeringInput& input) = 0;
    // GameOver: the match's result stands (inside a step when a defeat or the clock ended it).
    virtual void OnGameOver(SnakeGame& game) = 0;
    // GameExit of a match in play.
    virtual void OnMatchExit(SnakeGame& game) = 0;
};

} // namespace Arvella
