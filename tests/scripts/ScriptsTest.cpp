// End-to-end flows: each script under ui/ (and every *.txt flow beside this file) plays the real game scene headless with the
// desktop host, as `arvella-sim --ui-script` does, and checks labels and stored values.
#include "scene/UiScript.h"

#include "TempDir.h"
#include "scripts/ScriptRuns.h"

#include "engine/core/Clock.h"
#include "engine/core/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testutil::SdlDevices;

// The path starts from __FILE__, so the scripts are read from the source tree, and that tree must
// still be in place when the tests run.
std::filesystem::path Script(const std::string& name) {
    return std::filesystem::path(__FILE__).parent_path() / "ui" / (name + ".ui");
}

// GoogleTest builds a new fixture object for each TEST_F, so scripts share stored data within one
// Play call but not between tests.
class ScriptsTest : public ::testing::Test {
protected:

    // Runs the scripts one after the other on the same data folder, like launches.
    void Play(const std::vector<std::string>& names) {
        // The order matters, as a later script starts from what the earlier ones stored in
        // dataDir. EXPECT does not stop the loop, so after a failure the rest still play, on
        // whatever data that launch left.
        for (const std::string& name : names) {
            Arvella::UiScript::RunOptions o;
            o.script = Script(name);
            o.dataDir = dataDir.Path();
            o.input = SdlDevices;
            std::ostringstream out, err;
            // Status 0 means that the script was read and each step held. The streams are printed
            // only on failure, errors first.
            EXPECT_EQ(Arvella::UiScript::RunFile(o, out, err), 0) << name << "\n" << err.str() << out.str();
        }
    }

    testutil::TempDir dataDir; // the launches' data folder, new for each test
};

} // namespace

TEST_F(ScriptsTest, FreshInstall) { Play({"fresh_install"}); }
TEST_F(ScriptsTest, TimingMatchRunsOut) { Play({"timing_runs_out"}); }
TEST_F(ScriptsTest, DecliningTheReviveCountsTheMatchOnce) { Play({"decline_revive"}); }
TEST_F(ScriptsTest, BuyingCoins) { Play({"purchase_coins"}); }
// The second script is a new launch on the first one's data folder, so it passes only if the
// removal was stored; swapping the names would break the test.
TEST_F(ScriptsTest, RemovingAdsLastsAcrossLaunches) { Play({"remove_ads", "remove_ads_relaunch"}); }
TEST_F(ScriptsTest, ConfirmedExitStoresNothing) { Play({"exit_match"}); }
TEST_F(ScriptsTest, PausingDuringPlayTheReviveOfferAndTheResultDelayCountsOnce) { Play({"pause_revive_and_result"}); }
TEST_F(ScriptsTest, PausingATimingMatchAtItsLastSecond) { Play({"pause_timing_last_second"}); }
TEST_F(ScriptsTest, HomeFromThePauseLeavesLikeTheExitConfirmation) { Play({"pause_home"}); }
TEST_F(ScriptsTest, TheFirstMatchGuideShowsOnce) { Play({"first_match_guide"}); }
TEST_F(ScriptsTest, RenamingInTheProfile) { Play({"rename"}); }

// Every flow script beside this file (*.txt) plays on a fresh data folder, as a fresh install.
std::vector<std::string> FlowScripts() {
    std::vector<std::string> names;
    // This overload of directory_iterator throws if the folder cannot be opened, so a missing
    // source tree stops the run instead of giving an empty list.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(__FILE__).parent_path()))
        if (entry.path().extension() == ".txt") names.push_back(entry.path().stem().string());
    // Directory order is unspecified; sorting keeps the order of the tests the same on each
    // machine.
    std::sort(names.begin(), names.end());
    return names;
}

// The parameter is a script's file name without its extension; the test adds ".txt" again.
class FlowScriptTest : public ::testing::TestWithParam<std::string> {};

TEST_P(FlowScriptTest, Passes) {
    // A folder for each parameter, so no flow sees what another one stored.
    const testutil::TempDir dataDir;
    Arvella::UiScript::RunOptions o;
    o.script = std::filesystem::path(__FILE__).parent_path() / (GetParam() + ".txt");
    o.dataDir = dataDir.Path();
    o.input = SdlDevices;
    std::ostringstream out, err;
    EXPECT_EQ(Arvella::UiScript::RunFile(o, out, err), 0) << err.str() << out.str();
}

// The list is made once at start-up, before the tests run. Each stem becomes part of a test name,
// and GoogleTest accepts only letters, digits and underscores there, so a flow file called
// "buy-coins.txt" would be refused while "buy_coins.txt" works.
INSTANTIATE_TEST_SUITE_P(Flows, FlowScriptTest, ::testing::ValuesIn(FlowScripts()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(UiScriptParse, RejectsBadScriptsNamingTheLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"wait 1\njump Canvas", "line 2: unknown command \"jump\""},
        {"\n# note\nclick", "line 3: click needs more arguments"},
        {"visible Canvas/Home", "line 1: visible needs more arguments"},
        {"repeat 2\nwait 1", "line 1: repeat without end"},
        {"end", "line 1: end without repeat"},
        {"repeat 0\nend", "line 1: repeat wants a count from 1"},
        {"wait 1\nclock 19h", "line 2: clock wants +DURATION such as +19h, +90m or +30s"},
        {"clock +19", "line 1: clock wants +DURATION such as +19h, +90m or +30s"},
        {"clock +h", "line 1: clock wants +DURATION such as +19h, +90m or +30s"},
        {"clock +2w", "line 1: clock wants +DURATION such as +19h, +90m or +30s"},
        {"clock", "line 1: clock needs more arguments"},
        {"timezone 02:00", "line 1: timezone wants +HH:MM or -HH:MM, from -12:00 to +14:00"},
        {"timezone +2:00", "line 1: timezone wants +HH:MM or -HH:MM, from -12:00 to +14:00"},
        {"timezone +02:60", "line 1: timezone wants +HH:MM or -HH:MM, from -12:00 to +14:00"},
        {"timezone -13:00", "line 1: timezone wants +HH:MM or -HH:MM, from -12:00 to +14:00"},
        {"rate 5", "line 1: rate wants frames per second from 10 to 1000"},
        {"rate fast", "line 1: rate wants frames per second from 10 to 1000"},
        {"rate 60 Hz", "line 1: rate wants frames per second from 10 to 1000"},
        {"where", "line 1: where needs more arguments"},
        // Nested counts multiply; the limit is on the expanded script, checked before expanding.
        {"repeat 100000\nrepeat 100000\nrepeat 100000\nwait 1\nend\nend\nend", "line 2: script too long when expanded"},
        {"repeat 100000\nwait 1\nwait 1\nwait 1\nwait 1\nwait 1\nwait 1\nwait 1\nwait 1\nwait 1\nwait 1\nwait 1\nend",
         "line 1: script too long when expanded"},
    };
    for (const Case& c : cases) {
        // New for each case, so a message left by the case before cannot satisfy the comparison.
        std::vector<Arvella::UiScript::Command> commands;
        std::string error;
        EXPECT_FALSE(Arvella::UiScript::Parse(c.text, commands, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

// A few dozen bytes whose nested counts would expand to 10^10 commands: refused at once.
TEST(UiScriptParse, TooLongWhenExpandedExitsWithStatusTwo) {
    testutil::TempDir dir;
    const auto script = dir / "long.txt";
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before RunFile opens the file.
    std::ofstream(script) << "repeat 100000\nrepeat 100000\nwait 1\nend\nend\n";
    Arvella::UiScript::RunOptions options;
    options.script = script;
    std::ostringstream out, err;
    // Status 2 stands for a script that is refused before it plays; a step that fails during play
    // gives 1, as FailureNamesTheNodeAndBothTexts checks.
    EXPECT_EQ(Arvella::UiScript::RunFile(options, out, err), 2);
    EXPECT_NE(err.str().find("script too long when expanded"), std::string::npos) << err.str();
}

TEST(UiScriptParse, TheLimitCountsEveryExpandedCommand) {
    std::vector<Arvella::UiScript::Command> commands;
    std::string error;
    // 1000 x 1000 commands and one more: refused before the outer block is expanded.
    EXPECT_FALSE(Arvella::UiScript::Parse("wait 1\nrepeat 1000\nrepeat 1000\nwait 1\nend\nend", commands, error));
    EXPECT_EQ(error, "line 2: script too long when expanded");
    ASSERT_TRUE(Arvella::UiScript::Parse("repeat 1000\nrepeat 100\nwait 1\nend\nend", commands, error)) << error;
    // The same vector went through the refused parse, so the exact size also shows that nothing of
    // that script remains in it.
    EXPECT_EQ(commands.size(), 100000u);
}

TEST(UiScriptParse, RepeatsBlocksAndKeepsTextAfterThePath) {
    std::vector<Arvella::UiScript::Command> commands;
    std::string error;
    ASSERT_TRUE(Arvella::UiScript::Parse("repeat 2\n steer 0\n repeat 2\n  wait 1\n end\nend\n"
                                         "expect A/B  Payment successful \nexpect A/C \"\"",
                                         commands, error))
        << error;
    std::vector<std::string> verbs;
    for (const auto& c : commands) verbs.push_back(c.verb);
    // Two rounds of one steer and two waits give six commands, so the two expects are at indexes 6
    // and 7.
    EXPECT_EQ(verbs, (std::vector<std::string>{"steer", "wait", "wait", "steer", "wait", "wait", "expect", "expect"}));
    // The spaces around the text are dropped and the one inside it is kept.
    EXPECT_EQ(commands[6].rest, "Payment successful");
    EXPECT_EQ(commands[7].rest, "");
    // Expanded commands keep their source line: index 1 is the first wait, written on the fourth
    // line of the script.
    EXPECT_EQ(commands[1].line, 4);
}

TEST(UiScriptRun, ClockAndTimezoneMoveTheSimulatedClock) {
    // The current clock is shared by the whole process, so the old one is held here and put back
    // at the end for the tests that follow. The simulated one starts at 0 ms with no offset from
    // UTC.
    auto previous = engine::Clock::SetCurrent(std::make_unique<engine::SimulatedClock>(0, 0));
    {
        engine::Scene scene;
        std::ostringstream out;
        Arvella::UiScript runner(scene, out);
        std::vector<Arvella::UiScript::Command> commands;
        std::string error;
        ASSERT_TRUE(Arvella::UiScript::Parse("timezone -05:30\nclock +1d2h30m15s\n", commands, error)) << error;
        ASSERT_TRUE(runner.Run(commands, error)) << error;
        // Milliseconds, not a count: running the two commands also moves the clock on by two
        // frames. The 0.5 rounds to the nearest millisecond.
        const int64_t frames = static_cast<int64_t>(2 * Arvella::UiScript::FrameSeconds * 1000.0f + 0.5f);
        EXPECT_EQ(engine::Clock::Current().NowMillis(), (86400 + 2 * 3600 + 30 * 60 + 15) * 1000LL + frames);
        // Minutes, with the sign covering both parts: -(5 * 60 + 30).
        EXPECT_EQ(engine::Clock::Current().UtcOffsetMinutes(0), -330);
        const engine::LocalDateTime local = engine::Clock::Current().LocalNow();
        EXPECT_EQ(local.day, 1); // 1970-01-02 02:30 UTC is still the 1st at UTC-05:30
        // 26 h 30 min after the epoch, less 5 h 30 min, is 21:00 on the first day.
        EXPECT_EQ(local.hour, 21);

        engine::Clock::SetCurrent(nullptr); // the system clock cannot be moved
        EXPECT_FALSE(runner.Run(commands, error));
        EXPECT_EQ(error, "line 1: timezone -05:30: the clock is not simulated in this run");
    }
    engine::Clock::SetCurrent(std::move(previous));
}

TEST(UiScriptRun, FailureNamesTheNodeAndBothTexts) {
    const testutil::TempDir dir;
    const auto file = dir / "fail.ui";
    {
        std::ofstream(file) << "expect Canvas/Home/Coins/TxtCoin 12\n";
    }
    Arvella::UiScript::RunOptions o;
    o.script = file;
    std::ostringstream out, err;
    // The script parses, so this is the status of a step that failed in play.
    EXPECT_EQ(Arvella::UiScript::RunFile(o, out, err), 1);
    EXPECT_NE(err.str().find("line 1: expect Canvas/Home/Coins/TxtCoin: the label Canvas/Home/Coins/TxtCoin shows "
                             "\"0\", not \"12\""),
              std::string::npos)
        << err.str();
}
