#pragma once
// The value types a tween can animate, and how they travel inside the library:
// every value is carried as a vec4 (unused components stay 0).
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <climits>
#include <cmath>
#include <concepts>
#include <functional>
#include <variant>

namespace engine {

template <typename T>
concept TweenValue = std::same_as<T, float> || std::same_as<T, int> || std::same_as<T, glm::vec2> ||
                     std::same_as<T, glm::vec3> || std::same_as<T, glm::vec4>;

template <TweenValue T>
struct TweenAccess {
    std::function<T()> get;
    std::function<void(T)> set;
};

// Index 0 means "no accessor"; the others match TweenKindOf<T>().
using TweenAccessor = std::variant<std::monostate, TweenAccess<float>, TweenAccess<int>, TweenAccess<glm::vec2>,
                                   TweenAccess<glm::vec3>, TweenAccess<glm::vec4>>;

template <TweenValue T>
constexpr int TweenKindOf() {
    if constexpr (std::same_as<T, float>) return 1;
    else if constexpr (std::same_as<T, int>) return 2;
    else if constexpr (std::same_as<T, glm::vec2>) return 3;
    else if constexpr (std::same_as<T, glm::vec3>) return 4;
    else return 5;
}

inline glm::vec4 ToVec4(float v) { return {v, 0.0f, 0.0f, 0.0f}; }
inline glm::vec4 ToVec4(int v) { return {static_cast<float>(v), 0.0f, 0.0f, 0.0f}; }
inline glm::vec4 ToVec4(const glm::vec2& v) { return {v, 0.0f, 0.0f}; }
inline glm::vec4 ToVec4(const glm::vec3& v) { return {v, 0.0f}; }
inline glm::vec4 ToVec4(const glm::vec4& v) { return v; }

// Nearest integer with halves going to the even neighbour (0.5 -> 0, 1.5 -> 2, 2.5 -> 2, -2.5 -> -2).
// Values outside the int range clamp to it; NaN gives 0.
inline int RoundHalfEven(float value) {
    const double v = value;
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    const double low = std::floor(v);
    const double frac = v - low;
    double r = low;
    if (frac > 0.5 || (frac == 0.5 && std::fmod(low, 2.0) != 0.0)) r = low + 1.0;
    return static_cast<int>(r);
}

} // namespace engine
