/*
 * Gives the dialog tests a shared fixture and two test doubles that count the callbacks they
 * receive. A flag on each double decides whether a back press goes on to the framework's own
 * handling. The fixture takes its activity stack from the shell of the base fixture, and its
 * helpers add activities and panels to that scene and step it in frames.
 */
#pragma once
// The test shell; activities and dialogs are small test classes.
#include "ShellFixture.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "framework/Activity.h"
#include "framework/ActivityStack.h"
#include "framework/UIDialog.h"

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
        // With finishOnBack off, the press is counted and stops here.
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

class DialogFixture : public ShellFixture {
protected:
    void SetUp() override {
        // Must run first, because the next line reads the shell it sets up.
        ShellFixture::SetUp();
        stack = shell.stack;
    }

    // An activity node with its dialog layer; it is created and resumed at the next frame.
    TestActivity* NewActivity(const std::string& name) {
        TestActivity* a = AddActivity<TestActivity>(name);
        Frames(1);
        return a;
    }

    TestDialog* NewDialog(const std::string& name) {
        engine::Node* node = scene->CreateNode(name, canvas);
        engine::RectTransform::Of(*node)->SetAnchor({0.5f, 0.5f}, {560.0f, 600.0f});
        return node->AddComponent<TestDialog>();
    }

    // Frames until `seconds` of unscaled time have passed (frames of 10 ms).
    void Run(float seconds) {
        // Adding 0.5 rounds to the nearest frame, so a quotient just under a whole number loses
        // none: 0.15 s gives 15 frames.
        const int n = static_cast<int>(seconds / 0.01f + 0.5f);
        for (int i = 0; i < n; ++i) scene->Frame(0.01f);
    }

    Arvella::ActivityStack* stack = nullptr;
};

} // namespace testutil
