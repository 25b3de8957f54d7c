// Floating score labels and minimap dots: the pooled HUD pieces they use come and go.
#include "arena/Food.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/MonoPools.h"
#include "arena/MapInfo.h"
#include "engine/ui/RectTransform.h"
#include "match/MinMap.h"
#include "match/SnakeGameUiFlyScore.h"
#include "match/SnakeHead.h"
#include "match/SnakeObj.h"
#include "scene/MatchHud.h"

#include <gtest/gtest.h>

using namespace Arvella;

namespace {

// Only the pools, the score labels, the minimap and one snake with a head, put together by hand
// without an arena or a controller.
class HudPiecesTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Random::Current().Seed(3);
        MatchHud::RegisterTemplates(scene);
        engine::Node* poolNode = scene.CreateNode("Pools");
        // The node stays inactive while the component is added and configured, so that the pools
        // start with the keys and the count set below.
        poolNode->SetActive(false);
        pools = poolNode->AddComponent<MonoPools>();
        pools->objList = MatchHud::Keys();
        // No pieces are made in advance, so idle counts start at zero and the tests can expect
        // exact numbers.
        pools->originCount = 0;
        poolNode->SetActive(true);
        fly = scene.CreateNode("Fly")->AddComponent<SnakeGameUiFlyScore>();
        map = scene.CreateNode("Map")->AddComponent<MinMap>();
        engine::Node* snakeNode = scene.CreateNode("Snake");
        snake = snakeNode->AddComponent<SnakeObj>();
        head = scene.CreateNode("Head", snakeNode)->AddComponent<SnakeHead>();
        head->obj = snake;
    }
    // Each call adds another node to the scene, which owns it, so the reference stays good for the
    // rest of the test.
    Food& Item(FoodId id) {
        Food* f = scene.CreateNode("Item")->AddComponent<Food>();
        f->fid = id;
        return *f;
    }

    engine::Scene scene;
    MonoPools* pools = nullptr;
    SnakeGameUiFlyScore* fly = nullptr;
    MinMap* map = nullptr;
    SnakeObj* snake = nullptr;
    SnakeHead* head = nullptr;
};

} // namespace

TEST_F(HudPiecesTest, AScoreLabelShowsTheTablePointsAndLivesSevenTenthsOfASecond) {
    struct Case {
        FoodId id;
        const char* key;
        const char* text;
    };
    const Case cases[] = {
        {FoodId::Pumpkin, "ScoreB", "+18"}, // also with the five-fold power-up: the table points
        {FoodId::Cake, "ScoreB", "+10"},
        {FoodId::BotMagnetic, "ScoreY", "+500"},
        {FoodId::BotMultiply5, "ScoreY", "+1000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The power-up is on in each case to show that the label ignores it: a Pumpkin reads +18,
        // not +90.
        snake->botMultiply5 = true;
        fly->ShowScore(Item(c.id), *head);
        // Taken after the label has left its pool, so its return adds exactly one whether it was
        // new or reused. For the Pumpkin the pool is empty and a label is made, so the count goes
        // from 0 to 1. The Cake takes that same label, which brings the count to 0 and then back
        // to 1.
        const size_t idleBefore = pools->IdleCount(c.key);
        ASSERT_EQ(fly->GetNode().ChildCount(), 1u);
        engine::Node* label = fly->GetNode().Child(0);
        EXPECT_EQ(label->Name(), c.key);
        EXPECT_EQ(label->GetComponentInChildren<engine::Text>()->text, c.text);
        const glm::vec3 p = label->LocalPosition();
        // Only the range is checked, not a position, so the test does not depend on the random
        // sequence.
        EXPECT_TRUE(p.x >= 0 && p.x <= 100 && p.y >= 0 && p.y <= 100);
        // 34 frames make 0.68 s, just short of the 0.7 s a label lives. The two frames after the
        // checks reach 0.72 s, which is past it.
        for (int i = 0; i < 34; ++i) scene.Frame(0.02f);
        ASSERT_EQ(fly->GetNode().ChildCount(), 1u) << "still fading at 0.68 s";
        EXPECT_LT(label->GetComponent<engine::CanvasGroup>()->alpha, 0.1f);
        for (int i = 0; i < 2; ++i) scene.Frame(0.02f);
        EXPECT_EQ(fly->GetNode().ChildCount(), 0u);
        EXPECT_EQ(pools->IdleCount(c.key), idleBefore + 1) << "back in its pool";
    }
}

TEST_F(HudPiecesTest, LabelsHoldStillForTheirFirstFifthOfASecondAndClearAtMatchStart) {
    engine::Node* label = nullptr;
    fly->ShowScore(Item(FoodId::Apple), *head);
    label = fly->GetNode().Child(0);
    const glm::vec3 from = label->LocalPosition();
    // Nine frames are 0.18 s, the last whole frame that is clearly inside the pause.
    for (int i = 0; i < 9; ++i) scene.Frame(0.02f);
    EXPECT_EQ(label->LocalPosition(), from) << "a pause of 0.2 s";
    EXPECT_EQ(label->GetComponent<engine::CanvasGroup>()->alpha, 1.0f);
    // The label is cleared in mid-flight, so its flight record has to go as well. A record left
    // behind would keep moving a label that is back in its pool.
    fly->ClearScores();
    EXPECT_EQ(fly->GetNode().ChildCount(), 0u);
    EXPECT_EQ(fly->FlyingCount(), 0u);
}

TEST_F(HudPiecesTest, MinimapDotsComeFromAndGoBackToTheirPool) {
    engine::Node* a = map->BuildItem(*snake);
    engine::Node* b = map->BuildItem(*snake);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->Parent(), &map->GetNode());
    EXPECT_EQ(a->GetComponent<engine::Image>()->color, glm::vec4(1.0f));
    EXPECT_EQ(a->LocalPosition(), glm::vec3(0.0f));
    map->DestroyItem(a);
    EXPECT_EQ(map->GetNode().ChildCount(), 1u);
    EXPECT_EQ(pools->IdleCount(MinMap::DotKey), 1u);
    // The pointer is still good because a returned dot is kept in the pool, not destroyed. Putting
    // it back twice would list one node as two idle pieces.
    map->DestroyItem(a); // a second time: not the map's any more, nothing happens
    EXPECT_EQ(pools->IdleCount(MinMap::DotKey), 1u);
    map->ClearItems();
    EXPECT_EQ(map->GetNode().ChildCount(), 0u);
    // One dot was returned by DestroyItem and the other by ClearItems.
    EXPECT_EQ(pools->IdleCount(MinMap::DotKey), 2u);
}

// One mapping for the dots and the border: a snake at the arena's border shows on the line.
TEST_F(HudPiecesTest, TheMinimapBorderLiesWhereASnakeAtTheBorderShows) {
    engine::Node* line = scene.CreateNode("Border", &map->GetNode());
    map->border = engine::RectTransform::Of(*line);
    for (int osVersion : {34, 22}) {
        SCOPED_TRACE(osVersion);
        MapInfo::Init(osVersion);
        // Between Init and the checks this is the only call made on the map object, so it is what
        // fits the border to the new arena size. It must also leave the border in place, although
        // that is a child of the map just as the dots are.
        map->ClearItems();
        ASSERT_EQ(line->Parent(), &map->GetNode()) << "the border is no dot";
        // A corner with a positive x and a negative y tests both axes with one point, which is why
        // y is negated below.
        const glm::vec2 edge = MinMap::ToMap({MapInfo::GridRadius, -MapInfo::GridRadius});
        // The size reaches to the outer edge of the line, so half the line's width is taken off to
        // get its middle. With a size of 200 and a line of 4, the middle would lie at 100 - 2 =
        // 98.
        EXPECT_FLOAT_EQ(map->border->sizeDelta.x / 2.0f - MinMap::BorderLine / 2.0f, edge.x);
        EXPECT_FLOAT_EQ(map->border->sizeDelta.y / 2.0f - MinMap::BorderLine / 2.0f, -edge.y);
    }
    // The loop ends on 22, and MapInfo outlives this test, so the usual value is restored for the
    // tests that follow.
    MapInfo::Init(34);
}
