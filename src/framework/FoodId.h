#pragma once
// Kinds of items lying in the arena, and how a food item came to be. The names are
// used as text too (pool template names, persisted upgrade keys), so they are fixed.
#include <cstdint>

namespace Arvella {

// 0..14 are eatable food, 15 and above are power-up bottles.
enum class FoodId : int32_t {
    Pumpkin = 0,
    Cake = 1,
    Cheese = 2,
    Tomato = 3,
    Bread = 4,
    BigMushroom = 5,
    TinyMushroom = 6,
    Carrot = 7,
    Tiramisu = 8,
    Cauliflower = 9,
    Kiwifruit = 10,
    Sandwich = 11,
    Cherry = 12,
    Corn = 13,
    Apple = 14,
    BotMagnetic = 15,
    BotMultiply5 = 16,
    BotRadar = 17,
    BotAccelerate = 18,
    BotAgility = 19,
    BotEnlarge = 20,
};

enum class FoodType : int32_t {
    CANDY = 0,    // ordinary food generated in the arena
    BOTTLE = 1,   // a power-up bottle
    DIE_BODY = 2, // food left by a defeated snake
};

// The enumerator's name as text ("Pumpkin", "BotMagnetic"); "" for a value outside the enumeration.
constexpr const char* FoodIdName(FoodId id) {
    switch (id) {
    case FoodId::Pumpkin: return "Pumpkin";
    case FoodId::Cake: return "Cake";
    case FoodId::Cheese: return "Cheese";
    case FoodId::Tomato: return "Tomato";
    case FoodId::Bread: return "Bread";
    case FoodId::BigMushroom: return "BigMushroom";
    case FoodId::TinyMushroom: return "TinyMushroom";
    case FoodId::Carrot: return "Carrot";
    case FoodId::Tiramisu: return "Tiramisu";
    case FoodId::Cauliflower: return "Cauliflower";
    case FoodId::Kiwifruit: return "Kiwifruit";
    case FoodId::Sandwich: return "Sandwich";
    case FoodId::Cherry: return "Cherry";
    case FoodId::Corn: return "Corn";
    case FoodId::Apple: return "Apple";
    case FoodId::BotMagnetic: return "BotMagnetic";
    case FoodId::BotMultiply5: return "BotMultiply5";
    case FoodId::BotRadar: return "BotRadar";
    case FoodId::BotAccelerate: return "BotAccelerate";
    case FoodId::BotAgility: return "BotAgility";
    case FoodId::BotEnlarge: return "BotEnlarge";
    }
    return "";
}

} // namespace Arvella
