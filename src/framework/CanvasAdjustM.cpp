/*
 * Picks, at start, which screen dimension the canvas scaler on this node matches.
 */
#include "framework/CanvasAdjustM.h"

#include "engine/core/Node.h"
#include "engine/device/Device.h"
#include "engine/ui/CanvasScaler.h"

namespace AppBase::UI {

void CanvasAdjustM::Start() {
    engine::CanvasScaler* scaler = GetComponent<engine::CanvasScaler>();
    if (!scaler) return;
    const float width = static_cast<float>(engine::Device::ScreenWidth());
    const float height = static_cast<float>(engine::Device::ScreenHeight());
    const glm::vec2 reference = scaler->referenceResolution;
    if (width <= 0.0f || reference.x <= 0.0f) return;
    // 0 matches width and 1 matches height. With a 720 x 1280 reference, 1080 x 2400 gives 2.22
    // against 1.78, so width is matched.
    scaler->matchWidthOrHeight = height / width > reference.y / reference.x ? 0.0f : 1.0f;
}

} // namespace AppBase::UI
