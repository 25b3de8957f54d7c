/*
 * Holds the asset catalogue and resolves indices into sprites and colours. The getters share Pick
 * for range checks, while FoodFace, loaded from storage on waking, decides which food list
 * SetFoodSp uses.
 */
#include "frontend/ResSnake.h"

#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/StorageSnake.h"

namespace Arvella {

ResSnake* ResSnake::Ins = nullptr;

namespace {
// Returns a pointer into the list itself, valid until that vector changes. Index 7 in a list of 5
// logs the range 0..4 and yields entry 0.
template <typename T>
const T* Pick(const std::vector<T>& list, int index, const char* what) {
    if (index >= 0 && index < static_cast<int>(list.size())) return &list[index];
    engine::Log().warn("ResSnake: {} index {} is outside 0..{}", what, index, static_cast<int>(list.size()) - 1);
    return list.empty() ? nullptr : &list.front();
}
} // namespace

void ResSnake::Awake() {
    Ins = this;
    FoodFace = StorageSnake::GetOptFace(0);
}

void ResSnake::OnDestroy() {
    if (Ins == this) Ins = nullptr;
}

const engine::Sprite* ResSnake::GetSnakeEye(int index) const {
    auto p = Pick(eyes, index, "eye");
    return p ? *p : nullptr;
}

const engine::Sprite* ResSnake::GetSnakeMouth(int index) const {
    // Tested before Pick, which would log a warning and return the first mouth.
    if (index < 0) return nullptr;
    auto p = Pick(mouths, index, "mouth");
    return p ? *p : nullptr;
}

glm::vec4 ResSnake::GetSnakeColor(int index) const {
    auto p = Pick(colors, index, "colour");
    return p ? *p : glm::vec4(1.0f);
}

const engine::Sprite* ResSnake::GetMapBG(int index) const {
    auto p = Pick(bgs, index, "background");
    return p ? *p : nullptr;
}

void ResSnake::SetFoodSp(engine::SpriteRenderer* sp, int index) const {
    if (!sp) return;
    // Set on every call, so a renderer that was additive under face set 2 does not stay so.
    sp->material = mSpDefault;
    const std::vector<const engine::Sprite*>* list = &food1;
    if (FoodFace == 2) {
        list = &food2;
        sp->material = mAdditive;
    } else if (FoodFace == 1) {
        list = &food3;
    }
    auto p = Pick(*list, index, "food");
    sp->sprite = p ? *p : nullptr;
}

} // namespace Arvella
