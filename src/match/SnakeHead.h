#pragma once
// The head segment: also carries the eye and mouth pictures.
#include "match/SnakeNode.h"

namespace Arvella {

class SnakeHead : public SnakeNode {
public:
    engine::SpriteRenderer* objEye = nullptr;
    engine::SpriteRenderer* objMouth = nullptr;

    // The heading it was given (0 from its spawn until then), not its node's.
    glm::vec3 Angles() const override { return {0.0f, 0.0f, _heading}; }
    // Sets the heading (the steering) and turns the head's node to it.
    void SetHeading(float degrees);

    // Binds the chain, then draws the face above the head.
    void OnBuild(int index) override;
    // Returns the head to its pool with its heading back at 0.
    void DeSpawn() override;

private:
    float _heading = 0.0f;
};

} // namespace Arvella
