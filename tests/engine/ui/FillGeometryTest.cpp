/*
 * Compares two views of one fill: FillContains, which answers for a single point, and FillPolygon,
 * which returns an outline that starts at the centre for radial fills. The early tests pin both to
 * points worked out by hand, then a grid test splits the polygon into a triangle fan and demands
 * that the two agree. Linear fills follow, and the last test goes through an Image with its draw
 * rectangle, fill amount and native size.
 */
#include "engine/ui/FillGeometry.h"
#include "engine/ui/UITestScene.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

namespace {

// Centred on the origin with half-size 1, so a point's coordinates are already the normalised ones
// that the sweep angle is measured in.
const UIRect kSquare{{-1, -1}, {1, 1}};

// One sweep with a point it must cover and one it must leave out. The origin picks the edge whose
// middle the sweep starts from: 0 bottom, 1 right, 2 top, 3 left. The amount is a fraction of a
// full turn.
struct RadialCase {
    int origin;
    bool clockwise;
    float amount;
    glm::vec2 inside, outside; // points in the unit square
};

TEST(UIFillTest, RadialFillCoversTheSweptPart) {
    // In the last case, 0.9 clockwise from the bottom leaves a gap of 36 degrees to the right of
    // the start. The point (0.5, -0.2) lies about 68 degrees from straight down and is covered;
    // (0.1, -0.9) lies about 6 degrees from it and falls in the gap.
    const RadialCase cases[] = {
        // from the bottom, clockwise on screen: bottom-left quarter first
        {0, true, 0.25f, {-0.5f, -0.5f}, {0.5f, -0.5f}},
        {0, false, 0.25f, {0.5f, -0.5f}, {-0.5f, -0.5f}},
        // from the top clockwise: top-right quarter
        {2, true, 0.25f, {0.5f, 0.5f}, {-0.5f, 0.5f}},
        {1, true, 0.5f, {0.3f, -0.8f}, {0.3f, 0.8f}},
        {3, false, 0.75f, {0.5f, -0.5f}, {-0.5f, 0.5f}},
        {0, true, 0.9f, {0.5f, -0.2f}, {0.1f, -0.9f}},
    };
    for (const RadialCase& c : cases) {
        const FillSettings fill{FillMethod::Radial360, c.origin, c.amount, c.clockwise};
        EXPECT_TRUE(FillContains(fill, kSquare, c.inside)) << c.origin << " " << c.amount;
        EXPECT_FALSE(FillContains(fill, kSquare, c.outside)) << c.origin << " " << c.amount;
    }
    // An amount of 0 holds no point and yields an empty polygon. An amount of 1 still rejects x =
    // 1.5, so the angle alone does not decide: the rectangle bounds count too.
    const FillSettings none{FillMethod::Radial360, 0, 0.0f, true};
    const FillSettings full{FillMethod::Radial360, 0, 1.0f, true};
    EXPECT_FALSE(FillContains(none, kSquare, {0.5f, 0.5f}));
    EXPECT_TRUE(FillContains(full, kSquare, {0.5f, 0.5f}));
    EXPECT_FALSE(FillContains(full, kSquare, {1.5f, 0.0f}));
    EXPECT_TRUE(FillPolygon(none, kSquare).empty());
}

TEST(UIFillTest, RadialAnglesFollowAStretchedRectangle) {
    // A 200 x 100 rectangle: the corner direction is 45 degrees in the normalised square.
    const UIRect wide{{0, 0}, {200, 100}};
    const FillSettings eighth{FillMethod::Radial360, 1, 0.125f, false};
    // (190, 90) normalises to (0.9, 0.8), about 42 degrees, within the 45 degree sweep. (150, 95)
    // normalises to (0.5, 0.9), about 61 degrees, outside it. In raw units its offset (50, 45) is
    // only about 42 degrees, so it would be accepted if the angles ignored the stretch.
    EXPECT_TRUE(FillContains(eighth, wide, {190, 90}));
    EXPECT_FALSE(FillContains(eighth, wide, {150, 95}));
    const auto poly = FillPolygon(eighth, wide);
    // Centre, the middle of the right edge where the sweep starts, and the corner where it ends.
    // The end ray meets the corner exactly, and that point must appear once, not as both corner
    // and end.
    ASSERT_EQ(poly.size(), 3u);
    EXPECT_EQ(poly[0], glm::vec2(100, 50));
    EXPECT_NEAR(poly[1].x, 200.0f, 1e-3f);
    EXPECT_NEAR(poly[1].y, 50.0f, 1e-3f);
    EXPECT_NEAR(poly[2].x, 200.0f, 1e-3f);
    EXPECT_NEAR(poly[2].y, 100.0f, 1e-3f);
}

TEST(UIFillTest, RadialPolygonRunsAlongTheEdge) {
    const FillSettings quarter{FillMethod::Radial360, 0, 0.25f, true};
    const auto q = FillPolygon(quarter, kSquare);
    // Centre, start, the one corner passed, and end: the quarter runs from the bottom middle round
    // the bottom-left corner to the left middle.
    ASSERT_EQ(q.size(), 4u);
    const std::vector<glm::vec2> expected{{0, 0}, {0, -1}, {-1, -1}, {-1, 0}};
    for (size_t i = 0; i < q.size(); ++i) {
        EXPECT_NEAR(q[i].x, expected[i].x, 1e-5f) << i;
        EXPECT_NEAR(q[i].y, expected[i].y, 1e-5f) << i;
    }
    // A full turn passes four corners: centre + start + 4 + end = 7, with start and end both at
    // the bottom middle.
    EXPECT_EQ(FillPolygon({FillMethod::Radial360, 0, 1.0f, true}, kSquare).size(), 7u);
}

// Each cross product tells on which side of an edge p lies, and mixed signs put it outside. A zero
// counts as neither sign, so points on an edge are inside. Either winding works, which lets it
// serve clockwise and counter-clockwise fans.
bool InTriangle(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    auto cross = [](glm::vec2 u, glm::vec2 v) { return u.x * v.y - u.y * v.x; };
    const float d1 = cross(b - a, p - a), d2 = cross(c - b, p - b), d3 = cross(a - c, p - c);
    const bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}

// Fanning from poly[0] holds even past half a turn, where the outline is no longer convex, because
// the swept part is seen whole from the centre.
TEST(UIFillTest, PolygonFanAgreesWithContains) {
    const UIRect rect{{10, 20}, {110, 70}};
    for (int origin = 0; origin < 4; ++origin)
        for (bool clockwise : {true, false})
            for (float amount : {0.1f, 0.33f, 0.5f, 0.62f, 0.875f}) {
                const FillSettings fill{FillMethod::Radial360, origin, amount, clockwise};
                const auto poly = FillPolygon(fill, rect);
                // Sample a grid, off the lines through the centre and the diagonals.
                for (int ix = 0; ix < 23; ++ix)
                    for (int iy = 0; iy < 19; ++iy) {
                        // The offsets 0.21 and 0.37 shift the samples within their grid cells. On
                        // a boundary line InTriangle says inside, while FillContains could round
                        // the other way.
                        const glm::vec2 p(10.0f + 100.0f * (ix + 0.21f) / 23.0f, 20.0f + 50.0f * (iy + 0.37f) / 19.0f);
                        bool inFan = false;
                        // Written as i + 1 < size() because size() - 1 would wrap round to a huge
                        // unsigned value for an empty polygon.
                        for (size_t i = 1; i + 1 < poly.size(); ++i)
                            inFan = inFan || InTriangle(p, poly[0], poly[i], poly[i + 1]);
                        EXPECT_EQ(inFan, FillContains(fill, rect, p))
                            << "origin " << origin << " cw " << clockwise << " amount " << amount << " at " << p.x
                            << "," << p.y;
                    }
            }
}

TEST(UIFillTest, LinearFills) {
    const UIRect bar{{0, 0}, {100, 10}};
    // Origin 0 fills from the left or the bottom, and 1 from the right. In this 100 x 10 bar, left
    // covers x 0 to 30, right covers x 70 to 100, and up covers y 0 to 5.
    const FillSettings left{FillMethod::Horizontal, 0, 0.3f, true};
    const FillSettings right{FillMethod::Horizontal, 1, 0.3f, true};
    const FillSettings up{FillMethod::Vertical, 0, 0.5f, true};
    EXPECT_TRUE(FillContains(left, bar, {20, 5}));
    EXPECT_FALSE(FillContains(left, bar, {40, 5}));
    EXPECT_TRUE(FillContains(right, bar, {80, 5}));
    EXPECT_FALSE(FillContains(right, bar, {60, 5}));
    EXPECT_TRUE(FillContains(up, bar, {50, 4}));
    EXPECT_FALSE(FillContains(up, bar, {50, 6}));
    const auto poly = FillPolygon(left, bar);
    ASSERT_EQ(poly.size(), 4u);
    // Point 2 lies on the moving edge of a left fill, at 0.3 * 100 = 30. For a right fill that
    // edge is at 100 - 30 = 70, where point 0 lies.
    EXPECT_FLOAT_EQ(poly[2].x, 30.0f);
    EXPECT_FLOAT_EQ(FillPolygon(right, bar)[0].x, 70.0f);
}

TEST(UIFillTest, ImageUsesItsDrawRect) {
    uitest::UIScene ui;
    Node* n = ui.Box("Ring", ui.canvasNode, {0, 0}, {200, 100});
    auto* image = n->GetComponent<Image>();
    Texture texture{"ring", "", 64, 64, {}, 0};
    Sprite sprite{"ring", &texture, {0, 0, 64, 64}, {0.5f, 0.5f}, {0, 0, 0, 0}, 100.0f};
    image->sprite = &sprite;
    image->preserveAspect = true;
    // The square sprite is fitted into 200 x 100 without distortion: the height limits it to 100 x
    // 100, centred, so x runs from -50 to 50.
    const UIRect r = image->DrawRect();
    EXPECT_FLOAT_EQ(r.min.x, -50.0f);
    EXPECT_FLOAT_EQ(r.max.x, 50.0f);
    image->type = ImageType::Filled;
    image->fillMethod = FillMethod::Horizontal;
    image->SetFillAmount(1.5f);
    EXPECT_FLOAT_EQ(image->fillAmount, 1.0f);
    image->SetFillAmount(0.5f);
    // Half of the draw rectangle: -50 + 0.5 * 100 = 0.
    EXPECT_FLOAT_EQ(image->FilledPolygon()[2].x, 0.0f);
    image->SetNativeSize();
    EXPECT_EQ(n->GetComponent<RectTransform>()->Size(), glm::vec2(64, 64));
}

} // namespace
