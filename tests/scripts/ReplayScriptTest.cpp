// Replays of the whole game: a match played with the game's own controls is kept in the data
// folder and proven by a second process; watching it draws the live match step for step and
// leaves the player's stored values alone (the pixels: tests/platform/ReplayLookTest.cpp).
#include "scene/UiScript.h"

#include "TempDir.h"
#include "scripts/ScriptRuns.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/platform/OffscreenShot.h"
#include "engine/prefs/PreferenceStore.h"
#include "match/IMatchEndFlow.h"
#include "match/PatternPilot.h"
#include "match/ReplayFile.h"
#include "match/ReplayPlayer.h"
#include "match/ReplayRecorder.h"
#include "match/ReplayStore.h"
#include "match/SnakeGame.h"
#include "scene/ReplayVerifier.h"
#include "scene/ReplayWorld.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/wait.h>

using namespace Arvella;

namespace {


// arvella-sim next to this test program; -1 when it is not there.
int SimExit(const std::string& args, std::string& out) {
    const auto sim = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "arvella-sim";
    if (!std::filesystem::exists(sim)) return -1;
    FILE* p = ::popen((sim.string() + " " + args + " 2>&1").c_str(), "r");
    if (!p) return -1;
    std::array<char, 512> buf{};
    while (std::fgets(buf.data(), buf.size(), p)) out += buf.data();
    const int status = ::pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(ReplayScript, AMatchPlayedWithTheControlsIsKeptWatchedAndProvenByASecondProcess) {
    testutil::TempDir data;
    Arvella::UiScript::RunOptions o;
    o.script = std::filesystem::path(__FILE__).parent_path() / "ui" / "replay_watch.ui";
    o.dataDir = data.Path();
    o.input = testutil::SdlDevices;
    o.clipProgram = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "arvella";
    std::ostringstream out, err;
    ASSERT_EQ(Arvella::UiScript::RunFile(o, out, err), 0) << err.str() << out.str();
    // The clip was still being made when the run ended, or is whole: never a part of one.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(data.Path() / "clips", ec)) {
        EXPECT_EQ(e.path().filename(), "match-000001.gif");
        std::ifstream clip(e.path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(clip)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes.substr(0, 6), "GIF89a");
        EXPECT_TRUE(!bytes.empty() && bytes.back() == ';') << "a GIF ends with its trailer";
    }

    const std::vector<ReplayEntry> kept = ReplayStore(data.Path()).List();
    ASSERT_EQ(kept.size(), 1u) << "the match, and not its replay, is kept";
    ASSERT_TRUE(kept[0].read.Ok()) << kept[0].read.reason;
    EXPECT_TRUE(kept[0].best);
    std::string said;
    const int code = SimExit("--verify-replay '" + kept[0].file.string() + "'", said);
    ASSERT_NE(code, -1) << "arvella-sim is built next to the tests";
    EXPECT_EQ(code, 0) << said;
}

// The game closed while a replay plays (the window's close button): the scene takes the
// replayed match down with everything else. Stopping the replay the usual way then would run
// the match's exit over snakes the teardown has already destroyed.
TEST(ReplayScript, AGameClosedWhileAReplayPlaysLeavesTheMatchToTheTeardown) {
    testutil::TempDir data;
    std::string lines = "click Canvas/Home/BtnEndless\nwait 0.5\n";
    lines += testutil::LoseTheMatch;
    lines += "click Canvas/Dialogs/DlgGameOver/DlgGameOver/BtnWatch\nwait 1\nvisible Canvas/ReplayControls yes\n";
    engine::LogCapture log;
    std::ostringstream out, err;
    ASSERT_EQ(testutil::RunScriptText(data.Path(), "close_in_replay.ui", lines, out, err), 0) << err.str() << out.str();
    EXPECT_EQ(log.Count("DeSpawn of a missing or destroyed node"), 0);
}
