// The match controller: the Timing clock, the one revive per match and the profile record.
#include "match/controller/WorldFixture.h"
#include "match/MatchFixture.h"
#include "engine/ui/Text.h"
#include "framework/StorageSnake.h"
#include "framework/UIAtlas.h"
#include "arena/Food.h"
#include "arena/MonoPoolSnake.h"
#include "match/BotProgress.h"
#include "match/SnakeCamera.h"
#include "framework/MonoPools.h"
#include "match/SnakeHead.h"
#include "scene/MatchHud.h"

using namespace Arvella;

namespace {

// A controller on its own: no arena, no population (they are not needed by these rules).
class BareGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        _clock = engine::Clock::SetCurrent(std::make_unique<engine::SimulatedClock>());
        _store = engine::PreferenceStore::SetCurrent(nullptr);
        game = scene.CreateNode("Game")->AddComponent<SnakeGame>();
        engine::Node* clock = scene.CreateNode("Clock");
        game->timing = clock->AddComponent<UIAtlas>();
        label = scene.CreateNode("Label", clock)->AddComponent<engine::Text>();
        game->timing->label = label;
        game->OnCreate(&flow);
        snake = scene.CreateNode("Player")->AddComponent<SnakeObj>();
    }
    void TearDown() override {
        engine::PreferenceStore::SetCurrent(std::move(_store));
        engine::Clock::SetCurrent(std::move(_clock));
    }
    void Seconds(float s) {
        for (int i = 0, n = static_cast<int>(s / 0.02f + 0.5f); i < n; ++i) scene.Frame(0.02f);
    }

    engine::Scene scene;
    testutil::RecordingFlow flow;
    SnakeGame* game = nullptr;
    engine::Text* label = nullptr;
    SnakeObj* snake = nullptr;

private:
    std::unique_ptr<engine::Clock> _clock;
    std::unique_ptr<engine::PreferenceStore> _store;
};

using MatchWorldTest = testutil::WorldFixture;

} // namespace

TEST_F(BareGameTest, TheTimingClockCountsDownWithTheStepsAndEndsTheMatchProtected) {
    game->GameStart(PlayMold::Timing);
    game->character = snake;
    EXPECT_TRUE(game->timing->GetNode().ActiveSelf());
    EXPECT_EQ(game->TimeLastSec(), 420);
    Seconds(0.02f);
    EXPECT_EQ(label->text, "06:59") << "419.98 s left shows as 419";
    Seconds(1.0f);
    EXPECT_EQ(label->text, "06:58");
    game->isTimingPause = true;
    Seconds(5.0f);
    EXPECT_EQ(label->text, "06:58") << "paused by a dialog";
    game->isTimingPause = false;
    Seconds(417.0f);
    EXPECT_EQ(label->text, "00:01");
    EXPECT_EQ(flow.gameOvers, 0);
    EXPECT_FALSE(snake->IsShield);
    Seconds(1.0f);
    EXPECT_EQ(label->text, "00:00");
    EXPECT_EQ(SnakeData::Ins().revive, 100);
    EXPECT_TRUE(snake->IsShield);
    EXPECT_EQ(flow.gameOvers, 0) << "the result comes 0.5 s later";
    Seconds(0.5f);
    EXPECT_EQ(flow.gameOvers, 1);
    Seconds(10.0f);
    EXPECT_EQ(flow.gameOvers, 1) << "the clock stops at zero";
    game->CheckRevive();
    Seconds(2.0f);
    EXPECT_EQ(flow.revives, 0) << "no revive once the clock has ended the match";
    EXPECT_EQ(flow.gameOvers, 1);
}

// A defeat close to the end of a Timing match: whichever of the clock, the revive offer
// and its answer comes first, the match is counted and its result shown once.
TEST_F(BareGameTest, ADefeatInTheLastSecondsCountsTheMatchOnce) {
    struct Case {
        const char* name;
        float leftAtDefeat; // seconds on the clock when the player's snake is defeated
        int revives;        // offers made
    };
    // The clock ends the match when less than 1 s is left. At 1.48 s that happens during the
    // 1 s before the offer; at 2.06 s the offer comes with 1.04 s left, is declined (the clock
    // runs again) and the clock reaches zero before the result shows.
    const Case cases[] = {{"clock ends before the offer", 1.48f, 0}, {"offer declined near the end", 2.06f, 1}};
    int matches = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int revives0 = flow.revives, results0 = flow.gameOvers;
        game->GameStart(PlayMold::Timing);
        game->character = snake;
        Seconds(SnakeGame::TimingSeconds - c.leftAtDefeat);
        game->character = nullptr;
        game->CheckRevive();
        Seconds(1.02f);
        EXPECT_EQ(flow.revives - revives0, c.revives);
        if (flow.revives > revives0) {
            game->isTimingPause = true; // as the offer does while it shows
            Seconds(2.0f);
            game->isTimingPause = false; // declined
            game->GameOver(0.1f);
        }
        Seconds(3.0f);
        ++matches;
        EXPECT_EQ(flow.gameOvers - results0, 1);
        EXPECT_EQ(StorageSnake::GetPlayNum(0), matches);
    }
}

TEST_F(BareGameTest, TheClockNeverRunsInAnEndlessMatch) {
    game->GameStart(PlayMold::Endless);
    EXPECT_FALSE(game->timing->GetNode().ActiveSelf());
    Seconds(3.0f);
    EXPECT_EQ(label->text, "");
    EXPECT_FALSE(game->IsTiming());
}

TEST_F(BareGameTest, AMatchOffersOneReviveThenEnds) {
    game->GameStart(PlayMold::Endless);
    game->CheckRevive(); // first defeat
    EXPECT_EQ(SnakeData::Ins().revive, 1);
    Seconds(0.98f);
    EXPECT_EQ(flow.revives, 0);
    Seconds(0.04f);
    EXPECT_EQ(flow.revives, 1);
    game->CheckRevive(); // second defeat, after the revive was taken
    Seconds(1.02f);
    EXPECT_EQ(flow.revives, 1);
    EXPECT_EQ(flow.gameOvers, 1);
    EXPECT_EQ(StorageSnake::GetPlayNum(0), 1);

    // A new match offers a revive again.
    game->GameStart(PlayMold::Endless);
    EXPECT_EQ(SnakeData::Ins().revive, 0);
    game->CheckRevive();
    Seconds(1.02f);
    EXPECT_EQ(flow.revives, 2);
}

TEST_F(BareGameTest, GameOverRecordsTheMatchInTheProfile) {
    game->GameStart(PlayMold::Endless);
    SnakeData::Ins().SetScore(4321);
    Seconds(31.0f); // the match began 1 s after its start
    game->GameOver(0.1f);
    EXPECT_EQ(StorageSnake::GetMaxSurvival(0), 30);
    EXPECT_EQ(StorageSnake::GetPlayTime(0), 30);
    EXPECT_EQ(StorageSnake::GetPlayNum(0), 1);
    EXPECT_EQ(StorageSnake::GetMaxScore(0), 4321);
    EXPECT_EQ(flow.gameOvers, 0);
    Seconds(0.12f);
    EXPECT_EQ(flow.gameOvers, 1);
}

// With the whole world: a defeat, the revive taken, the next defeat ends the match.
TEST_F(MatchWorldTest, ARevivedPlayerKeepsTheScoreAndTheSecondDefeatEndsTheMatch) {
    Build();
    flow.takeRevive = true;
    w.game->GameStart(PlayMold::Endless);
    Frames(2);
    SnakeObj* first = w.game->character;
    ASSERT_NE(first, nullptr);
    first->score = 777;
    SnakeData::Ins().SetScore(777);
    first->BeDefeated();
    EXPECT_EQ(w.game->character, nullptr);
    EXPECT_EQ(w.camera->follower, nullptr);
    Frames(52);
    ASSERT_EQ(flow.revives, 1);
    SnakeObj* second = w.game->character;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->score, 777);
    EXPECT_EQ(w.camera->follower, second);
    EXPECT_EQ(w.builder->snakes.back(), second) << "a revived player is appended";
    const glm::vec3 at = second->GetNode().Position();
    EXPECT_NEAR(at.x, -3.0f, 0.5f);
    EXPECT_NEAR(at.y, 0.0f, 0.5f);
    EXPECT_EQ(Invariants(), "");
    second->BeDefeated();
    Frames(52);
    EXPECT_EQ(flow.revives, 1);
    EXPECT_EQ(flow.gameOvers, 1);
    EXPECT_TRUE(w.game->IsPlaying()) << "the match runs on behind the result";
    w.game->GameExit();
    EXPECT_FALSE(w.game->IsPlaying());
    EXPECT_EQ(w.builder->GetNode().ChildCount(), 0u);
    EXPECT_EQ(w.region->snakeMap.Size(), 0u);
    EXPECT_EQ(w.region->foodMap.Size(), 0u);
}

// The enlarge power-up belongs to the snake that ate it: its defeat ends the wide view, and a
// snake built by the revive starts at the normal zoom.
TEST_F(MatchWorldTest, ADefeatDuringTheEnlargePowerUpRestoresTheNormalZoom) {
    Build();
    flow.takeRevive = true;
    w.game->GameStart(PlayMold::Endless);
    Frames(2);
    w.game->character->FxEnlarge();
    EXPECT_FLOAT_EQ(w.camera->TargetOrtho(), SnakeCamera::EnlargeOrtho);
    w.game->character->BeDefeated();
    EXPECT_FLOAT_EQ(w.camera->TargetOrtho(), SnakeCamera::NormalOrtho) << "after the defeat";
    Frames(52);
    ASSERT_EQ(flow.revives, 1);
    ASSERT_NE(w.game->character, nullptr);
    EXPECT_FLOAT_EQ(w.camera->TargetOrtho(), SnakeCamera::NormalOrtho) << "after the revive";
}

TEST_F(BareGameTest, TimerRingsAreReusedPerKindAndClearedAtTheNextStart) {
    MatchHud::RegisterTemplates(scene);
    engine::Node* poolNode = scene.CreateNode("Pools");
    poolNode->SetActive(false);
    auto* pools = poolNode->AddComponent<MonoPools>();
    pools->objList = MatchHud::Keys();
    pools->originCount = 0;
    poolNode->SetActive(true);
    game->bottles = scene.CreateNode("Bottles");
    game->GameStart(PlayMold::Endless);
    game->character = snake;
    auto bottle = [&](FoodId id) {
        Food* f = scene.CreateNode("Bottle")->AddComponent<Food>();
        f->fid = id;
        game->ShowBot(*f);
    };
    bottle(FoodId::BotRadar);
    EXPECT_TRUE(snake->botRadar);
    bottle(FoodId::BotAgility);
    EXPECT_TRUE(snake->botAgility);
    EXPECT_EQ(game->bottles->ChildCount(), 2u) << "two kinds, two rings";
    Seconds(2.0f);
    bottle(FoodId::BotAgility);
    EXPECT_EQ(game->bottles->ChildCount(), 2u) << "the same kind restarts its ring";
    Seconds(7.0f); // the radar ring (8 s) has completed, the restarted agility ring has not
    ASSERT_EQ(game->bottles->ChildCount(), 1u);
    EXPECT_EQ(game->bottles->Child(0)->GetComponent<BotProgress>()->id, FoodId::BotAgility);
    EXPECT_EQ(game->bottles->Child(0)->LocalPosition(), glm::vec3(0.0f)) << "the rings close up";
    EXPECT_FALSE(snake->botRadar);
    EXPECT_TRUE(snake->botAgility);
    Seconds(1.1f);
    EXPECT_FALSE(snake->botAgility);
    EXPECT_EQ(game->bottles->ChildCount(), 0u);
    EXPECT_EQ(pools->IdleCount("BottleMin"), 2u);

    bottle(FoodId::BotEnlarge);
    game->GameStart(PlayMold::Endless); // a new match releases every ring of the last one
    EXPECT_EQ(game->bottles->ChildCount(), 0u);
}

// The program's stand-in for the match-end screens: no revive, and a new match once over.
TEST(MatchSceneStandIn, DeclinesTheReviveAndStartsANewMatch) {
    auto clock = engine::Clock::SetCurrent(std::make_unique<engine::SimulatedClock>());
    auto store = engine::PreferenceStore::SetCurrent(nullptr);
    {
        engine::Scene scene;
        MatchSceneOptions o;
        o.mold = PlayMold::Endless;
        MatchWorld w = BuildMatchScene(scene, o);
        ASSERT_TRUE(w.game->IsPlaying());
        for (int i = 0; i < 10; ++i) scene.Frame(0.02f);
        SnakeObj* first = w.game->character;
        ASSERT_NE(first, nullptr);
        SnakeData::Ins().SetScore(500);
        first->BeDefeated();
        for (int i = 0; i < 49; ++i) scene.Frame(0.02f);
        EXPECT_EQ(w.game->character, nullptr) << "nothing before the revive offer";
        EXPECT_EQ(SnakeData::Ins().score, 500);
        for (int i = 0; i < 10; ++i) scene.Frame(0.02f); // the offer (declined) and 0.1 s
        EXPECT_TRUE(w.game->IsPlaying());
        ASSERT_NE(w.game->character, nullptr) << "a new match has begun";
        EXPECT_EQ(SnakeData::Ins().score, 0);
        EXPECT_EQ(SnakeData::Ins().revive, 0);
        EXPECT_EQ(w.builder->snakes.size(), 26u);
        EXPECT_EQ(StorageSnake::GetPlayNum(0), 1);
    }
    engine::PreferenceStore::SetCurrent(std::move(store));
    engine::Clock::SetCurrent(std::move(clock));
}

// The match tear-down leaves the pooled snakes as a new world has them: every snake's
// per-match counters at their new values and the snake pool handing them out in the order
// they were made, whatever the match did to them.
TEST_F(MatchWorldTest, AnEndedMatchLeavesThePooledSnakesAsNew) {
    Build();
    flow.takeRevive = true;
    w.game->GameStart(PlayMold::Endless);
    Frames(300);
    ASSERT_FALSE(w.builder->snakes.empty());
    for (SnakeObj* s : w.builder->snakes) { // what a long match leaves behind
        SnakeObjProbe::subScore(*s) = 2;
        SnakeObjProbe::lastSizeCheck(*s) = 99.0f;
        SnakeObjProbe::shieldTime(*s) = -1.0f;
        SnakeObjProbe::aiUpdateDelta(*s) = 0.13f;
        SnakeObjProbe::aiChangeDirDelta(*s) = 7.0f;
        SnakeObjProbe::botTimeEnlarge(*s) = 3.0f;
        s->score = 500;
        s->targetScale = 0.4f;
        s->isHard = true;
    }
    if (SnakeObj* s = w.builder->snakes.front()) s->BeDefeated(); // one pooled in play
    w.game->GameExit();
    const MonoPools::IdleQueue& idle = w.pools->objCache.find("ObjSnake")->second;
    ASSERT_GT(idle.Size(), 1u);
    int made = 0;
    for (size_t i = 0; i < idle.Size(); ++i) {
        engine::Node* root = idle.At(i).Get();
        ASSERT_NE(root, nullptr);
        EXPECT_GT(root->InstanceId(), made) << "piece " << i << " out of creation order";
        made = root->InstanceId();
        SnakeObj& s = *root->GetComponent<SnakeObj>();
        EXPECT_EQ(SnakeObjProbe::subScore(s), 0) << i;
        EXPECT_EQ(SnakeObjProbe::lastSizeCheck(s), 0.0f) << i;
        EXPECT_EQ(SnakeObjProbe::shieldTime(s), 4.0f) << i;
        EXPECT_EQ(SnakeObjProbe::aiUpdateDelta(s), 0.0f) << i;
        EXPECT_EQ(SnakeObjProbe::aiChangeDirDelta(s), 0.0f) << i;
        EXPECT_EQ(SnakeObjProbe::botTimeEnlarge(s), 0.0f) << i;
        EXPECT_EQ(s.score, 0) << i;
        EXPECT_EQ(s.targetScale, 0.21f) << i;
        EXPECT_FALSE(s.isHard) << i;
        EXPECT_FALSE(s.IsDefeated()) << i;
        EXPECT_EQ(s.SegmentCount(), 0) << i;
        EXPECT_EQ(s.TargetAngle(), 0.0f) << i;
        EXPECT_EQ(s.direction(), glm::vec3(0.0f)) << i;
    }
}
