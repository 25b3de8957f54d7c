#pragma once
// The match camera: follows the head of the player's snake and zooms smoothly toward
// targetOrtho x TargetSpace (in from afar at match start, out while the enlarge power-up
// lasts, out a little as the player's snake thickens). It moves in fixed steps and is drawn
// between them, as the snakes are: at any display rate the followed head stays put on the
// screen and the floor scrolls evenly.
#include "engine/core/Component.h"

namespace engine {
class Camera;
}

namespace Arvella {

class SnakeObj;

class SnakeCamera : public engine::Component {
public:
    static constexpr float StartOrtho = 9.6f;
    static constexpr float NormalOrtho = 3.6f;
    static constexpr float EnlargeOrtho = 7.2f;

    engine::Camera* Camera = nullptr; // set by the scene
    SnakeObj* follower = nullptr;     // the snake whose head is followed, or none
    float TargetSpace = 1.0f;         // thickness factor of the player's snake

    // Size 9.6 at once, zooming in toward 3.6.
    void OrthoPlayStart();
    void OrthoBotStart() { targetOrtho = EnlargeOrtho; }
    void OrthoBotOver() { targetOrtho = NormalOrtho; }
    float TargetOrtho() const { return targetOrtho; }

    void Awake() override;
    void FixedUpdate() override;

private:
    const SnakeObj* _followed = nullptr; // the snake followed in the last step
    float targetOrtho = NormalOrtho;
    float changeSpeed = 1.2f;
};

} // namespace Arvella
