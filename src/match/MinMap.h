#pragma once
// The minimap: its node is the parent of one dot per snake in play and of the arena's border.
// Dots and border share one mapping from arena units to map units (ToMap); each snake moves
// its own dot to ToMap(head) every 0.2 s, and the border is sized to ToMap of the arena's
// border at every match start.
#include "engine/core/Component.h"

#include <glm/glm.hpp>

namespace engine {
class Node;
class RectTransform;
} // namespace engine

namespace Arvella {

class SnakeObj;

class MinMap : public engine::Component {
public:
    static constexpr const char* DotKey = "MinPoint";
    // Map units per arena unit.
    static constexpr float Scale = 1.2f;
    // The width of the border picture's line, in map units; the line's middle is the border.
    static constexpr float BorderLine = 3.0f;

    // The arena's border line, a child of the map's node (set by the scene; optional).
    engine::RectTransform* border = nullptr;

    static glm::vec2 ToMap(glm::vec2 arena) { return arena * Scale; }

    // A white dot at the centre (from the "MinPoint" pool); nullptr without a pool.
    engine::Node* BuildItem(SnakeObj& obj);
    // Takes a defeated snake's dot off the map. Dots go back to their pool rather than being
    // destroyed, so rebirths during a match create nothing new.
    void DestroyItem(engine::Node* item);
    // Removes every dot and sizes the border to the arena's (match start).
    void ClearItems();
};

} // namespace Arvella
