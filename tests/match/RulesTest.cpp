/*
 * Checks the rules that need no arena, namely the score record across two match starts and the
 * fixed food and level numbers, by comparing them with literal values.
 */
#include "arena/SnakeConfig.h"
#include "match/SnakeData.h"
#include "match/SnakeFood.h"
#include "match/SnakeObj.h"

#include <gtest/gtest.h>

using namespace Arvella;

TEST(SnakeRules, RecordRaisesOnlyAndResetsAtMatchStart) {
    // Ins() hands out one shared record, so OnGameStart comes first to clear whatever an earlier
    // test left in it.
    SnakeData& d = SnakeData::Ins();
    d.OnGameStart(PlayMold::Timing);
    EXPECT_EQ(d.mold, PlayMold::Timing);
    EXPECT_EQ(d.rank, 88);
    EXPECT_EQ(d.revive, 0);
    d.SetScore(7);
    // The record keeps the highest value so far: 7 then 5 stays 7, and for weight 12 then 9 stays
    // 12.
    d.SetScore(5);
    d.SetWeight(12);
    d.SetWeight(9);
    EXPECT_EQ(d.score, 7);
    EXPECT_EQ(d.weight, 12);
    d.revive = 1;
    d.OnGameStart(PlayMold::Endless);
    EXPECT_EQ(d.score, 0);
    EXPECT_EQ(d.weight, 0);
    EXPECT_EQ(d.revive, 0);
}

TEST(SnakeRules, PointTableAndBottleTime) {
    const std::pair<FoodId, int> table[] = {
        {FoodId::Pumpkin, 18}, {FoodId::Cake, 10}, {FoodId::Bread, 12}, {FoodId::Apple, 10},
        {FoodId::BotMagnetic, 500}, {FoodId::BotMultiply5, 1000}, {FoodId::BotEnlarge, 500},
    };
    for (auto [id, points] : table) EXPECT_EQ(SnakeFood::FoodScore(id), points) << FoodIdName(id);
    // An id outside the table scores 0 instead of failing.
    EXPECT_EQ(SnakeFood::FoodScore(static_cast<FoodId>(99)), 0);
    int sum = 0;
    for (int i = 0; i < 15; ++i) sum += SnakeFood::FoodScore(SnakeConfig::FoodFood[i]);
    EXPECT_EQ(sum, 184);
    EXPECT_FLOAT_EQ(SnakeConfig::GetBotTime(FoodId::Cake), 8.0f);
    EXPECT_FLOAT_EQ(SnakeConfig::GetBotTime(FoodId::BotAgility), 8.0f);
    EXPECT_EQ(SnakeObj::PlayOriginal.count, 9);
    EXPECT_FLOAT_EQ(SnakeObj::PlayOriginal.distance, 0.16f);
    EXPECT_EQ(SnakeConfig::LvlExp[10], 50000);
}
