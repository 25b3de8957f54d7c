/*
 * Gathers the current match into one value; without a grid both grid and game are null, while the
 * catalogue comes from a reference.
 */
#include "match/MatchStep.h"

#include "arena/ISnakeCatalog.h"
#include "arena/MapRegion.h"
#include "arena/MonoPoolSnake.h"
#include "engine/core/Time.h"

namespace Arvella {

MatchStep MatchStep::Current() {
    MatchStep m;
    m.grid = MapRegion::Ins();
    m.game = m.grid ? m.grid->game : nullptr;
    m.catalog = &ISnakeCatalog::Current();
    m.pools = MonoPoolSnake::Pools();
    m.step = engine::Time::State().fixedStepCount;
    m.dt = engine::Time::FixedDeltaTime();
    return m;
}

} // namespace Arvella
