/*
 * Enlarges an orthographic camera's vertical size at start on narrow screens, using the node's own
 * camera or else the main one.
 */
#include "framework/CameraAdjustO.h"

#include "engine/core/Node.h"
#include "engine/device/Device.h"
#include "engine/render/Camera.h"

namespace AppBase::UI {

void CameraAdjustO::Start() {
    engine::Camera* camera = GetComponent<engine::Camera>();
    if (!camera) camera = engine::Camera::Main();
    if (!camera) return;
    const float width = static_cast<float>(engine::Device::ScreenWidth());
    const float height = static_cast<float>(engine::Device::ScreenHeight());
    if (width <= 0.0f || height <= 0.0f) return;
    // On 1080 x 2400 the aspect 0.45 is below 0.5625, so the size becomes 3.6 x 2400 / 1080 = 8.
    if (camera->Aspect() < ManualWidth / ManualHeight) camera->orthographicSize = expectedFieldWidth * height / width;
}

} // namespace AppBase::UI
