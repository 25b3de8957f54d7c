// Rows of buttons as drawn (software renderer, offscreen), on a phone and a desktop screen: their
// captions at one size (the result dialog, the replay bar, the profile's replays), and on the
// result dialog the level's line, the share button and the button row each in a band of their own.
#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/device/Device.h"
#include "engine/platform/OffscreenShot.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Text.h"
#include "frontend/GameReviveDlg.h"
#include "framework/UIButton.h"
#include "frontend/OwnInfoDlg.h"
#include "frontend/UIHome.h"
#include "host/PeloraBridge.h"
#include "host/PeloraPlatScripted.h"
#include "match/SnakeGame.h"
#include "match/SnakeObj.h"
#include "scene/GameScene.h"
#include "scene/UiScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

namespace {

using Arvella::UiScript;

class DrawnCaptions : public ::testing::Test {
protected:
    void SetUp() override {
        clock = engine::Clock::SetCurrent(std::make_unique<engine::SimulatedClock>());
        store = engine::PreferenceStore::SetCurrent(nullptr);
        engine::Random::Current().Seed(3);
        engine::SpriteLibrary& lib = engine::SpriteLibrary::Current();
        if (!lib.Has("ui/panel")) lib.Load(engine::SpriteLibrary::ResolveAssetDir({}, ARVELLA_ASSET_DIR));
        scene = std::make_unique<engine::Scene>();
        scene->CreateNode(Pelora::PeloraBridge::NodeName)
            ->AddComponent<Pelora::PeloraBridge>(std::make_unique<Pelora::PeloraPlatScripted>());
        w = Arvella::GameScene::Build(*scene);
        Run(0.1f);
    }
    void TearDown() override {
        scene.reset();
        Pelora::PeloraBridge::ClearCallbacks();
        engine::Device::SetScreenSize(engine::Device::DefaultScreenWidth, engine::Device::DefaultScreenHeight);
        engine::PreferenceStore::SetCurrent(std::move(store));
        engine::Clock::SetCurrent(std::move(clock));
    }
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i) scene->Frame(0.02f);
    }
    UiScript::ScreenRect RectOf(const std::string& path) {
        UiScript::ScreenRect r;
        std::string error;
        engine::Node* n = scene->FindPath(path);
        EXPECT_TRUE(n && UiScript::DrawnRect(*scene, *n, r, error)) << path << ": " << error;
        return r;
    }
    // The rows of the caption's box holding its white letters: the letters' height in pixels.
    // The box is as tall as its button; its middle half holds the letters and leaves out the
    // button's glossy top.
    int LetterHeight(const engine::OffscreenShot::Pixels& px, const std::string& label) {
        const UiScript::ScreenRect r = RectOf(label);
        const int x0 = static_cast<int>(r.x), x1 = static_cast<int>(r.x + r.w);
        const int y0 = static_cast<int>(r.y + r.h * 0.25f), y1 = static_cast<int>(r.y + r.h * 0.75f);
        int top = -1, bottom = -1;
        for (int y = std::max(0, y0); y < std::min(px.height, y1); ++y) {
            int white = 0;
            for (int x = std::max(0, x0); x < std::min(px.width, x1); ++x) {
                const uint32_t p = px.argb[static_cast<size_t>(y * px.width + x)];
                white += ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) > 200 && (p & 0xFF) > 200;
            }
            if (white >= 2) {
                if (top < 0) top = y;
                bottom = y;
            }
        }
        return top < 0 ? 0 : bottom - top + 1;
    }
    // Draws the scene on a phone's and on a desktop's screen and hands each picture to `check`.
    void AtPhoneAndDesktopSizes(const std::function<void(const engine::OffscreenShot::Pixels&)>& check) {
        engine::OffscreenShot shot;
        for (const auto& [width, height] : {std::pair{720, 1280}, std::pair{1280, 720}}) {
            SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
            engine::Device::SetScreenSize(width, height);
            Run(0.1f);
            engine::OffscreenShot::Pixels px;
            ASSERT_TRUE(shot.Capture(*scene, px) && shot.Capture(*scene, px));
            ASSERT_EQ(px.width, width);
            check(px);
        }
    }

    std::unique_ptr<engine::Clock> clock;
    std::unique_ptr<engine::PreferenceStore> store;
    std::unique_ptr<engine::Scene> scene;
    Arvella::GameWorld w;
};

bool Apart(const UiScript::ScreenRect& upper, const UiScript::ScreenRect& lower) { return upper.y + upper.h <= lower.y; }

TEST_F(DrawnCaptions, TheResultDialogsCaptionsShareOneSizeAndItsLinesKeepApart) {
    w.home->OnBtnEndless();
    Run(1.0f);
    ASSERT_TRUE(w.match.game->IsPlaying());
    w.match.game->character->BeDefeated();
    Run(1.2f);
    ASSERT_NE(Arvella::GameReviveDlg::Ins(), nullptr);
    Arvella::GameReviveDlg::Ins()->OnBtnClose();
    Run(1.0f);
    const std::string dlg = "Canvas/Dialogs/DlgGameOver/DlgGameOver/";
    ASSERT_NE(scene->FindPath(dlg + "BtnRePlay"), nullptr);
    ASSERT_EQ(scene->FindPath(dlg + "BtnRePlay/Label")->GetComponent<engine::Text>()->text, "Home");
    ASSERT_EQ(scene->FindPath(dlg + "BtnShare/Label")->GetComponent<engine::Text>()->text, "Rate");

    AtPhoneAndDesktopSizes([&](const engine::OffscreenShot::Pixels& px) {
        // "Rate" and "Home": capitals without descenders, the same height at the same size.
        const int rate = LetterHeight(px, dlg + "BtnShare/Label"), home = LetterHeight(px, dlg + "BtnRePlay/Label");
        EXPECT_GT(rate, 8);
        EXPECT_NEAR(home, rate, 1) << "Home drawn at another size";

        const UiScript::ScreenRect next = RectOf(dlg + "TxtNext"), share = RectOf(dlg + "BtnShareClip");
        EXPECT_TRUE(Apart(RectOf(dlg + "Lvl"), next));
        EXPECT_TRUE(Apart(next, share)) << "the level's line runs into Share clip";
        for (const char* b : {"BtnShare", "BtnWatch", "BtnRePlay"}) EXPECT_TRUE(Apart(share, RectOf(dlg + b))) << b;
    });
}

// The replay bar's captions, each button as wide as its caption needs ("Leave" alone was drawn
// at two thirds of the size of "2x").
TEST_F(DrawnCaptions, TheReplayBarsCaptionsShareOneSize) {
    engine::Node* bar = scene->FindPath("Canvas/ReplayControls");
    ASSERT_NE(bar, nullptr);
    bar->SetActive(true);
    AtPhoneAndDesktopSizes([&](const engine::OffscreenShot::Pixels& px) {
        // Capitals and digits, none with a descender: one height at one size.
        const int digits = LetterHeight(px, "Canvas/ReplayControls/BtnSpeed2/Label");
        EXPECT_GT(digits, 6);
        for (const char* b : {"BtnPause", "BtnSpeed4", "BtnRestart", "BtnLeave"}) {
            EXPECT_NEAR(LetterHeight(px, std::string("Canvas/ReplayControls/") + b + "/Label"), digits, 1) << b;
        }
    });
}

// The profile's two best-replay buttons, with a long score on one of them ("Best Endless: 123456"
// was drawn at about two thirds of the size of the Timing button's caption).
TEST_F(DrawnCaptions, TheProfilesReplayButtonsShareOneSize) {
    Arvella::OwnInfoDlg* dlg = Arvella::OwnInfoDlg::ShowDlg();
    ASSERT_NE(dlg, nullptr);
    Run(1.0f);
    ASSERT_TRUE(dlg->btnBestReplay[0] && dlg->btnBestReplay[1]);
    // As when a match of each mode is kept: the buttons can be pressed (not greyed).
    const int scores[2] = {123456, 1460};
    for (int m = 0; m < 2; ++m) {
        dlg->btnBestReplay[m]->SetText(Arvella::OwnInfoDlg::BestReplayCaption(scores[m]));
        dlg->btnBestReplay[m]->SetInteractable(true);
    }
    const std::string at = "Canvas/Dialogs/DlgOwnInfo/DlgOwnInfo/";
    AtPhoneAndDesktopSizes([&](const engine::OffscreenShot::Pixels& px) {
        // Capitals and digits, none with a descender: one height at one size.
        const int timing = LetterHeight(px, at + "BtnBestTiming/TxtLabel");
        EXPECT_GT(timing, 6);
        EXPECT_NEAR(LetterHeight(px, at + "BtnBestEndless/TxtLabel"), timing, 1) << "the long score drawn smaller";
    });
}

} // namespace
