#pragma once
// How a sprite is blended. The three materials the game uses are shared instances.
#include <string>

namespace engine {

enum class BlendMode { Normal, Additive, Grey };

struct Material {
    std::string name;
    BlendMode blend = BlendMode::Normal;

    static const Material* Default();
    static const Material* Additive();
    static const Material* Grey();
};

} // namespace engine
