#pragma once
// Proof of a replay: re-simulates the recorded match headless, at full speed, in a match world
// of its own, and compares the player's trace step by step and the result with the recording.
#include "match/Replay.h"

#include <string>

namespace Arvella {

struct ReplayVerdict {
    enum class Outcome { Same, Differs, Incompatible };
    Outcome outcome = Outcome::Same;
    int64_t divergenceStep = 0; // the first step after which the player's snake differs (Differs)
    std::string detail;         // one line for the player
    ReplayResult replayed;      // what the re-simulation came to
    int64_t steps = 0;          // steps re-simulated
};

class ReplayVerifier {
public:
    // Runs on the calling thread with a simulated clock and scratch store of its own (the
    // previous ones are put back); needs no other scene to exist.
    static ReplayVerdict Verify(const Replay& replay);
};

} // namespace Arvella
