#pragma once
// The mode of a match.
#include <cstdint>

namespace Arvella {

enum class PlayMold : int32_t {
    Endless = 0, // lasts until the player's snake is defeated and not revived
    Timing = 1,  // also ends when the seven-minute clock runs out
};

} // namespace Arvella
