/*
 * Maps anchors, numbered row by row from UpperLeft, to pivots: LowerCenter is 7, giving (0.5, 0).
 */
#include "engine/ui/Text.h"

namespace engine {

glm::vec2 Text::AlignmentPivot(TextAnchor anchor) {
    const int i = static_cast<int>(anchor);
    const float x = static_cast<float>(i % 3) * 0.5f;
    const float y = 1.0f - static_cast<float>(i / 3) * 0.5f;
    return {x, y};
}

} // namespace engine
