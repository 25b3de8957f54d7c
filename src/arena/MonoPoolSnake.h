#pragma once
// Spawn operations of the match's pooled pieces: whole snakes, extra segments, the shield,
// and food items. Pool keys: "ObjSnake", the skin's piece + "Head", the skin's piece,
// "Shield", "Food" + candy name, a bottle's name, "ScoreY"/"ScoreB", "BottleMin".
//
// A static class of functions, written as a namespace so that it comes in two parts: this
// one, the arena's (the pool manager, returning pieces, the food items, the score label's
// key), and the snake assembly in match/SnakeAssembly.h (whole snakes, extra segments, the
// shield), which needs the snake's own classes and so lives in the match above the arena.
#include "framework/MonoPools.h"
#include "framework/FoodId.h"

#include <string>

namespace engine {
class Node;
}

namespace Arvella::MonoPoolSnake {

// The scene's pool manager; nullptr (with a log line) when there is none.
MonoPools* Pools();
// Returns a piece to its pool (or destroys a node that names no pool).
void DeSpawn(engine::Node* node);

// Pool key of a floating score label.
inline const char* FlyScoreKey(int score) { return score > 100 ? "ScoreY" : "ScoreB"; }

// A generated item (6 in 100 a bottle) or a body food item (always a candy), not placed.
engine::Node* SpawnRdmFood(MonoPools& pools);
engine::Node* SpawnDieFood(MonoPools& pools);
// Pool key of a kind: "Food" + name for a candy, the bare name for a bottle.
const std::string& FoodKey(FoodId id);

} // namespace Arvella::MonoPoolSnake
