// arvella-sim: whole matches, headless, on the simulated clock. The player's snake is flown
// by the autopilot (the AI snakes' own decision step); revives are taken. One JSON object
// per match on stdout.
#include "arena/MapInfo.h"
#include "arena/MapRegion.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/platform/OffscreenShot.h"
#include "engine/platform/SdlInputInjector.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/SpriteLibrary.h"
#include "framework/MonoPools.h"
#include "match/BuilderAI.h"
#include "match/IMatchEndFlow.h"
#include "match/PatternPilot.h"
#include "match/ReplayFile.h"
#include "match/ReplayRecorder.h"
#include "match/SnakeAI.h"
#include "match/SnakeData.h"
#include "match/SnakeDebug.h"
#include "match/SnakeGame.h"
#include "match/SnakeObj.h"
#include "scene/MatchScene.h"
#include "scene/ReplayVerifier.h"
#include "scene/ReplayWorld.h"
#include "scene/UiScript.h"


#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

namespace {

// Parses the command line into one Options value, and main hands it to one of four jobs: scripted
// play, replay check, recording, or the default batch of matches. The batch and the recording
// share a pattern: the simulated clock, preference store and random seed are set first, the world
// is built, GameStart begins a match, and the scene is stepped one fixed step at a time until the
// match ends or the minutes cap is hit. SimFlow answers the game's end prompts in both, and both
// print their results as JSON.
struct Options {
    int matches = 1;
    Arvella::PlayMold mode = Arvella::PlayMold::Endless;
    uint64_t seed = 1;
    int osVersion = 34;
    double minutes = 30.0;
    bool verbose = false;
    bool careful = false; // --careful: the recording pilot steers clear of other snakes
    std::string uiScript; // --ui-script FILE: scripted play of the whole game instead
    std::string dataDir;  // --data-dir DIR: where the scripted run keeps its preference store
    std::string record;   // --record FILE: the scripted player plays the match and it is saved here
    std::string verify;   // --verify-replay FILE
};

const char* Usage() {
    return "usage: arvella-sim [--matches N] [--mode endless|timing] [--seed S] [--os-version V]\n"
           "                   [--minutes M] [--verbose]\n"
           "Runs whole matches headless on the simulated clock and prints one JSON object per match.\n"
           "  --minutes M   cap of simulated minutes per match (default 30)\n"
           "  --record FILE the player's snake is steered by the scripted pilot (from the seed) through its\n"
           "                steering input, and the match's replay is saved in FILE (one match)\n"
           "  --careful     with --record: the pilot also steers clear of other snakes and the border\n"
           "                (long matches, such as a whole Timing match)\n"
           "       arvella-sim --verify-replay FILE\n"
           "Re-simulates the replay in FILE: exit 0 when it is the recorded match, 1 when it differs (with the\n"
           "first step at which the player's snake diverges), 2 when the file is unreadable or was recorded\n"
           "by another simulation version.\n"
           "       arvella-sim --ui-script FILE [--data-dir DIR] [--seed S] [--os-version V] [--verbose]\n"
           "Plays the whole game headless by the script in FILE (see docs/ui-script.md); --data-dir keeps\n"
           "the preference store there for inspection (in memory without it).\n";
}

// Accepts text only if strtoll consumes it to the end, so "12x" fails, and leaves out unchanged on
// failure. Numbers too large for long long saturate at its limits, which lie outside the ranges
// passed by the callers here and so are refused.
bool ParseInt(const char* text, long long lo, long long hi, long long& out) {
    char* end = nullptr;
    const long long v = std::strtoll(text, &end, 10);
    if (!end || *end != '\0' || v < lo || v > hi) return false;
    out = v;
    return true;
}

// Returns false both for an error and for --help; main tells them apart by whether error is empty,
// which is why the help branch clears it. A value option given twice keeps its last value.
bool Parse(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Moves i onto the value through the captured reference, so the loop's own ++i then steps
        // past it and the value is not read as an option.
        auto value = [&](const char*& v) {
            if (i + 1 >= argc) {
                error = "missing value after " + a;
                return false;
            }
            v = argv[++i];
            return true;
        };
        const char* v = nullptr;
        long long n = 0;
        if (a == "--help" || a == "-h") {
            error.clear();
            return false;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--matches") {
            // The comma operator sets the message and then yields false, so this text also
            // replaces the missing value message when --matches comes last.
            if (!value(v) || !ParseInt(v, 1, 100000, n)) return error = "--matches takes a count from 1", false;
            o.matches = static_cast<int>(n);
        } else if (a == "--mode") {
            if (!value(v)) return false;
            if (std::strcmp(v, "endless") == 0) o.mode = Arvella::PlayMold::Endless;
            else if (std::strcmp(v, "timing") == 0) o.mode = Arvella::PlayMold::Timing;
            else return error = "--mode is endless or timing", false;
        } else if (a == "--seed") {
            if (!value(v) || !ParseInt(v, 0, (1LL << 62), n)) return error = "--seed takes a non-negative integer", false;
            o.seed = static_cast<uint64_t>(n);
        } else if (a == "--os-version") {
            if (!value(v) || !ParseInt(v, 1, 1000, n)) return error = "--os-version takes an integer from 1", false;
            o.osVersion = static_cast<int>(n);
        } else if (a == "--minutes") {
            if (!value(v)) return false;
            char* end = nullptr;
            o.minutes = std::strtod(v, &end);
            // Written as !(x > 0.0) so that NaN, which strtod accepts as text, is refused too;
            // infinity fails the upper bound.
            if (!end || *end != '\0' || !(o.minutes > 0.0) || o.minutes > 100000.0)
                return error = "--minutes takes a positive number", false;
        } else if (a == "--careful") {
            o.careful = true;
        } else if (a == "--record" || a == "--verify-replay") {
            if (!value(v) || !*v) return error = a + " takes a path", false;
            (a == "--record" ? o.record : o.verify) = v;
        } else if (a == "--ui-script" || a == "--data-dir") {
            if (!value(v) || !*v) return error = a + " takes a path", false;
            (a == "--ui-script" ? o.uiScript : o.dataDir) = v;
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    if (!o.record.empty() && o.matches != 1) return error = "--record records one match (--matches 1)", false;
    return true;
}

// Takes the revive and notes when the game is over.
class SimFlow : public Arvella::IMatchEndFlow {
public:
    bool over = false;
    void ShowRevive(Arvella::SnakeGame& game) override { game.OnReviveOk(); }
    // Only sets a flag: the default batch polls it after each frame and clears it before the next
    // match, while RunRecord stops on the recorder's replay instead.
    void ShowGameOver(Arvella::SnakeGame&) override { over = true; }
    void ShowExitConfirm(Arvella::SnakeGame&) override {}
};

// Scripted play; `shot` renders through the software renderer of a hidden window opened on
// first use.
int RunScript(const Options& o) {
    engine::OffscreenShot shot;
    Arvella::UiScript::RunOptions run;
    run.script = o.uiScript;
    run.dataDir = o.dataDir;
    run.seed = o.seed;
    run.osVersion = o.osVersion;
    run.shot = [&shot](engine::Scene& scene, const std::filesystem::path& file) { return shot(scene, file); };
    run.input = [](engine::Scene& scene) { return std::make_unique<engine::SdlInputInjector>(scene); };
    // Shared clips are exported by the game program of the same build, when it is there.
    std::error_code ec;
    // Looks beside the running executable: a program at /opt/bin/arvella-sim gives
    // /opt/bin/arvella. Where /proc is absent, read_symlink sets ec instead of throwing, and
    // clipProgram keeps its default.
    const auto game = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / "arvella";
    if (!ec && std::filesystem::exists(game, ec)) run.clipProgram = game;
    return Arvella::UiScript::RunFile(run, std::cout, std::cerr);
}

// One match in the game's own world, played by the scripted pilot through the steering input
// (the autopilot steers the snake directly, which a replay could not repeat), saved as a replay.
int RunRecord(const Options& o) {
    // These three come before the world so that its construction already runs on the simulated
    // clock and the seeded generator.
    engine::Clock::SetCurrent(std::make_unique<engine::SimulatedClock>());
    engine::PreferenceStore::SetCurrent(nullptr);
    engine::Random::Current().Seed(o.seed);
    Arvella::ReplayWorld world(o.osVersion);
    Arvella::SnakeGame& game = world.Game();
    SimFlow flow;
    game.SetEndFlow(&flow);
    Arvella::PatternPilot pilot(game, o.seed, o.careful);
    game.SetSteeringSource(&pilot);
    std::optional<Arvella::Replay> recorded;
    Arvella::ReplayRecorder recorder(game, [&recorded](Arvella::Replay&& r) { recorded = std::move(r); });
    const float step = engine::Time::FixedDeltaTime();
    // With a step of 0.02 s the default 30 minutes give 30 * 60 / 0.02 = 90000 steps.
    const auto capSteps = static_cast<int64_t>(o.minutes * 60.0 / step);
    const auto wall0 = std::chrono::steady_clock::now();
    game.GameStart(o.mode);
    while (!recorded && game.MatchSteps() < capSteps) world.Scene().Frame(step);
    if (!recorded) game.GameExit(); // cut by the minutes cap: saved as left
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    std::string error;
    // The empty case is tested first, so *recorded is reached only when there is a replay; the
    // message makes the same choice because error stays empty when Write was never called.
    if (!recorded || !Arvella::ReplayFile::Write(o.record, *recorded, error)) {
        std::fprintf(stderr, "arvella-sim: cannot save the replay %s: %s\n", o.record.c_str(),
                     recorded ? error.c_str() : "no match was recorded");
        return 1;
    }
    std::error_code ec;
    nlohmann::ordered_json j;
    j["match"] = 1;
    j["mode"] = o.mode == Arvella::PlayMold::Timing ? "timing" : "endless";
    j["seed"] = o.seed;
    j["os_version"] = o.osVersion;
    j["fixed_steps"] = recorded->result.steps;
    j["wall_seconds"] = wall;
    j["score"] = recorded->result.score;
    j["rank"] = recorded->result.rank;
    j["defeats"] = recorded->result.defeats;
    j["replay"] = o.record;
    // The error_code overload does not throw, so a failed size query cannot abort the run after
    // the replay is saved; the field would then hold the largest uintmax_t.
    j["replay_bytes"] = std::filesystem::file_size(o.record, ec);
    std::printf("%s\n", j.dump().c_str());
    return 0;
}

// Exit code 2 covers both a file that can't be read and a replay that Verify calls Incompatible,
// so 1 is left to mean a real difference. The time printed covers Verify alone, not the reading.
int RunVerify(const Options& o) {
    Arvella::Replay replay;
    const Arvella::ReplayReadResult read = Arvella::ReplayFile::Read(o.verify, replay);
    if (!read.Ok()) {
        std::printf("%s: unreadable: %s\n", o.verify.c_str(), read.reason.c_str());
        return 2;
    }
    const auto t0 = std::chrono::steady_clock::now();
    const Arvella::ReplayVerdict v = Arvella::ReplayVerifier::Verify(replay);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    switch (v.outcome) {
    case Arvella::ReplayVerdict::Outcome::Incompatible:
        std::printf("%s: cannot verify: %s\n", o.verify.c_str(), v.detail.c_str());
        return 2;
    case Arvella::ReplayVerdict::Outcome::Differs:
        std::printf("%s: differs: %s (%.2f s)\n", o.verify.c_str(), v.detail.c_str(), wall);
        return 1;
    case Arvella::ReplayVerdict::Outcome::Same: break;
    }
    std::printf("%s: verified: %s (%.2f s)\n", o.verify.c_str(), v.detail.c_str(), wall);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    std::string error;
    if (!Parse(argc, argv, o, error)) {
        if (!error.empty()) std::fprintf(stderr, "arvella-sim: %s\n", error.c_str());
        std::fprintf(error.empty() ? stdout : stderr, "%s", Usage());
        return error.empty() ? 0 : 2;
    }
    if (!o.verbose) engine::Log().set_level(spdlog::level::critical);
    // The order sets precedence: with --ui-script, --verify-replay and --record all given, only
    // the script runs.
    if (!o.uiScript.empty()) return RunScript(o);
    if (!o.verify.empty()) return RunVerify(o);
    if (!o.record.empty()) return RunRecord(o);

    engine::Clock::SetCurrent(std::make_unique<engine::SimulatedClock>());
    engine::PreferenceStore::SetCurrent(nullptr);
    // Seeded once for the whole run, not once per match, so with --matches 3 all three JSON lines
    // carry the same seed.
    engine::Random::Current().Seed(o.seed);

    engine::Scene scene;
    SimFlow flow;
    Arvella::MatchSceneOptions mo;
    mo.osVersion = o.osVersion;
    mo.endFlow = &flow;
    mo.mold = o.mode;
    mo.startNow = false;
    mo.warmPools = true;
    // Created before the match world exists, so its game pointer can be filled in only after
    // BuildMatchScene returns; no frame runs between the two.
    auto* pilot = scene.CreateNode("Autopilot")->AddComponent<Arvella::SnakeAI>();
    Arvella::MatchWorld w = Arvella::BuildMatchScene(scene, mo);
    pilot->game = w.game;
    // Fill the pools' idle copies, if any, before the first match.
    for (int i = 0; i < 4; ++i) scene.Frame(0.02f);

    const float step = engine::Time::FixedDeltaTime();
    const int64_t capSteps = static_cast<int64_t>(o.minutes * 60.0 / step);
    // Steps between invariant checks: 2.5 simulated seconds, rounded to the nearest step by adding
    // 0.5. A step of 0.02 s gives 125.5, cut to 125.
    const int checkEvery = static_cast<int>(2.5f / step + 0.5f);
    bool allOk = true;

    for (int m = 1; m <= o.matches; ++m) {
        // flow serves every match, so a flag left over from the last one would end the loop below
        // before its first step.
        flow.over = false;
        w.game->GameStart(o.mode);
        int64_t steps = 0;
        int defeats = 0;
        bool hadSnake = w.game->character != nullptr;
        std::string fault;
        double stepWall = 0.0;
        const auto wall0 = std::chrono::steady_clock::now();
        while (!flow.over && steps < capSteps) {
            const auto t0 = std::chrono::steady_clock::now();
            scene.Frame(step);
            // Times the frame alone, so steps_per_second leaves out the invariant checks, while
            // wall_seconds includes them.
            stepWall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            ++steps;
            const bool hasSnake = w.game->character != nullptr;
            // Counts the change from snake to no snake, not the steps without one: present, gone,
            // gone, present, gone makes 2.
            if (hadSnake && !hasSnake) ++defeats;
            hadSnake = hasSnake;
            // Checks stop at the first fault so that the report keeps the earliest one; the match
            // itself plays on.
            if (fault.empty() && steps % checkEvery == 0) {
                fault = Arvella::MatchInvariants::Check(
                    {w.region, w.pools, &w.builder->snakes, &w.builder->GetNode(), Arvella::MapInfo::MaxSnake});
            }
        }
        // Covers the steps since the last periodic check: with checks every 125 steps, a match of
        // 130 would otherwise leave its last 5 unseen. It runs before GameExit, on the state the
        // match ended in.
        if (fault.empty())
            fault = Arvella::MatchInvariants::Check(
                {w.region, w.pools, &w.builder->snakes, &w.builder->GetNode(), Arvella::MapInfo::MaxSnake});
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
        const Arvella::SnakeData& data = Arvella::SnakeData::Ins();

        nlohmann::ordered_json j;
        j["match"] = m;
        j["mode"] = o.mode == Arvella::PlayMold::Timing ? "timing" : "endless";
        j["seed"] = o.seed;
        j["os_version"] = o.osVersion;
        j["simulated_seconds"] = static_cast<double>(steps) * step;
        j["fixed_steps"] = steps;
        j["wall_seconds"] = wall;
        // A cap shorter than one step leaves nothing to time, and the guard then reports 0 instead
        // of dividing by zero.
        j["steps_per_second"] = stepWall > 0.0 ? static_cast<double>(steps) / stepWall : 0.0;
        j["end"] = flow.over ? "game_over" : "minutes_cap";
        j["score"] = data.score;
        j["rank"] = data.rank;
        j["defeats"] = defeats;
        j["population"] = w.builder->snakes.size();
        j["food"] = w.region->foodMap.Size();
        j["invariants"] = fault.empty() ? "ok" : fault;
        std::printf("%s\n", j.dump().c_str());
        // Stdout is usually block buffered when piped, so the flush hands each match's line to a
        // reader as soon as the match is done.
        std::fflush(stdout);
        allOk = allOk && fault.empty();
        w.game->GameExit();
        scene.Frame(step); // the exit's deferred work
    }
    // Reaching the minutes cap is not a failure; only an invariant fault in some match gives 1.
    return allOk ? 0 : 1;
}
