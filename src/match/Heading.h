#pragma once
// Heading convention of the match: a heading of theta degrees moves along
// (cos(theta - 90), sin(theta - 90)); 0 moves toward -y, 90 toward +x.
#include <glm/glm.hpp>

#include <cmath>

namespace Arvella {

class Heading {
public:
    Heading() = delete;

    // The heading of a vector, in (-90, 270].
    static float FromVector(glm::vec2 dir) {
        return std::atan2(dir.y, dir.x) * 180.0f / 3.14159265358979f + 90.0f;
    }
    // The unit vector of a heading.
    static glm::vec3 ToVector(float degrees) {
        const float r = (degrees - 90.0f) * 3.14159265358979f / 180.0f;
        return {std::cos(r), std::sin(r), 0.0f};
    }
};

} // namespace Arvella
