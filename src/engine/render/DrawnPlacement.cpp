/*
 * Finds the nearest blending node at or above a node and applies that node's correction to the
 * full world matrix.
 */
#include "engine/render/DrawnPlacement.h"

#include "engine/core/Node.h"
#include "engine/core/Time.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

glm::mat4 InterpolationCorrection(const Node& n, float alpha) {
    const glm::vec3 p = n.Position();
    const glm::vec3 ip = n.InterpolatedPosition(alpha);
    const float turn = n.InterpolatedAngleZ(alpha) - n.WorldAngleZ();
    // Read right to left: bring the node's current position to the origin, turn by the angle
    // difference, then move to the interpolated position.
    return glm::translate(glm::mat4(1.0f), ip) * glm::rotate(glm::mat4(1.0f), glm::radians(turn), glm::vec3(0, 0, 1)) *
           glm::translate(glm::mat4(1.0f), -p);
}

glm::mat4 DrawnLocalToWorld(const Node& n) {
    for (const Node* b = &n; b; b = b->Parent())
        if (b->Blends()) return InterpolationCorrection(*b, Time::FixedAlpha()) * n.LocalToWorld();
    return n.LocalToWorld();
}

} // namespace engine
