#pragma once
// Draws a sprite at its node's world placement in the world layer (below the UI).
#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"

#include <glm/glm.hpp>

namespace engine {

enum class SpriteDrawMode { Simple, Tiled };

struct Bounds2D {
    glm::vec2 min{0.0f}, max{0.0f};
    glm::vec2 Center() const { return (min + max) * 0.5f; }
    glm::vec2 Size() const { return max - min; }
    bool Contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

class SpriteRenderer final : public Component {
public:
    const Sprite* sprite = nullptr;
    SpriteDrawMode drawMode = SpriteDrawMode::Simple; // beside the sprite: LocalSize reads both
    glm::vec4 color{1.0f};
    const Material* material = Material::Default();
    int sortingOrder = 0;
    glm::vec2 size{1.0f}; // drawn size in local units for tiled sprites (the picture repeats)
    bool flipX = false, flipY = false;

    // Size in local units before the node's scale: the sprite's world size, or `size` when tiled.
    glm::vec2 LocalSize() const {
        if (drawMode == SpriteDrawMode::Tiled) return size;
        return sprite ? sprite->WorldSize() : glm::vec2(0.0f);
    }
    // Axis-aligned world bounds of the drawn quad (empty at the node's position without a sprite).
    Bounds2D GetBounds() const;
};

} // namespace engine
