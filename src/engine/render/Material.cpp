/*
 * Each function builds its material on the first call and returns the same pointer afterwards, so
 * callers never free it.
 */
#include "engine/render/Material.h"

namespace engine {

const Material* Material::Default() {
    static const Material m{"Sprites-Default", BlendMode::Normal};
    return &m;
}

const Material* Material::Additive() {
    static const Material m{"Sprites-Additive", BlendMode::Additive};
    return &m;
}

const Material* Material::Grey() {
    static const Material m{"Sprites-Grey", BlendMode::Grey};
    return &m;
}

} // namespace engine
