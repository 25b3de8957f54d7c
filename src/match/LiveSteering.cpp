/*
 * Merges what the devices ask between two fixed steps into one SteeringInput: a later heading
 * replaces an earlier one and NextStep consumes it, while speeding bits last until released or
 * Reset.
 */
#include "match/LiveSteering.h"

namespace Arvella {

void LiveSteering::Steer(Device from, float heading) {
    _pending = heading;
    _leader = from;
    ++_asks;
}

void LiveSteering::SetSpeeding(Device from, bool on) {
    if (on) {
        // A repeated press while held returns here, so it neither counts as a new ask nor takes
        // the lead back from another device.
        if (_speeding & Bit(from)) return; // still held
        ++_asks;
        _speeding |= Bit(from);
        _leader = from;
    } else {
        _speeding &= static_cast<uint8_t>(~Bit(from));
    }
}

void LiveSteering::Reset() {
    _pending.reset();
    _speeding = 0;
}

SteeringInput LiveSteering::NextStep() {
    if (_producer) _producer->Produce(*this);
    SteeringInput in;
    if (_pending) {
        in.hasHeading = true;
        in.heading = *_pending;
        _pending.reset();
    }
    in.speeding = _speeding != 0;
    return in;
}

} // namespace Arvella
