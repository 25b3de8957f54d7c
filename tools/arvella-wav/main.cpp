// arvella-wav OUTDIR: renders every game sound and writes OUTDIR/<name>.wav
// (16-bit PCM), printing each clip's length, peak and RMS, and the render time.
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "scene/SoundBank.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Renders the sound bank once, then writes its clips one by one as WAV files and prints their
// levels. WriteWav lays out the header and samples through PutU16 and PutU32, which emit the low
// byte first as the format requires, whatever the machine's own byte order. A clip that can't be
// written is logged and skipped, and makes the exit code 1 at the end.
void PutU32(std::ofstream& out, uint32_t v) {
    const char b[4] = {char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff), char((v >> 24) & 0xff)};
    out.write(b, 4);
}

void PutU16(std::ofstream& out, uint16_t v) {
    const char b[2] = {char(v & 0xff), char((v >> 8) & 0xff)};
    out.write(b, 2);
}

bool WriteWav(const std::filesystem::path& path, const engine::AudioClip& clip) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    const uint32_t dataBytes = static_cast<uint32_t>(clip.Samples().size() * sizeof(int16_t));
    const uint16_t channels = static_cast<uint16_t>(clip.Channels());
    const uint32_t rate = static_cast<uint32_t>(clip.SampleRate());
    out.write("RIFF", 4);
    // The size counts what follows this field: 4 bytes for WAVE, 24 for the fmt chunk and 8 for
    // the data header make 36, plus the samples.
    PutU32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    PutU32(out, 16);
    PutU16(out, 1); // PCM
    PutU16(out, channels);
    PutU32(out, rate);
    PutU32(out, rate * channels * 2);
    PutU16(out, static_cast<uint16_t>(channels * 2));
    PutU16(out, 16);
    out.write("data", 4);
    PutU32(out, dataBytes);
    for (int16_t s : clip.Samples()) PutU16(out, static_cast<uint16_t>(s));
    return static_cast<bool>(out);
}

// Zero has no logarithm, so silence is given a floor of -120; a level of 0.5 gives about -6.02.
double Db(double linear) { return linear > 0.0 ? 20.0 * std::log10(linear) : -120.0; }

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: arvella-wav OUTDIR\n");
        return 2;
    }
    const std::filesystem::path dir(argv[1]);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        engine::Log().error("arvella-wav: cannot create {}: {}", dir.string(), ec.message());
        return 1;
    }

    auto start = std::chrono::steady_clock::now();
    Arvella::SoundBank bank;
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

    int failures = 0;
    for (const auto& clip : bank.Clips()) {
        std::filesystem::path path = dir / (clip->Name() + ".wav");
        if (!WriteWav(path, *clip)) {
            engine::Log().error("arvella-wav: cannot write {}", path.string());
            ++failures;
            continue;
        }
        // Peak is divided by 32768 to bring 16-bit sample values to a full scale of 1.0, so a peak
        // of 16384 prints as -6.02; Rms is passed as it is.
        std::printf("%-12s %7.3f s  %s  peak %6.2f dBFS  rms %6.2f dBFS\n", clip->Name().c_str(), clip->Length(),
                    clip->IsLoop() ? "loop   " : "one-shot", Db(clip->Peak() / 32768.0), Db(clip->Rms()));
    }
    std::printf("rendered %zu clips in %.1f ms\n", bank.Clips().size(), ms);
    return failures == 0 ? 0 : 1;
}
