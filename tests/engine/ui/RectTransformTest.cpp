/*
 * Follows a rectangle from its anchors, pivot, anchored position and size delta to a world
 * rectangle in canvas units, and on to screen pixels and back. Expected values are worked out by
 * hand from the parent's rectangle and the canvas scale, and the scaler has its own tests for how
 * it gets that scale from the screen size. A UIScene sets the global device screen size when built
 * and resets it when destroyed, so no test holds two at once.
 */
#include "engine/core/Log.h"
#include "engine/ui/UITestScene.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;
using uitest::UIScene;

namespace {

// The tolerance of 0.001 units absorbs the rounding that scaling and rotation bring in.
void ExpectRect(const UIRect& r, glm::vec2 min, glm::vec2 max) {
    EXPECT_NEAR(r.min.x, min.x, 1e-3f);
    EXPECT_NEAR(r.min.y, min.y, 1e-3f);
    EXPECT_NEAR(r.max.x, max.x, 1e-3f);
    EXPECT_NEAR(r.max.y, max.y, 1e-3f);
}

// The first five values are written to the RectTransform; worldMin and worldMax are the rectangle
// they must give under the fixed parent.
struct AnchorCase {
    glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    glm::vec2 worldMin, worldMax;
};

TEST(UIRectTransformTest, AnchorsPivotAndSizeInTheParentRect) {
    UIScene ui;
    // Parent: 400 x 200 centred at (100, 50) in canvas space.
    Node* parent = ui.Box("Parent", ui.canvasNode, {100, 50}, {400, 200});
    // The parent spans (-100, -50) to (300, 150). The size is the anchor span plus sizeDelta, and
    // the pivot lands on the anchor point plus anchoredPosition. Margin case: 380 x 180 about
    // (100, 50) gives (-90, -40) to (290, 140). Top-right case: the pivot sits at (300 - 10, 150 -
    // 10) = (290, 140), and as it is the box's own top-right corner, the 50 x 50 box reaches left
    // and down to (240, 90).
    const AnchorCase cases[] = {
        // stretched with a 10 unit margin
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {-90, -40}, {290, 140}},
        // top-right corner, pivot in the corner, pulled 10 inwards
        {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 50}, {240, 90}, {290, 140}},
        // bottom-left corner, centre pivot
        {{0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0}, {20, 40}, {-110, -70}, {-90, -30}},
        // stretched horizontally along the bottom edge, 30 high
        {{0, 0}, {1, 0}, {0.5f, 0}, {0, 5}, {0, 30}, {-100, -45}, {300, -15}},
    };
    for (const AnchorCase& c : cases) {
        // The zero position and size are overwritten below, and the image is left off because the
        // layout needs only the RectTransform.
        Node* n = ui.Box("Child", parent, {0, 0}, {0, 0}, false);
        auto* rt = n->GetComponent<RectTransform>();
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        rt->anchoredPosition = c.anchoredPosition;
        rt->sizeDelta = c.sizeDelta;
        ExpectRect(rt->GetWorldRect(), c.worldMin, c.worldMax);
    }
}

// World rectangles stay in canvas units, not pixels. The scale is 1080 / 720 = 1.5, so the canvas
// is 720 units wide and 2340 / 1.5 = 1560 high, centred on the origin, and a stretched child takes
// that full height.
TEST(UIRectTransformTest, CanvasCoversTheScreenInCanvasUnits) {
    UIScene ui(1080, 2340);
    auto* rt = ui.canvasNode->GetComponent<RectTransform>();
    ExpectRect(rt->GetWorldRect(), {-360, -780}, {360, 780});
    Node* full = ui.Box("Full", ui.canvasNode, {0, 0}, {0, 0});
    full->GetComponent<RectTransform>()->StretchToParent();
    EXPECT_NEAR(full->GetComponent<RectTransform>()->Size().y, 1560.0f, 1e-3f);
}

TEST(UIRectTransformTest, SetSizeWithCurrentAnchorsAdjustsSizeDelta) {
    UIScene ui;
    Node* parent = ui.Box("Parent", ui.canvasNode, {0, 0}, {400, 200});
    Node* n = ui.Box("Child", parent, {0, 0}, {0, 0});
    auto* rt = n->GetComponent<RectTransform>();
    rt->anchorMin = {0.0f, 0.5f};
    rt->anchorMax = {1.0f, 0.5f};
    // The stored sizeDelta is the wanted size less the anchor span. Horizontally the anchors span
    // the parent's 400, so 300 is stored as -100; vertically they coincide, so 80 is stored
    // unchanged.
    rt->SetSizeWithCurrentAnchors(RectAxis::Horizontal, 300.0f);
    rt->SetSizeWithCurrentAnchors(RectAxis::Vertical, 80.0f);
    EXPECT_FLOAT_EQ(rt->sizeDelta.x, -100.0f);
    EXPECT_FLOAT_EQ(rt->sizeDelta.y, 80.0f);
    EXPECT_FLOAT_EQ(rt->Size().x, 300.0f);
    // The size follows the parent, the margin stays.
    parent->GetComponent<RectTransform>()->sizeDelta.x = 600.0f;
    // The stored -100 is applied to the new span: 600 - 100 = 500.
    EXPECT_FLOAT_EQ(rt->Size().x, 500.0f);
}

TEST(UIRectTransformTest, NodeScaleRotationAndPositionMoveTheRectAndItsHitArea) {
    UIScene ui;
    Node* n = ui.Box("Btn", ui.canvasNode, {100, 0}, {100, 50});
    auto* rt = n->GetComponent<RectTransform>();
    // The box reaches only y = 25, so (100, 40) misses it until the scale of 2 stretches it to y =
    // 50.
    EXPECT_FALSE(rt->ContainsScreenPoint(ui.Screen({100, 40})));
    n->SetLocalScale(2.0f);
    ExpectRect(rt->GetWorldRect(), {0, -50}, {200, 50});
    EXPECT_TRUE(rt->ContainsScreenPoint(ui.Screen({100, 40})));
    n->SetLocalScale(1.0f);
    n->SetLocalEulerAngles({0, 0, 90});
    // A quarter turn swaps the sides: 100 x 50 about (100, 0) becomes 50 wide and 100 high.
    ExpectRect(rt->GetWorldRect(), {75, -50}, {125, 50});
    n->SetLocalEulerAngles({0, 0, 0});
    n->SetLocalPosition(0.0f, 100.0f); // adds to the anchored position
    // Rotation and scale were put back first, so the move shows alone: the centre is now (100,
    // 100), and y runs from 75 to 125.
    ExpectRect(rt->GetWorldRect(), {50, 75}, {150, 125});
}

TEST(UIRectTransformTest, ScreenPointToLocalPoint) {
    // 1080 wide at a 720 reference: 1.5 pixels per canvas unit.
    UIScene ui(1080, 2340);
    Node* panel = ui.Box("Panel", ui.canvasNode, {100, 200}, {300, 300});
    Node* inner = ui.Box("Inner", panel, {50, 0}, {100, 100});
    inner->SetLocalEulerAngles({0, 0, 90});
    auto* rt = inner->GetComponent<RectTransform>();

    // Canvas point (100 + 50, 200 + 10) is 10 units above the inner pivot; turned by 90 degrees
    // that is local (10, 0).
    const glm::vec2 screen(540.0f + 150.0f * 1.5f, 1170.0f - 210.0f * 1.5f);
    // Screen y grows downwards and canvas y upwards, hence the minus in the point above: (540 +
    // 225, 1170 - 315) = (765, 855).
    EXPECT_NEAR(ui.Screen({150, 210}).x, screen.x, 1e-3f);
    glm::vec2 local;
    ASSERT_TRUE(rt->ScreenPointToLocalPoint(screen, local));
    EXPECT_NEAR(local.x, 10.0f, 1e-3f);
    EXPECT_NEAR(local.y, 0.0f, 1e-3f);
    // The way back must return the starting pixel. The tolerance is wider because these values are
    // in the hundreds, where float rounding is coarser.
    EXPECT_NEAR(rt->LocalPointToScreen(local).x, screen.x, 1e-2f);
    EXPECT_NEAR(rt->LocalPointToScreen(local).y, screen.y, 1e-2f);

    // The screen's top-left pixel in the panel's space.
    ASSERT_TRUE(RectTransform::ScreenPointToLocalPointInRectangle(panel->GetComponent<RectTransform>(), {0, 0}, local));
    // Pixel (0, 0) is canvas point (-360, 780). Taking off the panel's centre (100, 200) gives
    // (-460, 580).
    EXPECT_NEAR(local.x, -360.0f - 100.0f, 1e-3f);
    EXPECT_NEAR(local.y, 780.0f - 200.0f, 1e-3f);

    // A zero scale cannot be inverted, so no local point exists and the call returns false. A null
    // rectangle and a node outside any canvas are refused in the same way.
    inner->SetLocalScale(0.0f);
    EXPECT_FALSE(rt->ScreenPointToLocalPoint(screen, local));
    EXPECT_FALSE(RectTransform::ScreenPointToLocalPointInRectangle(nullptr, screen, local));
    Node* loose = ui.scene.CreateNode("NoCanvas");
    EXPECT_FALSE(RectTransform::Of(*loose)->ScreenPointToLocalPoint(screen, local));
}

// A match of 0 takes the width over 720 as the scale, and 1 takes the height over 1280.
struct ScaleCase {
    int width, height;
    float match;
    float scale;
};

TEST(UICanvasScalerTest, ScaleFactorFromScreenSizeAndMatch) {
    // For 1536 x 2048 the two ratios are about 2.133 and 1.6. Half way between them is the
    // geometric mean, sqrt(2.133 * 1.6), about 1.848; a plain average, about 1.867, would fail.
    const ScaleCase cases[] = {
        {720, 1280, 0.0f, 1.0f},           {720, 1280, 1.0f, 1.0f},
        {1080, 2340, 0.0f, 1.5f},          {1080, 2340, 1.0f, 2340.0f / 1280.0f},
        {1536, 2048, 0.0f, 1536.0f / 720}, {1536, 2048, 1.0f, 1.6f},
        {1536, 2048, 0.5f, std::sqrt(1536.0f / 720 * 1.6f)},
    };
    for (const ScaleCase& c : cases) {
        // Built inside the loop because the constructor is what applies the screen size and match
        // of the case.
        UIScene ui(c.width, c.height, c.match);
        EXPECT_NEAR(ui.scaler->ScaleFactor(), c.scale, 1e-4f) << c.width << "x" << c.height << " match " << c.match;
        EXPECT_NEAR(ui.canvas->Size().x * c.scale, static_cast<float>(c.width), 1e-2f);
        // Screen corners map to the canvas corners and back.
        const glm::vec2 half = ui.canvas->Size() * 0.5f;
        const glm::vec2 topLeft = ui.canvas->CanvasToScreen({-half.x, half.y});
        EXPECT_NEAR(topLeft.x, 0.0f, 1e-2f);
        EXPECT_NEAR(topLeft.y, 0.0f, 1e-2f);
        glm::vec2 back;
        // The far corner of the screen is bottom right, where canvas y is negative.
        ASSERT_TRUE(ui.canvas->ScreenToCanvas({static_cast<float>(c.width), static_cast<float>(c.height)}, back));
        EXPECT_NEAR(back.x, half.x, 1e-2f);
        EXPECT_NEAR(back.y, -half.y, 1e-2f);
    }
}

TEST(UICanvasScalerTest, BadSizesGiveScaleOneWithALogLine) {
    LogCapture log;
    // In both calls the bad number lies on the axis that match selects: a screen width of 0 with
    // match 0, then a reference height of -1 with match 1. Each falls back to a scale of 1 and
    // logs once.
    EXPECT_FLOAT_EQ(CanvasScaler::ComputeScaleFactor({0, 1280}, {720, 1280}, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ(CanvasScaler::ComputeScaleFactor({720, 1280}, {720, -1}, 1.0f), 1.0f);
    EXPECT_EQ(log.Count("CanvasScaler: bad sizes"), 2);
}

} // namespace
