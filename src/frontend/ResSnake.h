#pragma once
// The game's catalogue of assets referred to by role: dialog templates, music and eating
// sounds, eye and mouth pictures, the skin palette, arena backgrounds, three food face sets
// and the three sprite materials.
#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace engine {
class AudioClip;
class SpriteRenderer;
} // namespace engine

namespace Arvella {

class ResSnake : public engine::Component {
public:
    // Dialog templates (names registered with the scene).
    std::string layRevive, laySetting, layGameOver, layGameExit, layVideoCoin, layOwnInfo, layMarket, layChest,
        layTask, layLvlUp, laySignIn;

    const engine::AudioClip* sMusicHall = nullptr;
    const engine::AudioClip* sMusicRoom = nullptr;
    const engine::AudioClip* sFoodCandy = nullptr;
    const engine::AudioClip* sFoodBottle = nullptr;
    const engine::AudioClip* sTransition = nullptr;

    std::vector<const engine::Sprite*> eyes;
    std::vector<const engine::Sprite*> mouths;
    std::vector<glm::vec4> colors;
    std::vector<const engine::Sprite*> bgs;
    int FoodFace = 0;
    std::vector<const engine::Sprite*> food1; // face set 0
    std::vector<const engine::Sprite*> food2; // face set 2 (drawn additive)
    std::vector<const engine::Sprite*> food3; // face set 1
    const engine::Material* mAdditive = engine::Material::Additive();
    const engine::Material* mSpDefault = engine::Material::Default();
    const engine::Material* mSpGray = engine::Material::Grey();

    static ResSnake* Ins;

    void Awake() override;
    void OnDestroy() override;

    // Lookups never index outside their lists: a bad index (for example from a damaged stored
    // skin) logs once per call and yields the first entry, or nothing when the list is empty.
    const engine::Sprite* GetSnakeEye(int index) const;
    const engine::Sprite* GetSnakeMouth(int index) const; // nullptr for a negative index: no mouth
    glm::vec4 GetSnakeColor(int index) const;
    const engine::Sprite* GetMapBG(int index) const;
    // Gives a food item the picture and material of food kind `index` in the current face set.
    void SetFoodSp(engine::SpriteRenderer* sp, int index) const;
};

} // namespace Arvella
