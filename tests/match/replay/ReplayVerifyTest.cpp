// A scripted match is recorded, saved, and proven by re-simulation, here and by a second
// process; a changed input is caught at its step; bad files are refused with their reason;
// watching a replay leaves the player's stored values alone.
#include "match/controller/WorldFixture.h"

#include "framework/StorageSnake.h"
#include "match/PatternPilot.h"
#include "match/ReplayFile.h"
#include "match/ReplayPlayer.h"
#include "match/ReplayRecorder.h"
#include "match/ReplayStore.h"
#include "scene/ReplayVerifier.h"
#include "scene/ReplayWorld.h"

#include <array>
#include <fstream>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

using namespace Arvella;

namespace {

// Adds a folder per test and a replaceable game world to the shared fixture. The tests play a
// match in one world, drop it, and let the verifier or a second process build its own.
class ReplayMatchTest : public testutil::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        dir = std::filesystem::temp_directory_path() /
              ("arvella-verify-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        // The game holds a pointer to the fixture's end flow, so the world goes before the fixture
        // is torn down.
        world.reset();
        std::filesystem::remove_all(dir);
        WorldFixture::TearDown();
    }

    // The game's own world, as the program builds it (and the verifier re-simulates in).
    SnakeGame& BuildGame() {
        // Dropped before the new one is made; the assignment alone would keep both worlds alive
        // while the second is being built.
        world.reset();
        world = std::make_unique<ReplayWorld>(34);
        world->Game().SetEndFlow(&flow);
        return world->Game();
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) world->Scene().Frame(Step);
    }

    // Plays one match with the scripted player (revive taken) and returns its recording.
    Replay PlayScripted(PlayMold mode, uint64_t seed, int maxFrames = 30000, bool careful = false) {
        // The pilot steers, the recorder listens, and the recorder's callback fills `recorded`,
        // which also ends the loop. Pilot and recorder are in place before GameStart so that the
        // recording covers the match from its first step.
        SnakeGame& game = BuildGame();
        flow.takeRevive = true;
        PatternPilot pilot(game, seed, careful);
        game.SetSteeringSource(&pilot);
        std::optional<Replay> recorded;
        ReplayRecorder recorder(game, [&recorded](Replay&& r) { recorded = std::move(r); });
        game.GameStart(mode);
        for (int i = 0; i < maxFrames && !recorded; ++i) Steps(1);
        // A match still running after maxFrames is ended by hand, and that must hand over a
        // recording too. Tests that need only a short match rely on this.
        if (!recorded) game.GameExit();
        // The pilot is a local of this function, so the game has to let go of it before it
        // returns.
        game.SetSteeringSource(nullptr);
        EXPECT_TRUE(recorded.has_value());
        return recorded ? std::move(*recorded) : Replay{};
    }

    std::unique_ptr<ReplayWorld> world;
    std::filesystem::path dir;
};

struct SimRun {
    // Stays -1 when the program is absent, cannot be started or does not exit normally, which
    // keeps those cases apart from its own exit codes.
    int exit = -1;
    std::string out;
};

// arvella-sim next to this test program (the build makes it with the tests).
SimRun Sim(const std::string& args) {
    // Found through the running test's own path, so the working directory does not matter.
    const auto sim = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "arvella-sim";
    SimRun r;
    if (!std::filesystem::exists(sim)) return r;
    // popen reads standard output only; the redirection brings the error messages into `out` as
    // well.
    FILE* p = ::popen((sim.string() + " " + args + " 2>&1").c_str(), "r");
    if (!p) return r;
    std::array<char, 512> buf{};
    while (std::fgets(buf.data(), buf.size(), p)) r.out += buf.data();
    const int status = ::pclose(p);
    r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// The shell would split a bare path at a blank, as in "other simulation.arvreplay".
std::string Quoted(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

// The first step from which on the player's snake is alive for `span` steps.
int64_t AliveStretch(const Replay& r, int64_t from, int64_t span) {
    // Steps count from 1, so step s has its trace at index s - 1, and `from` must be at least 1.
    // With from 300 and span 20 the first try reads trace[299] to trace[319]; a zero there means
    // not alive. The result is -1 when no stretch fits.
    for (int64_t s = from; s + span < r.Steps(); ++s) {
        bool alive = true;
        for (int64_t k = s - 1; k < s + span && alive; ++k) alive = r.trace[static_cast<size_t>(k)] != 0;
        if (alive) return s;
    }
    return -1;
}

} // namespace

TEST_F(ReplayMatchTest, AScriptedMatchIsSavedAndVerifiedHereAndByASecondProcess) {
    const Replay played = PlayScripted(PlayMold::Endless, 3);
    ASSERT_GT(played.Steps(), 500);
    EXPECT_EQ(played.result.defeats, 2) << "the revive was taken, the second defeat ended it";
    EXPECT_EQ(played.result.steps, played.Steps());
    EXPECT_EQ(played.result.score, SnakeData::Ins().score);
    const auto revive = std::find_if(played.events.begin(), played.events.end(),
                                     [](const ReplayEvent& e) { return e.kind == ReplayEvent::Kind::Revive; });
    ASSERT_NE(revive, played.events.end()) << "the revive decision is recorded";

    ReplayStore store(dir);
    std::string error;
    const auto file = store.Save(played, error);
    ASSERT_TRUE(file) << error;
    world.reset(); // the verifier builds a world of its own

    Replay back;
    ASSERT_TRUE(ReplayFile::Read(*file, back).Ok());
    // Verifies the record read back from the file, not the one in memory, so saving and loading
    // are part of the proof.
    const ReplayVerdict here = ReplayVerifier::Verify(back);
    EXPECT_EQ(here.outcome, ReplayVerdict::Outcome::Same) << here.detail;
    EXPECT_EQ(here.replayed, played.result);

    // A separate process shares no state with this one, so a result that depended on leftovers in
    // memory would show here.
    const SimRun second = Sim("--verify-replay " + Quoted(*file));
    ASSERT_NE(second.exit, -1) << "arvella-sim is built next to the tests";
    EXPECT_EQ(second.exit, 0) << second.out;
    EXPECT_NE(second.out.find("verified"), std::string::npos) << second.out;
}

// A whole Timing match (the careful pilot lives its seven minutes) is kept in under 100 KB and
// re-simulates the same.
TEST_F(ReplayMatchTest, AWholeTimingMatchIsSmallAndVerifies) {
    const Replay played = PlayScripted(PlayMold::Timing, 2, 22000, true);
    // Seven minutes are 420 s, or 21000 steps of 20 ms. The bound leaves 100 steps of slack, and
    // the limit of 22000 frames lets the match reach its own end.
    ASSERT_GT(played.Steps(), 20900) << "seven minutes of 20 ms steps";
    EXPECT_LE(ReplayCodec::Encode(played).size(), 100u * 1024u);
    world.reset(); // the verifier builds a world of its own
    const ReplayVerdict verdict = ReplayVerifier::Verify(played);
    EXPECT_EQ(verdict.outcome, ReplayVerdict::Outcome::Same) << verdict.detail;
}

TEST_F(ReplayMatchTest, OneChangedInputIsFoundAtItsStep) {
    const Replay played = PlayScripted(PlayMold::Timing, 4);
    world.reset();
    // The change has to fall where the snake is alive and stays so for a while, since steering a
    // defeated snake need not leave a mark in the trace.
    const int64_t at = AliveStretch(played, 300, 20);
    ASSERT_GT(at, 0);
    struct Flip {
        const char* name;
        void (*apply)(SteeringInput&);
    } flips[] = {
        {"speeding", [](SteeringInput& in) { in.speeding = !in.speeding; }},
        {"heading", [](SteeringInput& in) {
             // Set as well, because the recorded step may carry no heading and the turn would then
             // ask nothing.
             in.hasHeading = true;
             in.heading += 90.0f;
         }},
    };
    for (const Flip& f : flips) {
        // Each change starts from the untouched recording, so exactly one input differs.
        Replay changed = played;
        // Step `at` is driven by the input at index at - 1.
        f.apply(changed.inputs[static_cast<size_t>(at - 1)]);
        const ReplayVerdict v = ReplayVerifier::Verify(changed);
        EXPECT_EQ(v.outcome, ReplayVerdict::Outcome::Differs) << f.name;
        // The difference must be reported at the changed step itself, not at a later one where the
        // paths have drifted apart.
        EXPECT_EQ(v.divergenceStep, at) << f.name << ": " << v.detail;
    }

    Replay changed = played;
    changed.inputs[static_cast<size_t>(at - 1)].speeding ^= true;
    const auto file = dir / "changed.arvreplay";
    std::string error;
    ASSERT_TRUE(ReplayFile::Write(file, changed, error)) << error;
    const SimRun r = Sim("--verify-replay " + Quoted(file));
    EXPECT_EQ(r.exit, 1) << r.out;
    // The blank after the number keeps step 30 from matching a message about step 300.
    EXPECT_NE(r.out.find("diverges at step " + std::to_string(at) + " "), std::string::npos) << r.out;
}

TEST_F(ReplayMatchTest, UnreadableAndForeignVersionFilesExitTwoWithTheirReason) {
    // At most 400 frames: the refusals need a well-formed file, not a finished match.
    Replay small = PlayScripted(PlayMold::Endless, 5, 400);
    world.reset();
    const std::string good = ReplayCodec::Encode(small);
    std::string future = good;
    future[8] = static_cast<char>(ReplayCodec::FormatVersion + 1);
    Replay otherSim = small;
    // The record is encoded anew with this number, so the file is intact and can be refused only
    // for its simulation version.
    otherSim.simulationVersion = SimulationVersion + 1;
    struct Case {
        const char* name;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"truncated", good.substr(0, good.size() / 2), "truncated"},
        {"empty", "", "empty"},
        {"foreign", "GIF89a this is a picture, not a replay", "not a replay"},
        {"future", future, "newer version"},
        {"other simulation", ReplayCodec::Encode(otherSim), "simulation version"},
    };
    for (const Case& c : cases) {
        const auto file = dir / (std::string(c.name) + ".arvreplay");
        std::ofstream(file, std::ios::binary) << c.bytes;
        const SimRun r = Sim("--verify-replay " + Quoted(file));
        // Exit code 2 means the file could not be checked, as opposed to 1 for a match that came
        // out differently.
        EXPECT_EQ(r.exit, 2) << c.name << ": " << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.name << ": " << r.out;
    }
    const SimRun missing = Sim("--verify-replay " + Quoted(dir / "absent.arvreplay"));
    EXPECT_EQ(missing.exit, 2) << missing.out;
    EXPECT_NE(missing.out.find("cannot open"), std::string::npos) << missing.out;
}

TEST_F(ReplayMatchTest, WatchingShowsTheSameMatchAndTouchesNoStoredValue) {
    const Replay played = PlayScripted(PlayMold::Endless, 3);
    // The player's own values, unlike the recorded ones.
    StorageSnake::AddCoin(1234);
    StorageSnake::SetCharacter(R"({"eye":3})");
    const int coins = StorageSnake::GetCoin();
    const int plays = StorageSnake::GetPlayNum(0);
    const int best = StorageSnake::GetMaxScore(0);
    // Counting the writes also catches one that stores the value already there, which the
    // comparisons of values below would miss.
    const int64_t writes = engine::PreferenceStore::Current().WriteCount();

    SnakeGame& game = BuildGame(); // a fresh world, as the program shows a replay
    std::optional<Replay> again;
    ReplayRecorder observer(game, [&again](Replay&& r) { again = std::move(r); });
    game.SetRecorder(nullptr); // the program's own recorder is not one
    ReplayPlayer player(game, played);
    bool left = false;
    player.onLeave = [&left] { left = true; };
    // The observer records the match as it is replayed, which gives a second trace to hold against
    // the first.
    player.Start(&observer);
    EXPECT_TRUE(game.IsReplaying());
    // More frames than the 30000 the recorded match could take, so the limit only stops a replay
    // that never ends.
    for (int i = 0; i < 40000 && !player.Over(); ++i) Steps(1);
    EXPECT_TRUE(player.Over());
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->trace, played.trace) << "the same match, step by step";
    EXPECT_EQ(again->result, played.result);
    // The callback here only sets a flag, so the replay is still to be stopped by the call to Stop
    // below.
    game.OnBtnBack();
    EXPECT_TRUE(left) << "the back button leaves the replay";
    player.Stop();

    EXPECT_FALSE(game.IsPlaying());
    EXPECT_FALSE(game.IsReplaying());
    EXPECT_EQ(engine::PreferenceStore::Current().WriteCount(), writes) << "nothing was written to the player's store";
    EXPECT_EQ(StorageSnake::GetCoin(), coins);
    EXPECT_EQ(StorageSnake::GetPlayNum(0), plays);
    EXPECT_EQ(StorageSnake::GetMaxScore(0), best);
    EXPECT_EQ(StorageSnake::GetCharacter(), R"({"eye":3})");
}
