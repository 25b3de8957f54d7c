#pragma once
// Points that eating one item of each kind is worth.
#include "framework/FoodId.h"

#include <array>

namespace Arvella {

class SnakeFood {
public:
    SnakeFood() = delete;

    static constexpr int KindCount = 21;
    // Indexed by the FoodId value; every id has an entry.
    static constexpr std::array<int, KindCount> FoodScoreTable{
        18, 10, 10, 18, 12, 18, 10, 12, 10, 10, 12, 12, 10, 12, 10, // food 0..14
        500, 1000, 500, 500, 500, 500,                              // bottles 15..20
    };

    // The points of `id`; 0 (with a log line) for a value outside the enumeration.
    static int FoodScore(FoodId id);
};

} // namespace Arvella
