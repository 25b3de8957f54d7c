#include "HostFixture.h"

#include "engine/ui/Button.h"

#include "framework/GameApp.h"
#include "framework/StorageSnake.h"
#include "TempDir.h"
#include "host/DesktopHost.h"
#include "host/PeloraPlatDesktop.h"

#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

using Pelora::PeloraBridge;

class DesktopInstallTest : public testutil::HostFixture {
protected:
    // The quit panel's Quit button.
    void PressQuit() {
        engine::Node* quit = scene->FindPath("HostOverlay/HostQuit/Card/BtnQuit");
        ASSERT_NE(quit, nullptr);
        quit->GetComponent<engine::Button>()->Press();
    }

    void SetUp() override {
        HostFixture::SetUp();
        dir = tempDir.Path(); // unique to this run
    }
    void TearDown() override {
        installed.reset();
        HostFixture::TearDown();
        std::filesystem::remove_all(dir);
    }
    testutil::TempDir tempDir;
    std::filesystem::path dir;
    std::unique_ptr<Pelora::DesktopHost> installed;
};

TEST_F(DesktopInstallTest, WiresTheBridgeSplashLeaderboardShellAndQuit) {
    Pelora::DesktopHostOptions options;
    options.player = "Ana";
    options.osVersion = 22;
    int quits = 0;
    installed = Arvella::InstallDesktopHost(*scene, options, dir, [&] { ++quits; }, "CgkIrvella_board01");

    ASSERT_NE(PeloraBridge::Instance, nullptr);
    EXPECT_EQ(PeloraBridge::Instance->GetNode().Name(), PeloraBridge::NodeName);
    Pelora::PeloraPlatDesktop* plat = installed->Platform();
    ASSERT_NE(plat, nullptr);
    EXPECT_TRUE(plat->SplashShowing());
    EXPECT_EQ(PeloraBridge::AppOSVersion(), 22);
    EXPECT_EQ(plat->Options().dataDir, dir);

    // The shell starts the SDK through the bridge and its exit reaches `quit`.
    Frames(1); // the shell starts
    app->ExitGame();
    EXPECT_EQ(quits, 0) << "the host asks first";
    PressQuit();
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(plat->ExitRequested());

    // A new best score of the profile lands in the leaderboard file in the data folder.
    Arvella::StorageSnake::SetMaxScore(1234);
    EXPECT_TRUE(std::filesystem::exists(dir / Pelora::DesktopLeaderboard::FileName));
    const auto best = plat->Leaderboard().Best("CgkIrvella_board01", "Ana");
    ASSERT_TRUE(best.has_value());
    EXPECT_EQ(best->score, 1234);

    // Uninstalled: nothing reaches the host object any more.
    installed.reset();
    Arvella::StorageSnake::SetMaxScore(5000);
    EXPECT_EQ(plat->Leaderboard().Best("CgkIrvella_board01", "Ana")->score, 1234);
    PeloraBridge::AppGameExit();
    EXPECT_EQ(quits, 1);
}

TEST_F(DesktopInstallTest, ABridgeMadeBeforeTheInstallGetsTheDesktopHost) {
    scene->CreateNode(PeloraBridge::NodeName)->AddComponent<PeloraBridge>(); // no platform yet (logged)
    int quits = 0;
    installed = Arvella::InstallDesktopHost(*scene, {}, dir, [&] { ++quits; }, "CgkIrvella_board01");
    ASSERT_NE(installed->Platform(), nullptr);
    int rewards = 0;
    PeloraBridge::AdvertRewardShow("Home", "VideoCoin", [&] { ++rewards; }, nullptr);
    Run(6.0f, 0.05f); // the countdown runs out and the answer arrives at a later frame
    EXPECT_EQ(rewards, 1);
    PeloraBridge::AppGameExit();
    PressQuit();
    EXPECT_EQ(quits, 1);
}

} // namespace
