/*
 * Checks what eating does to a snake: growth, score, reach and the timed effects of bottles. Some
 * tests hand a food straight to Eat, where distance plays no part; the reach tests go through
 * CheckEatFood, which looks for food in the region. BotUpdate then runs the timers down. Results
 * go to the snake itself and, for the player, also to SnakeData and the fake game, so shared
 * values are set anew where cases need it.
 */
#include "framework/StorageSnake.h"
#include "match/MatchFixture.h"

using namespace Arvella;
using testutil::MatchFixture;

namespace {
class EatTest : public MatchFixture {
protected:
    // A snake with its head at (0, -30): its body reaches up, far from the test food.
    SnakeObj* Snake(int count, bool player = false) { return MakeSnake({0, -30}, player, false, count); }
    Food* FarFood(FoodId id, bool die = false) { return PlaceFood(id, {30, 30}, die); }
};
} // namespace

TEST_F(EatTest, GrowthBelowAndAboveFortySegments) {
    struct Case {
        int segments;
        bool player;
        int nutrition;
        float targetScale;
        FoodId food;
        int expectSegments, expectNutrition;
        float expectScale;
        int expectWeight;
    };
    // A segment costs c = 2n - 16 nutrition up to n = 40. Second row: 10 + 10 = 20 and c = 2, so
    // ten segments, nothing left, and 0.001 of thickness for each. At 41 the player pays half of
    // 68.33: 70 buys two segments and leaves 2, where an AI snake gets one for the same 68; both
    // thicken by 0.0035.
    const Case cases[] = {
        {9, true, 0, 0.21f, FoodId::Cake, 9, 10, 0.21f, 9},         // below 19: nothing
        {9, true, 10, 0.21f, FoodId::Cake, 19, 0, 0.22f, 19},       // c = 2, q = 10
        {9, true, 18, 0.21f, FoodId::Cake, 23, 0, 0.224f, 23},      // q = 14
        {20, false, 10, 0.21f, FoodId::Pumpkin, 21, 4, 0.211f, 0},  // c = 24
        {20, false, 5, 0.21f, FoodId::Cake, 20, 15, 0.21f, 0},      // 15 < 19
        {30, false, 30, 0.21f, FoodId::Cake, 30, 40, 0.21f, 0},     // 40 < c = 44
        {40, false, 60, 0.21f, FoodId::Cake, 41, 6, 0.211f, 0},     // 40 still uses c = 2n - 16
        {41, true, 60, 0.21f, FoodId::Cake, 43, 2, 0.2135f, 43},    // c = 68.33 halved
        {41, false, 60, 0.21f, FoodId::Cake, 42, 2, 0.2135f, 0},    // q = 1, 68 taken
        {41, false, 60, 0.21f, FoodId::Pumpkin, 42, 10, 0.2135f, 0},
        {41, false, 200, 1.0f, FoodId::Cake, 43, 63, 1.0f, 0},      // c = 73.73; thickness capped
        {41, false, 50, 0.21f, FoodId::Cake, 41, 60, 0.21f, 0},     // 60 < 68.33
    };
    for (const Case& c : cases) {
        // Clears the weight and score that a player's case left, as an AI snake's case expects
        // both to be 0.
        SnakeData::Ins().OnGameStart(PlayMold::Endless);
        SnakeObj* s = Snake(c.segments, c.player);
        s->nutrition = c.nutrition;
        s->targetScale = c.targetScale;
        s->Eat(*FarFood(c.food));
        const std::string what = std::to_string(c.segments) + " segs, nutrition " + std::to_string(c.nutrition);
        EXPECT_EQ(s->SegmentCount(), c.expectSegments) << what;
        EXPECT_EQ(s->nutrition, c.expectNutrition) << what;
        EXPECT_NEAR(s->targetScale, c.expectScale, 1e-5f) << what;
        EXPECT_EQ(SnakeData::Ins().weight, c.expectWeight) << what;
        EXPECT_EQ(SnakeData::Ins().score, c.player ? s->score : 0);
        Discard(*s);
    }
}

TEST_F(EatTest, PointsNutritionAndFactors) {
    struct Case {
        FoodId food;
        bool die, multiply5, hard;
        float hardMul;
        int points, nutrition;
    };
    // The hard factor counts only with its flag: the first row has 1.2 without isHard and stays at
    // 10. The pumpkin gives 18 x 1.3 = 23.4, cut to 23 for points and nutrition alike.
    const Case cases[] = {
        {FoodId::Cake, false, false, false, 1.2f, 10, 10},
        {FoodId::Cake, true, false, false, 1.2f, 10, 5},      // body remains: half nutrition
        {FoodId::Cake, true, true, false, 1.2f, 50, 5},       // five-fold after the nutrition
        {FoodId::Pumpkin, false, false, true, 1.3f, 23, 23},  // 23.4 truncated
        {FoodId::Bread, false, false, true, 1.1f, 13, 13},
        {FoodId::BotMultiply5, false, false, true, 1.5f, 1500, 0},
        {FoodId::BotRadar, false, true, false, 1.2f, 500, 0}, // bottles are not multiplied
    };
    for (const Case& c : cases) {
        SnakeObj* s = Snake(30);
        s->botMultiply5 = c.multiply5;
        s->isHard = c.hard;
        SnakeObj::HardScoreMul = c.hardMul;
        s->Eat(*FarFood(c.food, c.die));
        EXPECT_EQ(s->score, c.points) << FoodIdName(c.food);
        EXPECT_EQ(s->nutrition, c.nutrition) << FoodIdName(c.food);
        // Ids below 15 are ordinary food and enter the eaten list; bottles do not.
        EXPECT_EQ(s->eaten.size(), static_cast<int>(c.food) < 15 ? 1u : 0u);
        Discard(*s);
    }
}

TEST_F(EatTest, ReachIsStrictAndWiderWithTheMagnet) {
    SnakeObj* s = Snake(9);
    const glm::vec3 h = s->head()->GetPosition();
    const float reach = s->head()->GetRadius() + 0.4f;
    Food* probe = FarFood(FoodId::Cake);
    const float sum = reach + probe->GetRadius();
    struct Case {
        float distance;
        bool magnet, eaten;
    };
    // The magnet adds 0.8 to the reach: food 0.79 beyond the plain sum is taken, 0.81 is not.
    const Case cases[] = {
        {sum - 0.002f, false, true},  {sum + 0.002f, false, false},
        {sum + 0.79f, true, true},    {sum + 0.81f, true, false},
    };
    for (const Case& c : cases) {
        s->botMagnetic = c.magnet;
        Food* f = PlaceFood(FoodId::Cake, {h.x - c.distance, h.y});
        const int id = f->EntityId();
        s->CheckEatFood();
        EXPECT_EQ(f->isBeEat, c.eaten) << c.distance << (c.magnet ? " magnet" : "");
        EXPECT_EQ(region->foodMap.Find(id) == nullptr, c.eaten);
        EXPECT_EQ(region->IsRegistered(id), !c.eaten);
        // The second case's food, 0.002 out of plain reach, would be eaten with the magnet on in
        // the third, so uneaten food is taken out by hand.
        if (!c.eaten) {
            region->RemoveNodeFromRegion(MapRegionType::REGION_TYPE_FOOD, *f);
            region->foodMap.Erase(id);
        }
    }
}

TEST_F(EatTest, AnItemInSeveralCellsIsEatenOnce) {
    SnakeObj* s = MakeSnake({5.0f, 0.0f});
    s->botMagnetic = true;
    Food* f = PlaceFood(FoodId::Cheese, {5.0f, -0.5f}); // on the border of columns 5 and 6
    // In a single cell the food could not be found twice, and the test would show nothing; a
    // double bite would score 20.
    ASSERT_GE(region->GetEntityRegion(f->EntityId()).size(), 2u);
    s->CheckEatFood();
    EXPECT_EQ(s->score, 10);
    for (int col : {5, 6}) EXPECT_TRUE(region->GetFoodsInRegion(5, col).empty());
}

TEST_F(EatTest, PowerUpLengthsFlagsAndTimers) {
    // Ten levels double the player's agility time from 8 to 16 s; stored levels do not reach AI
    // snakes.
    for (int i = 0; i < 10; ++i) StorageSnake::AddBotLvl(FoodId::BotAgility);
    SnakeObj* player = MakeSnake({-20, -30}, true);
    SnakeObj* ai = MakeSnake({20, -30});
    for (SnakeObj* s : {player, ai}) {
        s->Eat(*FarFood(FoodId::BotAgility));
        s->Eat(*FarFood(FoodId::BotEnlarge));
        s->Eat(*FarFood(FoodId::BotMagnetic));
    }
    EXPECT_FLOAT_EQ(player->BotTime(FoodId::BotAgility), 16.0f);
    EXPECT_FLOAT_EQ(ai->BotTime(FoodId::BotAgility), 8.0f);
    EXPECT_FLOAT_EQ(player->BotTime(FoodId::BotMagnetic), 8.0f);
    EXPECT_FLOAT_EQ(player->BotTime(FoodId::BotEnlarge), 8.0f);
    EXPECT_FLOAT_EQ(ai->BotTime(FoodId::BotEnlarge), 0.0f) << "no enlarge counter for AI snakes";
    EXPECT_TRUE(ai->botEnlarge);
    EXPECT_EQ(game.orthoStarts, 1);
    EXPECT_EQ(game.botShows, 3) << "timer rings for the player's bottles only";

    // 410 steps of 0.02 s end after the 8 s timers but before the player's 16 s one.
    for (int i = 0; i < 410; ++i) { // 8.2 s
        player->BotUpdate();
        ai->BotUpdate();
    }
    EXPECT_FALSE(player->botMagnetic);
    EXPECT_FALSE(ai->botAgility);
    EXPECT_TRUE(player->botAgility);
    EXPECT_FALSE(player->botEnlarge);
    EXPECT_TRUE(ai->botEnlarge) << "stays on until the object is spawned again";
    EXPECT_EQ(game.orthoOvers, 1);

    // A second bottle restarts the counter at full length rather than adding to it.
    player->Eat(*FarFood(FoodId::BotAgility));
    EXPECT_FLOAT_EQ(player->BotTime(FoodId::BotAgility), 16.0f);
}

TEST_F(EatTest, ALeftoverEnlargeCounterOfAReusedAIObjectLeavesTheCameraAlone) {
    SnakeObj* s = Snake(9);
    // 0.01 is less than one 0.02 s step, so a single BotUpdate uses the counter up; the end of an
    // enlarge must reach the camera only for the player.
    SnakeObjProbe::botTimeEnlarge(*s) = 0.01f;
    s->BotUpdate();
    EXPECT_EQ(game.orthoOvers, 0);
}
