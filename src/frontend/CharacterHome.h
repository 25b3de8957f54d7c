#pragma once
// The demo snake that wanders behind the home screen. Its children are the segments, the
// last child being the head. It picks a target on alternating sides of the screen, turns
// towards it at a limited rate and pulses its speed from 3 to 9 and back on every new target.
//
// Targets and the start layout are in the node's local units; the movement steps are in
// world units, taken on the UI as 100 canvas units per world unit (the engine's pixels per
// unit), so the node's scale sets how far a step goes locally.
#include "engine/core/Component.h"
#include "engine/tween/Sequence.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {
class Node;
}

namespace Arvella {

class CharacterHome : public engine::Component {
public:
    static constexpr float UnitsPerWorld = 100.0f;

    engine::Node* leader = nullptr; // moved to every new target

    void Awake() override;
    void OnEnable() override;
    void FixedUpdate() override;

    // For tests and the scene: the state of the walk.
    const std::vector<engine::Node*>& Bodies() const { return bodies; }
    glm::vec3 TargetP() const { return targetP; }
    float Speed() const { return speed; }
    float TargetAngle() const { return targetAngle; }

    // The heading of a direction (x, y): atan2(y, x) in degrees + 90.
    static float AngleOf(glm::vec2 dir);

private:
    void ChangeDir();
    void TurnDir();
    void MoveBody();
    float AngleTo(glm::vec3 target) const;
    glm::vec3 WorldOf(const engine::Node* n) const;
    void SetWorldXY(engine::Node* n, glm::vec2 world) const;

    std::vector<engine::Node*> bodies;
    glm::vec3 targetP{0.0f};
    engine::Sequence spTween;
    float speed = 3.0f;
    glm::vec3 direction{0.0f};
    float targetAngle = 0.0f;
    float rotSpeed = 210.0f;
};

} // namespace Arvella
