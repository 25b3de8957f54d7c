/*
 * Draws a random index from a count, first narrowing it to the generator's int range.
 */
#include "framework/ExtenDicList.h"

#include "engine/core/Random.h"

namespace Arvella {

int ExtenDicList::RandomBelow(size_t count) {
    if (count == 0) return 0;
    const int bound = count > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(count);
    return engine::Random::Current().Range(0, bound);
}

} // namespace Arvella
