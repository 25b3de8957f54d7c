#pragma once
// The layer of floating score labels: "+points" where the player eats, drifting along the
// snake's heading and fading out over 0.7 s before going back to its pool.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {
class Node;
}

namespace Arvella {

class Food;
class SnakeHead;

class SnakeGameUiFlyScore : public engine::Component {
public:
    static constexpr float PauseTime = 0.2f;
    static constexpr float MoveTime = 0.5f;

    SnakeGameUiFlyScore() { _flying.reserve(32); }

    // A label with the table points of `food` ("ScoreY" above 100 points, else "ScoreB").
    void ShowScore(Food& food, SnakeHead& head);
    // Returns every label to its pool (match start).
    void ClearScores();
    size_t FlyingCount() const { return _flying.size(); }

    void Update() override;

private:
    struct Flying {
        engine::Handle<engine::Node> label;
        glm::vec3 from, to;
        float elapsed;
    };
    std::vector<Flying> _flying;
};

} // namespace Arvella
