/*
 * Validates PCM samples when a clip is built and measures length and loudness. A rejected clip
 * keeps its name and loop flag but has no samples, so all three measurements give 0.
 */
#include "engine/audio/AudioClip.h"

#include "engine/core/Log.h"

#include <cmath>
#include <cstdlib>

namespace engine {

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples, bool loop)
    : _name(std::move(name)), _sampleRate(sampleRate), _channels(channels), _loop(loop) {
    if (sampleRate < 1 || channels < 1) {
        Log().error("AudioClip {}: bad format ({} Hz, {} channels), clip left empty", _name, sampleRate,
                    channels);
        // A usable rate keeps Length from dividing by zero: 0 frames / 44100 gives 0 seconds.
        _sampleRate = kSampleRate;
        _channels = kChannels;
        return;
    }
    // Channels is at least 1 by now, so the remainder is defined; 5 samples in 2 channels are
    // refused.
    if (samples.size() % static_cast<size_t>(channels) != 0) {
        Log().error("AudioClip {}: {} samples are not whole frames of {} channels, clip left empty", _name,
                    samples.size(), channels);
        return;
    }
    _samples = std::move(samples);
}

float AudioClip::Length() const {
    return static_cast<float>(static_cast<double>(FrameCount()) / static_cast<double>(_sampleRate));
}

int AudioClip::Peak() const {
    int peak = 0;
    for (int16_t s : _samples) {
        // Widened first, because -32768 becomes 32768, which int16_t cannot hold.
        int a = std::abs(static_cast<int>(s));
        if (a > peak) peak = a;
    }
    return peak;
}

double AudioClip::Rms() const {
    if (_samples.empty()) return 0.0;
    double sum = 0.0;
    for (int16_t s : _samples) {
        double v = s / 32768.0;
        sum += v * v;
    }
    return std::sqrt(sum / static_cast<double>(_samples.size()));
}

} // namespace engine
