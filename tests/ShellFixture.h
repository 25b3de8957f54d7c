#pragma once
// The game's shell for tests, from the same pieces as GameScene::Build: the event system,
// GameApp, the activity stack, the game's canvas with a layer for activities, the toast
// layer and the application-wide assets with the dialog and toast templates, on an
// in-memory preference store. The store (and a clock, where a test asks for one) are put in
// place for the test and the previous ones are put back after it, as are the host bridge's
// callbacks. Frames are driven by hand.
#include "TestGlobals.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "framework/Activity.h"
#include "framework/ActivityStack.h"
#include "framework/GameApp.h"
#include "framework/ToastMgr.h"
#include "framework/ToastUtil.h"
#include "framework/UIToast.h"
#include "frontend/ResAssets.h"
#include "host/PeloraBridge.h"
#include "scene/GameScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace testutil {

// The text of the toast shown last, or "" without one.
inline std::string LastToastText() {
    Arvella::UIToast* t = Arvella::ToastUtil::Current();
    return t ? t->Label() : std::string();
}

class ShellFixture : public ::testing::Test {
protected:
    void SetUp() override {
        globals.UseStore(std::make_unique<engine::PreferenceStore>());
        Pelora::PeloraBridge::ClearCallbacks();
        scene = std::make_unique<engine::Scene>();
        shell = Arvella::GameScene::BuildShell(*scene);
        app = shell.app;
        canvas = Arvella::GameScene::BuildCanvas(*scene);
        app->activity = scene->CreateNode("Activities", canvas);
        engine::RectTransform::Of(*app->activity)->StretchToParent();
        Arvella::GameScene::BuildToasts(canvas);
        assets = Arvella::GameScene::BuildAppAssets(*scene->CreateNode("ResAssets"));
    }

    void TearDown() override {
        scene.reset();
        Pelora::PeloraBridge::ClearCallbacks();
        globals.Restore();
    }

    // An activity with its dialog layer under the activities' layer; its creation runs at
    // the next frame.
    template <typename T = Arvella::Activity>
    T* AddActivity(const std::string& name, const std::string& dialogLayer = "DlgMgr") {
        engine::Node* node = scene->CreateNode(name, app->activity);
        engine::RectTransform::Of(*node)->StretchToParent();
        auto* a = node->AddComponent<T>();
        a->DlgMgr = scene->CreateNode(dialogLayer, node);
        engine::RectTransform::Of(*a->DlgMgr)->StretchToParent();
        return a;
    }

    template <typename Platform>
    Platform* AddBridge(std::unique_ptr<Platform> platform) {
        Platform* raw = platform.get();
        bridgeNode = scene->CreateNode(Pelora::PeloraBridge::NodeName);
        bridge = bridgeNode->AddComponent<Pelora::PeloraBridge>(std::move(platform));
        return raw;
    }

    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) scene->Frame(dt);
    }

    static std::string ToastText() { return LastToastText(); }

    std::unique_ptr<engine::Scene> scene;
    Arvella::GameShell shell;
    Arvella::GameApp* app = nullptr;
    engine::Node* canvas = nullptr;
    Arvella::ResAssets* assets = nullptr;
    engine::Node* bridgeNode = nullptr;
    Pelora::PeloraBridge* bridge = nullptr;
    TestGlobals globals;
};

} // namespace testutil
