/*
 * Keeps the enabled cameras in one shared list and converts between screen pixels and world units.
 * Both conversions pass through coordinates from -1 to 1, scaled by DrawnSize and Aspect around
 * DrawnPosition, so one undoes the other within a frame. OnEnable and OnDisable maintain the list
 * that Main reads.
 */
#include "engine/render/Camera.h"

#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/device/Device.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {
std::vector<Camera*>& Cameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}
} // namespace

float Camera::Aspect() const {
    const int w = Device::ScreenWidth(), h = Device::ScreenHeight();
    return h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 1.0f;
}

glm::vec2 Camera::ScreenToWorld(glm::vec2 screen) const {
    const glm::vec2 px(static_cast<float>(Device::ScreenWidth()), static_cast<float>(Device::ScreenHeight()));
    const float size = DrawnSize();
    const glm::vec2 half(size * Aspect(), size);
    // The y axis is flipped here: on an 800 x 600 screen, pixel (400, 0) becomes (0, 1), the top
    // centre.
    const glm::vec2 ndc(screen.x / px.x * 2.0f - 1.0f, 1.0f - screen.y / px.y * 2.0f);
    return DrawnPosition() + ndc * half;
}

glm::vec2 Camera::WorldToScreen(glm::vec2 world) const {
    const glm::vec2 px(static_cast<float>(Device::ScreenWidth()), static_cast<float>(Device::ScreenHeight()));
    const float size = DrawnSize();
    const glm::vec2 ndc = (world - DrawnPosition()) / glm::vec2(size * Aspect(), size);
    return {(ndc.x + 1.0f) * 0.5f * px.x, (1.0f - ndc.y) * 0.5f * px.y};
}

void Camera::StepSize(float size) {
    const TimeState& t = Time::State();
    // Several sizes within one step: the step's first snapshot stays.
    if (_sizeStep != t.fixedStepCount) {
        _prevSize = orthographicSize;
        _sizeStep = t.fixedStepCount;
    }
    orthographicSize = size;
    _steppedSize = size;
}

glm::vec2 Camera::DrawnPosition() const {
    const Node& n = GetNode();
    return glm::vec2(n.Blends() ? n.InterpolatedPosition(Time::FixedAlpha()) : n.Position());
}

float Camera::DrawnSize() const {
    const TimeState& t = Time::State();
    // Without a StepSize in the current step, or after a direct write, _prevSize no longer belongs
    // to this size and must not be blended in.
    if (_sizeStep != t.fixedStepCount || orthographicSize != _steppedSize) return orthographicSize;
    // From 5 to 6 at alpha 0.25 this draws 5.25.
    return _prevSize + (orthographicSize - _prevSize) * t.fixedAlpha;
}

void Camera::OnEnable() { Cameras().push_back(this); }

void Camera::OnDisable() {
    auto& c = Cameras();
    // Removal keeps the order, so the next camera enabled becomes Main.
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

Camera* Camera::Main() { return Cameras().empty() ? nullptr : Cameras().front(); }

} // namespace engine
