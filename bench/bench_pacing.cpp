// Frame pacing and CPU use of the real program loop in a real window (run it under X, e.g.
// Xvfb): the game as `arvella` runs it, by default on the software path (SDL's software
// renderer drawing to the window's framebuffer) at 720 x 1280. Phases, by wall time:
//   home     the idle home screen (from 6 s after start, once start-up has settled)
//   start    the first 6 s of an Endless match (frames over 25 ms are counted)
//   match    the match after that (the player's snake circles, unhurt by other snakes)
//   hidden   the window hidden
// For each it prints the process's CPU use in % of one core and the frame periods (median,
// p99, longest). Options: --seconds S (length of the home, match and hidden phases, default 8),
// --windowed WxH (default 720x1280), --slow (lists every frame of the start phase over 25 ms:
// where its time went, the main thread's CPU time in it, and the pictures, variants and labels
// it made); SDL_RENDER_DRIVER / SDL_FRAMEBUFFER_ACCELERATION as set
// in the environment win over the defaults.
#include "engine/core/Scene.h"
#include "engine/platform/AppOptions.h"
#include "engine/platform/SdlApp.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/EventSystem.h"
#include "frontend/UIHome.h"
#include "host/DesktopHost.h"
#include "host/DesktopHostOptions.h"
#include "match/SnakeGame.h"
#include "match/SnakeObj.h"
#include "scene/GameScene.h"
#include "scene/UiScript.h"

#include <SDL.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// What one frame did: its period and the app's split of it, the main thread's CPU time, and
// what the renderer had to make for it.
struct FrameRecord {
    double atSeconds = 0.0; // into the phase
    double periodMs = 0.0;
    engine::SdlApp::FrameTiming timing;
    double threadCpuMs = 0.0;
    int64_t svgRasterized = 0, uploads = 0, variants = 0, labels = 0;
};

struct Counters {
    double threadCpu = 0.0;
    int64_t svg = 0, uploads = 0, variants = 0, labels = 0;
    static Counters Read(engine::SdlRenderer& r) {
        return {ThreadCpuMs(), r.Stats().svgRasterizations, r.Stats().textureUploads, r.Compositor().VariantsMade(),
                r.Stats().textRasterizations};
    }
};

struct Phase {
    Phase(const char* n, double s) : name(n), seconds(s) {}
    const char* name;
    double seconds;
    double cpuStart = 0.0;
    Clock::time_point start{};
    std::vector<double> periods; // ms
    std::vector<FrameRecord> slow; // frames over 25 ms
    std::vector<double> draws, threadCpu; // ms per frame: drawing, the main thread's CPU time
    double cpuPercent = 0.0;
};

void Report(const Phase& p) {
    std::vector<double> v = p.periods;
    std::sort(v.begin(), v.end());
    const auto at = [&v](double q) { return v.empty() ? 0.0 : v[std::min(v.size() - 1, static_cast<size_t>(q * v.size()))]; };
    const long over25 = std::count_if(v.begin(), v.end(), [](double ms) { return ms > 25.0; });
    std::vector<double> d = p.draws, c = p.threadCpu;
    std::sort(d.begin(), d.end());
    std::sort(c.begin(), c.end());
    const auto median = [](const std::vector<double>& x) { return x.empty() ? 0.0 : x[x.size() / 2]; };
    std::printf("%-7s cpu %5.1f %%  frames %5zu  period median %5.1f ms  p99 %5.1f ms  longest %6.1f ms  over 25 ms %ld"
                "  (draw median %.1f ms, main thread cpu median %.1f ms)\n",
                p.name, p.cpuPercent, v.size(), at(0.5), at(0.99), v.empty() ? 0.0 : v.back(), over25, median(d),
                median(c));
}

} // namespace

int main(int argc, char** argv) {
    double seconds = 8.0;
    bool listSlow = false;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--seconds" && i + 1 < argc) seconds = std::max(1.0, std::atof(argv[++i]));
        else if (a == "--slow") listSlow = true;
        else args.push_back(a);
    }
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::printf("bench_pacing: needs a display (try: Xvfb :99 & DISPLAY=:99 %s)\n", argv[0]);
        return 0;
    }
    ::setenv("SDL_RENDER_DRIVER", "software", 0);
    ::setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);

    const std::filesystem::path dataDir =
        std::filesystem::temp_directory_path() / ("arvella-bench-pacing-" + std::to_string(::getpid()));
    args.insert(args.begin(), {"--data-dir", dataDir.string()});
    bool sized = false;
    for (const auto& a : args) sized = sized || a.starts_with("--windowed");
    if (!sized) args.insert(args.end(), {"--windowed", "720x1280"});
    engine::AppOptions options;
    std::string error;
    if (!engine::AppOptions::Parse(args, options, error)) {
        std::fprintf(stderr, "bench_pacing: %s\n", error.c_str());
        return 2;
    }

    int result = 0;
    {
        Arvella::GameScene::PrepareSounds();
        engine::SdlApp app;
        auto& library = engine::SpriteLibrary::Current();
        const auto assets = engine::SpriteLibrary::ResolveAssetDir({}, ARVELLA_ASSET_DIR);
        library.Load(assets);
        if (!app.Init(options, library, "Arvella pacing bench")) {
            std::fprintf(stderr, "bench_pacing: cannot open a window: %s\n", app.Window().LastError().c_str());
            return 1;
        }
        engine::PreferenceStore::Open(app.DataDir());
        engine::Scene scene;
        Pelora::DesktopHostOptions hostOptions;
        auto host = Arvella::InstallDesktopHost(scene, hostOptions, app.DataDir(), [&app] { app.RequestQuit(0); },
                                                Arvella::UIHome::RankKey);
        Arvella::GameSceneOptions go;
        go.assetDir = assets;
        Arvella::GameScene::Build(scene, go);

        std::vector<Phase> phases = {{"home", seconds}, {"start", 6.0}, {"match", seconds}, {"hidden", seconds}};
        size_t current = 0;
        bool measuring = false;
        const auto begun = Clock::now();
        Clock::time_point lastFrame{};
        int clickFrames = 0;
        float circle = 0.0f;
        const auto beginPhase = [&](size_t i, Clock::time_point now) {
            current = i;
            measuring = true;
            phases[i].start = now;
            phases[i].cpuStart = CpuSeconds();
            if (std::string(phases[i].name) == "hidden") SDL_HideWindow(app.Window().Handle());
        };
        const auto endPhase = [&](Clock::time_point now) {
            Phase& p = phases[current];
            p.cpuPercent = 100.0 * (CpuSeconds() - p.cpuStart) / std::chrono::duration<double>(now - p.start).count();
            measuring = false;
        };
        Counters before = Counters::Read(app.Renderer());
        scene.AddHook(engine::FrameHook::Input, [&] {
            const auto now = Clock::now();
            const Counters after = Counters::Read(app.Renderer());
            if (measuring && lastFrame != Clock::time_point{}) {
                const double ms = std::chrono::duration<double, std::milli>(now - lastFrame).count();
                phases[current].periods.push_back(ms);
                if (std::string(phases[current].name) != "hidden") // nothing is drawn there
                    phases[current].draws.push_back(app.LastFrameTiming().drawMs);
                phases[current].threadCpu.push_back(after.threadCpu - before.threadCpu);
                if (ms > 25.0) {
                    FrameRecord r;
                    r.atSeconds = std::chrono::duration<double>(lastFrame - phases[current].start).count();
                    r.periodMs = ms;
                    r.timing = app.LastFrameTiming();
                    r.threadCpuMs = after.threadCpu - before.threadCpu;
                    r.svgRasterized = after.svg - before.svg;
                    r.uploads = after.uploads - before.uploads;
                    r.variants = after.variants - before.variants;
                    r.labels = after.labels - before.labels;
                    phases[current].slow.push_back(r);
                }
            }
            before = after;
            lastFrame = now;
            Arvella::SnakeGame* game = Arvella::SnakeGame::Ins();
            const double sinceBegin = std::chrono::duration<double>(now - begun).count();
            if (!measuring && current == 0 && phases[0].periods.empty() && sinceBegin > 6.0) beginPhase(0, now);
            if (!measuring) {
                // Between home and start: tap Endless, then wait for the match.
                if (current == 0 && !phases[0].periods.empty()) {
                    engine::Node* button = scene.FindPath("Canvas/Home/BtnEndless");
                    engine::EventSystem* es = engine::EventSystem::Current();
                    float x = 0, y = 0;
                    if (button && es && Arvella::UiScript::ScreenCentre(*button, x, y)) {
                        if (clickFrames == 0) es->PointerDown(2, {x, y});
                        if (clickFrames == 1) es->PointerUp(2, {x, y});
                    }
                    ++clickFrames;
                    if (game && game->IsPlaying() && game->character) beginPhase(1, now);
                }
                return;
            }
            if (game && game->character && current >= 1) {
                game->character->IsShield = true;
                circle += 0.6f;
                game->character->TurnDir(circle);
            }
            if (std::chrono::duration<double>(now - phases[current].start).count() < phases[current].seconds) return;
            endPhase(now);
            if (current == 0) return; // the tap on Endless starts the next
            if (current + 1 < phases.size()) beginPhase(current + 1, now);
            else app.RequestQuit(0);
        });
        result = app.Run(scene);
        std::printf("bench_pacing: %s, first frame %.0f ms after start\n", app.Window().DriverName().c_str(),
                    app.SecondsToFirstFrame() * 1000.0);
        for (const Phase& p : phases) Report(p);
        if (listSlow)
            for (const FrameRecord& r : phases[1].slow)
                std::printf("  slow start frame at %5.2f s: %5.1f ms (update %5.1f, draw %5.1f, present %4.1f; main thread "
                            "cpu %5.1f ms) made: %lld svg, %lld uploads, %lld variants, %lld labels\n",
                            r.atSeconds, r.periodMs, r.timing.updateMs, r.timing.drawMs, r.timing.presentMs,
                            r.threadCpuMs, static_cast<long long>(r.svgRasterized), static_cast<long long>(r.uploads),
                            static_cast<long long>(r.variants), static_cast<long long>(r.labels));
    }
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    return result;
}
