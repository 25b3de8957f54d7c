#pragma once
// A sprite drawn in a UI rectangle: simple (stretched), sliced (nine-slice with the
// sprite's border) or filled (a horizontal, vertical or radial part of the picture).
#include "engine/render/Sprite.h"
#include "engine/ui/FillGeometry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <vector>

namespace engine {

enum class ImageType { Simple, Sliced, Filled };

class Image : public Graphic {
public:
    const Sprite* sprite = nullptr;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0; // see FillGeometry.h for the meaning per method
    float fillAmount = 1.0f;
    bool fillClockwise = true;
    bool preserveAspect = false;

    void SetFillAmount(float amount); // clamped to 0..1
    // Sizes the rectangle to the sprite's pixel size (nothing without a sprite).
    void SetNativeSize();

    // The rectangle the picture covers in local space: the node's rectangle, or with
    // preserveAspect the largest centred part of it with the sprite's aspect ratio.
    UIRect DrawRect() const;
    // The filled part as a polygon in local space (see FillPolygon); the whole draw
    // rectangle for non-filled images.
    std::vector<glm::vec2> FilledPolygon() const;
    // Hit testing covers the whole rectangle, fill or not (as players expect of a ring).
};

} // namespace engine
