/*
 * Looks up a food's points in the table, after a range check that keeps the index inside it.
 */
#include "match/SnakeFood.h"

#include "engine/core/Log.h"

namespace Arvella {

int SnakeFood::FoodScore(FoodId id) {
    const auto i = static_cast<int>(id);
    if (i < 0 || i >= KindCount) {
        engine::Log().warn("FoodScore: unknown food id {}", i);
        return 0;
    }
    return FoodScoreTable[static_cast<size_t>(i)];
}

} // namespace Arvella
