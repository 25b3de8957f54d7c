#pragma once
// The minimap: its node is the parent of one dot per snake in play. Each snake moves its own
// dot to (head x, head y) x 1.2 every 0.2 s.
#include "engine/core/Component.h"

namespace engine {
class Node;
}

namespace Arvella {

class SnakeObj;

class MinMap : public engine::Component {
public:
    static constexpr const char* DotKey = "MinPoint";

    // A white dot at the centre (from the "MinPoint" pool); nullptr without a pool.
    engine::Node* BuildItem(SnakeObj& obj);
    // Takes a defeated snake's dot off the map. Dots go back to their pool rather than being
    // destroyed, so rebirths during a match create nothing new.
    void DestroyItem(engine::Node* item);
    // Removes every dot (match start).
    void ClearItems();
};

} // namespace Arvella
