#include "TempDir.h"

#include "host/DesktopHostOptions.h"
#include "host/DesktopLeaderboard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using Pelora::DesktopHostOptions;
using Pelora::DesktopLeaderboard;

class DesktopLeaderboardTest : public ::testing::Test {
protected:
    std::filesystem::path File() const { return dir / DesktopLeaderboard::FileName; }
    testutil::TempDir tmp;
    const std::filesystem::path dir = tmp.Path();
};

TEST_F(DesktopLeaderboardTest, KeepsScoresOnDiskOrderedWithTheirPlayersVerbatim) {
    const std::string hostile = "Bo'); DROP TABLE rank_scores;--";
    {
        DesktopLeaderboard board(File());
        EXPECT_FALSE(board.IsInMemory());
        for (int s : {100, 900, 300}) board.Upload("b", "Ana", s, 1000);
        EXPECT_TRUE(board.Upload("b", "Ana", 900, 2000)); // the same score again adds no row
        for (int i = 0; i < 9; ++i) board.Upload("b", i == 0 ? hostile : "Bot" + std::to_string(i), i == 8 ? 1000 : 150 + 10 * i, i);
        board.Upload("elsewhere", "Zed", 5000, 0);
    }
    DesktopLeaderboard reopened(File());
    const auto all = reopened.Top("b", 20);
    ASSERT_EQ(all.size(), 12u);
    EXPECT_EQ(all[0].player, "Bot8");
    EXPECT_EQ(all[1].player, "Ana");
    EXPECT_EQ(all[1].score, 900);
    EXPECT_EQ(all[10].player, hostile);
    EXPECT_EQ(all[11].score, 100);
    EXPECT_EQ(reopened.Top("b").size(), 10u);

    int place = 0;
    const auto best = reopened.Best("b", "Ana", &place);
    ASSERT_TRUE(best);
    EXPECT_EQ(best->score, 900);
    EXPECT_EQ(place, 2);
    EXPECT_FALSE(reopened.Best("b", "Nobody"));
    EXPECT_EQ(reopened.Top("elsewhere").size(), 1u);
}

TEST_F(DesktopLeaderboardTest, UnusableFileFallsBackToMemory) {
    std::filesystem::create_directories(File()); // a folder where the file should be
    DesktopLeaderboard board(File());
    EXPECT_TRUE(board.IsInMemory());
    EXPECT_TRUE(board.Upload("b", "Ana", 5, 0));
    EXPECT_EQ(board.Top("b").size(), 1u);
}

TEST(DesktopHostOptionsTest, CommandLineAndEnvironment) {
    struct Case {
        std::vector<std::string> args;
        const char* env;
        int os;
        bool noFill;
    } cases[] = {
        {{}, nullptr, 34, false},
        {{"--os-version", "22"}, nullptr, 22, false},
        {{"--os-version=21", "--ad-no-fill"}, nullptr, 21, true},
        {{"--os-version", "abc"}, "1", 34, true},
        {{"--os-version"}, "0", 34, false},
        {{"--seed", "5"}, "yes", 34, true},
    };
    for (const auto& c : cases) {
        const auto o = DesktopHostOptions::Parse(c.args, c.env);
        const std::string what = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(o.osVersion, c.os) << what;
        EXPECT_EQ(o.rewardNoFill, c.noFill) << what;
    }
}

} // namespace
