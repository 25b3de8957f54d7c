/*
 * Checks what MapInfo::Init derives from a host version number: the arena's size and limits, and
 * the placement of a live map's background and border strips. These values are static and shared
 * by the whole program, so both tests end by putting back the large arena of version 34.
 */
#include "arena/MapInfo.h"
#include "engine/core/Scene.h"

#include <gtest/gtest.h>

using namespace Arvella;

TEST(MapInfo, ArenaSizeFollowsTheHostVersion) {
    struct Case {
        int os;
        float radius, warn;
        int area, count, maxSnake;
        float reborn, cover;
    };
    const Case cases[] = {
        {22, 35, 33, 3, 7, 20, 25, 3.5f},
        {23, 55, 53, 5, 11, 30, 35, 5.5f},
        {34, 55, 53, 5, 11, 30, 35, 5.5f},
    };
    for (const Case& c : cases) {
        MapInfo::Init(c.os);
        EXPECT_EQ(MapInfo::GridRadius, c.radius) << c.os;
        EXPECT_EQ(MapInfo::GridWarn, c.warn);
        EXPECT_EQ(MapInfo::NodeArea, c.area);
        EXPECT_EQ(MapInfo::GridCount, c.count);
        EXPECT_EQ(MapInfo::Count, c.count * c.count);
        EXPECT_EQ(MapInfo::grid, glm::ivec2(c.count, c.count));
        EXPECT_EQ(MapInfo::MaxSnake, c.maxSnake);
        EXPECT_EQ(MapInfo::ReBornRadius, c.reborn);
        EXPECT_EQ(MapInfo::RegionCoverRadius, c.cover);
        EXPECT_EQ(MapInfo::rightTop, glm::vec2(c.radius, c.radius));
        EXPECT_EQ(MapInfo::leftBot, glm::vec2(-c.radius, -c.radius));
        // The grid covers the arena exactly and the centre cell sits on the origin.
        EXPECT_EQ(static_cast<float>(MapInfo::GridCount * MapInfo::NodeDistance), 2 * MapInfo::GridRadius);
        // For version 34 a cell is 110 / 11 = 10 wide and the origin falls in floor(0 + 5.5) = 5;
        // for 22 it is floor(0 + 3.5) = 3.
        EXPECT_EQ(static_cast<int>(std::floor(0.0f / MapInfo::NodeDistance + MapInfo::RegionCoverRadius)), MapInfo::NodeArea);
    }
    MapInfo::Init(34);
}

TEST(MapInfo, LaysOutBackgroundAndBorders) {
    engine::Scene scene;
    engine::Node* n = scene.CreateNode("Map");
    // The node stays inactive until the component's three renderers are assigned.
    n->SetActive(false);
    auto* info = n->AddComponent<MapInfo>();
    auto strip = [&](const char* name) { return scene.CreateNode(name, n)->AddComponent<engine::SpriteRenderer>(); };
    info->bg = strip("bg");
    info->left = strip("left");
    info->top = strip("top");
    n->SetActive(true);
    // Init reaches a map that is already active: the strips move to the small arena's edges, 35
    // from the centre.
    MapInfo::Init(22);
    EXPECT_EQ(info->bg->size, glm::vec2(90.0f, 90.0f));
    EXPECT_FLOAT_EQ(info->left->GetNode().LocalScale().y, 13.73046875f);
    EXPECT_FLOAT_EQ(info->top->GetNode().LocalScale().x, 13.73046875f);
    EXPECT_EQ(info->left->GetNode().Position(), glm::vec3(-35, 0, 0));
    EXPECT_EQ(info->top->GetNode().Position(), glm::vec3(0, 35, 0));
    MapInfo::Init(34);
}
