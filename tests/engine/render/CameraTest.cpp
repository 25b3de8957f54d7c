#include "engine/core/Scene.h"
#include "engine/device/Device.h"
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Zooms and pans in fixed steps, as a following camera does.
struct StepZoom : Component {
    Camera* camera = nullptr;
    void FixedUpdate() override {
        camera->StepSize(camera->orthographicSize + 1.0f);
        GetNode().SetPosition(GetNode().Position() + glm::vec3(2.0f, 0.0f, 0.0f));
    }
};

TEST(CameraTest, ASteppedViewIsDrawnBetweenTheLastTwoSteps) {
    Device::SetScreenSize(720, 1280);
    Scene scene;
    Node* n = scene.CreateNode("cam");
    n->SetInterpolated(true);
    Camera* camera = n->AddComponent<Camera>();
    camera->orthographicSize = 4.0f;
    n->AddComponent<StepZoom>()->camera = camera;

    scene.Frame(0.03f); // one step (size 5, x 2), half a step left over
    EXPECT_FLOAT_EQ(camera->orthographicSize, 5.0f);
    EXPECT_NEAR(camera->DrawnSize(), 4.5f, 1e-3);
    EXPECT_NEAR(camera->DrawnPosition().x, 1.0f, 1e-3);
    // The screen conversions use what is drawn: the drawn centre is the screen's centre.
    const glm::vec2 centre = camera->WorldToScreen({1.0f, 0.0f});
    EXPECT_NEAR(centre.x, 360.0f, 1e-2);
    EXPECT_NEAR(centre.y, 640.0f, 1e-2);
    EXPECT_NEAR(camera->ScreenToWorld({360.0f, 0.0f}).y, 4.5f, 1e-3);

    scene.Frame(0.005f); // no step: further along the same two
    EXPECT_NEAR(camera->DrawnSize(), 4.75f, 1e-3);

    // A size set directly, outside the steps, is drawn as it stands.
    camera->orthographicSize = 9.0f;
    EXPECT_FLOAT_EQ(camera->DrawnSize(), 9.0f);
}

} // namespace
