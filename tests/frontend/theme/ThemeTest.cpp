/*
 * Drives the theme screen through its toggles and button handlers, then checks the pending skin,
 * the preview, the labels and what ends up in StorageSnake. Colour and face picks gather in
 * CharacterTheme with a running charge; OnBtnBuy on the screen turns them into a stored skin, and
 * OnBtnRevoke drops them. The upgrade rows are separate: each buys one level at a time straight
 * from the coin balance. Both kinds of purchase are finally run against a failing disk, to show
 * that coins and goods are stored together.
 */
#include "frontend/theme/ThemeFixture.h"

#include "DyingDisk.h"
#include "arena/SnakeSkin.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/UIAtlas.h"
#include "framework/UIButton.h"
#include "frontend/CharacterTheme.h"
#include "frontend/ThemeBotItem.h"
#include "frontend/UITheme.h"
#include "scene/ThemeLayout.h"

#include <cmath>
#include <functional>
#include <vector>

namespace {

using Arvella::CharacterTheme;
using Arvella::StorageSnake;
using Arvella::ThemeBotItem;
using Arvella::UITheme;

class ThemeTest : public testutil::ThemeFixture {
protected:
    void SetUp() override {
        ThemeFixture::SetUp();
        NewActivity("Act");
        root = Arvella::BuildThemeScreen(*scene, canvas);
        theme = root->GetComponent<UITheme>();
        // Going home is only counted here, so the screen stays active after a purchase or a back
        // press until a test hides it.
        theme->backHome = [this] { ++backs; };
        theme->Show();
        Frames(1);
        character = theme->character;
    }
    // Sets the balance to an exact figure by adding the difference, which may be negative. With
    // 1499 in store, Coins(1500) adds 1.
    void Coins(int coins) { StorageSnake::AddCoin(coins - StorageSnake::GetCoin()); }
    // Picks as a player does: on the page that shows the toggles.
    void TapColors(const std::vector<int>& picks) {
        // SetIsOn(true) rather than Tap, because Tap flips and would switch the tab off if it were
        // already on. The picks below do flip: {Red, Blue, Red} works because picking Blue clears
        // Red, whereas the same colour twice running would switch it off.
        theme->tg2->SetIsOn(true);
        for (int i : picks) Tap(theme->colors[static_cast<size_t>(i)]);
    }
    void TapFaces(const std::vector<int>& picks) {
        // Indices 0 to 15 are eyes and 16 to 25 are mouths, so 17 means mouth 1.
        theme->tg3->SetIsOn(true);
        for (int i : picks) Tap(theme->faces[static_cast<size_t>(i)]);
    }
    std::string BuyLabel() const { return character->btnBuy->label->text; }
    bool BuyShown() const { return character->btnBuy->GetNode().ActiveSelf(); }

    engine::Node* root = nullptr;
    UITheme* theme = nullptr;
    CharacterTheme* character = nullptr;
    int backs = 0;
};

TEST_F(ThemeTest, LayoutHasEveryToggleAndStartsOnTheUpgrades) {
    EXPECT_EQ(root->Name(), "Theme");
    EXPECT_EQ(theme->colors.size(), 28u);
    EXPECT_EQ(theme->faces.size(), 16u + 10u);
    EXPECT_EQ(theme->bots.size(), 6u);
    EXPECT_TRUE(theme->page1->ActiveSelf());
    EXPECT_FALSE(theme->page2->ActiveSelf());
    EXPECT_FALSE(BuyShown());
    Tap(theme->tg2);
    EXPECT_FALSE(theme->page1->ActiveSelf());
    EXPECT_TRUE(theme->page2->ActiveSelf());
    EXPECT_TRUE(theme->layModel->ActiveSelf());
    EXPECT_FALSE(theme->tg1->isOn());
}

// Each pick costs 50, and a colour used twice is paid twice, hence 150 for three picks. The
// preview repeats the picks along the body: segment 3 takes pick 3 % 3 = 0, Red, and segment 4
// takes pick 1, Blue.
TEST_F(ThemeTest, RedBlueRedCosts150AndRepeatsAlongThePreview) {
    Tap(theme->tg2);
    TapColors({Red, Blue, Red});
    EXPECT_EQ(character->GetCharge(), 150);
    EXPECT_EQ(BuyLabel(), "150");
    EXPECT_TRUE(BuyShown());
    EXPECT_EQ(character->DeltaColor(), (std::vector<int>{Red, Blue, Red}));
    const int expected[] = {Red, Blue, Red, Red, Blue};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(character->Bodies()[static_cast<size_t>(i)]->color, res->colors[static_cast<size_t>(expected[i])]) << "segment " << i;
    // Exclusive: only the colour just picked is marked.
    EXPECT_TRUE(theme->colors[Red]->isOn());
    EXPECT_FALSE(theme->colors[Blue]->isOn());
}

TEST_F(ThemeTest, EyeAndMouthPriceOnlyTheFirstMoveAwayFromZero) {
    struct Case {
        std::vector<int> faces;
        int charge;
        int eye, mouth;
    };
    // Leaving 0 costs 50, moving between other values is free, and returning to 0 gives nothing
    // back. In the first case the eye goes 0 to 3 (50), to 5 (free), to 0 (free), to 2 (50), which
    // makes 100. In the last, eye 4, mouth 2 and later mouth 3 each leave 0, which makes 150, and
    // the eye ends at 0.
    const Case cases[] = {
        {{3, 5, 0, 2}, 100, 2, 0},
        {{16}, 0, 0, 0},             // mouth 0 while the mouth is 0
        {{17, 20, 3}, 100, 3, 4},    // a mouth and an eye, each paid once
        {{4, 18, 0, 16, 19}, 150, 0, 3},
    };
    for (const Case& c : cases) {
        // Drops what the previous case left pending, so each charge is counted from nothing.
        character->RevokeColor();
        TapFaces(c.faces);
        EXPECT_EQ(character->GetCharge(), c.charge) << c.faces.size() << " picks";
        EXPECT_EQ(character->DeltaEyeMouth()[0], c.eye);
        EXPECT_EQ(character->DeltaEyeMouth()[1], c.mouth);
        EXPECT_EQ(character->eye->sprite, res->eyes[static_cast<size_t>(c.eye)]);
        EXPECT_EQ(character->mouth->sprite, res->mouths[static_cast<size_t>(c.mouth)]);
        EXPECT_EQ(BuyShown(), c.charge > 0);
    }
}

TEST_F(ThemeTest, TheTwentyFirstColourIsIgnored) {
    // Calls AddColor directly, past the toggles. Twenty picks at 50 reach 1000; the next is
    // neither added nor charged.
    for (int i = 0; i < 20; ++i) character->AddColor(i % 3);
    EXPECT_EQ(character->GetCharge(), 1000);
    character->AddColor(5);
    EXPECT_EQ(character->GetCharge(), 1000);
    EXPECT_EQ(character->DeltaColor().size(), 20u);
    EXPECT_EQ(BuyLabel(), "1000");
}

TEST_F(ThemeTest, BuyingWithExactlyEnoughStoresTheSkinPaysAndGoesHome) {
    TapColors({Red, Blue, Red});
    TapFaces({2});
    // Three colours at 150 and one eye at 50 use up the balance exactly, which tests the boundary
    // where coins equal the charge.
    Coins(200);
    theme->OnBtnBuy();
    EXPECT_EQ(StorageSnake::GetCoin(), 0);
    // Compared as text, so the order of the keys and the spacing count as well as the values.
    EXPECT_EQ(StorageSnake::GetCharacter(), R"({"level":0,"eye":2,"mouth":0,"colors":[0,9,0],"nodes":["Skin1"]})");
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(character->GetCharge(), 0);
    EXPECT_TRUE(character->DeltaColor().empty());
    EXPECT_FALSE(BuyShown());
    for (engine::Toggle* tg : theme->colors) EXPECT_FALSE(tg->isOn());
    EXPECT_TRUE(theme->faces[2]->isOn()) << "the face toggles are left as they are";
    // The next match builds the player's snake from it.
    const Arvella::SnakeSkin skin = Arvella::SnakeSkin::FromStored(StorageSnake::GetCharacter());
    EXPECT_EQ(skin.colors, (std::vector<int>{Red, Blue, Red}));
    EXPECT_EQ(skin.eye, 2);
}

TEST_F(ThemeTest, AnEyeOnlyPurchaseStoresAWhiteBody) {
    TapColors({Blue});
    // The stored skin differs from the new one in eye, mouth and colours. The purchase replaces it
    // whole: mouth 1 and colour 4 are not carried over, and the Blue revoked below leaves no
    // trace.
    StorageSnake::SetCharacter(R"({"level":0,"eye":1,"mouth":1,"colors":[4],"nodes":["Skin1"]})");
    character->RevokeColor();
    TapFaces({7});
    Coins(50);
    theme->OnBtnBuy();
    EXPECT_EQ(StorageSnake::GetCharacter(), R"({"level":0,"eye":7,"mouth":0,"colors":[],"nodes":["Skin1"]})");
}

TEST_F(ThemeTest, ShortOfCoinsChangesNothing) {
    TapColors({Red, Blue, Red});
    // One coin less than the 150 charged. The refusal must leave the balance, the stored skin and
    // the pending picks untouched, so the player can still buy later.
    Coins(149);
    theme->OnBtnBuy();
    EXPECT_EQ(ToastText(), "No enough coins");
    EXPECT_EQ(StorageSnake::GetCoin(), 149);
    EXPECT_EQ(StorageSnake::GetCharacter(), "{}");
    EXPECT_EQ(backs, 0);
    EXPECT_EQ(character->GetCharge(), 150);
}

TEST_F(ThemeTest, RevokeResetsOnTheColourAndFacePagesOnly) {
    TapColors({Red});
    TapFaces({3, 17});
    theme->tg1->SetIsOn(true);
    // One colour, one eye and one mouth are pending, 150 in all, and on this page the revoke
    // button must leave them alone.
    theme->OnBtnRevoke(); // the upgrades page
    EXPECT_EQ(character->GetCharge(), 150);
    Tap(theme->tg2);
    theme->OnBtnRevoke();
    EXPECT_EQ(character->GetCharge(), 0);
    EXPECT_EQ(character->DeltaEyeMouth()[0], 0);
    EXPECT_EQ(character->DeltaEyeMouth()[1], 0);
    EXPECT_FALSE(theme->colors[Red]->isOn());
    // With no colour pending the preview body is white.
    EXPECT_EQ(character->Bodies()[0]->color, glm::vec4(1.0f));
    TapFaces({5});
    theme->OnBtnRevoke();
    EXPECT_EQ(character->GetCharge(), 0);
}

TEST_F(ThemeTest, ThePendingSkinSurvivesLeavingTheScreen) {
    TapColors({Blue});
    theme->OnBtnBack();
    // backHome only counts in these tests, so the screen is hidden by hand before it is shown
    // again.
    root->SetActive(false);
    Frames(2);
    theme->Show();
    Frames(1);
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(character->GetCharge(), 50);
    EXPECT_EQ(character->DeltaColor(), (std::vector<int>{Blue}));
}

TEST_F(ThemeTest, UpgradesFollowThePriceTableToMaxLevel) {
    ThemeBotItem* row = theme->bots[2];
    EXPECT_EQ(row->id, Arvella::FoodId::BotRadar);
    // The ten prices add up to 62500, so buying every level must leave exactly the 7 extra coins.
    Coins(62500 + 7);
    for (int lvl = 0; lvl < 10; ++lvl) {
        EXPECT_EQ(row->lblCharge->text, std::to_string(ThemeBotItem::LvlCharge[static_cast<size_t>(lvl)]));
        const int before = StorageSnake::GetCoin();
        row->OnBtnBuy();
        EXPECT_EQ(before - StorageSnake::GetCoin(), ThemeBotItem::LvlCharge[static_cast<size_t>(lvl)]) << "from level " << lvl;
        EXPECT_EQ(StorageSnake::GetBotLvl(row->id, 0), lvl + 1);
        EXPECT_EQ(row->lblLvl->text, std::to_string(lvl + 1));
        // The bar is 680 wide when full and grows by a tenth per level: 68 at level 1, 680 at
        // level 10.
        EXPECT_FLOAT_EQ(row->progress->GetRectTransform()->Size().x, (lvl + 1) / 10.0f * 680.0f);
        // The purchase is made on the row, yet the screen's own coin label has to follow it.
        EXPECT_EQ(theme->lblCoin->label->text, std::to_string(StorageSnake::GetCoin()));
    }
    EXPECT_EQ(StorageSnake::GetCoin(), 7);
    EXPECT_EQ(row->lblCharge->text, "Max");
    // An eleventh purchase is refused with a toast and takes no coins.
    row->OnBtnBuy();
    EXPECT_EQ(ToastText(), "Max level");
    EXPECT_EQ(StorageSnake::GetCoin(), 7);
    EXPECT_EQ(StorageSnake::GetBotLvl(row->id, 0), 10);
    EXPECT_EQ(StorageSnake::GetBotLvl(Arvella::FoodId::BotMagnetic, 0), 0) << "other rows keep their level";
}

TEST_F(ThemeTest, UpgradeFromLevelThreeAndShortOfCoins) {
    ThemeBotItem* row = theme->bots[0];
    for (int i = 0; i < 3; ++i) StorageSnake::AddBotLvl(row->id);
    // The levels were added straight to storage, so the row has to read them again before its
    // price and labels are right.
    row->InfoUpdate();
    // Going from level 3 to 4 costs 1500, so this is one coin short. After the paid upgrade the
    // bar is 4 / 10 * 680 = 272 wide and the label gives the next price, 5000.
    Coins(1499);
    row->OnBtnBuy();
    EXPECT_EQ(ToastText(), "No enough coins");
    EXPECT_EQ(StorageSnake::GetBotLvl(row->id, 0), 3);
    Coins(1500);
    row->OnBtnBuy();
    EXPECT_EQ(StorageSnake::GetCoin(), 0);
    EXPECT_EQ(row->lblLvl->text, "4");
    EXPECT_FLOAT_EQ(row->progress->GetRectTransform()->Size().x, 272.0f);
    EXPECT_EQ(row->lblCharge->text, "5000");
}

TEST_F(ThemeTest, RowsRefreshWhenShownAndTheCoinLabelIsPlain) {
    // Storage changes behind the screen's back here; Show is what brings the row and the coin
    // label up to date.
    StorageSnake::AddBotLvl(Arvella::FoodId::BotEnlarge);
    Coins(125000);
    root->SetActive(false);
    theme->Show();
    EXPECT_EQ(theme->bots[5]->lblLvl->text, "1");
    EXPECT_EQ(theme->lblCoin->label->text, "125000");
}

TEST_F(ThemeTest, PreviewSwaysBetweenAboutMinusAndPlusEightyWithTheHeadTilted) {
    engine::Node& head = character->Bodies()[0]->GetNode();
    engine::Node& tail = character->Bodies().back()->GetNode();
    EXPECT_FLOAT_EQ(head.LocalPosition().y, -140.0f);
    // Segment 3 sits 33 above the head, and only x is expected to move as the body sways.
    EXPECT_FLOAT_EQ(character->Bodies()[3]->GetNode().LocalPosition().y, -140.0f + 33.0f);
    float minX = 0.0f, maxX = 0.0f, maxTilt = 0.0f;
    for (int i = 0; i < 300; ++i) { // 6 s of fixed steps
        scene->Frame(0.02f);
        minX = std::min(minX, head.LocalPosition().x);
        maxX = std::max(maxX, head.LocalPosition().x);
        // Taking the absolute value relies on signed angles: a tilt the other way must read as
        // -25, not 335, or the maximum below would be far above 25.
        maxTilt = std::max(maxTilt, std::fabs(head.LocalEulerAngles().z));
        EXPECT_FLOAT_EQ(head.LocalPosition().y, -140.0f);
    }
    EXPECT_GT(maxX, 78.0f);
    EXPECT_LT(maxX, 86.0f);
    EXPECT_LT(minX, -78.0f);
    EXPECT_GT(minX, -86.0f);
    EXPECT_NEAR(maxTilt, 25.0f, 1e-3f);
    // Compares the tail's position after the last step with the head's widest swing over the whole
    // run.
    EXPECT_LT(std::fabs(tail.LocalPosition().x), std::max(maxX, -minX)) << "the body trails the head";
}

// The disk dies (or the game is killed) at each I/O call of a purchase in turn: the next
// launch finds the coins spent exactly when what they bought is stored.
TEST_F(ThemeTest, APurchaseIsStoredWholeOrNotAtAll) {
    testutil::FaultVfs::Scope vfs;
    engine::LogCapture quiet; // a report per dead disk
    const std::string bought = R"({"level":0,"eye":0,"mouth":0,"colors":[0,9,0],"nodes":["Skin1"]})";
    ThemeBotItem* row = theme->bots[1];
    // before describes the state with nothing bought and after the state with the purchase
    // complete. Any mixture satisfies neither.
    struct Case {
        const char* name;
        std::function<void()> buy;
        std::function<bool()> before, after;
    };
    // Starting from 1000 coins, the skin costs three colours at 50 and leaves 850, while the
    // upgrade costs the first price in the table. The upgrade calls InfoUpdate before buying so
    // that the row works from the level now in storage.
    const Case cases[] = {
        {"skin", [&] { TapColors({Red, Blue, Red}); theme->OnBtnBuy(); },
         [&] { return StorageSnake::GetCoin() == 1000 && StorageSnake::GetCharacter() != bought; },
         [&] { return StorageSnake::GetCoin() == 850 && StorageSnake::GetCharacter() == bought; }},
        {"upgrade", [&] { row->InfoUpdate(); row->OnBtnBuy(); },
         [&] { return StorageSnake::GetCoin() == 1000 && StorageSnake::GetBotLvl(row->id, 0) == 0; },
         [&] {
             return StorageSnake::GetCoin() == 1000 - ThemeBotItem::LvlCharge[0] && StorageSnake::GetBotLvl(row->id, 0) == 1;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first function prepares the balance, the second makes the purchase, and the third
        // accepts a state that is wholly before or wholly after it.
        const testutil::DyingDiskWalk walk = testutil::WalkDyingDisk(
            [] { StorageSnake::AddCoin(1000); }, c.buy, [&] { return c.before() || c.after(); });
        // Guards against an empty pass: a purchase that made no disk calls could never be caught
        // half stored.
        EXPECT_GT(walk.calls, 3) << "a purchase writes to the disk";
        EXPECT_EQ(walk.torn, 0) << "of " << walk.points << " points, " << walk.torn << " left a purchase half stored";
    }
}

} // namespace
