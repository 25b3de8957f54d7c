// The match-end dialogs on the real game scene: the revive offer's countdown and its three
// ways out, the result's crediting, and the exit confirmation.
#include "GameFixture.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "frontend/SnakeAct.h"
#include "frontend/UIHome.h"
#include "framework/StorageSnake.h"
#include "frontend/GameOverDlg.h"
#include "frontend/GameReviveDlg.h"
#include "match/SnakeData.h"
#include "match/SnakeGame.h"
#include "match/SnakeObj.h"

using Arvella::GameOverDlg;
using Arvella::GameReviveDlg;
using Arvella::StorageSnake;

namespace {

constexpr const char* Revive = "Canvas/Dialogs/DlgRevive/DlgRevive";
constexpr const char* Result = "Canvas/Dialogs/DlgGameOver/DlgGameOver";
// Written out whole: GCC 12 at -O2 reports a false -Warray-bounds on std::string(path) + "/Child".
constexpr const char* ReviveTimer = "Canvas/Dialogs/DlgRevive/DlgRevive/TxtTimer";
constexpr const char* ResultWeight = "Canvas/Dialogs/DlgGameOver/DlgGameOver/Score/TxtWeight";
constexpr const char* ResultRank = "Canvas/Dialogs/DlgGameOver/DlgGameOver/Rank/TxtRank";

class MatchEndTest : public testutil::GameFixture {
protected:
    Arvella::SnakeGame* Game() const { return w.match.game; }

    // Starts an Endless match from the home screen and defeats the player's snake; the
    // revive offer is on screen when this returns.
    void DefeatPlayer() {
        w.home->OnBtnEndless();
        Run(0.5f);
        ASSERT_TRUE(Game()->IsPlaying());
        ASSERT_NE(Game()->character, nullptr);
        Game()->character->BeDefeated();
        Run(0.98f);
        ASSERT_FALSE(Shown(Revive)) << "the offer comes 1 s after the defeat";
        // Frame by frame, so the countdown has run exactly one frame (0.02 s) on return.
        for (int i = 0; i < 3 && !Shown(Revive); ++i) Frames(1);
        ASSERT_TRUE(Shown(Revive));
    }
    GameReviveDlg* Dlg() const { return GameReviveDlg::Ins(); }
    int ResultsShown() const { return StorageSnake::GetPlayNum(0); }
};

} // namespace

TEST_F(MatchEndTest, CountdownFallsHalfASecondEarlyAndEndsTheMatchOnce) {
    DefeatPlayer();
    EXPECT_TRUE(Game()->isTimingPause);
    EXPECT_EQ(TextOf(ReviveTimer), "6");
    Run(0.46f); // 0.48 s
    EXPECT_EQ(Dlg()->Timer(), 6);
    Run(0.04f); // 0.52 s
    EXPECT_EQ(Dlg()->Timer(), 5);
    Run(4.94f); // 5.46 s
    EXPECT_TRUE(Shown(Revive));
    EXPECT_EQ(Dlg()->Timer(), 1);
    Run(0.06f); // 5.5 s (give or take the float sum of the frames): 0, the offer ends by itself
    EXPECT_FALSE(Shown(Revive));
    EXPECT_FALSE(Game()->isTimingPause);
    EXPECT_EQ(ResultsShown(), 1) << "the match is counted when it ends";
    EXPECT_FALSE(Shown(Result));
    Run(0.12f);
    EXPECT_TRUE(Shown(Result));
    Run(3.0f);
    EXPECT_EQ(ResultsShown(), 1);
}

TEST_F(MatchEndTest, CoinReviveNeedsAHundredCoins) {
    StorageSnake::AddCoin(99);
    DefeatPlayer();
    Run(1.0f);
    Dlg()->OnBtnCoin();
    EXPECT_EQ(ToastText(), "No enough coins!");
    EXPECT_EQ(Dlg()->Timer(), 0);
    EXPECT_EQ(TextOf(ReviveTimer), "0");
    EXPECT_FLOAT_EQ(Dlg()->imgTimer->fillAmount, 0.0f);
    Run(8.0f);
    EXPECT_TRUE(Shown(Revive)) << "no countdown ends the offer any more";
    EXPECT_EQ(StorageSnake::GetCoin(), 99);

    StorageSnake::AddCoin(1);
    Dlg()->OnBtnCoin();
    EXPECT_EQ(StorageSnake::GetCoin(), 0);
    EXPECT_FALSE(Shown(Revive));
    Run(0.1f);
    EXPECT_NE(Game()->character, nullptr) << "a new snake for the player";
    EXPECT_EQ(ResultsShown(), 0);

    // The next defeat ends the match without another offer.
    Game()->character->BeDefeated();
    Run(1.1f);
    EXPECT_FALSE(Shown(Revive));
    EXPECT_TRUE(Shown(Result));
    EXPECT_EQ(ResultsShown(), 1);
}

TEST_F(MatchEndTest, VideoReviveIgnoresTheCountdownAndAnEarlyCloseEndsTheMatch) {
    DefeatPlayer();
    Dlg()->OnBtnFree();
    const Pelora::HostCall* call = host->LastCall("AdvertRewardShow");
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->args, (std::vector<std::string>{"Revive", "Revive"}));
    Run(7.0f);
    EXPECT_TRUE(Shown(Revive));
    EXPECT_EQ(ResultsShown(), 0);

    host->Send("OnAdvertRewardClose");
    Run(0.2f);
    EXPECT_FALSE(Shown(Revive));
    EXPECT_TRUE(Shown(Result));
    EXPECT_EQ(ResultsShown(), 1);
    // A late second answer from the host changes nothing.
    host->Send("OnAdvertRewardClose");
    host->Send("OnAdvertRewardOk");
    Run(0.5f);
    EXPECT_EQ(ResultsShown(), 1);
}

TEST_F(MatchEndTest, VideoWatchedToTheEndRevives) {
    DefeatPlayer();
    Dlg()->OnBtnFree();
    host->Send("OnAdvertRewardOk");
    Run(0.1f);
    EXPECT_FALSE(Shown(Revive));
    EXPECT_NE(Game()->character, nullptr);
    EXPECT_EQ(ResultsShown(), 0);
}

TEST_F(MatchEndTest, ClosingOrBackEndsTheMatchOnce) {
    for (bool useBack : {false, true}) {
        SCOPED_TRACE(useBack ? "back key" : "close button");
        const int before = ResultsShown();
        DefeatPlayer();
        Arvella::SnakeData::Ins().score = 6000;
        const int exp0 = StorageSnake::GetGameExp(0), coin0 = StorageSnake::GetCoin();
        if (useBack) w.events->BackKey();
        else Dlg()->OnBtnClose();
        Run(0.2f);
        EXPECT_TRUE(Shown(Result));
        EXPECT_EQ(ResultsShown(), before + 1);
        EXPECT_EQ(StorageSnake::GetGameExp(0), exp0 + 12);
        EXPECT_EQ(StorageSnake::GetCoin(), coin0 + 1);
        Run(7.0f);
        EXPECT_EQ(ResultsShown(), before + 1);
        EXPECT_EQ(StorageSnake::GetGameExp(0), exp0 + 12);
        // Home again for the next round.
        GameOverDlg::Ins()->OnBtnRePlay();
        Run(0.5f);
        EXPECT_TRUE(Shown("Canvas/Home"));
        EXPECT_FALSE(Game()->IsPlaying());
    }
}

TEST_F(MatchEndTest, ResultCreditsScoreAsExperienceAndCoins) {
    struct Case {
        int score;
        const char* text;
        int exp, coins;
    };
    const Case cases[] = {{0, "", 0, 0}, {4999, "4,999", 9, 0}, {5000, "5,000", 10, 1}, {12345, "12,345", 24, 2}};
    w.home->OnBtnEndless();
    Run(0.5f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        Arvella::ToastUtil::Cancel();
        Arvella::SnakeData::Ins().score = c.score;
        Arvella::SnakeData::Ins().rank = 7;
        const int exp0 = StorageSnake::GetGameExp(0), coin0 = StorageSnake::GetCoin();
        GameOverDlg::ShowDlg();
        EXPECT_EQ(TextOf(ResultWeight), c.text);
        EXPECT_EQ(TextOf(ResultRank), "7");
        EXPECT_EQ(StorageSnake::GetGameExp(0) - exp0, c.exp);
        EXPECT_EQ(StorageSnake::GetCoin() - coin0, c.coins);
        EXPECT_EQ(ToastText(), c.coins ? "Get " + std::to_string(c.coins) + " coins" : "");
        EXPECT_TRUE(Game()->isTimingPause);
        GameOverDlg::Ins()->Dismiss();
    }
}

TEST_F(MatchEndTest, ConfirmedExitAbandonsTheMatchWithoutRecords) {
    w.home->OnBtnEndless();
    Run(3.0f);
    Arvella::SnakeData::Ins().score = 9000;
    Game()->OnBtnBack();
    ASSERT_TRUE(Shown("Canvas/Dialogs/DlgGameExit/DlgGameExit"));
    Run(1.0f);
    EXPECT_TRUE(Game()->IsPlaying()) << "the match is not paused";
    Find("Canvas/Dialogs/DlgGameExit/DlgGameExit/BtnSure")->GetComponent<engine::Button>()->Press();
    Run(0.5f);
    EXPECT_FALSE(Game()->IsPlaying());
    EXPECT_TRUE(Shown("Canvas/Home"));
    for (const char* key : {"PlayNum", "MaxScore", "MaxSurvival", "PlayTime", "GameExp", "Coin"})
        EXPECT_FALSE(engine::PreferenceStore::Current().HasKey(key)) << key;
}

TEST_F(MatchEndTest, LeavingWhileTheOfferIsDueShowsNoDialogAtHome) {
    w.home->OnBtnEndless();
    Run(0.5f);
    Game()->character->BeDefeated();
    Run(0.3f);
    w.act->BackHomeFromGame();
    Run(2.0f);
    EXPECT_TRUE(Shown("Canvas/Home"));
    EXPECT_FALSE(Shown(Revive));
}

// "Leave match?" asks about a match in play. The end of the match closes it, it is not offered
// once the match has ended, and no two match dialogs show at once.
TEST_F(MatchEndTest, TheEndOfTheMatchClosesTheExitConfirmation) {
    constexpr const char* Exit = "Canvas/Dialogs/DlgGameExit/DlgGameExit";
    auto showing = [this] {
        int n = 0;
        for (const char* path : {Revive, Result, "Canvas/Dialogs/DlgGameExit/DlgGameExit"}) n += Shown(path);
        return n;
    };
    w.home->OnBtnEndless();
    Run(0.5f);
    Game()->character->BeDefeated();
    Run(0.5f);
    w.events->BackKey(); // between the defeat and the revive offer
    Frames(1);
    ASSERT_TRUE(Shown(Exit));
    Run(0.6f);
    EXPECT_TRUE(Shown(Revive));
    EXPECT_FALSE(Shown(Exit)) << "the offer closes it";
    Dlg()->OnBtnClose();
    Frames(1);
    Game()->OnBtnBack(); // in the 0.1 s before the result
    w.events->BackKey();
    EXPECT_FALSE(Shown(Exit)) << "the match has ended";
    for (int i = 0; i < 20; ++i) {
        Frames(1);
        EXPECT_LE(showing(), 1) << "frame " << i;
    }
    EXPECT_TRUE(Shown(Result));
    GameOverDlg::Ins()->OnBtnClose();
    Run(1.0f);
    EXPECT_TRUE(Shown("Canvas/Home"));
    EXPECT_EQ(showing(), 0);
    EXPECT_EQ(ResultsShown(), 1);
}

// A defeat 1.48 s before the end of a Timing match: the clock ends the match before the revive
// offer is due, so no offer comes and the match is counted and credited once.
TEST_F(MatchEndTest, ADefeatInTheLastSecondOfATimingMatchCountsOnce) {
    w.home->OnBtnTiming();
    Run(0.5f);
    ASSERT_TRUE(Game()->IsTiming());
    // Round and round near the middle, safe from other snakes, until 1.48 s are left.
    for (int i = 0; i < 25000 && Game()->TimeLast() > 1.48 && Game()->character; ++i) {
        Game()->character->IsShield = true;
        Game()->Live().Steer(Arvella::LiveSteering::Device::Joystick, static_cast<float>(i % 360));
        Frames(1);
    }
    ASSERT_NE(Game()->character, nullptr);
    ASSERT_NEAR(Game()->TimeLast(), 1.48, 0.03);
    Arvella::SnakeData::Ins().score = 10000;
    Game()->character->BeDefeated();
    bool revive = false;
    for (int i = 0; i < 500; ++i) {
        Frames(1);
        revive = revive || Shown(Revive);
    }
    EXPECT_FALSE(revive) << "no revive once the clock has ended the match";
    EXPECT_TRUE(Shown(Result));
    EXPECT_EQ(ResultsShown(), 1);
    EXPECT_EQ(StorageSnake::GetGameExp(0), 20);
    EXPECT_EQ(StorageSnake::GetCoin(), 2);
}

// The result tells what it means: a new best against the best stored before the match, the
// coins and experience earned, and the level bar filling toward the next level.
TEST_F(MatchEndTest, TheResultShowsANewBestTheEarningsAndTheLevelBar) {
    struct Case {
        int best, exp0, score;
        bool newBest;
        const char *coins, *exp, *lvl, *next;
        float fill; // of the bar's width, once filled
    };
    const Case cases[] = {
        {10000, 90, 12345, true, "+2", "+24 exp", "2", "106 exp to level 3", 114.0f / 220.0f}, // a level rise
        {20000, 0, 5000, false, "+1", "+10 exp", "0", "30 exp to level 1", 10.0f / 40.0f},
        {0, 50000, 0, false, "+0", "+0 exp", "10", "Top level", 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        engine::PreferenceStore::Current().SetInt("MaxScore", c.best);
        engine::PreferenceStore::Current().SetInt("GameExp", c.exp0);
        w.home->OnBtnEndless();
        Run(0.5f);
        Arvella::SnakeData::Ins().score = c.score;
        GameOverDlg::ShowDlg();
        Run(3.0f);
        EXPECT_EQ(Shown("Canvas/Dialogs/DlgGameOver/DlgGameOver/Score/NewBest"), c.newBest);
        EXPECT_EQ(TextOf("Canvas/Dialogs/DlgGameOver/DlgGameOver/Earned/TxtCoin"), c.coins);
        EXPECT_EQ(TextOf("Canvas/Dialogs/DlgGameOver/DlgGameOver/Earned/TxtExp"), c.exp);
        EXPECT_EQ(TextOf("Canvas/Dialogs/DlgGameOver/DlgGameOver/Lvl/LvlBadge/TxtLvl"), c.lvl);
        EXPECT_EQ(TextOf("Canvas/Dialogs/DlgGameOver/DlgGameOver/TxtNext"), c.next);
        const GameOverDlg* dlg = GameOverDlg::Ins();
        EXPECT_NEAR(dlg->lvlFill->Size().x / dlg->lvlBarWidth, c.fill, 0.01f);
        GameOverDlg::Ins()->OnBtnClose();
        Run(1.0f);
    }
}
