#pragma once
// What the snakes and the arena ask of the match controller and the pieces it holds
// (camera, minimap, floating scores). The match controller implements it and is set as
// MapRegion::game. Every operation has a harmless default. It is declared in the arena, below
// the match, so that the arena reaches the match through it alone (the snake classes it
// names are only declared here).
#include "framework/DateUtil.h"

#include <cstdint>

namespace engine {
class Node;
}

namespace Arvella {

class Food;
class SnakeHead;
class SnakeObj;

class ISnakeGame {
public:
    virtual ~ISnakeGame() = default;

    // A match is running (the arena refill and the population act only then).
    virtual bool IsPlaying() const { return false; }
    // The clock every timer of the match reads (food expiry, the arena's upkeep, the
    // population's additions), in milliseconds.
    virtual int64_t MatchMillis() const { return DateUtil::CurrentTimeMillis(); }
    // Whether a circle of `radius` around the node's position lies outside the camera's view.
    virtual bool IsOutCamera(const engine::Node& /*node*/, float /*radius*/) const { return false; }

    // The player's snake, or nullptr.
    virtual SnakeObj* Character() const { return nullptr; }
    virtual void SetCharacter(SnakeObj* /*snake*/) {}
    // The player's snake was defeated: offer the revive or end the match.
    virtual void CheckRevive() {}
    // The player's snake ate a bottle: start its timer ring.
    virtual void ShowBot(Food& /*bot*/) {}

    // Camera: the enlarge power-up starts / ends; the thickness factor of the player's snake.
    virtual void OrthoBotStart() {}
    virtual void OrthoBotOver() {}
    virtual void SetTargetSpace(float /*space*/) {}

    // Minimap dots: a new dot for a snake being linked; a defeated snake's dot goes away.
    virtual engine::Node* BuildMinPoint(SnakeObj& /*snake*/) { return nullptr; }
    virtual void DestroyMinPoint(engine::Node* /*dot*/) {}

    // The floating score of one eaten item (already throttled by the food).
    virtual void ShowFlyScore(Food& /*food*/, SnakeHead& /*head*/) {}
};

} // namespace Arvella
