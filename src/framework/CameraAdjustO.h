#pragma once
// Keeps the visible half-width of an orthographic camera at expectedFieldWidth on screens
// narrower than the reference aspect. Runs once, at start.
#include "engine/core/Component.h"

namespace AppBase::UI {

class CameraAdjustO : public engine::Component {
public:
    float ManualWidth = 720.0f;
    float ManualHeight = 1280.0f;

    float ExpectedFieldWidth() const { return expectedFieldWidth; }

    void Start() override;

private:
    float expectedFieldWidth = 3.6f;
};

} // namespace AppBase::UI
