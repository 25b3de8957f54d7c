// The home screen and the activity: level rules, the level-up after a rise, purchases,
// the back key on each screen, the leaderboard button and the screen fade.
#include "GameFixture.h"

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/StorageSnake.h"
#include "frontend/LevelUpDlg.h"
#include "frontend/SnakeAct.h"
#include "frontend/UIHome.h"
#include "frontend/UITransition.h"
#include "match/SnakeGame.h"

using Arvella::StorageSnake;
using Arvella::UIHome;

namespace {

// The width is in the bar's own units, the progress fraction times LvlBarWidth.
struct LevelCase {
    int exp, lvl;
    float width;
};

class HomeTest : public testutil::GameFixture {};

// The experience goes in through BeforeBuild so that the home screen's first refresh already reads
// level 4; the test can then tell that first reading from a later rise.
class HomeAt500 : public testutil::GameFixture {
    void BeforeBuild() override { StorageSnake::AddGameExp(500); }
};

} // namespace

TEST(HomeLevel, LevelAndBarFollowTheTable) {
    // The bar shows total experience over the next level's threshold, not the part gained since
    // the last level: 39 of 40 gives 0.975 x 190 = 185.25, while 40 is level 1 and gives 40 of
    // 100, or 76. Pairs such as 39/40 and 499/500 sit on both sides of a threshold. From 50000 on,
    // level 10 keeps the bar full.
    const LevelCase cases[] = {{0, 0, 0.0f},          {39, 0, 185.25f},  {40, 1, 76.0f},   {499, 3, 189.62f},
                               {500, 4, 79.1667f},     {25000, 9, 95.0f}, {49999, 9, 189.998f},
                               {50000, 10, 190.0f},    {900000, 10, 190.0f}};
    for (const LevelCase& c : cases) {
        const int lvl = UIHome::GetLvl(c.exp);
        EXPECT_EQ(lvl, c.lvl) << "exp " << c.exp;
        EXPECT_NEAR(UIHome::GetLvlProgress(lvl, c.exp) * UIHome::LvlBarWidth, c.width, 0.01f) << "exp " << c.exp;
    }
}

TEST_F(HomeTest, FreshInstallShowsNothingEarned) {
    EXPECT_TRUE(Shown("Canvas/Home"));
    EXPECT_EQ(TextOf("Canvas/Home/Coins/TxtCoin"), "0");
    EXPECT_EQ(TextOf("Canvas/Home/BtnInfo/LvlBadge/TxtLvl"), "0");
    EXPECT_FLOAT_EQ(w.home->lvlProgress->GetRectTransform()->Size().x, 0.0f);
    EXPECT_TRUE(Shown("Canvas/Home/BtnNoAd"));
    EXPECT_FALSE(Shown("Canvas/Transition"));
    EXPECT_EQ(host->CountCalls("AppSplashClose"), 1);
}

TEST_F(HomeAt500, RiseOpensLevelUpHalfASecondAfterTheRefresh) {
    EXPECT_EQ(TextOf("Canvas/Home/BtnInfo/LvlBadge/TxtLvl"), "4");
    // One second is twice the dialog's delay, so an opening wrongly queued by the first refresh
    // would show by now.
    Run(1.0f);
    EXPECT_FALSE(Shown("Canvas/Dialogs/DlgLvlUp")) << "the first refresh never opens it";

    StorageSnake::AddGameExp(700); // 1200: level 5
    w.home->Show();
    EXPECT_EQ(TextOf("Canvas/Home/BtnInfo/LvlBadge/TxtLvl"), "5");
    // 0.46 s and then 0.06 s more bracket the half second: still closed at 0.46, open by 0.52.
    Run(0.46f);
    EXPECT_FALSE(Shown("Canvas/Dialogs/DlgLvlUp"));
    Run(0.06f);
    ASSERT_TRUE(Shown("Canvas/Dialogs/DlgLvlUp"));
    EXPECT_EQ(TextOf("Canvas/Dialogs/DlgLvlUp/DlgLvlUp/TxtLvl"), "5");

    // Shown again later in the run: the new level, and the rays turn again.
    Arvella::LevelUpDlg* dlg = Arvella::LevelUpDlg::Ins();
    dlg->OnBtnSure();
    Run(0.5f);
    StorageSnake::AddGameExp(1300); // 2500: level 6
    // InfoUpdate alone, without Show, must notice the rise too.
    w.home->InfoUpdate();
    Run(0.6f);
    EXPECT_EQ(TextOf("Canvas/Dialogs/DlgLvlUp/DlgLvlUp/TxtLvl"), "6");
    // The rays turn toward smaller angles, so a running animation leaves z more than 20 degrees
    // lower after a second.
    const float before = dlg->flash->GetNode().LocalEulerAngles().z;
    Run(1.0f);
    EXPECT_LT(dlg->flash->GetNode().LocalEulerAngles().z, before - 20.0f);
}

TEST_F(HomeTest, PurchasesCreditCoinsOrRemoveAds) {
    Arvella::SnakeAct* act = w.act;
    act->OnPaySuccess(R"({"productId":"coin03","orderId":"x"})");
    EXPECT_EQ(StorageSnake::GetCoin(), 3250);
    EXPECT_EQ(TextOf("Canvas/Home/Coins/TxtCoin"), "3,250");
    EXPECT_EQ(ToastText(), "Payment successful");

    // The next purchase shows the same text, so the old toast is cleared to prove that a new one
    // appears.
    Arvella::ToastUtil::Cancel();
    act->OnPaySuccess(R"({"productId":"noad"})");
    EXPECT_EQ(StorageSnake::GetCoin(), 3250);
    EXPECT_TRUE(StorageSnake::GetNoAd());
    EXPECT_FALSE(Shown("Canvas/Home/BtnNoAd"));
    EXPECT_EQ(ToastText(), "Payment successful");
    // Showing the screen again must not bring the button back once the purchase is stored.
    w.home->Show();
    EXPECT_FALSE(Shown("Canvas/Home/BtnNoAd"));

    Arvella::ToastUtil::Cancel();
    // An unknown product, a missing productId and text that is not JSON must each leave the
    // balance alone and show no toast.
    for (const char* bad : {R"({"productId":"gold99"})", R"({"orderId":"x"})", "not json"}) {
        act->OnPaySuccess(bad);
        EXPECT_EQ(StorageSnake::GetCoin(), 3250) << bad;
        EXPECT_EQ(ToastText(), "") << bad;
    }
}

TEST_F(HomeTest, RemoveAdsButtonBuysThroughTheHost) {
    w.home->OnBtnRemove();
    const Pelora::HostCall* call = host->LastCall("PayBuyItem");
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->args.at(0), "noad");
}

TEST_F(HomeTest, RankButtonUploadsTheBestScoreEveryTimeThenOpens) {
    StorageSnake::SetMaxScore(4321);
    // Calls made while the scene started are dropped, so index 0 below is the first call the
    // button makes.
    host->ClearCalls();
    // Two presses should record upload, open, upload, open; a score uploaded only once would fail
    // the count.
    for (int i = 0; i < 2; ++i) w.home->OnBtnRank();
    ASSERT_EQ(host->CountCalls("SocialRankUpload"), 2);
    EXPECT_EQ(host->Calls()[0].name, "SocialRankUpload");
    EXPECT_EQ(host->Calls()[0].args.at(0), UIHome::RankKey);
    EXPECT_EQ(host->Calls()[0].args.at(1), "4321");
    EXPECT_EQ(host->Calls()[1].name, "SocialRankOpen");
    EXPECT_EQ(UIHome::RankKey.size(), 18u);
}

TEST_F(HomeTest, BackKeyOnEachScreen) {
    // Home: the toast goes, then the host is asked to exit.
    Arvella::ToastUtil::Show("hello");
    // A single press does both: it removes the toast and asks the host to exit.
    w.events->BackKey();
    Frames(1);
    EXPECT_EQ(host->CountCalls("AppGameExit"), 1);
    EXPECT_EQ(Arvella::ToastUtil::Current(), nullptr);

    // Match: the exit confirmation; a second back dismisses it and the match goes on.
    w.home->OnBtnEndless();
    Run(0.5f);
    ASSERT_TRUE(w.match.game->IsPlaying());
    w.events->BackKey();
    Frames(1);
    EXPECT_TRUE(Shown("Canvas/Dialogs/DlgGameExit/DlgGameExit"));
    w.events->BackKey();
    Frames(1);
    EXPECT_FALSE(Shown("Canvas/Dialogs/DlgGameExit/DlgGameExit"));
    EXPECT_TRUE(w.match.game->IsPlaying());
    // Still the one call from the home screen: neither press during the match reached the host.
    EXPECT_EQ(host->CountCalls("AppGameExit"), 1);
}

TEST_F(HomeTest, TransitionSwapsOnceAtTheMidpointWhateverTheTimeScale) {
    // With scaled time stopped, the fade can only finish if it runs on unscaled time.
    scene->GetTime().timeScale = 0.0f;
    int hides = 0, shows = 0;
    w.transition->Show([&] { ++hides; }, [&] { ++shows; });
    EXPECT_TRUE(Shown("Canvas/Transition"));
    // The swap falls between 0.18 s and 0.22 s; both callbacks run there, and by 0.42 s the fade
    // is hidden without having run them again.
    Run(0.18f);
    EXPECT_EQ(hides + shows, 0);
    EXPECT_FLOAT_EQ(w.transition->image->color.a, 1.0f) << "black before the swap";
    Run(0.04f);
    EXPECT_EQ(hides, 1);
    EXPECT_EQ(shows, 1);
    Run(0.2f);
    EXPECT_EQ(hides + shows, 2);
    EXPECT_FALSE(Shown("Canvas/Transition"));
    scene->GetTime().timeScale = 1.0f;
}

TEST_F(HomeTest, ModeButtonStartsTheMatchBehindTheFade) {
    w.home->OnBtnTiming();
    // At 0.1 s the fade has not reached its midpoint, so the match must not have started; at 0.24
    // s it has.
    Run(0.1f);
    EXPECT_FALSE(w.match.game->IsPlaying());
    Run(0.14f);
    EXPECT_TRUE(w.match.game->IsPlaying());
    EXPECT_TRUE(w.match.game->IsTiming());
    EXPECT_FALSE(Shown("Canvas/Home"));
}
