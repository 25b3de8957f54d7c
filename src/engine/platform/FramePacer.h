#pragma once
// Keeps the frame loop to the display's refresh rate whatever the renderer claims: some
// renderers say they wait for the display (vsync) and then present at once (SDL's software
// renderer on X does). It measures how long presents really take; unless they are seen to
// wait, a frame that ends early waits out the rest of the display's frame period.
#include <chrono>

namespace engine {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr int DefaultRefreshRate = 60;

    // The display's refresh rate in Hz; 0 or less when it is not known (60 is assumed).
    void SetRefreshRate(int hz);
    int RefreshRate() const { return _hz; }
    Clock::duration Period() const { return _period; }
    // Whether the renderer says its present waits for the display.
    void SetClaimsVsync(bool claims) { _claimsVsync = claims; }

    // A frame began (before its events and steps).
    void FrameStarted(Clock::time_point now) { _frameStart = now; }
    // The present that ended the frame took `present`. Returns when the next frame should
    // start: `now` when it is due already.
    Clock::time_point NextFrameAt(Clock::duration present, Clock::time_point now);

    // Presents are seen to wait for the display: the claim holds and the pacer leaves it be.
    bool PresentsWait() const;
    // Mean time a present took lately.
    Clock::duration MeanPresent() const { return std::chrono::duration_cast<Clock::duration>(_meanPresent); }

private:
    int _hz = DefaultRefreshRate;
    Clock::duration _period = std::chrono::nanoseconds(1'000'000'000 / DefaultRefreshRate);
    bool _claimsVsync = false;
    int _presents = 0;
    std::chrono::duration<double, std::nano> _meanPresent{0.0};
    Clock::time_point _frameStart{};
};

} // namespace engine
