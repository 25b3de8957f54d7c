/*
 * Checks when a snake dies and what its death leaves behind. CheckDie, called directly or through
 * SnakeObjUpdate, tests a head against other snakes and the border, and a defeat goes through
 * BeDefeated. The effects are read back from shared state: idle pool counts, food in the region,
 * the kill counter, and the fakes for game and population. Tests that build snakes in turn must
 * therefore clear up after each round.
 */
#include "engine/core/Log.h"
#include "framework/StorageSnake.h"
#include "match/MatchFixture.h"

using namespace Arvella;
using testutil::MatchFixture;

namespace {
class CollisionTest : public MatchFixture {
protected:
    struct Idle {
        size_t roots, heads, bodies;
    };
    Idle IdleNow() const { return {pools->IdleCount("ObjSnake"), pools->IdleCount("Skin1Head"), pools->IdleCount("Skin1")}; }
};
} // namespace

TEST_F(CollisionTest, ContactInBothDirectionsWithProtection) {
    // Two circles touch below 0.2688 + 0.2688 = 0.5376 between centres. The fifth segment behind
    // the player's head lies at y = 1.2, so an AI head at x = 0.3 hits it and one at x = 0.54 just
    // misses.
    struct Case {
        const char* what;
        glm::vec2 aiHead;
        bool aiShield, playerShield;
        bool aiDefeated, playerDefeated;
        int kills;
    };
    // The player's head is at the origin, its body goes up 0.24 apart; radii are 0.2688.
    const Case cases[] = {
        {"AI head on the player's body", {0.3f, 1.2f}, false, false, true, false, 1},
        {"protected AI head passes", {0.3f, 1.2f}, true, false, false, false, 0},
        {"protected player body is harmless", {0.3f, 1.2f}, false, true, false, false, 0},
        {"head to head: the player loses", {0.0f, -0.4f}, false, false, false, true, 0},
        {"just out of reach", {0.54f, 1.2f}, false, false, false, false, 0},
    };
    for (const Case& c : cases) {
        const int killsBefore = StorageSnake::GetKillers(0);
        population.despawned.clear();
        game.revives = 0;
        SnakeObj* player = MakeSnake({0, 0}, true, c.playerShield);
        SnakeObj* ai = MakeSnake(c.aiHead, false, c.aiShield);
        engine::LogCapture log;
        // Only the AI's check runs, yet it returns true when either snake falls, including the
        // head-to-head case where the player is the loser.
        const bool hit = ai->CheckDie();
        EXPECT_EQ(hit, c.aiDefeated || c.playerDefeated) << c.what;
        EXPECT_EQ(ai->IsDefeated(), c.aiDefeated) << c.what;
        EXPECT_EQ(player->IsDefeated(), c.playerDefeated) << c.what;
        EXPECT_EQ(StorageSnake::GetKillers(0) - killsBefore, c.kills) << c.what;
        EXPECT_EQ(log.Count("Snake Be Defeated"), hit ? 1 : 0) << c.what;
        EXPECT_EQ(game.revives, c.playerDefeated ? 1 : 0);
        EXPECT_EQ(game.character, c.playerDefeated ? nullptr : player);
        EXPECT_EQ(population.despawned.size(), hit ? 1u : 0u);
        // Whoever survived is defeated too, before the resets, so that the food it drops is
        // cleared and no body stands in the next case's way.
        for (SnakeObj* s : {player, ai})
            if (!s->IsDefeated()) s->BeDefeated();
        region->FoodReset();
        region->EntityReset();
    }
}

TEST_F(CollisionTest, AnAIHeadAgainstThePlayersHeadSkipsItsMoveAndTheOtherOrderAlsoCostsThePlayer) {
    {
        SnakeObj* player = MakeSnake({0, 0}, true);
        SnakeObj* ai = MakeSnake({0, -0.4f});
        // This turn would change the head's angle if the step went on, so the angle of 0 below
        // shows that turning is skipped as well as moving.
        ai->TurnDir(90);
        const glm::vec3 before = ai->head()->GetPosition();
        ai->SnakeObjUpdate();
        // isDie and IsDefeated differ here: the contact sets the first on the AI that found it,
        // while the player is the one defeated.
        EXPECT_TRUE(ai->isDie);
        EXPECT_FALSE(ai->IsDefeated());
        EXPECT_TRUE(player->IsDefeated());
        EXPECT_EQ(ai->head()->GetPosition(), before) << "the survivor skips the rest of its step";
        EXPECT_FLOAT_EQ(ai->head()->Angles().z, 0.0f);
        ai->BeDefeated();
        region->FoodReset();
        region->EntityReset();
    }
    SnakeObj* player = MakeSnake({0, 0}, true);
    SnakeObj* ai = MakeSnake({0.0f, -0.4f});
    EXPECT_TRUE(player->CheckDie());
    EXPECT_TRUE(player->IsDefeated());
    EXPECT_FALSE(ai->IsDefeated());
}

TEST_F(CollisionTest, TheBorderDefeatsEvenAProtectedSnake) {
    struct Case {
        glm::vec2 head;
        bool shielded, defeated;
    };
    // The limit is 55 on either axis and is itself still inside: 55.0 lives, 55.01 dies, with a
    // shield or without.
    const Case cases[] = {
        {{55.0f, 0.0f}, false, false},  {{55.01f, 0.0f}, false, true},  {{0.0f, -55.0f}, true, false},
        {{0.0f, -55.01f}, true, true},  {{-55.01f, 3.0f}, true, true},
    };
    for (const Case& c : cases) {
        SnakeObj* s = MakeSnake({0, 0}, false, c.shielded);
        Put(*s, 0, c.head);
        EXPECT_EQ(s->CheckDie(), c.defeated) << c.head.x << "," << c.head.y;
        EXPECT_EQ(s->IsDefeated(), c.defeated);
        if (!s->IsDefeated()) s->BeDefeated();
        region->FoodReset();
        region->EntityReset();
    }
}

TEST_F(CollisionTest, DefeatLeavesBodyFoodAndReturnsEveryPiece) {
    SnakeObj* s = MakeSnake({10, 10}, false, false, 12);
    s->OnBuild();
    s->PlayStart();
    std::vector<int> ids;
    // The ids are taken while the segments still belong to the snake; they are needed afterwards
    // to look for leftovers in the region.
    for (int i = 0; i < s->SegmentCount(); ++i) ids.push_back(s->Segment(i)->EntityId());
    const Idle before = IdleNow();
    const int foodBefore = FoodInPlay();
    s->BeDefeated();

    const int left = FoodInPlay() - foodBefore;
    EXPECT_GE(left, 12);
    EXPECT_LE(left, 24);
    int checked = 0;
    for (auto& column : region->items)
        for (RegionItem* item : column)
            for (size_t k = 0; k < item->GetNode().ChildCount(); ++k) {
                auto* f = item->GetNode().Child(k)->GetComponent<Food>();
                EXPECT_EQ(f->foodType(), FoodType::DIE_BODY);
                EXPECT_LT(static_cast<int>(f->fid), 15);
                EXPECT_GT(f->DieTime, 0);
                ++checked;
            }
    // checked counts all food lying in the region, left just the increase, so the two agree only
    // if no food lay there before the defeat.
    EXPECT_EQ(checked, left);

    const Idle after = IdleNow();
    EXPECT_EQ(after.roots, before.roots + 1);
    EXPECT_EQ(after.heads, before.heads + 1);
    EXPECT_EQ(after.bodies, before.bodies + 11);
    EXPECT_EQ(pools->IdleCount("Shield"), 1u) << "the shield goes back with its snake";
    for (int id : ids) {
        EXPECT_EQ(region->snakeMap.Find(id), nullptr);
        EXPECT_TRUE(region->GetEntityRegion(id).empty());
    }
    ASSERT_EQ(population.despawned.size(), 1u);
    EXPECT_EQ(population.despawned[0], s);

    engine::LogCapture log;
    s->BeDefeated(); // a second defeat does nothing
    EXPECT_EQ(IdleNow().roots, after.roots);
    EXPECT_EQ(population.despawned.size(), 1u);
}

TEST_F(CollisionTest, SegmentsBeyondTheBorderLeaveNoFoodAndALogLine) {
    SnakeObj* s = MakeSnake({70, 0});
    engine::LogCapture log;
    EXPECT_TRUE(s->CheckDie());
    // The body runs straight up from the head, so every segment has x = 70, past the border, and
    // logs one line.
    EXPECT_EQ(log.Count("AddSnakeFood ------EMPTY REGION-----"), 9);
    EXPECT_EQ(FoodInPlay(), 0);
}
