/*
 * Covers the concrete app component: registering itself as the instance, setting up the device and
 * host, leaving the game, logging focus changes and destroying nodes. The host and the toast
 * canceller are handed in through static setters, and the app calls back into them at start and on
 * exit. Creation takes effect at once, while the host is initialised only when the first frame
 * runs.
 */
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/device/Device.h"
#include "engine/tween/TweenManager.h"
#include "framework/GameApp.h"
#include "framework/IAppExit.h"
#include "framework/IToastCanceller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using Arvella::GameApp;

namespace {

// One object plays both roles and writes to one list, so the order of calls across the two
// interfaces can be checked.
struct Recorder : Arvella::IAppExit, Arvella::IToastCanceller {
    std::vector<std::string> calls;
    void InitSdk() override { calls.push_back("InitSdk"); }
    void AppGameExit() override { calls.push_back("AppGameExit"); }
    void Cancel() override { calls.push_back("Cancel"); }
};

struct Marker : Component {};

struct GameAppTest : ::testing::Test {
    Recorder host;
    Scene scene;

    // The setters hold pointers to the host inside this fixture, so they are cleared before it is
    // destroyed.
    void TearDown() override {
        GameApp::SetAppExit(nullptr);
        GameApp::SetToastCanceller(nullptr);
        Device::Reset();
    }
};

TEST_F(GameAppTest, CreationRegistersAndKeepsTheScreenAwakeStartInitialisesTheHost) {
    GameApp::SetAppExit(&host);
    // Starts from a different setting, so the NeverSleep seen below must come from the app.
    Device::SetSleepTimeout(SleepTimeout::SystemSetting);
    auto* app = scene.CreateNode("GameApp")->AddComponent<GameApp>();
    EXPECT_EQ(GameApp::Instance, app);
    EXPECT_EQ(Device::GetSleepTimeout(), SleepTimeout::NeverSleep);
    EXPECT_TRUE(host.calls.empty()) << "InitSdk waits for start";
    scene.Frame(0.02f);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"InitSdk"}));
    EXPECT_GE(scene.Tweens().TweenCapacity(), 1250);
    EXPECT_GE(scene.Tweens().SequenceCapacity(), 625);
    EXPECT_EQ(app->GetResolution(), std::make_pair(Device::ScreenWidth(), Device::ScreenHeight()));
}

TEST_F(GameAppTest, ExitCancelsTheToastThenAsksTheHost) {
    auto* app = scene.CreateNode("GameApp")->AddComponent<GameApp>();
    GameApp::SetAppExit(&host);
    GameApp::SetToastCanceller(&host);
    // No frame has run, so the app has not started and InitSdk is missing from the list.
    app->ExitGame();
    EXPECT_EQ(host.calls, (std::vector<std::string>{"Cancel", "AppGameExit"}));
    // Without a host, leaving the game is reported in the log and does not crash.
    GameApp::SetAppExit(nullptr);
    LogCapture log;
    app->ExitGame();
    EXPECT_TRUE(log.Contains("no host"));
}

TEST_F(GameAppTest, FocusChangesAreLogged) {
    scene.CreateNode("GameApp")->AddComponent<GameApp>();
    LogCapture log;
    scene.SendApplicationFocus(true);
    scene.SendApplicationFocus(false);
    EXPECT_EQ(log.Count("OnApplicationFocus True"), 1);
    EXPECT_EQ(log.Count("OnApplicationFocus False"), 1);
}

TEST_F(GameAppTest, DestroyDetachesAtOnceAndDeletesAtTheEndOfTheFrame) {
    Node* parent = scene.CreateNode("Parent");
    Node* byNode = scene.CreateNode("ByNode", parent);
    Node* byComponent = scene.CreateNode("ByComponent", parent);
    Handle<Node> a = byNode, b = byComponent;
    GameApp::Destroy(byNode);
    // Given a component, Destroy removes the whole node that carries it, as handle b shows.
    GameApp::Destroy(byComponent->AddComponent<Marker>());
    EXPECT_EQ(parent->ChildCount(), 0u);
    EXPECT_EQ(byNode->Parent(), nullptr);
    EXPECT_TRUE(a && b) << "still there until the frame ends";
    scene.Frame(0.02f);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    LogCapture log;
    // The cast picks the overload for nodes, as a bare nullptr carries no type to choose by.
    GameApp::Destroy(static_cast<Node*>(nullptr));
    EXPECT_TRUE(log.Contains("no node"));
}

TEST_F(GameAppTest, InstanceIsClearedWithItsScene) {
    {
        // Lives only to the end of this block, and the app in it dies with it.
        Scene other;
        other.CreateNode("GameApp")->AddComponent<GameApp>();
        EXPECT_NE(GameApp::Instance, nullptr);
    }
    EXPECT_EQ(GameApp::Instance, nullptr);
    // The inner scene is gone, so the fixture's own scene is made current again before its
    // tear-down.
    scene.MakeCurrent();
}

} // namespace
