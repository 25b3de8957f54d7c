/*
 * Plays a recorded match again and saves a stretch of it as an animated picture. Write checks the
 * replay and the time range, then steps the simulation to the moment of each clip frame, captures
 * the scene, shrinks it with Downscale and hands the bytes to the encoder. The current clock and
 * preference store are replaced meanwhile and must be put back before Write returns.
 */
#include "ClipExport.h"

#include "engine/core/Clock.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/OffscreenShot.h"
#include "engine/prefs/PreferenceStore.h"
#include "match/ReplayFile.h"
#include "match/ReplayPlayer.h"
#include "match/SnakeGame.h"
#include "scene/ClipEncoder.h"
#include "scene/ReplayWorld.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <memory>

namespace Arvella {

namespace {

// 2 x 2 averaging from the drawn frame (720 x 1280) to the clip's size, as RGBA bytes.
void Downscale(const engine::OffscreenShot::Pixels& in, std::vector<uint8_t>& rgba) {
    rgba.assign(static_cast<size_t>(ClipExport::Width) * ClipExport::Height * 4, 0);
    for (int y = 0; y < ClipExport::Height; ++y)
        for (int x = 0; x < ClipExport::Width; ++x) {
            unsigned sum[3] = {0, 0, 0};
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    // Samples lie on a 720 x 1280 grid stretched to the real capture size: at 1440
                    // wide, x = 10 and dx = 1 read column 21 * 1440 / 720 = 42.
                    const int sx = std::min(in.width - 1, (x * 2 + dx) * in.width / (ClipExport::Width * 2));
                    const int sy = std::min(in.height - 1, (y * 2 + dy) * in.height / (ClipExport::Height * 2));
                    const uint32_t p = in.argb[static_cast<size_t>(sy) * static_cast<size_t>(in.width) + static_cast<size_t>(sx)];
                    sum[0] += (p >> 16) & 0xff;
                    sum[1] += (p >> 8) & 0xff;
                    sum[2] += p & 0xff;
                }
            uint8_t* o = &rgba[(static_cast<size_t>(y) * ClipExport::Width + static_cast<size_t>(x)) * 4];
            // Four samples add up to at most 1020, so the quotient fits a byte.
            o[0] = static_cast<uint8_t>(sum[0] / 4);
            o[1] = static_cast<uint8_t>(sum[1] / 4);
            o[2] = static_cast<uint8_t>(sum[2] / 4);
            o[3] = 255;
        }
}

} // namespace

bool ClipExport::Write(const Replay& replay, const std::filesystem::path& out, double from, double to,
                       std::ostream& progress, std::string& error) {
    std::unique_ptr<ClipEncoder> encoder = ClipEncoder::ForFile(out, Width, Height, Fps, error);
    if (!encoder) return false;
    // Another simulation version could play the same recording into a different match.
    if (replay.simulationVersion != SimulationVersion) {
        error = fmt::format("the replay was recorded by simulation version {}; this build simulates version {}",
                            replay.simulationVersion, SimulationVersion);
        return false;
    }
    const double step = engine::Time::FixedDeltaTime();
    const double length = static_cast<double>(replay.Steps()) * step;
    if (to < 0 || to > length) to = length;
    from = std::max(0.0, from);
    // Written as a negation so that a NaN end is refused too, as is a replay without steps.
    if (!(to > from)) {
        error = fmt::format("nothing to export between {:.1f} s and {:.1f} s (the match lasts {:.1f} s)", from, to, length);
        return false;
    }
    // (A stretch given in rounded seconds, 9.700 to 19.700, is its full 150 frames.)
    const int frames = std::max(1, static_cast<int>(std::floor((to - from) * Fps + 1e-3)));

    // The match is re-simulated on a clock and a store of its own, as the verifier does.
    auto previousClock = engine::Clock::SetCurrent(std::make_unique<engine::SimulatedClock>(replay.clockStartMillis));
    auto previousStore = engine::PreferenceStore::SetCurrent(nullptr);
    // From here failures clear this flag and break instead of returning, so that the clock and
    // store are restored. The inner scope destroys the player and world before that happens.
    bool ok = true;
    {
        ReplayWorld world(replay.osVersion);
        ReplayPlayer player(world.Game(), replay);
        player.Start();
        engine::OffscreenShot shot;
        engine::OffscreenShot::Pixels pixels;
        std::vector<uint8_t> rgba;
        for (int k = 0; k < frames && ok; ++k) {
            const double t = from + static_cast<double>(k) / Fps;
            // Nearest fixed step: with 0.02 s steps, frames 1 and 2 from zero want steps 3 and 7.
            // The first frame also runs all steps before the stretch, undrawn. Once the match
            // stops playing, later frames show the scene as it stands.
            const auto wanted = static_cast<int64_t>(std::llround(t / step));
            while (world.Game().MatchSteps() < wanted && world.Game().IsPlaying()) world.Scene().Frame(static_cast<float>(step));
            // The first drawing of a frame fills the renderer's caches: the first frame is drawn twice.
            if (!shot.Capture(world.Scene(), pixels) || (k == 0 && !shot.Capture(world.Scene(), pixels))) {
                error = "cannot draw offscreen (no software renderer)";
                ok = false;
                break;
            }
            Downscale(pixels, rgba);
            if (!encoder->AddFrame(rgba.data(), error)) {
                ok = false;
                break;
            }
            progress << fmt::format("\rexport: frame {}/{} ({:.0f}%)", k + 1, frames, 100.0 * (k + 1) / frames) << std::flush;
        }
        // Ends the line that the carriage returns kept rewriting, also after a failure.
        progress << "\n";
        player.Stop();
    }
    engine::PreferenceStore::SetCurrent(std::move(previousStore));
    engine::Clock::SetCurrent(std::move(previousClock));
    if (!ok) return false;

    std::string bytes;
    if (!encoder->Finish(bytes, error)) return false;
    // Reached only with the whole clip encoded, so a failed frame never gets as far as replacing
    // the output.
    const bool written = ReplayFile::WriteAtomic(out, bytes, error);
    return written;
}

} // namespace Arvella
