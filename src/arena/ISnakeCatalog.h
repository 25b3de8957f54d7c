#pragma once
// The pictures, colours, materials and eating sounds the snakes and the food are dressed
// with. The scene installs an implementation backed by the resource catalogue; without one
// a plain default is used (white, no face pictures, no sound).
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"

#include <glm/glm.hpp>

#include <optional>

namespace engine {
class SpriteRenderer;
}

namespace Arvella {

class ISnakeCatalog {
public:
    virtual ~ISnakeCatalog() = default;

    virtual const engine::Material* GlowMaterial() const { return engine::Material::Additive(); }
    virtual const engine::Material* NormalMaterial() const { return engine::Material::Default(); }
    virtual const engine::Sprite* GetSnakeEye(int /*index*/) const { return nullptr; }
    virtual const engine::Sprite* GetSnakeMouth(int /*index*/) const { return nullptr; }
    virtual glm::vec4 GetSnakeColor(int /*index*/) const { return glm::vec4(1.0f); }
    // Picture and material of candy kind `index` in the current food face.
    virtual void SetFoodSp(engine::SpriteRenderer* /*sp*/, int /*index*/) const {}
    virtual void PlayFoodSound(bool /*bottle*/) const {}

    // How many eye pictures, mouth pictures and palette colours random skins are drawn from;
    // empty while no catalogue is loaded (the population keeps its own counts then).
    struct SkinChoices {
        int eyes = 0;
        int mouths = 0;
        int colors = 0;
    };
    virtual std::optional<SkinChoices> GetSkinChoices() const { return std::nullopt; }

    // The installed catalogue, or the default.
    static const ISnakeCatalog& Current();
    // nullptr restores the default. The catalogue must outlive its installation.
    static void SetCurrent(const ISnakeCatalog* catalog);
};

} // namespace Arvella
