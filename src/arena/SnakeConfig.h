#pragma once
// Fixed rule tables of a match, built once and never changed. They sit in the arena, the
// lowest layer that reads them: its food upkeep draws from the food and bottle kinds.
#include "framework/FoodId.h"

#include <glm/glm.hpp>

#include <array>

namespace Arvella {

class SnakeConfig {
public:
    SnakeConfig() = delete;

    // Segment scale of a starting snake, and the base that thickness growth is measured from.
    static constexpr glm::vec3 OriginalScale{0.21f, 0.21f, 1.0f};
    // Least experience of each player level 0..10.
    static constexpr std::array<int, 11> LvlExp{0, 40, 100, 220, 500, 1200, 2500, 5800, 12000, 25000, 50000};
    // Kinds that arena food and body remains are drawn from.
    static constexpr std::array<FoodId, 15> FoodFood{
        FoodId::Pumpkin, FoodId::Cake, FoodId::Cheese, FoodId::Tomato, FoodId::Bread,
        FoodId::BigMushroom, FoodId::TinyMushroom, FoodId::Carrot, FoodId::Tiramisu, FoodId::Cauliflower,
        FoodId::Kiwifruit, FoodId::Sandwich, FoodId::Cherry, FoodId::Corn, FoodId::Apple,
    };
    // Kinds that bottles are drawn from.
    static constexpr std::array<FoodId, 6> FoodBot{
        FoodId::BotMagnetic, FoodId::BotMultiply5, FoodId::BotRadar,
        FoodId::BotAccelerate, FoodId::BotAgility, FoodId::BotEnlarge,
    };

    // Base length of a power-up in seconds (the player adds 0.8 s per upgrade level).
    static float GetBotTime(FoodId /*id*/) { return 8.0f; }
};

} // namespace Arvella
