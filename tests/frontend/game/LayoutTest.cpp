// Labels and pieces keep clear of each other on phone, tablet and desktop screens.
#include "GameFixture.h"

#include "arena/MapInfo.h"
#include "engine/device/Device.h"
#include "engine/ui/RectTransform.h"
#include "framework/StorageSnake.h"
#include "framework/UIAtlas.h"
#include "framework/UIButton.h"
#include "framework/UIDialog.h"
#include "frontend/GameOverDlg.h"
#include "frontend/GameReviveDlg.h"
#include "frontend/MarketDlg.h"
#include "frontend/OwnInfoDlg.h"
#include "frontend/SettingDlg.h"
#include "frontend/SignInDlg.h"
#include "frontend/TaskDlg.h"
#include "frontend/VideoCoinDlg.h"
#include "match/SnakeObj.h"
#include "frontend/UIHome.h"
#include "frontend/UITheme.h"
#include "match/SnakeGame.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

class LayoutTest : public testutil::GameFixture {
protected:
    void TearDown() override {
        engine::Device::SetScreenSize(engine::Device::DefaultScreenWidth, engine::Device::DefaultScreenHeight);
        GameFixture::TearDown();
    }
    engine::UIRect RectOf(const std::string& path) const {
        engine::Node* n = Find(path);
        return n ? engine::RectTransform::Of(*n)->GetWorldRect() : engine::UIRect{};
    }
};

bool Overlap(const engine::UIRect& a, const engine::UIRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

engine::UIRect WorldRect(const engine::Node& n) { return engine::RectTransform::Of(const_cast<engine::Node&>(n))->GetWorldRect(); }

// Every shown button under `root` that has a caption: the caption's box lies inside the button
// and clear of its icon, and keeps to one line that shrinks to fit it (the renderer's part:
// UiRender.AShrinkingLabelKeepsALongTextInsideItsBox). Returns how many were looked at.
int ExpectCaptionsInsideTheirButtons(const engine::Node& root) {
    std::vector<Arvella::UIButton*> buttons;
    root.GetComponentsInChildren<Arvella::UIButton>(buttons);
    int seen = 0;
    for (Arvella::UIButton* b : buttons) {
        engine::Text* label = b->label.Get();
        if (!label || label->text.empty() || !label->GetNode().ActiveInHierarchy()) continue;
        const engine::UIRect button = WorldRect(b->GetNode()), caption = WorldRect(label->GetNode());
        if (!button.Contains(caption.Center())) continue; // a picture button's caption under it
        ++seen;
        SCOPED_TRACE(b->GetNode().Name() + " \"" + label->text + "\"");
        const float slack = 0.01f;
        EXPECT_GE(caption.min.x, button.min.x - slack);
        EXPECT_LE(caption.max.x, button.max.x + slack);
        if (engine::Node* icon = b->icon.Get(); icon && icon->ActiveInHierarchy()) {
            EXPECT_FALSE(Overlap(caption, WorldRect(*icon))) << "the caption runs over the icon";
        }
        EXPECT_FALSE(label->wrap);
        EXPECT_TRUE(label->shrinkToFit);
    }
    return seen;
}

} // namespace

TEST_F(LayoutTest, TheClockKeepsClearOfTheBoardTheMinimapAndTheBackButton) {
    w.home->OnBtnTiming();
    Run(0.5f);
    ASSERT_TRUE(Shown("MatchHud/Timing"));
    const std::pair<int, int> sizes[] = {{720, 1280}, {1080, 2340}, {1536, 2048}, {1280, 720}};
    for (const auto& [width, height] : sizes) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        engine::Device::SetScreenSize(width, height);
        Frames(1);
        const engine::UIRect screen = RectOf("MatchHud");
        const engine::UIRect clock = RectOf("MatchHud/Timing");
        for (const char* other : {"MatchHud/TopPlayers", "MatchHud/MinMap", "MatchHud/BtnBack"})
            EXPECT_FALSE(Overlap(clock, RectOf(other))) << other;
        EXPECT_TRUE(screen.Contains(clock.min) && screen.Contains(clock.max)) << "on the screen";
    }
}

// A coin balance has a box of its own between the coin and the button beside it, and shrinks
// to fit it (drawn by the renderer: see UiRender.AShrinkingLabelKeepsALongTextInsideItsBox),
// in the formats of the two screens.
TEST_F(LayoutTest, CoinBalancesHaveABoxOfTheirOwnAndShrinkToFit) {
    Arvella::StorageSnake::AddCoin(12345678);
    w.home->InfoUpdate();
    const char* txt = "Canvas/Home/Coins/TxtCoin";
    EXPECT_EQ(TextOf(txt), "12,345,678");
    EXPECT_TRUE(Find(txt)->GetComponent<engine::Text>()->shrinkToFit);
    EXPECT_FALSE(Overlap(RectOf(txt), RectOf("Canvas/Home/Coins/Icon")));
    EXPECT_FALSE(Overlap(RectOf(txt), RectOf("Canvas/Home/Coins/BtnCoin")));

    w.home->OnBtnTheme();
    Run(1.0f);
    const char* theme = "Canvas/Theme/TopBar/Coin/TxtCoin";
    ASSERT_TRUE(Shown(theme));
    EXPECT_EQ(TextOf(theme), "12345678");
    EXPECT_TRUE(Find(theme)->GetComponent<engine::Text>()->shrinkToFit);
    EXPECT_FALSE(Overlap(RectOf(theme), RectOf("Canvas/Theme/TopBar/Coin/Icon")));
}

// The minimap's border line lies where the dot of a snake at the arena's border shows: the
// dots' mapping (1.2 map units per arena unit) applied to the border.
TEST_F(LayoutTest, TheMinimapBorderIsDrawnWithTheDotsMapping) {
    w.home->OnBtnEndless();
    Run(0.5f);
    engine::Node* line = Find("MatchHud/MinMap/Border");
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(line->ActiveInHierarchy());
    const glm::vec2 size = engine::RectTransform::Of(*line)->Size();
    const float lineWidth = 3.0f; // the picture's line, whose middle is the border
    EXPECT_NEAR(size.x / 2.0f - lineWidth / 2.0f, 1.2f * Arvella::MapInfo::GridRadius, 0.01f);
    EXPECT_NEAR(size.y / 2.0f - lineWidth / 2.0f, 1.2f * Arvella::MapInfo::GridRadius, 0.01f);
}

// The buttons of the screens and dialogs a player meets first, on a phone and a desktop
// screen: the result dialog's "Home" and "Rate" used to be centred over the whole button and
// ran over their icons and out of the button.
TEST_F(LayoutTest, ButtonCaptionsKeepInsideTheirButtonsAndClearOfTheirIcons) {
    const char* revive = "Canvas/Dialogs/DlgRevive/DlgRevive";
    const char* result = "Canvas/Dialogs/DlgGameOver/DlgGameOver";
    for (const auto& [width, height] : {std::pair{720, 1280}, std::pair{1280, 720}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        engine::Device::SetScreenSize(width, height);
        Frames(1);
        EXPECT_GE(ExpectCaptionsInsideTheirButtons(*Find("Canvas/Home")), 2) << "Endless and Timing";

        Arvella::OwnInfoDlg::ShowDlg();
        Run(0.5f);
        EXPECT_GE(ExpectCaptionsInsideTheirButtons(*Find("Canvas/Dialogs/DlgOwnInfo")), 3) << "rename and replays";
        Arvella::OwnInfoDlg::Ins()->Dismiss();
        Arvella::SettingDlg::ShowDlg();
        Run(0.5f);
        EXPECT_GE(ExpectCaptionsInsideTheirButtons(*Find("Canvas/Dialogs/DlgSetting")), 1) << "the controls row";
        Arvella::SettingDlg::Ins()->Dismiss();
        Run(0.5f);
        for (const char* dlg : {"DlgVideoCoin", "DlgSignIn", "DlgMarket"}) {
            SCOPED_TRACE(dlg);
            if (std::string(dlg) == "DlgVideoCoin") Arvella::VideoCoinDlg::ShowDlg();
            if (std::string(dlg) == "DlgSignIn") Arvella::SignInDlg::ShowDlg();
            if (std::string(dlg) == "DlgMarket") Arvella::MarketDlg::ShowDlg();
            Run(0.5f);
            EXPECT_GE(ExpectCaptionsInsideTheirButtons(*Find(std::string("Canvas/Dialogs/") + dlg)), 1);
            scene->FindPath(std::string("Canvas/Dialogs/") + dlg + "/" + dlg)->GetComponent<Arvella::UIDialog>()->Dismiss();
            Run(0.5f);
        }

        w.home->OnBtnEndless();
        Run(1.0f);
        ASSERT_TRUE(w.match.game->IsPlaying());
        w.match.game->character->BeDefeated();
        Run(1.2f);
        ASSERT_TRUE(Shown(revive));
        EXPECT_GE(ExpectCaptionsInsideTheirButtons(*Find(revive)), 2) << "coins and video";
        Arvella::GameReviveDlg::Ins()->OnBtnClose();
        Run(1.0f);
        ASSERT_TRUE(Shown(result));
        EXPECT_GE(ExpectCaptionsInsideTheirButtons(*Find(result)), 3) << "rate, replay and home";
        Find(result)->GetComponent<Arvella::GameOverDlg>()->OnBtnRePlay();
        Run(1.5f);
        ASSERT_TRUE(Shown("Canvas/Home"));
    }
}

// The chest's glow (shown while a chest is ready) keeps clear of the "Ranks" caption above it
// (its rays ran through the caption), and the chest with its timer clear of the Endless button.
TEST_F(LayoutTest, TheChestsGlowKeepsClearOfTheRanksCaption) {
    const std::string chest = "Canvas/Home/ChestPlace/OnlineChest/";
    ASSERT_NE(Find(chest + "Reward"), nullptr);
    for (const auto& [width, height] : {std::pair{720, 1280}, std::pair{1280, 720}, std::pair{1080, 2340}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        engine::Device::SetScreenSize(width, height);
        Frames(1);
        EXPECT_FALSE(Overlap(RectOf(chest + "Reward"), RectOf("Canvas/Home/BtnRank/Caption")));
        for (const char* piece : {"Reward", "Timer", "BtnChest"})
            EXPECT_FALSE(Overlap(RectOf(chest + piece), RectOf("Canvas/Home/BtnEndless"))) << piece;
    }
}

// The video offer's "+100", beside the coin, keeps clear of the hint line under it (it sat on
// the line's first letters), and the hint clear of the button.
TEST_F(LayoutTest, TheVideoOffersAmountKeepsClearOfItsHint) {
    for (const auto& [width, height] : {std::pair{720, 1280}, std::pair{1280, 720}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        engine::Device::SetScreenSize(width, height);
        Arvella::VideoCoinDlg::ShowDlg();
        Run(0.5f);
        const std::string dlg = "Canvas/Dialogs/DlgVideoCoin/DlgVideoCoin/";
        ASSERT_TRUE(Shown(dlg + "TxtReward"));
        EXPECT_FALSE(Overlap(RectOf(dlg + "TxtReward"), RectOf(dlg + "TxtHint")));
        EXPECT_FALSE(Overlap(RectOf(dlg + "TxtHint"), RectOf(dlg + "BtnWatch")));
        scene->FindPath("Canvas/Dialogs/DlgVideoCoin/DlgVideoCoin")->GetComponent<Arvella::UIDialog>()->Dismiss();
        Run(0.5f);
    }
}

// Each task's line keeps clear of its Soon button ("Score 10,000 points" ran under it) and
// shrinks rather than spill; the button stays inside its row.
TEST_F(LayoutTest, TheTaskLinesKeepClearOfTheirSoonButtons) {
    for (const auto& [width, height] : {std::pair{720, 1280}, std::pair{1280, 720}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        engine::Device::SetScreenSize(width, height);
        Arvella::TaskDlg::ShowDlg();
        Run(0.5f);
        for (int i = 1; i <= 3; ++i) {
            const std::string row = "Canvas/Dialogs/DlgTask/DlgTask/Task" + std::to_string(i);
            SCOPED_TRACE(row);
            ASSERT_TRUE(Shown(row + "/TxtTask"));
            const engine::UIRect line = RectOf(row + "/TxtTask"), soon = RectOf(row + "/Soon"), box = RectOf(row);
            EXPECT_FALSE(Overlap(line, soon)) << "the line runs under the Soon button";
            EXPECT_TRUE(box.Contains(soon.min) && box.Contains(soon.max));
            const engine::Text* text = Find(row + "/TxtTask")->GetComponent<engine::Text>();
            EXPECT_TRUE(text->shrinkToFit);
            EXPECT_FALSE(text->wrap);
        }
        scene->FindPath("Canvas/Dialogs/DlgTask/DlgTask")->GetComponent<Arvella::UIDialog>()->Dismiss();
        Run(0.5f);
    }
}

// The Timing clock's digits have the panel right of the stopwatch to themselves.
TEST_F(LayoutTest, TheTimingClockDigitsKeepClearOfItsIcon) {
    w.home->OnBtnTiming();
    Run(0.5f);
    ASSERT_TRUE(Shown("MatchHud/Timing"));
    for (const auto& [width, height] : {std::pair{720, 1280}, std::pair{1280, 720}, std::pair{2560, 1440}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        engine::Device::SetScreenSize(width, height);
        Frames(1);
        const engine::UIRect panel = RectOf("MatchHud/Timing"), digits = RectOf("MatchHud/Timing/Label");
        EXPECT_FALSE(Overlap(digits, RectOf("MatchHud/Timing/Icon")));
        EXPECT_TRUE(panel.Contains(digits.min) && panel.Contains(digits.max));
        EXPECT_TRUE(Find("MatchHud/Timing/Label")->GetComponent<engine::Text>()->shrinkToFit);
    }
}

// The first match's guide covers neither the leaderboard, the clock nor the minimap, on
// portrait and landscape screens (at a fixed height above the bottom it lay over the
// leaderboard of a landscape window).
TEST_F(LayoutTest, TheFirstMatchGuideKeepsClearOfTheHud) {
    w.home->OnBtnTiming();
    Run(0.5f);
    ASSERT_TRUE(Shown("MatchHud/Guide/Panel"));
    const std::pair<int, int> sizes[] = {{720, 1280}, {1080, 2340}, {1536, 2048}, {1280, 720}, {1280, 800}, {2560, 1440}};
    for (const auto& [width, height] : sizes) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        engine::Device::SetScreenSize(width, height);
        Frames(1);
        const engine::UIRect guide = RectOf("MatchHud/Guide");
        for (const char* other : {"MatchHud/TopPlayers", "MatchHud/MinMap", "MatchHud/Timing", "MatchHud/BtnBack"})
            EXPECT_FALSE(Overlap(guide, RectOf(other))) << other;
    }
}

// The game's canvas holds the whole 720 x 1280 layout whatever shape the window takes after
// start. It kept the fit chosen when it was built: a window made narrower than a phone lost
// both sides of the home screen (Endless and Timing cut, the player card over the coins), and
// a window started narrow and then widened drew every screen far too large.
TEST_F(LayoutTest, TheHomeScreenStaysWholeWhenTheWindowChangesShape) {
    const std::pair<int, int> sizes[] = {{450, 1000}, {1280, 720}, {1080, 2340}, {2560, 1080}, {500, 1000}, {720, 1280}};
    for (const auto& [width, height] : sizes) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        engine::Device::SetScreenSize(width, height);
        Frames(1);
        const engine::UIRect screen = RectOf("Canvas");
        EXPECT_GE(screen.Width(), 720.0f - 0.5f);
        EXPECT_GE(screen.Height(), 1280.0f - 0.5f);
        EXPECT_TRUE(std::min(screen.Width() - 720.0f, screen.Height() - 1280.0f) < 0.5f) << "fitted, not shrunk";
        for (const char* piece : {"Canvas/Home/BtnEndless", "Canvas/Home/BtnTiming", "Canvas/Home/BtnInfo",
                                  "Canvas/Home/Coins", "Canvas/Home/BtnSet"}) {
            const engine::UIRect r = RectOf(piece);
            EXPECT_TRUE(screen.Contains(r.min) && screen.Contains(r.max)) << piece << " on the screen";
        }
        EXPECT_FALSE(Overlap(RectOf("Canvas/Home/BtnInfo"), RectOf("Canvas/Home/Coins")));
    }
}

// The theme screen uses a landscape window's width: the preview and the pages side by side,
// drawn larger than the single column (which filled a third of the width at 0.56 scale); a
// portrait screen keeps the column. Checked after each resize.
TEST_F(LayoutTest, TheThemeScreenTakesTwoColumnsOnALandscapeScreen) {
    w.home->OnBtnTheme();
    Run(1.0f);
    ASSERT_TRUE(Shown("Canvas/Theme/Page1"));
    const char* pieces[] = {"Canvas/Theme/TopBar", "Canvas/Theme/LayModel", "Canvas/Theme/Tabs", "Canvas/Theme/Page1"};
    const std::pair<int, int> sizes[] = {{720, 1280}, {1280, 720}, {1920, 1200}, {2560, 1440}, {768, 1024},
                                         {450, 1000}, {1080, 2340}};
    for (const auto& [width, height] : sizes) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        engine::Device::SetScreenSize(width, height);
        Frames(1);
        const engine::UIRect screen = RectOf("Canvas/Theme");
        for (const char* piece : pieces) {
            const engine::UIRect r = RectOf(piece);
            EXPECT_TRUE(screen.Contains(r.min) && screen.Contains(r.max)) << piece << " on the screen";
            for (const char* other : pieces) {
                if (other == piece) continue;
                EXPECT_FALSE(Overlap(r, RectOf(other))) << piece << " and " << other;
            }
        }
        // The page's width against the screen's height: 700 / 1280 in the column.
        const float share = RectOf("Canvas/Theme/Page1").Width() / screen.Height();
        const bool landscape = width > height;
        if (landscape) {
            EXPECT_GT(share, 1.2f * 700.0f / 1280.0f);
            EXPECT_LT(RectOf("Canvas/Theme/LayModel").max.x, RectOf("Canvas/Theme/Page1").min.x) << "side by side";
        } else {
            EXPECT_LE(share, 700.0f / 720.0f + 0.01f);
            EXPECT_GT(RectOf("Canvas/Theme/LayModel").min.y, RectOf("Canvas/Theme/Page1").max.y - 0.01f) << "stacked";
        }
    }
}
