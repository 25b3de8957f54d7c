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

void SnakeCamera::Awake() { GetNode().SetInterpolated(true); }

void SnakeCamera::FixedUpdate() {
    if (Camera) {
        const float s = Camera->orthographicSize;
        const float t = targetOrtho * TargetSpace;
        // Exponential approach: the gap shrinks by changeSpeed x step of itself per step.
        if (std::fabs(s - t) > 0.0001f) Camera->StepSize(s - (s - t) * changeSpeed * engine::Time::FixedDeltaTime());
    }
    if (follower && follower->head()) {
        const glm::vec3 h = follower->head()->GetNode().Position();
        engine::Node& n = GetNode();
        n.SetPosition({h.x, h.y, n.Position().z});
        // A new snake to follow is a cut, not a glide across the arena.
        if (follower != _followed) n.ResetInterpolation();
    }
    _followed = follower;
}

} // namespace Arvella
