/*
 * Pins the food names to their numeric values, 0 to 20 in this order, and the numbers of the food
 * types.
 */
#include "framework/FoodId.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Arvella::FoodId;

TEST(FoodIdTest, NamesMatchTheEnumerators) {
    // The index is the enumerator's value, so inserting or reordering an enumerator fails here.
    const char* names[] = {"Pumpkin",     "Cake",        "Cheese",       "Tomato",        "Bread",
                           "BigMushroom", "TinyMushroom", "Carrot",      "Tiramisu",      "Cauliflower",
                           "Kiwifruit",   "Sandwich",    "Cherry",       "Corn",          "Apple",
                           "BotMagnetic", "BotMultiply5", "BotRadar",    "BotAccelerate", "BotAgility",
                           "BotEnlarge"};
    for (int value = 0; value < 21; ++value)
        EXPECT_EQ(std::string(Arvella::FoodIdName(static_cast<FoodId>(value))), names[value]) << value;
    // One past the last value and one before the first both give an empty string, not null.
    EXPECT_EQ(std::string(Arvella::FoodIdName(static_cast<FoodId>(21))), "");
    EXPECT_EQ(std::string(Arvella::FoodIdName(static_cast<FoodId>(-1))), "");
    // Checked at compile time, so renumbering breaks the build.
    static_assert(static_cast<int>(Arvella::FoodType::CANDY) == 0 && static_cast<int>(Arvella::FoodType::BOTTLE) == 1 &&
                  static_cast<int>(Arvella::FoodType::DIE_BODY) == 2);
}

} // namespace
