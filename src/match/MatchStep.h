#pragma once
// What one fixed step of the match works with: the population's walk (BuilderAI) gathers it
// once per step and hands it to every snake's step, instead of each function reaching for
// the grid, the controller, the catalogue or the pools on its own.
#include <cstdint>

namespace Arvella {

class ISnakeCatalog;
class ISnakeGame;
class MapRegion;
class MonoPools;

struct MatchStep {
    MapRegion* grid = nullptr;
    ISnakeGame* game = nullptr; // the match controller (the grid's)
    const ISnakeCatalog* catalog = nullptr;
    MonoPools* pools = nullptr;
    int64_t step = 0; // the fixed step's number
    float dt = 0.02f; // its length in seconds

    // The match as it stands: the current grid and its controller, the current catalogue and
    // pools, the current scene's step. For a caller outside the population's walk.
    static MatchStep Current();
};

} // namespace Arvella
