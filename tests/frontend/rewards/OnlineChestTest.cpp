#include "RewardFixture.h"

#include "framework/DateUtil.h"
#include "framework/StorageSnake.h"
#include "framework/UIAtlas.h"
#include "framework/UIButton.h"
#include "frontend/ChestDlg.h"
#include "frontend/OnlineChest.h"

#include <cmath>

namespace rewards_test {
namespace {

using Arvella::ChestDlg;
using Arvella::OnlineChest;
using Arvella::StorageSnake;

class OnlineChestTest : public RewardFixture {
protected:
    void SetUp() override {
        RewardFixture::SetUp();
        OnlineChest::ResetRun(); // a fresh launch
        home = scene->CreateNode("Home", canvas);
        engine::RectTransform::Of(*home)->StretchToParent();
        widget = Arvella::BuildOnlineChestWidget(*scene, home)->GetComponent<OnlineChest>();
        Frames(1);
    }

    bool Available() const { return widget->button->interactable() && widget->reward->ActiveSelf(); }
    std::string TimerText() const { return widget->lblTimer->label->text; }

    // Waits for the chest, opens its dialog and the chest; returns what opening paid.
    int OpenNextChest(int wait) {
        Run(wait - 0.3, 0.05f);
        EXPECT_FALSE(Available()) << "before " << wait << " s";
        Run(0.9, 0.05f); // the count reaches 0, and the chest shows half a second later
        EXPECT_TRUE(Available()) << "after " << wait << " s";
        widget->button->Press();
        Frames(1);
        ChestDlg* dlg = ChestDlg::Ins();
        EXPECT_TRUE(dlg && dlg->Showing());
        if (!dlg) return 0;
        const int before = StorageSnake::GetCoin();
        dlg->btnOpen->GetComponent<engine::Button>()->Press();
        EXPECT_TRUE(dlg->IsOpenOk());
        return StorageSnake::GetCoin() - before;
    }

    engine::Node* home = nullptr;
    OnlineChest* widget = nullptr;
};

TEST_F(OnlineChestTest, WaitsAndRewardsGrowChestByChest) {
    struct Step {
        int wait, reward;
        bool video;
    };
    const Step steps[] = {{31, 50, true}, {91, 100, false}, {301, 150, true}, {601, 200, false}, {601, 200, false}};
    int chest = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE("chest " + std::to_string(++chest));
        EXPECT_EQ(OnlineChest::GetDataTime(), s.wait);
        const int coins = StorageSnake::GetCoin();
        EXPECT_EQ(OpenNextChest(s.wait), s.reward);
        ChestDlg* dlg = ChestDlg::Ins();
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->lblTop->text, "You got a reward of " + std::to_string(s.reward) + " coins!");
        EXPECT_TRUE(dlg->btnMul2->ActiveSelf());
        EXPECT_TRUE(dlg->btnSkip->ActiveSelf());
        EXPECT_FALSE(dlg->btnOpen->ActiveSelf());
        if (s.video) {
            host->QueueAnswer("AdvertRewardShow", "OnAdvertRewardOk");
            dlg->btnMul2->GetComponent<engine::Button>()->Press();
            const Pelora::HostCall* call = host->LastCall("AdvertRewardShow");
            ASSERT_NE(call, nullptr);
            EXPECT_EQ(call->args, (std::vector<std::string>{"OnlineChest", "Mul2"}));
            Frames(2); // the host answers at the next frame
        } else {
            dlg->btnSkip->GetComponent<engine::Button>()->Press();
        }
        EXPECT_FALSE(dlg->Showing());
        EXPECT_EQ(StorageSnake::GetCoin() - coins, s.video ? 2 * s.reward : s.reward);
        EXPECT_EQ(OnlineChest::DataIndex(), chest);
        EXPECT_FALSE(Available()); // counting down for the next one
    }
}

TEST_F(OnlineChestTest, CountdownShowsWholeSecondsFromTheClock) {
    // 31 s from the first frame: a moment later the whole seconds left read 30.
    EXPECT_NEAR(widget->TimerTime(), 31.0f, 0.05f);
    EXPECT_EQ(TimerText(), "00:30");
    EXPECT_TRUE(widget->lblTimer->GetNode().ActiveSelf());
    Run(5.5, 0.05f);
    EXPECT_EQ(TimerText(), "00:25");
    // The home screen hides for a match of 12 s: the wait goes on meanwhile.
    home->SetActive(false);
    Run(12.0);
    home->SetActive(true);
    EXPECT_EQ(widget->timer(), 13);
    EXPECT_EQ(TimerText(), "00:13");
    // Hidden until long after the chest came due: it is available as soon as home shows.
    home->SetActive(false);
    Run(40.0);
    home->SetActive(true);
    EXPECT_TRUE(Available());
    EXPECT_FALSE(widget->lblTimer->GetNode().ActiveSelf());
}

TEST_F(OnlineChestTest, DueWithinOneSecondIsAvailableAtOnce) {
    home->SetActive(false);
    OnlineChest::RewardTime = Arvella::DateUtil::CurrentTimeMillis() + 1000;
    home->SetActive(true);
    EXPECT_TRUE(Available());
    home->SetActive(false);
    OnlineChest::RewardTime = Arvella::DateUtil::CurrentTimeMillis() + 1001;
    home->SetActive(true);
    EXPECT_FALSE(Available());
}

TEST_F(OnlineChestTest, ClosingBeforeOpeningKeepsTheChest) {
    Run(32.0);
    ASSERT_TRUE(Available());
    widget->button->Press();
    ChestDlg* dlg = ChestDlg::Ins();
    ASSERT_TRUE(dlg && dlg->Showing());
    EXPECT_TRUE(dlg->btnOpen->ActiveSelf());
    EXPECT_FALSE(dlg->lblTop->GetNode().ActiveSelf());
    EXPECT_TRUE(dlg->OnBackPressed());
    EXPECT_FALSE(dlg->Showing());
    Run(1.0);
    EXPECT_EQ(OnlineChest::DataIndex(), 0);
    EXPECT_TRUE(Available());
    EXPECT_EQ(StorageSnake::GetCoin(), 0);
}

TEST_F(OnlineChestTest, DoubleVideoPaysOnceAndOnlyWhenWatched) {
    EXPECT_EQ(OpenNextChest(31), 50);
    ChestDlg* dlg = ChestDlg::Ins();
    auto* mul2 = dlg->btnMul2->GetComponent<engine::Button>();
    // Closed early: nothing is paid and the dialog stays.
    host->QueueAnswer("AdvertRewardShow", "OnAdvertRewardClose");
    mul2->Press();
    Frames(2);
    EXPECT_TRUE(dlg->Showing());
    EXPECT_EQ(StorageSnake::GetCoin(), 50);
    // Watched, and the host repeats its answer: paid once, dialog closed, next chest set.
    host->QueueAnswer("AdvertRewardShow", "OnAdvertRewardOk");
    mul2->Press();
    host->Send("OnAdvertRewardOk");
    Frames(2);
    EXPECT_FALSE(dlg->Showing());
    EXPECT_EQ(StorageSnake::GetCoin(), 100);
    EXPECT_EQ(OnlineChest::DataIndex(), 1);
    EXPECT_NEAR(widget->TimerTime(), 91.0f, 0.05f);
}

TEST_F(OnlineChestTest, RaysTurnFasterOnceOpen) {
    Run(32.0);
    widget->button->Press();
    ChestDlg* dlg = ChestDlg::Ins();
    ASSERT_NE(dlg, nullptr);
    engine::Node& rays = dlg->flash->GetNode();
    auto turned = [&rays](float from) { return rays.LocalEulerAngles().z - from; };
    float start = rays.LocalEulerAngles().z;
    Run(7.25 / 2, 0.025f);
    EXPECT_NEAR(turned(start), -90.0f, 2.0f);
    dlg->btnOpen->GetComponent<engine::Button>()->Press();
    start = rays.LocalEulerAngles().z;
    Run(1.25 * 2, 0.025f); // two loops, the second continuing from the first
    EXPECT_NEAR(turned(start), -360.0f, 3.0f);
}

} // namespace
} // namespace rewards_test
