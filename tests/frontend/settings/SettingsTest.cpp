/*
 * Checks that the settings dialog shows the stored choices, and that a tap stores a new choice and
 * applies it at once; the profile and task dialogs are covered as well. The settings tests compare
 * up to three places: the stored preference, the live state in SoundMgr, res or the background
 * sink, and the look of the toggle. Values stored before a dialog opens play the part of an
 * earlier launch. Static hooks set during a test are cleared when it ends.
 */
#include "frontend/theme/ThemeFixture.h"

#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/PreferenceUtil.h"
#include "framework/SoundMgr.h"
#include "framework/UIAtlas.h"
#include "framework/UIButton.h"
#include "frontend/OwnInfoDlg.h"
#include "frontend/SettingDlg.h"
#include "frontend/TaskDlg.h"
#include "scene/OwnInfoLayout.h"
#include "scene/SettingLayout.h"
#include "scene/TaskLayout.h"

namespace {

using Arvella::PreferenceUtil;
using Arvella::SettingDlg;
using Arvella::SoundMgr;
using Arvella::StorageSnake;

class SettingsTest : public testutil::ThemeFixture {
protected:
    void SetUp() override {
        ThemeFixture::SetUp();
        NewActivity("Act");
        Arvella::RegisterSettingTemplate(*scene);
        Arvella::RegisterOwnInfoTemplate(*scene);
        Arvella::RegisterTaskTemplate(*scene);
        res->laySetting = Arvella::DlgSettingTemplate;
        res->layOwnInfo = Arvella::DlgOwnInfoTemplate;
        res->layTask = Arvella::DlgTaskTemplate;
        // The sink is static and writes into this fixture through the captured pointer, so
        // TearDown has to clear it before the fixture goes away.
        SettingDlg::SetBackgroundSink([this](const engine::Sprite* s) { background = s; });
        // Both volumes start from the stored preference, or from the On default when nothing is
        // stored, so a volume muted by an earlier test doesn't carry over.
        SoundMgr::SetMusicVol(PreferenceUtil::GetMusicVol(PreferenceUtil::MusicOn));
        SoundMgr::SetSoundVol(PreferenceUtil::GetSoundVol(PreferenceUtil::SoundOn));
    }
    void TearDown() override {
        SettingDlg::SetBackgroundSink(nullptr);
        // Just one test sets this source, but clearing it here also covers a test that stops early
        // at a failed assertion.
        Arvella::OwnInfoDlg::SetHomeLevelSource(nullptr);
        ThemeFixture::TearDown();
    }
    // This helper and the next rely on the child order in the layout: the mark comes first and the
    // label second. Reordering the children there breaks both.
    static engine::Text* LabelOf(engine::Toggle* tg) { return tg->GetNode().Child(1)->GetComponent<engine::Text>(); }
    static bool MarkShown(engine::Toggle* tg) { return tg->GetNode().Child(0)->ActiveSelf(); }
    SettingDlg* Open() {
        SettingDlg* dlg = SettingDlg::ShowDlg();
        Frames(2);
        return dlg;
    }
    std::vector<engine::Toggle*> Options(SettingDlg* d) const {
        return {d->setMusic, d->setSound, d->setInterface, d->setOverlay, d->setJoystick};
    }

    // The sprite the sink received last, or null as long as no background has been applied.
    const engine::Sprite* background = nullptr;
};

const char* const AllKeys[] = {"MusicVol", "SoundVol", "OptInterface", "OptOverlay", "OptJoystick", "OptBG", "OptFace"};

TEST_F(SettingsTest, FreshInstallShowsDefaultsAndStoresNothing) {
    // The write count also catches a write under a key that AllKeys doesn't list, which the HasKey
    // checks would miss.
    const int64_t writes = engine::PreferenceStore::Current().WriteCount();
    SettingDlg* dlg = Open();
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(dlg->Showing());
    for (engine::Toggle* tg : Options(dlg)) {
        EXPECT_TRUE(tg->isOn()) << tg->GetNode().Name();
        EXPECT_EQ(LabelOf(tg)->color, SettingDlg::colorY) << tg->GetNode().Name();
    }
    // With nothing stored the default background is index 1, not the first one, while the food
    // face defaults to index 0.
    for (size_t i = 0; i < dlg->bgs.size(); ++i) {
        EXPECT_EQ(dlg->bgs[i]->isOn(), i == 1);
        EXPECT_EQ(MarkShown(dlg->bgs[i]), i == 1);
    }
    EXPECT_TRUE(dlg->faces[0]->isOn());
    EXPECT_FALSE(dlg->faces[1]->isOn());
    EXPECT_TRUE(dlg->page1->ActiveSelf());
    EXPECT_FALSE(dlg->page2->ActiveSelf());
    // Opening, walking the tabs and closing store nothing.
    dlg->tg2->SetIsOn(true);
    dlg->tg3->SetIsOn(true);
    Frames(2);
    dlg->Dismiss();
    // Showing the dialog again must not mistake its own setting of the toggles for a choice by the
    // player, or the write count would rise.
    SettingDlg::ShowDlg();
    Frames(2);
    EXPECT_EQ(engine::PreferenceStore::Current().WriteCount(), writes);
    for (const char* key : AllKeys) EXPECT_FALSE(engine::PreferenceStore::Current().HasKey(key)) << key;
    EXPECT_EQ(SettingDlg::Ins(), dlg) << "one instance, reused";
}

TEST_F(SettingsTest, MusicOffIsStoredAppliedAndGreyedThenBackToPointThree) {
    SettingDlg* dlg = Open();
    Tap(dlg->setMusic);
    // The fallback of -1 is no real volume, so a key that was never written fails here instead of
    // passing for a stored value.
    EXPECT_FLOAT_EQ(PreferenceUtil::GetMusicVol(-1.0f), 0.0f);
    EXPECT_FLOAT_EQ(SoundMgr::MusicVol(), 0.0f);
    EXPECT_EQ(LabelOf(dlg->setMusic)->color, SettingDlg::colorN);
    EXPECT_EQ(LabelOf(dlg->setSound)->color, SettingDlg::colorY);
    // Every option is written on any change.
    for (const char* key : {"MusicVol", "SoundVol", "OptInterface", "OptOverlay", "OptJoystick"})
        EXPECT_TRUE(engine::PreferenceStore::Current().HasKey(key)) << key;
    // Sound was not touched, yet its current value of 1 is written along with the music change.
    EXPECT_FLOAT_EQ(PreferenceUtil::GetSoundVol(-1.0f), 1.0f);
    Tap(dlg->setMusic);
    EXPECT_FLOAT_EQ(PreferenceUtil::GetMusicVol(-1.0f), 0.3f);
    // The live volume is the stored one scaled by the global volume, so the 0.3 can't be compared
    // directly. When music is off the product is 0 whatever the scale.
    EXPECT_NEAR(SoundMgr::MusicVol(), 0.3f * SoundMgr::GlobalVol(), 1e-6f);
    EXPECT_EQ(LabelOf(dlg->setMusic)->color, SettingDlg::colorY);
}

TEST_F(SettingsTest, EachOptionStoresItsOwnValue) {
    SettingDlg* dlg = Open();
    Tap(dlg->setSound);
    EXPECT_FLOAT_EQ(PreferenceUtil::GetSoundVol(-1.0f), 0.0f);
    EXPECT_FLOAT_EQ(SoundMgr::SoundVol(), 0.0f);
    Tap(dlg->setInterface);
    Tap(dlg->setJoystick);
    // Each fallback is the opposite of the expected value, so a missing key fails the check. The
    // overlay was not tapped and has to keep its default of true.
    EXPECT_FALSE(StorageSnake::GetOptInterface(true));
    EXPECT_TRUE(StorageSnake::GetOptOverlay(false));
    EXPECT_FALSE(StorageSnake::GetOptJoystick(true));
    EXPECT_EQ(LabelOf(dlg->setOverlay)->color, SettingDlg::colorY);
    EXPECT_EQ(LabelOf(dlg->setJoystick)->color, SettingDlg::colorN);
}

TEST_F(SettingsTest, BackgroundAndFoodFaceChangeAtOnce) {
    SettingDlg* dlg = Open();
    // The first page is the active one when the dialog opens, so the tab is switched before its
    // toggles are tapped.
    dlg->tg2->SetIsOn(true);
    Tap(dlg->bgs[2]);
    EXPECT_EQ(StorageSnake::GetOptBG(-1), 2);
    // Compares sprite pointers: the sink must receive the very sprite held in res, while the
    // dialog is still open.
    EXPECT_EQ(background, res->bgs[2]);
    EXPECT_FALSE(dlg->bgs[1]->isOn());
    EXPECT_TRUE(MarkShown(dlg->bgs[2]));
    EXPECT_FALSE(MarkShown(dlg->bgs[1]));
    dlg->tg3->SetIsOn(true);
    Tap(dlg->faces[1]);
    EXPECT_EQ(StorageSnake::GetOptFace(-1), 1);
    EXPECT_EQ(res->FoodFace, 1);
    EXPECT_FALSE(dlg->faces[0]->isOn());
}

TEST_F(SettingsTest, ALaterLaunchShowsTheStoredChoices) {
    PreferenceUtil::SetMusicVol(0.0f);
    StorageSnake::SetOptOverlay(false);
    StorageSnake::SetOptBG(2);
    StorageSnake::SetOptFace(2);
    // Counted after the choices are stored, so the check at the end sees just the writes caused by
    // opening the dialog.
    const int64_t writes = engine::PreferenceStore::Current().WriteCount();
    SettingDlg* dlg = Open();
    EXPECT_FALSE(dlg->setMusic->isOn());
    EXPECT_EQ(LabelOf(dlg->setMusic)->color, SettingDlg::colorN);
    EXPECT_FALSE(dlg->setOverlay->isOn());
    // Sound has no stored value here, so its default has to show correctly next to the stored
    // choices.
    EXPECT_TRUE(dlg->setSound->isOn());
    EXPECT_TRUE(dlg->bgs[2]->isOn());
    EXPECT_FALSE(dlg->bgs[1]->isOn());
    EXPECT_TRUE(MarkShown(dlg->bgs[2]));
    EXPECT_FALSE(MarkShown(dlg->bgs[1]));
    EXPECT_TRUE(dlg->faces[2]->isOn());
    EXPECT_EQ(engine::PreferenceStore::Current().WriteCount(), writes);
}

TEST_F(SettingsTest, ProfileReadsTheRecordsAtEveryShow) {
    StorageSnake::SetMaxSurvival(75);
    StorageSnake::SetMaxScore(12345);
    StorageSnake::AddKillers(7);
    StorageSnake::AddPlayTime(3725);
    StorageSnake::AddPlayNum(12);
    // The profile takes its level text and bar width from this source, so the fixed pair can be
    // checked without a home screen.
    Arvella::OwnInfoDlg::SetHomeLevelSource([] { return Arvella::OwnInfoDlg::HomeLevel{"4", 95.0f}; });
    Arvella::OwnInfoDlg* dlg = Arvella::OwnInfoDlg::ShowDlg();
    ASSERT_NE(dlg, nullptr);
    // 75 s are 1 min 15 s, with the minutes padded to two digits. The play time below is not
    // padded: 3725 = 3600 + 2 * 60 + 5 gives 1h2m5s.
    EXPECT_EQ(dlg->lblSurvival->label->text, "01m15s");
    EXPECT_EQ(dlg->lblMaxScore->text, "12345");
    EXPECT_EQ(dlg->lblKill->label->text, "7");
    EXPECT_EQ(dlg->lblPlayTime->label->text, "1h2m5s");
    EXPECT_EQ(dlg->lblPlayNum->label->text, "12");
    EXPECT_EQ(dlg->lblNick->text, StorageSnake::GetNick());
    EXPECT_EQ(dlg->lblLvl->text, "4");
    EXPECT_FLOAT_EQ(dlg->lvlProgress->GetRectTransform()->Size().x, 95.0f);
    dlg->Dismiss();
    // Changed while the dialog is closed: 12 + 1 must read 13 on the next show, through the same
    // dialog pointer.
    StorageSnake::AddPlayNum(1);
    Arvella::OwnInfoDlg::ShowDlg();
    EXPECT_EQ(dlg->lblPlayNum->label->text, "13");
}

// Without a kept match of a mode its replay button says so and is greyed out (it looked
// like a working green button); with one it plays (tests/scripts/ui/replay_watch.ui).
TEST_F(SettingsTest, ProfileReplayButtonsAreDisabledWithoutAKeptMatch) {
    Arvella::OwnInfoDlg* dlg = Arvella::OwnInfoDlg::ShowDlg();
    ASSERT_NE(dlg, nullptr);
    for (Arvella::UIButton* b : dlg->btnBestReplay) {
        ASSERT_NE(b, nullptr);
        // With a start position of 0, rfind can match only at the beginning, so this tests for the
        // prefix.
        EXPECT_EQ(b->label->text.rfind("No ", 0), 0u) << b->label->text;
        EXPECT_FALSE(b->IsInteractable()) << b->label->text;
    }
}

TEST_F(SettingsTest, ProfileLevelFromExperienceMatchesTheHomeRule) {
    struct Case {
        int exp;
        const char* lvl;
        float width;
    };
    // A full bar is 190 wide. At 39 the bar shows 39/40 of it, 190 * 0.975 = 185.25; at 40 the
    // level turns to 1 and the bar drops to 76, not to 0. At 60000 the bar is full.
    const Case cases[] = {{0, "0", 0.0f}, {39, "0", 185.25f}, {40, "1", 76.0f}, {25000, "9", 95.0f}, {60000, "10", 190.0f}};
    for (const Case& c : cases) {
        const auto level = Arvella::OwnInfoDlg::LevelFromExp(c.exp);
        EXPECT_EQ(level.text, c.lvl) << c.exp;
        EXPECT_FLOAT_EQ(level.width, c.width) << c.exp;
    }
}

TEST_F(SettingsTest, TaskDialogShowsItsLayoutAndCloses) {
    Arvella::TaskDlg* dlg = Arvella::TaskDlg::ShowDlg();
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(dlg->Showing());
    // The button is found by its node name, so renaming it in the layout fails the assertion below
    // before the pointer is used.
    engine::Node* ok = dlg->GetNode().FindChild("BtnOk");
    ASSERT_NE(ok, nullptr);
    ok->GetComponent<engine::Button>()->Press();
    // No frame runs after the press, so the dialog has to count as closed as soon as the click is
    // handled.
    EXPECT_FALSE(dlg->Showing());
}

} // namespace
