#pragma once
// The one shared, seedable random generator. Integers come from a half-open range
// [a, b), floats from a closed range [a, b].
#include <cstdint>
#include <random>
#include <string>

namespace engine {

class Random {
public:
    explicit Random(uint64_t seed = 1) : _engine(seed) {}

    void Seed(uint64_t seed) { _engine.seed(seed); }
    // Uniform integer in [minInclusive, maxExclusive); returns min when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // Uniform float in [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive);
    // Uniform float in [0, 1].
    float Value();

    // The generator's whole state as text (the standard's portable form), and back. A state
    // that does not read back leaves the generator as it was and returns false.
    std::string SaveState() const;
    bool LoadState(const std::string& state);

    // The generator the whole game draws from.
    static Random& Current();

private:
    uint64_t Next() { return _engine(); }
    std::mt19937_64 _engine;
};

} // namespace engine
