/*
 * Checks three components that adapt cameras and canvases to the screen's aspect, against a
 * 720x1280 reference. Each test sets a fake screen size, builds a small scene, runs one frame so
 * the component applies its rule, and reads the changed camera or scaler. Screens relatively
 * taller than the reference get a larger view or match the width; the others keep the camera
 * values, and the canvas matches the height.
 */
#include "engine/core/Scene.h"
#include "engine/device/Device.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasScaler.h"
#include "framework/CameraAdjustO.h"
#include "framework/CameraAdjustP.h"
#include "framework/CanvasAdjustM.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace AppBase::UI;

namespace {

// Holds a fake screen size for one scope. The size is static state on Device, so the reset in the
// destructor keeps it from reaching later tests. Declare it before the scene, so that the scene
// sees the size from its start and is destroyed first.
struct ScreenGuard {
    ScreenGuard(int w, int h) { Device::SetScreenSize(w, h); }
    ~ScreenGuard() { Device::Reset(); }
};

struct OrthoCase {
    int width, height;
    float expected;
};

TEST(CameraAdjustTest, OrthographicKeepsTheReferenceWidthOnNarrowScreens) {
    // The rule compares ratios, not pixels. 1080x1921 is barely taller than 9:16, yet the size
    // goes straight from 5 to 3.6 * 1921 / 1080, about 6.40, since the result does not build on
    // the old size.
    const OrthoCase cases[] = {
        {1080, 2340, 3.6f * 2340.0f / 1080.0f}, // 7.8
        {1536, 2048, 5.0f},                     // wider than the reference: unchanged
        {720, 1280, 5.0f},                      // equal: unchanged
        {1080, 1921, 3.6f * 1921.0f / 1080.0f},
    };
    for (const OrthoCase& c : cases) {
        ScreenGuard screen(c.width, c.height);
        Scene scene;
        Node* n = scene.CreateNode("Camera");
        auto* camera = n->AddComponent<Camera>();
        camera->orthographicSize = 5.0f;
        n->AddComponent<CameraAdjustO>();
        scene.Frame(0.016f);
        EXPECT_NEAR(camera->orthographicSize, c.expected, 1e-4f) << c.width << "x" << c.height;
    }
    ScreenGuard screen(1080, 2340);
    EXPECT_NEAR(3.6f * 2340.0f / 1080.0f, 7.8f, 1e-5f);
}

TEST(CameraAdjustTest, OrthographicFallsBackToTheMainCameraOrNothing) {
    ScreenGuard screen(1080, 2340);
    {
        Scene scene;
        // The component sits on a node without a camera here and below, which forces the search
        // for a main camera.
        scene.CreateNode("Adjust")->AddComponent<CameraAdjustO>();
        scene.Frame(0.016f); // no camera at all: nothing happens
    }
    Scene scene;
    auto* camera = scene.CreateNode("Main")->AddComponent<Camera>();
    scene.CreateNode("Adjust")->AddComponent<CameraAdjustO>();
    scene.Frame(0.016f);
    EXPECT_NEAR(camera->orthographicSize, 7.8f, 1e-4f);
}

struct FovCase {
    int width, height;
    float factor;
};

TEST(CameraAdjustTest, PerspectiveFieldOfViewFactor) {
    // The factor is the height scaled to a 720 width, rounded, over 1280: 1080x2340 gives 720 *
    // 2340 / 1080 = 1560. Halves round to the even neighbour, so a round-half-up change would
    // break the 2561 and 2565 rows.
    const FovCase cases[] = {
        {720, 1280, 1.0f},
        {1536, 2048, 1.0f},
        {1080, 2340, 1560.0f / 1280.0f},
        {1440, 2561, 1280.0f / 1280.0f}, // 1280.5 rounds to the even 1280
        {1440, 2563, 1282.0f / 1280.0f}, // 1281.5 rounds to the even 1282
        {1440, 2565, 1282.0f / 1280.0f}, // 1282.5 rounds to 1282
    };
    // FovFactor works from its arguments alone, so this instance needs no node or scene.
    CameraAdjustP rule;
    for (const FovCase& c : cases)
        EXPECT_FLOAT_EQ(rule.FovFactor(c.width, c.height), c.factor) << c.width << "x" << c.height;

    ScreenGuard screen(1080, 2340);
    Scene scene;
    Node* n = scene.CreateNode("Camera");
    auto* camera = n->AddComponent<Camera>();
    camera->orthographic = false;
    camera->fieldOfView = 60.0f;
    n->AddComponent<CameraAdjustP>();
    scene.Frame(0.016f);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 60.0f * 1560.0f / 1280.0f);
    // A node without a camera must get through a frame without a crash.
    scene.CreateNode("NoCamera")->AddComponent<CameraAdjustP>();
    scene.Frame(0.016f);
}

struct MatchCase {
    int width, height;
    float match;
};

TEST(CanvasAdjustTest, MatchFactorFromTheAspect) {
    const MatchCase cases[] = {
        {1080, 1920, 1.0f}, // equal ratio: height
        {1080, 2340, 0.0f}, // taller: width
        {1536, 2048, 1.0f},
    };
    for (const MatchCase& c : cases) {
        ScreenGuard screen(c.width, c.height);
        Scene scene;
        Node* n = scene.CreateNode("Canvas");
        auto* scaler = n->AddComponent<CanvasScaler>();
        // Starts at neither 0 nor 1, so each case proves that the component wrote the value.
        scaler->matchWidthOrHeight = 0.5f;
        n->AddComponent<CanvasAdjustM>();
        scene.CreateNode("Bare")->AddComponent<CanvasAdjustM>(); // no scaler: nothing
        scene.Frame(0.016f);
        EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, c.match) << c.width << "x" << c.height;
    }
}

} // namespace
