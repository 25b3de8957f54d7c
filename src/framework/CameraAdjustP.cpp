/*
 * Scales the field of view of the camera on the same node by a factor computed from the screen
 * size.
 */
#include "framework/CameraAdjustP.h"

#include "engine/core/Node.h"
#include "engine/device/Device.h"
#include "engine/render/Camera.h"

#include <cmath>

namespace AppBase::UI {
namespace {
// Nearest integer with halves to even, whatever rounding mode is set.
float RoundHalfEven(float v) {
    const float lower = std::floor(v);
    const float diff = v - lower;
    if (diff > 0.5f) return lower + 1.0f;
    if (diff < 0.5f) return lower;
    // A tie goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    return std::fmod(lower, 2.0f) == 0.0f ? lower : lower + 1.0f;
}
} // namespace

float CameraAdjustP::FovFactor(int screenWidth, int screenHeight) const {
    // Sizes that would divide by zero leave the view unchanged.
    if (screenWidth <= 0 || screenHeight <= 0 || ManualHeight == 0.0f || ManualWidth == 0.0f) return 1.0f;
    const float width = static_cast<float>(screenWidth);
    const float height = static_cast<float>(screenHeight);
    float h = ManualHeight;
    // For 1080 x 2400, h is 720 / 1080 x 2400 = 1600, a factor of 1.25.
    if (height / width > ManualHeight / ManualWidth) h = RoundHalfEven(ManualWidth / width * height);
    return h / ManualHeight;
}

void CameraAdjustP::Start() {
    engine::Camera* camera = GetComponent<engine::Camera>();
    if (!camera) return;
    // Multiplies the current value, so a second run would widen the view again.
    camera->fieldOfView *= FovFactor(engine::Device::ScreenWidth(), engine::Device::ScreenHeight());
}

} // namespace AppBase::UI
