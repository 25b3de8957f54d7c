#pragma once
// A scene with the shell, an activity with its dialog layer, the toast layer, the dialog
// wrapper and the reward and shop templates, the bridge on a scripted host, a simulated
// clock with a settable time zone and a preference store in a temporary folder.
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/prefs/PreferenceStore.h"
#include "TempDir.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/Activity.h"
#include "framework/ActivityStack.h"
#include "framework/GameApp.h"
#include "framework/ToastMgr.h"
#include "framework/UIToast.h"
#include "framework/ToastUtil.h"
#include "frontend/ResAssets.h"
#include "frontend/ResSnake.h"
#include "host/PeloraBridge.h"
#include "host/PeloraPlatScripted.h"
#include "scene/DialogTemplates.h"
#include "scene/RewardShopLayouts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace rewards_test {

// 2026-03-10 00:00 UTC.
constexpr int64_t kMidnight = 1773100800000LL;
constexpr int64_t kHour = 3600000LL;

class RewardFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // A fresh folder of its own (a parameterised test's name holds a '/', and two runs
        // on one machine must not share folders); removed with the fixture.
        dataDir = tempDir.Path();
        OpenStore();
        auto simulated = std::make_unique<engine::SimulatedClock>(kMidnight, 0);
        clock = simulated.get();
        previousClock = engine::Clock::SetCurrent(std::move(simulated));
        Pelora::PeloraBridge::ClearCallbacks();

        scene = std::make_unique<engine::Scene>();
        scene->CreateNode("EventSystem")->AddComponent<engine::EventSystem>();
        canvas = scene->CreateNode("Canvas");
        canvas->AddComponent<engine::Canvas>();
        engine::RectTransform::Of(*canvas);
        app = scene->CreateNode("GameApp")->AddComponent<Arvella::GameApp>();
        app->activity = scene->CreateNode("Activities", canvas);
        engine::RectTransform::Of(*app->activity)->StretchToParent();
        scene->CreateNode("ActivityStack")->AddComponent<Arvella::ActivityStack>();
        engine::Node* toasts = scene->CreateNode("Toasts", canvas);
        engine::RectTransform::Of(*toasts)->StretchToParent();
        toasts->AddComponent<Arvella::ToastMgr>();
        auto* assets = scene->CreateNode("ResAssets")->AddComponent<Arvella::ResAssets>();
        Arvella::DialogTemplates::Register(*scene, *assets);
        res = scene->CreateNode("ResSnake")->AddComponent<Arvella::ResSnake>();
        res->laySignIn = Arvella::RewardShopLayouts::SignIn;
        res->layChest = Arvella::RewardShopLayouts::Chest;
        res->layVideoCoin = Arvella::RewardShopLayouts::VideoCoin;
        res->layMarket = Arvella::RewardShopLayouts::Market;
        Arvella::RegisterRewardShopTemplates(*scene);

        engine::Node* bridgeNode = scene->CreateNode(Pelora::PeloraBridge::NodeName);
        auto platform = std::make_unique<Pelora::PeloraPlatScripted>();
        host = platform.get();
        bridgeNode->AddComponent<Pelora::PeloraBridge>(std::move(platform));

        engine::Node* actNode = scene->CreateNode("Act", app->activity);
        engine::RectTransform::Of(*actNode)->StretchToParent();
        activity = actNode->AddComponent<Arvella::Activity>();
        activity->DlgMgr = scene->CreateNode("Dialogs", actNode);
        engine::RectTransform::Of(*activity->DlgMgr)->StretchToParent();
        Frames(1);
    }

    void TearDown() override {
        scene.reset();
        Pelora::PeloraBridge::ClearCallbacks();
        engine::Clock::SetCurrent(std::move(previousClock));
        engine::PreferenceStore::SetCurrent(std::move(previousStore));
    }

    // (Re)opens the store file, as a new launch does.
    void OpenStore() {
        auto store = std::make_unique<engine::PreferenceStore>(dataDir / engine::PreferenceStore::FileName);
        auto previous = engine::PreferenceStore::SetCurrent(std::move(store));
        if (!previousStore) previousStore = std::move(previous);
    }

    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) scene->Frame(dt);
    }
    // Frames of `dt` until `seconds` have passed (the clock moves with them).
    void Run(double seconds, float dt = 0.1f) {
        const int n = static_cast<int>(seconds / dt + 0.5);
        for (int i = 0; i < n; ++i) scene->Frame(dt);
    }

    std::string ToastText() const {
        Arvella::UIToast* t = Arvella::ToastUtil::Current();
        return t && t->label ? t->label->text : std::string();
    }

    testutil::TempDir tempDir;
    std::filesystem::path dataDir;
    std::unique_ptr<engine::PreferenceStore> previousStore;
    std::unique_ptr<engine::Clock> previousClock;
    engine::SimulatedClock* clock = nullptr;
    std::unique_ptr<engine::Scene> scene;
    engine::Node* canvas = nullptr;
    Arvella::GameApp* app = nullptr;
    Arvella::ResSnake* res = nullptr;
    Arvella::Activity* activity = nullptr;
    Pelora::PeloraPlatScripted* host = nullptr;
};

} // namespace rewards_test
