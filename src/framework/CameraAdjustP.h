#pragma once
// Widens a perspective camera's field of view on screens taller than the reference, so the
// reference width stays in view. Runs once, at start.
#include "engine/core/Component.h"

namespace AppBase::UI {

class CameraAdjustP : public engine::Component {
public:
    float ManualWidth = 720.0f;
    float ManualHeight = 1280.0f;

    // The field-of-view factor for a screen size: h / ManualHeight, where h is ManualHeight,
    // or on taller screens ManualWidth / width x height rounded to the nearest integer
    // (halves to even).
    float FovFactor(int screenWidth, int screenHeight) const;

    void Start() override;
};

} // namespace AppBase::UI
