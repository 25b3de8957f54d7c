#pragma once
// A scene with the bridge on its node, an event system, a toast layer and an in-memory
// preference store, driven frame by frame.
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "framework/ToastMgr.h"
#include "frontend/ResAssets.h"
#include "host/PeloraBridge.h"
#include "scene/DialogTemplates.h"

#include <gtest/gtest.h>

#include <memory>

namespace testutil {

class HostFixture : public ::testing::Test {
protected:
    void SetUp() override {
        previousStore = engine::PreferenceStore::SetCurrent(std::make_unique<engine::PreferenceStore>());
        Pelora::PeloraBridge::ClearCallbacks();
        scene = std::make_unique<engine::Scene>();
        scene->CreateNode("EventSystem")->AddComponent<engine::EventSystem>();
        engine::Node* canvas = scene->CreateNode("Canvas");
        canvas->AddComponent<engine::Canvas>();
        engine::RectTransform::Of(*canvas);
        engine::Node* toasts = scene->CreateNode("Toasts", canvas);
        engine::RectTransform::Of(*toasts)->StretchToParent();
        toasts->AddComponent<Arvella::ToastMgr>();
        auto* res = scene->CreateNode("ResAssets")->AddComponent<Arvella::ResAssets>();
        Arvella::DialogTemplates::Register(*scene, *res);
    }

    void TearDown() override {
        scene.reset();
        Pelora::PeloraBridge::ClearCallbacks();
        engine::PreferenceStore::SetCurrent(std::move(previousStore));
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
    // Runs frames until `seconds` of unscaled time have passed.
    void Run(float seconds, float dt = 0.05f) {
        for (float t = 0; t < seconds - 1e-4f; t += dt) scene->Frame(dt);
    }

    std::unique_ptr<engine::PreferenceStore> previousStore;
    std::unique_ptr<engine::Scene> scene;
    engine::Node* bridgeNode = nullptr;
    Pelora::PeloraBridge* bridge = nullptr;
};

} // namespace testutil
