#pragma once
// A region of a texture with a size in pixels and a pixels-per-unit value, so the world
// size of a picture is known without any window.
#include "engine/render/Texture.h"

#include <glm/glm.hpp>

#include <string>

namespace engine {

struct Sprite {
    std::string name;
    const Texture* texture = nullptr;
    glm::vec4 rect{0.0f};          // x, y, width, height in texture pixels
    glm::vec2 pivot{0.5f, 0.5f};   // 0..1 within rect, (0.5, 0.5) = centre
    glm::vec4 border{0.0f};        // nine-slice insets in pixels: left, bottom, right, top
    float pixelsPerUnit = 100.0f;

    float PixelWidth() const { return rect.z; }
    float PixelHeight() const { return rect.w; }
    glm::vec2 WorldSize() const { return {rect.z / pixelsPerUnit, rect.w / pixelsPerUnit}; }
    bool HasBorder() const { return border != glm::vec4(0.0f); }
};

} // namespace engine
