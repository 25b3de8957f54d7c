#include "engine/core/Random.h"

#include <sstream>

namespace engine {

// Draws are computed by hand rather than through std distributions so that the
// sequence is the same with every standard library.
int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Rejection sampling removes modulo bias.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t r;
    do {
        r = Next();
    } while (r >= limit);
    return static_cast<int>(minInclusive + static_cast<int64_t>(r % span));
}

float Random::Value() {
    // 24 random bits over 2^24 - 1 so both ends are reachable.
    const uint32_t bits = static_cast<uint32_t>(Next() >> 40);
    return static_cast<float>(bits) / 16777215.0f;
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

std::string Random::SaveState() const {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << _engine;
    return out.str();
}

bool Random::LoadState(const std::string& state) {
    std::istringstream in(state);
    in.imbue(std::locale::classic());
    std::mt19937_64 e;
    in >> e;
    if (in.fail()) return false;
    in >> std::ws;
    if (!in.eof()) return false;
    _engine = e;
    return true;
}

Random& Random::Current() {
    static Random shared(1);
    return shared;
}

} // namespace engine
