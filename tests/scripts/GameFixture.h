#pragma once
// The whole game scene headless with the desktop host, as `arvella-sim --ui-script` runs it,
// with device input through SDL's own event translation; script lines run one at a time so
// a test can look at the match between them.
#include "TestGlobals.h"

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/device/Device.h"
#include "engine/platform/SdlInputInjector.h"
#include "engine/render/SpriteLibrary.h"
#include "frontend/UIHome.h"
#include "host/DesktopHost.h"
#include "match/SnakeGame.h"
#include "match/SnakeHead.h"
#include "match/SnakeObj.h"
#include "scene/GameScene.h"
#include "scene/UiScript.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace testutil {

class GameFixture : public ::testing::Test {
protected:
    // `touch`: the device reports a touch screen (the Joystick scheme's default).
    void Launch(bool touch = false) {
        _globals.UseSimulatedClock();
        if (!_launched) _globals.UseStore(nullptr); // a relaunch keeps the store
        _launched = true;
        engine::Random::Current().Seed(1);
        engine::Device::SetTouchScreen(touch);
        engine::SpriteLibrary& lib = engine::SpriteLibrary::Current();
        if (!lib.Has("ui/panel")) lib.Load(engine::SpriteLibrary::ResolveAssetDir({}, ARVELLA_ASSET_DIR));
        scene = std::make_unique<engine::Scene>();
        Pelora::DesktopHostOptions ho;
        ho.player = "Script";
        host = Arvella::InstallDesktopHost(*scene, ho, {}, [this] { quitAsked = true; }, Arvella::UIHome::RankKey);
        Arvella::GameSceneOptions go;
        go.assetDir = engine::SpriteLibrary::ResolveAssetDir({}, ARVELLA_ASSET_DIR);
        Arvella::GameScene::Build(*scene, go);
        scene->Frame(Arvella::UiScript::FrameSeconds);
        for (int i = 0; i < 250 && scene->FindPath("HostOverlay/HostSplash"); ++i) scene->Frame(Arvella::UiScript::FrameSeconds);
        input = std::make_unique<engine::SdlInputInjector>(*scene);
        runner = std::make_unique<Arvella::UiScript>(*scene, out, nullptr, input.get());
    }
    // Closes the game; the preference store stays for the next Launch (a relaunch).
    void Close() {
        runner.reset();
        input.reset();
        host.reset();
        scene.reset();
    }
    void TearDown() override {
        Close();
        engine::Device::SetTouchScreen(false);
        _globals.Restore();
    }

    // Runs script lines (see docs/ui-script.md); a failure names the line.
    void Run(const std::string& lines) {
        std::vector<Arvella::UiScript::Command> commands;
        std::string error;
        ASSERT_TRUE(Arvella::UiScript::Parse(lines, commands, error)) << error;
        ASSERT_TRUE(runner->Run(commands, error)) << error << "\n" << lines;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene->Frame(Arvella::UiScript::FrameSeconds);
    }

    static Arvella::SnakeObj* Player() {
        Arvella::SnakeGame* game = Arvella::SnakeGame::Ins();
        return game ? game->character : nullptr;
    }
    // A heading reduced into [0, 360).
    static float Turn(float degrees) {
        float d = std::fmod(degrees, 360.0f);
        return d < 0.0f ? d + 360.0f : d;
    }
    // The difference of two headings, in (-180, 180].
    static float Between(float a, float b) {
        float d = Turn(a - b);
        return d > 180.0f ? d - 360.0f : d;
    }

    std::unique_ptr<engine::Scene> scene;
    std::unique_ptr<Pelora::DesktopHost> host;
    std::unique_ptr<engine::SdlInputInjector> input;
    std::unique_ptr<Arvella::UiScript> runner;
    std::ostringstream out;
    bool quitAsked = false;

private:
    TestGlobals _globals;
    bool _launched = false;
};

} // namespace testutil
