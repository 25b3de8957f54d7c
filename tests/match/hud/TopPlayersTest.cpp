// The leaderboard refresh: sorting, the ranking walk, the shown lines and the rules it feeds
// back (the player's place and the hard snakes' points factor).
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/ui/Text.h"
#include "match/SnakeData.h"
#include "match/SnakeObj.h"
#include "match/SnakeTopPlayers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Arvella;

namespace {

// The color expected on the player's own line, while the other filled lines must be plain white.
// The tests compare it with exact equality, so the fractions have to give the same floats as the
// board's color.
const glm::vec4 Yellow{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};

class TopPlayersTest : public ::testing::Test {
protected:
    void SetUp() override {
        SnakeData::Ins().OnGameStart(PlayMold::Endless);
        // The factor is static and outlives a test, so each test puts it back to 1.2 before the
        // board can change it.
        SnakeObj::HardScoreMul = 1.2f;
        engine::Node* board = scene.CreateNode("Board");
        top = board->AddComponent<SnakeTopPlayers>();
        for (int i = 0; i < SnakeTopPlayers::Shown; ++i) {
            // The line's own Text takes the place and name, and its child takes the score. Score()
            // reads child 0, so the score node must stay the first child of its line.
            engine::Node* line = scene.CreateNode("Line", board);
            top->rank.push_back(line->AddComponent<engine::Text>());
            scene.CreateNode("Score", line)->AddComponent<engine::Text>();
        }
    }
    // `count` snakes with scores 100 * (count - i) for the i-th best, listed in a shuffled
    // order; the player is the one at place `playerPlace` (0: no player).
    std::vector<SnakeObj*> Snakes(int count, int playerPlace) {
        std::vector<SnakeObj*> list;
        for (int i = 0; i < count; ++i) {
            auto* s = scene.CreateNode("S")->AddComponent<SnakeObj>();
            s->score = 100 * (count - i);
            s->roleName = "n" + std::to_string(i + 1);
            // -1 stands for "not ranked", which lets a test tell which snakes the ranking walk
            // reached.
            s->rank = -1;
            s->isCharacter = i + 1 == playerPlace;
            list.push_back(s);
        }
        std::vector<SnakeObj*> shuffled;
        // Even indexes go first, then odd ones: 20 snakes arrive as places 1, 3, 5 ... 19, 2, 4
        // ... 20, so only a real sort can put them in order.
        for (int i = 0; i < count; i += 2) shuffled.push_back(list[static_cast<size_t>(i)]);
        for (int i = 1; i < count; i += 2) shuffled.push_back(list[static_cast<size_t>(i)]);
        return shuffled;
    }
    std::string Line(int j) const { return top->rank[static_cast<size_t>(j)]->text; }
    std::string Score(int j) const {
        return top->rank[static_cast<size_t>(j)]->GetNode().Child(0)->GetComponent<engine::Text>()->text;
    }

    engine::Scene scene;
    SnakeTopPlayers* top = nullptr;
};

} // namespace

TEST_F(TopPlayersTest, TheWalkShowsTheNineBestAndThePlayersLine) {
    struct Case {
        int playerPlace;         // 0: the player is not in the list
        std::vector<int> places; // the places shown, top to bottom
        int lastRanked;          // places after this one keep their old rank
        int recordRank;
        float hardMul;
    };
    // With the player at 15, the first nine lines show places 1 to 9, the walk goes on to 15 for
    // the tenth, and places 16 to 20 keep -1. Without a player the walk ranks all 20, nine lines
    // are filled, and the recorded place stays 88 and the factor 1.2.
    const Case cases[] = {
        {4, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 10, 4, 1.3f},
        {15, {1, 2, 3, 4, 5, 6, 7, 8, 9, 15}, 15, 15, 1.1f},
        {0, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 20, 88, 1.2f},
        {1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 10, 1, 1.5f},
        {10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 10, 10, 1.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("player at place " + std::to_string(c.playerPlace));
        // The recorded place and the factor are shared by the cases, so both are put back first;
        // otherwise the case without a player could see the values of the case before it.
        SnakeData::Ins().OnGameStart(PlayMold::Endless);
        SnakeObj::HardScoreMul = 1.2f;
        std::vector<SnakeObj*> list = Snakes(20, c.playerPlace);
        top->SetTopPlayers(list);
        for (size_t i = 0; i < list.size(); ++i) {
            // The call sorts the caller's own vector, so index i now holds place i + 1.
            EXPECT_EQ(list[i]->score, 100 * (20 - static_cast<int>(i))) << "sorted, highest first";
            EXPECT_EQ(list[i]->rank, static_cast<int>(i) + 1 <= c.lastRanked ? static_cast<int>(i) + 1 : -1);
        }
        for (int j = 0; j < SnakeTopPlayers::Shown; ++j) {
            if (j < static_cast<int>(c.places.size())) {
                const int p = c.places[static_cast<size_t>(j)];
                EXPECT_EQ(Line(j), std::to_string(p) + ".n" + std::to_string(p));
                // Place p has index p - 1, hence 100 * (20 - (p - 1)): place 15 shows 600.
                EXPECT_EQ(Score(j), std::to_string(100 * (21 - p)));
                EXPECT_EQ(top->rank[static_cast<size_t>(j)]->color, p == c.playerPlace ? Yellow : glm::vec4(1.0f));
            } else {
                EXPECT_EQ(Line(j), "");
                EXPECT_EQ(Score(j), "");
            }
        }
        EXPECT_EQ(SnakeData::Ins().rank, c.recordRank);
        EXPECT_FLOAT_EQ(SnakeObj::HardScoreMul, c.hardMul);
    }
}

TEST_F(TopPlayersTest, TenSnakesOrFewerAreNeverRanked) {
    std::vector<SnakeObj*> list = Snakes(10, 3);
    // A copy of the pointers in their shuffled order; comparing it afterwards shows that a list of
    // ten is not even sorted.
    std::vector<SnakeObj*> before = list;
    top->SetTopPlayers(list);
    EXPECT_EQ(list, before);
    EXPECT_EQ(SnakeData::Ins().rank, 88);
    EXPECT_FLOAT_EQ(SnakeObj::HardScoreMul, 1.2f);
    EXPECT_EQ(Line(0), "");
}

TEST_F(TopPlayersTest, DisablingBlanksTheBoard) {
    std::vector<SnakeObj*> list = Snakes(12, 2);
    top->SetTopPlayers(list);
    // Makes sure the board was filled, since blank lines after disabling would prove nothing
    // otherwise.
    ASSERT_EQ(Line(0), "1.n1");
    top->SetEnabled(false);
    for (int j = 0; j < SnakeTopPlayers::Shown; ++j) {
        EXPECT_EQ(Line(j), "");
        EXPECT_EQ(Score(j), "");
    }
}
