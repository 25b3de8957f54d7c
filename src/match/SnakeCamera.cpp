#include "match/SnakeCamera.h"

#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "match/SnakeHead.h"
#include "match/SnakeObj.h"

#include <cmath>

namespace Arvella {

void SnakeCamera::OrthoPlayStart() {
    if (Camera) Camera->orthographicSize = StartOrtho;
    targetOrtho = NormalOrtho;
    TargetSpace = 1.0f;
}

void SnakeCamera::FixedUpdate() {
    if (Camera) {
        const float s = Camera->orthographicSize;
        const float t = targetOrtho * TargetSpace;
        // Exponential approach: the gap shrinks by changeSpeed x step of itself per step.
        if (std::fabs(s - t) > 0.0001f) Camera->orthographicSize = s - (s - t) * changeSpeed * engine::Time::FixedDeltaTime();
    }
    if (follower && follower->head()) {
        const glm::vec3 h = follower->head()->GetNode().Position();
        GetNode().SetPosition({h.x, h.y, GetNode().Position().z});
    }
}

} // namespace Arvella
