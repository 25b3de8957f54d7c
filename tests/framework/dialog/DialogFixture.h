#pragma once
// A scene with the shell, the activity stack, an event system, the toast layer and the
// dialog templates; activities and dialogs are small test classes.
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "framework/Activity.h"
#include "framework/ActivityStack.h"
#include "framework/GameApp.h"
#include "framework/ToastMgr.h"
#include "framework/UIDialog.h"
#include "frontend/ResAssets.h"
#include "scene/DialogTemplates.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace testutil {

class TestActivity : public Arvella::Activity {
public:
    int backs = 0;
    bool finishOnBack = false;
    void OnBackPressed(bool sound) override {
        ++backs;
        if (finishOnBack) Activity::OnBackPressed(sound);
    }
};

class TestDialog : public Arvella::UIDialog {
public:
    int creates = 0, shows = 0, backs = 0, coins = 0;
    bool consumeBack = true;
    std::function<void()> onCoin;

    void OnCreate(Arvella::IDialogMgr* mgr) override {
        ++creates;
        UIDialog::OnCreate(mgr);
    }
    void OnShown() override { ++shows; }
    bool OnBackPressed() override {
        ++backs;
        return consumeBack ? UIDialog::OnBackPressed() : false;
    }
    void OnCoinChange() override {
        ++coins;
        if (onCoin) onCoin();
    }
    using UIDialog::autoDestroy;
    using UIDialog::CanceledOnTouchOutside;
    using UIDialog::ShowGrayBG;
};

class DialogFixture : public ::testing::Test {
protected:
    void SetUp() override {
        previousStore = engine::PreferenceStore::SetCurrent(std::make_unique<engine::PreferenceStore>());
        scene = std::make_unique<engine::Scene>();
        scene->CreateNode("EventSystem")->AddComponent<engine::EventSystem>();
        canvas = scene->CreateNode("Canvas");
        canvas->AddComponent<engine::Canvas>();
        engine::RectTransform::Of(*canvas);
        app = scene->CreateNode("GameApp")->AddComponent<Arvella::GameApp>();
        app->activity = scene->CreateNode("Activities", canvas);
        engine::RectTransform::Of(*app->activity)->StretchToParent();
        stack = scene->CreateNode("ActivityStack")->AddComponent<Arvella::ActivityStack>();
        engine::Node* toasts = scene->CreateNode("Toasts", canvas);
        engine::RectTransform::Of(*toasts)->StretchToParent();
        toasts->AddComponent<Arvella::ToastMgr>();
        auto* res = scene->CreateNode("ResAssets")->AddComponent<Arvella::ResAssets>();
        Arvella::DialogTemplates::Register(*scene, *res);
    }

    void TearDown() override {
        scene.reset();
        engine::PreferenceStore::SetCurrent(std::move(previousStore));
    }

    // An activity node with its dialog layer; it is created and resumed at the next frame.
    TestActivity* NewActivity(const std::string& name) {
        engine::Node* node = scene->CreateNode(name, app->activity);
        engine::RectTransform::Of(*node)->StretchToParent();
        auto* a = node->AddComponent<TestActivity>();
        a->DlgMgr = scene->CreateNode("DlgMgr", node);
        engine::RectTransform::Of(*a->DlgMgr)->StretchToParent();
        Frames(1);
        return a;
    }

    TestDialog* NewDialog(const std::string& name) {
        engine::Node* node = scene->CreateNode(name, canvas);
        engine::RectTransform::Of(*node)->SetAnchor({0.5f, 0.5f}, {560.0f, 600.0f});
        return node->AddComponent<TestDialog>();
    }

    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) scene->Frame(dt);
    }
    // Frames until `seconds` of unscaled time have passed (frames of 10 ms).
    void Run(float seconds) {
        const int n = static_cast<int>(seconds / 0.01f + 0.5f);
        for (int i = 0; i < n; ++i) scene->Frame(0.01f);
    }

    std::unique_ptr<engine::PreferenceStore> previousStore;
    std::unique_ptr<engine::Scene> scene;
    engine::Node* canvas = nullptr;
    Arvella::GameApp* app = nullptr;
    Arvella::ActivityStack* stack = nullptr;
};

} // namespace testutil
