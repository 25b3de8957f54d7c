#pragma once
// The match world as code: arena, region grid, pools with the match and HUD templates,
// camera, population, match controller and HUD, wired together. Used by the desktop program
// (until the home screen exists it plays Endless matches back to back), by arvella-sim, the
// soak tests and the benchmarks.
#include "match/PlayMold.h"
#include "scene/MatchHud.h"

#include <string>

namespace engine {
class Camera;
class Scene;
} // namespace engine

namespace Arvella {

class BuilderAI;
class IMatchEndFlow;
class MapRegion;
class MonoPools;
class SnakeCamera;
class SnakeGame;

struct MatchSceneOptions {
    int osVersion = 34;              // below 23: the small arena
    bool debugLabels = false;        // the four debug labels in the HUD
    int poolOriginCount = 0;         // idle copies of every template made up front
    // Fill the snake and food pools to a full arena's needs up front (about 4,000 pieces), so
    // a match instantiates nothing while it runs.
    bool warmPools = false;
    engine::Camera* camera = nullptr; // the camera to drive; a new one when none
    // The match-end screens; nullptr installs the stand-in that declines the revive and
    // starts a new match of `mold` when the game is over (and when the back button is used).
    IMatchEndFlow* endFlow = nullptr;
    PlayMold mold = PlayMold::Endless;
    bool startNow = true; // start the first match at once
    // Benchmark seam: an arena of (2 x arenaArea + 1)^2 cells with a population cap of
    // maxSnake, at the standard arena's density. 0 keeps the arena of the OS version.
    int arenaArea = 0;
    int maxSnake = 0;
};

struct MatchWorld {
    SnakeGame* game = nullptr;
    BuilderAI* builder = nullptr;
    MapRegion* region = nullptr;
    MonoPools* pools = nullptr;
    SnakeCamera* camera = nullptr;
    MatchHudParts hud;
};

// The AI nicknames the scene gives the population.
const std::string& DefaultNickText();

MatchWorld BuildMatchScene(engine::Scene& scene, const MatchSceneOptions& options = {});

} // namespace Arvella
