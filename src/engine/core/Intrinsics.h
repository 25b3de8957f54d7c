#pragma once
// The platform intrinsics the engine and the simulation use, in one place: a hint that memory
// is read soon, and small vectors of lanes (GCC/Clang vector types, which compile to the
// target's SIMD registers) with the same operations lane by lane as one value at a time.
#include <cstdint>
#include <cstring>

namespace engine::simd {

// Asks for the cache line at `p` ahead of use (for writing when `write`).
inline void Prefetch(const void* p, bool write = false) {
    if (write) __builtin_prefetch(p, 1);
    else __builtin_prefetch(p, 0);
}

using Float4 = float __attribute__((vector_size(16)));
using Int4 = int32_t __attribute__((vector_size(16)));
using Double2 = double __attribute__((vector_size(16)));
using Int2 = int32_t __attribute__((vector_size(8)));

// Four floats from memory (a glm::vec4, a matrix column) and back, whatever their alignment.
template <typename T>
Float4 Load4(const T& v) {
    static_assert(sizeof(T) == sizeof(Float4), "four floats");
    Float4 r;
    std::memcpy(&r, &v, sizeof r);
    return r;
}
template <typename T>
void Store4(T& v, Float4 r) {
    static_assert(sizeof(T) == sizeof(Float4), "four floats");
    std::memcpy(&v, &r, sizeof r);
}

// The same bits seen as the other type.
inline Int4 AsInt(Float4 v) {
    Int4 r;
    std::memcpy(&r, &v, sizeof r);
    return r;
}
inline Float4 AsFloat(Int4 v) {
    Float4 r;
    std::memcpy(&r, &v, sizeof r);
    return r;
}

// Lane-wise conversions, truncating toward zero as a cast does.
inline Int4 ToInt(Float4 v) { return __builtin_convertvector(v, Int4); }
inline Float4 ToFloat(Int4 v) { return __builtin_convertvector(v, Float4); }
inline Int2 ToInt(Double2 v) { return __builtin_convertvector(v, Int2); }
inline Double2 ToDouble(Int2 v) { return __builtin_convertvector(v, Double2); }

// True when every lane of a comparison's result is set.
inline bool All(Int4 lanes) {
    lanes &= __builtin_shufflevector(lanes, lanes, 2, 3, 0, 1);
    lanes &= __builtin_shufflevector(lanes, lanes, 1, 0, 3, 2);
    return lanes[0] != 0;
}

// Pixels as lanes: 32-bit pixels seen as bytes, and bytes widened to 16-bit lanes for
// arithmetic on two pixels at a time (products of two bytes fit a lane).
using Byte16 = uint8_t __attribute__((vector_size(16)));
using Byte8 = uint8_t __attribute__((vector_size(8)));
using Short8 = uint16_t __attribute__((vector_size(16)));
using UInt4 = uint32_t __attribute__((vector_size(16)));

// Bytes 0-7 (Low) or 8-15 (High) of `v`, each in a 16-bit lane.
inline Short8 WidenLow(Byte16 v) {
    return __builtin_convertvector(__builtin_shufflevector(v, v, 0, 1, 2, 3, 4, 5, 6, 7), Short8);
}
inline Short8 WidenHigh(Byte16 v) {
    return __builtin_convertvector(__builtin_shufflevector(v, v, 8, 9, 10, 11, 12, 13, 14, 15), Short8);
}
// The low byte of every lane: of `v`, or of `lo` then `hi`.
inline Byte8 Narrow(Short8 v) { return __builtin_convertvector(v, Byte8); }
inline Byte16 Narrow(Short8 lo, Short8 hi) {
    const Byte8 a = Narrow(lo), b = Narrow(hi);
    return __builtin_shufflevector(a, b, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
}

} // namespace engine::simd
