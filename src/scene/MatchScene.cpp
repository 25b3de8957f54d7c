#include "scene/MatchScene.h"

#include "arena/MapInfo.h"
#include "arena/MapRegion.h"
#include "arena/MonoPoolSnake.h"
#include "arena/SnakeConfig.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "framework/MonoPools.h"
#include "match/BuilderAI.h"
#include "match/DesktopSteering.h"
#include "match/IMatchEndFlow.h"
#include "match/MinMap.h"
#include "match/SnakeCamera.h"
#include "match/SnakeDebug.h"
#include "match/SnakeGame.h"
#include "match/UIJoystick.h"
#include "scene/MatchGuideLayout.h"
#include "scene/MatchTemplates.h"

#include <algorithm>
#include <memory>

namespace Arvella {

namespace {

// Until the match-end dialogs exist: no revive, and a new match once the game is over.
class RestartFlow : public IMatchEndFlow {
public:
    explicit RestartFlow(PlayMold mold) : _mold(mold) {}
    void ShowRevive(SnakeGame& game) override { game.GameOver(0.1f); }
    void ShowGameOver(SnakeGame& game) override { Restart(game); }
    void ShowExitConfirm(SnakeGame& game) override { Restart(game); }

private:
    void Restart(SnakeGame& game) {
        if (game.IsPlaying()) game.GameExit();
        game.GameStart(_mold);
    }
    PlayMold _mold;
};

engine::SpriteRenderer* Strip(engine::Scene& scene, engine::Node* parent, const char* name, const engine::Sprite* sprite) {
    engine::Node* n = scene.CreateNode(name, parent);
    auto* sr = n->AddComponent<engine::SpriteRenderer>();
    sr->sprite = sprite;
    sr->sortingOrder = -90;
    return sr;
}

// The values MapInfo::Init derives, for an arena of `area` cells each way from the centre.
// Idle pieces for a full arena: segments for every snake of the cap grown long, and a good
// margin over the food the cells keep, so that a match instantiates nothing while it runs.
void WarmMatchPools(MonoPools& pools) {
    const auto snakes = static_cast<size_t>(std::max(1, MapInfo::MaxSnake) + 2);
    pools.Warm("ObjSnake", snakes);
    pools.Warm("Skin1Head", snakes);
    pools.Warm("Shield", snakes);
    pools.Warm("Skin1", snakes * 64);
    const auto cells = static_cast<size_t>(MapInfo::grid.x) * static_cast<size_t>(MapInfo::grid.y);
    const size_t perKind = cells * 16 / SnakeConfig::FoodFood.size();
    for (FoodId id : SnakeConfig::FoodFood) pools.Warm(MonoPoolSnake::FoodKey(id), perKind);
    // The HUD's pieces: a minimap dot per snake, a power-up ring per kind, and the floating
    // scores of a busy second (one label per 0.2 s at most).
    pools.Warm(MinMap::DotKey, snakes);
    pools.Warm("BottleMin", SnakeConfig::FoodBot.size());
    pools.Warm("ScoreY", 8);
    pools.Warm("ScoreB", 8);
}

void ScaleArena(int area, int maxSnake) {
    MapInfo::NodeArea = area;
    MapInfo::RegionCoverRadius = static_cast<float>(area) + 0.5f;
    const float a = static_cast<float>(MapInfo::NodeDistanceHalf + area * MapInfo::NodeDistance);
    MapInfo::GridRadius = a;
    MapInfo::GridWarn = a - 2.0f;
    MapInfo::leftTop = {-a, a};
    MapInfo::rightTop = {a, a};
    MapInfo::leftBot = {-a, -a};
    MapInfo::rightBot = {a, -a};
    MapInfo::GridCount = 2 * area + 1;
    MapInfo::Count = MapInfo::GridCount * MapInfo::GridCount;
    MapInfo::grid = {MapInfo::GridCount, MapInfo::GridCount};
    MapInfo::ReBornRadius = a * 35.0f / 55.0f;
    if (maxSnake > 0) MapInfo::MaxSnake = maxSnake;
}

} // namespace

const std::string& DefaultNickText() {
    static const std::string text =
        "Nova,Pippa,Zephyr,Biscuit,Marlo,Quill,Juniper,Rook,Tansy,Odo,Fennel,Sable,Wren,Kiko,Basil,"
        "Mochi,Thistle,Arlo,Pesto,Lumen,Clover,Dax,Ember,Ivo,Saffron,Taro,Vesper,Yuzu,Bramble,Cosmo,"
        "Dot,Fizz,Gale,Hazel,Indigo,Jett,Koda,Lark,Miso,Nimbus,Olive,Pico,Rumi,Sprout,Tikka,Umber,"
        "Velvet,Wasabi,Ziggy,Acorn";
    return text;
}

MatchWorld BuildMatchScene(engine::Scene& scene, const MatchSceneOptions& options) {
    MatchWorld w;
    MapInfo::Init(options.osVersion);
    engine::SpriteLibrary& lib = engine::SpriteLibrary::Current();
    auto art = [&lib](const std::string& name) { return lib.Has(name) ? lib.Get(name) : nullptr; };

    // Arena: tiled background and the four border strips.
    engine::Node* arena = scene.CreateNode("Arena");
    auto* info = arena->AddComponent<MapInfo>();
    info->bg = Strip(scene, arena, "Bg", art("arena/bg0"));
    info->bg->sortingOrder = -100;
    // The strips are 5.12 units long and stretched along their length to span a side.
    info->left = Strip(scene, arena, "Left", art("arena/border_v"));
    info->right = Strip(scene, arena, "Right", art("arena/border_v"));
    info->top = Strip(scene, arena, "Top", art("arena/border_h"));
    info->bottom = Strip(scene, arena, "Bottom", art("arena/border_h"));
    MapInfo::Ins = info;
    MapInfo::Init(options.osVersion);
    if (options.arenaArea > 0) ScaleArena(options.arenaArea, options.maxSnake);

    // Templates and pools.
    MatchTemplates::Register(scene);
    MatchHud::RegisterTemplates(scene);
    MatchTemplates::UseResSnakeCatalog();
    std::vector<std::string> keys = MatchTemplates::Keys();
    for (const std::string& k : MatchHud::Keys()) keys.push_back(k);
    if (MonoPools::Ins) {
        w.pools = MonoPools::Ins;
        for (const std::string& k : keys) {
            if (w.pools->originCache.count(k)) continue;
            w.pools->originCache[k] = k;
            w.pools->objCache[k] = MonoPools::IdleQueue();
        }
    } else {
        engine::Node* poolNode = scene.CreateNode("Pools");
        poolNode->SetActive(false);
        w.pools = poolNode->AddComponent<MonoPools>();
        w.pools->objList = keys;
        w.pools->originCount = options.poolOriginCount;
        poolNode->SetActive(true);
    }

    if (options.warmPools) WarmMatchPools(*w.pools);

    // Region grid, controller, population.
    engine::Node* regionNode = scene.CreateNode("MapRegion");
    w.region = regionNode->AddComponent<MapRegion>();
    w.region->Init();

    engine::Node* gameNode = scene.CreateNode("SnakeGame");
    w.game = gameNode->AddComponent<SnakeGame>();
    w.region->game = w.game;

    engine::Node* aiNode = scene.CreateNode("BuilderAI");
    aiNode->SetActive(false);
    w.builder = aiNode->AddComponent<BuilderAI>();
    w.builder->game = w.game;
    w.builder->nickAsset = DefaultNickText();
    aiNode->SetActive(true);

    // Camera: after the population, so that it follows the head where this step left it.
    engine::Node* camNode = scene.CreateNode("MatchCamera");
    engine::Camera* camera = options.camera;
    if (!camera) {
        camera = camNode->AddComponent<engine::Camera>();
        camera->orthographicSize = SnakeCamera::StartOrtho;
    }
    camNode->SetPosition({0.0f, 0.0f, -10.0f});
    w.camera = camNode->AddComponent<SnakeCamera>();
    w.camera->Camera = camera;

    // HUD.
    if (!engine::EventSystem::Current()) scene.CreateNode("EventSystem")->AddComponent<engine::EventSystem>();
    w.hud = MatchHud::Build(scene, options.debugLabels);
    SnakeGame* game = w.game;
    game->Camera = w.camera;
    game->ai = aiNode;
    game->ui = w.hud.root;
    game->joystick = w.hud.joystick;
    // The computer's schemes beside the joystick, on its panel (shown with the HUD).
    if (w.hud.joystick) {
        auto* desktop = w.hud.joystick->GetNode().AddComponent<DesktopSteering>();
        desktop->game = game;
        desktop->joystick = w.hud.joystick;
        game->Live().SetProducer(desktop);
    }
    if (w.hud.root) BuildMatchGuide(*w.hud.root, game);
    game->bottles = w.hud.bottles;
    game->minMap = w.hud.minMap;
    game->flyScore = w.hud.flyScore;
    game->topPlayers = w.hud.topPlayers;
    game->timing = w.hud.timing;
    if (w.hud.debug) w.hud.debug->game = game;
    if (w.hud.back) w.hud.back->AddClickListener([game] { game->OnBtnBack(); });
    // The back key does what the back button does while a match is on.
    if (engine::EventSystem* events = engine::EventSystem::Current())
        events->AddBackKeyListener([game] {
            if (!game->IsPlaying()) return false;
            game->OnBtnBack();
            return true;
        });

    IMatchEndFlow* flow = options.endFlow;
    if (!flow) {
        static std::unique_ptr<RestartFlow> standIn;
        standIn = std::make_unique<RestartFlow>(options.mold);
        flow = standIn.get();
    }
    game->OnCreate(flow);
    if (options.startNow) game->GameStart(options.mold);
    return w;
}

} // namespace Arvella
