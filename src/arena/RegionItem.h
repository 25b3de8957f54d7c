#pragma once
// The food generator of one grid cell; the cell's items are children of its node.
#include "engine/core/Component.h"

#include <glm/glm.hpp>

#include <array>

namespace Arvella {

class RegionItem final : public engine::Component {
public:
    // Quadrant offsets from the cell centre.
    static constexpr std::array<glm::vec3, 4> area{
        glm::vec3(2.5f, 2.5f, 0.0f), glm::vec3(-2.5f, 2.5f, 0.0f),
        glm::vec3(2.5f, -2.5f, 0.0f), glm::vec3(-2.5f, -2.5f, 0.0f)};

    int nowRdmArea = 0;

    // The cell's food count: every item placed here, of any kind, eaten animations included.
    int FoodCount() const;
    // Tops the cell up: one item now, one more 0.2 s later when it held 3 or fewer, and one
    // 0.4 s later when it held 1 or fewer; nothing when it holds more than 10.
    void BuildCheck();
    void BuildOriginal();
    void BuildRdmFood();
    // One or two body food items around a defeated snake's segment, which stood at `at`.
    void BuildDieFood(glm::vec3 at);
    static glm::vec3 RandomArea(glm::vec2 center);
};

} // namespace Arvella
