#pragma once
// A named piece of PCM audio held in memory: interleaved signed 16-bit samples.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;

    AudioClip() = default;
    // `samples` are interleaved (frame 0 left, frame 0 right, ...). A sample rate or
    // channel count below 1, or a sample count that is not a whole number of frames,
    // is logged and the clip is left empty.
    AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples, bool loop);

    const std::string& Name() const { return _name; }
    int SampleRate() const { return _sampleRate; }
    int Channels() const { return _channels; }
    const std::vector<int16_t>& Samples() const { return _samples; }
    // Samples per channel.
    size_t FrameCount() const { return _channels > 0 ? _samples.size() / static_cast<size_t>(_channels) : 0; }
    float Length() const;
    // True when the clip is made to repeat: its last frame flows into its first.
    bool IsLoop() const { return _loop; }
    bool Empty() const { return _samples.empty(); }

    // Largest absolute sample value, 0 to 32768.
    int Peak() const;
    // Root mean square over all samples, relative to full scale (0 to 1).
    double Rms() const;

private:
    std::string _name;
    int _sampleRate = kSampleRate;
    int _channels = kChannels;
    std::vector<int16_t> _samples;
    bool _loop = false;
};

} // namespace engine
