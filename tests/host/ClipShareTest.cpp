// The desktop host's share action: the last 10 s of the finished match become a GIF in the data
// folder's clips/, made by a second process of the game program while the frames go on, and a
// bar says how far it is and then where the clip is (or that it could not be made).
#include "HostFixture.h"
#include "TempDir.h"

#include "engine/core/Time.h"
#include "host/ClipShareBadge.h"
#include "host/PeloraPlatDesktop.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sys/wait.h>
#include <thread>

namespace {

using Pelora::ClipShareBadge;
using Pelora::DesktopHostOptions;
using Pelora::PeloraBridge;
using Pelora::PeloraPlatDesktop;

std::filesystem::path BuiltProgram(const char* name) {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / name;
}

// A real match: the scripted pilot's, recorded by arvella-sim (built with the tests).
bool RecordMatch(const std::filesystem::path& file) {
    const std::string command = BuiltProgram("arvella-sim").string() + " --record '" + file.string() +
                                "' --mode endless --seed 5 >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && std::filesystem::exists(file);
}

class ClipShareTest : public testutil::HostFixture {
protected:
    void SetUp() override {
        // The export draws text through fontconfig, which keeps allocations past exit that a
        // sanitizer build's leak check counts (the platform suite turns it off for the same
        // reason); the second process of this test runs without it. No effect in other builds.
        if (const char* asan = std::getenv("ASAN_OPTIONS")) savedAsan = asan;
        ::setenv("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1", 1);
        HostFixture::SetUp();
        DesktopHostOptions options;
        options.dataDir = data.Path();
        host = AddBridge(std::make_unique<PeloraPlatDesktop>(options));
        PeloraBridge::AppSplashClose();
        Run(1.0f);
    }

    // Frames go on as in the game until the export ends (or a generous bound, so a broken
    // export fails the test instead of hanging it).
    void RunWhileSaving() {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(3);
        while (host->ClipBadge() && host->ClipBadge()->Running() && std::chrono::steady_clock::now() < giveUp) {
            scene->Frame(0.02f);
            if (host->ClipBadge() && host->ClipBadge()->Text().find('%') != std::string::npos) sawProgress = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    void TearDown() override {
        HostFixture::TearDown();
        if (savedAsan) ::setenv("ASAN_OPTIONS", savedAsan->c_str(), 1);
        else ::unsetenv("ASAN_OPTIONS");
    }

    std::string BarText() const { return host->ClipBadge() ? host->ClipBadge()->Text() : "<no bar>"; }

    testutil::TempDir data, records;
    PeloraPlatDesktop* host = nullptr;
    bool sawProgress = false;
    std::optional<std::string> savedAsan;
};

TEST_F(ClipShareTest, AFinishedMatchIsSavedAsAClipOfItsLastTenSecondsWhileTheGameGoesOn) {
    const std::filesystem::path match = records / "match-000007.arvreplay";
    ASSERT_TRUE(RecordMatch(match)) << "arvella-sim is built next to the tests";
    ASSERT_TRUE(std::filesystem::exists(BuiltProgram("arvella"))) << "arvella is built next to the tests";
    host->SetClipShare({BuiltProgram("arvella"), [match] { return std::optional(match); }});

    PeloraBridge::AppShare("Arvella", "I scored 10 in Arvella!");
    const std::filesystem::path clip = data.Path() / "clips" / "match-000007.gif";
    // The share returned at once: the export runs in its own process, no panel holds the game.
    ASSERT_NE(host->ClipBadge(), nullptr);
    EXPECT_TRUE(host->ClipBadge()->Running());
    EXPECT_EQ(BarText(), "Saving the clip...");
    EXPECT_FALSE(std::filesystem::exists(clip));
    EXPECT_EQ(host->TopPanel(), nullptr);
    // A second share while it works starts nothing more.
    PeloraBridge::AppShare("Arvella", "again");
    EXPECT_EQ(host->TopPanel(), nullptr);

    RunWhileSaving();
    EXPECT_TRUE(sawProgress) << "the bar shows the export's progress";
    ASSERT_EQ(BarText(), "Clip saved: " + ClipShareBadge::ShortPath(clip));

    int code = 0;
    GifFileType* gif = DGifOpenFileName(clip.c_str(), &code);
    ASSERT_NE(gif, nullptr) << GifErrorString(code);
    ASSERT_EQ(DGifSlurp(gif), GIF_OK) << GifErrorString(gif->Error);
    EXPECT_EQ(gif->SWidth, 360);
    EXPECT_EQ(gif->SHeight, 640);
    EXPECT_EQ(gif->ImageCount, 150) << "10 s at 15 frames a second";
    DGifCloseFile(gif, nullptr);
    // Nothing but the clip was left in the folder.
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(data.Path() / "clips")) files += e.is_regular_file();
    EXPECT_EQ(files, 1);

    // The bar goes after a few seconds.
    Run(ClipShareBadge::ResultSeconds + 0.5f);
    EXPECT_EQ(host->ClipBadge(), nullptr);
}

TEST_F(ClipShareTest, WhenNoClipCanBeMadeTheBarSaysSoAndNothingIsLeft) {
    const std::filesystem::path damaged = records / "match-000002.arvreplay";
    std::ofstream(damaged) << "AVREPLAY but nothing sensible after it";
    const std::filesystem::path match = records / "match-000003.arvreplay";
    ASSERT_TRUE(RecordMatch(match));
    const struct {
        const char* what;
        std::filesystem::path program;
        std::filesystem::path replay;
    } cases[] = {
        {"a program that cannot export", {}, match},
        {"an unreadable replay", BuiltProgram("arvella"), damaged},
        {"an export that fails", "/bin/false", match},
        {"a program that is not there", records / "no-such-program", match},
    };
    for (const auto& c : cases) {
        host->SetClipShare({c.program, [&c] { return std::optional(c.replay); }});
        PeloraBridge::AppShare("Arvella", "share");
        RunWhileSaving();
        EXPECT_EQ(BarText(), "The clip could not be saved.") << c.what;
        EXPECT_EQ(host->TopPanel(), nullptr) << c.what;
        std::error_code ec;
        EXPECT_TRUE(!std::filesystem::exists(data.Path() / "clips", ec) ||
                    std::filesystem::is_empty(data.Path() / "clips", ec))
            << c.what;
    }
}

TEST_F(ClipShareTest, WithoutAFinishedMatchSharingThanksAsBefore) {
    host->SetClipShare({BuiltProgram("arvella"), [] { return std::optional<std::filesystem::path>(); }});
    PeloraBridge::AppShare("Arvella", "My best is 900!");
    ASSERT_NE(host->TopPanel(), nullptr);
    EXPECT_EQ(host->TopPanel()->kind, Pelora::DesktopPanelKind::Thanks);
    EXPECT_EQ(host->ClipBadge(), nullptr);
}

} // namespace
