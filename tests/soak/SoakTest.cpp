// Long seeded matches with the player's snake on the autopilot, checking that the grid, the
// pools and the population stay consistent the whole way through.
#include "match/controller/WorldFixture.h"

#include "engine/ui/Text.h"
#include "framework/UIAtlas.h"
#include "match/SnakeAI.h"

using namespace Arvella;

namespace {

class SoakTest : public testutil::WorldFixture {
protected:
    void Start(PlayMold mold) {
        Build();
        scene->CreateNode("Autopilot")->AddComponent<SnakeAI>()->game = w.game;
        flow.takeRevive = true;
        w.game->GameStart(mold);
    }
    // Runs `seconds` of simulated time, checking the invariants every 2.5 s; stops early
    // when `until` holds. Returns the first fault, or an empty text.
    template <typename Until>
    std::string Run(float seconds, Until until) {
        const int steps = static_cast<int>(seconds / Step + 0.5f);
        const int every = static_cast<int>(2.5f / Step + 0.5f);
        for (int i = 1; i <= steps; ++i) {
            scene->Frame(Step);
            ++stepsRun;
            if (i % every == 0)
                if (std::string fault = Invariants(); !fault.empty())
                    return "after " + std::to_string(static_cast<float>(stepsRun) * Step) + " s: " + fault;
            if (until()) break;
        }
        return Invariants();
    }
    int stepsRun = 0;
};

} // namespace

TEST_F(SoakTest, ThirtyMinutesOfEndlessStayConsistent) {
    engine::Random::Current().Seed(20260101);
    Start(PlayMold::Endless);
    size_t most = 0;
    const std::string fault = Run(30.0f * 60.0f, [&] {
        most = std::max(most, w.builder->snakes.size());
        return false;
    });
    EXPECT_EQ(fault, "");
    EXPECT_EQ(stepsRun, 90000);
    EXPECT_LE(most, static_cast<size_t>(MapInfo::MaxSnake) + 1);
    EXPECT_GE(w.builder->snakes.size(), static_cast<size_t>(MapInfo::MaxSnake) - 1);
    EXPECT_GT(w.region->foodMap.Size(), 500u);
    w.game->GameExit();
    EXPECT_EQ(w.region->snakeMap.Size(), 0u);
    EXPECT_EQ(w.region->foodMap.Size(), 0u);
    EXPECT_EQ(w.builder->GetNode().ChildCount(), 0u);
}

TEST_F(SoakTest, ATimingMatchEndsAtZeroWithThePlayerProtected) {
    engine::Random::Current().Seed(1);
    Start(PlayMold::Timing);
    const std::string fault = Run(421.0f, [&] { return flow.gameOvers > 0; });
    EXPECT_EQ(fault, "");
    ASSERT_EQ(flow.gameOvers, 1);
    EXPECT_NEAR(static_cast<float>(stepsRun) * Step, 419.5f, 0.05f) << "the label reads 00:00 below one second left";
    EXPECT_EQ(w.game->timing->label->text, "00:00");
    EXPECT_EQ(SnakeData::Ins().revive, 100);
    SnakeObj* player = w.game->character;
    ASSERT_NE(player, nullptr) << "this seed's player lasts the match";
    EXPECT_TRUE(player->IsShield);
    // Protected for good: contact no longer defeats it (only the border could).
    const std::string after = Run(20.0f, [] { return false; });
    EXPECT_EQ(after, "");
    EXPECT_TRUE(w.game->character == nullptr || w.game->character->IsShield);
    EXPECT_LE(flow.revives, 1);
    EXPECT_EQ(flow.gameOvers, 1);
}
