#include "RewardFixture.h"

#include "DyingDisk.h"
#include "engine/core/Log.h"
#include "framework/StorageSnake.h"
#include "framework/UIButton.h"
#include "frontend/SignInDlg.h"
#include "frontend/SignInItem.h"

#include <vector>

namespace rewards_test {
namespace {

using Arvella::SignInDlg;
using Arvella::StorageSnake;

struct Claim {
    int64_t utcMillis; // when the player opens the dialog
    bool claimable;
    int reward; // coins paid by pressing the claim button (0 when not claimable)
};

struct StreakCase {
    const char* name;
    int utcOffsetMinutes;
    std::vector<Claim> claims;
};

int64_t At(int day, int hour, int minute = 0) { return kMidnight + day * 24 * kHour + hour * kHour + minute * 60000LL; }

class SignInTest : public RewardFixture, public ::testing::WithParamInterface<StreakCase> {
protected:
    // Opens the dialog at `when`, presses the claim button at once and returns the coins paid.
    int ClaimAt(int64_t when, bool& claimable) {
        clock->SetNowMillis(when);
        SignInDlg::ShowDlg();
        SignInDlg* dlg = SignInDlg::Ins();
        EXPECT_NE(dlg, nullptr);
        if (!dlg) return 0;
        claimable = dlg->canReward;
        EXPECT_EQ(claimable, dlg->btnReward->interactable());
        const int before = StorageSnake::GetCoin();
        dlg->btnReward->Press();
        Run(0.5);
        if (dlg->Showing()) dlg->Dismiss();
        Run(0.5);
        return StorageSnake::GetCoin() - before;
    }
};

TEST_P(SignInTest, StreakFollowsLocalDaysWithinTwentyFourHours) {
    clock->SetUtcOffsetMinutes(GetParam().utcOffsetMinutes);
    int i = 0;
    for (const Claim& c : GetParam().claims) {
        SCOPED_TRACE("claim " + std::to_string(++i));
        bool claimable = false;
        EXPECT_EQ(ClaimAt(c.utcMillis, claimable), c.reward);
        EXPECT_EQ(claimable, c.claimable);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Streaks, SignInTest,
    ::testing::Values(
        StreakCase{"FirstClaim", 0, {{At(0, 9), true, 10}}},
        StreakCase{"NextDayWithin24h", 0, {{At(0, 20), true, 10}, {At(1, 19), true, 100}}},
        StreakCase{"NextDayAfter25h", 0, {{At(0, 20), true, 10}, {At(1, 21), true, 10}}},
        StreakCase{"ExactlyOneDayLaterResets", 0, {{At(0, 12), true, 10}, {At(1, 12), true, 10}}},
        StreakCase{"MissedDayResets", 0, {{At(0, 20), true, 10}, {At(1, 10), true, 100}, {At(3, 9), true, 10}}},
        StreakCase{"SameDayTwice", 0, {{At(0, 8), true, 10}, {At(0, 23, 59), false, 0}, {At(1, 7), true, 100}}},
        StreakCase{"EighthDayPays250",
                   0,
                   {{At(0, 20), true, 10},
                    {At(1, 19), true, 100},
                    {At(2, 18), true, 120},
                    {At(3, 17), true, 150},
                    {At(4, 16), true, 170},
                    {At(5, 15), true, 190},
                    {At(6, 14), true, 250},
                    {At(7, 13), true, 250},
                    {At(8, 12), true, 250}}},
        // Nine hours east: 23:00 UTC is already 08:00 of the next local day, and 14:00 UTC
        // the same local day, so the second visit cannot claim.
        StreakCase{"LocalDayEastOfUtc", 9 * 60, {{At(0, 23), true, 10}, {At(1, 14), false, 0}}},
        // Five hours west: 04:00 and 06:00 UTC are 23:00 and 01:00 local, two local days.
        StreakCase{"LocalDayWestOfUtc", -5 * 60, {{At(1, 4), true, 10}, {At(1, 6), true, 100}}}),
    [](const ::testing::TestParamInfo<StreakCase>& info) { return std::string(info.param.name); });

TEST_F(RewardFixture, SignInClaimStoresTheDayAndToastsTheReward) {
    clock->SetUtcOffsetMinutes(120);
    clock->SetNowMillis(At(0, 21, 30)); // 23:30 local on 2026-03-10
    SignInDlg::ShowDlg();
    SignInDlg* dlg = SignInDlg::Ins();
    ASSERT_NE(dlg, nullptr);
    ASSERT_EQ(dlg->days.size(), 7u);
    EXPECT_EQ(dlg->days[6]->lblDay->text, "DAY 7");
    EXPECT_EQ(dlg->days[6]->lblReward->text, "250");
    EXPECT_EQ(dlg->currIndex, 0);
    EXPECT_TRUE(SignInDlg::CanReward());

    dlg->btnReward->Press();
    EXPECT_FALSE(dlg->Showing());
    EXPECT_EQ(ToastText(), "Get 10 coins");
    EXPECT_EQ(StorageSnake::GetCoin(), 10);
    EXPECT_EQ(StorageSnake::GetSignInDay(), 20260310);
    EXPECT_EQ(StorageSnake::GetSignInTime(), At(0, 21, 30));
    EXPECT_EQ(StorageSnake::GetSignInIndex(), 0);
}

TEST_F(RewardFixture, SignInReopenedAfterTheClaimIsGreyAndKeepsTheStreak) {
    clock->SetNowMillis(At(0, 20));
    SignInDlg::ShowDlg();
    Frames(1);
    SignInDlg* dlg = SignInDlg::Ins();
    ASSERT_NE(dlg, nullptr);
    dlg->btnReward->Press(); // day 1
    Run(1.0);
    clock->SetNowMillis(At(1, 18));
    SignInDlg::ShowDlg();
    Frames(1);
    dlg->btnReward->Press(); // day 2
    Run(1.0);

    // A new launch later the same day: the store is read again from its file.
    OpenStore();
    clock->SetNowMillis(At(1, 22));
    SignInDlg::ShowDlg();
    Frames(1);
    EXPECT_FALSE(dlg->canReward);
    EXPECT_FALSE(dlg->btnReward->interactable());
    auto* btnImage = dlg->btnReward->GetComponent<engine::Image>();
    EXPECT_EQ(btnImage->sprite, dlg->spRewardOff);
    EXPECT_EQ(dlg->currIndex, 0);
    for (size_t i = 0; i < dlg->days.size(); ++i)
        EXPECT_EQ(dlg->days[i]->icoRewarded->GetNode().ActiveSelf(), i == 0) << "day " << i + 1;
    dlg->OnBtnReward();
    EXPECT_EQ(StorageSnake::GetCoin(), 110);
    EXPECT_EQ(StorageSnake::GetSignInIndex(), 1);
    dlg->Dismiss();
    Run(1.0);

    // The next day continues at day 3; days 1 and 2 show their marks, day 3 is open.
    clock->SetNowMillis(At(2, 8));
    SignInDlg::ShowDlg();
    Frames(1);
    EXPECT_EQ(dlg->currIndex, 2);
    EXPECT_TRUE(dlg->btnReward->interactable());
    EXPECT_EQ(btnImage->sprite, dlg->spRewardOn);
    for (size_t i = 0; i < dlg->days.size(); ++i)
        EXPECT_EQ(dlg->days[i]->icoRewarded->GetNode().ActiveSelf(), i < 2) << "day " << i + 1;
    dlg->btnReward->Press();
    EXPECT_EQ(StorageSnake::GetCoin(), 230);
}

// The disk dies (or the game is killed) at each I/O call of a claim in turn: the next launch
// finds the day marked claimed exactly when its coins were paid, never one without the other.
TEST_F(RewardFixture, ASignInClaimIsStoredWholeOrNotAtAll) {
    testutil::FaultVfs::Scope vfs;
    engine::LogCapture quiet; // a report per dead disk
    const int64_t yesterday = At(0, 20), now = At(1, 19);
    const auto seed = [&] {
        clock->SetNowMillis(yesterday);
        StorageSnake::AddCoin(500);
        StorageSnake::SetSignInDay(20260310);
        StorageSnake::SetSignInTime(yesterday);
        StorageSnake::SetSignInIndex(2);
        clock->SetNowMillis(now);
    };
    const auto claim = [&] {
        SignInDlg::ShowDlg();
        SignInDlg* dlg = SignInDlg::Ins();
        ASSERT_NE(dlg, nullptr);
        ASSERT_TRUE(dlg->canReward);
        ASSERT_EQ(dlg->currIndex, 3);
        dlg->btnReward->Press();
        Run(0.5);
        if (dlg->Showing()) dlg->Dismiss();
        Run(0.5);
    };
    const auto whole = [&] {
        const bool before = StorageSnake::GetCoin() == 500 && StorageSnake::GetSignInDay() == 20260310 &&
                            StorageSnake::GetSignInTime() == yesterday && StorageSnake::GetSignInIndex() == 2;
        const bool after = StorageSnake::GetCoin() == 500 + SignInDlg::DataReward[3] &&
                           StorageSnake::GetSignInDay() == 20260311 && StorageSnake::GetSignInTime() == now &&
                           StorageSnake::GetSignInIndex() == 3;
        return before || after;
    };
    const testutil::DyingDiskWalk walk = testutil::WalkDyingDisk(seed, claim, whole);
    EXPECT_GT(walk.calls, 3) << "a claim writes to the disk";
    EXPECT_EQ(walk.points, walk.calls);
    EXPECT_EQ(walk.torn, 0) << "of " << walk.points << " points, " << walk.torn << " left a claim half stored";
}

} // namespace
} // namespace rewards_test
