// The lane operations give, lane by lane, what one value at a time gives.
#include "engine/core/Intrinsics.h"

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include <cmath>

using namespace engine::simd;

TEST(Intrinsics, LanesMatchOneValueAtATime) {
    const glm::vec4 a{1.5f, -2.25f, 1e30f, -0.0f}, b{3.0f, 0.5f, -7.0f, 2.0f};
    glm::vec4 sum;
    Store4(sum, Load4(a) * 3.0f + Load4(b));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(sum[i], a[i] * 3.0f + b[i]) << i;

    const Float4 v{2.7f, -2.7f, 0.5f, -0.5f};
    const Int4 whole = ToInt(v);
    const Float4 back = ToFloat(whole);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(whole[i], static_cast<int32_t>(v[i])) << "truncates as a cast, lane " << i;
        EXPECT_EQ(back[i], static_cast<float>(whole[i]));
    }
    const Double2 d{1234.5, -0.25};
    const Double2 q = ToDouble(ToInt(d * 0.1));
    EXPECT_EQ(q[0], 123.0);
    EXPECT_EQ(q[1], 0.0);

    const Int4 bits = AsInt(Float4{1.0f, -1.0f, 0.0f, 2.0f});
    EXPECT_EQ(bits[0], 0x3f800000);
    EXPECT_EQ(AsFloat(bits)[1], -1.0f);

    EXPECT_TRUE(All(Int4{-1, -1, -1, -1}));
    for (int i = 0; i < 4; ++i) {
        Int4 lanes{-1, -1, -1, -1};
        lanes[i] = 0;
        EXPECT_FALSE(All(lanes)) << i;
    }
    Prefetch(&a);
    Prefetch(&b, true); // a hint only: nothing to see but that it is accepted
}
