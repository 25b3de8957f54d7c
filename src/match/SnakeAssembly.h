#pragma once
// The snake assembly of MonoPoolSnake (see arena/MonoPoolSnake.h for the food part): a
// snake from pooled pieces dressed by its skin, the segments it grows, its shield.
#include "framework/MonoPools.h"

#include <memory>

namespace engine {
class Node;
}

namespace Arvella {
class SnakeObj;
class SnakeShield;
struct SnakeSkin;
} // namespace Arvella

namespace Arvella::MonoPoolSnake {

// A complete snake of `count` segments (count >= 2), linked, registered and active, where
// its root happens to be; the caller places it. nullptr when a piece is missing.
engine::Node* SpawnSnakeObj(MonoPools& pools, std::shared_ptr<SnakeSkin> skin, int count);
// Grows `obj` to `total` segments, inserting each new one just before the tail.
void SpawnSnakeNode(MonoPools& pools, SnakeObj& obj, int total);
// Colour of segment `index` from the skin's colour cycle (white when it is empty).
void BuildBodySkin(SnakeObj& obj, engine::Node& body, int index);
SnakeShield* SpawnShield(MonoPools& pools, engine::Node& follower);
// For the match tear-down, once every piece is back: the pooled snakes get the state of new
// ones and every pool hands its pieces out in the order they were made, so that the next
// match starts from pools as a new world has them.
void RestoreFreshPools(MonoPools& pools);

} // namespace Arvella::MonoPoolSnake
