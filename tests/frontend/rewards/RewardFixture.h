#pragma once
// The test shell with an activity and its dialog layer, the reward and shop templates, the
// bridge on a scripted host, a simulated clock with a settable time zone and a preference
// store in a temporary folder.
#include "ShellFixture.h"
#include "TempDir.h"

#include "engine/core/Clock.h"
#include "engine/prefs/PreferenceStore.h"
#include "framework/Activity.h"
#include "frontend/ResSnake.h"
#include "host/PeloraPlatScripted.h"
#include "scene/RewardShopLayouts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace rewards_test {

// 2026-03-10 00:00 UTC.
constexpr int64_t kMidnight = 1773100800000LL;
constexpr int64_t kHour = 3600000LL;

class RewardFixture : public testutil::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        OpenStore();
        clock = globals.UseSimulatedClock(std::make_unique<engine::SimulatedClock>(kMidnight, 0));
        res = scene->CreateNode("ResSnake")->AddComponent<Arvella::ResSnake>();
        res->laySignIn = Arvella::RewardShopLayouts::SignIn;
        res->layChest = Arvella::RewardShopLayouts::Chest;
        res->layVideoCoin = Arvella::RewardShopLayouts::VideoCoin;
        res->layMarket = Arvella::RewardShopLayouts::Market;
        Arvella::RegisterRewardShopTemplates(*scene);
        host = AddBridge(std::make_unique<Pelora::PeloraPlatScripted>());
        activity = AddActivity("Act", "Dialogs");
        Frames(1);
    }

    // (Re)opens the store file, as a new launch does.
    void OpenStore() { globals.UseStore(std::make_unique<engine::PreferenceStore>(dataDir / engine::PreferenceStore::FileName)); }

    // Frames of `dt` until `seconds` have passed (the clock moves with them).
    void Run(double seconds, float dt = 0.1f) {
        const int n = static_cast<int>(seconds / dt + 0.5);
        for (int i = 0; i < n; ++i) scene->Frame(dt);
    }

    testutil::TempDir dataDir;
    engine::SimulatedClock* clock = nullptr;
    Arvella::ResSnake* res = nullptr;
    Arvella::Activity* activity = nullptr;
    Pelora::PeloraPlatScripted* host = nullptr;
};

} // namespace rewards_test
