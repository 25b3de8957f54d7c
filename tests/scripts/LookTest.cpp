// Renders the screens of a scripted flow into $ARVELLA_SHOT_DIR, for looking at them.
#include "engine/core/Scene.h"
#include "engine/platform/OffscreenShot.h"
#include "engine/render/SpriteLibrary.h"

#include "engine/core/Clock.h"
#include "engine/prefs/PreferenceStore.h"
#include "frontend/LevelUpDlg.h"
#include "host/PeloraBridge.h"
#include "host/PeloraPlatScripted.h"
#include "scene/GameScene.h"
#include "scene/UiScript.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <sstream>

// Without the variable the test is skipped, so an ordinary run renders nothing.
TEST(LookTest, ScreensRenderWhenAsked) {
    const char* dir = std::getenv("ARVELLA_SHOT_DIR");
    if (!dir) GTEST_SKIP() << "set ARVELLA_SHOT_DIR to render the screens";
    engine::OffscreenShot shot;
    Arvella::UiScript::RunOptions o;
    o.script = std::filesystem::path(__FILE__).parent_path() / "ui" / "look.ui";
    // The script gives only a file name, which is put under the chosen folder; an absolute path
    // would replace that folder. The renderer is captured by reference and so has to outlive
    // RunFile.
    o.shot = [&shot, dir](engine::Scene& s, const std::filesystem::path& f) {
        return shot(s, std::filesystem::path(dir) / f);
    };
    std::ostringstream out, err;
    EXPECT_EQ(Arvella::UiScript::RunFile(o, out, err), 0) << err.str();
    std::cout << out.str();
}

TEST(LookTest, LevelUpRendersWhenAsked) {
    const char* dir = std::getenv("ARVELLA_SHOT_DIR");
    if (!dir) GTEST_SKIP() << "set ARVELLA_SHOT_DIR to render the screens";
    // SetCurrent hands back the previous clock, and the store likewise on the next line; both are
    // held here and put back at the end, so later tests in the process find them unchanged.
    auto clock = engine::Clock::SetCurrent(std::make_unique<engine::SimulatedClock>());
    auto store = engine::PreferenceStore::SetCurrent(nullptr);
    engine::SpriteLibrary& lib = engine::SpriteLibrary::Current();
    if (!lib.Has("ui/panel")) lib.Load(engine::SpriteLibrary::ResolveAssetDir({}, ARVELLA_ASSET_DIR));
    {
        // The inner block destroys the scene and the renderer while the simulated clock is still
        // current, before the old clock and store return.
        engine::OffscreenShot shot;
        engine::Scene scene;
        scene.CreateNode(Pelora::PeloraBridge::NodeName)
            ->AddComponent<Pelora::PeloraBridge>(std::make_unique<Pelora::PeloraPlatScripted>());
        Arvella::GameScene::Build(scene);
        scene.Frame(0.02f);
        Arvella::LevelUpDlg::ShowDlg(7);
        // Sixty frames of 0.02 s give the dialog 1.2 s of scene time before the picture is taken.
        for (int i = 0; i < 60; ++i) scene.Frame(0.02f);
        // EXPECT rather than ASSERT: a failed shot must not return early and skip the restoring
        // below.
        EXPECT_TRUE(shot(scene, std::filesystem::path(dir) / "levelup.png"));
    }
    Pelora::PeloraBridge::ClearCallbacks();
    engine::PreferenceStore::SetCurrent(std::move(store));
    engine::Clock::SetCurrent(std::move(clock));
}
