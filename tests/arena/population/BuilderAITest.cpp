// The population: the first lattice with its hard snakes, rebirth, the cap and the tear-down.
#include "match/controller/WorldFixture.h"

#include "arena/SnakeSkin.h"
#include "framework/PreferenceBase.h"
#include "framework/StorageSnake.h"
#include "match/SnakeCamera.h"
#include "match/SnakeHead.h"

#include <set>
#include <utility>

using namespace Arvella;
using PopulationTest = testutil::WorldFixture;

// The player's snake is entry 0 and stands off the lattice at (-3, 0). The AI snakes stand 20
// apart on a square: from -40 to 40 that is 5 * 5 = 25, with the player 26; from -20 to 20 it is 3
// * 3 = 9, with the player 10.
TEST_F(PopulationTest, MatchStartBuildsThePlayerAndTheLatticeWithItsHardSnakes) {
    struct Case {
        int osVersion;
        size_t count;
        int lo, hi; // the lattice's extent
        std::set<std::pair<int, int>> hard;
    };
    // The hard snakes all stand on the column x = 0. On the larger lattice the top place (0, 40)
    // is not among them; on the smaller one the whole column is hard.
    const Case cases[] = {
        {34, 26, -40, 40, {{0, -40}, {0, -20}, {0, 0}, {0, 20}}},
        {22, 10, -20, 20, {{0, -20}, {0, 0}, {0, 20}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.osVersion);
        Build(c.osVersion);
        w.game->GameStart(PlayMold::Endless);
        const std::vector<SnakeObj*>& snakes = w.builder->snakes;
        ASSERT_EQ(snakes.size(), c.count);
        EXPECT_TRUE(snakes[0]->isCharacter);
        EXPECT_EQ(w.game->character, snakes[0]);
        EXPECT_EQ(w.camera->follower, snakes[0]);
        EXPECT_EQ(glm::vec2(snakes[0]->GetNode().Position()), glm::vec2(-3, 0));
        EXPECT_EQ(snakes[0]->GetNode().Parent(), nullptr) << "the player's snake is no child of the population";
        std::set<std::pair<int, int>> places, hard;
        for (size_t i = 1; i < snakes.size(); ++i) {
            const glm::vec3 p = snakes[i]->GetNode().Position();
            // The cast cuts fractions off, so the next check compares the result with the real
            // position: a snake at 20.5 would become 20 and fail there.
            const std::pair<int, int> at(static_cast<int>(p.x), static_cast<int>(p.y));
            EXPECT_EQ(glm::vec2(p), glm::vec2(at.first, at.second));
            EXPECT_TRUE(at.first % 20 == 0 && at.second % 20 == 0 && at.first >= c.lo && at.first <= c.hi &&
                        at.second >= c.lo && at.second <= c.hi);
            places.insert(at);
            if (snakes[i]->isHard) hard.insert(at);
            EXPECT_EQ(snakes[i]->GetNode().Parent(), &w.builder->GetNode());
            EXPECT_GE(snakes[i]->score, 0);
            EXPECT_LT(snakes[i]->score, 10000);
            EXPECT_EQ(snakes[i]->SegmentCount(), 9);
            EXPECT_TRUE(snakes[i]->IsShield);
        }
        // Distinct places, as many as there are AI snakes, together with the extent and the
        // spacing checked above, mean that no lattice point is empty or taken twice.
        EXPECT_EQ(places.size(), c.count - 1);
        EXPECT_EQ(hard, c.hard);
        EXPECT_EQ(Invariants(), "");
        // The exit works on objects of the scene, so it comes before the scene is dropped; the
        // next round builds its world afresh.
        w.game->GameExit();
        scene.reset();
    }
}

TEST_F(PopulationTest, ADefeatedAISnakeIsRebornWithItsNameSkinScoreAndHardness) {
    Build();
    w.game->GameStart(PlayMold::Endless);
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        SnakeObj* victim = w.builder->snakes[1];
        victim->score = 1234 + k;
        // Rounds 0, 2 and 4 are hard and 1 and 3 are not, so both values have to be carried over,
        // not just a default.
        victim->isHard = k % 2 == 0;
        // Name and skin are copied before the defeat, because the victim goes back to the pool and
        // the same object may return as the heir with its fields overwritten.
        const std::string name = victim->roleName;
        const auto skin = victim->skin;
        const size_t before = w.builder->snakes.size();
        victim->BeDefeated();
        // The size is compared straight after the call, with no frame run between: the rebirth
        // happens within BeDefeated, and the heir is added at the back of the list.
        ASSERT_EQ(w.builder->snakes.size(), before);
        SnakeObj* heir = w.builder->snakes.back();
        EXPECT_EQ(heir->roleName, name);
        EXPECT_EQ(heir->score, 1234 + k);
        EXPECT_EQ(heir->isHard, k % 2 == 0);
        EXPECT_EQ(heir->skin.get(), skin.get()) << "the same skin object";
        EXPECT_EQ(heir->SegmentCount(), 9);
        const glm::vec3 p = heir->GetNode().Position();
        // The two axes are bounded separately, so the allowed area is a square and a corner may
        // lie farther out than ReBornRadius.
        EXPECT_LE(std::abs(p.x), MapInfo::ReBornRadius);
        EXPECT_LE(std::abs(p.y), MapInfo::ReBornRadius);
        EXPECT_EQ(Invariants(), "");
    }
}

TEST_F(PopulationTest, TimedAdditionsFillUpToTheCapAndNoFurther) {
    Build();
    w.game->GameStart(PlayMold::Endless);
    ASSERT_EQ(w.builder->snakes.size(), 26u);
    Frames(1);
    EXPECT_EQ(w.builder->snakes.size(), 27u) << "the timer is never reset: one at once";
    struct Mark {
        int frames; // run this many more
        size_t count;
    };
    // An addition once more than 2000 ms have passed: every 101 steps of 20 ms.
    const Mark marks[] = {{99, 27}, {2, 28}, {100, 28}, {1, 29}, {100, 29}, {1, 30}};
    // 100 steps make exactly 2000 ms, which is not yet more than 2000; step 101 makes 2020 and
    // adds a snake. The first mark stops at 99 steps after the addition above, and two more reach
    // 101.
    for (const Mark& m : marks) {
        Frames(m.frames);
        // The player may be defeated meanwhile; count the AI snakes and the player's slot.
        size_t n = w.builder->snakes.size() + (w.game->character ? 0 : 1);
        EXPECT_EQ(n, m.count);
    }
    size_t most = 0;
    // 1500 steps are 30 seconds, time for 14 more additions if nothing stopped them. The peak is
    // taken after each step, so a passing excess counts too.
    for (int i = 0; i < 1500; ++i) {
        Frames(1);
        most = std::max(most, w.builder->snakes.size());
    }
    EXPECT_LE(most, 30u);
    EXPECT_EQ(Invariants(), "");
}

TEST_F(PopulationTest, AShortStoredSkinGivesAWhitePlayerAndTearDownPoolsEverything) {
    // Stored before the match starts, since the player's skin is taken from this text; two
    // characters are too few to be parsed, so the default skin results.
    StorageSnake::SetCharacter("{}");
    Build();
    w.game->GameStart(PlayMold::Endless);
    SnakeObj* player = w.game->character;
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->skin->eye, 0);
    EXPECT_EQ(player->skin->mouth, 0);
    EXPECT_TRUE(player->skin->colors.empty());
    EXPECT_EQ(player->roleName, StorageSnake::GetNick());
    Frames(10);
    w.game->GameExit();
    EXPECT_EQ(w.builder->GetNode().ChildCount(), 0u);
    EXPECT_EQ(w.game->character, nullptr);
    EXPECT_EQ(w.region->snakeMap.Size(), 0u);
    EXPECT_TRUE(w.pools->IsIdle(player->GetNode()));
    // Snakes are spawned with nine pieces, head included, so the idle pieces must number nine
    // times the idle snake objects; a piece lost on the way back would break the balance.
    EXPECT_EQ(w.pools->IdleCount("Skin1") + w.pools->IdleCount("Skin1Head"), w.pools->IdleCount("ObjSnake") * 9);
}

// AI names are drawn without repeats while the list lasts; the draw takes one number from the
// shared generator whatever is in play, so the same seed still plays the same match.
TEST_F(PopulationTest, AINamesAreUniqueWhileTheListLasts) {
    struct Case {
        const char* nicks;
        size_t distinct; // different AI names expected among the first lattice
    };
    // With 25 AI snakes, a list of three names has to repeat but still uses all three. A name
    // listed twice counts once, so the last list gives two.
    const Case cases[] = {{nullptr, 25}, {"Ash,Bee,Cove", 3}, {"Ash,Ash,Bee", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nicks ? c.nicks : "the game's list");
        Build();
        // The list is replaced before the start, because the first lattice is named during
        // GameStart.
        if (c.nicks) w.builder->SetNickAsset(c.nicks);
        PreferenceBase::PutString("OwnNick", "Nova"); // the player's name, first in the game's list
        w.game->GameStart(PlayMold::Endless);
        const std::vector<SnakeObj*>& snakes = w.builder->snakes;
        ASSERT_EQ(snakes.size(), 26u);
        std::set<std::string> names;
        for (size_t i = 1; i < snakes.size(); ++i) names.insert(snakes[i]->roleName);
        EXPECT_EQ(names.size(), c.distinct);
        if (!c.nicks) {
            EXPECT_EQ(names.count("Nova"), 0u) << "not the player's own name";
        }
        // The cap is reached after 1 + 3 * 101 = 304 steps, so the rest of the 700 runs with a
        // full population.
        Frames(700); // the timed additions up to the cap, and rebirths
        names.clear();
        size_t ai = 0;
        // The reference follows the live list. The player may have been defeated by now, so the AI
        // snakes are told apart by isCharacter and not by skipping entry 0, and the names are
        // compared with the number found.
        for (const SnakeObj* s : snakes)
            if (!s->isCharacter) {
                ++ai;
                names.insert(s->roleName);
            }
        if (!c.nicks) {
            EXPECT_EQ(names.size(), ai) << "29 names of 50";
        }
        w.game->GameExit();
        scene.reset();
    }
}
