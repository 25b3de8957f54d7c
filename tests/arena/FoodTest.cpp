/*
 * Exercises food through a match fixture whose frames are driven by hand: topping up a cell, the
 * start fill, the timed refill, expiry, the pulse, being eaten, and the throttling of labels and
 * sounds. A frame is 0.02 s and moves the clock by 20 ms, so expectations are counted in frames or
 * set up by putting the clock at a chosen time first. Items come from pools, and the tests follow
 * an item's return by the rise in the pools' idle count.
 */
#include "arena/ISnakeCatalog.h"
#include "engine/core/Log.h"
#include "framework/DateUtil.h"
#include "match/MatchFixture.h"

#include <cmath>

using namespace Arvella;
using testutil::MatchFixture;

namespace {
// Counts food sounds instead of playing them; the counters are mutable because the catalog's
// interface calls PlayFoodSound on a const object.
struct CountingCatalog : ISnakeCatalog {
    mutable int candySounds = 0, bottleSounds = 0;
    void PlayFoodSound(bool bottle) const override { ++(bottle ? bottleSounds : candySounds); }
};

class FoodTest : public MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        ISnakeCatalog::SetCurrent(&catalog);
    }
    void TearDown() override {
        // The current catalog is a raw pointer to a member of this fixture, so it is cleared
        // before the member goes.
        ISnakeCatalog::SetCurrent(nullptr);
        MatchFixture::TearDown();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Frame(0.02f);
    }
    // Food keys are taken to start at index 4 of the template list, so a change of that order
    // changes what is counted.
    size_t IdleFood() const {
        size_t n = 0;
        for (size_t i = 4; i < MatchTemplates::Keys().size(); ++i) n += pools->IdleCount(MatchTemplates::Keys()[i]);
        return n;
    }
    CountingCatalog catalog;
};
} // namespace

TEST_F(FoodTest, TopUpAddsOneTwoOrThreeItemsByTheCellsCount) {
    // Pairs of items present and items added. From 0 the first comes at once; 9 frames (0.18 s)
    // later there is still one, 11 frames (0.22 s) make two and 22 (0.44 s) make three.
    const std::pair<int, int> table[] = {{0, 3}, {1, 3}, {2, 2}, {3, 2}, {4, 1}, {10, 1}, {11, 0}};
    for (auto [count, added] : table) {
        RegionItem* cell = region->items[2][3];
        for (int i = 0; i < count; ++i) cell->BuildRdmFood();
        cell->BuildCheck();
        EXPECT_EQ(cell->FoodCount(), count + (added > 0 ? 1 : 0)) << "at once, from " << count;
        Frames(9);
        EXPECT_EQ(cell->FoodCount(), count + std::min(added, 1)) << "not before 0.2 s";
        Frames(2);
        EXPECT_EQ(cell->FoodCount(), count + std::min(added, 2)) << "after 0.2 s, from " << count;
        Frames(11);
        EXPECT_EQ(cell->FoodCount(), count + added) << "after 0.4 s, from " << count;
        region->FoodReset();
        region->EntityReset();
    }
}

TEST_F(FoodTest, TheStartFillPlacesElevenItemsPerCellInTheQuadrants) {
    region->BuildOriginal();
    Frames(25);
    // The arena has 11 by 11 cells, and eleven items in each make 121 * 11 = 1331.
    EXPECT_EQ(FoodInPlay(), 1331);
    int bottles = 0;
    for (auto& column : region->items)
        for (RegionItem* item : column) {
            EXPECT_EQ(item->FoodCount(), 11);
            const glm::vec3 c = item->GetNode().Position();
            for (size_t k = 0; k < item->GetNode().ChildCount(); ++k) {
                auto* f = item->GetNode().Child(k)->GetComponent<Food>();
                const glm::vec3 p = f->GetPosition();
                for (float off : {std::fabs(p.x - c.x), std::fabs(p.y - c.y)}) {
                    // A cell is 10 wide, so offsets of 1 to 4 from its centre keep an item off the
                    // cell's middle lines and at least 1 inside its border.
                    EXPECT_GE(off, 1.0f - 1e-4f);
                    EXPECT_LE(off, 4.0f + 1e-4f);
                }
                const bool bottle = static_cast<int>(f->fid) > 14;
                EXPECT_EQ(f->foodType(), bottle ? FoodType::BOTTLE : FoodType::CANDY);
                EXPECT_EQ(f->DieTime, -1);
                EXPECT_EQ(region->foodMap.Find(f->EntityId()), f);
                bottles += bottle;
            }
        }
    // The bottle share is checked as a band: integer division gives bounds of 39 and 119, so 40 to
    // 118 bottles pass.
    EXPECT_GT(bottles, 1331 * 3 / 100);
    EXPECT_LT(bottles, 1331 * 9 / 100);
}

TEST_F(FoodTest, RefillWaitsForItsThresholdAndOnlyWhilePlaying) {
    RegionItem* cell = region->items[0][0];
    const int64_t t0 = 1767225600000LL; // now % 1200 == 0 here
    Clock().SetNowMillis(t0);
    region->lastBuildCheck = t0;
    game.playing = true;
    // The threshold is 2500 + (now mod 1200): from t0 it is first passed at t0 + 3600.
    Clock().SetNowMillis(t0 + 3570);
    Frames(1); // now = t0 + 3590: 3590 is not above 2500 + 1190
    EXPECT_EQ(cell->FoodCount(), 0);
    Frames(1); // now = t0 + 3610: above 2500 + 10
    EXPECT_EQ(cell->FoodCount(), 1);
    EXPECT_EQ(region->lastBuildCheck, t0 + 3610);
    game.playing = false;
    // The check at t0 + 3610 found an empty cell, which calls for three items: one came at once
    // and the two delayed ones arrive within these 21 frames (0.42 s). The clock is past the
    // threshold again by now, but playing is off.
    Clock().SetNowMillis(t0 + 20000);
    Frames(21);
    EXPECT_EQ(cell->FoodCount(), 3) << "only the scheduled extras";
}

TEST_F(FoodTest, BodyFoodExpiresAndAHiddenOneIsRetiredWhenItsCellReturns) {
    Food* shown = PlaceFood(FoodId::Cake, {1, 1}, true);
    Food* hidden = PlaceFood(FoodId::Cake, {21, 21}, true);
    const int shownId = shown->EntityId(), hiddenId = hidden->EntityId();
    for (Food* f : {shown, hidden}) {
        EXPECT_EQ(f->foodType(), FoodType::DIE_BODY);
        const int64_t life = f->DieTime - DateUtil::CurrentTimeMillis();
        EXPECT_TRUE(life == 30000 || life == 40000 || life == 50000) << life;
    }
    // The two items lie in different cells, (5, 5) and (7, 7), so this hides one of them.
    hidden->GetNode().Parent()->SetActive(false); // its cell is out of view
    Clock().SetNowMillis(std::max(shown->DieTime, hidden->DieTime) + 1);
    region->lastActiveCheck = DateUtil::CurrentTimeMillis(); // no visibility pass yet
    const size_t idle = IdleFood();
    Frames(1);
    EXPECT_EQ(region->foodMap.Find(shownId), nullptr);
    EXPECT_FALSE(region->IsRegistered(shownId));
    EXPECT_EQ(shown->DieTime, -1);
    EXPECT_EQ(region->foodMap.Find(hiddenId), hidden) << "a hidden cell's items do not expire";
    EXPECT_EQ(IdleFood(), idle + 1);

    Clock().SetNowMillis(DateUtil::CurrentTimeMillis() + 400); // the next visibility pass shows the cell
    Frames(2);
    EXPECT_EQ(region->foodMap.Find(hiddenId), nullptr);
    EXPECT_FALSE(region->IsRegistered(hiddenId));
    EXPECT_EQ(IdleFood(), idle + 2);
}

TEST_F(FoodTest, AnExpiredItemOutOfViewInAShownCellWaitsUntilItIsSeen) {
    Food* f = PlaceFood(FoodId::Cake, {1, 1}, true);
    const int id = f->EntityId();
    game.outNode = &f->GetNode();
    Clock().SetNowMillis(f->DieTime + 1);
    Frames(20);
    EXPECT_EQ(region->foodMap.Find(id), f);
    const float scale = f->GetNode().LocalScale().x;
    EXPECT_EQ(scale, 1.0f) << "no pulse either";
    game.outNode = nullptr;
    Frames(1);
    EXPECT_EQ(region->foodMap.Find(id), nullptr);
    EXPECT_FALSE(f->GetNode().ActiveInHierarchy());
}

TEST_F(FoodTest, PulseGrowsToOnePointOneAndShrinksToNineTenths) {
    Food* f = PlaceFood(FoodId::Cake, {1, 1});
    f->GetNode().SetLocalScale(0.0f);
    Frames(18);
    const float mid = f->GetNode().LocalScale().x;
    EXPECT_GT(mid, 0.3f);
    EXPECT_LT(mid, 1.1f);
    Frames(18);
    EXPECT_NEAR(f->GetNode().LocalScale().x, 1.1f, 1e-3f);
    Frames(36);
    EXPECT_NEAR(f->GetNode().LocalScale().x, 0.9f, 2e-3f);
    Frames(1);
    EXPECT_LT(f->scaleDelta, 0.0f) << "the next pulse begins";
}

TEST_F(FoodTest, EatenItemsAreReturnedToTheirPoolExactlyOnce) {
    SnakeObj* s = MakeSnake({0, 0}, true);
    Food* flying = PlaceFood(FoodId::Cake, {0.3f, 0});
    s->CheckEatFood();
    ASSERT_TRUE(flying->isBeEat);
    EXPECT_TRUE(flying->IsAnimating());
    EXPECT_EQ(region->EatenAnimCount(), 1u);
    EXPECT_EQ(flying->GetNode().Parent(), &region->items[5][5]->GetNode()) << "still counts in its cell";

    // Normal end: after 0.35 s it flies into the head and is pooled.
    const size_t idle = IdleFood();
    // 17 frames are 0.34 s, just short of the flight's end; the 18th makes 0.36 s.
    Frames(17);
    EXPECT_EQ(IdleFood(), idle);
    Frames(1);
    EXPECT_EQ(IdleFood(), idle + 1);
    EXPECT_FALSE(flying->IsAnimating());

    // Leaving the match mid-flight: returned by the reset, and never again.
    Food* second = PlaceFood(FoodId::Apple, {0.3f, 0});
    Food* other = PlaceFood(FoodId::Cheese, {20, 20});
    s->CheckEatFood();
    ASSERT_TRUE(second->IsAnimating());
    Frames(5);
    engine::LogCapture log;
    const size_t before = IdleFood();
    region->FoodReset();
    region->EntityReset();
    EXPECT_EQ(IdleFood(), before + 2);
    EXPECT_FALSE(second->GetNode().ActiveInHierarchy());
    EXPECT_FALSE(other->GetNode().ActiveInHierarchy());
    // 0.6 s runs well past the 0.35 s flight, so an animation left running by the reset would
    // return its item a second time here and log it.
    Frames(30);
    EXPECT_EQ(IdleFood(), before + 2);
    EXPECT_EQ(log.Count("already idle"), 0);
    EXPECT_EQ(region->EatenAnimCount(), 0u);
    EXPECT_EQ(region->PendingBuildCount(), 0u);
}

TEST_F(FoodTest, AnItemEatenOutOfViewIsPooledAtOnce) {
    SnakeObj* s = MakeSnake({0, 0});
    Food* f = PlaceFood(FoodId::Cake, {0.3f, 0});
    game.outCamera = true;
    const size_t idle = IdleFood();
    s->CheckEatFood();
    EXPECT_EQ(IdleFood(), idle + 1);
    EXPECT_FALSE(f->IsAnimating());
    EXPECT_EQ(game.flyScores, 0) << "no label for an AI snake";
}

TEST_F(FoodTest, ScoreLabelsAndEatingSoundsAreThrottled) {
    SnakeObj* s = MakeSnake({0, 0}, true);
    auto eatAt = [&](FoodId id, int64_t ms) {
        Clock().SetNowMillis(1767225600000LL + ms);
        PlaceFood(id, {0.3f, 0});
        s->CheckEatFood();
    };
    // The first item gives sound and label; the last comes 121 ms after the bottle's sound and 201
    // ms after the first label, so it gives both again. The item at 1150 is 150 ms after the last
    // candy sound yet silent, since both kinds share one time of last sound.
    eatAt(FoodId::Cake, 1000);
    eatAt(FoodId::Cake, 1050);          // within 100 ms: no sound, no label
    eatAt(FoodId::BotRadar, 1080);      // a bottle always sounds
    eatAt(FoodId::Cake, 1150);          // within 100 ms of the bottle
    eatAt(FoodId::Cake, 1201);          // a label again (more than 200 ms)
    EXPECT_EQ(game.flyScores, 2);
    EXPECT_EQ(catalog.bottleSounds, 1);
    EXPECT_EQ(catalog.candySounds, 2);
}
