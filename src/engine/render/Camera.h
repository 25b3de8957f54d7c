#pragma once
// An orthographic (or perspective) camera over the world layer. Its orthographic size is
// half the visible height in world units; the visible width follows the screen's aspect.
#include "engine/core/Component.h"

#include <glm/glm.hpp>

namespace engine {

class Camera : public Component {
public:
    bool orthographic = true;
    float orthographicSize = 5.0f;
    float fieldOfView = 60.0f; // degrees, for perspective cameras
    glm::vec4 backgroundColor{0.06f, 0.07f, 0.12f, 1.0f};

    // Width / height of the screen this camera draws to (from the device screen size).
    float Aspect() const;
    glm::vec2 VisibleHalfExtents() const { return {orthographicSize * Aspect(), orthographicSize}; }
    // Screen pixels (origin top-left, y down) to world units and back, through the view as it
    // is drawn this frame (DrawnPosition, DrawnSize).
    glm::vec2 ScreenToWorld(glm::vec2 screen) const;
    glm::vec2 WorldToScreen(glm::vec2 world) const;

    // A size changed in fixed steps (a zoom) is drawn blended between the last two steps, as
    // an interpolated node's placement is: StepSize sets orthographicSize and keeps the size
    // it replaces. A size set directly is drawn as it stands.
    void StepSize(float size);
    // The view drawn this frame: the node's interpolated position (its own when the node is
    // not interpolated) and the size blended by the frame's place between the fixed steps.
    glm::vec2 DrawnPosition() const;
    float DrawnSize() const;

    void OnEnable() override;
    void OnDisable() override;

    // The first enabled camera, or nullptr.
    static Camera* Main();

private:
    float _prevSize = 5.0f;
    float _steppedSize = 5.0f; // the size StepSize left (a different size was set directly)
    int64_t _sizeStep = -1;    // the fixed step of the last StepSize
};

} // namespace engine
