#pragma once
// The game's own world, headless, for playing matches that are recorded or re-simulated
// outside the window (arvella-sim --record and --verify-replay, clip export, tests): the same
// scene as the program builds (catalogues filled from the sprite library and the palette,
// pools, match, HUD, screens), since what a match draws from the shared generator depends on
// them (the skins' palette, the pictures' sizes). The sprite library is loaded when it is not.
#include "scene/GameScene.h"

#include <memory>

namespace engine {
class Scene;
}

namespace Arvella {

class SnakeGame;

class ReplayWorld {
public:
    explicit ReplayWorld(int osVersion);
    ~ReplayWorld();
    ReplayWorld(const ReplayWorld&) = delete;
    ReplayWorld& operator=(const ReplayWorld&) = delete;

    engine::Scene& Scene() { return *_scene; }
    SnakeGame& Game() { return *_world.match.game; }
    GameWorld& World() { return _world; }

private:
    std::unique_ptr<engine::Scene> _scene;
    GameWorld _world;
};

} // namespace Arvella
