/*
 * Checks colour unpacking from 32-bit integers and element lookup that returns a pointer. A colour
 * holds red in the highest byte and alpha in the lowest, each divided by 255. Lookup gives the
 * address of the stored element, so callers can write through it, and null when the index or key
 * is not there.
 */
#include "framework/ExtenSystem.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>

namespace Arvella {
namespace {

TEST(ExtenSystem, ToColorDecodesRgbaBytes) {
    // The bytes FF, 80, 40, 00 are 255, 128, 64 and 0, giving 1, 128/255, 64/255 and a fully
    // transparent alpha.
    const glm::vec4 c = ExtenSystem::toColor(0xFF804000u);
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_FLOAT_EQ(c.g, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(c.b, 64.0f / 255.0f);
    EXPECT_FLOAT_EQ(c.a, 0.0f);
    EXPECT_EQ(ExtenSystem::toColor(0x000000FFu), glm::vec4(0, 0, 0, 1));
}

TEST(ExtenSystem, ToColorOfSignedIntReadsTheSameBits) {
    EXPECT_EQ(ExtenSystem::toColor(static_cast<int32_t>(0xFF0000FFu)), glm::vec4(1, 0, 0, 1));
    // -1 has all 32 bits set, so every channel is 1. Sign must not leak into the red byte.
    EXPECT_EQ(ExtenSystem::toColor(int32_t{-1}), glm::vec4(1, 1, 1, 1));
    EXPECT_EQ(ExtenSystem::toColor(int32_t{0x00FF0080}), ExtenSystem::toColor(0x00FF0080u));
}

TEST(ExtenSystem, GetFromListReturnsTheElementOrNullWithALogLine) {
    std::vector<std::string> list{"a", "b"};
    ASSERT_NE(ExtenSystem::Get(list, 1), nullptr);
    EXPECT_EQ(*ExtenSystem::Get(list, 1), "b");
    *ExtenSystem::Get(list, 0) = "z";
    EXPECT_EQ(list[0], "z");

    const std::vector<int> constList{7};
    EXPECT_EQ(*ExtenSystem::Get(constList, 0), 7);

    // Capturing starts here, so the count covers just the two bad indexes: 2, one past the end,
    // and -1.
    engine::LogCapture log;
    EXPECT_EQ(ExtenSystem::Get(list, 2), nullptr);
    EXPECT_EQ(ExtenSystem::Get(list, -1), nullptr);
    EXPECT_EQ(log.Count("ExtenSystem.Get: index"), 2);
}

TEST(ExtenSystem, GetFromMapReturnsTheValueOrNull) {
    std::map<std::string, int> scores{{"a", 3}};
    ASSERT_NE(ExtenSystem::Get(scores, "a"), nullptr);
    EXPECT_EQ(*ExtenSystem::Get(scores, "a"), 3);
    EXPECT_EQ(ExtenSystem::Get(scores, "b"), nullptr);
    EXPECT_EQ(scores.size(), 1u); // a miss does not insert

    // Pointer-like values: present gives the stored pointer, absent gives null.
    int target = 5;
    const std::unordered_map<int, int*> refs{{1, &target}};
    // The result points at the stored pointer, hence one dereference to reach &target. Null from
    // Get means the key is absent, which stays distinct from a stored null.
    EXPECT_EQ(*ExtenSystem::Get(refs, 1), &target);
    EXPECT_EQ(ExtenSystem::Get(refs, 2), nullptr);

    // Move-only values are reachable without copying.
    std::map<int, std::unique_ptr<int>> owned;
    owned[4] = std::make_unique<int>(9);
    EXPECT_EQ(**ExtenSystem::Get(owned, 4), 9);
}

} // namespace
} // namespace Arvella
