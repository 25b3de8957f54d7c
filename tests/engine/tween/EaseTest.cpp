/*
 * Checks the easing curves at their ends, outside the 0 to 1 range and at sample points between,
 * then checks rounding of exact halves to the even neighbour.
 */
#include "engine/tween/Ease.h"
#include "engine/tween/TweenValue.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::Ease;
using engine::EaseValue;

namespace {

TEST(EaseTest, EveryCurveStartsAtZeroAndEndsAtOne) {
    // The loop casts each integer back to Ease, so it covers just the enumerators from Linear to
    // InOutBounce; one placed outside that range goes untested here.
    for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBounce); ++e) {
        const auto ease = static_cast<Ease>(e);
        // Against zero, EXPECT_FLOAT_EQ leaves practically no tolerance, so even a rounding
        // residue such as 1e-8 at the start fails.
        EXPECT_FLOAT_EQ(EaseValue(ease, 0.0f), 0.0f) << "ease " << e;
        EXPECT_FLOAT_EQ(EaseValue(ease, 1.0f), 1.0f) << "ease " << e;
        EXPECT_FLOAT_EQ(EaseValue(ease, -0.5f), 0.0f) << "clamped below, ease " << e;
        EXPECT_FLOAT_EQ(EaseValue(ease, 2.0f), 1.0f) << "clamped above, ease " << e;
    }
}

TEST(EaseTest, PublishedValuesInBetween) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // In and Out partners mirror each other: at 0.5 their values add up to 1, as 0.234375 +
    // 0.765625 for Bounce. Back and Elastic leave the 0 to 1 range, so only the input may be
    // clamped, not the result.
    const Case cases[] = {
        {Ease::Linear, 0.5f, 0.5f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::InSine, 0.5f, 1.0f - std::sqrt(0.5f)},
        {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
        {Ease::InOutSine, 0.25f, (1.0f - std::sqrt(0.5f)) / 2.0f},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::OutElastic, 0.5f, 1.015625f},
        {Ease::InElastic, 0.5f, -0.015625f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::InOutBounce, 0.5f, 0.5f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-5f) << "ease " << static_cast<int>(c.ease) << " at " << c.t;
}

TEST(EaseTest, RoundHalfEven) {
    // Halves are exact in binary floats, so these are true ties: 2.5 goes down to 2, 3.5 up to 4.
    const std::pair<float, int> cases[] = {{0.5f, 0},  {1.5f, 2},   {2.5f, 2},   {3.5f, 4}, {0.49f, 0},
                                           {0.51f, 1}, {-0.5f, 0},  {-1.5f, -2}, {-2.5f, -2}, {7.0f, 7}};
    for (const auto& [in, out] : cases) EXPECT_EQ(engine::RoundHalfEven(in), out) << in;
}

} // namespace
