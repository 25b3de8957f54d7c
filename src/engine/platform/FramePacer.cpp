#include "engine/platform/FramePacer.h"

#include <algorithm>

namespace engine {

void FramePacer::SetRefreshRate(int hz) {
    _hz = hz > 0 ? std::clamp(hz, 20, 1000) : DefaultRefreshRate;
    _period = std::chrono::nanoseconds(1'000'000'000LL / _hz);
}

bool FramePacer::PresentsWait() const {
    // A present that waits for the display takes, on average, a good part of the period; one
    // that only copies pixels takes a little. A few frames first, so one slow start proves
    // nothing.
    return _claimsVsync && _presents >= 8 && _meanPresent >= std::chrono::duration<double, std::nano>(_period) * 0.4;
}

FramePacer::Clock::time_point FramePacer::NextFrameAt(Clock::duration present, Clock::time_point now) {
    const std::chrono::duration<double, std::nano> p(present);
    _meanPresent = _presents == 0 ? p : _meanPresent * 0.9 + p * 0.1;
    ++_presents;
    if (PresentsWait()) return now;
    return std::max(now, _frameStart + _period);
}

} // namespace engine
