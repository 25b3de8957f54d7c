/*
 * Checks the snake game's catalogue of sprites and colours: which food list and material a face
 * number selects, and what lookups return for bad indexes. Tests fill the catalogue with distinct
 * dummy sprites and compare addresses, so the sprites need no real content.
 */
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/SpriteRenderer.h"
#include "frontend/ResSnake.h"

#include <gtest/gtest.h>

using namespace engine;
using Arvella::ResSnake;

namespace {

struct ResSnakeTest : ::testing::Test {
    Scene scene;
    // One flat block: 0 to 14 go to food1, 15 to 29 to food2, 30 to 44 to food3, and 45 and 46 are
    // the mouths. The lists hold pointers into it, so it must stay in place.
    Sprite sprites[3 * 15 + 2];
    ResSnake* res = nullptr;
    SpriteRenderer* food = nullptr;

    void SetUp() override {
        res = scene.CreateNode("Res")->AddComponent<ResSnake>();
        for (int i = 0; i < 15; ++i) {
            res->food1.push_back(&sprites[i]);
            res->food2.push_back(&sprites[15 + i]);
            res->food3.push_back(&sprites[30 + i]);
        }
        res->mouths = {&sprites[45], &sprites[46]};
        food = scene.CreateNode("food")->AddComponent<SpriteRenderer>();
    }
};

TEST_F(ResSnakeTest, FoodFaceChoosesListAndMaterial) {
    struct Case {
        int face;
        const Sprite* expected;
        const Material* material;
    };
    // The numbers do not follow the list names: face 1 reads food3 and face 2 reads food2, the
    // latter with the additive material. Other values, such as 0 and 7, fall back to food1. Index
    // 1 is the second sprite of each list.
    const Case cases[] = {
        {1, &sprites[30 + 1], Material::Default()},
        {2, &sprites[15 + 1], Material::Additive()},
        {0, &sprites[1], Material::Default()},
        {7, &sprites[1], Material::Default()},
    };
    for (const auto& c : cases) {
        res->FoodFace = c.face;
        res->SetFoodSp(food, 1); // Cake
        EXPECT_EQ(food->sprite, c.expected) << "face " << c.face;
        EXPECT_EQ(food->material, c.material) << "face " << c.face;
    }
}

TEST_F(ResSnakeTest, MouthLookupAndBadIndexes) {
    EXPECT_EQ(res->GetSnakeMouth(-1), nullptr);
    EXPECT_EQ(res->GetSnakeMouth(0), &sprites[45]);
    EXPECT_EQ(ResSnake::Ins, res);

    // Starts after the -1 lookup, so the three lines counted are for the three bad lookups that
    // follow. They differ in result: first mouth, white, or null.
    LogCapture log;
    EXPECT_EQ(res->GetSnakeMouth(9), &sprites[45]) << "out of range falls back to the first entry";
    EXPECT_EQ(res->GetSnakeColor(3), glm::vec4(1.0f)) << "an empty palette gives white";
    EXPECT_EQ(res->GetMapBG(0), nullptr);
    EXPECT_EQ(log.Lines().size(), 3u);
}

} // namespace
