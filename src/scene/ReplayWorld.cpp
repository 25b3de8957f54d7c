#include "scene/ReplayWorld.h"

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteLibrary.h"
#include "frontend/UIHome.h"
#include "match/SnakeGame.h"

namespace Arvella {

ReplayWorld::ReplayWorld(int osVersion) : _scene(std::make_unique<engine::Scene>()) {
    engine::SpriteLibrary& lib = engine::SpriteLibrary::Current();
    const std::filesystem::path assets = engine::SpriteLibrary::ResolveAssetDir({}, ARVELLA_ASSET_DIR);
    if (!lib.Has("ui/panel")) lib.Load(assets);
    GameSceneOptions go;
    go.osVersion = osVersion;
    go.assetDir = assets;
    _world = GameScene::Build(*_scene, go);
    // The activity's creation (home screen, match-end screens) runs at the first frame.
    for (int i = 0; i < 4; ++i) _scene->Frame(engine::Time::FixedDeltaTime());
    // As during any match, the home screen is away: its wandering demo snake draws from the
    // shared generator on its steps.
    if (_world.home) _world.home->GetNode().SetActive(false);
}

ReplayWorld::~ReplayWorld() {
    if (_world.match.game && _world.match.game->IsPlaying()) _world.match.game->GameExit();
    _scene.reset();
}

} // namespace Arvella
