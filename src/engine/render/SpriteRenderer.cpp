/*
 * Transforms the four corners of the local quad to world space and takes their extremes, so a
 * turned sprite gets the upright box around it.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/Node.h"

#include <algorithm>

namespace engine {

Bounds2D SpriteRenderer::GetBounds() const {
    const glm::vec2 s = LocalSize();
    const glm::vec2 pivot = sprite ? sprite->pivot : glm::vec2(0.5f);
    const glm::vec2 lo = -pivot * s, hi = (glm::vec2(1.0f) - pivot) * s;
    const glm::vec3 corners[4] = {{lo.x, lo.y, 0}, {hi.x, lo.y, 0}, {lo.x, hi.y, 0}, {hi.x, hi.y, 0}};
    Bounds2D b;
    // Starting from a real corner keeps the default zero box from pulling the world origin into
    // the bounds.
    b.min = b.max = glm::vec2(GetNode().TransformPoint(corners[0]));
    for (const auto& c : corners) {
        const glm::vec2 w(GetNode().TransformPoint(c));
        b.min = glm::min(b.min, w);
        b.max = glm::max(b.max, w);
    }
    return b;
}

} // namespace engine
