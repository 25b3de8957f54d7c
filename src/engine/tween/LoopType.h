#pragma once

namespace engine {

// How a looping tween or sequence begins its next loop.
enum class LoopType {
    Restart,     // jump back to the start value
    Yoyo,        // play backwards, then forwards again
    Incremental, // continue from the last end value by adding the same change again
};

} // namespace engine
