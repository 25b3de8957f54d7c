#pragma once
// Spawn operations of the match's pooled pieces: whole snakes, extra segments, the shield,
// and food items. Pool keys: "ObjSnake", the skin's piece + "Head", the skin's piece,
// "Shield", "Food" + candy name, a bottle's name, "ScoreY"/"ScoreB", "BottleMin".
#include "framework/MonoPools.h"
#include "framework/FoodId.h"

#include <memory>
#include <string>

namespace engine {
class Node;
}

namespace Arvella {

class Food;
class SnakeObj;
class SnakeShield;
struct SnakeSkin;

class MonoPoolSnake {
public:
    MonoPoolSnake() = delete;

    // The scene's pool manager; nullptr (with a log line) when there is none.
    static MonoPools* Pools();
    // Returns a piece to its pool (or destroys a node that names no pool).
    static void DeSpawn(engine::Node* node);

    // A complete snake of `count` segments (count >= 2), linked, registered and active, where
    // its root happens to be; the caller places it. nullptr when a piece is missing.
    static engine::Node* SpawnSnakeObj(MonoPools& pools, std::shared_ptr<SnakeSkin> skin, int count);
    // Grows `obj` to `total` segments, inserting each new one just before the tail.
    static void SpawnSnakeNode(MonoPools& pools, SnakeObj& obj, int total);
    // Colour of segment `index` from the skin's colour cycle (white when it is empty).
    static void BuildBodySkin(SnakeObj& obj, engine::Node& body, int index);
    static SnakeShield* SpawnShield(MonoPools& pools, engine::Node& follower);

    // Pool key of a floating score label and its text.
    static const char* FlyScoreKey(int score) { return score > 100 ? "ScoreY" : "ScoreB"; }
    static std::string FlyScoreText(int score) { return "+" + std::to_string(score); }

    // A generated item (6 in 100 a bottle) or a body food item (always a candy), not placed.
    static engine::Node* SpawnRdmFood(MonoPools& pools);
    static engine::Node* SpawnDieFood(MonoPools& pools);
    // Pool key of a kind: "Food" + name for a candy, the bare name for a bottle.
    static const std::string& FoodKey(FoodId id);

private:
    static engine::Node* SpawnCandy(MonoPools& pools);
};

} // namespace Arvella
