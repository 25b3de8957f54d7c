#pragma once
// Scales a canvas with the screen size against a reference resolution. The match factor
// blends between fitting the width (0) and fitting the height (1), in log space, so a
// half-way match gives the geometric mean of the two ratios.
#include "engine/core/Component.h"

#include <glm/glm.hpp>

namespace engine {

class CanvasScaler : public Component {
public:
    glm::vec2 referenceResolution{720.0f, 1280.0f};
    float matchWidthOrHeight = 0.0f;

    // Canvas units -> screen pixels for the current Device screen size.
    float ScaleFactor() const;
    // The same rule on explicit sizes; a non-positive size gives 1 (with a log line).
    static float ComputeScaleFactor(glm::vec2 screenSize, glm::vec2 referenceResolution, float match);
};

} // namespace engine
