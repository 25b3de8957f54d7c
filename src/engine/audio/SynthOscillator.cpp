/*
 * Tabulates one sine cycle plus a closing entry, so interpolation at the last index can read its
 * right-hand neighbour without wrapping.
 */
#include "engine/audio/SynthOscillator.h"

#include <numbers>

namespace engine {

std::array<float, SynthOscillator::kTableSize + 1> SynthOscillator::MakeSineTable() {
    std::array<float, kTableSize + 1> t{};
    for (int i = 0; i <= kTableSize; ++i)
        t[static_cast<size_t>(i)] =
            static_cast<float>(std::sin(2.0 * std::numbers::pi * i / static_cast<double>(kTableSize)));
    return t;
}

} // namespace engine
