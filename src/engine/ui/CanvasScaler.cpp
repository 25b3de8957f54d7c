/*
 * Turns the screen size and a reference resolution into one canvas scale, blending the width and
 * height ratios as logarithms.
 */
#include "engine/ui/CanvasScaler.h"

#include "engine/core/Log.h"
#include "engine/device/Device.h"

#include <algorithm>
#include <cmath>

namespace engine {

float CanvasScaler::ScaleFactor() const {
    return ComputeScaleFactor({static_cast<float>(Device::ScreenWidth()), static_cast<float>(Device::ScreenHeight())},
                              referenceResolution, matchWidthOrHeight);
}

float CanvasScaler::ComputeScaleFactor(glm::vec2 screen, glm::vec2 reference, float match) {
    // The divisions and logarithms below need positive sizes.
    if (screen.x <= 0.0f || screen.y <= 0.0f || reference.x <= 0.0f || reference.y <= 0.0f) {
        Log().warn("CanvasScaler: bad sizes (screen {}x{}, reference {}x{}), scale 1", screen.x, screen.y, reference.x,
                   reference.y);
        return 1.0f;
    }
    const float m = std::clamp(match, 0.0f, 1.0f);
    const float logWidth = std::log2(screen.x / reference.x);
    const float logHeight = std::log2(screen.y / reference.y);
    // With ratios 2 (width) and 1 (height) and m 0.5, the logs 1 and 0 blend to 0.5, giving about
    // 1.41.
    return std::exp2(logWidth + (logHeight - logWidth) * m);
}

} // namespace engine
