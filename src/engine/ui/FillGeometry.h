#pragma once
// Geometry of filled images, shared by hit tests, tests and the renderer.
//
// Origins: Horizontal 0 = left, 1 = right; Vertical 0 = bottom, 1 = top;
// Radial360 0 = bottom, 1 = right, 2 = top, 3 = left (the direction from the centre
// where the sweep starts). A radial sweep covers fillAmount x 360 degrees, clockwise
// (as seen on screen) when `clockwise`. Radial angles are measured in the rectangle
// normalised to a square, so the fill follows the picture however it is stretched.
#include "engine/ui/RectTransform.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {

enum class FillMethod { Horizontal, Vertical, Radial360 };

struct FillSettings {
    FillMethod method = FillMethod::Radial360;
    int origin = 0;
    float amount = 1.0f;
    bool clockwise = true;
};

// Whether a point (in the rectangle's space) lies in the filled part (edges included).
bool FillContains(const FillSettings& fill, const UIRect& rect, glm::vec2 point);

// The filled part as a polygon, counter-clockwise or clockwise along the sweep:
//  - Horizontal / Vertical: the four corners of the filled rectangle;
//  - Radial360: the rectangle's centre first, then points along its edge from the start
//    of the sweep to its end; a triangle fan from the first point covers the part exactly.
// Empty when nothing is filled.
std::vector<glm::vec2> FillPolygon(const FillSettings& fill, const UIRect& rect);

} // namespace engine
